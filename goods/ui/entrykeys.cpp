#include "goods/ui/entrykeys.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace entry {

void EntryKeyMap::watch(QWidget* control) {
  control->installEventFilter(this);
  // An edit-style combo box has the focus in its line edit; catch the keys there first
  // (the box itself opens its list on F4).
  if (auto* box = qobject_cast<QComboBox*>(control); box && box->lineEdit())
    box->lineEdit()->installEventFilter(this);
}

void EntryKeyMap::setEnterOrder(std::vector<QWidget*> fields) {
  enterOrder_.assign(fields.begin(), fields.end());
}

QWidget* EntryKeyMap::fieldOf(QObject* watched) const {
  for (const QPointer<QWidget>& f : enterOrder_) {
    if (!f) continue;
    if (f == watched) return f;
    if (auto* box = qobject_cast<QComboBox*>(f.data()); box && box->lineEdit() == watched) return f;
  }
  return nullptr;
}

bool EntryKeyMap::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  const int k = key->key();
  if (k >= Qt::Key_F2 && k <= Qt::Key_F12 && key->modifiers() == Qt::NoModifier) {
    if (QAbstractButton* button = functionKeys[size_t(k - Qt::Key_F2)]) button->click();
    return true;
  }
  if (k == Qt::Key_Return || k == Qt::Key_Enter) {
    QWidget* field = fieldOf(watched);
    // The last field (the memo) keeps its Enter.
    if (!field || field == enterOrder_.back()) return false;
    bool passed = false;
    for (const QPointer<QWidget>& next : enterOrder_) {
      if (passed && next && next->isEnabled() && next->isVisibleTo(next->window())) {
        next->setFocus(Qt::TabFocusReason);
        return true;
      }
      if (next == field) passed = true;
    }
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace entry
