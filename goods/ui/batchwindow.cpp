/*
 * Implements the batch document dialog both windows share. The constructor makes the common
 * controls. finishLayout, called by each window once its product row exists, arranges them,
 * connects the handlers and installs the key filter. A programmatic show runs FormShow. It stages
 * a stored document in edit mode, makes a placeholder line, and opens ADOQ on the document number
 * and the placeholder. The grid columns are rebuilt after each open. The total, paid and owed
 * edits drive one another through their change handlers. The Loading flag silences that chain
 * while the window writes them itself. RunUntilSaved shows the dialog again with Resume set after
 * a failed save, so the lines are reread instead of reset.
 */
#include "goods/ui/batchwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <cmath>

#include "core/partners.h"
#include "core/rights.h"
#include "goods/entrystore.h"
#include "goods/entrywords.h"
#include "goods/money.h"
#include "goods/rules_debt.h"
#include "goods/rules_price.h"
#include "goods/rules_stock.h"
#include "platform/db/dates.h"
#include "platform/decimal.h"
#include "platform/grid/dbgrideh.h"
#include "platform/grid/gridmodel.h"
#include "platform/widgets/named.h"
#include "widgets/chosenrow.h"
#include "widgets/dialogframe.h"
#include "widgets/entrycombo.h"
#include "widgets/guardedwrite.h"
#include "widgets/messages.h"
#include "widgets/numericedit.h"

namespace {

// Quantity and price get room for 10 characters, 合计 for 20; all three take the shared numeric
// input rule.
QLineEdit* amountEdit(QWidget* parent, const char* name, int maxLength) {
  auto* e = named<QLineEdit>(parent, name);
  e->setMaxLength(maxLength);
  entry::applyNumericRule(e);
  return e;
}

using namespace batch::line;

// The grid's editors: numeric edits for the amounts, a plain edit for the date and the
// handler; a finished edit goes to the window, which writes the line itself.
class LineCellDelegate : public QStyledItemDelegate {
 public:
  // Parented to the window, so it is deleted with it.
  explicit LineCellDelegate(TBatchDocument* window) : QStyledItemDelegate(window), window_(window) {}

  // The view column is mapped to a line field through the grid model, so the field constants
  // decide editability whatever the column's position. A null editor leaves the cell closed even
  // though the grid is not read-only.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                        const QModelIndex& index) const override {
    const int field = window_->DBGridEh2->gridModel()->fieldOf(index.column());
    if (!window_->gridFieldEditable(field)) return nullptr;
    auto* edit = new QLineEdit(parent);
    if (field == Quantity || field == Price || field == Total) entry::applyNumericRule(edit);
    return edit;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    static_cast<QLineEdit*>(editor)->setText(index.data(Qt::DisplayRole).toString());
  }
  // Nothing is written to the model here. Row, field and text are captured by value, because the
  // query is reopened under the view once gridCellEdited runs.
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    const int field = window_->DBGridEh2->gridModel()->fieldOf(index.column());
    const QString text = static_cast<QLineEdit*>(editor)->text();
    // After the editor has gone: the window reopens the lines.
    QMetaObject::invokeMethod(
        window_, [w = window_, row = index.row(), field, text] { w->gridCellEdited(row, field, text); },
        Qt::QueuedConnection);
  }

 private:
  TBatchDocument* window_;
};

}  // namespace

// words_ keeps a reference to words, so the words object must outlive the window; ADOQ and ADOQRK
// work on the same connection as conn_.
TBatchDocument::TBatchDocument(const batch::BatchWords& words, db::Connection& conn, QWidget* parent)
    : QDialog(parent), ADOQ(&conn), ADOQRK(&conn), conn_(conn), words_(words) {
  const batch::ControlNames& n = words.names;
  setObjectName(QLatin1String(n.form));
  setWindowTitle(words.goods.window);
  // A fresh settings file starts with the print switch off.
  if (!settings.fileExists()) settings.write(words.printSetting, false);

  // Controls whose design names differ between the sales and purchase windows take them from
  // words.names.
  partnerBox = named<EntryCombo>(this, n.partner);
  spSkinButton15 = namedButton(this, "spSkinButton15", words.addPartner);
  warehouseBox = named<QComboBox>(this, n.warehouse);
  warehouseBox->setEditable(true);
  warehouseBox->setInsertPolicy(QComboBox::NoInsert);
  ADDCKXS = namedButton(this, "ADDCKXS", QStringLiteral("新添仓库"));
  btnPLXZSP = namedButton(this, "btnPLXZSP", QStringLiteral("批量选择商品增加"));
  But_FCode = namedButton(this, "But_FCode", QStringLiteral("查找商品(F11)"));
  CEdit_productcount = amountEdit(this, "CEdit_productcount", 10);
  CEdit_productcount->setText(QStringLiteral("1"));
  CEdit_productmoney = amountEdit(this, "CEdit_productmoney", 10);
  cEdit_sum = amountEdit(this, "cEdit_sum", 20);
  cEdit_Date = named<QDateEdit>(this, "cEdit_Date", QDate::currentDate());
  cEdit_Date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  cEdit_Date->setCalendarPopup(true);
  clerkBox = named<QComboBox>(this, n.clerk);
  clerkBox->setEditable(true);
  showStockBox = named<QCheckBox>(this, n.showStock, QStringLiteral("显示库存"));
  showStockBox->setChecked(true);
  stockLabel = named<QLabel>(this, n.stockLabel, words.stockPrompt);
  posdjh = named<QLabel>(this, "posdjh");
  ADDJL = namedButton(this, "ADDJL", QStringLiteral("增加"));
  BtnEditCK = namedButton(this, "BtnEditCK", QStringLiteral("修改"));
  // 修改 starts disabled; only a chosen line gives it something to change.
  BtnEditCK->setEnabled(false);
  cButton_del = namedButton(this, "cButton_del", QStringLiteral("删除"));
  DBGridEh2 = named<grid::DBGridEh>(this, "DBGridEh2");
  // The grid shows ADOQ directly, so each reopen of the query redraws it; editing is decided per
  // cell by LineCellDelegate.
  DBGridEh2->setQuery(&ADOQ);
  DBGridEh2->setMultiSelect(true);
  DBGridEh2->setToolTip(words.gridHint);
  DBGridEh2->setReadOnly(false);
  DBGridEh2->setItemDelegate(new LineCellDelegate(this));
  DBGridEh2->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
  EDZJE = named<QLineEdit>(this, "EDZJE");
  Edhjje = named<QLineEdit>(this, "Edhjje");
  // The owed amount is only ever computed, never typed.
  edqkje = named<QLineEdit>(this, "edqkje", QStringLiteral("0"));
  edqkje->setReadOnly(true);
  Labkhqkje = named<QLabel>(this, "Labkhqkje");
  Labkhqkje->setStyleSheet(QStringLiteral("color: red"));
  memo_ck = named<QPlainTextEdit>(this, "memo_ck");
  memo_ck->setMaximumHeight(48);
  ckdkqk = named<QCheckBox>(this, "ckdkqk", QStringLiteral("自动抵扣欠款"));
  printAfterBox = named<QCheckBox>(this, n.printAfter, QStringLiteral("结账完是否打印"));
  SBSure = namedButton(this, "SBSure", QStringLiteral("结帐(F5)"));
  But_cancel = namedButton(this, "But_cancel", words.cancelCaption);
  dateLabel = named<QLabel>(this, n.dateLabel, words.goods.date);
  quantityLabel = named<QLabel>(this, n.quantityLabel, words.goods.quantity);
  priceLabel = named<QLabel>(this, n.priceLabel, words.goods.price);
  clerkLabel = named<QLabel>(this, n.clerkLabel, words.goods.clerk);
  LYFJE = named<QLabel>(this, "LYFJE", words.goods.paid);
  LQKJE = named<QLabel>(this, "LQKJE", words.goods.owed);
  dialogframe::apply(this);
}

TBatchDocument::~TBatchDocument() = default;

QString TBatchDocument::documentNumber() const { return posdjh->text(); }

// Must run once per window, after its product row is built; it is also where every handler of the
// shared controls is connected.
void TBatchDocument::finishLayout(QWidget* productRow) {
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(words_.partnerCaption, this));
  top->addWidget(partnerBox, 1);
  top->addWidget(spSkinButton15);
  top->addWidget(new QLabel(words_.warehouseCaption, this));
  top->addWidget(warehouseBox, 1);
  top->addWidget(ADDCKXS);
  top->addWidget(new QLabel(QStringLiteral("单据号"), this));
  top->addWidget(posdjh);
  top->addWidget(btnPLXZSP);
  layout->addLayout(top);

  auto* group = new QWidget(this);
  auto* grid = new QGridLayout(group);
  grid->addWidget(new QLabel(QStringLiteral("逐一选择商品增加"), group), 0, 0);
  grid->addWidget(productRow, 0, 1, 1, 9);
  grid->addWidget(quantityLabel, 1, 0);
  grid->addWidget(CEdit_productcount, 1, 1);
  grid->addWidget(priceLabel, 1, 2);
  grid->addWidget(CEdit_productmoney, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("   合  计"), group), 1, 4);
  grid->addWidget(cEdit_sum, 1, 5);
  grid->addWidget(dateLabel, 1, 6);
  grid->addWidget(cEdit_Date, 1, 7);
  grid->addWidget(clerkLabel, 1, 8);
  grid->addWidget(clerkBox, 1, 9);
  grid->addWidget(showStockBox, 2, 0);
  grid->addWidget(stockLabel, 2, 1, 1, 3);
  grid->addWidget(ADDJL, 2, 6);
  grid->addWidget(BtnEditCK, 2, 7);
  grid->addWidget(cButton_del, 2, 8);
  layout->addWidget(group);
  layout->addWidget(DBGridEh2, 1);

  auto* totals = new QHBoxLayout;
  totals->addWidget(new QLabel(QStringLiteral("总金额："), this));
  totals->addWidget(EDZJE);
  totals->addWidget(LYFJE);
  totals->addWidget(Edhjje);
  totals->addWidget(LQKJE);
  totals->addWidget(edqkje);
  totals->addWidget(Labkhqkje, 1);
  // The debt text comes and goes with three lines: its room is kept from the start, so the
  // amounts beside it never move under the user's pointer.
  Labkhqkje->setText(QStringLiteral("往期欠款:0\n本单欠款:0\n累计欠款:0"));
  // The three-line text is set only to measure its height, then removed. The Ignored horizontal
  // policy keeps a long debt text from widening the window.
  Labkhqkje->setMinimumHeight(Labkhqkje->sizeHint().height());
  Labkhqkje->clear();
  Labkhqkje->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Labkhqkje->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  layout->addLayout(totals);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(new QLabel(QStringLiteral("备  注："), this));
  bottom->addWidget(memo_ck, 1);
  bottom->addWidget(ckdkqk);
  bottom->addWidget(printAfterBox);
  bottom->addWidget(SBSure);
  bottom->addWidget(But_cancel);
  layout->addLayout(bottom);
  resize(1000, 640);

  // textEdited fires only on user typing, so a price written by proposePrice does not come back
  // here; proposePrice calls quantityOrPriceChanged itself. The total edits use textChanged, which
  // fires on programmatic writes too, hence the Loading guards in their handlers.
  connect(CEdit_productcount, &QLineEdit::textEdited, this, &TBatchDocument::quantityOrPriceChanged);
  connect(CEdit_productmoney, &QLineEdit::textEdited, this, &TBatchDocument::quantityOrPriceChanged);
  connect(EDZJE, &QLineEdit::textChanged, this, &TBatchDocument::EDZJEChange);
  connect(Edhjje, &QLineEdit::textChanged, this, &TBatchDocument::EdhjjeChange);
  connect(partnerBox, &QComboBox::editTextChanged, this, &TBatchDocument::partnerChanged);
  // Picking a name marks the list as possibly narrowed, so the next drop-down reloads all
  // partners.
  connect(partnerBox, &QComboBox::activated, this, [this] { PartnerListFiltered = true; });
  connect(partnerBox, &EntryCombo::dropDown, this, &TBatchDocument::partnerDropDown);
  connect(warehouseBox, &QComboBox::editTextChanged, this, &TBatchDocument::warehouseChanged);
  connect(ckdkqk, &QCheckBox::clicked, this, &TBatchDocument::ckdkqkClick);
  connect(printAfterBox, &QCheckBox::clicked, this, &TBatchDocument::printAfterClick);
  connect(ADDJL, &QPushButton::clicked, this, &TBatchDocument::ADDJLClick);
  connect(BtnEditCK, &QPushButton::clicked, this, &TBatchDocument::BtnEditCKClick);
  connect(cButton_del, &QPushButton::clicked, this, &TBatchDocument::cButton_delClick);
  connect(btnPLXZSP, &QPushButton::clicked, this, &TBatchDocument::btnPLXZSPClick);
  connect(But_FCode, &QPushButton::clicked, this, &TBatchDocument::But_FCodeClick);
  connect(spSkinButton15, &QPushButton::clicked, this, &TBatchDocument::spSkinButton15Click);
  connect(ADDCKXS, &QPushButton::clicked, this, &TBatchDocument::ADDCKXSClick);
  connect(SBSure, &QPushButton::clicked, this, &TBatchDocument::SBSureClick);
  connect(But_cancel, &QPushButton::clicked, this, &TBatchDocument::But_cancelClick);
  connect(DBGridEh2, &QAbstractItemView::clicked, this, &TBatchDocument::DBGridEh2CellClick);
  connect(DBGridEh2, &grid::DBGridEh::titleClicked, DBGridEh2, &grid::DBGridEh::applyTitleSort);
  partnerBox->installEventFilter(this);
  // Every child that exists now, except the two check boxes, reports its keys to eventFilter. A
  // control created later needs watchKeys to join.
  for (QWidget* w : findChildren<QWidget*>())
    if (w != printAfterBox && w != ckdkqk) watchKeys(w);
}

void TBatchDocument::watchKeys(QWidget* w) { w->installEventFilter(this); }

bool TBatchDocument::eventFilter(QObject* watched, QEvent* event) {
  if (watched == partnerBox) {
    // PartnerTyping tells partnerChanged that a change came while the box had focus, the only time
    // it searches names.
    if (event->type() == QEvent::FocusIn) PartnerTyping = true;
    if (event->type() == QEvent::FocusOut) PartnerTyping = false;
  }
  // A keyboard move loads the line reached as a click does: 修改 changes the current
  // line, which must be the one whose values the fields show.
  if (watched == DBGridEh2 && movesListRow(event)) DBGridEh2CellClick();
  // Keys the grid handles itself are consumed first. F5 and F11 are taken from any watched control
  // the window accepts and are not passed on.
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == DBGridEh2 && gridKey(key)) return true;
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target || !takesWindowKeys(target)) return QDialog::eventFilter(watched, event);
    if (key->key() == Qt::Key_F5) {
      SBSureClick();
      return true;
    }
    if (key->key() == Qt::Key_F11) {
      But_FCodeClick();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TBatchDocument::keyPressEvent(QKeyEvent* event) {
  // The sales window has no key for 取消; the purchase window's Esc cancels.
  if (event->key() == Qt::Key_Escape && words_.direction == trade::Direction::Out) return;
  QDialog::keyPressEvent(event);
}

void TBatchDocument::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show, such as a restore by the window system, leaves the document untouched;
  // only a show from the program reloads or resumes it.
  if (event->spontaneous()) return;
  if (!Resume) {
    FormShow();
    return;
  }
  Resume = false;
  // After a failed save only the lines are read again; fields, totals and the placeholder stay as
  // the user left them.
  workOnLines([&] { openLines(); });
}

// Example: the first run returns Accepted and save returns false, so Resume is set. The second run
// rereads the lines and the user closes without 结帐, so the loop ends and Resume is cleared:
// Rejected.
int RunUntilSaved(TBatchDocument& window, const std::function<int(TBatchDocument&)>& run,
                  const std::function<bool()>& save) {
  while (run(window) == QDialog::Accepted) {
    if (save()) return QDialog::Accepted;
    window.Resume = true;
  }
  window.Resume = false;
  return QDialog::Rejected;
}

// Writing only a different text keeps textChanged handlers from running for a value that did not
// change.
void TBatchDocument::setText(QLineEdit* edit, const QString& text) {
  if (edit->text() != text) edit->setText(text);
}

void TBatchDocument::applyCaptions() {
  // Captions follow DocKind, so the same window reads as a goods or a return document.
  const batch::KindCaptions& c = words_.captions(DocKind);
  setWindowTitle(c.window);
  dateLabel->setText(c.date);
  quantityLabel->setText(c.quantity);
  priceLabel->setText(c.price);
  clerkLabel->setText(c.clerk);
  LYFJE->setText(c.paid);
  LQKJE->setText(c.owed);
}

void TBatchDocument::fillWarehouses() {
  // Blocked, so filling the list runs no stock computation through warehouseChanged.
  const QSignalBlocker block(warehouseBox);
  warehouseBox->clear();
  warehouseBox->addItems(warehouses::entryList(conn_));
  warehouseBox->setEditText(warehouses::defaultWarehouse(conn_));
}

void TBatchDocument::fillPartners() {
  // Blocked, so reloading the names neither searches nor recomputes the partner's debt.
  const QSignalBlocker block(partnerBox);
  partnerBox->setItemsKeepingText(entry::partnerNames(conn_, words_.partnerType));
}

// ---- show ------------------------------------------------------------------------------

void TBatchDocument::FormShow() {
  workOnLines([&] {
    // Ends before the failure is told: the handlers work again by then.
    const QScopedValueRollback loading(Loading, true);
    applyCaptions();
    // Read again at every show, so a change of the shop setting takes effect on the next document.
    NoNegativeStock = entry::shopForbidsNegativeStock(conn_);
    Labkhqkje->clear();
    partnerBox->setStyleSheet(QString());
    fillWarehouses();
    fillPartners();
    {
      const QSignalBlocker block(partnerBox);
      partnerBox->setEditText(QString());
    }
    {
      const QSignalBlocker block(clerkBox);
      clerkBox->clear();
      clerkBox->addItems(entry::clerkNames(conn_));
      clerkBox->setEditText(CurrentUser);
    }
    // The handler is fixed to CurrentUser when NoHandlerChange is set; the date is fixed to today
    // when TodayOnly is set.
    clerkBox->setEnabled(!NoHandlerChange);
    resetProductOnShow();
    CEdit_productmoney->clear();
    cEdit_sum->clear();
    memo_ck->clear();
    CEdit_productcount->setText(QStringLiteral("1"));
    cEdit_Date->setDate(QDate::currentDate());
    cEdit_Date->setEnabled(!TodayOnly);
    cButton_del->setEnabled(false);
    stockLabel->setText(words_.stockPrompt);
    stockLabel->setStyleSheet(QString());
    CurrentStock.clear();
    SelectedLineId.clear();
    HasDebt = false;

    const QString n = documentNumber();
    // The stored document must be staged before the placeholder is made and the lines opened, or
    // the lines would list only the placeholder.
    if (EditMode) batch::stageStoredDocument(conn_, words_.direction, n);
    placeholderId_ = batch::newPlaceholder(conn_, words_.direction);
    openLines();

    // Signals blocked and Loading held: the loaded total must not be copied into paid by
    // EDZJEChange. On a return the sums are negated, so 120.5 shows as -120.5.
    const QSignalBlocker b1(EDZJE), b2(Edhjje);
    if (EditMode) {
      const double sign = isReturn() ? -1 : 1;
      EDZJE->setText(money::shown(money::round4(sign * ADOQ.sum(Total))));
      Edhjje->setText(money::shown(money::round4(sign * ADOQ.sum(Paid))));
      edqkje->setText(money::shown(money::round4(sign * ADOQ.sum(Owed))));
      SBSure->setText(QStringLiteral("保存(F5)"));
      {
        const QSignalBlocker block(partnerBox);
        partnerBox->setEditText(EditPartner);
      }
      memo_ck->setPlainText(EditRemark);
      warehouseBox->setEditText(EditWarehouse);
      const QDate d = db::parseDateText(EditDate).date();
      // An unparsable stored date keeps today's date; a valid one still passes through
      // lockedLineDate with TodayOnly.
      if (d.isValid()) cEdit_Date->setDate(lockedLineDate(TodayOnly, d));
    } else {
      EDZJE->clear();
      Edhjje->clear();
      edqkje->setText(QStringLiteral("0"));
      SBSure->setText(QStringLiteral("结帐(F5)"));
    }

    Labkhqkje->clear();
    // In a new document the partner box was emptied above, so the past debt stays 0. In edit mode
    // it is the partner's debt without this document, shown only when it is not 0 to six places.
    PartnerPastDebt = 0;
    const QString partner = partnerBox->currentText().trimmed();
    if (!partner.isEmpty()) {
      PartnerPastDebt = batch::partnerDebtWithoutDocument(conn_, words_.direction, partner, n);
      if (money::compare6(PartnerPastDebt, 0) != 0) ShowPartnerDebt();
    }
    printAfterBox->setChecked(settings.read(words_.printSetting));
    // In edit mode the offset switch follows the stored owed amount: the text "0" unticks it and
    // shows 不抵扣欠款. A new document takes the saved setting.
    if (EditMode) {
      const bool owes = edqkje->text().trimmed() != QStringLiteral("0");
      ckdkqk->setChecked(owes);
      ckdkqk->setText(owes ? QStringLiteral("自动抵扣欠款") : QStringLiteral("不抵扣欠款"));
    } else {
      ckdkqk->setChecked(settings.read(setting::zddkqk));
    }
  });
}

void TBatchDocument::openLines(qint64 currentId) {
  // A title-click order stays while the document is entered.
  const QString order = ADOQ.isOpen() ? ADOQ.sortSpec() : QString();
  ADOQ.open(batch::linesSql(words_.direction, isReturn()), {documentNumber(), placeholderId_});
  setupColumns();
  if (!order.isEmpty()) ADOQ.sort(order);
  // A currentId not among the lines leaves the query where open placed it; without one the last
  // line becomes current.
  if (currentId > 0) {
    for (int p = 0; p < ADOQ.recordCount(); ++p)
      if (ADOQ.value(p, Id).toLongLong() == currentId) {
        ADOQ.moveTo(p);
        break;
      }
  } else if (!ADOQ.isEmpty()) {
    ADOQ.last();
  }
}

// Columns are matched to the batch::line field constants by position, so the query's field order
// must follow those constants.
void TBatchDocument::setupColumns() {
  const QStringList names = ADOQ.fieldNames();
  const bool purchase = words_.direction == trade::Direction::In;
  std::vector<grid::ColumnSpec> specs;
  for (int c = 0; c < names.size(); ++c) {
    grid::ColumnSpec s;
    s.field = names[c];
    s.width = c == Class || c == Name ? 120 : 90;
    s.visible = !(c == Id || c == Paid || c == Owed || c == Partner || c == Warehouse || c == Number ||
                  c == Memo || (purchase && (c == Date || c == Clerk)));
    if (c == Date && !purchase) s.displayFormat = QStringLiteral("yyyy-MM-dd");
    if (c == Class) s.footer = {grid::FooterKind::Text, QStringLiteral("合计"), {}};
    if (c == Quantity || c == Total) s.footer = {grid::FooterKind::Sum, {}, {}};
    specs.push_back(s);
  }
  DBGridEh2->columns()->assign(specs);
  DBGridEh2->setFooterVisible(true);
  // Only the marker is set; the rows keep the query's order.
  if (ADOQ.recordCount() > 1 && ADOQ.sortSpec().isEmpty())
    DBGridEh2->columns()->setSortMarker(Date, grid::SortMarker::Descending);
}

double TBatchDocument::linesTotal() const { return money::round4(ADOQ.sum(Total)); }

std::vector<qint64> TBatchDocument::lineOrder() const {
  std::vector<qint64> ids;
  for (const batch::LineTotal& l : lineTotals()) ids.push_back(l.id);
  return ids;
}

// The placeholder line is left out, so it never counts in a line order or a spread of totals.
std::vector<batch::LineTotal> TBatchDocument::lineTotals() const {
  std::vector<batch::LineTotal> lines;
  for (int p = 0; p < ADOQ.recordCount(); ++p) {
    const qint64 id = ADOQ.value(p, Id).toLongLong();
    if (id == placeholderId_) continue;
    lines.push_back({id, ADOQ.number(p, Total)});
  }
  return lines;
}

// EDZJE := Σ合计 (negated on a return); `alsoPaid`: Edhjje too on a goods document.
void TBatchDocument::showDocumentTotal(bool alsoPaid) {
  const double sum = linesTotal();
  // Example: lines summing to 200 on a return give EDZJE "-200"; paid is then left to the return's
  // own offset handling.
  const QString total = money::shown(isReturn() ? -sum : sum);
  setText(EDZJE, total);
  if (alsoPaid && !isReturn()) setText(Edhjje, total);
}

// ---- product, stock and price ----------------------------------------------------------

void TBatchDocument::computeStock() {
  // Nothing is read until 显示库存 is ticked and a product name is shown. The label turns black only
  // for a positive stock: "3" is black, "0" or an unreadable value red. An empty answer restores
  // the prompt.
  if (!showStockBox->isChecked() || productName().trimmed().isEmpty()) return;
  const trade::ProductKey key = product();
  const QString value = trade::StockOnHand(conn_, key.code, key.spec, warehouseBox->currentText(),
                                           trade::BatchDocument{words_.direction, documentNumber()});
  CurrentStock = value.trimmed();
  if (CurrentStock.isEmpty()) {
    stockLabel->setText(words_.stockPrompt);
    stockLabel->setStyleSheet(QString());
    return;
  }
  stockLabel->setText(CurrentStock);
  const std::optional<qint64> s = money::scaled(CurrentStock);
  stockLabel->setStyleSheet(s && *s > 0 ? QStringLiteral("color: black") : QStringLiteral("color: red"));
}

void TBatchDocument::proposePrice(bool emptyWhenNone) {
  const trade::ProductKey key = product();
  // Without a code nothing happens, not even a new 合计.
  if (key.code.isEmpty()) return;
  const std::optional<QString> price =
      trade::DefaultUnitPrice(conn_, words_.direction, key.code, key.spec, partnerBox->currentText());
  // With emptyWhenNone false (the partner change), a price already in the field stays when the new
  // partner has none.
  if (price)
    CEdit_productmoney->setText(*price);
  else if (emptyWhenNone)
    CEdit_productmoney->clear();
  quantityOrPriceChanged();
}

void TBatchDocument::quantityOrPriceChanged() {
  const QString q = CEdit_productcount->text().trimmed();
  const QString p = CEdit_productmoney->text().trimmed();
  // A text that is not an amount is told and sends the focus to the quantity, with 合计 left as it
  // was. Both must be filled before 合计 changes; a total money::lineTotal cannot compute empties
  // it.
  if ((!q.isEmpty() && !batch::amount(q)) || (!p.isEmpty() && !batch::amount(p))) {
    msg::notice(this, words_.notAValidNumber(DocKind));
    CEdit_productcount->setFocus();
    return;
  }
  if (!q.isEmpty() && !p.isEmpty()) cEdit_sum->setText(money::lineTotal(p, q).value_or(QString()));
}

void TBatchDocument::warehouseChanged() {
  // Skipped while FormShow fills the warehouse and sets its default.
  if (Loading) return;
  workOnLines([&] { computeStock(); });
}

// ---- partner ---------------------------------------------------------------------------

void TBatchDocument::partnerChanged() {
  // Cleared first, so a change that is not a search leaves the next drop-down without a reload.
  PartnerListFiltered = false;
  const QString text = partnerBox->currentText().trimmed();
  workOnLines([&] {
    if (PartnerTyping && partnerBox->typedByUser()) {
      const QStringList matches = entry::partnerNamesLike(conn_, words_.partnerType, text);
      PartnerListFiltered = true;
      if (matches.isEmpty()) {
        partnerBox->hideMatches();
      } else {
        partnerBox->showMatches(matches);
        // Emptied text hides the list even when everything matches, and clears the flag so the
        // drop-down does not reload.
        if (text.isEmpty()) {
          partnerBox->hideMatches();
          PartnerListFiltered = false;
        }
      }
    }
    // The search still works while loading; the debt, offset and price do not.
    if (Loading) return;
    // The debt follows the partner in the box at every change, typed or picked, a name no
    // partner has (yet) included: its debt is 0.
    PartnerPastDebt =
        text.isEmpty() ? 0
                       : batch::partnerDebtWithoutDocument(conn_, words_.direction, text, documentNumber());
    // On a return the paid and owed amounts follow the new partner's debt when the offset is
    // ticked; otherwise paid equals the total and owed is 0.
    if (isReturn()) {
      if (ckdkqk->isChecked()) {
        ApplyDebtOffset(PartnerPastDebt);
      } else {
        setText(Edhjje, EDZJE->text());
        edqkje->setText(QStringLiteral("0"));
      }
    }
    if (text.isEmpty()) {
      Labkhqkje->clear();
      partnerBox->setStyleSheet(QString());
    } else {
      ShowPartnerDebt();
    }
    proposePrice(false);
  });
}

void TBatchDocument::partnerDropDown() {
  // The full list is reloaded only after a search or a pick narrowed it.
  if (!PartnerListFiltered) return;
  fillPartners();
  PartnerListFiltered = false;
}

void TBatchDocument::ShowPartnerDebt() {
  // The text combines the partner's past debt with the owed amount now in edqkje.
  partnerBox->setStyleSheet(QStringLiteral("color: red"));
  Labkhqkje->setText(batch::DocumentDebtText(words_, isReturn(), PartnerPastDebt, edqkje->text()));
}

void TBatchDocument::ApplyDebtOffset(double debt) {
  // Purchase and sales documents offset the debt by different rules; both may rewrite the total as
  // well as paid and owed.
  const trade::OffsetAmounts a = words_.direction == trade::Direction::In
                                     ? trade::PurchaseDocumentDebtOffset(EDZJE->text(), debt)
                                     : trade::DebtOffset(EDZJE->text(), debt);
  const QScopedValueRollback loading(Loading, true);  // the offset writes paid and owed itself
  setText(EDZJE, a.total);
  setText(Edhjje, a.paid);
  edqkje->setText(a.owed);
}

// ---- totals ----------------------------------------------------------------------------

void TBatchDocument::EDZJEChange() {
  // Without this guard, writes made under Loading (the offset, FormShow) would set off the paid
  // and owed chain again.
  if (Loading) return;
  if (!isReturn()) {
    // setText skips an unchanged text, so EdhjjeChange is called directly to recompute owed even
    // when paid already matched.
    setText(Edhjje, EDZJE->text());
    EdhjjeChange();
  } else if (ckdkqk->isChecked()) {
    ApplyDebtOffset(PartnerPastDebt);
  } else {
    const QScopedValueRollback loading(Loading, true);
    setText(Edhjje, EDZJE->text());
    edqkje->setText(QStringLiteral("0"));
  }
  ShowPartnerDebt();
}

void TBatchDocument::EdhjjeChange() {
  if (Loading) return;
  // Owed is computed only when both amounts are filled, after each has its decimal point
  // normalised.
  if (EDZJE->text().trimmed().isEmpty() || Edhjje->text().trimmed().isEmpty()) return;
  const std::optional<QString> owed =
      trade::LineOwedAmount(money::normaliseDecimalPoint(EDZJE->text().trimmed()),
                            money::normaliseDecimalPoint(Edhjje->text().trimmed()));
  // A text that is not a number leaves the owed amount; the check-out refuses it.
  if (owed) edqkje->setText(*owed);
  ShowPartnerDebt();
}

void TBatchDocument::ckdkqkClick() {
  if (Loading) return;
  const bool on = ckdkqk->isChecked();
  // Each click saves the choice, so the next new document starts with it.
  settings.write(setting::zddkqk, on);
  ckdkqk->setText(on ? QStringLiteral("自动抵扣欠款") : QStringLiteral("不抵扣欠款"));
  // With either amount empty, only the caption changes.
  if (Edhjje->text().isEmpty() || EDZJE->text().isEmpty()) return;
  if (on) {
    ApplyDebtOffset(PartnerPastDebt);
  } else {
    const QScopedValueRollback loading(Loading, true);
    setText(Edhjje, EDZJE->text());
    edqkje->setText(QStringLiteral("0"));
  }
}

// Each window keeps its own print choice under words_.printSetting.
void TBatchDocument::printAfterClick() { settings.write(words_.printSetting, printAfterBox->isChecked()); }
