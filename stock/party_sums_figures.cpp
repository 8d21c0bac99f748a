#include "stock/party_sums_figures.h"

#include "stock/customer_profit.h"
#include "stock/goods_sums.h"

namespace partysums {

bool Serve(const analysis::Period& period) { return period.kind == analysis::PeriodKind::AllTime; }

analysis::SqlFragment CostMembers(const analysis::Period& period, const analysis::WarehouseFilter& warehouse,
                                  const analysis::QuantityRounding& rounding,
                                  const std::optional<analysis::ProductText>& product) {
  // Every product whose key has no NULL part, sold or not: the costs of the products not
  // sold are never read, and the whole table reads in fewer steps than a chosen part.
  analysis::SqlFragment sql{
      QStringLiteral("kp AS MATERIALIZED (SELECT 商品大类, 商品名称, 商品规格, 商品编码, id AS "
                     "pid FROM sum_product WHERE nulls=0)"),
      {}};
  sql += profitviews::UnitCostOfProducts(period, warehouse, rounding, QString());
  // One look-up per row of sum_party finds both whether its product is kept and its cost.
  sql.text += QStringLiteral(
      ",\nkf AS MATERIALIZED (SELECT p.id AS pid, spcb.单件成本 AS 单件成本 FROM sum_product p "
      "LEFT JOIN spcb ON spcb.pid=p.id WHERE 1");
  sql += ProductsKept(product);
  sql.text += QStringLiteral(")");
  return sql;
}

analysis::SqlFragment ProductsKept(const std::optional<analysis::ProductText>& product) {
  if (!product) return {};
  // sum_product.nulls: 1 class, 2 name, 4 spec, 8 code. The lines' LIKE never keeps a
  // NULL class, name or code, nor a NULL spec when a spec is typed.
  const int nulls = product->spec.trimmed().isEmpty() ? 1 | 2 | 8 : 1 | 2 | 4 | 8;
  analysis::SqlFragment kept{QStringLiteral(" AND (p.nulls & %1)=0").arg(nulls), {}};
  kept += analysis::ProductFragment(*product, QStringLiteral("p."));
  return kept;
}

QString PartyTable(const analysis::WarehouseFilter& warehouse) {
  return warehouse.all() ? QStringLiteral("sum_party") : QStringLiteral("sum_party_place");
}

analysis::SqlFragment InPlace(const analysis::WarehouseFilter& warehouse, const QString& qualifier) {
  if (warehouse.all()) return {};
  // The warehouse as the lines' column compares it (sum_place.name ignores letter case);
  // a NULL warehouse is never a named one, and a name of no warehouse leaves no rows.
  return {QStringLiteral(" AND %1wid=(SELECT id FROM sum_place WHERE nul=0 AND name=?)").arg(qualifier),
          {warehouse.name()}};
}

analysis::SqlFragment PartyRows(goodssums::Role role, const analysis::WarehouseFilter& warehouse) {
  analysis::SqlFragment rows{QStringLiteral("%1 sp CROSS JOIN kf ON kf.pid=sp.pid WHERE sp.role=%2")
                                 .arg(PartyTable(warehouse))
                                 .arg(int(role)),
                             {}};
  rows += InPlace(warehouse, QStringLiteral("sp."));
  return rows;
}

bool MatchesEmptyName(const QString& typed) { return QString(typed.trimmed()).remove(u'%').isEmpty(); }

namespace {
QString value(const QString& units) { return QStringLiteral("(%1)/100000000.0").arg(units); }
}  // namespace

QString Quantity() {
  return QStringLiteral("ROUND(iif(sum(sp.nq)>0, %1, NULL),3)").arg(value(QStringLiteral("sum(sp.q)")));
}

QString Amount() {
  return QStringLiteral("ROUND(iif(sum(sp.na)>0, %1, NULL),3)").arg(value(QStringLiteral("sum(sp.a)")));
}

QString Cost() { return QStringLiteral("sum(iif(sp.nq>0, sp.q*kf.单件成本, NULL))/100000000.0"); }

QString Profit() {
  return QStringLiteral("sum(iif(sp.nb>0, (sp.a-sp.ax)-(sp.q-sp.qx)*kf.单件成本, NULL))/100000000.0");
}

QString Paid() { return QStringLiteral("ROUND(%1,3)").arg(value(QStringLiteral("sum(sp.f)"))); }

}  // namespace partysums
