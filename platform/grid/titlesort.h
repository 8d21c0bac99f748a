#pragma once
// The list windows' title-click rule: a column whose marker shows ascending is sorted
// descending next; any other column (no marker, or descending) is sorted ascending.
// So the first click sorts ascending and each further click on it reverses the order.

#include <QString>

namespace grid {

enum class SortMarker { None, Ascending, Descending };

struct TitleSort {
  QString spec;       // for db::Query::sort: "field" or "field DESC"
  SortMarker marker;  // the marker the column shows afterwards
};

TitleSort titleClickSort(const QString& field, SortMarker current);

}  // namespace grid
