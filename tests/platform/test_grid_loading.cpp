// A long list in a grid reads its rows in steps: the first rows at once, the rest while
// the user looks at them. Whatever needs every row (the footer sums, a title sort,
// select-all, the count, walking to the end, writes) never works on part of them.

#include <QtTest>

#include "core/programfolder.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/grid/dbgrideh.h"
#include "platform/grid/gridmodel.h"
#include "support/listdatabase.h"

using namespace grid;

namespace {

constexpr int kRows = 5 * db::Query::kFirstRows + 17;
const QString kListSql = QStringLiteral("select id, 商品名称, 入库数量, 合计 from ypRk order by id desc");

// kRows goods-in lines: 商品名称 "品<n>", 数量 n, 合计 n / 8.
struct LongList : ListOnEmptyDatabase {
  LongList() {
    conn.execute(
        QStringLiteral("create table ypRk (id counter, 商品名称 varchar(20), 入库数量 FLOAT, 合计 FLOAT)"));
    db::Transaction t(conn);
    for (int n = 1; n <= kRows; ++n)
      conn.execute(QStringLiteral("insert into ypRk (商品名称, 入库数量, 合计) values (?,?,?)"),
                   {QStringLiteral("品%1").arg(n), n, n / 8.0});
    t.commit();
    grid.resize(640, 300);
    grid.setQuery(&query);
    grid.setFooterVisible(true);
    query.open(kListSql);
  }
  int col(const QString& field) const { return grid.columns()->indexOf(field); }
  QString cell(int row, const QString& field) const {
    return grid.model()->index(row, col(field)).data().toString();
  }
  // Every row as one text, read from a query that reads everything at once.
  QStringList allRows(const QString& sql) {
    db::Query plain(&conn);
    plain.open(sql);
    QStringList out;
    for (int r = 0; r < plain.recordCount(); ++r) out << plain.text(r, 0) + u'|' + plain.text(r, 1);
    return out;
  }
  QStringList shownRows() const {
    QStringList out;
    for (int r = 0; r < grid.model()->rowCount(); ++r)
      out << cell(r, QStringLiteral("id")) + u'|' + cell(r, QStringLiteral("商品名称"));
    return out;
  }
};

}  // namespace

class TestGridLoading : public QObject {
  Q_OBJECT

 private slots:
  void theFirstRowsShowAtOnceAndTheRestFollow() {
    LongList list;
    const int sum = list.col(QStringLiteral("合计"));
    list.grid.columns()->setFooterSum(sum, QStringLiteral("#0.##"));
    QVERIFY(list.query.isFetching());
    QCOMPARE(list.grid.model()->rowCount(), db::Query::kFirstRows);
    QCOMPARE(list.cell(0, QStringLiteral("商品名称")), QStringLiteral("品%1").arg(kRows));
    // No figure from part of the rows.
    QCOMPARE(list.grid.footerText(sum), QString());

    QTRY_COMPARE(list.grid.model()->rowCount(), kRows);
    QVERIFY(!list.query.isFetching());
    QCOMPARE(list.shownRows(), list.allRows(kListSql));
    const double total = double(kRows) * (kRows + 1) / 2 / 8;
    QCOMPARE(list.grid.footerText(sum), QString::number(total, 'f', 2).remove(QRegularExpression("\\.?0+$")));
    QCOMPARE(list.query.fetchedCount(), kRows);
  }

  // Each of these needs every row; asked while the list is loading, it reads the rest
  // first and the grid shows all of them.
  void whatNeedsEveryRowReadsTheRestFirst_data() {
    QTest::addColumn<QString>("action");
    for (const char* a : {"count", "sum", "title sort", "select all", "walk to the end", "last", "edit"})
      QTest::newRow(a) << QString::fromLatin1(a);
  }

  void whatNeedsEveryRowReadsTheRestFirst() {
    QFETCH(QString, action);
    LongList list;
    QVERIFY(list.query.isFetching());
    const int quantity = list.col(QStringLiteral("入库数量"));
    if (action == QLatin1String("count")) {
      QCOMPARE(list.query.recordCount(), kRows);
    } else if (action == QLatin1String("sum")) {
      QCOMPARE(list.grid.footerSum(quantity), double(kRows) * (kRows + 1) / 2);
    } else if (action == QLatin1String("title sort")) {
      list.grid.applyTitleSort(quantity);  // ascending
      QCOMPARE(list.cell(0, QStringLiteral("商品名称")), QStringLiteral("品1"));
      QCOMPARE(list.cell(kRows - 1, QStringLiteral("商品名称")), QStringLiteral("品%1").arg(kRows));
    } else if (action == QLatin1String("select all")) {
      list.grid.setMultiSelect(true);
      list.grid.selectAll();
      QCOMPARE(int(list.grid.selectedBookmarks().size()), kRows);
    } else if (action == QLatin1String("walk to the end")) {
      int seen = 0;
      for (list.query.first(); !list.query.eof(); list.query.next()) ++seen;
      QCOMPARE(seen, kRows);
    } else if (action == QLatin1String("last")) {
      list.query.last();
      QCOMPARE(list.query.field(QStringLiteral("商品名称")).asString(), QStringLiteral("品1"));
    } else if (action == QLatin1String("edit")) {
      list.query.edit();
      list.query.setValue(QStringLiteral("商品名称"), QStringLiteral("改"));
      list.query.post();
      QCOMPARE(list.conn.scalar(QStringLiteral("select 商品名称 from ypRk where id = ?"), {kRows}).toString(),
               QStringLiteral("改"));
    }
    QVERIFY(!list.query.isFetching());
    QCOMPARE(list.grid.model()->rowCount(), kRows);
  }

  // A write rolled back elsewhere on the connection aborts a statement being read; the
  // list reads on from where it was, without a row twice or missing.
  void aRollbackElsewhereDoesNotBreakTheLoad() {
    LongList list;
    list.query.fetchMore(db::Query::kFirstRows);
    {
      db::Transaction t(list.conn);
      list.conn.execute(QStringLiteral("insert into ypRk (商品名称) values ('临时')"));
    }  // rolled back
    QTRY_VERIFY(!list.query.isFetching());
    QCOMPARE(list.shownRows(), list.allRows(kListSql));
  }

  // Before the connection is closed (a restore), every list still reading on it reads to
  // its end, so that no statement keeps the file held.
  void closingTheConnectionFirstFinishesTheReading() {
    LongList list;
    QVERIFY(list.query.isFetching());
    list.conn.close();
    QVERIFY(!list.query.isFetching());
    QCOMPARE(list.grid.model()->rowCount(), kRows);
    db::Connection other;
    other.setDatabasePath(list.conn.databasePath());
    other.open();  // throws while the file is held
    QCOMPARE(other.scalar(QStringLiteral("select count(*) from ypRk")).toInt(), kRows);
  }

  // Dropping or altering a table fails while any statement still reads on the
  // connection: a list still loading reads to its end first.
  void aTableDroppedWhileAListLoadsIsDropped() {
    LongList list;
    list.conn.execute(QStringLiteral("create table spxxtemp (x varchar(10))"));
    QVERIFY(list.query.isFetching());
    list.conn.execute(QStringLiteral("drop table spxxtemp"));
    QVERIFY(!list.conn.hasTable(QStringLiteral("spxxtemp")));
    QVERIFY(!list.query.isFetching());
    QCOMPARE(list.shownRows(), list.allRows(kListSql));
  }

  // A short list reads everything when opened, as before.
  void aShortListIsReadAtOnce() {
    LongList list;
    list.query.open(QStringLiteral("select id, 商品名称 from ypRk where id <= 10"));
    QVERIFY(!list.query.isFetching());
    QCOMPARE(list.grid.model()->rowCount(), 10);
    db::Query alone(&list.conn);  // not on a grid: reads every row at once
    alone.open(kListSql);
    QVERIFY(!alone.isFetching());
    QCOMPARE(alone.fetchedCount(), kRows);
  }
};

QTEST_MAIN(TestGridLoading)
#include "test_grid_loading.moc"
