// The running sums of the paid amounts: kept by every insert, update and delete, equal
// to the sums taken anew, and giving the paid amounts of the lines themselves for every
// period and warehouse, odd dates and letter-case variants included.

#include <QTest>

#include "goods/test_rules_fixture.h"
#include "platform/db/query.h"
#include "stock/goods_sums.h"
#include "stock/indexes.h"
#include "stock/paid_sums.h"
#include "support/pickedperiod.h"

using analysis::Period;
using analysis::PeriodKind;
using trade::Direction;

namespace {

// Purchases and sales with returns, NULL totals and paid amounts, texts in them, a NULL, an empty and
// letter-case variants of a warehouse, undated lines, a text that is no date, and lines
// with a time on the last day of March.
void fill(db::Connection& conn) {
  for (Direction d : {Direction::In, Direction::Out}) {
    const auto line = [&](double total, double paid, const QString& date, const QString& warehouse) {
      fixture::addLine(conn, d, {.warehouse = warehouse, .total = total, .paid = paid, .date = date});
    };
    line(100, 60.00005, QStringLiteral("2024-03-01"), QStringLiteral("总仓库"));
    line(-40, -12.34565, QStringLiteral("2024-03-31 18:00:00"), QStringLiteral("总仓库"));
    line(10, 10, QStringLiteral("2024-03-31"), QStringLiteral("北库"));
    line(7, 3.3333, QStringLiteral("2024-02-29"), QStringLiteral("北库"));
    line(5, 5, QStringLiteral("2024-04-01"), QStringLiteral("北库"));
    line(2, 2, QStringLiteral("2024-03-15"), QStringLiteral("null"));
    line(3, 1.5, QStringLiteral("2024-03-16"), QStringLiteral(""));
    line(4, 4, QStringLiteral("2024-03-17"), QStringLiteral("总仓库"));
    line(6, 6, QStringLiteral("2024-3-5"), QStringLiteral("总仓库"));  // no date: compared as text
    line(8, 8, QStringLiteral("undated"), QStringLiteral("总仓库"));
    line(9, 9, QStringLiteral("2024-03-18"), QStringLiteral("总仓库"));
  }
  for (const QString& t : {QStringLiteral("ypRk"), QStringLiteral("ypck")}) {
    const QString date =
        t == QStringLiteral("ypRk") ? QStringLiteral("入库日期") : QStringLiteral("出库日期");
    conn.execute(QStringLiteral("update %1 set 仓库=NULL where 仓库='null'").arg(t));
    conn.execute(QStringLiteral("update %1 set 仓库='北库' where 合计=4").arg(t));  // a move
    conn.execute(QStringLiteral("update %1 set 仓库='总仓库' where 合计=4").arg(t));
    conn.execute(QStringLiteral("update %1 set 仓库='ZK' where 合计=9").arg(t));
    conn.execute(QStringLiteral("update %1 set %2=NULL where 合计=8").arg(t, date));
    conn.execute(QStringLiteral("update %1 set 合计=NULL where 合计=3").arg(t));
    conn.execute(QStringLiteral("update %1 set 已付金额=NULL where 合计=2").arg(t));
    conn.execute(QStringLiteral("update %1 set 已付金额=已付金额+1 where 合计=10").arg(t));  // a repayment
    // Texts another program left in the number columns count as the engine counts them.
    conn.execute(QStringLiteral("update %1 set 已付金额='-5.5abc' where 合计=5").arg(t));
    conn.execute(QStringLiteral("update %1 set 合计='n/a' where 合计=6").arg(t));
  }
  fixture::addLine(
      conn, Direction::Out,
      {.warehouse = QStringLiteral("zk"), .total = 1, .paid = 1, .date = QStringLiteral("2024-03-19")});
  fixture::addLine(conn, Direction::Out, {.total = 50, .paid = 50, .date = QStringLiteral("2024-03-20")});
  conn.execute(QStringLiteral("delete from ypck where 合计=50"));
}

// The paid amounts summed over the lines themselves, each taken to whole 0.0001.
std::pair<qint64, qint64> fromLines(db::Connection& conn, int kind, const Period& period,
                                    const analysis::WarehouseFilter& w) {
  const QString table = kind == 1 ? QStringLiteral("ypRk") : QStringLiteral("ypck");
  const QString date = kind == 1 ? QStringLiteral("入库日期") : QStringLiteral("出库日期");
  const QString scaled = goodssums::Units(QStringLiteral("已付金额"));
  analysis::SqlFragment s{QStringLiteral("select coalesce(sum(case when 合计>=0 then %1 end),0), "
                                         "coalesce(sum(case when 合计<0 then %1 end),0) from %2 where (1=1)")
                              .arg(scaled, table),
                          {}};
  s += analysis::PeriodFragment(period, date, analysis::PeriodScope::InPeriod);
  s += w.goods();
  db::Query q(&conn);
  q.open(s.text, s.params);
  return {q.field(0).asInteger(), std::abs(q.field(1).asInteger())};
}

}  // namespace

class TestPaidSums : public QObject {
  Q_OBJECT
 private slots:
  void keptByEveryWrite() {
    fixture::RulesDatabase data;
    db::Connection& conn = data.conn();
    paidsums::Rebuild(conn);  // empty: installs the triggers
    QVERIFY(paidsums::Installed(conn));
    fill(conn);
    QCOMPARE(paidsums::Differences(conn), 0);
    QVERIFY(paidsums::CountsAgree(conn));
    QVERIFY(!paidsums::Ensure(conn));
    // A kept sum gone wrong is found, and a rebuild mends it.
    conn.execute(QStringLiteral("update sum_paid set paid=paid+1 where kind=2 and day>0 and sign=0"));
    QVERIFY(paidsums::Differences(conn) > 0);
    paidsums::Rebuild(conn);
    QCOMPARE(paidsums::Differences(conn), 0);
  }

  void startUpRepairsMissingOrStaleSums() {
    fixture::RulesDatabase data;
    db::Connection& conn = data.conn();
    fill(conn);
    QVERIFY(!paidsums::Installed(conn));
    QVERIFY(!analysis::AnalysisIndexesPresent(conn));
    analysis::EnsureAnalysisIndexes(conn);
    QVERIFY(analysis::AnalysisIndexesPresent(conn));
    QCOMPARE(paidsums::Differences(conn), 0);
    // Lines written while the triggers were gone (another program) fail the cheap check.
    conn.executeNative(QStringLiteral("DROP TRIGGER paid_ypck_insert"));
    fixture::addLine(conn, Direction::Out, {.total = 1, .paid = 1});
    QVERIFY(!analysis::AnalysisIndexesPresent(conn));
    QVERIFY(!paidsums::PaidBySign(conn, 2, {}, analysis::WarehouseFilter(QStringLiteral("所有仓库"))));
    analysis::EnsureAnalysisIndexes(conn);
    QVERIFY(paidsums::Installed(conn));
    QCOMPARE(paidsums::Differences(conn), 0);
  }

  void paidAsTheLinesSay_data() {
    pickedperiod::addColumns();
    const QDate none;
    const QDate last(2024, 3, 31);
    QTest::newRow("all time") << int(PeriodKind::AllTime) << none << none << QString() << QString();
    QTest::newRow("March") << int(PeriodKind::Month) << none << none << QStringLiteral("3")
                           << QStringLiteral("2024");
    QTest::newRow("February of a leap year")
        << int(PeriodKind::Month) << none << none << QStringLiteral("2") << QStringLiteral("2024");
    QTest::newRow("2024") << int(PeriodKind::Year) << none << none << QString() << QStringLiteral("2024");
    QTest::newRow("the last day of March") << int(PeriodKind::Day) << last << none << QString() << QString();
    QTest::newRow("range to the 31st")
        << int(PeriodKind::Range) << QDate(2024, 3, 1) << last << QString() << QString();
    QTest::newRow("range over the odd text")
        << int(PeriodKind::Range) << QDate(2024, 2, 1) << QDate(2024, 12, 31) << QString() << QString();
    QTest::newRow("a month that is none")
        << int(PeriodKind::Month) << none << none << QStringLiteral("13") << QStringLiteral("2024");
  }

  void paidAsTheLinesSay() {
    fixture::RulesDatabase data;
    db::Connection& conn = data.conn();
    paidsums::Rebuild(conn);
    fill(conn);
    const Period period = pickedperiod::fetched();
    for (const QString& warehouse : {QStringLiteral("所有仓库"), QStringLiteral("总仓库"),
                                     QStringLiteral("北库"), QStringLiteral("zk"), QStringLiteral("北")}) {
      const analysis::WarehouseFilter w(warehouse);
      for (int k : {1, 2}) {
        const auto kept = paidsums::PaidBySign(conn, k, period, w);
        QVERIFY(kept);
        QCOMPARE(*kept, fromLines(conn, k, period, w));
      }
    }
  }
};

QTEST_GUILESS_MAIN(TestPaidSums)
#include "test_paid_sums.moc"
