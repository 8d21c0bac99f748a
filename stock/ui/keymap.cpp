/*
 * Runs mapped actions for key presses in the controls it watches, swallowing those keys and
 * passing all other events on.
 */
#include "stock/ui/keymap.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace stocktab {

void KeyMap::watch(QWidget* control) {
  control->installEventFilter(this);
  for (QLineEdit* edit : control->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
    edit->installEventFilter(this);
}

bool KeyMap::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  // The keypad flag is dropped and Enter is folded into Return, so the numpad Enter key finds the
  // Return entry.
  const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
  int k = key->key();
  if (k == Qt::Key_Enter) k = Qt::Key_Return;
  const auto it = actions_.find(k);
  // A key with any remaining modifier, or with no entry, goes on to the control unchanged.
  if (it == actions_.end() || mods != Qt::NoModifier) return QObject::eventFilter(watched, event);
  // The action may hide or delete the control; copy it before running.
  const std::function<void()> action = it->second;
  if (action) action();
  return true;
}

}  // namespace stocktab
