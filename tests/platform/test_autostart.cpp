/*
 * Checks the autostart helpers in temporary folders: where entryPath puts the entry for each
 * XDG_CONFIG_HOME and HOME setting, what install writes, how each Exec argument is escaped, and
 * that remove can be repeated. The environment variables are saved once and restored at the end;
 * init points XDG_CONFIG_HOME into the temporary folder before every test.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/autostart.h"

namespace {

// A missing file reads as an empty string, so the checks on its text fail rather than throw.
QString contents(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Value of the first Exec= line, or an empty string when there is none.
QString execLine(const QString& text) {
  for (const QString& line : text.split(QLatin1Char('\n')))
    if (line.startsWith(QLatin1String("Exec="))) return line.mid(5);
  return {};
}

}  // namespace

class TestAutostart : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  QByteArray oldConfig_;
  QByteArray oldHome_;

 private slots:
  void initTestCase() {
    oldConfig_ = qgetenv("XDG_CONFIG_HOME");
    oldHome_ = qgetenv("HOME");
  }
  // Runs before each test and each data row, so entryFolder's changes to the variable cannot reach
  // the install tests.
  void init() { qputenv("XDG_CONFIG_HOME", dir_.filePath("config").toUtf8()); }
  void cleanupTestCase() {
    qputenv("XDG_CONFIG_HOME", oldConfig_);
    qputenv("HOME", oldHome_);
  }

  void entryFolder_data() {
    // Unset, empty and relative values are all expected to fall back to HOME/.config, as the XDG
    // base directory rules say.
    QTest::addColumn<QString>("config");  // XDG_CONFIG_HOME; "<unset>" removes it
    QTest::addColumn<QString>("expected");
    QTest::newRow("config home") << dir_.filePath("cfg") << dir_.filePath("cfg/autostart/startsell.desktop");
    QTest::newRow("unset") << "<unset>" << dir_.filePath("home/.config/autostart/startsell.desktop");
    QTest::newRow("empty") << "" << dir_.filePath("home/.config/autostart/startsell.desktop");
    QTest::newRow("relative") << "cfg" << dir_.filePath("home/.config/autostart/startsell.desktop");
  }
  void entryFolder() {
    QFETCH(QString, config);
    QFETCH(QString, expected);
    qputenv("HOME", dir_.filePath("home").toUtf8());
    if (config == "<unset>")
      qunsetenv("XDG_CONFIG_HOME");
    else
      qputenv("XDG_CONFIG_HOME", config.toUtf8());
    QCOMPARE(QDir::cleanPath(autostart::entryPath("startsell")), QDir::cleanPath(expected));
  }

  void installWritesADesktopEntry() {
    const QString path = autostart::entryPath("startsell");
    // No earlier test installs, so install must create this file itself.
    QVERIFY(!QFile::exists(path));
    QVERIFY(autostart::install("startsell", QStringList{"/opt/tallywick/tallywick"}, "Tallywick"));
    const QString text = contents(path);
    QVERIFY(text.startsWith("[Desktop Entry]\n"));
    QVERIFY(text.contains("\nType=Application\n"));
    QVERIFY(text.contains("\nName=Tallywick\n"));
    QCOMPARE(execLine(text), QString("\"/opt/tallywick/tallywick\""));
    // Installing again replaces the entry.
    QVERIFY(autostart::install("startsell", QStringList{"/usr/bin/other"}, "Tallywick"));
    QCOMPARE(execLine(contents(path)), QString("\"/usr/bin/other\""));
  }

  void executablePathIsQuoted_data() {
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("exec");
    QTest::newRow("space") << "/home/a b/tw"
                           << "\"/home/a b/tw\"";
    // Two layers: inside the quotes, $ and the quote mark each get a backslash, then every
    // backslash is doubled, so $ is written as two backslashes followed by $.
    QTest::newRow("dollar and quote") << "/x/$HOME\"/tw"
                                      << "\"/x/\\\\$HOME\\\\\"/tw\"";
    // One backslash becomes four: two after the quoting layer, doubled again by the second.
    QTest::newRow("backslash") << "/x\\y/tw"
                               << "\"/x\\\\\\\\y/tw\"";
    // A lone % would start a field code, so it is written doubled.
    QTest::newRow("percent") << "/x/100%/tw"
                             << "\"/x/100%%/tw\"";
    // The line break is expected as a space; kept raw it would start a second Type line, which the
    // count below rules out.
    QTest::newRow("line break") << "/x/a\nType=Bad"
                                << "\"/x/a Type=Bad\"";
  }
  void executablePathIsQuoted() {
    QFETCH(QString, executable);
    QFETCH(QString, exec);
    QVERIFY(autostart::install("startsell", QStringList{executable}, "Tallywick"));
    const QString text = contents(autostart::entryPath("startsell"));
    QCOMPARE(execLine(text), exec);
    QCOMPARE(text.count("\nType="), 1);
  }

  // Each argument quoted on its own, separated by one space.
  void commandArgumentsAreQuotedOneByOne() {
    QVERIFY(autostart::install("startsell", QStringList{"/usr/bin/env", "TALLYWICK_HOME=/d 1/%", "/x/tw"},
                               "Tallywick"));
    QCOMPARE(execLine(contents(autostart::entryPath("startsell"))),
             QString("\"/usr/bin/env\" \"TALLYWICK_HOME=/d 1/%%\" \"/x/tw\""));
  }

  void removeDeletesTheEntry() {
    QVERIFY(autostart::install("startsell", QStringList{"/opt/tw"}, "Tallywick"));
    QVERIFY(autostart::remove("startsell"));
    QVERIFY(!QFile::exists(autostart::entryPath("startsell")));
    // No entry: nothing to do, nothing created.
    QVERIFY(autostart::remove("startsell"));
    QVERIFY(!QFile::exists(autostart::entryPath("startsell")));
  }
};

QTEST_GUILESS_MAIN(TestAutostart)
#include "test_autostart.moc"
