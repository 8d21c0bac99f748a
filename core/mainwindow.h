#pragma once
// The main window, one class for the whole program. This file holds its frame: the page
// control with the thirteen tab sheets (their tabs hidden; sheets are reached through the
// toolbar and the menus), the toolbar, the main menu, the status line with its news
// ticker, the shared queries, the current user with the rights, and the tool menu items.
// Each tab sheet's widgets and handlers (with the toolbar buttons and menu items that
// open it) are declared below in a block of their own and defined in a file of their
// own, mainwindow_<sheet>.cpp.

#include "core/news.h"
#include "core/rights.h"
#include "core/settings.h"
#include "platform/db/query.h"

#include <QMainWindow>
#include <QUrl>

#include <functional>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QNetworkAccessManager;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;
class TFrmabout;
class TFrmWLDW;

namespace grid {
class DBGridEh;
}

// Used by the 库存利润 block.
class QComboBox;
class QDateEdit;
class RadioGroup;
namespace cascade {
class ProductCascade;
}
namespace stocktab {
class KeyMap;
class LowStockDelegate;
}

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
  // they do not keep another tab sheet's columns; the show handlers call it before they
  // reopen ADOQ. Each list registers the clearing of its own columns.
  void clearcolumns();
  void addClearColumnsHook(std::function<void()> hook);

  // Title clicks on this list sort its query: ascending first, then each further click
  // on the same column reverses the order.
  void bindTitleSort(grid::DBGridEh* grid);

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

  // The settings file, opened once at creation; the handlers of every tab sheet use it.
  TIniSettings FIniFile;

  // Shared list query of the lists, and scratch query for look-ups and single rows.
  db::Query ADOQ;
  db::Query ADOQRK;
  // Queries of the printing and of the stock and statistics sheets.
  db::Query ADOQfz;
  db::Query ADOQkc;
  db::Query ADOCKTJ;
  db::Query ADOQMS;
  db::Query adoqMX;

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

 protected:
  // Every program the window starts and every document or page it opens goes through
  // these two; the results are ignored by the callers.
  virtual bool startProgram(const QString& program, const QStringList& arguments = {});
  virtual bool openExternal(const QUrl& url);

  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

  QString FUserId;    // trimmed id typed at the login
  QString FUserName;  // the user's userName, or "超级用户"

  // ---- 库存利润 (spSkinTabSheet3): stock and product profit ------------------------------
  // Defined in stock/mainwindow_stock.cpp.
 public:
  grid::DBGridEh* DBGridEh3 = nullptr;  // the list, on ADOQkc
  QGroupBox* spSkinGroupBox19 = nullptr;  // the tab's toolbar, captioned by the view
  QComboBox* ckkc = nullptr;              // warehouse of the shortcuts
  QPushButton* BFindCKCX = nullptr;       // 确定(Enter)
  QPushButton* SBKCALL = nullptr;         // 全部商品本年统计(F6)
  QPushButton* sbqbspbytj = nullptr;      // 全部商品本月统计(F7)
  QPushButton* BtnFindXSTJ = nullptr;     // 查询(F5)
  QPushButton* BTKCSPLR = nullptr;        // product-profit view: 按商品统计利润
  QPushButton* btKHLR = nullptr;          // 按客户统计利润
  QPushButton* btspyglr = nullptr;        // 按员工统计利润
  QPushButton* btspygTC = nullptr;        // 按员工销售提成
  QPushButton* BGGSPKC = nullptr;         // stock view: this view again
  QPushButton* BGGCKKC = nullptr;         // 各仓库库存
  QCheckBox* RBXSCB = nullptr;            // 显示销售成本统计 (setting XSCB)
  QCheckBox* Rbkcbj = nullptr;            // 是否设置库存报警数量 (setting kcbj)
  QWidget* plkcbj = nullptr;              // the alarm quantity panel
  QLineEdit* EDKCSL = nullptr;            // alarm quantity (setting kcsl)
  QPushButton* spSkinButton10 = nullptr;  // 导出EXCEL(F8)
  QPushButton* spSkinButton9 = nullptr;   // 打印(F9)

  QWidget* PanelFind = nullptr;  // the find panel, hidden until 查询(F5)
  QComboBox* Com_productClassXSTJ = nullptr;
  QComboBox* Com_productXSTJ = nullptr;
  QComboBox* Com_modelXSTJ = nullptr;
  QComboBox* Com_numberXSTJ = nullptr;
  QComboBox* Com_kh2 = nullptr;   // 客户
  QComboBox* Com_chr2 = nullptr;  // 出货人
  QComboBox* comckkc = nullptr;   // warehouse of the query
  RadioGroup* RGCKIFALL = nullptr;  // item 1: all warehouses beside the chosen one
  QGroupBox* AKCCX = nullptr;       // stock above, equal to, below zero: items AKCCX_0..2
  RadioGroup* RB_SeltimeTypeXstj = nullptr;  // period kind
  QLabel* spSkinLabel15 = nullptr;           // 请选择(必填)
  QDateEdit* com_seldayXSTJ = nullptr;
  QComboBox* com_seltimeXSTJ = nullptr;  // month (按月查询) or year (按年查询)
  QWidget* pansely = nullptr;
  QComboBox* cbbcomyear = nullptr;  // year of 按月查询
  QWidget* PnlAsjdCx = nullptr;
  QDateEdit* DateEditFrom = nullptr;
  QDateEdit* DateEditTo = nullptr;
  QCheckBox* rgwqkc = nullptr;  // past stock
  QPushButton* ButXstjFind = nullptr;     // 查询(F6)
  QPushButton* SBbykc = nullptr;          // 全部商品本月统计(F2)
  QPushButton* spSkinButton11 = nullptr;  // 取消(ESC)

  // false: product-profit view; true: stock view.
  bool FStockViewMode = false;
  // 1 while a shortcut runs the query for all products, else 0.
  int FAllProducts = 0;
  // Words of the last query, read by the titles and by printing.
  QString FPeriodCaption;
  QString FPeriodTitle;
  QString FPartyTitle;
  QString FSalesPeriodTitle;
  QString FWarehouseCaption;

  QCheckBox* stockSignBox(int index) const;  // item of AKCCX
  // The day the period presets count from; the system date unless a test sets one.
  void setStockClock(std::function<QDate()> today) { stockToday_ = std::move(today); }
  stocktab::LowStockDelegate* lowStockAlarm() const { return lowStockAlarm_; }

 public slots:
  void SBKCLRClick();  // the product-profit view
  void sbkcckClick();  // the stock view
  void spSkinTabSheet3Show();
  void BtnFindXSTJClick();
  void ButXstjFindClick();
  void spSkinButton11Click();
  void RB_SeltimeTypeXstjClick();
  void SBbykcClick();
  void SBKCALLClick();
  void sbqbspbytjClick();
  void BFindCKCXClick();
  void AKCCXClick();
  void RbkcbjClick();
  void EDKCSLChange();
  void EDKCSLExit();
  void RBXSCBClick();

 private:
  void buildStockSheet();
  void buildStockFindPanel();
  void mapStockKeys();
  void openStockView(bool stockView);
  // A shortcut: all products of this month or this year.
  void runAllProducts(int periodKind, bool warehouseFromShortcut);
  void applyStockColumns(bool withRows);
  void refreshLowStockAlarm();
  std::function<QDate()> stockToday_;
  stocktab::KeyMap* stockKeys_ = nullptr;
  stocktab::KeyMap* stockFindKeys_ = nullptr;
  stocktab::LowStockDelegate* lowStockAlarm_ = nullptr;
  cascade::ProductCascade* stockCascade_ = nullptr;
  bool analysisIndexesChecked_ = false;
  // ---- end of 库存利润 ----------------------------------------------------------------

  // ---- 员工管理 (spSkinTabSheet4): users and rights -------------------------------------
  // Defined in mainwindow_users.cpp.
 public:
  grid::DBGridEh* DBGridEh4 = nullptr;  // the users, on ADOQ
  QPushButton* Button_add = nullptr;     // 增加
  QPushButton* Button_change = nullptr;  // 修改
  QPushButton* Button_dele = nullptr;    // 删除
  QWidget* pan_usermaneage = nullptr;    // the user panel, hidden until 增加 or 修改
  QLineEdit* Edit_userId = nullptr;
  QLineEdit* Edit_userPass = nullptr;
  QLineEdit* Edit_userName = nullptr;
  QGroupBox* Group_UserRight = nullptr;  // the thirteen granting rights, items Group_UserRight_0..12
  QCheckBox* ChectEdit = nullptr;
  QCheckBox* CheckHK = nullptr;
  QCheckBox* Checkckqtyh = nullptr;
  QCheckBox* Checkggyh = nullptr;
  QCheckBox* Checkdb = nullptr;
  QCheckBox* Checkggrq = nullptr;
  QCheckBox* checkDRexcel = nullptr;
  QCheckBox* checkDCexcel = nullptr;
  QPushButton* but_sure = nullptr;    // caption "增加" or "修改": the panel's mode
  QPushButton* but_cancel = nullptr;  // 取消
  QCheckBox* CheckFKC = nullptr;      // 不允许负库存出货: mirror of cjyhpwd.fkc
  QCheckBox* ckdkqk = nullptr;        // 退货自动抵扣欠款: mirror of the setting zddkqk

  // Item `index` of Group_UserRight.
  QCheckBox* userRightItem(int index) const;
  // userId of the row last clicked; empty until a row is clicked, kept by a delete.
  const QString& selectedUserId() const { return FSelectedUserId; }

 public slots:
  void SBYGGLClick();
  void spSkinTabSheet4Show();
  void Button_addClick();
  void Button_changeClick();
  void Button_deleClick();
  void DBGridEh4CellClick();
  void but_sureClick();
  void but_cancelClick();
  void CheckFKCClick();
  void ckdkqkClick();

 private:
  void buildUsersSheet();
  void copyUserRowToPanel();
  // Writes the panel into the current ADOQ row (in the edit or insert state).
  void writePanelToUserRow(bool withId);
  void reopenUsers(const QString& userId);
  QString FSelectedUserId;
  // ---- end of 员工管理 ----------------------------------------------------------------

 private:
  void buildPages();
  void buildToolBar();
  void buildMenus();
  void readCurrentUser(const QString& loginUserText);
  QToolButton* addToolButton(const char* name, const QString& caption);
  QAction* addItem(QMenu* menu, const char* name, const QString& caption, const QKeySequence& key = {});
  QMenu* addGroup(const char* name, const QString& caption);
  void startIfPresent(const QString& path);

  db::Connection& conn_;
  NewsTicker news_;
  QString newsUrl_;
  int newsTimeoutMs_ = 10000;
  QNetworkAccessManager* network_ = nullptr;
  QString webAddress_;
  QLabel* statusLabel_ = nullptr;
  bool shown_ = false;
  std::vector<std::function<void()>> clearColumnsHooks_;
};
