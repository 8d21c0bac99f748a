#include "stock/indexes.h"

namespace analysis {

const QList<IndexDefinition>& AnalysisIndexes() {
  static const QStringList key = {QStringLiteral("商品编码"), QStringLiteral("商品规格"), QStringLiteral("商品大类"),
                                  QStringLiteral("商品名称")};
  static const QList<IndexDefinition> indexes = {
      {QStringLiteral("ix_ypRk_product_date"), QStringLiteral("ypRk"),
       key + QStringList{QStringLiteral("入库日期"), QStringLiteral("入库数量"), QStringLiteral("合计"),
                         QStringLiteral("仓库")}},
      {QStringLiteral("ix_ypRk_warehouse_product"), QStringLiteral("ypRk"),
       QStringList{QStringLiteral("仓库")} + key +
           QStringList{QStringLiteral("入库日期"), QStringLiteral("入库数量"), QStringLiteral("合计")}},
      {QStringLiteral("ix_ypck_product_date"), QStringLiteral("ypck"),
       key + QStringList{QStringLiteral("出库日期"), QStringLiteral("出库数量"), QStringLiteral("合计"),
                         QStringLiteral("仓库")}},
      {QStringLiteral("ix_ypck_warehouse_product"), QStringLiteral("ypck"),
       QStringList{QStringLiteral("仓库")} + key +
           QStringList{QStringLiteral("出库日期"), QStringLiteral("出库数量"), QStringLiteral("合计")}},
      {QStringLiteral("ix_ckdb_product_date"), QStringLiteral("ckdb"),
       key + QStringList{QStringLiteral("调拨日期"), QStringLiteral("调入仓库"), QStringLiteral("调出仓库"),
                         QStringLiteral("调拨数量")}},
      // A partner's debt, the debtor lists and the partner pick lists.
      {QStringLiteral("ix_ypRk_partner"), QStringLiteral("ypRk"),
       QStringList{QStringLiteral("供货商"), QStringLiteral("欠款金额")}},
      {QStringLiteral("ix_ypck_partner"), QStringLiteral("ypck"),
       QStringList{QStringLiteral("客户"), QStringLiteral("欠款金额")}},
      // The year lists of the find panels and period choices (db::distinctYears).
      {QStringLiteral("ix_ypRk_date"), QStringLiteral("ypRk"), QStringList{QStringLiteral("入库日期")}},
      {QStringLiteral("ix_ypck_date"), QStringLiteral("ypck"), QStringList{QStringLiteral("出库日期")}},
  };
  return indexes;
}

namespace {

bool hasColumns(db::Connection& conn, const QString& table, const QStringList& wanted) {
  QStringList present;
  for (const db::ColumnInfo& c : conn.columns(table)) present << c.name.toLower();
  for (const QString& w : wanted)
    if (!present.contains(w.toLower())) return false;
  return true;
}

QString quoted(const QString& name) { return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"'; }

}  // namespace

void EnsureAnalysisIndexes(db::Connection& conn) {
  const QStringList tables = conn.tableNames();
  for (const IndexDefinition& ix : AnalysisIndexes()) {
    QString table;
    for (const QString& t : tables)
      if (t.compare(ix.table, Qt::CaseInsensitive) == 0) table = t;
    if (table.isEmpty() || !hasColumns(conn, table, ix.columns)) continue;
    QStringList columns;
    for (const QString& c : ix.columns) columns << quoted(c);
    conn.executeNative(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                           .arg(quoted(ix.name), quoted(table), columns.join(QStringLiteral(", "))));
  }
}

bool AnalysisIndexesPresent(db::Connection& conn) {
  for (const IndexDefinition& ix : AnalysisIndexes())
    if (conn.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?"), {ix.name})
            .toInt() == 0)
      return false;
  return true;
}

}  // namespace analysis
