/*
 * Builds LIKE conditions whose pattern is always a bound value: contains() escapes the wildcards,
 * condition() names the escape character, and appendContains() joins both.
 */
#include "goods/likepattern.h"

namespace likepattern {

QString contains(const QString& text) {
  QString escaped;
  escaped.reserve(text.size() + 2);
  escaped += u'%';
  for (const QChar c : text) {
    // The backslash itself is escaped too, so it can never start an escape of the next character.
    if (c == u'\\' || c == u'%' || c == u'_') escaped += u'\\';
    escaped += c;
  }
  escaped += u'%';
  return escaped;
}

QString condition(const QString& column) { return column + QStringLiteral(" LIKE ? ESCAPE '\\'"); }

void appendContains(QString& sql, db::Params& params, const QString& column, const QString& text) {
  sql += QStringLiteral(" AND ") + condition(column);
  params << contains(text);
}

}  // namespace likepattern
