#pragma once
// The gate of a goods line (ypRk / ypck: a purchase, a sale, and both returns): the one
// way a line is added, changed or deleted. It judges what it is given (the boxes' texts
// as typed, the action, who acts) with the rules 增加, 修改 and 删除 hold a line to, in
// the side's order, and refuses by throwing linegate::Refused with the side's own words;
// then nothing was written. The entry panels call it; the spreadsheet import and the
// branch import call its value rules (valuesRefusal, storedValuesRefusal), which answer
// with the refusal as a value so they can name the row. The batch documents have their
// own gate beside their staging table (goods/batchstore.h, goods/batchcheckout.h), built
// from the same rules.
//
//   try {
//     const linegate::Written w = linegate::addLine(conn, actor, trade::Direction::Out, false, typed);
//   } catch (const linegate::Refused& r) { ... r.refusal().field ... }

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "core/gate.h"
#include "goods/entrystore.h"
#include "goods/rules_debt.h"
#include "goods/rules_product.h"

namespace linegate {

// The box a refusal is about: the window puts the focus there, or empties it.
enum class Field { None, Code, Quantity, Paid };

struct Refusal {
  QString message;  // empty: no refusal
  gate::Box box = gate::Box::Notice;
  Field field = Field::None;
  // A return whose offset exceeds the partner's debt: the amounts it may carry, and the
  // debt it was held to (re-read as the line was judged).
  std::optional<trade::OffsetAmounts> corrected;
  std::optional<double> partnerDebt;
  bool refuses() const { return !message.isEmpty(); }
};

class Refused : public gate::Refused {
 public:
  explicit Refused(Refusal refusal)
      : gate::Refused(refusal.message, refusal.box), refusal_(std::move(refusal)) {}
  const Refusal& refusal() const { return refusal_; }

 private:
  Refusal refusal_;
};

// Throws Refused when `refusal` refuses.
void refuseIf(const Refusal& refusal);

// A line as the panel's boxes hold it: the numbers as typed (full-width digits and points
// taken as their half-width forms), positive on a return.
struct TypedLine {
  trade::ProductKey key;
  QString quantity;
  QString price;
  QString total;  // empty: price x quantity
  QString paid;   // empty on a goods line: the total when nothing is owed, else refused
  // The panel shows nothing owed: an empty paid amount is the total.
  bool paidInFullWhenEmpty = true;
  QString clerk;
  QDate date;
  QString warehouse;
  QString partner;
  QString memo;
};

// A number as an amount or quantity box takes it: digits and the point (the full-width
// points an input method types count as the point), no sign, at most 4 decimals, below
// the bound. The message naming `field`, or empty.
QString boxNumberError(const QString& field, const QString& text);
// The value of such a text, whatever its decimals (while it is typed); nothing when it is
// no number.
std::optional<double> boxNumber(const QString& text);

enum class Action { Add, Change, Delete };

// The rights alone: the side's granting right (采购进货 / 销售出货), and for a change or a
// delete the right to change records. For a window that greys a button early.
QString rightsRefusal(const gate::Actor& actor, trade::Direction direction, Action action);

// What was written.
struct Written {
  qint64 id = 0;
  entry::EntryLine line;              // amounts positive, the date used
  std::optional<double> partnerDebt;  // a return: the partner's debt re-read before the write
};

// 增加: the checks in the side's order (goods/entrywords.h), then the line and, when the
// partner it names has no row of the side's type, that partner, in one transaction.
Written addLine(db::Connection& conn, const gate::Actor& actor, trade::Direction direction, bool isReturn,
                const TypedLine& line);

// 修改 of the stored line `id`: the same checks with the stored line's own stock and
// offset counted back; a fixed clerk keeps the clerk the line has or writes his own.
Written changeLine(db::Connection& conn, const gate::Actor& actor, trade::Direction direction, qint64 id,
                   bool isReturn, const TypedLine& line);

// 删除 of stored lines: the rights, own records, and no stock left below zero by their
// going together (with the shop switch on). Empty when they may go.
Refusal deletionRefusal(db::Connection& conn, const gate::Actor& actor, trade::Direction direction,
                        const std::vector<qint64>& ids);
// The same judgement, then the lines deleted in one transaction.
void deleteLines(db::Connection& conn, const gate::Actor& actor, trade::Direction direction,
                 const std::vector<qint64>& ids);

// A goods line that comes as values (a workbook's row), signed as it is stored (a
// return's quantity, total, paid and owed negative), each number named by its column.
struct ValueLine {
  struct Number {
    QString field;  // the column's name, for the message
    QString text;   // empty: not given
  };
  Number quantity, price, total, paid, owed;
  QString clerk;
  QString clerkField;
  QString partner;
  QString partnerField;
};
// The rules a line holds whatever door it came through: the side's granting right and a
// fixed clerk's own name, numbers below the bound with at most 4 decimals (a total may
// be the exact product of price and quantity, a paid amount the total), a quantity
// other than 0, and the names of the clerk and the partner. Texts that are no number at
// all, or lie past the bound, are left to the caller's own conversion. Empty when the
// line may be written.
QString valuesRefusal(const gate::Actor& actor, trade::Direction direction, const ValueLine& line);

// The same number rules for a line read from another database file, its amounts as
// stored (NULL: not given): the first column that breaks them and why ("最多只能有4位小数"),
// or nothing. A stored line of quantity 0 is taken as it is.
struct StoredAmounts {
  std::optional<double> quantity, price, total, paid, owed;
  QString quantityColumn, priceColumn;  // 入库数量, 入库单价 / 出库数量, 出库单价
};
struct StoredFault {
  QString column;
  QString why;
};
std::optional<StoredFault> storedValuesRefusal(const StoredAmounts& amounts);

// A total as a door may write it: a number below the bound with at most 4 decimals, or
// exactly price x quantity (what the panels fill in; the product of two 4-decimal numbers
// is held exactly by the running sums). The message naming `field`, or empty.
QString totalError(const QString& field, const QString& total, const QString& price, const QString& quantity);

}  // namespace linegate
