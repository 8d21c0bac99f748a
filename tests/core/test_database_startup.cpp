// What the start-up does with whatever it finds under the name dbOffice.db: a file that is
// not a database of this program is left byte for byte as it was and the user is told
// where it is; a damaged one is told once and never written; an empty one counts as
// missing; an old Jet dbOffice.mdb is never touched. Also: leftovers of an interrupted
// restore or backup, a program folder that cannot be written, and the modes of new files.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTest>
#include <functional>
#include <optional>

#include "app/mainwindow.h"
#include "core/backup.h"
#include "core/database.h"
#include "core/dataconn.h"
#include "core/ui/application.h"
#include "core/ui/frmjxclogin.h"
#include "support/modal.h"
#include "support/newdatabase.h"
#include "support/tempfolder.h"
#include "test_database_fixture.h"

namespace {

const QString kNotOurs = QStringLiteral("不是本程序的数据库文件");
const QString kDamaged = QStringLiteral("已损坏");

QByteArray randomBytes(int size) {
  QRandomGenerator gen(14);
  QByteArray out(size, '\0');
  for (char& c : out) c = char(gen.bounded(256));
  return out;
}

// A page of the file overwritten with garbage: the page holding the table's root.
QByteArray withDamagedPage(const QByteArray& file, int page) {
  QByteArray out = file;
  out.replace(qsizetype(page - 1) * 4096, 4096, QByteArray(4096, char(0xA5)));
  return out;
}

mode_t modeOf(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
  return st.st_mode & 0777;
}

// Root obeys file permissions only without these two capabilities: dropped from the
// effective set (and taken back) so that a read-only folder is read-only for the test.
class WithoutOverride {
 public:
  WithoutOverride() { set(false); }
  ~WithoutOverride() { set(true); }

 private:
  static void set(bool on) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0) return;
    const quint32 bits = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
    data[0].effective = on ? (data[0].effective | (data[0].permitted & bits)) : (data[0].effective & ~bits);
    syscall(SYS_capset, &header, data);
  }
};

}  // namespace

class TestDatabaseStartup : public QObject {
  Q_OBJECT

 private:
  std::optional<FreshProgramFolder> folder_;
  QByteArray intact_;  // a sound file of this program with one ckxx row
  int ckxxPage_ = 0;
  db::Connection& conn() { return Frmdataconn->adoConn; }
  QString live() const { return DatabaseFilePath(); }

 private slots:
  void init() {
    folder_.emplace();
    PrepareDatabase();
    conn().execute(QStringLiteral("insert into ckxx (仓库名称) values ('东仓')"));
    ckxxPage_ = conn().scalar(QStringLiteral("select rootpage from sqlite_master where name='ckxx'")).toInt();
    resetFrmdataconn();
    intact_ = fixture::readAll(live());
    QVERIFY(ckxxPage_ > 1);
  }
  void cleanup() { folder_.reset(); }

  void startUpFiles_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");  // a part of the one message shown; empty: none
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("bytesAfter");  // "unchanged", "intact" (the sound file) or "new"
    QByteArray text;
    for (int i = 0; i < 300; ++i) text += QStringLiteral("店名=小店 %1\n").arg(i).toUtf8();
    QByteArray jet = QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + randomBytes(8172);

    // Filled in the slot, where the sound file is known.
    QTest::newRow("random bytes") << randomBytes(8192) << kNotOurs << int(StartState::Unusable)
                                  << "unchanged";
    QTest::newRow("a text file") << text << kNotOurs << int(StartState::Unusable) << "unchanged";
    QTest::newRow("a Jet file") << jet << kNotOurs << int(StartState::Unusable) << "unchanged";
    QTest::newRow("empty") << QByteArray() << QString() << int(StartState::Ready) << "new";
    QTest::newRow("truncated") << QByteArray("truncated") << kDamaged << int(StartState::ReadOnly)
                               << "unchanged";
    QTest::newRow("zeroed signature")
        << QByteArray("zeroed") << QString() << int(StartState::Ready) << "intact";
    QTest::newRow("another program's database")
        << QByteArray("foreign") << kNotOurs << int(StartState::Unusable) << "unchanged";
    // Found by the first read of the damaged table, not at start: still one message.
    QTest::newRow("a damaged page") << QByteArray("page") << kDamaged << int(StartState::Ready)
                                    << "unchanged";
  }
  void startUpFiles() {
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QFETCH(int, state);
    QFETCH(QString, bytesAfter);
    if (content == "truncated")
      content = intact_.left(intact_.size() / 2);
    else if (content == "zeroed")
      content = QByteArray(16, '\0') + intact_.mid(16);
    else if (content == "page")
      content = withDamagedPage(intact_, ckxxPage_);
    if (content == "foreign") {
      fixture::buildFile(live(), {QStringLiteral("create table notes (n varchar(10))"),
                                  QStringLiteral("insert into notes values ('别人的')")});
      content = fixture::readAll(live());
    } else {
      fixture::writeAll(live(), content);
    }

    ModalAnswer box(QMessageBox::Ok);
    QCOMPARE(int(PrepareDatabase()), state);
    if (state != int(StartState::Unusable)) {
      try {
        conn().textColumn(QStringLiteral("select 仓库名称 from ckxx"));
      } catch (const db::Error& e) {
        QVERIFY2(e.isDamage(), qPrintable(e.message()));
      }
    }
    QTest::qWait(50);  // the damage message waits for the event loop
    if (message.isEmpty()) {
      QCOMPARE(box.count(), 0);
    } else {
      QCOMPARE(box.count(), 1);
      QVERIFY2(box.text().contains(message), qPrintable(box.text()));
      QVERIFY2(box.text().contains(QDir::toNativeSeparators(live())), qPrintable(box.text()));
      if (message == kDamaged) QVERIFY(box.text().contains(QStringLiteral("数据还原")));
    }
    // A damaged file takes no write, whatever asks for one.
    if (message == kDamaged) {
      QVERIFY(conn().isDamaged());
      try {
        conn().execute(QStringLiteral("insert into ckxx (仓库名称) values ('西仓')"));
        QFAIL("a damaged file took a write");
      } catch (const db::Error& e) {
        QVERIFY(e.isDamage());
      }
      QTest::qWait(50);
      QCOMPARE(box.count(), 1);
    }
    conn().close();
    if (bytesAfter == QLatin1String("unchanged")) QCOMPARE(fixture::readAll(live()), content);
    if (bytesAfter == QLatin1String("intact")) QCOMPARE(fixture::readAll(live()), intact_);
    if (bytesAfter == QLatin1String("new")) QCOMPARE(conn().tableNames().size(), 15);
    QVERIFY(!QFileInfo::exists(folder_->file(kScratchFileName)));
  }

  // An old Jet file is the user's only copy of the old data: it keeps its name and bytes,
  // and the program starts on a new, empty database, saying why.
  void legacyJetFileIsLeftAlone() {
    QFile::remove(live());
    const QString legacy = folder_->file("dbOffice.mdb");
    const QByteArray jet = QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + randomBytes(8172);
    fixture::writeAll(legacy, jet);
    ModalAnswer box(QMessageBox::Ok);
    QCOMPARE(PrepareDatabase(), StartState::Ready);
    QCOMPARE(box.count(), 1);
    QVERIFY(box.text().contains(QStringLiteral("不能被本版本读取")));
    QVERIFY(box.text().contains(QDir::toNativeSeparators(legacy)));
    QCOMPARE(fixture::readAll(legacy), jet);
    QCOMPARE(conn().tableNames().size(), 15);
    // The next start says nothing more.
    resetFrmdataconn();
    ModalAnswer again(QMessageBox::Ok);
    QCOMPARE(PrepareDatabase(), StartState::Ready);
    QCOMPARE(again.count(), 0);
    QCOMPARE(fixture::readAll(legacy), jet);
  }

  // A damaged table met while the main window is built or first shown after the login:
  // one message, no exception out of the login, and nothing written. The window opens
  // read-only either way (the message sends the user to its 数据还原); the sheets that
  // cannot read say so in their place.
  void damageMetAfterLoginIsToldOnce_data() {
    QTest::addColumn<QString>("table");
    QTest::newRow("while building") << "ypck";
    QTest::newRow("while showing") << "userinfo";
  }
  void damageMetAfterLoginIsToldOnce() {
    QFETCH(QString, table);
    db::Connection probe;
    probe.setDatabasePath(live());
    const int page =
        probe.scalar(QStringLiteral("select rootpage from sqlite_master where name=?"), {table}).toInt();
    probe.close();
    resetFrmdataconn();
    fixture::writeAll(live(), withDamagedPage(intact_, page));
    const QByteArray damaged = fixture::readAll(live());
    ModalAnswer box(QMessageBox::Ok);
    {
      Tfrmjxclogin login;
      wireLogin(login);
      login.show();
      login.Com_user->setCurrentIndex(0);
      login.Button_inClick();
      QVERIFY(Frm_shopmanage != nullptr);
      QVERIFY(!login.isVisible());
      // A shown window fills its lists once painted: the damage may be met then.
      QTRY_VERIFY(Frmdataconn->adoConn.isDamaged());
      QTest::qWait(50);
      delete Frm_shopmanage;
      Frm_shopmanage = nullptr;
    }
    QCOMPARE(box.count(), 1);
    QVERIFY(box.text().contains(QStringLiteral("数据还原")));
    Frmdataconn->adoConn.close();
    QCOMPARE(fixture::readAll(live()), damaged);
  }

  void leftoversAreRemovedAtStart() {
    const QByteArray head("SQLite format 3\0", 16);
    for (const char* name :
         {"dbOffice.db.restore", "dbOffice.db.restore-journal", "dbOffice.db.safe", "dbOffice.db.new",
          "2024-05-06数据库备份.db.part", "2024-05-06数据库备份.db.part-journal", "empty.db.part"})
      fixture::writeAll(folder_->file(QString::fromUtf8(name)), QByteArray(name).endsWith("empty.db.part")
                                                                    ? QByteArray()
                                                                    : head + QByteArray(4000, 'x'));
    // Not ours: a download in progress that happens to end in .part.
    fixture::writeAll(folder_->file("movie.mkv.part"), "data");
    fixture::writeAll(folder_->file("other.db.part"), "a text file");
    PrepareDatabase();
    QCOMPARE(QDir(folder_->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{"dbOffice.db", "movie.mkv.part", "other.db.part"}));
    QCOMPARE(fixture::rows(conn(), "select 仓库名称 from ckxx"), QStringList{"东仓"});
  }

  // A file another program holds: one message naming it and saying so, and the start
  // ends; the file is not touched.
  void fileHeldByAnotherProgramIsToldOnce() {
    db::Connection other;
    other.setDatabasePath(live());
    other.open();  // exclusive, as a second copy of the program holds it
    ModalAnswer box;
    Tfrmjxclogin login;
    QCOMPARE(login.databaseState(), StartState::Unusable);
    QCOMPARE(box.count(), 1);
    QVERIFY2(box.text().contains(QDir::toNativeSeparators(live())), qPrintable(box.text()));
    QVERIFY(box.text().contains(QStringLiteral("正被另一个程序使用")));
    QVERIFY(!box.text().contains(QStringLiteral("locked")));
    other.close();
    QCOMPARE(fixture::readAll(live()), intact_);
  }

  void readOnlyFolderIsToldOnceAtStart() {
    resetFrmdataconn();
    QVERIFY(QFile::setPermissions(folder_->path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    {
      WithoutOverride asUser;
      if (folderWritable(folder_->path())) QSKIP("this account writes into read-only folders");
      ModalAnswer box(QMessageBox::Ok);
      PrepareDatabase();
      QCOMPARE(box.count(), 1);
      QVERIFY(box.text().contains(QStringLiteral("不能写入")));
      QVERIFY(box.text().contains(QDir::toNativeSeparators(folder_->path())));
      // The data can still be read.
      QCOMPARE(fixture::rows(conn(), "select 仓库名称 from ckxx"), QStringList{"东仓"});
      conn().close();
    }
    QFile::setPermissions(folder_->path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }

  // A database file the user may read but not write: told once at start, then read, and
  // every write refused saying the file is read-only.
  void readOnlyFileIsReadAndToldOnce() {
    resetFrmdataconn();
    QVERIFY(QFile::setPermissions(live(), QFileDevice::ReadOwner));
    {
      WithoutOverride asUser;
      if (QFile probe(live()); probe.open(QIODevice::ReadWrite))
        QSKIP("this account writes into read-only files");
      ModalAnswer box(QMessageBox::Ok);
      QCOMPARE(PrepareDatabase(), StartState::Ready);
      QCOMPARE(box.count(), 1);
      QVERIFY2(box.text().contains(QStringLiteral("是只读的")), qPrintable(box.text()));
      QVERIFY(box.text().contains(QDir::toNativeSeparators(live())));
      QCOMPARE(fixture::rows(conn(), "select 仓库名称 from ckxx"), QStringList{"东仓"});
      QVERIFY(conn().isReadOnly());
      try {
        conn().execute(QStringLiteral("insert into ckxx (仓库名称) values ('西仓')"));
        QFAIL("a read-only file took a write");
      } catch (const db::Error& e) {
        QVERIFY(e.isCannotWrite());
        QVERIFY2(e.message().contains(QStringLiteral("是只读的")), qPrintable(e.message()));
      }
      conn().close();
    }
    QFile::setPermissions(live(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QCOMPARE(fixture::readAll(live()), intact_);
  }

  // The database and the copies made of it are their owner's alone.
  void filesHoldingTheDataAreCreatedPrivate() {
    QFile::setPermissions(live(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                      QFileDevice::ReadOther);
    const QString fresh = folder_->file("fresh");
    QDir().mkpath(fresh);
    qputenv("TALLYWICK_HOME", QFile::encodeName(fresh));
    PrepareDatabase();
    QCOMPARE(modeOf(live()), mode_t(0600));
    const QString backupFile = folder_->file("b.db");
    backup::WriteBackup(conn(), backupFile);
    QCOMPARE(modeOf(backupFile), mode_t(0600));
    resetFrmdataconn();
    // A signature repair puts a private copy in place.
    fixture::overwriteHead(live(), QByteArray(16, '\0'));
    QFile::setPermissions(live(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    PrepareDatabase();
    QCOMPARE(modeOf(live()), mode_t(0600));
    qputenv("TALLYWICK_HOME", QFile::encodeName(folder_->path()));
  }
};

// The program's own application object, which keeps damage met in an event handler there.
int main(int argc, char** argv) {
  TallywickApplication app(argc, argv);
  TestDatabaseStartup test;
  return QTest::qExec(&test, argc, argv);
}
#include "test_database_startup.moc"
