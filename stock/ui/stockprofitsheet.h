#pragma once
// The 库存利润 tab sheet: one row per product with its purchases, transfers, sales, stock,
// stock value, cost of sales and profit, in the stock view (库存查看) or the product-profit
// view (商品利润); the shortcuts for all products of this month or year, the find panel,
// the low-stock alarm, the cost-of-sales switch and the report printing of the list. The
// statement itself is stock/stock_profit_query.h.

#include <QDate>
#include <functional>

#include "platform/db/query.h"
#include "widgets/sheet.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class RadioGroup;
namespace cascade {
class ProductCascade;
}
namespace stocktab {
class KeyMap;
class LowStockDelegate;
}  // namespace stocktab

class StockProfitSheet : public Sheet {
  Q_OBJECT
 public:
  StockProfitSheet(SheetContext& context, QWidget* page);

  // The list and the printing's second data set.
  db::Query ADOQkc;
  db::Query ADOQfz;

  grid::DBGridEh* DBGridEh3 = nullptr;    // the list, on ADOQkc
  QGroupBox* spSkinGroupBox19 = nullptr;  // the sheet's toolbar, captioned by the view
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
  QComboBox* Com_kh2 = nullptr;              // 客户
  QComboBox* Com_chr2 = nullptr;             // 出货人
  QComboBox* comckkc = nullptr;              // warehouse of the query
  RadioGroup* RGCKIFALL = nullptr;           // item 1: all warehouses beside the chosen one
  QGroupBox* AKCCX = nullptr;                // stock above, equal to, below zero: items AKCCX_0..2
  RadioGroup* RB_SeltimeTypeXstj = nullptr;  // period kind
  QLabel* spSkinLabel15 = nullptr;           // 请选择(必填)
  QDateEdit* com_seldayXSTJ = nullptr;
  QComboBox* com_seltimeXSTJ = nullptr;  // month (按月查询) or year (按年查询)
  QWidget* pansely = nullptr;
  QComboBox* cbbcomyear = nullptr;  // year of 按月查询
  QWidget* PnlAsjdCx = nullptr;
  QDateEdit* DateEditFrom = nullptr;
  QDateEdit* DateEditTo = nullptr;
  QCheckBox* rgwqkc = nullptr;            // past stock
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

  // Shown: the layout-file columns of the other lists emptied.
  void aboutToShow() override { context().clearColumns(); }

 public slots:
  void SBKCLRClick();  // the product-profit view
  void sbkcckClick();  // the stock view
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
  void cButton_spintClick();   // 打印(F9): the report of the list
  void spSkinButton10Click();  // 导出EXCEL(F8): the list as the grid shows it
  // The warehouse lists were changed: the query's list gets the warehouses again.
  void refillWarehouses();

 private:
  void buildFindPanel();
  void mapKeys();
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
};
