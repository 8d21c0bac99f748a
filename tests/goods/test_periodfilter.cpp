// The period choice as one condition on bound date texts: each kind's day range, stored
// dates with a time of day, the last day of a range, and picker texts that are no number.

#include <QTest>

#include "goods/periodfilter.h"
#include "test_lists_fixture.h"

using period::Period;

// Each Period is turned into a condition on the 出库日期 column, run against seven list lines in ypck,
// and the dates it returns are compared with the expected ones. Year and period picker texts go
// through fromRangeTexts and bounds, and the from and until dates are compared. The until date is
// the day after the last day: the day 2021-03-07 gives until 2021-03-08. The metatype declaration
// lets Period be a QTest data column. matches_data feeds matches, and rangeTexts_data feeds
// rangeTexts.
Q_DECLARE_METATYPE(period::Period)

class TestPeriodFilter : public QObject {
  Q_OBJECT
 private slots:
  void matches_data();
  void matches();
  void rangeTexts_data();
  void rangeTexts();
};

void TestPeriodFilter::matches_data() {
  QTest::addColumn<Period>("period");
  QTest::addColumn<QStringList>("dates");  // of the lines found, in date order

  QTest::newRow("day, with and without time")
      << Period::ofDay({2021, 3, 7}) << QStringList{"2021-03-07", "2021-03-07 23:59:59"};
  // 2021-03-31 12:00:00 is inside March, and 2021-04-01 is not. So the upper bound has to stop
  // before April 1 and still reach the end of March 31.
  QTest::newRow("month") << Period::ofMonth(2021, 3)
                         << QStringList{"2021-03-01", "2021-03-07", "2021-03-07 23:59:59",
                                        "2021-03-31 12:00:00"};
  // Month 12 must roll over into January of the next year for its end. Of the seven lines, only
  // 2020-12-31 falls in it.
  QTest::newRow("december ends at the new year") << Period::ofMonth(2020, 12) << QStringList{"2020-12-31"};
  // 2020 is a leap year, so 2020-02-29 is a valid line inside it.
  QTest::newRow("year") << Period::ofYear(2020) << QStringList{"2020-02-29", "2020-12-31"};
  // No line falls on Feb 28. The last day, Mar 7, is taken whole, so 23:59:59 on it still matches.
  QTest::newRow("range keeps its last day whole")
      << Period::ofRange({2021, 2, 28}, {2021, 3, 7})
      << QStringList{"2021-03-01", "2021-03-07", "2021-03-07 23:59:59"};
  // A from date after the until date gives no lines; the range is not swapped.
  QTest::newRow("range backwards") << Period::ofRange({2021, 3, 7}, {2021, 3, 1}) << QStringList{};
  // allTime adds no restriction: all seven lines come back in date order.
  QTest::newRow("all time") << Period::allTime()
                            << QStringList{"2020-02-29", "2020-12-31",          "2021-03-01",
                                           "2021-03-07", "2021-03-07 23:59:59", "2021-03-31 12:00:00",
                                           "2021-04-01"};
  // A month text that is no number makes the condition match nothing; it is not ignored.
  QTest::newRow("month text no number") << Period::ofMonthText("2021", "三") << QStringList{};
  // Month 13 is out of range and likewise matches nothing.
  QTest::newRow("month 13") << Period::ofMonthText("2021", "13") << QStringList{};
  // A year text that is no number, quotes included, matches no line.
  QTest::newRow("year text with quote") << Period::ofYearText("2021' or '1'='1") << QStringList{};
  // Spaces around both texts are cut before they are read, so this is December 2020.
  QTest::newRow("month texts trimmed") << Period::ofMonthText(" 2020 ", " 12") << QStringList{"2020-12-31"};
}

void TestPeriodFilter::matches() {
  QFETCH(Period, period);
  QFETCH(QStringList, dates);
  fixture::RulesDatabase data;
  // One outgoing list line per date. Every expected list in matches_data is drawn from these
  // seven.
  for (const char* d : {"2020-02-29", "2020-12-31", "2021-03-01", "2021-03-07", "2021-03-07 23:59:59",
                        "2021-03-31 12:00:00", "2021-04-01"})
    fixture::addListLine(data.conn(), trade::Direction::Out, {.date = QString::fromLatin1(d)});
  // The condition's sql is appended straight after WHERE 1=1, so it must be empty or continue that
  // WHERE clause. Its values travel separately in params.
  const period::Condition c = period::condition(period, QStringLiteral("出库日期"));
  db::Query q(&data.conn());
  // ORDER BY gives the text order that the expected lists are written in.
  q.open(QStringLiteral("SELECT 出库日期 FROM ypck WHERE 1=1") + c.sql + QStringLiteral(" ORDER BY 出库日期"),
         c.params);
  QStringList found;
  for (q.first(); !q.eof(); q.next()) found << q.field(0).asString();
  QCOMPARE(found, dates);
}

void TestPeriodFilter::rangeTexts_data() {
  QTest::addColumn<QString>("year");
  QTest::addColumn<QString>("period");
  QTest::addColumn<QDate>("from");
  QTest::addColumn<QDate>("until");
  // Year 0 means all time: both bounds are null QDates whatever the period text, as the next row
  // shows.
  QTest::newRow("all") << "0"
                       << "0" << QDate() << QDate();
  QTest::newRow("all, any period") << "0"
                                   << "3-7" << QDate() << QDate();
  // A whole year runs from its January 1 up to, not including, the next January 1.
  QTest::newRow("year") << "2020"
                        << "0" << QDate(2020, 1, 1) << QDate(2021, 1, 1);
  QTest::newRow("month") << "2020"
                         << "12" << QDate(2020, 12, 1) << QDate(2021, 1, 1);
  // The period text 3-7 is read as month and day. Its until date is the following day.
  QTest::newRow("day") << "2021"
                       << "3-7" << QDate(2021, 3, 7) << QDate(2021, 3, 8);
}

void TestPeriodFilter::rangeTexts() {
  QFETCH(QString, year);
  QFETCH(QString, period);
  QFETCH(QDate, from);
  QFETCH(QDate, until);
  const period::Period p = period::fromRangeTexts({year, period});
  const period::Bounds b = period::bounds(p);
  QCOMPARE(b.from, from);
  QCOMPARE(b.until, until);
}

QTEST_GUILESS_MAIN(TestPeriodFilter)
#include "test_periodfilter.moc"
