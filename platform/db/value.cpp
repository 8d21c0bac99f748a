/*
 * Turns a QVariant into the engine's storage form: storedValue picks the cell type from the
 * variant's type id and fills the one matching field of a StoredValue, leaving the other fields at
 * their defaults.
 */
#include "platform/db/value.h"

#include "platform/db/dates.h"

namespace db {

StoredValue storedValue(const QVariant& v) {
  StoredValue s;
  // An invalid or null variant returns the default StoredValue, whose type is Null.
  if (!v.isValid() || v.isNull()) return s;
  switch (v.typeId()) {
    case QMetaType::Bool:
      s.type = CellType::Integer;
      s.integer = v.toBool() ? 1 : 0;
      return s;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
      s.type = CellType::Integer;
      s.integer = v.toLongLong();
      return s;
    case QMetaType::Double:
    case QMetaType::Float:
      s.type = CellType::Real;
      s.real = v.toDouble();
      return s;
    case QMetaType::QByteArray:
      s.type = CellType::Blob;
      s.bytes = v.toByteArray();
      return s;
    case QMetaType::QDate:
      s.type = CellType::Text;
      s.bytes = dateText(v.toDate()).toUtf8();
      return s;
    case QMetaType::QDateTime:
      s.type = CellType::Text;
      s.bytes = dateText(v.toDateTime()).toUtf8();
      return s;
    // Any other type, a QString included, is stored as the UTF-8 bytes of its toString() text.
    default:
      s.type = CellType::Text;
      s.bytes = v.toString().toUtf8();
      return s;
  }
}

}  // namespace db
