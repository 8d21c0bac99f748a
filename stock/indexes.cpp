#include "stock/indexes.h"

#include "stock/paid_sums.h"

namespace analysis {

const QList<IndexDefinition>& AnalysisIndexes() {
  static const QStringList product = {QStringLiteral("商品编码")};
  // The condition of the debt statements, word for word, so the engine matches them.
  static const QString kOwes = QStringLiteral("欠款金额<>0");
  static const QList<IndexDefinition> indexes = {
      // The lines of one product (its stock, the party's sales of a product).
      {QStringLiteral("ix_ypRk_product"), QStringLiteral("ypRk"), product, {}},
      {QStringLiteral("ix_ypck_product"), QStringLiteral("ypck"), product, {}},
      {QStringLiteral("ix_ckdb_product"), QStringLiteral("ckdb"), product, {}},
      // A partner's debt, the debtor lists and the partner pick lists.
      {QStringLiteral("ix_ypRk_partner"),
       QStringLiteral("ypRk"),
       QStringList{QStringLiteral("供货商"), QStringLiteral("欠款金额")},
       {}},
      {QStringLiteral("ix_ypck_partner"),
       QStringLiteral("ypck"),
       QStringList{QStringLiteral("客户"), QStringLiteral("欠款金额")},
       {}},
      // The debt statistics: per partner the sums of the open lines of a period (covered),
      // and the open lines newest first. Partial, so they hold only the lines that owe.
      {QStringLiteral("ix_ypRk_debt"), QStringLiteral("ypRk"),
       QStringList{QStringLiteral("供货商"), QStringLiteral("入库日期"), QStringLiteral("合计"),
                   QStringLiteral("已付金额"), QStringLiteral("欠款金额")},
       kOwes},
      {QStringLiteral("ix_ypck_debt"), QStringLiteral("ypck"),
       QStringList{QStringLiteral("客户"), QStringLiteral("出库日期"), QStringLiteral("合计"),
                   QStringLiteral("已付金额"), QStringLiteral("欠款金额")},
       kOwes},
      {QStringLiteral("ix_ypRk_debt_id"), QStringLiteral("ypRk"), QStringList{QStringLiteral("ID")}, kOwes},
      {QStringLiteral("ix_ypck_debt_id"), QStringLiteral("ypck"), QStringList{QStringLiteral("ID")}, kOwes},
      // A partner's row by its name: the spelling every party view shows (stock/party_names.h).
      {QStringLiteral("ix_KhGHS_partner"),
       QStringLiteral("KhGHS"),
       QStringList{QStringLiteral("Peocode"), QStringLiteral("Peotype")},
       {}},
      // The lines of a period (the sales statistics, the lines the profit views cost one by
      // one) and the year lists of the find panels and period choices (db::distinctYears).
      {QStringLiteral("ix_ypRk_date"), QStringLiteral("ypRk"), QStringList{QStringLiteral("入库日期")}, {}},
      {QStringLiteral("ix_ypck_date"), QStringLiteral("ypck"), QStringList{QStringLiteral("出库日期")}, {}},
  };
  return indexes;
}

// Indexes of earlier releases that the sums made unnecessary; dropped, their room reused.
const QStringList& RetiredIndexes() {
  static const QStringList names = {
      QStringLiteral("ix_ypRk_product_date"), QStringLiteral("ix_ypRk_warehouse_product"),
      QStringLiteral("ix_ypck_product_date"), QStringLiteral("ix_ypck_warehouse_product"),
      QStringLiteral("ix_ckdb_product_date")};
  return names;
}

namespace {

bool hasColumns(db::Connection& conn, const QString& table, const QStringList& wanted) {
  QStringList present;
  for (const db::ColumnInfo& c : conn.columns(table)) present << c.name.toLower();
  for (const QString& w : wanted)
    if (!present.contains(w.toLower())) return false;
  return true;
}

QString quoted(const QString& name) {
  return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

}  // namespace

void EnsureAnalysisIndexes(db::Connection& conn, const goodssums::Progress& progress) {
  for (const QString& name : RetiredIndexes())
    conn.executeNative(QStringLiteral("DROP INDEX IF EXISTS ") + quoted(name));
  const QStringList tables = conn.tableNames();
  const int indexes = int(AnalysisIndexes().size());
  int done = 0;
  for (const IndexDefinition& ix : AnalysisIndexes()) {
    if (progress) progress(done++, indexes + 1);
    QString table;
    for (const QString& t : tables)
      if (t.compare(ix.table, Qt::CaseInsensitive) == 0) table = t;
    if (table.isEmpty() || !hasColumns(conn, table, ix.columns)) continue;
    QStringList columns;
    for (const QString& c : ix.columns) columns << quoted(c);
    conn.executeNative(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                           .arg(quoted(ix.name), quoted(table), columns.join(QStringLiteral(", "))) +
                       (ix.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + ix.where));
  }
  // The sums' own steps follow the indexes', the paid amounts' last.
  int sumSteps = 1;
  goodssums::Ensure(conn, [&](int step, int steps) {
    sumSteps = steps;
    if (progress) progress(indexes + step, indexes + steps + 1);
  });
  paidsums::Ensure(conn);
  if (progress) progress(indexes + sumSteps + 1, indexes + sumSteps + 1);
}

bool AnalysisIndexesPresent(db::Connection& conn) {
  for (const IndexDefinition& ix : AnalysisIndexes())
    if (conn.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?"),
                    {ix.name})
            .toInt() == 0)
      return false;
  for (const QString& name : RetiredIndexes())
    if (conn.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?"),
                    {name})
            .toInt() > 0)
      return false;
  if (!goodssums::Installed(conn) || !paidsums::Installed(conn)) return false;
  const goodssums::LineCounts lines = goodssums::CountLines(conn);
  return goodssums::Current(conn, lines) && paidsums::CountsAgree(conn, lines);
}

}  // namespace analysis
