#include "platform/db/yearlist.h"

#include "platform/db/connection.h"

#include <set>

namespace db {

namespace {

QString quoted(const QString& name) { return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"'; }

// Greater than every text that starts with `prefix` (U+10FFFF is the largest character,
// and sorts after every other in UTF-8 byte order).
QString pastPrefix(const QString& prefix) { return prefix + QString::fromUcs4(U"\U0010FFFF", 1); }

}  // namespace

QString columnIndexName(const DateColumn& date) {
  return QStringLiteral("ix_%1_%2").arg(date.table, date.column);
}

void ensureColumnIndex(Connection& conn, const DateColumn& date) {
  conn.executeNative(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                         .arg(quoted(columnIndexName(date)), quoted(date.table), quoted(date.column)));
}

QList<int> distinctYears(Connection& conn, const QList<DateColumn>& dates) {
  std::set<int> years;
  for (const DateColumn& date : dates) {
    const QString first = QStringLiteral("SELECT min(%1) FROM %2 WHERE %1 IS NOT NULL")
                              .arg(quoted(date.column), quoted(date.table));
    const QString next =
        QStringLiteral("SELECT min(%1) FROM %2 WHERE %1 > ?").arg(quoted(date.column), quoted(date.table));
    QVariant value = conn.scalar(first);
    while (value.isValid() && !value.isNull()) {
      const QString text = value.toString();
      const QString prefix = text.left(4);
      years.insert(conn.scalar(QStringLiteral("SELECT CAST(? AS INTEGER)"), {prefix}).toInt());
      // A text shorter than a year is its own prefix: the next one is just past it.
      value = conn.scalar(next, {text.size() < 4 ? text : pastPrefix(prefix)});
    }
  }
  return QList<int>(years.begin(), years.end());
}

}  // namespace db
