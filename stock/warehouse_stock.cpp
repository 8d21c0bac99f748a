#include "stock/warehouse_stock.h"

#include <QSet>
#include <unordered_map>
#include <vector>

#include "platform/db/like.h"
#include "platform/db/typed_statement.h"
#include "platform/decimal.h"
#include "stock/analysis_filters.h"
#include "stock/goods_sums.h"

namespace warehousestock {

const QString kChosenTotal = QStringLiteral("查询仓库累计库存数");
const QString kAllTotal = QStringLiteral("所有仓库累计库存数");

namespace {

const QString kStockSuffix = QStringLiteral("库存数");
const QString kDigitPrefix = QStringLiteral("XTT");

// The product key of the running sums (stock/goods_sums.h) as the lines hold it: a key
// part that is NULL is NULL again.
const QString kProductKeys = QStringLiteral(
    "keys as (select p.id as pid, "
    "(case when p.nulls & 1 then null else p.商品大类 end) collate nocase as c, "
    "(case when p.nulls & 2 then null else p.商品名称 end) collate nocase as n, "
    "(case when p.nulls & 4 then null else p.商品规格 end) collate nocase as s, "
    "(case when p.nulls & 8 then null else p.商品编码 end) collate nocase as k from sum_product p)");

// The places of sum_place each name stands for: the lines' warehouse column compares the
// trimmed name ignoring letter case, so one name may stand for several places. Looked up
// once here, not once per row of sum_total.
QList<QList<qint64>> placeIds(db::Connection& conn, const QStringList& names) {
  QList<QList<qint64>> out;
  for (const QString& name : names) {
    QList<qint64> ids;
    db::TypedStatement st(
        conn, QStringLiteral("select id from sum_place where nul=0 and trim(name)=? collate nocase"),
        {name.trimmed()});
    while (st.step()) ids << st.int64(0);
    out << ids;
  }
  return out;
}

QString likeOn(const QString& column) { return QStringLiteral(" and ") + db::likeCondition(column); }

// The warehouse columns of the chosen names: two names that clean to the same text ("A-1"
// and "A 1") keep two columns.
Statement columnsOf(const Request& request) {
  Statement st;
  QSet<QString> taken{QStringLiteral("商品大类"), QStringLiteral("商品名称"), QStringLiteral("商品规格"),
                      QStringLiteral("商品编码"), kChosenTotal.toLower(),     kAllTotal.toLower()};
  for (const QString& name : request.chosen) {
    QString column = WarehouseColumnName(name);
    for (int n = 2; taken.contains(column.toLower()); ++n)
      column = WarehouseColumnName(name).chopped(kStockSuffix.size()) + QString::number(n) + kStockSuffix;
    taken.insert(column.toLower());
    st.warehouseColumns << column;
    st.warehouseNames << name.trimmed();
  }
  st.chosenTotal = !request.chosen.isEmpty() && request.chosen.size() != request.listed;
  return st;
}

// Per product number, its stock in units of 0.00000001 in each chosen column's places
// (purchases and transfers in add, sales and transfers out take away; a transfer counts
// for the warehouse it leaves and for the one it enters) and, last, in all warehouses
// (purchases less sales). One pass over sum_total in its key's order; the units are
// whole, so the sums are exact.
std::unordered_map<qint64, std::vector<long double>> stockByProduct(db::Connection& conn,
                                                                    const QList<QList<qint64>>& places) {
  std::unordered_map<qint64, std::vector<int>> columnsOfPlace;
  for (int c = 0; c < int(places.size()); ++c)
    for (qint64 id : places[c]) columnsOfPlace[id].push_back(c);
  const size_t width = size_t(places.size()) + 1;
  std::unordered_map<qint64, std::vector<long double>> stock;
  db::TypedStatement rows(conn, QStringLiteral("select kind, pid, wid, q from sum_total"));
  while (rows.step()) {
    const qint64 kind = rows.int64(0);
    const long double q =
        rows.type(3) == db::ColumnType::Integer ? (long double)rows.int64(3) : (long double)rows.real(3);
    std::vector<long double>& sums = stock[rows.int64(1)];
    if (sums.empty()) sums.assign(width, 0);
    if (kind == goodssums::Purchases) sums.back() += q;
    if (kind == goodssums::Sales) sums.back() -= q;
    const auto of = columnsOfPlace.find(rows.int64(2));
    if (of == columnsOfPlace.end()) continue;
    const bool adds = kind == goodssums::Purchases || kind == goodssums::TransfersIn;
    for (int c : of->second) sums[size_t(c)] += adds ? q : -q;
  }
  return stock;
}

// The products with their key as the lines hold it (a NULL key part is NULL again),
// those the find panel's texts match, in the order of the key.
analysis::SqlFragment productKeys(const Request& request) {
  analysis::SqlFragment sql{
      QStringLiteral("with ") + kProductKeys + QStringLiteral(" select pid, c, n, s, k from keys where 1"),
      {}};
  if (!request.allProducts) {
    const ProductText& p = request.product;
    sql.text += likeOn(QStringLiteral("c")) + likeOn(QStringLiteral("n"));
    sql.params << db::likeContains(p.productClass.trimmed()) << db::likeContains(p.name.trimmed());
    if (!p.spec.trimmed().isEmpty()) {
      sql.text += likeOn(QStringLiteral("s"));
      sql.params << db::likeContains(p.spec.trimmed());
    }
    sql.text += likeOn(QStringLiteral("k"));
    sql.params << db::likeContains(p.code.trimmed());
  }
  sql.text += QStringLiteral(" order by c, n, s, k");
  return sql;
}

}  // namespace

QStringList WarehouseNames(db::Connection& conn) {
  // The warehouses of the lines are those the running sums hold.
  goodssums::Ready(conn);
  return conn.textColumn(
      QStringLiteral(
          "select 仓库名称 from (select trim(name) as 仓库名称 from sum_place where nul=0 and exists "
          "(select 1 from sum_total where wid=sum_place.id)) where 仓库名称<>'' group by 仓库名称 collate "
          "nocase order by "
          "仓库名称 collate nocase"),
      {}, db::Connection::Blanks::Skip);
}

QString CleanedName(const QString& name) {
  QString n = name.trimmed();
  n.replace(QLatin1Char('-'), QLatin1Char(' '));
  for (const QChar c : {QChar(u'?'), QChar(u' '), QChar(u'/'), QChar(u'\\'), QChar(u'%'), QChar(u'.'),
                        QChar(u'('), QChar(u')'), QChar(u'*')})
    n.remove(c);
  return n;
}

QString WarehouseColumnName(const QString& name) {
  const QString cleaned = CleanedName(name);
  const bool digit = !cleaned.isEmpty() && cleaned[0] >= QLatin1Char('0') && cleaned[0] <= QLatin1Char('9');
  return (digit ? kDigitPrefix : QString()) + cleaned + kStockSuffix;
}

QString WarehouseColumnCaption(const QString& column) {
  QString caption = column;
  if (caption.endsWith(kStockSuffix)) caption.chop(kStockSuffix.size());
  if (caption.startsWith(kDigitPrefix)) caption.remove(0, kDigitPrefix.size());
  return caption.isEmpty() ? QStringLiteral(" ") : caption;
}

QString WarehouseColumnTitle(const Statement& statement, const QString& column) {
  const qsizetype i = statement.warehouseColumns.indexOf(column);
  if (i < 0) return WarehouseColumnCaption(column);
  const QString name = statement.warehouseNames.value(i);
  return name.isEmpty() ? QStringLiteral(" ") : name;
}

Statement Open(db::Query& query, const Request& request) {
  db::Connection& conn = *query.connection();
  goodssums::Ready(conn);
  goodssums::RefuseOverflowed(conn);
  const Statement st = columnsOf(request);
  const std::unordered_map<qint64, std::vector<long double>> stock =
      stockByProduct(conn, placeIds(conn, request.chosen));

  QStringList names{QStringLiteral("商品大类"), QStringLiteral("商品名称"), QStringLiteral("商品规格"),
                    QStringLiteral("商品编码")};
  names << st.warehouseColumns;
  if (st.chosenTotal) names << kChosenTotal;
  names << kAllTotal;
  db::ResultSet rows;
  rows.reset(names);
  for (int c = 0; c < int(names.size()); ++c)
    rows.setKind(c, c < 4 ? db::ColumnKind::Text : db::ColumnKind::Number);
  const qsizetype columns = st.warehouseColumns.size();
  // The figures as the engine's round() shows them: the sum as a number, then rounded.
  const auto shown = [](long double units) { return decimal::roundHalfEven(double(units) / 100000000.0, 4); };
  const analysis::SqlFragment keys = productKeys(request);
  db::TypedStatement products(conn, keys.text, keys.params);
  while (products.step()) {
    const auto found = stock.find(products.int64(0));
    if (found == stock.end()) continue;
    const std::vector<long double>& sums = found->second;
    for (int part = 0; part < 4; ++part) {
      if (products.isNull(part + 1)) {
        rows.pushNull(part);
      } else {
        const std::string_view text = products.textBytes(part + 1);
        rows.pushText(part, text.data(), text.size());
      }
    }
    long double chosen = 0;
    for (qsizetype c = 0; c < columns; ++c) {
      rows.pushReal(4 + int(c), shown(sums[size_t(c)]));
      chosen += sums[size_t(c)];
    }
    int next = 4 + int(columns);
    if (st.chosenTotal) rows.pushReal(next++, shown(chosen));
    rows.pushReal(next, shown(sums.back()));
    rows.finishRow();
  }
  query.openRows(std::move(rows));
  return st;
}

}  // namespace warehousestock
