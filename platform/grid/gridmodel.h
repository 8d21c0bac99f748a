#pragma once
// The table model behind a grid: one model column per entry of the column collection
// (hidden ones included; the view hides them), one model row per row the query shows.
// Cells are read straight from the query when painted; nothing is copied per row.
//
// A query that reads in steps shows the rows read so far; the model reads on in short
// slices between the user's actions (and at once when the view asks for more), adding
// rows at the end, until every row is in.

#include <QAbstractTableModel>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <vector>

#include "platform/db/query.h"
#include "platform/grid/gridcolumns.h"

namespace grid {

class GridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  GridModel(GridColumns* columns, QObject* parent = nullptr);

  void setQuery(db::Query* query);
  db::Query* query() const { return query_; }
  void setReadOnly(bool on) { readOnly_ = on; }
  bool isReadOnly() const { return readOnly_; }

  // Runs a change of the query or the columns inside one model reset.
  void resetAround(const std::function<void()>& change);
  void rowChanged(int position);

  // Query field behind a column, -1 when the query has no such field.
  int fieldOf(int column) const;
  bool showsCheckBox(int column) const;
  Qt::Alignment alignmentOf(int column) const;
  // Cell text as shown (display format applied).
  QString cellText(int row, int column) const;

  // True while the query still has rows to read.
  bool isLoading() const;

  int rowCount(const QModelIndex& parent = {}) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

 signals:
  void postFailed(const QString& message);
  void loadFinished();

 private:
  void rowsArrived(int first, int last);
  void loadSlice();
  void countRows();
  void mapFields();
  bool cellChecked(int row, int field) const;

  GridColumns* columns_;
  QPointer<db::Query> query_;
  std::vector<int> fields_;  // per column
  bool readOnly_ = true;
  bool resetting_ = false;
  int rows_ = 0;  // rows shown: those the query had read at the last notice
  QTimer* loader_ = nullptr;
};

}  // namespace grid
