#pragma once
// "Contains" conditions on typed text: the text goes to SQL only as a bound value, with
// the wildcards % and _ (and the escape character itself) escaped, so what the user typed
// is matched literally anywhere inside the column.

#include "platform/db/connection.h"

#include <QString>

namespace likepattern {

// "%" + text with \ % _ escaped by "\" + "%".
QString contains(const QString& text);

// "<column> LIKE ? ESCAPE '\'" for use with contains().
QString condition(const QString& column);

// Appends " AND <column> LIKE ? ESCAPE '\'" and its bound pattern.
void appendContains(QString& sql, db::Params& params, const QString& column, const QString& text);

}  // namespace likepattern
