#pragma once
// The title-click sort of the lists: the first click on a column sorts ascending, each
// further click on the same column reverses the order.

#include <QString>

enum class TitleSortMarker { None, Ascending, Descending };

struct TitleSort {
  QString spec;  // for db::Query::sort: "field" or "field DESC"
  TitleSortMarker marker;
};

TitleSort nextTitleSort(TitleSortMarker current, const QString& field);
