// The years of a date column walked through its index: the same years as grouping every
// line by its year, each found by one index seek.

#include <QFile>
#include <QtTest>

#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/yearlist.h"
#include "support/emptydatabase.h"

namespace {

// Fixture on an empty database: two tables, each with a counter id and one datetime column, which
// the cases fill through add and read back through grouped; conn comes from EmptyDatabase.
struct Lines : EmptyDatabase {
  Lines() {
    conn.execute(QStringLiteral("create table ypck (id counter, 出库日期 datetime)"));
    conn.execute(QStringLiteral("create table yprk (id counter, 入库日期 datetime)"));
  }
  // The one-column index the walk seeks in (the program makes these with its others).
  void index(const db::DateColumn& date) {
    // "if not exists" lets a case index a column that already has its index without an error, and
    // the name comes from indexName so that theWalkReadsTheIndex can look for it in the query
    // plan.
    conn.executeNative(QStringLiteral("create index if not exists \"%1\" on %2 (%3)")
                           .arg(indexName(date), date.table, date.column));
  }
  // The name depends only on the table, e.g. ypck gives ix_ypck_date, so each table gets one index
  // name.
  static QString indexName(const db::DateColumn& date) {
    return QStringLiteral("ix_%1_date").arg(date.table);
  }
  void add(const QString& table, const QString& column, const QVariant& date) {
    // Table and column are pasted into the statement text while the date is bound as a parameter,
    // so each value goes in as its QVariant carries it, a null QVariant included.
    conn.execute(QStringLiteral("insert into %1 (%2) values (?)").arg(table, column), {date});
  }
  // What grouping every line by its year gives.
  QList<int> grouped(const QString& table, const QString& column) {
    QList<int> out;
    // The reference answer by a full scan: the first four characters of each non-null value, cast
    // to an integer and grouped, e.g. "2019-12-31 08:00:00" gives 2019 and "abcd-01-01" gives 0; a
    // table holding only nulls gives an empty list.
    for (const QString& y : conn.textColumn(QStringLiteral("SELECT CAST(substr(%2, 1, 4) AS INTEGER) FROM %1 "
                                                           "WHERE %2 IS NOT NULL GROUP BY 1 ORDER BY 1")
                                                .arg(table, column),
                                            {}, db::Connection::Blanks::Skip))
      out << y.toInt();
    return out;
  }
};

// The (table, column) pairs the cases hand to distinctYears and fourDigitYears.
const db::DateColumn kOut{QStringLiteral("ypck"), QStringLiteral("出库日期")};
const db::DateColumn kIn{QStringLiteral("yprk"), QStringLiteral("入库日期")};

}  // namespace

class TestDbYearList : public QObject {
  Q_OBJECT

 private slots:
  // Each row holds the dates to insert and the years expected, written out so that grouped is
  // checked against them as well.
  void yearsAreTheGroupedYears_data() {
    QTest::addColumn<QVariantList>("dates");
    QTest::addColumn<QList<int>>("years");
    QTest::newRow("none") << QVariantList{} << QList<int>{};
    QTest::newRow("only nulls") << QVariantList{QVariant(), QVariant()} << QList<int>{};
    QTest::newRow("one year, times of day")
        << QVariantList{QStringLiteral("2021-03-07"), QStringLiteral("2021-12-31 23:59:59"),
                        QStringLiteral("2021-01-01")}
        << QList<int>{2021};
    QTest::newRow("gaps between years, nulls among them")
        << QVariantList{QStringLiteral("2024-05-01"),          QVariant(),
                        QStringLiteral("2019-12-31 08:00:00"), QStringLiteral("2020-01-01"),
                        QStringLiteral("2024-01-01"),          QStringLiteral("2016-07-07")}
        << QList<int>{2016, 2019, 2020, 2024};
    // The year is whatever the cast reads from the first four characters, not a parsed date: "99"
    // gives 99 and "2020-2-3" gives 2020.
    QTest::newRow("odd texts count as grouping reads them")
        << QVariantList{QString(), QStringLiteral("99"), QStringLiteral("2020-2-3"),
                        QStringLiteral("abcd-01-01")}
        << QList<int>{0, 99, 2020};
    // Numbers sort before every text: they must not hide the texts' years.
    QTest::newRow("numbers among texts")
        << QVariantList{QVariant(qlonglong(20200101)), QStringLiteral("2019-05-01"), QVariant(2021.5),
                        QStringLiteral("2018-01-01"), QVariant(qlonglong(3000))}
        << QList<int>{2018, 2019, 2020, 2021, 3000};
  }

  // The expected years are first checked against grouped; then distinctYears must give them both
  // before and after the index exists, so its answer may not depend on the index.
  void yearsAreTheGroupedYears() {
    QFETCH(QVariantList, dates);
    QFETCH(QList<int>, years);
    Lines lines;
    for (const QVariant& d : dates) lines.add(kOut.table, kOut.column, d);
    QCOMPARE(lines.grouped(kOut.table, kOut.column), years);
    QCOMPARE(db::distinctYears(lines.conn, {kOut}), years);
    lines.index(kOut);
    QCOMPARE(db::distinctYears(lines.conn, {kOut}), years);
  }

  // 2022 is in both tables yet comes once, and the years of the two tables come merged in
  // ascending order.
  void bothTablesGiveEachYearOnce() {
    Lines lines;
    for (const char* d : {"2020-05-05", "2022-01-01"})
      lines.add(kOut.table, kOut.column, QString::fromLatin1(d));
    for (const char* d : {"2018-05-05", "2022-06-01", "2023-01-01"})
      lines.add(kIn.table, kIn.column, QString::fromLatin1(d));
    QCOMPARE(db::distinctYears(lines.conn, {kOut, kIn}), (QList<int>{2018, 2020, 2022, 2023}));
  }

  // The four-digit years as a GLOB over the grouped texts gives them, in text order.
  void fourDigitYearsAsTheGlobGivesThem() {
    // Only values whose first four characters are four ASCII digits count: "0999" and the number
    // 20170101 do, while "99-1-1", the full-width digits, "abcd" and the nulls do not; the UNION
    // keeps one "2021" though both tables hold it.
    Lines lines;
    for (const QVariant& d :
         QVariantList{QStringLiteral("2021-03-07"), QStringLiteral("0999-01-01"), QString(),
                      QStringLiteral("99-1-1"), QStringLiteral("２０２０-01-01"), QVariant(),
                      QVariant(qlonglong(20170101)), QStringLiteral("abcd")})
      lines.add(kIn.table, kIn.column, d);
    lines.add(kOut.table, kOut.column, QStringLiteral("2021-12-31"));
    // Only yprk gets an index, so one call covers an indexed and a plain column together.
    lines.index(kIn);
    const QStringList scan =
        lines.conn.textColumn(QStringLiteral("SELECT y FROM (SELECT substr(出库日期, 1, 4) AS y FROM ypck "
                                             "UNION SELECT substr(入库日期, 1, 4) FROM yprk) "
                                             "WHERE y GLOB '[0-9][0-9][0-9][0-9]' ORDER BY y"));
    QCOMPARE(scan, (QStringList{"0999", "2017", "2021"}));
    QCOMPARE(db::fourDigitYears(lines.conn, {kOut, kIn}), scan);
  }

  // Each step is a seek in the index, not a pass over the table.
  void theWalkReadsTheIndex() {
    // Asks the plan for one step of the shape min(column) above a bound; the plan must name the
    // index, which shows the step searches the index.
    Lines lines;
    lines.index(kOut);
    db::Query explain(&lines.conn);
    explain.open(
        QStringLiteral("EXPLAIN QUERY PLAN SELECT min(\"出库日期\") FROM \"ypck\" WHERE \"出库日期\" > ?"),
        {QStringLiteral("2020")});
    QString plan;
    // The detail text of every plan row is joined with spaces so the search covers all rows, and
    // the whole plan is printed if the check fails.
    for (int row = 0; row < explain.recordCount(); ++row)
      plan += explain.text(row, explain.fieldIndex(QStringLiteral("detail"))) + u' ';
    QVERIFY2(plan.contains(Lines::indexName(kOut)), qPrintable(plan));
  }
};

QTEST_MAIN(TestDbYearList)
#include "test_db_yearlist.moc"
