/*
 * Lists the lines of one partner that still owe something and pays the ticked ones through
 * trade::Repay. ADOQqkhk holds the lines and feeds the grid. Each tick is written straight into
 * the goods table column 是否还款. While FAutoSumAmount is on, every tick or untick adds or subtracts
 * that line's owed amount in the amount box; once the user types an amount, clicks no longer
 * change it. Showing the window runs FormShow → fillForDirection → ShowOffsetHint → loadLines →
 * layOutGrid, so the caller must set FSupplierMode, FUserName and FFixedHandler before show.
 * done() clears ticks again on every close.
 */
#include "accounts/ui/frmhk.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/fieldrules.h"
#include "goods/money.h"
#include "goods/rules_repayment.h"
#include "platform/db/dates.h"
#include "platform/db/like.h"
#include "platform/grid/dbgrideh.h"
#include "platform/widgets/named.h"
#include "widgets/dialogframe.h"
#include "widgets/fieldwidgets.h"
#include "widgets/guardedwrite.h"
#include "widgets/messages.h"

namespace {

// Each of these strings is a query column name, a grid field name or a button caption.
// btnqbhqClick compares the button text with kPayAll to tell which state the toggle is in.
const QString kTick = QStringLiteral("是否还款");
const QString kOwed = QStringLiteral("欠款金额");
const QString kPaid = QStringLiteral("已付金额");
const QString kPayAll = QStringLiteral("全部还清");
const QString kUnpayAll = QStringLiteral("取消全部还清");

// Builds the answer half of the help text; supplier mode changes only the wording, not the steps
// described.
QString helpAnswer(bool supplier) {
  const QString who = supplier ? QStringLiteral("欠款供货商") : QStringLiteral("欠款客户");
  const QString what = supplier ? QStringLiteral("供货商") : QStringLiteral("客户");
  const QString after = supplier ? QStringLiteral("（本次还款后，系统将显示还欠该供货商款“800”）")
                                 : QStringLiteral("（本次还款后，系统将显示该客户欠款“800”）");
  return QStringLiteral("答：先在“") + who + QStringLiteral("”下拉选中需要还款的") + what +
         QStringLiteral(
             "，下面点“全部还清”按钮，系统默认将“本次还款金额”显示为全部欠款金额 如“1000”，"
             "再手工把“1000”改为本次还款的金额如“200”，然后点界面最下面的“还款”按钮，"
             "则系统默认将表格中的欠款记录自动还款200。") +
         after;
}

}  // namespace

// Only builds widgets, layouts and connections; no data is read until the first programmatic show
// runs FormShow.
TFrmHK::TFrmHK(db::Connection& conn, QWidget* parent) : QDialog(parent), ADOQqkhk(&conn), conn_(conn) {
  setObjectName(QStringLiteral("FrmHK"));
  dialogframe::apply(this);
  setWindowTitle(QStringLiteral("客户还款"));
  resize(980, 640);

  LQKKH = named<QLabel>(this, "LQKKH", QStringLiteral("    欠款客户"));
  hykh = named<QComboBox>(this, "hykh");
  hykh->setEditable(true);
  hykh->setInsertPolicy(QComboBox::NoInsert);
  hykh->setCompleter(nullptr);  // the typed text is the partner, as typed
  hykh->setMinimumWidth(160);
  btmhcxkh = namedButton(this, "btmhcxkh", QStringLiteral("模糊查询"));
  labbz = named<QLabel>(this, "labbz", QStringLiteral("销售出货备注"));
  edbz = named<QLineEdit>(this, "edbz");
  btmhcx = namedButton(this, "btmhcx", QStringLiteral("模糊查询"));
  LABTHDXQK = named<QLabel>(this, "LABTHDXQK");
  LABTHDXQK->setStyleSheet(QStringLiteral("color: red"));
  Labfb = named<QLabel>(this, "Labfb", QStringLiteral("请在下表中勾上需要还款的记录"));
  LKHHJQK = named<QLabel>(this, "LKHHJQK");

  DBqkhk = named<grid::DBGridEh>(this, "DBqkhk");
  // The grid reads its rows from ADOQqkhk, so every open or refresh of the query redraws it.
  DBqkhk->setQuery(&ADOQqkhk);
  DBqkhk->setFooterVisible(true);

  hkje = named<QLineEdit>(this, "hkje");
  // Key presses in the amount box go through eventFilter to hkjeKeyPress, which decides whether
  // each key is dropped.
  hkje->installEventFilter(this);
  HKRQ = named<QDateEdit>(this, "HKRQ");
  HKRQ->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  HKRQ->setCalendarPopup(true);
  SZJSR = named<QComboBox>(this, "SZJSR");
  SZJSR->setEditable(true);
  SZJSR->setInsertPolicy(QComboBox::NoInsert);
  BZ = named<QLineEdit>(this, "BZ");
  fieldrules::limitToColumn(SZJSR, conn_, QStringLiteral("hkjl"), QStringLiteral("JSR"));
  fieldrules::limitToColumn(BZ, conn_, QStringLiteral("hkjl"), QStringLiteral("bz"));
  btnqbhq = namedButton(this, "btnqbhq", kPayAll);
  btnbc = namedButton(this, "btnbc", QStringLiteral("还款"));
  But_findcancel = namedButton(this, "But_findcancel", QStringLiteral("关闭"));

  auto* help = named<QGroupBox>(this, "spSkinGroupBox1", QStringLiteral("操作提示"));
  spSkinMemo1 = named<QPlainTextEdit>(help, "spSkinMemo1");
  spSkinMemo1->setReadOnly(true);
  spSkinMemo1->setMaximumHeight(90);
  auto* helpLayout = new QVBoxLayout(help);
  helpLayout->addWidget(spSkinMemo1);

  auto* find = new QHBoxLayout;
  find->addWidget(LQKKH);
  find->addWidget(hykh, 1);
  find->addWidget(btmhcxkh);
  find->addSpacing(16);
  find->addWidget(labbz);
  find->addWidget(edbz, 1);
  find->addWidget(btmhcx);
  auto* hints = new QHBoxLayout;
  hints->addWidget(Labfb);
  hints->addWidget(LABTHDXQK);
  hints->addStretch(1);
  hints->addWidget(LKHHJQK);
  auto* amount = new QGridLayout;
  amount->addWidget(new QLabel(QStringLiteral("本次还款金额"), this), 0, 0);
  amount->addWidget(hkje, 0, 1);
  amount->addWidget(btnqbhq, 0, 2);
  amount->addWidget(new QLabel(QStringLiteral("还款日期"), this), 0, 3);
  amount->addWidget(HKRQ, 0, 4);
  amount->addWidget(new QLabel(QStringLiteral("经手人员"), this), 0, 5);
  amount->addWidget(SZJSR, 0, 6);
  amount->addWidget(new QLabel(QStringLiteral("   还 款 备 注"), this), 1, 0);
  amount->addWidget(BZ, 1, 1, 1, 6);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnbc);
  buttons->addWidget(But_findcancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(find);
  layout->addLayout(hints);
  layout->addWidget(DBqkhk, 1);
  layout->addLayout(amount);
  layout->addWidget(help);
  layout->addLayout(buttons);

  // editTextChanged fires on every keystroke and reaches choosePartner(false); activated fires on
  // a pick from the list and reaches choosePartner(true).
  connect(hykh, &QComboBox::editTextChanged, this, &TFrmHK::hykhChange);
  connect(hykh, &QComboBox::activated, this, &TFrmHK::hykhClick);
  connect(btmhcxkh, &QPushButton::clicked, this, &TFrmHK::btmhcxkhClick);
  connect(btmhcx, &QPushButton::clicked, this, &TFrmHK::btmhcxClick);
  connect(DBqkhk, &QAbstractItemView::clicked, this, &TFrmHK::DBqkhkCellClick);
  // The second click of a double click counts as a click of its own: two clicks always
  // tick and untick a row.
  connect(DBqkhk, &QAbstractItemView::doubleClicked, this, &TFrmHK::DBqkhkCellClick);
  connect(DBqkhk, &grid::DBGridEh::titleClicked, this, &TFrmHK::DBqkhkTitleClick);
  // A failed post of a grid edit is shown as a notice; the dialog stays open.
  connect(DBqkhk, &grid::DBGridEh::postFailed, this, [this](const QString& m) { msg::notice(this, m); });
  connect(btnqbhq, &QPushButton::clicked, this, &TFrmHK::btnqbhqClick);
  connect(btnbc, &QPushButton::clicked, this, &TFrmHK::btnbcClick);
  // The close button rejects, and the done() override still clears the ticks of the lines that
  // owe.
  connect(But_findcancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TFrmHK::partnerWord() const {
  return FSupplierMode == 1 ? QStringLiteral("供货商") : QStringLiteral("客户");
}

// Spontaneous show events, such as restoring a minimized window, skip FormShow, so ticks and the
// typed amount survive them; only a show from code resets the window.
void TFrmHK::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

// With the box empty and auto-sum on, the next tick starts the running total from zero.
void TFrmHK::resetAmount() {
  hkje->clear();
  FAutoSumAmount = true;
}

void TFrmHK::FormShow() {
  btnqbhq->setText(kPayAll);
  resetAmount();
  HKRQ->setDate(QDate::currentDate());
  btnbc->setEnabled(true);
  // The table holding the ticks depends on the direction, so switching FSupplierMode between
  // showings clears the ticks of the other table on its own showing.
  ui::run(this, [&] {
    // A tick means chosen in this window now: ticks left from an earlier showing (a crash
    // before the window closed) must not be paid by a typed amount.
    conn_.execute(QStringLiteral("update %1 set 是否还款 = 0 where 是否还款 = 1")
                      .arg(trade::goodsTable(direction()).table));
    fillForDirection();
  });
}

void TFrmHK::fillForDirection() {
  const trade::GoodsTable& t = trade::goodsTable(direction());
  const bool supplier = FSupplierMode == 1;

  SZJSR->clear();
  SZJSR->addItem(QStringLiteral("超级用户"));
  // The handler list is "超级用户" followed by every user name in userinfo. FUserName is set as edit
  // text, so it shows even when it is not in the list.
  SZJSR->addItems(conn_.textColumn(QStringLiteral("select userName from userinfo")));
  SZJSR->setEditText(FUserName);
  SZJSR->setEnabled(!FFixedHandler);

  {
    // The blocker keeps clear() and addItems() from firing editTextChanged/activated, which would
    // run choosePartner and a query for each change during the refill.
    const QSignalBlocker block(hykh);
    hykh->clear();
    hykh->clearEditText();
    edbz->clear();
    hykh->addItems(trade::Debtors(conn_, direction()));
    hykh->setCurrentIndex(-1);
    hykh->clearEditText();
  }

  setWindowTitle(supplier ? QStringLiteral("还供货商款") : QStringLiteral("客户还款"));
  LQKKH->setText(supplier ? QStringLiteral("    欠款供货商") : QStringLiteral("    欠款客户"));
  labbz->setText(supplier ? QStringLiteral("采购进货备注") : QStringLiteral("销售出货备注"));
  spSkinMemo1->setPlainText(QStringLiteral("问：还款时，如果不能全部还清，先还一部分欠款时，该如何操作？\n") +
                            helpAnswer(supplier));

  ShowOffsetHint();
  // Opens the line list for whatever text the partner box holds after the refill above.
  loadLines(t.partner + QStringLiteral(" = ?"), {hykh->currentText()});
}

// Looks for any line of the partner with a negative owed amount. It matches by LIKE after a fuzzy
// search and by equality otherwise, so the hint follows the same partner match as the list. scalar
// yields an invalid QVariant when no row comes back, which leaves the label empty.
void TFrmHK::ShowOffsetHint() {
  const trade::GoodsTable& t = trade::goodsTable(direction());
  const QString p = hykh->currentText();
  const QString condition = FFuzzyParty ? db::likeCondition(t.partner) : t.partner + QStringLiteral(" = ?");
  const QVariant found =
      conn_.scalar(QStringLiteral("select 1 from %1 where %2 and 欠款金额<0 limit 1").arg(t.table, condition),
                   {FFuzzyParty ? db::likeContains(p) : p});
  LABTHDXQK->setText(found.isValid() ? QStringLiteral("提示：下表中的负数代表退货抵消欠款") : QString());
}

void TFrmHK::loadLines(const QString& where, const db::Params& params) {
  const trade::GoodsTable& t = trade::goodsTable(direction());
  // The column order here is the one layOutGrid indexes by position: 1 is the tick, 2 the partner,
  // 3–5 the summed amounts. Lines with 欠款金额 = 0 are never listed, and the rows come ordered by
  // date and then id.
  ADOQqkhk.open(
      QStringLiteral("select id, 是否还款, %1, 欠款金额, 已付金额, 合计, 商品名称, 商品规格, 商品编码, %2, "
                     "仓库, 单据号, 备注 from %3 where %4 and 欠款金额<>0 order by %2, id")
          .arg(t.partner, t.date, t.table, where),
      params);
  layOutGrid();
}

void TFrmHK::layOutGrid() {
  const trade::GoodsTable& t = trade::goodsTable(direction());
  const bool rows = !ADOQqkhk.isEmpty();
  // A width of 0 makes the column invisible (visible = width > 0), so id is loaded for the
  // repayment but never shown.
  const std::pair<QString, int> layout[] = {{QStringLiteral("id"), 0},
                                            {kTick, 55},
                                            {t.partner, 100},
                                            {kOwed, 60},
                                            {kPaid, 60},
                                            {QStringLiteral("合计"), 60},
                                            {QStringLiteral("商品名称"), 130},
                                            {QStringLiteral("商品规格"), 82},
                                            {QStringLiteral("商品编码"), 82},
                                            {t.date, 90},
                                            {QStringLiteral("仓库"), 90},
                                            {QStringLiteral("单据号"), 90},
                                            {QStringLiteral("备注"), 200}};
  std::vector<grid::ColumnSpec> columns;
  for (const auto& [field, width] : layout) {
    grid::ColumnSpec c;
    c.field = field;
    c.width = width;
    c.visible = width > 0;
    columns.push_back(c);
  }
  // Index 1 is kTick in the table above; it gets check boxes whether or not there are rows.
  columns[size_t(1)].checkBoxes = grid::CheckBoxes::Yes;
  if (rows) {
    // Footers are set only when there are rows, so an empty list shows no "合计" and no zero sums.
    columns[size_t(1)].footer = {grid::FooterKind::Text, QStringLiteral("合计"), {}};
    for (size_t i : {size_t(3), size_t(4), size_t(5)}) columns[i].footer = {grid::FooterKind::Sum, {}, {}};
  }
  DBqkhk->columns()->assign(columns);
  // Only the marker shows descending on the partner column; the rows keep the date, id order of
  // the query.
  if (rows) DBqkhk->columns()->setSortMarker(2, grid::SortMarker::Descending);
  const QString prefix =
      FSupplierMode == 1 ? QStringLiteral("累计欠该供货商金额：") : QStringLiteral("该客户累计欠款金额：");
  // Shows the footer sum of column 3 (欠款金额) over the listed lines; e.g. lines owing 300 and −50
  // show 250, because returns offset the debt.
  LKHHJQK->setText(rows ? prefix + money::shown(DBqkhk->footerSum(3)) : QString());
}

// ---- choosing the partner ------------------------------------------------------------------

void TFrmHK::hykhChange() { choosePartner(false); }
void TFrmHK::hykhClick() { choosePartner(true); }

void TFrmHK::choosePartner(bool fromList) {
  const trade::GoodsTable& t = trade::goodsTable(direction());
  // A partner chosen in the box is matched exactly from now on, including by ShowOffsetHint.
  FFuzzyParty = false;
  resetAmount();
  btnbc->setEnabled(true);
  const QString p = hykh->currentText();
  ui::run(this, [&] {
    if (!p.isEmpty()) {
      // A known partner with zero debt gets a notice, and the current list stays as it was. When
      // no debt figure comes back and the text was typed, not picked, nothing is reloaded. This
      // keeps each keystroke of a partial name from reloading the grid. An empty box skips both
      // checks and reloads.
      const std::optional<qint64> debt = trade::PartnerDebtUnits(conn_, direction(), p);
      if (debt && *debt == 0) {
        msg::notice(this, QStringLiteral("此客户无欠款，不需要进行还款操作"));
        return;
      }
      if (!debt && !fromList) return;
    }
    ShowOffsetHint();
    loadLines(t.partner + QStringLiteral(" = ?"), {p});
  });
}

void TFrmHK::btmhcxkhClick() {
  const trade::GoodsTable& t = trade::goodsTable(direction());
  // From here on ShowOffsetHint matches the partner by LIKE too.
  FFuzzyParty = true;
  resetAmount();
  btnbc->setEnabled(true);
  const QString p = hykh->currentText();
  if (p.isEmpty()) {
    msg::notice(this, QStringLiteral("请输入要模糊查询的客户名称"));
    return;
  }
  ui::run(this, [&] {
    db::Query debts(&conn_);
    // Groups the LIKE matches by partner with their debt units, so the notice below fires only
    // when exactly one partner matches and it owes nothing. That case also disables 还款 until
    // another search or choice enables it again.
    debts.open(QStringLiteral("select %1, %4 as 欠款单位 from %2 where %3 group by %1")
                   .arg(t.partner, t.table, db::likeCondition(t.partner), trade::DebtUnitsSql()),
               {db::likeContains(p)});
    // No matching partner at all leaves the current list and hint untouched.
    if (debts.isEmpty()) return;
    if (debts.recordCount() == 1) {
      if (debts.field(QStringLiteral("欠款单位")).asInteger() == 0) {
        msg::notice(this, p + QStringLiteral("无欠款，不需要进行还款操作"));
        btnbc->setEnabled(false);
        return;
      }
    }
    ShowOffsetHint();
    // Several matching partners are listed together, restricted to partners that owe something.
    loadLines(
        db::likeCondition(t.partner) + QStringLiteral(" and ") + trade::OwesSomethingCondition(direction()),
        {db::likeContains(p)});
  });
}

// Fuzzy search on partner and line remark together; unlike the partner-only search it does not
// check debts first and does not touch the 还款 button.
void TFrmHK::btmhcxClick() {
  const trade::GoodsTable& t = trade::goodsTable(direction());
  FFuzzyParty = true;
  resetAmount();
  const QString p = hykh->currentText();
  if (p.isEmpty()) return;
  ui::run(this, [&] {
    ShowOffsetHint();
    loadLines(db::likeCondition(t.partner) + QStringLiteral(" and ") +
                  db::likeCondition(QStringLiteral("备注")) + QStringLiteral(" and ") +
                  trade::OwesSomethingCondition(direction()),
              {db::likeContains(p), db::likeContains(edbz->text())});
  });
}

// ---- ticking ---------------------------------------------------------------------------------

bool TFrmHK::setTick(int position, bool ticked) {
  // Writes one row's tick through the query itself: move, edit, set, post, in that order.
  try {
    ADOQqkhk.moveTo(position);
    ADOQqkhk.edit();
    ADOQqkhk.setValue(kTick, ticked);
    ADOQqkhk.post();
    return true;
  } catch (const db::Error& e) {
    // cancel drops the pending edit so the query is not left in edit state after a failed post.
    ADOQqkhk.cancel();
    msg::notice(this, e.message());
    return false;
  }
}

// Writes the ticks straight to the table by id for every listed row, inside one transaction, and
// then refreshes the query. commit is reached only if every update succeeded. The refresh makes
// the grid and the later sum read the new ticks.
bool TFrmHK::setAllTicks(bool ticked) {
  const trade::GoodsTable& t = trade::goodsTable(direction());
  const int idField = ADOQqkhk.fieldIndex(QStringLiteral("id"));
  try {
    db::Transaction tx(conn_);
    for (int row = 0; row < ADOQqkhk.recordCount(); ++row)
      conn_.execute(QStringLiteral("update %1 set 是否还款 = ? where ID = ?").arg(t.table),
                    {ticked ? 1 : 0, ADOQqkhk.value(row, idField)});
    tx.commit();
    ADOQqkhk.refresh();
    return true;
  } catch (const db::Error& e) {
    msg::notice(this, e.message());
    return false;
  }
}

void TFrmHK::DBqkhkCellClick(const QModelIndex& index) {
  if (!index.isValid() || !ADOQqkhk.isOpen() || ADOQqkhk.isEmpty() || index.row() >= ADOQqkhk.recordCount())
    return;
  // An amount box that does not parse counts as 0 for the running total.
  const double amount = money::value(hkje->text()).value_or(0.0);
  const bool tickColumn = DBqkhk->columns()->at(index.column()).field == kTick;
  const int row = index.row();
  // The tick state before this click; a NULL tick counts as unticked.
  const bool ticked = !ADOQqkhk.isNull(row, ADOQqkhk.fieldIndex(kTick)) &&
                      ADOQqkhk.number(row, ADOQqkhk.fieldIndex(kTick)) != 0;
  // Once the user has typed an amount, clicks outside the tick column change nothing at all.
  if (!FAutoSumAmount) {
    // The tick column's own check box still works; the amount is the user's.
    if (tickColumn) setTick(row, !ticked);
    return;
  }
  // The tick is flipped first, and the total changes only if the write succeeded. E.g. with 100 in
  // the box and a line owing 40: ticking gives 140, unticking gives 60. Ticking a −50 return line
  // brings 100 down to 50.
  if (!setTick(row, !ticked)) return;
  const double owed = ADOQqkhk.number(row, ADOQqkhk.fieldIndex(kOwed));
  hkje->setText(money::shown(ticked ? amount - owed : amount + owed));
}

void TFrmHK::DBqkhkTitleClick(int column) { DBqkhk->applyTitleSort(column); }

// ---- amount --------------------------------------------------------------------------------

bool TFrmHK::eventFilter(QObject* watched, QEvent* event) {
  if (watched == hkje && event->type() == QEvent::KeyPress) {
    return hkjeKeyPress(static_cast<QKeyEvent*>(event));
  }
  return QDialog::eventFilter(watched, event);
}

// Only digits, the point and the editing keys reach the amount; the full-width points of a
// Chinese input method become ".". Keys that type nothing (arrows, Home) pass untouched.
bool TFrmHK::hkjeKeyPress(QKeyEvent* event) {
  const QString text = event->text();
  if (text.isEmpty()) return false;
  // Decided before the key is filtered. A key pressed while the box already holds text hands the
  // amount to the user; a key into an empty box turns auto-sum back on.
  FAutoSumAmount = hkje->text().isEmpty();
  const QChar c = text.at(0);
  if (c == QChar(0x3002) || c == QChar(0xFF0E)) {
    hkje->insert(QStringLiteral("."));
    return true;
  }
  // 127 and 8 are the delete and backspace characters; Enter and Return pass as editing keys too.
  const bool editing = c == QChar(127) || c == QChar(8) || c == u'\r' || c == u'\n';
  const bool passes = (c >= u'0' && c <= u'9') || c == u'.' || editing;
  // Returns true to drop the key. Text of more than one character is dropped even when it starts
  // with a digit, so an input method cannot commit several characters at once.
  return !passes || text.size() > 1;
}

void TFrmHK::btnqbhqClick() {
  // Either branch below sets the amount from the ticks, so auto-sum comes back on even if the user
  // had typed an amount.
  FAutoSumAmount = true;
  // An empty partner list means no partner of this direction owes anything.
  if (hykh->count() == 0) {
    msg::notice(this, QStringLiteral("没有需要还款的") + partnerWord());
    return;
  }
  if (!ADOQqkhk.isOpen() || ADOQqkhk.isEmpty()) {
    msg::notice(this, QStringLiteral("表格记录为空，选中的") + partnerWord() + QStringLiteral("没有欠款"));
    return;
  }
  if (btnqbhq->text() == kPayAll) {
    if (!setAllTicks(true)) return;
    // The amount is the sum of 欠款金额 over every listed row, returns included; e.g. lines of 1200
    // and −200 give 1000.
    hkje->setText(money::shown(ADOQqkhk.sum(ADOQqkhk.fieldIndex(kOwed))));
    btnqbhq->setText(kUnpayAll);
  } else {
    if (!setAllTicks(false)) return;
    hkje->setText(QStringLiteral("0"));
    btnqbhq->setText(kPayAll);
  }
}

// ---- RepayPartnerDebt ------------------------------------------------------------------------

void TFrmHK::btnbcClick() {
  trade::Repayment r;
  r.direction = direction();
  // Passes along whether any debtor was listed; trade::Repay receives it with the lines and the
  // typed amount.
  r.debtorsListed = hykh->count() > 0;
  if (ADOQqkhk.isOpen()) {
    const int id = ADOQqkhk.fieldIndex(QStringLiteral("id"));
    const int tick = ADOQqkhk.fieldIndex(kTick);
    // Each listed row goes in as its id and tick, in grid order; the rows are ordered by date and
    // id, and the header names that order as the order lines are paid in.
    for (int row = 0; row < ADOQqkhk.recordCount(); ++row)
      r.lines.emplace_back(ADOQqkhk.value(row, id).toLongLong(),
                           !ADOQqkhk.isNull(row, tick) && ADOQqkhk.number(row, tick) != 0);
  }
  r.amountText = hkje->text();
  r.date = HKRQ->date();
  r.handler = SZJSR->currentText();
  r.remark = BZ->text();
  // The actor starts with default rights; only FFixedHandler is copied into them.
  gate::Actor actor{FUserName, {}, QDate::currentDate()};
  actor.rights.FFixedHandler = FFixedHandler;
  try {
    trade::Repay(conn_, r, actor);
  } catch (const gate::Refused& refusal) {
    ui::showRefusal(this, refusal);
    return;
  } catch (const db::Error& e) {
    msg::notice(this, QStringLiteral("还款失败：") + e.message());
    return;
  }
  msg::notice(this, QStringLiteral("还款成功"));
  // accept() leads to done(), which clears the ticks of the lines that still owe after the
  // repayment.
  accept();
}

void TFrmHK::done(int result) {
  const trade::GoodsTable& t = trade::goodsTable(direction());
  ui::run(this, [&] {
    // Runs before QDialog::done for every result, including close and reject. Lines whose debt is
    // now 0 keep their tick; only lines still owing are reset.
    conn_.execute(
        QStringLiteral("update %1 set 是否还款 = 0 where 是否还款 = 1 and 欠款金额 <> 0").arg(t.table));
  });
  QDialog::done(result);
}
