#pragma once
// A prepared statement bound and read by position with plain types, for code that steps
// through many rows: every call is inline and goes straight to the engine, with no
// QVariant and no allocation per value. Positions of bound values count from 1 (the
// first ?), columns of the current row from 0.

#include <sqlite3.h>

#include <QString>
#include <cmath>
#include <string_view>

#include "platform/db/connection.h"

namespace db {

// What a column of the current row holds; the values are the engine's own codes, so a
// comparison costs nothing over the engine's call.
enum class ColumnType : int {
  Integer = SQLITE_INTEGER,
  Real = SQLITE_FLOAT,
  Text = SQLITE_TEXT,
  Blob = SQLITE_BLOB,
  Null = SQLITE_NULL
};

// A number as the engine holds it: an integer, a real, or none. The engine keeps no NaN
// (it stores NULL instead), so neither does a Number.
struct Number {
  enum Type { Null, Integer, Real } type = Null;
  qint64 i = 0;
  double r = 0;

  static Number integer(qint64 v) { return {Integer, v, 0}; }
  static Number real(double v) { return std::isnan(v) ? Number{} : Number{Real, 0, v}; }
  double asReal() const { return type == Integer ? double(i) : r; }
};

// Bytes bound are copied by the engine, or borrowed: then the caller keeps them alive
// and unchanged until they are bound again, the bindings are cleared or the statement
// ends.
enum class Bytes { Copied, Borrowed };

class TypedStatement : public Statement {
 public:
  using Statement::Statement;

  // A position the SQL has no ? for, or bytes past the engine's limit, throw db::Error.
  void bindNull(int at) { check(sqlite3_bind_null(handle(), at)); }
  void bindInt64(int at, qint64 v) { check(sqlite3_bind_int64(handle(), at, v)); }
  void bindReal(int at, double v) { check(sqlite3_bind_double(handle(), at, v)); }
  void bindNumber(int at, const Number& v) {
    if (v.type == Number::Integer)
      bindInt64(at, v.i);
    else if (v.type == Number::Real)
      bindReal(at, v.r);
    else
      bindNull(at);
  }
  // A null QString binds empty text, as a bound QVariant holding one does.
  void bindText(int at, const QString& v) {
    const QByteArray utf8 = v.toUtf8();
    bindUtf8(at, std::string_view(utf8.constData(), size_t(utf8.size())));
  }
  // No bytes bind empty text or an empty blob, never NULL (bindNull binds that).
  void bindUtf8(int at, std::string_view utf8, Bytes bytes = Bytes::Copied) {
    check(sqlite3_bind_text64(handle(), at, dataOf(utf8), utf8.size(), destructor(bytes), SQLITE_UTF8));
  }
  void bindBlob(int at, std::string_view data, Bytes bytes = Bytes::Copied) {
    check(sqlite3_bind_blob64(handle(), at, dataOf(data), data.size(), destructor(bytes)));
  }

  // Back to before the first step; the bound values stay until bound again or cleared.
  // The error of a failed step was thrown by step().
  void reset() { sqlite3_reset(handle()); }
  void clearBindings() { sqlite3_clear_bindings(handle()); }

  // The columns of the current row. Reading a value as another type converts it where
  // it is kept and may change what type() reports after: read the type first. Bytes
  // read stay valid until the next step or reset, or until the column is read as
  // another type.
  ColumnType type(int col) const { return ColumnType(sqlite3_column_type(handle(), col)); }
  bool isNull(int col) const { return type(col) == ColumnType::Null; }
  qint64 int64(int col) const { return sqlite3_column_int64(handle(), col); }
  double real(int col) const { return sqlite3_column_double(handle(), col); }
  // Text and blobs are no number: Null.
  Number number(int col) const {
    switch (type(col)) {
      case ColumnType::Integer:
        return Number::integer(int64(col));
      case ColumnType::Real:
        return Number::real(real(col));
      default:
        return {};
    }
  }
  QString text(int col) const {
    const std::string_view t = textBytes(col);
    return QString::fromUtf8(t.data(), qsizetype(t.size()));
  }
  // As UTF-8 text (a number in the engine's text form); NULL reads as no bytes.
  std::string_view textBytes(int col) const {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(handle(), col));
    return t ? std::string_view(t, size_t(sqlite3_column_bytes(handle(), col))) : std::string_view("", 0);
  }
  // The bytes as stored, text or blob, without a terminating NUL added.
  std::string_view blob(int col) const {
    const auto* p = static_cast<const char*>(sqlite3_column_blob(handle(), col));
    return p ? std::string_view(p, size_t(sqlite3_column_bytes(handle(), col))) : std::string_view("", 0);
  }

 private:
  // The engine binds NULL for a null pointer, whatever the length.
  static const char* dataOf(std::string_view bytes) { return bytes.data() ? bytes.data() : ""; }
  static sqlite3_destructor_type destructor(Bytes bytes) {
    return bytes == Bytes::Borrowed ? SQLITE_STATIC : SQLITE_TRANSIENT;
  }
  void check(int rc) {
    if (rc != SQLITE_OK) fail(rc);
  }
};

}  // namespace db
