#pragma once
// The footer row painted under the rows of a grid, cell by cell under the visible
// columns, following their order, widths and horizontal scrolling. A text cell too
// long for its column runs on over the empty footer cells to its right.

#include <QWidget>

namespace grid {

class DBGridEh;

class GridFooter : public QWidget {
  Q_OBJECT
 public:
  explicit GridFooter(DBGridEh* grid);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  DBGridEh* grid_;
};

}  // namespace grid
