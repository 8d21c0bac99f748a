#pragma once
// The low-stock alarm of a stock list: with the alarm on, chosen columns of a row turn red
// when the alarm quantity is greater than the row's stock in one column. In the 库存利润
// list these are the product key and the two stock columns, against the stock in the chosen
// warehouse (仓库库存数, also for the all-warehouse column). The quantity is taken from the
// settings when a query ends or the quantity changes, never per cell.

#include <QStringList>
#include <QStyledItemDelegate>
#include <optional>

namespace grid {
class DBGridEh;
}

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

class LowStockDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit LowStockDelegate(grid::DBGridEh* grid, AlarmColumns columns = stockProfitAlarmColumns());

  // Off, or on with the quantity read once from the settings; a stored text that is no
  // number colours nothing.
  void setAlarm(bool on, std::optional<double> quantity);
  void setOn(bool on) { on_ = on; }
  bool isOn() const { return on_ && quantity_.has_value(); }

  // Whether this cell is painted red.
  bool isAlarmed(const QModelIndex& index) const;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  grid::DBGridEh* grid_;
  AlarmColumns columns_;
  bool on_ = false;
  std::optional<double> quantity_;
};

}  // namespace stocktab
