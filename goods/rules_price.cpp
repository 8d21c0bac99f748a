/*
 * Proposes a unit price for a product by running one query up to three times, each try with a
 * looser partner condition, and formatting the first non-null price found.
 */
#include "goods/rules_price.h"

#include "goods/money.h"

namespace trade {

std::optional<QString> DefaultUnitPrice(db::Connection& conn, Direction direction, const QString& code,
                                        const QString& spec, const QString& partner) {
  const GoodsTable& t = goodsTable(direction);
  // Every try keeps only lines with a stored price and a quantity that is not negative, and takes
  // the latest date first, then the highest ID.
  const QString base =
      QStringLiteral("SELECT %1 FROM %2 WHERE 商品编码 = ? AND 商品规格 = ? AND %3 >= 0 AND %1 IS NOT NULL")
          .arg(t.unitPrice, t.table, t.quantity);
  const QString order = QStringLiteral(" ORDER BY %1 DESC, ID DESC LIMIT 1").arg(t.date);
  const struct {
    QString condition;
    db::Params params;
  } tries[] = {
      {QStringLiteral(" AND %1 = ?").arg(t.partner), {partner.trimmed()}},
      {QStringLiteral(" AND (%1 = '' OR %1 IS NULL)").arg(t.partner), {}},
      {QString(), {}},
  };
  for (const auto& attempt : tries) {
    const QVariant v = conn.scalar(base + attempt.condition + order, db::Params{code, spec} + attempt.params);
    if (v.isValid() && !v.isNull()) return money::shown(v.toDouble());
  }
  return std::nullopt;
}

}  // namespace trade
