#include "goods/rules_repayment.h"

#include <cmath>
#include <unordered_map>

#include "core/fieldrules.h"
#include "core/messagetexts.h"
#include "goods/money.h"
#include "platform/db/dates.h"
#include "platform/db/query.h"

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
  // A typed amount of at most 4 decimals (a fifth is refused, never dropped) below the
  // bound the sums hold.
  const fieldrules::CheckedNumber typed = fieldrules::checkedNumber(QStringLiteral("还款金额"), amountText);
  if (!typed.value) {
    plan.refusal = typed.error;
    return plan;
  }
  const qint64 amount = money::unitsOf(*typed.value) * kMicrosPerScaled;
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

namespace {

// A listed line as stored now, with what its journal row copies.
struct StoredLine {
  RepaymentLine line;
  db::Params journal;  // PeoHYcode, djh, spmc, spgg, spbm, rq
};

StoredLine storedLine(db::Connection& conn, const GoodsTable& t, qint64 id, bool ticked) {
  db::Query q(&conn);
  q.open(QStringLiteral(
             "select 欠款金额, 已付金额, %1, 单据号, 商品名称, 商品规格, 商品编码, %2 from %3 where ID=?")
             .arg(t.partner, t.date, t.table),
         {id});
  gate::refuseIf(q.isEmpty() ? texts::kNoRow : QString());
  q.first();
  return {{id, ticked, q.field(0).asFloat(), q.field(1).asFloat()},
          {q.field(2).value(), q.field(3).value(), q.field(4).value(), q.field(5).value(), q.field(6).value(),
           q.field(7).value()}};
}

}  // namespace

std::vector<LinePayment> Repay(db::Connection& conn, const Repayment& r, const gate::Actor& actor) {
  gate::refuseIf(actor.rights.FNoRepayment ? texts::kNoEditRight : QString());
  const QString handler = r.handler.trimmed(), remark = r.remark.trimmed();
  gate::refuseIf(gate::fixedClerkError(actor, QStringLiteral("经手人"), handler), gate::Box::Notice,
                 QStringLiteral("JSR"));
  gate::refuseIf(fieldrules::nameError(fieldrules::NameKind::Plain, QStringLiteral("经手人员"), handler),
                 gate::Box::Notice, QStringLiteral("JSR"));
  // Both go into every journal row: refused before any line is paid.
  gate::refuseIf(fieldrules::lengthError(conn, QStringLiteral("hkjl"), QStringLiteral("JSR"),
                                         QStringLiteral("经手人员"), handler),
                 gate::Box::Notice, QStringLiteral("JSR"));
  gate::refuseIf(fieldrules::lengthError(conn, QStringLiteral("hkjl"), QStringLiteral("bz"),
                                         QStringLiteral("还款备注"), remark),
                 gate::Box::Notice, QStringLiteral("bz"));
  const GoodsTable& t = goodsTable(r.direction);
  db::Transaction tx(conn);
  std::vector<RepaymentLine> lines;
  std::unordered_map<qint64, db::Params> journalOf;
  for (const auto& [id, ticked] : r.lines) {
    StoredLine stored = storedLine(conn, t, id, ticked);
    lines.push_back(stored.line);
    journalOf[id] = std::move(stored.journal);
  }
  const RepaymentPlan plan = PlanRepayment(r.direction, r.debtorsListed, lines, r.amountText);
  gate::refuseIf(plan.refusal, gate::Box::Notice, QStringLiteral("HKJE"));
  const QString kind =
      r.direction == Direction::In ? QStringLiteral("还供货商款") : QStringLiteral("客户还款");
  const QString day = db::dateText(r.date);
  for (const LinePayment& p : plan.payments) {
    const db::Params& j = journalOf.at(p.id);
    conn.execute(
        QStringLiteral("insert into hkjl (PeoHYcode, djh, HKRQ, HKJE, HDLX, JSR, spmc, spgg, spbm, rq, "
                       "bz) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {j[0], j[1], day, p.appliedText(), kind, handler, j[2], j[3], j[4], j[5], remark});
    conn.execute(
        QStringLiteral("update %1 set 已付金额 = ?, 欠款金额 = ?, 是否还款 = 0 where ID = ?").arg(t.table),
        {p.paid(), p.owed(), p.id});
  }
  tx.commit();
  return plan.payments;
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
