// The start-up step of the analysis data: on a file an older release wrote it makes the
// indexes and the running sums with a progress bar, and on the next start it finds them.

#include "analysis_fixture.h"
#include "stock/analysis_startup.h"
#include "stock/goods_sums.h"
#include "stock/indexes.h"

#include <QApplication>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>

class TestAnalysisStartup : public QObject {
  Q_OBJECT

 private slots:
  void makesWhatIsMissingWithProgressThenFindsIt() {
    fixture::AnalysisDatabase db;
    auto& c = db.conn();
    fixture::buy(c, {.code = "A1", .quantity = 2, .total = 4});
    fixture::sell(c, {.code = "a1", .quantity = 1, .total = 3, .date = QString()});
    fixture::transfer(c, {.code = "A1", .quantity = 1});
    QVERIFY(!analysis::AnalysisIndexesPresent(c));

    int seenMaximum = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible())
          seenMaximum = std::max(seenMaximum, p->maximum());
    });
    watch.start(0);
    analysis::PrepareAnalysisData(c);
    watch.stop();
    QVERIFY(seenMaximum > 0);
    QVERIFY(analysis::AnalysisIndexesPresent(c));
    QCOMPARE(goodssums::Differences(c), 0);

    // Lines written afterwards are summed by the triggers: the next start has nothing to do.
    fixture::sell(c, {.code = "A1", .quantity = 1, .total = 3});
    QVERIFY(analysis::AnalysisIndexesPresent(c));
    QCOMPARE(goodssums::Differences(c), 0);
  }

  // A file whose day sums an earlier release keyed by day before warehouse gets them
  // remade in the current key order, and the sums still agree with the lines.
  void remakesDaySumsOfAnEarlierLayout() {
    fixture::AnalysisDatabase db;
    auto& c = db.conn();
    fixture::buy(c, {.code = "A1", .quantity = 2, .total = 4});
    analysis::PrepareAnalysisData(c);
    c.executeNative(QStringLiteral("DROP TABLE sum_day"));
    c.executeNative(QStringLiteral(
        "CREATE TABLE sum_day (kind INTEGER NOT NULL, day INTEGER NOT NULL, pid INTEGER NOT NULL, wid INTEGER NOT "
        "NULL, n INTEGER NOT NULL, nq INTEGER NOT NULL, q INTEGER NOT NULL, na INTEGER NOT NULL, a INTEGER NOT NULL, "
        "PRIMARY KEY (kind, day, pid, wid)) WITHOUT ROWID"));
    fixture::sell(c, {.code = "A1", .quantity = 1, .total = 3});
    QVERIFY(!analysis::AnalysisIndexesPresent(c));

    analysis::PrepareAnalysisData(c);
    QVERIFY(analysis::AnalysisIndexesPresent(c));
    QVERIFY(c.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name='sum_day'"))
                .toString()
                .contains(QLatin1String("PRIMARY KEY (kind, wid, day, pid)")));
    QCOMPARE(goodssums::Differences(c), 0);
    QCOMPARE(c.scalar(QStringLiteral("SELECT sum(n) FROM sum_day")).toInt(), 2);
  }
};

QTEST_MAIN(TestAnalysisStartup)
#include "test_analysis_startup.moc"
