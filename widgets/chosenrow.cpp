/*
 * Keeps a chosen row's key, finds it again in a reloaded list by comparing text, and recognises
 * the key releases that move a list row.
 */
#include "widgets/chosenrow.h"

#include <QKeyEvent>
#include <QWidget>

#include "platform/db/query.h"

void ChosenRow::choose(db::Query& q) {
  // A closed or empty list, no current row, or a list without the key field forgets the choice.
  if (!q.isOpen() || q.isEmpty() || q.recNo() < 0 || !q.hasField(keyField_)) {
    forget();
    return;
  }
  key_ = q.field(keyField_).value();
}

bool ChosenRow::locateIn(db::Query& list) const {
  if (!isChosen() || !list.isOpen() || !list.hasField(keyField_)) return false;
  const int col = list.fieldIndex(keyField_);
  // Keys compare as text, so an integer 7 finds a row holding "7"; null cells are skipped and the
  // first match wins.
  const QString wanted = key_.toString();
  for (int i = 0; i < list.recordCount(); ++i) {
    if (!list.isNull(i, col) && list.value(i, col).toString() == wanted) {
      list.moveTo(i);
      return true;
    }
  }
  return false;
}

void ChosenRow::enable(std::initializer_list<QWidget*> buttons) const {
  for (QWidget* b : buttons)
    if (b) b->setEnabled(isChosen());
}

bool movesListRow(const QEvent* event) {
  if (event->type() != QEvent::KeyRelease) return false;
  switch (static_cast<const QKeyEvent*>(event)->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
      return true;
    default:
      return false;
  }
}
