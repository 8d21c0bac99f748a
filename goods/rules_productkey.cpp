/*
 * Rewrites a typed product key to the spelling already stored under its code. It searches the
 * purchase lines, then the transfers, then the sales lines, and stops at the first table that has
 * a match.
 */
#include "goods/rules_productkey.h"

#include "platform/db/query.h"

namespace trade {

namespace {

bool sameButCase(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

ProductKey storedProductKey(db::Connection& conn, const ProductKey& typed) {
  ProductKey key = typed.trimmed();
  // With an empty code there is nothing to look up, so the trimmed key is returned as it is.
  if (key.code.isEmpty()) return key;
  for (const char* table : {"ypRk", "ckdb", "ypck"}) {
    // The columns compare without letter case: the line of the same spec, class and name
    // comes first.
    db::Query q(&conn);
    q.open(QStringLiteral("SELECT 商品大类, 商品名称, 商品规格, 商品编码 FROM %1 WHERE 商品编码 = ? "
                          "ORDER BY (商品规格 = ?) DESC, (商品大类 = ? AND 商品名称 = ?) DESC, id LIMIT 1")
               .arg(QLatin1String(table)),
           {key.code, key.spec, key.productClass, key.name});
    if (q.isEmpty()) continue;
    q.first();
    const ProductKey stored{q.field(0).asString(), q.field(1).asString(), q.field(2).asString(),
                            q.field(3).asString()};
    // The code always takes the stored spelling. The class and name change only together, and only
    // when both match without letter case.
    key.code = stored.code;
    if (sameButCase(key.productClass, stored.productClass) && sameButCase(key.name, stored.name)) {
      key.productClass = stored.productClass;
      key.name = stored.name;
    }
    if (sameButCase(key.spec, stored.spec)) key.spec = stored.spec;
    return key;
  }
  return key;
}

}  // namespace trade
