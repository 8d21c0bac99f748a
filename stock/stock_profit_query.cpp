/*
 * Builds and opens the stock and profit statement: per product, the purchases, transfers, sales,
 * sales costs, profits and stocks of all warehouses, of the chosen warehouse and of the period.
 * The reference form groups each set straight from the ypRk, ypck and ckdb lines in a left-joined
 * subquery of its own; the fast form reads the running sums per product, either grouping the sums'
 * passes in CTEs or joining them from temp.gathered_sums after sumssets::Gather. Both feed
 * selectList through an Outer, whose col maps a set column to its SQL, so both return the 33
 * columns of ColumnNames in that order.
 */
#include "stock/stock_profit_query.h"

#include <QHash>
#include <functional>
#include <stdexcept>

#include "stock/goods_sums.h"
#include "stock/sums_sets.h"

namespace stockprofit {

using analysis::CostForm;
using analysis::CostSources;
using analysis::PeriodFragment;
using analysis::PeriodKind;
using analysis::PeriodScope;
using analysis::SqlFragment;
using analysis::WarehouseFilter;

namespace {

// The four parts that identify a product in every table; grouping and joining use all four.
const QString kKey = QStringLiteral("商品大类, 商品名称, 商品规格, 商品编码");

// Equality on all four parts: a NULL part on either side makes the comparison NULL, so that row
// joins nothing.
QString keyJoin(const QString& a, const QString& b) {
  return QStringLiteral(
             "%1.商品大类 = %2.商品大类 and %1.商品名称 = %2.商品名称 and %1.商品规格 = %2.商品规格 "
             "and %1.商品编码 = %2.商品编码")
      .arg(a, b);
}

// NULL read as 0; x appears twice in the resulting text.
QString nz(const QString& x) { return QStringLiteral("iif(") + x + QStringLiteral(" is null,0,") + x + u')'; }

// ---------------------------------------------------------------------------
// What both forms select, written over the names of the sets. `col` gives the SQL of a
// set's column ("yprk1.入库数量1" and so on, letter case as written here); the costs are
// the SQL of StockValueCost (warehouse and all-warehouse form) and UnitCostRule.

struct Outer {
  // Maps a set column name to SQL: the name itself in the reference form, an f/g column behind a
  // prefix in the fast form.
  std::function<QString(const QString&)> col;
  QString costWarehouse;
  QString costAll;
  QString unitCost;
  // The goods sets' quantities are already rounded to 4 decimals, so the columns that
  // show them need no second rounding (it would give the same value).
  bool setQuantitiesRounded = false;
  // The stocks to 4 decimals, when computed beforehand.
  QString stockAll;
  QString stockWarehouse;
  QString stockPast;
};

// Purchases plus transfers in, less sales and transfers out, each NULL taken as 0; the precomputed
// text serves only the 4-place case, so the 3-place stock-sign test always expands the formula.
QString warehouseStock(const Outer& o, int places) {
  if (places == 4 && !o.stockWarehouse.isEmpty()) return o.stockWarehouse;
  return QStringLiteral("ROUND(") + nz(o.col("yprk.累计入库数量")) + u'+' + nz(o.col("ljdrsl.累计调入数量")) +
         QStringLiteral(" -") + nz(o.col("ypck.累计出库数量")) + u'-' + nz(o.col("ljdcsl.累计调出数量")) +
         QStringLiteral(",  ") + QString::number(places) + u')';
}

// All warehouses: all purchases less all sales, with no transfer terms; the same reuse rule as
// warehouseStock.
QString allWarehouseStock(const Outer& o, int places) {
  if (places == 4 && !o.stockAll.isEmpty()) return o.stockAll;
  return QStringLiteral("round(") + nz(o.col("yprkall.累计入库数量")) + QStringLiteral(" -") +
         nz(o.col("ypckall.累计出库数量")) + QStringLiteral(" ,") + QString::number(places) + u')';
}

// Stock at the period end from the up-to-end sets, always to 4 places; those sets exist only with
// pastStock.
QString pastStock(const Outer& o) {
  if (!o.stockPast.isEmpty()) return o.stockPast;
  return QStringLiteral("round(") + nz(o.col("yprk2.入库数量2")) + u'+' + nz(o.col("drsl2.调入数量2")) +
         u'-' + nz(o.col("ypck2.出库数量2")) + u'-' + nz(o.col("dcsl2.调出数量2")) + QStringLiteral(",4)");
}

QString selectList(const Outer& o, bool past) {
  auto c = o.col;
  auto r = [&](const char* set, int places, const char* alias) {
    const QString name = QString::fromUtf8(set);
    // Four-place goods columns (not the ljd, drsl, dcsl transfer sets) skip the round when the
    // fast form has rounded them in setQuantity; transfer quantities arrive unrounded there and
    // are still rounded here.
    const bool goodsQuantity = places == 4 && !name.startsWith(QLatin1String("ljd")) &&
                               !name.startsWith(QLatin1String("drsl")) &&
                               !name.startsWith(QLatin1String("dcsl"));
    if (goodsQuantity && o.setQuantitiesRounded)
      return c(name) + QStringLiteral(" as ") + QString::fromUtf8(alias);
    return QStringLiteral("round(") + c(name) + u',' + QString::number(places) + QStringLiteral(") as ") +
           QString::fromUtf8(alias);
  };
  // Quantity 0 counts the whole amount as profit; otherwise amount less cost times quantity, so
  // amount 100, quantity 5 and cost 12 give 40.
  auto profit = [&](const QString& amount, const QString& quantity, const QString& cost) {
    return QStringLiteral("iif(") + quantity + QStringLiteral("=0, ") + amount + QStringLiteral(", ") +
           amount + u'-' + cost + u'*' + quantity + u')';
  };
  QStringList s;
  s << QStringLiteral("spxx.商品大类, spxx.商品名称, spxx.商品规格, spxx.商品编码");
  // The order of these columns is the order of ColumnNames.
  s << r("yprkall.累计入库数量", 4, "累计进货数量") << r("yprk.累计入库数量", 4, "仓库进货数量")
    << r("yprk1.入库数量1", 4, "进货数量") << r("yprkall.累计入库金额", 2, "累计进货金额")
    << r("yprk.累计入库金额", 2, "仓库进货金额") << r("yprk1.入库金额1", 2, "进货金额")
    << r("ljdrsl.累计调入数量", 4, "仓库调入数量") << r("drsl.调入数量", 4, "调入数量")
    << r("ypckall.累计出库数量", 4, "累计出货数量") << r("ypck.累计出库数量", 4, "仓库出货数量")
    << r("ypck1.出库数量1", 4, "出货数量") << r("ypckall.累计出库金额", 2, "累计出货金额")
    << r("ypck.累计出库金额", 2, "仓库出货金额") << r("ypck1.出库金额1", 2, "出货金额")
    << r("ljdcsl.累计调出数量", 4, "仓库调出数量") << r("dcsl.调出数量", 4, "调出数量");
  const QString allQ = c("ypckall.累计出库数量"), allA = c("ypckall.累计出库金额");
  const QString wQ = c("ypck.累计出库数量"), wA = c("ypck.累计出库金额");
  const QString pQ = c("ypck1.出库数量1"), pA = c("ypck1.出库金额1");
  // Each sales cost is a cost times the matching sales quantity.
  s << o.costAll + u'*' + allQ + QStringLiteral(" as 累计销售成本");
  s << o.costWarehouse + u'*' + wQ + QStringLiteral(" as 仓库销售成本");
  s << o.unitCost + u'*' + pQ + QStringLiteral(" as 销售成本");
  s << profit(allA, allQ, o.costAll) + QStringLiteral(" as 累计利润");
  s << profit(wA, wQ, o.costWarehouse) + QStringLiteral(" as 仓库利润");
  // Unlike 累计利润 and 仓库利润 there is no quantity-0 branch: the amount less the unit cost times the
  // period quantity.
  s << pA + u'-' + o.unitCost + u'*' + pQ + QStringLiteral(" as 利润");
  // The warehouse profit over the absolute warehouse amount, rounded to 3 places and times 100, so
  // a return keeps its sign: amount -200 with profit -50 gives -25; an amount of 0 gives 0.
  s << QStringLiteral("str(iif(") + wA + QStringLiteral("=0, 0, round(iif(") + wQ + QStringLiteral("=0 ,") +
           wA + u',' + wA + u'-' + o.costWarehouse + QStringLiteral("* ") + wQ + QStringLiteral(" )/abs(") +
           wA + QStringLiteral("),3)*100))||'%' as 利润率");
  s << allWarehouseStock(o, 4) + QStringLiteral(" as 所有仓库累计库存数");
  // Stock values: the stock to 4 places times the matching cost, rounded to 2.
  s << QStringLiteral("round(") + allWarehouseStock(o, 4) + u'*' + o.costAll +
           QStringLiteral(",2) as 所有仓库累计库存金额");
  s << warehouseStock(o, 4) + QStringLiteral(" as 仓库库存数");
  s << QStringLiteral("round(") + warehouseStock(o, 4) + u'*' + o.costWarehouse +
           QStringLiteral(",2) as 仓库库存金额");
  // Without pastStock the two columns hold 1, keeping the column count and order of ColumnNames.
  if (past) {
    s << pastStock(o) + QStringLiteral(" as 库存数");
    s << QStringLiteral("round(") + pastStock(o) + u'*' + o.costWarehouse + QStringLiteral(",2) as 库存金额");
  } else {
    s << QStringLiteral("1 as 库存数") << QStringLiteral(" 1 as 库存金额");
  }
  return s.join(QStringLiteral(",\n "));
}

// Only products that moved in the period, unless all products are asked for or a
// stock-sign box is ticked; with a party typed, only products sold or sent out.
QString movementCondition(const Filters& f, const Outer& o) {
  auto c = o.col;
  QString out;
  // No movement filter with all products or a stock-sign box, so those cases keep products that
  // did not move.
  if (!f.allProducts && !f.anyStockSign()) {
    const QString partyTyped = f.party.customer.trimmed() + f.party.clerk.trimmed();
    // A typed customer or clerk keeps products with party sales in the period or with transfers
    // out.
    if (!partyTyped.isEmpty())
      out += QStringLiteral(" and (") + c("ypck1.出库数量1") + QStringLiteral("<>0 OR ") +
             c("ypck1.出库金额1") + QStringLiteral("<>0 or ") + c("dcsl.调出数量") + QStringLiteral("<>0 ) ");
    else
      out += QStringLiteral(" and (") + c("yprk1.入库数量1") + QStringLiteral("<>0 or ") +
             c("yprk1.入库金额1") + QStringLiteral("<>0 OR ") + c("ypck1.出库数量1") +
             QStringLiteral("<>0 OR ") + c("ypck1.出库金额1") + QStringLiteral("<>0 or ") +
             c("drsl.调入数量") + QStringLiteral("<>0 or ") + c("dcsl.调出数量") + QStringLiteral("<>0) ");
  }
  return out;
}

// The stock-sign boxes, compared on the stock rounded to 3 decimals.
QString stockSignCondition(const Filters& f, const Outer& o, bool warehouseChosen) {
  QString out;
  if (f.anyStockSign()) {
    // The warehouse stock when one warehouse is chosen, else the all-warehouse stock; at 3 places
    // a stock of 0.0004 counts as zero.
    const QString stock = warehouseChosen ? warehouseStock(o, 3) : allWarehouseStock(o, 3);
    QStringList signs;
    if (f.stockAbove) signs << stock + QStringLiteral(" >0");
    if (f.stockZero) signs << stock + QStringLiteral(" =0");
    if (f.stockBelow) signs << stock + QStringLiteral(" <0");
    // Ticked boxes are ORed: above and zero together keep every stock of 0 or more.
    out += QStringLiteral(" and(") + signs.join(QStringLiteral(" or ")) + QStringLiteral(")");
  }
  return out;
}

// Both forms sort by the full product key.
const QString kOrder = QStringLiteral(" order by  spxx.商品大类,spxx.商品名称,spxx.商品规格,spxx.商品编码");

// Filter pieces both forms share; with allProducts the product and party fragments are empty.
struct Fragments {
  WarehouseFilter warehouse;
  SqlFragment product;
  SqlFragment party;
  bool hasPeriod;
  bool hasParty;
  // hasParty reads party, which is declared and so initialized before it; reordering the members
  // would read it uninitialized.
  Fragments(const Filters& f)
      : warehouse(f.warehouse),
        product(f.allProducts ? SqlFragment{} : analysis::ProductFragment(f.product)),
        party(f.allProducts ? SqlFragment{} : analysis::PartyFragment(f.party)),
        hasPeriod(f.period.kind != PeriodKind::AllTime),
        hasParty(!party.isEmpty()) {}
};

// ---------------------------------------------------------------------------
// Reference form: each set a grouped pass of its own, joined to the product list.

SqlFragment referenceStatement(const Filters& f) {
  // Every set joins its own grouped pass over one table; the parameters of the where fragments are
  // appended to joins in join order, which is their order in the text.
  const Fragments fr(f);
  const WarehouseFilter& w = fr.warehouse;
  auto period = [&](const QString& column, PeriodScope scope) {
    return PeriodFragment(f.period, column, scope, analysis::DateStyle::Literal);
  };
  using analysis::kPurchaseDate;
  using analysis::kSaleDate;
  using analysis::kTransferDate;
  const QString rkQ = analysis::QuantitySum(QStringLiteral("入库数量"), true);
  const QString ckQ = analysis::QuantitySum(QStringLiteral("出库数量"), true);
  // Transfers are summed unrounded, NULL as 0.
  const QString trQ = QStringLiteral("iif (sum(调拨数量)is null,0, sum(调拨数量))");

  SqlFragment joins;
  // One set: a left join of the table grouped by product under the where fragment, optionally
  // filtered again by `outer` on the grouped result, joined to spxx on the full key.
  auto set = [&](const QString& alias, const QString& table, const QString& columns, const SqlFragment& where,
                 const QString& outer = QString()) {
    joins +=
        SqlFragment{QStringLiteral("\n left join (select * from (select ") + kKey + QStringLiteral(", ") +
                        columns + QStringLiteral(" from ") + table + QStringLiteral(" where  (1=1)"),
                    {}};
    joins += where;
    joins.text += QStringLiteral(" group by ") + kKey + u')' + outer + QStringLiteral(") as ") + alias +
                  QStringLiteral(" on ") + keyJoin(QStringLiteral("spxx"), alias);
  };
  // The summed quantity and the summed 合计 under the set's own aliases.
  auto goodsColumns = [](const QString& q, const QString& qAlias, const QString& aAlias) {
    return q + QStringLiteral(" as ") + qAlias + QStringLiteral(", sum(合计) as ") + aAlias;
  };
  // The positive sets keep lines with a quantity above 0, then drop products whose summed 入库数量3 is
  // not above 0.
  const SqlFragment positive{QStringLiteral("  and  入库数量>0  "), {}};
  const QString keepPositive = QStringLiteral(" where 入库数量3 >0");

  set(QStringLiteral("yprkall"), QStringLiteral("ypRk"), goodsColumns(rkQ, "累计入库数量", "累计入库金额"),
      {});
  set(QStringLiteral("yprkALL3"), QStringLiteral("ypRk"), goodsColumns(rkQ, "入库数量3", "入库金额3"),
      positive, keepPositive);
  set(QStringLiteral("ljdrsl"), QStringLiteral("ckdb"), trQ + QStringLiteral(" as 累计调入数量"),
      w.transfersIn());
  set(QStringLiteral("drsl"), QStringLiteral("ckdb"), trQ + QStringLiteral(" as 调入数量"),
      w.transfersIn() + period(kTransferDate, PeriodScope::InPeriod));
  // The up-to-end transfer and sales sets are joined only with pastStock, the only case in which
  // selectList reads them.
  if (f.pastStock)
    set(QStringLiteral("drsl2"), QStringLiteral("ckdb"), trQ + QStringLiteral(" as 调入数量2"),
        w.transfersIn() + period(kTransferDate, PeriodScope::UpToEnd));
  set(QStringLiteral("yprk"), QStringLiteral("ypRk"), goodsColumns(rkQ, "累计入库数量", "累计入库金额"),
      w.goods());
  set(QStringLiteral("yprk1"), QStringLiteral("ypRk"), goodsColumns(rkQ, "入库数量1", "入库金额1"),
      period(kPurchaseDate, PeriodScope::InPeriod) + w.goods());
  set(QStringLiteral("yprk3"), QStringLiteral("ypRk"), goodsColumns(rkQ, "入库数量3", "入库金额3"),
      w.goods() + positive, keepPositive);
  set(QStringLiteral("yprk2"), QStringLiteral("ypRk"), goodsColumns(rkQ, "入库数量2", "入库金额2"),
      period(kPurchaseDate, PeriodScope::UpToEnd) + w.goods());
  if (f.pastStock)
    set(QStringLiteral("ypck2"), QStringLiteral("ypck"), goodsColumns(ckQ, "出库数量2", "出库金额2"),
        period(kSaleDate, PeriodScope::UpToEnd) + w.goods());
  set(QStringLiteral("ypckall"), QStringLiteral("ypck"), goodsColumns(ckQ, "累计出库数量", "累计出库金额"),
      {});
  set(QStringLiteral("ljdcsl"), QStringLiteral("ckdb"), trQ + QStringLiteral(" as 累计调出数量"),
      w.transfersOut());
  set(QStringLiteral("dcsl"), QStringLiteral("ckdb"), trQ + QStringLiteral(" as 调出数量"),
      w.transfersOut() + period(kTransferDate, PeriodScope::InPeriod));
  if (f.pastStock)
    set(QStringLiteral("dcsl2"), QStringLiteral("ckdb"), trQ + QStringLiteral(" as 调出数量2"),
        w.transfersOut() + period(kTransferDate, PeriodScope::UpToEnd));
  set(QStringLiteral("ypck"), QStringLiteral("ypck"), goodsColumns(ckQ, "累计出库数量", "累计出库金额"),
      w.goods());
  set(QStringLiteral("ypck11"), QStringLiteral("ypck"), goodsColumns(ckQ, "出库数量1", "出库金额1"),
      period(kSaleDate, PeriodScope::InPeriod) + w.goods());
  set(QStringLiteral("ypck1"), QStringLiteral("ypck"), goodsColumns(ckQ, "出库数量1", "出库金额1"),
      fr.party + period(kSaleDate, PeriodScope::InPeriod) + w.goods());

  // ypck11 is the period's sales without the party condition and ypck1 the same with it; the
  // unit-cost rule is given ypck11, and only periodSales is set on these sources.
  CostSources comparedWithAllSales;
  comparedWithAllSales.periodSales = QStringLiteral("ypck11.出库数量1");
  Outer o;
  // Reference set columns are real aliases, so names pass through unchanged.
  o.col = [](const QString& name) { return name; };
  o.costWarehouse = analysis::StockValueCost(CostForm::Warehouse);
  o.costAll = analysis::StockValueCost(CostForm::AllWarehouses);
  o.unitCost = analysis::UnitCostRule(comparedWithAllSales);

  // The products of all three tables; union drops duplicates, so each key appears once.
  const QString productList = QStringLiteral(
                                  "(select %1 from ypRk group by %1 union select %1 from ypck group by %1 "
                                  "union select %1 from ckdb group by %1) as spxx")
                                  .arg(kKey);
  // Wrapped in select * (...) so the order by sits inside; the closing parenthesis follows kOrder.
  SqlFragment sql{QStringLiteral("select * from (select ") + selectList(o, f.pastStock) +
                      QStringLiteral("\n from ") + productList,
                  {}};
  sql += joins;
  sql.text += QStringLiteral("\n where (1=1)") + movementCondition(f, o);
  sql += fr.product;
  // The parameters end with the product fragment's, after the joins', matching the text.
  sql.text += stockSignCondition(f, o, !w.all()) + kOrder + u')';
  return sql;
}

// ---------------------------------------------------------------------------
// Fast form.

SqlFragment text(const QString& t) { return {t, {}}; }

// A set's quantity as the reference form's "iif( sum(q)is null,0,round(sum(q),4))", or
// NULL when the product has no line in the set (`present` is false).
QString setQuantity(const QString& present, const QString& q, bool rounded = true) {
  // present false gives NULL, as a missing reference join would; present with a NULL sum gives
  // 0.0; otherwise the sum, rounded to 4 places when `rounded`.
  return QStringLiteral("iif(%1, iif(%2 is null, 0.0, %3), NULL)")
      .arg(present, q, rounded ? QStringLiteral("round(%1,4)").arg(q) : q);
}

// Sums of one goods table: `quantity` its quantity column, `date` its date column.
struct Goods {
  QString table;
  QString quantity;
  QString date;
};

// The sums' passes the fast form reads, by name; their numbers key the gathered sums.
struct NamedPass {
  QString name;
  sumssets::GatheredPass pass;
};

// Four passes, or six with one warehouse. The flags ask the all-warehouse passes for period sums
// only without a single warehouse, and the up-to-end sums of sales and transfers only with
// pastStock. Each pass keeps a fixed number 1 to 6, so Gather and the statement agree on the
// gathered columns.
QList<NamedPass> passesOf(const Filters& f) {
  const Fragments fr(f);
  const bool one = !fr.warehouse.all();
  const bool period = fr.hasPeriod;
  QList<NamedPass> out = {
      {QStringLiteral("rk_all"), {1, goodssums::Purchases, false, !one && period, !one && period}},
      {QStringLiteral("ck_all"),
       {2, goodssums::Sales, false, !one && period, !one && period && f.pastStock}}};
  if (one)
    out << NamedPass{QStringLiteral("rk_w"), {3, goodssums::Purchases, true, period, period}}
        << NamedPass{QStringLiteral("ck_w"), {4, goodssums::Sales, true, period, period && f.pastStock}};
  out << NamedPass{QStringLiteral("tin"), {5, goodssums::TransfersIn, true, period, period && f.pastStock}}
      << NamedPass{QStringLiteral("tout"), {6, goodssums::TransfersOut, true, period, period && f.pastStock}};
  return out;
}

// `gathered`: the passes' sums are in temp.gathered_sums (sumssets::Gather), else the
// statement groups them itself.
SqlFragment fastStatement(const Filters& f, bool gathered) {
  const Fragments fr(f);
  const WarehouseFilter& w = fr.warehouse;
  const bool one = !w.all();
  using analysis::kTransferDate;
  const Goods sales{QStringLiteral("ypck"), QStringLiteral("出库数量"), analysis::kSaleDate};
  const SqlFragment inW = sumssets::InWarehouse(w);
  const QList<NamedPass> passes = passesOf(f);
  // A column of a pass: of its CTE, or of the gathered sums.
  auto sc = [&](const QString& pass, const QString& column) {
    // Ungathered, a pass's CTE is joined under its own name.
    if (!gathered) return pass + u'.' + column;
    for (const NamedPass& p : passes)
      if (p.name == pass) return QStringLiteral("gs.") + sumssets::GatheredColumn(p.pass.number, column);
    // An unknown pass name is a programming error, thrown rather than yielding a bad column.
    throw std::logic_error("stock and profit: no pass " + pass.toStdString());
  };

  SqlFragment sql = text(QStringLiteral("WITH "));
  // Without gathered sums every pass becomes a CTE here; the gathered form needs none.
  if (!gathered)
    for (const NamedPass& p : passes)
      sql += sumssets::Pass(p.name, p.pass.kind, p.pass.inWarehouse ? inW : SqlFragment{}, f.period,
                            p.pass.withPeriod, p.pass.withPastEnd);
  // With no single warehouse the warehouse columns read the all-warehouse passes, which is why
  // those passes then carry the period sums.
  const QString rkW = one ? QStringLiteral("rk_w") : QStringLiteral("rk_all");
  const QString ckW = one ? QStringLiteral("ck_w") : QStringLiteral("ck_all");

  // Every product that has a line; a key part that is NULL is NULL again, and such a
  // product meets no set (its key joins nothing).
  QStringList keyParts;
  const QStringList partNames = {QStringLiteral("商品大类"), QStringLiteral("商品名称"),
                                 QStringLiteral("商品规格"), QStringLiteral("商品编码")};
  // Bit i of p.nulls (1, 2, 4, 8) marks key part i as NULL and restores it as NULL; COLLATE NOCASE
  // makes each part compare case-insensitively in later joins.
  for (int i = 0; i < 4; ++i)
    keyParts << QStringLiteral("(CASE WHEN p.nulls & %1 THEN NULL ELSE p.%2 END) COLLATE NOCASE AS %2")
                    .arg(1 << i)
                    .arg(partNames[i]);
  // Only products with a sum_total row of kinds 1 to 4; MATERIALIZED has SQLite build each such
  // CTE once.
  sql.text += QStringLiteral("keys AS MATERIALIZED (SELECT p.id AS pid, p.nulls AS nulls, ") +
              keyParts.join(QStringLiteral(", ")) +
              QStringLiteral(
                  " FROM sum_product p WHERE EXISTS (SELECT 1 FROM sum_total t WHERE t.kind IN (1,2,3,4) "
                  "AND t.pid=p.id)),\n");

  // Every set's columns per product, as the reference form's sets give them: f from the
  // sums, g from f's columns.
  QHash<QString, QString> column;  // set column (lower case) -> column of f and g
  // f holds the columns read from the sums; g only those that need f's columns.
  SqlFragment fcols, gcols;
  auto addTo = [&](SqlFragment& cols, const char* setColumn, const QString& name,
                   const SqlFragment& expression) {
    // An empty set column adds a helper column to f with no map entry.
    if (*setColumn) column.insert(QString::fromUtf8(setColumn).toLower(), name);
    cols.text += QStringLiteral(",\n  ");
    cols += expression;
    cols.text += QStringLiteral(" AS ") + name;
  };
  auto add = [&](const char* setColumn, const QString& name, const SqlFragment& e) {
    addTo(fcols, setColumn, name, e);
  };
  auto addG = [&](const char* setColumn, const QString& name, const SqlFragment& e) {
    addTo(gcols, setColumn, name, e);
  };
  // Points a set column at an f column added before; called earlier, it would map to an empty name
  // and columnOf would throw.
  auto same = [&](const char* setColumn, const char* sameAs) {
    column.insert(QString::fromUtf8(setColumn).toLower(), column.value(QString::fromUtf8(sameAs).toLower()));
  };
  // A set is present when its line count, n unless another is given, is above 0; coalesce covers a
  // product with no row in the pass.
  auto has = [&](const QString& pass, const QString& count = QStringLiteral("n")) {
    return QStringLiteral("coalesce(%1,0)>0").arg(sc(pass, count));
  };
  // A positive-line set: kept only where its rounded quantity is above 0.
  auto positive = [&](const QString& pass, bool quantity) {
    // Stands in for the reference yprk3 sets: np counts the positive lines, qp and ap sum them,
    // and the set is NULL unless its rounded qp is above 0.
    const QString q = QStringLiteral("round(%1,4)").arg(sc(pass, QStringLiteral("qp")));
    return text(QStringLiteral("iif(%1 and %2>0, %3, NULL)")
                    .arg(has(pass, QStringLiteral("np")), q, quantity ? q : sc(pass, QStringLiteral("ap"))));
  };

  add("yprkall.累计入库数量", QStringLiteral("all_q"),
      text(setQuantity(has(QStringLiteral("rk_all")), sc(QStringLiteral("rk_all"), QStringLiteral("q")))));
  add("yprkall.累计入库金额", QStringLiteral("all_a"),
      text(sc(QStringLiteral("rk_all"), QStringLiteral("a"))));
  add("yprk.累计入库数量", QStringLiteral("w_q"), text(setQuantity(has(rkW), sc(rkW, QStringLiteral("q")))));
  add("yprk.累计入库金额", QStringLiteral("w_a"), text(sc(rkW, QStringLiteral("a"))));
  add("yprk3.入库数量3", QStringLiteral("wp_q"), positive(rkW, true));
  add("yprk3.入库金额3", QStringLiteral("wp_a"), positive(rkW, false));
  add("yprkall3.入库数量3", QStringLiteral("ap_q"), positive(QStringLiteral("rk_all"), true));
  add("yprkall3.入库金额3", QStringLiteral("ap_a"), positive(QStringLiteral("rk_all"), false));
  add("ypckall.累计出库数量", QStringLiteral("sall_q"),
      text(setQuantity(has(QStringLiteral("ck_all")), sc(QStringLiteral("ck_all"), QStringLiteral("q")))));
  add("ypckall.累计出库金额", QStringLiteral("sall_a"),
      text(sc(QStringLiteral("ck_all"), QStringLiteral("a"))));
  add("ypck.累计出库数量", QStringLiteral("sw_q"), text(setQuantity(has(ckW), sc(ckW, QStringLiteral("q")))));
  add("ypck.累计出库金额", QStringLiteral("sw_a"), text(sc(ckW, QStringLiteral("a"))));
  // Suffix "" reads the whole sums, "1" the period's, "2" those up to the end; transfers stay
  // unrounded, as trQ leaves them.
  auto transferColumn = [&](const char* setColumn, const QString& name, const QString& pass,
                            const QString& suffix) {
    add(setColumn, name,
        text(setQuantity(has(pass, QStringLiteral("n") + suffix), sc(pass, QStringLiteral("q") + suffix),
                         false)));
  };
  transferColumn("ljdrsl.累计调入数量", QStringLiteral("t_in"), QStringLiteral("tin"), QString());
  transferColumn("ljdcsl.累计调出数量", QStringLiteral("t_out"), QStringLiteral("tout"), QString());
  if (fr.hasPeriod) {
    transferColumn("drsl.调入数量", QStringLiteral("t_in1"), QStringLiteral("tin"), QStringLiteral("1"));
    transferColumn("dcsl.调出数量", QStringLiteral("t_out1"), QStringLiteral("tout"), QStringLiteral("1"));
    add("yprk1.入库数量1", QStringLiteral("p_q1"),
        text(setQuantity(has(rkW, QStringLiteral("n1")), sc(rkW, QStringLiteral("q1")))));
    add("yprk1.入库金额1", QStringLiteral("p_a1"), text(sc(rkW, QStringLiteral("a1"))));
    add("ypck11.出库数量1", QStringLiteral("s11_q"),
        text(setQuantity(has(ckW, QStringLiteral("n1")), sc(ckW, QStringLiteral("q1")))));
    add("yprk2.入库数量2", QStringLiteral("p_q2"),
        text(setQuantity(has(rkW, QStringLiteral("n2")), sc(rkW, QStringLiteral("q2")))));
    add("yprk2.入库金额2", QStringLiteral("p_a2"), text(sc(rkW, QStringLiteral("a2"))));
    if (f.pastStock) {
      transferColumn("drsl2.调入数量2", QStringLiteral("t_in2"), QStringLiteral("tin"), QStringLiteral("2"));
      transferColumn("dcsl2.调出数量2", QStringLiteral("t_out2"), QStringLiteral("tout"),
                     QStringLiteral("2"));
      add("ypck2.出库数量2", QStringLiteral("s2_q"),
          text(setQuantity(has(ckW, QStringLiteral("n2")), sc(ckW, QStringLiteral("q2")))));
    }
  } else {
    // All time: the period sets are the warehouse's sets.
    same("drsl.调入数量", "ljdrsl.累计调入数量");
    same("dcsl.调出数量", "ljdcsl.累计调出数量");
    same("yprk1.入库数量1", "yprk.累计入库数量");
    same("yprk1.入库金额1", "yprk.累计入库金额");
    same("yprk2.入库数量2", "yprk.累计入库数量");
    same("yprk2.入库金额2", "yprk.累计入库金额");
    same("ypck11.出库数量1", "ypck.累计出库数量");
    same("drsl2.调入数量2", "ljdrsl.累计调入数量");
    same("dcsl2.调出数量2", "ljdcsl.累计调出数量");
    same("ypck2.出库数量2", "ypck.累计出库数量");
  }
  // The party CTE's parameters follow those of the pass CTEs already in sql, matching the text
  // order.
  if (fr.hasParty) {
    // The sums know no party: the party's sales of the period are read from the lines in
    // one pass, summed per product.
    sql.text += QStringLiteral("party AS MATERIALIZED (SELECT ") + kKey +
                QStringLiteral(", count(*) AS n, sum(出库数量) AS q, sum(合计) AS a FROM ypck WHERE 1");
    sql += fr.party + PeriodFragment(f.period, sales.date, PeriodScope::InPeriod) + w.goods();
    sql.text += QStringLiteral(" GROUP BY ") + kKey + QStringLiteral("),\n");
    // The party quantity needs warehouse sales in the pass sums (has(ckW)) as well as party lines.
    add("ypck1.出库数量1", QStringLiteral("s1_q"),
        text(QStringLiteral(
                 "iif(%1 and coalesce(party.n,0)>0, iif(party.q is null, 0.0, round(party.q,4)), NULL)")
                 .arg(has(ckW))));
    // s1_a refers to s1_q, an alias of the same f select, which SQL cannot read there; so it is
    // computed in g over f's row g0.
    addG("ypck1.出库金额1", QStringLiteral("s1_a"),
         text(QStringLiteral("iif(g0.s1_q is not null, g0.party_a, NULL)")));
    // party_a carries the party amount from f into g without a set column.
    add("", QStringLiteral("party_a"), text(QStringLiteral("party.a")));
  } else {
    // Without a party ypck1 is ypck11; its amount is the period sums' a1, or the warehouse amount
    // for all time.
    same("ypck1.出库数量1", "ypck11.出库数量1");
    if (fr.hasPeriod)
      add("ypck1.出库金额1", QStringLiteral("s1_a"), text(sc(ckW, QStringLiteral("a1"))));
    else
      same("ypck1.出库金额1", "ypck.累计出库金额");
  }

  sql.text +=
      QStringLiteral("f AS MATERIALIZED (SELECT keys.商品大类, keys.商品名称, keys.商品规格, keys.商品编码");
  sql += fcols;
  sql.text += QStringLiteral("\n FROM keys");
  // Either join keeps keys.nulls = 0, so a product with a NULL key part gets no set values.
  if (gathered)
    sql.text += sumssets::GatheredJoin(QStringLiteral("gs"), QStringLiteral("keys.pid")) +
                QStringLiteral(" AND keys.nulls = 0");
  else
    for (const NamedPass& p : passes)
      sql.text += QStringLiteral(" LEFT JOIN %1 ON %1.pid = keys.pid AND keys.nulls = 0").arg(p.name);
  // The party CTE has no pid, so it joins by the four key parts.
  if (fr.hasParty)
    sql.text +=
        QStringLiteral(" LEFT JOIN party ON ") + keyJoin(QStringLiteral("party"), QStringLiteral("keys"));
  // g adds what is worked out from f's columns (the party's amounts); without a party
  // it is f itself.
  if (gcols.isEmpty()) {
    // Without g columns g is f unchanged, so later text can always read g.
    sql.text += QStringLiteral("),\ng AS (SELECT * FROM f),\n");
  } else {
    sql.text += QStringLiteral("),\ng AS MATERIALIZED (SELECT g0.*");
    sql += gcols;
    sql.text += QStringLiteral(" FROM f AS g0),\n");
  }

  // The costs and stocks, once per product.
  auto fColumn = [&](const char* setColumn) {
    return QStringLiteral("g.") + column.value(QString::fromUtf8(setColumn).toLower());
  };
  // The cost rules read g columns; for all time the period and up-to-end sources map to the
  // warehouse's whole sums through `same`.
  CostSources s;
  s.periodQuantity = fColumn("yprk1.入库数量1");
  s.periodAmount = fColumn("yprk1.入库金额1");
  s.upToEndQuantity = fColumn("yprk2.入库数量2");
  s.upToEndAmount = fColumn("yprk2.入库金额2");
  s.warehouseQuantity = fColumn("yprk.累计入库数量");
  s.warehouseAmount = fColumn("yprk.累计入库金额");
  s.allQuantity = fColumn("yprkall.累计入库数量");
  s.allAmount = fColumn("yprkall.累计入库金额");
  s.periodSales = fColumn("ypck11.出库数量1");
  s.warehousePositiveQuantity = fColumn("yprk3.入库数量3");
  s.warehousePositiveAmount = fColumn("yprk3.入库金额3");
  s.allPositiveQuantity = fColumn("yprkall3.入库数量3");
  s.allPositiveAmount = fColumn("yprkall3.入库金额3");
  // Inside the cost expressions the only bound value is the warehouse name.
  auto withWarehouse = [&](const QString& t) {
    SqlFragment e = text(t);
    // Binds w.name() once for each '?' in the cost text, in order.
    for (qsizetype i = 0, n = t.count(u'?'); i < n; ++i) e.params << w.name();
    return e;
  };
  auto columnOf = [&](const QString& prefix) {
    // The returned function holds `column` by reference, so it serves only while this function
    // runs.
    return [&column, prefix](const QString& name) {
      const QString c = column.value(name.toLower());
      if (c.isEmpty()) throw std::logic_error("stock and profit: no column for " + name.toStdString());
      return prefix + c;
    };
  };
  // inG has no precomputed stocks, so the stock helpers expand their formulas over g.
  Outer inG;
  inG.col = columnOf(QStringLiteral("g."));
  // c works out costs and stocks once per product, and the final select reads them back as spxx
  // columns.
  sql.text += QStringLiteral("c AS MATERIALIZED (SELECT g.*, ");
  // Each cost text brings its warehouse parameters where it is inserted, keeping params in text
  // order.
  sql += withWarehouse(analysis::StockValueCost(CostForm::Warehouse, s));
  sql.text += QStringLiteral(" AS cost_w,\n ");
  sql += withWarehouse(analysis::StockValueCost(CostForm::AllWarehouses, s));
  sql.text += QStringLiteral(" AS cost_all,\n ");
  sql += withWarehouse(analysis::UnitCostRule(s));
  sql.text += QStringLiteral(" AS unit_cost,\n ") + allWarehouseStock(inG, 4) +
              QStringLiteral(" AS stock_all,\n ") + warehouseStock(inG, 4) + QStringLiteral(" AS stock_w");
  if (f.pastStock) sql.text += QStringLiteral(",\n ") + pastStock(inG) + QStringLiteral(" AS stock_past");
  sql.text += QStringLiteral(" FROM g)\n");

  Outer o;
  o.col = columnOf(QStringLiteral("spxx."));
  o.costWarehouse = QStringLiteral("spxx.cost_w");
  o.costAll = QStringLiteral("spxx.cost_all");
  o.unitCost = QStringLiteral("spxx.unit_cost");
  // Goods quantities come rounded from setQuantity, and the precomputed stocks are already to 4
  // places.
  o.setQuantitiesRounded = true;
  o.stockAll = QStringLiteral("spxx.stock_all");
  o.stockWarehouse = QStringLiteral("spxx.stock_w");
  // stock_past exists only with pastStock, and selectList reads stockPast only then.
  o.stockPast = QStringLiteral("spxx.stock_past");
  // The final select reads c as spxx, so selectList and movementCondition use the same spxx names
  // as in the reference form.
  sql.text += QStringLiteral("SELECT ") + selectList(o, f.pastStock) +
              QStringLiteral("\n FROM c AS spxx WHERE (1=1)") + movementCondition(f, o);
  sql += fr.product;
  sql.text += stockSignCondition(f, o, one) + kOrder;
  return sql;
}

}  // namespace

// A stock-sign box forces all time, which makes hasPeriod false in both forms.
void ApplyStockSignBoxes(Filters& filters) {
  if (filters.anyStockSign()) filters.period.kind = PeriodKind::AllTime;
}

SqlFragment Statement(const Filters& filters, Form form) {
  // The fast form here groups its passes inside the statement; it neither readies the sums nor
  // gathers.
  return form == Form::Reference ? referenceStatement(filters) : fastStatement(filters, false);
}

void Open(db::Query& query, const Filters& filters, Form form) {
  db::Connection& conn = *query.connection();
  SqlFragment s;
  if (form == Form::Fast) {
    goodssums::Ready(conn);
    // Sums past 64 bits of units are not exact: the lines give the figures then.
    if (goodssums::Overflowed(conn)) form = Form::Reference;
  }
  if (form == Form::Fast) {
    // A file that refuses writes refuses the scratch table too: the statement groups
    // the sums itself there.
    const bool gather = !conn.isDamaged();
    if (gather) {
      query.close();  // it may still read the scratch table
      QList<sumssets::GatheredPass> passes;
      // Gather receives exactly passesOf's passes, whose numbers fastStatement then reads through
      // GatheredColumn.
      for (const NamedPass& p : passesOf(filters)) passes << p.pass;
      sumssets::Gather(conn, WarehouseFilter(filters.warehouse), filters.period, passes);
    }
    // With gather false the pass CTEs stay in the statement and read the sums directly.
    s = fastStatement(filters, gather);
  } else {
    s = Statement(filters, form);
  }
  query.open(s.text, s.params);
}

// The 33 columns both forms select, in selectList's order.
const QStringList& ColumnNames() {
  static const QStringList names = {QStringLiteral("商品大类"),
                                    QStringLiteral("商品名称"),
                                    QStringLiteral("商品规格"),
                                    QStringLiteral("商品编码"),
                                    QStringLiteral("累计进货数量"),
                                    QStringLiteral("仓库进货数量"),
                                    QStringLiteral("进货数量"),
                                    QStringLiteral("累计进货金额"),
                                    QStringLiteral("仓库进货金额"),
                                    QStringLiteral("进货金额"),
                                    QStringLiteral("仓库调入数量"),
                                    QStringLiteral("调入数量"),
                                    QStringLiteral("累计出货数量"),
                                    QStringLiteral("仓库出货数量"),
                                    QStringLiteral("出货数量"),
                                    QStringLiteral("累计出货金额"),
                                    QStringLiteral("仓库出货金额"),
                                    QStringLiteral("出货金额"),
                                    QStringLiteral("仓库调出数量"),
                                    QStringLiteral("调出数量"),
                                    QStringLiteral("累计销售成本"),
                                    QStringLiteral("仓库销售成本"),
                                    QStringLiteral("销售成本"),
                                    QStringLiteral("累计利润"),
                                    QStringLiteral("仓库利润"),
                                    QStringLiteral("利润"),
                                    QStringLiteral("利润率"),
                                    QStringLiteral("所有仓库累计库存数"),
                                    QStringLiteral("所有仓库累计库存金额"),
                                    QStringLiteral("仓库库存数"),
                                    QStringLiteral("仓库库存金额"),
                                    QStringLiteral("库存数"),
                                    QStringLiteral("库存金额")};
  return names;
}

TitleWords WordsOf(const Filters& f) {
  TitleWords t;
  t.periodCaption = analysis::PeriodCaption(f.period);
  t.periodTitle = analysis::PeriodTitle(f.period);
  // The party word is dropped with allProducts, as Fragments drops the party condition.
  t.partyTitle = f.allProducts ? QString() : analysis::PartyTitle(f.party);
  t.salesPeriodTitle = t.periodTitle;
  t.warehouseCaption = WarehouseFilter(f.warehouse).caption();
  return t;
}

// Headings as "group|title": the fixed titles depend on no argument and are built once, while the
// others join the trimmed warehouse text, the period title, the warehouse caption or the party
// word on each call. A column with no entry, such as the four key columns, is returned as it is.
QString ColumnTitle(const QString& column, const TitleWords& t, const QString& warehouseText) {
  const QString w = warehouseText.trimmed();
  // A warehouse text of " 总仓 " puts "总仓" before the period title.
  const QString period = w + t.periodTitle;
  const QString salesPeriod = w + t.salesPeriodTitle;
  const QString& wc = t.warehouseCaption;
  static const QHash<QString, QString> fixed = {
      {QStringLiteral("累计进货数量"), QStringLiteral("进货统计|所有仓库累计进货数")},
      {QStringLiteral("累计进货金额"), QStringLiteral("进货统计|所有仓库累计进货金额")},
      {QStringLiteral("累计出货数量"), QStringLiteral("销售统计|所有仓库累计出货数")},
      {QStringLiteral("累计出货金额"), QStringLiteral("销售统计|所有仓库累计出货金额")},
      {QStringLiteral("所有仓库累计库存数"), QStringLiteral("库存统计|所有仓库累计库存数")},
      {QStringLiteral("所有仓库累计库存金额"), QStringLiteral("库存统计|所有仓库累计库存金额")},
      {QStringLiteral("累计利润"), QStringLiteral("利润统计|所有仓库累计利润")},
      {QStringLiteral("累计销售成本"), QStringLiteral("销售成本统计|所有仓库累计销售成本")},
      {QStringLiteral("利润率"), QStringLiteral("利润统计|利润率")}};
  if (const auto it = fixed.find(column); it != fixed.end()) return *it;
  const QHash<QString, QString> titled = {
      {QStringLiteral("仓库进货数量"), QStringLiteral("进货统计|") + wc + QStringLiteral("进货数")},
      {QStringLiteral("仓库进货金额"), QStringLiteral("进货统计|") + wc + QStringLiteral("进货金额")},
      {QStringLiteral("进货数量"), QStringLiteral("进货统计|") + period + QStringLiteral("进货数")},
      {QStringLiteral("进货金额"), QStringLiteral("进货统计|") + period + QStringLiteral("进货金额")},
      {QStringLiteral("仓库调入数量"),
       QStringLiteral("仓库调拨-调入统计|") + wc + QStringLiteral("累计调入数")},
      {QStringLiteral("调入数量"),
       QStringLiteral("仓库调拨-调入统计|") + period + QStringLiteral("调入数量")},
      {QStringLiteral("仓库出货数量"), QStringLiteral("销售统计|") + wc + QStringLiteral("出货数")},
      {QStringLiteral("仓库出货金额"), QStringLiteral("销售统计|") + wc + QStringLiteral("出货金额")},
      {QStringLiteral("出货数量"),
       QStringLiteral("销售统计|") + t.partyTitle + salesPeriod + QStringLiteral("出货数")},
      {QStringLiteral("出货金额"),
       QStringLiteral("销售统计|") + t.partyTitle + salesPeriod + QStringLiteral("出货金额")},
      {QStringLiteral("仓库调出数量"),
       QStringLiteral("仓库调拨-调出统计|") + wc + QStringLiteral("累计调出数")},
      {QStringLiteral("调出数量"),
       QStringLiteral("仓库调拨-调出统计|") + period + QStringLiteral("调出数量")},
      {QStringLiteral("仓库库存数"), QStringLiteral("库存统计|") + wc + QStringLiteral("库存数")},
      {QStringLiteral("仓库库存金额"), QStringLiteral("库存统计|") + wc + QStringLiteral("库存金额")},
      {QStringLiteral("库存数"), QStringLiteral("库存统计|") + period + QStringLiteral("库存数")},
      {QStringLiteral("库存金额"), QStringLiteral("库存统计|") + period + QStringLiteral("库存金额")},
      {QStringLiteral("仓库利润"), QStringLiteral("利润统计|") + wc + QStringLiteral("利润")},
      {QStringLiteral("利润"),
       QStringLiteral("利润统计|") + t.partyTitle + salesPeriod + QStringLiteral("利润")},
      {QStringLiteral("销售成本"),
       QStringLiteral("销售成本统计|") + t.partyTitle + period + QStringLiteral("销售成本")},
      {QStringLiteral("仓库销售成本"),
       QStringLiteral("销售成本统计|") + wc + QStringLiteral("仓库累计销售成本")}};
  return titled.value(column, column);
}

}  // namespace stockprofit
