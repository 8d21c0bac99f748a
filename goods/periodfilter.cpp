/*
 * Builds Period values from dates, numbers or picker texts, turns each into half-open day bounds,
 * and turns those bounds into an SQL fragment with two bound date texts. An invalid period still
 * yields a condition, " AND 0", so the query runs and matches no row instead of failing.
 */
#include "goods/periodfilter.h"

#include "platform/db/dates.h"

QDate systemToday() { return QDate::currentDate(); }

namespace period {

Period Period::ofDay(const QDate& d) {
  Period p;
  p.kind = Kind::Day;
  p.day = d;
  p.valid = d.isValid();
  return p;
}

Period Period::ofMonth(int year, int month) {
  Period p;
  p.kind = Kind::Month;
  p.year = year;
  p.month = month;
  // A month is valid only when its first day exists, so month 0 or 13 is invalid.
  p.valid = QDate(year, month, 1).isValid();
  return p;
}

Period Period::ofYear(int year) {
  Period p;
  p.kind = Kind::Year;
  p.year = year;
  p.valid = QDate(year, 1, 1).isValid();
  return p;
}

Period Period::ofRange(const QDate& from, const QDate& to) {
  Period p;
  p.kind = Kind::Range;
  p.from = from;
  p.to = to;
  p.valid = from.isValid() && to.isValid();
  return p;
}

namespace {
int number(const QString& text, bool* ok) { return text.trimmed().toInt(ok); }
}  // namespace

Period Period::ofMonthText(const QString& year, const QString& month) {
  bool okYear = false, okMonth = false;
  const int y = number(year, &okYear);
  const int m = number(month, &okMonth);
  Period p = ofMonth(y, m);
  // The parse flags are combined with the date check, so a text that fails to parse never counts
  // as valid, whatever number toInt returned for it.
  p.valid = p.valid && okYear && okMonth;
  return p;
}

Period Period::ofYearText(const QString& year) {
  bool ok = false;
  Period p = ofYear(number(year, &ok));
  p.valid = p.valid && ok;
  return p;
}

Bounds bounds(const Period& p) {
  switch (p.kind) {
    case Kind::Day:
      return {p.day, p.day.addDays(1)};
    case Kind::Month:
      return {QDate(p.year, p.month, 1), db::monthEnd(p.year, p.month)};
    case Kind::Year:
      return {QDate(p.year, 1, 1), QDate(p.year + 1, 1, 1)};
    case Kind::Range:
      // The last day of a range is included, so until is the day after `to`: days 3 to 5 of a
      // month give [3, 6).
      return {p.from, p.to.addDays(1)};
    case Kind::All:
      break;
  }
  // All time, and any other kind, gives default bounds with both dates invalid.
  return {};
}

Condition condition(const Period& p, const QString& dateColumn) {
  if (p.kind == Kind::All) return {};
  if (!p.valid) return {QStringLiteral(" AND 0"), {}};
  const Bounds b = bounds(p);
  // The column name is placed into the SQL text at both %1 marks; only the two bounds are bound
  // parameters.
  return {QStringLiteral(" AND %1 >= ? AND %1 < ?").arg(dateColumn),
          {db::dateText(b.from), db::dateText(b.until)}};
}

Period fromRangeTexts(const RangeTexts& range) {
  // A year of "0" is checked first, so the period text is ignored for all time.
  if (range.year == QStringLiteral("0")) return Period::allTime();
  if (range.period == QStringLiteral("0")) return Period::ofYearText(range.year);
  const qsizetype dash = range.period.indexOf(u'-');
  if (dash < 0) return Period::ofMonthText(range.year, range.period);
  bool okY = false, okM = false, okD = false;
  // "month-day" splits at the dash: year "2021" with period "3-15" gives day 15 of month 3.
  const QDate d(range.year.toInt(&okY), range.period.left(dash).toInt(&okM),
                range.period.mid(dash + 1).toInt(&okD));
  Period p = Period::ofDay(d);
  p.valid = p.valid && okY && okM && okD;
  return p;
}

}  // namespace period
