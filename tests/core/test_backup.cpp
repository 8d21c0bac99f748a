// 数据备份 and 数据还原: the backup names and refusals, a backup that is a complete copy
// of the open database, a restore that checks the chosen file, swaps it in whole or not
// at all, and starts the program anew.

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMap>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

#include "core/backup.h"
#include "core/database.h"
#include "core/ui/application.h"
#include "platform/progress.h"
#include "stock/branch_exchange.h"
#include "support/diskfault.h"
#include "support/modal.h"
#include "test_mainwindow_fixture.h"

namespace {

// The main window with its file dialogs answered by the test.
class BackupFrame : public RecordingFrame {
 public:
  using RecordingFrame::RecordingFrame;
  QString answer;     // the file "chosen"; empty cancels
  QString suggested;  // what the save dialog was offered
  int dialogs = 0;

 protected:
  QString chooseBackupFile(const QString& suggestedName) override {
    ++dialogs;
    suggested = suggestedName;
    return answer;
  }
  QString chooseRestoreFile() override {
    ++dialogs;
    return answer;
  }
};

struct Fixture : FrameFixture {
  std::unique_ptr<BackupFrame> frame;

  Fixture() {
    addUser(QStringLiteral("plain"), QStringLiteral("Plain"));
    addSale(QStringLiteral("before"), 0.1 + 0.2);
  }
  void open(const QString& login = QStringLiteral("超级用户")) {
    frame = std::make_unique<BackupFrame>(conn, login);
  }
  void addSale(const QString& product, double total) {
    conn.execute(QStringLiteral("insert into ypck (商品名称, 合计, 出库日期) values (?, ?, '2024-05-06')"),
                 {product, total});
  }
  static QStringList products(db::Connection& c) {
    return c.textColumn(QStringLiteral("select 商品名称 from ypck order by ID"));
  }
  // The rows of a database file, read through a connection of its own.
  static QStringList productsIn(const QString& path) {
    db::Connection c;
    c.setDatabasePath(path);
    return products(c);
  }
  QString live() const { return DatabaseFilePath(); }
  QString file(const QString& name) const { return folder.file(name); }
  // A backup of the current data at `path`, written by the layer, not by the window.
  void backupAs(const QString& path) { backup::WriteBackup(conn, path); }
  QStringList leftovers() const {
    return QDir(folder.path())
        .entryList({QStringLiteral("*.part"), QStringLiteral("*.restore"), QStringLiteral("*.safe")},
                   QDir::Files);
  }
};

// Says stop at its `stopAt`-th step, as a user pressing 取消 would.
class StoppingProgress : public progress::Progress {
 public:
  explicit StoppingProgress(int stopAt) : stopAt_(stopAt) {}
  bool step(qint64, qint64) override {
    if (++steps >= stopAt_) stopped_ = true;
    return !stopped_;
  }
  bool stopped() const override { return stopped_; }
  int steps = 0;

 private:
  int stopAt_;
  bool stopped_ = false;
};

void writeText(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

}  // namespace

class TestBackup : public QObject {
  Q_OBJECT

 private slots:
  void backupNames_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::newRow("no extension") << "jan"
                                  << "jan.db";
    QTest::newRow("mdb") << "old.mdb"
                         << "old.db";
    QTest::newRow("MDB in capitals") << "OLD.MDB"
                                     << "OLD.db";
    QTest::newRow("db kept") << "a.DB"
                             << "a.DB";
    QTest::newRow("other extension") << "a.bak"
                                     << "a.bak.db";
  }
  void backupNames() {
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QCOMPARE(backup::BackupFileName(QStringLiteral("/nowhere/") + chosen),
             QStringLiteral("/nowhere/") + written);
  }

  void liveFileNamesAreRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("refused");
    QTest::newRow("program folder") << "/opt/tw/dbOffice.db" << true;
    QTest::newRow("another folder, capitals") << "/home/x/DBOFFICE.DB" << true;
    QTest::newRow("backslash path") << "D:\\bak\\dboffice.db" << true;
    QTest::newRow("longer name") << "/home/x/mydboffice.db" << false;
    QTest::newRow("plain backup") << "/home/x/2024-05-06数据库备份.db" << false;
  }
  void liveFileNamesAreRefused() {
    QFETCH(QString, name);
    QFETCH(bool, refused);
    QCOMPARE(backup::NamesLiveDatabase(name), refused);
  }

  void withoutTheRightNothingIsAsked_data() {
    QTest::addColumn<bool>("restore");
    QTest::newRow("backup") << false;
    QTest::newRow("restore") << true;
  }
  void withoutTheRightNothingIsAsked() {
    QFETCH(bool, restore);
    Fixture f;
    f.open(QStringLiteral("plain"));
    ModalAnswer box;
    restore ? f.frame->NSJHYClick() : f.frame->NSJBFClick();
    QCOMPARE(box.texts(), QStringList{QStringLiteral("对不起，您无此权限")});
    QCOMPARE(f.frame->dialogs, 0);
  }

  void backupIsACompleteCopyAndEndsTheProgram() {
    Fixture f;
    f.open();
    f.frame->show();
    QSignalSpy closed(f.frame.get(), &TFrm_shopmanage::closed);
    f.frame->answer = f.file(QStringLiteral("jan"));
    ModalAnswer box;
    f.frame->menuItem(QStringLiteral("NSJBF"))->trigger();
    QCOMPARE(box.texts(), QStringList{QStringLiteral("数据库备份成功,请重新登陆\n\n备份文件：") +
                                      QDir::toNativeSeparators(f.file(QStringLiteral("jan.db")))});
    QCOMPARE(box.captions(), QStringList{QStringLiteral("提示")});
    QVERIFY(f.frame->suggested.endsWith(QStringLiteral("数据库备份")));
    QCOMPARE(closed.count(), 1);
    QCOMPARE(Fixture::productsIn(f.file(QStringLiteral("jan.db"))), QStringList{QStringLiteral("before")});
    db::Connection copy;
    copy.setDatabasePath(f.file(QStringLiteral("jan.db")));
    QCOMPARE(copy.scalar(QStringLiteral("select 合计 from ypck")).toDouble(), 0.1 + 0.2);
    QVERIFY(f.leftovers().isEmpty());
    QVERIFY(f.frame->started.isEmpty());
  }

  // The save dialog asked only about the name the user chose: another file is never
  // renamed, and one that the written name would replace is asked about first.
  void backupNeverReplacesAnUnaskedFile_data() {
    QTest::addColumn<QStringList>("present");  // files there before, each holding its own name
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QString>("written");  // the backup's name; empty: none written
    QTest::addColumn<QStringList>("texts");
    const QString ok = QStringLiteral("数据库备份成功,请重新登陆");
    const QString replace = QStringLiteral("已经存在");
    QTest::newRow("X.mdb alone") << QStringList{"X.mdb"} << "X.mdb" << QMessageBox::Ok << "X.db"
                                 << QStringList{ok};
    QTest::newRow("X.mdb beside X.db, yes")
        << QStringList{"X.mdb", "X.db"} << "X.mdb" << QMessageBox::Yes << "X.db" << QStringList{replace, ok};
    QTest::newRow("X.mdb beside X.db, no")
        << QStringList{"X.mdb", "X.db"} << "X.mdb" << QMessageBox::No << "" << QStringList{replace};
    QTest::newRow("jan beside jan.db, no")
        << QStringList{"jan.db"} << "jan" << QMessageBox::No << "" << QStringList{replace};
    QTest::newRow("X.db chosen: the dialog asked")
        << QStringList{"X.db"} << "X.db" << QMessageBox::Ok << "X.db" << QStringList{ok};
    QTest::newRow("dbOffice.mdb beside the live file")
        << QStringList{"dbOffice.mdb"} << "dbOffice.mdb" << QMessageBox::Ok << ""
        << QStringList{"请不要和现有数据库文件dboffice同名以免发生混淆"};
  }
  void backupNeverReplacesAnUnaskedFile() {
    QFETCH(QStringList, present);
    QFETCH(QString, chosen);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QString, written);
    QFETCH(QStringList, texts);
    Fixture f;
    for (const QString& name : present) writeText(f.file(name), name.toUtf8());
    f.open();
    f.frame->show();
    QSignalSpy closed(f.frame.get(), &TFrm_shopmanage::closed);
    f.frame->answer = f.file(chosen);
    ModalAnswer box({answer, QMessageBox::Ok});
    f.frame->NSJBFClick();
    QCOMPARE(box.count(), texts.size());
    for (int i = 0; i < texts.size(); ++i)
      QVERIFY2(box.texts()[i].contains(texts[i]), qPrintable(box.texts()[i]));
    for (const QString& name : present) {
      if (name == written) continue;
      QFile file(f.file(name));
      QVERIFY(file.open(QIODevice::ReadOnly));
      QCOMPARE(file.readAll(), name.toUtf8());
    }
    if (!written.isEmpty())
      QCOMPARE(Fixture::productsIn(f.file(written)), QStringList{QStringLiteral("before")});
    QCOMPARE(closed.count(), written.isEmpty() ? 0 : 1);
    // The live file is never a target and stays usable.
    f.addSale(QStringLiteral("after"), 1);
    QCOMPARE(Fixture::products(f.conn).size(), 2);
  }

  // A file that fails the engine's check is not copied: the damage is told once, and no
  // backup (nor a scratch copy) is left.
  void damagedDatabaseIsNotBackedUp() {
    Fixture f;
    // A table nothing reads until the engine's check does.
    const int page =
        f.conn.scalar(QStringLiteral("select rootpage from sqlite_master where name='DRBG'")).toInt();
    f.conn.close();
    {
      QFile live(f.live());
      QVERIFY(live.open(QIODevice::ReadWrite));
      QVERIFY(live.seek(qint64(page - 1) * 4096));
      live.write(QByteArray(4096, char(0xA5)));
    }
    f.open();
    f.frame->show();
    QSignalSpy closed(f.frame.get(), &TFrm_shopmanage::closed);
    f.frame->answer = f.file(QStringLiteral("jan"));
    // Asked twice, it says so each time, in one message.
    for (int attempt = 0; attempt < 2; ++attempt) {
      ModalAnswer box;
      f.frame->NSJBFClick();
      QTest::qWait(50);  // the first time, the message waits for the event loop
      QCOMPARE(box.count(), 1);
      QVERIFY(box.text().contains(QStringLiteral("数据还原")));
    }
    QVERIFY(!QFile::exists(f.file(QStringLiteral("jan.db"))));
    QVERIFY(f.leftovers().isEmpty());
    QCOMPARE(closed.count(), 0);
    QVERIFY(f.frame->Timer1->isActive());
  }

  // The files of the user's in the target's folder stay as they are, whatever their
  // names: a download in progress ending in ".db.part" that starts like a database, and a
  // file holding the very name the backup's own scratch copy would take. (This test once
  // asserted that the first was deleted.)
  void backupLeavesTheUsersPartFiles() {
    Fixture f;
    const QString folder = f.file(QStringLiteral("downloads"));
    QDir().mkpath(folder);
    const QMap<QString, QByteArray> theirs{
        {QStringLiteral("book.db.part"), QByteArray("SQLite format 3\0", 16) + "half a download"},
        {QStringLiteral("book.db.part-journal"), "journal"},
        {QStringLiteral("new.db.part"), "the user's own file"},
    };
    for (auto it = theirs.begin(); it != theirs.end(); ++it) writeText(folder + '/' + it.key(), it.value());
    f.open();
    f.frame->answer = folder + QStringLiteral("/new");
    {
      ModalAnswer box;
      f.frame->NSJBFClick();
      QVERIFY2(box.text().startsWith(QStringLiteral("数据库备份成功")), qPrintable(box.text()));
    }
    QStringList expected = theirs.keys();
    expected << QStringLiteral("new.db");
    expected.sort();
    QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name), expected);
    for (auto it = theirs.begin(); it != theirs.end(); ++it) {
      QFile file(folder + '/' + it.key());
      QVERIFY(file.open(QIODevice::ReadOnly));
      QCOMPARE(file.readAll(), it.value());
    }
    QCOMPARE(Fixture::productsIn(folder + QStringLiteral("/new.db")), QStringList{QStringLiteral("before")});
    QVERIFY(!QFile::exists(backup::ScratchRecordPath()));
  }

  // A backup may take any name the dialog gives, "temp" in the program folder included:
  // the next start keeps it.
  void backupUnderAnyNameSurvivesTheRestart_data() {
    QTest::addColumn<QString>("chosen");
    QTest::newRow("temp") << "temp";
    QTest::newRow("temp.db") << "temp.db";
  }
  void backupUnderAnyNameSurvivesTheRestart() {
    QFETCH(QString, chosen);
    Fixture f;
    f.open();
    f.frame->answer = f.file(chosen);
    const QString written = backup::BackupFileName(f.file(chosen));
    {
      ModalAnswer box;
      f.frame->NSJBFClick();
      QVERIFY2(box.text().contains(QDir::toNativeSeparators(written)), qPrintable(box.text()));
    }
    f.frame.reset();
    QCOMPARE(PrepareDatabase(), StartState::Ready);
    QCOMPARE(Fixture::productsIn(written), QStringList{QStringLiteral("before")});
  }

  // What a killed backup or export left (its partial copy, whose first page may not be
  // written yet, and the journal) is found through the record and removed by the next
  // start or copy, wherever it lies; a file of that kind that is not recorded stays.
  void killedCopyIsRemovedWhereverItLies_data() {
    QTest::addColumn<QString>("next");
    QTest::newRow("start") << "start";
    QTest::newRow("backup elsewhere") << "backup";
    QTest::newRow("export elsewhere") << "export";
  }
  void killedCopyIsRemovedWhereverItLies() {
    QFETCH(QString, next);
    Fixture f;
    const QString far = f.file(QStringLiteral("far")), near = f.file(QStringLiteral("near"));
    QDir().mkpath(far);
    QDir().mkpath(near);
    const QString killed = far + QStringLiteral("/2024-05-06数据库备份.db.part");
    backup::RecordScratch(killed);
    writeText(killed, QByteArray(8192, '\0'));
    writeText(killed + QStringLiteral("-journal"), "journal");
    writeText(far + QStringLiteral("/mine.db.part"), "the user's own file");
    if (next == QLatin1String("start")) {
      QCOMPARE(PrepareDatabase(), StartState::Ready);
    } else if (next == QLatin1String("backup")) {
      f.open();
      f.frame->answer = near + QStringLiteral("/jan");
      ModalAnswer box;
      f.frame->NSJBFClick();
      QVERIFY(box.text().startsWith(QStringLiteral("数据库备份成功")));
    } else {
      db::Connection file;
      branch::ExportWarehouse(f.conn, file, near + QStringLiteral("/b.db"), QStringLiteral("B"), {});
    }
    QCOMPARE(QDir(far).entryList(QDir::Files), QStringList{QStringLiteral("mine.db.part")});
    QVERIFY(!QFile::exists(backup::ScratchRecordPath()));
  }

  // The name is used as typed in the save dialog: a"b is a"b.db, not b.db.
  void saveDialogTakesTheNameAsTyped() {
    Fixture f;
    RecordingFrame frame(f.conn, QStringLiteral("超级用户"));
    const QString folder = f.file(QStringLiteral("typed"));
    QDir().mkpath(folder);
    whenDialogShows<QFileDialog>([&](QFileDialog* d) {
      d->setDirectory(folder);
      auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      if (!edit) {
        d->reject();
        return;
      }
      edit->clear();
      QTest::keyClicks(edit, QStringLiteral("a\"b"));
      QTest::keyClick(edit, Qt::Key_Return);
    });
    ModalAnswer box;
    frame.NSJBFClick();
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("a\"b.db")});
    QVERIFY2(box.text().contains(QDir::toNativeSeparators(folder + QStringLiteral("/a\"b.db"))),
             qPrintable(box.text()));
  }

  void backupDialogStartsInTheDocumentsFolder() {
    Fixture f;
    f.open();
    f.frame->NSJBFClick();
    const QFileInfo suggested(f.frame->suggested);
    QVERIFY(suggested.isAbsolute());
    QCOMPARE(suggested.absolutePath(), backup::BackupFolder());
    QVERIFY(QFileInfo(backup::BackupFolder()).isDir());
  }

  void refusedOrFailedBackupKeepsTheProgramRunning_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("message");  // %1: the backup file
    QTest::newRow("named like the live file") << "other/DBOffice"
                                              << "请不要和现有数据库文件dboffice同名以免发生混淆";
    QTest::newRow("folder missing") << "no/such/folder/jan"
                                    << "数据处理失败！";
    QTest::newRow("target is a folder") << "taken.db"
                                        << "数据处理失败！";
    // The disk of the folder "full" has no room left.
    QTest::newRow("disk full") << "full/jan"
                               << "数据处理失败！\n\n磁盘已满，文件 %1 无法写入。请腾出磁盘空间后再试。";
  }
  void refusedOrFailedBackupKeepsTheProgramRunning() {
    QFETCH(QString, target);
    QFETCH(QString, message);
    Fixture f;
    QDir(f.folder.path()).mkpath(QStringLiteral("other"));
    QDir(f.folder.path()).mkpath(QStringLiteral("taken.db"));
    QDir(f.folder.path()).mkpath(QStringLiteral("full"));
    f.open();
    f.frame->show();
    QSignalSpy closed(f.frame.get(), &TFrm_shopmanage::closed);
    f.frame->answer = f.file(target);
    {
      ModalAnswer box;
      const DiskFault full(DiskFault::Kind::Full, f.file(QStringLiteral("full")));
      f.frame->NSJBFClick();
      const QString written = QDir::toNativeSeparators(backup::BackupFileName(f.file(target)));
      QCOMPARE(box.texts(), QStringList{message.contains(u'%') ? message.arg(written) : message});
    }
    QVERIFY(!QFile::exists(f.file(QStringLiteral("full/jan.db"))));
    QCOMPARE(closed.count(), 0);
    QVERIFY(f.frame->Timer1->isActive());
    QVERIFY(!QFile::exists(f.file(QStringLiteral("other/DBOffice.db"))));
    QVERIFY(f.leftovers().isEmpty());
    f.addSale(QStringLiteral("after"), 1);  // the data stay usable
    QCOMPARE(Fixture::products(f.conn).size(), 2);
  }

  void cancelledDialogsChangeNothing() {
    Fixture f;
    f.open();
    {
      f.frame->NSJBFClick();
      QCOMPARE(f.frame->dialogs, 1);
    }
    {
      ModalAnswer box(QMessageBox::No);
      f.frame->NSJHYClick();
      QCOMPARE(box.text(), QStringLiteral("还原数据将把数据还原到备份时的数据,是否从备份目录中还原数据？"));
      QCOMPARE(f.frame->dialogs, 1);
    }
    QVERIFY(f.frame->Timer1->isActive());
    QCOMPARE(Fixture::products(f.conn), QStringList{QStringLiteral("before")});
  }

  void restoreSwapsTheBackupInAndStartsAnew() {
    Fixture f;
    f.backupAs(f.file(QStringLiteral("jan.mdb")));
    // A backup another program copied about, readable by everyone.
    QFile::setPermissions(
        f.file(QStringLiteral("jan.mdb")),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    f.addSale(QStringLiteral("after"), 2);
    f.open();
    f.frame->show();
    QSignalSpy closed(f.frame.get(), &TFrm_shopmanage::closed);
    f.frame->answer = f.file(QStringLiteral("jan.mdb"));
    ModalAnswer box({QMessageBox::Yes, QMessageBox::Ok});
    // The success box stays reachable: the finished restore's progress window never comes
    // back over it, also after its show delay has passed while the box is open.
    QList<bool> progressOver;
    box.onBox([&] {
      QTest::qWait(700);
      bool shown = false;
      for (QWidget* w : QApplication::topLevelWidgets())
        shown = shown || (qobject_cast<QProgressDialog*>(w) && w->isVisible());
      progressOver << shown;
    });
    f.frame->menuItem(QStringLiteral("NSJHY"))->trigger();
    QCOMPARE(box.texts(),
             (QStringList{QStringLiteral("还原数据将把数据还原到备份时的数据,是否从备份目录中还原数据？"),
                          QStringLiteral("数据库还原成功,请重新登陆")}));
    QCOMPARE(progressOver, (QList<bool>{false, false}));
    QCOMPARE(closed.count(), 1);
    QCOMPARE(f.frame->started, QStringList{QCoreApplication::applicationFilePath()});
    QVERIFY(!qEnvironmentVariableIsSet("TALLYWICK_RESTARTED"));
    QVERIFY(!f.conn.isOpen());
    QCOMPARE(Fixture::productsIn(f.live()), QStringList{QStringLiteral("before")});
    QCOMPARE(QFile::permissions(f.live()) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);  // its owner's alone
    // The .mdb backup now carries the .db name.
    QVERIFY(!QFile::exists(f.file(QStringLiteral("jan.mdb"))));
    QVERIFY(QFile::exists(f.file(QStringLiteral("jan.db"))));
    QVERIFY(f.leftovers().isEmpty());
    // The next start prepares the restored file like any other.
    f.frame.reset();
    QCOMPARE(Fixture::products(FrameFixture::prepare()), QStringList{QStringLiteral("before")});
  }

  // 取消 during a backup leaves no file; during either copy of a restore, the live file
  // as it was, the connection open and nothing staged.
  void stoppedBackupAndRestoreLeaveNothing() {
    Fixture f;
    // More than one step of either copy (a thousand pages, four megabytes).
    f.conn.execute(QStringLiteral("create table filler (b)"));
    f.conn.execute(QStringLiteral("insert into filler values (randomblob(9000000))"));
    const QString target = f.file(QStringLiteral("stopped.db"));
    StoppingProgress stopBackup(1);
    QVERIFY(!backup::WriteBackup(f.conn, target, &stopBackup));
    QVERIFY(!QFile::exists(target));
    QVERIFY(f.leftovers().isEmpty());

    const QString chosen = f.file(QStringLiteral("full.db"));
    f.backupAs(chosen);
    f.addSale(QStringLiteral("after"), 2);
    const QStringList before = Fixture::products(f.conn);
    for (int stopAt : {1, 2}) {  // the staged copy, then the safety copy
      StoppingProgress stopRestore(stopAt);
      QCOMPARE(backup::RestoreDatabase(f.conn, f.live(), chosen, &stopRestore),
               backup::RestoreResult::Stopped);
      QVERIFY(f.conn.isOpen());
      QCOMPARE(Fixture::products(f.conn), before);
      QVERIFY(f.leftovers().isEmpty());
    }
  }

  void restoreRepairsACopyNeverTheChosenFile() {
    Fixture f;
    const QString chosen = f.file(QStringLiteral("damaged.db"));
    f.backupAs(chosen);
    f.addSale(QStringLiteral("after"), 2);
    {
      QFile b(chosen);
      QVERIFY(b.open(QIODevice::ReadWrite));
      b.write("Standard Jet DB\0", 16);
    }
    f.open();
    f.frame->answer = chosen;
    ModalAnswer box({QMessageBox::Yes, QMessageBox::Ok});
    f.frame->NSJHYClick();
    QCOMPARE(box.texts().last(), QStringLiteral("数据库还原成功,请重新登陆"));
    QCOMPARE(Fixture::productsIn(f.live()), QStringList{QStringLiteral("before")});
    QFile b(chosen);
    QVERIFY(b.open(QIODevice::ReadOnly));
    QCOMPARE(b.read(16), QByteArray("Standard Jet DB\0", 16));
  }

  void refusedRestoreLeavesTheDatabaseAsItWas_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("message");
    const QString notOurs = QStringLiteral("所选文件不是本程序的数据库文件,请选择其他已备份文件。");
    QTest::newRow("the live file") << "dbOffice.db"
                                   << "请不要将现有程序数据库文件dboffice拿来还原,请选择其他已备份文件。";
    QTest::newRow("the live file by another path")
        << "sub/../dbOffice.db"
        << "请不要将现有程序数据库文件dboffice拿来还原,请选择其他已备份文件。";
    QTest::newRow("a text file") << "notes.db" << notOurs;
    QTest::newRow("a database of another program") << "foreign.db" << notOurs;
    QTest::newRow("an empty file") << "empty.db" << notOurs;
    QTest::newRow("missing") << "gone.db" << notOurs;
    QTest::newRow("swap cannot keep a safety copy") << "good.db"
                                                    << "数据处理失败！";
  }
  void refusedRestoreLeavesTheDatabaseAsItWas() {
    QFETCH(QString, chosen);
    QFETCH(QString, message);
    Fixture f;
    QDir(f.folder.path()).mkpath(QStringLiteral("sub"));
    writeText(f.file(QStringLiteral("notes.db")), QByteArray(4096, 'x'));
    writeText(f.file(QStringLiteral("empty.db")), QByteArray());
    {
      db::Connection foreign;
      writeText(f.file(QStringLiteral("foreign.db")), QByteArray());
      foreign.setDatabasePath(f.file(QStringLiteral("foreign.db")));
      foreign.execute(QStringLiteral("create table notes (n varchar(10))"));
    }
    f.backupAs(f.file(QStringLiteral("good.db")));
    if (chosen == QStringLiteral("good.db")) QDir(f.folder.path()).mkpath(QStringLiteral("dbOffice.db.safe"));
    f.addSale(QStringLiteral("after"), 2);
    f.open();
    f.frame->show();
    QSignalSpy closed(f.frame.get(), &TFrm_shopmanage::closed);
    f.frame->answer = f.file(chosen);
    ModalAnswer box({QMessageBox::Yes, QMessageBox::Ok});
    f.frame->NSJHYClick();
    QCOMPARE(box.texts().last(), message);
    QCOMPARE(closed.count(), 0);
    QVERIFY(f.frame->started.isEmpty());
    // The current data are untouched and the connection works.
    QCOMPARE(Fixture::products(f.conn), (QStringList{QStringLiteral("before"), QStringLiteral("after")}));
    QVERIFY(QDir(f.folder.path())
                .entryList({QStringLiteral("*.part"), QStringLiteral("*.restore")}, QDir::Files)
                .isEmpty());
  }
};

// The program's own application object, which keeps damage met in an event handler there.
int main(int argc, char** argv) {
  TallywickApplication app(argc, argv);
  TestBackup test;
  return QTest::qExec(&test, argc, argv);
}
#include "test_backup.moc"
