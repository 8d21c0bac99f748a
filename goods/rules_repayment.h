#pragma once
// Paying back a partner's debt over the lines ticked in the repayment window: the checks
// of the typed amount and the walk that decides, line by line in the order listed, what
// each ticked line is paid. Nothing here touches the database; the window writes the
// result in one transaction.

#include "goods/rules_product.h"

#include <QString>

#include <vector>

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
// amount. An amount not above 0 is refused before the walk.
RepaymentPlan PlanRepayment(Direction direction, bool debtorsListed, const std::vector<RepaymentLine>& lines,
                            const QString& amountText);

// A 6-decimal scaled amount written with six decimals ("-0.000001", "200.000000").
QString microsText(qint64 micros);

}  // namespace trade
