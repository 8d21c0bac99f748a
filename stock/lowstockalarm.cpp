#include "stock/lowstockalarm.h"

#include "platform/grid/dbgrideh.h"

namespace stocktab {

namespace {

const QString kWarehouseStock = QStringLiteral("仓库库存数");

bool isColouredField(const QString& field) {
  static const QString kFields[] = {QStringLiteral("商品大类"),
                                    QStringLiteral("商品名称"),
                                    QStringLiteral("商品规格"),
                                    QStringLiteral("商品编码"),
                                    kWarehouseStock,
                                    QStringLiteral("所有仓库累计库存数")};
  for (const QString& f : kFields)
    if (field.compare(f, Qt::CaseInsensitive) == 0) return true;
  return false;
}

}  // namespace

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

LowStockDelegate::LowStockDelegate(grid::DBGridEh* grid) : QStyledItemDelegate(grid), grid_(grid) {}

void LowStockDelegate::setAlarm(bool on, std::optional<double> quantity) {
  on_ = on;
  quantity_ = quantity;
}

bool LowStockDelegate::isAlarmed(const QModelIndex& index) const {
  if (!isOn() || !index.isValid()) return false;
  db::Query* q = grid_->query();
  if (!q || !q->isOpen() || index.row() >= q->recordCount()) return false;
  const int stock = q->fieldIndex(kWarehouseStock);
  if (stock < 0 || index.column() >= grid_->columns()->count()) return false;
  if (!isColouredField(grid_->columns()->at(index.column()).field)) return false;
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
