#pragma once
// The low-stock alarm of the 各仓库库存 list: with the alarm on, the product key and the
// stock of all warehouses turn red when the alarm quantity is greater than the row's
// 所有仓库累计库存数; the warehouse columns never do.

#include "stock/lowstockalarm.h"

namespace warehousestock {

stocktab::AlarmColumns alarmColumns();

}  // namespace warehousestock
