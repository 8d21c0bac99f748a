#pragma once
// Document numbers 单据号: the date as yyyymmdd, the day's four-digit sequence and one
// random capital letter. Purchases and sales number independently; staged lines of a
// batch document being entered keep their number taken.

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

#include "goods/rules_product.h"
#include "platform/db/connection.h"

namespace trade {

// Where the date and the letter come from; tests replace both.
struct BillNumberSource {
  std::function<QDate()> today;
  std::function<int()> letterIndex;  // 0..25, 'A' + index
  static BillNumberSource system();
};

constexpr int kMaxDailySequence = 9999;

struct BillNumberResult {
  QString number;   // empty when no number could be made
  QString message;  // why not
  bool ok() const { return !number.isEmpty(); }
};

// "yyyymmdd" + four digits + letter.
QString billNumberText(const QDate& date, int sequence, QChar letter);

// The next number of the day for purchases (In: ypRk and ypRktemp) or sales (Out: ypck
// and ypcktemp). Only stored numbers of exactly that form count for the sequence, so a
// stray value cannot block numbering; past 9999 no number is made.
BillNumberResult NewBillNumber(db::Connection& conn, Direction kind,
                               const BillNumberSource& source = BillNumberSource::system());

// `count` numbers that follow one another, for documents made at once before any is
// stored; fewer when the day's sequence runs out.
QStringList NewBillNumbers(db::Connection& conn, Direction kind, int count,
                           const BillNumberSource& source = BillNumberSource::system());

}  // namespace trade
