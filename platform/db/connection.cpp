/*
 * Wraps one SQLite handle: Connection opens the file lazily through handle() or open(), and each
 * Statement prepares, binds and steps on that handle, passing any failing code back to
 * Connection::fail, which throws db::Error. Damage is state kept on the connection. A corrupt or
 * not-a-database code, or a failed quickCheck, sets damaged_, puts the engine in query-only mode
 * and runs the damage hook once. After that, Statement refuses any statement that would write.
 * Transactions nest through depth_: BEGIN at depth 0, numbered savepoints inside it. One
 * process-wide hook lets open readers finish before a close or a schema change.
 */
#include "platform/db/connection.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>

#include "platform/db/storage_rules.h"
#include "platform/db/value.h"
#include "platform/decimal.h"
#include "platform/progress.h"

namespace db {

namespace {

// Extended result codes are switched on when the handle opens, so the primary code is the low
// byte: SQLITE_CORRUPT_INDEX still counts as SQLITE_CORRUPT.
bool isDamageCode(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

}  // namespace

Connection::~Connection() { close(); }

void Connection::setConnectionString(const QString& text) {
  connectionString_ = text;
  // Takes the text after Data Source= up to the next semicolon, in any letter case. With no match
  // the path becomes empty, and opening then throws.
  static const QRegularExpression source(QStringLiteral("Data Source=([^;]*)"),
                                         QRegularExpression::CaseInsensitiveOption);
  const auto m = source.match(text);
  setDatabasePath(m.hasMatch() ? m.captured(1).trimmed() : QString());
}

void Connection::setDatabasePath(const QString& path) {
  // Only a different path closes the handle and clears damage. Setting the same path again keeps
  // both.
  if (path != path_) {
    close();
    damaged_ = false;  // damage belongs to a file
  }
  path_ = path;
}

void Connection::fail(int code) {
  // With a handle, sqlite3_errmsg gives the text of the last failure. Without one, only the code's
  // generic text is available.
  const QString message =
      handle_ ? QString::fromUtf8(sqlite3_errmsg(handle_)) : QString::fromUtf8(sqlite3_errstr(code));
  if (isDamageCode(code)) {
    reportDamage();
    throw Error(damageMessage_.isEmpty() ? message : damageMessage_, code);
  }
  // Met damage turned the engine read-only: a write is refused for the damage, not for
  // the file's permissions.
  if (damaged_ && (code & 0xff) == SQLITE_READONLY) throw Error::damage(damagedWriteMessage());
  throw Error::forFile(code, message, path_);
}

QString Connection::damagedWriteMessage() const {
  return damageMessage_.isEmpty() ? QStringLiteral("数据库文件已损坏，不能写入: ") + path_ : damageMessage_;
}

void Connection::watchDamage(const QString& message, std::function<void(Connection&)> onDamage) {
  damageMessage_ = message;
  onDamage_ = std::move(onDamage);
}

void Connection::reportDamage() {
  // Only the first report sets query_only and runs onDamage_.
  if (damaged_) return;
  damaged_ = true;
  // Beside our own check in Statement: the engine itself refuses any change from now on.
  if (handle_) sqlite3_exec(handle_, "PRAGMA query_only=1", nullptr, nullptr, nullptr);
  if (onDamage_) onDamage_(*this);
}

bool Connection::quickCheck() {
  // A file already known to be damaged is not checked again.
  if (damaged_) return false;
  try {
    QStringList found = textColumn(QStringLiteral("PRAGMA quick_check"));
    // quick_check returns the single row "ok" when it finds nothing; any other rows describe
    // problems.
    if (found == QStringList{QStringLiteral("ok")}) return true;
  } catch (const Error& e) {
    // Non-damage errors propagate; a damage error falls through to the report below.
    if (!e.isDamage()) throw;
  }
  reportDamage();
  return false;
}

void Connection::refuseWriteWhenDamaged(sqlite3_stmt* statement) {
  // Statements that only read still run on a damaged file.
  if (!damaged_ || sqlite3_stmt_readonly(statement)) return;
  throw Error::damage(damagedWriteMessage());
}

void Connection::open() {
  if (handle_) return;
  openHandle();
}

void Connection::openHandle() {
  if (path_.isEmpty()) throw Error(QStringLiteral("未指定数据库文件"));
  // The open flags carry no SQLITE_OPEN_CREATE, so a missing file is refused here, with its path
  // in the message.
  if (!QFileInfo::exists(path_)) throw Error(QStringLiteral("找不到数据库文件: ") + path_);
  sqlite3* h = nullptr;
  const QByteArray file = path_.toUtf8();
  const int mode = readOnly_ ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
  // NOMUTEX leaves out the engine's per-call locking, since one thread at a time uses the
  // connection.
  int rc = sqlite3_open_v2(file.constData(), &h, mode | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    const QString message = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString::fromUtf8(sqlite3_errstr(rc));
    // sqlite3_open_v2 may return a handle even on failure, so it is closed here; closing null is
    // harmless.
    sqlite3_close(h);
    throw Error::forFile(rc, message, path_);
  }
  sqlite3_extended_result_codes(h, 1);
  // A zero busy timeout makes a locked file fail at once instead of waiting.
  sqlite3_busy_timeout(h, 0);
  handle_ = h;
  registerFunctions(h);
  try {
    // A damaged cell is reported as damage when read, before it can mislead a write.
    executeNative(QStringLiteral("PRAGMA cell_size_check=ON"));
    // query_only lasts only as long as one handle, so a reopened damaged file sets it again.
    if (damaged_) executeNative(QStringLiteral("PRAGMA query_only=1"));
    if (exclusive_ && !readOnly_) {
      executeNative(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
      // Taking the write lock once keeps it for as long as the connection stays open.
      // A damaged file, or one the system lets us read only, is only read: the first read
      // takes the lock then, and every write is refused with the reason.
      if (!damaged_ && !isReadOnly()) {
        // In exclusive locking mode, the COMMIT that follows does not release the lock that BEGIN
        // EXCLUSIVE took.
        executeNative(QStringLiteral("BEGIN EXCLUSIVE"));
        executeNative(QStringLiteral("COMMIT"));
      }
    }
    // Reads the schema, so a damaged file is refused here and not at some later query.
    scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
  } catch (...) {
    // Any failure during setup closes the handle and clears handle_, so the next call tries a
    // fresh open.
    sqlite3_close(handle_);
    handle_ = nullptr;
    throw;
  }
}

namespace {
std::function<void(Connection&)>& readersMustEnd() {
  static std::function<void(Connection&)> hook;
  return hook;
}

bool needsNoReaders(const QByteArray& sql) {
  // After leading blanks, seven upper-cased characters are enough to hold each of the four words.
  const QByteArray word = sql.trimmed().left(7).toUpper();
  return word.startsWith("DROP") || word.startsWith("ALTER") || word.startsWith("VACUUM") ||
         word.startsWith("DETACH");
}
}  // namespace

void Connection::setBeforeReadersMustEnd(std::function<void(Connection&)> hook) {
  // The hook is a function-local static: one for the whole program.
  readersMustEnd() = std::move(hook);
}

void Connection::close() {
  if (!handle_) return;
  // A reader that fails to read on (a damaged page) closes itself and says so where it
  // shows; the others are still read to their end, and the connection closes all the same
  // (a close that threw would end the program from a destructor).
  for (int reader = 0; readersMustEnd() && reader < 1000; ++reader) {
    // A throwing hook is logged and run again, up to 1000 times; the first run that returns ends
    // the loop.
    try {
      readersMustEnd()(*this);
      break;
    } catch (const Error& e) {
      qWarning().noquote() << "a list could not be read to its end:" << e.message();
    }
  }
  // sqlite3_close_v2 does not fail while statements are still unfinalized; the handle is freed
  // after the last one is finalized.
  sqlite3_close_v2(handle_);
  handle_ = nullptr;
  // Any open transaction ends with the handle, so the depth goes back to zero.
  depth_ = 0;
}

sqlite3* Connection::handle() {
  if (!handle_) openHandle();
  return handle_;
}

void Connection::execute(const QString& sql, const Params& params) {
  // Without parameters, runClassicDdl is tried first. A true result means the statement is done;
  // otherwise normaliseSql's text goes to the engine.
  if (params.isEmpty() && runClassicDdl(*this, sql)) return;
  executeNative(normaliseSql(sql), params);
}

void Connection::executeNative(const QString& sql, const Params& params) {
  Statement st(*this, sql, params);
  // Rows are stepped through and discarded, so a statement that returns rows still runs to its
  // end.
  while (st.step()) {
  }
}

QVariant Connection::scalar(const QString& sql, const Params& params) {
  Statement st(*this, sql, params);
  if (!st.step()) return {};
  sqlite3_stmt* s = st.handle();
  // The cell's storage class, not the column's declared type, picks the QVariant type.
  switch (sqlite3_column_type(s, 0)) {
    case SQLITE_INTEGER:
      return QVariant(qint64(sqlite3_column_int64(s, 0)));
    case SQLITE_FLOAT:
      return QVariant(sqlite3_column_double(s, 0));
    case SQLITE_TEXT:
      return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                                        sqlite3_column_bytes(s, 0)));
    case SQLITE_BLOB:
      return QVariant(
          QByteArray(static_cast<const char*>(sqlite3_column_blob(s, 0)), sqlite3_column_bytes(s, 0)));
    default:
      return QVariant();
  }
}

QStringList Connection::textColumn(const QString& sql, const Params& params, Blanks blanks) {
  QStringList out;
  Statement st(*this, sql, params);
  sqlite3_stmt* s = st.handle();
  while (st.step()) {
    switch (sqlite3_column_type(s, 0)) {
      case SQLITE_NULL:
        // NULL gives a null QString, which Skip removes like empty text.
        out << QString();
        break;
      case SQLITE_INTEGER:
        out << QString::number(sqlite3_column_int64(s, 0));
        break;
      case SQLITE_FLOAT:
        out << decimal::shortest(sqlite3_column_double(s, 0));
        break;
      default:
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                                 sqlite3_column_bytes(s, 0));
    }
    // Only an empty row is dropped; text made only of spaces is kept.
    if (blanks == Blanks::Skip && out.last().isEmpty()) out.removeLast();
  }
  return out;
}

// Asked of the open handle, so this is false while closed.
bool Connection::isReadOnly() const { return handle_ && sqlite3_db_readonly(handle_, "main") == 1; }

// changes, totalChanges and lastInsertId open the connection through handle() when it is closed.
int Connection::changes() { return sqlite3_changes(handle()); }

qint64 Connection::totalChanges() { return sqlite3_total_changes64(handle()); }

qint64 Connection::lastInsertId() { return sqlite3_last_insert_rowid(handle()); }

bool Connection::backupTo(const QString& path, progress::Progress* progress) {
  if (depth_ > 0) throw Error(QStringLiteral("事务进行中，不能复制数据库"));
  sqlite3* source = handle();
  // Only a regular file is removed. Anything else at the path makes the O_EXCL create below fail.
  if (QFileInfo(path).isFile() && !QFile::remove(path))
    throw Error::forFile(SQLITE_CANTOPEN, QStringLiteral("无法替换文件: ") + path, path);
  const QByteArray file = path.toUtf8();
  // Made here, so it is private from the first byte (the engine would make it 0644).
  const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  // O_EXCL fails when anything exists at the path, so no existing file is opened and overwritten.
  // The new empty file is closed and then opened by the engine.
  if (fd < 0) {
    // A full disk or a folder that takes no file says why; a missing folder, the name.
    const int code = errno == ENOSPC                                       ? SQLITE_FULL
                     : errno == EACCES || errno == EROFS || errno == EPERM ? SQLITE_CANTOPEN
                                                                           : 0;
    // Any other errno gives code 0.
    throw Error::forFile(code, QStringLiteral("无法创建文件: ") + path, path);
  }
  ::close(fd);
  sqlite3* target = nullptr;
  int rc = sqlite3_open_v2(file.constData(), &target, SQLITE_OPEN_READWRITE, nullptr);
  QString message;
  bool stopped = false;
  if (rc == SQLITE_OK) {
    sqlite3_backup* copy = sqlite3_backup_init(target, "main", source, "main");
    if (copy) {
      // With 4096-byte pages, for example, each step copies 4 MiB.
      constexpr int kPagesAStep = 1024;
      do {
        rc = sqlite3_backup_step(copy, kPagesAStep);
        if (rc == SQLITE_OK && progress) {
          const int total = sqlite3_backup_pagecount(copy);
          // Progress is given as copied pages out of total. A false return stops the loop after
          // this step.
          stopped = !progress->step(total - sqlite3_backup_remaining(copy), total);
        }
      } while (rc == SQLITE_OK && !stopped);
      sqlite3_backup_finish(copy);  // the step's code tells the outcome
      // SQLITE_DONE means every page was copied; a stop by the user shows only in the false
      // return.
      if (rc == SQLITE_DONE || stopped)
        rc = SQLITE_OK;
      else
        message = QString::fromUtf8(sqlite3_errstr(rc));
    } else {
      // A failed init leaves its error on the target handle.
      rc = sqlite3_errcode(target);
      message = QString::fromUtf8(sqlite3_errmsg(target));
    }
  } else {
    message = target ? QString::fromUtf8(sqlite3_errmsg(target)) : QString::fromUtf8(sqlite3_errstr(rc));
  }
  // The target is closed on every path. A failed close turns a good copy into an error but never
  // replaces an earlier one.
  if (sqlite3_close(target) != SQLITE_OK && rc == SQLITE_OK) {
    rc = SQLITE_ERROR;
    message = QStringLiteral("无法关闭备份文件");
  }
  if (rc != SQLITE_OK) {
    // A damage code marks this connection damaged before the throw.
    if (isDamageCode(rc)) reportDamage();
    throw Error::forFile(rc, message + QStringLiteral(": ") + path, path);
  }
  return !stopped;
}

QStringList Connection::tableNames() {
  QStringList names;
  // The escaped underscore matches a literal "sqlite_" prefix, not "sqlite" followed by any
  // character.
  Statement st(*this, QStringLiteral(
                          "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' "
                          "ESCAPE '\\' ORDER BY rowid"));
  while (st.step())
    names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.handle(), 0)));
  return names;
}

bool Connection::hasTable(const QString& name) {
  // Both sides are upper-cased, so "Orders" matches "ORDERS".
  const QString wanted = name.toUpper();
  for (const QString& t : tableNames())
    if (t.toUpper() == wanted) return true;
  return false;
}

QList<ColumnInfo> Connection::columns(const QString& table) {
  QList<ColumnInfo> out;
  Statement st(*this, QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?)"), {table});
  while (st.step()) {
    ColumnInfo c;
    c.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.handle(), 0)));
    c.declaredType = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.handle(), 1)));
    // pk is the column's 1-based place in the primary key, and 0 outside it.
    c.primaryKey = sqlite3_column_int(st.handle(), 2) > 0;
    out << c;
  }
  return out;
}

void Connection::begin() {
  // A writer uses BEGIN IMMEDIATE to take the write lock at once.
  if (depth_ == 0)
    executeNative(readOnly_ ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"));
  else
    executeNative(QStringLiteral("SAVEPOINT tw_%1").arg(depth_));
  ++depth_;
}

void Connection::commit() {
  if (depth_ == 0) return;
  // The depth drops only when the engine accepted the commit, so a failed commit is
  // still rolled back by the guard.
  if (depth_ == 1)
    executeNative(QStringLiteral("COMMIT"));
  else
    executeNative(QStringLiteral("RELEASE tw_%1").arg(depth_ - 1));
  --depth_;
}

void Connection::rollback() {
  if (depth_ == 0) return;
  // The depth drops before any statement runs, so a throwing rollback still removes this level.
  --depth_;
  // Without a handle, close has already ended the transaction.
  if (!handle_) return;
  if (depth_ == 0) {
    // Autocommit is back on when the engine has already ended the transaction; ROLLBACK is sent
    // only when one is still open.
    if (!sqlite3_get_autocommit(handle_)) executeNative(QStringLiteral("ROLLBACK"));
  } else {
    executeNative(QStringLiteral("ROLLBACK TO tw_%1").arg(depth_));
    // ROLLBACK TO undoes the changes but keeps the savepoint; RELEASE then removes it. Going from
    // depth 2, both name tw_1.
    executeNative(QStringLiteral("RELEASE tw_%1").arg(depth_));
  }
}

Transaction::~Transaction() {
  if (done_) return;
  // A destructor must not throw, so a failed rollback is swallowed here.
  try {
    conn_.rollback();
  } catch (...) {
  }
}

void Transaction::commit() {
  // done_ is set only after commit returns. A throwing commit leaves it false, so the destructor
  // rolls back.
  conn_.commit();
  done_ = true;
}

// ---------------------------------------------------------------------------

namespace {

void bindValue(sqlite3_stmt* st, int index, const QVariant& v) {
  const StoredValue s = storedValue(v);
  switch (s.type) {
    case CellType::Null:
      sqlite3_bind_null(st, index);
      return;
    case CellType::Integer:
      sqlite3_bind_int64(st, index, s.integer);
      return;
    case CellType::Real:
      sqlite3_bind_double(st, index, s.real);
      return;
    case CellType::Text:
      // SQLITE_TRANSIENT makes the engine copy the bytes, since s is destroyed when this function
      // returns.
      sqlite3_bind_text(st, index, s.bytes.constData(), int(s.bytes.size()), SQLITE_TRANSIENT);
      return;
    case CellType::Blob:
      sqlite3_bind_blob(st, index, s.bytes.constData(), int(s.bytes.size()), SQLITE_TRANSIENT);
      return;
  }
}

}  // namespace

Statement::Statement(Connection& conn, const QString& sql, const Params& params) : conn_(conn) {
  sqlite3* h = conn.handle();
  const QByteArray text = sql.toUtf8();
  // The hook runs before a schema-changing statement is prepared, so other readers on the
  // connection can finish first.
  if (readersMustEnd() && needsNoReaders(text)) readersMustEnd()(conn);
  const char* tail = nullptr;
  if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &stmt_, &tail) != SQLITE_OK)
    conn.fail(sqlite3_extended_errcode(h));
  // Blank text, or text that is only a comment, prepares to no statement.
  if (!stmt_) throw Error(QStringLiteral("空的SQL语句"));
  try {
    // Whether a statement writes is known only after it is prepared. The statement is finalized
    // before rethrowing, because the destructor does not run for a throwing constructor.
    conn.refuseWriteWhenDamaged(stmt_);
  } catch (...) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    throw;
  }
  // A second statement would silently not run: refuse it (blanks and comments may follow).
  const int rest = int(text.constData() + text.size() - tail);
  // Preparing the rest tells a real statement apart from trailing text: "SELECT 1; -- x" gives
  // SQLITE_OK with a null next.
  if (rest > 0 && QByteArray(tail, rest).trimmed().size() > 0) {
    sqlite3_stmt* next = nullptr;
    const int rc = sqlite3_prepare_v2(h, tail, rest, &next, nullptr);
    sqlite3_finalize(next);
    if (rc != SQLITE_OK || next) {
      sqlite3_finalize(stmt_);
      stmt_ = nullptr;
      throw Error(QStringLiteral("一次只能执行一条SQL语句: ") + sql);
    }
  }
  try {
    bind(params);
  } catch (...) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    throw;
  }
}

void Statement::bind(const Params& params) {
  const int expected = sqlite3_bind_parameter_count(stmt_);
  // The counts must match exactly: two ? marks with three values is refused.
  if (expected != params.size())
    throw Error(QStringLiteral("参数个数不符: 需要 %1 个, 给了 %2 个").arg(expected).arg(params.size()));
  // Parameters are 1-based, so params[0] binds to index 1.
  for (int i = 0; i < params.size(); ++i) bindValue(stmt_, i + 1, params[i]);
}

void Statement::rebind(const Params& params) {
  // reset rewinds the statement, and clear_bindings sets each parameter to NULL before the new
  // values are bound.
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
  bind(params);
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

bool Statement::step() {
  // Any code other than ROW or DONE goes to Connection::fail, which always throws.
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  conn_.fail(rc);
}

// Lets subclasses raise errors through the owning connection.
void Statement::fail(int code) { conn_.fail(code); }

int engineVersionNumber() { return sqlite3_libversion_number(); }

}  // namespace db
