/*
 * Holds the column names of the purchase and sales tables, and the sign rules that turn a line as
 * shown into a line as stored and back again.
 */
#include "goods/rules_product.h"

#include <cmath>

namespace trade {

const GoodsTable& goodsTable(Direction direction) {
  // Both tables are built once, on the first call, and live for the rest of the program, so the
  // reference this returns stays valid.
  static const GoodsTable in{QStringLiteral("ypRk"),     QStringLiteral("ypRktemp"),
                             QStringLiteral("入库数量"), QStringLiteral("入库单价"),
                             QStringLiteral("入库日期"), QStringLiteral("入库人"),
                             QStringLiteral("供货商")};
  static const GoodsTable out{QStringLiteral("ypck"),     QStringLiteral("ypcktemp"),
                              QStringLiteral("出库数量"), QStringLiteral("出库单价"),
                              QStringLiteral("出库日期"), QStringLiteral("出库人"),
                              QStringLiteral("客户")};
  return direction == Direction::In ? in : out;
}

ProductKey ProductKey::trimmed() const {
  return {productClass.trimmed(), name.trimmed(), spec.trimmed(), code.trimmed()};
}

LineAmounts storedLine(const LineAmounts& shown, bool isReturn) {
  LineAmounts s = shown;
  s.unitPrice = std::fabs(shown.unitPrice);
  if (isReturn) {
    // Writing 0.0 - fabs forces the sign whatever was typed, so a shown quantity of 3 or -3 is
    // stored as -3.
    s.quantity = 0.0 - std::fabs(shown.quantity);
    s.total = 0.0 - std::fabs(shown.total);
    s.paid = 0.0 - std::fabs(shown.paid);
    s.owed = 0.0 - std::fabs(shown.owed);
  }
  return s;
}

// Drops every sign, so a stored return quantity of -3 shows as 3 and the result cannot tell a
// return from a sale.
LineAmounts shownLine(const LineAmounts& stored) {
  return {std::fabs(stored.quantity), std::fabs(stored.unitPrice), std::fabs(stored.total),
          std::fabs(stored.paid), std::fabs(stored.owed)};
}

}  // namespace trade
