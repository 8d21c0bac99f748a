#include "core/bulk_lines.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "platform/db/error.h"
#include "platform/db/query.h"

namespace bulklines {

namespace {

const QStringList kLineTables = {QStringLiteral("ypRk"), QStringLiteral("ypck"), QStringLiteral("ckdb")};

bool hasTable(db::Connection& conn, const QString& name) {
  return conn.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?"),
                     {name})
             .toInt() > 0;
}

// Whether the triggers that keep sums over `table` all stand aside for a LineWrite, and
// the file holds the set-wise forms that then keep those sums.
bool mayDefer(db::Connection& conn, const QString& table) {
  const QString sumTriggers = QStringLiteral(
      "SELECT count(*) FROM sqlite_master WHERE type='trigger' AND tbl_name=? COLLATE NOCASE AND sql LIKE "
      "'%sum\\_%' ESCAPE '\\'");
  const qint64 all = conn.scalar(sumTriggers, {table}).toLongLong();
  if (all == 0) return true;  // nothing is summed over the table
  const qint64 standing = conn.scalar(sumTriggers + QStringLiteral(" AND sql NOT LIKE ?"),
                                      {table, QStringLiteral("%") + kDeferredTable + QStringLiteral("%")})
                              .toLongLong();
  if (standing > 0) return false;
  // Every kind of sums kept over the table reads and applies set-wise; forms another
  // release wrote (other phases) leave the summing to the triggers.
  const QString owners =
      QStringLiteral("SELECT count(*) FROM (SELECT owner FROM %1 WHERE lines=? GROUP BY owner%2)")
          .arg(kFormsTable);
  const QString unfit =
      QStringLiteral(" HAVING sum(sign=%1)=0 OR sum(sign=%2)=0 OR sum(sign NOT IN (%1, %2))>0")
          .arg(kReadForms)
          .arg(kApplyForms);
  return conn.scalar(owners.arg(QString()), {table.toLower()}).toInt() > 0 &&
         conn.scalar(owners.arg(unfit), {table.toLower()}).toInt() == 0;
}

bool mayDefer(db::Connection& conn) {
  if (!hasTable(conn, kDeferredTable) || !hasTable(conn, kFormsTable)) return false;
  for (const QString& t : kLineTables)
    if (!mayDefer(conn, t)) return false;
  return true;
}

// The connections a LineWrite of this program holds open.
std::mutex openMutex;
std::set<const db::Connection*>& openWrites() {
  static std::set<const db::Connection*> open;
  return open;
}
}  // namespace

bool WriteOpen(const db::Connection& conn) {
  std::lock_guard lock(openMutex);
  return openWrites().count(&conn) > 0;
}

bool StrayDeferral(db::Connection& conn) {
  return hasTable(conn, kDeferredTable) &&
         conn.scalar(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 LIMIT 1)").arg(kDeferredTable))
                 .toInt() > 0;
}

void ClearDeferral(db::Connection& conn) {
  if (hasTable(conn, kDeferredTable)) conn.executeNative(QStringLiteral("DELETE FROM ") + kDeferredTable);
}

QString TriggerCondition() { return QStringLiteral("NOT EXISTS (SELECT 1 FROM %1)").arg(kDeferredTable); }

LineWrite::Open::Open(const db::Connection& conn) : conn_(conn) {
  std::lock_guard lock(openMutex);
  // One within another would count the inner one's lines twice.
  if (!openWrites().insert(&conn_).second)
    throw db::Error(QStringLiteral("批量写入记录时不能再开始另一次批量写入。"));
}

LineWrite::Open::~Open() {
  std::lock_guard lock(openMutex);
  openWrites().erase(&conn_);
}

LineWrite::LineWrite(db::Connection& conn) : conn_(conn), tx_(conn), open_(conn) {
  deferred_ = mayDefer(conn_);
  if (!deferred_) return;
  for (const QString& t : kLineTables)
    if (conn_.hasTable(t)) marks_[t.toLower()] = lastId(t);
  // Even standing aside, each trigger costs every line written a call; out of the way for
  // the write, they cost nothing. They are made again from their own text at the end.
  db::Query held(&conn_);
  held.open(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type='trigger' AND lower(tbl_name) IN "
                           "('yprk', 'ypck', 'ckdb') AND sql LIKE ? ORDER BY rowid"),
            {QStringLiteral("%") + kDeferredTable + QStringLiteral("%")});
  for (held.first(); !held.eof(); held.next()) {
    heldTriggers_ << held.field(1).asString();
    conn_.executeNative(QStringLiteral("DROP TRIGGER \"%1\"").arg(held.field(0).asString()));
  }
}

LineWrite::~LineWrite() = default;  // the transaction, and the triggers, roll back unless finished

qint64 LineWrite::lastId(const QString& table) {
  // A row inserted later gets a higher id than any the table ever held.
  const qint64 highest =
      conn_.scalar(QStringLiteral("SELECT coalesce(max(rowid),0) FROM ") + table).toLongLong();
  const qint64 counted =
      hasTable(conn_, QStringLiteral("sqlite_sequence"))
          ? conn_
                .scalar(QStringLiteral(
                            "SELECT coalesce(max(seq),0) FROM sqlite_sequence WHERE name=? COLLATE NOCASE"),
                        {table})
                .toLongLong()
          : 0;
  return std::max(highest, counted);
}

QStringList LineWrite::forms(const QString& table, int phase) {
  return conn_.textColumn(
      QStringLiteral("SELECT sql FROM %1 WHERE lines=? AND sign=? ORDER BY owner, seq").arg(kFormsTable),
      {table.toLower(), phase});
}

void LineWrite::read(const QString& table, int sign, const QString& rows) {
  for (QString sql : forms(table, kReadForms))
    conn_.executeNative(
        sql.replace(QStringLiteral("{rows}"), rows).replace(QStringLiteral("{sign}"), QString::number(sign)));
  read_.insert(table.toLower());
}

void LineWrite::readInserted() {
  for (auto& [table, mark] : marks_) {
    const qint64 now =
        conn_.scalar(QStringLiteral("SELECT coalesce(max(rowid),0) FROM ") + table).toLongLong();
    if (now <= mark) continue;
    read(table, +1, QStringLiteral("r.rowid>%1").arg(mark));
    mark = now;
  }
}

void LineWrite::readChosen(const QString& table, int sign, const QString& where, const db::Params& params) {
  if (!deferred_ || marks_.find(table.toLower()) == marks_.end()) return;
  readInserted();
  conn_.executeNative(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS bulk_rows (id INTEGER PRIMARY KEY)"));
  conn_.executeNative(QStringLiteral("DELETE FROM temp.bulk_rows"));
  conn_.executeNative(
      QStringLiteral("INSERT INTO temp.bulk_rows (id) SELECT rowid FROM %1 WHERE %2").arg(table, where),
      params);
  read(table, sign, QStringLiteral("r.rowid IN (SELECT id FROM temp.bulk_rows)"));
  conn_.executeNative(QStringLiteral("DELETE FROM temp.bulk_rows"));
}

void LineWrite::removing(const QString& table, const QString& where, const db::Params& params) {
  readChosen(table, -1, where, params);
}

void LineWrite::changed(const QString& table, const QString& where, const db::Params& params) {
  readChosen(table, +1, where, params);
}

void LineWrite::finish() {
  if (deferred_) {
    readInserted();
    for (const QString& table : read_)
      for (const QString& sql : forms(table, kApplyForms)) conn_.executeNative(sql);
    for (const QString& sql : heldTriggers_) conn_.executeNative(sql);
  }
  tx_.commit();
}

}  // namespace bulklines
