#include "core/database.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>

#include "core/backup.h"
#include "core/dataconn.h"
#include "core/datafiles.h"
#include "core/programfolder.h"
#include "core/schema.h"
#include "platform/db/connection.h"
#include "platform/notice.h"

const char kConnectionStringFormat[] =
    "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%s;Jet OLEDB:Database Password=%s;"
    "Mode=Share Deny Read|Share Deny Write; ";
const char kDatabasePassword[] = "40963157";
const char kDatabaseFileName[] = "dbOffice.db";
const char kLegacyFileName[] = "dbOffice.mdb";
// Backups and exports always end in ".db": this name is never one of them.
const char kScratchFileName[] = "dbOffice.db.header";
// PRAGMA quick_check takes about 2 s on the one-million-line benchmark file (bench/README.md):
// too long for every start, so it runs before each backup only.
const bool kQuickCheckAtStart = false;

namespace {

using datafiles::makePrivate;
using datafiles::renameReplacing;
using datafiles::syncFile;

constexpr char kSignature[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
const QByteArray kSignatureBytes(kSignature, sizeof kSignature);

// Marks a file as this program's database; writing it makes SQLite write page 1.
constexpr int kApplicationId = 0x54574B31;

db::Connection& sharedConnection() {
  if (!Frmdataconn) throw db::Error(QStringLiteral("数据库连接尚未建立"));
  return Frmdataconn->adoConn;
}

// Equal size and equal bytes from `from` on.
bool sameContent(const QString& a, const QString& b, qint64 from) {
  QFile fa(a), fb(b);
  if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly)) return false;
  if (fa.size() != fb.size() || !fa.seek(from) || !fb.seek(from)) return false;
  constexpr qint64 kChunk = 1 << 20;
  while (!fa.atEnd()) {
    const QByteArray x = fa.read(kChunk);
    const QByteArray y = fb.read(kChunk);
    if (x.isEmpty() || x != y) return false;
  }
  return fb.atEnd();
}

QByteArray firstBytes(const QString& path, qint64 count) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.read(count);
}

// A plain file with at least one byte.
bool hasContent(const QString& path) {
  const QFileInfo info(path);
  return info.isFile() && info.size() > 0;
}

// What a file holds, as far as the start-up cares.
enum class FileKind {
  Program,  // a sound database holding tables of this program
  Empty,    // a database without any table (a new file whose tables were never made)
  Foreign,  // a database of another program
  Damaged,  // a database the engine reports damaged
  NotADatabase,
  Unknown  // could not be looked at (held by another opener): left to the normal start
};

quint32 bigEndian(const QByteArray& bytes, int at, int size) {
  quint32 value = 0;
  for (int i = 0; i < size; ++i) value = (value << 8) | quint8(bytes[at + i]);
  return value;
}

// The header records how many pages the file has (when its "valid for" counter matches
// the change counter): a file shorter than that lost its end. `header` is its first 100 bytes.
bool cutShort(const QString& path, const QByteArray& header) {
  if (header.size() < 100) return true;
  const quint32 rawPageSize = bigEndian(header, 16, 2);
  const qint64 pageSize = rawPageSize == 1 ? 65536 : rawPageSize;
  const quint32 pages = bigEndian(header, 28, 4);
  const bool sizeValid = bigEndian(header, 92, 4) == bigEndian(header, 24, 4) && pages > 0;
  return sizeValid && QFileInfo(path).size() < pageSize * pages;
}

FileKind kindOf(const QString& path, bool check) {
  // The 100-byte header holds both the signature and the page count.
  const QByteArray header = firstBytes(path, 100);
  if (!header.startsWith(kSignatureBytes)) return FileKind::NotADatabase;
  if (cutShort(path, header)) return FileKind::Damaged;
  try {
    db::Connection probe;
    probe.setExclusive(false);
    probe.setDatabasePath(path);
    probe.open();
    if (check && !probe.quickCheck()) return FileKind::Damaged;
    const QStringList tables = probe.tableNames();
    if (tables.isEmpty()) return FileKind::Empty;
    // Any table of ours will do: a file of an older release lacks some.
    for (const schema::Table& t : schema::tables())
      if (tables.contains(t.name, Qt::CaseInsensitive)) return FileKind::Program;
    return FileKind::Foreign;
  } catch (const db::Error& e) {
    return e.isDamage() ? FileKind::Damaged : FileKind::Unknown;
  }
}

// The scratch copy of a repair: it must now be a sound database.
bool opensAndPassesQuickCheck(const QString& path) {
  try {
    db::Connection probe;
    probe.setExclusive(false);
    probe.setDatabasePath(path);
    probe.open();
    return probe.quickCheck();
  } catch (const db::Error&) {
    return false;  // no repair: the file stays as it was, and its start says what it is
  }
}

QString latinUpper(const QString& s) {
  QString out = s;
  for (QChar& c : out)
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 'a' + 'A');
  return out;
}

bool lookUpTable(db::Connection& conn, const QString& table) {
  const QString wanted = latinUpper(table);
  for (const QString& name : conn.tableNames())
    if (latinUpper(name) == wanted) return true;
  return false;
}

void insertDefaultRowsWhenEmpty(db::Connection& conn, const QString& table) {
  if (conn.scalar(QStringLiteral("select 1 from %1 limit 1").arg(table)).isValid()) return;
  // One INSERT per row, so the counter ids follow the listed order.
  if (table.compare(QLatin1String("cydx"), Qt::CaseInsensitive) == 0) {
    for (const QString& text : schema::cydxDefaultRows())
      conn.execute(QStringLiteral("insert into cydx (短信内容) values (?)"), {text});
  } else {
    for (const schema::ItemRow& row : schema::hdmcDefaultRows())
      conn.execute(QStringLiteral("insert into hdmc (活动类型, 活动名称) values (?, ?)"),
                   {row.type, row.name});
  }
}

bool containsIgnoringCase(const QStringList& names, const QString& name) {
  return names.contains(name, Qt::CaseInsensitive);
}

QStringList fieldNames(db::Connection& conn, const QString& table) {
  QStringList names;
  for (const db::ColumnInfo& c : conn.columns(table)) names << c.name;
  return names;
}

void runColumnChecks(db::Connection& conn, const schema::UpgradeStep& step) {
  // The names are read once, before any of the table's commands.
  const QStringList names = fieldNames(conn, step.table);
  for (const schema::ColumnCheck& check : step.checks) {
    const bool present = containsIgnoringCase(names, check.column);
    const bool run = check.kind == schema::ColumnCheck::AlterWhenPresent ? present : !present;
    if (!run) continue;
    conn.execute(check.command);
    for (const QString& fix : check.fixes) conn.execute(fix);
  }
}

}  // namespace

QString ConnectionString(const QString& databasePath) {
  return QString::asprintf(kConnectionStringFormat, databasePath.toUtf8().constData(), kDatabasePassword);
}

QString DatabaseFilePath() { return programFile(QString::fromLatin1(kDatabaseFileName)); }

bool CreateDatabaseFile() {
  const QString file = DatabaseFilePath();
  const QString legacy = programFile(QString::fromLatin1(kLegacyFileName));
  if (hasContent(file) || QFileInfo(file).isDir()) return false;
  // A rename, never a copy, and only of a file this version can work on: an old Jet file
  // keeps its name and its bytes.
  if (hasContent(legacy) && kindOf(legacy, true) == FileKind::Program && renameReplacing(legacy, file))
    return false;

  // Built under another name and renamed into place, so dbOffice.db never exists as an
  // empty or half-written file.
  const QString building = file + QStringLiteral(".new");
  QFile::remove(building);
  {
    const QByteArray name = QFile::encodeName(building);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw db::Error(QStringLiteral("无法创建数据库文件: ") + file);
    ::close(fd);
  }
  try {
    db::Connection conn;
    conn.setDatabasePath(building);
    conn.executeNative(QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId));
    conn.close();
  } catch (...) {
    QFile::remove(building);
    throw;
  }
  if (!syncFile(building) || !renameReplacing(building, file)) {
    QFile::remove(building);
    throw db::Error(QStringLiteral("无法创建数据库文件: ") + file);
  }
  return true;
}

bool RepairJetHeader(const QString& path) {
  QFile f(path);
  if (!f.exists()) return true;
  if (!f.open(QIODevice::ReadWrite)) return false;
  const QByteArray head = f.read(kSignatureBytes.size());
  if (head.size() < kSignatureBytes.size()) return true;  // too short to be a database
  if (head == kSignatureBytes) return true;
  if (!f.seek(0) || f.write(kSignatureBytes) != kSignatureBytes.size() || !f.flush()) return false;
  return ::fsync(f.handle()) == 0;
}

// The repair goes through a scratch copy that is checked at every step:
//  1. any stale scratch file is deleted first (it is never copied anywhere);
//  2. an intact or too short file is left as it is, not even rewritten;
//  3. the file is copied to the scratch name and the copy compared with it byte by byte;
//  4. the copy is repaired, and must now start with the signature and otherwise still
//     equal the file;
//  5. only then does it replace the file, by an atomic rename.
// When any step fails, the scratch copy is deleted and the file stays as it was.
bool RepairHeaderThroughScratch(const QString& file, const QString& scratch) {
  QFile::remove(scratch);
  if (!QFileInfo::exists(file)) return true;
  const QByteArray head = firstBytes(file, kSignatureBytes.size());
  if (head.size() < kSignatureBytes.size() || head == kSignatureBytes) return true;
  if (QFileInfo::exists(scratch)) return false;  // could not be cleared (a folder, say)

  const auto fail = [&] {
    QFile::remove(scratch);
    return false;
  };
  if (!QFile::copy(file, scratch) || !makePrivate(scratch) || !sameContent(file, scratch, 0)) return fail();
  if (!RepairJetHeader(scratch)) return fail();
  if (firstBytes(scratch, kSignatureBytes.size()) != kSignatureBytes || !sameContent(file, scratch, 16))
    return fail();
  // Only a file that is otherwise a sound database gets the signature back.
  if (!opensAndPassesQuickCheck(scratch)) return fail();
  QFile::remove(scratch + QStringLiteral("-journal"));
  if (!syncFile(scratch) || !renameReplacing(scratch, file)) return fail();
  return true;
}

QString DamagedFileMessage(const QString& path) {
  return QStringLiteral(
             "数据库文件已损坏：%1\n\n本次运行不再写入任何数据。请用菜单 数据管理 中的 数据还原 "
             "换回最近的备份。")
      .arg(QDir::toNativeSeparators(path));
}

bool CheckTableExists(const QString& table) {
  db::Connection& conn = sharedConnection();
  conn.open();
  bool found = false;
  try {
    found = lookUpTable(conn, table);
  } catch (...) {
    conn.close();
    throw;
  }
  conn.close();
  return found;
}

bool TableExists(const QString& table) { return lookUpTable(sharedConnection(), table); }

void CreateAllTables() {
  db::Connection& conn = sharedConnection();
  conn.open();
  {
    db::Transaction tx(conn);
    for (const schema::Table& t : schema::tables()) conn.execute(t.createSql);
    insertDefaultRowsWhenEmpty(conn, QStringLiteral("cydx"));
    insertDefaultRowsWhenEmpty(conn, QStringLiteral("hdmc"));
    tx.commit();
  }
  conn.close();
}

void UpgradeDatabase() {
  db::Connection& conn = sharedConnection();
  conn.open();
  {
    // One transaction: a start that fails half-way leaves the file as it was, and the
    // next start runs the whole upgrade again. Inside it the table look-up keeps the
    // connection open (closing it would end the transaction).
    db::Transaction tx(conn);
    for (const schema::MissingTable& m : schema::upgradeCreatedTables())
      if (!lookUpTable(conn, m.soughtAs)) conn.execute(schema::createSql(m.table));
    for (const schema::UpgradeStep& step : schema::upgradeSteps()) {
      if (step.kind == schema::UpgradeStep::DefaultRows)
        insertDefaultRowsWhenEmpty(conn, step.table);
      else
        runColumnChecks(conn, step);
    }
    tx.commit();
  }
  conn.close();
}

namespace {

QString notOursMessage(const QString& path) {
  return QStringLiteral(
             "文件 %1 不是本程序的数据库文件，程序没有改动它。\n\n请把它移出程序文件夹 %2"
             "（程序下次启动时会新建一个空的数据库），或在它的位置放回一个备份。")
      .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(programFolder()));
}

QString legacyMessage(const QString& legacy, const QString& file) {
  return QStringLiteral("旧版本的数据文件 %1 不能被本版本读取，它保持原样。\n\n程序已新建一个空的数据库 %2。")
      .arg(QDir::toNativeSeparators(legacy), QDir::toNativeSeparators(file));
}

QString heldElsewhereMessage(const QString& path) {
  return QStringLiteral(
             "数据库文件 %1 正被另一个程序使用，本程序不能打开它。\n\n请关闭正在使用它的程序"
             "（也可能是本程序在另一个窗口或另一个用户下运行），然后再启动本程序。")
      .arg(QDir::toNativeSeparators(path));
}

QString readOnlyFileMessage(const QString& path) {
  return QStringLiteral(
             "数据库文件 %1 "
             "是只读的：本次运行只能查看数据，不能保存任何改动。\n\n请允许当前用户写入这个文件，"
             "然后再启动本程序。")
      .arg(QDir::toNativeSeparators(path));
}

QString readOnlyFolderMessage() {
  return QStringLiteral(
             "程序文件夹 %1 不能写入：数据、设置和备份都无法保存。\n\n请把程序放到可以写入的文件夹，"
             "或允许当前用户写入这个文件夹。")
      .arg(QDir::toNativeSeparators(programFolder()));
}

}  // namespace

StartState PrepareDatabase() {
  if (!Frmdataconn) Frmdataconn = new TFrmdataconn(QCoreApplication::instance());
  db::Connection& conn = Frmdataconn->adoConn;
  conn.close();

  const QString file = DatabaseFilePath();
  const QString legacy = programFile(QString::fromLatin1(kLegacyFileName));
  conn.setConnectionString(ConnectionString(file));
  conn.setDatabasePath(file);  // a folder name holding ';' would cut the text short
  // The message waits for the event loop: damage is often met in the middle of building or
  // showing a window, where a modal box would run the loop inside half-done work.
  conn.watchDamage(DamagedFileMessage(file), [](db::Connection& damaged) {
    const QString message = DamagedFileMessage(damaged.databasePath());
    QTimer::singleShot(0, QCoreApplication::instance(), [message] { notice::tell(message); });
  });
  backup::RemoveLeftovers(programFolder());
  backup::RemoveRecordedScratch();
  bool writable =
      folderWritable(programFolder()) && (!QFileInfo(file).isFile() || QFileInfo(file).isWritable());
  if (!writable) {
    notice::tell(folderWritable(programFolder()) ? readOnlyFileMessage(file) : readOnlyFolderMessage());
    if (!hasContent(file)) return StartState::Unusable;
  }

  const bool hadLegacy = !hasContent(file) && hasContent(legacy);
  const bool created = CreateDatabaseFile();
  if (created && hadLegacy) notice::tell(legacyMessage(legacy, file));
  RepairHeaderThroughScratch(file, programFile(QString::fromLatin1(kScratchFileName)));

  bool createTables = created;
  switch (created ? FileKind::Empty : kindOf(file, kQuickCheckAtStart)) {
    case FileKind::NotADatabase:
    case FileKind::Foreign:
      notice::tell(notOursMessage(file));
      return StartState::Unusable;
    case FileKind::Damaged:
      conn.reportDamage();  // the message; nothing is written from here on
      return StartState::ReadOnly;
    case FileKind::Empty:
      createTables = true;
      break;
    case FileKind::Program:
    case FileKind::Unknown:
      break;
  }

  try {
    conn.open();
  } catch (const db::Error& e) {
    if (e.isDamage()) return StartState::ReadOnly;  // told by the connection
    if (e.isBusy()) {
      notice::tell(heldElsewhereMessage(file));
      return StartState::Unusable;
    }
    notice::tell(QStringLiteral("数据库打开出错!"));
  }
  // The system may refuse the file's writing where its permissions did not say so (the
  // engine opened it for reading only): told as a read-only file, and read.
  if (writable && conn.isReadOnly()) {
    notice::tell(readOnlyFileMessage(file));
    writable = false;
  }
  try {
    if (createTables)
      CreateAllTables();
    else
      UpgradeDatabase();
  } catch (const db::Error& e) {
    if (e.isDamage()) return StartState::ReadOnly;
    if (writable) throw;
    // Already told: the folder or the file cannot be written. The data can still be read.
  }
  return conn.isDamaged() ? StartState::ReadOnly : StartState::Ready;
}
