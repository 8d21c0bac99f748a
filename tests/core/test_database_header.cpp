// The file signature is mended at start through a checked scratch copy: a database whose
// signature was damaged opens again, an intact one is not touched, and a stale or
// unusable scratch copy never reaches the live file. Files that are no database at all: see
// test_database_startup.

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <optional>

#include "core/database.h"
#include "core/dataconn.h"
#include "support/modal.h"
#include "support/newdatabase.h"
#include "support/tempfolder.h"
#include "test_database_fixture.h"

namespace {

const QByteArray kSignature("SQLite format 3\0", 16);

}  // namespace

class TestDatabaseHeader : public QObject {
  Q_OBJECT

 private:
  std::optional<FreshProgramFolder> folder_;
  QByteArray intact_;  // the file as the first start left it
  db::Connection& conn() { return Frmdataconn->adoConn; }
  QString scratch() const { return folder_->file(kScratchFileName); }

 private slots:
  void init() {
    folder_.emplace();
    PrepareDatabase();
    conn().execute(QStringLiteral("insert into ckxx (仓库名称) values ('东仓')"));
    resetFrmdataconn();
    intact_ = fixture::readAll(DatabaseFilePath());
    QVERIFY(intact_.size() > 4096);
  }
  void cleanup() { folder_.reset(); }

  void damagedFileOpensAfterTheStart_data() {
    QTest::addColumn<QByteArray>("head");
    QTest::newRow("zeros") << QByteArray(16, '\0');
    QTest::newRow("older signature") << QByteArray("\x00\x01\x00\x00Standard Jet", 16);
    QTest::newRow("last byte only") << QByteArray("SQLite format 3 ", 16);
    QTest::newRow("first byte only") << QByteArray("sQLite format 3\0", 16);
  }
  void damagedFileOpensAfterTheStart() {
    QFETCH(QByteArray, head);
    fixture::overwriteHead(DatabaseFilePath(), head);
    {
      db::Connection probe;
      probe.setDatabasePath(DatabaseFilePath());
      QVERIFY_THROWS_EXCEPTION(db::Error, probe.open());
    }
    ModalAnswer box(QMessageBox::Ok);
    PrepareDatabase();
    QCOMPARE(box.count(), 0);
    QCOMPARE(fixture::rows(conn(), "select 仓库名称 from ckxx"), QStringList{"东仓"});
    conn().close();
    QCOMPARE(fixture::readAll(DatabaseFilePath()), intact_);  // only the 16 bytes changed back
    QVERIFY(!QFileInfo::exists(scratch()));
  }

  void intactFileIsNotRewritten() {
    const QDateTime past = QDateTime::currentDateTime().addDays(-3);
    {
      QFile f(DatabaseFilePath());
      QVERIFY(f.open(QIODevice::ReadWrite));
      QVERIFY(f.setFileTime(past, QFileDevice::FileModificationTime));
    }
    const quint64 inode = fixture::inodeOf(DatabaseFilePath());
    QVERIFY(RepairJetHeader(DatabaseFilePath()));
    QVERIFY(RepairHeaderThroughScratch(DatabaseFilePath(), scratch()));
    PrepareDatabase();
    conn().close();
    QCOMPARE(fixture::readAll(DatabaseFilePath()), intact_);
    QCOMPARE(fixture::inodeOf(DatabaseFilePath()), inode);
    QCOMPARE(QFileInfo(DatabaseFilePath()).lastModified().toSecsSinceEpoch(), past.toSecsSinceEpoch());
  }

  // A scratch copy left from an earlier start (another database, or garbage) is deleted,
  // never copied over the live file, whether that needs a repair or not.
  void staleScratchNeverReplacesTheFile_data() {
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<bool>("scratchIsDatabase");
    QTest::newRow("intact, stale database") << false << true;
    QTest::newRow("damaged, stale database") << true << true;
    QTest::newRow("damaged, stale garbage") << true << false;
  }
  void staleScratchNeverReplacesTheFile() {
    QFETCH(bool, damaged);
    QFETCH(bool, scratchIsDatabase);
    if (scratchIsDatabase)
      fixture::buildFile(scratch(),
                         {QStringLiteral("create table ckxx (ID counter primary key, 仓库名称 varchar(20))"),
                          QStringLiteral("insert into ckxx (仓库名称) values ('旧仓')")});
    else
      fixture::writeAll(scratch(), QByteArray(8192, 'x'));
    if (damaged) fixture::overwriteHead(DatabaseFilePath(), QByteArray(16, '\0'));

    PrepareDatabase();
    QCOMPARE(fixture::rows(conn(), "select 仓库名称 from ckxx"), QStringList{"东仓"});
    conn().close();
    QCOMPARE(fixture::readAll(DatabaseFilePath()), intact_);
    QVERIFY(!QFileInfo::exists(scratch()));
  }

  // The scratch name cannot be cleared or written (here: a folder with a file in it): the damaged
  // file stays exactly as it was instead of being replaced by something unchecked.
  void unusableScratchLeavesTheFileAlone() {
    fixture::overwriteHead(DatabaseFilePath(), QByteArray(16, '\0'));
    const QByteArray damaged = fixture::readAll(DatabaseFilePath());
    QVERIFY(QDir(folder_->path()).mkdir(kScratchFileName));
    fixture::writeAll(scratch() + "/keep", "x");

    QVERIFY(!RepairHeaderThroughScratch(DatabaseFilePath(), scratch()));
    QCOMPARE(fixture::readAll(DatabaseFilePath()), damaged);

    ModalAnswer box(QMessageBox::Ok);
    QCOMPARE(PrepareDatabase(), StartState::Unusable);
    QCOMPARE(box.count(), 1);
    QVERIFY(box.text().contains(QStringLiteral("不是本程序的数据库文件")));
    QCOMPARE(fixture::readAll(DatabaseFilePath()), damaged);
  }

  // The routine itself, as the restore and the branch import use it on a chosen file.
  void repairInPlace_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray tail(100, 'y');
    QTest::newRow("damaged") << QByteArray(16, 'z') + tail << kSignature + tail;
    QTest::newRow("intact") << kSignature + tail << kSignature + tail;
    QTest::newRow("exactly 16 bytes") << QByteArray(16, 'z') << kSignature;
    QTest::newRow("shorter than 16") << QByteArray(15, 'z') << QByteArray(15, 'z');
    QTest::newRow("empty") << QByteArray() << QByteArray();
  }
  void repairInPlace() {
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, expected);
    const QString path = folder_->file("backup.db");
    fixture::writeAll(path, content);
    QVERIFY(RepairJetHeader(path));
    QCOMPARE(fixture::readAll(path), expected);
  }

  void missingFileIsNoError() {
    const QString path = folder_->file("nothing.db");
    QVERIFY(RepairJetHeader(path));
    QVERIFY(RepairHeaderThroughScratch(path, scratch()));
    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(!QFileInfo::exists(scratch()));
  }
};

QTEST_MAIN(TestDatabaseHeader)
#include "test_database_header.moc"
