/*
 * Exercises TIniSettings against filename.ini in a temporary program folder. The tests cover
 * defaults read without a file, the section each key is written to, letter-case variants of keys,
 * and stored values beating a caller's fallback. They also cover record-range parsing, the
 * storeSwitch rule that first creates the file holding the default, and setting aside an
 * unreadable file at start. Each test makes its own TempProgramFolder, so file state never carries
 * over. Results are read back through a fresh TIniSettings or as the file's raw bytes.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QVariant>

#include "core/settings.h"
#include "support/tempfolder.h"

namespace {

// A missing or unopenable file reads as empty bytes.
QByteArray contents(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TestSettings : public QObject {
  Q_OBJECT

 private slots:
  void readerIsOnTheProgramFolder() {
    TempProgramFolder home;
    TIniSettings settings;
    QCOMPARE(settings.path(), home.file("filename.ini"));
    QVERIFY(settings.write(setting::MRCK, QStringLiteral("总仓")));
    // MRCK goes to its own [MRCK] section, UTF-8 encoded, one line per key ending in \n.
    QCOMPARE(contents(home.file("filename.ini")), QStringLiteral("[MRCK]\nMRCK=总仓\n").toUtf8());
  }

  // The defaults every window opens with when there is no settings file.
  void defaultsWithoutAFile_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("expected");
    TempProgramFolder home;  // the rows are read at once, against an empty folder
    // Reading works on a const object.
    const TIniSettings s;
    auto row = [](const char* name, QVariant value, QVariant expected) {
      QTest::newRow(name) << value << expected;
    };
    row("top1", s.read(setting::top1), QString());
    row("top2", s.read(setting::top2), QString());
    row("top3", s.read(setting::top3), QString());
    row("zddkqk", s.read(setting::zddkqk), false);
    row("CGJHJL", s.read(setting::CGJHJL), 0);
    row("XSCHJL", s.read(setting::XSCHJL), 0);
    row("DBJL", s.read(setting::DBJL), 0);
    row("RBKJZDYXSOFT", s.read(setting::RBKJZDYXSOFT), 0);
    row("CGDJDY", s.read(setting::CGDJDY), false);
    row("XSDJDY", s.read(setting::XSDJDY), false);
    // xskcs has no fixed default: whatever the caller passes, the control's state, comes back.
    row("xskcs ticked", s.read(setting::xskcs, true), true);
    row("xskcs unticked", s.read(setting::xskcs, false), false);
    // Booleans and texts have their own defaults; EdYGTCBL stays the text 0.05, not a number.
    row("kcbj", s.read(setting::kcbj), true);
    row("kcsl", s.read(setting::kcsl), QString("1"));
    row("XSCB", s.read(setting::XSCB), false);
    row("GCKkcbj", s.read(setting::GCKkcbj), true);
    row("GCKkcsl", s.read(setting::GCKkcsl), QString("1"));
    row("RBYGTC", s.read(setting::RBYGTC), 0);
    row("RBYGTCSJD", s.read(setting::RBYGTCSJD), 1);
    row("EdYGTCBL", s.read(setting::EdYGTCBL), QString("0.05"));
    row("XSFS", s.read(setting::XSFS), 0);
    row("XSNR1", s.read(setting::XSNR1), true);
    row("XSNR2", s.read(setting::XSNR2), false);
    row("XSNR3", s.read(setting::XSNR3), false);
    row("DAYXSFS", s.read(setting::DAYXSFS), 0);
    row("DAYXSNR1", s.read(setting::DAYXSNR1), true);
    row("DAYXSNR2", s.read(setting::DAYXSNR2), false);
    row("DAYXSNR3", s.read(setting::DAYXSNR3), false);
    row("NewsUrl", s.read(setting::NewsUrl), QString());
    row("MRCK", s.read(setting::MRCK), QString());
    // The text boxes follow the same rule: the fallback passed in is returned as it is.
    row("Edt_EntName", s.read(setting::Edt_EntName, "typed"), QString("typed"));
    row("Edt_PostCode", s.read(setting::Edt_PostCode, ""), QString());
    // Reading every key above creates no file.
    row("no file made", QFile::exists(home.file("filename.ini")), false);
  }
  void defaultsWithoutAFile() {
    QFETCH(QVariant, value);
    QFETCH(QVariant, expected);
    QCOMPARE(value, expected);
  }

  void keysLiveInTheirSections() {
    TempProgramFolder home;
    TIniSettings s;
    QVERIFY(s.write(setting::CGJHJL, 1));
    QVERIFY(s.write(setting::MRCK, QStringLiteral("一号仓")));
    QVERIFY(s.write(setting::Edt_EntName, QStringLiteral("东方商行")));
    QVERIFY(s.write(setting::kcbj, false));
    // kcbj joins the [Sys] section made by CGJHJL, though two other sections were written in
    // between. Sections keep the order in which they were first made.
    QCOMPARE(contents(home.file("filename.ini")),
             QStringLiteral("[Sys]\nCGJHJL=1\nkcbj=0\n[MRCK]\nMRCK=一号仓\n[dx]\nEdt_EntName=东方商行\n")
                 .toUtf8());
  }

  void otherSpellingsAreTheSameKey() {
    TempProgramFolder home;
    TIniSettings writer;
    // file() writes raw keys. These spellings differ from XSDJDY and GCKkcsl only in letter case.
    QVERIFY(writer.file().writeBool("Sys", "xsDJDY", true));
    QVERIFY(writer.file().writeString("Sys", "gckkcsl", "5"));
    const TIniSettings reader;
    QCOMPARE(reader.read(setting::XSDJDY), true);
    QCOMPARE(reader.read(setting::GCKkcsl), QString("5"));
  }

  void storedValueBeatsTheControlsState() {
    TempProgramFolder home;
    TIniSettings s;
    QVERIFY(s.write(setting::xskcs, false));
    QVERIFY(s.write(setting::Edt_Email, QStringLiteral("a@b.cn")));
    const TIniSettings reader;
    // A stored value wins over the fallback the caller passes.
    QCOMPARE(reader.read(setting::xskcs, true), false);
    QCOMPARE(reader.read(setting::Edt_Email, QStringLiteral("typed")), QStringLiteral("a@b.cn"));
  }

  void recordRange_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("range");
    QTest::newRow("missing") << QByteArray() << int(RecordRange::All);
    QTest::newRow("today") << QByteArray("1") << int(RecordRange::Today);
    QTest::newRow("this month") << QByteArray("2") << int(RecordRange::ThisMonth);
    QTest::newRow("this year") << QByteArray("3") << int(RecordRange::ThisYear);
    // Only 1, 2 and 3 map to a narrower range. 4, negatives and text all fall back to All, as a
    // missing key does.
    QTest::newRow("too large") << QByteArray("4") << int(RecordRange::All);
    QTest::newRow("negative") << QByteArray("-1") << int(RecordRange::All);
    QTest::newRow("no number") << QByteArray("本月") << int(RecordRange::All);
  }
  void recordRange() {
    QFETCH(QByteArray, stored);
    QFETCH(int, range);
    TempProgramFolder home;
    // The missing row writes no file at all.
    if (!stored.isEmpty()) {
      QFile f(home.file("filename.ini"));
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("[Sys]\nXSCHJL=" + stored + "\n");
    }
    QCOMPARE(int(TIniSettings().recordRange(setting::XSCHJL)), range);
  }

  // Switches that store their state only when the settings file exists.
  void switchWithoutAFileStoresTheDefault() {
    TempProgramFolder home;
    TIniSettings s;
    QVERIFY(s.storeSwitch(setting::kcbj, false));  // the control says false, the default is true
    // The first call made the file, storing the default true instead of the control's false.
    QVERIFY(s.fileExists());
    QCOMPARE(TIniSettings().read(setting::kcbj), true);
    // Exactly one key, in [Sys].
    QCOMPARE(contents(home.file("filename.ini")), QByteArray("[Sys]\nkcbj=1\n"));
    // From now on the file exists and the state is stored.
    QVERIFY(s.storeSwitch(setting::kcbj, false));
    QCOMPARE(TIniSettings().read(setting::kcbj), false);
  }

  void textSwitchWithoutAFileStoresTheDefault() {
    TempProgramFolder home;
    TIniSettings s;
    // 9 is dropped the first time, and the default 1 is stored in its place.
    QVERIFY(s.storeSwitch(setting::GCKkcsl, "9"));
    QCOMPARE(TIniSettings().read(setting::GCKkcsl), QString("1"));
    QVERIFY(s.storeSwitch(setting::GCKkcsl, "9"));
    QCOMPARE(TIniSettings().read(setting::GCKkcsl), QString("9"));
  }

  // At start a settings file that cannot be read is set aside and the user told where it
  // went; the first change then makes a new file beside it.
  void unreadableSettingsAreSetAsideAtStart_data() {
    QTest::addColumn<bool>("folder");
    QTest::newRow("over 4 MB") << false;
    QTest::newRow("a folder") << true;
  }
  void unreadableSettingsAreSetAsideAtStart() {
    QFETCH(bool, folder);
    TempProgramFolder home;
    const QString path = home.file("filename.ini");
    // A valid section padded to over 5 MiB, so only its size makes it unreadable.
    const QByteArray big = QByteArray("[Sys]\ntop1=小店\n").append(QByteArray(5 * 1024 * 1024, ';'));
    if (folder) {
      // A folder standing where the file should be is unreadable too.
      QVERIFY(QDir().mkpath(path));
    } else {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(big);
    }
    const QString notice = SetAsideUnreadableSettingsFile();
    QVERIFY2(notice.contains(path + ".unreadable"), qPrintable(notice));
    // The set-aside file keeps every byte.
    if (!folder) QCOMPARE(contents(path + ".unreadable"), big);
    QVERIFY(QFileInfo(path + ".unreadable").exists());
    // The first write after setting aside makes a new file holding only that key.
    QVERIFY(TIniSettings().write(setting::top2, QStringLiteral("123")));
    QCOMPARE(contents(path), QByteArray("[Sys]\ntop2=123\n"));
    // Nothing is left to set aside, so the notice is empty.
    QCOMPARE(SetAsideUnreadableSettingsFile(), QString());
  }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
