#include "core/database.h"

#include "core/dataconn.h"
#include "core/messages.h"
#include "core/programfolder.h"
#include "core/schema.h"
#include "platform/db/connection.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

const char kConnectionStringFormat[] =
    "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%s;Jet OLEDB:Database Password=%s;"
    "Mode=Share Deny Read|Share Deny Write; ";
const char kDatabasePassword[] = "40963157";
const char kDatabaseFileName[] = "dbOffice.db";
const char kLegacyFileName[] = "dbOffice.mdb";
const char kScratchFileName[] = "temp.db";

namespace {

constexpr char kSignature[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
const QByteArray kSignatureBytes(kSignature, sizeof kSignature);

// Marks a file as this program's database; writing it makes SQLite write page 1.
constexpr int kApplicationId = 0x54574B31;

db::Connection& sharedConnection() {
  if (!Frmdataconn) throw db::Error(QStringLiteral("数据库连接尚未建立"));
  return Frmdataconn->adoConn;
}

bool renameFile(const QString& from, const QString& to) {
  return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool syncFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  return ::fsync(f.handle()) == 0;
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
      conn.execute(QStringLiteral("insert into hdmc (活动类型, 活动名称) values (?, ?)"), {row.type, row.name});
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
  if (QFileInfo::exists(legacy)) {
    // A rename, never a copy; when dbOffice.db exists too, both files stay as they are.
    if (!QFileInfo::exists(file)) renameFile(legacy, file);
    return false;
  }
  if (QFileInfo::exists(file)) return false;

  // Built under another name and renamed into place, so dbOffice.db never exists as an
  // empty or half-written file.
  const QString building = file + QStringLiteral(".new");
  QFile::remove(building);
  {
    QFile f(building);
    if (!f.open(QIODevice::WriteOnly)) throw db::Error(QStringLiteral("无法创建数据库文件: ") + file);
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
  if (!syncFile(building) || !renameFile(building, file)) {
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
  if (!QFile::copy(file, scratch) || !sameContent(file, scratch, 0)) return fail();
  if (!RepairJetHeader(scratch)) return fail();
  if (firstBytes(scratch, kSignatureBytes.size()) != kSignatureBytes || !sameContent(file, scratch, 16))
    return fail();
  if (!syncFile(scratch) || !renameFile(scratch, file)) return fail();
  return true;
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
      if (step.kind == schema::UpgradeStep::DefaultRows) insertDefaultRowsWhenEmpty(conn, step.table);
      else runColumnChecks(conn, step);
    }
    tx.commit();
  }
  conn.close();
}

void PrepareDatabase() {
  if (!Frmdataconn) Frmdataconn = new TFrmdataconn(QCoreApplication::instance());
  db::Connection& conn = Frmdataconn->adoConn;
  conn.close();

  const bool created = CreateDatabaseFile();
  const QString file = DatabaseFilePath();
  RepairHeaderThroughScratch(file, programFile(QString::fromLatin1(kScratchFileName)));

  conn.setConnectionString(ConnectionString(file));
  conn.setDatabasePath(file);  // a folder name holding ';' would cut the text short
  try {
    conn.open();
  } catch (const db::Error&) {
    msg::notice(nullptr, QStringLiteral("数据库打开出错!"));
  }
  if (created) CreateAllTables();
  else UpgradeDatabase();
}
