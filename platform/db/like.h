#pragma once
// LIKE patterns built from user text. The text always travels as a bound value, and its
// own % and _ are escaped so they match themselves:
//   q.open("select * from KhGHS where Peocode like ?" + db::likeEscapeClause(),
//          {db::likeContains(typed)});

#include <QString>

#include "platform/db/connection.h"

namespace db {

// The escape character used by the patterns below.
inline constexpr char16_t kLikeEscape = u'\\';

// " ESCAPE '\'": goes right after the "like ?" of a pattern made here.
QString likeEscapeClause();

// The text with \, % and _ escaped.
QString likeEscaped(const QString& text);

// "%text%" with the text escaped: matches values that contain the text.
QString likeContains(const QString& text);

// "<column> LIKE ? ESCAPE '\'" for a pattern made here.
QString likeCondition(const QString& column);

// Appends " AND <column> LIKE ? ESCAPE '\'" and the bound "contains" pattern of `text`.
void appendLikeContains(QString& sql, Params& params, const QString& column, const QString& text);

}  // namespace db
