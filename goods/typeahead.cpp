/*
 * Wires an editable combo box to a completer popup, so that what the user types filters the box's
 * list. On each user edit made while the box has the focus, the caller's filter runs. The box's
 * items are then swapped for the matches, keeping the typed text and cursor. Last, the popup
 * either hides, reports an exact match, or opens. A filter or markPicked sets reload_, and only
 * the next drop-down of a TypeAheadComboBox after that brings the full list back.
 */
#include "goods/typeahead.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStringListModel>

TypeAheadComboBox::TypeAheadComboBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
}

void TypeAheadComboBox::showPopup() {
  emit dropDown();
  QComboBox::showPopup();
}

TypeAhead::TypeAhead(QComboBox* box, Filtered filtered, Full full)
    : QObject(box), box_(box), filtered_(std::move(filtered)), full_(std::move(full)) {
  // The matches are shown by a completer popup: it leaves the keyboard with the edit.
  completer_ = new QCompleter(new QStringListModel(this), this);
  completer_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
  completer_->setWidget(box_->lineEdit());
  connect(box_->lineEdit(), &QLineEdit::textEdited, this, &TypeAhead::typed);
  // A pick from the popup fills the box, selects the matching item if the box has one, and is
  // reported as an exact match, the same as typing it.
  connect(completer_, qOverload<const QString&>(&QCompleter::activated), this, [this](const QString& text) {
    box_->setEditText(text);
    const int i = box_->findText(text, Qt::MatchExactly);
    if (i >= 0) box_->setCurrentIndex(i);
    emit exactMatch(text);
  });
  if (auto* dropping = qobject_cast<TypeAheadComboBox*>(box_))
    connect(dropping, &TypeAheadComboBox::dropDown, this, &TypeAhead::dropDown);
}

bool TypeAhead::isDroppedDown() const { return completer_->popup()->isVisible(); }

void TypeAhead::setItemsKeepingText(const QStringList& items) {
  QLineEdit* edit = box_->lineEdit();
  const QString text = edit->text();
  const int cursor = edit->cursorPosition();
  // The box's signals are blocked, so refilling fires no change handlers. setCurrentIndex(-1)
  // undoes the first item that addItems selects, and then the text and cursor are put back.
  const QSignalBlocker block(box_);
  box_->clear();
  box_->addItems(items);
  box_->setCurrentIndex(-1);
  box_->setEditText(text);
  edit->setCursorPosition(cursor);
}

void TypeAhead::typed(const QString& text) {
  if (!box_->hasFocus()) return;
  const QString t = text.trimmed();
  if (t.isEmpty()) {
    completer_->popup()->hide();
    return;
  }
  const QStringList matches = filtered_(t);
  reload_ = true;
  setItemsKeepingText(matches);
  static_cast<QStringListModel*>(completer_->model())->setStringList(matches);
  if (matches.isEmpty()) {
    completer_->popup()->hide();
  } else if (matches.contains(t)) {
    completer_->popup()->hide();
    emit exactMatch(t);
  } else {
    completer_->complete();
  }
}

void TypeAhead::dropDown() {
  completer_->popup()->hide();
  // The completer popup always closes, but the full list reloads only once after each filter or
  // pick.
  if (!reload_) return;
  reload_ = false;
  setItemsKeepingText(full_());
}
