#include "goods/fieldvalues.h"

#include <QDateTime>
#include <cmath>

#include "core/fieldrules.h"
#include "platform/db/dates.h"
#include "platform/db/storage_rules.h"
#include "platform/decimal.h"

namespace fieldvalues {

namespace {

// The running sums keep whole units of 0.00000001 in 64 bits (about 9.2e10 in one sum): one
// value must stay well below that, so that a sum of many still fits.
constexpr double kMaxMagnitude = 1e10;

bool inRange(double x) { return std::isfinite(x) && std::fabs(x) < kMaxMagnitude; }

bool isNumberType(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      return true;
    default:
      return false;
  }
}

// The number written by `count` digits from `from`, or -1 when one is no digit.
int digitsAt(const QString& t, int from, int count) {
  int v = 0;
  for (int i = from; i < from + count; ++i) {
    const char16_t c = t[i].unicode();
    if (c < u'0' || c > u'9') return -1;
    v = v * 10 + (c - u'0');
  }
  return v;
}

// A date text already in the stored form ("yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss") that
// names a real day and time, as most values read from another database file are.
bool isStoredDateText(const QString& t) {
  if (t.size() != 10 && t.size() != 19) return false;
  if (t[4] != u'-' || t[7] != u'-') return false;
  const int y = digitsAt(t, 0, 4), m = digitsAt(t, 5, 2), d = digitsAt(t, 8, 2);
  if (y < 0 || m < 0 || d < 0 || !QDate(y, m, d).isValid()) return false;
  if (t.size() == 10) return true;
  if (t[10] != u' ' || t[13] != u':' || t[16] != u':') return false;
  const int h = digitsAt(t, 11, 2), min = digitsAt(t, 14, 2), s = digitsAt(t, 17, 2);
  return h >= 0 && min >= 0 && s >= 0 && QTime(h, min, s).isValid();
}

std::optional<QVariant> taken(const QVariant& v) {
  return v.isValid() ? std::optional<QVariant>(v) : std::nullopt;
}

}  // namespace

Kind kindOf(const QString& declaredType) {
  if (db::isBooleanDeclaredType(declaredType)) return Kind::Boolean;
  if (db::isDateDeclaredType(declaredType)) return Kind::Date;
  const QString t = declaredType.toUpper();
  if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) ||
      t.contains(QLatin1String("DOUB")) || t.contains(QLatin1String("INT")))
    return Kind::Number;
  return Kind::Text;
}

QVariant fromText(Kind kind, const QString& text) {
  switch (kind) {
    case Kind::Number: {
      // A fifth decimal is refused, never dropped.
      const fieldrules::CheckedNumber n = fieldrules::checkedNumber(QString(), text);
      if (!n.value) return {};
      return *n.value;
    }
    case Kind::Date: {
      const QDateTime at = db::parseDateText(text);
      if (!at.isValid()) return {};
      return at.time() == QTime(0, 0) && !text.contains(QLatin1Char(':')) ? db::dateText(at.date())
                                                                          : db::dateText(at);
    }
    case Kind::Boolean: {
      const QString t = text.toLower();
      if (t == QStringLiteral("是") || t == QLatin1String("true") || t == QLatin1String("1")) return 1;
      if (t == QStringLiteral("否") || t == QLatin1String("false") || t == QLatin1String("0")) return 0;
      return {};
    }
    case Kind::Text:
      return text;
  }
  return {};
}

std::optional<QVariant> fromStored(Kind kind, const QVariant& value) {
  if (value.isNull()) return QVariant();
  if (value.typeId() == QMetaType::QByteArray) return std::nullopt;
  const bool number = isNumberType(value);
  switch (kind) {
    case Kind::Number:
      // A number keeps its stored binary value; a text must read as a typed one.
      if (number) return inRange(value.toDouble()) ? std::optional<QVariant>(value) : std::nullopt;
      return taken(fromText(kind, value.toString()));
    case Kind::Date:
      if (number) return std::nullopt;
      if (isStoredDateText(value.toString())) return value;
      return taken(fromText(kind, value.toString()));
    case Kind::Boolean:
      return taken(fromText(kind, number ? decimal::shortest(value.toDouble()) : value.toString()));
    case Kind::Text:
      return number ? QVariant(decimal::shortest(value.toDouble())) : value;
  }
  return std::nullopt;
}

}  // namespace fieldvalues
