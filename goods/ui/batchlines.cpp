#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <cmath>
#include <tuple>

#include "core/messagetexts.h"
#include "core/ui/frmckgl.h"
#include "core/ui/frmwldw.h"
#include "goods/entrystore.h"
#include "goods/entrywords.h"
#include "goods/money.h"
#include "goods/rules_price.h"
#include "goods/rules_stock.h"
#include "goods/ui/batchwindow.h"
#include "goods/ui/frm_findcode.h"
#include "goods/ui/frm_findcodepl.h"
#include "platform/db/dates.h"
#include "platform/decimal.h"
#include "platform/grid/dbgrideh.h"
#include "platform/grid/gridmodel.h"
#include "widgets/entrycombo.h"
#include "widgets/guardedwrite.h"
#include "widgets/messages.h"
#include "widgets/rowdeletion.h"

// The lines of the document: adding, changing, deleting, several products at once, the
// quick adds, the check-out and typing in the grid.

using namespace batch::line;

// ---- lines -----------------------------------------------------------------------------

batch::LineInput TBatchDocument::lineInput() const {
  const trade::ProductKey key = product();
  return {key.code,
          key.productClass,
          key.name,
          cEdit_Date->date().isValid() ? db::dateText(cEdit_Date->date()) : QString(),
          CEdit_productcount->text(),
          CEdit_productmoney->text(),
          cEdit_sum->text(),
          clerkBox->currentText()};
}

std::optional<batch::LineCheckContext> TBatchDocument::checkContext() {
  batch::LineCheckContext c{DocKind, NoNegativeStock, CurrentStock, NoHandlerChange, CurrentUser};
  // The stock rule counts the product in the fields as it stands now, whatever 显示库存
  // last showed (unticked, the shown figure may be another product's).
  if (NoNegativeStock && DocKind == words_.stockCheckedKind) {
    const trade::ProductKey key = product();
    if (!workOnLines([&] {
          c.currentStock = trade::StockOnHand(conn_, key.code, key.spec, warehouseBox->currentText(),
                                              trade::BatchDocument{words_.direction, documentNumber()});
        }))
      return std::nullopt;
  }
  return c;
}

batch::StagedLine TBatchDocument::stagedLine(const batch::LineInput& in) const {
  batch::StagedLine l;
  l.key = product().trimmed();
  l.date = lineDate();
  const double quantity = batch::amount(in.quantity).value_or(0);
  const double total = batch::amount(in.total).value_or(0);
  l.price = batch::amount(in.price).value_or(0);
  l.quantity = isReturn() ? -std::fabs(quantity) : quantity;
  l.total = isReturn() ? -std::fabs(total) : total;
  l.paid = l.total;
  l.clerk = clerkBox->currentText().trimmed();
  l.warehouse = warehouseBox->currentText().trimmed();
  return l;
}

void TBatchDocument::reportWriteFailure() {
  msg::notice(this, texts::kWriteFailed);
  reopenLinesQuietly();
}

bool TBatchDocument::workOnLines(const ui::Work& work) {
  if (ui::write(this, work)) return true;
  reopenLinesQuietly();
  return false;
}

// After a failed write the list shows again what the file holds, if it can.
void TBatchDocument::reopenLinesQuietly() {
  try {
    openLines();
  } catch (const db::Error&) {
  }
}

// The texts a line carries checked against their columns: a refusal names the field.
std::optional<QString> TBatchDocument::lineLengthRefusal() {
  const trade::GoodsTable& t = trade::goodsTable(words_.direction);
  const trade::ProductKey key = product().trimmed();
  for (const auto& [column, text] :
       {std::pair{QStringLiteral("商品大类"), key.productClass},
        std::pair{QStringLiteral("商品名称"), key.name}, std::pair{QStringLiteral("商品规格"), key.spec},
        std::pair{QStringLiteral("商品编码"), key.code}})
    if (auto r = batch::lengthRefusal(conn_, t.table, column, column, text)) return r;
  if (auto r = batch::lengthRefusal(conn_, t.table, t.clerk, words_.captions(DocKind).clerk,
                                    clerkBox->currentText()))
    return r;
  return batch::lengthRefusal(conn_, t.table, QStringLiteral("仓库"), QStringLiteral("仓库"),
                              warehouseBox->currentText());
}

// What the save writes besides the lines: the partner (on the lines and as a new
// partner), the remark and the warehouse of a new partner.
std::optional<QString> TBatchDocument::documentLengthRefusal() {
  const trade::GoodsTable& t = trade::goodsTable(words_.direction);
  const QString partner = partnerBox->currentText();
  const QString warehouse = warehouseBox->currentText();
  for (const auto& [table, column, field, text] :
       {std::tuple{t.table, t.partner, words_.partnerKind, partner},
        std::tuple{QStringLiteral("KhGHS"), QStringLiteral("Peocode"), words_.partnerKind, partner},
        std::tuple{t.table, QStringLiteral("备注"), QStringLiteral("备注"), memo_ck->toPlainText()},
        std::tuple{QStringLiteral("KhGHS"), QStringLiteral("仓库"), QStringLiteral("仓库"), warehouse}})
    if (auto r = batch::lengthRefusal(conn_, table, column, field, text)) return r;
  return std::nullopt;
}

void TBatchDocument::ADDJLClick() {
  batch::LineInput in = lineInput();
  const std::optional<batch::LineCheckContext> context = checkContext();
  if (!context) return;
  if (auto refusal = batch::addRefusal(words_, *context, in)) {
    msg::notice(this, *refusal);
    return;
  }
  try {
    if (auto tooLong = lineLengthRefusal()) {
      msg::notice(this, *tooLong);
      return;
    }
    if (auto clash = productRefusal(std::nullopt)) {
      msg::plain(this, *clash);
      return;
    }
    placeholderId_ =
        batch::appendLines(conn_, words_.direction, documentNumber(), {stagedLine(in)}, placeholderId_);
    openLines();
  } catch (const db::Error&) {
    reportWriteFailure();
    return;
  }
  showDocumentTotal(false);
  clearProductAfterWrite();
  CEdit_productmoney->clear();
  cEdit_sum->clear();
  stockLabel->clear();
}

bool TBatchDocument::currentIsPlaceholder() {
  return ADOQ.recNo() >= 0 && ADOQ.value(ADOQ.recNo(), Id).toLongLong() == placeholderId_;
}

void TBatchDocument::BtnEditCKClick() {
  if (ADOQ.recNo() < 0) return;
  const int pos = ADOQ.recNo();
  const qint64 id = ADOQ.value(pos, Id).toLongLong();
  const bool wasPlaceholder = id == placeholderId_;
  batch::LineInput in = lineInput();
  const std::optional<batch::LineCheckContext> context = checkContext();
  if (!context) return;
  const trade::ProductKey lineProduct{ADOQ.text(pos, Class), ADOQ.text(pos, Name), ADOQ.text(pos, Spec),
                                      ADOQ.text(pos, Code)};
  if (auto refusal =
          batch::changeRefusal(words_, *context, in, ADOQ.number(pos, Quantity), ADOQ.text(pos, Warehouse),
                               warehouseBox->currentText(), lineProduct, product())) {
    msg::notice(this, *refusal);
    return;
  }
  try {
    if (auto tooLong = lineLengthRefusal()) {
      msg::notice(this, *tooLong);
      return;
    }
    if (auto clash = productRefusal(id)) {
      msg::plain(this, *clash);
      return;
    }
    const qint64 placeholder =
        batch::changeLine(conn_, words_.direction, id, documentNumber(), stagedLine(in), wasPlaceholder);
    if (placeholder > 0) placeholderId_ = placeholder;
    openLines(id);
  } catch (const db::Error&) {
    reportWriteFailure();
    return;
  }
  showDocumentTotal(true);
  if (words_.clearsProductKeyAfterAdd) clearProductAfterWrite();
  CEdit_productcount->setText(QStringLiteral("1"));
  CEdit_productmoney->clear();
  cEdit_sum->clear();
  DBGridEh2CellClick();
}

void TBatchDocument::cButton_delClick() {
  if (currentIsPlaceholder()) {
    msg::notice(this, QStringLiteral("此记录为提示，无需删除。"));
    return;
  }
  std::vector<qint64> ids;
  for (db::Query::Bookmark b : DBGridEh2->selectedBookmarks()) {
    const int p = ADOQ.positionOf(b);
    if (p < 0) continue;
    const qint64 id = ADOQ.value(p, Id).toLongLong();
    if (id != placeholderId_) ids.push_back(id);
  }
  if (ids.size() <= 1) {
    if (SelectedLineId.isEmpty() || ADOQ.recNo() < 0) {
      msg::notice(this, texts::kNoRow);
      return;
    }
    if (!msg::ask(this, texts::kAskDelete)) return;
    ids = {ADOQ.value(ADOQ.recNo(), Id).toLongLong()};
  } else if (!msg::ask(this, rowdeletion::question(ids.size()))) {
    return;
  }
  if (!workOnLines([&] {
        batch::deleteLines(conn_, words_.direction, ids);
        openLines();
      }))
    return;
  msg::notice(this, words_.deleteDone);
  showDocumentTotal(true);
  stockLabel->clear();
}

void TBatchDocument::DBGridEh2CellClick() {
  const int pos = ADOQ.recNo();
  if (pos < 0) return;
  const qint64 id = ADOQ.value(pos, Id).toLongLong();
  if (id == placeholderId_) {
    cButton_del->setEnabled(false);
    clearProductAfterWrite();
    return;
  }
  if (ADOQ.text(pos, Code).isEmpty()) return;
  if (!workOnLines([&] {
        loadProduct(
            {ADOQ.text(pos, Class), ADOQ.text(pos, Name), ADOQ.text(pos, Spec), ADOQ.text(pos, Code)});
        warehouseBox->setEditText(ADOQ.text(pos, Warehouse));
        memo_ck->setPlainText(ADOQ.text(pos, Memo));
        if (!ADOQ.text(pos, Partner).isEmpty()) partnerBox->setEditText(ADOQ.text(pos, Partner));
        const QDate d = db::parseDateText(ADOQ.text(pos, Date)).date();
        cEdit_Date->setDate(d.isValid() ? d : QDate::currentDate());
        clerkBox->setEditText(ADOQ.text(pos, Clerk));
        double quantity = ADOQ.number(pos, Quantity);
        double total = ADOQ.number(pos, Total);
        if (!isReturn() && quantity < 0) {
          quantity = std::fabs(quantity);
          total = std::fabs(total);
        }
        CEdit_productcount->setText(money::shown(quantity));
        CEdit_productmoney->setText(money::shown(ADOQ.number(pos, Price)));
        cEdit_sum->setText(money::shown(total));
      }))
    return;
  cButton_del->setEnabled(true);
  BtnEditCK->setEnabled(true);
  SelectedLineId = QString::number(id);
}

void TBatchDocument::addProducts(const std::vector<trade::ProductKey>& products) {
  std::vector<batch::StagedLine> lines;
  try {
    // One of each product goes out on a goods-out (sales) or return (purchase) document:
    // held against the stock the window shows, the document's own lines counted.
    if (NoNegativeStock && DocKind == words_.stockCheckedKind) {
      std::vector<trade::StockMove> moves;
      for (const trade::ProductKey& key : products)
        moves.push_back(
            trade::lineMove(words_.direction, key, warehouseBox->currentText(), isReturn() ? -1 : 1));
      if (const auto shortfall =
              trade::stockShortfall(conn_, moves, trade::BatchDocument{words_.direction, documentNumber()})) {
        msg::notice(this, trade::shortfallMessage(*shortfall, words_.stockCheck, products.size() > 1));
        return;
      }
    }
    for (const trade::ProductKey& key : products) {
      batch::StagedLine l;
      l.key = key;
      l.date = lineDate();
      const std::optional<QString> price =
          trade::DefaultUnitPrice(conn_, words_.direction, key.code, key.spec, partnerBox->currentText());
      l.price = price ? batch::amount(*price).value_or(0) : 0;
      l.quantity = isReturn() ? -1 : 1;
      l.total = isReturn() ? -std::fabs(l.price) : l.price;
      l.paid = l.total;
      l.clerk = clerkBox->currentText().trimmed();
      l.warehouse = warehouseBox->currentText().trimmed();
      lines.push_back(l);
    }
    placeholderId_ = batch::appendLines(conn_, words_.direction, documentNumber(), lines, placeholderId_);
    openLines();
  } catch (const db::Error&) {
    reportWriteFailure();
    return;
  }
  showDocumentTotal(false);
}

void TBatchDocument::btnPLXZSPClick() {
  TFrm_findcodepl& lookup = Frm_findcodepl();
  if (lookup.exec() != QDialog::Accepted) return;
  std::vector<trade::ProductKey> products;
  db::Query& q = lookup.ADOQCX;
  for (q.first(); !q.eof(); q.next())
    products.push_back(
        {q.field(QStringLiteral("商品大类")).asString(), q.field(QStringLiteral("商品名称")).asString(),
         q.field(QStringLiteral("商品规格")).asString(), q.field(QStringLiteral("商品编码")).asString()});
  addProducts(products);
}

// ---- quick adds ------------------------------------------------------------------------

void TBatchDocument::spSkinButton15Click() {
  if (!partnerDialog_) partnerDialog_ = new TFrmWLDW(conn_, this);
  partnerDialog_->setWindowTitle(words_.addPartner);
  partnerDialog_->FPartnerType = int(words_.partnerType);
  partnerDialog_->FPartnerKind = words_.partnerKind;
  partnerDialog_->FUserName = CurrentUser;
  if (partnerDialog_->exec() != 1) return;
  partnerBox->setEditText(partnerDialog_->EdPeoName->text().trimmed());
  fillPartners();
}

void TBatchDocument::ADDCKXSClick() {
  if (!warehouseDialog_) warehouseDialog_ = new TFrmckgl(conn_, this);
  warehouseDialog_->FEditMode = 0;
  if (warehouseDialog_->exec() != 1) return;
  ui::write(this, [&] {
    const warehouses::WarehouseRecord record = warehouseDialog_->record();
    warehouses::appendWarehouse(conn_, record);
    const QSignalBlocker block(warehouseBox);
    warehouseBox->clear();
    warehouseBox->addItems(warehouses::entryList(conn_));
    warehouseBox->setEditText(record.name);
  });
  warehouseChanged();
}

// ---- check-out -------------------------------------------------------------------------

void TBatchDocument::SBSureClick() {
  const std::vector<batch::LineTotal> lines = lineTotals();
  if (lines.empty()) {
    msg::notice(this, QStringLiteral("您尚未选择商品,请重新录入"));
    return;
  }
  try {
    if (auto tooLong = documentLengthRefusal()) {
      msg::notice(this, *tooLong);
      return;
    }
  } catch (const db::Error&) {
    reportWriteFailure();
    return;
  }
  const std::optional<qint64> total = money::scaled(money::normaliseDecimalPoint(EDZJE->text().trimmed()));
  const std::optional<qint64> paid = money::scaled(money::normaliseDecimalPoint(Edhjje->text().trimmed()));
  if (!total) {
    msg::notice(this, QStringLiteral("总金额输入有误,应为数字！"));
    return;
  }
  if (!paid) {
    msg::notice(this, words_.captions(DocKind).paid.chopped(1) + QStringLiteral("输入有误,应为数字！"));
    return;
  }
  if (*paid < 0) {
    msg::notice(this, words_.captions(DocKind).paid.chopped(1) + QStringLiteral("不能小于0,请重新录入"));
    return;
  }
  if (*paid > *total) {
    msg::notice(this, QStringLiteral("您录入的已付金额") + Edhjje->text().trimmed() +
                          QStringLiteral("大于总金额") + EDZJE->text().trimmed() +
                          QStringLiteral(",请重新录入"));
    return;
  }
  // A partner in credit (debt not above 0) has no debt to set the return against: the
  // question would make the amount paid back exceed the total.
  if (isReturn() && !edqkje->text().trimmed().isEmpty() && money::compare6(PartnerPastDebt, 0) > 0) {
    const double owed = batch::amount(edqkje->text()).value_or(0);
    if (money::compare6(owed, PartnerPastDebt) > 0) {
      if (msg::ask(this, words_.offsetQuestion(edqkje->text().trimmed(), money::shown(PartnerPastDebt))))
        Edhjje->setText(money::shown(
            money::round6(money::round6(batch::amount(EDZJE->text()).value_or(0)) - PartnerPastDebt)));
      return;
    }
  }
  if (!documentKeepsStock()) return;
  const batch::SpreadPlan plan = batch::SpreadDiscountOverLines(EDZJE->text(), lines, isReturn());
  if (!plan.refusal.isEmpty()) {
    msg::notice(this, plan.refusal);
    return;
  }
  if (!plan.changes.empty()) {
    if (!workOnLines([&] {
          batch::writeTotals(conn_, words_.direction, plan.changes);
          openLines();
        }))
      return;
  }
  HasDebt = *paid < *total;
  done(QDialog::Accepted);
}

bool TBatchDocument::documentKeepsStock() {
  try {
    if (!entry::shopForbidsNegativeStock(conn_)) return true;
    const std::vector<trade::StockMove> moves =
        batch::documentStockMoves(conn_, words_.direction, documentNumber());
    const std::optional<trade::StockShortfall> shortfall = trade::stockShortfall(conn_, moves);
    if (!shortfall) return true;
    // A new document words it as 增加 does; a changed one as 修改.
    msg::notice(this, EditMode ? QStringLiteral("商品编码") + shortfall->key.code + QStringLiteral("：") +
                                     trade::kChangeMakesStockNegative
                               : trade::shortfallMessage(*shortfall, words_.stockCheck, true));
  } catch (const db::Error&) {
    reportWriteFailure();
  }
  return false;
}

void TBatchDocument::But_cancelClick() { reject(); }

void TBatchDocument::But_FCodeClick() {
  TFrm_findcode& lookup = Frm_findcode();
  lookup.Settings = &settings;
  lookup.CallerMark = words_.callerMark;
  lookup.DocNumber = documentNumber();
  if (lookup.exec() != QDialog::Accepted) return;
  takeLookup(lookup.chosen());
}

// ---- typing in the grid ----------------------------------------------------------------

bool TBatchDocument::gridFieldEditable(int field) const {
  if (field == Quantity || field == Price || field == Total) return true;
  if (words_.direction == trade::Direction::In) return false;
  return (field == Date && !TodayOnly) || (field == Clerk && isReturn());
}

// True when the key is taken away from the grid.
bool TBatchDocument::gridKey(QKeyEvent* key) {
  const QString text = key->text();
  if (text.isEmpty() || !text.at(0).isPrint()) return false;
  const int field = DBGridEh2->gridModel()->fieldOf(DBGridEh2->currentIndex().column());
  const bool product = field == Class || field == Name || field == Spec || field == Code;
  const bool other = field == Partner || field == Warehouse || field == Clerk;
  if (product || (other && words_.direction == trade::Direction::Out && !gridFieldEditable(field))) {
    msg::plain(this, words_.typingHint);
    productFocus()->setFocus();
    return true;
  }
  if (other && !gridFieldEditable(field)) return true;
  if (field == Quantity || field == Price || field == Total) {
    const QChar c = text.at(0);
    return !(c.isDigit() || c == QLatin1Char('.') || c == QChar(0x3002) || c == QChar(0xFF0E));
  }
  return false;
}

void TBatchDocument::gridCellEdited(int row, int field, const QString& text) {
  if (row < 0 || row >= ADOQ.recordCount() || !gridFieldEditable(field)) return;
  const qint64 id = ADOQ.value(row, Id).toLongLong();
  if (id == placeholderId_) return;
  workOnLines([&] {
    if (field == Date) {
      const QDate d = db::parseDateText(text.trimmed()).date();
      if (d.isValid()) batch::writeLineDate(conn_, words_.direction, id, d);
    } else if (field == Clerk) {
      batch::writeLineClerk(conn_, words_.direction, id, text);
    } else {
      const std::optional<double> typed = batch::amount(text);
      if (!typed) {
        openLines(id);
        return;
      }
      double quantity = ADOQ.number(row, Quantity);
      double price = ADOQ.number(row, Price);
      if (field == Quantity && NoNegativeStock && DocKind == words_.stockCheckedKind) {
        // The stock of the line's own product and warehouse now.
        const QString stock =
            trade::StockOnHand(conn_, ADOQ.text(row, Code), ADOQ.text(row, Spec), ADOQ.text(row, Warehouse),
                               trade::BatchDocument{words_.direction, documentNumber()});
        const batch::LineCheckContext c{DocKind, NoNegativeStock, stock, NoHandlerChange, CurrentUser};
        if (auto refusal =
                batch::changedQuantityRefusal(words_, c, money::shown(std::fabs(*typed)), quantity, true)) {
          msg::notice(this, *refusal);
          openLines(id);
          return;
        }
      }
      const double oldTotal = ADOQ.number(row, Total);
      double total = oldTotal;
      if (field == Total) {
        total = isReturn() ? -std::fabs(*typed) : std::fabs(*typed);
      } else {
        if (field == Quantity) quantity = isReturn() ? -std::fabs(*typed) : *typed;
        if (field == Price) price = *typed;
        const double v =
            batch::amount(money::lineTotal(money::shown(std::fabs(price)), money::shown(std::fabs(quantity)))
                              .value_or(QStringLiteral("0")))
                .value_or(0);
        total = isReturn() ? -v : decimal::roundHalfEven(v, 2);
      }
      batch::writeLineAmounts(conn_, words_.direction, id, quantity, price, total);
      const double document = batch::amount(EDZJE->text()).value_or(0);
      const QString moved = money::shown(money::round4(document - std::fabs(oldTotal) + std::fabs(total)));
      openLines(id);
      setText(EDZJE, moved);
      return;
    }
    openLines(id);
  });
}
