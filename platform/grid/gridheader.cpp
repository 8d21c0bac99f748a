#include "platform/grid/gridheader.h"

#include <QPainter>
#include <QStringList>
#include <QStyleOptionHeader>

namespace grid {

GridHeader::GridHeader(GridColumns* columns, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), columns_(columns) {
  connect(columns_, &GridColumns::markerChanged, this, [this](int index) { updateSection(index); });
}

QStringList GridHeader::titleLines(const QString& title) { return title.split(QLatin1Char('|')); }

QSize GridHeader::sectionSizeFromContents(int logicalIndex) const {
  QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
  if (logicalIndex < 0 || logicalIndex >= columns_->count()) return size;
  const int lines = int(titleLines(columns_->at(logicalIndex).shownTitle()).size());
  if (lines > 1) size.setHeight(std::max(size.height(), lines * fontMetrics().height() + 8));
  return size;
}

void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  if (!rect.isValid()) return;
  QStyleOptionHeader opt;
  initStyleOption(&opt);
  initStyleOptionForIndex(&opt, logicalIndex);
  opt.rect = rect;
  opt.text = titleLines(opt.text).join(QLatin1Char('\n'));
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
