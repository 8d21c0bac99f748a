/*
 * Converts between QDate/QDateTime values and the stored date text, and gives month bounds.
 * dateText writes zero-padded fields; parseDateText accepts that form and looser typed input.
 */
#include "platform/db/dates.h"

#include <QRegularExpression>

namespace db {

QString dateText(const QDate& date) {
  if (!date.isValid()) return {};
  return QStringLiteral("%1-%2-%3")
      .arg(date.year(), 4, 10, QLatin1Char('0'))
      .arg(date.month(), 2, 10, QLatin1Char('0'))
      .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString dateText(const QDateTime& dateTime) {
  if (!dateTime.isValid()) return {};
  const QTime t = dateTime.time();
  // Midnight is written as a bare date: 2025-03-01 00:00:00 becomes 2025-03-01.
  if (t.hour() == 0 && t.minute() == 0 && t.second() == 0) return dateText(dateTime.date());
  return dateText(dateTime.date()) + QStringLiteral(" %1:%2:%3")
                                         .arg(t.hour(), 2, 10, QLatin1Char('0'))
                                         .arg(t.minute(), 2, 10, QLatin1Char('0'))
                                         .arg(t.second(), 2, 10, QLatin1Char('0'));
}

QDateTime parseDateText(const QString& text) {
  // Accepts - or / as the separator, one or two digits for month, day, hour and minute, and
  // optional seconds. An absent group's empty capture converts to 0.
  static const QRegularExpression re(QStringLiteral(
      R"(^\s*(\d{4})[-/](\d{1,2})[-/](\d{1,2})(?:[ T](\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
  const auto m = re.match(text);
  if (!m.hasMatch()) return {};
  const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  // Out-of-range parts such as 2025-2-30 give an invalid result.
  if (!d.isValid()) return {};
  const QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
  // An hour of 25 fails here.
  if (!t.isValid()) return {};
  return QDateTime(d, t);
}

QDate monthStart(int year, int month) { return QDate(year, month, 1); }

// Adding a month to the first day handles the year change.
QDate monthEnd(int year, int month) { return QDate(year, month, 1).addMonths(1); }

}  // namespace db
