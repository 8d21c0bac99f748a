#pragma once
// The years found in a date column, read from an index on it instead of a pass over the
// table: the smallest date, then the smallest date past that year, and so on, one index
// seek per year. The year of a stored date is its first four characters read as a number
// (as CAST(substr(date, 1, 4) AS INTEGER) gives it); nulls have none. The column's index
// is the caller's to make (the goods tables' date indexes are made with the others at
// start-up); without one the same answer comes from one scan per year.
//
//   QList<int> years = db::distinctYears(conn, {{"ypck", "出库日期"}, {"ypRk", "入库日期"}});

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace db {

class Connection;

struct DateColumn {
  QString table;
  QString column;
};

// The first four characters of the dates of every column given (as substr(date, 1, 4)
// gives them), each once, in text order; nulls have none.
QStringList distinctYearTexts(Connection& conn, const QList<DateColumn>& dates);

// Those of them that are four digits (GLOB '[0-9][0-9][0-9][0-9]').
QStringList fourDigitYears(Connection& conn, const QList<DateColumn>& dates);

// The years of every column given, each once, ascending.
QList<int> distinctYears(Connection& conn, const QList<DateColumn>& dates);

}  // namespace db
