#pragma once
// The staging table of a batch document being entered (ypcktemp / ypRktemp): the lines
// of document number N, and one placeholder line "下拉选择商品" without a number that
// marks where the next line goes. Every user action is one transaction here: a failure
// leaves the staged lines as they were. Typed texts reach SQL only as bound values.

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "goods/rules_product.h"
#include "goods/rules_stock.h"
#include "platform/db/connection.h"

namespace batch {

// A line as it is staged: a return's quantity, total and paid are already negative.
struct StagedLine {
  trade::ProductKey key;
  QDate date;
  double quantity = 0;
  double price = 0;
  double total = 0;
  double paid = 0;
  QString clerk;
  QString warehouse;
};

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

// Drops the placeholders left by earlier windows and stages a fresh one; its id.
qint64 newPlaceholder(db::Connection& conn, trade::Direction direction);

// Appends the lines under N in place of the placeholder `placeholderId` (0: none) and
// stages a fresh placeholder after them; returns the new placeholder's id (0 when
// `keepPlaceholder` is false and none was removed).
qint64 appendLines(db::Connection& conn, trade::Direction direction, const QString& number,
                   const std::vector<StagedLine>& lines, qint64 placeholderId);

// Writes the line over the staged line `id` under N; when it was the placeholder, a new
// placeholder follows it and its id is returned (else 0).
qint64 changeLine(db::Connection& conn, trade::Direction direction, qint64 id, const QString& number,
                  const StagedLine& line, bool wasPlaceholder);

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

// The most characters a text column of the table takes, read from the column's
// definition; nothing when it has no limit.
std::optional<int> columnLength(db::Connection& conn, const QString& table, const QString& column);

// "<field>不能超过<n>个字符" when the text, trimmed as it is written, is longer than the
// column takes.
std::optional<QString> lengthRefusal(db::Connection& conn, const QString& table, const QString& column,
                                     const QString& field, const QString& text);

}  // namespace batch

namespace batch {

// A line typed over in the grid: its quantity, unit price, 合计 and 已付金额 (= 合计).
void writeLineAmounts(db::Connection& conn, trade::Direction direction, qint64 id, double quantity,
                      double price, double total);
// The date or the handler of a line typed over in the grid.
void writeLineDate(db::Connection& conn, trade::Direction direction, qint64 id, const QDate& date);
void writeLineClerk(db::Connection& conn, trade::Direction direction, qint64 id, const QString& clerk);

}  // namespace batch
