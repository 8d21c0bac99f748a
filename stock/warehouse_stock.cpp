#include "stock/warehouse_stock.h"

#include <QSet>

#include "platform/db/like.h"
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

// Per product and warehouse: the movements, from the running sums (stock/goods_sums.h);
// a key part or warehouse that is NULL is NULL again. A transfer counts for the warehouse
// it leaves and for the one it enters. The sums of 4-decimal quantities are exact once
// rounded to 4 decimals at the end.
const QString kMovements = QStringLiteral(
    "with moves as (select "
    "(case when p.nulls & 1 then null else p.商品大类 end) collate nocase as c, "
    "(case when p.nulls & 2 then null else p.商品名称 end) collate nocase as n, "
    "(case when p.nulls & 4 then null else p.商品规格 end) collate nocase as s, "
    "(case when p.nulls & 8 then null else p.商品编码 end) collate nocase as k, "
    "(case when pl.nul then null else pl.name end) collate nocase as w, "
    "total(case when t.kind=1 then t.q end)/1000000.0 as q_in, total(case when t.kind=3 then t.q end)/1000000.0 as "
    "t_in, total(case when t.kind=2 then t.q end)/1000000.0 as q_out, total(case when t.kind=4 then t.q end)/1000000.0 "
    "as t_out from sum_total t join sum_product p on p.id=t.pid join sum_place pl on pl.id=t.wid "
    "group by t.pid, t.wid) ");

QString likeOn(const QString& column) { return QStringLiteral(" and ") + db::likeCondition(column); }

}  // namespace

QStringList WarehouseNames(db::Connection& conn) {
  // The warehouses of the lines are those the running sums hold.
  goodssums::Ready(conn);
  return conn.textColumn(
      QStringLiteral("select 仓库名称 from (select trim(name) as 仓库名称 from sum_place where nul=0 and id in "
                     "(select wid from sum_total)) where 仓库名称<>'' group by 仓库名称 collate nocase order by "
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

Statement Build(const Request& request) {
  Statement st;
  QString columns;
  QStringList chosenSum;
  db::Params chosenParams;
  QSet<QString> taken{QStringLiteral("商品大类"), QStringLiteral("商品名称"), QStringLiteral("商品规格"),
                      QStringLiteral("商品编码"), kChosenTotal.toLower(),     kAllTotal.toLower()};
  for (const QString& name : request.chosen) {
    // Two names that clean to the same text ("A-1" and "A 1") keep two columns.
    QString column = WarehouseColumnName(name);
    for (int n = 2; taken.contains(column.toLower()); ++n)
      column = WarehouseColumnName(name).chopped(kStockSuffix.size()) + QString::number(n) + kStockSuffix;
    taken.insert(column.toLower());
    st.warehouseColumns << column;
    st.warehouseNames << name.trimmed();
    const QString stock =
        QStringLiteral("total(case when trim(w)=? collate nocase then q_in+t_in-q_out-t_out end)");
    columns += QStringLiteral(", round(%1,4) as %2").arg(stock, quoted(column));
    st.params << name.trimmed();
    chosenSum << stock;
    chosenParams << name.trimmed();
  }
  st.chosenTotal = !request.chosen.isEmpty() && request.chosen.size() != request.listed;
  if (st.chosenTotal) {
    columns += QStringLiteral(", round(%1,4) as %2").arg(chosenSum.join(QLatin1Char('+')), kChosenTotal);
    st.params += chosenParams;
  }

  QString having;
  if (!request.allProducts) {
    const ProductText& p = request.product;
    having = likeOn(QStringLiteral("c")) + likeOn(QStringLiteral("n"));
    st.params << db::likeContains(p.productClass.trimmed()) << db::likeContains(p.name.trimmed());
    if (!p.spec.trimmed().isEmpty()) {
      having += likeOn(QStringLiteral("s"));
      st.params << db::likeContains(p.spec.trimmed());
    }
    having += likeOn(QStringLiteral("k"));
    st.params << db::likeContains(p.code.trimmed());
  }

  st.sql = kMovements + QStringLiteral("select c as 商品大类, n as 商品名称, s as 商品规格, k as 商品编码") +
           columns + QStringLiteral(", round(total(q_in)-total(q_out),4) as ") + kAllTotal +
           QStringLiteral(" from moves where (1=1)") + having +
           QStringLiteral(" group by c, n, s, k order by c, n, s, k");
  return st;
}

QString WarehouseColumnTitle(const Statement& statement, const QString& column) {
  const qsizetype i = statement.warehouseColumns.indexOf(column);
  if (i < 0) return WarehouseColumnCaption(column);
  const QString name = statement.warehouseNames.value(i);
  return name.isEmpty() ? QStringLiteral(" ") : name;
}

void Open(db::Query& query, const Request& request) {
  goodssums::Ready(*query.connection());
  const Statement st = Build(request);
  query.close();
  query.open(st.sql, st.params);
}

}  // namespace warehousestock
