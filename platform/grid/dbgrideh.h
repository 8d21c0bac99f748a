#pragma once
// The data grid of every list: a table view bound to a db::Query (or to an in-memory
// table opened with Query::openEmpty), showing the columns of its column collection,
// with one optional footer row of static texts and column sums, title clicks for
// sorting, row selection with several rows, check boxes for yes/no fields, and column
// layouts saved to and loaded from files. Rows are read from the query only when
// painted. The grid has its query read in steps: a long list shows its first rows at
// once and reads the rest while the user looks at them; the footer's sums stay empty
// until every row is in, and a title sort or select-all reads the rest first.
//
// The grid's current row and the query's current row follow each other. Title clicks
// only emit titleClicked(); a window that sorts by the usual rule connects it to
// applyTitleSort(). A long list sorts in steps (db::Query::startSort): it stays usable and
// says it is sorting until its rows come in the new order.

#include <QPointer>
#include <QTableView>
#include <unordered_map>
#include <vector>

#include "platform/db/query.h"
#include "platform/grid/gridcolumns.h"

namespace grid {

class FrozenColumns;
class GridFooter;
class GridModel;

class DBGridEh : public QTableView {
  Q_OBJECT
 public:
  explicit DBGridEh(QWidget* parent = nullptr);
  ~DBGridEh() override;

  void setQuery(db::Query* query);
  db::Query* query() const { return query_; }
  GridModel* gridModel() const { return model_; }

  GridColumns* columns() const { return columns_; }
  // Empties the column collection: the grid then shows every field of the query
  // (columns()->clear() does the same).
  void clearColumns() { columns_->clear(); }

  // Footer row.
  void setFooterVisible(bool visible);
  bool isFooterVisible() const { return footerVisible_; }
  // Text of a column's footer cell as shown: its static text, or its sum in its format
  // (empty while the list is still loading).
  QString footerText(int column) const;
  Qt::Alignment footerAlignment(int column) const;
  // Sum of the column's field over the rows shown (all read first); 0 when the query has
  // no such field.
  double footerSum(int column) const;
  QWidget* footer() const;

  // The title-click rule (titlesort.h) on the query; once the rows are in that order the
  // column shows its marker, the only one shown.
  void applyTitleSort(int column);
  // "正在排序……" over the list while a long list sorts; null until the first such sort.
  QWidget* sortNotice() const;

  // Selects every row of the list (reading the rest of a list still loading first).
  void selectAll() override;

  // Ctrl and Shift select several rows; otherwise one row is selected at a time.
  void setMultiSelect(bool on);
  // The leading visible columns of these fields stay in view while the grid scrolls
  // sideways (frozencolumns.h); empty: none.
  void setFrozenFields(const QStringList& fields);
  FrozenColumns* frozenColumns() const { return frozen_; }
  bool isMultiSelect() const { return multiSelect_; }
  // The selected rows, in the order they were selected.
  std::vector<db::Query::Bookmark> selectedBookmarks() const;

  // Editing writes through the query (edit, set value, post); off by default.
  void setReadOnly(bool on);
  bool isReadOnly() const;

  // The width a column is shown with: the user's width, or the width that fits its
  // title, its values (a bounded sample of the rows) and its footer, the text columns
  // sharing the room the others leave.
  int shownWidth(int column) const;

  // False when the file cannot be written; the old file then stays as it was.
  bool saveLayout(const QString& path) const;
  // False, with the grid unchanged, when the file is missing or cannot be read, or does
  // not fit the open query (a column of a field the query lacks, no visible column).
  bool loadLayout(const QString& path);

 signals:
  void titleClicked(int column);
  void postFailed(const QString& message);

 protected:
  void updateGeometries() override;
  void resizeEvent(QResizeEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  void fillAutomaticColumns();
  void onQueryReset();
  void onModelReset();
  void onColumnChanged(int column);
  void onSectionMoved(int logical, int oldVisual, int newVisual);
  void onSectionResized(int logical, int oldSize, int newSize);
  void onRowCountChanged(int oldCount, int newCount);
  void applyHeader();
  void placeFooter();
  void followFrozen();
  void invalidateFooter();
  void computeFooter() const;
  void markerFromQuerySort();
  void onSortStarted();
  void onSortFinished(bool sorted);
  void scheduleCurrentSync();
  void syncCurrentFromQuery();
  void trackSelection(const QItemSelection& selected, const QItemSelection& deselected);
  std::vector<ColumnSpec> automaticColumns() const;
  std::vector<int> sampleRows() const;
  int contentWidth(int column) const;
  int fittedWidth(int column) const;
  bool isTextColumn(int column) const;
  void fitColumns();
  void shareSpareWidth();
  void showWidths();

  GridColumns* columns_;
  GridModel* model_;
  GridFooter* footer_;
  FrozenColumns* frozen_ = nullptr;
  QPointer<db::Query> query_;
  bool footerVisible_ = false;
  bool multiSelect_ = false;
  bool wasOpen_ = false;
  bool applyingHeader_ = false;
  bool syncing_ = false;
  bool syncQueued_ = false;
  bool inGeometry_ = false;
  bool refitQueued_ = false;

  int sortingColumn_ = -1;  // the title clicked, while its sort runs
  SortMarker sortingMarker_ = SortMarker::None;
  QWidget* sortNotice_ = nullptr;

  std::vector<int> fitted_;  // content width of each column; the user's width where chosen
  std::vector<int> shown_;   // fitted_ with the spare room shared among the text columns

  mutable bool footerDirty_ = true;
  mutable std::vector<QString> footerTexts_;
  mutable std::vector<double> footerSums_;

  std::unordered_map<db::Query::Bookmark, quint64> selectionOrder_;
  bool allSelected_ = false;  // select-all, kept as one mark
  bool selectingAll_ = false;
  quint64 nextSelection_ = 0;
};

}  // namespace grid
