#pragma once
// The staging table of a batch document being entered (ypcktemp / ypRktemp): the lines
// of document number N, and one placeholder line "下拉选择商品" without a number that
// marks where the next line goes. A line is staged only through its gate
// (goods/batchgate.h); here the reads, the copy of a stored document, deletions and the
// discount spread. Every user action is one transaction: a failure leaves the staged
// lines as they were. Typed texts reach SQL only as bound values.

#include <QString>
#include <optional>
#include <vector>

#include "goods/rules_product.h"
#include "goods/rules_stock.h"
#include "platform/db/connection.h"

namespace batch {

// The fields of linesSql by position.
namespace line {
enum Field {
  Id,
  Class,
  Name,
  Spec,
  Code,
  Date,
  Quantity,
  Price,
  Total,
  Paid,
  Owed,
  Partner,
  Clerk,
  Warehouse,
  Number,
  Memo
};
}

// The window's list of the document's lines of one kind and its placeholder, oldest
// first. Bound values: N, then the placeholder's id.
QString linesSql(trade::Direction direction, bool isReturn);

// A changed document: its stored lines (both signs) copied into staging under N, after
// the staged lines of N left from an earlier change are removed.
void stageStoredDocument(db::Connection& conn, trade::Direction direction, const QString& number);

void deleteLines(db::Connection& conn, trade::Direction direction, const std::vector<qint64>& ids);

// New 合计 and 已付金额 of lines (the discount spread), all or none.
struct NewTotal {
  qint64 id = 0;
  double total = 0;
};
void writeTotals(db::Connection& conn, trade::Direction direction, const std::vector<NewTotal>& totals);

// True when a staged line of document N other than `exceptId` carries the code (trimmed)
// under another class or name: the save would file one code under two products.
bool stagedCodeUsedByOtherProduct(db::Connection& conn, trade::Direction direction, const QString& number,
                                  const QString& code, const QString& productClass, const QString& name,
                                  qint64 exceptId);

// What saving document N does to the stocks: its staged lines made, its stored lines
// (a changed document's) undone.
std::vector<trade::StockMove> documentStockMoves(db::Connection& conn, trade::Direction direction,
                                                 const QString& number);

// The partner's debt without the lines of document N, rounded to 4 decimals; 0 without
// lines.
double partnerDebtWithoutDocument(db::Connection& conn, trade::Direction direction, const QString& partner,
                                  const QString& number);

}  // namespace batch
