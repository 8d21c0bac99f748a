// The start-up step of the analysis data: on a file an older release wrote it makes the
// indexes and the running sums, telling how far it is, and on the next start it finds
// them; stopped half way, it leaves the file as it was and the next start makes the rest.

#include <QTest>

#include "analysis_fixture.h"
#include "stock/analysis_startup.h"
#include "stock/goods_sums.h"
#include "stock/indexes.h"
#include "stock/paid_sums.h"

namespace {

analysis::Preparation make(db::Connection& c) { return analysis::MakeAnalysisData(c, {}, {}); }

// The stock and profit view over all time, as the sums give it and as the lines do.
void viewAgreesWithTheLines(db::Connection& c) {
  const stockprofit::Filters all = fixture::allProducts(QStringLiteral("所有仓库"), fixture::allTime());
  const auto fast = fixture::run(c, all, stockprofit::Form::Fast);
  QCOMPARE(fast, fixture::run(c, all, stockprofit::Form::Reference));
  QVERIFY(!fast.isEmpty());
}

}  // namespace

class TestAnalysisStartup : public QObject {
  Q_OBJECT

 private slots:
  void makesWhatIsMissingWithProgressThenFindsIt() {
    fixture::AnalysisDatabase db;
    auto& c = db.conn();
    fixture::buy(c, {.code = "A1", .quantity = 2, .total = 4});
    fixture::sell(c, {.code = "a1", .quantity = 1, .total = 3, .date = QString()});
    fixture::transfer(c, {.code = "A1", .quantity = 1});
    QVERIFY(analysis::AnalysisDataNeeded(c));

    int seenMaximum = 0;
    int lastDone = -1;
    bool inOrder = true;
    const auto done = analysis::MakeAnalysisData(
        c,
        [&](int step, int steps) {
          inOrder = inOrder && step >= lastDone && step <= steps;
          lastDone = step;
          seenMaximum = std::max(seenMaximum, steps);
        },
        [] { return true; });
    QCOMPARE(done, analysis::Preparation::Done);
    QVERIFY(inOrder);
    QCOMPARE(lastDone, seenMaximum);
    QVERIFY(seenMaximum > 0);
    QVERIFY(!analysis::AnalysisDataNeeded(c));
    QCOMPARE(goodssums::Differences(c), 0);

    // Lines written afterwards are summed by the triggers: the next start has nothing to do.
    fixture::sell(c, {.code = "A1", .quantity = 1, .total = 3});
    QVERIFY(!analysis::AnalysisDataNeeded(c));
    QCOMPARE(goodssums::Differences(c), 0);
  }

  // On a file with many lines the bar moves on far more often than there are steps, and
  // ends full.
  void theBarMovesWithinTheSteps() {
    fixture::AnalysisDatabase db;
    auto& c = db.conn();
    {
      db::Transaction tx(c);
      for (int i = 0; i < 20000; ++i)
        fixture::sell(c, {.code = QStringLiteral("P%1").arg(i % 300),
                          .quantity = 1,
                          .total = 2,
                          .party = QStringLiteral("C%1").arg(i % 50)});
      tx.commit();
    }
    int moves = 0, last = -1, maximum = 0;
    bool forward = true;
    const auto done = analysis::MakeAnalysisData(
        c,
        [&](int value, int all) {
          moves += value > last ? 1 : 0;
          forward = forward && value >= last && value <= all;
          last = value;
          maximum = all;
        },
        [] { return true; }, 1);
    QCOMPARE(done, analysis::Preparation::Done);
    QVERIFY(forward);
    QCOMPARE(last, maximum);
    const int steps = int(analysis::AnalysisIndexes().size()) + 7;
    QVERIFY2(moves > 3 * steps, qPrintable(QString::number(moves)));
  }

  // Closing the login window stops the work at its next look: the sums' step under way
  // is rolled back whole, nothing half made is taken for done, and the next start
  // finishes the job.
  void aStopLeavesNothingHalfMadeAndTheNextStartFinishes() {
    fixture::AnalysisDatabase db;
    auto& c = db.conn();
    for (int i = 0; i < 300; ++i)
      fixture::sell(c, {.code = QStringLiteral("P%1").arg(i % 17), .quantity = 1, .total = 2});
    // Stop at the first look once the sums' steps have begun.
    bool inSums = false;
    const int indexSteps = int(analysis::AnalysisIndexes().size());
    const auto stopped = analysis::MakeAnalysisData(
        c, [&](int step, int) { inSums = step > indexSteps; }, [&] { return !inSums; });
    QCOMPARE(stopped, analysis::Preparation::Stopped);
    QCOMPARE(c.transactionDepth(), 0);
    QVERIFY(analysis::AnalysisDataNeeded(c));
    QVERIFY(!c.hasTable(QStringLiteral("sum_total")) ||
            c.scalar(QStringLiteral("SELECT count(*) FROM sum_total")).toInt() == 0);

    QCOMPARE(make(c), analysis::Preparation::Done);
    QVERIFY(!analysis::AnalysisDataNeeded(c));
    QCOMPARE(goodssums::Differences(c), 0);
  }

  // Another program (or a crash of another release) left its row in sum_deferred: every
  // summing trigger stood aside for the writes that followed. The next start takes the
  // row out and makes both kinds of sums anew, so the views are right at once and the
  // triggers keep them right afterwards.
  void aStrayDeferralRowIsClearedAtTheNextStart() {
    fixture::AnalysisDatabase db;
    auto& c = db.conn();
    fixture::buy(c, {.code = "A1", .quantity = 5, .total = 10});
    fixture::sell(c, {.code = "A1", .quantity = 1, .total = 3, .party = "Ann", .clerk = "张三"});
    QCOMPARE(make(c), analysis::Preparation::Done);

    // As many lines as before, so no count gives it away.
    c.executeNative(QStringLiteral("INSERT INTO sum_deferred DEFAULT VALUES"));
    fixture::sell(c, {.code = "A1", .quantity = 2, .total = 7, .party = "Bob", .clerk = "张三"});
    c.execute(QStringLiteral("DELETE FROM ypck WHERE 客户='Ann'"));
    c.execute(QStringLiteral("UPDATE ypRk SET 商品编码='B2', 仓库='东仓', 合计=12, 已付金额=6"));
    QVERIFY(goodssums::Differences(c) > 0);
    c.close();  // the program starts again

    QVERIFY(analysis::AnalysisDataNeeded(c));
    QCOMPARE(make(c), analysis::Preparation::Done);
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM sum_deferred")).toInt(), 0);
    QVERIFY(!analysis::AnalysisDataNeeded(c));
    QCOMPARE(goodssums::Differences(c) + paidsums::Differences(c), 0);
    viewAgreesWithTheLines(c);

    fixture::sell(c, {.code = "B2", .quantity = 1, .total = 5, .warehouse = "东仓", .party = "Cy"});
    QCOMPARE(goodssums::Differences(c) + paidsums::Differences(c), 0);
    viewAgreesWithTheLines(c);
  }

  // A file whose sums an earlier release laid out otherwise (the day sums keyed by day
  // before warehouse, the party sums without `odd`) gets them remade in the current
  // layout, and the sums still agree with the lines.
  void remakesSumsOfAnEarlierLayout_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("earlier");
    QTest::addColumn<QString>("current");
    QTest::newRow("day sums")
        << "sum_day"
        << "CREATE TABLE sum_day (kind INTEGER NOT NULL, day INTEGER NOT NULL, pid INTEGER NOT "
           "NULL, wid INTEGER NOT NULL, n INTEGER NOT NULL, nq INTEGER NOT NULL, q INTEGER NOT "
           "NULL, na INTEGER NOT NULL, a INTEGER NOT NULL, PRIMARY KEY (kind, day, pid, wid)) "
           "WITHOUT ROWID"
        << "PRIMARY KEY (kind, wid, day, pid)";
    const QString partyColumns = QStringLiteral(
        "party TEXT NOT NULL, pid INTEGER NOT NULL, n INTEGER NOT NULL, nq INTEGER NOT NULL, q INTEGER NOT "
        "NULL, na "
        "INTEGER NOT NULL, a INTEGER NOT NULL, nb INTEGER NOT NULL, qx INTEGER NOT NULL, ax INTEGER NOT "
        "NULL, f "
        "INTEGER NOT NULL, ");
    QTest::newRow("party sums") << "sum_party"
                                << "CREATE TABLE sum_party (role INTEGER NOT NULL, " + partyColumns +
                                       "PRIMARY KEY (role, party, pid)) WITHOUT ROWID"
                                << "odd INTEGER GENERATED";
    QTest::newRow("party sums per warehouse")
        << "sum_party_place"
        << "CREATE TABLE sum_party_place (role INTEGER NOT NULL, wid INTEGER NOT NULL, " + partyColumns +
               "PRIMARY KEY (role, wid, party, pid)) WITHOUT ROWID"
        << "odd INTEGER GENERATED";
  }
  void remakesSumsOfAnEarlierLayout() {
    QFETCH(QString, table);
    QFETCH(QString, earlier);
    QFETCH(QString, current);
    fixture::AnalysisDatabase db;
    auto& c = db.conn();
    fixture::buy(c, {.code = "A1", .quantity = 2, .total = 4});
    fixture::sell(c, {.code = "A1", .quantity = 1, .total = 3, .party = "Ann"});
    QCOMPARE(make(c), analysis::Preparation::Done);
    c.executeNative(QStringLiteral("DROP TABLE ") + table);
    c.executeNative(earlier);
    fixture::sell(c, {.code = "A1", .quantity = 1, .total = 3, .party = "Bob"});
    QVERIFY(analysis::AnalysisDataNeeded(c));

    QCOMPARE(make(c), analysis::Preparation::Done);
    QVERIFY(!analysis::AnalysisDataNeeded(c));
    QVERIFY(c.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name=?"), {table})
                .toString()
                .contains(current));
    QCOMPARE(goodssums::Differences(c), 0);
    QCOMPARE(c.scalar(QStringLiteral("SELECT sum(n) FROM %1").arg(table)).toInt(),
             table == "sum_day" ? 3 : 4);
  }
};

QTEST_MAIN(TestAnalysisStartup)
#include "test_analysis_startup.moc"
