/*
 * Keeps the key of the row chosen in a query and finds that row again in a list by comparing keys
 * as text, moving to the first match; enable() ties buttons to whether a row is chosen.
 */
#include "core/chosenrow.h"

#include "platform/db/query.h"

#include <QWidget>

void ChosenRow::choose(db::Query& q) {
  // A closed or empty query, no current record or a missing key field forgets any earlier choice.
  if (!q.isOpen() || q.isEmpty() || q.recNo() < 0 || !q.hasField(keyField_)) {
    forget();
    return;
  }
  key_ = q.field(keyField_).value();
}

bool ChosenRow::locateIn(db::Query& list) const {
  if (!isChosen() || !list.isOpen() || !list.hasField(keyField_)) return false;
  const int col = list.fieldIndex(keyField_);
  const QString wanted = key_.toString();
  for (int i = 0; i < list.recordCount(); ++i) {
    // Null keys never match.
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
