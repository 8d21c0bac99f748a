#include "stock/warehouse_stock_alarm.h"

#include "platform/grid/dbgrideh.h"
#include "stock/warehouse_stock.h"

namespace warehousestock {

namespace {

bool isColouredField(const QString& field) {
  static const QString kFields[] = {QStringLiteral("商品大类"), QStringLiteral("商品名称"),
                                    QStringLiteral("商品规格"), QStringLiteral("商品编码"), kAllTotal};
  for (const QString& f : kFields)
    if (field.compare(f, Qt::CaseInsensitive) == 0) return true;
  return false;
}

}  // namespace

LowStockDelegate::LowStockDelegate(grid::DBGridEh* grid) : QStyledItemDelegate(grid), grid_(grid) {}

void LowStockDelegate::setAlarm(bool on, std::optional<double> quantity) {
  on_ = on;
  quantity_ = quantity;
}

bool LowStockDelegate::isAlarmed(const QModelIndex& index) const {
  if (!isOn() || !index.isValid()) return false;
  db::Query* q = grid_->query();
  if (!q || !q->isOpen() || index.row() >= q->recordCount()) return false;
  const int stock = q->fieldIndex(kAllTotal);
  if (stock < 0 || index.column() >= grid_->columns()->count()) return false;
  if (!isColouredField(grid_->columns()->at(index.column()).field)) return false;
  return *quantity_ > q->number(index.row(), stock);
}

void LowStockDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  if (isAlarmed(index)) {
    option->palette.setColor(QPalette::Text, Qt::red);
    option->palette.setColor(QPalette::HighlightedText, Qt::red);
  }
}

}  // namespace warehousestock
