/*
 * Builds and runs the main window. It creates a page control with a hidden tab bar from
 * frame::pageInfos, a toolbar and menus from the command table, and a status line driven by a
 * one-second timer. It then places one sheet per page, plus the parts. Each command name is wired
 * to its owner's handler through the actions or buttons of that name, and every page switch is
 * checked against the login user's rights. sheets_ is indexed in parallel with frame::pageInfos,
 * and shownPage_ remembers the page shown last so that a forbidden switch can be undone. The
 * window also fetches the news line and starts external programs.
 */
#include "app/mainwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "accounts/ui/accountsdialogs.h"
#include "accounts/ui/incomebooksheet.h"
#include "accounts/ui/partnersheet.h"
#include "accounts/ui/sheetservices.h"
#include "app/pagescroll.h"
#include "core/dataconn.h"
#include "core/messagetexts.h"
#include "core/programfolder.h"
#include "core/ui/frmabout.h"
#include "core/ui/frmgssz.h"
#include "core/ui/frmjxclogin.h"
#include "core/ui/frmwldw.h"
#include "core/ui/frmxtsz.h"
#include "core/ui/userssheet.h"
#include "goods/ui/purchasesheet.h"
#include "goods/ui/salessheet.h"
#include "platform/singleinstance.h"
#include "stock/product_set_sums.h"
#include "stock/ui/partyprofitsheet.h"
#include "stock/ui/salesstatssheet.h"
#include "stock/ui/stockdialogs.h"
#include "stock/ui/stockprofitsheet.h"
#include "stock/ui/warehousestocksheet.h"
#include "widgets/messages.h"
#include "widgets/sheet.h"
#include "widgets/unreadable.h"

// Set by the opener that wireLogin installs, on the first login only, and deleted by main after
// the event loop ends.
TFrm_shopmanage* Frm_shopmanage = nullptr;

namespace {

// Desktop calculators, tried in this order.
const char* const kCalculators[] = {"gnome-calculator", "kcalc",         "galculator",
                                    "mate-calc",        "qalculate-gtk", "xcalc"};

}  // namespace

TFrm_shopmanage::TFrm_shopmanage(db::Connection& conn, const QString& loginUserText, QWidget* parent)
    : QMainWindow(parent),
      ADOQRK(&conn),
      conn_(conn),
      webAddress_(qEnvironmentVariable("TALLYWICK_WEB_URL")) {
  setObjectName(QStringLiteral("Frm_shopmanage"));
  // The pick lists and code look-ups of every page read the products from the sums.
  productsetsums::Install();
  // The environment variable wins even when it is set but empty: newsUrl_ is then empty and
  // fetchNews sends nothing.
  newsUrl_ = qEnvironmentVariableIsSet("TALLYWICK_NEWS_URL") ? qEnvironmentVariable("TALLYWICK_NEWS_URL")
                                                             : FIniFile.read(setting::NewsUrl);
  setWindowTitle(QStringLiteral("Tallywick"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowState(Qt::WindowMaximized);

  Frmabout = new TFrmabout(this);
  Frmabout->Labrjmc->setText(QStringLiteral("Tallywick"));
  Frmabout->Labbbh->clear();
  Frmabout->setWebAddress(webAddress_);
  FrmWLDW = new TFrmWLDW(conn, this);
  FrmGSSZ = new TFrmGSSZ(this);
  accountsServices_ = new AccountsServices(conn, this, this);
  // The user getters are lambdas, so sheets read the id and name that readCurrentUser sets further
  // down, not the empty values present now.
  sheetContext_ = new SheetContext(
      {.connection = conn,
       .rights = rights(),
       .settings = FIniFile,
       .gridPrinter = PrintDBGridEh1,
       .window = this,
       .partnerDialog = [this] { return FrmWLDW; },
       .userId = [this] { return FUserId; },
       .userName = [this] { return FUserName; },
       .runCommand = [this](const QString& name) { return runCommand(name); },
       .showSheet =
           [this](QWidget* sheet) {
             // A sheet sits inside a PageScroll inside its page, so the walk climbs parents until
             // it reaches a direct page of the control. A widget on no page is ignored.
             QWidget* page = sheet;
             while (page && pagecontrol_xz->indexOf(page) < 0) page = page->parentWidget();
             if (page) showPage(page);
           },
       .clearColumns = [this] { clearcolumns(); },
       .importSpreadsheet =
           [this](const SpreadsheetImport& r) { return accountsServices_->importSpreadsheet(r); },
       .repay = [this](const RepaymentRequest& r) { return accountsServices_->repay(r); }},
      this);

  // Pages, toolbar and menus must exist before buildSheets: the sheets are placed on the pages,
  // and routeCommands finds actions and buttons by their objectName.
  buildPages();
  buildToolBar();
  buildMenus();
  buildStatusLine();
  buildSheets();

  // This can throw for any user but the built-in one. It runs after the sheets are built, since
  // the rights it loads decide which of them are enabled.
  readCurrentUser(loginUserText);
  // A sheet the rights do not open takes no input even where it shows (the 采购进货 page
  // of a user without any granting right).
  for (std::size_t i = 0; i < sheets_.size(); ++i)
    sheets_[i]->setEnabled(frame::pageAllowed(frame::pageInfos()[i], rights()));
  showReadOnlyState();
  Timer1->start();
}

TFrm_shopmanage::~TFrm_shopmanage() = default;

void TFrm_shopmanage::buildPages() {
  pagecontrol_xz = new QTabWidget(this);
  pagecontrol_xz->setObjectName(QStringLiteral("pagecontrol_xz"));
  pagecontrol_xz->tabBar()->hide();
  // The tab sheets are reached through the frame's commands only: the page control's own
  // Ctrl+Tab cycling would pass by the rights.
  pagecontrol_xz->installEventFilter(this);
  // Each page takes its objectName from the table. The findChild look-ups below and in buildSheets
  // rely on those names; a name not in the table leaves its member null.
  for (const frame::PageInfo& info : frame::pageInfos()) {
    auto* page = new QWidget(pagecontrol_xz);
    page->setObjectName(QString::fromLatin1(info.objectName));
    pagecontrol_xz->addTab(page, info.caption);
  }
  const auto page = [this](const char* name) {
    return pagecontrol_xz->findChild<QWidget*>(QLatin1String(name));
  };
  spSkinTabSheet1 = page("spSkinTabSheet1");
  spSkinTabSheet2 = page("spSkinTabSheet2");
  spSkinTabSheet3 = page("spSkinTabSheet3");
  spSkinTabSheet6 = page("spSkinTabSheet6");
  spSkinTabSheet4 = page("spSkinTabSheet4");
  spSkinTabSheet5 = page("spSkinTabSheet5");
  spSkinTabSheet7 = page("spSkinTabSheet7");
  spSkinTabSheet8 = page("spSkinTabSheet8");
  spSkinTabSheet9 = page("spSkinTabSheet9");
  TabSheetKHLR = page("TabSheetKHLR");
  spSkinTabSheet10 = page("spSkinTabSheet10");
  TabSheetYGLR = page("TabSheetYGLR");
  TabSheetGCKKC = page("TabSheetGCKKC");
  pagecontrol_xz->setCurrentIndex(0);
  setCentralWidget(pagecontrol_xz);
}

namespace {

// Every command of the table by its objectName.
const frame::Command* findCommand(const char* name) {
  const auto in = [name](const std::vector<frame::Command>& commands) -> const frame::Command* {
    for (const frame::Command& c : commands)
      if (qstrcmp(c.objectName, name) == 0) return &c;
    return nullptr;
  };
  // Pages are searched before parts, so a name found in both resolves to the page's command, the
  // first match.
  for (const frame::PageInfo& page : frame::pageInfos())
    if (const frame::Command* c = in(page.commands)) return c;
  for (const frame::PartInfo& part : frame::partInfos())
    if (const frame::Command* c = in(part.commands)) return c;
  return nullptr;
}

QAction* addItem(QMenu* menu, const char* name) {
  // "-" in an item list marks a separator. It returns null, so the caller collects no shortcut for
  // it.
  if (qstrcmp(name, "-") == 0) {
    menu->addSeparator();
    return nullptr;
  }
  const frame::Command* command = findCommand(name);
  Q_ASSERT(command);
  QAction* action = menu->addAction(command->caption);
  action->setObjectName(QString::fromLatin1(name));
  // Hidden commands are still added as named actions, so routeCommands and runCommand can reach
  // them by name.
  if (!command->shortcut.isEmpty()) action->setShortcut(command->shortcut);
  if (command->hidden) action->setVisible(false);
  return action;
}

}  // namespace

void TFrm_shopmanage::buildToolBar() {
  spSkinToolBar1 = new QToolBar(this);
  spSkinToolBar1->setObjectName(QStringLiteral("spSkinToolBar1"));
  spSkinToolBar1->setMovable(false);
  addToolBar(Qt::TopToolBarArea, spSkinToolBar1);
  for (const frame::ToolButtonInfo& info : frame::toolBarInfos()) {
    const frame::Command* command = findCommand(info.objectName);
    Q_ASSERT(command);
    auto* button = new QToolButton(spSkinToolBar1);
    button->setObjectName(QString::fromLatin1(info.objectName));
    button->setText(command->caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    spSkinToolBar1->addWidget(button);
    // The dropdown button keeps its own click for its command, while its arrow opens the listed
    // items.
    if (!info.dropDown) continue;
    auto* menu = new QMenu(button);
    menu->setObjectName(QString::fromLatin1(info.dropDown));
    button->setMenu(menu);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    for (const char* item : info.items) addItem(menu, item);
  }
  const auto button = [this](const char* name) {
    return spSkinToolBar1->findChild<QToolButton*>(QLatin1String(name));
  };
  SBCgjh = button("SBCgjh");
  SBXsch = button("SBXsch");
  sbkcck = button("sbkcck");
  SBKCLR = button("SBKCLR");
  SBCKGL = button("SBCKGL");
  SBCKDB = button("SBCKDB");
  SBSZ = button("SBSZ");
  SBXSTJ = button("SBXSTJ");
  SBKhgl = button("SBKhgl");
  spSkinSpeedButton2 = button("spSkinSpeedButton2");
}

void TFrm_shopmanage::buildMenus() {
  Menu1 = new QMenuBar(this);
  Menu1->setObjectName(QStringLiteral("Menu1"));
  setMenuBar(Menu1);
  for (const frame::MenuInfo& info : frame::menuInfos()) {
    QMenu* menu = Menu1->addMenu(info.caption);
    menu->setObjectName(QString::fromLatin1(info.objectName));
    if (!info.shortcut.isEmpty()) menu->menuAction()->setShortcut(info.shortcut);
    // Every menu item shortcut is collected here, for the event filter to give it precedence over
    // text fields.
    for (const char* item : info.items)
      if (const QAction* action = addItem(menu, item); action && !action->shortcut().isEmpty())
        menuShortcuts_ << action->shortcut();
  }
  // ShortcutOverride goes to the focused widget, not to this window, so only an application-wide
  // filter sees it. The filter then limits itself to widgets of this window.
  qApp->installEventFilter(this);
}

void TFrm_shopmanage::buildStatusLine() {
  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  statusLabel_ = new QLabel(StatusBar);
  statusLabel_->setObjectName(QStringLiteral("StatusText"));
  // The news comes from outside: shown as the text it is, never as markup.
  statusLabel_->setTextFormat(Qt::PlainText);
  StatusBar->addWidget(statusLabel_, 1);
  readOnlyLabel_ = new QLabel(StatusBar);
  readOnlyLabel_->setObjectName(QStringLiteral("ReadOnlyText"));
  // Stays hidden while its text is empty (see showReadOnlyState).
  readOnlyLabel_->setStyleSheet(QStringLiteral("color: #b00000;"));
  StatusBar->addPermanentWidget(readOnlyLabel_);
  setStatusBar(StatusBar);

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, &TFrm_shopmanage::Timer1Timer);
}

void TFrm_shopmanage::buildSheets() {
  for (const frame::PageInfo& info : frame::pageInfos()) {
    QWidget* page = pagecontrol_xz->findChild<QWidget*>(QLatin1String(info.objectName));
    // The table's make builds the sheet for the page. The sheet is then wrapped in a PageScroll
    // that fills the page with no margins.
    Sheet* sheet = info.make(*sheetContext_, page);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PageScroll(sheet, page));
    sheets_.push_back(sheet);
    // A sheet that names its list (客户管理: 客户清单, 供货商清单 ...) names its tab.
    connect(sheet, &QWidget::windowTitleChanged, this, [this, page](const QString& title) {
      pagecontrol_xz->setTabText(pagecontrol_xz->indexOf(page), title);
    });
  }
  std::vector<QObject*> parts;
  for (const frame::PartInfo& info : frame::partInfos()) {
    // Only StockDialogs and AccountsDialogs are kept in members. Other parts live on as children,
    // and parts is used only to route their commands.
    QObject* part = info.make(*sheetContext_, *this);
    parts.push_back(part);
    if (auto* dialogs = qobject_cast<StockDialogs*>(part)) stockDialogs_ = dialogs;
    if (auto* dialogs = qobject_cast<AccountsDialogs*>(part)) accountsDialogs_ = dialogs;
  }
  // The commands are routed once every sheet stands: some are controls of a sheet.
  for (std::size_t i = 0; i < sheets_.size(); ++i) routeCommands(sheets_[i], frame::pageInfos()[i].commands);
  for (std::size_t i = 0; i < parts.size(); ++i) routeCommands(parts[i], frame::partInfos()[i].commands);
  // This is connected only after building, so setting the first page in buildPages does not run
  // pageChanged. shownPage_ starts at that page.
  connect(pagecontrol_xz, &QTabWidget::currentChanged, this, &TFrm_shopmanage::pageChanged);
  shownPage_ = pagecontrol_xz->currentWidget();
  // Any of these three context signals refreshes every sheet, whether its page is shown or not.
  for (auto signal :
       {&SheetContext::goodsLinesChanged, &SheetContext::partnersChanged, &SheetContext::warehousesChanged})
    connect(sheetContext_, signal, this, &TFrm_shopmanage::refreshSheets);
}

void TFrm_shopmanage::routeCommands(QObject* owner, const std::vector<frame::Command>& commands) {
  for (const frame::Command& command : commands) {
    const QString name = QString::fromLatin1(command.objectName);
    // The connections use owner as their context, so they are dropped if the owner is destroyed.
    const auto run = [owner, handler = command.run] {
      // A sheet opened by a button or menu item that meets damage says so in its place,
      // as when its page is shown; anything else is the action's failure.
      auto* sheet = qobject_cast<Sheet*>(owner);
      if (sheet) unreadable::clear(sheet);
      try {
        handler(*owner);
      } catch (const db::Error& e) {
        // Errors that are not damage, and any error from a part, propagate out of the slot.
        if (!sheet || !e.isDamage()) throw;
        unreadable::sayOver(sheet, e);
      }
    };
    // Menu actions take precedence: when a name exists as an action, buttons of the same name are
    // not connected.
    const QList<QAction*> items = findChildren<QAction*>(name);
    for (QAction* item : items) connect(item, &QAction::triggered, owner, run);
    if (!items.isEmpty()) continue;
    for (QAbstractButton* button : findChildren<QAbstractButton*>(name))
      connect(button, &QAbstractButton::clicked, owner, run);
  }
}

bool TFrm_shopmanage::eventFilter(QObject* watched, QEvent* event) {
  // The menu's shortcuts come before a text field's own keys (Ctrl+X is 数据还原, not
  // cut), so that they work wherever the focus is in this window, a damaged book's too.
  if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == this) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // In a ShortcutOverride, ignoring the event sends the key to the shortcut system, and
    // returning true keeps the focused widget from claiming it. For example, Ctrl+X in a line edit
    // runs the menu item instead of cutting.
    if (menuShortcuts_.contains(QKeySequence(key->keyCombination()))) {
      event->ignore();
      return true;
    }
  }
  // Ctrl+Tab and Ctrl+Shift+Tab, which Qt reports as Backtab, are swallowed on the page control.
  if (watched == pagecontrol_xz && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
        (key->modifiers() & Qt::ControlModifier))
      return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

bool TFrm_shopmanage::mayShow(QWidget* page) const {
  const int index = pagecontrol_xz->indexOf(page);
  const auto& pages = frame::pageInfos();
  // A widget that is not a page of the control gives index -1 and is never allowed.
  return index >= 0 && std::size_t(index) < pages.size() &&
         frame::pageAllowed(pages[std::size_t(index)], rights());
}

void TFrm_shopmanage::showPage(QWidget* page) {
  if (!mayShow(page)) {
    msg::notice(this, texts::kNoRight);
    return;
  }
  pagecontrol_xz->setCurrentWidget(page);
}

void TFrm_shopmanage::pageChanged() {
  QWidget* now = pagecontrol_xz->currentWidget();
  // Whatever made another page current, a page the rights do not open is left at once,
  // before its sheet shows anything.
  if (now != shownPage_ && !mayShow(now)) {
    {
      // The blocker keeps the switch back from running pageChanged a second time.
      const QSignalBlocker block(pagecontrol_xz);
      pagecontrol_xz->setCurrentWidget(shownPage_);
    }
    msg::notice(this, texts::kNoRight);
    return;
  }
  const auto sheetOn = [this](QWidget* page) -> Sheet* {
    const int index = pagecontrol_xz->indexOf(page);
    return index >= 0 && std::size_t(index) < sheets_.size() ? sheets_[std::size_t(index)] : nullptr;
  };
  // Sheet::left runs only on a real change of page, and before aboutToShow of the new one. A
  // db::Error from either step is shown over its sheet instead of escaping.
  if (Sheet* was = sheetOn(shownPage_); was && shownPage_ != now) runSheetStep(*was, &Sheet::left);
  shownPage_ = now;
  if (Sheet* sheet = sheetOn(now)) {
    unreadable::clear(sheet);
    runSheetStep(*sheet, &Sheet::aboutToShow);
  }
  // A page switch also refreshes the read-only label at once, without waiting for the next timer
  // tick.
  showReadOnlyState();
}

void TFrm_shopmanage::refreshSheets() {
  for (Sheet* sheet : sheets_) runSheetStep(*sheet, &Sheet::refresh);
}

// Only db::Error is caught here; any other exception escapes to the caller.
void TFrm_shopmanage::runSheetStep(Sheet& sheet, void (Sheet::*step)()) {
  try {
    (sheet.*step)();
  } catch (const db::Error& e) {
    unreadable::sayOver(&sheet, e);
  }
}

void TFrm_shopmanage::readCurrentUser(const QString& loginUserText) {
  FUserId = loginUserText.trimmed();
  // The previous user's row is closed first, so a failed open for the built-in user leaves the
  // query empty.
  ADOQRK.close();
  try {
    ADOQRK.open(QStringLiteral("select * from userinfo where userid=? "), {FUserId});
  } catch (const db::Error&) {
    // The built-in user needs no row: with the user table unreadable (a damaged page) it
    // still gets the window, and with it 数据还原.
    if (FUserId != kSuperUserName) throw;
  }
  // No row gives an empty name, and the built-in user always shows its own id as its name, whether
  // or not a row exists.
  FUserName = ADOQRK.isEmpty() ? QString() : ADOQRK.field(QStringLiteral("userName")).asString();
  if (FUserId == kSuperUserName) FUserName = kSuperUserName;
  // Replaces the whole UserRights base of this window with what loadUserRights derives from the
  // row and the id.
  static_cast<UserRights&>(*this) = loadUserRights(ADOQRK, FUserId);
}

// Picks the first page the user's rights open, in this fixed order. Stock viewing and profit share
// spSkinTabSheet3 and are told apart by clicking their toolbar buttons, which run their commands.
// With no right at all, the first page stays current.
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

void TFrm_shopmanage::clearcolumns() {
  for (Sheet* sheet : sheets_) sheet->clearColumns();
}

// A menu action is tried first, then any button of that name anywhere under the window, sheets
// included. False means neither exists.
bool TFrm_shopmanage::runCommand(const QString& objectName) {
  if (QAction* item = menuItem(objectName)) {
    item->trigger();
    return true;
  }
  if (auto* button = findChild<QAbstractButton*>(objectName)) {
    button->click();
    return true;
  }
  return false;
}

Sheet* TFrm_shopmanage::sheetOf(const QString& pageName) const {
  const auto& pages = frame::pageInfos();
  for (std::size_t i = 0; i < pages.size() && i < sheets_.size(); ++i)
    if (pageName == QLatin1String(pages[i].objectName)) return sheets_[i];
  return nullptr;
}

template <typename S>
S* TFrm_shopmanage::sheetAs(const char* pageName) const {
  // The cast trusts that the table's make builds this sheet type for the page. A page name not in
  // the table gives null.
  return static_cast<S*>(sheetOf(QLatin1String(pageName)));
}

PurchaseSheet* TFrm_shopmanage::purchaseSheet() const { return sheetAs<PurchaseSheet>("spSkinTabSheet1"); }
SalesSheet* TFrm_shopmanage::salesSheet() const { return sheetAs<SalesSheet>("spSkinTabSheet2"); }
StockProfitSheet* TFrm_shopmanage::stockProfitSheet() const {
  return sheetAs<StockProfitSheet>("spSkinTabSheet3");
}
WarehouseStockSheet* TFrm_shopmanage::warehouseStockSheet() const {
  return sheetAs<WarehouseStockSheet>("TabSheetGCKKC");
}
// Four pages share SalesStatsSheet and differ only by the page they were built on.
SalesStatsSheet* TFrm_shopmanage::monthlySalesSheet() const {
  return sheetAs<SalesStatsSheet>("spSkinTabSheet6");
}
SalesStatsSheet* TFrm_shopmanage::dailySalesSheet() const {
  return sheetAs<SalesStatsSheet>("spSkinTabSheet10");
}
SalesStatsSheet* TFrm_shopmanage::employeeSalesSheet() const {
  return sheetAs<SalesStatsSheet>("spSkinTabSheet5");
}
SalesStatsSheet* TFrm_shopmanage::customerSalesSheet() const {
  return sheetAs<SalesStatsSheet>("spSkinTabSheet9");
}
PartyProfitSheet* TFrm_shopmanage::customerProfitSheet() const {
  return sheetAs<PartyProfitSheet>("TabSheetKHLR");
}
PartyProfitSheet* TFrm_shopmanage::staffProfitSheet() const {
  return sheetAs<PartyProfitSheet>("TabSheetYGLR");
}
PartnerSheet* TFrm_shopmanage::partnerSheet() const { return sheetAs<PartnerSheet>("spSkinTabSheet7"); }
IncomeBookSheet* TFrm_shopmanage::incomeBookSheet() const {
  return sheetAs<IncomeBookSheet>("spSkinTabSheet8");
}
UsersSheet* TFrm_shopmanage::usersSheet() const { return sheetAs<UsersSheet>("spSkinTabSheet4"); }

void TFrm_shopmanage::fetchNews() {
  // With no URL nothing is fetched. The network manager is made on the first request and kept.
  if (newsUrl_.isEmpty()) return;
  if (!network_) network_ = new QNetworkAccessManager(this);
  QNetworkRequest request(QUrl::fromUserInput(newsUrl_));
  request.setRawHeader("Accept", "text/html, */*");
  request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Tallywick"));
  request.setTransferTimeout(newsTimeoutMs_);
  QNetworkReply* reply = network_->get(request);
  // The reply is freed once the slot returns. On error the news text stays as it was, but
  // newsFinished is still emitted.
  connect(reply, &QNetworkReply::finished, this, [this, reply] {
    reply->deleteLater();
    if (reply->error() == QNetworkReply::NoError) news_.takePage(QString::fromUtf8(reply->readAll()));
    emit newsFinished();
  });
}

void TFrm_shopmanage::setWebAddress(const QString& address) {
  webAddress_ = address;
  Frmabout->setWebAddress(address);
}

QString TFrm_shopmanage::statusText() const { return statusLabel_->text(); }

QAction* TFrm_shopmanage::menuItem(const QString& objectName) const {
  return findChild<QAction*>(objectName);
}

void TFrm_shopmanage::showReadOnlyState() {
  QString text;
  // Damage takes precedence over an unwritable file. With neither, the text is empty and the label
  // is hidden.
  if (conn_.isDamaged())
    text = QStringLiteral("只读：数据库文件已损坏，请用 数据管理 中的 数据还原 换回最近的备份");
  else if (conn_.isReadOnly())
    text = QStringLiteral("只读：数据库文件不能写入");
  readOnlyLabel_->setText(text);
  readOnlyLabel_->setVisible(!text.isEmpty());
}

// Runs every second: it refreshes the read-only label, advances the news item and rebuilds the
// status line.
void TFrm_shopmanage::Timer1Timer() {
  showReadOnlyState();
  news_.tick();
  QString item = news_.FNewsItem;
  // Line breaks become spaces, so a news item of several lines still fits the single status line.
  item.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  statusLabel_->setText(statusLineText(FUserId, FUserName, QDateTime::currentDateTime(), item));
}

void TFrm_shopmanage::requestRestart() {
  // The new copy inherits the marker and waits for this one to release the single-copy lock.
  qputenv(SingleInstance::kRestartVariable, "1");
  startProgram(QCoreApplication::applicationFilePath());
  // Removed again right away, so programs started later do not inherit the marker.
  qunsetenv(SingleInstance::kRestartVariable);
}

void TFrm_shopmanage::startIfPresent(const QString& path) {
  // Only an existing regular file is started; anything else is silently skipped.
  if (QFileInfo(path).isFile()) startProgram(path);
}

// The first calculator found on the search path is started. If none is found, nothing happens.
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
  if (QFileInfo(path).isFile()) openExternal(QUrl::fromLocalFile(path));
}

void TFrm_shopmanage::NZXSJClick() {
  // Checked here as well as through the page rights, since the command can run from any page.
  if (!FCanUpgrade) {
    msg::notice(this, texts::kNoRight);
    return;
  }
  startIfPresent(programFile(QStringLiteral("KestrelUpdate")));
}

void TFrm_shopmanage::NGSWZClick() {
  if (!webAddress_.isEmpty()) openExternal(QUrl::fromUserInput(webAddress_));
}

void TFrm_shopmanage::NGYClick() { Frmabout->exec(); }

void TFrm_shopmanage::N33Click() { FrmGSSZ->exec(); }

// A fresh settings dialog is built for each use and destroyed when it closes.
void TFrm_shopmanage::NXTSZClick() { FrmXTSZ().exec(); }

bool TFrm_shopmanage::startProgram(const QString& program, const QStringList& arguments) {
  return QProcess::startDetached(program, arguments);
}

bool TFrm_shopmanage::openExternal(const QUrl& url) { return QDesktopServices::openUrl(url); }

void TFrm_shopmanage::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // News and the first sheet are handled only on the first show, so showing the window again does
  // not change its page.
  if (shown_) return;
  shown_ = true;
  fetchNews();
  openFirstSheet();
}

void TFrm_shopmanage::closeEvent(QCloseEvent* event) {
  // closed is emitted only when the close was accepted. wireLogin connects it to closing the login
  // window, whose closed signal quits the application in main.
  QMainWindow::closeEvent(event);
  if (event->isAccepted()) emit closed();
}

void wireLogin(Tfrmjxclogin& login) {
  // The window is built on the first login only. Later calls return the same window, and their
  // user text is ignored.
  login.setMainWindowOpener([&login](const QString& loginUserText) -> QWidget* {
    if (!Frm_shopmanage) {
      Frm_shopmanage = new TFrm_shopmanage(Frmdataconn->adoConn, loginUserText);
      QObject::connect(Frm_shopmanage, &TFrm_shopmanage::closed, &login, &QWidget::close);
    }
    return Frm_shopmanage;
  });
}
