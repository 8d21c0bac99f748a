/*
 * Holds a query's rows column by column: each column keeps a type and a cell per row, and the
 * bytes of every text and blob go into one shared pool that the cells point into by offset and
 * length. Rows are built by pushing one cell per column, either from an SQLite statement or as
 * nulls, and the set* methods later overwrite cells in place. Readers turn cells into integers,
 * numbers, text or variants. compare and sortRows order the rows of one column as nulls, numbers,
 * texts, then blobs. clearRows drops the rows but keeps the names and kinds, while reset starts
 * over with new names.
 */
#include "platform/db/resultset.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "platform/db/error.h"
#include "platform/db/textorder.h"
#include "platform/db/value.h"
#include "platform/decimal.h"

namespace db {

// Compares byte by byte, folding only ASCII A to Z to lower case; other bytes, including those of
// multibyte UTF-8, compare as unsigned values. When one is a prefix of the other, the shorter
// comes first: "ab" against "ABC" gives -1, and "ab" against "AB" gives 0.
int compareNoCase(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// Sets the columns afresh: every column is emptied, every kind goes back to Unknown and the pool
// loses its bytes, so no cell or string_view taken earlier still applies.
void ResultSet::reset(const QStringList& names) {
  names_ = names;
  columns_.clear();
  columns_.resize(size_t(names.size()));
  kinds_.assign(size_t(names.size()), ColumnKind::Unknown);
  pool_.clear();
  rows_ = 0;
}

int ResultSet::indexOf(const QString& name) const {
  for (int i = 0; i < names_.size(); ++i)
    if (names_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// Pushes a null into every column. The count is checked before it can wrap, so the largest index
// handed out is UINT32_MAX - 1.
uint32_t ResultSet::appendRow() {
  if (rows_ == UINT32_MAX) throw Error(QStringLiteral("查询结果过大"));
  for (int c = 0; c < columnCount(); ++c) pushNull(c);
  return rows_++;
}

// Copies cell i of the statement's current row into column col under the engine's own storage
// class. Blob bytes go into the pool like text but are tagged Blob, and any other class becomes
// null.
void ResultSet::pushFrom(int col, sqlite3_stmt* s, int i) {
  switch (sqlite3_column_type(s, i)) {
    case SQLITE_INTEGER:
      return pushInteger(col, sqlite3_column_int64(s, i));
    case SQLITE_FLOAT:
      return pushReal(col, sqlite3_column_double(s, i));
    case SQLITE_TEXT:
      return pushText(col, reinterpret_cast<const char*>(sqlite3_column_text(s, i)),
                      size_t(sqlite3_column_bytes(s, i)));
    case SQLITE_BLOB:
      return pushText(col, static_cast<const char*>(sqlite3_column_blob(s, i)),
                      size_t(sqlite3_column_bytes(s, i)), CellType::Blob);
    default:
      return pushNull(col);
  }
}

// Column c of this set is read from the statement's column firstColumn + c, so the statement must
// give at least that many columns, in this set's order. finishRow's result is returned as the
// row's index.
uint32_t ResultSet::appendFrom(sqlite3_stmt* s, int firstColumn) {
  for (int c = 0; c < columnCount(); ++c) pushFrom(c, s, firstColumn + c);
  return finishRow();
}

// Drops every row and the pool's bytes but keeps the names and kinds; giving the room back is left
// to squeeze.
void ResultSet::clearRows() {
  for (auto& c : columns_) {
    c.types.truncate();
    c.cells.truncate();
  }
  pool_.truncate();
  rows_ = 0;
}

void ResultSet::squeeze() {
  for (auto& c : columns_) {
    c.types.squeeze();
    c.cells.squeeze();
  }
  pool_.squeeze();
}

// Appends the bytes to the pool and returns a cell with their offset and length, both 32-bit,
// which is why it throws once the pool would pass 4 GiB. An empty value takes no bytes and points
// at the pool's current end.
ResultSet::Cell ResultSet::storeText(const char* bytes, size_t length) {
  if (pool_.size() + length > 0xFFFFFFFFull) throw Error(QStringLiteral("查询结果过大"));
  Cell cell;
  cell.t.offset = uint32_t(pool_.size());
  cell.t.length = uint32_t(length);
  if (length) std::memcpy(pool_.extend(length), bytes, length);
  return cell;
}

void ResultSet::pushText(int col, const char* bytes, size_t length, CellType t) {
  push(col, t, storeText(bytes, length));
}

// On an empty set it does nothing. The removed row's text bytes stay in the pool.
void ResultSet::removeLastRow() {
  if (rows_ == 0) return;
  for (auto& c : columns_) {
    c.types.pop_back();
    c.cells.pop_back();
  }
  --rows_;
}

// Reals and texts are rounded to the nearest integer, so 2.5 gives 2 and 3.5 gives 4. A text is
// first parsed as a decimal, and blobs and nulls give 0.
qint64 ResultSet::integer(uint32_t row, int col) const {
  const Column& c = columns_[size_t(col)];
  switch (c.types[row]) {
    case CellType::Integer:
      return c.cells[row].i;
    // Halves go to the even neighbour, as everywhere in the program.
    case CellType::Real:
      return qint64(std::nearbyint(c.cells[row].d));
    case CellType::Text:
      return qint64(std::nearbyint(number(row, col)));
    default:
      return 0;
  }
}

// Texts go through decimal::parse; blobs and nulls count as 0, so a sum passes over them.
double ResultSet::number(uint32_t row, int col) const {
  const Column& c = columns_[size_t(col)];
  switch (c.types[row]) {
    case CellType::Integer:
      return double(c.cells[row].i);
    case CellType::Real:
      return c.cells[row].d;
    case CellType::Text: {
      return decimal::parse(utf8(row, col));
    }
    default:
      return 0;
  }
}

// A view into the pool, which holds only while the pool is left as it is. Cells other than text or
// blob give an empty view.
std::string_view ResultSet::utf8(uint32_t row, int col) const {
  const Column& c = columns_[size_t(col)];
  const CellType t = c.types[row];
  if (t != CellType::Text && t != CellType::Blob) return {};
  const Cell& cell = c.cells[row];
  return std::string_view(pool_.data() + cell.t.offset, cell.t.length);
}

// Blob and null both give an empty string, as empty text does, so this call cannot tell them
// apart; value keeps a blob's bytes.
QString ResultSet::text(uint32_t row, int col) const {
  const Column& c = columns_[size_t(col)];
  switch (c.types[row]) {
    case CellType::Integer:
      return QString::number(c.cells[row].i);
    case CellType::Real:
      return decimal::shortest(c.cells[row].d);
    case CellType::Text: {
      const auto v = utf8(row, col);
      return QString::fromUtf8(v.data(), qsizetype(v.size()));
    }
    case CellType::Blob:
      return {};
    case CellType::Null:
      return {};
  }
  return {};
}

QVariant ResultSet::value(uint32_t row, int col) const {
  const Column& c = columns_[size_t(col)];
  switch (c.types[row]) {
    case CellType::Integer:
      return QVariant(c.cells[row].i);
    case CellType::Real:
      return QVariant(c.cells[row].d);
    case CellType::Text:
      return QVariant(text(row, col));
    case CellType::Blob: {
      const auto v = utf8(row, col);
      return QVariant(QByteArray(v.data(), qsizetype(v.size())));
    }
    case CellType::Null:
      return QVariant();
  }
  return {};
}

void ResultSet::setNull(uint32_t row, int col) { columns_[size_t(col)].types[row] = CellType::Null; }

void ResultSet::setInteger(uint32_t row, int col, qint64 v) {
  Column& c = columns_[size_t(col)];
  c.types[row] = CellType::Integer;
  c.cells[row].i = v;
}

void ResultSet::setReal(uint32_t row, int col, double v) {
  Column& c = columns_[size_t(col)];
  c.types[row] = CellType::Real;
  c.cells[row].d = v;
}

// The new bytes are stored before the cell changes, and the bytes the cell had before stay in the
// pool until clearRows.
void ResultSet::setText(uint32_t row, int col, std::string_view bytes, CellType t) {
  const Cell cell = storeText(bytes.data(), bytes.size());
  Column& c = columns_[size_t(col)];
  c.types[row] = t;
  c.cells[row] = cell;
}

void ResultSet::setValue(uint32_t row, int col, const QVariant& v) {
  const StoredValue s = storedValue(v);
  switch (s.type) {
    case CellType::Null:
      return setNull(row, col);
    case CellType::Integer:
      return setInteger(row, col, s.integer);
    case CellType::Real:
      return setReal(row, col, s.real);
    case CellType::Text:
    case CellType::Blob:
      return setText(row, col, std::string_view(s.bytes.constData(), size_t(s.bytes.size())), s.type);
  }
}

int ResultSet::compare(uint32_t a, uint32_t b, int col) const {
  const CellType ta = type(a, col), tb = type(b, col);
  auto rank = [](CellType t) {
    switch (t) {
      case CellType::Null:
        return 0;
      case CellType::Integer:
      case CellType::Real:
        return 1;
      case CellType::Text:
        return 2;
      case CellType::Blob:
        return 3;
    }
    return 0;
  };
  const int ra = rank(ta), rb = rank(tb);
  if (ra != rb) return ra < rb ? -1 : 1;
  if (ra == 0) return 0;
  if (ra == 1) {
    if (ta == CellType::Integer && tb == CellType::Integer) {
      const qint64 x = integer(a, col), y = integer(b, col);
      return x < y ? -1 : (x > y ? 1 : 0);
    }
    const double x = number(a, col), y = number(b, col);
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  if (ra == 2) return compareNoCase(utf8(a, col), utf8(b, col));
  const auto x = utf8(a, col), y = utf8(b, col);
  const int r = x.compare(y);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

namespace {

// Stable in both directions, so rows with equal keys keep the order given even when descending
// instead of being reversed.
template <class Key>
void sortByKey(std::vector<std::pair<Key, uint32_t>>& items, bool descending) {
  if (descending)
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
  else
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

}  // namespace

// Lists repeat few texts many times (products, partners, warehouses), so the distinct
// texts are sorted once and the rows ordered by the rank of their text, which keeps the
// comparisons away from scattered text bytes.
void ResultSet::sortTexts(std::vector<uint32_t>& rows, int col, bool descending) const {
  if (rows.size() < 2) return;
  // The views point into the pool, so the map keys the texts without copying them; ids number the
  // distinct texts in order of first appearance.
  std::unordered_map<std::string_view, uint32_t> ids;
  ids.reserve(std::min<size_t>(rows.size(), 1 << 16));
  std::vector<std::string_view> distinct;
  std::vector<uint32_t> idOfRow(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string_view text = utf8(rows[i], col);
    const auto [it, added] = ids.try_emplace(text, uint32_t(distinct.size()));
    if (added) distinct.push_back(text);
    idOfRow[i] = it->second;
  }
  // Freed here, since only idOfRow and distinct are needed from now on.
  ids = {};
  // Texts equal but for letter case share a rank, so their rows keep their order.
  const std::vector<uint32_t> rank = textRanks(distinct);
  const uint32_t r = rank.empty() ? 0 : *std::max_element(rank.begin(), rank.end());
  // A counting sort by rank is stable, and linear in the rows.
  const uint32_t ranks = r + 1;
  // start[k+1] first counts the rows of rank k, then the prefix sums make start[k] the first slot
  // of rank k. With ranks 1, 0, 0 over three rows, [0,2,1] becomes [0,2,3], so the two rank-0 rows
  // fill slots 0 and 1 in their given order and the rank-1 row takes slot 2.
  std::vector<uint32_t> start(size_t(ranks) + 1, 0);
  for (size_t i = 0; i < rows.size(); ++i) {
    uint32_t k = rank[idOfRow[i]];
    // Descending flips each rank rather than reversing the output, so equal texts still keep their
    // given order.
    if (descending) k = ranks - 1 - k;
    idOfRow[i] = k;
    ++start[k + 1];
  }
  for (uint32_t k = 0; k < ranks; ++k) start[k + 1] += start[k];
  std::vector<uint32_t> sorted(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) sorted[start[idOfRow[i]]++] = rows[i];
  rows.swap(sorted);
}

void ResultSet::sortRows(std::vector<uint32_t>& rows, int col, bool descending) const {
  const Column& c = columns_[size_t(col)];
  std::vector<uint32_t> nulls, texts, blobs;
  std::vector<std::pair<qint64, uint32_t>> integers;
  std::vector<std::pair<double, uint32_t>> reals;
  bool allIntegers = true;
  for (uint32_t r : rows) {
    switch (c.types[r]) {
      case CellType::Null:
        nulls.push_back(r);
        break;
      case CellType::Integer:
        integers.emplace_back(c.cells[r].i, r);
        break;
      // The pair's first value is not read: once any real is seen, the else branch builds every
      // key again through number().
      case CellType::Real:
        allIntegers = false;
        integers.emplace_back(0, r);
        break;
      case CellType::Text:
        texts.push_back(r);
        break;
      case CellType::Blob:
        blobs.push_back(r);
        break;
    }
  }
  std::vector<uint32_t> numbers;
  numbers.reserve(integers.size());
  // With only integers, the exact 64-bit keys are sorted, so values past 2^53 that doubles would
  // merge stay apart.
  if (allIntegers) {
    sortByKey(integers, descending);
    for (const auto& [key, r] : integers) numbers.push_back(r);
  } else {
    reals.reserve(integers.size());
    for (const auto& [key, r] : integers) reals.emplace_back(number(r, col), r);
    integers = {};
    sortByKey(reals, descending);
    for (const auto& [key, r] : reals) numbers.push_back(r);
  }
  sortTexts(texts, col, descending);
  std::stable_sort(blobs.begin(), blobs.end(), [&](uint32_t a, uint32_t b) {
    const int r = compare(a, b, col);
    return descending ? r > 0 : r < 0;
  });
  rows.clear();
  const std::vector<uint32_t>* groups[] = {&nulls, &numbers, &texts, &blobs};
  // Descending also reverses the order of the groups, blobs first and nulls last, mirroring the
  // ascending result apart from the order of equal rows.
  if (descending) std::reverse(std::begin(groups), std::end(groups));
  for (const auto* g : groups) rows.insert(rows.end(), g->begin(), g->end());
}

// Counts capacities rather than sizes, so reserved but unused room counts too; the names and kinds
// are left out.
size_t ResultSet::memoryBytes() const {
  size_t total = pool_.capacity();
  for (const auto& c : columns_)
    total += c.types.capacity() * sizeof(CellType) + c.cells.capacity() * sizeof(Cell);
  return total;
}

}  // namespace db
