#include "platform/decimal.h"

#include <charconv>
#include <cmath>
#include <string>

namespace decimal {

double parse(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i < text.size() && text[i] == '+') ++i;
  double value = 0;
  std::from_chars(text.data() + i, text.data() + text.size(), value);
  return value;
}

namespace {

// Digits and decimal exponent of x at 15 significant digits: x = 0.d1d2... * 10^exp10.
struct Digits {
  bool negative = false;
  std::string digits;  // without leading/trailing zeros; empty for zero
  int pointPos = 0;    // digits[0..pointPos) stand before the decimal point (may be <=0 or > size)
};

Digits toDigits(double x) {
  Digits d;
  if (x == 0 || !std::isfinite(x)) return d;
  // to_chars, unlike printf, never follows the process locale's decimal separator.
  char buf[64];
  const auto end = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 14).ptr;
  std::string s(buf, end);  // "-d.dddddddddddddde+XX"
  size_t pos = 0;
  if (s[0] == '-') {
    d.negative = true;
    pos = 1;
  }
  size_t e = s.find('e');
  std::string mant;
  for (size_t i = pos; i < e; ++i)
    if (s[i] != '.') mant += s[i];
  int exp10 = std::stoi(s.substr(e + 1));
  size_t lead = mant.find_first_not_of('0');
  if (lead == std::string::npos) return Digits{};
  size_t last = mant.find_last_not_of('0');
  d.digits = mant.substr(0, last + 1);
  d.pointPos = exp10 + 1;
  return d;
}

}  // namespace

QString shortest(double x) {
  if (std::isnan(x)) return QStringLiteral("NaN");
  if (std::isinf(x)) return x > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  Digits d = toDigits(x);
  if (d.digits.empty()) return QStringLiteral("0");
  std::string out;
  if (d.negative) out += '-';
  const int n = int(d.digits.size());
  if (d.pointPos <= 0) {
    out += "0.";
    out.append(size_t(-d.pointPos), '0');
    out += d.digits;
  } else if (d.pointPos >= n) {
    out += d.digits;
    out.append(size_t(d.pointPos - n), '0');
  } else {
    out += d.digits.substr(0, size_t(d.pointPos));
    out += '.';
    out += d.digits.substr(size_t(d.pointPos));
  }
  return QString::fromLatin1(out.c_str());
}

namespace {

double roundDecimal(double x, int places, bool halfEven) {
  if (!std::isfinite(x) || x == 0) return x;
  Digits d = toDigits(x);
  if (d.digits.empty()) return 0;
  // Number of digits kept: those before the point plus `places`.
  const int keep = d.pointPos + places;
  const int n = int(d.digits.size());
  if (keep >= n) return parse(shortest(x).toStdString());
  std::string kept;
  bool roundUp = false;
  if (keep < 0) {
    return 0.0;  // far below the rounding position
  }
  kept = d.digits.substr(0, size_t(keep));
  const char first = d.digits[size_t(keep)];
  const bool restNonZero = d.digits.find_first_not_of('0', size_t(keep) + 1) != std::string::npos;
  if (first > '5')
    roundUp = true;
  else if (first == '5') {
    if (restNonZero || !halfEven)
      roundUp = true;
    else {
      const int lastKept = kept.empty() ? 0 : kept.back() - '0';
      roundUp = (lastKept % 2) == 1;
    }
  }
  int pointPos = d.pointPos;
  if (roundUp) {
    int i = int(kept.size()) - 1;
    while (i >= 0 && kept[size_t(i)] == '9') {
      kept[size_t(i)] = '0';
      --i;
    }
    if (i < 0) {
      kept.insert(kept.begin(), '1');
      ++pointPos;
    } else
      kept[size_t(i)]++;
  }
  if (kept.empty() || kept.find_first_not_of('0') == std::string::npos) return 0.0;
  // Rebuild as "0.<kept>e<pointPos>".
  std::string text = (d.negative ? "-0." : "0.") + kept + "e" + std::to_string(pointPos);
  return parse(text);
}

}  // namespace

// Most values are nowhere near a half: then rounding the binary value gives what rounding
// its decimal reading gives, and the digit work is skipped. The margin covers the error of
// the scaling and the difference between x and its 15-digit decimal reading.
double roundHalfEven(double x, int places) {
  static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  if (std::isfinite(x) && x != 0 && places >= 0 && places <= 9) {
    const double scale = kPow10[places];
    const double y = x * scale;
    if (std::fabs(y) < 1e12) {
      const double floor = std::floor(y);
      const double fraction = y - floor;
      if (std::fabs(fraction - 0.5) > 1e-9 + std::fabs(y) * 1e-13) {
        const double rounded = fraction < 0.5 ? floor : floor + 1;
        return rounded == 0 ? 0.0 : rounded / scale;
      }
    }
  }
  return roundDecimal(x, places, true);
}

namespace detail {
double roundHalfEvenByDigits(double x, int places) { return roundDecimal(x, places, true); }
}  // namespace detail

double roundHalfAway(double x, int places) { return roundDecimal(x, places, false); }

qint64 scaledFromText(const QString& input, int places, bool* ok) {
  if (ok) *ok = false;
  if (places < 0 || places > 18) return 0;
  const QString t = input.trimmed();
  if (t.isEmpty()) return 0;
  int i = 0;
  bool negative = false;
  if (t[0] == u'-' || t[0] == u'+') {
    negative = t[0] == u'-';
    i = 1;
  }
  std::string intPart, fracPart;
  bool seenPoint = false;
  for (; i < t.size(); ++i) {
    const QChar c = t[i];
    if (c == u'.') {
      if (seenPoint) return 0;
      seenPoint = true;
    } else if (c >= u'0' && c <= u'9') {
      (seenPoint ? fracPart : intPart) += char(c.unicode());
    } else {
      return 0;
    }
  }
  if (intPart.empty() && fracPart.empty()) return 0;
  std::string kept = intPart + fracPart.substr(0, std::min<size_t>(fracPart.size(), size_t(places)));
  kept.append(size_t(std::max(0, places - int(fracPart.size()))), '0');
  const std::string rest = fracPart.size() > size_t(places) ? fracPart.substr(size_t(places)) : "";
  size_t lead = kept.find_first_not_of('0');
  kept = lead == std::string::npos ? "0" : kept.substr(lead);
  if (kept.size() > 18) return 0;  // beyond what a 64-bit scaled value holds safely
  qint64 value = std::stoll(kept);
  if (!rest.empty()) {
    const bool tail = rest.find_first_not_of('0', 1) != std::string::npos;
    if (rest[0] > '5' || (rest[0] == '5' && (tail || (value % 2) == 1))) ++value;
  }
  if (ok) *ok = true;
  return negative ? -value : value;
}

}  // namespace decimal
