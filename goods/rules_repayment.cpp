#include "goods/rules_repayment.h"

#include <cmath>

#include "goods/money.h"
#include "platform/decimal.h"

namespace trade {

namespace {

constexpr qint64 kMicrosPerScaled = 100;  // 6 decimals over 4
constexpr qint64 kTolerance = 1;          // 0.000001: a rest this close to the owed amount pays it in full

// A 6-decimal amount rounded to 4 decimals, halves to even.
qint64 microsToScaled(qint64 micros) {
  const bool negative = micros < 0;
  const qint64 m = negative ? -micros : micros;
  qint64 q = m / kMicrosPerScaled;
  const qint64 r = m % kMicrosPerScaled;
  if (r > kMicrosPerScaled / 2 || (r == kMicrosPerScaled / 2 && q % 2 == 1)) ++q;
  return negative ? -q : q;
}

QString partnerWord(Direction direction) {
  return direction == Direction::In ? QStringLiteral("供货商") : QStringLiteral("客户");
}

}  // namespace

double LinePayment::paid() const { return money::fromUnits(paidScaled); }
double LinePayment::owed() const { return money::fromUnits(owedScaled); }
QString LinePayment::appliedText() const { return microsText(appliedMicros); }

QString microsText(qint64 micros) {
  const bool negative = micros < 0;
  const quint64 m = negative ? quint64(-(micros + 1)) + 1 : quint64(micros);
  const QString text = QStringLiteral("%1.%2").arg(m / 1000000).arg(m % 1000000, 6, 10, QLatin1Char('0'));
  return negative ? QLatin1Char('-') + text : text;
}

RepaymentPlan PlanRepayment(Direction direction, bool debtorsListed, const std::vector<RepaymentLine>& lines,
                            const QString& amountText) {
  RepaymentPlan plan;
  if (!debtorsListed) {
    plan.refusal = QStringLiteral("没有需要还款的") + partnerWord(direction);
    return plan;
  }
  if (lines.empty()) {
    plan.refusal = QStringLiteral("表格记录为空，不能还款");
    return plan;
  }
  if (amountText.isEmpty()) {
    plan.refusal = QStringLiteral("请输入还款金额");
    return plan;
  }
  bool ok = false;
  const qint64 amount = decimal::scaledFromText(money::normaliseDecimalPoint(amountText.trimmed()), 6, &ok);
  if (!ok) {
    plan.refusal = QStringLiteral("还款金额输入有误,应为数字！");
    return plan;
  }
  // A zero amount would pay nothing and still report success, and so would one below the
  // money unit, which no line can take; a negative one would move the amounts the wrong way.
  if (amount < kMicrosPerScaled) {
    plan.refusal = QStringLiteral("还款金额应大于0！");
    return plan;
  }

  qint64 tickedTotal = 0;
  qint64 listedTotal = 0;
  for (const RepaymentLine& l : lines) {
    const qint64 owed = money::unitsOf(l.owed);
    listedTotal += owed;
    if (l.ticked) tickedTotal += owed;
  }
  if (tickedTotal == 0) {
    plan.refusal = QStringLiteral("请勾取需要还款的记录");
    return plan;
  }
  if (amount > listedTotal * kMicrosPerScaled) {
    plan.refusal = QStringLiteral("您输入的还款金额大于该客户的累计欠款金额") +
                   money::scaledText(listedTotal) + QStringLiteral(",请重新输入还款金额");
    return plan;
  }
  if (amount > tickedTotal * kMicrosPerScaled) {
    plan.refusal = QStringLiteral("您输入的还款金额大于已勾取记录的累计欠款金额") +
                   money::scaledText(tickedTotal) + QStringLiteral("，请重新输入还款金额");
    return plan;
  }

  qint64 rest = amount;
  for (const RepaymentLine& l : lines) {
    if (rest == 0 || !l.ticked) continue;
    const qint64 owed4 = money::unitsOf(l.owed);
    if (owed4 < 0) continue;  // a return line stays as it is
    const qint64 paid4 = money::unitsOf(l.paid);
    const qint64 owed = owed4 * kMicrosPerScaled;
    LinePayment p;
    p.id = l.id;
    if (std::llabs(rest) > std::llabs(owed) || std::llabs(rest - owed) <= kTolerance) {
      p.paidScaled = paid4 + owed4;
      p.owedScaled = 0;
      p.appliedMicros = owed;
      rest -= owed;
      // What is left within the tolerance was this line's: it must not reach the next one.
      if (std::llabs(rest) <= kTolerance) rest = 0;
    } else {
      // The line keeps 4 decimals: what moves is the rest rounded so, and the journal
      // records that, not the digits that could not move.
      p.paidScaled = microsToScaled(paid4 * kMicrosPerScaled + rest);
      const qint64 moved = p.paidScaled - paid4;
      p.owedScaled = owed4 - moved;
      p.appliedMicros = moved * kMicrosPerScaled;
      rest = 0;
      if (moved == 0) continue;
    }
    plan.payments.push_back(p);
  }
  return plan;
}

QString DebtUnitsSql() {
  // round(x, 4) halves to even on the decimal digits, as money::unitsOf does; the outer
  // round makes the scaled value a whole number before it is taken as an integer.
  return QStringLiteral("sum(cast(round(round(欠款金额, 4) * 10000, 0) as integer))");
}

QString OwesSomethingCondition(Direction direction) {
  const GoodsTable& t = goodsTable(direction);
  return QStringLiteral("%1 in (select %1 from %2 group by %1 having %3 <> 0)")
      .arg(t.partner, t.table, DebtUnitsSql());
}

QStringList Debtors(db::Connection& conn, Direction direction) {
  const GoodsTable& t = goodsTable(direction);
  return conn.textColumn(
      QStringLiteral("select %1 from %2 group by %1 having %3 <> 0").arg(t.partner, t.table, DebtUnitsSql()),
      {}, db::Connection::Blanks::Skip);
}

bool HasDebtors(db::Connection& conn, Direction direction) {
  const GoodsTable& t = goodsTable(direction);
  return conn
      .scalar(QStringLiteral("select 1 from %1 group by %2 having %3 <> 0 limit 1")
                  .arg(t.table, t.partner, DebtUnitsSql()))
      .isValid();
}

std::optional<qint64> PartnerDebtUnits(db::Connection& conn, Direction direction, const QString& partner) {
  const GoodsTable& t = goodsTable(direction);
  const QVariant units = conn.scalar(
      QStringLiteral("select %3 from %1 where %2 = ? group by %2").arg(t.table, t.partner, DebtUnitsSql()),
      {partner});
  if (!units.isValid()) return std::nullopt;
  return units.isNull() ? 0 : units.toLongLong();
}

}  // namespace trade
