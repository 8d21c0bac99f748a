#pragma once
// Saving a batch document once its window closed with 结帐, the gate of the document: who
// saves it and every staged line judged first (the rights, the partner and the remark,
// the paid amount against the total, each line's product, numbers, quantity and handler,
// the stock of all lines together), a today-only seller's lines dated today; then the
// paid amount spread over the staged lines, the lines copied into the stored table (a
// changed document's stored lines replaced), a new partner added, and the staged lines
// of the number cleared, all in one transaction.

#include <QString>
#include <optional>
#include <vector>

#include "core/gate.h"
#include "goods/rules_product.h"
#include "platform/db/connection.h"

namespace batch {

// A staged line as the allocation reads it: 合计 and 已付金额 (negative on a return).
struct PaidLine {
  qint64 id = 0;
  double total = 0;
  double paid = 0;
};

// What a line is written with.
struct LinePayment {
  qint64 id = 0;
  double paid = 0;
  double owed = 0;
};

// AllocatePaidOverLines: `paidAmount` (on a return the amount paid back, positive) is
// spent on the lines in their order while it lasts; the first line it does not cover
// takes the rest as paid amount and owes the remainder, every later line owes its whole
// total. Without a debt every line owes nothing. `replacing` (a changed document) first
// sets each line's paid amount to its total; a new document keeps the staged paid amount.
// Worked in 4-decimal units, half to even, so no cent is lost between the lines.
std::vector<LinePayment> AllocatePaidOverLines(const std::vector<PaidLine>& lines, double paidAmount,
                                               bool hasDebt, bool isReturn, bool replacing);

struct DocumentCheckOut {
  trade::Direction direction = trade::Direction::Out;
  QString number;  // 单据号
  bool isReturn = false;
  bool replacing = false;  // 批量修改: the stored lines of the number are replaced
  double paidAmount = 0;   // Edhjje
  bool hasDebt = false;
  QString partner;  // the partner box, written on every line and added when new
  QString memo;     // memo_ck
  QString warehouse;
  // The lines' ids in the window's order (a title click sorts them): the paid amount is
  // spent in this order, as the discount was spread. Lines it does not name follow in
  // their staged order.
  std::vector<qint64> lineOrder;
  // Who saves it: the rights are judged from this.
  gate::Actor actor = gate::superUser();
};

// What 结帐 refuses of the document as it is staged, in the words of the window; empty
// when it may be saved. The window asks it before it closes; CheckOutDocument asks it
// again as it saves.
QString checkOutRefusal(db::Connection& conn, const DocumentCheckOut& doc);

// The no-negative-stock rule for the document as 结帐 would save it (its staged lines
// made, a changed document's stored lines undone), with the shop switch on: the refusal,
// or nothing.
std::optional<QString> stockRefusal(db::Connection& conn, trade::Direction direction, const QString& number,
                                    bool replacing);

// The lines put in the window's order.
std::vector<PaidLine> inOrder(std::vector<PaidLine> lines, const std::vector<qint64>& order);

// The whole save in one transaction: a refusal of checkOutRefusal throws gate::Refused; an
// engine error throws db::Error naming the document, the step that failed and the
// engine's reason. Either leaves everything as it was.
void CheckOutDocument(db::Connection& conn, const DocumentCheckOut& doc);

// The staged lines of the number, dropped (a cancelled new sales document frees its number).
void dropStagedDocument(db::Connection& conn, trade::Direction direction, const QString& number);

}  // namespace batch
