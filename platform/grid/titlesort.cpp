/*
 * Maps a column's current marker to its next sort; only Ascending flips to DESC.
 */
#include "platform/grid/titlesort.h"

namespace grid {

TitleSort titleClickSort(const QString& field, SortMarker current) {
  if (current == SortMarker::Ascending) return {field + QStringLiteral(" DESC"), SortMarker::Descending};
  return {field, SortMarker::Ascending};
}

}  // namespace grid
