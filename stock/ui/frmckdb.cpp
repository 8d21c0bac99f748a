/*
 * Runs the warehouse transfer window: an entry panel for one transfer (product by code, source and
 * destination warehouse, quantity, date, price, handler, remark), a combined search panel, and a
 * multi-select list of transfer rows on ADOQck. Each show reads the shop's stock switch and calls
 * ResetEntry, which empties the panel, refills the handler and warehouse boxes and opens the
 * stored default record range. Every list load goes through openList, which forgets the chosen row
 * and formats the grid. A click or keyboard move copies the row into the panel and records it in
 * FSelectedId; 修改 and 删除 act only on that row and write through the transfer functions under
 * actor(), built from the window's rights flags. Printing, report design and Excel export work
 * from the list as shown, except that with hidden prices the export runs its own query built from
 * the last search.
 */
#include "stock/ui/frmckdb.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <set>

#include "core/messagetexts.h"
#include "core/partners.h"
#include "core/periodchoice.h"
#include "core/reporttemplates.h"
#include "core/rights.h"
#include "core/ui/fpreview.h"
#include "core/ui/frmckgl.h"
#include "core/ui/frmjmcssz.h"
#include "core/ui/reportheader.h"
#include "core/ui/warehouse_quickadd.h"
#include "goods/cascades.h"
#include "goods/money.h"
#include "goods/rules_stock.h"
#include "goods/ui/frm_findcode.h"
#include "goods/ui/recordlists.h"
#include "platform/grid/dbgrideh.h"
#include "platform/ui/oleexcel.h"
#include "platform/ui/radiogroup.h"
#include "platform/widgets/named.h"
#include "stock/analysis_filters.h"
#include "stock/ui/pickers.h"
#include "stock/ui/recorddialog.h"
#include "widgets/dialogframe.h"
#include "widgets/fieldwidgets.h"
#include "widgets/guardedwrite.h"
#include "widgets/messages.h"
#include "widgets/numericedit.h"
#include "widgets/periodrow.h"
#include "widgets/productpicker.h"

using pickers::setItems;

namespace {

const QString kStockHint = QStringLiteral("输入商品编码自动显示库存数");
const QString kTitle = QStringLiteral("仓库调拨单");
const QString kMain = QStringLiteral("总仓库");
const QString kAll = QStringLiteral("所有仓库");
const QString kImportKind = QStringLiteral("仓库调拨");
// Handed to the importer together with kImportKind; the limit keeps it to at most one row.
const QString kImportTemplate = QStringLiteral(
    "select id,调出仓库,调入仓库,调拨日期,调拨数量,调拨单价, 商品大类,商品名称,商品规格,商品编码,经手人,备注 "
    "from ckDB "
    "limit 1");

QComboBox* makeCombo(QWidget* parent, const char* name, bool editable) {
  auto* box = named<QComboBox>(parent, name);
  box->setEditable(editable);
  return box;
}

// Shows `text` (the matching entry when there is one); the box's change handler runs.
void showText(QComboBox* box, const QString& text) {
  // findText gives -1 for an unlisted text, which clears the selection: a non-editable box then
  // shows nothing, while an editable one still shows the text through setEditText.
  box->setCurrentIndex(box->findText(text));
  if (box->isEditable()) box->setEditText(text);
}

QString text(const QComboBox* box) { return box->currentText().trimmed(); }

void setStockColour(QLabel* label, bool red) {
  label->setStyleSheet(red ? QStringLiteral("color: red;") : QStringLiteral("color: black;"));
}

}  // namespace

TFrmCKDB::TFrmCKDB(db::Connection& conn, TFrmckgl* warehouseDialog, QWidget* parent)
    : QDialog(parent), ADOQck(&conn), Frmckgl(warehouseDialog), conn_(conn) {
  setObjectName(QStringLiteral("FrmCKDB"));
  dialogframe::apply(this);
  setWindowTitle(QStringLiteral("仓库调拨"));
  resize(1000, 640);
  // Without a shared dialog the window makes its own, so Frmckgl is never null after construction.
  if (!Frmckgl) Frmckgl = new TFrmckgl(conn_, this);

  buildToolbar();
  buildEntryPanel();

  gpxs = named<QGroupBox>(this, "gpxs");
  DBGridEh2 = named<grid::DBGridEh>(gpxs, "DBGridEh2");
  DBGridEh2->setMultiSelect(true);
  DBGridEh2->setFooterVisible(true);
  DBGridEh2->setQuery(&ADOQck);
  auto* listLayout = new QVBoxLayout(gpxs);
  listLayout->addWidget(DBGridEh2);
  connect(DBGridEh2, &QAbstractItemView::clicked, this, &TFrmCKDB::DBGridEh2CellClick);
  DBGridEh2->installEventFilter(this);
  connect(DBGridEh2, &grid::DBGridEh::titleClicked, this,
          [this](int column) { DBGridEh2->applyTitleSort(column); });

  buildFindPanel();

  auto* layout = new QVBoxLayout(this);
  auto* tools = new QHBoxLayout;
  for (QWidget* w :
       std::initializer_list<QWidget*>{cButton_in, BtnEditCK, cButton_del, Button_find, spSkinButton9,
                                       sbxschsjbb, But_findall, spSkinMenuButton1})
    tools->addWidget(w);
  tools->addStretch();
  layout->addLayout(tools);
  layout->addWidget(tipLabel);
  // The entry panel is kept only as a named child, so it is found again by its objectName.
  layout->addWidget(findChild<QGroupBox*>(QStringLiteral("spSkinGroupBox1")));
  layout->addWidget(PanelFind);
  layout->addWidget(gpxs, 1);

  auto* f8 = new QShortcut(QKeySequence(Qt::Key_F8), this);
  // F8 exports to Excel; F9 opens the report designer.
  connect(f8, &QShortcut::activated, this, &TFrmCKDB::MenuItem12Click);
  auto* f9 = new QShortcut(QKeySequence(Qt::Key_F9), this);
  connect(f9, &QShortcut::activated, this, &TFrmCKDB::sbxschsjbbClick);
  // Both row buttons stay disabled until a row is chosen.
  setRowButtons(false);
}

TFrmCKDB::~TFrmCKDB() = default;

void TFrmCKDB::buildToolbar() {
  cButton_in = namedButton(this, "cButton_in", QStringLiteral("增加"));
  BtnEditCK = namedButton(this, "BtnEditCK", QStringLiteral("修改"));
  cButton_del = namedButton(this, "cButton_del", QStringLiteral("删除"));
  Button_find = namedButton(this, "Button_find", QStringLiteral("查询"));
  spSkinButton9 = namedButton(this, "spSkinButton9", QStringLiteral("打印"));
  sbxschsjbb = namedButton(this, "sbxschsjbb", QStringLiteral("设计报表(F9)"));

  But_findall = named<QToolButton>(this, "But_findall");
  But_findall->setText(QStringLiteral("全部记录"));
  // A click on the button itself shows all records; the arrow opens the range menu.
  But_findall->setPopupMode(QToolButton::MenuButtonPopup);
  POPXSJL = named<QMenu>(this, "POPXSJL");
  const std::pair<const char*, QString> ranges[] = {
      {"qbxsjl", QStringLiteral("全部记录")}, {"jrxsjl", QStringLiteral("今日记录")},
      {"byxsjl", QStringLiteral("本月记录")}, {"bnxsjl", QStringLiteral("本年记录")},
      {"syxsjl", QStringLiteral("上月记录")}, {"qnxsjl", QStringLiteral("去年记录")}};
  for (int i = 0; i < 6; ++i) {
    QAction* a = POPXSJL->addAction(ranges[i].second);
    a->setObjectName(QLatin1String(ranges[i].first));
    a->setCheckable(true);
    // The position in `ranges` is the range command: 0 all, 1 today, 2 this month, 3 this year, 4
    // last month, 5 last year, and rangeItems_ keeps the same order.
    connect(a, &QAction::triggered, this, [this, i] { runRange(i); });
    rangeItems_.push_back(a);
  }
  qbxsjl = rangeItems_[0];
  jrxsjl = rangeItems_[1];
  byxsjl = rangeItems_[2];
  bnxsjl = rangeItems_[3];
  syxsjl = rangeItems_[4];
  qnxsjl = rangeItems_[5];
  // Not in rangeItems_, so it never takes part in the checked range marks.
  xsmrfw = POPXSJL->addAction(QStringLiteral("设置销售界面默认显示记录范围"));
  xsmrfw->setObjectName(QStringLiteral("xsmrfw"));
  connect(xsmrfw, &QAction::triggered, this, &TFrmCKDB::xsmrfwClick);
  But_findall->setMenu(POPXSJL);

  spSkinMenuButton1 = named<QToolButton>(this, "spSkinMenuButton1");
  spSkinMenuButton1->setText(QStringLiteral("导入/出EXCEL(F8)"));
  spSkinMenuButton1->setPopupMode(QToolButton::MenuButtonPopup);
  PopEXCEL = named<QMenu>(this, "PopEXCEL");
  MenuItem12 = PopEXCEL->addAction(QStringLiteral("导出EXCEL"));
  MenuItem12->setObjectName(QStringLiteral("MenuItem12"));
  MenuDREXECEL = PopEXCEL->addAction(QStringLiteral("导入EXCEL"));
  MenuDREXECEL->setObjectName(QStringLiteral("MenuDREXECEL"));
  spSkinMenuButton1->setMenu(PopEXCEL);

  tipLabel = named<QLabel>(
      this, "tipLabel",
      QStringLiteral("提示：若不允许员工在以下表格看到调拨单价和金额可在＂用户管理＂界面进行设置"));

  connect(cButton_in, &QPushButton::clicked, this, &TFrmCKDB::cButton_inClick);
  connect(BtnEditCK, &QPushButton::clicked, this, &TFrmCKDB::BtnEditCKClick);
  connect(cButton_del, &QPushButton::clicked, this, &TFrmCKDB::cButton_delClick);
  connect(Button_find, &QPushButton::clicked, this, &TFrmCKDB::Button_findClick);
  connect(spSkinButton9, &QPushButton::clicked, this, &TFrmCKDB::spSkinButton9Click);
  connect(sbxschsjbb, &QPushButton::clicked, this, &TFrmCKDB::sbxschsjbbClick);
  connect(But_findall, &QToolButton::clicked, this, &TFrmCKDB::But_findallClick);
  // A click on the button's main part exports, as F8 and 导出EXCEL do.
  connect(spSkinMenuButton1, &QToolButton::clicked, this, &TFrmCKDB::MenuItem12Click);
  connect(MenuItem12, &QAction::triggered, this, &TFrmCKDB::MenuItem12Click);
  connect(MenuDREXECEL, &QAction::triggered, this, &TFrmCKDB::MenuDREXECELClick);
}

void TFrmCKDB::buildEntryPanel() {
  auto* panel = named<QGroupBox>(this, "spSkinGroupBox1", QStringLiteral("调拨登记"));
  Com_dcck = makeCombo(panel, "Com_dcck", false);
  Com_drck = makeCombo(panel, "Com_drck", false);
  ADDCK = namedButton(panel, "ADDCK", QStringLiteral("新添仓库"));
  ADDCK1 = namedButton(panel, "ADDCK1", QStringLiteral("新添仓库"));
  Datedb = namedDateEdit(panel, "Datedb");
  DBSL = named<QLineEdit>(panel, "DBSL");
  entry::applyNumericRule(DBSL);
  Edit_productmoney = named<QLineEdit>(panel, "Edit_productmoney");
  Edit_productNumber = named<QLineEdit>(panel, "Edit_productNumber");
  Edit_productClass = named<QLabel>(panel, "Edit_productClass");
  Edit_product = named<QLabel>(panel, "Edit_product");
  Edit_productmodul = makeCombo(panel, "Edit_productmodul", false);
  szjsr = makeCombo(panel, "szjsr", true);
  edbz = named<QLineEdit>(panel, "edbz");
  But_FCode = namedButton(panel, "But_FCode", QStringLiteral("查找商品"));
  Labkc = named<QLabel>(panel, "Labkc", kStockHint);
  lbxgxsrq = named<QLabel>(panel, "lbxgxsrq");

  auto* g = new QGridLayout(panel);
  const auto caption = [panel](const QString& t) { return new QLabel(t, panel); };
  g->addWidget(caption(QStringLiteral("商品编码")), 0, 0);
  g->addWidget(Edit_productNumber, 0, 1);
  g->addWidget(But_FCode, 0, 2);
  g->addWidget(caption(QStringLiteral("商品大类")), 0, 3);
  g->addWidget(Edit_productClass, 0, 4);
  g->addWidget(caption(QStringLiteral("商品名称")), 0, 5);
  g->addWidget(Edit_product, 0, 6);
  g->addWidget(caption(QStringLiteral("商品规格")), 0, 7);
  g->addWidget(Edit_productmodul, 0, 8);
  g->addWidget(caption(QStringLiteral("调出仓库")), 1, 0);
  g->addWidget(Com_dcck, 1, 1);
  g->addWidget(ADDCK, 1, 2);
  g->addWidget(caption(QStringLiteral("调入仓库")), 1, 3);
  g->addWidget(Com_drck, 1, 4);
  g->addWidget(ADDCK1, 1, 5);
  g->addWidget(Labkc, 1, 6, 1, 3);
  g->addWidget(caption(QStringLiteral("调拨数量")), 2, 0);
  g->addWidget(DBSL, 2, 1);
  g->addWidget(caption(QStringLiteral("调拨日期")), 2, 3);
  g->addWidget(Datedb, 2, 4);
  g->addWidget(caption(QStringLiteral("调拨单价")), 2, 5);
  g->addWidget(Edit_productmoney, 2, 6);
  g->addWidget(caption(QStringLiteral("经手人")), 3, 0);
  g->addWidget(szjsr, 3, 1);
  g->addWidget(caption(QStringLiteral("备注")), 3, 3);
  g->addWidget(edbz, 3, 4, 1, 3);
  g->addWidget(lbxgxsrq, 3, 7, 1, 2);
  // A spec such as "五连包（家庭装）" shows whole; the product's boxes share the room left.
  Edit_productmodul->setMinimumWidth(
      Edit_productmodul->fontMetrics().horizontalAdvance(QStringLiteral("五连包（家庭装）规格")) + 40);
  for (int column : {4, 6, 8}) g->setColumnStretch(column, 1);

  const QString table = QStringLiteral("ckdb");
  fieldrules::limitToColumn(Edit_productNumber, conn_, table, QStringLiteral("商品编码"));
  fieldrules::limitToColumn(szjsr, conn_, table, QStringLiteral("经手人"));
  fieldrules::limitToColumn(edbz, conn_, table, QStringLiteral("备注"));

  connect(Edit_productNumber, &QLineEdit::textChanged, this, &TFrmCKDB::Edit_productNumberChange);
  connect(Edit_productmodul, &QComboBox::currentIndexChanged, this, &TFrmCKDB::Edit_productmodulChange);
  // Any change of the source text refreshes the stock shown; only a pick by the user rebuilds the
  // destination list and the price.
  connect(Com_dcck, &QComboBox::currentTextChanged, this, &TFrmCKDB::Com_dcckChange);
  connect(Com_dcck, &QComboBox::activated, this, &TFrmCKDB::Com_dcckClick);
  connect(Com_drck, &QComboBox::activated, this, &TFrmCKDB::Com_drckClick);
  // Return in the quantity moves on to the date.
  connect(DBSL, &QLineEdit::returnPressed, Datedb, qOverload<>(&QWidget::setFocus));
  connect(But_FCode, &QPushButton::clicked, this, &TFrmCKDB::But_FCodeClick);
  connect(ADDCK, &QPushButton::clicked, this, &TFrmCKDB::ADDCKClick);
  connect(ADDCK1, &QPushButton::clicked, this, &TFrmCKDB::ADDCK1Click);
}

void TFrmCKDB::buildFindPanel() {
  PanelFind = named<QGroupBox>(this, "PanelFind", QStringLiteral("组合查询"));
  comdcckcx = makeCombo(PanelFind, "comdcckcx", true);
  comdRckcx = makeCombo(PanelFind, "comdRckcx", true);
  Comjsr = makeCombo(PanelFind, "Comjsr", true);
  cxbz = named<QLineEdit>(PanelFind, "cxbz");
  Com_productClass = makeCombo(PanelFind, "Com_productClass", true);
  Com_product = makeCombo(PanelFind, "Com_product", true);
  Com_model = makeCombo(PanelFind, "Com_model", true);
  Com_number = makeCombo(PanelFind, "Com_number", true);
  // Made with this window as parent and not kept in a member; it links the four boxes so that a
  // choice in one narrows the next.
  new cascade::ProductCascade(conn_, {Com_productClass, Com_product, Com_model, Com_number},
                              {cascade::Style::SelectFirst, false, false}, this);

  // PeriodRow builds the named period pickers; the members below only copy its pointers.
  const PeriodRow row(
      PanelFind, PanelFind,
      {QStringLiteral("RB_SeltimeType1"), QStringLiteral("spSkinLabel15"), QStringLiteral("com_selday1"),
       QStringLiteral("com_seltime1"), QStringLiteral("cgpansely"), QStringLiteral("cgcbbcomyear"),
       QStringLiteral("PnlAsjdCxJH"), QStringLiteral("DateEditFromJH"), QStringLiteral("DateEditToJH")},
      {.hint = QStringLiteral("请选择(必填)"),
       .choiceTitle = QStringLiteral("时间"),
       .beforeYear = QStringLiteral("年份"),
       .afterYear = QString(),
       .boxes = PeriodRowLook::Boxes::Fixed});
  RB_SeltimeType1 = row.kind;
  spSkinLabel15 = row.hint;
  com_selday1 = row.day;
  com_seltime1 = row.monthOrYear;
  cgpansely = row.yearPanel;
  cgcbbcomyear = row.year;
  PnlAsjdCxJH = row.rangePanel;
  DateEditFromJH = row.from;
  DateEditToJH = row.to;
  ButXstjFind = namedButton(PanelFind, "ButXstjFind", QStringLiteral("查询"));
  ButXstjFind->setToolTip(QStringLiteral("按以上输入的内容进行组合查询"));
  spSkinButton11 = namedButton(PanelFind, "spSkinButton11", QStringLiteral("取消"));

  auto* g = new QGridLayout(PanelFind);
  const auto caption = [this](const QString& t) { return new QLabel(t, PanelFind); };
  g->addWidget(caption(QStringLiteral("商品大类")), 0, 0);
  g->addWidget(Com_productClass, 0, 1);
  g->addWidget(caption(QStringLiteral("商品名称")), 0, 2);
  g->addWidget(Com_product, 0, 3);
  g->addWidget(caption(QStringLiteral("商品规格")), 0, 4);
  g->addWidget(Com_model, 0, 5);
  g->addWidget(caption(QStringLiteral("商品编码")), 0, 6);
  g->addWidget(Com_number, 0, 7);
  g->addWidget(caption(QStringLiteral("调出仓库")), 1, 0);
  g->addWidget(comdcckcx, 1, 1);
  g->addWidget(caption(QStringLiteral("调入仓库")), 1, 2);
  g->addWidget(comdRckcx, 1, 3);
  g->addWidget(caption(QStringLiteral("经手人")), 1, 4);
  g->addWidget(Comjsr, 1, 5);
  g->addWidget(caption(QStringLiteral("备注")), 1, 6);
  g->addWidget(cxbz, 1, 7);
  g->addWidget(RB_SeltimeType1, 2, 0, 1, 8);
  auto* pickers = new QHBoxLayout;
  for (QWidget* w :
       std::initializer_list<QWidget*>{spSkinLabel15, com_selday1, com_seltime1, cgpansely, PnlAsjdCxJH})
    pickers->addWidget(w);
  pickers->addStretch();
  pickers->addWidget(ButXstjFind);
  pickers->addWidget(spSkinButton11);
  g->addLayout(pickers, 3, 0, 1, 8);

  connect(RB_SeltimeType1, &RadioGroup::clicked, this, &TFrmCKDB::RB_SeltimeType1Click);
  connect(ButXstjFind, &QPushButton::clicked, this, &TFrmCKDB::ButXstjFindClick);
  connect(spSkinButton11, &QPushButton::clicked, this, &TFrmCKDB::spSkinButton11Click);
  // The search starts on all time, which needs no further input.
  RB_SeltimeType1->setItemIndex(int(analysis::PeriodKind::AllTime));
  PanelFind->hide();
}

// Every list, search and export query here receives this handler: the user's name under the
// own-records restriction, else an empty text.
QString TFrmCKDB::ownHandler() const { return FOwnRecordsOnly ? FUserName : QString(); }

void TFrmCKDB::setRowButtons(bool enabled) {
  BtnEditCK->setEnabled(enabled);
  cButton_del->setEnabled(enabled);
}

void TFrmCKDB::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The switch is read again at each show from the first row of cjyhpwd; an empty table leaves it
  // false.
  try {
    db::Query q(&conn_);
    q.open(QStringLiteral("select * from cjyhpwd "));
    FCheckStock = false;
    if (!q.isEmpty()) {
      q.first();
      FCheckStock = q.field(QStringLiteral("fkc")).asBoolean();
    }
  } catch (const db::Error& e) {
    // Without the shop switch the safe side holds: no transfer below zero.
    FCheckStock = true;
    msg::notice(this, e.message());
  }
  ResetEntry();
}

void TFrmCKDB::ResetEntry() {
  // Rights are applied again at each show: only users who manage warehouses may add them or type
  // new names into the two boxes.
  ADDCK->setEnabled(FCanManageWarehouses);
  ADDCK1->setEnabled(FCanManageWarehouses);
  Com_dcck->setEditable(FCanManageWarehouses);
  Com_drck->setEditable(FCanManageWarehouses);
  fieldrules::limitToColumn(Com_dcck, conn_, QStringLiteral("ckdb"), QStringLiteral("调出仓库"));
  fieldrules::limitToColumn(Com_drck, conn_, QStringLiteral("ckdb"), QStringLiteral("调入仓库"));

  if (FTodayOnly) {
    lbxgxsrq->setText(QStringLiteral("当前登陆用户: ") + FUserName + QStringLiteral(" 仅允许销售当天货物"));
    // The date is locked, and 845 sets it to today.
    Datedb->setEnabled(false);
  } else {
    lbxgxsrq->clear();
    Datedb->setEnabled(true);
  }

  {
    // Signals are blocked so the product and warehouse handlers do not run price and stock lookups
    // on a half-cleared panel.
    const QSignalBlocker b1(Com_dcck), b2(Com_drck), b3(Edit_productNumber), b4(Edit_productmodul);
    Com_dcck->setCurrentIndex(-1);
    Com_drck->setCurrentIndex(-1);
    if (Com_dcck->isEditable()) Com_dcck->clearEditText();
    if (Com_drck->isEditable()) Com_drck->clearEditText();
    Edit_productNumber->clear();
    Edit_productmodul->clear();
  }
  Datedb->setDate(today());
  Labkc->setText(kStockHint);
  setStockColour(Labkc, false);
  FCurrentStock.clear();
  // A new transfer defaults to a quantity of 1.
  DBSL->setText(QStringLiteral("1"));
  Edit_productClass->clear();
  Edit_product->clear();

  ui::run(this, [&] {
    // The super user comes first, then the users in rowid order; the current user is preselected.
    QStringList users{kSuperUserName};
    db::Query q(&conn_);
    q.open(QStringLiteral("select userName from userinfo order by rowid"));
    for (q.first(); !q.eof(); q.next()) users << q.field(0).asString();
    setItems(szjsr, users, FUserName);
    szjsr->setEnabled(!FFixedHandler);

    const QStringList warehouseList = warehouses::entryList(conn_);
    setItems(Com_drck, warehouseList, QString());
    setItems(Com_dcck, warehouseList, QString());
  });

  // Only ranges 0 to 3 can be the default: a stored 5 becomes 3 (本年记录). The matching menu item is
  // checked and that range is loaded.
  const int stored = qBound(0, int(FIniFile.recordRange(setting::DBJL)), 3);
  for (int i = 0; i < int(rangeItems_.size()); ++i) rangeItems_[size_t(i)]->setChecked(i == stored);
  runRange(stored);
}

void TFrmCKDB::openList(const transfer::Sql& sql) {
  // The rows shown next were not chosen by the user.
  FSelectedId.forget();
  setRowButtons(false);
  DBGridEh2->clearColumns();
  ADOQck.close();
  // When the query cannot open, the grid is left without columns and unformatted.
  if (!ui::run(this, [&] { ADOQck.open(sql.text, sql.params); })) return;
  formatGrid();
}

void TFrmCKDB::formatGrid() {
  grid::GridColumns& columns = *DBGridEh2->columns();
  if (columns.count() == 0) return;
  columns.setVisible(0, false);
  const int widths[] = {80, 80, 75, 70, 80, 80, 80, 150, 80, 80, 120};
  // Column i takes widths[i - 1], for columns 1 to 11 as far as the list has them; the first
  // column is hidden.
  for (int i = 1; i <= 11 && i < columns.count(); ++i) columns.setWidth(i, widths[i - 1]);
  // Price and amount columns are hidden when the user may not see transfer prices.
  if (FHideTransferPrice)
    for (const char* field : {"调拨单价", "调拨合计金额"}) {
      const int i = columns.indexOf(QString::fromUtf8(field));
      if (i >= 0) columns.setVisible(i, false);
    }
  // Footers only appear when rows exist: "合计" under the source column, sums of quantity and total
  // amount, and a descending mark on the date.
  if (!ADOQck.isEmpty()) {
    columns.setFooterText(columns.indexOf(QStringLiteral("调出仓库")), QStringLiteral("合计"));
    columns.setFooterText(columns.indexOf(QStringLiteral("调入仓库")), QString());
    columns.setFooterSum(columns.indexOf(QStringLiteral("调拨数量")));
    columns.setFooterSum(columns.indexOf(QStringLiteral("调拨合计金额")));
    columns.setSortMarker(columns.indexOf(QStringLiteral("调拨日期")), grid::SortMarker::Descending);
  }
  // Every load hides the search panel, including the one started by its own 查询.
  PanelFind->hide();
}

void TFrmCKDB::LoadTransfers(const QString& year, const QString& monthDay) {
  const period::RangeTexts range{year, monthDay};
  openList(transfer::rangeListSql(range, ownHandler()));
  const QString caption = transfer::rangeCaption(range);
  gpxs->setTitle(caption);
  // Written after openList has formatted the grid, so column 1's footer shows the range caption.
  if (DBGridEh2->columns()->count() > 1) DBGridEh2->columns()->setFooterText(1, caption);
}

void TFrmCKDB::runRange(int index) {
  // The index is the range command, reckoned from today's date.
  const period::RangeTexts r = recordlists::rangeTexts(recordlists::RangeCommand(index), today());
  LoadTransfers(r.year, r.period);
}

void TFrmCKDB::But_findallClick() {
  runRange(0);
  setRowButtons(false);
}

void TFrmCKDB::xsmrfwClick() {
  for (QAction* a : rangeItems_) a->setChecked(false);
  // FForTransfers is set only for this run of the shared dialog and is reset before the result is
  // checked; after a cancel the range items stay unchecked.
  TFrmJMCSSZ& dialog = FrmJMCSSZ();
  dialog.FForTransfers = true;
  const int result = dialog.exec();
  dialog.FForTransfers = false;
  if (result != 1) return;
  // A fresh settings object reads the value the dialog stored, clamped to 0..3 as in ResetEntry.
  const int stored = qBound(0, int(TIniSettings().recordRange(setting::DBJL)), 3);
  rangeItems_[size_t(stored)]->setChecked(true);
  runRange(stored);
}

// ---------------------------------------------------------------------------
// Product, price and stock

void TFrmCKDB::showStock() {
  Labkc->setText(kStockHint);
  setStockColour(Labkc, false);
  FCurrentStock.clear();
  // No product name means the code matched nothing, so no stock is looked up.
  if (Edit_product->text().isEmpty()) return;
  if (!ui::run(this, [&] {
        FCurrentStock =
            trade::StockOnHand(conn_, Edit_productNumber->text().trimmed(),
                               Edit_productmodul->currentText().trimmed(), Com_dcck->currentText());
      }))
    return;
  // An empty stock text keeps the hint.
  if (FCurrentStock.isEmpty()) return;
  Labkc->setText(Com_dcck->currentText() + QStringLiteral("库存数:   ") + FCurrentStock);
  const std::optional<qint64> s = money::scaled(FCurrentStock);
  // Red unless the stock parses to more than zero: "0" and "-2" show red, "3.5" black, and an
  // unreadable text red.
  setStockColour(Labkc, !(s && *s > 0));
}

void TFrmCKDB::showPriceAndStock(bool price) {
  if (price) {
    // Callers here always pass true, so the price follows each product, spec or code change.
    ui::run(this, [&] {
      Edit_productmoney->setText(transfer::unitPrice(
          conn_, Com_dcck->currentText(), Edit_productNumber->text(), Edit_productmodul->currentText()));
    });
  }
  showStock();
}

void TFrmCKDB::Edit_productNumberChange() {
  Edit_productClass->clear();
  Edit_product->clear();
  {
    const QSignalBlocker block(Edit_productmodul);
    // Cleared silently so the spec handler does not look up a price for the previous code.
    Edit_productmodul->setCurrentIndex(-1);
  }
  const QString code = Edit_productNumber->text();
  std::optional<transfer::ProductOfCode> product;
  if (!code.isEmpty()) {
    // A failed lookup leaves `product` empty and is handled like an unknown code.
    ui::run(this, [&] { product = transfer::productOfCode(conn_, code); });
  }
  if (!product) {
    // The stock shown belonged to the product before.
    Labkc->setText(kStockHint);
    setStockColour(Labkc, false);
    FCurrentStock.clear();
    return;
  }
  Edit_productClass->setText(product->productClass);
  Edit_product->setText(product->name);
  {
    const QSignalBlocker block(Edit_productmodul);
    Edit_productmodul->clear();
    Edit_productmodul->addItems(product->specs);
    // Refilled and set to the first spec with signals blocked, so 989 makes the only price and
    // stock lookup.
    Edit_productmodul->setCurrentIndex(0);
  }
  showPriceAndStock(true);
}

void TFrmCKDB::Edit_productmodulChange() { showPriceAndStock(true); }

void TFrmCKDB::Com_dcckChange() { showStock(); }

void TFrmCKDB::Com_dcckClick() {
  const QString source = text(Com_dcck);
  ui::run(this, [&] {
    QStringList list;
    // The destination list leaves out the source: with a source of "A" it holds 总仓库 and every
    // branch but "A"; the earlier destination is kept if it is still offered.
    if (source != kMain) list << kMain;
    for (const QString& name : warehouses::branchNames(conn_))
      if (name != source) list << name;
    setItems(Com_drck, list, list.contains(text(Com_drck)) ? text(Com_drck) : QString());
    // The price proposed is the product's price in the chosen source warehouse.
    Edit_productmoney->setText(transfer::unitPriceInWarehouse(conn_, source, Edit_productNumber->text()));
  });
}

void TFrmCKDB::Com_drckClick() {
  const QString destination = text(Com_drck);
  ui::run(this, [&] {
    QStringList list;
    if (destination != kMain) list << kMain;
    for (const QString& name : warehouses::branchNames(conn_))
      if (name != destination) list << name;
    const QString source = text(Com_dcck);
    // Blocked so refilling the source box does not run its stock handler; showStock runs once
    // below.
    const QSignalBlocker block(Com_dcck);
    setItems(Com_dcck, list, list.contains(source) ? source : QString());
  });
  showStock();
}

void TFrmCKDB::But_FCodeClick() {
  TFrm_findcode& lookup = Frm_findcode();
  // The lookup writes into these panel widgets only during this run; SalesPanel is cleared right
  // after.
  lookup.Settings = &FIniFile;
  lookup.CallerMark.clear();
  lookup.DocNumber.clear();
  lookup.SalesPanel = {Edit_productNumber, Edit_product, Edit_productClass, Edit_productmodul};
  const int result = lookup.exec();
  lookup.SalesPanel = {};
  if (result != QDialog::Accepted) return;
  const trade::ProductKey key = lookup.chosen();
  // Set only on a change, since setting the code reruns Edit_productNumberChange, which resets
  // spec, price and stock.
  if (Edit_productNumber->text() != key.code) Edit_productNumber->setText(key.code);
  const int spec = Edit_productmodul->findText(key.spec, Qt::MatchExactly);
  // An unlisted spec leaves the current one.
  if (spec >= 0 && spec != Edit_productmodul->currentIndex()) Edit_productmodul->setCurrentIndex(spec);
  Edit_product->setText(key.name);
  Edit_productClass->setText(key.productClass);
}

// ---------------------------------------------------------------------------
// Writes

transfer::TransferInput TFrmCKDB::panelInput() const {
  transfer::TransferInput in;
  in.source = text(Com_dcck);
  in.destination = text(Com_drck);
  in.date = Datedb->date();
  in.quantity = DBSL->text().trimmed();
  in.price = Edit_productmoney->text().trimmed();
  in.productClass = Edit_productClass->text();
  in.name = Edit_product->text();
  in.spec = text(Edit_productmodul);
  in.code = Edit_productNumber->text().trimmed();
  in.handler = text(szjsr);
  in.remark = edbz->text().trimmed();
  return in;
}

gate::Actor TFrmCKDB::actor() const {
  // The actor carries today's date and the window's restriction flags, so the transfer functions
  // judge every write by them.
  gate::Actor a{FUserName, {}, today()};
  // The window opens only with the right of 仓库调拨; its restrictions are the fields.
  a.rights.FCanTransfer = true;
  a.rights.FCanManageWarehouses = FCanManageWarehouses;
  a.rights.FOwnRecordsOnly = FOwnRecordsOnly;
  a.rights.FFixedHandler = FFixedHandler;
  a.rights.FNoEdit = FNoEdit;
  a.rights.FHideTransferPrice = FHideTransferPrice;
  a.rights.FTodayOnly = FTodayOnly;
  a.rights.FNoImportExcel = FNoImportExcel;
  a.rights.FNoExportExcel = FNoExportExcel;
  return a;
}

void TFrmCKDB::cButton_inClick() {
  const transfer::TransferInput in = panelInput();
  // On failure the panel keeps what was typed so it can be corrected.
  if (!ui::write(this, [&] { transfer::addTransfer(conn_, in, actor()); })) return;
  finishWrite(QStringLiteral("调拨成功！"));
}

void TFrmCKDB::finishWrite(const QString& done) {
  msg::notice(this, done);
  // The panel is emptied and the list reloaded: a second 修改 must not write it into the row.
  ResetEntry();
}

// A row reached by the keyboard is chosen as a click chooses it, so 修改 and 删除 act on the
// row the grid shows selected and the panel shows.
bool TFrmCKDB::eventFilter(QObject* watched, QEvent* event) {
  if (watched == DBGridEh2 && movesListRow(event)) DBGridEh2CellClick();
  return QDialog::eventFilter(watched, event);
}

void TFrmCKDB::DBGridEh2CellClick() {
  // An empty list or no current row leaves panel and choice as they were.
  if (ADOQck.isEmpty() || ADOQck.recNo() < 0) return;
  const auto field = [this](const char* name) { return ADOQck.field(QString::fromUtf8(name)).asString(); };
  const QString id = field("id");
  const QString spec = field("商品规格");
  const QString className = field("商品大类");
  const QString name = field("商品名称");
  const QString code = field("商品编码");
  const QString handler = field("经手人");
  const QString remark = field("备注");
  const QString quantity = field("调拨数量");
  const QString price = field("调拨单价");
  const QDate date = ADOQck.field(QStringLiteral("调拨日期")).asDate();
  showText(Com_dcck, field("调出仓库"));
  showText(Com_drck, field("调入仓库"));
  Datedb->setDate(date);
  DBSL->setText(quantity);
  {
    const QSignalBlocker block(Edit_productNumber);
    // The code is set silently and the handler is called once directly, so specs, proposed price
    // and stock are built a single time.
    Edit_productNumber->setText(code);
  }
  Edit_productNumberChange();
  Edit_productClass->setText(className);
  Edit_product->setText(name);
  // An empty spec selects the first listed one; an unlisted spec gives -1 and leaves the current
  // one.
  int i = spec.isEmpty() ? 0 : Edit_productmodul->findText(spec, Qt::MatchExactly);
  if (i >= 0 && i < Edit_productmodul->count() && i != Edit_productmodul->currentIndex())
    Edit_productmodul->setCurrentIndex(i);
  showText(szjsr, handler);
  edbz->setText(remark);
  // The code and spec above proposed the newest purchase price; the row keeps its own
  // unless the user changes it.
  Edit_productmoney->setText(price);
  FSelectedId.choose(ADOQck);
  // The row buttons follow whether a row was actually recorded.
  setRowButtons(FSelectedId.isChosen());
}

void TFrmCKDB::BtnEditCKClick() {
  // The edit right is checked before the row is located, so a refused user gets no row notice.
  if (ui::refusedEdit(this, BtnEditCK, actor())) return;
  if (!FSelectedId.locateIn(ADOQck)) {
    msg::notice(this, texts::kNoRow);
    return;
  }
  const transfer::TransferInput in = panelInput();
  // The panel's values are written over the chosen row, whatever row the grid shows now.
  const qint64 id = FSelectedId.key().toLongLong();
  if (!ui::write(this, [&] { transfer::changeTransfer(conn_, id, in, actor()); })) return;
  finishWrite(QStringLiteral("调拨修改成功！"));
}

void TFrmCKDB::cButton_delClick() {
  if (ui::refusedEdit(this, cButton_del, actor())) return;
  if (!FSelectedId.locateIn(ADOQck)) {
    msg::notice(this, texts::kNoRow);
    return;
  }
  const std::vector<db::Query::Bookmark> rows =
      recorddialog::rowsToDelete(this, FSelectedId.keyText(), ADOQck, *DBGridEh2);
  if (rows.empty()) return;
  std::vector<qint64> ids;
  const int idCol = ADOQck.fieldIndex(QStringLiteral("id"));
  for (db::Query::Bookmark b : rows) {
    const int position = ADOQck.positionOf(b);
    // Bookmarks no longer in the list are skipped.
    if (position >= 0) ids.push_back(ADOQck.text(position, idCol).toLongLong());
  }
  if (ui::write(this, [&] { transfer::deleteTransfers(conn_, ids, actor()); }))
    msg::notice(this, texts::kDeleted);
  // Reloaded whether the delete succeeded or failed.
  ResetEntry();
}

// ---------------------------------------------------------------------------
// Combined search

void TFrmCKDB::Button_findClick() {
  // A second 查询 hides the panel without reloading anything.
  if (PanelFind->isVisible()) {
    PanelFind->hide();
    return;
  }
  if (!ui::run(this, [&] {
        const QStringList branches = warehouses::branchNames(conn_);
        // Both boxes start on 所有仓库; the source list ends with 总仓库, 所有仓库, the destination list with
        // 所有仓库, 总仓库.
        setItems(comdcckcx, branches + QStringList{kMain, kAll}, kAll);
        setItems(comdRckcx, branches + QStringList{kAll, kMain}, kAll);
        QStringList users{kSuperUserName};
        db::Query q(&conn_);
        q.open(QStringLiteral("select userName from userinfo order by rowid"));
        for (q.first(); !q.eof(); q.next()) users << q.field(0).asString();
        // Users limited to their own records are fixed to their own name.
        setItems(Comjsr, users, FOwnRecordsOnly ? FUserName : QString());
        Comjsr->setEnabled(!FOwnRecordsOnly);
        setItems(Com_productClass, cascade::classes(conn_), QString());
        // The dependent product boxes start empty, to be filled through the cascade.
        for (QComboBox* box : {Com_product, Com_model, Com_number}) setItems(box, {}, QString());
      }))
    return;
  PanelFind->show();
}

void TFrmCKDB::RB_SeltimeType1Click() {
  using K = analysis::PeriodKind;
  const auto kind = K(RB_SeltimeType1->itemIndex());
  const analysis::Period p = analysis::PresetPeriod(kind, today());
  try {
    // The pickers show the preset period for the kind; the two callbacks supply year lists from
    // the database, and a database error ends in a notice.
    pickers::showPeriod(
        {spSkinLabel15, com_selday1, com_seltime1, cgpansely, cgcbbcomyear, PnlAsjdCxJH, DateEditFromJH},
        kind, p, [this] { return analysis::PeriodYears(conn_); },
        [this] { return transfer::purchaseYears(conn_); });
  } catch (const db::Error& e) {
    msg::notice(this, e.message());
  }
}

void TFrmCKDB::ButXstjFindClick() {
  transfer::SearchCriteria c;
  c.productClass = text(Com_productClass);
  c.name = text(Com_product);
  c.spec = text(Com_model);
  c.code = text(Com_number);
  c.handler = text(Comjsr);
  c.remark = cxbz->text();
  c.source = text(comdcckcx);
  c.destination = text(comdRckcx);
  const auto kind = analysis::PeriodKind(RB_SeltimeType1->itemIndex());
  const bool yearPicker = kind == analysis::PeriodKind::Year;
  // com_seltime1 holds the month except under 选择年, where it holds the year and cgcbbcomyear is not
  // read.
  c.period = analysis::Period::fromPickers(
      kind, com_selday1->date(), yearPicker ? QString() : com_seltime1->currentText(),
      yearPicker ? com_seltime1->currentText() : cgcbbcomyear->currentText(), DateEditFromJH->date(),
      DateEditToJH->date());
  const transfer::SearchSql sql = transfer::searchSql(c, ownHandler());
  // Kept so the export without prices can rebuild this search.
  FLastFilter = sql.filter;
  openList(sql.list);
}

void TFrmCKDB::spSkinButton11Click() { PanelFind->hide(); }

// ---------------------------------------------------------------------------
// Printing and spreadsheets

void TFrmCKDB::spSkinButton9Click() {
  Tfpreview* p = fpreview();
  p->SalesDocKind = 0;
  p->PurchaseDocKind = 0;
  p->DocNumber.clear();
  try {
    // Only selected rows are printed: the filter keeps the ids of the selected bookmarks, and with
    // no selection the whole list is printed.
    const std::vector<db::Query::Bookmark> rows = DBGridEh2->selectedBookmarks();
    if (!rows.empty()) {
      std::set<qint64> ids;
      const int idCol = ADOQck.fieldIndex(QStringLiteral("id"));
      for (db::Query::Bookmark b : rows) {
        const int position = ADOQck.positionOf(b);
        if (position >= 0) ids.insert(ADOQck.text(position, idCol).toLongLong());
      }
      ADOQck.setFilter([ids](const db::RowView& row) {
        return ids.count(row.text(QStringLiteral("id")).toLongLong()) > 0;
      });
    }
    p->RMDBDataSet1.setDataSet(&ADOQck);
    p->RMDBDataSet2.setDataSet(nullptr);
    p->RMReport1.loadFromFile(
        ReportTemplateFile(FHideTransferPrice ? QStringLiteral("CKDBWDJ.chm") : QStringLiteral("CKDB.chm")));
    FillReportHeader(p->RMReport1, kTitle, FIniFile, FUserName);
    p->RMReport1.showReport(this);
  } catch (const MessageError& e) {
    // The template or the list could not be read: the printout is not made, and the user
    // hears why; the list is shown again below as it was.
    msg::notice(this, QStringLiteral("打印失败：") + e.message());
  }
  if (ADOQck.isOpen()) ADOQck.clearFilter();
  // After printing, successful or not, the filter is cleared and the list reloads with all records
  // rather than the default range, which forgets the chosen row.
  But_findallClick();
}

void TFrmCKDB::sbxschsjbbClick() {
  Tfpreview* p = fpreview();
  p->SalesDocKind = 0;
  p->PurchaseDocKind = 0;
  p->DocNumber.clear();
  try {
    p->RMDBDataSet1.setDataSet(&ADOQck);
    p->RMDBDataSet2.setDataSet(nullptr);
    p->RMReport1.loadFromFile(
        ReportTemplateFile(FHideTransferPrice ? QStringLiteral("CKDBWDJ.chm") : QStringLiteral("CKDB.chm")));
    const QString top1 = FIniFile.read(setting::top1);
    // A non-empty setting top1 is put before the title in the template's caption object, when the
    // template has one.
    if (!top1.trimmed().isEmpty())
      if (auto* o = p->RMReport1.findObject(QStringLiteral("mcaption"))) o->setText(top1 + kTitle);
    p->RMReport1.designReport(this);
  } catch (const report::Error& e) {
    msg::notice(this, e.message());
  }
}

void TFrmCKDB::MenuItem12Click() {
  if (FNoExportExcel) {
    msg::notice(this, texts::kNoRight);
    return;
  }
  spreadsheet::TOLEExcel excel;
  excel.StartExcel();
  excel.setVisible(true);
  excel.Title = {windowTitle()};
  bool written = true;
  if (!ui::run(this, [&] {
        // With hidden prices the export runs its own query from the last search filter and the
        // handler restriction instead of the grid rows.
        if (FHideTransferPrice) {
          db::Query rows(&conn_);
          const transfer::Sql sql = transfer::exportWithoutPriceSql(FLastFilter, ownHandler());
          rows.open(sql.text, sql.params);
          written = excel.ExportDataSet(rows);
        } else {
          written = excel.ExportDataSet(ADOQck);
        }
      }))
    return;
  if (!written) msg::notice(this, texts::kExportFailed + excel.errorString());
}

void TFrmCKDB::MenuDREXECELClick() {
  if (FNoImportExcel) {
    msg::notice(this, texts::kNoRight);
    return;
  }
  // Without an importer the window only logs this and does nothing.
  if (!importer_) {
    qCritical("导入EXCEL of the transfer window has no importer");
    return;
  }
  // After a successful import the list reloads with all records.
  if (importer_(this, kImportKind, kImportTemplate)) But_findallClick();
}

// ---------------------------------------------------------------------------
// 新添仓库

void TFrmCKDB::AddWarehouse(QComboBox* target) {
  // After a cancel or a refused write the box shows the first warehouse of the register.
  QString first;
  if (!ui::run(this, [&] {
        // The first warehouse by ID is passed to the dialog as its fallback name.
        first = conn_.scalar(QStringLiteral("SELECT 仓库名称 FROM ckxx ORDER BY ID LIMIT 1")).toString();
      }))
    return;
  const QString chosen = addWarehouseThroughDialog(*Frmckgl, conn_, this, first);
  ui::run(this, [&] {
    const QStringList list = warehouses::entryList(conn_);
    // Both boxes are refilled and keep their current texts; showing the chosen name in the source
    // box also runs its stock handler.
    setItems(Com_dcck, list, text(Com_dcck));
    setItems(Com_drck, list, text(Com_drck));
    showText(target, chosen);
  });
}

void TFrmCKDB::ADDCKClick() { AddWarehouse(Com_dcck); }

void TFrmCKDB::ADDCK1Click() { AddWarehouse(Com_drck); }
