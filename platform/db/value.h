#pragma once
// How a value handed to the database layer is stored: the one mapping from QVariant to
// the engine's types, used for bound parameters and for values written into a result.
// Dates become their stored text (db::dateText); booleans 1 and 0.

#include <QByteArray>
#include <QVariant>

#include "platform/db/resultset.h"

namespace db {

struct StoredValue {
  CellType type = CellType::Null;
  qint64 integer = 0;
  double real = 0;
  QByteArray bytes;  // Text (UTF-8) and Blob
};

StoredValue storedValue(const QVariant& v);

}  // namespace db
