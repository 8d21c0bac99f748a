#pragma once
// The statements of the four sales-statistics views over the goods-out lines (ypck):
// the twelve months of a year, the days of a month, and the sales per clerk or per
// customer with each one's share. The pickers' texts go in as typed; texts that are no
// year or month match no line. Every value is bound.

#include <QString>

#include "platform/db/connection.h"

namespace salesstats {

// The words the pickers offer for "no condition".
extern const QString kAllYears;       // "所有年"
extern const QString kAllMonths;      // "所有月份"
extern const QString kAllWarehouses;  // "所有仓库"

struct Statement {
  QString sql;
  db::Params params;
};

// Days of the month; February has 29 in leap years. 0 for a month outside 1 to 12.
int DaysOfMonth(int year, int month);

// Columns 月份 (1-12), 实际销售金额, 销售出货金额, 销售退货金额: one row per month, zeros
// included, amounts to 2 decimals; no rows at all while ypck is empty. 销售出货金额 sums
// the lines with a quantity of 0 or more, 销售退货金额 those below 0 (negative), and
// 实际销售金额 is their sum.
Statement MonthlyStatement(const QString& yearText, const QString& warehouseText);

// Columns 日 (1 to the month's last day) and the same three amounts, to 3 decimals. A
// year or month that is no number, or a month outside 1 to 12, gives no rows.
Statement DailyStatement(const QString& yearText, const QString& monthText, const QString& warehouseText);

enum class Party { Employee, Customer };

// Employee: 员工, 销售金额, 所占百分比; customer: 客户, 销售金额, 所占百分比. One row per
// clerk (出库人) or customer (客户) with sales in the period, in name order; returns
// lower the amount. The share is the amount over the period's total as "###0.00%"
// ("33.33%"), or "100.00%" for every row when that total is 0. kAllYears drops the year
// condition, kAllMonths the month condition.
Statement PartyStatement(Party party, const QString& yearText, const QString& monthText,
                         const QString& warehouseText);

// The charts' titles.
QString MonthlyTitle(const QString& yearText);                          // 2024年各月销售额统计
QString DailyTitle(const QString& yearText, const QString& monthText);  // 2024年3月各日销售额统计
// 2024年3月总仓库各员工销售成绩统计 (customer view: ...客户销售统计)
QString PartyTitle(Party party, const QString& yearText, const QString& monthText,
                   const QString& warehouseText);

}  // namespace salesstats
