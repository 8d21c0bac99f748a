/*
 * Only an ascending marker turns descending; None or Descending starts ascending again.
 */
#include "core/titlesort.h"

TitleSort nextTitleSort(TitleSortMarker current, const QString& field) {
  if (current == TitleSortMarker::Ascending)
    return {field + QStringLiteral(" DESC"), TitleSortMarker::Descending};
  return {field, TitleSortMarker::Ascending};
}
