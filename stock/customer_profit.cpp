#include "stock/customer_profit.h"

#include <algorithm>
#include <optional>

#include "stock/goods_sums.h"
#include "stock/party_names.h"
#include "stock/party_sums_figures.h"
#include "stock/party_totals.h"
#include "stock/sums_sets.h"

namespace profitviews {

using analysis::PeriodFragment;
using analysis::PeriodScope;
using analysis::SqlFragment;
using analysis::WarehouseFilter;

namespace {

SqlFragment text(const QString& t) { return {t, {}}; }

QString keyColumns(const QString& of) {
  return QStringLiteral(
             "%1.商品大类 AS 商品大类, %1.商品名称 AS 商品名称, %1.商品规格 AS 商品规格, %1.商品编码 AS "
             "商品编码")
      .arg(of);
}

// The sales lines a view reads: the product, party and period conditions with the
// warehouse. The party is the coalesced name, so lines without one form one party "".
SqlFragment lineConditions(const Filters& f) {
  SqlFragment s = analysis::ProductFragment(f.product, QString());
  if (!f.allParties) s += analysis::PartyFragment(f.party);
  s += PeriodFragment(f.period, analysis::kSaleDate, PeriodScope::InPeriod);
  s += SalesWarehouse(WarehouseFilter(f.warehouse));
  return s;
}

SqlFragment salesLines(View view, const Filters& f, const QString& columns) {
  SqlFragment s =
      text(QStringLiteral("s AS MATERIALIZED (SELECT ") + columns + QStringLiteral(" FROM ypck WHERE 1"));
  s += lineConditions(f);
  s.text += QStringLiteral(")");
  Q_UNUSED(view);
  return s;
}

const QString kSoldKeys = QStringLiteral(
    ",\nk AS MATERIALIZED (SELECT DISTINCT 商品大类, 商品名称, 商品规格, 商品编码 FROM s WHERE 商品大类 IS "
    "NOT NULL "
    "AND 商品名称 IS NOT NULL AND 商品规格 IS NOT NULL AND 商品编码 IS NOT NULL)");

QString partyExpression(View view) {
  return view == View::Customer ? QStringLiteral("iif(客户 is null,'',客户)")
                                : QStringLiteral("iif(出库人 is null,'',出库人)");
}

}  // namespace

SqlFragment SalesWarehouse(const WarehouseFilter& warehouse) {
  SqlFragment w = warehouse.goods();
  w.text.replace(QStringLiteral(" 仓库="), QStringLiteral(" +仓库="));
  return w;
}

QString KeyJoin(const QString& a, const QString& b) {
  return QStringLiteral(
             "%1.商品编码 = %2.商品编码 and %1.商品规格 = %2.商品规格 and %1.商品大类 = %2.商品大类 "
             "and %1.商品名称 = %2.商品名称")
      .arg(a, b);
}

QString PartyField(View view) {
  return view == View::Customer ? QStringLiteral("客户") : QStringLiteral("员工");
}

SqlFragment UnitCostMembers(const QString& keys, const analysis::Period& period,
                            const WarehouseFilter& warehouse, const analysis::QuantityRounding& rounding) {
  // Only the products of `keys` are costed.
  SqlFragment m = text(QStringLiteral(",\nkp AS MATERIALIZED (SELECT ") + keyColumns(keys) +
                       QStringLiteral(", p.id AS pid FROM ") + keys +
                       QStringLiteral(" JOIN sum_product p ON p.nulls=0 AND ") +
                       KeyJoin(QStringLiteral("p"), keys) + QStringLiteral(")"));
  m += UnitCostOfProducts(period, warehouse, rounding, QStringLiteral(" AND pid IN (SELECT pid FROM kp)"));
  return m;
}

SqlFragment UnitCostOfProducts(const analysis::Period& period, const WarehouseFilter& warehouse,
                               const analysis::QuantityRounding& rounding, const QString& only) {
  // The purchase sets and the period's sales of every product, from the running sums.
  const bool hasPeriod = period.kind != analysis::PeriodKind::AllTime;
  const SqlFragment inW = sumssets::InWarehouse(warehouse);
  // In all warehouses the warehouse's purchases are all purchases: one pass serves both.
  const QString all = warehouse.all() ? QStringLiteral("rkw") : QStringLiteral("rka");
  SqlFragment m = text(QStringLiteral(",\n"));
  m += sumssets::Pass(QStringLiteral("rkw"), goodssums::Purchases, inW, period, hasPeriod, hasPeriod, only);
  if (!warehouse.all())
    m += sumssets::Pass(QStringLiteral("rka"), goodssums::Purchases, {}, period, false, false, only);
  // The sales are compared with the period's only.
  m += hasPeriod ? sumssets::PeriodPass(QStringLiteral("ckw"), goodssums::Sales, inW, period, only)
                 : sumssets::Pass(QStringLiteral("ckw"), goodssums::Sales, inW, period, false, false, only);
  m.text.chop(2);  // the last pass's ",\n"
  auto rounded = [](const QString& q, bool round) {
    return round ? QStringLiteral("round(%1,4)").arg(q) : q;
  };
  analysis::CostSources s;
  s.periodQuantity =
      rounded(hasPeriod ? QStringLiteral("rkw.q1") : QStringLiteral("rkw.q"), rounding.periodSets);
  s.periodAmount = hasPeriod ? QStringLiteral("rkw.a1") : QStringLiteral("rkw.a");
  s.upToEndQuantity =
      rounded(hasPeriod ? QStringLiteral("rkw.q2") : QStringLiteral("rkw.q"), rounding.periodSets);
  s.upToEndAmount = hasPeriod ? QStringLiteral("rkw.a2") : QStringLiteral("rkw.a");
  s.warehouseQuantity = rounded(QStringLiteral("rkw.q"), rounding.warehouseSet);
  s.warehouseAmount = QStringLiteral("rkw.a");
  s.warehousePositiveQuantity = rounded(QStringLiteral("rkw.qp"), rounding.periodSets);
  s.warehousePositiveAmount = QStringLiteral("rkw.ap");
  s.allPositiveQuantity = rounded(all + QStringLiteral(".qp"), rounding.allPositiveSet);
  s.allPositiveAmount = all + QStringLiteral(".ap");
  s.periodSales = hasPeriod ? QStringLiteral("ckw.q1") : QStringLiteral("ckw.q");
  m.text += QStringLiteral(",\nspcb AS MATERIALIZED (SELECT ") + keyColumns(QStringLiteral("kp")) +
            QStringLiteral(", kp.pid AS pid, ") + analysis::UnitCostRule(s) +
            QStringLiteral(" AS 单件成本 FROM kp LEFT JOIN rkw ON rkw.pid=kp.pid") +
            (warehouse.all() ? QString() : QStringLiteral(" LEFT JOIN rka ON rka.pid=kp.pid")) +
            QStringLiteral(" LEFT JOIN ckw ON ckw.pid=kp.pid)");
  return m;
}

namespace {

// One spelling of the party names of one group, as zb.party.
QString spellings(const QString& name) { return QStringLiteral("min(%1) AS party").arg(name); }

// The master's select over zb (a spelling of the party and the four figures): the party
// under its one spelling and the partner's or user's columns, in the view's order.
QString masterSelect(View view) {
  const QString shown =
      partynames::Shown(view == View::Customer ? partynames::Kind::Customer : partynames::Kind::Clerk,
                        QStringLiteral("zb.party"));
  if (view == View::Customer)
    return QStringLiteral("SELECT ") + shown +
           QStringLiteral(
               " AS 客户, zb.销售数量合计, zb.销售金额合计, zb.销售成本, zb.客户利润, khghs.PeoTel "
               "AS 联系电话, "
               "khghs.Peomobil AS 手机, khghs.PeoCompanyname AS 公司名, khghs.PeoAddr AS 地址 FROM zb LEFT "
               "JOIN "
               "(SELECT * FROM KhGHS WHERE Peotype='1') AS khghs ON khghs.Peocode = zb.party COLLATE NOCASE "
               "ORDER BY 客户利润 DESC, 客户");
  // The clerk columns hold the user's userName; a name several users share is listed once.
  return QStringLiteral("SELECT ") + shown +
         QStringLiteral(
             " AS 员工, zb.销售数量合计, zb.销售金额合计, zb.销售成本, zb.员工利润, "
             "userinfo.userName AS 员工名 "
             "FROM zb LEFT JOIN (SELECT userName FROM userinfo GROUP BY userName) AS userinfo ON "
             "userinfo.userName = zb.party COLLATE NOCASE ORDER BY 员工利润 DESC, 员工");
}

QString ownParty(View view, const Filters& f) {
  return (view == View::Customer ? f.party.customer : f.party.clerk).trimmed();
}

// The LIKE pattern of the view's own party box, empty when it keeps every party.
QString ownPartyLike(View view, const Filters& f) {
  const QString own = ownParty(view, f);
  return f.allParties || own.isEmpty() ? QString() : QStringLiteral("%") + own + QStringLiteral("%");
}

goodssums::Role roleOf(View view) { return view == View::Customer ? goodssums::Customer : goodssums::Clerk; }

QString profitField(View view) {
  return view == View::Customer ? QStringLiteral("客户利润") : QStringLiteral("员工利润");
}

// The party sums grouped and joined to the unit costs in one statement.
SqlFragment masterOfGroupedSums(View view, const Filters& f) {
  SqlFragment sql = text(QStringLiteral("WITH "));
  const WarehouseFilter warehouse(f.warehouse);
  sql += partysums::CostMembers(f.period, warehouse,
                                analysis::RoundingOf(analysis::AnalysisView::CustomerProfit), f.product);
  sql.text += QStringLiteral(
                  ",\nzb AS (SELECT %6, %1 AS 销售数量合计, %2 AS 销售金额合计, %3 AS 销售成本, "
                  "%4 AS %5 FROM ")
                  .arg(partysums::Quantity(), partysums::Amount(), partysums::Cost(), partysums::Profit(),
                       profitField(view), spellings(QStringLiteral("sp.party")));
  sql += partysums::PartyRows(roleOf(view), warehouse);
  const QString like = ownPartyLike(view, f);
  if (!like.isEmpty()) sql += {QStringLiteral(" AND sp.party like ?"), {like}};
  sql.text += QStringLiteral(" GROUP BY ") + partynames::Grouped(QStringLiteral("sp.party")) +
              QStringLiteral(")\n") + masterSelect(view);
  return sql;
}

// The same figures over the totals partysums::FillTotals wrote for the view's role.
SqlFragment masterOfTotals(View view) {
  return text(QStringLiteral("WITH zb AS (SELECT %7, %1 AS 销售数量合计, %2 AS 销售金额合计, %3 AS "
                             "销售成本, %4 AS %5 FROM %6 t GROUP BY %8)\n")
                  .arg(partysums::TotalQuantity(), partysums::TotalAmount(), partysums::TotalCost(),
                       partysums::TotalProfit(), profitField(view), partysums::TotalsTable(roleOf(view)),
                       spellings(QStringLiteral("t.party")), partynames::Grouped(QStringLiteral("t.party"))) +
              masterSelect(view));
}

partysums::TotalsRequest totalsRequest(View view, const Filters& f) {
  partysums::TotalsRequest r;
  r.role = roleOf(view);
  r.period = f.period;
  r.warehouse = WarehouseFilter(f.warehouse);
  r.rounding = analysis::RoundingOf(analysis::AnalysisView::CustomerProfit);
  r.product = f.product;
  r.partyLike = ownPartyLike(view, f);
  return r;
}

}  // namespace

// Over all time the party sums serve the master, in all warehouses or one, unless the other party's
// box filters the lines (the sums of one role know nothing of the other) or the own box
// holds a text whose LIKE matches an empty name (the sums hold a NULL name as '').
bool MasterFromSums(View view, const Filters& f) {
  if (!partysums::Serve(f.period)) return false;
  if (f.allParties) return true;
  const QString own = ownParty(view, f);
  const QString other = view == View::Customer ? f.party.clerk : f.party.customer;
  return other.trimmed().isEmpty() && (own.isEmpty() || !partysums::MatchesEmptyName(own));
}

namespace {

// The unit costs the master's totals were taken with, kept in partysums::CostsTable(): the
// lines under the master take the same (linesStatement).
const QString kKeptCosts = QStringLiteral(
    "spcb AS MATERIALIZED (SELECT p.商品大类 AS 商品大类, p.商品名称 AS 商品名称, p.商品规格 AS 商品规格, "
    "p.商品编码 AS 商品编码, c.单件成本 AS 单件成本 FROM %1 c JOIN sum_product p ON p.id=c.pid WHERE "
    "p.nulls=0)");

// The master over the sales lines: their unit costs worked out by the statement, or taken
// from those kept (Costs::OfTotals).
SqlFragment masterOfLines(View view, const Filters& f, bool keptCosts) {
  SqlFragment sql = text(QStringLiteral("WITH "));
  sql += salesLines(view, f,
                    partyExpression(view) +
                        QStringLiteral(" AS party, 商品大类, 商品名称, 商品规格, 商品编码, 出库数量, 合计"));
  if (keptCosts) {
    sql.text += QStringLiteral(",\n") + kKeptCosts.arg(partysums::CostsTable());
  } else {
    sql.text += kSoldKeys;
    sql += UnitCostMembers(QStringLiteral("k"), f.period, WarehouseFilter(f.warehouse),
                           analysis::RoundingOf(analysis::AnalysisView::CustomerProfit));
  }
  // Cost and profit are not rounded: the grid's format rounds them once, for display.
  sql.text += QStringLiteral(",\nzb AS (SELECT ") + spellings(QStringLiteral("s.party")) +
              QStringLiteral(
                  ", ROUND(sum(s.出库数量),3) AS 销售数量合计, "
                  "ROUND(sum(s.合计),3) AS "
                  "销售金额合计, sum(s.出库数量*spcb.单件成本) AS 销售成本, "
                  "sum(s.合计-s.出库数量*spcb.单件成本) "
                  "AS ") +
              profitField(view) + QStringLiteral(" FROM s LEFT JOIN spcb ON ") +
              KeyJoin(QStringLiteral("s"), QStringLiteral("spcb")) + QStringLiteral(" GROUP BY ") +
              partynames::Grouped(QStringLiteral("s.party")) + QStringLiteral(")\n") + masterSelect(view);
  return sql;
}

// The unit costs of every product, for the period and warehouse of the filters, written to
// partysums::CostsTable() for the master and the lines under it to share. False when the
// temp schema cannot be written (a damaged file): each statement then works them out.
bool writeUnitCosts(db::Connection& conn, const Filters& f) {
  try {
    conn.executeNative(QStringLiteral(
        "CREATE TEMP TABLE IF NOT EXISTS party_unit_costs (pid INTEGER PRIMARY KEY, 单件成本)"));
    conn.executeNative(QStringLiteral("DELETE FROM ") + partysums::CostsTable());
    const WarehouseFilter warehouse(f.warehouse);
    SqlFragment sql =
        text(QStringLiteral("INSERT INTO %1 (pid, 单件成本) WITH k AS MATERIALIZED (SELECT "
                            "商品大类, 商品名称, 商品规格, 商品编码 FROM sum_product WHERE nulls=0)")
                 .arg(partysums::CostsTable()));
    sql += UnitCostMembers(QStringLiteral("k"), f.period, warehouse,
                           analysis::RoundingOf(analysis::AnalysisView::CustomerProfit));
    sql.text += QStringLiteral("\nSELECT pid, 单件成本 FROM spcb");
    conn.executeNative(sql.text, sql.params);
    return true;
  } catch (const db::Error&) {
    return false;
  }
}

}  // namespace

SqlFragment MasterStatement(View view, const Filters& f, Form form) {
  if (form == Form::Fast && MasterFromSums(view, f)) return masterOfTotals(view);
  if (form == Form::GroupedSums && MasterFromSums(view, f)) return masterOfGroupedSums(view, f);
  return masterOfLines(view, f, false);
}

namespace {

// The lines of one party as the master groups them: the coalesced name compared without
// letter case. The customer view adds the same condition in a form the customer index
// serves.
// How a party's lines are found: through the partner index and then sorted newest first
// (few lines), or by walking the date index from the newest and keeping the party's
// (a customer of many lines, whose newest come at once while the rest are read in steps).
enum class Walk { PartnerIndex, Dates };

SqlFragment partyCondition(View view, const QString& party, Walk walk) {
  SqlFragment c{QStringLiteral(" AND ") + partyExpression(view) + QStringLiteral(" = ? COLLATE NOCASE"),
                {party}};
  if (view == View::Customer) {
    if (party.isEmpty()) {
      c.text += QStringLiteral(" AND (客户 IS NULL OR 客户 = '')");
    } else {
      // The unary + keeps the engine off the partner index (the condition stays the same).
      c.text += walk == Walk::Dates ? QStringLiteral(" AND +客户 = ?") : QStringLiteral(" AND 客户 = ?");
      c.params << party;
    }
  }
  return c;
}

// A customer holding about a quarter of the sales lines or more (and this many) has its newest
// found through the date index: walking the dates back then meets one of its lines in
// every few, whereas a customer of a smaller share is read faster through its own index.
constexpr qint64 kManyLines = 2000;

Walk walkFor(db::Connection& conn, View view, const QString& party) {
  if (view != View::Customer || party.isEmpty()) return Walk::PartnerIndex;
  // Both taken cheaply: the highest line number for the count of sales lines (ids are
  // never reused, so it is never below it), and the party's own spelling's line count from
  // its rows of the party sums (one range of their key).
  const qint64 sales = conn.scalar(QStringLiteral("SELECT coalesce(max(ID),0) FROM ypck")).toLongLong();
  const qint64 lines =
      conn.scalar(QStringLiteral("SELECT coalesce(sum(n),0) FROM sum_party WHERE role=? AND party=?"),
                  {goodssums::Customer, party})
          .toLongLong();
  return lines >= std::max(kManyLines, sales / 4) ? Walk::Dates : Walk::PartnerIndex;
}

// Where the lines take their unit costs: computed by the statement, or the costs the
// master's totals were taken with (partysums::CostsTable), for the same filters.
enum class Costs { Computed, OfTotals };

// The sales lines, newest first, each with its cost. The unit cost is taken for every
// product (a product's cost does not depend on which lines are shown), so the lines
// are not collected first: read in steps, the newest come through the date index (or
// the customer index) as soon as the costs are known.
SqlFragment linesStatement(View view, const Filters& f, const std::optional<QString>& party,
                           Costs costs = Costs::Computed, Walk walk = Walk::PartnerIndex) {
  const bool customer = view == View::Customer;
  SqlFragment sql;
  if (costs == Costs::OfTotals) {
    // Only products without a NULL key part: another with the same texts stands for a
    // NULL part by ''.
    sql = text(QStringLiteral("WITH ") + kKeptCosts.arg(partysums::CostsTable()));
  } else if (party && customer && !party->isEmpty() && walk == Walk::PartnerIndex) {
    // A customer of few lines: only the products of its lines are costed, found through
    // the partner index, instead of every product.
    sql =
        text(QStringLiteral("WITH k AS MATERIALIZED (SELECT DISTINCT 商品大类, 商品名称, 商品规格, 商品编码 "
                            "FROM ypck WHERE 1"));
    sql += lineConditions(f);
    sql += partyCondition(view, *party, walk);
    sql.text += QStringLiteral(
        " AND 商品大类 IS NOT NULL AND 商品名称 IS NOT NULL AND 商品规格 IS NOT NULL AND 商品编码 IS NOT "
        "NULL)");
    sql += UnitCostMembers(QStringLiteral("k"), f.period, WarehouseFilter(f.warehouse),
                           analysis::RoundingOf(analysis::AnalysisView::CustomerProfit));
  } else {
    sql =
        text(QStringLiteral("WITH k AS MATERIALIZED (SELECT 商品大类, 商品名称, 商品规格, 商品编码 FROM "
                            "sum_product WHERE nulls=0)"));
    sql += UnitCostMembers(QStringLiteral("k"), f.period, WarehouseFilter(f.warehouse),
                           analysis::RoundingOf(analysis::AnalysisView::CustomerProfit));
  }
  sql.text +=
      QStringLiteral("\nSELECT ") + partyExpression(view) + QStringLiteral(" AS ") + PartyField(view) +
      QStringLiteral(
          ", s.商品大类, s.商品名称, s.商品规格, s.商品编码, s.出库日期 AS 出货日期, s.出库数量 AS 出货数量, "
          "s.出库单价 AS 出货单价, s.合计 AS 出货合计, spcb.单件成本*s.出库数量 AS 销售成本, "
          "s.合计-spcb.单件成本*s.出库数量 AS 利润, s.已付金额, s.欠款金额, ") +
      (customer ? QStringLiteral("s.出库人 AS 出货人") : QStringLiteral("s.客户 AS 客户")) +
      QStringLiteral(", s.备注 FROM (SELECT * FROM ypck WHERE 1");
  sql += lineConditions(f);
  if (party) sql += partyCondition(view, *party, walk);
  sql.text += QStringLiteral(") AS s LEFT JOIN spcb ON ") +
              KeyJoin(QStringLiteral("s"), QStringLiteral("spcb")) +
              QStringLiteral(" ORDER BY s.出库日期 DESC, s.ID DESC");
  return sql;
}

// The filters and connection state whose unit costs partysums::CostsTable holds: the
// connection, the filters the costs depend on, and the connection's count of changed
// rows when they were written (any write since, of the lines or of the temp tables, and
// the costs are taken anew).
struct CostsOfTotals {
  const void* handle = nullptr;
  QString path;
  analysis::Period period;
  bool allWarehouses = false;
  QString warehouse;
  analysis::ProductText product;
  qint64 changes = -1;
};

CostsOfTotals& costsOfTotals() {
  static CostsOfTotals c;
  return c;
}

CostsOfTotals costsState(db::Connection& conn, const Filters& f) {
  const WarehouseFilter w(f.warehouse);
  return {conn.handle(), conn.databasePath(), f.period, w.all(), w.all() ? QString() : w.name(),
          f.product,     conn.totalChanges()};
}

bool costsOfTotalsServe(db::Connection& conn, const Filters& f) {
  const CostsOfTotals now = costsState(conn, f);
  const CostsOfTotals& kept = costsOfTotals();
  const auto sameProduct = [](const analysis::ProductText& a, const analysis::ProductText& b) {
    return a.productClass == b.productClass && a.name == b.name && a.spec == b.spec && a.code == b.code;
  };
  // A connection closed and opened again may get the old handle's address back and count
  // as many changes, but its temp schema starts empty.
  const auto samePeriod = [](const analysis::Period& a, const analysis::Period& b) {
    return a.kind == b.kind && a.day == b.day && a.month == b.month && a.year == b.year && a.from == b.from &&
           a.to == b.to;
  };
  return kept.handle == now.handle && kept.path == now.path && kept.changes == now.changes &&
         samePeriod(kept.period, now.period) && kept.allWarehouses == now.allWarehouses &&
         kept.warehouse == now.warehouse && sameProduct(kept.product, now.product) &&
         conn.scalar(QStringLiteral("SELECT count(*) FROM sqlite_temp_master WHERE name=?"),
                     {partysums::CostsTable().section(u'.', 1)})
                 .toInt() > 0;
}

}  // namespace

SqlFragment DetailStatement(View view, const Filters& f) { return linesStatement(view, f, std::nullopt); }

SqlFragment PartyDetailStatement(View view, const Filters& f, const QString& party) {
  return linesStatement(view, f, party);
}

void OpenMaster(db::Query& query, View view, const Filters& filters, Form form) {
  db::Connection& conn = *query.connection();
  goodssums::Ready(conn);
  // Sums past 64 bits of units are not exact: the lines give the figures then.
  if (form == Form::Fast && goodssums::Overflowed(conn)) form = Form::Lines;
  costsOfTotals() = {};
  SqlFragment s;
  if (form == Form::Fast && MasterFromSums(view, filters)) {
    if (partysums::FillTotals(conn, totalsRequest(view, filters)))
      costsOfTotals() = costsState(conn, filters);
    else
      form = Form::GroupedSums;
    s = MasterStatement(view, filters, form);
  } else if (form == Form::Fast && writeUnitCosts(conn, filters)) {
    // Over the lines (a period, or a filter the sums do not serve): the unit costs worked
    // out once, for the master and the lines under it.
    costsOfTotals() = costsState(conn, filters);
    s = masterOfLines(view, filters, true);
  } else {
    s = MasterStatement(view, filters, form);
  }
  query.open(s.text, s.params);
}

void OpenDetail(db::Query& query, View view, const Filters& filters) {
  goodssums::Ready(*query.connection());
  const SqlFragment s = DetailStatement(view, filters);
  query.open(s.text, s.params);
}

void OpenPartyDetail(db::Query& query, View view, const Filters& filters, const QString& party) {
  db::Connection& conn = *query.connection();
  goodssums::Ready(conn);
  const Costs costs = costsOfTotalsServe(conn, filters) ? Costs::OfTotals : Costs::Computed;
  const SqlFragment s = linesStatement(view, filters, party, costs, walkFor(conn, view, party));
  query.open(s.text, s.params);
}

const QStringList& MasterColumns(View view) {
  static const QStringList customer = {
      QStringLiteral("客户"),     QStringLiteral("销售数量合计"), QStringLiteral("销售金额合计"),
      QStringLiteral("销售成本"), QStringLiteral("客户利润"),     QStringLiteral("联系电话"),
      QStringLiteral("手机"),     QStringLiteral("公司名"),       QStringLiteral("地址")};
  static const QStringList staff = {QStringLiteral("员工"),         QStringLiteral("销售数量合计"),
                                    QStringLiteral("销售金额合计"), QStringLiteral("销售成本"),
                                    QStringLiteral("员工利润"),     QStringLiteral("员工名")};
  return view == View::Customer ? customer : staff;
}

const QStringList& DetailColumns(View view) {
  static const QStringList middle = {
      QStringLiteral("商品大类"), QStringLiteral("商品名称"), QStringLiteral("商品规格"),
      QStringLiteral("商品编码"), QStringLiteral("出货日期"), QStringLiteral("出货数量"),
      QStringLiteral("出货单价"), QStringLiteral("出货合计"), QStringLiteral("销售成本"),
      QStringLiteral("利润"),     QStringLiteral("已付金额"), QStringLiteral("欠款金额")};
  static const QStringList customer = QStringList{QStringLiteral("客户")} + middle +
                                      QStringList{QStringLiteral("出货人"), QStringLiteral("备注")};
  static const QStringList staff = QStringList{QStringLiteral("员工")} + middle +
                                   QStringList{QStringLiteral("客户"), QStringLiteral("备注")};
  return view == View::Customer ? customer : staff;
}

QString ViewCaption(View view, const QString& warehouseText, const QString& periodTitle,
                    const QString& customerText, const QString& clerkText) {
  QString caption =
      warehouseText + periodTitle +
      (view == View::Customer ? QStringLiteral("客户利润") : QStringLiteral("员工销售业绩(利润)"));
  if (!customerText.trimmed().isEmpty()) caption = QStringLiteral("客户:") + customerText.trimmed() + caption;
  if (!clerkText.trimmed().isEmpty()) caption = QStringLiteral("出货人:") + clerkText.trimmed() + caption;
  return caption;
}

}  // namespace profitviews
