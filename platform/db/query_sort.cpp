// The sort of a list held as windows, at once (sort) or in steps (startSort). See
// query.h and query_sort.h.

#include "platform/db/query_sort.h"

#include <sqlite3.h>

#include <QThread>
#include <QTimer>
#include <algorithm>
#include <bit>

#include "platform/db/textorder.h"

namespace db {

namespace {

constexpr int kStepMilliseconds = 25;  // the longest a step holds the window
constexpr uint32_t kNone = UINT32_MAX;

QString quotedName(const QString& n) {
  return u'"' + QString(n).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// A number as an unsigned key in the same order (0 and -0 alike).
uint64_t orderKey(double x) {
  const uint64_t bits = std::bit_cast<uint64_t>(x == 0 ? 0.0 : x);
  constexpr uint64_t kSign = uint64_t(1) << 63;
  return (bits & kSign) ? ~bits : bits | kSign;
}

// `rows` ordered by their keys (a stable sort, eleven bits at a time), the keys with them;
// a pass whose digit is the same for every key moves nothing and is left out.
void radixSort(std::vector<uint64_t>& keys, std::vector<uint32_t>& rows) {
  constexpr int kBits = 11;
  constexpr size_t kBuckets = size_t(1) << kBits;
  std::vector<uint64_t> movedKeys(keys.size());
  std::vector<uint32_t> movedRows(rows.size());
  std::vector<size_t> start(kBuckets + 1);
  for (int shift = 0; shift < 64; shift += kBits) {
    std::fill(start.begin(), start.end(), 0);
    for (uint64_t k : keys) ++start[((k >> shift) & (kBuckets - 1)) + 1];
    if (std::find(start.begin(), start.end(), keys.size()) != start.end()) continue;
    for (size_t d = 0; d < kBuckets; ++d) start[d + 1] += start[d];
    for (size_t i = 0; i < keys.size(); ++i) {
      const size_t to = start[(keys[i] >> shift) & (kBuckets - 1)]++;
      movedKeys[to] = keys[i];
      movedRows[to] = rows[i];
    }
    keys.swap(movedKeys);
    rows.swap(movedRows);
  }
}

// `rows` ordered by the rank of each (a counting sort: stable, linear in the rows).
void sortByRank(std::vector<uint32_t>& rows, const std::vector<uint32_t>& rankOfRow, uint32_t ranks,
                bool descending) {
  std::vector<uint32_t> start(size_t(ranks) + 1, 0);
  std::vector<uint32_t> key(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    key[i] = descending ? ranks - 1 - rankOfRow[i] : rankOfRow[i];
    ++start[key[i] + 1];
  }
  for (uint32_t k = 0; k < ranks; ++k) start[k + 1] += start[k];
  std::vector<uint32_t> sorted(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) sorted[start[key[i]]++] = rows[i];
  rows.swap(sorted);
}

}  // namespace

// ---- SortChunk and SortValues ---------------------------------------------------

void SortChunk::add(uint32_t row, SortKind kind, double number, std::string_view text) {
  rows.push_back(row);
  kinds.push_back(kind);
  numbers.push_back(number);
  bytes.append(text);
  ends.push_back(uint32_t(bytes.size()));
}

void SortValues::take(const SortChunk& chunk) {
  uint32_t from = 0;
  for (size_t i = 0; i < chunk.rows.size(); ++i) {
    const uint32_t b = chunk.rows[i];
    switch (chunk.kinds[i]) {
      case SortKind::Null:
        kind_[b] = SortKind::Null;
        break;
      case SortKind::Number:
        setNumber(b, chunk.numbers[i]);
        break;
      case SortKind::Text:
      case SortKind::Blob:
        setBytes(b, std::string_view(chunk.bytes).substr(from, chunk.ends[i] - from), chunk.kinds[i]);
        break;
    }
    from = chunk.ends[i];
  }
}

void SortValues::setNumber(uint32_t b, double x) {
  if (numbers_.empty()) numbers_.assign(kind_.size(), 0.0);
  kind_[b] = SortKind::Number;
  numbers_[b] = x;
}

void SortValues::setBytes(uint32_t b, std::string_view bytes, SortKind kind) {
  if (ids_.empty()) ids_.assign(kind_.size(), 0);
  kind_[b] = kind;
  if (kind == lastKind_ && bytes == lastBytes_) {
    ids_[b] = lastId_;
    return;
  }
  Distinct& d = distinct_[kind == SortKind::Text ? 0 : 1];
  auto it = d.ids.find(bytes);
  if (it == d.ids.end()) {
    it = d.ids.emplace(std::string(bytes), uint32_t(d.byId.size())).first;
    d.byId.push_back(&it->first);
  }
  ids_[b] = it->second;
  lastKind_ = kind;
  lastBytes_.assign(bytes);
  lastId_ = it->second;
}

std::vector<uint32_t> SortValues::ranks(SortKind kind) const {
  const Distinct& d = distinct_[kind == SortKind::Text ? 0 : 1];
  if (kind == SortKind::Text) {
    std::vector<std::string_view> texts(d.byId.size());
    for (size_t i = 0; i < texts.size(); ++i) texts[i] = *d.byId[i];
    return textRanks(texts);
  }
  std::vector<uint32_t> order(d.byId.size());
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return *d.byId[a] < *d.byId[b]; });
  std::vector<uint32_t> rank(order.size(), 0);
  for (size_t i = 1; i < order.size(); ++i)
    rank[order[i]] = rank[order[i - 1]] + (*d.byId[order[i - 1]] != *d.byId[order[i]] ? 1 : 0);
  return rank;
}

void SortValues::order(std::vector<uint32_t>& rows, bool descending) {
  std::vector<uint32_t> groups[4];
  for (uint32_t b : rows) groups[size_t(kind_[b])].push_back(b);
  std::vector<uint32_t>& numbers = groups[size_t(SortKind::Number)];
  if (!numbers.empty()) {
    std::vector<uint64_t> keys(numbers.size());
    for (size_t i = 0; i < keys.size(); ++i) {
      const uint64_t k = orderKey(numbers_[numbers[i]]);
      keys[i] = descending ? ~k : k;
    }
    numbers_ = {};
    radixSort(keys, numbers);
  }
  for (SortKind kind : {SortKind::Text, SortKind::Blob}) {
    std::vector<uint32_t>& group = groups[size_t(kind)];
    if (group.size() < 2) continue;
    const std::vector<uint32_t> rank = ranks(kind);
    std::vector<uint32_t> rankOfRow(group.size());
    for (size_t i = 0; i < group.size(); ++i) rankOfRow[i] = rank[ids_[group[i]]];
    const uint32_t count = rank.empty() ? 0 : *std::max_element(rank.begin(), rank.end()) + 1;
    sortByRank(group, rankOfRow, count, descending);
  }
  rows.clear();
  if (descending) std::reverse(std::begin(groups), std::end(groups));
  for (const auto& g : groups) rows.insert(rows.end(), g.begin(), g.end());
}

// ---- SortScan --------------------------------------------------------------

Query::SortScan::SortScan(const Query& query, int col, std::function<void(SortChunk&&)> sink)
    : query_(query), col_(col), sink_(std::move(sink)) {
  const QString& keyOrigin = query.origin_[size_t(query.keyCol_)];
  const QString& colOrigin = query.origin_[size_t(col)];
  if (!keyOrigin.isEmpty() && !colOrigin.isEmpty() && !query.table_.isEmpty())
    statement_ = std::make_unique<Statement>(
        *query.conn_, QStringLiteral("SELECT %1, %2 FROM %3")
                          .arg(quotedName(keyOrigin), quotedName(colOrigin), quotedName(query.table_)));
  else
    statement_ = std::make_unique<Statement>(
        *query.conn_,
        QStringLiteral("SELECT ") + query.columnList({query.keyCol_, col}) + u' ' + query.wrappedSql(),
        query.params_);
  // Each live row's bookmark by its key; rows written through the query are not read.
  uint32_t high = 0;
  for (Bookmark b = 0; b < query.keys_.size(); ++b)
    if (query.keys_[b] != UINT32_MAX) high = std::max(high, query.keys_[b] + 1);
  bookmarkOfKey_.assign(high, kNone);
  for (Bookmark b = 0; b < query.keys_.size(); ++b) {
    if (query.dead_[b] || query.pins_.count(b)) continue;
    if (query.keys_[b] == UINT32_MAX)
      farBookmarks_[query.keyAt(b)] = b;
    else
      bookmarkOfKey_[query.keys_[b]] = b;
  }
}

Query::SortScan::~SortScan() = default;

bool Query::SortScan::read(int milliseconds) {
  if (!statement_) return false;
  QElapsedTimer spent;
  spent.start();
  sqlite3_stmt* s = statement_->handle();
  for (uint32_t n = 1;; ++n) {
    if (milliseconds >= 0 && (n & 255) == 0 && spent.elapsed() >= milliseconds) return true;
    if (!statement_->step()) {
      finish();
      return false;
    }
    const qint64 at = sqlite3_column_int64(s, 0) - query_.keyLow_;
    uint32_t b = kNone;
    if (at >= 0 && at < qint64(bookmarkOfKey_.size())) {
      b = bookmarkOfKey_[size_t(at)];
    } else if (!farBookmarks_.empty()) {
      const auto it = farBookmarks_.find(at + query_.keyLow_);
      if (it != farBookmarks_.end()) b = it->second;
    }
    if (b == kNone) continue;
    switch (sqlite3_column_type(s, 1)) {
      case SQLITE_INTEGER:
        chunk_.add(b, SortKind::Number, double(sqlite3_column_int64(s, 1)));
        break;
      case SQLITE_FLOAT:
        chunk_.add(b, SortKind::Number, sqlite3_column_double(s, 1));
        break;
      case SQLITE_TEXT:
        chunk_.add(b, SortKind::Text, 0,
                   std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)),
                                    size_t(sqlite3_column_bytes(s, 1))));
        break;
      case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(s, 1));
        chunk_.add(b, SortKind::Blob, 0,
                   std::string_view(bytes ? bytes : "", size_t(sqlite3_column_bytes(s, 1))));
        break;
      }
      default:
        chunk_.add(b, SortKind::Null);
        break;
    }
    if (chunk_.size() >= SortChunk::kRows) sink_(std::exchange(chunk_, {}));
  }
}

// The rows written through the query count with the values they have here, after the
// engine's.
void Query::SortScan::finish() {
  statement_.reset();
  const ResultSet& rows = query_.rows_;
  for (const auto& pinned : query_.pins_) {
    const Bookmark b = pinned.first;
    if (query_.dead_[b]) continue;
    const uint32_t row = query_.rowOf(b);
    switch (rows.type(row, col_)) {
      case CellType::Integer:
      case CellType::Real:
        chunk_.add(b, SortKind::Number, rows.number(row, col_));
        break;
      case CellType::Text:
        chunk_.add(b, SortKind::Text, 0, rows.utf8(row, col_));
        break;
      case CellType::Blob:
        chunk_.add(b, SortKind::Blob, 0, rows.utf8(row, col_));
        break;
      case CellType::Null:
        chunk_.add(b, SortKind::Null);
        break;
    }
  }
  if (chunk_.size()) sink_(std::exchange(chunk_, {}));
}

// ---- the sort of a windowed list ---------------------------------------------

// At once: the column read whole, then the rows of the view put in order.
void Query::sortByColumn(int col, bool descending) {
  SortValues values(keys_.size());
  SortScan scan(*this, col, [&](SortChunk&& chunk) { values.take(chunk); });
  scan.read(-1);
  values.order(view_, descending);
}

// ---- sorting in steps --------------------------------------------------------

void Query::SortJob::hand(SortChunk&& chunk) {
  {
    const std::lock_guard<std::mutex> hold(lock);
    chunks.push_back(std::move(chunk));
  }
  changed.notify_one();
}

// Takes the chunks in as they come; after the last, puts the rows in order.
void Query::SortJob::runWorker() {
  for (;;) {
    SortChunk chunk;
    {
      std::unique_lock<std::mutex> hold(lock);
      changed.wait(hold, [&] { return stopped || ended || !chunks.empty(); });
      if (stopped) return;
      if (chunks.empty()) break;  // ended, and every chunk taken in
      chunk = std::move(chunks.front());
      chunks.pop_front();
    }
    values->take(chunk);
  }
  // Bookmark order is the SQL's, whatever order the rows are shown in now.
  std::vector<uint8_t> shown(bookmarks, 0);
  for (uint32_t b : order) shown[b] = 1;
  order.clear();
  for (uint32_t b = 0; b < bookmarks; ++b)
    if (shown[b]) order.push_back(b);
  values->order(order, descending);
}

// The worker is stopped and waited for; the timer and the thread's object go once their
// signals are done (the job may end inside one of them).
Query::SortJob::~SortJob() {
  if (worker) {
    {
      const std::lock_guard<std::mutex> hold(lock);
      stopped = true;
    }
    changed.notify_one();
    worker->wait();
    worker->deleteLater();
  }
  if (timer) timer->deleteLater();
}

void Query::startSort(const QString& spec) {
  requireOpen();
  dropSort(false);  // this sort takes its place
  const QString wanted = spec.trimmed();
  const auto [field, descending] = parseSortSpec(wanted);
  const int col = wanted.isEmpty() ? -1 : rows_.indexOf(field);
  if (!wanted.isEmpty() && col < 0) throw Error(QStringLiteral("字段不存在: ") + field);
  // A list held whole, or back to the SQL's order: no engine read, at once.
  if (wanted.isEmpty() || (!windowed_ && !fetch_)) {
    sort(wanted);
    emit sortFinished(true);
    return;
  }
  sortJob_ = std::make_unique<SortJob>();
  sortJob_->number = ++sortJobs_;
  sortJob_->spec = wanted;
  sortJob_->col = col;
  sortJob_->descending = descending;
  try {
    if (stepSort(kStepMilliseconds)) return;
  } catch (...) {
    dropSort(false);
    throw;
  }
  emit sortStarted();
  scheduleSortStep();
}

void Query::scheduleSortStep() {
  if (!sortJob_ || sortJob_->phase == SortJob::Phase::Ordering) return;
  if (!sortJob_->timer) {
    sortJob_->timer = new QTimer;
    sortJob_->timer->setSingleShot(true);
    const quint64 number = sortJob_->number;
    connect(sortJob_->timer, &QTimer::timeout, this, [this, number] {
      if (!sortJob_ || sortJob_->number != number) return;
      try {
        if (!stepSort(kStepMilliseconds)) scheduleSortStep();
      } catch (const Error&) {
        // A write elsewhere on the connection ended the read: the list keeps its order.
        dropSort();
      }
    });
  }
  sortJob_->timer->start(0);
}

// One step of the job; true when it has ended (sorted, or a short list sorted at once).
bool Query::stepSort(int milliseconds) {
  SortJob& job = *sortJob_;
  if (job.phase == SortJob::Phase::Reading) {
    if (fetch_) {
      fetchMore(-1, milliseconds);
      if (fetch_) return false;
    }
    if (!windowed_) {
      // The list turned out short: held whole, it sorts at once.
      const QString spec = job.spec;
      sortJob_.reset();
      sort(spec);
      emit sortFinished(true);
      return true;
    }
    job.values = std::make_unique<SortValues>(keys_.size());
    job.scan = std::make_unique<SortScan>(
        *this, job.col, [state = &job](SortChunk&& chunk) { state->hand(std::move(chunk)); });
    job.worker = QThread::create([state = &job] { state->runWorker(); });
    const quint64 number = job.number;
    connect(job.worker, &QThread::finished, this, [this, number] {
      if (sortJob_ && sortJob_->number == number) finishSort();
    });
    job.worker->start();
    job.phase = SortJob::Phase::Scanning;
    updateReading();
    return false;
  }
  if (job.phase == SortJob::Phase::Scanning && !job.scan->read(milliseconds)) {
    job.scan.reset();
    updateReading();
    // The rows shown, in the order equal rows keep, go to the worker with the last chunk.
    {
      const std::lock_guard<std::mutex> hold(job.lock);
      job.order = view_;
      job.bookmarks = keys_.size();
      job.ended = true;
    }
    job.changed.notify_one();
    job.phase = SortJob::Phase::Ordering;
  }
  return false;
}

void Query::finishSort() {
  std::unique_ptr<SortJob> job = std::move(sortJob_);
  job->worker->wait();
  const bool had = current_ >= 0 && current_ < int(view_.size());
  const Bookmark keep = had ? view_[size_t(current_)] : 0;
  view_ = std::move(job->order);
  sortSpec_ = job->spec;
  job.reset();
  current_ = had ? positionOf(keep) : (view_.empty() ? -1 : 0);
  emit layoutReset();
  emit currentChanged(current_);
  emit sortFinished(true);
}

void Query::dropSort(bool tell) const {
  if (!sortJob_) return;
  auto* self = const_cast<Query*>(this);
  std::unique_ptr<SortJob> job = std::move(sortJob_);
  if (job->worker) disconnect(job->worker, nullptr, self, nullptr);
  job.reset();
  self->updateReading();
  if (tell) emit self->sortFinished(false);
}

}  // namespace db
