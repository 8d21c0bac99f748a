/*
 * Draws horizontal column titles from the column collection: titles split on '|' into lines, the
 * section grows tall enough for them, and each column's own sort marker is painted as an arrow. A
 * section repaints alone when the collection reports a marker change for it.
 */
#include "platform/grid/gridheader.h"

#include <QPainter>
#include <QStringList>
#include <QStyleOptionHeader>
#include <algorithm>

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
  // Two lines with a 16-pixel font need at least 40 pixels: 2 × 16 + 8.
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
  const SortMarker marker =
      logicalIndex < columns_->count() ? columns_->at(logicalIndex).sortMarker : SortMarker::None;
  // The title leaves room for the marker as for the style's own; the marker itself points
  // up for an ascending order and down for a descending one, whatever the style's habit.
  opt.sortIndicator = marker == SortMarker::None ? QStyleOptionHeader::None : QStyleOptionHeader::SortUp;
  painter->save();
  style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
  QStyleOptionHeader label = opt;
  label.rect = style()->subElementRect(QStyle::SE_HeaderLabel, &opt, this);
  style()->drawControl(QStyle::CE_HeaderLabel, &label, painter, this);
  if (marker != SortMarker::None) {
    QStyleOption arrow = opt;
    const QRect room = style()->subElementRect(QStyle::SE_HeaderArrow, &opt, this);
    // The arrow is at most 9 pixels square, smaller when the style's arrow room is, and centred in
    // that room.
    const int side = std::min({room.width(), room.height(), 9});
    arrow.rect = QRect(0, 0, side, side);
    arrow.rect.moveCenter(room.center());
    style()->drawPrimitive(
        marker == SortMarker::Ascending ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &arrow,
        painter, this);
  }
  painter->restore();
}

}  // namespace grid
