// The storage rules: classic column types, text comparison, dates, the registered SQL
// functions and LIKE patterns built from user text.

#include <QFile>
#include <QtTest>
#include <memory>

#include "platform/db/connection.h"
#include "platform/db/dates.h"
#include "platform/db/like.h"
#include "platform/db/query.h"
#include "platform/decimal.h"
#include "support/emptydatabase.h"

namespace {

struct Database : EmptyDatabase {
  QString columnSql(const QString& table, const QString& column) {
    // sqlite_master holds the statement as stored, so the test sees the native definition, such as
    // "c" TEXT COLLATE NOCASE CHECK(length("c") <= 20).
    const QString sql =
        conn.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name=?"), {table}).toString();
    // Finds the quoted column name; a column that is not quoted in the statement gives an empty
    // result.
    const int at = sql.indexOf(u'"' + column + u'"');
    if (at < 0) return {};
    // Up to the next column or the end of the definition list.
    int depth = 0, end = at;
    // Parentheses inside a definition, as in CHECK(length("c") <= 20), raise depth. Only a comma
    // at depth 0, or the ')' that closes the list, ends the scan; the post-decrement lets a ')' at
    // depth 0 stop the loop.
    for (; end < sql.size(); ++end) {
      if (sql[end] == u'(') ++depth;
      if (sql[end] == u')' && depth-- == 0) break;
      if (sql[end] == u',' && depth == 0) break;
    }
    return sql.mid(at, end - at).trimmed();
  }
  qint64 count(const QString& sql, const db::Params& params = {}) {
    // Reads the single value as a 64-bit integer, such as a count(*) or max(ID).
    return conn.scalar(sql, params).toLongLong();
  }
};

}  // namespace

class TestDbStorage : public QObject {
  Q_OBJECT

 private slots:
  // ---- classic column types ----------------------------------------------------

  void classicTypes_data() {
    QTest::addColumn<QString>("classic");
    QTest::addColumn<QString>("definition");
    // varchar(n) becomes TEXT with case-insensitive comparison and a CHECK on its length in
    // characters.
    QTest::newRow("varchar") << "varchar(20)"
                             << R"("c" TEXT COLLATE NOCASE CHECK(length("c") <= 20))";
    QTest::newRow("memo") << "memo"
                          << R"("c" TEXT COLLATE NOCASE)";
    QTest::newRow("FLOAT") << "FLOAT"
                           << R"("c" REAL)";
    QTest::newRow("float") << "float"
                           << R"("c" REAL)";
    QTest::newRow("double") << "double"
                            << R"("c" REAL)";
    // bit becomes a NOT NULL integer that defaults to 0 and is limited to 0 or 1. Type names match
    // in any case, as the FLOAT/float and bit/BIT rows show.
    QTest::newRow("bit") << "bit"
                         << R"("c" INTEGER BIT NOT NULL DEFAULT 0 CHECK("c" IN (0, 1)))";
    QTest::newRow("BIT") << "BIT"
                         << R"("c" INTEGER BIT NOT NULL DEFAULT 0 CHECK("c" IN (0, 1)))";
    QTest::newRow("datetime") << "datetime"
                              << R"("c" TEXT DATETIME)";
    // Words after the classic type, such as not null, are kept after the translated part.
    QTest::newRow("varchar with not null") << "varchar(5) not null"
                                           << R"("c" TEXT COLLATE NOCASE CHECK(length("c") <= 5) not null)";
  }
  void classicTypes() {
    QFETCH(QString, classic);
    QFETCH(QString, definition);
    Database d;
    d.conn.execute(QStringLiteral("create table t (ID counter primary key, c %1)").arg(classic));
    // counter primary key becomes AUTOINCREMENT, the property the next test depends on.
    QCOMPARE(d.columnSql(QStringLiteral("t"), QStringLiteral("ID")),
             QStringLiteral(R"("ID" INTEGER PRIMARY KEY AUTOINCREMENT)"));
    QCOMPARE(d.columnSql(QStringLiteral("t"), QStringLiteral("c")), definition);
  }

  void counterIdsAreNeverReused() {
    Database d;
    d.conn.execute(QStringLiteral("create table t (ID counter primary key, n varchar(5))"));
    d.conn.execute(QStringLiteral("insert into t (n) values ('a')"));
    d.conn.execute(QStringLiteral("insert into t (n) values ('b')"));
    // After ID 2 is deleted the largest ID is 1. With AUTOINCREMENT the next insert still gets 3,
    // where a plain integer key would hand out 2 again.
    d.conn.execute(QStringLiteral("delete from t where ID = 2"));
    d.conn.execute(QStringLiteral("insert into t (n) values ('c')"));
    QCOMPARE(d.count(QStringLiteral("select max(ID) from t")), 3);
  }

  void overLongTextIsRefused_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("fits");
    QTest::newRow("exactly five") << "12345" << true;
    QTest::newRow("six") << "123456" << false;
    // The check counts characters, so five Chinese characters fit varchar(5) although they take
    // fifteen bytes in UTF-8.
    QTest::newRow("five Chinese characters") << "一二三四五" << true;
    QTest::newRow("six Chinese characters") << "一二三四五六" << false;
    QTest::newRow("empty") << "" << true;
  }
  void overLongTextIsRefused() {
    QFETCH(QString, value);
    QFETCH(bool, fits);
    Database d;
    d.conn.execute(QStringLiteral("create table t (ID counter primary key, n varchar(5))"));
    d.conn.execute(QStringLiteral("insert into t (n) values ('x')"));
    // Each value is tried by an insert and by an update of every row. When it fits, both succeed
    // and the 'x' row and the new row hold it (count 2); otherwise both are refused (count 0).
    for (const QString& sql :
         {QStringLiteral("insert into t (n) values (?)"), QStringLiteral("update t set n = ?")}) {
      bool refused = false;
      try {
        d.conn.execute(sql, {value});
      } catch (const db::Error& e) {
        refused = true;
        QVERIFY2(e.message().contains(QLatin1String("CHECK constraint failed")), qPrintable(e.message()));
      }
      QCOMPARE(refused, !fits);
    }
    QCOMPARE(d.count(QStringLiteral("select count(*) from t where n = ?"), {value}), fits ? 2 : 0);
  }

  void bitHoldsZeroOrOne() {
    Database d;
    d.conn.execute(QStringLiteral("create table t (ID counter primary key, b bit)"));
    // Omitting b gives the default 0 (ID 1). The bound true is stored as 1 (ID 2) and the literal
    // false as 0 (ID 3).
    d.conn.execute(QStringLiteral("insert into t (ID) values (1)"));
    d.conn.execute(QStringLiteral("insert into t (b) values (?)"), {true});
    d.conn.execute(QStringLiteral("insert into t (b) values (false)"));
    QCOMPARE(d.count(QStringLiteral("select b from t where ID = 1")), 0);  // default
    QCOMPARE(d.count(QStringLiteral("select b from t where ID = 2")), 1);
    // Only ID 2 holds 1, so b = true counts one row.
    QCOMPARE(d.count(QStringLiteral("select count(*) from t where b = true")), 1);
    // 2 and -1 fail the IN (0, 1) check, and NULL fails NOT NULL.
    for (const QString& bad : {QStringLiteral("2"), QStringLiteral("-1"), QStringLiteral("NULL")})
      QVERIFY_THROWS_EXCEPTION(db::Error,
                               d.conn.execute(QStringLiteral("insert into t (b) values (%1)").arg(bad)));
    db::Query q(&d.conn);
    q.open(QStringLiteral("select * from t order by ID"));
    QCOMPARE(q.fieldKind(q.fieldIndex(QStringLiteral("b"))), db::ColumnKind::Boolean);
    // Moves to ID 2, whose stored 1 reads as true.
    q.next();
    QVERIFY(q.field(QStringLiteral("b")).asBoolean());
  }

  void addColumnsToTableWithRows() {
    Database d;
    d.conn.execute(QStringLiteral("create table t (ID counter primary key, n varchar(5))"));
    d.conn.execute(QStringLiteral("insert into t (n) values ('a')"));
    d.conn.execute(QStringLiteral("insert into t (n) values ('b')"));
    // Adding a bit column to a table that has rows fills them with the default 0; the added
    // varchar column starts as NULL.
    d.conn.execute(QStringLiteral("alter table t add flag bit"));
    // The doubled spaces around the column name are accepted.
    d.conn.execute(QStringLiteral("alter table t add  仓库  varchar(20)"));
    d.conn.execute(QStringLiteral("alter table t add 金额 FLOAT"));
    QCOMPARE(d.count(QStringLiteral("select count(*) from t where flag = 0")), 2);
    QCOMPARE(d.count(QStringLiteral("select count(*) from t where 仓库 is null")), 2);
    // Added columns get the same rules as created ones: 3 breaks the bit check, and 21 characters
    // break varchar(20).
    QVERIFY_THROWS_EXCEPTION(db::Error, d.conn.execute(QStringLiteral("update t set flag = 3")));
    QVERIFY_THROWS_EXCEPTION(db::Error,
                             d.conn.execute(QStringLiteral("update t set 仓库 = ?"), {QString(21, u'x')}));
    d.conn.execute(QStringLiteral("update t set 仓库 = 'ZONG'"));
    // 'ZONG' matches 'zong' through the added column's case-insensitive comparison.
    QCOMPARE(d.count(QStringLiteral("select count(*) from t where 仓库 = 'zong'")), 2);
  }

  // Runs at every start: on a REAL column it must not touch the table at all.
  void alterFloatOnRealColumnIsNoOp() {
    Database d;
    d.conn.execute(
        QStringLiteral("create table ypck (ID counter primary key, 出库数量 FLOAT, n varchar(5))"));
    for (int i = 0; i < 5; ++i)
      d.conn.execute(QStringLiteral("insert into ypck (出库数量, n) values (?, 'x')"), {i + 0.5});
    d.conn.execute(QStringLiteral("delete from ypck where ID in (2, 5)"));
    d.conn.executeNative(QStringLiteral("create index ypck_n on ypck (n)"));
    // The snapshot includes each entry's rootpage and SQL. Rewriting the table, or changing any
    // definition including the index, would change it.
    const auto schema = [&] {
      return d.conn
          .scalar(QStringLiteral("select group_concat(type || name || rootpage || coalesce(sql, ''), '|') "
                                 "from sqlite_master"))
          .toString();
    };
    const QString before = schema();
    // The first form puts FLOAT on a REAL column with extra spaces and without COLUMN. The second
    // puts double on it with COLUMN. Both name REAL, so neither may change anything.
    d.conn.execute(QStringLiteral("alter table ypck alter  出库数量  FLOAT"));
    d.conn.execute(QStringLiteral("alter table ypck alter column 出库数量 double"));
    QCOMPARE(schema(), before);
    // Rows 1, 3 and 4 remain after 2 and 5 were deleted, with their IDs unchanged.
    QCOMPARE(d.conn.scalar(QStringLiteral("select group_concat(ID) from ypck")).toString(),
             QStringLiteral("1,3,4"));
  }

  void alterFloatOnIntegerColumnChangesType() {
    Database d;
    d.conn.execute(QStringLiteral(
        "create table t (ID counter primary key, 入库数量 int, n varchar(5), b bit, d datetime)"));
    // Row 1 fills every column. Row 3 is deleted below so that the next ID shows whether the
    // counter remembers it.
    d.conn.execute(QStringLiteral("insert into t (入库数量, n, b, d) values (3, 'abc', 1, '2024-03-05')"));
    d.conn.execute(QStringLiteral("insert into t (入库数量, n) values (4, 'x')"));
    d.conn.execute(QStringLiteral("insert into t (入库数量, n) values (5, 'y')"));
    d.conn.execute(QStringLiteral("delete from t where ID = 3"));
    d.conn.executeNative(QStringLiteral("create index t_n on t (n)"));
    d.conn.executeNative(QStringLiteral("create view v as select n from t"));

    // Changing int to FLOAT must convert the stored integers, so 3 and 4 come back as real 3.0 and
    // 4.0.
    d.conn.execute(QStringLiteral("alter table t alter 入库数量 FLOAT"));

    QCOMPARE(d.columnSql(QStringLiteral("t"), QStringLiteral("入库数量")),
             QStringLiteral(R"("入库数量" REAL)"));
    QCOMPARE(d.conn
                 .scalar(QStringLiteral(
                     "select group_concat(ID || ':' || typeof(入库数量) || ':' || 入库数量) from t"))
                 .toString(),
             QStringLiteral("1:real:3.0,2:real:4.0"));
    // The other columns keep their rules, the index and the view stay, ids are not reused.
    QVERIFY_THROWS_EXCEPTION(db::Error, d.conn.execute(QStringLiteral("update t set n = '123456'")));
    QVERIFY_THROWS_EXCEPTION(db::Error, d.conn.execute(QStringLiteral("update t set b = 2")));
    // 'ABC' still matches 'abc', so NOCASE survived, and b and d kept their values.
    QCOMPARE(d.count(QStringLiteral("select count(*) from t where n = 'ABC' and b = 1 and d = '2024-03-05'")),
             1);
    QCOMPARE(d.count(QStringLiteral("select count(*) from sqlite_master where name = 't_n'")), 1);
    QCOMPARE(d.count(QStringLiteral("select count(*) from v")), 2);
    d.conn.execute(QStringLiteral("insert into t (n) values ('z')"));
    // The new row gets 4, not 3, because the counter still remembers the deleted ID 3.
    QCOMPARE(d.count(QStringLiteral("select max(ID) from t")), 4);
    // b still defaults to 0.
    QCOMPARE(d.count(QStringLiteral("select b from t where ID = 4")), 0);
    // Only t is listed, so the change leaves no other table behind.
    QCOMPARE(d.conn.tableNames(), QStringList{QStringLiteral("t")});
  }

  void alterOnTableWithoutKeyKeepsRowids() {
    Database d;
    d.conn.execute(QStringLiteral("create table k (n int, s varchar(5))"));
    // The rows take rowids 1, 2 and 3, and the one with n = 2 is deleted.
    for (int i = 1; i <= 3; ++i) d.conn.execute(QStringLiteral("insert into k (n, s) values (?, 'x')"), {i});
    d.conn.execute(QStringLiteral("delete from k where n = 2"));
    d.conn.execute(QStringLiteral("alter table k alter column n double"));
    // The surviving rows keep rowids 1 and 3, and their integers become REAL 1.0 and 3.0.
    QCOMPARE(d.conn.scalar(QStringLiteral("select group_concat(rowid || ':' || n) from k")).toString(),
             QStringLiteral("1:1.0,3:3.0"));
    // A text column changed to another length gets the new check.
    d.conn.execute(QStringLiteral("alter table k alter s varchar(8)"));
    // Eight characters fit the new varchar(8), although varchar(5) would have refused them; nine
    // do not fit.
    d.conn.execute(QStringLiteral("update k set s = '12345678'"));
    QVERIFY_THROWS_EXCEPTION(db::Error, d.conn.execute(QStringLiteral("update k set s = '123456789'")));
  }

  void deleteStarFrom() {
    Database d;
    d.conn.execute(QStringLiteral("create table t (ID counter primary key)"));
    d.conn.execute(QStringLiteral("insert into t default values"));
    // The classic DELETE * FROM form, with extra spaces, removes every row.
    d.conn.execute(QStringLiteral("delete   *  from t"));
    QCOMPARE(d.count(QStringLiteral("select count(*) from t")), 0);
  }

  // ---- text comparison ---------------------------------------------------------

  void textComparisonIgnoresCase_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("result");
    // Stored: apple, Apple, banana, Zebra; u holds APPLE.
    QTest::newRow("=") << "select count(*) from t where n = 'APPLE'"
                       << "2";
    // = matches apple and Apple, whichever side the literal is on.
    QTest::newRow("= with the literal left") << "select count(*) from t where 'APPLE' = n"
                                             << "2";
    // <> leaves banana and Zebra.
    QTest::newRow("<>") << "select count(*) from t where n <> 'APPLE'"
                        << "2";
    // The list matches both apples and Zebra.
    QTest::newRow("IN list") << "select count(*) from t where n in ('APPLE', 'ZEBRA')"
                             << "3";
    // u's APPLE matches both apples in t.
    QTest::newRow("IN sub-query") << "select count(*) from t where n in (select n from u)"
                                  << "2";
    // apple and Apple fall into one group, giving three groups.
    QTest::newRow("GROUP BY") << "select count(*) from (select n from t group by n)"
                              << "3";
    // The UNION treats u's APPLE and one of t's apples as duplicates of the other apple, so three
    // rows remain.
    QTest::newRow("UNION") << "select count(*) from (select n from t union select n from u)"
                           << "3";
    QTest::newRow("UNION, literal first") << "select count(*) from (select 'APPLE' union select n from t)"
                                          << "3";
    // Under case-insensitive order Zebra is the largest; by byte order lowercase 'banana' would
    // be.
    QTest::newRow("MAX") << "select max(n) from t"
                         << "Zebra";
    QTest::newRow("MIN") << "select min(n) from t where n <> 'apple'"
                         << "banana";
    // LIKE ignores case here too, matching both apples.
    QTest::newRow("LIKE") << "select count(*) from t where n like '%PPL%'"
                          << "2";
    // banana sorts before Zebra; by byte order 'Z' (0x5A) would come before 'b' (0x62).
    QTest::newRow("ORDER BY") << "select group_concat(n) from (select n from t where n <> 'apple' order by n)"
                              << "banana,Zebra";
    QTest::newRow("join on =") << "select count(*) from t join u on t.n = u.n"
                               << "2";
    QTest::newRow("derived table keeps it") << "select count(*) from (select n from t) where n = 'APPLE'"
                                            << "2";
    // What does not follow: values without the column's collation compare exactly...
    QTest::newRow("literal vs literal") << "select 'a' = 'A'"
                                        << "0";
    // Two literals carry no collation, so 'a' and 'A' differ. A function result likewise compares
    // by bytes, so no stored name equals 'APPLE' exactly.
    QTest::newRow("function result") << "select count(*) from t where trim(n) = 'APPLE'"
                                     << "0";
    QTest::newRow("concatenation") << "select count(*) from t where n || '' = 'APPLE'"
                                   << "0";
    // By bytes, 'banana' is larger than 'Zebra' and both apples.
    QTest::newRow("MAX of an expression") << "select max(n || '') from t"
                                          << "banana";
    QTest::newRow("IIF result") << "select count(*) from t where iif(1, n, '') = 'APPLE'"
                                << "0";
    // ... unless the expression carries COLLATE NOCASE.
    QTest::newRow("function result, collated")
        << "select count(*) from t where trim(n) = 'APPLE' COLLATE NOCASE"
        << "2";
    // COLLATE NOCASE on the expression brings back the case-insensitive result: two matches in the
    // row above and Zebra here.
    QTest::newRow("MAX of an expression, collated") << "select max(n || '' COLLATE NOCASE) from t"
                                                    << "Zebra";
  }
  void textComparisonIgnoresCase() {
    QFETCH(QString, sql);
    QFETCH(QString, result);
    Database d;
    d.conn.execute(QStringLiteral("create table t (ID counter primary key, n varchar(20))"));
    d.conn.execute(QStringLiteral("create table u (ID counter primary key, n varchar(20))"));
    for (const char* n : {"apple", "Apple", "banana", "Zebra"})
      d.conn.execute(QStringLiteral("insert into t (n) values (?)"), {QString::fromLatin1(n)});
    d.conn.execute(QStringLiteral("insert into u (n) values ('APPLE')"));
    // Each case's single result is compared as text, so counts read as '2' and MAX reads as the
    // stored name.
    QCOMPARE(d.conn.scalar(sql).toString(), result);
  }

  void boundTextComparesLikeLiterals() {
    Database d;
    d.conn.execute(QStringLiteral("create table userinfo (ID counter primary key, userName varchar(20))"));
    d.conn.execute(QStringLiteral("insert into userinfo (userName) values ('Admin')"));
    // The bound 'ADMIN' takes the column's collation and matches 'Admin'.
    QCOMPARE(d.count(QStringLiteral("select count(*) from userinfo where userName = ?"),
                     {QStringLiteral("ADMIN")}),
             1);
    // Trailing blanks are not ignored, so 'Admin ' matches nothing.
    QCOMPARE(d.count(QStringLiteral("select count(*) from userinfo where userName = ?"),
                     {QStringLiteral("Admin ")}),
             0);
  }

  void createTableAsSelectLosesCollation() {
    Database d;
    d.conn.execute(QStringLiteral("create table t (ID counter primary key, n varchar(20))"));
    d.conn.execute(QStringLiteral("insert into t (n) values ('Apple')"));
    // CREATE TABLE AS SELECT makes columns without the NOCASE collation, so 'APPLE' no longer
    // finds 'Apple'.
    d.conn.executeNative(QStringLiteral("create table copied as select * from t"));
    QCOMPARE(d.count(QStringLiteral("select count(*) from copied where n = 'APPLE'")), 0);
    // Made with the classic definition first and filled by INSERT ... SELECT, it keeps it.
    d.conn.execute(QStringLiteral("create table kept (ID counter primary key, n varchar(20))"));
    d.conn.execute(QStringLiteral("insert into kept select * from t"));
    QCOMPARE(d.count(QStringLiteral("select count(*) from kept where n = 'APPLE'")), 1);
  }

  // ---- dates ------------------------------------------------------------------

  void dateText_data() {
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<QString>("text");
    // Midnight gives the date alone; any other time adds hh:mm:ss.
    QTest::newRow("midnight") << QDateTime(QDate(2024, 3, 5), QTime(0, 0)) << "2024-03-05";
    QTest::newRow("with time") << QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3)) << "2024-03-05 09:07:03";
    QTest::newRow("one second past midnight")
        << QDateTime(QDate(2024, 12, 31), QTime(0, 0, 1)) << "2024-12-31 00:00:01";
    // Milliseconds are cut, not rounded, so 23:59:59.999 stays 23:59:59 and does not roll over to
    // the next day.
    QTest::newRow("milliseconds dropped")
        << QDateTime(QDate(2024, 1, 1), QTime(23, 59, 59, 999)) << "2024-01-01 23:59:59";
    // Years are padded to four digits.
    QTest::newRow("small year") << QDateTime(QDate(999, 1, 2), QTime(0, 0)) << "0999-01-02";
    // An invalid QDateTime gives an empty string.
    QTest::newRow("invalid") << QDateTime() << "";
  }
  void dateText() {
    QFETCH(QDateTime, value);
    QFETCH(QString, text);
    QCOMPARE(db::dateText(value), text);
    // For a midnight value the QDate overload gives the same text. Parsing the text and formatting
    // it again returns it unchanged.
    if (value.time() == QTime(0, 0)) QCOMPARE(db::dateText(value.date()), text);
    if (!text.isEmpty()) QCOMPARE(db::dateText(db::parseDateText(text)), text);
  }

  void parseDateText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("value");
    QTest::newRow("stored date") << "2024-03-05" << QDateTime(QDate(2024, 3, 5), QTime(0, 0));
    QTest::newRow("stored date and time")
        << "2024-03-05 09:07:03" << QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3));
    // An unpadded month and day are accepted as typed.
    QTest::newRow("typed short") << "2024-3-5" << QDateTime(QDate(2024, 3, 5), QTime(0, 0));
    // Impossible dates give an invalid QDateTime instead of rolling over into the next month.
    QTest::newRow("no month 13") << "2024-13-01" << QDateTime();
    QTest::newRow("no February 30") << "2024-02-30" << QDateTime();
    QTest::newRow("not a date") << "abc" << QDateTime();
  }
  void parseDateText() {
    QFETCH(QString, text);
    QFETCH(QDateTime, value);
    QCOMPARE(db::parseDateText(text), value);
  }

  void monthBounds_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    // monthEnd is the first day of the next month, so it works as an exclusive bound: d >= start
    // and d < end.
    QTest::newRow("March") << 2024 << 3 << "2024-03-01"
                           << "2024-04-01";
    QTest::newRow("February of a leap year") << 2024 << 2 << "2024-02-01"
                                             << "2024-03-01";
    // December's end falls in the next year.
    QTest::newRow("December ends in January") << 2024 << 12 << "2024-12-01"
                                              << "2025-01-01";
  }
  void monthBounds() {
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QCOMPARE(db::dateText(db::monthStart(year, month)), start);
    QCOMPARE(db::dateText(db::monthEnd(year, month)), end);
  }

  void datesInSql_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<db::Params>("params");
    QTest::addColumn<QString>("ids");
    const db::Params march = {db::monthStart(2024, 3), db::monthEnd(2024, 3)};
    const db::Params december = {db::monthStart(2024, 12), db::monthEnd(2024, 12)};
    // The nine stored rows are IDs 1–9, in the order of the dates below. March keeps 3 (03-01), 4
    // (03-01 10:00) and 5 (03-31 23:59:59). ID 6, 2024-04-01, equals the end bound and is left
    // out.
    QTest::newRow("month range") << "d >= ? and d < ?" << march << "3,4,5";
    // December keeps 7 and 8; ID 9 is 2025-01-01.
    QTest::newRow("December range") << "d >= ? and d < ?" << december << "7,8";
    // A bound QDate is midnight, so it matches ID 3 and not ID 4, which is 10:00 on the same day.
    QTest::newRow("= matches the date at midnight only") << "d = ?" << db::Params{QDate(2024, 3, 1)} << "3";
    QTest::newRow("bound date and time")
        << "d = ?" << db::Params{QDateTime(QDate(2024, 3, 1), QTime(10, 0))} << "4";
    QTest::newRow("before a day") << "d < ?" << db::Params{QDate(2024, 1, 1)} << "1";
    // The CAST result compared with a quoted number matches ID 1 (2023-12-31).
    QTest::newRow("YEAR = quoted number")
        << "CAST(strftime('%Y', d) AS INTEGER) = '2023'" << db::Params{} << "1";
    QTest::newRow("MONTH = quoted number")
        << "CAST(strftime('%m', d) AS INTEGER) = '3'" << db::Params{} << "3,4,5";
    // Month 12 picks 1, 7 and 8, across both years.
    QTest::newRow("MONTH = bound integer")
        << "CAST(strftime('%m', d) AS INTEGER) = ?" << db::Params{12} << "1,7,8";
    // Day 1 picks 3, 4, 6 and 9.
    QTest::newRow("DAY") << "CAST(strftime('%d', d) AS INTEGER) = 1" << db::Params{} << "3,4,6,9";
    // Without the CAST, strftime gives '03', which differs from '3', so nothing matches and the
    // coalesce returns ''.
    QTest::newRow("strftime text does not match an unpadded number")
        << "strftime('%m', d) = '3'" << db::Params{} << "";
  }
  void datesInSql() {
    QFETCH(QString, sql);
    QFETCH(db::Params, params);
    QFETCH(QString, ids);
    Database d;
    d.conn.execute(QStringLiteral("create table t (ID counter primary key, d datetime)"));
    const QList<QDateTime> dates = {
        QDateTime(QDate(2023, 12, 31), QTime(0, 0)),      QDateTime(QDate(2024, 2, 29), QTime(0, 0)),
        QDateTime(QDate(2024, 3, 1), QTime(0, 0)),        QDateTime(QDate(2024, 3, 1), QTime(10, 0)),
        QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59)), QDateTime(QDate(2024, 4, 1), QTime(0, 0)),
        QDateTime(QDate(2024, 12, 31), QTime(0, 0)),      QDateTime(QDate(2024, 12, 31), QTime(18, 30)),
        QDateTime(QDate(2025, 1, 1), QTime(0, 0))};
    for (const QDateTime& dt : dates) d.conn.execute(QStringLiteral("insert into t (d) values (?)"), {dt});
    // coalesce turns no match into '' rather than NULL, and the inner ORDER BY ID keeps the list
    // in ID order.
    QCOMPARE(
        d.conn
            .scalar(QStringLiteral("select coalesce(group_concat(ID), '') from (select ID from t where %1 "
                                   "order by ID)")
                        .arg(sql),
                    params)
            .toString(),
        ids);
  }

  void datesOrderAsTheCalendar() {
    Database d;
    d.conn.execute(QStringLiteral("create table t (ID counter primary key, d datetime)"));
    const QList<QDateTime> dates = {
        QDateTime(QDate(2024, 10, 2), QTime(0, 0)), QDateTime(QDate(2024, 9, 30), QTime(8, 0)),
        QDateTime(QDate(2024, 10, 2), QTime(0, 0, 1)), QDateTime(QDate(2024, 1, 9), QTime(0, 0))};
    for (const QDateTime& dt : dates) d.conn.execute(QStringLiteral("insert into t (d) values (?)"), {dt});
    // Padded text sorts in calendar order: 01-09 (4), 09-30 08:00 (2), 10-02 (1), then 10-02
    // 00:00:01 (3). The date-only text is a prefix of the text with a time, so it sorts first.
    QCOMPARE(d.conn.scalar(QStringLiteral("select group_concat(ID) from (select ID from t order by d, ID)"))
                 .toString(),
             QStringLiteral("4,2,1,3"));
    // max compares the same text, giving the value one second later.
    QCOMPARE(d.conn.scalar(QStringLiteral("select max(d) from t")).toString(),
             QStringLiteral("2024-10-02 00:00:01"));
  }

  // ---- registered functions ------------------------------------------------------

  void roundHalvesToEven_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("places");
    QTest::addColumn<QString>("result");
    // round halves to even: 2.5 → 2 and 3.5 → 4, and the same on the negative side.
    QTest::newRow("2.5") << 2.5 << 0 << "2";
    QTest::newRow("3.5") << 3.5 << 0 << "4";
    QTest::newRow("-2.5") << -2.5 << 0 << "-2";
    QTest::newRow("-3.5") << -3.5 << 0 << "-4";
    // Halves at later places follow the digits as written, so 2.675 → 2.68 and 0.35 → 0.4,
    // although the nearest doubles to 2.675 and 0.35 lie just below those values.
    QTest::newRow("2.675") << 2.675 << 2 << "2.68";
    QTest::newRow("0.125") << 0.125 << 2 << "0.12";
    QTest::newRow("-0.125") << -0.125 << 2 << "-0.12";
    QTest::newRow("0.25 to 1") << 0.25 << 1 << "0.2";
    QTest::newRow("0.35 to 1") << 0.35 << 1 << "0.4";
    // 2.0005 to three places gives 2.000, printed as 2.
    QTest::newRow("2.0005 to 3") << 2.0005 << 3 << "2";
    QTest::newRow("2.0015 to 3") << 2.0015 << 3 << "2.002";
    QTest::newRow("1.00005 to 4") << 1.00005 << 4 << "1";
    QTest::newRow("1.00015 to 4") << 1.00015 << 4 << "1.0002";
    QTest::newRow("-1.00015 to 4") << -1.00015 << 4 << "-1.0002";
    QTest::newRow("not a half") << 1.23456 << 4 << "1.2346";
    // -0.4 rounds to 0, printed without a minus sign.
    QTest::newRow("negative to zero") << -0.4 << 0 << "0";
  }
  void roundHalvesToEven() {
    QFETCH(double, x);
    QFETCH(int, places);
    QFETCH(QString, result);
    Database d;
    const QVariant r = d.conn.scalar(QStringLiteral("select round(?, ?)"), {x, places});
    // decimal::shortest prints the double in its shortest form, so 2.0 appears as '2'.
    QCOMPARE(decimal::shortest(r.toDouble()), result);
    // A stored value rounds the same way as a bound one.
    d.conn.execute(QStringLiteral("create table t (ID counter primary key, x FLOAT)"));
    // The same value stored in a REAL column must round exactly as the bound one did.
    d.conn.execute(QStringLiteral("insert into t (x) values (?)"), {x});
    QCOMPARE(
        decimal::shortest(d.conn.scalar(QStringLiteral("select round(x, %1) from t").arg(places)).toDouble()),
        result);
  }

  void roundOfSumsAndNull() {
    Database d;
    // As a double, 0.1 + 0.2 is slightly above 0.3, and it still rounds to 0.3.
    QCOMPARE(decimal::shortest(d.conn.scalar(QStringLiteral("select round(0.1 + 0.2, 1)")).toDouble()),
             QStringLiteral("0.3"));
    // With no places given, round works to whole numbers, and 2.5 still goes to 2.
    QCOMPARE(decimal::shortest(d.conn.scalar(QStringLiteral("select round(2.5)")).toDouble()),
             QStringLiteral("2"));
    QVERIFY(d.conn.scalar(QStringLiteral("select round(NULL, 2)")).isNull());
    // iif shows that round(NULL, 4) is itself NULL, not 0 or an empty string.
    QCOMPARE(d.conn.scalar(QStringLiteral("select iif(round(NULL, 4) is null, 0, 1)")).toInt(), 0);
  }

  void formatPercent_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");
    // The ###0.00% pattern multiplies by 100 and keeps two places, so 0.5 → 50.00%.
    QTest::newRow("half") << "0.5"
                          << "50.00%";
    QTest::newRow("one") << "1"
                         << "100.00%";
    QTest::newRow("zero") << "0"
                          << "0.00%";
    // Here halves go away from zero, unlike round, so 12.345 → 12.35.
    QTest::newRow("halves away from zero") << "0.12345"
                                           << "12.35%";
    QTest::newRow("three decimals") << "0.1234"
                                    << "12.34%";
    QTest::newRow("negative") << "-0.25"
                              << "-25.00%";
    // A value that rounds to zero prints without a sign.
    QTest::newRow("tiny negative is not -0") << "-0.00001"
                                             << "0.00%";
    QTest::newRow("above one") << "12.3456"
                               << "1234.56%";
    // The value is pasted into the SQL, so the engine computes 0.1 + 0.2 before formatting.
    QTest::newRow("binary sum") << "0.1 + 0.2"
                                << "30.00%";
  }
  void formatPercent() {
    QFETCH(QString, value);
    QFETCH(QString, text);
    Database d;
    // The pattern written in double quotes, as the classic SQL has it, and in single ones.
    QCOMPARE(d.conn.scalar(QStringLiteral("select format(%1, \"###0.00%\")").arg(value)).toString(), text);
    QCOMPARE(d.conn.scalar(QStringLiteral("select format(%1, '###0.00%')").arg(value)).toString(), text);
  }

  void str_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("text");
    // str puts a blank before a number that is not negative, where a minus sign would otherwise
    // go: 5 → ' 5' and 0 → ' 0'.
    QTest::newRow("positive gets a blank") << "select str(5)"
                                           << " 5";
    QTest::newRow("negative") << "select str(-5)"
                              << "-5";
    QTest::newRow("zero") << "select str(0)"
                          << " 0";
    QTest::newRow("fraction") << "select str(12.5)"
                              << " 12.5";
    // Numbers print in shortest form, so 0.1 + 0.2 gives ' 0.3'.
    QTest::newRow("shortest form") << "select str(0.1 + 0.2)"
                                   << " 0.3";
    // round(0.12345, 3) is 0.123, and times 100 it prints as 12.3.
    QTest::newRow("rate text") << "select str(round(0.12345, 3) * 100) || '%'"
                               << " 12.3%";
    // str of NULL is NULL, which coalesce turns into 'null'.
    QTest::newRow("null") << "select coalesce(str(NULL), 'null')"
                          << "null";
  }
  void str() {
    QFETCH(QString, sql);
    QFETCH(QString, text);
    Database d;
    QCOMPARE(d.conn.scalar(sql).toString(), text);
  }

  // ---- LIKE patterns -------------------------------------------------------------

  void likeContains_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("ids");
    // The stored names are IDs 1–6: 50%折扣, 50折扣, a_b, axb, c\d and O'Neil. A typed % matches only
    // itself, so 50折扣 is not found.
    QTest::newRow("percent sign matches itself") << "50%"
                                                 << "1";
    // A typed _ matches only itself, so axb is not found.
    QTest::newRow("underscore matches itself") << "a_b"
                                               << "3";
    QTest::newRow("letter case ignored") << "A_B"
                                         << "3";
    // A typed backslash is matched literally as well.
    QTest::newRow("backslash") << "c\\d"
                               << "5";
    // The quote travels inside a bound value and needs no doubling.
    QTest::newRow("quote") << "O'N"
                           << "6";
    // The text matches anywhere in the name, here 折扣 at the end of IDs 1 and 2.
    QTest::newRow("plain part") << "折扣"
                                << "1,2";
    // Empty text matches every row.
    QTest::newRow("empty matches all") << ""
                                       << "1,2,3,4,5,6";
  }
  void likeContains() {
    QFETCH(QString, typed);
    QFETCH(QString, ids);
    Database d;
    d.conn.execute(QStringLiteral("create table t (ID counter primary key, n varchar(20))"));
    for (const QString& n : {QStringLiteral("50%折扣"), QStringLiteral("50折扣"), QStringLiteral("a_b"),
                             QStringLiteral("axb"), QStringLiteral("c\\d"), QStringLiteral("O'Neil")})
      d.conn.execute(QStringLiteral("insert into t (n) values (?)"), {n});
    // The escape clause goes right after the ?, so the characters escaped in the bound pattern are
    // read literally.
    const QString sql =
        QStringLiteral("select group_concat(ID) from (select ID from t where n like ?%1 order by ID)")
            .arg(db::likeEscapeClause());
    QCOMPARE(d.conn.scalar(sql, {db::likeContains(typed)}).toString(), ids);
  }
};

QTEST_GUILESS_MAIN(TestDbStorage)
#include "test_db_storage.moc"
