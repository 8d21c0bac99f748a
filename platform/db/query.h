#pragma once
// A query over the connection: the rows of one SELECT with an exact count, a current
// row, typed field access by name (letter case ignored), a sort and filter, and writes
// through a one-table result (append, edit, post, delete, and pending changes written
// together in one batch). Grids bind to it.
//
// A short result is held in memory whole. A long one read in steps from one table with
// a whole-number key (the lists of the goods lines) is held as windows: the query keeps
// the key of every row in the order shown and only a bounded window of rows, read again
// from the engine by key as positions are reached; sort, filter and sums stream the
// rows from the engine. Bookmarks stay valid either way. A title sort of such a list
// (startSort) reads its column in short steps between the user's actions and orders the
// rows on a thread of its own, so the window is never held while it runs.

#include <QDateTime>
#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/resultset.h"

namespace db {

class Query;

// "field", "field DESC" or "field ASC" (the name may stand in brackets or quotes): the
// name and whether descending.
std::pair<QString, bool> parseSortSpec(const QString& spec);

// Read access to one stored row, for filters.
class RowView {
 public:
  RowView(const ResultSet& rows, uint32_t row) : rows_(rows), row_(row) {}
  QString text(const QString& field) const;
  double number(const QString& field) const;
  bool isNull(const QString& field) const;
  QString text(int col) const { return rows_.text(row_, col); }
  double number(int col) const { return rows_.number(row_, col); }

 private:
  int col(const QString& field) const;
  const ResultSet& rows_;
  uint32_t row_;
};

// One field of the current row.
class Field {
 public:
  Field(Query* query, int col) : query_(query), col_(col) {}
  QString name() const;
  bool isNull() const;
  QString asString() const;
  double asFloat() const;
  qint64 asInteger() const;
  bool asBoolean() const;
  QDateTime asDateTime() const;
  QDate asDate() const;
  QVariant value() const;
  void setValue(const QVariant& v);  // needs the edit or insert state

 private:
  Query* query_;
  int col_;
};

class Query : public QObject {
  Q_OBJECT
 public:
  enum class State { Inactive, Browse, Edit, Insert };
  using Bookmark = uint32_t;
  using Filter = std::function<bool(const RowView&)>;

  explicit Query(Connection* conn = nullptr, QObject* parent = nullptr);
  ~Query() override;

  void setConnection(Connection* conn) { conn_ = conn; }
  Connection* connection() const { return conn_; }

  // Setting the text closes the query and forgets its bound values.
  void setSql(const QString& sql, const Params& params = {});
  QString sql() const { return sql_; }
  const Params& params() const { return params_; }
  void open();
  void open(const QString& sql, const Params& params = {}) {
    setSql(sql, params);
    open();
  }
  // An in-memory table with these fields and no database behind it.
  void openEmpty(const QStringList& fieldNames);
  // The same holding these rows, with their names and kinds: figures a caller worked
  // out itself, shown and sorted like a result read from the engine.
  void openRows(ResultSet rows);
  void close();
  bool isOpen() const { return state_ != State::Inactive; }
  State state() const { return state_; }
  // Runs the same SQL again, keeping the sort and the filter, and comes back to the
  // row that was current when it is still there.
  void refresh();

  // Reading in steps (off by default): open() reads the first rows only and keeps the
  // statement; fetchMore() reads on, and whatever needs every row (recordCount, last,
  // sum, sort, filter, bookmarks, writes) reads the rest first. Grids turn it on for the
  // queries they show, so that a long list shows its first rows at once.
  void setIncremental(bool on);
  bool isIncremental() const { return incremental_; }
  bool isFetching() const { return bool(fetch_); }
  // Rows read so far, in the order shown (all of them once fetching has ended).
  int fetchedCount() const { return int(view_.size()); }
  // Reads up to `rows` more rows; false once every row is read.
  bool fetchMore(int rows = kStepRows);
  // Reads on for about that long, then tells of the rows read in one rowsFetched.
  bool fetchFor(int milliseconds);
  void fetchAll() const;
  // Reads to the end every query still reading on `conn`: a connection must have no
  // statement left open when it is closed (backup, restore), or the file stays held.
  static void finishReading(const Connection* conn);
  static constexpr int kFirstRows = 1000;
  static constexpr int kStepRows = 4000;

  // Results longer than `holdRows` (and keyed, read in steps) are held as windows of
  // `windowRows` rows; tests set small sizes. Applies to queries opened afterwards.
  static void setWindowSizes(int holdRows, int windowRows);
  static int holdRows();
  static int windowRows();
  bool isWindowed() const { return windowed_; }
  // Reads the rows at these positions in one go, so that a sample of a long list costs
  // one trip to the engine (grids measuring column widths).
  void prefetch(const std::vector<int>& positions) const;

  // Rows shown (after the filter), and navigation over them.
  int recordCount() const {
    fetchAll();
    return int(view_.size());
  }
  bool isEmpty() const {
    while (view_.empty() && fetch_) const_cast<Query*>(this)->fetchMore(kStepRows);
    return view_.empty();
  }
  int recNo() const { return current_; }  // 0-based position, -1 when empty
  void first();
  void next();
  void prior();
  void last();
  bool eof() const { return eof_; }
  bool bof() const { return bof_; }
  void moveTo(int position);

  // Fields.
  int fieldCount() const { return rows_.columnCount(); }
  QStringList fieldNames() const { return rows_.names(); }
  int fieldIndex(const QString& name) const { return rows_.indexOf(name); }
  bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
  Field field(const QString& name);  // throws db::Error for an unknown name
  Field field(int col) { return Field(this, col); }
  Field operator[](const QString& name) { return field(name); }
  ColumnKind fieldKind(int col) const { return rows_.kind(col); }

  // Cells of the rows shown, by position: for grids and sums.
  QString text(int position, int col) const { return rows_.text(rowAt(position), col); }
  double number(int position, int col) const { return rows_.number(rowAt(position), col); }
  bool isNull(int position, int col) const { return rows_.isNull(rowAt(position), col); }
  QVariant value(int position, int col) const { return rows_.value(rowAt(position), col); }
  // Over the rows shown, added in the order of the SQL (so a title sort does not change
  // the last digits of a total).
  double sum(int col) const;

  // Writing. A one-table result writes to that table, keyed by its primary key (or, for
  // a table without one, by all the values read); a result without a database
  // (openEmpty) changes only memory. A result that cannot be written (a join, a union,
  // a keyed table read without its key, only computed columns) refuses every write with
  // a db::Error, and so does a computed field of a writable result.
  bool canModify() const { return state_ != State::Inactive && readOnlyReason_.isEmpty(); }
  QString readOnlyReason() const { return readOnlyReason_; }
  QString tableName() const { return table_; }
  void append();
  void edit();
  void setValue(const QString& field, const QVariant& v);
  void post();
  void cancel();
  void deleteCurrent();
  // Deletes the rows with these bookmarks, in one transaction.
  void deleteRows(const std::vector<Bookmark>& rows);

  // Batch mode: post and delete only record the change; applyUpdates writes them all
  // in one transaction, cancelUpdates puts the rows back as they were read.
  void setBatchUpdates(bool on) { batch_ = on; }
  bool batchUpdates() const { return batch_; }
  bool hasPendingUpdates() const { return !pending_.empty(); }
  void applyUpdates();
  void cancelUpdates();

  // Every row shown, in the order shown, with at least these fields, read without being
  // kept: the streaming reader for a walk over a whole list. `visit` returning false
  // stops. The query's current row does not move.
  void forEachRow(const QStringList& fields, const std::function<bool(const RowView&)>& visit) const;

  // The key of every row shown (the table's whole-number key it was read with), in no
  // particular order: which stored rows the list holds. False, with nothing told, for a
  // result without such a key.
  bool forEachKey(const std::function<void(qint64)>& visit) const;

  // In-memory order of the rows shown: "field" or "field DESC"; empty restores the
  // order of the SQL. Lasts until the query is opened again.
  void sort(const QString& spec);
  QString sortSpec() const { return sortSpec_; }
  // The same order without holding the thread: a long list (held as windows, or still
  // reading) reads the rest of its rows and the sort column in short steps between the
  // user's actions and puts the rows in order on a thread of its own; until then it shows
  // its rows as before and stays usable. sortFinished(true) tells the order is in place
  // (at once for a short list); a later startSort takes the place of one under way, and
  // an open, close, sort, filter or write drops it, with sortFinished(false).
  void startSort(const QString& spec);
  bool isSorting() const { return bool(sortJob_); }
  void setFilter(Filter filter);
  void clearFilter() { setFilter({}); }

  Bookmark bookmark() const;  // of the current row
  Bookmark bookmarkAt(int position) const { return view_[size_t(position)]; }
  bool gotoBookmark(Bookmark b);
  int positionOf(Bookmark b) const;

  size_t memoryBytes() const {
    return rows_.memoryBytes() + view_.capacity() * sizeof(uint32_t) + dead_.capacity() / 8 +
           keys_.capacity() * sizeof(uint32_t);
  }
  size_t textBytes() const { return rows_.textBytes(); }

 signals:
  void layoutReset();                     // opened, closed, sorted, filtered, rows added or removed
  void rowsFetched(int first, int last);  // positions read in by fetchMore, at the end
  void fetchFinished();                   // every row is read
  void rowChanged(int position);
  void currentChanged(int position);
  void sortStarted();  // startSort goes on after it returned
  void sortFinished(bool sorted);

 private:
  friend class Field;
  struct Pending {
    enum Kind { Insert, Update, Delete } kind;
    Bookmark row;
    std::vector<int> cols;   // written columns (insert and update)
    QVariantList keyValues;  // key of the stored row (update and delete)
  };

  int readRows(int limit);
  int readKeys(int limit);
  void readLimited(int limit);
  bool fetchMore(int rows, int milliseconds);
  void resumeStatement();
  // Windows (query_window.cpp).
  bool canHoldAsWindows() const;
  void startWindows();
  QString wrappedSql() const;
  QString columnList(const std::vector<int>& cols) const;
  uint32_t rowAt(int position) const;
  uint32_t rowOf(Bookmark b) const;
  void loadRows(const std::vector<Bookmark>& wanted) const;
  void loadWindowAt(int position) const;
  void forgetWindows() const;
  void pin(Bookmark b);
  using RowVisitor = std::function<bool(Bookmark, const ResultSet& rows, uint32_t row)>;  // false: stop
  void scanRows(const std::vector<int>& cols, const RowVisitor& visit) const;
  void rebuildWindowedView();
  void sortByColumn(int col, bool descending);
  // Sorting in steps (query_sort.cpp).
  struct SortJob;
  class SortScan;
  bool stepSort(int milliseconds);
  void scheduleSortStep();
  void finishSort();
  void dropSort(bool tell = true) const;
  void updateReading();
  void computeSums(int wanted) const;
  bool markKey(qint64 key);
  qint64 keyAt(Bookmark b) const {
    const uint32_t k = keys_[b];
    return k == UINT32_MAX ? farKeys_.at(b) : keyLow_ + qint64(k);
  }
  void putKey(Bookmark b, qint64 key);
  void readWhole();
  void forgetSums() const { sums_.clear(); }
  void requireOpen() const;
  void requireCurrent() const;
  void requireWritable() const;
  void setCurrent(int position);
  void rebuildView();
  void inferKinds();
  void detectTable(bool oneTable);
  QVariantList keyOf(Bookmark row) const;
  int findRow(const QVariantList& key) const;
  QString keyCondition() const;
  void writeInsert(Bookmark b, const std::vector<int>& cols);
  void writeUpdate(Bookmark b, const std::vector<int>& cols, const QVariantList& key);
  void writeDelete(const QVariantList& key);
  qint64 storedRowid(const QVariantList& key) const;
  void queueDelete(Bookmark row);
  void rereadRow(Bookmark b, qint64 rowid);
  uint32_t bookmarkCount() const { return windowed_ ? uint32_t(keys_.size()) : rows_.rowCount(); }
  uint32_t currentRow() const {
    requireCurrent();
    return rowAt(current_);
  }

  Connection* conn_ = nullptr;
  bool incremental_ = false;
  std::unique_ptr<Statement> fetch_;  // while rows remain to be read
  QString sql_;
  Params params_;
  State state_ = State::Inactive;
  ResultSet rows_;
  std::vector<uint32_t> view_;
  std::vector<bool> dead_;  // stored rows deleted or cancelled
  int current_ = -1;
  bool eof_ = true;
  bool bof_ = true;
  QString sortSpec_;
  Filter filter_;
  bool local_ = false;

  // Where writes go: the table, the stored column behind each field, the key fields.
  QString table_;
  std::vector<QString> origin_;
  std::vector<int> keyCols_;
  QString readOnlyReason_;
  bool readsWholeRow_ = false;  // every stored column of the table is in the result

  // Edit buffer: the row's values before the edit, and the fields changed.
  std::vector<QVariant> saved_;
  std::vector<int> changed_;
  QVariantList editKey_;
  int insertedFrom_ = -1;  // position current before an append

  // Windows: the key of every row by bookmark (the SQL's order, appended rows after),
  // the rows read (rows_ then holds only them) and where each sits in rows_.
  bool windowed_ = false;
  int keyCol_ = -1;
  // Keys are kept as their distance from the table's lowest key; one that does not fit
  // (a row appended with a key of its own) is kept aside.
  std::vector<uint32_t> keys_;
  std::unordered_map<Bookmark, qint64> farKeys_;
  qint64 keyLow_ = 0;
  std::vector<bool> keyMarks_;  // keys seen while reading, from keyLow_ on
  uint32_t sqlRows_ = 0;        // rows the SQL gave; bookmarks from here on were appended
  QString fetchSql_;            // the statement reading on: the key and the summed columns
  std::vector<int> fetchCols_;
  mutable std::unordered_map<Bookmark, uint32_t> slots_;
  mutable std::vector<Bookmark> slotOwner_;
  mutable bool blanks_ = false;  // rows shown empty while the connection was closed
  // Rows written through the query keep their values here: the engine may no longer
  // give them by the list's SQL (or not yet, before a batch is applied).
  std::map<Bookmark, std::vector<QVariant>> pins_;
  std::unordered_map<qint64, Bookmark> appendedKeys_;
  mutable std::map<int, double> sums_;  // by column, while nothing changed
  std::vector<double> running_;         // sums of fetchCols_ while the keys are read

  mutable std::unique_ptr<SortJob> sortJob_;
  quint64 sortJobs_ = 0;  // jobs started, to tell a finished one from a dropped one

  bool batch_ = false;
  std::vector<Pending> pending_;
  std::vector<std::pair<Bookmark, std::vector<QVariant>>> original_;  // for cancelUpdates
};

}  // namespace db
