/*
 * Computes stock on hand with one UNION ALL query built from per-table terms and summed per
 * product. It then checks writes against the no-negative-stock rule. StockOnHand and
 * StockOnHandList both build their query through stockSql. The checks compare the stock and the
 * quantity as 4-decimal scaled integers. stockShortfall first nets one action's moves per product
 * and warehouse, and queries the stock only for those that lower it.
 */
#include "goods/rules_stock.h"

#include <algorithm>

#include "core/partners.h"
#include "goods/money.h"
#include "platform/db/like.h"
#include "platform/db/query.h"

namespace trade {
namespace {

// The inner grouping and the outer select both use these columns in this order, so StockOnHandList
// reads fields 0 to 3 as the key and field 4 as 库存数.
const QString kKeyColumns = QStringLiteral("商品大类, 商品名称, 商品规格, 商品编码");

// The product condition of every term; it names only key columns, so an index on the
// code (or on the whole key) serves each sum.
struct KeyFilter {
  QString sql;
  db::Params params;
};

// The text and the params must stay in step: each ? added to the text has its value appended to
// params in the same order.
struct Sql {
  QString text;
  db::Params params;
};

// One statement: every term grouped by product, then combined per product. Terms:
// 1 purchases, 2 sales, 3 transfers in, 4 transfers out, 5 the document's staged lines.
// `hits` counts a term's rows inside the warehouse; the key set is decided by HAVING.
Sql stockSql(const KeyFilter& key, const QString& warehouse, const std::optional<BatchDocument>& document,
             ProductSet products) {
  const bool all = warehouses::isAll(warehouse);
  const QString w = warehouse.trimmed();
  Sql out;
  QStringList terms;

  // Goods terms have no warehouse filter in WHERE, so every product with a line anywhere forms a
  // group. The warehouse decides only which quantities are summed and what hits counts.
  auto goodsTerm = [&](Direction dir, int term) {
    const GoodsTable& t = goodsTable(dir);
    QString inWarehouse = all ? QStringLiteral("1") : QStringLiteral("仓库 = ?");
    QString counted = inWarehouse;
    db::Params countedParams;
    if (!all) countedParams << w;
    // counted2 is copied before the document number is added, because the hits CASE tests the
    // warehouse only. The params follow the order of the ? marks: the counted CASE, then the hits
    // CASE, then the key.
    db::Params counted2 = countedParams;
    // Only the table of the document's own direction leaves its stored lines out. A NULL document
    // number must be kept by the explicit IS NULL, because <> with NULL is not true.
    if (document && document->kind == dir) {
      counted += QStringLiteral(" AND (单据号 <> ? OR 单据号 IS NULL)");
      countedParams << document->number;
    }
    terms << QStringLiteral(
                 "SELECT %1, SUM(CASE WHEN %2 THEN %3 END) AS q, "
                 "SUM(CASE WHEN %4 THEN 1 ELSE 0 END) AS hits, %5 AS term "
                 "FROM %6 WHERE %7 GROUP BY %1")
                 .arg(kKeyColumns, counted, t.quantity, inWarehouse, QString::number(term), t.table, key.sql);
    out.params << countedParams << counted2 << key.params;
  };
  // Transfers filter the warehouse in WHERE, so a transfer elsewhere makes no group. The same ckdb
  // rows feed term 3 through the destination column and term 4 through the source column.
  auto transferTerm = [&](const QString& column, int term) {
    QString where = key.sql;
    db::Params params = key.params;
    if (!all) {
      where += QStringLiteral(" AND %1 = ?").arg(column);
      params << w;
    }
    terms << QStringLiteral(
                 "SELECT %1, SUM(调拨数量) AS q, COUNT(*) AS hits, %2 AS term "
                 "FROM ckdb WHERE %3 GROUP BY %1")
                 .arg(kKeyColumns, QString::number(term), where);
    out.params << params;
  };

  goodsTerm(Direction::In, 1);
  goodsTerm(Direction::Out, 2);
  transferTerm(QStringLiteral("调入仓库"), 3);
  transferTerm(QStringLiteral("调出仓库"), 4);
  if (document) {
    const GoodsTable& t = goodsTable(document->kind);
    QString where = key.sql;
    db::Params params = key.params;
    if (!all) {
      where += QStringLiteral(" AND 仓库 = ?");
      params << w;
    }
    where += QStringLiteral(" AND 单据号 = ?");
    params << document->number;
    // Staged sales lines with a zero quantity are dropped, so they neither add to the sum nor
    // count as hits.
    if (document->kind == Direction::Out) where += QStringLiteral(" AND 出库数量 <> 0");
    terms << QStringLiteral(
                 "SELECT %1, SUM(%2) AS q, COUNT(*) AS hits, 5 AS term FROM %3 WHERE %4 GROUP BY %1")
                 .arg(kKeyColumns, t.quantity, t.staging, where);
    out.params << params;
  }

  // Staged purchases add to the stock and staged sales take from it. With no document this is
  // empty, and the outer sum has no term 5.
  const QString staged = !document ? QString()
                         : document->kind == Direction::In
                             ? QStringLiteral(" + COALESCE(ROUND(SUM(CASE WHEN term = 5 THEN q END), 4), 0)")
                             : QStringLiteral(" - COALESCE(ROUND(SUM(CASE WHEN term = 5 THEN q END), 4), 0)");
  // AnyLine keeps a product with any purchase or sale line anywhere, or with a transfer touching
  // the warehouse. The other set needs a purchase in the warehouse or a transfer into it, since
  // hits counts only rows in the warehouse.
  const QString having =
      products == ProductSet::AnyLine
          ? QStringLiteral(
                "SUM(CASE WHEN term IN (1, 2) OR (term IN (3, 4) AND hits > 0) "
                "THEN 1 ELSE 0 END) > 0")
          : QStringLiteral("SUM(CASE WHEN term IN (1, 3) AND hits > 0 THEN 1 ELSE 0 END) > 0");
  // Grouping without letter case merges keys spelled in different cases into one row, whose key
  // columns come from one row of that group.
  const QString nocase = QStringLiteral(
      "商品大类 COLLATE NOCASE, 商品名称 COLLATE NOCASE, 商品规格 COLLATE NOCASE, 商品编码 COLLATE NOCASE");
  // Purchases and sales are each rounded to 4 decimals before they are combined, and the total is
  // rounded again. For example, purchases of 10, sales of 3.5 and transfers out of 1 give 5.5.
  out.text = QStringLiteral(
                 "SELECT %1, ROUND("
                 "COALESCE(ROUND(SUM(CASE WHEN term = 1 THEN q END), 4), 0)"
                 " + COALESCE(SUM(CASE WHEN term = 3 THEN q END), 0)"
                 " - COALESCE(ROUND(SUM(CASE WHEN term = 2 THEN q END), 4), 0)"
                 " - COALESCE(SUM(CASE WHEN term = 4 THEN q END), 0)%2, 4) AS 库存数 "
                 "FROM (%3) GROUP BY %4 HAVING %5 ORDER BY %4")
                 .arg(kKeyColumns, staged, terms.join(QStringLiteral(" UNION ALL ")), nocase, having);
  return out;
}

}  // namespace

QString StockOnHand(db::Connection& conn, const QString& code, const QString& spec, const QString& warehouse,
                    const std::optional<BatchDocument>& document) {
  const KeyFilter key{QStringLiteral("商品编码 = ? AND 商品规格 = ?"), {code.trimmed(), spec.trimmed()}};
  const Sql sql = stockSql(key, warehouse, document, ProductSet::AnyLine);
  db::Query q(&conn);
  // LIMIT 1 takes the first row in the case-insensitive key order, so among several products under
  // one code and spec, the lowest class and name wins.
  q.open(sql.text + QStringLiteral(" LIMIT 1"), sql.params);
  // No row means the product has no line at all, and the result is then the empty string.
  if (q.isEmpty()) return {};
  q.first();
  return money::shown(q.field(QStringLiteral("库存数")).asFloat());
}

std::vector<StockRow> StockOnHandList(db::Connection& conn, const QString& keyword, const QString& warehouse,
                                      const std::optional<BatchDocument>& document, ProductSet products) {
  const QString pattern = db::likeContains(keyword);
  const KeyFilter key{
      QStringLiteral(
          "(商品大类 LIKE ? ESCAPE '\\' OR 商品名称 LIKE ? ESCAPE '\\' OR 商品规格 LIKE ? ESCAPE '\\' "
          "OR 商品编码 LIKE ? ESCAPE '\\')"),
      {pattern, pattern, pattern, pattern}};
  const Sql sql = stockSql(key, warehouse, document, products);
  db::Query q(&conn);
  q.open(sql.text, sql.params);
  std::vector<StockRow> rows;
  rows.reserve(size_t(q.recordCount()));
  for (q.first(); !q.eof(); q.next()) {
    rows.push_back(
        {{q.field(0).asString(), q.field(1).asString(), q.field(2).asString(), q.field(3).asString()},
         q.field(4).asFloat()});
  }
  return rows;
}

// The label is red when money::scaled cannot read the value or reads it as 0 or less. For example,
// "0" is red and "0.5" is not.
StockLabel stockLabel(Direction panel, const QString& value) {
  const QString v = value.trimmed();
  if (v.isEmpty())
    return {panel == Direction::Out ? QStringLiteral("输入商品编码自动显示库存数") : QString(), false};
  const std::optional<qint64> s = money::scaled(v);
  return {QStringLiteral("库存数:   ") + v, !(s && *s > 0)};
}

std::optional<QString> NoNegativeStockCheck(const QString& quantity, const QString& stock,
                                            StockCheckKind kind) {
  const QString s = stock.trimmed();
  const QString q = quantity.trimmed();
  const QString verb = kind == StockCheckKind::Sale             ? QStringLiteral("不能销售出货")
                       : kind == StockCheckKind::PurchaseReturn ? QStringLiteral("不能采购退货")
                                                                : QStringLiteral("不能调拨");
  // An empty or unreadable stock refuses before the quantity is looked at.
  const std::optional<qint64> scaledStock = money::scaled(s);
  if (!scaledStock || *scaledStock <= 0)
    return QStringLiteral("该商品库存数为") + s + QStringLiteral(",") + verb;
  const std::optional<qint64> scaledQuantity = money::scaled(q);
  // An unreadable quantity is never let through: the add handlers test it before.
  if (!scaledQuantity || *scaledQuantity > *scaledStock) {
    const QString what = kind == StockCheckKind::PurchaseReturn ? QStringLiteral("您录入的采购退货数量")
                                                                : QStringLiteral("您录入的出货数量");
    return what + q + QStringLiteral("大于该商品现有库存数") + s + QStringLiteral("，") + verb;
  }
  return std::nullopt;
}

std::optional<QString> NoNegativeStockCheckAtWrite(db::Connection& conn, const QString& code,
                                                   const QString& spec, const QString& warehouse,
                                                   const QString& quantity, StockCheckKind kind,
                                                   const std::optional<BatchDocument>& document) {
  return NoNegativeStockCheck(quantity, StockOnHand(conn, code, spec, warehouse, document), kind);
}

const QString kChangeMakesStockNegative = QStringLiteral("修改后该商品的库存数将为负数,此次修改不成功");
const QString kDeleteMakesStockNegative = QStringLiteral("删除后该商品的库存数将为负数,此次删除不成功");

StockMove lineMove(Direction direction, const ProductKey& key, const QString& warehouse, double quantity,
                   int sign) {
  // Goods out counts as negative. Since stored returns are already negative, a sales return of -2
  // gives +2, and a sign of -1 reverses either case.
  const double effect = direction == Direction::In ? quantity : -quantity;
  return {key.trimmed(), warehouse.trimmed(), sign * effect};
}

std::optional<StockShortfall> stockShortfall(db::Connection& conn, const std::vector<StockMove>& moves,
                                             const std::optional<BatchDocument>& document) {
  // Netted in 4-decimal units, in the order the moves first name each product and warehouse.
  struct Net {
    StockMove first;
    qint64 units = 0;
  };
  std::vector<Net> nets;
  for (const StockMove& m : moves) {
    // Moves match on code, spec and warehouse without letter case. Class and name are not
    // compared, as in the key StockOnHand uses.
    const auto same = [&m](const Net& n) {
      return n.first.key.code.compare(m.key.code.trimmed(), Qt::CaseInsensitive) == 0 &&
             n.first.key.spec.compare(m.key.spec.trimmed(), Qt::CaseInsensitive) == 0 &&
             n.first.warehouse.compare(m.warehouse.trimmed(), Qt::CaseInsensitive) == 0;
    };
    auto it = std::find_if(nets.begin(), nets.end(), same);
    // The first move that names a pair keeps its trimmed key and warehouse for the query and the
    // message. Its delta is set to 0, because only units carries the sum.
    if (it == nets.end()) it = nets.insert(nets.end(), Net{{m.key.trimmed(), m.warehouse.trimmed(), 0}, 0});
    it->units += money::unitsOf(m.delta);
  }
  for (const Net& n : nets) {
    if (n.units >= 0) continue;
    const QString stock = StockOnHand(conn, n.first.key.code, n.first.key.spec, n.first.warehouse, document);
    const qint64 now = money::scaled(stock).value_or(0);
    // For example, a stock of 5 (50000 units) with moves of -3 and -4 nets -70000. Since 50000 -
    // 70000 is below 0, the move is refused with a lowering of 7.
    if (now + n.units >= 0) continue;
    return StockShortfall{n.first.key, n.first.warehouse, stock.isEmpty() ? QStringLiteral("0") : stock,
                          money::shown(money::fromUnits(-n.units))};
  }
  return std::nullopt;
}

QString shortfallMessage(const StockShortfall& s, StockCheckKind kind, bool nameProduct) {
  // The net lowering is passed in as the typed quantity, so the refusal uses the same words an
  // adding panel would.
  const QString message = NoNegativeStockCheck(s.lowering, s.stock, kind).value_or(QString());
  return nameProduct ? QStringLiteral("商品编码") + s.key.code + QStringLiteral("：") + message : message;
}

}  // namespace trade
