/*
 * EntryCombo turns type-ahead results into its items and offers them in its own completer popup
 * under the edit. A pick from the popup sets listFiltered and fires activated like a list pick.
 * Opening the list emits dropDown first, so handlers can reload the full list. Both combo kinds
 * widen their drop-down to fit the longest item.
 */
#include "widgets/entrycombo.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStringListModel>
#include <QStyle>
#include <algorithm>

EntryCombo::EntryCombo(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  setCompleter(nullptr);  // the box offers its own matches
  // Only a pick from the list is a pick: leaving the box or pressing Enter with a text
  // that names an entry is not.
  disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
  disconnect(lineEdit(), &QLineEdit::returnPressed, this, nullptr);
  matchModel_ = new QStringListModel(this);
  matches_ = new QCompleter(matchModel_, this);
  matches_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
  matches_->setWidget(lineEdit());
  // A popup pick counts as a pick: the text is set, and activated fires with the entry's index
  // when the list holds that exact text.
  connect(matches_, qOverload<const QString&>(&QCompleter::activated), this, [this](const QString& text) {
    listFiltered = true;
    setEditText(text);
    const int i = findText(text, Qt::MatchExactly);
    if (i >= 0) emit activated(i);
  });
}

bool EntryCombo::typedByUser() const { return lineEdit() && lineEdit()->isModified(); }

void EntryCombo::setItemsKeepingText(const QStringList& items) {
  // clear() also empties the edit, so the text, cursor and typed flag are saved first and then put
  // back, with signals blocked. A text not in the new items leaves no current index, since
  // findText gives -1.
  const QSignalBlocker block(this);
  const QString text = currentText();
  const bool modified = typedByUser();
  const int cursor = lineEdit()->cursorPosition();
  clear();
  addItems(items);
  setCurrentIndex(findText(text, Qt::MatchExactly));
  lineEdit()->setText(text);
  lineEdit()->setCursorPosition(cursor);
  lineEdit()->setModified(modified);
}

void EntryCombo::clearAll() {
  {
    const QSignalBlocker block(this);
    clear();
  }
  // Outside the blocker, so editTextChanged reaches listeners.
  setEditText(QString());
}

bool EntryCombo::showMatches(const QStringList& found) {
  setItemsKeepingText(found);
  listFiltered = true;
  const QString text = currentText().trimmed();
  // The trimmed text is compared, so "abc " counts as an exact match of "abc".
  if (found.contains(text)) {
    hideMatches();
    return true;
  }
  if (found.isEmpty() || text.isEmpty()) {
    hideMatches();
    return false;
  }
  matchModel_->setStringList(found);
  matches_->complete();
  return false;
}

bool EntryCombo::matchesShown() const { return matches_->popup() && matches_->popup()->isVisible(); }

void EntryCombo::hideMatches() {
  if (matches_->popup()) matches_->popup()->hide();
}

void EntryCombo::showPopup() {
  hideMatches();
  emit dropDown();
  widenPopupToItems(this);
  QComboBox::showPopup();
}

void WideListCombo::showPopup() {
  widenPopupToItems(this);
  QComboBox::showPopup();
}

void widenPopupToItems(QComboBox* box) {
  QAbstractItemView* list = box->view();
  const int scrollBar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // An item 180 wide, a frame of 1 and a scroll bar of 16 give 180+2+16+8 = 206; the list is never
  // narrower than the box.
  const int wanted = list->sizeHintForColumn(0) + 2 * list->frameWidth() + scrollBar + 8;
  list->setMinimumWidth(std::max(box->width(), wanted));
}
