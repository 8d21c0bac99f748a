#pragma once
// The period choice of the find panels and analysis views (按日查询, 按月查询, 按年查询,
// 按时间段查询, 所有时间) as one SQL condition on a date column, with the bounds as bound
// date texts (db::dateText). Every period is a half-open range [from, until) of days, so
// stored dates with a time of day fall into their day, and an index on the date column
// serves the condition.

#include <QDate>
#include <QString>
#include <functional>

#include "platform/db/connection.h"

// The clock of the range commands and period presets; tests pass a fixed day.
using TodayClock = std::function<QDate()>;
QDate systemToday();

namespace period {

// The items of the time choice groups, in their order.
enum class Kind { Day = 0, Month = 1, Year = 2, Range = 3, All = 4 };

struct Period {
  Kind kind = Kind::All;
  QDate day;          // Day
  int year = 0;       // Month, Year
  int month = 0;      // Month, 1..12
  QDate from, to;     // Range, both days included
  bool valid = true;  // false: a picker text that is no date or number; matches no row

  static Period allTime() { return {}; }
  static Period ofDay(const QDate& d);
  static Period ofMonth(int year, int month);
  static Period ofYear(int year);
  static Period ofRange(const QDate& from, const QDate& to);
  // From the picker texts as typed: a month or year that is not a number gives a period
  // that matches nothing (never an SQL error).
  static Period ofMonthText(const QString& year, const QString& month);
  static Period ofYearText(const QString& year);
};

// The first day in the period and the first day after it; both invalid for all time.
struct Bounds {
  QDate from;
  QDate until;  // exclusive
};
Bounds bounds(const Period& p);

struct Condition {
  QString sql;  // " AND ..." or empty
  db::Params params;
};

// The condition on `dateColumn` (a column holding stored date texts).
Condition condition(const Period& p, const QString& dateColumn);

// The record-range texts of the lists: Y "0" all time; Y a year and P "0" that year;
// P a month number; P "month-day" one day (numbers without leading zeros).
struct RangeTexts {
  QString year;
  QString period;
  bool operator==(const RangeTexts&) const = default;
};
Period fromRangeTexts(const RangeTexts& range);

}  // namespace period
