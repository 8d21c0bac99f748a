// The analysis indexes: made once and found afterwards, in the columns' own text
// collation, skipped for a table the file lacks, and used by the lookups they serve.

#include <QTest>

#include "analysis_fixture.h"
#include "stock/indexes.h"

namespace {

QStringList indexNames(db::Connection& conn) {
  QStringList out;
  db::Query q(&conn);
  q.open(
      QStringLiteral("select name from sqlite_master where type='index' and name like 'ix\\_%' escape '\\' "
                     "order by name"));
  for (q.first(); !q.eof(); q.next()) out << q.field(0).asString();
  return out;
}

QString plan(db::Connection& conn, const QString& sql, const db::Params& params) {
  QStringList out;
  db::Query q(&conn);
  q.open(QStringLiteral("explain query plan ") + sql, params);
  for (q.first(); !q.eof(); q.next()) out << q.field(QStringLiteral("detail")).asString();
  return out.join(u'\n');
}

}  // namespace

class TestIndexes : public QObject {
  Q_OBJECT

 private slots:
  void madeOnceInTheTextCollation() {
    fixture::AnalysisDatabase db;
    auto& c = db.conn();
    fixture::buy(c, {.code = "abc", .quantity = 2, .total = 4});
    QVERIFY(!analysis::AnalysisIndexesPresent(c));
    analysis::EnsureAnalysisIndexes(c);
    QVERIFY(analysis::AnalysisIndexesPresent(c));
    QStringList expected;
    for (const analysis::IndexDefinition& ix : analysis::AnalysisIndexes()) expected << ix.name;
    expected.sort();
    QCOMPARE(indexNames(c), expected);
    analysis::EnsureAnalysisIndexes(c);  // present: nothing to do
    QCOMPARE(indexNames(c), expected);

    db::Query coll(&c);
    coll.open(QStringLiteral("select name, coll from pragma_index_xinfo('ix_ypRk_product') where key=1"));
    QCOMPARE(coll.recordCount(), 1);
    for (coll.first(); !coll.eof(); coll.next())
      QCOMPARE(coll.field(1).asString().toUpper(), QStringLiteral("NOCASE"));
    // The collation is the columns': a code typed in another letter case still finds it.
    QCOMPARE(c.scalar(QStringLiteral("select sum(入库数量) from ypRk where 商品编码=? and 商品规格=?"),
                      {QStringLiteral("ABC"), QString("")})
                 .toDouble(),
             2.0);
  }

  void skipsWhatTheFileLacks() {
    fixture::AnalysisDatabase db;
    auto& c = db.conn();
    c.executeNative(QStringLiteral("DROP TABLE ckdb"));
    analysis::EnsureAnalysisIndexes(c);
    const QStringList names = indexNames(c);
    QVERIFY(!names.contains(QStringLiteral("ix_ckdb_product")));
    QVERIFY(names.contains(QStringLiteral("ix_ypck_product")));
  }

  // The covering indexes of earlier releases are dropped: the sums serve the views.
  void retiredIndexesGo() {
    fixture::AnalysisDatabase db;
    auto& c = db.conn();
    c.executeNative(
        QStringLiteral("CREATE INDEX ix_ypck_product_date ON ypck (商品编码, 商品规格, 出库日期)"));
    QVERIFY(!analysis::AnalysisIndexesPresent(c));
    analysis::EnsureAnalysisIndexes(c);
    QVERIFY(!indexNames(c).contains(QStringLiteral("ix_ypck_product_date")));
    QVERIFY(analysis::AnalysisIndexesPresent(c));
    QVERIFY(goodssums::Installed(c));
  }

  // The stock of one product (looked up by code and spec) and a partner's debt are read
  // through an index, not by grouping every line.
  void lookupsUseTheIndexes() {
    fixture::AnalysisDatabase db;
    auto& c = db.conn();
    analysis::EnsureAnalysisIndexes(c);
    const QString one =
        plan(c,
             QStringLiteral("select sum(出库数量) from ypck where 商品编码 = ? and 商品规格 = ? "
                            "and 仓库 = ?"),
             {QStringLiteral("A1"), QString(""), QStringLiteral("总仓库")});
    QVERIFY2(one.contains(QLatin1String("ix_ypck_product")), qPrintable(one));
    const QString transfers =
        plan(c,
             QStringLiteral("select sum(调拨数量) from ckdb where 商品编码 = ? and 商品规格 = ? "
                            "and 调入仓库 = ?"),
             {QStringLiteral("A1"), QString(""), QStringLiteral("总仓库")});
    QVERIFY2(transfers.contains(QLatin1String("ix_ckdb_product")), qPrintable(transfers));
    for (const auto& [table, partner] : {std::pair{"ypRk", "供货商"}, std::pair{"ypck", "客户"}}) {
      const QString debt =
          plan(c,
               QStringLiteral("SELECT ROUND(SUM(欠款金额), 4) FROM %1 WHERE %2 = ? AND ID <> ?")
                   .arg(QLatin1String(table), QString::fromUtf8(partner)),
               {QStringLiteral("张三"), 7});
      QVERIFY2(debt.contains(QStringLiteral("COVERING INDEX ix_%1_partner").arg(QLatin1String(table))),
               qPrintable(debt));
    }
    const analysis::SqlFragment fast =
        stockprofit::Statement(fixture::allProducts(QStringLiteral("总仓库"), fixture::month(2024, 3)));
    const QString statement = plan(c, fast.text, fast.params);
    // The statement reads the sums, never the lines.
    QVERIFY2(statement.contains(QLatin1String("sum_day")) && statement.contains(QLatin1String("sum_total")),
             qPrintable(statement));
    QVERIFY2(!statement.contains(QLatin1String("ypRk")) && !statement.contains(QLatin1String("ypck")),
             qPrintable(statement));
  }

  // The debt indexes hold the open lines only, and a partner's debt is still read through
  // the whole partner index (a partial one would not serve it).
  void debtIndexesHoldTheOpenLinesOnly() {
    fixture::AnalysisDatabase db;
    auto& c = db.conn();
    for (double owed : {0.0, 5.0, -5.0, 0.0})
      c.execute(QStringLiteral("insert into ypck (客户, 合计, 已付金额, 欠款金额) values ('张三', 5, ?, ?)"),
                {5 - owed, owed});
    analysis::EnsureAnalysisIndexes(c);
    for (const QString& name : {QStringLiteral("ix_ypck_debt"), QStringLiteral("ix_ypck_debt_id"),
                                QStringLiteral("ix_ypRk_debt"), QStringLiteral("ix_ypRk_debt_id")})
      QVERIFY2(c.scalar(QStringLiteral("select sql from sqlite_master where name=?"), {name})
                   .toString()
                   .endsWith(QStringLiteral("WHERE 欠款金额<>0")),
               qPrintable(name));
    QCOMPARE(
        c.scalar(QStringLiteral("select count(*) from ypck indexed by ix_ypck_debt_id where 欠款金额<>0"))
            .toInt(),
        2);
    QCOMPARE(c.scalar(QStringLiteral("select count(*) from ypck")).toInt(), 4);
  }
};

QTEST_GUILESS_MAIN(TestIndexes)
#include "test_indexes.moc"
