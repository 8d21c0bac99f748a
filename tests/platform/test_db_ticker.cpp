// Long statements that share the thread with the windows: they tick while they run, a
// tick can stop them, and what they had written in a transaction is rolled back.

#include <QtTest>

#include "platform/db/connection.h"
#include "platform/db/ticker.h"
#include "support/emptydatabase.h"

namespace {

// Counts to `n` in the engine: many steps, no rows kept.
const QString kLongCount = QStringLiteral(
    "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) SELECT count(*) FROM c");

struct Database : EmptyDatabase {
  Database() { conn.execute(QStringLiteral("create table t (ID counter primary key, n int)")); }
  qint64 rows() { return conn.scalar(QStringLiteral("select count(*) from t")).toLongLong(); }
};

}  // namespace

class TestDbTicker : public QObject {
  Q_OBJECT

 private slots:
  void ticksWhileAStatementRunsAndNotAfterwards() {
    Database d;
    int ticks = 0;
    {
      db::Ticker ticker(
          d.conn, [&] { return ++ticks > 0; }, 0);
      QCOMPARE(d.conn.scalar(kLongCount.arg(2000000)).toLongLong(), 2000000LL);
      QVERIFY(ticks > 10);
      QVERIFY(ticker.longestGapMs() >= 0);
    }
    const int seen = ticks;
    d.conn.scalar(kLongCount.arg(2000000));
    QCOMPARE(ticks, seen);
  }

  // A stop ends the statement with an error; the transaction it ran in is rolled back
  // as a whole and the connection works on.
  void aStopRollsBackTheTransaction() {
    Database d;
    d.conn.execute(QStringLiteral("insert into t (n) values (1)"));
    bool threw = false;
    {
      db::Ticker ticker(
          d.conn, [] { return false; }, 0);
      try {
        db::Transaction tx(d.conn);
        d.conn.execute(QStringLiteral("insert into t (n) values (2)"));
        d.conn.executeNative(QStringLiteral("insert into t (n) ") + kLongCount.arg(2000000));
        tx.commit();
      } catch (const db::Error&) {
        threw = true;
      }
    }
    QVERIFY(threw);
    QCOMPARE(d.conn.transactionDepth(), 0);
    QCOMPARE(d.rows(), 1LL);
    d.conn.execute(QStringLiteral("insert into t (n) values (3)"));
    QCOMPARE(d.rows(), 2LL);
  }
};

QTEST_MAIN(TestDbTicker)
#include "test_db_ticker.moc"
