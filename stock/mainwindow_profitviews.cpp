// The 客户利润 and 员工销售业绩 tab sheets of the main window: one row per customer (or per
// clerk) with the quantity and amount sold, the cost and the profit, and under it that
// party's sales lines; a filter panel for period, warehouse, party and product; the
// shortcuts for all parties of all time or of this month; title sorting, printing and
// export. Both views are built and run by the same code over their own controls; the
// statements are stock/customer_profit.h. Also the launchers of the commission window.

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

#include "core/fpreview.h"
#include "core/frmkcdd.h"
#include "core/gridexport.h"
#include "core/mainwindow.h"
#include "core/messages.h"
#include "core/partners.h"
#include "core/reportheader.h"
#include "core/reporttemplates.h"
#include "goods/cascades.h"
#include "goods/periodfilter.h"
#include "platform/grid/dbgrideh.h"
#include "platform/radiogroup.h"
#include "platform/spreadsheet/oleexcel.h"
#include "stock/analysis_filters.h"
#include "stock/customer_profit.h"
#include "stock/frmygtc.h"
#include "stock/keymap.h"
#include "stock/pickers.h"

using profitviews::View;

using pickers::setItems;

namespace {

// Shown by openProfitView and BTYGTCClick when FCanViewProfit is false; the mode flags are reset
// even then.
const QString kNoRight = QStringLiteral("对不起，您无此权限");
// Display format of the amount columns: master columns 3 and 4, detail columns 9 and 10, and their
// sum footers.
const QString kTwoDecimals = QStringLiteral("#0.##");

// Index -1 alone leaves an editable box's typed text; clearing the edit text too empties the text
// that runProfitQuery reads as a filter.
void clearText(QComboBox* box) {
  box->setCurrentIndex(-1);
  box->setEditText(QString());
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  return button;
}

// Editable without inserting, so typed text stays only as currentText, the filter value
// runProfitQuery reads, and never joins the list.
QComboBox* makeBox(QWidget* parent, const QString& name) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setMinimumWidth(120);
  return box;
}

// Date pickers of the day and of a range's two ends; each is started on the view clock's today.
QDateEdit* makeDate(QWidget* parent, const QString& name, const QDate& date) {
  auto* edit = new QDateEdit(parent);
  edit->setObjectName(name);
  edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  edit->setCalendarPopup(true);
  edit->setDate(date);
  return edit;
}

// The design names of one view.
struct Design {
  View view;
  const char* caption;  // design text of the caption label
  const char *sheet, *label, *master, *detail;
  const char *find, *all, *month, *excel, *print, *commission;
  const char *allCaption, *monthCaption;
  const char *productProfit, *customerProfit, *staffProfit, *staffCommission;
  const char *panel, *period, *choose, *day, *monthOrYear, *yearPanel, *year, *rangePanel, *from, *to;
  const char *customer, *clerk, *warehouse, *pClass, *pName, *pSpec, *pCode;
  const char *panelFind, *panelCancel, *panelAll, *panelMonth;
};

// The customer sheet's names, in Design's field order; its commission is null, so that sheet gets
// no commission button.
const Design kCustomer{View::Customer,     "客户利润",
                       "TabSheetKHLR",     "LabKHLR",
                       "DGkhlr",           "DGkhlrmx",
                       "BTFindKHLR",       "BTQBKHLR",
                       "BTBykhlr",         "EXCkhlr",
                       "BTPrintKHLR",      nullptr,
                       "全部客户利润(F6)", "本月客户利润统计(F7)",
                       "btSPLR",           "BTKHKHLR",
                       "spSkinButton38",   "btKHygTC",
                       "PaneLfindKHLR",    "RB_SeltimeTypeKHLR",
                       "LABQXZKHLR",       "com_SeldayKHLR",
                       "com_seltimeKHLR",  "xspankhlr",
                       "cbbcomyearKHLR",   "PnlAsjdkhlr",
                       "DateEditFromKHLR", "DateEditToKHLR",
                       "Com_KhKHLR",       "Com_CHRKHLR",
                       "comckKH",          "Com_productClassKHLR",
                       "Com_productKHLR",  "Com_modelKHLR",
                       "Com_numberKHLR",   "btnCXKHLR",
                       "Btnkhlrcancel",    "btnallkhlr",
                       "btnbykhlr"};
// The staff sheet's names; unlike kCustomer it names a commission button (BTYGTC), which F10 on
// both sheets clicks.
const Design kStaff{View::Staff,
                    "员工业绩(利润)",
                    "TabSheetYGLR",
                    "LabYGLR",
                    "DGYGLR",
                    "DGYGlrmx",
                    "BTFindYGLR",
                    "BTQBYGLR",
                    "BTByYGlr",
                    "EXCYGlr",
                    "BTPrintYGLR",
                    "BTYGTC",
                    "全部员工销售业绩(F6)",
                    "本月员工销售业绩(F7)",
                    "btygsplr",
                    "btygkhlr",
                    "BTYGLR",
                    "BTYGYGTC",
                    "PaneLfindYGLR",
                    "RB_SeltimeTypeYGLR",
                    "LABQXZYGLR",
                    "com_seldayYGLR",
                    "com_seltimeYGLR",
                    "xspanYGlr",
                    "cbbcomyearYGLR",
                    "PnlAsjdYGlr",
                    "DateEditFromYGLR",
                    "DateEditToYGLR",
                    "Com_KhYGLR",
                    "Com_chrYGLR",
                    "comckYG",
                    "Com_productClassYGLR",
                    "Com_productYGLR",
                    "Com_modelYGLR",
                    "Com_numberYGLR",
                    "btnCXYGLR",
                    "BtnYGlrcancel",
                    "BTCXQBYGLR",
                    "BTCXByYGlr"};

// The design names are plain ASCII, so Latin-1 reads them unchanged.
QString n(const char* name) { return QString::fromLatin1(name); }

}  // namespace

// The controls and data of one profit view, built by buildProfitView and parented to the main
// window; the handlers of both sheets reach their view through customerView_ or staffView_ and run
// the same code.
struct TFrm_shopmanage::ProfitViewControls : QObject {
  ProfitViewControls(const Design& d, QObject* parent) : QObject(parent), design(d) {}
  // Refers to kCustomer or kStaff, which live for the whole run.
  const Design& design;
  View view() const { return design.view; }
  QWidget* sheet = nullptr;
  QLabel* caption = nullptr;
  grid::DBGridEh* master = nullptr;
  grid::DBGridEh* detail = nullptr;
  QPushButton *find = nullptr, *all = nullptr, *month = nullptr, *excel = nullptr, *print = nullptr;
  QPushButton* commission = nullptr;
  QPushButton *productProfit = nullptr, *customerProfit = nullptr, *staffProfit = nullptr,
              *staffCommission = nullptr;
  QWidget* panel = nullptr;
  RadioGroup* period = nullptr;
  QLabel* choose = nullptr;
  QDateEdit* day = nullptr;
  QComboBox* monthOrYear = nullptr;
  QWidget* yearPanel = nullptr;
  QComboBox* year = nullptr;
  QWidget* rangePanel = nullptr;
  QDateEdit *from = nullptr, *to = nullptr;
  QComboBox *customer = nullptr, *clerk = nullptr, *warehouse = nullptr;
  QComboBox *pClass = nullptr, *pName = nullptr, *pSpec = nullptr, *pCode = nullptr;
  QPushButton *panelFind = nullptr, *panelCancel = nullptr, *panelAll = nullptr, *panelMonth = nullptr;
  // The main window's in-memory queries (MemMastrkh and MemMXkh, or MemMastrYG and MemMXYG) that
  // the two grids show.
  db::Query* masterTable = nullptr;
  db::Query* detailTable = nullptr;
  // Points at FCustProfitAllParties or FStaffPerfAllParties; runAllParties sets it to 1 only
  // around its own query, and runProfitQuery passes `*allParties == 1` on as Filters::allParties.
  int* allParties = nullptr;
  // Created in buildProfitViews with this object as parent: keys for the toolbar and grid,
  // panelKeys for the filter panel.
  stocktab::KeyMap* keys = nullptr;
  stocktab::KeyMap* panelKeys = nullptr;
};

// True picks the customer view; both views must already be built.
TFrm_shopmanage::ProfitViewControls& TFrm_shopmanage::profitView(bool customer) {
  return customer ? *customerView_ : *staffView_;
}

// Order matters: each view's sheet, queries and all-parties flag are set before buildProfitView,
// which reads them, and the controls are copied into the main window's named members before the
// connects below, which use those names.
void TFrm_shopmanage::buildProfitViews() {
  // The view clock; the pickers, the presets and the commission window all read today from it.
  profitToday_ = systemToday;
  MemMastrkh.setConnection(&conn_);
  MemMXkh.setConnection(&conn_);
  MemMastrYG.setConnection(&conn_);
  MemMXYG.setConnection(&conn_);

  customerView_ = new ProfitViewControls(kCustomer, this);
  customerView_->sheet = TabSheetKHLR;
  customerView_->masterTable = &MemMastrkh;
  customerView_->detailTable = &MemMXkh;
  customerView_->allParties = &FCustProfitAllParties;
  buildProfitView(*customerView_);
  staffView_ = new ProfitViewControls(kStaff, this);
  staffView_->sheet = TabSheetYGLR;
  staffView_->masterTable = &MemMastrYG;
  staffView_->detailTable = &MemMXYG;
  staffView_->allParties = &FStaffPerfAllParties;
  buildProfitView(*staffView_);

  ProfitViewControls& c = *customerView_;
  LabKHLR = c.caption, DGkhlr = c.master, DGkhlrmx = c.detail, BTFindKHLR = c.find, BTQBKHLR = c.all;
  BTBykhlr = c.month, EXCkhlr = c.excel, BTPrintKHLR = c.print, btSPLR = c.productProfit;
  BTKHKHLR = c.customerProfit, spSkinButton38 = c.staffProfit, btKHygTC = c.staffCommission;
  PaneLfindKHLR = c.panel, RB_SeltimeTypeKHLR = c.period, LABQXZKHLR = c.choose, com_SeldayKHLR = c.day;
  com_seltimeKHLR = c.monthOrYear, xspankhlr = c.yearPanel, cbbcomyearKHLR = c.year,
  PnlAsjdkhlr = c.rangePanel;
  DateEditFromKHLR = c.from, DateEditToKHLR = c.to, Com_KhKHLR = c.customer, Com_CHRKHLR = c.clerk;
  comckKH = c.warehouse, Com_productClassKHLR = c.pClass, Com_productKHLR = c.pName, Com_modelKHLR = c.pSpec;
  Com_numberKHLR = c.pCode, btnCXKHLR = c.panelFind, Btnkhlrcancel = c.panelCancel, btnallkhlr = c.panelAll;
  btnbykhlr = c.panelMonth;
  ProfitViewControls& s = *staffView_;
  LabYGLR = s.caption, DGYGLR = s.master, DGYGlrmx = s.detail, BTFindYGLR = s.find, BTQBYGLR = s.all;
  BTByYGlr = s.month, EXCYGlr = s.excel, BTPrintYGLR = s.print, BTYGTC = s.commission,
  btygsplr = s.productProfit;
  btygkhlr = s.customerProfit, BTYGLR = s.staffProfit, BTYGYGTC = s.staffCommission;
  PaneLfindYGLR = s.panel, RB_SeltimeTypeYGLR = s.period, LABQXZYGLR = s.choose, com_seldayYGLR = s.day;
  com_seltimeYGLR = s.monthOrYear, xspanYGlr = s.yearPanel, cbbcomyearYGLR = s.year,
  PnlAsjdYGlr = s.rangePanel;
  DateEditFromYGLR = s.from, DateEditToYGLR = s.to, Com_KhYGLR = s.customer, Com_chrYGLR = s.clerk;
  comckYG = s.warehouse, Com_productClassYGLR = s.pClass, Com_productYGLR = s.pName, Com_modelYGLR = s.pSpec;
  Com_numberYGLR = s.pCode, btnCXYGLR = s.panelFind, BtnYGlrcancel = s.panelCancel, BTCXQBYGLR = s.panelAll;
  BTCXByYGlr = s.panelMonth;

  // Actions with no menu of their own here; they are connected below like the menu items.
  const auto item = [this](const char* name, const QString& caption) {
    auto* action = new QAction(caption, this);
    action->setObjectName(n(name));
    return action;
  };
  MenuKHLR = item("MenuKHLR", QStringLiteral("客户利润"));
  MenuYGLR = item("MenuYGLR", QStringLiteral("员工销售业绩"));
  MENUYGTC = item("MENUYGTC", QStringLiteral("员工提成"));

  // Launchers.
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{btKHLR, BTKHKHLR, btygkhlr})
    connect(b, &QAbstractButton::clicked, this, &TFrm_shopmanage::MenuKHLRClick);
  // Launchers on several sheets share one handler each, so a view opens the same way, with the
  // same rights test, from any of them.
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{btspyglr, spSkinButton38, BTYGLR})
    connect(b, &QAbstractButton::clicked, this, &TFrm_shopmanage::MenuYGLRClick);
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{btspygTC, btKHygTC, BTYGTC, BTYGYGTC})
    connect(b, &QAbstractButton::clicked, this, &TFrm_shopmanage::BTYGTCClick);
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{btSPLR, btygsplr})
    connect(b, &QAbstractButton::clicked, this, &TFrm_shopmanage::SBKCLRClick);
  for (QAction* a : {menuItem(QStringLiteral("N41")), MenuKHLR})
    connect(a, &QAction::triggered, this, &TFrm_shopmanage::MenuKHLRClick);
  for (QAction* a : {menuItem(QStringLiteral("NYGXSYJ")), MenuYGLR})
    connect(a, &QAction::triggered, this, &TFrm_shopmanage::MenuYGLRClick);
  for (QAction* a : {menuItem(QStringLiteral("NYGTC")), MENUYGTC})
    connect(a, &QAction::triggered, this, &TFrm_shopmanage::BTYGTCClick);
  // Every switch to either sheet runs clearcolumns; switches to other sheets are ignored here.
  connect(pagecontrol_xz, &QTabWidget::currentChanged, this, [this] {
    if (pagecontrol_xz->currentWidget() == TabSheetKHLR) TabSheetKHLRShow();
    if (pagecontrol_xz->currentWidget() == TabSheetYGLR) TabSheetYGLRShow();
  });

  // The named handlers of each view.
  connect(BTFindKHLR, &QPushButton::clicked, this, &TFrm_shopmanage::BTFindKHLRClick);
  connect(BTFindYGLR, &QPushButton::clicked, this, &TFrm_shopmanage::BTFindYGLRClick);
  connect(RB_SeltimeTypeKHLR, &RadioGroup::clicked, this, &TFrm_shopmanage::RB_SeltimeTypeKHLRClick);
  connect(RB_SeltimeTypeYGLR, &RadioGroup::clicked, this, &TFrm_shopmanage::RB_SeltimeTypeYGLRClick);
  connect(btnCXKHLR, &QPushButton::clicked, this, &TFrm_shopmanage::btnCXKHLRClick);
  connect(btnCXYGLR, &QPushButton::clicked, this, &TFrm_shopmanage::btnCXYGLRClick);
  connect(Btnkhlrcancel, &QPushButton::clicked, this, &TFrm_shopmanage::BtnkhlrcancelClick);
  connect(BtnYGlrcancel, &QPushButton::clicked, this, &TFrm_shopmanage::BtnYGlrcancelClick);
  // The toolbar and panel buttons for 全部 and 本月 share handlers, so the panel's run the same
  // all-party query.
  for (QPushButton* b : {BTQBKHLR, btnallkhlr})
    connect(b, &QPushButton::clicked, this, &TFrm_shopmanage::BTQBKHLRClick);
  for (QPushButton* b : {BTQBYGLR, BTCXQBYGLR})
    connect(b, &QPushButton::clicked, this, &TFrm_shopmanage::BTQBYGLRClick);
  for (QPushButton* b : {BTBykhlr, btnbykhlr})
    connect(b, &QPushButton::clicked, this, &TFrm_shopmanage::BTBykhlrClick);
  for (QPushButton* b : {BTByYGlr, BTCXByYGlr})
    connect(b, &QPushButton::clicked, this, &TFrm_shopmanage::BTByYGlrClick);
  connect(BTPrintKHLR, &QPushButton::clicked, this, &TFrm_shopmanage::BTPrintKHLRClick);
  connect(BTPrintYGLR, &QPushButton::clicked, this, &TFrm_shopmanage::BTPrintYGLRClick);
  connect(EXCkhlr, &QPushButton::clicked, this, &TFrm_shopmanage::EXCkhlrClick);
  connect(EXCYGlr, &QPushButton::clicked, this, &TFrm_shopmanage::EXCYGlrClick);
  connect(DGkhlr, &grid::DBGridEh::titleClicked, this, &TFrm_shopmanage::DGkhlrTitleClick);
  connect(DGkhlrmx, &grid::DBGridEh::titleClicked, this, &TFrm_shopmanage::DGkhlrmxTitleClick);
  connect(DGYGLR, &grid::DBGridEh::titleClicked, this, &TFrm_shopmanage::DGYGLRTitleClick);
  connect(DGYGlrmx, &grid::DBGridEh::titleClicked, this, &TFrm_shopmanage::DGYGlrmxTitleClick);

  // Function keys: every key clicks its target, whichever tab sheet holds it.
  const auto click = [](QAbstractButton* b) { return [b] { b->click(); }; };
  // Each view gets two key maps, both parented to its controls object: keys for the toolbar and
  // master grid, panelKeys for the panel's fields and buttons.
  for (ProfitViewControls* v : {customerView_, staffView_}) {
    const bool customer = v->view() == View::Customer;
    v->keys = new stocktab::KeyMap(v);
    // F2 differs per sheet: the customer sheet clicks its product-profit button btSPLR, the staff
    // sheet clicks SBKCLR.
    v->keys->map(Qt::Key_F2, [this, customer] {
      if (customer)
        btSPLR->click();
      else
        SBKCLR->click();
    });
    // F3 on the customer sheet clicks btKHLR; on the staff sheet it triggers MenuKHLR, which runs
    // the same MenuKHLRClick.
    v->keys->map(Qt::Key_F3, [this, customer] {
      if (customer)
        btKHLR->click();
      else
        MenuKHLR->trigger();
    });
    // F4 triggers MenuYGLR on both sheets, opening the staff view.
    v->keys->map(Qt::Key_F4, [this] { MenuYGLR->trigger(); });
    v->keys->map(Qt::Key_F5, click(v->find));
    v->keys->map(Qt::Key_F6, click(v->all));
    v->keys->map(Qt::Key_F7, click(v->month));
    v->keys->map(Qt::Key_F8, click(v->excel));
    v->keys->map(Qt::Key_F9, click(v->print));
    // F10 clicks BTYGTC even on the customer sheet, which has no commission button of its own.
    v->keys->map(Qt::Key_F10, [this] { BTYGTC->click(); });
    for (QWidget* w : std::initializer_list<QWidget*>{v->master, v->find, v->all, v->month, v->excel,
                                                      v->print, v->productProfit, v->customerProfit,
                                                      v->staffProfit, v->staffCommission})
      v->keys->watch(w);
    // Only the staff view has a commission button to watch.
    if (v->commission) v->keys->watch(v->commission);

    // On the panel, F6 and F7 click the toolbar's all and month buttons, which share their
    // handlers with the panel's own.
    v->panelKeys = new stocktab::KeyMap(v);
    v->panelKeys->map(Qt::Key_F5, click(v->panelFind));
    v->panelKeys->map(Qt::Key_Escape, click(v->panelCancel));
    v->panelKeys->map(Qt::Key_F6, click(v->all));
    v->panelKeys->map(Qt::Key_F7, click(v->month));
    for (QWidget* w : std::initializer_list<QWidget*>{
             v->year, v->from, v->to, v->customer, v->clerk, v->warehouse, v->pClass, v->pName, v->pSpec,
             v->pCode, v->panelFind, v->panelCancel, v->panelAll, v->panelMonth})
      v->panelKeys->watch(w);
    // Only the staff panel watches the day picker and the month-or-year box.
    if (!customer) {
      v->panelKeys->watch(v->day);
      v->panelKeys->watch(v->monthOrYear);
    }
  }
}

void TFrm_shopmanage::buildProfitView(ProfitViewControls& v) {
  const Design& d = v.design;
  QWidget* sheet = v.sheet;
  auto* layout = new QVBoxLayout(sheet);

  auto* bar = new QHBoxLayout;
  v.caption = new QLabel(QString::fromUtf8(d.caption), sheet);
  v.caption->setObjectName(n(d.label));
  QFont bold = v.caption->font();
  bold.setBold(true);
  // Bold and two points larger; runProfitQuery later replaces the text with a caption that names
  // the filters.
  bold.setPointSize(bold.pointSize() + 2);
  v.caption->setFont(bold);
  bar->addWidget(v.caption);
  bar->addStretch(1);
  const auto iconButton = [&](const char* name, const QString& hint) {
    QPushButton* b = makeButton(sheet, n(name), hint);
    b->setToolTip(hint);
    bar->addWidget(b);
    return b;
  };
  v.productProfit = iconButton(d.productProfit, QStringLiteral("按商品统计利润"));
  v.customerProfit = iconButton(d.customerProfit, QStringLiteral("按客户统计利润"));
  v.staffProfit = iconButton(d.staffProfit, QStringLiteral("按员工统计利润"));
  v.staffCommission = iconButton(d.staffCommission, QStringLiteral("按员工销售提成"));
  const auto toolButton = [&](const char* name, const QString& caption) {
    QPushButton* b = makeButton(sheet, n(name), caption);
    bar->addWidget(b);
    return b;
  };
  v.find = toolButton(d.find, QStringLiteral("查询(F5)"));
  v.all = toolButton(d.all, QString::fromUtf8(d.allCaption));
  v.month = toolButton(d.month, QString::fromUtf8(d.monthCaption));
  v.excel = toolButton(d.excel, QStringLiteral("导出EXCEL(F8)"));
  v.print = toolButton(d.print, QStringLiteral("打印(F9)"));
  // Only a design that names a commission button gets one; kCustomer's is null.
  if (d.commission) v.commission = toolButton(d.commission, QStringLiteral("员工提成(F10)"));
  layout->addLayout(bar);

  // The master grid, and under it the lines of its current row.
  auto* split = new QSplitter(Qt::Vertical, sheet);
  v.master = new grid::DBGridEh(split);
  v.master->setObjectName(n(d.master));
  v.master->setQuery(v.masterTable);
  v.master->setFooterVisible(true);
  v.detail = new grid::DBGridEh(split);
  v.detail->setObjectName(n(d.detail));
  v.detail->setQuery(v.detailTable);
  v.detail->setFooterVisible(true);
  v.detail->setMinimumHeight(120);
  split->addWidget(v.master);
  split->addWidget(v.detail);
  split->setSizes({400, 288});
  layout->addWidget(split, 1);
  ProfitViewControls* vp = &v;
  // Both signals refilter the detail to the master's row, so a moved cursor or a reset layout
  // keeps the lines matched.
  connect(v.masterTable, &db::Query::currentChanged, this, [this, vp] { followMasterRow(*vp); });
  connect(v.masterTable, &db::Query::layoutReset, this, [this, vp] { followMasterRow(*vp); });

  // The filter panel.
  auto* panel = new QFrame(sheet);
  panel->setObjectName(n(d.panel));
  panel->setFrameShape(QFrame::StyledPanel);
  panel->setAutoFillBackground(true);
  v.panel = panel;
  auto* products = new QGroupBox(QStringLiteral("按商品查询"), panel);
  auto* productGrid = new QGridLayout(products);
  v.pClass = makeBox(products, n(d.pClass));
  v.pName = makeBox(products, n(d.pName));
  v.pSpec = makeBox(products, n(d.pSpec));
  v.pCode = makeBox(products, n(d.pCode));
  const std::pair<const char*, QComboBox*> productRows[] = {
      {"商品大类", v.pClass}, {"商品名称", v.pName}, {"规格(型号颜色)", v.pSpec}, {"商品编码", v.pCode}};
  int row = 0;
  for (const auto& [caption, box] : productRows) {
    productGrid->addWidget(new QLabel(QString::fromUtf8(caption), products), row, 0);
    productGrid->addWidget(box, row++, 1);
  }
  const bool customer = v.view() == View::Customer;
  // Parented to `v`, so the cascade lives as long as the view's controls; only the customer view
  // sets codeFillsProduct.
  new cascade::ProductCascade(
      conn_, {v.pClass, v.pName, v.pSpec, v.pCode},
      {.style = cascade::Style::ClearBelow, .emptySpecListsAllCodes = true, .codeFillsProduct = customer},
      &v);

  auto* parties = new QGroupBox(QStringLiteral("按人员和仓库查询"), panel);
  auto* partyGrid = new QGridLayout(parties);
  v.customer = makeBox(parties, n(d.customer));
  v.clerk = makeBox(parties, n(d.clerk));
  v.warehouse = makeBox(parties, n(d.warehouse));
  partyGrid->addWidget(new QLabel(QStringLiteral("客户"), parties), 0, 0);
  partyGrid->addWidget(v.customer, 0, 1);
  partyGrid->addWidget(new QLabel(QStringLiteral("出货人"), parties), 1, 0);
  partyGrid->addWidget(v.clerk, 1, 1);
  partyGrid->addWidget(new QLabel(QStringLiteral("仓库"), parties), 2, 0);
  partyGrid->addWidget(v.warehouse, 2, 1);

  auto* time = new QGroupBox(QStringLiteral("按时间查询"), panel);
  // The five items' indices are read as analysis::PeriodKind values (presetProfitPeriod,
  // runProfitQuery, runAllParties), so their order has to follow that enum.
  v.period =
      new RadioGroup(QString(),
                     {QStringLiteral("按日查询"), QStringLiteral("按月查询"), QStringLiteral("按年查询"),
                      QStringLiteral("按时间段查询"), QStringLiteral("所有时间")},
                     5, time);
  v.period->setObjectName(n(d.period));
  v.choose = new QLabel(QStringLiteral("请选择"), time);
  v.choose->setObjectName(n(d.choose));
  const QDate today = profitToday_();
  v.day = makeDate(time, n(d.day), today);
  // Holds the month text, or for the year kind the year text; runProfitQuery swaps its use with
  // v.year accordingly.
  v.monthOrYear = makeBox(time, n(d.monthOrYear));
  v.yearPanel = new QWidget(time);
  v.yearPanel->setObjectName(n(d.yearPanel));
  v.year = makeBox(v.yearPanel, n(d.year));
  auto* yearLayout = new QHBoxLayout(v.yearPanel);
  yearLayout->setContentsMargins(0, 0, 0, 0);
  yearLayout->addWidget(new QLabel(QStringLiteral("月"), v.yearPanel));
  yearLayout->addWidget(v.year);
  yearLayout->addWidget(new QLabel(QStringLiteral("年"), v.yearPanel));
  v.rangePanel = new QWidget(time);
  v.rangePanel->setObjectName(n(d.rangePanel));
  v.from = makeDate(v.rangePanel, n(d.from), today);
  v.to = makeDate(v.rangePanel, n(d.to), today);
  auto* rangeLayout = new QHBoxLayout(v.rangePanel);
  rangeLayout->setContentsMargins(0, 0, 0, 0);
  rangeLayout->addWidget(new QLabel(QStringLiteral("从"), v.rangePanel));
  rangeLayout->addWidget(v.from);
  rangeLayout->addWidget(new QLabel(QStringLiteral("至"), v.rangePanel));
  rangeLayout->addWidget(v.to);
  auto* pickers = new QHBoxLayout;
  for (QWidget* w :
       std::initializer_list<QWidget*>{v.choose, v.day, v.monthOrYear, v.yearPanel, v.rangePanel})
    pickers->addWidget(w);
  pickers->addStretch(1);
  auto* timeLayout = new QVBoxLayout(time);
  timeLayout->addWidget(v.period);
  timeLayout->addLayout(pickers);
  // The first item is preset explicitly, so its pickers are filled before the sheet is ever shown.
  v.period->setItemIndex(0);
  presetProfitPeriod(v);

  v.panelFind = makeButton(panel, n(d.panelFind), QStringLiteral("查询(F5)"));
  v.panelCancel = makeButton(panel, n(d.panelCancel), QStringLiteral("取消(ESC)"));
  v.panelAll = makeButton(panel, n(d.panelAll), QString::fromUtf8(d.allCaption));
  v.panelMonth = makeButton(panel, n(d.panelMonth), QString::fromUtf8(d.monthCaption));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {v.panelFind, v.panelAll, v.panelMonth, v.panelCancel}) buttons->addWidget(b);

  auto* top = new QHBoxLayout;
  top->addWidget(products);
  top->addWidget(parties);
  auto* panelLayout = new QVBoxLayout(panel);
  panelLayout->addLayout(top);
  panelLayout->addWidget(time);
  panelLayout->addLayout(buttons);
  // The panel floats over the sheet, outside its layout, until fillProfitPanel places and shows
  // it.
  panel->hide();
}

// ---- opening a view ------------------------------------------------------------------

void TFrm_shopmanage::MenuKHLRClick() { openProfitView(*customerView_); }

void TFrm_shopmanage::MenuYGLRClick() { openProfitView(*staffView_); }

// The mode flags are cleared before the rights test, so even a refused open leaves them 0. An
// allowed open empties both party boxes and runs this month for all parties without a wait notice.
void TFrm_shopmanage::openProfitView(ProfitViewControls& v) {
  FPurchaseMode = 0;
  FSalesMode = 0;
  if (!FCanViewProfit) {
    msg::notice(this, kNoRight);
    return;
  }
  pagecontrol_xz->setCurrentWidget(v.sheet);
  clearText(v.customer);
  clearText(v.clerk);
  runAllParties(v, false);
}

void TFrm_shopmanage::TabSheetKHLRShow() { clearcolumns(); }

void TFrm_shopmanage::TabSheetYGLRShow() { clearcolumns(); }

// ---- the filter panel ------------------------------------------------------------------

void TFrm_shopmanage::BTFindKHLRClick() { fillProfitPanel(*customerView_); }

void TFrm_shopmanage::BTFindYGLRClick() { fillProfitPanel(*staffView_); }

// Refills the lists only while the panel is hidden, so an open panel keeps what the user is
// typing; each setItems keeps the box's current text. The panel is placed 10,10 into the master
// grid, in sheet coordinates, and raised above it.
void TFrm_shopmanage::fillProfitPanel(ProfitViewControls& v) {
  if (v.panel->isVisible()) return;
  setItems(v.warehouse, warehouses::searchList(conn_), v.warehouse->currentText());
  cascade::fillBox(v.pClass, cascade::classes(conn_));
  // The customers are the named partners of type '1' plus every customer of the sales lines; UNION
  // drops duplicates, and blanks are skipped.
  setItems(v.customer,
           conn_.textColumn(
               QStringLiteral("select peocode as  客户  from khghs where  peotype='1' union select 客户 "
                              "from ypCk where  (1=1)  group by 客户"),
               {}, db::Connection::Blanks::Skip),
           v.customer->currentText());
  // kSuperUserName heads the clerk list, ahead of every user in userinfo.
  setItems(v.clerk,
           QStringList{kSuperUserName} + conn_.textColumn(QStringLiteral("select userName from userinfo"), {},
                                                          db::Connection::Blanks::Skip),
           v.clerk->currentText());
  v.panel->adjustSize();
  v.panel->move(v.master->mapTo(v.sheet, QPoint(10, 10)));
  v.panel->show();
  v.panel->raise();
  // Only the staff panel moves the focus to its find button.
  if (v.view() == View::Staff) v.panelFind->setFocus();
}

// Cancel hides the panel without clearing its choices; the next find keeps them.
void TFrm_shopmanage::BtnkhlrcancelClick() {
  PaneLfindKHLR->hide();
  BTFindKHLR->setFocus();
}

void TFrm_shopmanage::BtnYGlrcancelClick() {
  PaneLfindYGLR->hide();
  BTFindYGLR->setFocus();
}

void TFrm_shopmanage::RB_SeltimeTypeKHLRClick() { presetProfitPeriod(*customerView_); }

void TFrm_shopmanage::RB_SeltimeTypeYGLRClick() { presetProfitPeriod(*staffView_); }

// Presets the pickers for the chosen kind around the clock's today; both year-list callbacks read
// analysis::PeriodYears anew when called.
void TFrm_shopmanage::presetProfitPeriod(ProfitViewControls& v) {
  using K = analysis::PeriodKind;
  const auto kind = K(v.period->itemIndex());
  const analysis::Period p = analysis::PresetPeriod(kind, profitToday_());
  pickers::showPeriod(
      {v.choose, v.day, v.monthOrYear, v.yearPanel, v.year, v.rangePanel, v.from}, kind, p,
      [this] { return analysis::PeriodYears(conn_); }, [this] { return analysis::PeriodYears(conn_); });
}

// ---- the query -------------------------------------------------------------------------

void TFrm_shopmanage::btnCXKHLRClick() { runProfitQuery(*customerView_); }

void TFrm_shopmanage::btnCXYGLRClick() { runProfitQuery(*staffView_); }

// Runs the view's query from the panel's current choices, whether the panel is shown or not. On an
// engine error the caption, columns and panel stay as they were.
void TFrm_shopmanage::runProfitQuery(ProfitViewControls& v, bool showWait) {
  const auto kind = analysis::PeriodKind(v.period->itemIndex());
  // For the year kind the year is typed in monthOrYear and no month is passed; for the others
  // monthOrYear is the month and v.year the year.
  const bool yearPicker = kind == analysis::PeriodKind::Year;
  profitviews::Filters f;
  f.period = analysis::Period::fromPickers(
      kind, v.day->date(), yearPicker ? QString() : v.monthOrYear->currentText(),
      yearPicker ? v.monthOrYear->currentText() : v.year->currentText(), v.from->date(), v.to->date());
  f.warehouse = v.warehouse->currentText();
  f.product = {v.pClass->currentText(), v.pName->currentText(), v.pSpec->currentText(),
               v.pCode->currentText()};
  f.party = {v.customer->currentText(), v.clerk->currentText()};
  // True only while runAllParties runs; a query from the panel passes false.
  f.allParties = *v.allParties == 1;

  try {
    // Only 全部 asks for the wait notice, which lives only inside the try block.
    std::optional<WaitNotice> wait;
    if (showWait) wait.emplace(this);
    v.masterTable->close();
    v.detailTable->close();
    // The detail opens first, so if opening the master moves its row or resets its layout,
    // followMasterRow already finds the detail open; it is called again below anyway.
    profitviews::OpenDetail(*v.detailTable, v.view(), f);
    profitviews::OpenMaster(*v.masterTable, v.view(), f);
  } catch (const db::Error& e) {
    // The wait notice is gone by now.
    msg::plain(this, e.message());
    return;
  }
  // FPeriodTitle heads the profit and sales column titles that applyProfitColumns sets.
  FPeriodCaption = analysis::PeriodCaption(f.period);
  FPeriodTitle = analysis::PeriodTitle(f.period);
  // The caption also names the warehouse and both party texts, and print and export put it in
  // their headers.
  v.caption->setText(profitviews::ViewCaption(v.view(), v.warehouse->currentText(), FPeriodTitle,
                                              v.customer->currentText(), v.clerk->currentText()));
  applyProfitColumns(v);
  followMasterRow(v);
  // Only a successful query hides the panel; a failed one has returned above, leaving it open.
  v.panel->hide();
  if (v.sheet->isEnabled()) v.master->setFocus();
}

// The detail grid shows the lines of the party of the master grid's current row.
void TFrm_shopmanage::followMasterRow(ProfitViewControls& v) {
  db::Query& master = *v.masterTable;
  db::Query& detail = *v.detailTable;
  // A closed detail, as during runProfitQuery before OpenDetail, is left alone.
  if (!detail.isOpen()) return;
  const QString field = profitviews::PartyField(v.view());
  // With no current master row every line is filtered out, so the detail shows none.
  if (!master.isOpen() || master.isEmpty() || master.recNo() < 0) {
    detail.setFilter([](const db::RowView&) { return false; });
    return;
  }
  const QString party = master.field(field).asString();
  const int column = detail.fieldIndex(field);
  // The detail is filtered in memory, not queried again: a master row whose party is A shows just
  // the lines whose party column reads exactly A, letter case included.
  detail.setFilter([column, party](const db::RowView& row) { return row.text(column) == party; });
}

// Rebuilds both grids' columns after each query from the view's field lists: with rows it sets
// footers, formats and sort markers by column index; without rows it keeps the old ones when the
// column count matches.
void TFrm_shopmanage::applyProfitColumns(ProfitViewControls& v) {
  const bool customer = v.view() == View::Customer;
  const QString profitField = customer ? QStringLiteral("客户利润") : QStringLiteral("员工利润");
  const auto build = [](grid::DBGridEh* g, const QStringList& fields, const std::vector<int>& widths,
                        bool withRows, const std::function<void(int, grid::ColumnSpec&)>& withRowsSpec,
                        const std::function<QString(const QString&)>& title) {
    std::vector<grid::ColumnSpec> columns;
    const std::vector<grid::ColumnSpec> old = g->columns()->all();
    for (int i = 0; i < fields.size(); ++i) {
      grid::ColumnSpec c;
      c.field = fields[i];
      c.title = title(fields[i]);
      // A missing or 0 width leaves the column's width unset, as for the customer detail's third
      // column.
      if (i < int(widths.size()) && widths[size_t(i)] > 0) c.width = widths[size_t(i)];
      if (withRows) {
        withRowsSpec(i, c);
      } else if (int(old.size()) == fields.size()) {
        // With no rows the footers and formats stay as they were.
        c.footer = old[size_t(i)].footer;
        c.displayFormat = old[size_t(i)].displayFormat;
        c.sortMarker = old[size_t(i)].sortMarker;
      }
      columns.push_back(c);
    }
    g->columns()->assign(columns);
  };

  const QString periodTitle = FPeriodTitle;
  build(
      v.master, profitviews::MasterColumns(v.view()),
      customer ? std::vector<int>{70, 50, 50, 50, 50, 35, 35, 60, 90}
               : std::vector<int>{70, 50, 50, 50, 50, 35},
      !v.masterTable->isEmpty(),
      [](int i, grid::ColumnSpec& c) {
        if (i == 0) c.footer = {grid::FooterKind::Text, QStringLiteral("合计"), {}};
        if (i >= 3 && i <= 4) c.displayFormat = kTwoDecimals;
        // The format is set before the footer, so columns 3 and 4 sum as #0.##, while the sums of
        // columns 1 and 2 carry no format.
        if (i >= 1 && i <= 4) c.footer = {grid::FooterKind::Sum, {}, c.displayFormat};
        if (i == 4) c.sortMarker = grid::SortMarker::Descending;
      },
      [&](const QString& field) {
        // Only the profit column and the three sales columns get the period title in front; every
        // other field gets an empty title.
        if (field == profitField)
          return periodTitle + (customer ? QStringLiteral("客户利润") : QStringLiteral("员工业绩(利润)"));
        if (field == QStringLiteral("销售数量合计") || field == QStringLiteral("销售金额合计") ||
            field == QStringLiteral("销售成本"))
          return periodTitle + field;
        return QString();
      });
  // Fourteen widths: six given ones, then 50 for indices 6 to 13; the staff view widens the last
  // to 100, and the customer view leaves index 2 at 0, unset.
  std::vector<int> detailWidths = {70, 90, customer ? 0 : 120, 90, 73, 62};
  for (int i = 6; i <= 13; ++i) detailWidths.push_back(50);
  if (!customer) detailWidths.back() = 100;
  build(
      v.detail, profitviews::DetailColumns(v.view()), detailWidths, !v.detailTable->isEmpty(),
      [](int i, grid::ColumnSpec& c) {
        if (i == 0) c.footer = {grid::FooterKind::Text, QStringLiteral("合计"), {}};
        if (i == 9 || i == 10) c.displayFormat = kTwoDecimals;
        // The detail sums columns 6 and 8 to 12; columns 9 and 10 show two decimals, and column 5
        // carries the descending sort marker.
        if (i == 6 || (i >= 8 && i <= 12)) c.footer = {grid::FooterKind::Sum, {}, c.displayFormat};
        if (i == 5) c.sortMarker = grid::SortMarker::Descending;
      },
      [](const QString&) { return QString(); });
}

// ---- 全部 and 本月 ----------------------------------------------------------------------

void TFrm_shopmanage::runAllParties(ProfitViewControls& v, bool allTime) {
  const QString warehouse = warehouses::defaultWarehouse(conn_);
  {
    const QSignalBlocker block(v.warehouse);
    v.warehouse->setCurrentIndex(v.warehouse->findText(warehouse));
    v.warehouse->setEditText(warehouse);
  }
  *v.allParties = 1;
  // A change of the period kind presets its pickers; 本月 on a month already chosen keeps it.
  v.period->setItemIndex(int(allTime ? analysis::PeriodKind::AllTime : analysis::PeriodKind::Month));
  runProfitQuery(v, allTime);
  *v.allParties = 0;
}

void TFrm_shopmanage::BTQBKHLRClick() { runAllParties(*customerView_, true); }

void TFrm_shopmanage::BTQBYGLRClick() { runAllParties(*staffView_, true); }

void TFrm_shopmanage::BTBykhlrClick() { runAllParties(*customerView_, false); }

void TFrm_shopmanage::BTByYGlrClick() { runAllParties(*staffView_, false); }

// ---- sorting -----------------------------------------------------------------------------

void TFrm_shopmanage::DGkhlrTitleClick(int column) { DGkhlr->applyTitleSort(column); }

void TFrm_shopmanage::DGkhlrmxTitleClick(int column) { DGkhlrmx->applyTitleSort(column); }

void TFrm_shopmanage::DGYGLRTitleClick(int column) { DGYGLR->applyTitleSort(column); }

void TFrm_shopmanage::DGYGlrmxTitleClick(int column) { DGYGlrmx->applyTitleSort(column); }

// ---- printing and export -------------------------------------------------------------------

void TFrm_shopmanage::BTPrintKHLRClick() { printProfitView(*customerView_); }

void TFrm_shopmanage::BTPrintYGLRClick() { printProfitView(*staffView_); }

// Prints master and detail through the preview's report with the view's own template (KHLR.chm or
// YGLR.chm) and the caption as header; the detail filter is lifted for the report and put back by
// followMasterRow, whether the report shows or fails.
void TFrm_shopmanage::printProfitView(ProfitViewControls& v) {
  Tfpreview* p = fpreview();
  p->SalesDocKind = 0;
  p->PurchaseDocKind = 0;
  const QString name = v.view() == View::Customer ? QStringLiteral("KHLR.chm") : QStringLiteral("YGLR.chm");
  // The report links each party's lines to it by itself: it reads every line.
  v.detailTable->clearFilter();
  // Dataset 1 is the party rows, dataset 2 every line of the detail.
  p->RMDBDataSet1.setDataSet(v.masterTable);
  p->RMDBDataSet2.setDataSet(v.detailTable);
  try {
    p->RMReport1.loadFromFile(ReportTemplateFile(name));
    FillReportHeader(p->RMReport1, v.caption->text(), FIniFile, FUserName);
    p->RMReport1.showReport(this);
  } catch (const report::Error& e) {
    msg::notice(this, e.message());
  }
  followMasterRow(v);
}

void TFrm_shopmanage::EXCkhlrClick() { exportProfitView(*customerView_); }

void TFrm_shopmanage::EXCYGlrClick() { exportProfitView(*staffView_); }

void TFrm_shopmanage::exportProfitView(ProfitViewControls& v) {
  // Only the master grid is exported, headed by the caption text; FNoExportExcel is passed on.
  ExportGridToSpreadsheet(this, FNoExportExcel, *v.master, {v.caption->text()});
}

// ---- the commission window ------------------------------------------------------------------

void TFrm_shopmanage::BTYGTCClick() {
  // The same mode reset and rights test as openProfitView.
  FPurchaseMode = 0;
  FSalesMode = 0;
  if (!FCanViewProfit) {
    msg::notice(this, kNoRight);
    return;
  }
  // Made once, on first use, and reused; it takes the view clock.
  if (!FrmYGTC) {
    // Its own top-level window, gone with the main window.
    FrmYGTC = new TFrmYGTC(conn_);
    connect(this, &QObject::destroyed, FrmYGTC, [w = FrmYGTC] { delete w; });
    FrmYGTC->setClock(profitToday_);
  }
  // Copied at every open, so a change of the export flag reaches a window already made.
  FrmYGTC->FNoExportExcel = FNoExportExcel;
  // Modal: the call returns when the window closes.
  FrmYGTC->exec();
}
