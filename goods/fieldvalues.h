#pragma once
// Values that come from outside the program (a workbook's cells, another database file)
// as the book stores them in a column: a number is a number a typed amount may be, a date
// a calendar date, a yes/no one of the words for it. One home, so every import refuses
// the same values. UI-free.

#include <QString>
#include <QVariant>
#include <optional>

namespace fieldvalues {

enum class Kind { Text, Number, Date, Boolean };

// The kind of a column by its declared type.
Kind kindOf(const QString& declaredType);

// Numbers are held below 10^10 in magnitude, what the running sums of the goods lines
// (whole units of 0.00000001 in 64 bits) can add up.

// The value a non-empty text stands for in a column of that kind: numbers as typed with
// at most 4 decimals (a fifth is refused, never dropped), dates in the stored form (the time kept when the
// text has one), yes/no as 1 or 0, texts as they are. An invalid QVariant when the text does not convert.
QVariant fromText(Kind kind, const QString& text);

// A value read from another database file, as this book would store it: NULL stays
// NULL; a number column takes a finite number in that range (kept exactly as stored) or
// a text that converts; a date column a text that is a calendar
// date; a text column a text or a number (as its text). Nothing for a value that is none
// of these, a blob among them.
std::optional<QVariant> fromStored(Kind kind, const QVariant& value);

}  // namespace fieldvalues
