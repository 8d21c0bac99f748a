/*
 * Routes the key presses of watched controls. A mapped key runs its action and is swallowed,
 * whichever control of the group has the focus. Enter in a field of the chain moves the focus to
 * the next field that is enabled and visible. watch installs the filter, and map and setEnterChain
 * fill the two tables that eventFilter reads.
 */
#include "accounts/ui/partnerkeys.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace partnerlist {

void KeyMap::watch(QWidget* control) {
  control->installEventFilter(this);
  // An editable combo box passes its typing to its line edit, so the filter has to sit there as
  // well.
  if (auto* box = qobject_cast<QComboBox*>(control); box && box->lineEdit())
    box->lineEdit()->installEventFilter(this);
}

void KeyMap::setEnterChain(std::vector<QWidget*> fields) { chain_.assign(fields.begin(), fields.end()); }

int KeyMap::chainIndexOf(QObject* watched) const {
  for (int i = 0; i < int(chain_.size()); ++i) {
    QWidget* f = chain_[size_t(i)];
    // Each entry is a QPointer, so a widget that has been destroyed turns up as null and is
    // skipped.
    if (!f) continue;
    if (f == watched) return i;
    if (auto* box = qobject_cast<QComboBox*>(f); box && box->lineEdit() == watched) return i;
  }
  return -1;
}

bool KeyMap::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  int k = key->key();
  // Keypad Enter and Return count as one key for both the action table and the chain.
  if (k == Qt::Key_Enter) k = Qt::Key_Return;
  if (const auto it = actions_.find(k); it != actions_.end()) {
    // The action may hide the control or reopen the list; keep a copy while it runs.
    const std::function<void()> action = it->second;
    if (action) action();
    return true;
  }
  if (k == Qt::Key_Return) {
    const int at = chainIndexOf(watched);
    // Controls outside the chain, such as the watched buttons, keep their own Enter handling.
    if (at < 0) return QObject::eventFilter(watched, event);
    for (int i = at + 1; i < int(chain_.size()); ++i) {
      QWidget* next = chain_[size_t(i)];
      if (next && next->isEnabled() && next->isVisibleTo(next->window())) {
        next->setFocus(Qt::TabFocusReason);
        break;
      }
    }
    // Consumed even when no later field qualifies, so Enter in the last field, or in a plain text
    // edit of the chain, neither inserts a line nor reaches the control.
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace partnerlist
