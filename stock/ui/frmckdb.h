#pragma once
// The transfer window "仓库调拨": moves of goods from one warehouse to another (rows of
// ckdb). Lists them by record range or by a combined search, adds, changes and deletes them
// (the rules are stock/transfer_rules.h), prints them as a transfer document, exports them
// to a spreadsheet and hands the import to the spreadsheet import window. The main window
// makes it once and copies the user's rights into the public fields before every show.

#include <QDialog>
#include <functional>
#include <optional>

#include "core/settings.h"
#include "goods/periodfilter.h"
#include "platform/db/query.h"
#include "stock/transfer_rules.h"
#include "widgets/chosenrow.h"

class QAction;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class RadioGroup;
class TFrmckgl;

namespace grid {
class DBGridEh;
}

class TFrmCKDB : public QDialog {
  Q_OBJECT
 public:
  // `warehouseDialog` is the shared warehouse dialog; without one the window makes its own.
  TFrmCKDB(db::Connection& conn, TFrmckgl* warehouseDialog = nullptr, QWidget* parent = nullptr);
  ~TFrmCKDB() override;

  // Set by the caller before every show.
  bool FNoImportExcel = false;
  bool FNoExportExcel = false;
  bool FCanManageWarehouses = false;
  bool FOwnRecordsOnly = false;
  bool FFixedHandler = false;
  bool FNoEdit = false;
  bool FHideTransferPrice = false;
  bool FTodayOnly = false;
  QString FUserName;

  // What 导入EXCEL runs once the right is tested: given the kind "仓库调拨" and the
  // one-row template statement, it imports and answers true when rows were taken. The
  // program puts the spreadsheet import window of the frame (StockDialogs); unset, nothing
  // is imported.
  using Importer = std::function<bool(QWidget* parent, const QString& kind, const QString& templateSql)>;
  void setImporter(Importer importer) { importer_ = std::move(importer); }

  // The day the panel and the range commands count from; the system date unless set.
  void setClock(TodayClock today) { today_ = std::move(today); }

  db::Query ADOQck;  // the list; the grid shows it
  TIniSettings FIniFile;
  TFrmckgl* Frmckgl;

  // Toolbar.
  QPushButton* cButton_in;         // 增加
  QPushButton* BtnEditCK;          // 修改
  QPushButton* cButton_del;        // 删除
  QPushButton* Button_find;        // 查询
  QPushButton* spSkinButton9;      // 打印
  QPushButton* sbxschsjbb;         // 设计报表(F9)
  QToolButton* But_findall;        // 全部记录, its arrow the range menu POPXSJL
  QToolButton* spSkinMenuButton1;  // 导入/出EXCEL(F8), its arrow PopEXCEL
  QMenu* POPXSJL;
  QAction* qbxsjl;  // 全部记录
  QAction* jrxsjl;  // 今日记录
  QAction* byxsjl;  // 本月记录
  QAction* bnxsjl;  // 本年记录
  QAction* syxsjl;  // 上月记录
  QAction* qnxsjl;  // 去年记录
  QAction* xsmrfw;  // 设置销售界面默认显示记录范围
  QMenu* PopEXCEL;
  QAction* MenuItem12;    // 导出EXCEL
  QAction* MenuDREXECEL;  // 导入EXCEL
  QLabel* tipLabel;

  // Entry panel.
  QComboBox* Com_dcck;  // source
  QComboBox* Com_drck;  // destination
  QPushButton* ADDCK;   // 新添仓库 of the source
  QPushButton* ADDCK1;  // 新添仓库 of the destination
  QDateEdit* Datedb;
  QLineEdit* DBSL;  // quantity
  QLineEdit* Edit_productmoney;
  QLineEdit* Edit_productNumber;
  QLabel* Edit_productClass;
  QLabel* Edit_product;
  QComboBox* Edit_productmodul;
  QComboBox* szjsr;        // handler
  QLineEdit* edbz;         // remark
  QPushButton* But_FCode;  // 查找商品
  QLabel* Labkc;           // stock of the product in the source
  QLabel* lbxgxsrq;        // the today-only note

  // List.
  QGroupBox* gpxs;
  grid::DBGridEh* DBGridEh2;

  // Find panel.
  QWidget* PanelFind;
  QComboBox* comdcckcx;
  QComboBox* comdRckcx;
  QComboBox* Comjsr;
  QLineEdit* cxbz;
  QComboBox* Com_productClass;
  QComboBox* Com_product;
  QComboBox* Com_model;
  QComboBox* Com_number;
  RadioGroup* RB_SeltimeType1;
  QLabel* spSkinLabel15;  // 请选择(必填)
  QDateEdit* com_selday1;
  QComboBox* com_seltime1;  // month (按月查询) or year (按年查询)
  QWidget* cgpansely;
  QComboBox* cgcbbcomyear;  // year of 按月查询
  QWidget* PnlAsjdCxJH;
  QDateEdit* DateEditFromJH;
  QDateEdit* DateEditToJH;
  QPushButton* ButXstjFind;     // 查询
  QPushButton* spSkinButton11;  // 取消

  // State.
  bool FCheckStock = false;
  QString FCurrentStock;
  ChosenRow FSelectedId{QStringLiteral("id")};  // the list row 修改 and 删除 act on
  std::optional<transfer::Sql> FLastFilter;

  // Resets the entry panel and shows the default range.
  void ResetEntry();
  // The range list: Y "0" all; M "0" the year; M a month; M "month-day" one day.
  void LoadTransfers(const QString& year, const QString& monthDay);

 public slots:
  void cButton_inClick();
  void BtnEditCKClick();
  void cButton_delClick();
  void DBGridEh2CellClick();
  void Button_findClick();
  void ButXstjFindClick();
  void spSkinButton11Click();
  void RB_SeltimeType1Click();
  void But_findallClick();
  void runRange(int index);  // items 0 to 5 of POPXSJL
  void xsmrfwClick();
  void spSkinButton9Click();
  void sbxschsjbbClick();
  void MenuItem12Click();
  void MenuDREXECELClick();
  void But_FCodeClick();
  void Edit_productNumberChange();
  void Edit_productmodulChange();
  void Com_dcckChange();
  void Com_dcckClick();
  void Com_drckClick();
  void ADDCKClick();
  void ADDCK1Click();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Importer importer_;
  void buildToolbar();
  void buildEntryPanel();
  void buildFindPanel();
  void formatGrid();
  void openList(const transfer::Sql& sql);
  void setRowButtons(bool enabled);
  // After a written add or change: says `done` and empties the panel.
  void finishWrite(const QString& done);
  // The user as the transfer gate judges him: the public fields.
  gate::Actor actor() const;
  void showPriceAndStock(bool price);
  void showStock();
  void AddWarehouse(QComboBox* target);
  void fillProductBox(QComboBox* box, const QStringList& items);
  transfer::TransferInput panelInput() const;
  QString ownHandler() const;
  QDate today() const { return today_(); }

  db::Connection& conn_;
  TodayClock today_ = systemToday;
  std::vector<QAction*> rangeItems_;
};
