// A damaged book never locks the user out: whatever page of the file is damaged (a line
// table, its indexes, the running sums, the user table, the income book), the login opens
// the main window read-only, every sheet shows what it can read and says in its place what
// it cannot, and 数据还原 (menu and Ctrl+X) brings back the backup.

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <memory>

#include "app/mainwindow.h"
#include "core/backup.h"
#include "core/database.h"
#include "core/dataconn.h"
#include "core/ui/application.h"
#include "core/ui/frmjxclogin.h"
#include "platform/db/query.h"
#include "stock/analysis_startup.h"
#include "support/framefixture.h"
#include "support/modal.h"
#include "support/newdatabase.h"
#include "test_database_fixture.h"
#include "widgets/sheet.h"

namespace {

// The main window as the login makes it, with the restore's file dialog and the restart
// answered by the test.
class RestoringFrame : public TFrm_shopmanage {
 public:
  using TFrm_shopmanage::TFrm_shopmanage;
  QString backupFile;
  QStringList started;

 protected:
  QString chooseRestoreFile() override { return backupFile; }
  bool startProgram(const QString& program, const QStringList&) override {
    started << program;
    return true;
  }
};

QByteArray withDamagedPage(const QByteArray& file, int page) {
  QByteArray out = file;
  out.replace(qsizetype(page - 1) * 4096, 4096, QByteArray(4096, char(0xA5)));
  return out;
}

// A few lines of each kind, with the sums and indexes the start-up makes.
void seedBook(db::Connection& conn) {
  insertUser(conn, QStringLiteral("zhang"), QStringLiteral("张三"), {QStringLiteral("rkright")});
  for (int i = 1; i <= 3; ++i) {
    const QString day = QStringLiteral("2024-05-0%1").arg(i);
    conn.execute(
        QStringLiteral("insert into ypRk (商品名称, 入库数量, 入库单价, 合计, 入库日期, 仓库) values "
                       "('茶杯', 10, 2, 20, ?, '总仓库')"),
        {day});
    conn.execute(QStringLiteral("insert into ypck (商品名称, 出库数量, 出库单价, 合计, 出库日期, 仓库, 客户) "
                                "values ('茶杯', 1, 3, 3, ?, '总仓库', '老王')"),
                 {day});
  }
  conn.execute(
      QStringLiteral("insert into zjsz (日期, 活动名称, 金额, 仓库) values ('2024-05-01', '房租(经营支出)', "
                     "-800, '总仓库')"));
  conn.execute(QStringLiteral("insert into KhGHS (Peocode, Peotype) values ('老王', '1')"));
  QCOMPARE(analysis::MakeAnalysisData(
               conn, [](int, int) {}, [] { return true; }),
           analysis::Preparation::Done);
}

// The book of seedBook with the root page of `object` damaged, as dbOffice.db of the
// current program folder, and its intact backup at `backupFile`. Made in a folder of its
// own, so that nothing this process learnt about the file while making it (the sums found
// in order) holds for the damaged copy.
void damagedBook(const QString& object, const QString& backupFile) {
  const QString live = DatabaseFilePath();
  QByteArray intact;
  QByteArray backupBytes;
  int page = 0;
  {
    NewDatabase seed;
    db::Connection& conn = seed.conn();
    seedBook(conn);
    const QString seedBackup = seed.file(QStringLiteral("good.db"));
    backup::WriteBackup(conn, seedBackup);
    backupBytes = fixture::readAll(seedBackup);
    page = conn.scalar(QStringLiteral("select rootpage from sqlite_master where name=?"), {object}).toInt();
    conn.close();
    intact = fixture::readAll(DatabaseFilePath());
  }
  QVERIFY(page > 1);
  fixture::writeAll(live, withDamagedPage(intact, page));
  fixture::writeAll(backupFile, backupBytes);
}

}  // namespace

class TestDamagedBook : public QObject {
  Q_OBJECT

 private slots:
  void loginOpensReadOnlyAndRestoreWorks_data() {
    QTest::addColumn<QString>("object");  // the table or index whose root page is damaged
    QTest::addColumn<QString>("place");   // the sheet or list that says it cannot read
    QTest::addColumn<bool>("byKeys");     // 数据还原 by Ctrl+X, else through the menu
    QTest::newRow("sales lines") << "ypck"
                                 << "SalesSheet" << true;
    QTest::newRow("sales date index") << "ix_ypck_date"
                                      << "MonthlySalesSheet" << false;
    QTest::newRow("purchase lines") << "ypRk"
                                    << "PurchaseSheet" << true;
    QTest::newRow("the sums") << "sum_total"
                              << "DBGridEh3" << false;
    QTest::newRow("the sums per day") << "sum_day"
                                      << "DBGridEh7" << true;
    QTest::newRow("the user table") << "userinfo"
                                    << "UsersSheet" << false;
    QTest::newRow("the income book") << "zjsz"
                                     << "DBGridEh6" << true;
    QTest::newRow("the partners") << "KhGHS"
                                  << "GroupIncomeBook" << false;
  }
  void loginOpensReadOnlyAndRestoreWorks() {
    QFETCH(QString, object);
    QFETCH(QString, place);
    QFETCH(bool, byKeys);
    FreshProgramFolder folder;
    const QString backupFile = folder.file(QStringLiteral("good.db"));
    damagedBook(object, backupFile);
    const QString live = DatabaseFilePath();

    Tfrmjxclogin login;
    std::unique_ptr<RestoringFrame> frame;
    login.setMainWindowOpener([&](const QString& user) -> QWidget* {
      if (!frame) frame = std::make_unique<RestoringFrame>(Frmdataconn->adoConn, user);
      frame->backupFile = backupFile;
      return frame.get();
    });
    {
      ModalAnswer boxes(QMessageBox::Ok);
      login.show();
      login.Com_user->setEditText(QStringLiteral("超级用户"));
      QTest::keyClick(login.Edit_Password, Qt::Key_Return);
      QVERIFY2(frame && frame->isVisible(), qPrintable(boxes.texts().join(" / ")));
      FrameFixture::settle(*frame);
      // Every page: each shows what it can read and says in its place what it cannot.
      QStringList saying;
      for (int i = 0; i < frame->pagecontrol_xz->count(); ++i) {
        frame->pagecontrol_xz->setCurrentIndex(i);
        FrameFixture::settle(*frame);
        QTest::qWait(20);
        for (QLabel* note : frame->findChildren<QLabel*>(QStringLiteral("unreadableNote")))
          if (note->isVisible()) {
            saying << note->parentWidget()->objectName();
            QVERIFY(note->text().contains(QStringLiteral("数据还原")));
          }
      }
      // The stock and profit views, opened by their buttons.
      for (const char* command : {"sbkcck", "SBKCLR"}) {
        frame->runCommand(QString::fromLatin1(command));
        FrameFixture::settle(*frame);
        for (QLabel* note : frame->findChildren<QLabel*>(QStringLiteral("unreadableNote")))
          if (note->isVisible()) saying << note->parentWidget()->objectName();
      }
      QVERIFY2(saying.contains(place), qPrintable(saying.join(u' ')));
      QVERIFY(Frmdataconn->adoConn.isDamaged());
      QTRY_VERIFY(
          frame->findChild<QLabel*>(QStringLiteral("ReadOnlyText"))->text().contains(QStringLiteral("只读")));
      // The damage was told once, by the start-up or the first read that met it.
      QTRY_COMPARE(boxes.count(), 1);
      QVERIFY(boxes.text().contains(QStringLiteral("已损坏")));
    }

    ModalAnswer restore({QMessageBox::Yes, QMessageBox::Ok});
    if (byKeys) {
      // Typed where the user last typed: a text field of the open sheet, whose own Ctrl+X
      // (cut) gives way to the menu's.
      frame->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(frame.get()));
      frame->pagecontrol_xz->setCurrentIndex(0);
      FrameFixture::settle(*frame);
      QLineEdit* field = nullptr;
      for (QLineEdit* e : frame->pagecontrol_xz->currentWidget()->findChildren<QLineEdit*>())
        if (!field && e->isVisible() && e->isEnabled() && !e->isReadOnly()) field = e;
      QVERIFY(field);
      field->setFocus();
      field->setText(QStringLiteral("茶杯"));
      field->selectAll();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::ControlModifier);
    } else {
      frame->menuItem(QStringLiteral("NSJHY"))->trigger();
    }
    QCOMPARE(restore.texts().value(1), QStringLiteral("数据库还原成功,请重新登陆"));
    QCOMPARE(frame->started.size(), 1);
    db::Connection restored;
    restored.setDatabasePath(live);
    QCOMPARE(restored.scalar(QStringLiteral("pragma quick_check")).toString(), QStringLiteral("ok"));
    QCOMPARE(restored.scalar(QStringLiteral("select count(*) from ypck")).toInt(), 3);
    QCOMPARE(restored.scalar(QStringLiteral("select count(*) from userinfo")).toInt(), 1);
  }

  // A list still reading in steps when the connection closes (the restore closes it) meets
  // a damaged page: the list ends there, and the connection closes all the same.
  void closingWhileAListReadsADamagedPageStillCloses() {
    const QString path = QDir(QDir::tempPath()).filePath(QStringLiteral("tw_damaged_rows.db"));
    QFile::remove(path);
    int lastPage = 0;
    {
      fixture::buildFile(path, {QStringLiteral("create table t (id integer primary key, v text)")});
      db::Connection c;
      c.setDatabasePath(path);
      db::Transaction tx(c);
      for (int i = 0; i < 5000; ++i)
        c.execute(QStringLiteral("insert into t (v) values (?)"), {QString(60, u'x')});
      tx.commit();
      lastPage = c.scalar(QStringLiteral("pragma page_count")).toInt();
    }
    // The last leaf of the table: read only after the first steps.
    fixture::writeAll(path, withDamagedPage(fixture::readAll(path), lastPage));
    db::Connection conn;
    conn.setDatabasePath(path);
    db::Query list(&conn);
    list.setIncremental(true);
    list.open(QStringLiteral("select * from t order by id"));
    QVERIFY(!conn.isDamaged());  // the damaged page is not read yet
    conn.close();
    QVERIFY(!conn.isOpen());
    QVERIFY(conn.isDamaged());
    QFile::remove(path);
  }

  // With the user table unreadable no password can be checked: a user of the table is
  // told why and that the built-in user still logs in; nothing opens for him.
  void unreadableUserTableIsToldAtTheLogin() {
    FreshProgramFolder folder;
    damagedBook(QStringLiteral("userinfo"), folder.file(QStringLiteral("good.db")));
    Tfrmjxclogin login;
    wireLogin(login);
    login.show();
    ModalAnswer boxes(QMessageBox::Ok);
    login.Com_user->setEditText(QStringLiteral("zhang"));
    QTest::keyClick(login.Edit_Password, Qt::Key_Return);
    QVERIFY(!Frm_shopmanage);
    QVERIFY(login.isVisible());
    QTRY_VERIFY(boxes.count() >= 1);
    const QString said = boxes.texts().join(u'\n');
    QVERIFY2(said.contains(QStringLiteral("用户表无法读取")), qPrintable(said));
    QVERIFY(said.contains(QStringLiteral("超级用户 不需要密码")));
  }
};

// The program's own application object.
int main(int argc, char** argv) {
  TallywickApplication app(argc, argv);
  TestDamagedBook test;
  return QTest::qExec(&test, argc, argv);
}
#include "test_damaged_book.moc"
