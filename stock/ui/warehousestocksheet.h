#pragma once
// The 各仓库库存 tab sheet: one row per product with a stock column per chosen warehouse,
// their sum and the stock of all warehouses; the find panel with the product cascade and
// the warehouse ticks, the low-stock alarm, printing and export. The statement is
// stock/warehouse_stock.h.

#include <QList>

#include "platform/db/query.h"
#include "stock/warehouse_stock.h"
#include "widgets/sheet.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
namespace cascade {
class ProductCascade;
}
namespace stocktab {
class LowStockDelegate;
}

class WarehouseStockSheet : public Sheet {
  Q_OBJECT
 public:
  WarehouseStockSheet(SheetContext& context, QWidget* page);

  db::Query ADOCKTJ;  // the list

  grid::DBGridEh* DGCK = nullptr;
  QPushButton* BTCXGCKkc = nullptr;     // 查询(F5)
  QPushButton* BTALLCKKC = nullptr;     // 显示所有仓库库存(F6)
  QPushButton* BTSYSPKC = nullptr;      // 显示所有商品库存(F7)
  QPushButton* btGckkcexcel = nullptr;  // 导出EXCEL(F8)
  QPushButton* BtprintGCKKC = nullptr;  // 打印(F9)
  QPushButton* bGCKkc = nullptr;        // 各仓库库存(F2): this view again
  QPushButton* bGspkc = nullptr;        // 商品库存(F11): the stock view of 库存利润
  QCheckBox* RbCKkcbj = nullptr;        // 是否设置库存报警数量 (setting GCKkcbj)
  QWidget* plGCKkcbj = nullptr;
  QLineEdit* EDGCKKCSL = nullptr;  // alarm quantity (setting GCKkcsl)
  QWidget* PaneLfindck = nullptr;  // the find panel, hidden until 查询(F5)
  QGroupBox* RGSPXXCX = nullptr;   // 按商品内容查询
  QComboBox* Com_productClassGckkc = nullptr;
  QComboBox* Com_productGCKKC = nullptr;
  QComboBox* Com_modelGCKKC = nullptr;
  QComboBox* Com_numberGCKKC = nullptr;
  QGroupBox* RGACKCX = nullptr;       // 按仓库查询
  QWidget* RCGcklb = nullptr;         // the warehouse ticks, items RCGcklb_0, RCGcklb_1...
  QPushButton* DCKQBxz = nullptr;     // 选中全部仓库(F2)
  QPushButton* DCKQBbx = nullptr;     // 取消全部仓库(F3)
  QPushButton* btfindckkc = nullptr;  // 查询(F5)
  QPushButton* BtnESCCKKC = nullptr;  // 取消(ESC)

  // 1 while 显示所有商品库存 runs the query, else 0.
  int FAllProducts = 0;
  // Column name of the last warehouse chosen.
  QString FWarehouseCaption;

  QList<QCheckBox*> warehouseTicks() const;
  stocktab::LowStockDelegate* warehouseStockAlarm() const { return warehouseAlarm_; }

  // Shown: the layout-file columns of the other lists emptied.
  void aboutToShow() override { context().clearColumns(); }

 public slots:
  void BGGCKKCClick();  // opens the sheet
  void btfindckkcClick();
  void BTSYSPKCClick();
  void BTALLCKKCClick();
  void BTCXGCKkcClick();
  void DCKQBxzClick();
  void DCKQBbxClick();
  void BtnESCCKKCClick();
  void RbCKkcbjClick();
  void EDGCKKCSLChange();
  void EDGCKKCSLExit();
  void BtprintGCKKCClick();
  void btGckkcexcelClick();

 private:
  void fillWarehouseTicks(const QStringList& names);
  void formatWarehouseStockGrid(const warehousestock::Statement& statement);
  void refreshWarehouseAlarm();
  stocktab::LowStockDelegate* warehouseAlarm_ = nullptr;
  cascade::ProductCascade* warehouseCascade_ = nullptr;
};
