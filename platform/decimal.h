#pragma once
// Decimal helpers shared by the database functions and the money rules.
// Doubles are read through their shortest 15-significant-digit decimal text, so that
// 2.675 rounds as the decimal 2.675 a user typed, not as the binary 2.67499999...

#include <QString>
#include <string_view>

namespace decimal {

// The number at the start of the text (leading blanks and '+' allowed), 0 when there is
// none. Independent of the process locale.
double parse(std::string_view text);

// Shortest decimal text of x: at most 15 significant digits, no exponent, no trailing
// zeros, never "-0"; 10 gives "10", 0.1+0.2 gives "0.3".
QString shortest(double x);

// x rounded to `places` decimals (may be negative), halves to even on the decimal value.
double roundHalfEven(double x, int places);

namespace detail {
// The same rounding done on the decimal digits every time (the reference for tests).
double roundHalfEvenByDigits(double x, int places);
}  // namespace detail
// The same with halves rounded away from zero (as the display format of numbers does).
double roundHalfAway(double x, int places);

// Decimal text of a value scaled by 10^places, as an exact integer, halves to even.
// Accepts an optional sign, digits and one '.'; ok is false for anything else, and for
// places outside 0..18 or a result beyond 18 digits.
qint64 scaledFromText(const QString& text, int places, bool* ok);

}  // namespace decimal
