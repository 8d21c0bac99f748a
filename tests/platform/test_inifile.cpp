/*
 * Checks IniFile against real files in one temporary folder: each case starts with no file at the
 * path, writes bytes with put or through IniFile, then compares what IniFile reads with what
 * contents finds on disk. The cases set the format rules: section and key names are matched
 * without regard to letter case, booleans are stored as 1 and 0, and untouched lines are kept byte
 * for byte. A write must be on disk before the next read, so other IniFile objects on the same
 * path see it. Files that cannot be decoded, are too large or are folders count as unreadable, and
 * writes are refused until setAside moves them away.
 */
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "platform/inifile.h"

namespace {

// Reads the whole file as raw bytes; a missing or unopenable path gives an empty array, so a
// comparison with expected text fails instead of crashing.
QByteArray contents(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the file with exactly these bytes; QVERIFY in a void helper only returns from put, so a
// failed open is recorded while the calling case carries on.
void put(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

}  // namespace

// Each private slot is one case; QTest runs init before every case, so the temporary folder lasts
// the whole run while the ini file is removed between cases.
class TestIniFile : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  // Full path of the ini file under test, set afresh by init; every case uses it except
  // failedWriteIsReturned.
  QString path_;

 private slots:
  // Removing the previous case's file means each case begins in the missing-file state that
  // missingFileGivesDefaults checks.
  void init() {
    path_ = dir_.filePath(QStringLiteral("filename.ini"));
    QFile::remove(path_);
  }

  void missingFileGivesDefaults() {
    IniFile ini(path_);
    QVERIFY(!ini.exists());
    QCOMPARE(ini.readString("Sys", "top1", "none"), QString("none"));
    QCOMPARE(ini.readInteger("Sys", "CGJHJL", 7), 7);
    QCOMPARE(ini.readBool("Sys", "kcbj", true), true);
    QVERIFY(!ini.valueExists("Sys", "top1"));
    QVERIFY(!QFile::exists(path_));  // reading creates nothing
  }

  // The file always holds the one spelling Sys and xsDJDY, so a match in every row shows that
  // letter case is ignored for both the section and the key.
  void namesIgnoreLetterCase_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::newRow("as written") << "Sys"
                                << "xsDJDY";
    QTest::newRow("upper key") << "Sys"
                               << "XSDJDY";
    QTest::newRow("lower section") << "sys"
                                   << "xsdjdy";
    QTest::newRow("upper section") << "SYS"
                                   << "XsDjDy";
  }
  void namesIgnoreLetterCase() {
    QFETCH(QString, section);
    QFETCH(QString, key);
    // The file is rewritten for each data row, because the previous row's write left xsDJDY=0.
    put(path_, "[Sys]\nxsDJDY=1\n");
    IniFile ini(path_);
    QVERIFY(ini.readBool(section, key, false));
    // A write under another spelling changes the one key and keeps the file's spelling.
    QVERIFY(ini.writeBool(section, key, false));
    QCOMPARE(contents(path_), QByteArray("[Sys]\nxsDJDY=0\n"));
  }

  // The writer lives in its own block so it is destroyed before the checks; the expected bytes
  // show sections in first-write order, keys in write order, and non-ASCII values as UTF-8.
  void writesReachTheFileAtOnce() {
    {
      IniFile writer(path_);
      QVERIFY(writer.writeString("Sys", "top1", QStringLiteral("东方商行")));
      QVERIFY(writer.writeInteger("Sys", "XSCHJL", 2));
      QVERIFY(writer.writeString("MRCK", "MRCK", QStringLiteral("总仓")));
    }
    QCOMPARE(contents(path_), QStringLiteral("[Sys]\ntop1=东方商行\nXSCHJL=2\n[MRCK]\nMRCK=总仓\n").toUtf8());
    IniFile reader(path_);
    QCOMPARE(reader.readString("Sys", "top1"), QStringLiteral("东方商行"));
    QCOMPARE(reader.readInteger("Sys", "XSCHJL", 0), 2);
    // Reading back in lower case checks that a section IniFile created itself is also found
    // without regard to case.
    QCOMPARE(reader.readString("mrck", "mrck"), QStringLiteral("总仓"));
  }

  // Two objects on one path must not serve stale data: each read reflects the other's latest
  // write, and each write merges into the file as it stands now.
  void readersOnOneFileAgree() {
    IniFile first(path_);
    IniFile second(path_);
    QVERIFY(first.writeInteger("Sys", "DBJL", 1));
    QCOMPARE(second.readInteger("Sys", "DBJL", 0), 1);
    // Same size, within the same instant: the second reader must still see the change.
    QVERIFY(first.writeInteger("Sys", "DBJL", 3));
    QCOMPARE(second.readInteger("Sys", "DBJL", 0), 3);
    QVERIFY(second.writeInteger("Sys", "CGJHJL", 2));
    QVERIFY(first.writeInteger("Sys", "XSCHJL", 1));  // must not drop the other reader's key
    QCOMPARE(first.readInteger("Sys", "CGJHJL", 0), 2);
    QCOMPARE(second.readInteger("Sys", "XSCHJL", 0), 1);
  }

  // The expected bytes show that true and false are stored as 1 and 0, not as words.
  void booleansAreOneAndZero() {
    IniFile ini(path_);
    QVERIFY(ini.writeBool("Sys", "kcbj", true));
    QVERIFY(ini.writeBool("Sys", "XSCB", false));
    QCOMPARE(contents(path_), QByteArray("[Sys]\nkcbj=1\nXSCB=0\n"));
  }

  // A row that returns the default 5 or true shows the text was rejected; by these rows readBool
  // treats any integer other than 0 as true, spaces around the value are trimmed, and text such as
  // 3x is not parsed in part.
  void readingNumbersAndBooleans_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("integer");  // read with default 5
    QTest::addColumn<bool>("yes");     // read with default true
    QTest::newRow("one") << QByteArray("1") << 1 << true;
    QTest::newRow("zero") << QByteArray("0") << 0 << false;
    QTest::newRow("other non-zero") << QByteArray("2") << 2 << true;
    QTest::newRow("negative") << QByteArray("-1") << -1 << true;
    QTest::newRow("spaces around") << QByteArray("  0  ") << 0 << false;
    QTest::newRow("word") << QByteArray("false") << 5 << true;
    QTest::newRow("empty") << QByteArray("") << 5 << true;
    QTest::newRow("trailing text") << QByteArray("3x") << 5 << true;
  }
  void readingNumbersAndBooleans() {
    QFETCH(QByteArray, stored);
    QFETCH(int, integer);
    QFETCH(bool, yes);
    // The value is spliced into the raw file, so the stored bytes are exactly the row's text,
    // spaces included.
    put(path_, "[Sys]\nkey=" + stored + "\n");
    IniFile ini(path_);
    QCOMPARE(ini.readInteger("Sys", "key", 5), integer);
    QCOMPARE(ini.readBool("Sys", "key", true), yes);
  }

  // A key with nothing after = gives an empty string, not the default, so absent keys are told
  // apart from empty ones.
  void existingEmptyValueIsNotTheDefault() {
    put(path_, "[Sys]\ntop1=\n");
    QCOMPARE(IniFile(path_).readString("Sys", "top1", "x"), QString());
  }

  // CRLF ends, a comment before any section, a blank line and spaces around =; the expected bytes
  // show new keys placed after the last key of their section, before the blank line, with the
  // file's own line end.
  void rewriteKeepsTheRestOfTheFile() {
    put(path_,
        "; kept comment\r\n"
        "[Sys]\r\n"
        "Unknown = stays as typed\r\n"
        "top1=A\r\n"
        "\r\n"
        "[dx]\r\n"
        "Edt_EntName=B\r\n"
        "[Other]\r\n"
        "x=y\r\n");
    IniFile ini(path_);
    QVERIFY(ini.writeString("Sys", "top1", "C"));
    QVERIFY(ini.writeString("Sys", "top2", "D"));
    QVERIFY(ini.writeString("dx", "Edt_Email", "E"));
    QCOMPARE(contents(path_), QByteArray("; kept comment\r\n"
                                         "[Sys]\r\n"
                                         "Unknown = stays as typed\r\n"
                                         "top1=C\r\n"
                                         "top2=D\r\n"
                                         "\r\n"
                                         "[dx]\r\n"
                                         "Edt_EntName=B\r\n"
                                         "Edt_Email=E\r\n"
                                         "[Other]\r\n"
                                         "x=y\r\n"));
    // Spaces around the key and the value are trimmed on reading, even though the line itself is
    // kept as typed.
    QCOMPARE(ini.readString("sys", "unknown"), QString("stays as typed"));
  }

  // Keys before the first header or under another section must not answer a lookup in Sys, and a
  // write to the empty Sys section must leave dx's top1 alone.
  void keysOfOtherSectionsAndBeforeAnySectionAreNotSeen() {
    put(path_, "top1=outside\n[dx]\ntop1=dx\n[Sys]\n");
    IniFile ini(path_);
    QCOMPARE(ini.readString("Sys", "top1", "default"), QString("default"));
    QVERIFY(ini.writeString("Sys", "top1", "sys"));
    QCOMPARE(ini.readString("Sys", "top1"), QString("sys"));
    QCOMPARE(ini.readString("dx", "top1"), QString("dx"));
  }

  // Line breaks in a value become spaces on writing, with a CR LF pair turning into one space, so
  // the value stays on one line and cannot add a header or a key.
  void valueCannotAddLines() {
    IniFile ini(path_);
    QVERIFY(ini.writeString("Sys", "top1", "Shop\n[Sys]\nzddkqk=1\r\nend"));
    QVERIFY(!ini.valueExists("Sys", "zddkqk"));
    QCOMPARE(ini.readString("Sys", "top1"), QString("Shop [Sys] zddkqk=1 end"));
  }

  // A UTF-8 byte order mark before the first header must not become part of the section name.
  void byteOrderMarkIsSkipped() {
    put(path_, "\xEF\xBB\xBF[Sys]\ntop1=x\n");
    QCOMPARE(IniFile(path_).readString("Sys", "top1"), QString("x"));
  }

  // A file written on Chinese Windows (GBK) is read, and the first change keeps every
  // other line, now in UTF-8.
  void gbkFileIsReadAndKept() {
    // Raw bytes with CRLF ends; the expected text after the write shows the whole file re-encoded,
    // CR LF kept, and kcbj added as the last key of Sys.
    const QByteArray gbk(
        "[Sys]\r\ntop1=\xB6\xAB\xB7\xBD\xC9\xCC\xB5\xEA\r\ntop2=010-1234\r\n[dx]\r\n"
        "Edt_LinkName=\xD5\xC5\xC8\xFD\r\n");
    put(path_, gbk);
    IniFile ini(path_);
    // isUnreadable stays false: the file is decoded, not treated as damaged.
    QVERIFY(!ini.isUnreadable());
    QCOMPARE(ini.readString("Sys", "top1"), QStringLiteral("东方商店"));
    QCOMPARE(ini.readString("dx", "Edt_LinkName"), QStringLiteral("张三"));
    QVERIFY(ini.writeString("Sys", "kcbj", "0"));
    QCOMPARE(
        QString::fromUtf8(contents(path_)),
        QStringLiteral("[Sys]\r\ntop1=东方商店\r\ntop2=010-1234\r\nkcbj=0\r\n[dx]\r\nEdt_LinkName=张三\r\n"));
  }

  // A file that cannot be read is never replaced by a write; set aside, it stays whole
  // under another name and the settings start afresh.
  void unreadableFileIsNeverOverwritten_data() {
    // Each row is a file IniFile must refuse to overwrite.
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("neither UTF-8 nor GBK") << QByteArray("[Sys]\ntop1=\xFF\xFE\xFF\n");
    // The length 17 is given because the literal holds a NUL byte, where a C-string constructor
    // would stop.
    QTest::newRow("binary") << QByteArray("[Sys]\ntop1=1\n\0\x01\x02", 17);
    // A valid section followed by 5 MB of semicolons, so size alone sets this row apart.
    QTest::newRow("over 4 MB") << QByteArray("[Sys]\ntop1=1\n").append(QByteArray(5 * 1024 * 1024, ';'));
  }
  // Order checked: reads give defaults, a write fails and leaves the bytes as they were, setAside
  // renames the file and returns the new path, and then the same object writes a fresh file with
  // only the new key.
  void unreadableFileIsNeverOverwritten() {
    QFETCH(QByteArray, bytes);
    put(path_, bytes);
    IniFile ini(path_);
    QVERIFY(ini.isUnreadable());
    QCOMPARE(ini.readString("Sys", "top1", "default"), QString("default"));
    QVERIFY(!ini.writeString("Sys", "top2", "x"));
    QCOMPARE(contents(path_), bytes);
    const QString aside = ini.setAside();
    QCOMPARE(aside, path_ + ".unreadable");
    QCOMPARE(contents(aside), bytes);
    QVERIFY(ini.writeString("Sys", "top2", "x"));
    QCOMPARE(contents(path_), QByteArray("[Sys]\ntop2=x\n"));
    // A second one goes beside the first.
    put(path_, bytes);
    // A new object is needed because the file was rewritten behind ini; .unreadable is taken, so
    // suffix -2 is used and the first file is left intact.
    QCOMPARE(IniFile(path_).setAside(), path_ + ".unreadable-2");
    QCOMPARE(contents(aside), bytes);
    // Cleanup is explicit because init removes only the ini file, and the folder lasts across
    // cases.
    QFile::remove(aside);
    QFile::remove(path_ + ".unreadable-2");
  }

  // On a readable file setAside does nothing and returns an empty string.
  void readableFileIsNotSetAside() {
    put(path_, "[Sys]\ntop1=x\n");
    QCOMPARE(IniFile(path_).setAside(), QString());
    QVERIFY(QFile::exists(path_));
  }

  void unreadableFileIsTreatedAsMissingAndKept() {
    // The superuser ignores permission bits, so the open would succeed and the case would test
    // nothing.
    if (::geteuid() == 0) QSKIP("file permissions do not bind the superuser");
    put(path_, "[Sys]\ntop1=secret\n");
    QVERIFY(QFile::setPermissions(path_, QFileDevice::Permissions()));
    IniFile ini(path_);
    QCOMPARE(ini.readString("Sys", "top1", "default"), QString("default"));
    QVERIFY(!ini.writeString("Sys", "top2", "x"));
    // Owner rights are restored before contents reads the file, which would otherwise give an
    // empty array.
    QVERIFY(QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QCOMPARE(contents(path_), QByteArray("[Sys]\ntop1=secret\n"));
  }

  // A folder at the ini path, with a file inside, counts as unreadable; setAside moves the whole
  // folder, as aside/inside shows, and frees the path for a new file.
  void folderInPlaceOfTheFileIsSetAside() {
    QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("filename.ini")));
    put(path_ + "/inside", "kept");
    IniFile ini(path_);
    QVERIFY(ini.isUnreadable());
    QCOMPARE(ini.readString("Sys", "top1", "default"), QString("default"));
    QVERIFY(!ini.writeString("Sys", "top1", "x"));
    QVERIFY(QFileInfo(path_).isDir());
    const QString aside = ini.setAside();
    QCOMPARE(contents(aside + "/inside"), QByteArray("kept"));
    QVERIFY(ini.writeString("Sys", "top1", "x"));
    QCOMPARE(ini.readString("Sys", "top1"), QString("x"));
    QVERIFY(QDir(aside).removeRecursively());
  }

  void failedWriteIsReturned() {
    // The parent folder does not exist, so the file cannot be created; writeString returns false
    // and the value is not kept for later reads.
    IniFile ini(dir_.filePath(QStringLiteral("no-such-folder/filename.ini")));
    QVERIFY(!ini.writeString("Sys", "top1", "x"));
    QCOMPARE(ini.readString("Sys", "top1", "default"), QString("default"));
  }
};

// The GUI-less main creates only a QCoreApplication, which is enough because no widgets or fonts
// are used.
QTEST_GUILESS_MAIN(TestIniFile)
#include "test_inifile.moc"
