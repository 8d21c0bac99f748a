// Document numbers: the day's sequence across the goods table and its staging table,
// only numbers of the exact form counting, the refusal past 9999, and the letter.

#include <QTest>

#include "goods/traderules.h"
#include "test_rules_fixture.h"

using trade::Direction;

namespace {

// Builds a number source with the date fixed at 2020-12-02 and a fixed letter index. The
// expectations show the index counts from A, so the default of 10 gives the trailing K, 0 gives A
// and 25 gives Z.
trade::BillNumberSource fixedSource(int letter = 10) {
  return {[] { return QDate(2020, 12, 2); }, [letter] { return letter; }};
}

// Writes one row with product code A1 and the given number into the named table. The table name is
// spliced into the SQL text, so only the fixture's own table names are passed here.
void store(db::Connection& conn, const QString& table, const QString& number) {
  conn.execute(QStringLiteral("INSERT INTO %1 (商品编码, 单据号) VALUES ('A1', ?)").arg(table), {number});
}

}  // namespace

class TestBillNumber : public QObject {
  Q_OBJECT
 private slots:
  void nextNumber_data();
  void nextNumber();
  void refusedPastTheLastOfTheDay();
  void letter();
};

// Kind 1 is Direction::In, numbered over ypRk and ypRktemp; kind 2 is Direction::Out, over ypck
// and ypcktemp. In the second row the highest of the day across both tables is 0009, so the next
// number is 0010 whatever letter those numbers carry.
void TestBillNumber::nextNumber_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<QStringList>("stored");  // "table:number"
  QTest::addColumn<QString>("number");
  QTest::newRow("first of the day") << 1 << QStringList{} << "202012020001K";
  QTest::newRow("goods table and staging table together")
      << 1 << QStringList{"ypRk:202012020007A", "ypRktemp:202012020009B"} << "202012020010K";
  QTest::newRow("sales number on their own")
      << 2 << QStringList{"ypRk:202012020007A", "ypcktemp:202012020003Z", "ypck:202012020002C"}
      << "202012020004K";
  QTest::newRow("other days do not count")
      << 1 << QStringList{"ypRk:202012010050A", "ypRk:202012030060A"} << "202012020001K";
  // Only the date, four digits and one capital letter count here. Of these seven values only
  // 202012020002Q has that form; the others lack the letter, use a lowercase letter, hold a space
  // or carry extra characters. So the next number is 0003.
  QTest::newRow("stray values do not count")
      << 1 << QStringList{"ypRk:20201202ABCDX", "ypRk:202012029999",  "ypRk:2020120200099Z",
                          "ypRk:202012021234a", "ypRk:20201202 005A", "ypRktemp:202012029998AB",
                          "ypRk:202012020002Q"}
      << "202012020003K";
  // 9998 may still be followed by 9999.
  QTest::newRow("up to the last of the day") << 2 << QStringList{"ypck:202012029998M"} << "202012029999K";
}

void TestBillNumber::nextNumber() {
  QFETCH(int, kind);
  QFETCH(QStringList, stored);
  QFETCH(QString, number);
  fixture::RulesDatabase data;
  // Each entry reads "table:number"; the first section is the table and the rest is the number.
  for (const QString& s : stored) store(data.conn(), s.section(u':', 0, 0), s.section(u':', 1));
  const trade::BillNumberResult r = trade::NewBillNumber(data.conn(), Direction(kind), fixedSource());
  QVERIFY2(r.ok(), qPrintable(r.message));
  QCOMPARE(r.number, number);
}

// 9999 is already used in the staging table of purchases. The In sequence therefore fails with an
// empty number and a message that names 9999.
void TestBillNumber::refusedPastTheLastOfTheDay() {
  fixture::RulesDatabase data;
  store(data.conn(), QStringLiteral("ypRktemp"), QStringLiteral("202012029999A"));
  const trade::BillNumberResult r = trade::NewBillNumber(data.conn(), Direction::In, fixedSource());
  QVERIFY(!r.ok());
  QVERIFY(r.number.isEmpty());
  QVERIFY(r.message.contains(QStringLiteral("9999")));
  // The sales numbering of the same day goes on.
  QCOMPARE(trade::NewBillNumber(data.conn(), Direction::Out, fixedSource()).number,
           QStringLiteral("202012020001K"));
}

void TestBillNumber::letter() {
  fixture::RulesDatabase data;
  QCOMPARE(trade::NewBillNumber(data.conn(), Direction::In, fixedSource(0)).number,
           QStringLiteral("202012020001A"));
  QCOMPARE(trade::NewBillNumber(data.conn(), Direction::In, fixedSource(25)).number,
           QStringLiteral("202012020001Z"));
  // Without a source the current date and some letter are used. Nothing is stored, so every call
  // yields sequence 0001. Each of the 50 numbers must be 13 characters long (8 for the date, 4 for
  // the sequence, 1 letter), and its letter must fall in A to Z.
  const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
  for (int i = 0; i < 50; ++i) {
    const QString n = trade::NewBillNumber(data.conn(), Direction::Out).number;
    QCOMPARE(n.size(), 13);
    QVERIFY(n.startsWith(today + QStringLiteral("0001")));
    QVERIFY(n.back() >= u'A' && n.back() <= u'Z');
  }
}

QTEST_GUILESS_MAIN(TestBillNumber)
#include "test_billnumber.moc"
