/*
 * Holds the grid's ordered list of column specs, together with a state of Automatic or Custom.
 * Changes made through edit() mark the list Custom, while clear() and fillAutomatic() set it back
 * to Automatic. Whole-list changes go through replace(), which emits aboutToReset and reset. Moves
 * emit aboutToMove and moved, single-column changes emit changed and/or footerChanged, and sort
 * markers emit markerChanged without changing the state.
 */
#include "platform/grid/gridcolumns.h"

namespace grid {

// Matches field names case-insensitively and returns the first match, or -1 when there is none.
int GridColumns::indexOf(const QString& field) const {
  for (int i = 0; i < count(); ++i)
    if (columns_[size_t(i)].field.compare(field, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

ColumnSpec& GridColumns::edit(int index) {
  state_ = State::Custom;
  return columns_.at(size_t(index));
}

// Any whole-list change signals a full reset, so listeners must drop old indexes.
void GridColumns::replace(const std::vector<ColumnSpec>& columns, State state) {
  emit aboutToReset();
  columns_ = columns;
  state_ = state;
  emit reset();
}

// Adding one column rebuilds from a copy and resets everything, rather than inserting.
void GridColumns::add(const ColumnSpec& column) {
  std::vector<ColumnSpec> next = columns_;
  next.push_back(column);
  replace(next, State::Custom);
}

void GridColumns::assign(const std::vector<ColumnSpec>& columns) { replace(columns, State::Custom); }

void GridColumns::clear() { replace({}, State::Automatic); }

void GridColumns::fillAutomatic(const std::vector<ColumnSpec>& columns) {
  replace(columns, State::Automatic);
}

void GridColumns::move(int from, int to) {
  if (from == to) return;
  // Both indexes are checked through at() before aboutToMove is emitted. Example: move(0, 2) on
  // [A, B, C] gives [B, C, A].
  edit(from);
  (void)columns_.at(size_t(to));
  emit aboutToMove(from, to);
  ColumnSpec column = std::move(columns_[size_t(from)]);
  columns_.erase(columns_.begin() + from);
  columns_.insert(columns_.begin() + to, std::move(column));
  emit moved(from, to);
}

void GridColumns::setWidth(int index, int width) {
  // A call with the same width still proceeds when the width was the user's, because it hands the
  // width back to automatic sizing.
  if (at(index).width == width && !at(index).userWidth) return;
  ColumnSpec& c = edit(index);
  c.width = width;
  c.userWidth = false;
  emit changed(index);
}

void GridColumns::setUserWidth(int index, int width) {
  if (at(index).width == width && at(index).userWidth) return;
  ColumnSpec& c = edit(index);
  c.width = width;
  c.userWidth = true;
  emit changed(index);
}

void GridColumns::setVisible(int index, bool visible) {
  if (at(index).visible == visible) return;
  edit(index).visible = visible;
  emit changed(index);
  // Visibility changes the footer row too.
  emit footerChanged(index);
}

void GridColumns::setTitle(int index, const QString& title) {
  edit(index).title = title;
  emit changed(index);
}

void GridColumns::setShownAs(int index, const QHash<QString, QString>& words) {
  edit(index).shownAs = words;
  emit changed(index);
}

void GridColumns::setAlignment(int index, Qt::Alignment alignment) {
  // Only the horizontal part of the alignment is kept.
  edit(index).alignment = alignment & Qt::AlignHorizontal_Mask;
  emit changed(index);
  emit footerChanged(index);
}

void GridColumns::setDisplayFormat(int index, const QString& format) {
  edit(index).displayFormat = format;
  emit changed(index);
}

void GridColumns::setCheckBoxes(int index, CheckBoxes mode) {
  edit(index).checkBoxes = mode;
  emit changed(index);
}

void GridColumns::setFooter(int index, const FooterSpec& footer) {
  edit(index).footer = footer;
  emit footerChanged(index);
}

void GridColumns::setSortMarker(int index, SortMarker marker) {
  // Sort markers bypass edit(), so showing a marker leaves an Automatic list Automatic.
  columns_.at(size_t(index)).sortMarker = marker;
  emit markerChanged(index);
}

void GridColumns::clearSortMarkers() {
  for (int i = 0; i < count(); ++i) {
    // Only columns that had a marker emit markerChanged.
    if (columns_[size_t(i)].sortMarker == SortMarker::None) continue;
    columns_[size_t(i)].sortMarker = SortMarker::None;
    emit markerChanged(i);
  }
}

}  // namespace grid
