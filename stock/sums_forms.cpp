#include "stock/sums_forms.h"

#include "core/bulk_lines.h"

namespace sumsforms {

namespace {

QString joined(const QStringList& l) { return l.join(QStringLiteral(", ")); }

}  // namespace

QList<Form> SetWise(const Additive& a) {
  QList<Form> out;
  QStringList inner;
  for (int i = 0; i < a.keys.size(); ++i) inner << QStringLiteral("%1 AS %2").arg(a.keyOf[i], a.keys[i]);
  for (int i = 0; i < a.values.size(); ++i)
    inner << QStringLiteral("%1 AS %2").arg(a.valueOf[i], a.values[i]);
  const QString from = QStringLiteral("FROM %1 r WHERE {rows}").arg(a.lines);
  for (int sign : {1, -1}) {
    QStringList values, update;
    for (const QString& v : a.values) {
      values << (sign < 0 ? QStringLiteral("-") + v : v);
      update << QStringLiteral("%1=%1+excluded.%1").arg(v);
    }
    out << Form{a.lines.toLower(), sign,
                QStringLiteral("INSERT INTO %1 (%2, %3) SELECT %2, %4 FROM (SELECT %5 %6) WHERE true "
                               "ON CONFLICT (%2) DO UPDATE SET %7")
                    .arg(a.sums, joined(a.keys), joined(a.values), joined(values), joined(inner), from,
                         joined(update))};
  }
  out << Form{a.lines.toLower(), -1,
              QStringLiteral("DELETE FROM %1 WHERE %2<=0 AND (%3) IN (SELECT %4 %5)")
                  .arg(a.sums, a.values[0], joined(a.keys), joined(a.keyOf), from)};
  return out;
}

Form Statement(const QString& lines, int sign, const QString& sql) { return {lines.toLower(), sign, sql}; }

void WriteForms(db::Connection& conn, const QString& owner, const QList<Form>& forms) {
  db::Transaction tx(conn);
  conn.executeNative(
      QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (x INTEGER)").arg(bulklines::kDeferredTable));
  conn.executeNative(QStringLiteral("DELETE FROM ") + bulklines::kDeferredTable);
  conn.executeNative(
      QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (owner TEXT NOT NULL, lines TEXT NOT NULL, "
                     "sign INTEGER NOT NULL, seq INTEGER NOT NULL, sql TEXT NOT NULL, PRIMARY "
                     "KEY (owner, lines, sign, seq)) WITHOUT ROWID")
          .arg(bulklines::kFormsTable));
  DropForms(conn, owner);
  int seq = 0;
  for (const Form& f : forms)
    conn.executeNative(QStringLiteral("INSERT INTO %1 (owner, lines, sign, seq, sql) VALUES (?, ?, ?, ?, ?)")
                           .arg(bulklines::kFormsTable),
                       {owner, f.lines, f.sign, ++seq, f.sql});
  tx.commit();
}

void DropForms(db::Connection& conn, const QString& owner) {
  if (conn.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?"),
                  {QString::fromLatin1(bulklines::kFormsTable)})
          .toInt() == 0)
    return;
  conn.executeNative(QStringLiteral("DELETE FROM %1 WHERE owner=?").arg(bulklines::kFormsTable), {owner});
}

bool StandAside(db::Connection& conn, const QString& owner, const QStringList& triggers) {
  const QString marks = QStringList(QList<QString>(triggers.size(), QStringLiteral("?"))).join(u',');
  db::Params params(triggers.begin(), triggers.end());
  params << QStringLiteral("%") + bulklines::kDeferredTable + QStringLiteral("%");
  const int standing =
      conn.scalar(
              QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='trigger' AND name IN (%1) AND "
                             "sql LIKE ?")
                  .arg(marks),
              params)
          .toInt();
  if (standing != triggers.size()) return false;
  if (conn.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?"),
                  {QString::fromLatin1(bulklines::kFormsTable)})
          .toInt() == 0)
    return false;
  return conn.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE owner=?").arg(bulklines::kFormsTable),
                     {owner})
             .toInt() > 0;
}

namespace {
const QString kOverflowTable = QStringLiteral("sum_overflow");
bool hasOverflowTable(db::Connection& conn) {
  return conn.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?"),
                     {kOverflowTable})
             .toInt() > 0;
}
}  // namespace

const QString kOverflowDefinition =
    QStringLiteral("CREATE TABLE IF NOT EXISTS sum_overflow (owner TEXT PRIMARY KEY) WITHOUT ROWID");

QStringList OverflowWatch(const QString& owner, const QString& sums, const QStringList& values) {
  QStringList notWhole;
  for (const QString& v : values) notWhole << QStringLiteral("typeof(NEW.%1)<>'integer'").arg(v);
  QStringList out = {kOverflowDefinition};
  for (const QString& op : {QStringLiteral("insert"), QStringLiteral("update")})
    out << QStringLiteral(
               "CREATE TRIGGER IF NOT EXISTS %1_overflow_%2 AFTER %3 ON %1 FOR EACH ROW WHEN %4 BEGIN INSERT "
               "INTO "
               "%5 SELECT '%6' WHERE NOT EXISTS (SELECT 1 FROM %5 WHERE owner='%6'); END")
               .arg(sums, op, op.toUpper(), notWhole.join(QStringLiteral(" OR ")), kOverflowTable, owner);
  return out;
}

bool Overflowed(db::Connection& conn) {
  return hasOverflowTable(conn) &&
         conn.scalar(QStringLiteral("SELECT count(*) FROM ") + kOverflowTable).toInt() > 0;
}

void ClearOverflow(db::Connection& conn, const QString& owner) {
  conn.executeNative(kOverflowDefinition);
  conn.executeNative(QStringLiteral("DELETE FROM %1 WHERE owner=?").arg(kOverflowTable), {owner});
}

void MarkOverflow(db::Connection& conn, const QString& owner) {
  conn.executeNative(kOverflowDefinition);
  conn.executeNative(QStringLiteral("INSERT OR IGNORE INTO %1 VALUES (?)").arg(kOverflowTable), {owner});
}

QString When(const QString& also) {
  return QStringLiteral(" WHEN ") + bulklines::TriggerCondition() +
         (also.isEmpty() ? QString() : QStringLiteral(" AND (%1)").arg(also));
}

}  // namespace sumsforms
