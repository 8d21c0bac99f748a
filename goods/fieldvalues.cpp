#include "goods/fieldvalues.h"

#include <QDateTime>
#include <cmath>

#include "goods/money.h"
#include "platform/db/dates.h"
#include "platform/db/storage_rules.h"
#include "platform/decimal.h"

namespace fieldvalues {

namespace {

std::optional<qint64> amount(const QString& text) {
  return money::scaled(money::normaliseDecimalPoint(text));
}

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
      const auto v = amount(text);
      if (!v) return {};
      return money::fromUnits(*v);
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
  const QString text = number ? decimal::shortest(value.toDouble()) : value.toString();
  switch (kind) {
    case Kind::Number:
      if (!number) {
        const QVariant typed = fromText(kind, text);
        return typed.isValid() ? std::optional<QVariant>(typed) : std::nullopt;
      }
      // The range a typed amount may have: what the running sums and the money rules
      // can hold. The stored binary value itself is kept.
      if (!std::isfinite(value.toDouble()) || !amount(text)) return std::nullopt;
      return value;
    case Kind::Date:
    case Kind::Boolean: {
      if (kind == Kind::Date && number) return std::nullopt;
      const QVariant typed = fromText(kind, text);
      return typed.isValid() ? std::optional<QVariant>(typed) : std::nullopt;
    }
    case Kind::Text:
      return text;
  }
  return std::nullopt;
}

}  // namespace fieldvalues
