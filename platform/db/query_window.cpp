// Query held as windows: the keys of every row in the order shown, and a bounded cache
// of rows read again from the engine by key. See query.h.

#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/db/query.h"
#include "platform/decimal.h"

namespace db {

namespace {

int gHoldRows = 20000;
int gWindowRows = 1000;
constexpr int kKeysPerRead = 500;          // bound values in one IN (...) list
constexpr size_t kMaxKeyMarks = 1u << 28;  // 32 MB of marks at most

QString quotedName(const QString& n) {
  return u'"' + QString(n).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// The number a cell counts as in a sum: as ResultSet::number reads a stored cell.
double cellNumber(sqlite3_stmt* s, int i) {
  switch (sqlite3_column_type(s, i)) {
    case SQLITE_INTEGER:
      return double(sqlite3_column_int64(s, i));
    case SQLITE_FLOAT:
      return sqlite3_column_double(s, i);
    case SQLITE_TEXT:
      return decimal::parse(std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(s, i)),
                                             size_t(sqlite3_column_bytes(s, i))));
    default:
      return 0;
  }
}

}  // namespace

void Query::setWindowSizes(int holdRows, int windowRows) {
  gHoldRows = std::max(1, holdRows);
  gWindowRows = std::max(1, windowRows);
}
int Query::holdRows() { return gHoldRows; }
int Query::windowRows() { return gWindowRows; }

bool Query::canHoldAsWindows() const {
  if (!conn_ || local_ || filter_ || keyCols_.size() != 1 || !readOnlyReason_.isEmpty()) return false;
  // Columns are read again by name.
  const QStringList& names = rows_.names();
  for (int i = 0; i < names.size(); ++i)
    for (int j = i + 1; j < names.size(); ++j)
      if (names[i].compare(names[j], Qt::CaseInsensitive) == 0) return false;
  return true;
}

QString Query::wrappedSql() const {
  QString inner = sql_.trimmed();
  while (inner.endsWith(u';')) inner = inner.left(inner.size() - 1).trimmed();
  return QStringLiteral("FROM (\n") + inner + QStringLiteral("\n)");
}

QString Query::columnList(const std::vector<int>& cols) const {
  QStringList out;
  for (int c : cols) out << quotedName(rows_.names()[c]);
  return out.join(QStringLiteral(", "));
}

// The rows read so far stay as the first window; from here on the statement reads the
// key of each row and the numbers of the columns a footer may sum. A key is the table's,
// so it is unique in the table; a join of the table with itself may give it twice, which
// the key's marks tell (the list is then read whole after all).
void Query::startWindows() {
  const int key = keyCols_[0];
  for (uint32_t r = 0; r < rows_.rowCount(); ++r)
    if (rows_.type(r, key) != CellType::Integer) return;
  qint64 low = 0, high = -1;
  try {
    // Two subqueries: each is one seek at an end of the key's index, where one SELECT
    // with both aggregates reads the whole table.
    Statement range(*conn_, QStringLiteral("SELECT (SELECT min(%1) FROM %2), (SELECT max(%1) FROM %2)")
                                .arg(quotedName(origin_[size_t(key)]), quotedName(table_)));
    if (range.step()) {
      low = sqlite3_column_int64(range.handle(), 0);
      high = sqlite3_column_int64(range.handle(), 1);
    }
  } catch (const Error&) {
    return;
  }
  if (high < low || high - low >= qint64(kMaxKeyMarks)) return;
  std::vector<int> cols{key};
  std::vector<int> numbers;
  for (int c = 0; c < rows_.columnCount(); ++c)
    if (c != key && rows_.kind(c) == ColumnKind::Number) numbers.push_back(c);
  cols.insert(cols.end(), numbers.begin(), numbers.end());
  const QString sql = QStringLiteral("SELECT ") + columnList(cols) + u' ' + wrappedSql();
  std::unique_ptr<Statement> st;
  try {
    st = std::make_unique<Statement>(
        *conn_, sql + QStringLiteral(" LIMIT -1 OFFSET %1").arg(rows_.rowCount()), params_);
  } catch (const Error&) {
    return;  // a text the engine will not take as a subquery: held whole
  }
  windowed_ = true;
  keyCol_ = key;
  keyLow_ = low;
  keyMarks_.assign(size_t(high - low + 1), false);
  fetchSql_ = sql;
  fetchCols_ = numbers;
  keys_.clear();
  farKeys_.clear();
  // Every row has a key of its own in the table's range: room for them all at once, so
  // the keys never move while they come in.
  keys_.reserve(size_t(high - low + 1));
  view_.reserve(size_t(high - low + 1));
  running_.assign(numbers.size(), 0.0);
  slots_.clear();
  slotOwner_.clear();
  for (uint32_t r = 0; r < rows_.rowCount(); ++r) {
    const qint64 k = rows_.integer(r, key);
    keys_.push_back(uint32_t(k - low));
    if (!markKey(k)) {
      readWhole();
      return;
    }
    for (size_t i = 0; i < numbers.size(); ++i) running_[i] += rows_.number(r, numbers[i]);
    slots_[r] = r;
    slotOwner_.push_back(r);
  }
  sqlRows_ = uint32_t(keys_.size());
  fetch_ = std::move(st);
}

int Query::readKeys(int limit) {
  sqlite3_stmt* s = fetch_->handle();
  int read = 0;
  while (limit < 0 || read < limit) {
    if (!fetch_->step()) {
      fetch_.reset();
      break;
    }
    const qint64 k = sqlite3_column_int64(s, 0);
    if (!markKey(k)) {
      readWhole();
      return read;
    }
    keys_.push_back(uint32_t(k - keyLow_));
    for (size_t i = 0; i < fetchCols_.size(); ++i) running_[i] += cellNumber(s, int(i) + 1);
    ++read;
  }
  sqlRows_ = uint32_t(keys_.size());
  if (!fetch_) {
    if (keys_.capacity() > keys_.size() + keys_.size() / 4) keys_.shrink_to_fit();
    keyMarks_ = {};
    // Every row came in the SQL's order with nothing changed: these are the sums.
    sums_.clear();
    for (size_t i = 0; i < fetchCols_.size(); ++i) sums_[fetchCols_[i]] = running_[i];
  }
  return read;
}

void Query::putKey(Bookmark b, qint64 key) {
  const qint64 at = key - keyLow_;
  if (at >= 0 && at < qint64(UINT32_MAX)) {
    keys_[b] = uint32_t(at);
    farKeys_.erase(b);
  } else {
    keys_[b] = UINT32_MAX;
    farKeys_[b] = key;
  }
}

bool Query::markKey(qint64 key) {
  const qint64 at = key - keyLow_;
  if (at < 0 || at >= qint64(keyMarks_.size()) || keyMarks_[size_t(at)]) return false;
  keyMarks_[size_t(at)] = true;
  return true;
}

// Leaves windows for a result whose keys do not tell its rows apart: the statement runs
// again and every row is held, as if the list were short.
void Query::readWhole() {
  windowed_ = false;
  keys_ = {};
  farKeys_.clear();
  keyMarks_ = {};
  slots_ = {};
  slotOwner_ = {};
  sums_.clear();
  running_.clear();
  rows_.clearRows();
  fetch_ = std::make_unique<Statement>(*conn_, sql_, params_);
  readRows(-1);
}

uint32_t Query::rowAt(int position) const {
  const Bookmark b = view_[size_t(position)];
  if (!windowed_) return b;
  if (blanks_ && conn_->isOpen()) forgetWindows();
  if (const auto it = slots_.find(b); it != slots_.end()) return it->second;
  loadWindowAt(position);
  return slots_.at(b);
}

uint32_t Query::rowOf(Bookmark b) const {
  if (!windowed_) return b;
  if (blanks_ && conn_->isOpen()) forgetWindows();
  if (const auto it = slots_.find(b); it != slots_.end()) return it->second;
  const auto at = std::find(view_.begin(), view_.end(), b);
  if (at != view_.end())
    loadWindowAt(int(at - view_.begin()));
  else
    loadRows({b});
  return slots_.at(b);
}

void Query::loadWindowAt(int position) const {
  const int size = windowRows();
  const int count = int(view_.size());
  const int start = std::max(0, std::min(position - size / 4, count - size));
  const int end = std::min(count, start + size);
  std::vector<Bookmark> wanted;
  wanted.reserve(size_t(end - start));
  for (int p = start; p < end; ++p) wanted.push_back(view_[size_t(p)]);
  loadRows(wanted);
}

void Query::prefetch(const std::vector<int>& positions) const {
  if (!windowed_) return;
  std::vector<Bookmark> wanted;
  for (int p : positions)
    if (p >= 0 && p < int(view_.size())) wanted.push_back(view_[size_t(p)]);
  loadRows(wanted);
}

// Puts these rows in the cache, with one trip to the engine per few hundred keys. When
// the cache would grow past four windows it starts afresh (rows written through the
// query stay). A row the engine no longer gives shows empty.
void Query::loadRows(const std::vector<Bookmark>& wanted) const {
  const auto missing = [&] {
    std::vector<Bookmark> out;
    std::unordered_set<Bookmark> seen;
    for (Bookmark b : wanted)
      if (!slots_.count(b) && seen.insert(b).second) out.push_back(b);
    return out;
  };
  std::vector<Bookmark> load = missing();
  if (load.empty()) return;
  if (slots_.size() + load.size() > size_t(4 * windowRows())) {
    forgetWindows();
    load = missing();
  }
  auto* self = const_cast<Query*>(this);
  // While the connection is closed (a restore replaces the file) a painted row shows
  // empty rather than open the file again; it is read once the connection is back.
  const bool closed = !conn_->isOpen();
  if (closed) blanks_ = true;
  const QString head = QStringLiteral("SELECT * ") + wrappedSql() + QStringLiteral(" WHERE ") +
                       quotedName(rows_.names()[keyCol_]) + QStringLiteral(" IN (");
  for (size_t from = 0; !closed && from < load.size(); from += kKeysPerRead) {
    const size_t to = std::min(load.size(), from + kKeysPerRead);
    std::unordered_map<qint64, Bookmark> byKey;
    Params params = params_;
    QString marks;
    for (size_t i = from; i < to; ++i) {
      byKey.emplace(keyAt(load[i]), load[i]);
      params << QVariant(keyAt(load[i]));
      marks += i == from ? QStringLiteral("?") : QStringLiteral(",?");
    }
    Statement st(*conn_, head + marks + u')', params);
    while (st.step()) {
      const qint64 key = sqlite3_column_int64(st.handle(), keyCol_);
      const auto it = byKey.find(key);
      if (it == byKey.end() || slots_.count(it->second)) continue;
      slots_[it->second] = self->rows_.appendFrom(st.handle());
      slotOwner_.push_back(it->second);
    }
  }
  for (Bookmark b : load)
    if (!slots_.count(b)) {
      slots_[b] = self->rows_.appendRow();
      slotOwner_.push_back(b);
    }
}

// Empties the cache but for the rows written through the query.
void Query::forgetWindows() const {
  auto* self = const_cast<Query*>(this);
  blanks_ = false;
  // The room of a first window longer than the cache is given back once.
  const bool oversized = rows_.rowCount() > uint32_t(4 * windowRows());
  self->rows_.clearRows();
  if (oversized) self->rows_.squeeze();
  slots_.clear();
  slotOwner_.clear();
  for (const auto& [b, values] : pins_) {
    const uint32_t r = self->rows_.appendRow();
    for (int c = 0; c < int(values.size()); ++c) self->rows_.setValue(r, c, values[size_t(c)]);
    slots_[b] = r;
    slotOwner_.push_back(b);
  }
}

void Query::pin(Bookmark b) {
  const uint32_t row = rowOf(b);
  std::vector<QVariant> values;
  values.reserve(size_t(rows_.columnCount()));
  for (int c = 0; c < rows_.columnCount(); ++c) values.push_back(rows_.value(row, c));
  pins_[b] = std::move(values);
}

// Streams the SQL's rows with these columns (the others null) and tells each with its
// bookmark, in the SQL's order; rows written through the query are told with the
// values they have here, those the engine does not give last.
void Query::scanRows(const std::vector<int>& cols, const RowVisitor& visit) const {
  std::vector<int> read{keyCol_};
  read.insert(read.end(), cols.begin(), cols.end());
  Statement st(*conn_, QStringLiteral("SELECT ") + columnList(read) + u' ' + wrappedSql(), params_);
  ResultSet one;
  one.reset(rows_.names());
  sqlite3_stmt* s = st.handle();
  std::vector<int> from(size_t(rows_.columnCount()), -1);
  for (size_t i = 0; i < cols.size(); ++i) from[size_t(cols[i])] = int(i) + 1;
  std::vector<bool> told(keys_.size(), false);
  uint32_t next = 0;  // the bookmark expected next, in the SQL's order
  const auto bookmarkOf = [&](qint64 key) -> std::optional<Bookmark> {
    while (next < sqlRows_ && keyAt(next) != key && dead_[next]) ++next;
    if (next < sqlRows_ && keyAt(next) == key) return next++;
    if (const auto it = appendedKeys_.find(key); it != appendedKeys_.end()) return it->second;
    // A row written since the keys were read may have moved or left: look a little ahead.
    for (uint32_t j = next + 1; j < std::min(sqlRows_, next + 17); ++j)
      if (keyAt(j) == key) {
        next = j + 1;
        return j;
      }
    return std::nullopt;
  };
  while (st.step()) {
    const std::optional<Bookmark> b = bookmarkOf(sqlite3_column_int64(s, 0));
    if (!b || told[*b]) continue;
    told[*b] = true;
    if (const auto pinned = slots_.find(*b); pinned != slots_.end() && pins_.count(*b)) {
      if (!visit(*b, rows_, pinned->second)) return;
      continue;
    }
    one.clearRows();
    for (int c = 0; c < one.columnCount(); ++c) {
      const int i = from[size_t(c)];
      if (i < 0)
        one.pushNull(c);
      else
        one.pushFrom(c, s, i);
    }
    one.finishRow();
    if (!visit(*b, one, 0)) return;
  }
  for (const auto& [b, values] : pins_)
    if (!told[b] && !visit(b, rows_, rowOf(b))) return;
}

// The rows shown: every live row in bookmark order, those the filter passes, in the
// sort's order; as a held result orders them.
void Query::rebuildWindowedView() {
  view_.clear();
  if (!filter_) {
    view_.reserve(keys_.size());
    for (Bookmark b = 0; b < keys_.size(); ++b)
      if (!dead_[b]) view_.push_back(b);
  } else {
    std::vector<int> all(size_t(rows_.columnCount()));
    for (int c = 0; c < int(all.size()); ++c) all[size_t(c)] = c;
    scanRows(all, [&](Bookmark b, const ResultSet& rs, uint32_t row) {
      if (!dead_[b] && filter_(RowView(rs, row))) view_.push_back(b);
      return true;
    });
    std::sort(view_.begin(), view_.end());
  }
  if (sortSpec_.isEmpty()) return;
  const auto [field, desc] = parseSortSpec(sortSpec_);
  const int col = rows_.indexOf(field);
  if (col < 0) throw Error(QStringLiteral("字段不存在: ") + field);
  sortByColumn(col, desc);
}

// The sums of every number column and of `wanted`, over the rows shown, added in the
// SQL's order.
void Query::computeSums(int wanted) const {
  std::vector<int> cols;
  for (int c = 0; c < rows_.columnCount(); ++c)
    if (c == wanted || rows_.kind(c) == ColumnKind::Number) cols.push_back(c);
  std::vector<bool> shown(keys_.size(), false);
  for (Bookmark b : view_) shown[b] = true;
  std::vector<double> totals(cols.size(), 0.0);
  scanRows(cols, [&](Bookmark b, const ResultSet& rs, uint32_t row) {
    if (shown[b])
      for (size_t i = 0; i < cols.size(); ++i) totals[i] += rs.number(row, cols[i]);
    return true;
  });
  sums_.clear();
  for (size_t i = 0; i < cols.size(); ++i) sums_[cols[i]] = totals[i];
}

bool Query::forEachKey(const std::function<void(qint64)>& visit) const {
  requireOpen();
  fetchAll();
  if (windowed_) {
    for (Bookmark b : view_) visit(keyAt(b));
    return true;
  }
  if (keyCols_.size() != 1) return false;
  const int col = keyCols_[0];
  for (uint32_t r : view_)
    if (rows_.type(r, col) != CellType::Integer) return false;
  for (uint32_t r : view_) visit(rows_.integer(r, col));
  return true;
}

void Query::forEachRow(const QStringList& fields, const std::function<bool(const RowView&)>& visit) const {
  requireOpen();
  fetchAll();
  if (windowed_ && sortSpec_.isEmpty() && !filter_) {
    std::vector<int> cols;
    for (const QString& f : fields)
      if (const int c = rows_.indexOf(f); c >= 0) cols.push_back(c);
    // The view is the live rows in the SQL's order: the engine's order, dead rows left out.
    scanRows(cols, [&](Bookmark b, const ResultSet& rs, uint32_t row) {
      return dead_[b] || visit(RowView(rs, row));
    });
    return;
  }
  for (int p = 0; p < int(view_.size()); ++p)
    if (!visit(RowView(rows_, rowAt(p)))) return;
}

}  // namespace db
