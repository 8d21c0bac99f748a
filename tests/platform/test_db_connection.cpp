// The connection: lazy and exclusive opening, damaged files, engine errors, bound
// values and transactions.

#include <QFile>
#include <QtTest>
#include <stdexcept>

#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "support/tempfolder.h"

namespace {

// Creates or truncates a zero-length file without checking the result; the connection treats such
// an empty file as a new database.
QString emptyDatabase(const TempProgramFolder& folder, const QString& name = QStringLiteral("dbOffice.db")) {
  const QString path = folder.file(name);
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  return path;
}

// A database file with one table t (ID, n) and one row, closed again.
QString databaseWithTable(const TempProgramFolder& folder) {
  // conn goes out of scope on return, so the file is closed and free for the caller's own
  // connection.
  const QString path = emptyDatabase(folder);
  db::Connection conn;
  conn.setDatabasePath(path);
  conn.execute(QStringLiteral("create table t (ID counter primary key, n varchar(10))"));
  conn.execute(QStringLiteral("insert into t (n) values ('first')"));
  return path;
}

qint64 rows(db::Connection& conn) {
  return conn.scalar(QStringLiteral("select count(*) from t")).toLongLong();
}

}  // namespace

class TestDbConnection : public QObject {
  Q_OBJECT

 private slots:
  void opensOnFirstCommandOrQuery() {
    TempProgramFolder folder;
    db::Connection conn;
    conn.setDatabasePath(databaseWithTable(folder));
    // Setting the path does not open the file; the first query does.
    QVERIFY(!conn.isOpen());
    QCOMPARE(rows(conn), 1);
    QVERIFY(conn.isOpen());
    conn.close();
    QVERIFY(!conn.isOpen());
    // A query opens a closed connection in the same lazy way.
    db::Query q(&conn);
    q.open(QStringLiteral("select * from t"));
    QVERIFY(conn.isOpen());
    QCOMPARE(q.recordCount(), 1);
  }

  void connectionTextNamesTheFile() {
    db::Connection conn;
    // Only the Data Source value of this Jet-style text is expected as the path; the provider and
    // password keys do not appear in it.
    conn.setConnectionString(
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/tmp/x/dbOffice.db;"
                       "Persist Security Info=False;Jet OLEDB:Database Password=pw"));
    QCOMPARE(conn.databasePath(), QStringLiteral("/tmp/x/dbOffice.db"));
  }

  void missingFileIsNotCreated() {
    TempProgramFolder folder;
    db::Connection conn;
    conn.setDatabasePath(folder.file(QStringLiteral("missing.db")));
    // Opening must fail instead of creating an empty database in the missing file's place.
    QVERIFY_THROWS_EXCEPTION(db::Error, conn.open());
    QVERIFY(!QFile::exists(folder.file(QStringLiteral("missing.db"))));
  }

  void secondOpenerFailsWhileFirstIsOpen() {
    TempProgramFolder folder;
    const QString path = databaseWithTable(folder);
    db::Connection first;
    first.setDatabasePath(path);
    first.open();

    db::Connection second;
    second.setDatabasePath(path);
    try {
      second.open();
      QFAIL("the second opener got in");
    } catch (const db::Error& e) {
      QVERIFY2(e.message().contains(QLatin1String("locked")), qPrintable(e.message()));
    }
    QVERIFY(!second.isOpen());
    // Not even a reader that does not ask for the file to itself gets in.
    db::Connection reader;
    reader.setDatabasePath(path);
    // Shared access is refused too while the first connection holds the file.
    reader.setExclusive(false);
    QVERIFY_THROWS_EXCEPTION(db::Error, rows(reader));

    // The lock holds after the first has written and read.
    first.execute(QStringLiteral("insert into t (n) values ('second')"));
    QCOMPARE(rows(first), 2);
    // Writing and reading through the first connection does not release its lock.
    QVERIFY_THROWS_EXCEPTION(db::Error, second.open());

    // Closing releases the file; the second connection then sees the row the first one wrote.
    first.close();
    second.open();
    QCOMPARE(rows(second), 2);
  }

  void damagedHeaderFailsAtOpen() {
    TempProgramFolder folder;
    const QString path = databaseWithTable(folder);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    // A sound file starts with the engine's 16-byte header; the test overwrites it and later
    // writes it back.
    const QByteArray header = f.read(16);
    QCOMPARE(header, QByteArray("SQLite format 3\0", 16));
    f.seek(0);
    f.write(QByteArray("\0\1\0\0Standard Jet", 16));
    f.close();

    db::Connection conn;
    conn.setDatabasePath(path);
    try {
      conn.open();
      QFAIL("a damaged file opened");
    } catch (const db::Error& e) {
      QVERIFY2(e.message().contains(QLatin1String("not a database")), qPrintable(e.message()));
    }
    QVERIFY(!conn.isOpen());

    // With the header restored, the same connection object opens on its next query: the failed
    // open left it closed and reusable.
    QVERIFY(f.open(QIODevice::ReadWrite));
    f.write(header);
    f.close();
    QCOMPARE(rows(conn), 1);
  }

  // A damaged page is reported once, through the watcher; from then on the connection
  // reads what it still can and writes nothing, also after it is opened again.
  void damageIsToldOnceAndStopsEveryWrite() {
    TempProgramFolder folder;
    const QString path = databaseWithTable(folder);
    int page = 0;
    {
      db::Connection setup;
      setup.setDatabasePath(path);
      setup.execute(QStringLiteral("create table u (ID counter primary key, n varchar(10))"));
      setup.execute(QStringLiteral("insert into u (n) values ('x')"));
      // rootpage is the 1-based number of the page holding table u, whose single row fits on that
      // one page.
      page = setup.scalar(QStringLiteral("select rootpage from sqlite_master where name='u'")).toInt();
    }
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    // With 4096-byte pages, page n starts at (n - 1) * 4096, so a rootpage of 3 starts at byte
    // 8192; only u's page is overwritten and t stays readable.
    QVERIFY(f.seek(qint64(page - 1) * 4096));
    f.write(QByteArray(4096, char(0xA5)));
    f.close();
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The damaged bytes are kept to prove at the end that nothing was written to the file.
    const QByteArray damaged = f.readAll();
    f.close();

    db::Connection conn;
    conn.setDatabasePath(path);
    int told = 0;
    // Registers the text the damage error is expected to carry and a callback that counts how
    // often damage is reported.
    conn.watchDamage(QStringLiteral("文件已损坏"), [&](db::Connection&) { ++told; });
    QCOMPARE(rows(conn), 1);  // the sound table reads
    QVERIFY(!conn.isDamaged());
    try {
      conn.scalar(QStringLiteral("select count(*) from u"));
      QFAIL("the damaged table read");
    } catch (const db::Error& e) {
      QVERIFY(e.isDamage());
      // The engine's own message is replaced by the registered text.
      QCOMPARE(e.message(), QStringLiteral("文件已损坏"));
    }
    QCOMPARE(told, 1);
    QVERIFY(conn.isDamaged());
    // The second round runs after close, so it checks that the damaged state survives a reopen.
    for (int round = 0; round < 2; ++round) {
      QVERIFY_THROWS_EXCEPTION(db::Error, conn.execute(QStringLiteral("insert into t (n) values ('y')")));
      QVERIFY_THROWS_EXCEPTION(db::Error, conn.begin());
      QCOMPARE(rows(conn), 1);
      // quickCheck reports the damage by returning false.
      QVERIFY(!conn.quickCheck());
      conn.close();  // and opened again by the next round
    }
    QCOMPARE(told, 1);
    // An ordinary error such as an unknown table is not classed as damage.
    try {
      conn.scalar(QStringLiteral("select * from nowhere"));
    } catch (const db::Error& e) {
      QVERIFY(!e.isDamage());
    }
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Byte for byte unchanged: no write reached the file, not even after reopening.
    QCOMPARE(f.readAll(), damaged);
  }

  void soundFilePassesTheQuickCheck() {
    TempProgramFolder folder;
    db::Connection conn;
    conn.setDatabasePath(databaseWithTable(folder));
    QVERIFY(conn.quickCheck());
    QVERIFY(!conn.isDamaged());
    // The connection is expected to turn on the engine's cell size check, which reads 1 when
    // active.
    QCOMPARE(conn.scalar(QStringLiteral("pragma cell_size_check")).toInt(), 1);
  }

  void engineErrorsCarryTheEngineMessage_data() {
    // Each row pairs a statement with text its error message must contain.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown table") << "select * from missing"
                                   << "no such table: missing";
    QTest::newRow("unknown column") << "select 数量 from t"
                                    << "no such column: 数量";
    QTest::newRow("syntax") << "selec 1"
                            << "syntax error";
    // Eleven characters against varchar(10): the declared length is expected to be enforced
    // through a CHECK constraint.
    QTest::newRow("over-long text") << "insert into t (n) values ('12345678901')"
                                    << "CHECK constraint failed";
    // ID 1 is the row databaseWithTable inserted.
    QTest::newRow("duplicate key") << "insert into t (ID, n) values (1, 'x')"
                                   << "UNIQUE constraint failed: t.ID";
    // Two statements in one call are refused with the connection's own message, and the unchanged
    // row count shows neither ran.
    QTest::newRow("second statement") << "insert into t (n) values ('a'); drop table t"
                                      << "一次只能执行一条SQL语句";
  }
  void engineErrorsCarryTheEngineMessage() {
    QFETCH(QString, sql);
    QFETCH(QString, message);
    TempProgramFolder folder;
    db::Connection conn;
    conn.setDatabasePath(databaseWithTable(folder));
    try {
      conn.execute(sql);
      QFAIL("no error");
    } catch (const db::Error& e) {
      QVERIFY2(e.message().contains(message), qPrintable(e.message()));
      // what() carries the same text, so callers catching std::exception see the message too.
      QCOMPARE(QString::fromStdString(e.what()), e.message());
    }
    QCOMPARE(rows(conn), 1);  // nothing ran
  }

  void trailingSemicolonAndCommentAreAccepted() {
    TempProgramFolder folder;
    db::Connection conn;
    conn.setDatabasePath(databaseWithTable(folder));
    // Whitespace or a comment after the last semicolon is not counted as a second statement.
    conn.execute(QStringLiteral("insert into t (n) values ('a');  "));
    conn.execute(QStringLiteral("insert into t (n) values ('b'); -- done"));
    QCOMPARE(rows(conn), 3);
  }

  void boundValuesAreNeverSql_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("quote") << "O'Neil";
    QTest::newRow("injection") << "x' or 'a'='a";
    QTest::newRow("statement") << "'); drop table t; --";
    QTest::newRow("double quotes") << "\"名称\"";
  }
  void boundValuesAreNeverSql() {
    QFETCH(QString, text);
    TempProgramFolder folder;
    db::Connection conn;
    conn.setDatabasePath(databaseWithTable(folder));
    // left(10) keeps each value within varchar(10); the statement row, for example, is stored as
    // "'); drop t".
    conn.execute(QStringLiteral("insert into t (n) values (?)"), {text.left(10)});
    QCOMPARE(conn.scalar(QStringLiteral("select count(*) from t where n = ?"), {text.left(10)}).toInt(), 1);
    // The full text plus z is longer than anything stored, so a count of 0 shows the whole bound
    // value is compared as data.
    QCOMPARE(conn.scalar(QStringLiteral("select count(*) from t where n = ?"), {text + QStringLiteral("z")})
                 .toInt(),
             0);
    // Two rows: none of the texts ran as SQL and the table still exists.
    QCOMPARE(rows(conn), 2);
  }

  void parameterCountMustMatch() {
    TempProgramFolder folder;
    db::Connection conn;
    conn.setDatabasePath(databaseWithTable(folder));
    // A placeholder with no value and a value with no placeholder both throw, and neither
    // statement runs.
    QVERIFY_THROWS_EXCEPTION(db::Error, conn.execute(QStringLiteral("insert into t (n) values (?)")));
    QVERIFY_THROWS_EXCEPTION(db::Error, conn.execute(QStringLiteral("delete from t"), {1}));
    QCOMPARE(rows(conn), 1);
  }

  // A statement run again with other values writes each; a wrong count is refused.
  void statementRunsAgainWithOtherValues() {
    TempProgramFolder folder;
    db::Connection conn;
    conn.setDatabasePath(databaseWithTable(folder));
    db::Statement insert(conn, QStringLiteral("insert into t (n) values (?)"), {QStringLiteral("a")});
    // step returns false for an insert, which yields no result row.
    QVERIFY(!insert.step());
    insert.rebind({QStringLiteral("b")});
    QVERIFY(!insert.step());
    // A wrong value count is refused and leaves the two rows already written.
    QVERIFY_THROWS_EXCEPTION(db::Error, insert.rebind({}));
    QCOMPARE(conn.textColumn(QStringLiteral("select n from t order by ID")),
             (QStringList{"first", "a", "b"}));
  }

  void innerRollbackKeepsOuterWork() {
    TempProgramFolder folder;
    db::Connection conn;
    conn.setDatabasePath(databaseWithTable(folder));
    {
      db::Transaction outer(conn);
      conn.execute(QStringLiteral("insert into t (n) values ('a')"));
      {
        // Nested inside outer; leaving its block without commit undoes only 'b'.
        db::Transaction inner(conn);
        conn.execute(QStringLiteral("insert into t (n) values ('b')"));
        QCOMPARE(conn.transactionDepth(), 2);
      }  // rolled back
      conn.execute(QStringLiteral("insert into t (n) values ('c')"));
      outer.commit();
    }
    QCOMPARE(conn.transactionDepth(), 0);
    QCOMPARE(conn.scalar(QStringLiteral("select group_concat(n) from t")).toString(),
             QStringLiteral("first,a,c"));
  }

  void outerRollbackDropsAll() {
    TempProgramFolder folder;
    db::Connection conn;
    conn.setDatabasePath(databaseWithTable(folder));
    {
      db::Transaction outer(conn);
      conn.execute(QStringLiteral("insert into t (n) values ('a')"));
      // Committing the inner transaction only folds 'b' into the outer one; the outer guard then
      // ends uncommitted and drops both rows.
      db::Transaction inner(conn);
      conn.execute(QStringLiteral("insert into t (n) values ('b')"));
      inner.commit();
    }
    QCOMPARE(conn.transactionDepth(), 0);
    QCOMPARE(rows(conn), 1);
    // The connection is usable again, outside any transaction.
    conn.execute(QStringLiteral("insert into t (n) values ('c')"));
    // Closing and reopening shows 'c' was written to the file outside any transaction.
    conn.close();
    QCOMPARE(rows(conn), 2);
  }

  void guardRollsBackOnException_data() {
    QTest::addColumn<bool>("engineError");
    QTest::newRow("thrown by the caller") << false;
    QTest::newRow("engine error halfway") << true;
  }
  void guardRollsBackOnException() {
    QFETCH(bool, engineError);
    TempProgramFolder folder;
    db::Connection conn;
    conn.setDatabasePath(databaseWithTable(folder));
    bool caught = false;
    try {
      db::Transaction tx(conn);
      conn.execute(QStringLiteral("insert into t (n) values ('a')"));
      conn.execute(QStringLiteral("update t set n = 'changed'"));
      if (engineError)
        conn.execute(QStringLiteral("insert into t (n) values ('far too long text')"));
      else
        throw std::runtime_error("stop");
      tx.commit();
    } catch (const std::exception&) {
      caught = true;
    }
    QVERIFY(caught);
    QCOMPARE(conn.transactionDepth(), 0);
    // Both the insert and the update are undone.
    QCOMPARE(conn.scalar(QStringLiteral("select group_concat(n) from t")).toString(),
             QStringLiteral("first"));
  }

  // A commit the engine refuses leaves the transaction open; the guard still ends it.
  void refusedCommitIsRolledBack() {
    TempProgramFolder folder;
    db::Connection conn;
    conn.setDatabasePath(databaseWithTable(folder));
    // Foreign keys are switched on, and the deferred reference lets the orphan row in until
    // commit, where the engine refuses it.
    conn.executeNative(QStringLiteral("PRAGMA foreign_keys=ON"));
    conn.executeNative(
        QStringLiteral("create table child (ID integer primary key, parent integer "
                       "references t(ID) deferrable initially deferred)"));
    try {
      db::Transaction tx(conn);
      conn.execute(QStringLiteral("insert into t (n) values ('a')"));
      // No row of t has ID 99.
      conn.execute(QStringLiteral("insert into child (parent) values (99)"));
      tx.commit();
      QFAIL("the commit went through");
    } catch (const db::Error& e) {
      QVERIFY2(e.message().contains(QLatin1String("FOREIGN KEY")), qPrintable(e.message()));
    }
    // The guard rolled back the refused commit, dropping both rows, and a new transaction works
    // afterwards.
    QCOMPARE(conn.transactionDepth(), 0);
    QCOMPARE(rows(conn), 1);
    QCOMPARE(conn.scalar(QStringLiteral("select count(*) from child")).toInt(), 0);
    db::Transaction again(conn);
    conn.execute(QStringLiteral("insert into t (n) values ('b')"));
    again.commit();
    QCOMPARE(rows(conn), 2);
  }

  void tableNamesLeaveSystemTablesOut() {
    TempProgramFolder folder;
    db::Connection conn;
    conn.setDatabasePath(databaseWithTable(folder));
    conn.execute(QStringLiteral("create table ypRktemp (ID counter primary key)"));
    // Engine tables such as sqlite_sequence are expected to be left out, and each name keeps the
    // case it was created with.
    QCOMPARE(conn.tableNames(), (QStringList{QStringLiteral("t"), QStringLiteral("ypRktemp")}));
    // hasTable ignores case but needs the whole name: ypRk, only a prefix, is not found.
    QVERIFY(conn.hasTable(QStringLiteral("yprkTEMP")));
    QVERIFY(!conn.hasTable(QStringLiteral("sqlite_sequence")));
    QVERIFY(!conn.hasTable(QStringLiteral("ypRk")));
  }

  void textColumnReadsTheFirstColumn() {
    TempProgramFolder folder;
    db::Connection conn;
    conn.setDatabasePath(emptyDatabase(folder));
    // The inner union is ordered by o so the five values come out in a known order; the fifth is
    // the bound value.
    const QString sql = QStringLiteral(
        "SELECT v FROM (SELECT 1 AS o, 'b' AS v UNION ALL SELECT 2, NULL "
        "UNION ALL SELECT 3, 2.50 UNION ALL SELECT 4, '' UNION ALL SELECT 5, ?) ORDER BY o");
    // NULL and the empty string both come back as an empty QString, 2.50 as 2.5 and the bound 7 as
    // 7.
    QCOMPARE(conn.textColumn(sql, {7}), (QStringList{QStringLiteral("b"), QString(), QStringLiteral("2.5"),
                                                     QString(), QStringLiteral("7")}));
    // Skip drops the NULL and the empty entry alike.
    QCOMPARE(conn.textColumn(sql, {7}, db::Connection::Blanks::Skip),
             (QStringList{QStringLiteral("b"), QStringLiteral("2.5"), QStringLiteral("7")}));
  }
};

QTEST_GUILESS_MAIN(TestDbConnection)
#include "test_db_connection.moc"
