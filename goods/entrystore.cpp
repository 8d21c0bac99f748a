/*
 * Reads what the entry panels need: a stored line by id, a code-clash test on purchase lines, the
 * product behind a code, and partner, clerk and shop-setting lookups. The direction selects the
 * table and its column names through trade::goodsTable. lineColumns fixes the column order that
 * readLine reads by position, so the two change together. Typed texts are trimmed before they are
 * bound wherever they are matched against stored text.
 */
#include "goods/entrystore.h"

#include "core/rights.h"
#include "goods/money.h"
#include "goods/productset.h"
#include "platform/db/like.h"
#include "platform/db/query.h"

namespace entry {

// Order matters: readLine reads field i+1 as entry i of this list, so field 5 is the unit price
// and field 6 the quantity.
QStringList lineColumns(trade::Direction direction) {
  const trade::GoodsTable& t = trade::goodsTable(direction);
  return {QStringLiteral("商品大类"),
          QStringLiteral("商品名称"),
          QStringLiteral("商品规格"),
          QStringLiteral("商品编码"),
          t.unitPrice,
          t.quantity,
          QStringLiteral("合计"),
          QStringLiteral("已付金额"),
          QStringLiteral("欠款金额"),
          t.clerk,
          t.date,
          QStringLiteral("仓库"),
          t.partner,
          QStringLiteral("备注")};
}

// Returns nullopt when no row has the id. Amounts are read as stored, so a return keeps its
// negative quantity and isReturn reports it. A NULL date becomes an invalid QDate.
std::optional<StoredLine> readLine(db::Connection& conn, trade::Direction direction, qint64 id) {
  const trade::GoodsTable& t = trade::goodsTable(direction);
  db::Query q(&conn);
  q.open(QStringLiteral("SELECT ID, %1 FROM %2 WHERE ID = ?")
             .arg(lineColumns(direction).join(QLatin1Char(',')), t.table),
         {id});
  if (q.isEmpty()) return std::nullopt;
  q.first();
  StoredLine l;
  l.id = q.field(0).asInteger();
  l.key = {q.field(1).asString(), q.field(2).asString(), q.field(3).asString(), q.field(4).asString()};
  l.price = q.field(5).asFloat();
  l.quantity = q.field(6).asFloat();
  l.total = q.field(7).asFloat();
  l.paid = q.field(8).asFloat();
  l.owed = q.field(9).asFloat();
  l.clerk = q.field(10).asString();
  l.date = q.field(11).isNull() ? QDate() : q.field(11).asDate();
  l.warehouse = q.field(12).asString();
  l.partner = q.field(13).asString();
  l.memo = q.field(14).asString();
  return l;
}

// Always tests ypRk, whatever the direction. exceptId leaves out the line being changed, so that
// saving it under its own product is not a clash. The spec is not compared, so one code may cover
// several specs of one class and name.
bool codeUsedByOtherProduct(db::Connection& conn, const QString& code, const QString& productClass,
                            const QString& name, std::optional<qint64> exceptId) {
  // The stored key columns are trimmed when written; older rows may not be.
  QString sql = QStringLiteral(
      "SELECT 1 FROM ypRk WHERE 商品编码 = ? AND (TRIM(COALESCE(商品大类, '')) <> ? OR "
      "TRIM(COALESCE(商品名称, '')) <> ?)");
  db::Params params{code.trimmed(), productClass.trimmed(), name.trimmed()};
  if (exceptId) {
    sql += QStringLiteral(" AND ID <> ?");
    params << *exceptId;
  }
  return conn.scalar(sql + QStringLiteral(" LIMIT 1"), params).isValid();
}

// Class and name come from the first row in sorted order, while specs collects each distinct spec
// from every row. Rows (A, x, 1) and (A, x, 2) give class A, name x and specs [1, 2]. With no
// rows, found stays false.
ProductOfCode productOfCode(db::Connection& conn, const QString& code) {
  ProductOfCode p;
  const productset::Source from = productset::of(conn, productset::Lines::BoughtOrMoved, true);
  db::Query q(&conn);
  q.open(QStringLiteral("SELECT 商品大类, 商品名称, 商品规格 FROM %1 GROUP BY 商品大类, 商品名称, 商品规格 "
                        "ORDER BY 商品大类, 商品名称, 商品规格")
             .arg(from.table),
         db::Params(from.codeMarks, QVariant(code.trimmed())));
  for (q.first(); !q.eof(); q.next()) {
    if (!p.found) {
      p.found = true;
      p.productClass = q.field(0).asString();
      p.name = q.field(1).asString();
    }
    const QString spec = q.field(2).asString();
    if (!p.specs.contains(spec)) p.specs << spec;
  }
  return p;
}

// The KhGHS table holds partners of both types, told apart by Peotype matched against typeCode.
QStringList partnerNames(db::Connection& conn, partners::PartnerType type) {
  return conn.textColumn(QStringLiteral("SELECT Peocode FROM KhGHS WHERE Peotype = ? ORDER BY Peocode"),
                         {partners::typeCode(type)});
}

QStringList partnerNamesLike(db::Connection& conn, partners::PartnerType type, const QString& typed) {
  return conn.textColumn(QStringLiteral("SELECT Peocode FROM KhGHS WHERE Peotype = ? AND %1 ORDER BY Peocode")
                             .arg(db::likeCondition(QStringLiteral("Peocode"))),
                         {partners::typeCode(type), db::likeContains(typed.trimmed())});
}

// kSuperUserName always comes first. The userinfo names follow in whatever order the database
// returns them, since no ORDER BY is given.
QStringList clerkNames(db::Connection& conn) {
  return QStringList{kSuperUserName} + conn.textColumn(QStringLiteral("SELECT userName FROM userinfo"));
}

// Reads fkc from whichever row comes back first. No row or NULL gives false, and any non-zero
// integer gives true.
bool shopForbidsNegativeStock(db::Connection& conn) {
  const QVariant v = conn.scalar(QStringLiteral("SELECT fkc FROM cjyhpwd"));
  return v.isValid() && !v.isNull() && v.toInt() != 0;
}

std::optional<QString> lineTotal(const QString& price, const QString& quantity) {
  return money::lineTotal(price, quantity);
}

}  // namespace entry
