/*
 * Reads and edits the staging table of a batch document through bound SQL, taking the staging
 * table, the stored table and the direction-specific column names from trade::goodsTable.
 * stageStoredDocument copies a changed document's stored lines into staging. The window then lists
 * them with linesSql, removes lines with deleteLines, rewrites totals with writeTotals, and checks
 * code clashes among the staged lines. documentStockMoves compares staging with the stored table
 * under the same document number, so its result reflects both tables as they stand when it is
 * called. Each write method runs its statements inside one db::Transaction, which is committed
 * only at the end.
 */
#include "goods/batchstore.h"

#include "goods/batchwords.h"
#include "platform/db/query.h"

namespace batch {

namespace {

const trade::GoodsTable& table(trade::Direction d) { return trade::goodsTable(d); }

}  // namespace

// Aliases the direction's date, quantity, price and clerk columns to the kind word plus 日期, 数量, 单价
// or 人, so both directions show the same captions; for a purchase return they become 退货日期, 退货数量,
// 退货单价 and 退货人. The sign filter picks the kind: returns are staged with a quantity < 0 and goods
// lines with >= 0. The OR id = ? arm brings in the placeholder line whatever its quantity.
QString linesSql(trade::Direction direction, bool isReturn) {
  const bool out = direction == trade::Direction::Out;
  const QString word =
      isReturn ? QStringLiteral("退货") : (out ? QStringLiteral("出货") : QStringLiteral("进货"));
  const trade::GoodsTable& t = table(direction);
  return QStringLiteral(
             "SELECT id, 商品大类, 商品名称, 商品规格, 商品编码, %1 AS %2日期, %3 AS %2数量, "
             "%4 AS %2单价, 合计, 已付金额, 欠款金额, %5, %6 AS %2人, 仓库, 单据号, 备注 FROM %7 "
             "WHERE (%3 %8 AND 单据号 = ?) OR id = ? ORDER BY id")
      .arg(t.date, word, t.quantity, t.unitPrice, t.partner, t.clerk, t.staging,
           isReturn ? QStringLiteral("< 0") : QStringLiteral(">= 0"));
}

// Removing the staged lines of this number first keeps a second staging from doubling them. Only
// the listed columns are copied, and both signs are copied. The two statements share one
// transaction, so a failure before commit leaves the delete uncommitted.
void stageStoredDocument(db::Connection& conn, trade::Direction direction, const QString& number) {
  const trade::GoodsTable& t = table(direction);
  const QString columns = QStringLiteral(
                              "商品大类, 商品名称, 商品规格, 商品编码, %1, %2, %3, 合计, 已付金额, 欠款金额, "
                              "%4, %5, 仓库, 单据号, 备注")
                              .arg(t.date, t.quantity, t.unitPrice, t.partner, t.clerk);
  db::Transaction tx(conn);
  conn.execute(QStringLiteral("DELETE FROM %1 WHERE 单据号 = ?").arg(t.staging), {number});
  conn.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE 单据号 = ? ORDER BY ID")
                   .arg(t.staging, columns, t.table),
               {number});
  tx.commit();
}

std::vector<trade::StockMove> documentStockMoves(db::Connection& conn, trade::Direction direction,
                                                 const QString& number) {
  const trade::GoodsTable& t = table(direction);
  std::vector<trade::StockMove> moves;
  db::Query q(&conn);
  // Staged lines count with sign 1 and stored lines with -1, so a line left unchanged yields two
  // offsetting moves; 5 staged and 5 stored of one product and warehouse give +5 and -5. A new
  // document has no stored lines, so only the first pass adds moves.
  for (const auto& [from, sign] : {std::pair{t.staging, 1}, std::pair{t.table, -1}}) {
    // Lines whose class equals the placeholder text are skipped in both tables.
    q.open(QStringLiteral("SELECT 商品大类, 商品名称, 商品规格, 商品编码, 仓库, %1 FROM %2 WHERE 单据号 = ? "
                          "AND 商品大类 <> ?")
               .arg(t.quantity, from),
           {number, kPlaceholder});
    for (q.first(); !q.eof(); q.next())
      moves.push_back(trade::lineMove(
          direction,
          {q.field(0).asString(), q.field(1).asString(), q.field(2).asString(), q.field(3).asString()},
          q.field(4).asString(), q.field(5).asFloat(), sign));
  }
  return moves;
}

// Deletes from staging only, one statement per id, all in one transaction; an empty list commits
// nothing.
void deleteLines(db::Connection& conn, trade::Direction direction, const std::vector<qint64>& ids) {
  db::Transaction tx(conn);
  for (qint64 id : ids)
    conn.execute(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(table(direction).staging), {id});
  tx.commit();
}

void writeTotals(db::Connection& conn, trade::Direction direction, const std::vector<NewTotal>& totals) {
  db::Transaction tx(conn);
  for (const NewTotal& n : totals)
    conn.execute(
        QStringLiteral("UPDATE %1 SET 合计 = ?, 已付金额 = ? WHERE id = ?").arg(table(direction).staging),
        {n.total, n.total, n.id});
  tx.commit();
}

// NULL class or name counts as empty, and both sides are trimmed before comparing. The spec is not
// compared, so the same code under another spec of the same class and name is no clash. The result
// is whether any row came back.
bool stagedCodeUsedByOtherProduct(db::Connection& conn, trade::Direction direction, const QString& number,
                                  const QString& code, const QString& productClass, const QString& name,
                                  qint64 exceptId) {
  return conn
      .scalar(
          QStringLiteral("SELECT 1 FROM %1 WHERE 单据号 = ? AND 商品编码 = ? AND id <> ? AND "
                         "(TRIM(COALESCE(商品大类, '')) <> ? OR TRIM(COALESCE(商品名称, '')) <> ?) LIMIT 1")
              .arg(table(direction).staging),
          {number, code.trimmed(), exceptId, productClass.trimmed(), name.trimmed()})
      .isValid();
}

// Sums over the stored table, not staging, for the trimmed partner. 单据号 IS NULL is needed because
// NULL <> ? is never true in SQL, and lines without a number must still count. SUM over no rows
// yields NULL, which maps to 0.
double partnerDebtWithoutDocument(db::Connection& conn, trade::Direction direction, const QString& partner,
                                  const QString& number) {
  const trade::GoodsTable& t = table(direction);
  const QVariant v = conn.scalar(QStringLiteral("SELECT ROUND(SUM(欠款金额), 4) FROM %1 WHERE %2 = ? AND "
                                                "(单据号 <> ? OR 单据号 IS NULL)")
                                     .arg(t.table, t.partner),
                                 {partner.trimmed(), number});
  return v.isValid() && !v.isNull() ? v.toDouble() : 0.0;
}

}  // namespace batch
