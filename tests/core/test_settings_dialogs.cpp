/*
 * Drives the two settings dialogs through their widgets. TFrmJMCSSZ stores a record range for the
 * sales, purchase or transfer list. TFrmXTSZ stores the start-with-session choice and writes or
 * removes an autostart entry. XDG_CONFIG_HOME points at a private temporary folder for the whole
 * run, and init() deletes the entry before each test, so no test sees another's entry. Widgets are
 * found by object name, and a missing one stops the run through qFatal. One test launches the
 * entry with gio to show that the quoting carries the data folder and the program path through
 * intact.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "core/settings.h"
#include "core/ui/frmjmcssz.h"
#include "core/ui/frmxtsz.h"
#include "platform/ui/radiogroup.h"
#include "support/tempfolder.h"

namespace {

template <typename T>
T* child(QWidget& window, const char* name) {
  // A missing widget stops the run with its name instead of leading to a null dereference.
  T* widget = window.findChild<T*>(QString::fromLatin1(name));
  if (!widget) qFatal("no widget %s", name);
  return widget;
}

void clickItem(QWidget& window, const char* group, int index) {
  // The group's buttons are named item0, item1 and so on; click() goes through the same signals as
  // a mouse click.
  child<RadioGroup>(window, group)->findChild<QRadioButton*>(QStringLiteral("item%1").arg(index))->click();
}

QString contents(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace

class TestSettingsDialogs : public QObject {
  Q_OBJECT

  QTemporaryDir config_;
  // The variable's value before the run, which cleanupTestCase puts back.
  QByteArray oldConfig_;

 private slots:
  void initTestCase() {
    oldConfig_ = qgetenv("XDG_CONFIG_HOME");
    // From here on, the autostart entry lands under config_, which is where the tests read it.
    qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
  }
  void cleanupTestCase() { qputenv("XDG_CONFIG_HOME", oldConfig_); }
  // Runs before every test, so each one starts without an entry.
  void init() { QFile::remove(config_.filePath("autostart/startsell.desktop")); }

  void rangeDialogLooks() {
    TFrmJMCSSZ dialog;
    QCOMPARE(dialog.objectName(), QString("FrmJMCSSZ"));
    QCOMPARE(dialog.windowTitle(), QString("界面默认显示记录设置"));
    auto* group = child<RadioGroup>(dialog, "GPCSJL");
    QCOMPARE(group->title(), QString("请选择界面默认打开时显示的记录范围"));
    QCOMPARE(group->count(), 4);
    // A button's index is the number stored for its range: 0 all, 1 today, 2 this month, 3 this
    // year.
    QCOMPARE(group->button(0)->text(), QString("全部记录"));
    QCOMPARE(group->button(1)->text(), QString("今日记录"));
    QCOMPARE(group->button(2)->text(), QString("本月记录"));
    QCOMPARE(group->button(3)->text(), QString("本年记录"));
    QCOMPARE(child<QPushButton>(dialog, "Btsure")->text(), QString("确定"));
    QCOMPARE(child<QPushButton>(dialog, "Btclose")->text(), QString("取消"));
  }

  void rangeDialogWritesTheListsKey_data() {
    QTest::addColumn<bool>("transfers");
    QTest::addColumn<bool>("purchases");
    QTest::addColumn<QString>("key");
    // The flags pick the list: neither flag means sales, and transfers win over purchases.
    QTest::newRow("sales") << false << false << "XSCHJL";
    QTest::newRow("purchases") << false << true << "CGJHJL";
    QTest::newRow("transfers") << true << false << "DBJL";
    QTest::newRow("transfers win") << true << true << "DBJL";
  }
  void rangeDialogWritesTheListsKey() {
    QFETCH(bool, transfers);
    QFETCH(bool, purchases);
    QFETCH(QString, key);
    TempProgramFolder home;
    TFrmJMCSSZ dialog;
    dialog.FForTransfers = transfers;
    dialog.FForPurchases = purchases;
    dialog.show();
    // Without a settings file, the dialog starts on 全部记录.
    QCOMPARE(child<RadioGroup>(dialog, "GPCSJL")->itemIndex(), 0);
    clickItem(dialog, "GPCSJL", 2);  // 本月记录
    child<QPushButton>(dialog, "Btsure")->click();
    QCOMPARE(dialog.result(), 1);
    QVERIFY(!dialog.isVisible());
    // Index 2 is stored as 2 under [Sys], in the chosen list's key. Result 1 and the hidden dialog
    // show it was accepted and closed.
    QCOMPARE(contents(home.file("filename.ini")), QString("[Sys]\n%1=2\n").arg(key));
  }

  void rangeDialogShowsTheStoredRange_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("shown");
    QTest::newRow("this year") << "3" << 3;
    QTest::newRow("today") << "1" << 1;
    // 9 is outside 0 to 3, so the dialog shows 全部记录, like recordRange's fallback.
    QTest::newRow("out of range") << "9" << 0;
  }
  void rangeDialogShowsTheStoredRange() {
    QFETCH(QString, stored);
    QFETCH(int, shown);
    TempProgramFolder home;
    // Written in lower case; the dialog still finds it as CGJHJL.
    QVERIFY(TIniSettings().file().writeString("Sys", "cgjhjl", stored));
    TFrmJMCSSZ dialog;
    dialog.FForPurchases = true;
    dialog.show();
    QCOMPARE(child<RadioGroup>(dialog, "GPCSJL")->itemIndex(), shown);
    QVERIFY(child<RadioGroup>(dialog, "GPCSJL")->button(shown)->isChecked());
    // Shown again for another list, it shows that list's range.
    dialog.hide();
    dialog.FForPurchases = false;
    dialog.show();
    // The dialog reads the range again on each show. Nothing is stored for sales, so the index is
    // 0.
    QCOMPARE(child<RadioGroup>(dialog, "GPCSJL")->itemIndex(), 0);
  }

  void rangeDialogCancelWritesNothing() {
    TempProgramFolder home;
    TFrmJMCSSZ dialog;
    dialog.show();
    clickItem(dialog, "GPCSJL", 3);
    child<QPushButton>(dialog, "Btclose")->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // Cancel leaves no settings file at all.
    QVERIFY(!QFile::exists(home.file("filename.ini")));
  }

  void rangeDialogModalResultIsOne() {
    TempProgramFolder home;
    TFrmJMCSSZ& dialog = FrmJMCSSZ();
    // FrmJMCSSZ() hands back one shared dialog, so the flag is reset at the end for later tests.
    QCOMPARE(&FrmJMCSSZ(), &dialog);  // one dialog for the run
    dialog.FForPurchases = true;
    // exec() blocks in its own event loop; a zero timer runs the clicks once that loop has
    // started.
    QTimer::singleShot(0, &dialog, [&dialog] {
      clickItem(dialog, "GPCSJL", 1);
      child<QPushButton>(dialog, "Btsure")->click();
    });
    QCOMPARE(dialog.exec(), 1);
    // Item 1, chosen for purchases, is read back as Today.
    QCOMPARE(TIniSettings().recordRange(setting::CGJHJL), RecordRange::Today);
    dialog.FForPurchases = false;
  }

  void systemDialogLooks() {
    TempProgramFolder home;
    TFrmXTSZ dialog;
    QCOMPARE(dialog.objectName(), QString("FrmXTSZ"));
    QCOMPARE(dialog.windowTitle(), QString("系统设置"));
    auto* group = child<RadioGroup>(dialog, "RBKJZDYXSOFT");
    QCOMPARE(group->title(), QString("打开电脑时："));
    QCOMPARE(group->count(), 2);
    QCOMPARE(group->button(0)->text(), QString("开机自动运行软件"));
    QCOMPARE(group->button(1)->text(), QString("开机不运行软件"));
    QCOMPARE(child<QPushButton>(dialog, "Btsure")->text(), QString("确定"));
    QCOMPARE(child<QPushButton>(dialog, "Btclose")->text(), QString("取消"));
    // By default the entry would start the running program itself.
    QCOMPARE(dialog.FExecutable, QCoreApplication::applicationFilePath());
    dialog.show();
    QCOMPARE(group->itemIndex(), 0);  // the default without a settings file
  }

  void startWithTheSessionWritesTheEntry() {
    TempProgramFolder home;
    TFrmXTSZ dialog;
    dialog.FExecutable = QStringLiteral("/opt/tallywick/tallywick");
    dialog.show();
    clickItem(dialog, "RBKJZDYXSOFT", 0);
    child<QPushButton>(dialog, "Btsure")->click();
    QVERIFY(!dialog.isVisible());
    // Item 0, start with the session, is stored as 0, and storing it creates the settings file.
    QCOMPARE(TIniSettings().read(setting::RBKJZDYXSOFT), 0);
    QVERIFY(TIniSettings().fileExists());
    const QString entry = contents(config_.filePath("autostart/startsell.desktop"));
    // The folder and the program are arguments of their own (launched in the test below).
    QVERIFY2(entry.contains(QStringLiteral("\nExec=\"/bin/sh\" \"-c\" ")), qPrintable(entry));
    // The folder and the program path end the Exec line as quoted arguments of their own.
    QVERIFY2(entry.contains(QStringLiteral(" \"%1\" \"/opt/tallywick/tallywick\"\n").arg(home.path())),
             qPrintable(entry));

    // 开机不运行软件 removes it again.
    dialog.show();
    QCOMPARE(child<RadioGroup>(dialog, "RBKJZDYXSOFT")->itemIndex(), 0);
    clickItem(dialog, "RBKJZDYXSOFT", 1);
    child<QPushButton>(dialog, "Btsure")->click();
    QCOMPARE(TIniSettings().read(setting::RBKJZDYXSOFT), 1);
    // Item 1 stores 1 and deletes the entry.
    QVERIFY(!QFile::exists(config_.filePath("autostart/startsell.desktop")));
    dialog.show();
    QCOMPARE(child<RadioGroup>(dialog, "RBKJZDYXSOFT")->itemIndex(), 1);
  }

  // The entry, launched as GLib launches it, starts the program on the folder it was
  // running on, whatever characters the folder and the program's path hold.
  void theEntryStartsTheProgramOnItsFolder_data() {
    QTest::addColumn<QString>("name");  // of the data folder and of the program's folder
    QTest::newRow("plain") << "data";
    QTest::newRow("space") << "my data";
    // A percent sign starts a field code in a desktop entry's Exec line, so it must come through
    // escaped.
    QTest::newRow("percent") << "100% 100%%";
    QTest::newRow("quotes") << "a\"b 'c'";
    QTest::newRow("backslash") << "x\\y\\";
    // Characters that the shell would expand or split on must reach the program unchanged.
    QTest::newRow("shell signs") << "$HOME `id` ;&|";
    QTest::newRow("equals sign") << "a=b";
  }
  void theEntryStartsTheProgramOnItsFolder() {
    QFETCH(QString, name);
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    // Fails rather than skips when gio is missing.
    QVERIFY2(!gio.isEmpty(), "gio (libglib2.0-bin) is needed to launch the entry as GLib does");
    TempProgramFolder base;
    const QString home = base.file(QStringLiteral("data/") + name);
    const QString programDir = base.file(QStringLiteral("bin/") + name);
    QVERIFY(QDir().mkpath(home) && QDir().mkpath(programDir));
    const QString program = programDir + QStringLiteral("/tw");
    {
      QFile script(program);
      QVERIFY(script.open(QIODevice::WriteOnly));
      // The script writes the folder it sees, its own path and its argument count, one per line,
      // into a .part file. It then renames that file, so the test never reads half-written output.
      script.write(
          "#!/bin/sh\n"
          "{ printf '%s\\n' \"$TALLYWICK_HOME\" \"$0\" \"$#\"; } > \"$TW_OUT.part\" && mv \"$TW_OUT.part\" "
          "\"$TW_OUT\"\n");
      script.close();
      script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }
    // The dialog is made while TALLYWICK_HOME names the data folder. The launch below drops the
    // variable, so only the entry can carry the folder.
    qputenv("TALLYWICK_HOME", home.toUtf8());
    TFrmXTSZ dialog;
    dialog.FExecutable = program;
    dialog.show();
    clickItem(dialog, "RBKJZDYXSOFT", 0);
    child<QPushButton>(dialog, "Btsure")->click();

    const QString out = base.file(QStringLiteral("started.txt"));
    QProcess launch;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("TALLYWICK_HOME"));  // only the entry names the folder
    env.insert(QStringLiteral("TW_OUT"), out);
    launch.setProcessEnvironment(env);
    launch.start(gio, {QStringLiteral("launch"), config_.filePath("autostart/startsell.desktop")});
    // gio may return before the program has run, hence the later wait for the output file.
    QVERIFY(launch.waitForFinished(10000));
    QVERIFY2(launch.exitCode() == 0, launch.readAllStandardError().constData());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out), 10000);
    // $0 must equal the program path and $# must be 0, so no argument was split or added. The
    // last, empty item follows the final newline.
    QCOMPARE(contents(out).split(QLatin1Char('\n')), (QStringList{home, program, "0", ""}));
  }

  void notStartingWithoutAnEntryChangesOnlyTheSettings() {
    TempProgramFolder home;
    // With no config folder at all, there is nothing to remove.
    QDir(config_.path()).removeRecursively();
    TFrmXTSZ dialog;
    dialog.show();
    clickItem(dialog, "RBKJZDYXSOFT", 1);
    child<QPushButton>(dialog, "Btsure")->click();
    QCOMPARE(contents(home.file("filename.ini")), QString("[Sys]\nRBKJZDYXSOFT=1\n"));
    // Choosing not to start never creates the autostart folder.
    QVERIFY(!QDir(config_.filePath("autostart")).exists());
  }

  void systemDialogCancelChangesNothing() {
    TempProgramFolder home;
    TFrmXTSZ dialog;
    dialog.show();
    clickItem(dialog, "RBKJZDYXSOFT", 0);
    child<QPushButton>(dialog, "Btclose")->click();
    QVERIFY(!QFile::exists(home.file("filename.ini")));
    // Cancel writes neither the settings nor the entry.
    QVERIFY(!QFile::exists(config_.filePath("autostart/startsell.desktop")));
  }
};

QTEST_MAIN(TestSettingsDialogs)
#include "test_settings_dialogs.moc"
