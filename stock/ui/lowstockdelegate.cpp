/*
 * Colours the text red in the chosen columns of rows whose stock field falls below the alarm
 * quantity, as a grid delegate reading the grid's query.
 */
#include "stock/ui/lowstockdelegate.h"

#include "platform/grid/dbgrideh.h"

namespace stocktab {

LowStockDelegate::LowStockDelegate(grid::DBGridEh* grid, AlarmColumns columns)
    : QStyledItemDelegate(grid), grid_(grid), columns_(std::move(columns)) {}

void LowStockDelegate::setAlarm(bool on, std::optional<double> quantity) {
  on_ = on;
  quantity_ = quantity;
}

bool LowStockDelegate::isAlarmed(const QModelIndex& index) const {
  if (!isOn() || !index.isValid()) return false;
  db::Query* q = grid_->query();
  // The row must lie inside the open query, and the stock field must exist in it.
  if (!q || !q->isOpen() || index.row() >= q->recordCount()) return false;
  const int stock = q->fieldIndex(columns_.stockField);
  if (stock < 0 || index.column() >= grid_->columns()->count()) return false;
  // Only fields listed in colouredFields are painted, compared without regard to case.
  if (!columns_.colouredFields.contains(grid_->columns()->at(index.column()).field, Qt::CaseInsensitive))
    return false;
  // isOn guarantees quantity_ holds a value here.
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
