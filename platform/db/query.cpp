/*
 * Runs one SQL statement and holds its rows in a ResultSet, shown through view_, a list of
 * bookmarks that is filtered and sorted on top of the stored rows. open() reads a first batch or
 * every row. fetchMore() and next() step the statement further, and while a statement is still
 * stepping the query sits in a process-wide list, so its connection can make it read to the end
 * before closing or altering tables. Writes need every row read and a single source table whose
 * key columns detectTable found. Edits move through the Browse, Edit and Insert states, and post()
 * either writes at once or queues Pending entries that applyUpdates() writes in one transaction.
 */
#include "platform/db/query.h"

#include <sqlite3.h>

#include <QElapsedTimer>
#include <algorithm>
#include <memory>

#include "platform/db/dates.h"
#include "platform/db/query_sort.h"
#include "platform/db/storage_rules.h"

namespace db {

// ---- RowView and Field -------------------------------------------------------

int RowView::col(const QString& field) const {
  // An unknown field throws here rather than yielding -1, so each RowView accessor fails loudly on
  // a misspelled name.
  const int c = rows_.indexOf(field);
  if (c < 0) throw Error(QStringLiteral("字段不存在: ") + field);
  return c;
}
QString RowView::text(const QString& field) const { return rows_.text(row_, col(field)); }
double RowView::number(const QString& field) const { return rows_.number(row_, col(field)); }
bool RowView::isNull(const QString& field) const { return rows_.isNull(row_, col(field)); }

QString Field::name() const { return query_->rows_.names()[col_]; }
bool Field::isNull() const { return query_->rows_.isNull(query_->currentRow(), col_); }
QString Field::asString() const {
  // On an empty result the Field readers return empty or zero values instead of throwing, unlike
  // the paths that call requireCurrent.
  if (query_->isEmpty()) return {};
  return query_->rows_.text(query_->currentRow(), col_);
}
double Field::asFloat() const {
  if (query_->isEmpty()) return 0;
  return query_->rows_.number(query_->currentRow(), col_);
}
qint64 Field::asInteger() const {
  if (query_->isEmpty()) return 0;
  return query_->rows_.integer(query_->currentRow(), col_);
}
bool Field::asBoolean() const {
  if (query_->isEmpty()) return false;
  const uint32_t row = query_->currentRow();
  const ResultSet& r = query_->rows_;
  // A text cell counts as true when, trimmed and lowercased, it is "true", "1" or "-1", so " TRUE
  // " is true and "yes" is false; other cells are true when their number is nonzero.
  if (r.type(row, col_) == CellType::Text) {
    const QString t = r.text(row, col_).trimmed().toLower();
    return t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String("-1");
  }
  return r.number(row, col_) != 0;
}
QDateTime Field::asDateTime() const {
  if (query_->isEmpty()) return {};
  return parseDateText(asString());
}
QDate Field::asDate() const { return asDateTime().date(); }
QVariant Field::value() const {
  if (query_->isEmpty()) return {};
  return query_->rows_.value(query_->currentRow(), col_);
}
// Goes through Query::setValue, which checks the edit state and whether the column can be written.
void Field::setValue(const QVariant& v) { query_->setValue(name(), v); }

// ---- Query ---------------------------------------------------------------

namespace {
// Queries with a statement still open, for finishReading().
std::vector<Query*>& readingQueries() {
  // One list shared by every Query in the process.
  static std::vector<Query*> queries;
  return queries;
}
// Adds or removes q at most once, so a repeated call with the same flag changes nothing.
void stillReading(Query* q, bool yes) {
  auto& all = readingQueries();
  const auto it = std::find(all.begin(), all.end(), q);
  if (yes && it == all.end()) all.push_back(q);
  if (!yes && it != all.end()) all.erase(it);
}
}  // namespace

// Closing a connection, or dropping or altering a table on it, needs every statement on
// it ended: the connection tells the queries still reading.
const bool kReadersEndOnRequest = [] {
  // Registered once during static initialisation; the connection calls it with itself, so only
  // that connection's queries are read to the end.
  Connection::setBeforeReadersMustEnd([](Connection& conn) { Query::finishReading(&conn); });
  return true;
}();

void Query::finishReading(const Connection* conn) {
  // Walks a copy, because fetchAll and dropSort end statements, and updateReading then erases
  // entries from the live list during the loop.
  const std::vector<Query*> now = readingQueries();
  for (Query* q : now)
    if (!conn || q->conn_ == conn) {
      q->fetchAll();
      q->dropSort();
    }
}

Query::Query(Connection* conn, QObject* parent) : QObject(parent), conn_(conn) {}
Query::~Query() {
  // Unlisting in the destructor keeps the connection hook from reaching a destroyed query.
  dropSort(false);
  stillReading(this, false);
}

void Query::updateReading() {
  // The query counts as reading while its own statement, or the open scan of a sort job, is still
  // live.
  stillReading(this, fetch_ || (sortJob_ && sortJob_->scan && sortJob_->scan->isOpen()));
}

void Query::setSql(const QString& sql, const Params& params) {
  // Closing first means a new SQL text never runs against rows or a statement left from the old
  // one.
  close();
  sql_ = sql;
  params_ = params;
}

void Query::requireOpen() const {
  if (state_ == State::Inactive) throw Error(QStringLiteral("查询未打开"));
}

void Query::requireCurrent() const {
  requireOpen();
  if (current_ < 0 || current_ >= int(view_.size())) throw Error(QStringLiteral("没有当前记录"));
}

void Query::open() {
  if (!conn_) throw Error(QStringLiteral("查询未连接数据库"));
  close();
  // Column names and origins come from the prepared statement before any step, so an empty result
  // still has its field names.
  auto st = std::make_unique<Statement>(*conn_, sql_, params_);
  sqlite3_stmt* s = st->handle();
  const int n = sqlite3_column_count(s);
  QStringList names;
  for (int i = 0; i < n; ++i) names << QString::fromUtf8(sqlite3_column_name(s, i));
  rows_.reset(names);
  std::vector<QString> declared(static_cast<size_t>(n));
  origin_.assign(size_t(n), QString());
  QString table;
  bool oneTable = true;
  for (int i = 0; i < n; ++i) {
    // Expressions have no declared type; their entry stays empty and inferKinds sets the kind
    // later from the values.
    if (const char* d = sqlite3_column_decltype(s, i)) declared[size_t(i)] = QString::fromUtf8(d);
    const char* t = sqlite3_column_table_name(s, i);
    const char* o = sqlite3_column_origin_name(s, i);
    // Columns without a source table and column (expressions, constants) keep an empty origin_,
    // which later makes them read-only.
    if (!t || !o) continue;
    const QString tn = QString::fromUtf8(t);
    // Table names compare case-insensitively; a second distinct table clears oneTable, and
    // detectTable then makes the result read-only.
    if (table.isEmpty())
      table = tn;
    else if (table.compare(tn, Qt::CaseInsensitive) != 0)
      oneTable = false;
    origin_[size_t(i)] = QString::fromUtf8(o);
  }
  // The statement is listed as reading before the first step, so a connection that must end its
  // readers can reach it during the read.
  fetch_ = std::move(st);
  stillReading(this, true);
  try {
    // Incremental mode reads kFirstRows now and leaves the rest to fetchMore; otherwise -1 reads
    // every row.
    readRows(incremental_ ? kFirstRows : -1);
  } catch (...) {
    // state_ is still Inactive from the close() above, so after a failed read the query stays
    // closed, with no statement and no rows.
    fetch_.reset();
    stillReading(this, false);
    rows_.reset({});
    throw;
  }
  // Boolean and date tests come first, so they win over the substring tests that follow. For
  // example, "VARCHAR(20)" contains CHAR and becomes Text, "BIGINT" contains INT and "DOUBLE"
  // contains DOUB, so both become Number.
  for (int c = 0; c < n; ++c) {
    const QString& d = declared[size_t(c)];
    if (isBooleanDeclaredType(d))
      rows_.setKind(c, ColumnKind::Boolean);
    else if (isDateDeclaredType(d))
      rows_.setKind(c, ColumnKind::Date);
    else if (d.contains(QLatin1String("INT"), Qt::CaseInsensitive) ||
             d.contains(QLatin1String("REAL"), Qt::CaseInsensitive) ||
             d.contains(QLatin1String("FLOA"), Qt::CaseInsensitive) ||
             d.contains(QLatin1String("DOUB"), Qt::CaseInsensitive))
      rows_.setKind(c, ColumnKind::Number);
    else if (d.contains(QLatin1String("TEXT"), Qt::CaseInsensitive) ||
             d.contains(QLatin1String("CHAR"), Qt::CaseInsensitive))
      rows_.setKind(c, ColumnKind::Text);
  }
  // Only columns still Unknown after the declared types are guessed from the rows read so far.
  inferKinds();
  local_ = false;
  table_ = table;
  detectTable(oneTable);
  // A long incremental result switches to windows only when the first read already filled
  // holdRows() rows and the statement is still open.
  if (incremental_ && fetch_ && int(rows_.rowCount()) >= holdRows() && canHoldAsWindows()) startWindows();
  dead_.assign(bookmarkCount(), false);
  sortSpec_.clear();
  pending_.clear();
  original_.clear();
  state_ = State::Browse;
  rebuildView();
  setCurrent(view_.empty() ? -1 : 0);
  bof_ = true;
  // eof holds only when nothing is shown and the statement has already ended; an open statement
  // may still yield rows.
  eof_ = view_.empty() && !fetch_;
  emit layoutReset();
}

// Steps the open statement for up to `limit` rows (all when negative); at its end the
// statement is let go and the spare room given back. Returns the rows read.
int Query::readRows(int limit) {
  // Without an open statement there is nothing to read, so a finished query reports 0.
  if (!fetch_) return 0;
  sqlite3_stmt* s = fetch_->handle();
  int read = 0;
  while (limit < 0 || read < limit) {
    // When the statement runs out, it is released and unlisted at once, and the spare capacity of
    // the rows is given back.
    if (!fetch_->step()) {
      fetch_.reset();
      updateReading();
      rows_.squeeze();
      break;
    }
    rows_.appendFrom(s);
    ++read;
  }
  return read;
}

// Reads whole rows while the result is short; once it is as long as a held result may
// be, a keyed result goes on as windows and only its keys are read from then on.
void Query::readLimited(int limit) {
  // Once windowed, only keys are read from the statement.
  if (windowed_) {
    readKeys(limit);
    return;
  }
  if (!incremental_ || !canHoldAsWindows()) {
    readRows(limit);
    return;
  }
  // For example, with holdRows() at 1000 and 800 rows held, a limit of 500 reads 200 whole rows,
  // starts windows, and reads the other 300 as keys.
  const int room = std::max(0, holdRows() - int(rows_.rowCount()));
  const int first = limit < 0 ? room : std::min(limit, room);
  const int read = first > 0 ? readRows(first) : 0;
  // Stops when the statement ended or the held rows are still below holdRows(), so windows never
  // start early.
  if (!fetch_ || int(rows_.rowCount()) < holdRows()) return;
  startWindows();
  const int rest = limit < 0 ? -1 : limit - read;
  // startWindows may decline, so the remaining rows are read whole unless windowed_ was actually
  // set.
  if (windowed_)
    readKeys(rest);
  else
    readRows(rest);
}

bool Query::fetchMore(int rows) { return fetchMore(rows, -1); }

bool Query::fetchFor(int milliseconds) { return fetchMore(-1, milliseconds); }

// With a negative time, reads about `rows` more rows; otherwise reads in chunks until the time is
// spent. It then appends the new bookmarks to the view and reports them.
bool Query::fetchMore(int rows, int milliseconds) {
  if (!fetch_ || state_ == State::Inactive) return false;
  const uint32_t before = bookmarkCount();
  const int shownBefore = int(view_.size());
  QElapsedTimer spent;
  spent.start();
  // The retry steps over rows already held, or re-offsets past the keys already read, so no row is
  // counted twice.
  const auto read = [&](int limit) {
    try {
      readLimited(limit);
    } catch (const Error&) {
      // A rollback elsewhere on the connection aborts a statement being stepped: run it
      // again and step over the rows already read. When that fails too, no part of the
      // list stays on show as if it were the whole.
      try {
        resumeStatement();
        readLimited(limit);
      } catch (...) {
        close();
        throw;
      }
    }
  };
  // At least one row is asked for, so fetchMore(0) still makes progress.
  if (milliseconds < 0) {
    read(std::max(1, rows));
  } else {
    constexpr int kChunk = 1000;
    // The do-while reads one chunk even with a zero time, and may run past the time by up to one
    // chunk of 1000 rows.
    do read(kChunk);
    while (fetch_ && spent.elapsed() < milliseconds);
  }
  dead_.resize(bookmarkCount(), false);
  // Rows come in only while there is no sort and no filter (both read every row first).
  for (uint32_t r = before; r < bookmarkCount(); ++r) view_.push_back(r);
  if (int(view_.size()) > shownBefore) {
    // A cursor left at eof on the last shown row can step again once new rows arrive, so eof is
    // cleared.
    if (eof_ && current_ == shownBefore - 1) eof_ = false;
    emit rowsFetched(shownBefore, int(view_.size()) - 1);
  }
  if (!fetch_) {
    updateReading();
    // The view shrinks only when more than a quarter of its capacity is spare: size 1000 with
    // capacity 1300 shrinks (1300 > 1250), capacity 1200 does not.
    if (view_.capacity() > view_.size() + view_.size() / 4) view_.shrink_to_fit();
    dead_.shrink_to_fit();
    inferKinds();
    emit fetchFinished();
  }
  // true while the statement still has rows to give.
  return bool(fetch_);
}

void Query::resumeStatement() {
  fetch_.reset();
  // A windowed read resumes with OFFSET set to the number of keys already read, so the rerun
  // starts right after them.
  if (windowed_) {
    fetch_ = std::make_unique<Statement>(
        *conn_, fetchSql_ + QStringLiteral(" LIMIT -1 OFFSET %1").arg(keys_.size()), params_);
    return;
  }
  // The rerun must yield at least as many rows as are held; fewer means the table changed under
  // the read, and an error is thrown.
  auto st = std::make_unique<Statement>(*conn_, sql_, params_);
  // Nothing is added to the rows while the statement still reads (writes read to the end
  // first), so every row held came from it.
  for (uint32_t i = 0; i < rows_.rowCount(); ++i)
    if (!st->step()) throw Error(QStringLiteral("查询的结果在读取时被改变"));
  fetch_ = std::move(st);
}

// const so that const readers such as sum and positionOf can see every row; it reads up to 1<<20
// rows per fetchMore call until the statement ends.
void Query::fetchAll() const {
  auto* self = const_cast<Query*>(this);
  while (self->fetch_ && self->fetchMore(1 << 20)) {
  }
}

void Query::setIncremental(bool on) { incremental_ = on; }

// Gives a result with the given field names and no rows, editable only in memory.
void Query::openEmpty(const QStringList& fieldNames) {
  ResultSet rows;
  rows.reset(fieldNames);
  openRows(std::move(rows));
}

// local_ rows have no table: writes change only the held values and send no SQL, and
// readOnlyReason_ is cleared so editing is allowed.
void Query::openRows(ResultSet rows) {
  close();
  rows_ = std::move(rows);
  origin_.assign(size_t(rows_.columnCount()), QString());
  table_.clear();
  keyCols_.clear();
  readOnlyReason_.clear();
  readsWholeRow_ = false;
  pending_.clear();
  original_.clear();
  local_ = true;
  dead_.assign(rows_.rowCount(), false);
  sortSpec_.clear();
  inferKinds();
  state_ = State::Browse;
  rebuildView();
  setCurrent(view_.empty() ? -1 : 0);
  bof_ = true;
  eof_ = view_.empty();
  emit layoutReset();
}

// The first non-null value decides a column's kind, and a later mismatch makes it Text; values 1,
// NULL, "a" give Number, then Text. An all-null column stays Unknown and is looked at again on the
// next call.
void Query::inferKinds() {
  for (int c = 0; c < rows_.columnCount(); ++c) {
    if (rows_.kind(c) != ColumnKind::Unknown) continue;
    ColumnKind k = ColumnKind::Unknown;
    for (uint32_t r = 0; r < rows_.rowCount(); ++r) {
      const CellType t = rows_.type(r, c);
      if (t == CellType::Null) continue;
      const ColumnKind here =
          (t == CellType::Integer || t == CellType::Real) ? ColumnKind::Number : ColumnKind::Text;
      if (k == ColumnKind::Unknown)
        k = here;
      else if (k != here) {
        k = ColumnKind::Text;
        break;
      }
      // Text cannot change any further, so the scan of that column stops early.
      if (k == ColumnKind::Text) break;
    }
    rows_.setKind(c, k);
  }
}

namespace {

// True when the SQL has UNION, INTERSECT or EXCEPT outside quotes: its rows may come
// from several tables even when the columns name only the first one.
bool isCompound(const QString& sql) {
  // Quoted spans are skipped whole, and a bracketed name ends at ']'. A word is checked at each
  // non-word character, so "union_total" is one word and does not match.
  QChar quote;
  QString word;
  auto check = [&]() {
    const bool hit = word.compare(QLatin1String("UNION"), Qt::CaseInsensitive) == 0 ||
                     word.compare(QLatin1String("INTERSECT"), Qt::CaseInsensitive) == 0 ||
                     word.compare(QLatin1String("EXCEPT"), Qt::CaseInsensitive) == 0;
    word.clear();
    return hit;
  };
  for (QChar c : sql) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      continue;
    }
    if (c == u'\'' || c == u'"' || c == u'`') {
      if (check()) return true;
      quote = c;
    } else if (c == u'[') {
      if (check()) return true;
      quote = u']';
    } else if (c.isLetterOrNumber() || c == u'_') {
      word += c;
    } else if (check()) {
      return true;
    }
  }
  // Checks a keyword that ends the text, such as a trailing "EXCEPT".
  return check();
}

}  // namespace

// Decides whether results can be written back, and to which key columns. A read-only result
// records its reason in readOnlyReason_, and keyCols_ stays empty.
void Query::detectTable(bool oneTable) {
  keyCols_.clear();
  readOnlyReason_.clear();
  readsWholeRow_ = false;
  if (!oneTable) {
    table_.clear();
    readOnlyReason_ = QStringLiteral("结果来自多个表");
    return;
  }
  if (table_.isEmpty()) {
    readOnlyReason_ = QStringLiteral("结果中没有表的字段");
    return;
  }
  if (isCompound(sql_)) {
    readOnlyReason_ = QStringLiteral("结果由 UNION 合成");
    return;
  }
  // Maps a table column to the result column read from it by origin name, case-insensitively, or
  // -1 when it is not read.
  auto read = [&](const QString& column) {
    for (int c = 0; c < int(origin_.size()); ++c)
      if (origin_[size_t(c)].compare(column, Qt::CaseInsensitive) == 0) return c;
    return -1;
  };
  // whole stays true only when every column of the table is read; storedRowid then accepts
  // duplicate rows, since those rows cannot differ.
  bool whole = true;
  for (const ColumnInfo& info : conn_->columns(table_)) {
    const int c = read(info.name);
    if (c < 0) whole = false;
    // Any primary key column that is not read makes the whole result read-only; keyCols_ follows
    // the order of the table's columns.
    if (!info.primaryKey) continue;
    if (c < 0) {
      readOnlyReason_ = QStringLiteral("结果中缺少主键字段 ") + info.name;
      keyCols_.clear();
      return;
    }
    keyCols_.push_back(c);
  }
  readsWholeRow_ = whole;
}

void Query::close() {
  dropSort();
  fetch_.reset();
  updateReading();
  // The sort and the statement are released even when already Inactive; the rest is cleared only
  // for an open query.
  if (state_ == State::Inactive) return;
  state_ = State::Inactive;
  rows_.reset({});
  view_.clear();
  dead_.clear();
  pending_.clear();
  original_.clear();
  windowed_ = false;
  keyCol_ = -1;
  keys_ = {};
  farKeys_.clear();
  sqlRows_ = 0;
  fetchCols_.clear();
  running_.clear();
  slots_ = {};
  slotOwner_ = {};
  pins_.clear();
  appendedKeys_.clear();
  sums_.clear();
  current_ = -1;
  eof_ = bof_ = true;
  emit layoutReset();
}

void Query::refresh() {
  requireOpen();
  // Rows of openRows/openEmpty have no statement to run again, so a refresh keeps them as they
  // are.
  if (local_) return;
  if (hasPendingUpdates()) throw Error(QStringLiteral("有未保存的批量修改, 不能刷新"));
  // An open edit is posted when it changed something, and cancelled otherwise, before the rows are
  // read again.
  if (state_ == State::Edit || state_ == State::Insert) {
    if (changed_.empty())
      cancel();
    else
      post();
  }
  QVariantList key;
  const int position = current_;
  // The current row is kept by key and found again after reopening; failing that, the old position
  // is clamped, so position 7 among 5 new rows becomes 4.
  if (current_ >= 0) key = keyOf(view_[size_t(current_)]);
  const QString spec = sortSpec_;
  open();
  if (!spec.isEmpty()) sort(spec);
  if (view_.empty()) return;
  const int found = key.isEmpty() ? -1 : findRow(key);
  setCurrent(found >= 0 ? found : std::clamp(position, 0, int(view_.size()) - 1));
  bof_ = eof_ = false;
}

// Returns the view position of the row whose key equals `key`, or -1.
int Query::findRow(const QVariantList& key) const {
  if (windowed_ && key.size() == 1) {
    bool ok = false;
    const qint64 wanted = key[0].toLongLong(&ok);
    if (!ok) return -1;
    for (int p = 0; p < int(view_.size()); ++p)
      if (keyAt(view_[size_t(p)]) == wanted) return p;
    return -1;
  }
  // Fast path for a single integer key: only Integer cells are compared, so a stored "5" text
  // never matches 5.
  if (keyCols_.size() == 1 && key.size() == 1 && key[0].typeId() == QMetaType::LongLong) {
    const int col = keyCols_[0];
    const qint64 wanted = key[0].toLongLong();
    for (int p = 0; p < int(view_.size()); ++p) {
      const uint32_t r = view_[size_t(p)];
      if (rows_.type(r, col) == CellType::Integer && rows_.integer(r, col) == wanted) return p;
    }
    return -1;
  }
  // General case: whole key lists are compared, which for keyless tables means every read table
  // column.
  for (int p = 0; p < int(view_.size()); ++p)
    if (keyOf(view_[size_t(p)]) == key) return p;
  return -1;
}

// Splits one column sort spec; "[Name] desc" gives ("Name", true). The order word needs a space
// before it, and only [ ] or " quoting is removed.
std::pair<QString, bool> parseSortSpec(const QString& spec) {
  QString name = spec.trimmed();
  bool desc = false;
  if (name.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive)) {
    desc = true;
    name = name.left(name.size() - 5).trimmed();
  } else if (name.endsWith(QLatin1String(" ASC"), Qt::CaseInsensitive)) {
    name = name.left(name.size() - 4).trimmed();
  }
  if (name.size() >= 2 &&
      ((name.startsWith(u'[') && name.endsWith(u']')) || (name.startsWith(u'"') && name.endsWith(u'"'))))
    name = name.mid(1, name.size() - 2);
  return {name, desc};
}

void Query::rebuildView() {
  dropSort();
  if (windowed_) return rebuildWindowedView();
  view_.clear();
  view_.reserve(rows_.rowCount());
  for (uint32_t r = 0; r < rows_.rowCount(); ++r) {
    // dead_ can be shorter than the rows, so rows past its end count as live.
    if (r < dead_.size() && dead_[r]) continue;
    if (filter_ && !filter_(RowView(rows_, r))) continue;
    view_.push_back(r);
  }
  // An empty spec leaves the rows in the order they were read.
  if (sortSpec_.isEmpty()) return;
  const auto [name, desc] = parseSortSpec(sortSpec_);
  const int col = rows_.indexOf(name);
  if (col < 0) throw Error(QStringLiteral("字段不存在: ") + name);
  rows_.sortRows(view_, col, desc);
}

void Query::setCurrent(int position) {
  current_ = position;
  emit currentChanged(position);
}

void Query::first() {
  requireOpen();
  setCurrent(view_.empty() ? -1 : 0);
  bof_ = true;
  eof_ = view_.empty();
}

void Query::next() {
  requireOpen();
  bof_ = false;
  // At the last shown row with the statement still open, kStepRows more rows are fetched first; if
  // none arrive, eof is set and the cursor stays put.
  if (current_ + 1 >= int(view_.size()) && fetch_) fetchMore(kStepRows);
  if (current_ + 1 < int(view_.size())) {
    setCurrent(current_ + 1);
    eof_ = false;
  } else {
    eof_ = true;
  }
}

void Query::prior() {
  requireOpen();
  eof_ = false;
  if (current_ > 0) {
    setCurrent(current_ - 1);
    bof_ = false;
  } else {
    bof_ = true;
  }
}

// Reads every row first, so it may take long on a big result; bof becomes true only when nothing
// is shown.
void Query::last() {
  requireOpen();
  fetchAll();
  setCurrent(int(view_.size()) - 1);
  eof_ = true;
  bof_ = view_.empty();
}

void Query::moveTo(int position) {
  requireOpen();
  if (position < 0 || position >= int(view_.size())) throw Error(QStringLiteral("记录位置超出范围"));
  setCurrent(position);
  bof_ = eof_ = false;
}

Field Query::field(const QString& name) {
  const int c = rows_.indexOf(name);
  if (c < 0) throw Error(QStringLiteral("字段不存在: ") + name);
  return Field(this, c);
}

double Query::sum(int col) const {
  fetchAll();
  // Windowed results are summed by computeSums and cached in sums_ per column until forgetSums
  // clears them.
  if (windowed_) {
    if (!sums_.count(col)) computeSums(col);
    if (const auto it = sums_.find(col); it != sums_.end()) return it->second;
    return 0;
  }
  // With a filter, only rows in the view count; the sort does not change the total, so storage
  // order is used.
  std::vector<bool> shown;
  if (filter_) {
    shown.assign(rows_.rowCount(), false);
    for (uint32_t r : view_) shown[r] = true;
  }
  double total = 0;
  for (uint32_t r = 0; r < rows_.rowCount(); ++r) {
    if ((r < dead_.size() && dead_[r]) || (filter_ && !shown[r])) continue;
    total += rows_.number(r, col);
  }
  return total;
}

// A bookmark is the row's index in storage, not its position, so it survives sorting and
// filtering.
Query::Bookmark Query::bookmark() const {
  requireCurrent();
  return view_[size_t(current_)];
}

bool Query::gotoBookmark(Bookmark b) {
  const int p = positionOf(b);
  if (p < 0) return false;
  setCurrent(p);
  bof_ = eof_ = false;
  return true;
}

// Reads all rows first, so a bookmark of a row not yet fetched is still found; the search is
// linear.
int Query::positionOf(Bookmark b) const {
  fetchAll();
  const auto it = std::find(view_.begin(), view_.end(), b);
  return it == view_.end() ? -1 : int(it - view_.begin());
}

void Query::sort(const QString& spec) {
  requireOpen();
  fetchAll();
  const QString wanted = spec.trimmed();
  // The name is checked before sortSpec_ changes, so a bad name throws and leaves the old order in
  // place.
  if (!wanted.isEmpty()) {
    const QString name = parseSortSpec(wanted).first;
    if (rows_.indexOf(name) < 0) throw Error(QStringLiteral("字段不存在: ") + name);
  }
  const bool had = current_ >= 0 && current_ < int(view_.size());
  const Bookmark keep = had ? view_[size_t(current_)] : 0;
  sortSpec_ = wanted;
  rebuildView();
  // The current row is kept by its bookmark across the new order.
  current_ = had ? positionOf(keep) : (view_.empty() ? -1 : 0);
  emit layoutReset();
  emit currentChanged(current_);
}

void Query::setFilter(Filter filter) {
  fetchAll();
  if (state_ == State::Edit || state_ == State::Insert) post();
  filter_ = std::move(filter);
  forgetSums();
  // The filter stays set while the query is closed, and open() applies it through rebuildView.
  if (state_ == State::Inactive) return;
  rebuildView();
  setCurrent(view_.empty() ? -1 : 0);
  bof_ = true;
  eof_ = view_.empty();
  emit layoutReset();
}

// ---- writing -------------------------------------------------------------

namespace {

// Quotes an identifier and doubles any inner quote, so a"b becomes "a""b".
QString quoted(const QString& n) { return u'"' + QString(n).replace(u'"', QStringLiteral("\"\"")) + u'"'; }

}  // namespace

// Reading to the end comes before the read-only check, so no statement is left stepping when a
// write begins.
void Query::requireWritable() const {
  requireOpen();
  dropSort();
  // Writes go to a list whose rows are all read, with no statement left stepping.
  fetchAll();
  if (!readOnlyReason_.isEmpty()) throw Error(QStringLiteral("此查询不能更新: ") + readOnlyReason_);
}

QVariantList Query::keyOf(Bookmark b) const {
  QVariantList key;
  // A windowed row that is not pinned holds only its integer key.
  if (windowed_ && !pins_.count(b)) return {QVariant(keyAt(b))};
  const uint32_t row = rowOf(b);
  if (!keyCols_.empty()) {
    for (int c : keyCols_) key << rows_.value(row, c);
    return key;
  }
  // Without a key, every read table column forms the key, in column order, matching keyCondition.
  for (int c = 0; c < int(origin_.size()); ++c)
    if (!origin_[size_t(c)].isEmpty()) key << rows_.value(row, c);
  return key;
}

// Builds the WHERE text matching keyOf's values in order. Without a key it uses IS, so NULL
// matches NULL, and COLLATE BINARY, so text must match exactly.
QString Query::keyCondition() const {
  QStringList parts;
  if (!keyCols_.empty()) {
    for (int c : keyCols_) parts << quoted(origin_[size_t(c)]) + QStringLiteral(" = ?");
    return parts.join(QStringLiteral(" AND "));
  }
  // Without a key the row is found by all its read values, text compared exactly.
  for (int c = 0; c < int(origin_.size()); ++c)
    if (!origin_[size_t(c)].isEmpty())
      parts << quoted(origin_[size_t(c)]) + QStringLiteral(" IS ? COLLATE BINARY");
  return parts.join(QStringLiteral(" AND "));
}

// The rowid of the stored row a key names; throws when there is none, or when a row of
// a table without a key cannot be told apart from another.
qint64 Query::storedRowid(const QVariantList& key) const {
  // LIMIT 2 is enough to tell a unique match from a duplicate.
  Statement st(*conn_,
               QStringLiteral("SELECT rowid FROM %1 WHERE %2 LIMIT 2").arg(quoted(table_), keyCondition()),
               key);
  if (!st.step()) throw Error(QStringLiteral("找不到要修改的记录, 它可能已被删除或修改"));
  const qint64 rowid = sqlite3_column_int64(st.handle(), 0);
  // Duplicates are refused only when the table has no key and not every column was read, since
  // then the matches may differ in columns that were not read.
  if (keyCols_.empty() && !readsWholeRow_ && st.step())
    throw Error(QStringLiteral("有多条记录与要修改的记录相同, 无法确定修改哪一条"));
  return rowid;
}

// Adds an empty row at the end of storage and of the view, whatever the sort, and enters Insert
// state; nothing is written until post().
void Query::append() {
  requireWritable();
  if (state_ == State::Edit || state_ == State::Insert) post();
  // Remembered so that cancel() can return to the row that was current before.
  insertedFrom_ = current_;
  forgetSums();
  const uint32_t row = rows_.appendRow();
  Bookmark b = row;
  // A windowed row gets a new key slot holding 0 until writeInsert learns its stored key.
  if (windowed_) {
    b = Bookmark(keys_.size());
    keys_.push_back(0);
    putKey(b, 0);
    slots_[b] = row;
    slotOwner_.push_back(b);
  }
  dead_.push_back(false);
  view_.push_back(b);
  if (windowed_) pin(b);
  changed_.clear();
  saved_.clear();
  editKey_.clear();
  state_ = State::Insert;
  emit layoutReset();
  setCurrent(int(view_.size()) - 1);
  bof_ = eof_ = false;
}

// Enters Edit state on the current row; calling it while already editing keeps the first snapshot.
void Query::edit() {
  requireCurrent();
  requireWritable();
  if (state_ == State::Edit || state_ == State::Insert) return;
  const Bookmark b = view_[size_t(current_)];
  const uint32_t row = rowAt(current_);
  saved_.clear();
  // Every column is snapshotted so that cancel() can restore the row exactly.
  for (int c = 0; c < rows_.columnCount(); ++c) saved_.push_back(rows_.value(row, c));
  // The key as it was read, so the update finds the stored row even when key columns are edited.
  editKey_ = keyOf(b);
  if (windowed_) pin(b);
  changed_.clear();
  state_ = State::Edit;
}

// Changes one cell of the current row in memory and records the column for post().
void Query::setValue(const QString& name, const QVariant& v) {
  if (state_ != State::Edit && state_ != State::Insert) throw Error(QStringLiteral("数据集不在编辑状态"));
  const int c = rows_.indexOf(name);
  if (c < 0) throw Error(QStringLiteral("字段不存在: ") + name);
  // Local rows accept any column; stored results refuse columns with no origin, such as computed
  // ones.
  if (!local_ && origin_[size_t(c)].isEmpty())
    throw Error(QStringLiteral("字段 %1 是计算的结果, 不能修改").arg(rows_.names()[c]));
  const uint32_t row = rowAt(current_);
  QVariant value = v;
  // A bool given to a Boolean column is stored as 1 or 0.
  if (rows_.kind(c) == ColumnKind::Boolean && v.typeId() == QMetaType::Bool) value = v.toBool() ? 1 : 0;
  rows_.setValue(row, c, value);
  forgetSums();
  if (windowed_) pin(view_[size_t(current_)]);
  // Each column is listed once, however often it is set.
  if (std::find(changed_.begin(), changed_.end(), c) == changed_.end()) changed_.push_back(c);
  emit rowChanged(current_);
}

// Inserts the row's changed table columns and then reads the row back.
void Query::writeInsert(Bookmark b, const std::vector<int>& cols) {
  const uint32_t row = rowOf(b);
  QStringList names, marks;
  Params values;
  for (int c : cols) {
    if (origin_[size_t(c)].isEmpty()) continue;
    names << quoted(origin_[size_t(c)]);
    marks << QStringLiteral("?");
    values << rows_.value(row, c);
  }
  // When no table column was set, the row is inserted with the table's defaults.
  const QString sql = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(table_))
                                      : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                            .arg(quoted(table_), names.join(QStringLiteral(", ")),
                                                 marks.join(QStringLiteral(", ")));
  conn_->executeNative(sql, values);
  // Reading back by the new rowid brings in defaults and generated keys.
  rereadRow(b, conn_->lastInsertId());
  if (windowed_) {
    const uint32_t now = rowOf(b);
    if (rows_.type(now, keyCol_) == CellType::Integer) {
      putKey(b, rows_.integer(now, keyCol_));
      appendedKeys_[keyAt(b)] = b;
    }
  }
}

// Copies the stored row into the held row, keeping the storage type of each cell.
void Query::rereadRow(Bookmark b, qint64 rowid) {
  QStringList cols;
  std::vector<int> at;
  for (int c = 0; c < int(origin_.size()); ++c) {
    if (origin_[size_t(c)].isEmpty()) continue;
    cols << quoted(origin_[size_t(c)]);
    at.push_back(c);
  }
  // With no table column read, or no stored row found, the held values stay as they are.
  if (cols.isEmpty()) return;
  Statement st(*conn_,
               QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                   .arg(cols.join(QStringLiteral(", ")), quoted(table_)),
               {rowid});
  if (!st.step()) return;
  sqlite3_stmt* s = st.handle();
  const uint32_t row = rowOf(b);
  for (int i = 0; i < int(at.size()); ++i) {
    const int c = at[size_t(i)];
    switch (sqlite3_column_type(s, i)) {
      case SQLITE_INTEGER:
        rows_.setInteger(row, c, sqlite3_column_int64(s, i));
        break;
      case SQLITE_FLOAT:
        rows_.setReal(row, c, sqlite3_column_double(s, i));
        break;
      case SQLITE_TEXT:
        rows_.setText(row, c,
                      std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(s, i)),
                                       size_t(sqlite3_column_bytes(s, i))));
        break;
      case SQLITE_BLOB:
        rows_.setText(row, c,
                      std::string_view(static_cast<const char*>(sqlite3_column_blob(s, i)),
                                       size_t(sqlite3_column_bytes(s, i))),
                      CellType::Blob);
        break;
      default:
        rows_.setNull(row, c);
        break;
    }
  }
  if (windowed_) pin(b);
}

// Writes the changed table columns of one row; a row changed only in computed columns writes
// nothing.
void Query::writeUpdate(Bookmark b, const std::vector<int>& cols, const QVariantList& key) {
  const uint32_t row = rowOf(b);
  QStringList sets;
  Params values;
  for (int c : cols) {
    if (origin_[size_t(c)].isEmpty()) continue;
    sets << quoted(origin_[size_t(c)]) + QStringLiteral(" = ?");
    values << rows_.value(row, c);
  }
  if (sets.isEmpty()) return;
  // The rowid is found with the key as first read, before the UPDATE, so a changed key column does
  // not lose the row.
  const qint64 rowid = storedRowid(key);
  values << rowid;
  conn_->executeNative(
      QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(quoted(table_), sets.join(QStringLiteral(", "))),
      values);
  rereadRow(b, rowid);
}

void Query::writeDelete(const QVariantList& key) {
  // Without a key, the delete goes by a single rowid, so only one of several matching rows is
  // removed.
  if (keyCols_.empty()) {
    const qint64 rowid = storedRowid(key);
    conn_->executeNative(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quoted(table_)), {rowid});
  } else {
    conn_->executeNative(QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoted(table_), keyCondition()), key);
  }
}

// Ends an edit or insert. In batch mode it queues the change; otherwise a stored result writes at
// once, and local rows just keep the values.
void Query::post() {
  if (state_ != State::Edit && state_ != State::Insert) return;
  const Bookmark row = view_[size_t(current_)];
  forgetSums();
  const bool inserting = state_ == State::Insert;
  // A batch insert keeps changed_ as its column list; later edits of the same row widen that
  // entry.
  if (!local_ && batch_) {
    if (inserting) {
      pending_.push_back(Pending{Pending::Insert, row, changed_, {}});
    } else if (!changed_.empty()) {
      // A row already waiting to be written (inserted, or changed before) is written
      // once, with every field changed since it was read.
      const auto earlier = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) {
        return (p.kind == Pending::Insert || p.kind == Pending::Update) && p.row == row;
      });
      if (earlier != pending_.end()) {
        for (int c : changed_)
          if (std::find(earlier->cols.begin(), earlier->cols.end(), c) == earlier->cols.end())
            earlier->cols.push_back(c);
      } else {
        // original_ keeps the values of a row as first read, once per row, for cancelUpdates.
        if (std::none_of(original_.begin(), original_.end(), [&](const auto& o) { return o.first == row; }))
          original_.emplace_back(row, saved_);
        pending_.push_back(Pending{Pending::Update, row, changed_, editKey_});
      }
    }
  } else if (!local_) {
    try {
      if (inserting)
        writeInsert(row, changed_);
      else if (!changed_.empty())
        writeUpdate(row, changed_, editKey_);
    } catch (...) {
      // A failed write drops the edit, restoring saved values or removing the new row, and passes
      // the error on.
      cancel();
      throw;
    }
  }
  state_ = State::Browse;
  changed_.clear();
  emit rowChanged(current_);
}

// Undoes the open insert or edit; in Browse state only changed_ and the sums are cleared.
void Query::cancel() {
  forgetSums();
  if (state_ == State::Insert) {
    const Bookmark row = view_[size_t(current_)];
    view_.erase(view_.begin() + current_);
    if (windowed_) {
      pins_.erase(row);
      dead_[row] = true;
    } else if (row + 1 == rows_.rowCount()) {
      rows_.removeLastRow();
      dead_.pop_back();
    } else {
      dead_[row] = true;
    }
    state_ = State::Browse;
    emit layoutReset();
    // Back to the row that was current before the append.
    setCurrent(view_.empty() ? -1 : std::clamp(insertedFrom_, 0, int(view_.size()) - 1));
    eof_ = view_.empty();
  } else if (state_ == State::Edit) {
    const uint32_t row = rowAt(current_);
    for (int c = 0; c < int(saved_.size()); ++c) rows_.setValue(row, c, saved_[size_t(c)]);
    if (windowed_) pin(view_[size_t(current_)]);
    state_ = State::Browse;
    emit rowChanged(current_);
  }
  changed_.clear();
}

// Records the delete of a stored row in the batch: a row inserted in the same batch is
// simply forgotten, a row changed in it is deleted by the key it was read with.
void Query::queueDelete(Bookmark row) {
  const auto insert = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) {
    return p.kind == Pending::Insert && p.row == row;
  });
  if (insert != pending_.end()) {
    pending_.erase(insert);
    return;
  }
  // A row updated earlier in the batch is deleted by the key it was read with, since its held
  // values may already carry an edited key.
  QVariantList key = keyOf(row);
  const auto update = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) {
    return p.kind == Pending::Update && p.row == row;
  });
  if (update != pending_.end()) {
    key = update->keyValues;
    pending_.erase(update);
  }
  pending_.push_back(Pending{Pending::Delete, row, {}, key});
}

void Query::deleteCurrent() {
  requireCurrent();
  requireWritable();
  // Deleting a row that was never stored just cancels the insert.
  if (state_ == State::Insert) return cancel();
  if (state_ == State::Edit) cancel();
  forgetSums();
  const Bookmark row = view_[size_t(current_)];
  if (!local_) {
    if (batch_)
      queueDelete(row);
    else
      writeDelete(keyOf(row));
  }
  dead_[row] = true;
  view_.erase(view_.begin() + current_);
  emit layoutReset();
  // The cursor stays at the same position, clamped when the last row was deleted.
  setCurrent(view_.empty() ? -1 : std::min(current_, int(view_.size()) - 1));
  eof_ = view_.empty();
}

void Query::deleteRows(const std::vector<Bookmark>& rows) {
  requireWritable();
  if (state_ == State::Edit || state_ == State::Insert) cancel();
  forgetSums();
  std::vector<Bookmark> live;
  // Dead, out-of-range and repeated bookmarks are skipped, so each row is deleted once.
  for (Bookmark b : rows)
    if (b < dead_.size() && !dead_[b] && std::find(live.begin(), live.end(), b) == live.end())
      live.push_back(b);
  if (!local_) {
    if (batch_) {
      for (Bookmark b : live) queueDelete(b);
    } else {
      // Immediate mode deletes every row inside one transaction.
      Transaction tx(*conn_);
      for (Bookmark b : live) writeDelete(keyOf(b));
      tx.commit();
    }
  }
  for (Bookmark b : live) dead_[b] = true;
  // The current position is kept and clamped after removal; position 9 among 6 remaining rows
  // becomes 5.
  const int keep = current_;
  view_.erase(std::remove_if(view_.begin(), view_.end(), [&](uint32_t r) { return dead_[r]; }), view_.end());
  emit layoutReset();
  setCurrent(view_.empty() ? -1 : std::min(std::max(keep, 0), int(view_.size()) - 1));
  eof_ = view_.empty();
}

// Writes the queued changes in the order they were made, all in one transaction.
void Query::applyUpdates() {
  if (state_ == State::Edit || state_ == State::Insert) post();
  if (pending_.empty()) return;
  forgetSums();
  Transaction tx(*conn_);
  for (const Pending& p : pending_) {
    switch (p.kind) {
      case Pending::Insert:
        writeInsert(p.row, p.cols);
        break;
      case Pending::Update:
        writeUpdate(p.row, p.cols, p.keyValues);
        break;
      case Pending::Delete:
        writeDelete(p.keyValues);
        break;
    }
  }
  // pending_ is cleared only after the commit, so if a write throws the queue stays as it was.
  tx.commit();
  pending_.clear();
  original_.clear();
}

void Query::cancelUpdates() {
  if (state_ == State::Edit || state_ == State::Insert) cancel();
  // Rows inserted in the batch die, and rows deleted in it come back.
  for (const Pending& p : pending_) {
    if (p.kind == Pending::Insert) dead_[p.row] = true;
    if (p.kind == Pending::Delete) dead_[p.row] = false;
  }
  // Changed rows get back the values they had when first read.
  for (const auto& [b, values] : original_) {
    const uint32_t row = rowOf(b);
    for (int c = 0; c < int(values.size()); ++c) rows_.setValue(row, c, values[size_t(c)]);
    if (windowed_) pin(b);
  }
  pending_.clear();
  original_.clear();
  forgetSums();
  rebuildView();
  emit layoutReset();
  setCurrent(view_.empty() ? -1 : 0);
  bof_ = true;
  eof_ = view_.empty();
}

}  // namespace db
