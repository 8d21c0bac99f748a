#pragma once
// Employee commission: per clerk the quantity and amount sold in a period and warehouse,
// the amount paid on those sales, their profit (cost from the unit-cost rule), the
// customer repayments the clerk took in over all warehouses, and the commission, one of
// five bases times a rate. The rate is a bound value; nothing is written.

#include <QString>
#include <QStringList>
#include <optional>

#include "platform/db/query.h"
#include "stock/analysis_filters.h"

namespace commission {

// The items of the basis radio group, in their order.
enum class Basis { SalesAmount = 0, PaidAmount = 1, Profit = 2, Quantity = 3, Repayments = 4 };

struct Filters {
  analysis::Period period;
  QString warehouse = QStringLiteral("所有仓库");  // text of the warehouse box
  Basis basis = Basis::SalesAmount;
  double rate = 0.05;
};

// The rate as typed ("0.05" means 5 per cent), with the full-width point a Chinese
// input method types taken as ".". Nothing for a text that is no number ("abc", "0,05",
// "1e5").
std::optional<double> ParseRate(const QString& text);
// The message for a rate that is no number: "提成比例输入有误,应为数字！".
QString RateRefusal();

// Columns: 员工, 员工名, 销售数量合计, 销售金额合计, 已付金额合计, 员工利润, 还款金额, 提成金额.
// 提成金额 = ROUND(basis × rate, 5), empty where the clerk has no figure of the basis.
// Rows ordered by the clerk's name, descending.
// Fast: over all time (in all warehouses or one) the sales figures come from the party sums of
// stock/goods_sums.h; Lines: always from the sales lines (for the tests and benchmarks).
enum class Form { Fast, Lines };
analysis::SqlFragment Statement(const Filters& filters, Form form = Form::Fast);
void Open(db::Query& query, const Filters& filters, Form form = Form::Fast);

const QStringList& Columns();

// The word of the basis in the commission column's title: "按销售额", "按已付金额",
// "按利润", "按销售数量", "按还款金额".
QString BasisWord(Basis basis);

// The group box caption: period title + "员工销售业绩提成表".
QString TableTitle(const QString& periodTitle);
// Column titles: the period title followed by the column's own name; 员工利润 reads
// "<title>员工业绩(利润)", 提成金额 "<title><basis word>提成金额"; 员工 and 员工名 keep theirs.
QString ColumnTitle(const QString& column, const QString& periodTitle, Basis basis);

}  // namespace commission
