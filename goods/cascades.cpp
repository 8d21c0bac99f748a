/*
 * Fills the product pick lists from the bought-lines source that productset::of returns. Every
 * list goes through one helper that groups by the wanted column, so each value appears once and in
 * sorted order. The exact lists narrow by the choices above them: class, then name, then spec. The
 * Like lists add a contains match on the trimmed typed text. productsOfCode goes the other way,
 * from a code to its class, name and spec. All values are passed as bound parameters.
 */
#include "goods/cascades.h"

#include "goods/productset.h"
#include "platform/db/like.h"
#include "platform/db/query.h"

namespace cascade {

namespace {

// One column of the purchase lines' products, each value once and in order, under the
// condition `where` (empty: all).
QStringList column(db::Connection& conn, const QString& name, const QString& where,
                   const db::Params& params) {
  // The WHERE clause is added only for a non-empty condition. GROUP BY removes duplicates, and
  // ORDER BY sorts the remaining values. The table name comes from productset, so the same query
  // serves whatever source it returns.
  const QString from = productset::of(conn, productset::Lines::Bought).table;
  return conn.textColumn(QStringLiteral("SELECT %1 FROM %2 %3 GROUP BY %1 ORDER BY %1")
                             .arg(name, from, where.isEmpty() ? QString() : QStringLiteral("WHERE ") + where),
                         params);
}

const QString kClass = QStringLiteral("商品大类");
const QString kName = QStringLiteral("商品名称");
const QString kSpec = QStringLiteral("商品规格");
const QString kCode = QStringLiteral("商品编码");

}  // namespace

QStringList classes(db::Connection& conn) { return column(conn, kClass, QString(), {}); }

// removeAll drops every empty entry wherever it sits in the sorted list; all other classes keep
// their order.
QStringList namedClasses(db::Connection& conn) {
  QStringList out = classes(conn);
  out.removeAll(QString());
  return out;
}

QStringList names(db::Connection& conn, const QString& productClass) {
  return column(conn, kName, QStringLiteral("商品大类 = ?"), {productClass});
}

QStringList specs(db::Connection& conn, const QString& productClass, const QString& name) {
  return column(conn, kSpec, QStringLiteral("商品大类 = ? AND 商品名称 = ?"), {productClass, name});
}

QStringList codes(db::Connection& conn, const QString& productClass, const QString& name,
                  const QString& spec) {
  return column(conn, kCode, QStringLiteral("商品大类 = ? AND 商品名称 = ? AND 商品规格 = ?"),
                {productClass, name, spec});
}

// The spec is not part of the condition, so codes from every spec of the class and name are merged
// into one list.
QStringList codesOfName(db::Connection& conn, const QString& productClass, const QString& name) {
  return column(conn, kCode, QStringLiteral("商品大类 = ? AND 商品名称 = ?"), {productClass, name});
}

// likeCondition names the column, and likeContains wraps the trimmed text as a literal contains
// pattern; typing " 茶 " lists every class containing 茶.
QStringList classesLike(db::Connection& conn, const QString& typed) {
  return column(conn, kClass, db::likeCondition(kClass), {db::likeContains(typed.trimmed())});
}

QStringList namesLike(db::Connection& conn, const QString& productClass, const QString& typed) {
  return column(conn, kName, QStringLiteral("商品大类 = ? AND ") + db::likeCondition(kName),
                {productClass, db::likeContains(typed.trimmed())});
}

QStringList specsLike(db::Connection& conn, const QString& productClass, const QString& name,
                      const QString& typed) {
  return column(conn, kSpec, QStringLiteral("商品大类 = ? AND 商品名称 = ? AND ") + db::likeCondition(kSpec),
                {productClass, name, db::likeContains(typed.trimmed())});
}

// The Params are built from from.codeMarks and the code, which is bound untrimmed. Each row
// becomes a key that carries the code that was asked for, and rows are copied by index up to
// recordCount.
std::vector<trade::ProductKey> productsOfCode(db::Connection& conn, const QString& code) {
  const productset::Source from = productset::of(conn, productset::Lines::Bought, true);
  db::Query q(&conn);
  q.open(QStringLiteral("SELECT 商品大类, 商品名称, 商品规格 FROM %1 "
                        "GROUP BY 商品大类, 商品名称, 商品规格 ORDER BY 商品大类, 商品名称, 商品规格")
             .arg(from.table),
         db::Params(from.codeMarks, QVariant(code)));
  std::vector<trade::ProductKey> out;
  for (int i = 0; i < q.recordCount(); ++i) out.push_back({q.text(i, 0), q.text(i, 1), q.text(i, 2), code});
  return out;
}

}  // namespace cascade
