#pragma once
// Compact column store for query results: 9 bytes per cell plus the text bytes, so a
// list of a million lines stays small and opens quickly. Text is kept as UTF-8 in one
// pool and turned into QString only when a cell is read.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace db {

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

  CellType type(uint32_t row, int col) const { return columns_[size_t(col)].types[row]; }
  bool isNull(uint32_t row, int col) const { return type(row, col) == CellType::Null; }
  qint64 integer(uint32_t row, int col) const;
  double number(uint32_t row, int col) const;  // text that reads as a number counts
  std::string_view utf8(uint32_t row, int col) const;  // Text and Blob cells
  QString text(uint32_t row, int col) const;            // numbers in shortest form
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

  size_t memoryBytes() const;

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
    std::vector<CellType> types;
    std::vector<Cell> cells;
  };
  QStringList names_;
  std::vector<Column> columns_;
  std::vector<ColumnKind> kinds_;
  std::string pool_;  // UTF-8 bytes of every text cell
  uint32_t rows_ = 0;
};

// Text comparison with ASCII letters folded, as the stored text collation does.
int compareNoCase(std::string_view a, std::string_view b);

}  // namespace db
