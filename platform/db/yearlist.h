#pragma once
// The years found in a date column, read from an index instead of a pass over the
// table: the smallest date, then the smallest date past that year, and so on, one index
// seek per year. The year of a stored date is its first four characters read as a number
// (as CAST(substr(date, 1, 4) AS INTEGER) gives it); nulls have none.
//
//   db::ensureColumnIndex(conn, "ypck", "出库日期");   // once, e.g. at start-up
//   QList<int> years = db::distinctYears(conn, {{"ypck", "出库日期"}, {"ypRk", "入库日期"}});

#include <QList>
#include <QPair>
#include <QString>

namespace db {

class Connection;

struct DateColumn {
  QString table;
  QString column;
};

// The name of the one-column index distinctYears walks: "ix_<table>_<column>".
QString columnIndexName(const DateColumn& date);
// Makes that index when it is missing (costly once on a big table, then nothing).
void ensureColumnIndex(Connection& conn, const DateColumn& date);

// The years of every column given, each once, ascending. Without the index the same
// answer comes from one scan per year.
QList<int> distinctYears(Connection& conn, const QList<DateColumn>& dates);

}  // namespace db
