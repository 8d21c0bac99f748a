// The axis rules of the statistics charts: round value ticks and category labels that
// fit their width.

#include <QSet>
#include <QTest>
#include <cmath>

#include "stock/chartaxis.h"

using chartaxis::LabelPlan;
using chartaxis::ValueTicks;

// Each data row below is checked against the result of one chartaxis function, and a few general
// rules are also checked on every row, such as how many ticks there are and whether each tick is a
// whole multiple of the step.
class TestChartAxis : public QObject {
  Q_OBJECT

 private slots:
  // Each row gives the data range and the ticks expected for it. For the month chart, 0 to 10981.5
  // rounds out to 0 to 12000 in steps of 2000, which makes six intervals and seven ticks.
  void roundTicks_data() {
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<double>("tickLow");
    QTest::addColumn<double>("tickHigh");
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("decimals");
    // The month chart that ticked at 2495.8 / 4991.6 / …: 9983.2 plus room for the labels.
    QTest::newRow("month chart") << 0.0 << 10981.5 << 0.0 << 12000.0 << 2000.0 << 0;
    QTest::newRow("exact top") << 0.0 << 4000.0 << 0.0 << 4000.0 << 1000.0 << 0;
    QTest::newRow("small amounts") << 0.0 << 7.3 << 0.0 << 8.0 << 2.0 << 0;
    QTest::newRow("cents") << 0.0 << 0.33 << 0.0 << 0.4 << 0.1 << 1;
    // The low end rounds down on the step as well: -1320 goes to -2000, and (6000 + 2000) / 2000 =
    // 4 intervals.
    QTest::newRow("returns below zero") << -1320.0 << 5500.0 << -2000.0 << 6000.0 << 2000.0 << 0;
    QTest::newRow("only returns") << -730.0 << 0.0 << -800.0 << 0.0 << 200.0 << 0;
    // An empty range still gets a span of 0 to 1 with five steps of 0.2, so one decimal is needed
    // for the labels.
    QTest::newRow("all zero") << 0.0 << 0.0 << 0.0 << 1.0 << 0.2 << 1;
    // Zero stays on the axis even when every value lies above it.
    QTest::newRow("range above zero keeps zero") << 500.0 << 900.0 << 0.0 << 1000.0 << 200.0 << 0;
  }
  void roundTicks() {
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(double, tickLow);
    QFETCH(double, tickHigh);
    QFETCH(double, step);
    QFETCH(int, decimals);
    const ValueTicks t = chartaxis::roundTicks(low, high);
    QCOMPARE(t.low, tickLow);
    QCOMPARE(t.high, tickHigh);
    QVERIFY(qFuzzyCompare(t.step, step));
    QCOMPARE(t.decimals, decimals);
    // The count is worked out from the expected row. For "cents", (0.4 - 0) / 0.1 = 4 intervals,
    // so 5 ticks; lround absorbs the floating-point error in that division.
    QCOMPARE(t.count, int(std::lround((tickHigh - tickLow) / step)) + 1);
    QVERIFY(t.count <= 7);  // at most six intervals
    // Every tick is a whole multiple of the step: no 2495.8.
    for (int i = 0; i < t.count; ++i) {
      const double tick = t.low + i * t.step;
      // A tick passes when tick / step is within 1e-9 of a whole number. A tick of 2495.8 against
      // a step of 2000 would fail.
      QVERIFY2(std::abs(tick / t.step - std::round(tick / t.step)) < 1e-9, qPrintable(QString::number(tick)));
    }
  }

  void labelPlan_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("axisWidth");
    QTest::addColumn<bool>("upright");
    QTest::addColumn<int>("stride");
    // Labels 30 px wide, 16 px high.
    QTest::newRow("12 months, wide") << 12 << 900.0 << false << 1;
    QTest::newRow("31 days at 1920") << 31 << 1200.0 << false << 1;
    QTest::newRow("31 days at 1366") << 31 << 700.0 << true << 1;
    QTest::newRow("31 days, narrow") << 31 << 300.0 << true << 2;
    QTest::newRow("31 days, very narrow") << 31 << 120.0 << true << 5;
    QTest::newRow("nothing") << 0 << 700.0 << false << 1;
  }
  void labelPlan() {
    QFETCH(int, count);
    QFETCH(double, axisWidth);
    QFETCH(bool, upright);
    QFETCH(int, stride);
    // The width and height passed here, 30 and 16, are the label size that the rows in
    // labelPlan_data are worked out against.
    const LabelPlan plan = chartaxis::planLabels(count, axisWidth, 30, 16);
    QCOMPARE(plan.upright, upright);
    QCOMPARE(plan.stride, stride);
  }

  // Value labels over bars: shown only when the widest fits between neighbouring bars
  // (a 7920082.67 label is about 70 pixels wide).
  void barLabelsFit_data() {
    QTest::addColumn<int>("categories");
    QTest::addColumn<int>("sets");
    QTest::addColumn<double>("axisWidth");
    QTest::addColumn<bool>("fits");
    // With 1200 px over 12 months there are 100 px per month, enough for a 70 px label. With 700
    // px it is about 58 px. With three sets, 100 px shared three ways gives about 33 px each.
    QTest::newRow("12 months, one content, 1920") << 12 << 1 << 1200.0 << true;
    QTest::newRow("12 months, one content, 1366") << 12 << 1 << 700.0 << false;
    QTest::newRow("12 months, three contents, 1920") << 12 << 3 << 1200.0 << false;
    QTest::newRow("3 months, three contents") << 3 << 3 << 1800.0 << true;
    // The zero-category row expects no labels at all.
    QTest::newRow("150 customers") << 150 << 1 << 1200.0 << false;
    QTest::newRow("nothing") << 0 << 1 << 1200.0 << false;
  }
  void barLabelsFit() {
    QFETCH(int, categories);
    QFETCH(int, sets);
    QFETCH(double, axisWidth);
    QFETCH(bool, fits);
    QCOMPARE(chartaxis::barLabelsFit(categories, sets, 0.5, axisWidth, 70), fits);
  }

  void thinnedLabels() {
    QStringList days;
    for (int d = 1; d <= 7; ++d) days << QStringLiteral("%1日").arg(d);
    // A stride of 1 must return the labels unchanged.
    QCOMPARE(chartaxis::thinnedLabels(days, 1), days);
    // A stride of 3 keeps the labels at 0, 3 and 6 of the seven days. The remaining four are
    // checked as blank once zero-width spaces are removed.
    const QStringList thin = chartaxis::thinnedLabels(days, 3);
    QCOMPARE(thin.size(), days.size());
    QCOMPARE(thin[0], QStringLiteral("1日"));
    QCOMPARE(thin[3], QStringLiteral("4日"));
    QCOMPARE(thin[6], QStringLiteral("7日"));
    // The others read as nothing but stay distinct categories.
    for (int i : {1, 2, 4, 5}) QVERIFY(thin[i].trimmed().remove(QChar(0x200B)).isEmpty());
    // The set size must equal the list size, so no two thinned labels are equal and the chart
    // still has seven separate categories.
    QCOMPARE(QSet<QString>(thin.begin(), thin.end()).size(), thin.size());
  }
};

QTEST_GUILESS_MAIN(TestChartAxis)
#include "test_chart_axis.moc"
