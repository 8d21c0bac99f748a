#pragma once
// The edit-style combo boxes of the entry panels (product boxes, partner box): the list
// is filtered while the user types (type-ahead), the matches are offered under the box
// without taking the typing away from it, and the next opening of the list after a
// filtered or picked state asks for the full list again.

#include <QComboBox>

class QCompleter;
class QStringListModel;

// A combo box whose open list is as wide as its longest entry, however narrow the box.
void widenPopupToItems(QComboBox* box);

class WideListCombo : public QComboBox {
  Q_OBJECT
 public:
  using QComboBox::QComboBox;
  void showPopup() override;
};

class EntryCombo : public QComboBox {
  Q_OBJECT
 public:
  explicit EntryCombo(QWidget* parent = nullptr);

  // The list holds matches of a type-ahead or an entry was picked: the next opening
  // reloads the full list (dropDown handlers test and clear it).
  bool listFiltered = false;

  // The last change of the text was typed by the user (not set by code or a pick).
  bool typedByUser() const;

  // Replaces the entries without touching the text or firing change signals.
  void setItemsKeepingText(const QStringList& items);
  // Empties the entries and the text (change signals fire for the text).
  void clearAll();
  // Type-ahead result: the entries become the matches; with an exact match the match
  // list closes (true is returned), otherwise it is offered while there are matches and
  // text.
  bool showMatches(const QStringList& matches);
  bool matchesShown() const;
  void hideMatches();

  void showPopup() override;

 signals:
  // About to open the list (the DropDown event).
  void dropDown();

 private:
  QCompleter* matches_;
  QStringListModel* matchModel_;
};
