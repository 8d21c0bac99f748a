#include "stock/warehouse_stock.h"

#include <QSet>

#include "platform/db/like.h"
#include "platform/db/typed_statement.h"
#include "stock/goods_sums.h"

namespace warehousestock {

const QString kChosenTotal = QStringLiteral("查询仓库累计库存数");
const QString kAllTotal = QStringLiteral("所有仓库累计库存数");

namespace {

const QString kStockSuffix = QStringLiteral("库存数");
const QString kDigitPrefix = QStringLiteral("XTT");

QString quoted(const QString& name) {
  QString n = name;
  n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + n + QLatin1Char('"');
}

// The product key of the running sums (stock/goods_sums.h) as the lines hold it: a key
// part that is NULL is NULL again.
const QString kProductKeys = QStringLiteral(
    "keys as (select p.id as pid, "
    "(case when p.nulls & 1 then null else p.商品大类 end) collate nocase as c, "
    "(case when p.nulls & 2 then null else p.商品名称 end) collate nocase as n, "
    "(case when p.nulls & 4 then null else p.商品规格 end) collate nocase as s, "
    "(case when p.nulls & 8 then null else p.商品编码 end) collate nocase as k from sum_product p)");

// A warehouse's stock in units of 0.00000001, summed over the rows of sum_total of its places
// (`places` bound ids, see placeIds) in one pass per product: purchases and transfers in
// add, sales and transfers out take away. A transfer counts for the warehouse it leaves
// and for the one it enters. The sums are whole units, so they are exact until the
// one rounding to 4 decimals at the end.
QString warehouseStock(qsizetype places) {
  QStringList marks(places, QStringLiteral("?"));
  return QStringLiteral(
             "total(case when wid in (%1) then (case kind when 1 then q when 3 then q else -q end) end)")
      .arg(marks.join(QLatin1Char(',')));
}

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

Statement Build(const Request& request, const QList<QList<qint64>>& places) {
  Statement st;
  QString sums, columns;
  QStringList chosenSum;
  QSet<QString> taken{QStringLiteral("商品大类"), QStringLiteral("商品名称"), QStringLiteral("商品规格"),
                      QStringLiteral("商品编码"), kChosenTotal.toLower(),     kAllTotal.toLower()};
  for (const QString& name : request.chosen) {
    // Two names that clean to the same text ("A-1" and "A 1") keep two columns.
    QString column = WarehouseColumnName(name);
    for (int n = 2; taken.contains(column.toLower()); ++n)
      column = WarehouseColumnName(name).chopped(kStockSuffix.size()) + QString::number(n) + kStockSuffix;
    taken.insert(column.toLower());
    const QString sum = QStringLiteral("w%1").arg(st.warehouseColumns.size());
    st.warehouseColumns << column;
    st.warehouseNames << name.trimmed();
    const QList<qint64> ids = places.value(st.warehouseColumns.size() - 1);
    sums += QStringLiteral(", %1 as %2").arg(warehouseStock(ids.size()), sum);
    columns += QStringLiteral(", round(pv.%1/100000000.0,4) as %2").arg(sum, quoted(column));
    for (qint64 id : ids) st.params << id;
    chosenSum << QStringLiteral("pv.") + sum;
  }
  st.chosenTotal = !request.chosen.isEmpty() && request.chosen.size() != request.listed;
  if (st.chosenTotal)
    columns += QStringLiteral(", round((%1)/100000000.0,4) as %2")
                   .arg(chosenSum.join(QLatin1Char('+')), kChosenTotal);

  QString where;
  if (!request.allProducts) {
    const ProductText& p = request.product;
    where = likeOn(QStringLiteral("c")) + likeOn(QStringLiteral("n"));
    st.params << db::likeContains(p.productClass.trimmed()) << db::likeContains(p.name.trimmed());
    if (!p.spec.trimmed().isEmpty()) {
      where += likeOn(QStringLiteral("s"));
      st.params << db::likeContains(p.spec.trimmed());
    }
    where += likeOn(QStringLiteral("k"));
    st.params << db::likeContains(p.code.trimmed());
  }

  st.sql =
      QStringLiteral("with pv as materialized (select pid") + sums +
      QStringLiteral(
          ", total(case kind when 1 then q when 2 then -q end) as stock from sum_total group by pid), ") +
      kProductKeys + QStringLiteral(" select c as 商品大类, n as 商品名称, s as 商品规格, k as 商品编码") +
      columns + QStringLiteral(", round(pv.stock/100000000.0,4) as ") + kAllTotal +
      QStringLiteral(" from pv join keys on keys.pid=pv.pid where (1=1)") + where +
      QStringLiteral(" order by c, n, s, k");
  return st;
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
  const Statement st = Build(request, placeIds(conn, request.chosen));
  query.close();
  query.open(st.sql, st.params);
  return st;
}

}  // namespace warehousestock
