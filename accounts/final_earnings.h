#pragma once
// The final-earnings statement 最终收益 of one period and one warehouse: the business
// income and expenses of the book zjsz, the money paid for purchases and received for
// sales (returns apart), and the goods profit of the period's sales. Every sum is the
// exact sum of the stored values (in the goods sums' units, goodssums::kUnitsPerOne), the
// profit of a product (its period sales total minus unit cost times period sales
// quantity, rounded to 2 decimals with halves to even) is worked out on exact fractions,
// and each shown amount is rounded to 4 decimals once, halves to even.
//
// The unit cost follows analysis::UnitCostRule: the period's purchases of the warehouse,
// the purchases up to the period end, all purchases of the warehouse, its positive lines,
// the positive lines of all warehouses, else 0; the first two only when they cover the
// period's sales.

#include <QString>
#include <QStringList>
#include <optional>

#include "platform/db/query.h"
#include "stock/analysis_filters.h"

namespace finalearnings {

struct Filter {
  analysis::Period period;                         // all time by default
  QString warehouse = QStringLiteral("所有仓库");  // text of the warehouse box
};

// Exact amounts in the goods sums' units (0.00000001), not yet rounded.
struct Statement {
  qint64 businessIncome = 0;   // 经营收入: book rows whose 活动名称 contains 经营收入
  qint64 businessExpense = 0;  // 经营支出: absolute sum of rows containing 经营支出
  qint64 purchases = 0;        // 采购进货: 已付金额 of purchase lines with 合计 >= 0
  qint64 purchaseReturns = 0;  // 采购退货: absolute 已付金额 of purchase lines with 合计 < 0
  qint64 sales = 0;            // 销售出货
  qint64 salesReturns = 0;     // 销售退货
  qint64 goodsProfit = 0;      // 商品利润: the products' profits, each rounded to 2 decimals
  bool operator==(const Statement&) const = default;
};

// Throws db::Error.
Statement Compute(db::Connection& conn, const Filter& filter);

// The period boxes can be typed in: a month or year that isn't one is refused before the
// statement is computed (the statement of "13" would be zeros). `monthOrYear` is the
// text of the box that holds the month (按月查询) or the year (按年查询), `yearOfMonth`
// the year box of 按月查询. The refusal's text, or nothing; other kinds pass.
// A month is a whole number 1 to 12 ("月份输入有误,应为1到12的数字！"); a year a whole
// number 1000 to 9999 ("年份输入有误,应为四位数字！"). Full-width digits are read as digits.
std::optional<QString> PeriodRefusal(analysis::PeriodKind kind, const QString& monthOrYear,
                                     const QString& yearOfMonth);

// 经营收入, 经营支出, 采购进货, 采购退货, 销售出货, 销售退货, 商品利润, 经营利润, 累计收入,
// 累计支出, 最终收益.
const QStringList& ColumnNames();
// The eleven amounts in that order, in units of 0.0001: each the exact sum of its terms
// rounded once (经营利润 = 商品利润 + 经营收入 − 经营支出, and so on).
QList<qint64> Amounts(const Statement& statement);

// Opens the query on the statement's one row (the columns above, as numbers).
void Open(db::Query& query, const Statement& statement);

// The product's profit rounded to 2 decimals with halves to even: salesTotal -
// costAmount / costQuantity * salesQuantity, all in the goods sums' units (costQuantity 0
// means a cost of 0).
qint64 ProductProfit(qint64 salesTotal, qint64 salesQuantity, qint64 costAmount, qint64 costQuantity);

// A purchase set's quantity and amount in the goods sums' units (empty: no line has a value).
struct CostSet {
  std::optional<qint64> quantity;
  std::optional<qint64> amount;
};

// The product's profit costed by the first set of the chain that serves: the period's
// purchases and then those up to its end when they cover the quantity sold, else the
// warehouse's purchases, its positive purchases and all positive purchases (each of the
// last two only with a positive quantity), each when its quantity is not 0; with none, a
// cost of 0. A cost set without amounts gives 0.
qint64 ChainProfit(qint64 salesTotal, qint64 salesQuantity, const CostSet (&chain)[5]);

}  // namespace finalearnings
