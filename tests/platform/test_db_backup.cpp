// Connection::backupTo: a consistent copy of an open, exclusively held database.

#include <QFile>
#include <QtTest>

#include "platform/db/connection.h"
#include "support/tempfolder.h"

namespace {

// An open database with a table of amounts that do not round-trip through short text.
void fill(db::Connection& conn) {
  // Both amounts need all 17 significant digits (0.1 + 0.2 is 0.30000000000000004), so a copy made
  // through shortened text would read back different values.
  conn.execute(QStringLiteral("create table t (ID counter primary key, n varchar(10), amount FLOAT)"));
  conn.execute(QStringLiteral("insert into t (n, amount) values (?, ?)"), {QStringLiteral("一"), 0.1 + 0.2});
  conn.execute(QStringLiteral("insert into t (n, amount) values (?, ?)"),
               {QStringLiteral("O'Brien"), 1e-7 / 3});
}

// Only creates a zero-length file; the connection refuses a missing database file, so one has to
// exist before it is opened.
void makeEmptyFile(const QString& path) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
}

// A program folder whose dbOffice.db is open on `conn` and filled.
struct FilledSource {
  TempProgramFolder folder;
  // Members initialise in declaration order, so the folder exists before the path is built from it
  // and before the connection is opened there.
  QString source = folder.file(QStringLiteral("dbOffice.db"));
  db::Connection conn;

  FilledSource() {
    makeEmptyFile(source);
    conn.setDatabasePath(source);
    // The first command opens the connection, so the source is held from here on.
    fill(conn);
  }
};

}  // namespace

class TestDbBackup : public QObject {
  Q_OBJECT

 private slots:
  void copyHoldsEveryRowExactlyWhileTheSourceStaysOpen() {
    FilledSource s;
    auto& [folder, source, conn] = s;
    const QString target = folder.file(QStringLiteral("copy.db"));
    conn.backupTo(target);
    // The copy holds the users' passwords: it is its owner's alone.
    QCOMPARE(QFile::permissions(target) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // The source is still open and still held: a second opener is refused.
    QVERIFY(conn.isOpen());
    db::Connection other;
    other.setDatabasePath(source);
    QVERIFY_THROWS_EXCEPTION(db::Error, other.scalar(QStringLiteral("select count(*) from t")));
    // Written after the copy was made, so the copy must still count 2 rows.
    conn.execute(QStringLiteral("insert into t (n, amount) values ('after', 1)"));

    db::Connection copy;
    copy.setDatabasePath(target);
    QCOMPARE(copy.scalar(QStringLiteral("select count(*) from t")).toInt(), 2);
    QCOMPARE(copy.scalar(QStringLiteral("select amount from t where ID=1")).toDouble(), 0.1 + 0.2);
    QCOMPARE(copy.scalar(QStringLiteral("select amount from t where ID=2")).toDouble(), 1e-7 / 3);
    QCOMPARE(copy.scalar(QStringLiteral("select n from t where ID=2")).toString(), QStringLiteral("O'Brien"));
    // The engine's quick check reads ok only on a structurally sound file.
    QCOMPARE(copy.scalar(QStringLiteral("pragma quick_check")).toString(), QStringLiteral("ok"));
  }

  void existingFileAtTheTargetIsReplaced_data() {
    QTest::addColumn<QByteArray>("oldContent");
    QTest::newRow("not a database") << QByteArray("some old text that is no database file");
    QTest::newRow("empty") << QByteArray();
  }
  void existingFileAtTheTargetIsReplaced() {
    QFETCH(QByteArray, oldContent);
    FilledSource s;
    auto& [folder, source, conn] = s;
    const QString target = folder.file(QStringLiteral("old.db"));
    {
      QFile f(target);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(oldContent);
    }
    conn.backupTo(target);
    db::Connection copy;
    copy.setDatabasePath(target);
    QCOMPARE(copy.scalar(QStringLiteral("select count(*) from t")).toInt(), 2);
  }

  void refusedInsideATransactionAndOnAMissingFolder() {
    FilledSource s;
    auto& [folder, source, conn] = s;
    {
      // Leaving this block without commit rolls the delete back, which the count of 2 at the end
      // shows.
      db::Transaction tx(conn);
      conn.execute(QStringLiteral("delete from t"));
      QVERIFY_THROWS_EXCEPTION(db::Error, conn.backupTo(folder.file(QStringLiteral("in-tx.db"))));
    }
    // A refused backup leaves no file behind.
    QVERIFY(!QFile::exists(folder.file(QStringLiteral("in-tx.db"))));
    // A target folder that does not exist is refused as well.
    QVERIFY_THROWS_EXCEPTION(db::Error, conn.backupTo(folder.file(QStringLiteral("no/such/folder/x.db"))));
    QCOMPARE(conn.scalar(QStringLiteral("select count(*) from t")).toInt(), 2);
  }
};

QTEST_GUILESS_MAIN(TestDbBackup)
#include "test_db_backup.moc"
