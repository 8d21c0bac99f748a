#pragma once
// Owed amounts, partner debts, the offset of a return against the partner's debt and the
// debt texts of the entry panels.

#include <QString>
#include <optional>

#include "goods/rules_product.h"
#include "platform/db/connection.h"

namespace trade {

// Total minus paid, both taken to 4 decimals from their text, never below 0, in the
// shortest form ("0" when nothing is owed). Nothing when a text is not a number.
std::optional<QString> LineOwedAmount(const QString& total, const QString& paid);

// A partner's debt: the sum of 欠款金额 over its lines in the goods table of the
// direction (suppliers in ypRk, customers in ypck), rounded to 4 decimals; 0 without
// lines. `exceptLineId` leaves one line out (the row loaded into a panel).
double PartnerDebt(db::Connection& conn, Direction direction, const QString& partner,
                   std::optional<qint64> exceptLineId = std::nullopt);

// The amounts of a return line as the offset sets them: on a return, paid is the amount
// paid back and owed the part set against the partner's debt.
struct OffsetAmounts {
  QString total;
  QString paid;
  QString owed;
};

// The return is set against the debt d (the partner's debt without this line) as far as
// it goes: paid := total - d when the total exceeds d, else "0"; paid := total when d is
// not above 0. A blank total reads "0".
OffsetAmounts DebtOffset(const QString& total, double debt);
// The batch purchase window's own form of the offset: when d is above 0 and the total
// exceeds it, the refund is the total taken to 2 decimals (as the format "0.00" shows it,
// halves away from zero) minus d, so debt 50.004 against a return of 80.456 gives the
// refund 30.456 and the offset 50; otherwise as DebtOffset.
OffsetAmounts PurchaseDocumentDebtOffset(const QString& total, double debt);
// No offset: everything is paid back.
OffsetAmounts NoDebtOffset(const QString& total);

// Before a return is written: the owed amount may not exceed the partner's debt re-read
// now (plus, for an edit, the absolute owed amount of the row being changed). When it does,
// the message and the corrected amounts; the handler shows it and writes nothing.
struct OffsetRefusal {
  QString message;
  OffsetAmounts corrected;
};
std::optional<OffsetRefusal> ReturnOffsetLimitCheck(Direction direction, const QString& total,
                                                    const QString& owed, double partnerDebt,
                                                    double editedRowOwed = 0);

// Line break inside the debt texts.
extern const QString kDebtLineBreak;

// "该供货商欠款:" / "该客户欠款:" + debt when a partner is chosen; empty for a debt of 0.
QString PartnerDebtText(Direction direction, double debt);

// The panel's debt text after a change of the paid amount (ShowSupplierDebt /
// ShowCustomerDebt): owedLabel is the owed label's text, partnerOwed the debt shown.
QString DebtText(Direction direction, bool returnMode, const QString& owedLabel, double partnerOwed);

// The debt text after a list row was loaded (ShowSupplierDebtOfRow / ShowCustomerDebtOfRow):
// debtWithoutRow is the partner's debt without that row. `total` is the partner's debt
// with the row, which the panel keeps as the debt shown.
struct RowDebtText {
  QString text;
  double total = 0;
  bool offsetButtonVisible = false;
};
RowDebtText DebtTextOfRow(Direction direction, double rowOwed, const QString& owedLabel,
                          double debtWithoutRow);

}  // namespace trade
