/*
 * Parses the alarm quantity, tests a row's stock against it and names the 库存利润 list's alarm
 * columns; isLowStock takes the parsed number, not the text.
 */
#include "stock/lowstockalarm.h"

namespace stocktab {

AlarmColumns stockProfitAlarmColumns() {
  const QString warehouseStock = QStringLiteral("仓库库存数");
  return {warehouseStock,
          {QStringLiteral("商品大类"), QStringLiteral("商品名称"), QStringLiteral("商品规格"),
           QStringLiteral("商品编码"), warehouseStock, QStringLiteral("所有仓库累计库存数")}};
}

std::optional<double> alarmQuantity(const QString& text) {
  QString t = text.trimmed();
  t.replace(QChar(0x3002), QLatin1Char('.'));  // 。
  t.replace(QChar(0xFF0E), QLatin1Char('.'));  // ．
  if (t == QLatin1String(".")) return 0.0;
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok) return std::nullopt;
  return v;
}

bool isLowStock(double quantity, double warehouseStock) { return quantity > warehouseStock; }

}  // namespace stocktab
