#pragma once
// The one conversion between dates and their stored text. Dates are stored as
// "yyyy-MM-dd" when the time is midnight and "yyyy-MM-dd HH:mm:ss" otherwise, so text
// comparison and ORDER BY follow the calendar.

#include <QDate>
#include <QDateTime>
#include <QString>

namespace db {

QString dateText(const QDate& date);
QString dateText(const QDateTime& dateTime);

// Parses stored text (or a typed "yyyy-M-d[ H:m[:s]]"); invalid when it is no date.
QDateTime parseDateText(const QString& text);

// First day of year/month: what a month literal such as #2025-1# stands for.
QDate monthStart(int year, int month);
// First day of the month after year/month: the exclusive end bound of a month
// (December 2024 ends at 2025-01-01).
QDate monthEnd(int year, int month);

}  // namespace db
