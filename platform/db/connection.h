#pragma once
// The one way the program reaches its database file. A connection opens lazily (the
// first command or query opens it), holds the file exclusively while open, registers
// the SQL functions the program relies on, and turns every engine error into db::Error.
// A connection, and the queries over it, are used by one thread at a time. A file that
// cannot be written (a full disk, read-only, a failing disk) is said in Chinese, naming the
// file (db::Error::forFile).

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "platform/db/error.h"

namespace progress {
class Progress;
}

struct sqlite3;
struct sqlite3_stmt;

namespace db {

using Params = QVariantList;

// The engine's version as one number: 3043000 for 3.43.0.
int engineVersionNumber();

struct ColumnInfo {
  QString name;
  QString declaredType;
  bool primaryKey = false;
};

class Connection {
 public:
  Connection() = default;
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // The connection text keeps the form the program has always used; its
  // "Data Source=" names the file. The password part means nothing to this engine.
  void setConnectionString(const QString& text);
  QString connectionString() const { return connectionString_; }
  void setDatabasePath(const QString& path);
  QString databasePath() const { return path_; }

  // Exclusive (the default): while open, no other opener can read or write the file.
  void setExclusive(bool exclusive) { exclusive_ = exclusive; }
  // Read-only: the file is opened for reading alone and never exclusively, so other
  // programs may read it meanwhile; a transaction (begin) is a read transaction, which
  // keeps one view of the file until it ends. Takes effect at the next opening.
  void setReadOnly(bool readOnly) { readOnly_ = readOnly; }

  // Runs before the connection is closed and before a statement that fails while another
  // one still reads on the connection (DROP, ALTER, VACUUM, DETACH), so that results read
  // in steps (db::Query) are read to their end first. One hook for the program.
  static void setBeforeReadersMustEnd(std::function<void(Connection&)> hook);

  void open();  // throws db::Error when the file cannot be opened or is held elsewhere
  void close();
  bool isOpen() const { return handle_ != nullptr; }
  // Open on a file the system lets this program read but not write: every write is
  // refused with a message saying the file is read-only.
  bool isReadOnly() const;
  sqlite3* handle();  // opens when closed

  // Runs one statement with bound values, no result. Table definitions written with the
  // classic column types (counter, varchar(n), bit, datetime, FLOAT, memo) are
  // translated to the storage rules first.
  void execute(const QString& sql, const Params& params = {});
  // Runs SQLite's own SQL as written, with no translation.
  void executeNative(const QString& sql, const Params& params = {});
  // First column of the first row, or an invalid QVariant when there is no row.
  QVariant scalar(const QString& sql, const Params& params = {});
  // The first column of every row as text (numbers in the shortest form, NULL as ""),
  // leaving out blank rows when asked (pick lists).
  enum class Blanks { Keep, Skip };
  QStringList textColumn(const QString& sql, const Params& params = {}, Blanks blanks = Blanks::Keep);
  int changes();
  // Rows changed on this connection since it opened (every statement, temp tables too):
  // equal counts mean nothing was written in between.
  qint64 totalChanges();
  qint64 lastInsertId();

  // Damage: when the engine reports the file damaged or not a database (SQLITE_CORRUPT,
  // SQLITE_NOTADB), or quickCheck() fails, the connection refuses every write from then on
  // for the rest of its life (reopenings too): statements that would change the file
  // throw db::Error carrying the damage message. `onDamage` runs once, at the first
  // report; errors raised for the damage carry `message` (the engine's own text when
  // none is set).
  void watchDamage(const QString& message, std::function<void(Connection&)> onDamage);
  bool isDamaged() const { return damaged_; }
  void reportDamage();
  // SQLite's PRAGMA quick_check; false (after reportDamage) when it finds anything wrong
  // or the engine reports damage while checking. Other engine errors are thrown.
  bool quickCheck();

  // Writes a consistent copy of the whole database to `path` through the engine's
  // online backup; a file already at `path` is removed first (callers write to a scratch
  // name and rename). Refused inside a transaction, whose changes are not committed yet.
  // The copy is created readable and writable by its owner only.
  // The copy goes a few megabytes at a time, telling `progress` after each; false when
  // the user stopped it (what was written at `path` is then incomplete).
  // Throws db::Error; a failed copy may leave a partial file at `path`.
  bool backupTo(const QString& path, progress::Progress* progress = nullptr);

  QStringList tableNames();            // user tables, system tables left out
  bool hasTable(const QString& name);  // letter case ignored
  QList<ColumnInfo> columns(const QString& table);

  // Transactions nest: the outermost is a real transaction, inner ones savepoints.
  void begin();
  void commit();
  void rollback();
  int transactionDepth() const { return depth_; }

 private:
  friend class Statement;
  void openHandle();
  [[noreturn]] void fail(int code);
  QString damagedWriteMessage() const;
  void refuseWriteWhenDamaged(sqlite3_stmt* statement);

  QString connectionString_;
  QString path_;
  bool exclusive_ = true;
  bool readOnly_ = false;
  sqlite3* handle_ = nullptr;
  int depth_ = 0;
  bool damaged_ = false;
  QString damageMessage_;
  std::function<void(Connection&)> onDamage_;
};

// Commits on commit(), rolls back when it goes out of scope without one.
class Transaction {
 public:
  explicit Transaction(Connection& conn) : conn_(conn) { conn_.begin(); }
  ~Transaction();
  void commit();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

 private:
  Connection& conn_;
  bool done_ = false;
};

// A prepared statement with bound values; used by the layer and by Query. Code above the
// layer binds and reads it through TypedStatement (platform/db/typed_statement.h).
class Statement {
 public:
  Statement(Connection& conn, const QString& sql, const Params& params = {});
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool step();  // true while a row is available
  // Makes the statement ready to run again from the start with other values (a write
  // repeated for many rows is prepared once).
  void rebind(const Params& params);
  sqlite3_stmt* handle() const { return stmt_; }

 protected:
  // Throws the engine's error for `code` as db::Error.
  [[noreturn]] void fail(int code);
  QString damagedWriteMessage() const;

 private:
  void bind(const Params& params);
  Connection& conn_;
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace db
