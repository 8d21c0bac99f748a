/*
 * Makes document numbers from a date, a four-digit daily sequence and a capital letter, with the
 * date and the letter taken from a replaceable source. The next sequence is one past the highest
 * sequence already stored for today. That maximum is read in one query over the direction's table
 * and its staging table.
 */
#include "goods/rules_billnumber.h"

#include <QRandomGenerator>

namespace trade {

BillNumberSource BillNumberSource::system() {
  return {[] { return QDate::currentDate(); }, [] { return int(QRandomGenerator::global()->bounded(26)); }};
}

QString billNumberText(const QDate& date, int sequence, QChar letter) {
  // The yyyyMMdd date is eight characters, so the four padded digits (7 gives "0007") start at
  // character 9, where lastSequence reads them back.
  return date.toString(QStringLiteral("yyyyMMdd")) +
         QStringLiteral("%1").arg(sequence, 4, 10, QLatin1Char('0')) + letter;
}

namespace {

int lastSequence(db::Connection& conn, Direction kind, const QDate& today) {
  const GoodsTable& t = goodsTable(kind);
  // GLOB is case-sensitive and matches the whole value: the date, four digits, one capital.
  const QString pattern =
      today.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("[0-9][0-9][0-9][0-9][A-Z]");
  const QVariant last = conn.scalar(QStringLiteral("SELECT MAX(CAST(substr(单据号, 9, 4) AS INTEGER)) FROM ("
                                                   "SELECT 单据号 FROM %1 WHERE 单据号 GLOB ? UNION ALL "
                                                   "SELECT 单据号 FROM %2 WHERE 单据号 GLOB ?)")
                                        .arg(t.table, t.staging),
                                    {pattern, pattern});
  // MAX over no matching rows is NULL, read as 0, so the first number of a day has sequence 1.
  return last.isValid() && !last.isNull() ? last.toInt() : 0;
}

}  // namespace

BillNumberResult NewBillNumber(db::Connection& conn, Direction kind, const BillNumberSource& source) {
  const QDate today = source.today();
  const int sequence = lastSequence(conn, kind, today) + 1;
  if (sequence > kMaxDailySequence) {
    return {{}, QStringLiteral("今天的单据号已用完（%1个），不能再生成新的单据号！").arg(kMaxDailySequence)};
  }
  // The letter index is clamped to 0..25, so any source value gives a capital from A to Z.
  const int letter = qBound(0, source.letterIndex(), 25);
  return {billNumberText(today, sequence, QChar(u'A' + letter)), {}};
}

QStringList NewBillNumbers(db::Connection& conn, Direction kind, int count, const BillNumberSource& source) {
  const QDate today = source.today();
  const int first = lastSequence(conn, kind, today) + 1;
  QStringList numbers;
  // Stops after `count` numbers or at 9999, whichever comes first; a count of 0 or less gives an
  // empty list. Each number draws its own letter.
  for (int sequence = first; sequence < first + count && sequence <= kMaxDailySequence; ++sequence)
    numbers << billNumberText(today, sequence, QChar(u'A' + qBound(0, source.letterIndex(), 25)));
  return numbers;
}

}  // namespace trade
