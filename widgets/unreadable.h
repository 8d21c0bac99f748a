#pragma once
// Says in the place of a list, a statement or a whole sheet that what it shows could not be
// read, and why, over whatever it showed before: a damaged book is read as far as it goes,
// and each place that cannot be read says so where the user looks, with the way back to a
// backup. The note stays until the place is read again without failing.
//   try { openList(); unreadable::clear(grid); } catch (const db::Error& e) { unreadable::sayOver(grid, e); }

#include <QString>

class QWidget;
namespace db {
class Error;
}

namespace unreadable {

// The note's words for `error`: for damage, that the data here cannot be read and that
// 数据还原 brings back the last backup; otherwise the error's own message.
QString noteText(const db::Error& error);

// Covers `area` with the note (replacing one it had).
void sayOver(QWidget* area, const db::Error& error);
void sayOver(QWidget* area, const QString& text);
// Takes the note away.
void clear(QWidget* area);
// The note's text over `area`; empty when it has none.
QString noteOver(const QWidget* area);

}  // namespace unreadable
