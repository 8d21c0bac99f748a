#pragma once
// The report printing of the 库存利润 list: the column families of its templates.

#include "stock/stock_profit_query.h"

namespace report {
class Report;
}

namespace stockprofit {

// The title, value and sum objects of the stock and profit reports' columns.
void FillColumnFamilies(report::Report& report, const TitleWords& words);

}  // namespace stockprofit
