#pragma once
// The main window's frame: the page control with the thirteen tab sheets (their tabs
// hidden; sheets are reached through the toolbar and the menus), the toolbar, the main
// menu, the status line with its news ticker, the current user with the rights, and the
// tool and data menu items. The frame builds all of it from its table (app/pages.h): each
// tab sheet is a class of its own (widgets/sheet.h) that the frame makes, places on its
// page, tells when its page is shown or left, and routes its commands to; the sheets see
// the frame only through their SheetContext.

#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <QUrl>
#include <vector>

#include "app/pages.h"
#include "core/news.h"
#include "core/rights.h"
#include "core/settings.h"
#include "platform/db/query.h"
#include "platform/print/gridprinter.h"

class QLabel;
class QMenu;
class QMenuBar;
class QNetworkAccessManager;
class QStatusBar;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;
class AccountsDialogs;
class AccountsServices;
class IncomeBookSheet;
class PartnerSheet;
class PartyProfitSheet;
class PurchaseSheet;
class SalesSheet;
class SalesStatsSheet;
class Sheet;
class SheetContext;
class StockDialogs;
class StockProfitSheet;
class TFrmabout;
class TFrmGSSZ;
class TFrmWLDW;
class UsersSheet;
class WarehouseStockSheet;

class TFrm_shopmanage : public QMainWindow, public UserRights {
  Q_OBJECT
 public:
  // `loginUserText` is the text of the login window's user box as typed.
  TFrm_shopmanage(db::Connection& conn, const QString& loginUserText, QWidget* parent = nullptr);
  ~TFrm_shopmanage() override;

  db::Connection& connection() const { return conn_; }
  const QString& userId() const { return FUserId; }
  const QString& userName() const { return FUserName; }
  const UserRights& rights() const { return *this; }

  // Opens the first tab sheet the rights allow; runs at the first show.
  void openFirstSheet();

  // Empties the column sets of the lists whose columns come from layout files, so that
  // they do not keep another tab sheet's columns: every sheet's Sheet::clearColumns. A
  // sheet calls it (through its context) before it reopens its list.
  void clearcolumns();

  // Runs a command of the table (a toolbar button, menu item, or a sheet's control) by its
  // objectName; false when there is none of that name.
  bool runCommand(const QString& objectName);

  // The news page address; empty means no fetch. Read from the settings at creation;
  // TALLYWICK_NEWS_URL, when set, takes its place.
  void setNewsUrl(const QString& url) { newsUrl_ = url; }
  QString newsUrl() const { return newsUrl_; }
  void setNewsTimeout(int milliseconds) { newsTimeoutMs_ = milliseconds; }
  const NewsTicker& news() const { return news_; }
  // Sends the one news request; the answer is taken when it arrives, failures are
  // dropped silently.
  void fetchNews();

  // The company web page of the menu and the about box; empty opens nothing. Taken from
  // TALLYWICK_WEB_URL at creation until the settings provide it.
  void setWebAddress(const QString& address);
  QString webAddress() const { return webAddress_; }

  QString statusText() const;
  // Any item of the main menu or of a toolbar drop-down, by objectName.
  QAction* menuItem(const QString& objectName) const;

  // What every tab sheet sees of the window.
  SheetContext& sheetContext() const { return *sheetContext_; }

  // The sheet on a page of pagecontrol_xz, by the page's objectName; null for none.
  Sheet* sheetOf(const QString& pageName) const;
  PurchaseSheet* purchaseSheet() const;              // spSkinTabSheet1
  SalesSheet* salesSheet() const;                    // spSkinTabSheet2
  StockProfitSheet* stockProfitSheet() const;        // spSkinTabSheet3
  WarehouseStockSheet* warehouseStockSheet() const;  // TabSheetGCKKC
  SalesStatsSheet* monthlySalesSheet() const;        // spSkinTabSheet6
  SalesStatsSheet* dailySalesSheet() const;          // spSkinTabSheet10
  SalesStatsSheet* employeeSalesSheet() const;       // spSkinTabSheet5
  SalesStatsSheet* customerSalesSheet() const;       // spSkinTabSheet9
  PartyProfitSheet* customerProfitSheet() const;     // TabSheetKHLR
  PartyProfitSheet* staffProfitSheet() const;        // TabSheetYGLR
  PartnerSheet* partnerSheet() const;                // spSkinTabSheet7
  IncomeBookSheet* incomeBookSheet() const;          // spSkinTabSheet8
  UsersSheet* usersSheet() const;                    // spSkinTabSheet4
  // The objects of the table that are no page: 仓库管理, 仓库调拨, 导出/导入仓库数据 and
  // 员工提成; the debt statistics and message windows.
  StockDialogs* stockDialogs() const { return stockDialogs_; }
  AccountsDialogs* accountsDialogs() const { return accountsDialogs_; }
  // The spreadsheet import and repayment windows offered to the sheets (SheetContext).
  AccountsServices* accountsServices() const { return accountsServices_; }

  // The settings file, opened once at creation; the handlers of every tab sheet use it.
  TIniSettings FIniFile;
  // The query of the current user's row.
  db::Query ADOQRK;
  // The grid printer every list of the window prints with.
  print::PrintDBGridEh PrintDBGridEh1;

  QTabWidget* pagecontrol_xz = nullptr;
  QWidget* spSkinTabSheet1 = nullptr;   // 采购进货
  QWidget* spSkinTabSheet2 = nullptr;   // 销售出货
  QWidget* spSkinTabSheet3 = nullptr;   // 库存利润
  QWidget* spSkinTabSheet6 = nullptr;   // 月销售统计
  QWidget* spSkinTabSheet4 = nullptr;   // 员工管理
  QWidget* spSkinTabSheet5 = nullptr;   // 员工销售统计
  QWidget* spSkinTabSheet7 = nullptr;   // 客户管理
  QWidget* spSkinTabSheet8 = nullptr;   // 收入支出
  QWidget* spSkinTabSheet9 = nullptr;   // 客户销售统计
  QWidget* TabSheetKHLR = nullptr;      // 客户利润
  QWidget* spSkinTabSheet10 = nullptr;  // 日销售统计
  QWidget* TabSheetYGLR = nullptr;      // 员工销售业绩
  QWidget* TabSheetGCKKC = nullptr;     // 各仓库库存

  QToolBar* spSkinToolBar1 = nullptr;
  QToolButton* SBCgjh = nullptr;
  QToolButton* SBXsch = nullptr;
  QToolButton* sbkcck = nullptr;
  QToolButton* SBKCLR = nullptr;
  QToolButton* SBCKGL = nullptr;
  QToolButton* SBCKDB = nullptr;
  QToolButton* SBSZ = nullptr;
  QToolButton* SBXSTJ = nullptr;
  QToolButton* SBKhgl = nullptr;
  QToolButton* spSkinSpeedButton2 = nullptr;

  QMenuBar* Menu1 = nullptr;
  QStatusBar* StatusBar = nullptr;
  QTimer* Timer1 = nullptr;
  TFrmabout* Frmabout = nullptr;
  TFrmWLDW* FrmWLDW = nullptr;  // the partner dialog, kept for the run
  TFrmGSSZ* FrmGSSZ = nullptr;  // the print header settings, kept for the run

 signals:
  // The window was closed: the program ends.
  void closed();
  // The news request has ended, with or without a page.
  void newsFinished();

 public slots:
  void Timer1Timer();
  // Starts the program's executable again.
  void requestRestart();

  void NJSQClick();   // 计算器
  void NWNLClick();   // 万年历
  void NBZSCClick();  // 帮助手册
  void NZXSJClick();  // 在线升级
  void NGSWZClick();  // 公司网站
  void NGYClick();    // 关于
  void NXTSZClick();  // 系统设置
  void N33Click();    // 打印信息设置, in the drop-down of the entry sheets' 打印(F9)
  // 数据管理: backup and restore of the database file (app/mainwindow_backup.cpp; the file
  // work is core/backup).
  void NSJBFClick();  // 数据备份
  void NSJHYClick();  // 数据还原

 protected:
  // Every program the window starts and every document or page it opens goes through
  // these two; the results are ignored by the callers.
  virtual bool startProgram(const QString& program, const QStringList& arguments = {});
  virtual bool openExternal(const QUrl& url);
  // The save and open dialogs of the backup (SaveDialog1, OpenDialog1); an empty text is
  // a cancel.
  virtual QString chooseBackupFile(const QString& suggestedName);
  virtual QString chooseRestoreFile();

  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

  QString FUserId;    // trimmed id typed at the login
  QString FUserName;  // the user's userName, or "超级用户"

 private:
  void buildPages();
  void buildToolBar();
  void buildMenus();
  void buildStatusLine();
  void buildSheets();
  void routeCommands(QObject* owner, const std::vector<frame::Command>& commands);
  // The one handler of page changes: the sheet left, then the sheet shown.
  void pageChanged();
  // Whether the user's rights open the page (frame::pageAllowed of its row).
  bool mayShow(QWidget* page) const;
  // Makes the page current when the rights open it, else says "对不起，您无此权限".
  void showPage(QWidget* page);
  void refreshSheets();
  // Runs a step of a sheet's life cycle; a sheet that cannot read says so in its place.
  void runSheetStep(Sheet& sheet, void (Sheet::*step)());
  // The status line's mark of a book that takes no write (damaged or read-only).
  void showReadOnlyState();
  void readCurrentUser(const QString& loginUserText);
  void startIfPresent(const QString& path);
  template <typename S>
  S* sheetAs(const char* pageName) const;

  db::Connection& conn_;
  NewsTicker news_;
  QString newsUrl_;
  int newsTimeoutMs_ = 10000;
  QNetworkAccessManager* network_ = nullptr;
  QString webAddress_;
  QLabel* statusLabel_ = nullptr;
  QLabel* readOnlyLabel_ = nullptr;
  QList<QKeySequence> menuShortcuts_;  // the menu items' own keys
  SheetContext* sheetContext_ = nullptr;
  AccountsServices* accountsServices_ = nullptr;
  StockDialogs* stockDialogs_ = nullptr;
  AccountsDialogs* accountsDialogs_ = nullptr;
  std::vector<Sheet*> sheets_;  // in the order of the pages
  QWidget* shownPage_ = nullptr;
  bool shown_ = false;
};

// The main window, made once by the login (wireLogin) and kept for the run.
extern TFrm_shopmanage* Frm_shopmanage;

class Tfrmjxclogin;
// Lets `login` make the main window on a successful login and close with it.
void wireLogin(Tfrmjxclogin& login);
