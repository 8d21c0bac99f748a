#include "goods/money.h"

#include <cmath>

#include "platform/decimal.h"

namespace money {

QString normaliseDecimalPoint(const QString& text) {
  QString out = text;
  out.replace(QChar(0x3002), QLatin1Char('.'));  // 。
  out.replace(QChar(0xFF0E), QLatin1Char('.'));  // ．
  return out;
}

std::optional<qint64> scaled(const QString& text) {
  bool ok = false;
  const qint64 v = decimal::scaledFromText(text, kPlaces, &ok);
  if (!ok) return std::nullopt;
  return v;
}

QString scaledText(qint64 scaledAmount) {
  const bool negative = scaledAmount < 0;
  const quint64 magnitude = negative ? quint64(-(scaledAmount + 1)) + 1 : quint64(scaledAmount);
  QString whole = QString::number(magnitude / quint64(kScale));
  QString fraction = QStringLiteral("%1").arg(magnitude % quint64(kScale), kPlaces, 10, QLatin1Char('0'));
  while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
  QString out = fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction;
  if (negative && out != QLatin1String("0")) out.prepend(QLatin1Char('-'));
  return out;
}

QString shown(double x) { return decimal::shortest(x); }

qint64 unitsOf(double x) {
  if (const std::optional<qint64> s = scaled(decimal::shortest(x))) return *s;
  return qint64(std::llround(decimal::roundHalfEven(x, kPlaces) * double(kScale)));
}

double fromUnits(qint64 units) { return double(units) / double(kScale); }

double round4(double x) { return decimal::roundHalfEven(x, 4); }
double round6(double x) { return decimal::roundHalfEven(x, 6); }

int compare6(double a, double b) {
  const double ra = round6(a);
  const double rb = round6(b);
  return ra < rb ? -1 : (ra > rb ? 1 : 0);
}

std::optional<double> value(const QString& text) {
  const std::optional<qint64> s = scaled(text);
  if (!s) return std::nullopt;
  // Read the full text, not the scaled value: callers that round to 6 decimals need
  // the digits beyond the fourth. QString reads '.' whatever the process locale says.
  return text.trimmed().toDouble();
}

}  // namespace money
