/*
 * Converts amount texts to exact integers of 0.0001 units and back, rounds doubles to 4 or 6
 * decimals, and writes numbers in their shortest decimal form through the decimal helpers. Typed
 * texts go through scaled, which rounds ties to even on the digits as written. Stored doubles go
 * through unitsOf, which reads their shortest text first. lineTotal multiplies two typed texts
 * exactly as 128-bit integers and rounds only when it forms the final shortest text.
 */
#include "goods/money.h"

#include <cmath>
#include <string>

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
  // Negating the most negative qint64 would overflow, so the magnitude is formed as -(x+1) and
  // then 1 is added in unsigned arithmetic; -65000 gives 64999 + 1 = 65000.
  const quint64 magnitude = negative ? quint64(-(scaledAmount + 1)) + 1 : quint64(scaledAmount);
  QString whole = QString::number(magnitude / quint64(kScale));
  // The remainder is padded to four digits before trailing zeros are chopped, so 500 becomes
  // "0500" and then "05", giving "0.05" rather than "0.5".
  QString fraction = QStringLiteral("%1").arg(magnitude % quint64(kScale), kPlaces, 10, QLatin1Char('0'));
  while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
  QString out = fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction;
  if (negative && out != QLatin1String("0")) out.prepend(QLatin1Char('-'));
  return out;
}

QString shown(double x) { return decimal::shortest(x); }

qint64 unitsOf(double x) {
  // When the shortest text is not accepted by scaled, the value is instead rounded half to even at
  // 4 places and multiplied by 10000.
  if (const std::optional<qint64> s = scaled(decimal::shortest(x))) return *s;
  return qint64(std::llround(decimal::roundHalfEven(x, kPlaces) * double(kScale)));
}

double fromUnits(qint64 units) { return double(units) / double(kScale); }

double round4(double x) { return decimal::roundHalfEven(x, 4); }
double round6(double x) { return decimal::roundHalfEven(x, 6); }

int compare6(double a, double b) {
  const double ra = round6(a);
  const double rb = round6(b);
  // Differences below half a millionth compare equal, so 0.1 + 0.2 and 0.3 give 0.
  return ra < rb ? -1 : (ra > rb ? 1 : 0);
}

std::optional<double> value(const QString& text) {
  // A text is accepted only if scaled accepts it, so value and scaled agree on what counts as a
  // number.
  const std::optional<qint64> s = scaled(text);
  if (!s) return std::nullopt;
  // Read the full text, not the scaled value: callers that round to 6 decimals need
  // the digits beyond the fourth. QString reads '.' whatever the process locale says.
  return text.trimmed().toDouble();
}

namespace {

// A plain decimal text as an exact integer and its number of decimals.
struct Exact {
  __int128 digits = 0;
  int places = 0;
};

std::optional<Exact> exact(const QString& text) {
  const QString t = normaliseDecimalPoint(text).trimmed();
  const qsizetype point = t.indexOf(u'.');
  // The places are counted from the text itself, so "1.50" scales by 2 places to exactly 150 and
  // nothing is rounded; a text without a point has 0 places.
  const int places = point < 0 ? 0 : int(t.size() - point - 1);
  bool ok = false;
  const qint64 v = decimal::scaledFromText(t, places, &ok);
  if (!ok) return std::nullopt;
  return Exact{v, places};
}

}  // namespace

std::optional<QString> lineTotal(const QString& price, const QString& quantity) {
  const std::optional<Exact> p = exact(price);
  const std::optional<Exact> q = exact(quantity);
  if (!p || !q) return std::nullopt;
  const __int128 product = p->digits * q->digits;
  // The decimals of a product add up: "0.0125" (125, 4 places) times "0.5" (5, 1 place) gives 625
  // with 5 places.
  const int places = p->places + q->places;
  __int128 magnitude = product < 0 ? -product : product;
  std::string digits;
  do {
    digits.insert(digits.begin(), char('0' + int(magnitude % 10)));
    magnitude /= 10;
  } while (magnitude > 0);
  // Left-pads with zeros so at least one digit stays before the point: 625 with 5 places becomes
  // "000625" and then "0.00625".
  if (int(digits.size()) <= places) digits.insert(0, size_t(places + 1 - int(digits.size())), '0');
  if (places > 0) digits.insert(digits.size() - size_t(places), 1, '.');
  if (product < 0) digits.insert(digits.begin(), '-');
  // The shortest form keeps 15 significant digits, as every amount shown.
  return decimal::shortest(decimal::parse(digits));
}

}  // namespace money
