#pragma once
// The low-stock alarm of the 库存利润 list: with the alarm on, the product key and the two
// stock columns of a row turn red when the alarm quantity is greater than the row's stock
// in the chosen warehouse (仓库库存数, also for the all-warehouse column). The quantity is
// taken from the settings when a query ends or the quantity changes, never per cell.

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

class LowStockDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit LowStockDelegate(grid::DBGridEh* grid);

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
  bool on_ = false;
  std::optional<double> quantity_;
};

}  // namespace stocktab
