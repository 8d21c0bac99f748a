// The import reads the exchange file without locking it: another program that reads the
// file meanwhile neither makes the import fail nor is kept out, and the file is left as
// it was. The same connection still writes an export afterwards.

#include <QCryptographicHash>
#include <QFile>
#include <QtTest>

#include "core/dataconn.h"
#include "stock/branch_exchange.h"
#include "support/newdatabase.h"

namespace {

QByteArray digestOf(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// A branch's exchange file with one purchase, one sale and one income row of May 2024.
QString branchFile(NewDatabase& main) {
  const QString path = main.file(QStringLiteral("b.db"));
  main.conn().backupTo(path);
  db::Connection f;
  f.setDatabasePath(path);
  f.execute(
      QStringLiteral("insert into ypRk (仓库, 入库日期, 商品名称, 入库单价, 入库数量, 合计, 已付金额, "
                     "欠款金额) values ('B', '2024-05-03', 'p', 1, 3, 3, 3, 0)"));
  f.execute(
      QStringLiteral("insert into ypck (仓库, 出库日期, 商品名称, 出库单价, 出库数量, 合计, 已付金额, "
                     "欠款金额) values ('B', '2024-05-04', 's', 2, 1, 2, 2, 0)"));
  f.execute(
      QStringLiteral("insert into zjsz (仓库, 日期, 活动名称, 金额) values ('B', '2024-05-05', 'i', 7)"));
  return path;
}

analysis::Period may2024() {
  analysis::Period p;
  p.kind = analysis::PeriodKind::Month;
  p.month = 5;
  p.year = 2024;
  return p;
}

// Another program reading the file: a read transaction open on it.
struct Reader {
  db::Connection conn;
  explicit Reader(const QString& path) {
    conn.setExclusive(false);
    conn.setDatabasePath(path);
    conn.executeNative(QStringLiteral("BEGIN"));
    rows = conn.scalar(QStringLiteral("select count(*) from ypRk")).toInt();
  }
  ~Reader() { conn.executeNative(QStringLiteral("COMMIT")); }
  int rows = 0;
};

}  // namespace

class TestExchangeFileShared : public QObject {
  Q_OBJECT

 private slots:
  void importWhileAnotherProgramReads_data() {
    QTest::addColumn<bool>("readerFirst");
    QTest::addColumn<bool>("readerHoldsWriteLock");
    QTest::newRow("a reader there before the import") << true << false;
    QTest::newRow("a reader coming during the import") << false << false;
    QTest::newRow("a program about to write, still letting readers in") << true << true;
  }
  void importWhileAnotherProgramReads() {
    QFETCH(bool, readerFirst);
    QFETCH(bool, readerHoldsWriteLock);
    NewDatabase x;
    const QString path = branchFile(x);
    const QByteArray before = digestOf(path);
    db::Connection& file = Frmdataconn->ADOConnDR;

    std::unique_ptr<Reader> reader;
    if (readerFirst) reader = std::make_unique<Reader>(path);
    if (readerHoldsWriteLock) {
      reader->conn.executeNative(QStringLiteral("COMMIT"));
      reader->conn.executeNative(QStringLiteral("BEGIN IMMEDIATE"));
    }
    QString problem;
    QVERIFY2(branch::OpenExchangeFile(file, path, &problem), qPrintable(problem));
    QCOMPARE(branch::CountRows(file, may2024()).total(), 3);
    int readDuringImport = -1;
    const branch::RowCounts done =
        branch::ImportWarehouse(x.conn(), file, QStringLiteral("B"), may2024(), {}, [&](int) {
          if (readerFirst) return;
          Reader during(path);
          readDuringImport = during.rows;
        });
    QCOMPARE(done.total(), 3);
    if (!readerFirst) QCOMPARE(readDuringImport, 1);
    reader.reset();
    QCOMPARE(x.conn().scalar(QStringLiteral("select count(*) from ypRk where 仓库='B'")).toInt(), 1);
    QCOMPARE(digestOf(path), before);
  }

  // Every value is checked before the first row is written: a program that writes the file
  // between the check and the writing changes nothing of what the import writes.
  void importWritesTheRowsItChecked() {
    NewDatabase x;
    const QString path = branchFile(x);
    db::Connection& file = Frmdataconn->ADOConnDR;
    QVERIFY(branch::OpenExchangeFile(file, path));
    branch::ImportWarehouse(x.conn(), file, QStringLiteral("B"), may2024(), {}, [&](int done) {
      if (done != 1) return;  // after the purchases, before the sales are read again
      db::Connection writer;
      writer.setExclusive(false);
      writer.setDatabasePath(path);
      try {
        writer.executeNative(QStringLiteral("update ypck set 出库数量='许多', 合计=1e300"));
      } catch (const db::Error&) {
        // kept out while the import reads: as good as written after it
      }
    });
    QCOMPARE(x.conn().scalar(QStringLiteral("select 出库数量 from ypck where 仓库='B'")).toDouble(), 1.0);
    QCOMPARE(x.conn().scalar(QStringLiteral("select 合计 from ypck where 仓库='B'")).toDouble(), 2.0);
  }

  void exportAfterAnImportWritesItsFile() {
    NewDatabase x;
    const QString path = branchFile(x);
    db::Connection& file = Frmdataconn->ADOConnDR;
    QVERIFY(branch::OpenExchangeFile(file, path));
    branch::ImportWarehouse(x.conn(), file, QStringLiteral("B"), may2024(), {});
    const QString target = x.file(QStringLiteral("out.db"));
    branch::ExportWarehouse(x.conn(), file, target, QStringLiteral("B"), {});
    db::Connection written;
    written.setDatabasePath(target);
    QCOMPARE(written.scalar(QStringLiteral("select count(*) from ypRk")).toInt(), 1);
  }
};

QTEST_MAIN(TestExchangeFileShared)
#include "test_exchange_file_shared.moc"
