#pragma once
// The leading columns of a grid kept in view while it scrolls sideways, as a spreadsheet
// freezes them: a second view over the grid's left edge, on the grid's model and
// selection, showing only those columns and scrolling up and down with the grid. Clicks
// on it act on the grid (its clicked and doubleClicked signals, its title clicks).

#include <QStringList>
#include <QTableView>

namespace grid {

class DBGridEh;

class FrozenColumns : public QTableView {
  Q_OBJECT
 public:
  explicit FrozenColumns(DBGridEh* grid);

  // The leading visible columns whose fields are among these are frozen.
  void setFields(const QStringList& fields);
  const QStringList& fields() const { return fields_; }
  // How many leading columns are frozen now (0: the view is hidden).
  int count() const { return count_; }

  // After the grid's columns, widths or layout changed: the same columns, widths and
  // place again.
  void follow();

 private:
  DBGridEh* grid_;
  QStringList fields_;
  int count_ = 0;
};

}  // namespace grid
