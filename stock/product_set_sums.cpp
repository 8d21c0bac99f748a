/*
 * Supplies the product pick lists and code look-ups with a source read from the running sums,
 * falling back to the goods lines when the sums cannot be made; Install registers Of as the source
 * the look-ups use.
 */
#include "stock/product_set_sums.h"

#include "stock/goods_sums.h"

namespace productsetsums {

productset::Source Of(db::Connection& conn, productset::Lines lines, bool byCode) {
  try {
    goodssums::Ready(conn);
  } catch (const db::Error&) {
    // A file whose sums cannot be made (read-only) is read from its lines.
    return productset::ofLines(lines, byCode);
  }
  // Bought counts purchases only; any other Lines value also counts transfers in.
  const QString kinds = lines == productset::Lines::Bought
                            ? QString::number(goodssums::Purchases)
                            : QStringLiteral("%1, %2").arg(goodssums::Purchases).arg(goodssums::TransfersIn);
  // The second member is 1 exactly when the text carries the code's placeholder.
  return {
      QStringLiteral("(SELECT 商品大类, 商品名称, 商品规格, 商品编码 FROM sum_product WHERE %1"
                     "EXISTS (SELECT 1 FROM sum_total t WHERE t.kind IN (%2) AND t.pid = sum_product.id))")
          .arg(byCode ? QStringLiteral("商品编码 = ? AND ") : QString(), kinds),
      byCode ? 1 : 0};
}

void Install() { productset::install(&Of); }

}  // namespace productsetsums
