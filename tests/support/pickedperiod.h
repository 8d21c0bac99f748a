#pragma once
// A period as the pickers give it, for the data tables of the period cases: the columns
// kind (an analysis::PeriodKind as int), from, to (the day is `from`), month and year, and
// the period of the current row.

#include <QDate>
#include <QString>
#include <QTest>

#include "stock/analysis_filters.h"

namespace pickedperiod {

inline void addColumns() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<QDate>("from");
  QTest::addColumn<QDate>("to");
  QTest::addColumn<QString>("month");
  QTest::addColumn<QString>("year");
}

inline analysis::Period fetched() {
  QFETCH(int, kind);
  QFETCH(QDate, from);
  QFETCH(QDate, to);
  QFETCH(QString, month);
  QFETCH(QString, year);
  return analysis::Period::fromPickers(analysis::PeriodKind(kind), from, month, year, from, to);
}

}  // namespace pickedperiod
