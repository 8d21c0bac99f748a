/*
 * Builds the SQL statements (forms) that fold changed goods lines into per-key sums tables, stores
 * them per owner and checks them back. Each form carries the lowered lines-table name, a sign and
 * its SQL, where `{sign}` and `{rows}` are left for later substitution. For one reading, the Read
 * forms net the lines into a temp table keyed by the dims, Net removes keys that net to zero,
 * SetWise adds the net to one sums table through a delta table, and Done drops both scratch
 * tables. The overflow helpers keep a table of owners whose sums stopped being whole numbers.
 */
#include "stock/sums_forms.h"

#include "core/bulk_lines.h"

namespace sumsforms {

namespace {

QString joined(const QStringList& l) { return l.join(QStringLiteral(", ")); }

// The `temp.` prefix puts the statement in the connection's temp schema, where `CREATE TEMP TABLE`
// puts the net table.
QString scratch(const QString& name) { return QStringLiteral("temp.") + name; }

// The changes of one sums table's keys, made anew by each SetWise.
const QString kDeltaTable = QStringLiteral("sums_delta");

// Dims come first and values after, the order `Read`'s insert lists its expressions in.
QStringList columnsOf(const Reading& r) {
  QStringList out;
  for (const Column& c : r.dims) out << c.name;
  for (const Value& v : r.values) out << v.name;
  return out;
}

// For values `qty` and `amount` this gives `qty<>0 OR amount<>0`, which is true while any value of
// the row is nonzero.
QString anyOf(const QStringList& values) {
  QStringList parts;
  for (const QString& v : values) parts << v + QStringLiteral("<>0");
  return parts.join(QStringLiteral(" OR "));
}

}  // namespace

// The owner and the lowered lines-table name make the name, so each owner and lines table has its
// own net table; for owner `stock` and lines `Goods` this is `sums_stock_goods`.
QString NetTable(const Reading& r) { return QStringLiteral("sums_%1_%2").arg(r.owner, r.lines.toLower()); }

// The first form creates the net table and the last form fills it, so any numbering statements run
// between them, before the lines are summed.
QList<Form> Read(const Reading& r, const QStringList& numbering) {
  const QString lines = r.lines.toLower();
  QStringList dims, values, update;
  for (const Column& c : r.dims) dims << c.name;
  for (const Value& v : r.values) update << QStringLiteral("%1=%1+excluded.%1").arg(v.name);
  QList<Form> out;
  // Untyped value columns keep what they are given: a real number stays one.
  out << Form{lines, kRead,
              QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS %1 (%2, PRIMARY KEY (%3)) WITHOUT ROWID")
                  .arg(NetTable(r), joined(columnsOf(r)), joined(dims))};
  // Only for a positive sign does a numbering statement touch the rows. `sql` is a copy, so
  // `replace` leaves the caller's list unchanged.
  for (QString sql : numbering)
    out << Form{lines, kRead, sql.replace(QStringLiteral("{rows}"), QStringLiteral("{sign}>0 AND ({rows})"))};
  QStringList of;
  for (const Column& c : r.dims) of << c.of;
  // Each value expression is multiplied by the sign, so rows read with a negative sign are taken
  // off the same key's totals.
  for (const Value& v : r.values) of << QStringLiteral("{sign}*(%1)").arg(v.of);
  // Each line added to its key's row as the triggers add it: past 64 bits the engine's
  // addition gives a real number.
  out << Form{
      lines, kRead,
      QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 r WHERE {rows} ON CONFLICT (%5) DO UPDATE SET %6")
          .arg(scratch(NetTable(r)), joined(columnsOf(r)), joined(of), r.lines, joined(dims),
               joined(update))};
  return out;
}

// After this runs, a key whose added and removed lines cancel out has no row, and SetWise never
// sees it.
Form Net(const Reading& r) {
  QStringList values;
  for (const Value& v : r.values) values << v.name;
  return {r.lines.toLower(), kApply,
          QStringLiteral("DELETE FROM %1 WHERE NOT (%2)").arg(scratch(NetTable(r)), anyOf(values))};
}

QList<Form> Done(const Reading& r) {
  QList<Form> out;
  for (const QString& table : {NetTable(r), kDeltaTable})
    out << Form{r.lines.toLower(), kApply, QStringLiteral("DROP TABLE IF EXISTS ") + scratch(table)};
  return out;
}

// The keys and values of the `Additive` are paired by index with `keyOf` and `valueOf`. The final
// delete reads `values[0]` and `valueOf[0]`, so there must be at least one value.
QList<Form> SetWise(const Reading& r, const Additive& a) {
  QStringList definitions, of, added, update, match;
  for (int i = 0; i < a.keys.size(); ++i) {
    // A key expression ending in ` COLLATE NOCASE` gives its delta column the same collation, so
    // the primary key merges keys that the expression treats as equal.
    const bool nocase = a.keyOf[i].endsWith(QLatin1String(" COLLATE NOCASE"));
    definitions << a.keys[i] + (nocase ? QStringLiteral(" COLLATE NOCASE") : QString());
    of << a.keyOf[i];
    match << QStringLiteral("s.%1=d.%1").arg(a.keys[i]);
  }
  for (int i = 0; i < a.values.size(); ++i) {
    definitions << a.values[i];
    of << a.valueOf[i];
    added << QStringLiteral("%1=%1+excluded.%1").arg(a.values[i]);
    update << QStringLiteral("%1=s.%1+d.%1").arg(a.values[i]);
  }
  // A delta row with every value at zero changes nothing, so both the update and the insert skip
  // it.
  QStringList moved;
  for (const QString& v : a.values) moved << QStringLiteral("d.%1<>0").arg(v);
  const QString lines = r.lines.toLower();
  const QString net = scratch(NetTable(r));
  const QString delta = scratch(kDeltaTable);
  const QString columns = joined(a.keys) + QStringLiteral(", ") + joined(a.values);
  const QString any = moved.join(QStringLiteral(" OR "));
  const QString same = match.join(QStringLiteral(" AND "));
  // The changes are gathered one row per key of the sums table (added up as the triggers
  // add a line: past 64 bits the engine's addition gives a real number), then added to
  // the rows there are and written as rows where there are none: cheaper than an upsert
  // per key.
  return {Form{lines, kApply, QStringLiteral("DROP TABLE IF EXISTS ") + delta},
          Form{lines, kApply,
               QStringLiteral("CREATE TABLE %1 (%2, PRIMARY KEY (%3)) WITHOUT ROWID")
                   .arg(delta, joined(definitions), joined(a.keys))},
          Form{lines, kApply,
               QStringLiteral(
                   "INSERT INTO %1 (%2) SELECT %3 FROM %4 WHERE true ON CONFLICT (%5) DO UPDATE SET %6")
                   .arg(delta, columns, joined(of), net, joined(a.keys), joined(added))},
          Form{lines, kApply,
               QStringLiteral("UPDATE %1 AS s SET %2 FROM %3 d WHERE %4 AND (%5)")
                   .arg(a.sums, joined(update), delta, same, any)},
          Form{lines, kApply,
               QStringLiteral(
                   "INSERT INTO %1 (%2) SELECT %2 FROM %3 d WHERE (%4) AND NOT EXISTS (SELECT 1 FROM %1 s "
                   "WHERE %5)")
                   .arg(a.sums, columns, delta, any, same)},
          // A row left without lines had lines taken off.
          Form{lines, kApply,
               QStringLiteral("DELETE FROM %1 WHERE %2<=0 AND (%3) IN (SELECT %4 FROM %5 WHERE %6<0)")
                   .arg(a.sums, a.values[0], joined(a.keys), joined(a.keyOf), net, a.valueOf[0])}};
}

Form Statement(const QString& lines, int sign, const QString& sql) { return {lines.toLower(), sign, sql}; }

// All of an owner's old forms are replaced within one transaction, so readers see either the whole
// old list or the whole new one. The deferred and forms tables are created here if they do not
// exist yet.
void WriteForms(db::Connection& conn, const QString& owner, const QList<Form>& forms) {
  db::Transaction tx(conn);
  conn.executeNative(
      QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (x INTEGER)").arg(bulklines::kDeferredTable));
  conn.executeNative(
      QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (owner TEXT NOT NULL, lines TEXT NOT NULL, "
                     "sign INTEGER NOT NULL, seq INTEGER NOT NULL, sql TEXT NOT NULL, PRIMARY "
                     "KEY (owner, lines, sign, seq)) WITHOUT ROWID")
          .arg(bulklines::kFormsTable));
  DropForms(conn, owner);
  // Numbering starts at 1 in list order, and `StandAside` reads the forms back in this order.
  int seq = 0;
  for (const Form& f : forms)
    conn.executeNative(QStringLiteral("INSERT INTO %1 (owner, lines, sign, seq, sql) VALUES (?, ?, ?, ?, ?)")
                           .arg(bulklines::kFormsTable),
                       {owner, f.lines, f.sign, ++seq, f.sql});
  tx.commit();
}

// The existence check lets this run on a file that never had forms written, where the delete would
// otherwise fail on a missing table.
void DropForms(db::Connection& conn, const QString& owner) {
  if (conn.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?"),
                  {QString::fromLatin1(bulklines::kFormsTable)})
          .toInt() == 0)
    return;
  conn.executeNative(QStringLiteral("DELETE FROM %1 WHERE owner=?").arg(bulklines::kFormsTable), {owner});
}

// Returns true only when three things hold: every named trigger exists and its SQL mentions the
// deferred table, the forms table exists, and the owner's stored forms match `forms` exactly, in
// order. Any difference returns false.
bool StandAside(db::Connection& conn, const QString& owner, const QStringList& triggers,
                const QList<Form>& forms) {
  // One `?` per trigger name, joined by commas, for the `IN` list; the LIKE pattern is bound after
  // the names.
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
  // A trigger that is missing, or that does not refer to the deferred table, lowers the count
  // below the number of names.
  if (standing != triggers.size()) return false;
  if (conn.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?"),
                  {QString::fromLatin1(bulklines::kFormsTable)})
          .toInt() == 0)
    return false;
  QStringList expected;
  // Each form is encoded as `lines|sign|sql`, the same string the SELECT builds with `||`, so the
  // two lists compare element by element.
  for (const Form& f : forms) expected << QStringLiteral("%1|%2|%3").arg(f.lines).arg(f.sign).arg(f.sql);
  return conn.textColumn(QStringLiteral("SELECT lines || '|' || sign || '|' || sql FROM %1 WHERE owner=? "
                                        "ORDER BY seq")
                             .arg(bulklines::kFormsTable),
                         {owner}) == expected;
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

// The returned statements are the overflow table's definition plus one trigger for insert and one
// for update on the sums table. Each trigger records the owner once, when any listed value of the
// new row is no longer stored as an integer.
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

// Counts rows for every owner, so this is true if any owner's sums overflowed. It is false when
// the overflow table does not exist.
bool Overflowed(db::Connection& conn) {
  return hasOverflowTable(conn) &&
         conn.scalar(QStringLiteral("SELECT count(*) FROM ") + kOverflowTable).toInt() > 0;
}

// The table is created first, so the delete also works on a file that has no overflow table yet.
void ClearOverflow(db::Connection& conn, const QString& owner) {
  conn.executeNative(kOverflowDefinition);
  conn.executeNative(QStringLiteral("DELETE FROM %1 WHERE owner=?").arg(kOverflowTable), {owner});
}

// `INSERT OR IGNORE` on the owner primary key keeps repeated marks down to a single row.
void MarkOverflow(db::Connection& conn, const QString& owner) {
  conn.executeNative(kOverflowDefinition);
  conn.executeNative(QStringLiteral("INSERT OR IGNORE INTO %1 VALUES (?)").arg(kOverflowTable), {owner});
}

// The trigger condition from bulk_lines always applies; a nonempty `also` is added to it, in
// parentheses, with AND.
QString When(const QString& also) {
  return QStringLiteral(" WHEN ") + bulklines::TriggerCondition() +
         (also.isEmpty() ? QString() : QStringLiteral(" AND (%1)").arg(also));
}

}  // namespace sumsforms
