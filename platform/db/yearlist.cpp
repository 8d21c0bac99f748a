#include "platform/db/yearlist.h"

#include <algorithm>
#include <set>

#include "platform/db/connection.h"

namespace db {

namespace {

QString quoted(const QString& name) {
  return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Greater than every text that starts with `prefix` (U+10FFFF is the largest character,
// and sorts after every other in UTF-8 byte order).
QString pastPrefix(const QString& prefix) { return prefix + QString::fromUcs4(U"\U0010FFFF", 1); }

}  // namespace

QStringList distinctYearTexts(Connection& conn, const QList<DateColumn>& dates) {
  std::set<QString> years;
  for (const DateColumn& date : dates) {
    const QString column = quoted(date.column);
    const QString table = quoted(date.table);
    // Numbers sort before every text, so they are walked apart: one distinct value at a
    // time (the program never writes a date as a number), read as substr reads them.
    const QString firstNumber = QStringLiteral("SELECT min(%1) FROM %2 WHERE %1 < ''").arg(column, table);
    const QString nextNumber =
        QStringLiteral("SELECT min(%1) FROM %2 WHERE %1 > ? AND %1 < ''").arg(column, table);
    for (QVariant value = conn.scalar(firstNumber); value.isValid() && !value.isNull();
         value = conn.scalar(nextNumber, {value}))
      years.insert(conn.scalar(QStringLiteral("SELECT substr(?, 1, 4)"), {value}).toString());

    const QString firstText = QStringLiteral("SELECT min(%1) FROM %2 WHERE %1 >= ''").arg(column, table);
    const QString nextText = QStringLiteral("SELECT min(%1) FROM %2 WHERE %1 > ?").arg(column, table);
    QVariant value = conn.scalar(firstText);
    while (value.isValid() && !value.isNull()) {
      const QString text = value.toString();
      const QString prefix = text.left(4);
      years.insert(prefix);
      // A text shorter than a year is its own prefix: the next one is just past it.
      value = conn.scalar(nextText, {text.size() < 4 ? text : pastPrefix(prefix)});
    }
  }
  return QStringList(years.begin(), years.end());
}

QStringList fourDigitYears(Connection& conn, const QList<DateColumn>& dates) {
  QStringList years;
  for (const QString& y : distinctYearTexts(conn, dates))
    if (y.size() == 4 && std::all_of(y.begin(), y.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
      years << y;
  return years;
}

QList<int> distinctYears(Connection& conn, const QList<DateColumn>& dates) {
  std::set<int> years;
  for (const QString& text : distinctYearTexts(conn, dates))
    years.insert(conn.scalar(QStringLiteral("SELECT CAST(? AS INTEGER)"), {text}).toInt());
  return QList<int>(years.begin(), years.end());
}

}  // namespace db
