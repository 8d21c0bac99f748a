/*
 * Exercises the main window's menu actions that start programs, open files or addresses, and show
 * dialogs. RecordingFrame makes startProgram and openExternal only record their arguments. Small
 * executable files are created in the program folder or in a temporary PATH directory, and each
 * action is triggered before and after its file exists. Dialog tests read the active modal widget
 * from a single-shot timer, because opening the dialog blocks until it closes. The about box and
 * WaitNotice get their own checks.
 */
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "core/programfolder.h"
#include "core/ui/frmabout.h"
#include "core/ui/frmxtsz.h"
#include "platform/db/error.h"
#include "support/modal.h"
#include "test_mainwindow_fixture.h"
#include "widgets/frmkcdd.h"

namespace {

// Writes a shell header line; with executable set, the owner also gets execute permission.
void touch(const QString& path, bool executable = false) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("#!/bin/sh\n");
  file.close();
  if (executable) file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

// Sets PATH for as long as it lives.
class PathOverride {
 public:
  // Saves the current PATH and replaces it; the destructor puts the saved value back.
  explicit PathOverride(const QString& path) : previous_(qgetenv("PATH")) { qputenv("PATH", path.toUtf8()); }
  ~PathOverride() { qputenv("PATH", previous_); }

 private:
  QByteArray previous_;
};

}  // namespace

class TestMainWindowTools : public QObject {
  Q_OBJECT

 private slots:
  // Clears the news, web and auto-answer variables so the environment does not change what these
  // windows do.
  void initTestCase() {
    qunsetenv("TALLYWICK_NEWS_URL");
    qunsetenv("TALLYWICK_WEB_URL");
    qunsetenv("TALLYWICK_AUTO_ANSWER");
  }

  void upgradeWithoutRightIsRefused() {
    FrameFixture fx;
    fx.addUser(QStringLiteral("clerk"), QStringLiteral("王五"), {QStringLiteral("ckright")});
    // The upgrader exists, so the refusal comes from the missing Zxsjright alone.
    touch(programFile(QStringLiteral("KestrelUpdate")), true);
    RecordingFrame frame(fx.conn, QStringLiteral("clerk"));
    ModalAnswer box(QMessageBox::Ok);
    frame.menuItem(QStringLiteral("NZXSJ"))->trigger();
    QCOMPARE(box.texts(), QStringList{QStringLiteral("对不起，您无此权限")});
    QCOMPARE(box.captions(), QStringList{QStringLiteral("提示")});
    QVERIFY(frame.started.isEmpty());
  }

  void upgradeStartsTheUpgraderWhenPresent() {
    FrameFixture fx;
    fx.addUser(QStringLiteral("clerk"), QStringLiteral("王五"), {QStringLiteral("Zxsjright")});
    RecordingFrame frame(fx.conn, QStringLiteral("clerk"));
    // Before the file exists the upgrade starts nothing; once it is present it is started by its
    // full path.
    frame.NZXSJClick();
    QVERIFY(frame.started.isEmpty());
    touch(programFile(QStringLiteral("KestrelUpdate")), true);
    frame.NZXSJClick();
    QCOMPARE(frame.started, QStringList{programFile(QStringLiteral("KestrelUpdate"))});
  }

  void calendarStartsWhenPresent() {
    FrameFixture fx;
    RecordingFrame frame(fx.conn, QStringLiteral("超级用户"));
    frame.menuItem(QStringLiteral("NWNL"))->trigger();
    QVERIFY(frame.started.isEmpty());
    touch(programFile(QStringLiteral("WNL")), true);
    frame.menuItem(QStringLiteral("NWNL"))->trigger();
    QCOMPARE(frame.started, QStringList{programFile(QStringLiteral("WNL"))});
  }

  void calculatorIsFoundOnThePath() {
    FrameFixture fx;
    RecordingFrame frame(fx.conn, QStringLiteral("超级用户"));
    QTemporaryDir bin;
    {
      // Inside this block PATH holds only the temporary directory, so the calculator is looked up
      // there and started is recorded with the full path found.
      PathOverride path(bin.path());
      frame.NJSQClick();
      QVERIFY(frame.started.isEmpty());
      touch(bin.filePath(QStringLiteral("galculator")), true);
      frame.NJSQClick();
    }
    QCOMPARE(frame.started, QStringList{bin.filePath(QStringLiteral("galculator"))});
  }

  void helpFileOpensWhenPresent() {
    FrameFixture fx;
    RecordingFrame frame(fx.conn, QStringLiteral("超级用户"));
    // Without the help file nothing opens; once it exists it is opened as a local file URL, not
    // started as a program.
    frame.NBZSCClick();
    QVERIFY(frame.opened.isEmpty());
    const QString help = programFile(QStringLiteral("帮助.chm"));
    touch(help);
    frame.menuItem(QStringLiteral("NBZSC"))->trigger();
    QCOMPARE(frame.opened, QList<QUrl>{QUrl::fromLocalFile(help)});
    QVERIFY(frame.started.isEmpty());
  }

  void webPageOpensOnlyWithAnAddress() {
    FrameFixture fx;
    RecordingFrame frame(fx.conn, QStringLiteral("超级用户"));
    // No web address set, so nothing opens.
    frame.NGSWZClick();
    QVERIFY(frame.opened.isEmpty());
    frame.setWebAddress(QStringLiteral("https://shop.example/"));
    frame.menuItem(QStringLiteral("NGSWZ"))->trigger();
    QCOMPARE(frame.opened, QList<QUrl>{QUrl(QStringLiteral("https://shop.example/"))});
  }

  void systemSettingsMenuShowsTheDialog() {
    FrameFixture fx;
    RecordingFrame frame(fx.conn, QStringLiteral("超级用户"));
    QWidget* shown = nullptr;
    // trigger runs the dialog modally and blocks, so this timer fires inside the dialog's loop,
    // records the modal widget and closes it.
    QTimer::singleShot(50, [&] {
      shown = QApplication::activeModalWidget();
      if (shown) shown->close();
    });
    frame.menuItem(QStringLiteral("NXTSZ"))->trigger();
    // The dialog shown is the one FrmXTSZ() returns.
    QCOMPARE(shown, static_cast<QWidget*>(&FrmXTSZ()));
    QCOMPARE(frame.menuItem(QStringLiteral("NXTSZ"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
  }

  void restartStartsTheExecutableAgain() {
    FrameFixture fx;
    RecordingFrame frame(fx.conn, QStringLiteral("超级用户"));
    // Restarting starts the test's own executable through startProgram, which RecordingFrame
    // records.
    frame.requestRestart();
    QCOMPARE(frame.started, QStringList{QCoreApplication::applicationFilePath()});
  }

  void aboutBoxIsModal() {
    FrameFixture fx;
    RecordingFrame frame(fx.conn, QStringLiteral("超级用户"));
    frame.setWebAddress(QStringLiteral("https://shop.example/"));
    QString title, name, version, link;
    bool second = true, picture = false;
    // Reads the about box while it is modal and accepts it; if no TFrmabout is modal yet it
    // returns, and the three-second timer below closes whatever modal widget is up, so the test
    // cannot hang.
    QTimer::singleShot(50, [&] {
      auto* about = qobject_cast<TFrmabout*>(QApplication::activeModalWidget());
      if (!about) return;
      title = about->windowTitle();
      name = about->Labrjmc->text();
      version = about->Labbbh->text();
      link = about->URLGSWZ->text();
      second = about->imgzsb->isVisible();
      picture = about->IGZH->isVisible() && about->LGZH->isVisible();
      about->accept();
    });
    QTimer::singleShot(3000, [] {
      if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    frame.menuItem(QStringLiteral("NGY"))->trigger();
    QCOMPARE(title, QStringLiteral("关于"));
    QCOMPARE(name, QStringLiteral("Tallywick"));
    QCOMPARE(version, QString());
    // The address appears as a link's href in URLGSWZ's text.
    QVERIFY2(link.contains(QStringLiteral("href=\"https://shop.example/\"")), qPrintable(link));
    QVERIFY(!second);
    QVERIFY(picture);
  }

  void aboutBoxWithoutAddressShowsNoWebCaption() {
    TFrmabout about;
    about.show();
    // The web caption stays hidden without an address and shows once one is set and the box is
    // shown again.
    QVERIFY(!about.findChild<QLabel*>(QStringLiteral("LabGSWZ"))->isVisible());
    about.setWebAddress(QStringLiteral("https://shop.example/"));
    about.hide();
    about.show();
    QVERIFY(about.findChild<QLabel*>(QStringLiteral("LabGSWZ"))->isVisible());
  }

  void waitNoticeClosesOnEveryPath() {
    FrameFixture fx;
    RecordingFrame frame(fx.conn, QStringLiteral("超级用户"));
    frame.show();
    // FrmKCDD() returns one shared notice window; the last check confirms it is the same object
    // after both uses.
    TFrmKCDD* notice = FrmKCDD();
    QCOMPARE(notice->windowTitle(), QStringLiteral("提醒"));
    {
      // WaitNotice shows the notice with its text while it lives and hides it when destroyed.
      WaitNotice wait(&frame, QStringLiteral("正在统计，请等待......."));
      QVERIFY(notice->isVisible());
      QCOMPARE(notice->labdd->text(), QStringLiteral("正在统计，请等待......."));
    }
    QVERIFY(!notice->isVisible());
    bool thrown = false;
    try {
      // Without a text it shows the default calculating message; the hide on destruction happens
      // even when an exception leaves the scope.
      WaitNotice wait(&frame);
      QCOMPARE(notice->labdd->text(), QStringLiteral("正在计算中，请等待......."));
      QVERIFY(notice->isVisible());
      throw db::Error(QStringLiteral("engine failure"));
    } catch (const db::Error&) {
      thrown = true;
    }
    QVERIFY(thrown);
    QVERIFY(!notice->isVisible());
    QCOMPARE(FrmKCDD(), notice);
  }
};

QTEST_MAIN(TestMainWindowTools)
#include "test_mainwindow_tools.moc"
