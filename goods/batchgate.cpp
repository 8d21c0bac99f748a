/*
 * Keeps the staging table of a batch document. Each grid action (adding a typed line, changing
 * one, adding picked products, writing one cell) checks the actor's right, judges the input and
 * writes in one transaction, so a refusal thrown through refuse leaves the staged rows as they
 * were. Staged rows carry the document number; one placeholder row with no number follows them,
 * and appendLines swaps it for a fresh one whose id the adding calls return. A return's quantity
 * and total are always stored negative, and each line write sets 已付金额 equal to 合计.
 */
#include "goods/batchgate.h"

#include <cmath>

#include "core/fieldrules.h"
#include "core/rights.h"
#include "goods/batchstore.h"
#include "goods/batchwords.h"
#include "goods/entrystore.h"
#include "goods/entrywords.h"
#include "goods/linegate.h"
#include "goods/money.h"
#include "goods/rules_price.h"
#include "goods/rules_productkey.h"
#include "goods/rules_stock.h"
#include "platform/db/dates.h"
#include "platform/db/query.h"
#include "platform/decimal.h"

namespace batch {

namespace {

using namespace line;

const trade::GoodsTable& table(trade::Direction d) { return trade::goodsTable(d); }

const BatchWords& wordsOf(trade::Direction d) {
  return d == trade::Direction::Out ? salesBatchWords() : purchaseBatchWords();
}

// Wraps the message in a linegate::Refusal with its field and box. Callers pass checks such as
// lengthError straight in, so an empty message refuses nothing.
void refuse(const QString& message, linegate::Field field = linegate::Field::None,
            gate::Box box = gate::Box::Notice) {
  linegate::Refusal r;
  r.message = message;
  r.field = field;
  r.box = box;
  linegate::refuseIf(r);
}

void refuseIf(const std::optional<QString>& message, linegate::Field field = linegate::Field::None) {
  if (message) refuse(*message, field);
}

bool isReturn(const Entering& doc) { return doc.kind == kReturnDocument; }

// ---- the staging table's own writes ----------------------------------------------------

// A line as it is staged: a return's quantity, total and paid negative.
struct StagedLine {
  trade::ProductKey key;
  QDate date;
  double quantity = 0;
  double price = 0;
  double total = 0;
  QString clerk;
  QString warehouse;
};

// An invalid date, such as text that could not be parsed, is stored as NULL.
QVariant dateValue(const QDate& date) { return date.isValid() ? QVariant(db::dateText(date)) : QVariant(); }

// The placeholder gets only 商品大类 = kPlaceholder. Its 单据号 stays NULL, so it never matches a query
// by number.
qint64 insertPlaceholder(db::Connection& conn, trade::Direction direction) {
  conn.execute(QStringLiteral("INSERT INTO %1 (商品大类) VALUES (?)").arg(table(direction).staging),
               {kPlaceholder});
  return conn.lastInsertId();
}

// The columns a staged line is written with, and its values in their order.
QStringList stagedColumns(const trade::GoodsTable& t) {
  // This order is the order of stagedValues; the two must change together.
  return {QStringLiteral("商品大类"),
          QStringLiteral("商品名称"),
          QStringLiteral("商品规格"),
          QStringLiteral("商品编码"),
          t.date,
          t.quantity,
          t.unitPrice,
          QStringLiteral("合计"),
          QStringLiteral("已付金额"),
          t.clerk,
          QStringLiteral("仓库"),
          QStringLiteral("单据号")};
}

db::Params stagedValues(db::Connection& conn, const QString& number, const StagedLine& l) {
  const trade::ProductKey key = trade::storedProductKey(conn, l.key);
  // total is bound twice, to 合计 and to 已付金额, so a staged line starts fully paid.
  return {key.productClass, key.name, key.spec, key.code, dateValue(l.date), l.quantity,
          l.price,          l.total,  l.total,  l.clerk,  l.warehouse,       number};
}

void insertLine(db::Connection& conn, trade::Direction direction, const QString& number,
                const StagedLine& l) {
  const trade::GoodsTable& t = table(direction);
  const QStringList columns = stagedColumns(t);
  // 欠款金额 is written as 0 outside the shared column list, so updateLine leaves it as it is.
  conn.execute(QStringLiteral("INSERT INTO %1 (%2, 欠款金额) VALUES (%3, 0)")
                   .arg(t.staging, columns.join(QStringLiteral(", ")),
                        QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
               stagedValues(conn, number, l));
}

void updateLine(db::Connection& conn, trade::Direction direction, qint64 id, const QString& number,
                const StagedLine& l) {
  const trade::GoodsTable& t = table(direction);
  // Joining with " = ?, " leaves the last column bare, and the format's own " = ?" closes it:
  // columns A, B, C give "A = ?, B = ?, C = ?". The id is added after the twelve values, for the
  // WHERE.
  conn.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE id = ?")
                   .arg(t.staging, stagedColumns(t).join(QStringLiteral(" = ?, "))),
               stagedValues(conn, number, l) << id);
  // A row deleted meanwhile throws db::Error, not a refusal.
  if (conn.changes() != 1) throw db::Error(QStringLiteral("该记录已不存在"));
}

// The placeholder `placeholderId` (0: none) makes way for the lines, and a fresh one
// follows them; its id.
qint64 appendLines(db::Connection& conn, trade::Direction direction, const QString& number,
                   const std::vector<StagedLine>& lines, qint64 placeholderId) {
  if (placeholderId > 0)
    conn.execute(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(table(direction).staging),
                 {placeholderId});
  for (const StagedLine& l : lines) insertLine(conn, direction, number, l);
  // The caller gets the new placeholder's id; the old id no longer exists.
  return insertPlaceholder(conn, direction);
}

std::optional<StagedValues> readStaged(db::Connection& conn, trade::Direction direction, qint64 id) {
  const trade::GoodsTable& t = table(direction);
  db::Query q(&conn);
  q.open(QStringLiteral("SELECT 商品大类, 商品名称, 商品规格, 商品编码, %1, %2, 合计, %3, 仓库 FROM %4 "
                        "WHERE id = ?")
             .arg(t.quantity, t.unitPrice, t.clerk, t.staging),
         {id});
  // No row with the id gives nullopt, and the callers turn that into db::Error.
  if (q.isEmpty()) return std::nullopt;
  q.first();
  return StagedValues{
      {q.field(0).asString(), q.field(1).asString(), q.field(2).asString(), q.field(3).asString()},
      q.field(4).asFloat(),
      q.field(5).asFloat(),
      q.field(6).asFloat(),
      q.field(7).asString(),
      q.field(8).asString()};
}

// ---- the checks ----------------------------------------------------------------------

void refuseWithoutRight(const Entering& doc) {
  // Every grid write, a change or a cell included, is judged with the Add action.
  refuse(linegate::rightsRefusal(doc.actor, doc.direction, linegate::Action::Add));
}

bool forbidsNegativeStock(db::Connection& conn, const Entering& doc) {
  // Both must hold: the kind is the one the words mark as stock-checked, and the shop forbids
  // negative stock.
  return doc.kind == wordsOf(doc.direction).stockCheckedKind && entry::shopForbidsNegativeStock(conn);
}

// What the line rules check against: the stock of the product in the fields as the
// document leaves it, whatever a display showed.
LineCheckContext checkContext(db::Connection& conn, const Entering& doc, const FieldsLine& line) {
  // The fields in order: the kind, noNegativeStock off, no stock text, the fixed-handler right and
  // the user's name. The stock is filled in only when the rule applies.
  LineCheckContext c{doc.kind, false, {}, doc.actor.rights.FFixedHandler, doc.actor.userName};
  if (forbidsNegativeStock(conn, doc)) {
    c.noNegativeStock = true;
    // The stock is looked up for the product as typed in the fields, with this document passed so
    // that its own staged lines count.
    c.currentStock = trade::StockOnHand(conn, line.input.code, line.spec, line.warehouse,
                                        trade::BatchDocument{doc.direction, doc.number});
  }
  return c;
}

// The handler's column and the name the window gives it.
void refuseLongOrHiddenHandler(db::Connection& conn, const Entering& doc, const QString& handler) {
  // The label is the handler caption of this document kind, so the refusal uses the window's own
  // word.
  const QString field = wordsOf(doc.direction).captions(doc.kind).clerk;
  refuse(fieldrules::lengthError(conn, table(doc.direction).table, table(doc.direction).clerk, field,
                                 handler.trimmed()));
  refuse(fieldrules::nameError(fieldrules::NameKind::Plain, field, handler.trimmed()));
}

// The texts a line carries, each against its column: a refusal names the field.
void refuseLongTexts(db::Connection& conn, const Entering& doc, const FieldsLine& line) {
  const trade::GoodsTable& t = table(doc.direction);
  const LineInput& in = line.input;
  // The four key texts are judged against the stored table in this order, and the first one that
  // is too long refuses; the handler and the warehouse are checked after them.
  refuse(fieldrules::firstLengthError(
      conn, t.table,
      {{QStringLiteral("商品大类"), QStringLiteral("商品大类"), in.productClass.trimmed()},
       {QStringLiteral("商品名称"), QStringLiteral("商品名称"), in.name.trimmed()},
       {QStringLiteral("商品规格"), QStringLiteral("商品规格"), line.spec.trimmed()},
       {QStringLiteral("商品编码"), QStringLiteral("商品编码"), in.code.trimmed()}}));
  refuseLongOrHiddenHandler(conn, doc, in.handler);
  refuse(fieldrules::lengthError(conn, t.table, QStringLiteral("仓库"), QStringLiteral("仓库"),
                                 line.warehouse.trimmed()));
}

// One code belongs to one product: the stored lines and the other lines of this document
// count alike.
void refuseCodeOfAnotherProduct(db::Connection& conn, const Entering& doc, const FieldsLine& line,
                                qint64 exceptId) {
  // Only In documents, the purchase side, hold a code to one product.
  if (doc.direction != trade::Direction::In) return;
  const LineInput& in = line.input;
  // exceptId leaves the line being changed out of the staged check (0 on an add), so a line never
  // clashes with itself.
  if (!entry::codeUsedByOtherProduct(conn, in.code, in.productClass, in.name) &&
      !stagedCodeUsedByOtherProduct(conn, doc.direction, doc.number, in.code, in.productClass, in.name,
                                    exceptId))
    return;
  refuse(entry::kCodeClash, linegate::Field::Code, gate::Box::Plain);
}

QDate lineDate(const Entering& doc, const QDate& given) {
  // The date is locked only for a sales user with the today-only right; lockedLineDate gets the
  // given date and the actor's today.
  return lockedLineDate(doc.direction == trade::Direction::Out && doc.actor.rights.FTodayOnly, given,
                        doc.actor.today);
}

StagedLine stagedLine(const Entering& doc, const FieldsLine& line) {
  const LineInput& in = line.input;
  StagedLine l;
  l.key = trade::ProductKey{in.productClass, in.name, line.spec, in.code}.trimmed();
  l.date = lineDate(doc, db::parseDateText(in.date).date());
  // An empty box or one that cannot be read is stored as 0.
  const double quantity = linegate::boxNumber(in.quantity).value_or(0);
  const double total = linegate::boxNumber(in.total).value_or(0);
  l.price = linegate::boxNumber(in.price).value_or(0);
  // A return is negative whatever sign was typed: 5 or -5 becomes -5. A goods line keeps its sign.
  l.quantity = isReturn(doc) ? -std::fabs(quantity) : quantity;
  l.total = isReturn(doc) ? -std::fabs(total) : total;
  l.clerk = in.handler.trimmed();
  l.warehouse = line.warehouse.trimmed();
  return l;
}

// ---- the cells of the grid -------------------------------------------------------------

QDate typedDate(const QString& text) { return db::parseDateText(text.trimmed()).date(); }

// Quantity, price or 合计 typed over: the line's new amounts, judged as 修改 judges them.
CellWritten writeAmountCell(db::Connection& conn, const Entering& doc, qint64 id, const StagedValues& row,
                            int field, const QString& text) {
  const BatchWords& w = wordsOf(doc.direction);
  // The label is the kind's word with 数量 or 单价, or 合计 alone, and every refusal of this cell uses
  // it.
  const QString name = field == Quantity ? w.word(doc.kind) + QStringLiteral("数量")
                       : field == Price  ? w.word(doc.kind) + QStringLiteral("单价")
                                         : QStringLiteral("合计");
  refuse(linegate::boxNumberError(name, text),
         field == Quantity ? linegate::Field::Quantity : linegate::Field::None);
  // The value is read only after boxNumberError has passed the text.
  const double typed = *linegate::boxNumber(text);
  double quantity = row.quantity;
  double price = row.price;
  double total = row.total;
  if (field == Quantity) {
    // A quantity of 0 is refused before any stock lookup.
    if (typed == 0) refuse(w.zeroQuantity(doc.kind), linegate::Field::Quantity);
    if (forbidsNegativeStock(conn, doc)) {
      // The stock of the line's own product and warehouse now.
      const QString stock = trade::StockOnHand(conn, row.key.code, row.key.spec, row.warehouse,
                                               trade::BatchDocument{doc.direction, doc.number});
      // Only the stock matters here: the fixed-handler flag is off and no user name is given.
      const LineCheckContext c{doc.kind, true, stock, false, {}};
      // The size of the typed quantity is judged against the quantity the row has stored.
      refuseIf(changedQuantityRefusal(w, c, money::shown(std::fabs(typed)), row.quantity, true));
    }
    quantity = isReturn(doc) ? -std::fabs(typed) : typed;
  }
  if (field == Price) price = typed;
  // A typed 合计 keeps its size; it is made negative on a return and positive otherwise, and price
  // and quantity stay as they were.
  if (field == Total) {
    total = isReturn(doc) ? -std::fabs(typed) : std::fabs(typed);
  } else {
    // Otherwise 合计 follows from the sizes of price and quantity; no product counts as 0.
    const QString product =
        money::lineTotal(money::shown(std::fabs(price)), money::shown(std::fabs(quantity)))
            .value_or(QStringLiteral("0"));
    const double v = fieldrules::number(product).value_or(0);
    // A goods line takes the product to the cent, a return keeps it whole.
    total = isReturn(doc) ? -v : decimal::roundHalfEven(v, 2);
    // The new total must still agree with price and quantity as totalError judges them.
    refuse(linegate::totalError(QStringLiteral("合计"), money::shown(total), money::shown(price),
                                money::shown(quantity)));
  }
  const trade::GoodsTable& t = table(doc.direction);
  // 已付金额 moves with 合计, as on every staged line write.
  conn.execute(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, 合计 = ?, 已付金额 = ? WHERE id = ?")
                   .arg(t.staging, t.quantity, t.unitPrice),
               {quantity, price, total, total, id});
  return {row.total, total};
}

}  // namespace

qint64 newPlaceholder(db::Connection& conn, trade::Direction direction) {
  db::Transaction tx(conn);
  // Every placeholder without a number in this direction's staging table is removed first, leaving
  // only the one inserted next.
  conn.execute(
      QStringLiteral("DELETE FROM %1 WHERE 单据号 IS NULL AND 商品大类 = ?").arg(table(direction).staging),
      {kPlaceholder});
  const qint64 id = insertPlaceholder(conn, direction);
  tx.commit();
  return id;
}

qint64 addLine(db::Connection& conn, const Entering& doc, const FieldsLine& line, qint64 placeholderId) {
  refuseWithoutRight(doc);
  const BatchWords& w = wordsOf(doc.direction);
  db::Transaction tx(conn);
  LineInput in = line.input;
  // addRefusal judges in and may fill it, so the filled copy is what the later checks and the
  // write use.
  refuseIf(addRefusal(w, checkContext(conn, doc, line), in));
  refuseIf(clerkRefusal(w, doc.actor, in.handler));
  FieldsLine filled = line;
  filled.input = in;  // an empty total filled with price x quantity
  refuseLongTexts(conn, doc, filled);
  // 0: no staged line is left out of the code check on an add.
  refuseCodeOfAnotherProduct(conn, doc, filled, 0);
  const qint64 placeholder =
      appendLines(conn, doc.direction, doc.number, {stagedLine(doc, filled)}, placeholderId);
  tx.commit();
  return placeholder;
}

qint64 changeLine(db::Connection& conn, const Entering& doc, qint64 id, const FieldsLine& line,
                  bool wasPlaceholder) {
  refuseWithoutRight(doc);
  const BatchWords& w = wordsOf(doc.direction);
  db::Transaction tx(conn);
  // The row is read inside the transaction, so the checks compare against what is about to be
  // overwritten.
  const std::optional<StagedValues> row = readStaged(conn, doc.direction, id);
  if (!row) throw db::Error(QStringLiteral("该记录已不存在"));
  LineInput in = line.input;
  // changeRefusal gets the stored quantity, warehouse and key next to the new ones.
  refuseIf(changeRefusal(w, checkContext(conn, doc, line), in, row->quantity, row->warehouse, line.warehouse,
                         row->key, {in.productClass, in.name, line.spec, in.code}));
  // The row's current handler is passed along with the new one.
  refuseIf(clerkRefusal(w, doc.actor, in.handler, {row->clerk.trimmed()}));
  FieldsLine filled = line;
  filled.input = in;
  refuseLongTexts(conn, doc, filled);
  refuseCodeOfAnotherProduct(conn, doc, filled, id);
  // The update also writes 单据号, so a placeholder being changed becomes a numbered line.
  updateLine(conn, doc.direction, id, doc.number, stagedLine(doc, filled));
  // When the placeholder itself became a line, a new one takes its place; otherwise 0 tells the
  // caller that no placeholder was made.
  const qint64 placeholder = wasPlaceholder ? insertPlaceholder(conn, doc.direction) : 0;
  tx.commit();
  return placeholder;
}

qint64 addProducts(db::Connection& conn, const Entering& doc, const std::vector<trade::ProductKey>& products,
                   const QString& partner, const QString& handler, const QString& warehouse,
                   const QDate& date, qint64 placeholderId) {
  refuseWithoutRight(doc);
  const BatchWords& w = wordsOf(doc.direction);
  // The handler and the warehouse are judged once for all products, before the transaction opens.
  refuseIf(clerkRefusal(w, doc.actor, handler));
  refuseLongOrHiddenHandler(conn, doc, handler);
  refuse(fieldrules::lengthError(conn, table(doc.direction).table, QStringLiteral("仓库"),
                                 QStringLiteral("仓库"), warehouse.trimmed()));
  db::Transaction tx(conn);
  // One of each product goes out on a goods-out (sales) or return (purchase) document:
  // held against the stock the window shows, the document's own lines counted.
  if (forbidsNegativeStock(conn, doc)) {
    std::vector<trade::StockMove> moves;
    for (const trade::ProductKey& key : products)
      moves.push_back(trade::lineMove(doc.direction, key, warehouse, isReturn(doc) ? -1 : 1));
    if (const auto shortfall =
            trade::stockShortfall(conn, moves, trade::BatchDocument{doc.direction, doc.number}))
      refuse(trade::shortfallMessage(*shortfall, w.stockCheck, products.size() > 1));
  }
  std::vector<StagedLine> lines;
  for (const trade::ProductKey& key : products) {
    // The default price comes from DefaultUnitPrice for the code, spec and partner; if there is
    // none, 0 is used.
    const QString price = trade::DefaultUnitPrice(conn, doc.direction, key.code, key.spec, partner)
                              .value_or(QStringLiteral("0"));
    if (QString e = linegate::boxNumberError(w.word(doc.kind) + QStringLiteral("单价"), price); !e.isEmpty())
      refuse(QStringLiteral("商品编码") + key.code + QStringLiteral("：") + e);
    StagedLine l;
    l.key = key;
    l.date = lineDate(doc, date);
    // The value is read only after boxNumberError has passed the price text.
    l.price = *linegate::boxNumber(price);
    l.quantity = isReturn(doc) ? -1 : 1;
    // 合计 is one unit's price, negative on a return.
    l.total = isReturn(doc) ? -std::fabs(l.price) : l.price;
    l.clerk = handler.trimmed();
    l.warehouse = warehouse.trimmed();
    lines.push_back(l);
  }
  // All products go in after the old placeholder is removed, and one new placeholder follows them.
  const qint64 placeholder = appendLines(conn, doc.direction, doc.number, lines, placeholderId);
  tx.commit();
  return placeholder;
}

std::optional<CellWritten> writeCell(db::Connection& conn, const Entering& doc, qint64 id, int field,
                                     const QString& text) {
  // Any other column is not written here: nullopt comes back before the right check or any read.
  if (field != Quantity && field != Price && field != Total && field != Date && field != Clerk)
    return std::nullopt;
  refuseWithoutRight(doc);
  db::Transaction tx(conn);
  const std::optional<StagedValues> row = readStaged(conn, doc.direction, id);
  if (!row) throw db::Error(QStringLiteral("该记录已不存在"));
  const trade::GoodsTable& t = table(doc.direction);
  // A date or handler write leaves 合计 unchanged, so the old and new totals are both the row's
  // total.
  CellWritten out{row->total, row->total};
  if (field == Date) {
    const QDate d = typedDate(text);
    // A date that cannot be read writes nothing and returns nullopt, with the transaction left
    // uncommitted.
    if (!d.isValid()) return std::nullopt;
    conn.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE id = ?").arg(t.staging, t.date),
                 {dateValue(lineDate(doc, d)), id});
  } else if (field == Clerk) {
    // The row's current handler is passed along with the typed one.
    refuseIf(clerkRefusal(wordsOf(doc.direction), doc.actor, text, {row->clerk.trimmed()}));
    refuseLongOrHiddenHandler(conn, doc, text);
    conn.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE id = ?").arg(t.staging, t.clerk),
                 {text.trimmed(), id});
  } else {
    out = writeAmountCell(conn, doc, id, *row, field, text);
  }
  tx.commit();
  return out;
}

}  // namespace batch
