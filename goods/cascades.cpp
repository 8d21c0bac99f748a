#include "goods/cascades.h"

#include "platform/db/like.h"
#include "platform/db/query.h"

namespace cascade {

QStringList classes(db::Connection& conn) {
  return conn.textColumn(QStringLiteral("SELECT 商品大类 FROM yprk GROUP BY 商品大类 ORDER BY 商品大类"), {});
}

QStringList names(db::Connection& conn, const QString& productClass) {
  return conn.textColumn(
      QStringLiteral("SELECT 商品名称 FROM yprk WHERE 商品大类 = ? GROUP BY 商品名称 ORDER BY 商品名称"),
      {productClass});
}

QStringList specs(db::Connection& conn, const QString& productClass, const QString& name) {
  return conn.textColumn(
      QStringLiteral("SELECT 商品规格 FROM yprk WHERE 商品大类 = ? AND 商品名称 = ? GROUP BY 商品规格 "
                     "ORDER BY 商品规格"),
      {productClass, name});
}

QStringList codes(db::Connection& conn, const QString& productClass, const QString& name,
                  const QString& spec) {
  return conn.textColumn(
      QStringLiteral("SELECT 商品编码 FROM yprk WHERE 商品大类 = ? AND 商品名称 = ? AND 商品规格 = ? "
                     "GROUP BY 商品编码 ORDER BY 商品编码"),
      {productClass, name, spec});
}

QStringList codesOfName(db::Connection& conn, const QString& productClass, const QString& name) {
  return conn.textColumn(
      QStringLiteral("SELECT 商品编码 FROM yprk WHERE 商品大类 = ? AND 商品名称 = ? GROUP BY 商品编码 "
                     "ORDER BY 商品编码"),
      {productClass, name});
}

QStringList classesLike(db::Connection& conn, const QString& typed) {
  return conn.textColumn(QStringLiteral("SELECT 商品大类 FROM yprk WHERE ") +
                             db::likeCondition(QStringLiteral("商品大类")) +
                             QStringLiteral(" GROUP BY 商品大类 ORDER BY 商品大类"),
                         {db::likeContains(typed.trimmed())});
}

QStringList namesLike(db::Connection& conn, const QString& productClass, const QString& typed) {
  return conn.textColumn(QStringLiteral("SELECT 商品名称 FROM yprk WHERE 商品大类 = ? AND ") +
                             db::likeCondition(QStringLiteral("商品名称")) +
                             QStringLiteral(" GROUP BY 商品名称 ORDER BY 商品名称"),
                         {productClass, db::likeContains(typed.trimmed())});
}

QStringList specsLike(db::Connection& conn, const QString& productClass, const QString& name,
                      const QString& typed) {
  return conn.textColumn(
      QStringLiteral("SELECT 商品规格 FROM yprk WHERE 商品大类 = ? AND 商品名称 = ? AND ") +
          db::likeCondition(QStringLiteral("商品规格")) +
          QStringLiteral(" GROUP BY 商品规格 ORDER BY 商品规格"),
      {productClass, name, db::likeContains(typed.trimmed())});
}

std::vector<trade::ProductKey> productsOfCode(db::Connection& conn, const QString& code) {
  db::Query q(&conn);
  q.open(QStringLiteral("SELECT 商品大类, 商品名称, 商品规格 FROM yprk WHERE 商品编码 = ? "
                        "GROUP BY 商品大类, 商品名称, 商品规格 ORDER BY 商品大类, 商品名称, 商品规格"),
         {code});
  std::vector<trade::ProductKey> out;
  for (int i = 0; i < q.recordCount(); ++i) out.push_back({q.text(i, 0), q.text(i, 1), q.text(i, 2), code});
  return out;
}

}  // namespace cascade
