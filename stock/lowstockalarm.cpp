#include "stock/lowstockalarm.h"

#include "platform/grid/dbgrideh.h"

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

LowStockDelegate::LowStockDelegate(grid::DBGridEh* grid, AlarmColumns columns)
    : QStyledItemDelegate(grid), grid_(grid), columns_(std::move(columns)) {}

void LowStockDelegate::setAlarm(bool on, std::optional<double> quantity) {
  on_ = on;
  quantity_ = quantity;
}

bool LowStockDelegate::isAlarmed(const QModelIndex& index) const {
  if (!isOn() || !index.isValid()) return false;
  db::Query* q = grid_->query();
  if (!q || !q->isOpen() || index.row() >= q->recordCount()) return false;
  const int stock = q->fieldIndex(columns_.stockField);
  if (stock < 0 || index.column() >= grid_->columns()->count()) return false;
  if (!columns_.colouredFields.contains(grid_->columns()->at(index.column()).field, Qt::CaseInsensitive))
    return false;
  return isLowStock(*quantity_, q->number(index.row(), stock));
}

void LowStockDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  if (isAlarmed(index)) {
    option->palette.setColor(QPalette::Text, Qt::red);
    option->palette.setColor(QPalette::HighlightedText, Qt::red);
  }
}

}  // namespace stocktab
