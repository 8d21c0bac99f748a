#pragma once
// Field rules: the one place that knows how long a text column may be and whether a typed
// number is one, and words the refusal the way the program's other messages do. Every
// check that runs before a write uses these, so the user hears which field is wrong
// instead of "数据处理失败！" from the engine. UI-free; the widget side is
// widgets/fieldwidgets.h.
//
// Typical use before a write:
//   if (QString m = fieldrules::lengthError(conn, "KhGHS", "PeoContPeoname", "客户姓名", name); !m.isEmpty())
//     return refuse(m);                                  // "客户姓名不能超过10个字符"
//   const auto qty = fieldrules::number(text);
//   if (!qty) return refuse(fieldrules::numberMessage("调拨数量"));  // "调拨数量输入有误,应为数字！"

#include <QList>
#include <QString>
#include <optional>

namespace db {
class Connection;
}

namespace fieldrules {

// The length limit (characters) of a text column as a new file defines it; 0 for a
// column without one (numbers, dates, memo) or a column the schema does not know.
// Table and column names ignore letter case.
int maxLength(const QString& table, const QString& column);

// The same limit as the open file has it: a file brought up from an older release may
// hold a column narrower than a new file's (KhGHS.Peomobil is varchar(20) there). Falls
// back to the schema's limit when the file does not say.
int maxLength(db::Connection& conn, const QString& table, const QString& column);

// "<field>不能超过<limit>个字符".
QString tooLongMessage(const QString& field, int limit);

// Whether `text` is longer than `limit` characters as the engine counts them (a character
// outside the BMP is one); a limit of 0 or less means none. For a caller that looked the
// limit up once for many rows.
bool exceedsLength(const QString& text, int limit);

// Empty when `text` fits the column (or the column has no limit); otherwise the message
// naming `field`. `text` is measured as it will be stored (the caller trims first).
QString lengthError(db::Connection& conn, const QString& table, const QString& column, const QString& field,
                    const QString& text);

// One text bound for a column, with the caption the user knows the field by.
struct TextField {
  QString column;
  QString label;
  QString text;  // as it will be stored (trimmed by the caller)
};

// The message for the first of `fields` that does not fit its column of `table`; empty
// when all fit.
QString firstLengthError(db::Connection& conn, const QString& table, const QList<TextField>& fields);

// A typed number as plain half-width text: the input rules of number() below applied, so
// a caller that reads its own way (money in whole units) sees "１２。５" as "12.5".
// Anything that is no number comes back trimmed but otherwise as typed.
QString halfWidthNumberText(const QString& text);

// A typed number: surrounding blanks ignored, full-width digits and the full-width points
// an input method types ("。", "．") read as their half-width forms, one optional leading
// sign. Empty for anything else: "", ".", "abc", "1.2.3", "1e5".
std::optional<double> number(const QString& text);

// "<field>输入有误,应为数字！".
QString numberMessage(const QString& field);

// Quantities, prices and amounts are held below 10^10 in magnitude (exclusive), what the
// running sums of the goods lines (whole units of 0.00000001 in 64 bits, exact below
// 92233720368) can add up, with 4 decimals at the most. A fifth decimal is refused, never
// dropped.
inline constexpr double kLargestNumber = 1e10;
inline constexpr int kDecimals = 4;

// "<field>最多只能有4位小数！".
QString decimalsMessage(const QString& field);
// "<field>的数值太大，绝对值应小于10000000000！".
QString tooLargeMessage(const QString& field);

// A typed quantity, price or amount: number()'s input rules, at most 4 decimals (trailing
// zeros don't count: "0.10000" is 0.1), below kLargestNumber in magnitude. Either `value`
// or `error`, the message naming the field.
struct CheckedNumber {
  std::optional<double> value;
  QString error;
};
CheckedNumber checkedNumber(const QString& field, const QString& text);

// The same rules for a value that came as a number (a workbook's cell, a staged line, a
// sum of amounts): finite, below kLargestNumber, at most 4 decimals as its shortest
// decimal text has them (0.1 + 0.2 is 0.3). Empty when it may be written.
QString numberValueError(const QString& field, double value);

// Names (user ids and names, partner and warehouse names, the clerks and partners named
// on a line) are told apart by how they look. A character that shows nothing or changes
// how the text around it is shown (control characters, Unicode format characters such as
// the zero-width space and joiners, the direction controls, line and paragraph
// separators, unassigned code points) makes one name look like another.
bool hasInvisibleCharacter(const QString& text);
// "<field>不能含有看不见的字符或格式控制字符" when `text` has one; empty otherwise.
QString invisibleCharacterError(const QString& field, const QString& text);

// The words the program itself gives a meaning in name lists: "所有仓库" (no warehouse
// condition in every search list) and "总仓库" (the main warehouse) as a warehouse name;
// "超级用户" (the built-in user) as a user id. A name is taken for the word it shows:
// letter case, blanks, full-width forms, and every character that draws nothing of its
// own (format characters, combining and enclosing marks, variation selectors, the
// grapheme joiner) are looked through. Empty when the name is free; otherwise the message
// naming the field.
QString reservedWarehouseNameError(const QString& field, const QString& name);
QString reservedUserIdError(const QString& field, const QString& id);

// A warehouse as a record names it (a transfer's source, a partner's or a book row's
// warehouse): "总仓库" itself is the main warehouse and may be named, a name that only
// looks like it may not, nor "所有仓库" in any form. Empty when the name may be written.
QString namedWarehouseError(const QString& field, const QString& name);

// The name rules of a field in one call: the invisible characters first, then (for the
// kinds that have them) the reserved words. Warehouse is the register's own name (never
// "总仓库"); NamedWarehouse a warehouse a record names.
enum class NameKind { Plain, Warehouse, NamedWarehouse, UserId };
QString nameError(NameKind kind, const QString& field, const QString& text);

// What a name shows, for comparing it with a reserved word: compatibility forms folded
// (full-width letters), lower case, and the characters above that draw nothing removed.
QString shownForm(const QString& name);

}  // namespace fieldrules
