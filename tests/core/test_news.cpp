/*
 * Tests the news ticker through its public state. ExtractBetween cuts the text between two
 * markers, and takePage stores a page and reads its item count from between TOPCNT and ENDCNT.
 * Each tick() advances a one-second counter, and every fifth tick picks the next numbered item.
 * The tests read FNewsItem, FNewsIndex, FNewsCount and FTick straight after each call, and no tick
 * can show an item until a page has been taken. statusLineText and clockText build the status bar
 * text from fixed inputs.
 */
#include <QTest>

#include "core/news.h"

class TestNews : public QObject {
  Q_OBJECT

 private:
  // Runs `ticks` seconds of the timer and returns the item shown after each.
  static QStringList itemsOver(NewsTicker& ticker, int ticks) {
    // One sample per tick, so the list lines up second by second with a fiveEach list of the same
    // length.
    QStringList items;
    for (int i = 0; i < ticks; ++i) {
      ticker.tick();
      items << ticker.FNewsItem;
    }
    return items;
  }

  // Each expected item repeated for five ticks, after four ticks of `before`.
  static QStringList fiveEach(const QString& before, const QStringList& items) {
    // The four leading entries stand for ticks 1 to 4, before the first item appears on tick 5.
    // For example, 24 ticks over three items give 4 blanks, then Alpha, Beta, Gamma and Alpha
    // again, five ticks each.
    QStringList out(4, before);
    for (const QString& item : items)
      for (int i = 0; i < 5; ++i) out << item;
    return out;
  }

 private slots:
  void extractBetween_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("result");
    QTest::newRow("count") << "xxTOPCNT12ENDCNTyy"
                           << "TOPCNT"
                           << "ENDCNT"
                           << "12";
    QTest::newRow("first occurrences") << "a[1]b[2]"
                                       << "["
                                       << "]"
                                       << "1";
    QTest::newRow("chinese item") << "1.今日新闻2.明天"
                                  << "1."
                                  << "2."
                                  << "今日新闻";
    // Nothing between the markers gives an empty string, the same result as a missing marker.
    QTest::newRow("adjacent markers") << "ab"
                                      << "a"
                                      << "b"
                                      << "";
    QTest::newRow("end missing") << "TOPCNT3"
                                 << "TOPCNT"
                                 << "ENDCNT"
                                 << "";
    // The only 3. lies before 2., so no end follows the start and nothing is returned.
    QTest::newRow("end before start") << "3.c 2.b"
                                      << "2."
                                      << "3."
                                      << "";
    QTest::newRow("both missing") << "plain text"
                                  << "TOPCNT"
                                  << "ENDCNT"
                                  << "";
    // indexOf gives -1 for XYZ, and -1 plus its length 3 puts the start at index 2. So the text
    // from c up to END at index 6 comes back.
    QTest::newRow("start missing counts from its length") << "abcdefEND"
                                                          << "XYZ"
                                                          << "END"
                                                          << "cdef";
    QTest::newRow("empty text") << ""
                                << "1."
                                << "2."
                                << "";
  }
  void extractBetween() {
    QFETCH(QString, text);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, result);
    QCOMPARE(ExtractBetween(text, start, end), result);
  }

  void takePageReadsCount_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("count");
    QTest::newRow("three") << "TOPCNT3ENDCNT1.a2.b3.c4." << 3;
    QTest::newRow("blanks around") << "TOPCNT 2 ENDCNT1.a2.b3." << 2;
    // Without TOPCNT the start lands at -1 + 6 = 5 and ENDCNT is missing, so the empty result
    // leaves the preset 7.
    QTest::newRow("no TOPCNT") << "1.a2.b" << 7;
    QTest::newRow("not a number") << "TOPCNTxENDCNT1.a" << 7;
  }
  // A count that cannot be read leaves the count as it was; the page is kept anyway.
  void takePageReadsCount() {
    QFETCH(QString, page);
    QFETCH(int, count);
    NewsTicker ticker;
    // Preset so that rows which cannot be parsed show the old count surviving; a fresh ticker
    // starts at 0.
    ticker.FNewsCount = 7;
    ticker.takePage(page);
    QCOMPARE(ticker.FNewsPage, page);
    QCOMPARE(ticker.FNewsCount, count);
  }

  void itemsCycleEveryFiveTicks() {
    NewsTicker ticker;
    ticker.takePage(QStringLiteral("TOPCNT3ENDCNT1.Alpha2.Beta3.Gamma4."));
    // Items are the text between n. and n+1. After Gamma the index wraps back to 1, because the
    // count is 3.
    QCOMPARE(itemsOver(ticker, 24), fiveEach(QString(), {"Alpha", "Beta", "Gamma", "Alpha"}));
    QCOMPARE(ticker.FNewsIndex, 1);
  }

  void lastItemWithoutFollowingNumberIsEmpty() {
    NewsTicker ticker;
    // With no 4. after Gamma, the third item has no end marker and comes out empty, yet it still
    // takes its five ticks.
    ticker.takePage(QStringLiteral("TOPCNT3ENDCNT1.Alpha2.Beta3.Gamma"));
    QCOMPARE(itemsOver(ticker, 24), fiveEach(QString(), {"Alpha", "Beta", "", "Alpha"}));
  }

  void pageWithoutCountShowsFirstItemAlways() {
    NewsTicker ticker;
    ticker.takePage(QStringLiteral("1.Alpha2.Beta3.Gamma4."));
    QCOMPARE(ticker.FNewsCount, 0);
    // A count of 0 never lets the index move past the first item, so 19 ticks give 4 blanks and 15
    // of Alpha.
    QCOMPARE(itemsOver(ticker, 19), fiveEach(QString(), {"Alpha", "Alpha", "Alpha"}));
    QCOMPARE(ticker.FNewsIndex, 1);
  }

  void noPageNoItem() {
    NewsTicker ticker;
    // Without a page nothing is picked and the index stays 0, unlike a page without a count, where
    // it sits at 1.
    QCOMPARE(itemsOver(ticker, 20), QStringList(20, QString()));
    QCOMPARE(ticker.FNewsIndex, 0);
  }

  // The tick counter wraps from 100 to 1, so the item still changes every fifth second.
  void tickWrapsAfterHundred() {
    NewsTicker ticker;
    ticker.takePage(QStringLiteral("TOPCNT2ENDCNT1.A2.B3."));
    QStringList changes;
    QString last;
    for (int second = 1; second <= 120; ++second) {
      ticker.tick();
      QVERIFY(ticker.FTick >= 1 && ticker.FTick <= 100);
      if (ticker.FNewsItem != last) changes << QString::number(second);
      last = ticker.FNewsItem;
    }
    // 120 ticks run the counter up to 100 and then from 1 to 20. Changes land on seconds 5, 10,
    // ..., 120, 24 in all, since the two items alternate.
    QCOMPARE(ticker.FTick, 20);
    QCOMPARE(changes.size(), 24);
    QCOMPARE(changes.last(), QStringLiteral("120"));
  }

  void statusLine_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("line");
    // The news part, led by its own run of blanks and 新闻中心:, is appended only when the item is not
    // empty.
    QTest::newRow("no news") << ""
                             << "用户:  007  姓名:  张三  时间:  2020-12-02 09:05:07      欢迎使用!";
    QTest::newRow("news") << "Alpha"
                          << "用户:  007  姓名:  张三  时间:  2020-12-02 09:05:07      欢迎使用!"
                             "       新闻中心: Alpha";
  }
  void statusLine() {
    QFETCH(QString, item);
    QFETCH(QString, line);
    // A fixed time keeps the expected text stable; 9:05:07 shows zero-padded as 09:05:07.
    const QDateTime now(QDate(2020, 12, 2), QTime(9, 5, 7));
    QCOMPARE(statusLineText(QStringLiteral("007"), QStringLiteral("张三"), now, item), line);
  }

  void clockTextIsIsoLike() {
    // Month, day and hour keep two digits, on a 24-hour clock.
    QCOMPARE(clockText(QDateTime(QDate(2024, 1, 9), QTime(23, 0, 1))), QStringLiteral("2024-01-09 23:00:01"));
  }
};

// No application object is made; the tests call tick() themselves instead of waiting on a timer.
QTEST_APPLESS_MAIN(TestNews)
#include "test_news.moc"
