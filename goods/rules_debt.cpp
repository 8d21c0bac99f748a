/*
 * Computes owed amounts, partner debts and the offset of a return against a partner's debt, and
 * builds the debt texts of the entry panels. Typed amounts are read through money::scaled or
 * money::value. Debts and offsets are doubles, compared and rounded at 6 decimals, and every
 * number shown goes through money::shown. PartnerDebt is the only function here that reads the
 * database.
 */
#include "goods/rules_debt.h"

#include <cmath>

#include "goods/money.h"
#include "platform/decimal.h"

namespace trade {

namespace {

bool isIn(Direction d) { return d == Direction::In; }

// The owed label's text: "0" when empty; zero in any spelling counts as nothing owed.
QString owedOrZero(const QString& owedLabel) {
  const QString o = owedLabel.trimmed();
  return o.isEmpty() ? QStringLiteral("0") : o;
}

bool isZero(const QString& amount) {
  const std::optional<qint64> s = money::scaled(amount);
  // A text that is not a number does not count as zero, so the debt texts still show the owed line
  // for it.
  return s && *s == 0;
}

// A text that is not a number counts as 0 in the offset arithmetic.
double valueOrZero(const QString& text) { return money::value(text).value_or(0.0); }

}  // namespace

const QString kDebtLineBreak = QStringLiteral("\n");

std::optional<QString> LineOwedAmount(const QString& total, const QString& paid) {
  const std::optional<qint64> t = money::scaled(total);
  const std::optional<qint64> p = money::scaled(paid);
  if (!t || !p) return std::nullopt;
  // Scaled integers subtract exactly: "10.5" - "3.25" gives 105000 - 32500 = 72500, written
  // "7.25"; an overpayment gives "0".
  const qint64 owed = *t - *p;
  return owed > 0 ? money::scaledText(owed) : QStringLiteral("0");
}

double PartnerDebt(db::Connection& conn, Direction direction, const QString& partner,
                   std::optional<qint64> exceptLineId) {
  const GoodsTable& t = goodsTable(direction);
  QString sql = QStringLiteral("SELECT ROUND(SUM(欠款金额), 4) FROM %1 WHERE %2 = ?").arg(t.table, t.partner);
  // The partner name is trimmed before it is bound; SUM over no lines is NULL, which gives 0
  // below.
  db::Params params{partner.trimmed()};
  if (exceptLineId) {
    sql += QStringLiteral(" AND ID <> ?");
    params << *exceptLineId;
  }
  const QVariant v = conn.scalar(sql, params);
  return v.isValid() && !v.isNull() ? v.toDouble() : 0.0;
}

OffsetAmounts DebtOffset(const QString& total, double debt) {
  OffsetAmounts a;
  a.total = total.trimmed().isEmpty() ? QStringLiteral("0") : total;
  const double t = money::round6(valueOrZero(a.total));
  double paid = 0;
  if (debt > 0) {
    // Total 80 against debt 50 gives paid 30 and owed 50; total 40 against debt 50 leaves paid 0
    // and owed 40.
    if (money::compare6(t, debt) > 0) paid = money::round6(t - money::round6(debt));
    a.paid = money::shown(paid);
  } else {
    // With no debt to set off, the whole total is paid back and owed comes out as 0.
    paid = valueOrZero(a.total);
    a.paid = a.total;
  }
  a.owed = money::shown(money::round6(t - paid));
  return a;
}

OffsetAmounts PurchaseDocumentDebtOffset(const QString& total, double debt) {
  OffsetAmounts a = DebtOffset(total, debt);
  const double t = money::round6(valueOrZero(a.total));
  // The refund is recomputed only when the debt is above 0 and the total exceeds it; otherwise
  // DebtOffset's amounts stand.
  if (debt <= 0 || money::compare6(t, debt) <= 0) return a;
  const double refund = money::round6(decimal::roundHalfAway(t, 2) - debt);
  a.paid = money::shown(refund);
  // The refund uses the total rounded to 2 decimals, but owed subtracts it from the full total, so
  // owed can differ from the debt by that rounding.
  a.owed = money::shown(money::round6(t - refund));
  return a;
}

OffsetAmounts NoDebtOffset(const QString& total) { return {total, total, QStringLiteral("0")}; }

std::optional<OffsetRefusal> ReturnOffsetLimitCheck(Direction direction, const QString& total,
                                                    const QString& owed, double partnerDebt,
                                                    double editedRowOwed) {
  // A partner in credit (debt below 0) leaves nothing to set off, not a negative limit:
  // a negative limit would refuse every return to that partner.
  const double limit = std::max(0.0, money::round6(money::round6(partnerDebt) + std::fabs(editedRowOwed)));
  const QString o = owedOrZero(owed);
  // The sign of the owed amount is ignored. With debt 50 and an edited row owing -20, the limit is
  // 70, so an owed 80 is refused.
  if (money::compare6(std::fabs(valueOrZero(o)), limit) <= 0) return std::nullopt;
  const QString who = isIn(direction) ? QStringLiteral("大于该供货商的累计欠款金额")
                                      : QStringLiteral("大于该客户的累计欠款金额");
  OffsetRefusal r;
  r.message = QStringLiteral("此记录的欠款金额(抵扣欠款)") + o + who + money::shown(limit) +
              QStringLiteral("，系统将自动产生正确的欠款金额");
  const double t = money::round6(valueOrZero(total));
  // The corrected amounts keep the total, set owed to the limit and pay back the rest.
  r.corrected = {total, money::shown(money::round6(t - limit)), money::shown(limit)};
  return r;
}

QString PartnerDebtText(Direction direction, double debt) {
  // A debt within half a millionth of 0 gives an empty text.
  if (money::compare6(debt, 0) == 0) return {};
  return (isIn(direction) ? QStringLiteral("该供货商欠款:") : QStringLiteral("该客户欠款:")) +
         money::shown(debt);
}

QString DebtText(Direction direction, bool returnMode, const QString& owedLabel, double partnerOwed) {
  const QString o = owedOrZero(owedLabel);
  const QString p = money::shown(partnerOwed);
  QString first;
  QString second;
  if (returnMode) {
    // In return mode the two directions' first labels differ only in their colon: ASCII for In,
    // full-width for Out.
    first = isIn(direction) ? QStringLiteral("本单退货抵扣欠款:") : QStringLiteral("本单退货抵扣欠款：");
    second = isIn(direction) ? QStringLiteral("该供货商原有欠款：") : QStringLiteral("该客户原有欠款：");
  } else {
    first = QStringLiteral("本单欠款:");
    second = isIn(direction) ? QStringLiteral("该供货商原有欠款:") : QStringLiteral("该客户原有欠款:");
  }
  // When owed is zero in any spelling ("0", "0.00"), only the partner's line is shown.
  if (isZero(o)) return second + p;
  return first + o + kDebtLineBreak + second + p;
}

RowDebtText DebtTextOfRow(Direction direction, double rowOwed, const QString& owedLabel,
                          double debtWithoutRow) {
  const double r = money::round6(rowOwed);
  RowDebtText out;
  out.total = money::round6(r + debtWithoutRow);
  // A negative row owed amount marks a return row, which gets the return labels and shows the
  // offset button; a row owing 0 counts as a normal row.
  out.offsetButtonVisible = r < 0;
  const QString o = owedOrZero(owedLabel);
  const QString t = money::shown(out.total);
  QString first;
  QString second;
  if (r >= 0) {
    first = QStringLiteral("本单欠款:");
    second = isIn(direction) ? QStringLiteral("该供货商累计欠款:") : QStringLiteral("该客户累计欠款:");
  } else {
    first = isIn(direction) ? QStringLiteral("本单退货抵扣欠款:") : QStringLiteral("本单退货抵扣欠款：");
    second = isIn(direction) ? QStringLiteral("该供货商累计欠款：") : QStringLiteral("该客户累计欠款：");
  }
  out.text = isZero(o) ? second + t : first + o + kDebtLineBreak + second + t;
  return out;
}

}  // namespace trade
