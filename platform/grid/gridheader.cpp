#include "platform/grid/gridheader.h"

#include <QPainter>
#include <QStyleOptionHeader>

namespace grid {

GridHeader::GridHeader(GridColumns* columns, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), columns_(columns) {
  connect(columns_, &GridColumns::markerChanged, this, [this](int index) { updateSection(index); });
}

void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  if (!rect.isValid()) return;
  QStyleOptionHeader opt;
  initStyleOption(&opt);
  initStyleOptionForIndex(&opt, logicalIndex);
  opt.rect = rect;
  // Qt draws an ascending order with the "down" indicator.
  const SortMarker marker =
      logicalIndex < columns_->count() ? columns_->at(logicalIndex).sortMarker : SortMarker::None;
  opt.sortIndicator = marker == SortMarker::Ascending    ? QStyleOptionHeader::SortDown
                      : marker == SortMarker::Descending ? QStyleOptionHeader::SortUp
                                                         : QStyleOptionHeader::None;
  painter->save();
  style()->drawControl(QStyle::CE_Header, &opt, painter, this);
  painter->restore();
}

}  // namespace grid
