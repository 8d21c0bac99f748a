#pragma once
// Compact column store for query results: 9 bytes per cell plus the text bytes, so a
// list of a million lines stays small and opens quickly. Text is kept as UTF-8 in one
// pool and turned into QString only when a cell is read.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string_view>
#include <vector>

struct sqlite3_stmt;

namespace db {

// A growable array of plain values kept in one malloc'ed block. Growing goes through
// realloc, which moves big blocks by remapping pages rather than copying them, so
// filling a million rows costs no copies of what was already read.
template <class T>
class PodArray {
 public:
  PodArray() = default;
  ~PodArray() { std::free(data_); }
  PodArray(const PodArray&) = delete;
  PodArray& operator=(const PodArray&) = delete;
  PodArray(PodArray&& o) noexcept : data_(o.data_), size_(o.size_), capacity_(o.capacity_) {
    o.data_ = nullptr;
    o.size_ = o.capacity_ = 0;
  }
  PodArray& operator=(PodArray&& o) noexcept {
    std::swap(data_, o.data_);
    std::swap(size_, o.size_);
    std::swap(capacity_, o.capacity_);
    return *this;
  }
  size_t size() const { return size_; }
  size_t capacity() const { return capacity_; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  T& operator[](size_t i) { return data_[i]; }
  const T& operator[](size_t i) const { return data_[i]; }
  void push_back(const T& v) {
    if (size_ == capacity_) grow(size_ + 1);
    data_[size_++] = v;
  }
  // Appends n uninitialised elements and returns the first.
  T* extend(size_t n) {
    if (size_ + n > capacity_) grow(size_ + n);
    T* p = data_ + size_;
    size_ += n;
    return p;
  }
  void pop_back() { --size_; }
  void truncate() { size_ = 0; }  // keeps the room
  // Gives back the room reserved for growth.
  void squeeze() {
    if (size_ == capacity_) return;
    if (size_ == 0) return clear();
    if (void* p = std::realloc(data_, size_ * sizeof(T))) {
      data_ = static_cast<T*>(p);
      capacity_ = size_;
    }
  }
  void clear() {
    std::free(data_);
    data_ = nullptr;
    size_ = capacity_ = 0;
  }

 private:
  void grow(size_t needed) {
    size_t cap = capacity_ ? capacity_ : 64;
    while (cap < needed) cap += cap / 2 + 64;
    void* p = std::realloc(data_, cap * sizeof(T));
    if (!p) throw std::bad_alloc();
    data_ = static_cast<T*>(p);
    capacity_ = cap;
  }
  T* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

enum class CellType : uint8_t { Null, Integer, Real, Text, Blob };

// What a column holds, from its declared type or, for expressions, from its values.
enum class ColumnKind : uint8_t { Unknown, Text, Number, Boolean, Date };

class ResultSet {
 public:
  void reset(const QStringList& names);
  int columnCount() const { return int(columns_.size()); }
  uint32_t rowCount() const { return rows_; }
  const QStringList& names() const { return names_; }
  // Column index by name, letter case ignored; -1 when absent.
  int indexOf(const QString& name) const;

  uint32_t appendRow();  // all cells null
  void removeLastRow();

  // Filling a row column by column, left to right, then finishRow(): the fast path for
  // reading a result.
  void pushNull(int col) { push(col, CellType::Null, Cell{0}); }
  void pushInteger(int col, qint64 v) {
    Cell c;
    c.i = v;
    push(col, CellType::Integer, c);
  }
  void pushReal(int col, double v) {
    Cell c;
    c.d = v;
    push(col, CellType::Real, c);
  }
  void pushText(int col, const char* bytes, size_t length, CellType t = CellType::Text);
  uint32_t finishRow() { return rows_++; }
  // One row from the statement's current result row, its columns from `firstColumn` on.
  uint32_t appendFrom(sqlite3_stmt* statement, int firstColumn = 0);
  // Pushes the statement's column `i` of its current result row as the cell of `col`.
  void pushFrom(int col, sqlite3_stmt* statement, int i);
  // Forgets every row, keeping the columns, their kinds and the room.
  void clearRows();
  // Gives back the room reserved for growth once the rows are read.
  void squeeze();

  CellType type(uint32_t row, int col) const { return columns_[size_t(col)].types[row]; }
  bool isNull(uint32_t row, int col) const { return type(row, col) == CellType::Null; }
  qint64 integer(uint32_t row, int col) const;
  double number(uint32_t row, int col) const;          // text that reads as a number counts
  std::string_view utf8(uint32_t row, int col) const;  // Text and Blob cells
  QString text(uint32_t row, int col) const;           // numbers in shortest form
  QVariant value(uint32_t row, int col) const;

  void setNull(uint32_t row, int col);
  void setInteger(uint32_t row, int col, qint64 v);
  void setReal(uint32_t row, int col, double v);
  void setText(uint32_t row, int col, std::string_view utf8, CellType t = CellType::Text);
  void setValue(uint32_t row, int col, const QVariant& v);

  ColumnKind kind(int col) const { return kinds_[size_t(col)]; }
  void setKind(int col, ColumnKind k) { kinds_[size_t(col)] = k; }

  // Three-way comparison used by sorting: nulls first, numbers before text, text
  // compared with ASCII letters folded (the stored text collation).
  int compare(uint32_t a, uint32_t b, int col) const;
  // Stable sort of `rows` by one column in that order (reversed when descending; rows
  // that compare equal keep their order either way).
  void sortRows(std::vector<uint32_t>& rows, int col, bool descending) const;

  size_t memoryBytes() const;
  size_t textBytes() const { return pool_.size(); }  // the UTF-8 bytes of the text cells

 private:
  union Cell {
    qint64 i;
    double d;
    struct {
      uint32_t offset;
      uint32_t length;
    } t;
  };
  struct Column {
    PodArray<CellType> types;
    PodArray<Cell> cells;
  };
  void push(int col, CellType t, Cell v) {
    Column& c = columns_[size_t(col)];
    c.types.push_back(t);
    c.cells.push_back(v);
  }
  Cell storeText(const char* bytes, size_t length);
  void sortTexts(std::vector<uint32_t>& rows, int col, bool descending) const;

  QStringList names_;
  std::vector<Column> columns_;
  std::vector<ColumnKind> kinds_;
  PodArray<char> pool_;  // UTF-8 bytes of every text cell
  uint32_t rows_ = 0;
};

// Text comparison with ASCII letters folded, as the stored text collation does.
int compareNoCase(std::string_view a, std::string_view b);

}  // namespace db
