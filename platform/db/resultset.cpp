#include "platform/db/resultset.h"

#include "platform/db/dates.h"
#include "platform/db/error.h"
#include "platform/decimal.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace db {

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

void ResultSet::reset(const QStringList& names) {
  names_ = names;
  columns_.assign(size_t(names.size()), Column{});
  kinds_.assign(size_t(names.size()), ColumnKind::Unknown);
  pool_.clear();
  pool_.shrink_to_fit();
  rows_ = 0;
}

int ResultSet::indexOf(const QString& name) const {
  for (int i = 0; i < names_.size(); ++i)
    if (names_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

uint32_t ResultSet::appendRow() {
  for (auto& c : columns_) {
    c.types.push_back(CellType::Null);
    c.cells.push_back(Cell{0});
  }
  return rows_++;
}

void ResultSet::removeLastRow() {
  if (rows_ == 0) return;
  for (auto& c : columns_) {
    c.types.pop_back();
    c.cells.pop_back();
  }
  --rows_;
}

qint64 ResultSet::integer(uint32_t row, int col) const {
  const Column& c = columns_[size_t(col)];
  switch (c.types[row]) {
    case CellType::Integer: return c.cells[row].i;
    case CellType::Real: return qint64(std::llround(c.cells[row].d));
    case CellType::Text: return qint64(std::llround(number(row, col)));
    default: return 0;
  }
}

double ResultSet::number(uint32_t row, int col) const {
  const Column& c = columns_[size_t(col)];
  switch (c.types[row]) {
    case CellType::Integer: return double(c.cells[row].i);
    case CellType::Real: return c.cells[row].d;
    case CellType::Text: {
      std::string s(utf8(row, col));
      return std::strtod(s.c_str(), nullptr);
    }
    default: return 0;
  }
}

std::string_view ResultSet::utf8(uint32_t row, int col) const {
  const Column& c = columns_[size_t(col)];
  const CellType t = c.types[row];
  if (t != CellType::Text && t != CellType::Blob) return {};
  const Cell& cell = c.cells[row];
  return std::string_view(pool_.data() + cell.t.offset, cell.t.length);
}

QString ResultSet::text(uint32_t row, int col) const {
  const Column& c = columns_[size_t(col)];
  switch (c.types[row]) {
    case CellType::Integer: return QString::number(c.cells[row].i);
    case CellType::Real: return decimal::shortest(c.cells[row].d);
    case CellType::Text: {
      const auto v = utf8(row, col);
      return QString::fromUtf8(v.data(), qsizetype(v.size()));
    }
    case CellType::Blob: return {};
    case CellType::Null: return {};
  }
  return {};
}

QVariant ResultSet::value(uint32_t row, int col) const {
  const Column& c = columns_[size_t(col)];
  switch (c.types[row]) {
    case CellType::Integer: return QVariant(c.cells[row].i);
    case CellType::Real: return QVariant(c.cells[row].d);
    case CellType::Text: return QVariant(text(row, col));
    case CellType::Blob: {
      const auto v = utf8(row, col);
      return QVariant(QByteArray(v.data(), qsizetype(v.size())));
    }
    case CellType::Null: return QVariant();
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

void ResultSet::setText(uint32_t row, int col, std::string_view bytes, CellType t) {
  if (pool_.size() + bytes.size() > 0xFFFFFFFFull) throw Error(QStringLiteral("查询结果过大"));
  Column& c = columns_[size_t(col)];
  c.types[row] = t;
  c.cells[row].t.offset = uint32_t(pool_.size());
  c.cells[row].t.length = uint32_t(bytes.size());
  pool_.append(bytes.data(), bytes.size());
}

void ResultSet::setValue(uint32_t row, int col, const QVariant& v) {
  if (!v.isValid() || v.isNull()) return setNull(row, col);
  switch (v.typeId()) {
    case QMetaType::Bool: return setInteger(row, col, v.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort: return setInteger(row, col, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: return setReal(row, col, v.toDouble());
    case QMetaType::QDate: {
      const QByteArray b = dateText(v.toDate()).toUtf8();
      return setText(row, col, std::string_view(b.constData(), size_t(b.size())));
    }
    case QMetaType::QDateTime: {
      const QByteArray b = dateText(v.toDateTime()).toUtf8();
      return setText(row, col, std::string_view(b.constData(), size_t(b.size())));
    }
    case QMetaType::QByteArray: {
      const QByteArray b = v.toByteArray();
      return setText(row, col, std::string_view(b.constData(), size_t(b.size())), CellType::Blob);
    }
    default: {
      const QByteArray b = v.toString().toUtf8();
      return setText(row, col, std::string_view(b.constData(), size_t(b.size())));
    }
  }
}

int ResultSet::compare(uint32_t a, uint32_t b, int col) const {
  const CellType ta = type(a, col), tb = type(b, col);
  auto rank = [](CellType t) {
    switch (t) {
      case CellType::Null: return 0;
      case CellType::Integer:
      case CellType::Real: return 1;
      case CellType::Text: return 2;
      case CellType::Blob: return 3;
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

size_t ResultSet::memoryBytes() const {
  size_t total = pool_.capacity();
  for (const auto& c : columns_)
    total += c.types.capacity() * sizeof(CellType) + c.cells.capacity() * sizeof(Cell);
  return total;
}

}  // namespace db
