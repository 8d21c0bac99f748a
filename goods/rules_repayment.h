#pragma once
// Paying back a partner's debt over the lines ticked in the repayment window: the checks
// of the typed amount and the walk that decides, line by line in the order listed, what
// each ticked line is paid (no database here; the window writes the result in one
// transaction); and who owes anything at all, debts compared in whole money units.

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

#include "core/gate.h"
#include "goods/rules_product.h"
#include "platform/db/connection.h"

namespace trade {

// A line as the repayment window lists it.
struct RepaymentLine {
  qint64 id = 0;
  bool ticked = false;
  double owed = 0;  // 欠款金额 (negative on a return line)
  double paid = 0;  // 已付金额
};

// What the walk does to one line: its new amounts and the amount applied to it.
struct LinePayment {
  qint64 id = 0;
  qint64 paidScaled = 0;     // new 已付金额, 4 decimals
  qint64 owedScaled = 0;     // new 欠款金额, 4 decimals
  qint64 appliedMicros = 0;  // amount applied, 6 decimals

  double paid() const;
  double owed() const;
  // The journal's HKJE: the amount applied with six decimals ("200.000000").
  QString appliedText() const;
};

struct RepaymentPlan {
  QString refusal;  // the message when the repayment is refused; empty otherwise
  std::vector<LinePayment> payments;
  bool refused() const { return !refusal.isEmpty(); }
};

// RepayPartnerDebt's checks and walk. `debtorsListed` is whether the window offers any
// partner at all; `lines` are the listed lines in the grid's order; `amountText` the typed
// amount. An amount below the money unit 0.0001 (0 and negative ones included) is refused
// before the walk.
RepaymentPlan PlanRepayment(Direction direction, bool debtorsListed, const std::vector<RepaymentLine>& lines,
                            const QString& amountText);

// What 还款 asks: the lines listed, in the window's order, with their ticks; the typed
// amount; the date, handler and remark every journal row gets.
struct Repayment {
  Direction direction = Direction::Out;
  bool debtorsListed = true;                   // the window offers any partner at all
  std::vector<std::pair<qint64, bool>> lines;  // id and tick of each listed line
  QString amountText;
  QDate date;
  QString handler;  // 经手人员
  QString remark;   // 还款备注
};

// The gate of a repayment (RepayPartnerDebt). It refuses (gate::Refused, nothing written)
// a user held from repaying ("您无此权限。"), a fixed handler who is not the user, a
// handler or remark against the name rules or its journal column, a line no longer
// there, and whatever PlanRepayment refuses, judged on the lines' owed and paid amounts
// as stored now. Then it writes every journal row and every paid line in one transaction.
// The payments made.
std::vector<LinePayment> Repay(db::Connection& conn, const Repayment& repayment, const gate::Actor& actor);

// A 6-decimal scaled amount written with six decimals ("-0.000001", "200.000000").
QString microsText(qint64 micros);

// ---- who owes anything ----------------------------------------------------------------
// A partner's debt is summed in whole money units: each line's 欠款金额 counts at 4
// decimals, so lines that cancel out (0.3 − 0.1 − 0.2) owe exactly nothing, and a partner
// owes something exactly when that sum is not 0 (a credit from returns counts).

// SQL: the debt in units of 0.0001 of the lines of one group (one partner).
QString DebtUnitsSql();
// SQL condition on the direction's partner column: the partner owes or is owed something.
QString OwesSomethingCondition(Direction direction);
// The partners of the direction that owe or are owed something, blank names left out.
QStringList Debtors(db::Connection& conn, Direction direction);
// Whether any partner of the direction owes or is owed something: the launcher's test
// ("没有需要还款的客户" / "没有需要还款的供货商" when not).
bool HasDebtors(db::Connection& conn, Direction direction);
// The debt of one partner in units of 0.0001; nothing when it has no lines.
std::optional<qint64> PartnerDebtUnits(db::Connection& conn, Direction direction, const QString& partner);

}  // namespace trade
