#pragma once
// Gives an input box bound to a table column that column's length limit, so the user
// cannot type past it (core/fieldrules.h knows the limits).

#include <QString>

class QComboBox;
class QLineEdit;

namespace db {
class Connection;
}

namespace fieldrules {

// Sets the edit's maxLength to the column's limit (as the open file has it); a column
// without a limit leaves the edit as it was.
void limitToColumn(QLineEdit* edit, db::Connection& conn, const QString& table, const QString& column);
// The same for an editable combo box's edit; a pick-only combo box is left alone.
void limitToColumn(QComboBox* combo, db::Connection& conn, const QString& table, const QString& column);

}  // namespace fieldrules
