#pragma once
// The row the user chose in one list. A row click (or a keyboard move that loads the
// panel as a click does) chooses it; reloading the list forgets it. 修改 and 删除 act
// only on a chosen row that the list still shows, and are enabled only then.

#include <QString>
#include <QVariant>
#include <initializer_list>

namespace db {
class Query;
}
class QEvent;
class QWidget;

// True for a key release that moves a list's cursor to another row (the grid has moved its
// query by then), so the row reached is chosen as a click would choose it.
bool movesListRow(const QEvent* event);

class ChosenRow {
 public:
  ChosenRow() = default;
  explicit ChosenRow(QString keyField) : keyField_(std::move(keyField)) {}

  // Chooses the row the list is on (by its key field); an empty list chooses none.
  void choose(db::Query& list);
  void chooseKey(const QVariant& key) { key_ = key; }
  void forget() { key_ = QVariant(); }

  bool isChosen() const { return key_.isValid() && !key_.isNull(); }
  QVariant key() const { return key_; }
  QString keyText() const { return key_.toString(); }
  const QString& keyField() const { return keyField_; }

  // True when a row is chosen and the list still shows it; moves the list onto that row.
  bool locateIn(db::Query& list) const;

  // Enables the widgets exactly when a row is chosen.
  void enable(std::initializer_list<QWidget*> buttons) const;

 private:
  QString keyField_ = QStringLiteral("ID");
  QVariant key_;
};
