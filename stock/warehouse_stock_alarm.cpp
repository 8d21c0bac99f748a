/*
 * Names the columns the low-stock alarm reads and marks in the per-warehouse stock list.
 */
#include "stock/warehouse_stock_alarm.h"

#include "stock/warehouse_stock.h"

namespace warehousestock {

stocktab::AlarmColumns alarmColumns() {
  // Only the product key and the all-warehouse total are listed, so warehouse columns stay
  // unmarked.
  return {kAllTotal,
          {QStringLiteral("商品大类"), QStringLiteral("商品名称"), QStringLiteral("商品规格"),
           QStringLiteral("商品编码"), kAllTotal}};
}

}  // namespace warehousestock
