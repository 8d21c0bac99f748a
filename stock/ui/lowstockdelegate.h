#pragma once
// Paints the low-stock alarm (stock/lowstockalarm.h) into a stock list.

#include <QStyledItemDelegate>
#include <optional>

#include "stock/lowstockalarm.h"

namespace grid {
class DBGridEh;
}

namespace stocktab {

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

namespace warehousestock {
using LowStockDelegate = stocktab::LowStockDelegate;
}  // namespace warehousestock
