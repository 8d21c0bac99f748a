#pragma once
// Gives an input box bound to a table column that column's length limit (core/fieldrules.h
// knows the limits), counted as the column counts it: characters, so a character outside
// the basic plane (an emoji, U+20000 and beyond) is one. Text that would go past it,
// typed, pasted, dropped or committed by an input method, is refused whole, never cut,
// and the field says so at once with the field rules' message ("<field>不能超过<limit>个
// 字符") shown under the box; the message stays until the user types again or leaves
// the box. Text a program puts into the box is never cut either: the write's gate judges
// it.

#include <QString>

class QComboBox;
class QLineEdit;

namespace db {
class Connection;
}

namespace fieldrules {

// Guards the edit with the column's limit (as the open file has it); a column without a
// limit leaves the edit as it was. `label` names the field in the message; without one,
// the caption of the edit's label (its buddy), else the column.
void limitToColumn(QLineEdit* edit, db::Connection& conn, const QString& table, const QString& column,
                   const QString& label = {});
// The same for an editable combo box's edit; a pick-only combo box is left alone.
void limitToColumn(QComboBox* combo, db::Connection& conn, const QString& table, const QString& column,
                   const QString& label = {});

// The limit in characters a box was given; 0 when it has none.
int columnLimit(const QLineEdit* edit);
int columnLimit(const QComboBox* combo);

// The message a guarded box shows now; empty when it shows none.
QString shownLengthMessage(const QLineEdit* edit);
// The message shown last by a guarded box (for tests); empty when none was.
QString lastLengthMessage();

}  // namespace fieldrules
