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
};

QTEST_MAIN(TestAnalysisStartup)
#include "test_analysis_startup.moc"
