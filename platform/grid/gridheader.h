#pragma once
// Column titles that show each column's own sort marker (several columns may show one).

#include <QHeaderView>

#include "platform/grid/gridcolumns.h"

namespace grid {

class GridHeader : public QHeaderView {
  Q_OBJECT
 public:
  GridHeader(GridColumns* columns, QWidget* parent = nullptr);

  // A title "group|name" shows on two lines.
  static QStringList titleLines(const QString& title);

 protected:
  QSize sectionSizeFromContents(int logicalIndex) const override;
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

 private:
  GridColumns* columns_;
};

}  // namespace grid
