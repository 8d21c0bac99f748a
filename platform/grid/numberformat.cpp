/*
 * Formats a number by a picture such as "#,##0.00". parse reads the picture into literal text
 * before and after the digits, digit counts, grouping and percent; formatNumber then rounds the
 * shortest decimal text of the value to the picture, trims and pads the digits, groups the whole
 * part and adds the sign.
 */
#include "platform/grid/numberformat.h"

#include <algorithm>
#include <cmath>

#include "platform/decimal.h"

namespace grid {
namespace {

struct Picture {
  QString prefix;
  QString suffix;
  int minInt = 0;
  int minFrac = 0;
  int maxFrac = 0;
  bool grouping = false;
  bool percent = false;
};

bool isPlaceholder(QChar c) { return c == u'0' || c == u'#' || c == u'.' || c == u','; }

Picture parse(const QString& format) {
  Picture p;
  bool seenDigits = false;
  bool afterPoint = false;
  // Literals before the first placeholder form the prefix; all later ones, even between
  // placeholders, go to the suffix. A quote without its closing partner takes the rest of the
  // picture.
  QString* literal = &p.prefix;
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QChar c = format[i];
    if (c == u'"' || c == u'\'') {
      const qsizetype end = format.indexOf(c, i + 1);
      const qsizetype stop = end < 0 ? format.size() : end;
      literal->append(format.mid(i + 1, stop - i - 1));
      i = stop;
      continue;
    }
    if (isPlaceholder(c)) {
      if (!seenDigits) literal = &p.suffix;
      seenDigits = true;
      if (c == u'.')
        afterPoint = true;
      else if (c == u',')
        p.grouping = p.grouping || !afterPoint;
      else if (afterPoint) {
        ++p.maxFrac;
        if (c == u'0') p.minFrac = p.maxFrac;
      } else if (c == u'0') {
        ++p.minInt;
      }
      continue;
    }
    if (c == u'%') p.percent = true;
    literal->append(c);
  }
  return p;
}

// Adds one unit at the last place of a string of decimal digits; true on overflow.
bool carry(QString& digits) {
  for (qsizetype i = digits.size() - 1; i >= 0; --i) {
    if (digits[i] == u'9') {
      digits[i] = u'0';
      continue;
    }
    digits[i] = QChar(digits[i].unicode() + 1);
    return false;
  }
  return true;
}

}  // namespace

QString formatNumber(double value, const QString& format) {
  if (format.isEmpty() || !std::isfinite(value)) return decimal::shortest(value);
  const Picture p = parse(format);
  const double v = p.percent ? value * 100 : value;
  // The digits of the shortest decimal text, so 2.675 rounds as the decimal a user sees.
  QString text = decimal::shortest(std::fabs(v));
  const qsizetype point = text.indexOf(u'.');
  QString intDigits = point < 0 ? text : text.left(point);
  QString fracDigits = point < 0 ? QString() : text.mid(point + 1);
  if (fracDigits.size() > p.maxFrac) {
    const bool up = fracDigits[p.maxFrac] >= u'5';
    fracDigits.truncate(p.maxFrac);
    // Rounding is half up on the decimal digits: 9.96 with "0.0" keeps 9, which carries to 0 and
    // overflows into the whole part, giving 10.0. With no decimal places the empty fraction
    // carries straight into the whole part.
    if (up && carry(fracDigits) && carry(intDigits)) intDigits.prepend(u'1');
  }
  while (fracDigits.size() > p.minFrac && fracDigits.endsWith(u'0')) fracDigits.chop(1);
  while (fracDigits.size() < p.minFrac) fracDigits.append(u'0');
  while (intDigits.size() > 1 && intDigits.startsWith(u'0')) intDigits.remove(0, 1);
  const auto allZero = [](const QString& d) {
    return std::all_of(d.begin(), d.end(), [](QChar c) { return c == u'0'; });
  };
  const bool zero = allZero(intDigits) && allZero(fracDigits);
  // A lone zero whole part is dropped, then padded to minInt: 0.5 shows as .5 with "#.##" and as
  // 0.5 with "0.##".
  if (intDigits == QLatin1String("0")) intDigits.clear();
  while (intDigits.size() < p.minInt) intDigits.prepend(u'0');
  if (p.grouping)
    for (qsizetype i = intDigits.size() - 3; i > 0; i -= 3) intDigits.insert(i, u',');

  QString out;
  // A negative value that rounds to all zeros gets no minus sign.
  if (v < 0 && !zero) out += u'-';
  out += p.prefix + intDigits;
  if (!fracDigits.isEmpty()) out += u'.' + fracDigits;
  return out + p.suffix;
}

}  // namespace grid
