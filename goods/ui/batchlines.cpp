/*
 * Runs the line grid of a batch document window. Each button or grid edit builds its input from
 * the window's boxes through entering, fieldsLine and checkOut. It then hands that input to the
 * batch store, reopens the lines and refreshes the totals. throughGate turns rule refusals into
 * messages and focus moves, and database errors into a message and a quiet reload; workOnLines
 * only reloads on failure. placeholderId_ follows a placeholder line that the store hands back on
 * each add, and that line is never loaded, deleted or edited.
 */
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
#include "goods/linegate.h"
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

gate::Actor TBatchDocument::actor() const {
  // The window's own switches can only add restrictions: a right already set in Rights stays set,
  // and NoHandlerChange or TodayOnly can only switch one on.
  gate::Actor a{CurrentUser, Rights, QDate::currentDate()};
  a.rights.FFixedHandler = a.rights.FFixedHandler || NoHandlerChange;
  a.rights.FTodayOnly = a.rights.FTodayOnly || TodayOnly;
  return a;
}

batch::Entering TBatchDocument::entering() const {
  return {words_.direction, DocKind, documentNumber(), actor()};
}

batch::DocumentCheckOut TBatchDocument::checkOut(bool replacing) const {
  batch::DocumentCheckOut doc;
  doc.direction = words_.direction;
  doc.number = documentNumber();
  doc.isReturn = isReturn();
  doc.replacing = replacing;
  // An empty or unreadable paid amount counts as 0.
  doc.paidAmount = batch::amount(Edhjje->text()).value_or(0);
  doc.hasDebt = HasDebt;
  doc.partner = partnerBox->currentText().trimmed();
  doc.memo = memo_ck->toPlainText().trimmed();
  doc.warehouse = warehouseBox->currentText();
  doc.lineOrder = lineOrder();
  doc.actor = actor();
  return doc;
}

batch::FieldsLine TBatchDocument::fieldsLine() const {
  // An invalid date goes as an empty text. Quantity, price and total go as typed, without parsing.
  const trade::ProductKey key = product();
  return {
      {key.code, key.productClass, key.name,
       cEdit_Date->date().isValid() ? db::dateText(cEdit_Date->date()) : QString(),
       CEdit_productcount->text(), CEdit_productmoney->text(), cEdit_sum->text(), clerkBox->currentText()},
      key.spec,
      warehouseBox->currentText()};
}

bool TBatchDocument::workOnLines(const ui::Work& work) {
  if (ui::write(this, work)) return true;
  reopenLinesQuietly();
  return false;
}

bool TBatchDocument::throughGate(const ui::Work& work) {
  // Only these three exception types are caught, and any other propagates. Line-gate refusals also
  // move the user to the field at fault, gate refusals are only shown, and database errors reload
  // the lines.
  try {
    work();
    return true;
  } catch (const linegate::Refused& r) {
    ui::showRefusal(this, r);
    // A code refusal empties the code box, and a quantity refusal puts the focus in the quantity
    // box.
    if (r.refusal().field == linegate::Field::Code) clearCodeAfterClash();
    if (r.refusal().field == linegate::Field::Quantity) CEdit_productcount->setFocus();
  } catch (const gate::Refused& r) {
    ui::showRefusal(this, r);
  } catch (const db::Error& e) {
    msg::notice(this, texts::failureText(texts::kWriteFailed, e));
    reopenLinesQuietly();
  }
  return false;
}

// After a failed write the list shows again what the file holds. Should that read fail
// too, the failure has been told already and the grid keeps what it showed: every write
// and 结帐 read the staged lines anew.
void TBatchDocument::reopenLinesQuietly() {
  try {
    openLines();
  } catch (const db::Error&) {
  }
}

void TBatchDocument::ADDJLClick() {
  if (!throughGate([&] {
        // The store receives the current placeholder id and returns the one to keep, so each add
        // may move the placeholder.
        placeholderId_ = batch::addLine(conn_, entering(), fieldsLine(), placeholderId_);
        openLines();
      }))
    return;
  showDocumentTotal(false);
  clearProductAfterWrite();
  CEdit_productmoney->clear();
  cEdit_sum->clear();
  stockLabel->clear();
}

bool TBatchDocument::currentIsPlaceholder() {
  // recNo() below 0 means there is no current row, which never counts as the placeholder.
  return ADOQ.recNo() >= 0 && ADOQ.value(ADOQ.recNo(), Id).toLongLong() == placeholderId_;
}

void TBatchDocument::BtnEditCKClick() {
  if (ADOQ.recNo() < 0) return;
  const qint64 id = ADOQ.value(ADOQ.recNo(), Id).toLongLong();
  // This is decided before the write, because the lambda may replace placeholderId_.
  const bool wasPlaceholder = id == placeholderId_;
  if (!throughGate([&] {
        const qint64 placeholder = batch::changeLine(conn_, entering(), id, fieldsLine(), wasPlaceholder);
        // A result of 0 or less keeps the old placeholder id.
        if (placeholder > 0) placeholderId_ = placeholder;
        openLines(id);
      }))
    return;
  showDocumentTotal(true);
  if (words_.clearsProductKeyAfterAdd) clearProductAfterWrite();
  // After a change the quantity resets to 1 and price and total empty. Then DBGridEh2CellClick
  // refills the boxes from the current row.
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
  // Bookmarks that no longer resolve are skipped, and the placeholder is dropped from a selection
  // that includes it.
  for (db::Query::Bookmark b : DBGridEh2->selectedBookmarks()) {
    const int p = ADOQ.positionOf(b);
    if (p < 0) continue;
    const qint64 id = ADOQ.value(p, Id).toLongLong();
    if (id != placeholderId_) ids.push_back(id);
  }
  // With at most one real row selected, the current row is deleted after the single-row question;
  // an empty SelectedLineId means no row has been clicked yet. With two or more, the question
  // carries the count, for example rowdeletion::question(3).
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
  // Clicking the placeholder disables delete and empties only the product boxes.
  if (id == placeholderId_) {
    cButton_del->setEnabled(false);
    clearProductAfterWrite();
    return;
  }
  // A row with no code leaves every box as it was.
  if (ADOQ.text(pos, Code).isEmpty()) return;
  if (!workOnLines([&] {
        // Loading the row may read the database, so it runs inside workOnLines, and a failure
        // leaves delete and edit as they were.
        loadProduct(
            {ADOQ.text(pos, Class), ADOQ.text(pos, Name), ADOQ.text(pos, Spec), ADOQ.text(pos, Code)});
        warehouseBox->setEditText(ADOQ.text(pos, Warehouse));
        memo_ck->setPlainText(ADOQ.text(pos, Memo));
        // An empty partner on the row keeps the partner box's text.
        if (!ADOQ.text(pos, Partner).isEmpty()) partnerBox->setEditText(ADOQ.text(pos, Partner));
        const QDate d = db::parseDateText(ADOQ.text(pos, Date)).date();
        // An unparseable date shows today instead.
        cEdit_Date->setDate(d.isValid() ? d : QDate::currentDate());
        clerkBox->setEditText(ADOQ.text(pos, Clerk));
        double quantity = ADOQ.number(pos, Quantity);
        double total = ADOQ.number(pos, Total);
        // Outside a return, a negative stored line shows as positive: quantity -2 and total -30
        // show as 2 and 30.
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
  // SelectedLineId is set only after a successful load, and cButton_delClick reads it.
  SelectedLineId = QString::number(id);
}

void TBatchDocument::addProducts(const std::vector<trade::ProductKey>& products) {
  if (!throughGate([&] {
        // Every product gets the window's current partner, clerk, warehouse and date, and the
        // placeholder id passes through as in ADDJLClick.
        placeholderId_ = batch::addProducts(conn_, entering(), products, partnerBox->currentText(),
                                            clerkBox->currentText(), warehouseBox->currentText(),
                                            cEdit_Date->date(), placeholderId_);
        openLines();
      }))
    return;
  showDocumentTotal(false);
}

void TBatchDocument::btnPLXZSPClick() {
  TFrm_findcodepl& lookup = Frm_findcodepl();
  if (lookup.exec() != QDialog::Accepted) return;
  std::vector<trade::ProductKey> products;
  // Each row of the accepted lookup's query becomes one product key, in query order.
  db::Query& q = lookup.ADOQCX;
  for (q.first(); !q.eof(); q.next())
    products.push_back(
        {q.field(QStringLiteral("商品大类")).asString(), q.field(QStringLiteral("商品名称")).asString(),
         q.field(QStringLiteral("商品规格")).asString(), q.field(QStringLiteral("商品编码")).asString()});
  addProducts(products);
}

// ---- quick adds ------------------------------------------------------------------------

void TBatchDocument::spSkinButton15Click() {
  // The dialog is created once and reused. Only an exec() result of 1 takes the new name and
  // refills the partner list.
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
    // Refilling is blocked, so warehouseChanged runs once, below, after the new name is in the
    // box.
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
  // The rules the save holds the document to, asked before the window closes.
  if (auto refusal =
          batch::documentAmountsRefusal(words_, DocKind, !lines.empty(), EDZJE->text(), Edhjje->text())) {
    msg::notice(this, *refusal);
    return;
  }
  // A partner in credit (debt not above 0) has no debt to set the return against: the
  // question would make the amount paid back exceed the total.
  if (isReturn() && !edqkje->text().trimmed().isEmpty() && money::compare6(PartnerPastDebt, 0) > 0) {
    // When the typed edqkje exceeds PartnerPastDebt and the user agrees, Edhjje becomes the total
    // minus the past debt: total 500 and debt 120 give 380. Either way the click ends here, and
    // check-out needs another click.
    const double owed = batch::amount(edqkje->text()).value_or(0);
    if (money::compare6(owed, PartnerPastDebt) > 0) {
      if (msg::ask(this, words_.offsetQuestion(edqkje->text().trimmed(), money::shown(PartnerPastDebt))))
        Edhjje->setText(money::shown(
            money::round6(money::round6(batch::amount(EDZJE->text()).value_or(0)) - PartnerPastDebt)));
      return;
    }
  }
  // The discount spread is planned before any write, but its line changes are written only after
  // checkOutRefusal passes.
  const batch::SpreadPlan plan = batch::SpreadDiscountOverLines(EDZJE->text(), lines, isReturn());
  if (!plan.refusal.isEmpty()) {
    msg::notice(this, plan.refusal);
    return;
  }
  QString refusal;
  // EditMode goes as replacing. A database failure reloads the lines and stops, and a returned
  // refusal text is shown and stops.
  if (!workOnLines([&] { refusal = batch::checkOutRefusal(conn_, checkOut(EditMode)); })) return;
  if (!refusal.isEmpty()) {
    msg::notice(this, refusal);
    return;
  }
  if (!plan.changes.empty()) {
    if (!workOnLines([&] {
          batch::writeTotals(conn_, words_.direction, plan.changes);
          openLines();
        }))
      return;
  }
  // The amounts are compared as scaled integers, so 99.99 against 100 is decided exactly. An
  // unreadable amount in either box leaves HasDebt false.
  const std::optional<qint64> total = money::scaled(money::normaliseDecimalPoint(EDZJE->text().trimmed()));
  const std::optional<qint64> paid = money::scaled(money::normaliseDecimalPoint(Edhjje->text().trimmed()));
  HasDebt = paid && total && *paid < *total;
  done(QDialog::Accepted);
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
  // Quantity, price and total can be edited in every document, and nothing else can in an In
  // document. Otherwise, the date can be edited unless TodayOnly is set, and the clerk only in a
  // return.
  if (field == Quantity || field == Price || field == Total) return true;
  if (words_.direction == trade::Direction::In) return false;
  return (field == Date && !TodayOnly) || (field == Clerk && isReturn());
}

// True when the key is taken away from the grid.
bool TBatchDocument::gridKey(QKeyEvent* key) {
  const QString text = key->text();
  // Keys without printable text, such as arrows or control keys, always reach the grid.
  if (text.isEmpty() || !text.at(0).isPrint()) return false;
  const int field = DBGridEh2->gridModel()->fieldOf(DBGridEh2->currentIndex().column());
  const bool product = field == Class || field == Name || field == Spec || field == Code;
  const bool other = field == Partner || field == Warehouse || field == Clerk;
  // Typing in a product column, or in a partner, warehouse or clerk column that cannot be edited
  // in an Out document, shows the hint and moves the focus to the product boxes.
  if (product || (other && words_.direction == trade::Direction::Out && !gridFieldEditable(field))) {
    msg::plain(this, words_.typingHint);
    productFocus()->setFocus();
    return true;
  }
  // This is reached only in an In document, where these columns simply swallow the key.
  if (other && !gridFieldEditable(field)) return true;
  if (field == Quantity || field == Price || field == Total) {
    const QChar c = text.at(0);
    // Number columns take digits and three decimal points: the ASCII dot, the ideographic full
    // stop U+3002 and the fullwidth full stop U+FF0E. Any other printable key is taken away.
    return !(c.isDigit() || c == QLatin1Char('.') || c == QChar(0x3002) || c == QChar(0xFF0E));
  }
  return false;
}

void TBatchDocument::gridCellEdited(int row, int field, const QString& text) {
  // Edits out of range, in fields that cannot be edited, or on the placeholder are dropped without
  // a message.
  if (row < 0 || row >= ADOQ.recordCount() || !gridFieldEditable(field)) return;
  const qint64 id = ADOQ.value(row, Id).toLongLong();
  if (id == placeholderId_) return;
  std::optional<batch::CellWritten> written;
  if (!throughGate([&] {
        written = batch::writeCell(conn_, entering(), id, field, text);
        openLines(id);
      }))
    return;
  // The document total moves with the line's.
  if (written && written->oldTotal != written->newTotal) {
    // Line totals count by absolute value, so return lines stored as negative still move the total
    // by their amount: a document of 200 with a line going from -50 to -80 gives 230.
    const double document = batch::amount(EDZJE->text()).value_or(0);
    setText(EDZJE, money::shown(money::round4(document - std::fabs(written->oldTotal) +
                                              std::fabs(written->newTotal))));
  }
}
