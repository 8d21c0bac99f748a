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
#include "goods/recordlists.h"
#include "platform/db/query.h"
#include "platform/print/gridprinter.h"

#include <QEvent>
#include <QMainWindow>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

class EntryCombo;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QPlainTextEdit;
class QRadioButton;
class TFrmckgl;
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
class SheetContext;
class TFrmabout;
class TFrmGSSZ;
class TFrmWLDW;

namespace grid {
class DBGridEh;
}
namespace entry {
class EntryPanel;
struct EntryHooks;
}
namespace recordlists {
class RangeMenu;
class TFindPanel;
}

class RadioGroup;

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

  // What every tab sheet sees of the window.
  SheetContext& sheetContext() const { return *sheetContext_; }

  // The tab sheets, one class each (made by the constructor), each filling its page.
  // ---- sheets of goods/ ----
  // ---- end of sheets of goods/ ----
  // ---- sheets of stock/ ----
  class StockProfitSheet* stockProfitSheet = nullptr;        // 库存利润
  class WarehouseStockSheet* warehouseStockSheet = nullptr;  // 各仓库库存
  class SalesStatsSheet* monthlySalesSheet = nullptr;        // 月销售统计
  class SalesStatsSheet* dailySalesSheet = nullptr;          // 日销售统计
  class SalesStatsSheet* employeeSalesSheet = nullptr;       // 员工销售统计
  class SalesStatsSheet* customerSalesSheet = nullptr;       // 客户销售统计
  class PartyProfitSheet* customerProfitSheet = nullptr;     // 客户利润
  class PartyProfitSheet* staffProfitSheet = nullptr;        // 员工销售业绩
  // 仓库管理, 仓库调拨, 导出/导入仓库数据 and 员工提成.
  class StockDialogs* stockDialogs = nullptr;
  // ---- end of sheets of stock/ ----
  // ---- sheets of accounts/ ----
  class PartnerSheet* partnerSheet() const { return partnerSheet_; }           // spSkinTabSheet7
  class IncomeBookSheet* incomeBookSheet() const { return incomeBookSheet_; }  // spSkinTabSheet8
  // The debt statistics and message windows of the menus.
  class AccountsDialogs* accountsDialogs() const { return accountsDialogs_; }
  // The debt statistics buttons of the sales statistics sheets: the windows of the menu
  // items N39 and N40 (accounts/mainwindow_accounts.cpp).
  void KHQKTJClick();
  void GHSQKTJClick();
  // Peotype the entry sheets name before they add a partner; the partner sheet keeps its own.
  int FPartnerType = 1;

 private:
  PartnerSheet* partnerSheet_ = nullptr;
  IncomeBookSheet* incomeBookSheet_ = nullptr;
  AccountsDialogs* accountsDialogs_ = nullptr;

 public:
  // ---- end of sheets of accounts/ ----
  // ---- sheets of core/ ----
  class UsersSheet* usersSheet() const { return usersSheet_; }  // spSkinTabSheet4

 private:
  UsersSheet* usersSheet_ = nullptr;

 public:
  // ---- end of sheets of core/ ----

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

 protected:
  // Every program the window starts and every document or page it opens goes through
  // these two; the results are ignored by the callers.
  virtual bool startProgram(const QString& program, const QStringList& arguments = {});
  virtual bool openExternal(const QUrl& url);

  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

  QString FUserId;    // trimmed id typed at the login
  QString FUserName;  // the user's userName, or "超级用户"



  // ---- 采购进货 (spSkinTabSheet1) and 销售出货 (spSkinTabSheet2): goods in and out --------
  // The entry panels, their lists and the toolbar and menu items that open them. Defined
  // in goods/mainwindow_purchase.cpp and goods/mainwindow_sales.cpp; the logic both
  // panels share is goods/entrypanel.
 public:
  // Purchase: entry panel (spSkinGroupBox12 / spSkinPanel15).
  QGroupBox* spSkinGroupBox12 = nullptr;
  QWidget* spSkinPanel15 = nullptr;
  EntryCombo* Com_productClass = nullptr;
  EntryCombo* Com_product = nullptr;
  EntryCombo* Com_model = nullptr;
  EntryCombo* Com_number = nullptr;
  QLineEdit* Edit_productcount = nullptr;
  QLineEdit* Edit_productmoney = nullptr;
  QLineEdit* Edit_sum = nullptr;
  QLineEdit* Edit_sumYF = nullptr;
  QComboBox* com_ck = nullptr;
  EntryCombo* Com_Ghs = nullptr;
  QDateEdit* Edit_Date = nullptr;
  QComboBox* Com_jhr = nullptr;
  QPlainTextEdit* memo_rk = nullptr;
  QLabel* spSkinLabel3 = nullptr;   // date caption
  QLabel* spSkinLabel4 = nullptr;   // price caption
  QLabel* spSkinLabel5 = nullptr;   // quantity caption
  QLabel* spSkinLabel50 = nullptr;  // clerk caption
  QLabel* lcgyf = nullptr;          // paid caption
  QLabel* lcgqk = nullptr;          // owed caption
  QLabel* cgqkje = nullptr;         // owed amount
  QLabel* Labghsqkje = nullptr;     // debt text
  QLabel* labkccg = nullptr;        // stock
  QCheckBox* cgxskc = nullptr;      // 显示库存
  QPushButton* cgdkqk = nullptr;    // 抵扣欠款 / 不抵扣欠款
  QPushButton* spSkinSpeedButton1 = nullptr;  // 查找商品(F11)
  QPushButton* spSkinButton13 = nullptr;      // 新添供货商(F12)
  QPushButton* ADDCK = nullptr;               // 新添仓库
  QPushButton* Button_in = nullptr;           // 增加(F2)
  QPushButton* Button_del = nullptr;          // 删除(F3)
  QPushButton* BtnEditRK = nullptr;           // 修改(F4)
  // Purchase: list and its tool buttons.
  QGroupBox* GPCG = nullptr;
  grid::DBGridEh* DBGridEh1 = nullptr;
  QWidget* PLJHandTH = nullptr;
  QRadioButton* RGJJH = nullptr;
  QRadioButton* RGJHandTH = nullptr;
  QToolButton* But_findall1 = nullptr;     // 全部记录(F6), its arrow the range popup POPCGJL
  QToolButton* btnsavecgcolumn = nullptr;  // 保存列宽, its arrow SPSAVECOLUMN
  QPushButton* Button_find = nullptr;      // 查询(F5)
  QToolButton* Btn_ExcelRK = nullptr;      // 导入/出 EXCEL(F8)
  QToolButton* BCGPL = nullptr;            // 批量增加/修改, its arrow CGAddPopmenu
  QPushButton* btncghk = nullptr;          // 还供货商款(F7)
  QToolButton* sbcgdy = nullptr;           // 打印(F9), its arrow the print popup MenuSpckPrint
  QPushButton* sbcgsjbb = nullptr;         // 设计报表(F10)
  QPushButton* BTGHSGL = nullptr;          // 供货商管理
  recordlists::TFindPanel* Panel_find1 = nullptr;  // the find panel, hidden until 查询(F5)
  QCheckBox* RBCGQK = nullptr;                     // 查询尚未付清货款的欠款记录, on the find panel

  // Sales: entry panel (spSkinGroupBox13 / spSkinPanel14).
  QGroupBox* spSkinGroupBox13 = nullptr;
  QWidget* spSkinPanel14 = nullptr;
  QLineEdit* Edit_productNumber = nullptr;
  QLabel* Edit_productClass = nullptr;
  QLabel* Edit_product = nullptr;
  QComboBox* Edit_productmodul = nullptr;
  QLineEdit* CEdit_productcount = nullptr;
  QLineEdit* CEdit_productmoney = nullptr;
  QLineEdit* CEdit_sumHJ = nullptr;
  QLineEdit* CEdit_sum = nullptr;
  EntryCombo* Com_Kh = nullptr;
  QDateEdit* cEdit_Date = nullptr;
  QComboBox* Com_chr = nullptr;
  QComboBox* Com_xck = nullptr;
  QPlainTextEdit* memo_ck = nullptr;
  QLabel* spSkinLabel10 = nullptr;  // date caption
  QLabel* spSkinLabel11 = nullptr;  // price caption
  QLabel* spSkinLabel12 = nullptr;  // quantity caption
  QLabel* spSkinLabel49 = nullptr;  // clerk caption
  QLabel* lxsyf = nullptr;
  QLabel* lxsqk = nullptr;
  QLabel* edqkje = nullptr;
  QLabel* Labkhqkje = nullptr;
  QLabel* Labkc = nullptr;
  QLabel* lbxgxsrq = nullptr;  // the date lock notice
  QCheckBox* xsxskc = nullptr;
  QPushButton* xsdkqk = nullptr;
  QPushButton* But_FCode = nullptr;       // 查找商品(F11)
  QPushButton* spSkinButton15 = nullptr;  // 新添客户(F12)
  QPushButton* ADDCKXS = nullptr;         // 新添仓库
  QPushButton* cButton_in = nullptr;
  QPushButton* cButton_del = nullptr;
  QPushButton* BtnEditCK = nullptr;
  // Sales: list and its tool buttons.
  QGroupBox* GPXS = nullptr;
  grid::DBGridEh* DBGridEh2 = nullptr;
  QWidget* PLCHandTH = nullptr;
  QRadioButton* RGJCH = nullptr;
  QRadioButton* RGCHandTH = nullptr;
  QToolButton* But_findall = nullptr;
  QToolButton* btnsavexscolumn = nullptr;
  QPushButton* cButton_find = nullptr;
  QToolButton* Btn_ExcelcK = nullptr;
  QToolButton* BXSPL = nullptr;  // its arrow XSAddPopmenu
  QPushButton* btnhyhk = nullptr;        // 客户还款(F7)
  QToolButton* cButton_spint = nullptr;  // 打印(F9), its arrow MenuSpckPrint
  QPushButton* sbxschsjbb = nullptr;     // 设计报表(F10)
  QPushButton* btkhgl = nullptr;         // 客户管理
  recordlists::TFindPanel* Panel_find = nullptr;
  QCheckBox* RBQK = nullptr;

  // Shared by both lists' buttons.
  QMenu* SPSAVECOLUMN = nullptr;
  QMenu* MenuSpckPrint = nullptr;  // the print popup of 打印(F9)
  TFrmckgl* Frmckgl = nullptr;  // the warehouse dialog, made on first use

  // The state of the two panels (fields of the trading rules).
  int FPurchaseMode = 0;  // 1 goods in, 2 purchase return, 0 none
  int FSalesMode = 0;     // 1 goods out, 2 sales return, 0 none
  bool FNoNegativeStock = false;
  bool FAutoOffsetDebt = false;
  QString FPurchaseStock;
  QString FSalesStock;
  double FPartnerOwedAfter = 0;
  double FPartnerOwed = 0;
  QString FSelectedId;
  bool FLoadingRow = false;

  entry::EntryPanel* purchasePanel() const { return purchasePanel_; }
  entry::EntryPanel* salesPanel() const { return salesPanel_; }
  recordlists::RecordList* purchaseList() const { return purchaseList_.get(); }
  recordlists::RecordList* salesList() const { return salesList_.get(); }
  recordlists::RangeMenu* purchaseRanges() const { return purchaseRanges_; }
  recordlists::RangeMenu* salesRanges() const { return salesRanges_; }

  // The rules of the panels under their own names: the offset of a return against the
  // partner's debt `debt`, and the debt texts.
  void ApplySupplierDebtOffset(double debt);
  void ApplyCustomerDebtOffset(double debt);
  void ShowSupplierDebt();
  void ShowCustomerDebt();
  void ShowSupplierDebtOfRow(double rowOwed);
  void ShowCustomerDebtOfRow(double rowOwed);

  // The list loaders: year text Y ("0" all time) and period text P ("0", a month, or
  // "month-day").
  void LoadPurchaseList(const QString& year, const QString& period);
  void LoadSalesList(const QString& year, const QString& period);

 public slots:
  void SBCgjhClick();
  void MenuItem1Click();
  void MenuItem2Click();
  void spSkinTabSheet1Show();
  void cgsheetinit();
  void Button_inClick();
  void BtnEditRKClick();
  void Button_delClick();
  void DBGridEh1CellClick();
  void Com_productClassChange();
  void Com_productChange();
  void Com_modelChange();
  void Com_numberChange();
  void Com_numberExit();
  void Com_productClassClick();
  void Com_productClick();
  void Com_modelClick();
  void Com_productClassDropDown();
  void Com_productDropDown();
  void Com_modelDropDown();
  void com_ckChange();
  void spSkinButton13Click();
  void ADDCKClick();
  void spSkinSpeedButton1Click();
  void Button_findClick();

  void SBXschClick();
  void MenuItem3Click();
  void MenuItem4Click();
  void spSkinTabSheet2Show();
  void xssheetinit();
  void cButton_inClick();
  void BtnEditCKClick();
  void cButton_delClick();
  void DBGridEh2CellClick();
  void Edit_productNumberChange();
  void Edit_productmodulChange();
  void Com_xckChange();
  void But_FCodeClick();
  void cButton_findClick();
  void spSkinButton15Click();
  void ADDCKXSClick();

 private:
  void buildPurchaseSheet();
  void buildSalesSheet();
  // The design names and captions of each sheet, and what the code both share does with
  // them (mainwindow_entry.cpp).
  struct EntrySheetDesign;
  static const EntrySheetDesign& purchaseDesign();
  static const EntrySheetDesign& salesDesign();
  void buildEntrySheet(const EntrySheetDesign& d);
  // Row 0 of the panel, the product boxes of the side, connected; the hooks reaching them.
  entry::EntryHooks buildPurchaseProduct(QWidget* panel);
  entry::EntryHooks buildSalesProduct(QWidget* panel);
  void openGoodsSheet(const EntrySheetDesign& d);
  void openReturnSheet(const EntrySheetDesign& d);
  void entrySheetShown(const EntrySheetDesign& d, const EntrySheetDesign& other);
  // cgsheetinit / xssheetinit; `product` does the side's own part.
  void initialiseEntrySheet(const EntrySheetDesign& d, const std::function<void()>& product);
  void buildEntryShared();
  // Runs `handler` on the event of that type reaching `target`.
  void onEvent(QObject* target, QEvent::Type type, std::function<void()> handler);
  void pickFirst(EntryCombo* box, void (TFrm_shopmanage::*click)());
  void fillProductBox(EntryCombo* box, const QStringList& items);
  void productTypeAhead(EntryCombo* box, const QStringList& matches, EntryCombo* next,
                        const std::function<QStringList()>& nextItems);
  void showSalesProduct(const QString& code);
  entry::EntryPanel* purchasePanel_ = nullptr;
  entry::EntryPanel* salesPanel_ = nullptr;
  std::unique_ptr<recordlists::RecordList> purchaseList_;
  std::unique_ptr<recordlists::RecordList> salesList_;
  recordlists::RangeMenu* purchaseRanges_ = nullptr;
  recordlists::RangeMenu* salesRanges_ = nullptr;
  // ---- end of 采购进货 and 销售出货 ------------------------------------------------------

 private:
  void buildPages();
  // Lays `sheet` out to fill `page` (a page of pagecontrol_xz).
  static void fillPage(QWidget* page, QWidget* sheet);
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
  SheetContext* sheetContext_ = nullptr;
  bool shown_ = false;
  std::vector<std::function<void()>> clearColumnsHooks_;

  // ---- 还款: debt repayment -------------------------------------------------------------
  // The repayment buttons of the purchase and sales sheets (F7) with their drop-down menus.
  // Defined in accounts/mainwindow_repayment.cpp; the window is accounts/frmhk.
 public:
  class TFrmHK* FrmHK = nullptr;        // the repayment window, made on first use, kept for the run
  QToolButton* btncghkArrow = nullptr;  // drop-down of btncghk: MenuItem10, MenuItem11
  QToolButton* btnhyhkArrow = nullptr;  // drop-down of btnhyhk: MenuItem8, MenuItem9

 public slots:
  void btncghkClick();  // 还供货商款
  void btnhyhkClick();  // 客户还款

 private:
  // Connects a sheet's repayment button and puts its drop-down beside it.
  void buildRepaymentLauncher(QPushButton* payBack);
  void runRepayment(bool supplier);
  // ---- end of 还款 --------------------------------------------------------------------
  // ---- 数据管理 (menu): backup and restore of the database file ------------------------
  // The items NSJBF 数据备份 and NSJHY 数据还原. Defined in core/mainwindow_backup.cpp; the
  // file work is core/backup.
 public slots:
  void NSJBFClick();  // 数据备份
  void NSJHYClick();  // 数据还原

 protected:
  // The save and open dialogs (SaveDialog1, OpenDialog1); an empty text is a cancel.
  virtual QString chooseBackupFile(const QString& suggestedName);
  virtual QString chooseRestoreFile();

 private:
  void buildBackupMenu();
  // ---- end of 数据管理 ----------------------------------------------------------------

  // ---- 打印 (采购进货, 销售出货): documents and list reports ------------------------------
  // 单据打印 MenuItem7, 报表打印 N26 and 打印设计器 N27 of the print popup MenuSpckPrint;
  // the 打印(F9) buttons sbcgdy and cButton_spint; 设计报表(F10) sbcgsjbb and sbxschsjbb.
  // Defined in goods/mainwindow_docprint.cpp and stock/mainwindow_listprint.cpp; the rules
  // are goods/docprint.
 public:
  // Prints the document with this 单据号 from the list on screen (ADOQ, reopened by the
  // caller after a batch check-out) with the template of the current mode. Failures
  // reach the caller; the list's filter is cleared on every path.
  void PrintBill(const QString& billNumber);

 public slots:
  void MenuItem7Click();      // 单据打印
  void N27Click();            // 打印设计器, 设计报表(F10)
  void cButton_spintClick();  // 打印(F9), 报表打印

 private:
  // The list grid of the entry sheet in use: DBGridEh2 in a sales mode, else DBGridEh1 in
  // a purchase mode, else null.
  grid::DBGridEh* entryPrintGrid() const;
  // The document of 单据打印 (withOwed) or of the designer: everything up to showing it.
  // False when there is nothing to show.
  bool prepareDocument(bool forDesigner);
  // After a printout: the entry sheet of the mode initialised again, else the 库存利润
  // list of all products this month.
  void refreshAfterPrint();
  // ---- end of 打印 ----------------------------------------------------------------------
  // ---- 导入/出EXCEL (采购进货, 销售出货): spreadsheet import and list export ----
  // The drop-down PopEXCEL of the entry sheets' spreadsheet buttons (shared by Btn_ExcelRK
  // and Btn_ExcelcK) and the buttons' own clicks (export of the list). Defined in
  // accounts/mainwindow_import.cpp.
 public:
  QMenu* PopEXCEL = nullptr;  // 导出EXCEL (MenuDCEXECEL), 导入EXCEL (MenuDREXECEL)

 public slots:
  void MenuDREXECELClick();  // 导入EXCEL of every sheet: the import window with the sheet's template
  void MenuDCEXECELClick();  // 导出EXCEL and the buttons' clicks: the active sheet's list

 private:
  void buildExcelImport();
  // ---- end of 导入/出EXCEL --------------------------------------------------------------
  // ---- 批量增加/修改 (spSkinTabSheet1, spSkinTabSheet2): batch documents opened and saved --
  // The menu button 批量增加/修改 of each entry sheet opens the batch window (goods/batchsales.h,
  // goods/batchpurchase.h) for a new document or for the document of the selected list row,
  // and saves what it staged through goods/batchcheckout. Defined in
  // goods/mainwindow_batchsave.cpp.
 public:
  QMenu* XSAddPopmenu = nullptr;  // 批量增加 / 批量修改 of BXSPL
  QMenu* CGAddPopmenu = nullptr;  // of BCGPL
  QAction* XSADDPLMenu = nullptr;
  QAction* XSEDITPLMenu = nullptr;
  QAction* CGADDPLMenu = nullptr;
  QAction* CGEDITPLMenu = nullptr;
  QString FBillNumber;       // the number of the document last opened
  int FBatchNumberMade = 0;  // 1: 批量修改 gave the selected row a new number
  // Shows a batch window modally and returns its result; tests replace it to drive the
  // window without waiting on it. Empty: QDialog::exec.
  static std::function<int(class TBatchDocument&)>& batchWindowRunner();
 public slots:
  void XSADDPLMenuClick();
  void XSEDITPLMenuClick();
  void CGADDPLMenuClick();
  void CGEDITPLMenuClick();
  void BtnXSPLADDClick();

 private:
  void buildBatchSave();
  void addBatchDocument(bool sales);
  void changeBatchDocument(bool sales);
  // The check-out of a window closed with 结帐; false (after telling the user) on failure.
  bool saveBatchDocument(TBatchDocument& window, bool replacing);
  // ---- end of 批量增加/修改 -------------------------------------------------------------
};
