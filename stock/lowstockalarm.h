#pragma once
// The low-stock alarm of a stock list: with the alarm on, chosen columns of a row turn red
// when the alarm quantity is greater than the row's stock in one column. In the 库存利润
// list these are the product key and the two stock columns, against the stock in the chosen
// warehouse (仓库库存数, also for the all-warehouse column). The quantity is taken from the
// settings when a query ends or the quantity changes, never per cell. The painting:
// stock/ui/lowstockdelegate.h.

#include <QStringList>
#include <optional>

namespace stocktab {

// The alarm quantity as typed or stored: a number (blanks around it allowed, a Chinese
// full stop taken as the point), a lone "." counting as 0; empty when it is no number.
std::optional<double> alarmQuantity(const QString& text);

// A row is low when the quantity is greater than its warehouse stock.
bool isLowStock(double alarmQuantity, double warehouseStock);

// The columns an alarm reads and paints, by field name (in any case): the stock compared
// with the quantity, and the fields turned red.
struct AlarmColumns {
  QString stockField;
  QStringList colouredFields;
};

// The 库存利润 list's.
AlarmColumns stockProfitAlarmColumns();

}  // namespace stocktab
