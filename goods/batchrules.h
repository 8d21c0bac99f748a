#pragma once
// The rules of a batch document that need no window: the checks of a line in their
// order, the spread of a discount over the lines at check-out, and the debt text.

#include <QString>
#include <optional>
#include <vector>

#include "core/gate.h"
#include "goods/batchstore.h"
#include "goods/batchwords.h"

namespace batch {

// The line fields as typed.
struct LineInput {
  QString code;
  QString productClass;  // as the window shows it: on the sales side filled only for a known code
  QString name;
  QString date;
  QString quantity;
  QString price;
  QString total;  // an empty total is filled with price x quantity by the checks
  QString handler;
};

struct LineCheckContext {
  int kind = kGoodsDocument;
  bool noNegativeStock = false;
  QString currentStock;  // CurrentStock
  bool fixedHandler = false;
  QString user;
};

// The checks of 增加 in their order; the first refusal's message, or nothing.
std::optional<QString> addRefusal(const BatchWords& words, const LineCheckContext& context, LineInput& input);

// The checks of 修改 of a line with `storedQuantity` of `lineProduct` in `lineWarehouse`,
// the fields holding `product` and the warehouse box `warehouse`. The line's own quantity
// counts back into the stock only while it stays on the same product and warehouse.
std::optional<QString> changeRefusal(const BatchWords& words, const LineCheckContext& context,
                                     LineInput& input, double storedQuantity, const QString& lineWarehouse,
                                     const QString& warehouse, const trade::ProductKey& lineProduct = {},
                                     const trade::ProductKey& product = {});

// The negative-stock rule of 修改 alone, for a quantity typed over a line in the grid:
// the line's own quantity counts back when it stays on its product and warehouse.
std::optional<QString> changedQuantityRefusal(const BatchWords& words, const LineCheckContext& context,
                                              const QString& quantity, double storedQuantity,
                                              bool sameProductAndWarehouse);

// The product of a line: a code, and on the sales side its class (found by the code), on
// the purchase side its class and name.
std::optional<QString> keyRefusal(const BatchWords& words, const QString& productClass, const QString& name,
                                  const QString& code);

// A user held to his own name as clerk (ggyhright) puts only that name on a line; a line
// may keep a clerk of `kept` (the one it has, or a changed document's own).
std::optional<QString> clerkRefusal(const BatchWords& words, const gate::Actor& actor, const QString& clerk,
                                    const QStringList& kept = {});

// The paid amount of a document (Edhjje; on a return the amount paid back): a number with
// at most 4 decimals below the bound, not below 0.
std::optional<QString> paidAmountRefusal(const BatchWords& words, int kind, const QString& paid);

// 结帐 as the window asks it: the document has lines; its total (EDZJE) is a number with
// at most 4 decimals below the bound; the paid amount as above and not above the total.
// (The save spends the paid amount over the lines, never more than a line's total.)
std::optional<QString> documentAmountsRefusal(const BatchWords& words, int kind, bool hasLines,
                                              const QString& total, const QString& paid);

// A staged line as it is read back, its amounts signed as stored.
struct StagedValues {
  trade::ProductKey key;
  double quantity = 0;
  double price = 0;
  double total = 0;
  QString clerk;
  QString warehouse;
};
// The rules every line of a saved document holds: its product, numbers with at most 4
// decimals below the bound (a total may be price x quantity exactly), a quantity other
// than 0.
std::optional<QString> stagedLineRefusal(const BatchWords& words, int kind, const StagedValues& line);

// A typed amount (full-width points taken as the point); nothing for any other text.
std::optional<double> amount(const QString& text);

// SpreadDiscountOverLines: the document total `documentTotal` (EDZJE) below the sum of
// the lines is taken off the lines from the first, in grid order; `lines` are the lines'
// ids and 合计 (negative on a return).
struct LineTotal {
  qint64 id = 0;
  double total = 0;
};
struct SpreadPlan {
  QString refusal;
  std::vector<NewTotal> changes;
};
SpreadPlan SpreadDiscountOverLines(const QString& documentTotal, const std::vector<LineTotal>& lines,
                                   bool isReturn);

// ShowCustomerDebt / ShowSupplierDebt: three lines, d the partner's past debt and owed
// the owed amount of this document.
QString DocumentDebtText(const BatchWords& words, bool isReturn, double pastDebt, const QString& owed);

}  // namespace batch
