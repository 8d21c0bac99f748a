#pragma once
// The low-stock alarm of the 各仓库库存 list: with the alarm on, the product key and the
// stock of all warehouses turn red when the alarm quantity is greater than the row's
// 所有仓库累计库存数; the warehouse columns never do.

#include <QStyledItemDelegate>
#include <optional>

namespace grid {
class DBGridEh;
}

namespace warehousestock {

class LowStockDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit LowStockDelegate(grid::DBGridEh* grid);

  // The quantity as read from the settings; one that is no number colours nothing.
  void setAlarm(bool on, std::optional<double> quantity);
  bool isOn() const { return on_ && quantity_.has_value(); }
  bool isAlarmed(const QModelIndex& index) const;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  grid::DBGridEh* grid_;
  bool on_ = false;
  std::optional<double> quantity_;
};

}  // namespace warehousestock
