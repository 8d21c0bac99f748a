/*
 * Turns user text into LIKE patterns that travel as bound values, escaping the text so it matches
 * literally; a pattern made here needs likeEscapeClause() right after its "like ?".
 */
#include "platform/db/like.h"

namespace db {

QString likeEscapeClause() { return QStringLiteral(" ESCAPE '\\'"); }

QString likeEscaped(const QString& text) {
  QString out;
  out.reserve(text.size() + 4);
  for (QChar c : text) {
    // The escape character is escaped as well, so the input a\_b becomes a\\\_b.
    if (c == kLikeEscape || c == u'%' || c == u'_') out += QChar(kLikeEscape);
    out += c;
  }
  return out;
}

QString likeContains(const QString& text) { return u'%' + likeEscaped(text) + u'%'; }

QString likeCondition(const QString& column) {
  return column + QStringLiteral(" LIKE ?") + likeEscapeClause();
}

void appendLikeContains(QString& sql, Params& params, const QString& column, const QString& text) {
  sql += QStringLiteral(" AND ") + likeCondition(column);
  params << likeContains(text);
}

}  // namespace db
