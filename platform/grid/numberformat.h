#pragma once
// Display formats of numbers in grid cells and footers, a small picture language:
//   0   a digit always shown (leading or trailing zeros are kept)
//   #   a digit shown only when significant
//   .   the decimal point; the placeholders after it give the least ("0") and most
//       ("0" and "#") decimals shown, the rest is rounded half away from zero
//   ,   anywhere before the point: digits grouped by thousands
//   %   the value is shown multiplied by 100
// Other characters, and text in single or double quotes, are shown as written, before
// or after the digits. "#0.##" shows 3.5 as "3.5", 2 as "2" and 0.004 as "0".
// An empty format shows the shortest decimal form.

#include <QString>

namespace grid {

QString formatNumber(double value, const QString& format);

}  // namespace grid
