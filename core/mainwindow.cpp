/*
 * The main window shown after login. It builds a tab widget whose pages carry the goods, stock,
 * accounts and users sheets, plus a toolbar and a menu bar whose items and buttons get object
 * names. It then wires those to the sheets' handlers by looking them up by name. One SheetContext
 * hands every sheet the connection, the settings and callbacks back into this frame, such as the
 * current user, running a command by name and showing a page. The user's rights are loaded last.
 * The first show fetches the news and opens the first sheet the rights allow, and a one-second
 * timer keeps the status line current.
 */
#include "core/mainwindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "accounts/accountsdialogs.h"
#include "accounts/incomebooksheet.h"
#include "accounts/partnersheet.h"
#include "core/frmabout.h"
#include "core/frmgssz.h"
#include "core/frmwldw.h"
#include "core/frmxtsz.h"
#include "core/messages.h"
#include "core/programfolder.h"
#include "core/sheet.h"
#include "core/userssheet.h"
#include "goods/purchasesheet.h"
#include "goods/salessheet.h"
#include "platform/grid/dbgrideh.h"
#include "platform/singleinstance.h"
#include "stock/partyprofitsheet.h"
#include "stock/salesstatssheet.h"
#include "stock/stockdialogs.h"
#include "stock/stockprofitsheet.h"
#include "stock/warehousestocksheet.h"

namespace {

// Shown by NZXSJClick when the user lacks the upgrade right.
const QString kNoRight = QStringLiteral("对不起，您无此权限");

// Desktop calculators, tried in this order.
const char* const kCalculators[] = {"gnome-calculator", "kcalc",         "galculator",
                                    "mate-calc",        "qalculate-gtk", "xcalc"};

}  // namespace

// The order matters: pages, toolbar and menus are built before the sheets, because the sheets need
// their pages and the wiring finds items and buttons by object name. The current user is read only
// after every sheet exists.
TFrm_shopmanage::TFrm_shopmanage(db::Connection& conn, const QString& loginUserText, QWidget* parent)
    : QMainWindow(parent),
      ADOQRK(&conn),
      conn_(conn),
      webAddress_(qEnvironmentVariable("TALLYWICK_WEB_URL")) {
  setObjectName(QStringLiteral("Frm_shopmanage"));
  // The environment variable wins whenever it is set, even to an empty value; then newsUrl_ is
  // empty and fetchNews sends nothing.
  newsUrl_ = qEnvironmentVariableIsSet("TALLYWICK_NEWS_URL") ? qEnvironmentVariable("TALLYWICK_NEWS_URL")
                                                             : FIniFile.read(setting::NewsUrl);
  setWindowTitle(QStringLiteral("Tallywick"));
  // Customising the hints keeps only the title and the close button, so the window has no minimise
  // or maximise buttons.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowState(Qt::WindowMaximized);

  Frmabout = new TFrmabout(this);
  Frmabout->Labrjmc->setText(QStringLiteral("Tallywick"));
  Frmabout->Labbbh->clear();
  Frmabout->setWebAddress(webAddress_);
  FrmWLDW = new TFrmWLDW(conn, this);
  FrmGSSZ = new TFrmGSSZ(this);
  // The user callbacks read FUserId and FUserName when a sheet calls them. A context built before
  // readCurrentUser therefore still reports the user set later.
  sheetContext_ = new SheetContext({.connection = conn,
                                    .rights = rights(),
                                    .settings = FIniFile,
                                    .gridPrinter = PrintDBGridEh1,
                                    .window = this,
                                    .partnerDialog = [this] { return FrmWLDW; },
                                    .userId = [this] { return FUserId; },
                                    .userName = [this] { return FUserName; },
                                    .runCommand =
                                        [this](const QString& name) {
                                          // A menu action of that name is preferred; otherwise any
                                          // button child of the frame with that name is clicked;
                                          // an unknown name does nothing.
                                          if (QAction* item = menuItem(name)) {
                                            item->trigger();
                                          } else if (auto* button = findChild<QAbstractButton*>(name)) {
                                            button->click();
                                          }
                                        },
                                    .showSheet =
                                        [this](QWidget* sheet) {
                                          // Walks up from the given widget until it reaches a page
                                          // of the tab widget. A sheet nested inside a page
                                          // selects that page; a widget outside every page changes
                                          // nothing.
                                          QWidget* page = sheet;
                                          while (page && pagecontrol_xz->indexOf(page) < 0)
                                            page = page->parentWidget();
                                          if (page) pagecontrol_xz->setCurrentWidget(page);
                                        },
                                    .clearColumns = [this] { clearcolumns(); }},
                                   this);

  buildPages();
  buildToolBar();
  buildMenus();

  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  statusLabel_ = new QLabel(StatusBar);
  statusLabel_->setObjectName(QStringLiteral("StatusText"));
  // The news comes from outside: shown as the text it is, never as markup.
  statusLabel_->setTextFormat(Qt::PlainText);
  StatusBar->addWidget(statusLabel_, 1);
  setStatusBar(StatusBar);

  // Ticks every second into Timer1Timer; it is started only at the end of the constructor, after
  // the user is known.
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, &TFrm_shopmanage::Timer1Timer);
  buildBackupMenu();

  // ---- sheets of goods/ ----
  {
    purchaseSheet_ = new PurchaseSheet(*sheetContext_, spSkinTabSheet1);
    fillPage(spSkinTabSheet1, purchaseSheet_);
    salesSheet_ = new SalesSheet(*sheetContext_, spSkinTabSheet2);
    fillPage(spSkinTabSheet2, salesSheet_);
    // Registered so that clearcolumns() also empties the layout-file columns of both entry sheets.
    for (EntrySheet* sheet :
         {static_cast<EntrySheet*>(purchaseSheet_), static_cast<EntrySheet*>(salesSheet_)})
      addClearColumnsHook([sheet] { sheet->clearColumns(); });
    // Connects the menu item of the given object name to a sheet's handler; each toolbar drop-down
    // item and its menu-bar twin (MenuItem1 and N9, for example) reach the same handler.
    const auto route = [this](const char* item, auto* receiver, auto handler) {
      connect(menuItem(QString::fromLatin1(item)), &QAction::triggered, receiver, handler);
    };
    connect(SBCgjh, &QToolButton::clicked, purchaseSheet_, &PurchaseSheet::SBCgjhClick);
    route("MenuItem1", purchaseSheet_, &PurchaseSheet::MenuItem1Click);
    route("N9", purchaseSheet_, &PurchaseSheet::MenuItem1Click);
    route("MenuItem2", purchaseSheet_, &PurchaseSheet::MenuItem2Click);
    route("N12", purchaseSheet_, &PurchaseSheet::MenuItem2Click);
    connect(SBXsch, &QToolButton::clicked, salesSheet_, &SalesSheet::SBXschClick);
    route("MenuItem3", salesSheet_, &SalesSheet::MenuItem3Click);
    route("N14", salesSheet_, &SalesSheet::MenuItem3Click);
    route("MenuItem4", salesSheet_, &SalesSheet::MenuItem4Click);
    route("N15", salesSheet_, &SalesSheet::MenuItem4Click);
    // 打印信息设置 of each sheet's print popup is the frame's.
    for (QAction* item : findChildren<QAction*>(QStringLiteral("N33")))
      connect(item, &QAction::triggered, this, &TFrm_shopmanage::N33Click);
  }
  // ---- end of sheets of goods/ ----
  // ---- sheets of stock/ ----
  {
    stockProfitSheet = new StockProfitSheet(*sheetContext_, spSkinTabSheet3);
    fillPage(spSkinTabSheet3, stockProfitSheet);
    warehouseStockSheet = new WarehouseStockSheet(*sheetContext_, TabSheetGCKKC);
    fillPage(TabSheetGCKKC, warehouseStockSheet);
    using Kind = SalesStatsSheet::Kind;
    // Creates a statistics sheet of one kind, puts it on its page and returns it for the wiring
    // below.
    const auto stats = [this](Kind kind, QWidget* page) {
      auto* sheet = new SalesStatsSheet(*sheetContext_, kind, page);
      fillPage(page, sheet);
      return sheet;
    };
    monthlySalesSheet = stats(Kind::Monthly, spSkinTabSheet6);
    dailySalesSheet = stats(Kind::Daily, spSkinTabSheet10);
    employeeSalesSheet = stats(Kind::Employee, spSkinTabSheet5);
    customerSalesSheet = stats(Kind::Customer, spSkinTabSheet9);
    customerProfitSheet = new PartyProfitSheet(*sheetContext_, profitviews::View::Customer, TabSheetKHLR);
    fillPage(TabSheetKHLR, customerProfitSheet);
    staffProfitSheet = new PartyProfitSheet(*sheetContext_, profitviews::View::Staff, TabSheetYGLR);
    fillPage(TabSheetYGLR, staffProfitSheet);
    stockDialogs = new StockDialogs(*sheetContext_, this);

    const auto route = [this](const char* item, auto* receiver, auto handler) {
      connect(menuItem(QString::fromLatin1(item)), &QAction::triggered, receiver, handler);
    };
    connect(sbkcck, &QToolButton::clicked, stockProfitSheet, &StockProfitSheet::sbkcckClick);
    connect(SBKCLR, &QToolButton::clicked, stockProfitSheet, &StockProfitSheet::SBKCLRClick);
    route("N17", stockProfitSheet, &StockProfitSheet::sbkcckClick);
    route("N19", stockProfitSheet, &StockProfitSheet::SBKCLRClick);
    route("N34", warehouseStockSheet, &WarehouseStockSheet::BGGCKKCClick);
    connect(SBXSTJ, &QToolButton::clicked, monthlySalesSheet, &SalesStatsSheet::openSheet);
    for (const char* item : {"N1", "N21"}) route(item, monthlySalesSheet, &SalesStatsSheet::openSheet);
    for (const char* item : {"N42", "NRXSTJ"}) route(item, dailySalesSheet, &SalesStatsSheet::openSheet);
    for (const char* item : {"N2", "N22"}) route(item, employeeSalesSheet, &SalesStatsSheet::openSheet);
    for (const char* item : {"N3", "NKHXSTJ"}) route(item, customerSalesSheet, &SalesStatsSheet::openSheet);
    route("N41", customerProfitSheet, &PartyProfitSheet::openView);
    route("NYGXSYJ", staffProfitSheet, &PartyProfitSheet::openView);
    route("NYGTC", stockDialogs, &StockDialogs::BTYGTCClick);
    connect(SBCKGL, &QToolButton::clicked, stockDialogs, &StockDialogs::SBCKGLClick);
    route("N29", stockDialogs, &StockDialogs::SBCKGLClick);
    connect(SBCKDB, &QToolButton::clicked, stockDialogs, &StockDialogs::SBCKDBClick);
    route("NDcQCKSJ", stockDialogs, &StockDialogs::NDcQCKSJClick);
    route("NDRQCKSJ", stockDialogs, &StockDialogs::NDRQCKSJClick);

    // Showing a page of these sheets empties the layout-file columns of the lists first;
    // the statistics reload when shown and keep their chart choices when left.
    const std::vector<QWidget*> pages{spSkinTabSheet3, TabSheetGCKKC, TabSheetKHLR, TabSheetYGLR};
    const std::vector<SalesStatsSheet*> statsSheets{monthlySalesSheet, dailySalesSheet, employeeSalesSheet,
                                                    customerSalesSheet};
    // `left` lives in the mutable lambda and remembers the page that was current before. Moving
    // from the monthly page to the daily page calls sheetLeft on the monthly sheet, then
    // clearcolumns and sheetShown on the daily sheet. Moving to the customer profit page only
    // clears the columns. The two lists hold different pages, so the columns are cleared at most
    // once per change.
    connect(pagecontrol_xz, &QTabWidget::currentChanged, this,
            [this, pages, statsSheets, left = static_cast<QWidget*>(nullptr)]() mutable {
              QWidget* now = pagecontrol_xz->currentWidget();
              for (SalesStatsSheet* sheet : statsSheets)
                if (left == sheet->parentWidget() && now != left) sheet->sheetLeft();
              left = now;
              if (std::find(pages.begin(), pages.end(), now) != pages.end()) clearcolumns();
              for (SalesStatsSheet* sheet : statsSheets) {
                if (now != sheet->parentWidget()) continue;
                clearcolumns();
                sheet->sheetShown();
              }
            });
  }
  // ---- end of sheets of stock/ ----
  // ---- sheets of accounts/ ----
  {
    // Each item or button (a toolbar or menu item of the frame, or a button of another
    // sheet, found by name) runs its handler.
    const auto route = [this](const char* name, auto* receiver, auto slot) {
      // Unlike the routes above, this one also accepts a button of another sheet (btkhgl,
      // BTGHSGL). A name found neither as an action nor as a button at this point is left
      // unconnected without any message.
      if (QAction* item = menuItem(QLatin1String(name)))
        connect(item, &QAction::triggered, receiver, slot);
      else if (auto* button = findChild<QAbstractButton*>(QLatin1String(name)))
        connect(button, &QAbstractButton::clicked, receiver, slot);
    };
    partnerSheet_ = new PartnerSheet(sheetContext(), spSkinTabSheet7);
    fillPage(spSkinTabSheet7, partnerSheet_);
    addClearColumnsHook([this] { partnerSheet_->clearColumns(); });
    // Whatever title the partner sheet gives itself becomes the tab text of its page.
    connect(partnerSheet_, &QWidget::windowTitleChanged, this, [this](const QString& title) {
      pagecontrol_xz->setTabText(pagecontrol_xz->indexOf(spSkinTabSheet7), title);
    });
    for (const char* name : {"SBKhgl", "MenuItem5", "N24", "btkhgl"})
      route(name, partnerSheet_, &PartnerSheet::SBKhglClick);
    for (const char* name : {"MenuItem6", "N25", "BTGHSGL"})
      route(name, partnerSheet_, &PartnerSheet::MenuItem6Click);
    for (const char* name : {"Menuwldw", "N35"}) route(name, partnerSheet_, &PartnerSheet::MenuwldwClick);

    incomeBookSheet_ = new IncomeBookSheet(sheetContext(), spSkinTabSheet8);
    fillPage(spSkinTabSheet8, incomeBookSheet_);
    for (const char* name : {"SBSZ", "N28"}) route(name, incomeBookSheet_, &IncomeBookSheet::SBSZClick);
    // This slot was connected after the stock one above, and Qt runs direct connections in
    // connection order, so it runs after the stock page handling on each page change.
    connect(pagecontrol_xz, &QTabWidget::currentChanged, this, [this] {
      if (pagecontrol_xz->currentWidget() == spSkinTabSheet8) incomeBookSheet_->spSkinTabSheet8Show();
    });

    accountsDialogs_ = new AccountsDialogs(sheetContext(), this);
    for (const char* name : {"N36", "N39"}) route(name, accountsDialogs_, &AccountsDialogs::KHQKTJClick);
    for (const char* name : {"N38", "N40"}) route(name, accountsDialogs_, &AccountsDialogs::GHSQKTJClick);
    route("MenuItem9", accountsDialogs_, &AccountsDialogs::MenuItem9Click);
    route("MenuItem11", accountsDialogs_, &AccountsDialogs::MenuItem11Click);
    route("NQFDX", accountsDialogs_, &AccountsDialogs::NQFDXClick);
  }
  // ---- end of sheets of accounts/ ----
  // ---- sheets of core/ ----
  usersSheet_ = new UsersSheet(sheetContext(), spSkinTabSheet4);
  fillPage(spSkinTabSheet4, usersSheet_);
  connect(spSkinSpeedButton2, &QToolButton::clicked, usersSheet_, &UsersSheet::SBYGGLClick);
  connect(menuItem(QStringLiteral("NYGGL")), &QAction::triggered, usersSheet_, &UsersSheet::SBYGGLClick);
  // Refreshes the users sheet each time its page becomes current.
  connect(pagecontrol_xz, &QTabWidget::currentChanged, this, [this] {
    if (pagecontrol_xz->currentWidget() == spSkinTabSheet4) usersSheet_->spSkinTabSheet4Show();
  });
  // ---- end of sheets of core/ ----

  readCurrentUser(loginUserText);
  Timer1->start();
}

TFrm_shopmanage::~TFrm_shopmanage() = default;

void TFrm_shopmanage::buildPages() {
  pagecontrol_xz = new QTabWidget(this);
  pagecontrol_xz->setObjectName(QStringLiteral("pagecontrol_xz"));
  // The tabs are never shown; pages change only through the toolbar, the menus, runCommand and
  // showSheet.
  pagecontrol_xz->tabBar()->hide();
  // Each page is a named, empty widget; the tab caption is kept even though the bar is hidden, and
  // the partner sheet later overwrites its own.
  const auto addSheet = [this](const char* name, const QString& caption) {
    auto* sheet = new QWidget(pagecontrol_xz);
    sheet->setObjectName(QString::fromLatin1(name));
    pagecontrol_xz->addTab(sheet, caption);
    return sheet;
  };
  spSkinTabSheet1 = addSheet("spSkinTabSheet1", QStringLiteral("采购进货"));
  spSkinTabSheet2 = addSheet("spSkinTabSheet2", QStringLiteral("销售出货"));
  spSkinTabSheet3 = addSheet("spSkinTabSheet3", QStringLiteral("库存利润"));
  spSkinTabSheet6 = addSheet("spSkinTabSheet6", QStringLiteral("月销售统计"));
  spSkinTabSheet4 = addSheet("spSkinTabSheet4", QStringLiteral("员工管理"));
  spSkinTabSheet5 = addSheet("spSkinTabSheet5", QStringLiteral("员工销售统计"));
  spSkinTabSheet7 = addSheet("spSkinTabSheet7", QStringLiteral("客户管理"));
  spSkinTabSheet8 = addSheet("spSkinTabSheet8", QStringLiteral("收入支出"));
  spSkinTabSheet9 = addSheet("spSkinTabSheet9", QStringLiteral("客户销售统计"));
  TabSheetKHLR = addSheet("TabSheetKHLR", QStringLiteral("客户利润"));
  spSkinTabSheet10 = addSheet("spSkinTabSheet10", QStringLiteral("日销售统计"));
  TabSheetYGLR = addSheet("TabSheetYGLR", QStringLiteral("员工销售业绩"));
  TabSheetGCKKC = addSheet("TabSheetGCKKC", QStringLiteral("各仓库库存"));
  // The purchase page is the default; openFirstSheet may pick another on the first show.
  pagecontrol_xz->setCurrentWidget(spSkinTabSheet1);
  setCentralWidget(pagecontrol_xz);
}

void TFrm_shopmanage::fillPage(QWidget* page, QWidget* sheet) {
  // A margin-free layout makes the single sheet fill its page.
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(sheet);
}

// Text-only toolbar button; the object name lets the routes and runCommand find it through
// findChild.
QToolButton* TFrm_shopmanage::addToolButton(const char* name, const QString& caption) {
  auto* button = new QToolButton(spSkinToolBar1);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(caption);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  spSkinToolBar1->addWidget(button);
  return button;
}

// An empty key sequence leaves the item without a shortcut.
QAction* TFrm_shopmanage::addItem(QMenu* menu, const char* name, const QString& caption,
                                  const QKeySequence& key) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(QString::fromLatin1(name));
  if (!key.isEmpty()) action->setShortcut(key);
  return action;
}

void TFrm_shopmanage::buildToolBar() {
  spSkinToolBar1 = new QToolBar(this);
  spSkinToolBar1->setObjectName(QStringLiteral("spSkinToolBar1"));
  spSkinToolBar1->setMovable(false);
  addToolBar(Qt::TopToolBarArea, spSkinToolBar1);

  // With MenuButtonPopup, pressing the main part emits clicked (SBCgjh reaches SBCgjhClick, for
  // example), while the arrow opens the drop-down menu.
  const auto dropDown = [this](QToolButton* button, const char* name) {
    auto* menu = new QMenu(button);
    menu->setObjectName(QString::fromLatin1(name));
    button->setMenu(menu);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    return menu;
  };

  SBCgjh = addToolButton("SBCgjh", QStringLiteral("采购进货"));
  QMenu* purchase = dropDown(SBCgjh, "PopCgjh");
  addItem(purchase, "MenuItem1", QStringLiteral("采购进货"));
  addItem(purchase, "MenuItem2", QStringLiteral("采购退货"));

  SBXsch = addToolButton("SBXsch", QStringLiteral("销售出货"));
  QMenu* sales = dropDown(SBXsch, "PopXsch");
  addItem(sales, "MenuItem3", QStringLiteral("销售出货"));
  addItem(sales, "MenuItem4", QStringLiteral("销售退货"));

  sbkcck = addToolButton("sbkcck", QStringLiteral("库存查看"));
  SBKCLR = addToolButton("SBKCLR", QStringLiteral("商品利润"));
  SBCKGL = addToolButton("SBCKGL", QStringLiteral("仓库管理"));
  SBCKDB = addToolButton("SBCKDB", QStringLiteral("仓库调拨"));
  SBSZ = addToolButton("SBSZ", QStringLiteral("其他收支"));

  SBXSTJ = addToolButton("SBXSTJ", QStringLiteral("销售统计"));
  QMenu* stats = dropDown(SBXSTJ, "PopXstj");
  addItem(stats, "N1", QStringLiteral("月销售统计"));
  addItem(stats, "N42", QStringLiteral("日销售统计"));
  addItem(stats, "N2", QStringLiteral("员工销售统计"));
  addItem(stats, "N3", QStringLiteral("客户销售统计"));
  stats->addSeparator();
  addItem(stats, "N39", QStringLiteral("客户欠款还款统计"));
  addItem(stats, "N40", QStringLiteral("供货商欠款还款统计"));

  SBKhgl = addToolButton("SBKhgl", QStringLiteral("客户管理"));
  QMenu* partners = dropDown(SBKhgl, "PopKhgl");
  addItem(partners, "MenuItem5", QStringLiteral("客户管理"));
  addItem(partners, "MenuItem6", QStringLiteral("供货商管理"));
  addItem(partners, "Menuwldw", QStringLiteral("往来单位管理"));

  spSkinSpeedButton2 = addToolButton("spSkinSpeedButton2", QStringLiteral("员工管理"));
}

// Adds a top-level menu to Menu1, so it must run after buildMenus has created the menu bar.
QMenu* TFrm_shopmanage::addGroup(const char* name, const QString& caption) {
  QMenu* menu = Menu1->addMenu(caption);
  menu->setObjectName(QString::fromLatin1(name));
  return menu;
}

void TFrm_shopmanage::buildMenus() {
  Menu1 = new QMenuBar(this);
  Menu1->setObjectName(QStringLiteral("Menu1"));
  setMenuBar(Menu1);

  QMenu* purchase = addGroup("MCGGL", QStringLiteral("采购管理"));
  addItem(purchase, "N9", QStringLiteral("采购进货"));
  addItem(purchase, "N12", QStringLiteral("采购退货"));

  QMenu* sales = addGroup("MXSGL", QStringLiteral("销售管理"));
  addItem(sales, "N14", QStringLiteral("销售出货"));
  addItem(sales, "N15", QStringLiteral("销售退货"));

  QMenu* stock = addGroup("MKCGL", QStringLiteral("库存管理"));
  addItem(stock, "N17", QStringLiteral("商品库存"));
  addItem(stock, "N34", QStringLiteral("各仓库库存"));
  addItem(stock, "N29", QStringLiteral("仓库管理"));

  QMenu* profit = addGroup("MLRTJ", QStringLiteral("利润统计"));
  addItem(profit, "N19", QStringLiteral("商品利润"));
  addItem(profit, "N41", QStringLiteral("客户利润"));
  addItem(profit, "NYGXSYJ", QStringLiteral("员工销售业绩"));
  addItem(profit, "NYGTC", QStringLiteral("员工提成"));
  addItem(profit, "N28", QStringLiteral("其他收支"));

  QMenu* people = addGroup("MRYGL", QStringLiteral("人员管理"));
  addItem(people, "NYGGL", QStringLiteral("员工管理"));
  people->addSeparator();
  addItem(people, "N24", QStringLiteral("客户管理"));
  addItem(people, "N25", QStringLiteral("供货商管理"));
  addItem(people, "N35", QStringLiteral("往来单位管理"));

  QMenu* stats = addGroup("MXSTJ", QStringLiteral("销售统计"));
  addItem(stats, "N21", QStringLiteral("月销售统计"));
  addItem(stats, "NRXSTJ", QStringLiteral("日销售统计"));
  addItem(stats, "N22", QStringLiteral("员工销售统计"));
  addItem(stats, "NKHXSTJ", QStringLiteral("客户销售统计"));
  stats->addSeparator();
  addItem(stats, "N36", QStringLiteral("客户欠款还款统计"));
  addItem(stats, "N38", QStringLiteral("供货商欠款还款统计"));

  QMenu* data = addGroup("MSJGL", QStringLiteral("数据管理"));
  addItem(data, "NSJBF", QStringLiteral("数据备份"), QKeySequence(Qt::CTRL | Qt::Key_I));
  addItem(data, "NSJHY", QStringLiteral("数据还原"), QKeySequence(Qt::CTRL | Qt::Key_X));
  // Hidden from the menu but still created, so the stock wiring can connect them by name and
  // runCommand can trigger them.
  addItem(data, "NDRQCKSJ", QStringLiteral("导入其他仓库数据"))->setVisible(false);
  addItem(data, "NDcQCKSJ", QStringLiteral("导出仓库数据"))->setVisible(false);

  QMenu* tools = addGroup("MXTGJ", QStringLiteral("系统工具"));
  addItem(tools, "NQFDX", QStringLiteral("短信群发"));
  connect(addItem(tools, "NXTSZ", QStringLiteral("系统设置"), QKeySequence(Qt::CTRL | Qt::Key_T)),
          &QAction::triggered, this, &TFrm_shopmanage::NXTSZClick);
  tools->addSeparator();
  connect(addItem(tools, "NJSQ", QStringLiteral("计算器"), QKeySequence(Qt::CTRL | Qt::Key_K)),
          &QAction::triggered, this, &TFrm_shopmanage::NJSQClick);
  connect(addItem(tools, "NWNL", QStringLiteral("万年历"), QKeySequence(Qt::CTRL | Qt::Key_L)),
          &QAction::triggered, this, &TFrm_shopmanage::NWNLClick);

  QMenu* upgrade = addGroup("MZXSJ", QStringLiteral("在线升级"));
  upgrade->menuAction()->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
  connect(addItem(upgrade, "NZXSJ", QStringLiteral("在线升级"), QKeySequence(Qt::CTRL | Qt::Key_S)),
          &QAction::triggered, this, &TFrm_shopmanage::NZXSJClick);

  QMenu* help = addGroup("MBZ", QStringLiteral("帮助"));
  help->menuAction()->setShortcut(QKeySequence(Qt::Key_F1));
  connect(addItem(help, "NGY", QStringLiteral("关于"), QKeySequence(Qt::CTRL | Qt::Key_G)),
          &QAction::triggered, this, &TFrm_shopmanage::NGYClick);
  connect(addItem(help, "NBZSC", QStringLiteral("帮助手册"), QKeySequence(Qt::CTRL | Qt::Key_F1)),
          &QAction::triggered, this, &TFrm_shopmanage::NBZSCClick);

  QMenu* web = addGroup("MGSWZ", QStringLiteral("公司网站"));
  web->menuAction()->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
  connect(addItem(web, "NGSWZ", QStringLiteral("公司网站")), &QAction::triggered, this,
          &TFrm_shopmanage::NGSWZClick);
}

// The login text is trimmed before use, so "  u1 " looks up "u1". With no matching row the name
// stays empty, except for the built-in super user, who always gets its own name. The loaded rights
// replace the UserRights part of this window.
void TFrm_shopmanage::readCurrentUser(const QString& loginUserText) {
  FUserId = loginUserText.trimmed();
  ADOQRK.close();
  ADOQRK.open(QStringLiteral("select * from userinfo where userid=? "), {FUserId});
  FUserName = ADOQRK.isEmpty() ? QString() : ADOQRK.field(QStringLiteral("userName")).asString();
  if (FUserId == kSuperUserName) FUserName = kSuperUserName;
  static_cast<UserRights&>(*this) = loadUserRights(ADOQRK, FUserId);
}

// The first right that holds, in this fixed order, decides the start page. Stock viewing and
// profit viewing share the stock page but click different buttons. For partners only the button is
// clicked, leaving the page choice to its handler. A user with none of these rights stays on the
// purchase page.
void TFrm_shopmanage::openFirstSheet() {
  if (FCanPurchase) {
    pagecontrol_xz->setCurrentWidget(spSkinTabSheet1);
  } else if (FCanSell) {
    pagecontrol_xz->setCurrentWidget(spSkinTabSheet2);
  } else if (FCanViewStock) {
    pagecontrol_xz->setCurrentWidget(spSkinTabSheet3);
    sbkcck->click();
  } else if (FCanViewProfit) {
    pagecontrol_xz->setCurrentWidget(spSkinTabSheet3);
    SBKCLR->click();
  } else if (FCanUseIncomeBook) {
    pagecontrol_xz->setCurrentWidget(spSkinTabSheet8);
  } else if (FCanViewStats) {
    pagecontrol_xz->setCurrentWidget(spSkinTabSheet6);
  } else if (FCanManageUsers) {
    pagecontrol_xz->setCurrentWidget(spSkinTabSheet4);
  } else if (FCanManagePartners) {
    SBKhgl->click();
  }
}

// Runs the registered hooks in the order they were added; with none registered it does nothing.
void TFrm_shopmanage::clearcolumns() {
  for (const auto& hook : clearColumnsHooks_) hook();
}

void TFrm_shopmanage::addClearColumnsHook(std::function<void()> hook) {
  clearColumnsHooks_.push_back(std::move(hook));
}

void TFrm_shopmanage::bindTitleSort(grid::DBGridEh* grid) {
  // Clicking a column title of that grid applies the grid's own title sort.
  connect(grid, &grid::DBGridEh::titleClicked, grid, &grid::DBGridEh::applyTitleSort);
}

// An empty URL sends nothing. The network manager is created on the first call and reused after
// that. A successful reply body is decoded as UTF-8 and handed to news_. newsFinished is emitted
// whether or not the request succeeded, including a timeout after newsTimeoutMs_.
void TFrm_shopmanage::fetchNews() {
  if (newsUrl_.isEmpty()) return;
  if (!network_) network_ = new QNetworkAccessManager(this);
  QNetworkRequest request(QUrl::fromUserInput(newsUrl_));
  request.setRawHeader("Accept", "text/html, */*");
  request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Tallywick"));
  request.setTransferTimeout(newsTimeoutMs_);
  QNetworkReply* reply = network_->get(request);
  connect(reply, &QNetworkReply::finished, this, [this, reply] {
    reply->deleteLater();
    if (reply->error() == QNetworkReply::NoError) news_.takePage(QString::fromUtf8(reply->readAll()));
    emit newsFinished();
  });
}

// Keeps the about dialog pointing at the same address as the company-site menu item.
void TFrm_shopmanage::setWebAddress(const QString& address) {
  webAddress_ = address;
  Frmabout->setWebAddress(address);
}

QString TFrm_shopmanage::statusText() const { return statusLabel_->text(); }

QAction* TFrm_shopmanage::menuItem(const QString& objectName) const {
  return findChild<QAction*>(objectName);
}

// Advances the news each second and puts it on one line: "a\r\nb" becomes "a  b" before the status
// text is built with the user and the current time.
void TFrm_shopmanage::Timer1Timer() {
  news_.tick();
  QString item = news_.FNewsItem;
  item.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  statusLabel_->setText(statusLineText(FUserId, FUserName, QDateTime::currentDateTime(), item));
}

void TFrm_shopmanage::requestRestart() {
  // The new copy inherits the marker and waits for this one to release the single-copy lock.
  qputenv(SingleInstance::kRestartVariable, "1");
  startProgram(QCoreApplication::applicationFilePath());
  qunsetenv(SingleInstance::kRestartVariable);
}

// A missing file, or a directory with that name, starts nothing and shows no message.
void TFrm_shopmanage::startIfPresent(const QString& path) {
  if (QFileInfo(path).isFile()) startProgram(path);
}

// The first calculator found on the search path is started; if none is installed nothing happens.
void TFrm_shopmanage::NJSQClick() {
  for (const char* name : kCalculators) {
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (!path.isEmpty()) {
      startProgram(path);
      return;
    }
  }
}

void TFrm_shopmanage::NWNLClick() { startIfPresent(programFile(QStringLiteral("WNL"))); }

void TFrm_shopmanage::NBZSCClick() {
  const QString path = programFile(QStringLiteral("帮助.chm"));
  // Opened with the desktop's handler for that file type, only when the file exists.
  if (QFileInfo(path).isFile()) openExternal(QUrl::fromLocalFile(path));
}

void TFrm_shopmanage::NZXSJClick() {
  // Without the upgrade right the user gets a notice and nothing is started.
  if (!FCanUpgrade) {
    msg::notice(this, kNoRight);
    return;
  }
  startIfPresent(programFile(QStringLiteral("KestrelUpdate")));
}

void TFrm_shopmanage::NGSWZClick() {
  // fromUserInput accepts a bare host name and adds a scheme; an empty address does nothing.
  if (!webAddress_.isEmpty()) openExternal(QUrl::fromUserInput(webAddress_));
}

void TFrm_shopmanage::NGYClick() { Frmabout->exec(); }

void TFrm_shopmanage::N33Click() { FrmGSSZ->exec(); }

void TFrm_shopmanage::NXTSZClick() { FrmXTSZ().exec(); }

bool TFrm_shopmanage::startProgram(const QString& program, const QStringList& arguments) {
  // The started program runs independently of this one; the callers here ignore whether it
  // started.
  return QProcess::startDetached(program, arguments);
}

bool TFrm_shopmanage::openExternal(const QUrl& url) { return QDesktopServices::openUrl(url); }

void TFrm_shopmanage::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The flag limits the news fetch and the start-page choice to the first show, so showing the
  // window again does not repeat them.
  if (shown_) return;
  shown_ = true;
  fetchNews();
  openFirstSheet();
}

void TFrm_shopmanage::closeEvent(QCloseEvent* event) {
  // The base class runs first; closed is emitted only when the event is still accepted afterwards.
  QMainWindow::closeEvent(event);
  if (event->isAccepted()) emit closed();
}
