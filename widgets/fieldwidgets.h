#pragma once
// Gives an input box bound to a table column that column's length limit (core/fieldrules.h
// knows the limits). Text that would go past it, typed, pasted or committed by an input
// method, is refused whole, never cut, and the field says so at once with the field
// rules' message ("<field>不能超过<limit>个字符") shown at the box.

#include <QString>

class QComboBox;
class QLineEdit;

namespace db {
class Connection;
}

namespace fieldrules {

// Sets the edit's maxLength to the column's limit (as the open file has it) and guards
// it as above; a column without a limit leaves the edit as it was. `label` names the
// field in the message; without one, the caption of the edit's label (its buddy), else
// the column.
void limitToColumn(QLineEdit* edit, db::Connection& conn, const QString& table, const QString& column,
                   const QString& label = {});
// The same for an editable combo box's edit; a pick-only combo box is left alone.
void limitToColumn(QComboBox* combo, db::Connection& conn, const QString& table, const QString& column,
                   const QString& label = {});

// The message shown last by a guarded box (for tests); empty when none was.
QString lastLengthMessage();

}  // namespace fieldrules
