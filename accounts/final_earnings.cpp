#include "accounts/final_earnings.h"

#include <QVariant>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "core/fieldrules.h"
#include "stock/goods_sums.h"
#include "stock/paid_sums.h"
#include "stock/product_period_sums.h"

namespace finalearnings {

using analysis::PeriodFragment;
using analysis::PeriodScope;
using analysis::SqlFragment;

namespace {

constexpr qint64 kUnitsPerCent = goodssums::kUnitsPerOne / 100;
constexpr qint64 kUnitsPerShown = goodssums::kUnitsPerOne / 10000;  // the statement's 4 decimals

// A stored number in the goods sums' units; NULL counts 0.
QString scaled(const QString& column) { return goodssums::Units(column); }

qint64 orZero(const QVariant& v) { return v.isNull() ? 0 : v.toLongLong(); }

// Sum of the scaled column over the rows of `table` matching `where` (and the extra
// condition), split by the sign of 合计: {合计 >= 0, 合计 < 0}.
std::pair<qint64, qint64> paidBySign(db::Connection& conn, const QString& table, const SqlFragment& where) {
  db::Query q(&conn);
  const QString paid = scaled(QStringLiteral("已付金额"));
  q.open(
      QStringLiteral("select sum(case when 合计>=0 then %1 end), sum(case when 合计<0 then %1 end) from %2 "
                     "where (1=1)")
              .arg(paid, table) +
          where.text,
      where.params);
  return {orZero(q.field(0).value()), std::abs(orZero(q.field(1).value()))};
}

qint64 bookSum(db::Connection& conn, const QString& word, const SqlFragment& where) {
  db::Query q(&conn);
  q.open(QStringLiteral("select sum(%1) from zjsz where 活动名称 like '%%2%'")
                 .arg(scaled(QStringLiteral("金额")), word) +
             where.text,
         where.params);
  return orZero(q.field(0).value());
}

// Rounds n / d to the nearest whole number, halves to even; d > 0.
__int128 roundHalfEven(__int128 n, __int128 d) {
  __int128 q = n / d;
  __int128 r = n % d;
  if (r < 0) {
    r += d;
    q -= 1;
  }
  const __int128 twice = 2 * r;
  if (twice > d || (twice == d && (q % 2 != 0))) q += 1;
  return q;
}

// A sum as the statement reads it: NULL without lines that have a value.
std::optional<qint64> sumOf(qint64 count, qint64 units) {
  if (count <= 0) return std::nullopt;
  return units;
}

// The same taken to 4 decimals, halves to even, as round(sum(...),4) gives it.
std::optional<qint64> roundedSumOf(qint64 count, qint64 units) {
  if (count <= 0) return std::nullopt;
  return qint64(roundHalfEven(units, kUnitsPerShown) * kUnitsPerShown);
}

// The statement rounds the quantity sums of all the warehouse's purchases and of all
// positive purchases to 4 decimals; the period's sets and every amount it leaves as summed.
CostSet costSet(const productsums::Sums& s, bool roundedQuantity) {
  return {roundedQuantity ? roundedSumOf(s.nq, s.q) : sumOf(s.nq, s.q), sumOf(s.na, s.a)};
}

qint64 goodsProfit(db::Connection& conn, const analysis::Period& period, const analysis::WarehouseFilter& w) {
  // One entry per product sold in the period, with the purchase sets of the cost chain,
  // from the running sums.
  qint64 total = 0;
  for (const productsums::Product& p : productsums::SoldInPeriod(conn, period, w)) {
    const std::optional<qint64> salesQuantity = sumOf(p.sales.nq, p.sales.q);
    const std::optional<qint64> salesTotal = sumOf(p.sales.na, p.sales.a);
    if (!salesQuantity || !salesTotal) continue;  // a product without sums has no profit
    const CostSet chain[] = {costSet(p.period, false), costSet(p.upToEnd, false), costSet(p.purchases, true),
                             costSet(p.positive, false), costSet(p.positiveAll, true)};
    total += ChainProfit(*salesTotal, *salesQuantity, chain);
  }
  return total;
}

}  // namespace

qint64 ChainProfit(qint64 salesTotal, qint64 salesQuantity, const CostSet (&sets)[5]) {
  CostSet chain[5] = {sets[0], sets[1], sets[2], sets[3], sets[4]};
  // The positive sets keep only a positive quantity.
  for (int i = 3; i < 5; ++i)
    if (chain[i].quantity && *chain[i].quantity <= 0) chain[i].quantity.reset();
  const auto usable = [](const CostSet& c) { return c.quantity && *c.quantity != 0; };
  const auto covers = [&](const CostSet& c) { return usable(c) && !(*c.quantity < salesQuantity); };
  std::optional<CostSet> cost;
  if (covers(chain[0]))
    cost = chain[0];
  else if (covers(chain[1]))
    cost = chain[1];
  else
    for (int i = 2; i < 5 && !cost; ++i)
      if (usable(chain[i])) cost = chain[i];
  if (!cost) return ProductProfit(salesTotal, salesQuantity, 0, 0);
  if (!cost->amount) return 0;  // a cost without amounts: no profit, as a NULL sum
  return ProductProfit(salesTotal, salesQuantity, *cost->amount, *cost->quantity);
}

qint64 ProductProfit(qint64 salesTotal, qint64 salesQuantity, qint64 costAmount, qint64 costQuantity) {
  // cents = (salesTotal * costQuantity - costAmount * salesQuantity) / (costQuantity * units per cent)
  __int128 n;
  __int128 d;
  if (costQuantity == 0) {
    n = salesTotal;
    d = kUnitsPerCent;
  } else {
    n = __int128(salesTotal) * costQuantity - __int128(costAmount) * salesQuantity;
    d = __int128(costQuantity) * kUnitsPerCent;
  }
  if (d < 0) {
    n = -n;
    d = -d;
  }
  return qint64(roundHalfEven(n, d) * kUnitsPerCent);
}

Statement Compute(db::Connection& conn, const Filter& filter) {
  const analysis::WarehouseFilter w(filter.warehouse);
  const analysis::Period& p = filter.period;
  const SqlFragment book = PeriodFragment(p, QStringLiteral("日期"), PeriodScope::InPeriod) + w.goods();
  const SqlFragment purchases = PeriodFragment(p, analysis::kPurchaseDate, PeriodScope::InPeriod) + w.goods();
  const SqlFragment sales = PeriodFragment(p, analysis::kSaleDate, PeriodScope::InPeriod) + w.goods();

  Statement s;
  s.businessIncome = bookSum(conn, QStringLiteral("经营收入"), book);
  s.businessExpense = std::abs(bookSum(conn, QStringLiteral("经营支出"), book));
  // The paid amounts from their running sums where the file has them, else from the lines.
  const auto paid = [&](int kind, const QString& table, const SqlFragment& where) {
    if (const auto kept = paidsums::PaidBySign(conn, kind, p, w)) return *kept;
    return paidBySign(conn, table, where);
  };
  std::tie(s.purchases, s.purchaseReturns) = paid(goodssums::Purchases, QStringLiteral("ypRk"), purchases);
  std::tie(s.sales, s.salesReturns) = paid(goodssums::Sales, QStringLiteral("ypck"), sales);
  s.goodsProfit = goodsProfit(conn, p, w);
  return s;
}

const QStringList& ColumnNames() {
  static const QStringList names = {
      QStringLiteral("经营收入"), QStringLiteral("经营支出"), QStringLiteral("采购进货"),
      QStringLiteral("采购退货"), QStringLiteral("销售出货"), QStringLiteral("销售退货"),
      QStringLiteral("商品利润"), QStringLiteral("经营利润"), QStringLiteral("累计收入"),
      QStringLiteral("累计支出"), QStringLiteral("最终收益")};
  return names;
}

QList<qint64> Amounts(const Statement& s) {
  const auto shown = [](qint64 units) { return qint64(roundHalfEven(units, kUnitsPerShown)); };
  const qint64 income = s.businessIncome + s.sales + s.purchaseReturns;
  const qint64 expense = s.businessExpense + s.purchases + s.salesReturns;
  return {shown(s.businessIncome), shown(s.businessExpense),
          shown(s.purchases),      shown(s.purchaseReturns),
          shown(s.sales),          shown(s.salesReturns),
          shown(s.goodsProfit),    shown(s.goodsProfit + s.businessIncome - s.businessExpense),
          shown(income),           shown(expense),
          shown(income - expense)};
}

void Open(db::Query& query, const Statement& statement) {
  QStringList columns;
  db::Params values;
  const QList<qint64> amounts = Amounts(statement);
  for (int i = 0; i < amounts.size(); ++i) {
    columns << QStringLiteral("? as ") + ColumnNames().at(i);
    values << double(amounts.at(i)) / 10000.0;
  }
  query.close();
  query.open(QStringLiteral("select ") + columns.join(QStringLiteral(", ")), values);
}

namespace {

// A whole number within [low, high] as typed; nothing otherwise ("3.5", "abc", "").
std::optional<int> wholeNumber(const QString& text, int low, int high) {
  const std::optional<double> v = fieldrules::number(text);
  if (!v || *v != std::floor(*v) || *v < low || *v > high) return std::nullopt;
  return int(*v);
}

}  // namespace

std::optional<QString> PeriodRefusal(analysis::PeriodKind kind, const QString& monthOrYear,
                                     const QString& yearOfMonth) {
  const QString badMonth = QStringLiteral("月份输入有误,应为1到12的数字！");
  const QString badYear = QStringLiteral("年份输入有误,应为四位数字！");
  switch (kind) {
    case analysis::PeriodKind::Month:
      if (!wholeNumber(monthOrYear, 1, 12)) return badMonth;
      if (!wholeNumber(yearOfMonth, 1000, 9999)) return badYear;
      return std::nullopt;
    case analysis::PeriodKind::Year:
      if (!wholeNumber(monthOrYear, 1000, 9999)) return badYear;
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

}  // namespace finalearnings
