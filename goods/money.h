#pragma once
// Money and quantities as the trade rules compute them: typed amounts are taken to
// 4 decimal places from their decimal text (ties to even), debts and offsets are compared
// after rounding to 6 decimals, and every number shown to the user is in the shortest
// decimal form.

#include <QString>
#include <optional>

namespace money {

constexpr int kPlaces = 4;
constexpr qint64 kScale = 10000;

// Maps the full-width points a Chinese input method types ("。", "．") to ".".
QString normaliseDecimalPoint(const QString& text);

// The amount text scaled to 4 decimals as an exact integer, halves to even on the
// decimal digits as written ("0.00015" -> 2, "1.00005" -> 10000, "1.00015" -> 10002).
// Empty for a text that is not a plain decimal number (the caller normalises the point).
std::optional<qint64> scaled(const QString& text);

// A scaled amount written in the shortest decimal form ("65000" -> "6.5", 0 -> "0").
QString scaledText(qint64 scaledAmount);

// A double written in the shortest decimal form.
QString shown(double x);

// A stored amount as whole 0.0001 units, read through its shortest decimal text (so
// 0.1 is 1000 exactly), and back. Sums of units are exact.
qint64 unitsOf(double x);
double fromUnits(qint64 units);

double round4(double x);
double round6(double x);

// -1, 0 or 1 after rounding both sides to 6 decimals.
int compare6(double a, double b);

// The value of an amount text, or nothing when it is not a number.
std::optional<double> value(const QString& text);

// A line total: price x quantity exactly as typed (neither is taken to 4 decimals
// first), in the shortest decimal form: "0.33333" x "3" gives "0.99999", "0.0125" x "0.5"
// gives "0.00625". Full-width points count as the point. Nothing when either text is not
// a plain decimal number.
std::optional<QString> lineTotal(const QString& price, const QString& quantity);

}  // namespace money
