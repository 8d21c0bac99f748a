#include "stock/goods_sums.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/bulk_lines.h"
#include "platform/db/typed_statement.h"
#include "stock/paid_sums.h"
#include "stock/party_packs.h"
#include "stock/sort_in_steps.h"
#include "stock/sums_forms.h"

namespace goodssums {

namespace {

// A stored number from this size on has more units than 64 bits hold.
constexpr double kLargestSummed = 92233720368.0;

// Where one kind of sum reads its lines.
struct Source {
  int kind;
  QString table;
  QString quantity;
  QString amount;  // empty: the kind has no amount
  QString date;
  QString warehouse;
};

const QList<Source>& sources() {
  static const QList<Source> s = {
      {Purchases, QStringLiteral("ypRk"), QStringLiteral("入库数量"), QStringLiteral("合计"),
       QStringLiteral("入库日期"), QStringLiteral("仓库")},
      {Sales, QStringLiteral("ypck"), QStringLiteral("出库数量"), QStringLiteral("合计"),
       QStringLiteral("出库日期"), QStringLiteral("仓库")},
      {TransfersIn, QStringLiteral("ckdb"), QStringLiteral("调拨数量"), QString(), QStringLiteral("调拨日期"),
       QStringLiteral("调入仓库")},
      {TransfersOut, QStringLiteral("ckdb"), QStringLiteral("调拨数量"), QString(),
       QStringLiteral("调拨日期"), QStringLiteral("调出仓库")},
  };
  return s;
}

const QStringList kKeyParts = {QStringLiteral("商品大类"), QStringLiteral("商品名称"),
                               QStringLiteral("商品规格"), QStringLiteral("商品编码")};

// Whether a party row holds a line without a quantity or without an amount, so a reader of
// a whole role can take q and a alone from the other rows, which are most. Worked out
// when read: stored, it would take a byte of every row.
const QString kOdd =
    QStringLiteral("odd INTEGER GENERATED ALWAYS AS (nq<>n OR na<>n OR nb<>n OR qx<>0 OR ax<>0) VIRTUAL");

// Marks the tables whose sums are units of 0.00000001: a file whose sums were kept in
// another unit (an earlier release) gets them remade.
const QString kUnitsMark = QStringLiteral(" /* units of 1e-8 */");

const QString kPackTable =
    QStringLiteral(
        "CREATE TABLE IF NOT EXISTS sum_party_pack (role INTEGER NOT NULL, wid INTEGER "
        "NOT NULL, party TEXT NOT NULL, rows BLOB NOT NULL, PRIMARY KEY "
        "(role, wid, party)) WITHOUT ROWID") +
    kUnitsMark;

const QStringList& tableDefinitions() {
  static const QStringList t = {
      QStringLiteral("CREATE TABLE IF NOT EXISTS sum_product (id INTEGER PRIMARY KEY, "
                     "商品大类 TEXT COLLATE NOCASE NOT NULL, 商品名称 TEXT COLLATE NOCASE NOT NULL, "
                     "商品规格 TEXT COLLATE NOCASE NOT NULL, 商品编码 TEXT COLLATE NOCASE NOT NULL, "
                     "nulls INTEGER NOT NULL, UNIQUE (商品编码, 商品规格, 商品大类, 商品名称, nulls))"),
      QStringLiteral(
          "CREATE TABLE IF NOT EXISTS sum_place (id INTEGER PRIMARY KEY, name TEXT COLLATE NOCASE NOT "
          "NULL, nul INTEGER NOT NULL, UNIQUE (name, nul))"),
      QStringLiteral(
          "CREATE TABLE IF NOT EXISTS sum_total (kind INTEGER NOT NULL, pid INTEGER NOT NULL, wid "
          "INTEGER NOT NULL, n INTEGER NOT NULL, nq INTEGER NOT NULL, q INTEGER NOT NULL, na INTEGER NOT "
          "NULL, a INTEGER NOT NULL, np INTEGER NOT NULL, qp INTEGER NOT NULL, nap INTEGER NOT NULL, ap "
          "INTEGER NOT NULL, PRIMARY KEY (kind, pid, wid)) WITHOUT ROWID") +
          kUnitsMark,
      QStringLiteral(
          "CREATE TABLE IF NOT EXISTS sum_day (kind INTEGER NOT NULL, day INTEGER NOT NULL, pid INTEGER "
          "NOT NULL, wid INTEGER NOT NULL, n INTEGER NOT NULL, nq INTEGER NOT NULL, q INTEGER NOT NULL, "
          "na INTEGER NOT NULL, a INTEGER NOT NULL, PRIMARY KEY (kind, wid, day, pid)) WITHOUT ROWID") +
          kUnitsMark,
      // The party keeps the binary collation, each spelling a row of its own: the readers
      // put the spellings of one party together (stock/party_names.h).
      QStringLiteral(
          "CREATE TABLE IF NOT EXISTS sum_party (role INTEGER NOT NULL, party TEXT NOT NULL, "
          "pid INTEGER "
          "NOT NULL, n INTEGER NOT NULL, nq INTEGER NOT NULL, q INTEGER NOT NULL, na INTEGER NOT NULL, a "
          "INTEGER NOT NULL, nb INTEGER NOT NULL, qx INTEGER NOT NULL, ax INTEGER NOT NULL, f INTEGER NOT "
          "NULL, ") +
          kOdd + QStringLiteral(", PRIMARY KEY (role, party, pid)) WITHOUT ROWID") + kUnitsMark,
      // The same sums per warehouse as well, led by the warehouse so that one warehouse's
      // rows are one range; sum_party stays for all warehouses, where it reads a fraction
      // of the rows these would take.
      QStringLiteral(
          "CREATE TABLE IF NOT EXISTS sum_party_place (role INTEGER NOT NULL, wid INTEGER NOT NULL, party "
          "TEXT NOT NULL, pid INTEGER NOT NULL, n INTEGER NOT NULL, nq INTEGER NOT NULL, q INTEGER NOT "
          "NULL, na INTEGER NOT NULL, a INTEGER NOT NULL, nb INTEGER NOT NULL, qx INTEGER NOT NULL, ax "
          "INTEGER NOT NULL, f INTEGER NOT NULL, ") +
          kOdd + QStringLiteral(", PRIMARY KEY (role, wid, party, pid)) WITHOUT ROWID") + kUnitsMark,
      kPackTable,
  };
  return t;
}

const QStringList kSumTables = {QStringLiteral("sum_product"),   QStringLiteral("sum_place"),
                                QStringLiteral("sum_total"),     QStringLiteral("sum_day"),
                                QStringLiteral("sum_party"),     QStringLiteral("sum_party_place"),
                                QStringLiteral("sum_party_pack")};

const QString kPartyTable = QStringLiteral("ypck");
const QString kPartyPaid = QStringLiteral("已付金额");
// The sales line's column that names the party of each role.
QString partyColumn(int role) { return role == Customer ? QStringLiteral("客户") : QStringLiteral("出库人"); }

// The packs hold product and warehouse numbers: a program that numbers them anew (a
// release that makes the sums but knows nothing of the packs) drops every pack.
const QStringList kNumberings = {QStringLiteral("sum_product"), QStringLiteral("sum_place")};

QStringList packTriggerNames() {
  QStringList out;
  for (const QString& op : {QStringLiteral("insert"), QStringLiteral("delete"), QStringLiteral("update")})
    out << QStringLiteral("sum_%1_pack_%2").arg(kPartyTable, op);
  for (const QString& t : kNumberings) out << t + QStringLiteral("_pack_delete");
  return out;
}

const QStringList kLineTables = {QStringLiteral("ypRk"), QStringLiteral("ypck"), QStringLiteral("ckdb")};

// The triggers that store a NULL key part as '' whatever writes the line (a file edited
// by another program, an older branch file), so every reader meets '' alone.
QString keyTriggerName(const QString& table, const QString& op) {
  return QStringLiteral("key_%1_%2").arg(table.toLower(), op);
}
QString anyKeyNull(const QString& r) {
  QStringList parts;
  for (const QString& k : kKeyParts) parts << QStringLiteral("%1.%2 IS NULL").arg(r, k);
  return parts.join(QStringLiteral(" OR "));
}
QString keysAsEmpty() {
  QStringList parts;
  for (const QString& k : kKeyParts) parts << QStringLiteral("%1=coalesce(%1,'')").arg(k);
  return parts.join(QStringLiteral(", "));
}
QString keyTriggerSql(const QString& table, const QString& op) {
  const QString event = op == QLatin1String("update")
                            ? QStringLiteral("UPDATE OF ") + kKeyParts.join(QStringLiteral(", "))
                            : QStringLiteral("INSERT");
  return QStringLiteral(
             "CREATE TRIGGER IF NOT EXISTS %1 AFTER %2 ON %3 FOR EACH ROW WHEN %4 BEGIN UPDATE %3 SET %5 "
             "WHERE rowid=NEW.rowid; END")
      .arg(keyTriggerName(table, op), event, table, anyKeyNull(QStringLiteral("NEW")), keysAsEmpty());
}

// Turns the NULL key parts already stored into ''. The sums count them as '' either way.
void storeKeysAsEmpty(db::Connection& conn) {
  for (const QString& t : kLineTables)
    conn.executeNative(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(t, keysAsEmpty(), anyKeyNull(t)));
}

QStringList triggerNames() {
  QStringList out;
  for (const QString& t : kLineTables)
    for (const QString& op : {QStringLiteral("insert"), QStringLiteral("update")})
      out << keyTriggerName(t, op);
  for (const QString& t : {QStringLiteral("ypRk"), QStringLiteral("ypck"), QStringLiteral("ckdb")})
    for (const QString& op : {QStringLiteral("insert"), QStringLiteral("delete"), QStringLiteral("update")})
      out << QStringLiteral("sum_%1_%2").arg(t.toLower(), op);
  for (const QString& op : {QStringLiteral("insert"), QStringLiteral("delete"), QStringLiteral("update")})
    out << QStringLiteral("sum_%1_party_%2").arg(kPartyTable, op);
  for (const QString& op : {QStringLiteral("insert"), QStringLiteral("delete"), QStringLiteral("update")})
    out << QStringLiteral("sum_%1_party_place_%2").arg(kPartyTable, op);
  return out;
}

// The owner of the goods sums' set-wise forms in the file, and the triggers that stand
// aside for a bulk write (all but those that store NULL key parts as '').
const QString kFormsOwner = QStringLiteral("goods");
// The overflow mark a remake leaves when the lines themselves pass the bound: the next
// start need not make the sums anew for it. The triggers' mark (kFormsOwner) says a sum
// passed the bound since the sums were made, which a start remakes.
const QString kRemadeOwner = QStringLiteral("goods, made anew");
QStringList summingTriggerNames() {
  QStringList out;
  for (const QString& name : triggerNames())
    if (!name.startsWith(QLatin1String("key_"))) out << name;
  return out;
}

QString orZero(const QString& v) { return QStringLiteral("coalesce(%1,0)").arg(v); }

// Expressions over one line `r` ("NEW", "OLD" or a table alias).
QString keyText(const QString& r, const QString& part) {
  return QStringLiteral("coalesce(%1.%2,'')").arg(r, part);
}
// The sum_product row `p` (an alias) of the line `r`, and the sum_place row `w` of its
// warehouse.
QString productMatch(const QString& p, const QString& r) {
  return QStringLiteral(
             "%1.商品编码=%2 AND %1.商品规格=%3 AND %1.商品大类=%4 AND %1.商品名称=%5 AND %1.nulls=0")
      .arg(p, keyText(r, QStringLiteral("商品编码")), keyText(r, QStringLiteral("商品规格")),
           keyText(r, QStringLiteral("商品大类")), keyText(r, QStringLiteral("商品名称")));
}
QString placeMatch(const QString& w, const QString& r, const Source& s) {
  return QStringLiteral("%1.name=coalesce(%2.%3,'') AND %1.nul=(%2.%3 IS NULL)").arg(w, r, s.warehouse);
}
QString productId(const QString& r) {
  return QStringLiteral("(SELECT id FROM sum_product p WHERE %1)").arg(productMatch(QStringLiteral("p"), r));
}
QString placeId(const QString& r, const Source& s) {
  return QStringLiteral("(SELECT id FROM sum_place w WHERE %1)").arg(placeMatch(QStringLiteral("w"), r, s));
}
QString present(const QString& r, const QString& column) {
  return column.isEmpty() ? QStringLiteral("0") : QStringLiteral("(%1.%2 IS NOT NULL)").arg(r, column);
}
QString unitsOf(const QString& r, const QString& column) {
  return column.isEmpty() ? QStringLiteral("0") : Units(r + u'.' + column);
}
QString positive(const Source& s, const QString& r, const QString& value) {
  if (s.kind != Purchases) return QStringLiteral("0");
  return QStringLiteral("(CASE WHEN %1.%2>0 THEN %3 ELSE 0 END)").arg(r, s.quantity, value);
}

// Numbers the product of the line `r` when it has no number yet.
QString productInsert(const QString& r) {
  return QStringLiteral(
             "INSERT OR IGNORE INTO sum_product (商品大类, 商品名称, 商品规格, 商品编码, nulls) VALUES "
             "(%1, %2, %3, %4, 0)")
      .arg(keyText(r, kKeyParts[0]), keyText(r, kKeyParts[1]), keyText(r, kKeyParts[2]),
           keyText(r, kKeyParts[3]));
}

// The statements that add the line `r` to the sums, or take it off (`sign` -1).
QStringList changeStatements(const Source& s, const QString& r, int sign) {
  const QString day = DayNumber(r + u'.' + s.date);
  const QString pid = productId(r), wid = placeId(r, s);
  const QString nq = present(r, s.quantity), q = unitsOf(r, s.quantity);
  const QString na = present(r, s.amount), a = unitsOf(r, s.amount);
  const QString np = positive(s, r, QStringLiteral("1")), qp = positive(s, r, q);
  const QString nap = positive(s, r, na), ap = positive(s, r, a);
  const QString kind = QString::number(s.kind);
  QStringList out;
  if (sign > 0) {
    out << productInsert(r);
    out << QStringLiteral(
               "INSERT OR IGNORE INTO sum_place (name, nul) VALUES (coalesce(%1.%2,''), %1.%2 IS NULL)")
               .arg(r, s.warehouse);
    out << QStringLiteral(
               "INSERT INTO sum_day (kind, day, pid, wid, n, nq, q, na, a) VALUES (%1, %2, %3, %4, 1, %5, "
               "%6, %7, %8) ON CONFLICT (kind, day, pid, wid) DO UPDATE SET n=n+1, nq=nq+excluded.nq, "
               "q=q+excluded.q, na=na+excluded.na, a=a+excluded.a")
               .arg(kind, day, pid, wid, nq, q, na, a);
    out << QStringLiteral(
               "INSERT INTO sum_total (kind, pid, wid, n, nq, q, na, a, np, qp, nap, ap) VALUES (%1, %2, "
               "%3, 1, %4, %5, %6, %7, %8, %9, %10, %11) ON CONFLICT (kind, pid, wid) DO UPDATE SET n=n+1, "
               "nq=nq+excluded.nq, q=q+excluded.q, na=na+excluded.na, a=a+excluded.a, np=np+excluded.np, "
               "qp=qp+excluded.qp, nap=nap+excluded.nap, ap=ap+excluded.ap")
               .arg(kind, pid, wid, nq, q, na, a, np, qp)
               .arg(nap, ap);
    return out;
  }
  const QString dayWhere =
      QStringLiteral("kind=%1 AND day=%2 AND pid=%3 AND wid=%4").arg(kind, day, pid, wid);
  const QString totalWhere = QStringLiteral("kind=%1 AND pid=%2 AND wid=%3").arg(kind, pid, wid);
  out << QStringLiteral("UPDATE sum_day SET n=n-1, nq=nq-%1, q=q-%2, na=na-%3, a=a-%4 WHERE %5")
             .arg(nq, q, na, a, dayWhere);
  out << QStringLiteral("DELETE FROM sum_day WHERE %1 AND n<=0").arg(dayWhere);
  out << QStringLiteral(
             "UPDATE sum_total SET n=n-1, nq=nq-%1, q=q-%2, na=na-%3, a=a-%4, np=np-%5, qp=qp-%6, "
             "nap=nap-%7, ap=ap-%8 WHERE %9")
             .arg(nq, q, na, a, np, qp, nap, ap, totalWhere);
  out << QStringLiteral("DELETE FROM sum_total WHERE %1 AND n<=0").arg(totalWhere);
  return out;
}

QStringList watchedColumns(const QString& table) {
  QStringList c = kKeyParts;
  for (const Source& s : sources()) {
    if (s.table != table) continue;
    for (const QString& x : {s.quantity, s.amount, s.date, s.warehouse})
      if (!x.isEmpty() && !c.contains(x)) c << x;
  }
  return c;
}

// The condition of an update trigger: a watched column changed as the sums see it. A key
// part turned from NULL into '' changes nothing (the sums count NULL as ''), so the
// update that stores a NULL key part as '' (keyTriggerSql) moves no sum, whichever of the
// line's triggers fire first.
QString changed(const QStringList& watched) {
  QStringList parts;
  for (const QString& c : watched)
    parts << (kKeyParts.contains(c)
                  ? QStringLiteral("coalesce(OLD.%1,'') IS NOT coalesce(NEW.%1,'') COLLATE BINARY").arg(c)
                  : QStringLiteral("OLD.%1 IS NOT NEW.%1 COLLATE BINARY").arg(c));
  return parts.join(QStringLiteral(" OR "));
}

QString triggerSql(const QString& table, const QString& op) {
  QStringList body;
  for (const Source& s : sources()) {
    if (s.table != table) continue;
    if (op != QLatin1String("insert")) body << changeStatements(s, QStringLiteral("OLD"), -1);
    if (op != QLatin1String("delete")) body << changeStatements(s, QStringLiteral("NEW"), +1);
  }
  const QString event = op == QLatin1String("update")
                            ? QStringLiteral("UPDATE OF ") + watchedColumns(table).join(QStringLiteral(", "))
                            : op.toUpper();
  const QString when =
      sumsforms::When(op == QLatin1String("update") ? changed(watchedColumns(table)) : QString());
  return QStringLiteral("CREATE TRIGGER IF NOT EXISTS sum_%1_%2 AFTER %3 ON %4 FOR EACH ROW%6 BEGIN %5; END")
      .arg(table.toLower(), op, event, table, body.join(QStringLiteral("; ")), when);
}

// The party sums of the sales line `r` for one role: the party (a NULL name as ''),
// the counts and units. nb counts the line when it has both a quantity and an
// amount; qx is its quantity when it has no amount and ax its amount when it has no
// quantity, so the sums over the lines with both are q-qx and a-ax (qx and ax are mostly
// 0, which the file stores in no bytes). f sums 已付金额, for the clerks only.
struct PartyValues {
  QString party, nq, q, na, a, nb, qx, ax, f;
};
PartyValues partyValues(const QString& r, int role) {
  const Source& s = sources()[1];
  PartyValues v;
  v.party = QStringLiteral("coalesce(%1.%2,'')").arg(r, partyColumn(role));
  v.nq = present(r, s.quantity);
  v.q = unitsOf(r, s.quantity);
  v.na = present(r, s.amount);
  v.a = unitsOf(r, s.amount);
  v.nb = QStringLiteral("(%1 AND %2)").arg(v.nq, v.na);
  v.qx = QStringLiteral("(CASE WHEN %1.%2 IS NULL THEN %3 ELSE 0 END)").arg(r, s.amount, v.q);
  v.ax = QStringLiteral("(CASE WHEN %1.%2 IS NULL THEN %3 ELSE 0 END)").arg(r, s.quantity, v.a);
  v.f = role == Clerk ? unitsOf(r, kPartyPaid) : QStringLiteral("0");
  return v;
}

QStringList partyStatements(const QString& r, int sign) {
  QStringList out;
  const QString pid = productId(r);
  if (sign > 0) out << productInsert(r);
  for (int role : {int(Customer), int(Clerk)}) {
    const PartyValues v = partyValues(r, role);
    const QString k = QString::number(role);
    if (sign > 0) {
      out << QStringLiteral(
                 "INSERT INTO sum_party (role, party, pid, n, nq, q, na, a, nb, qx, ax, f) VALUES (%1, %2, "
                 "%3, 1, %4, %5, %6, %7, %8, %9, %10, %11) ON CONFLICT (role, party, pid) DO UPDATE SET "
                 "n=n+1, nq=nq+excluded.nq, q=q+excluded.q, na=na+excluded.na, a=a+excluded.a, "
                 "nb=nb+excluded.nb, qx=qx+excluded.qx, ax=ax+excluded.ax, f=f+excluded.f")
                 .arg(k, v.party, pid, v.nq, v.q, v.na, v.a, v.nb, v.qx)
                 .arg(v.ax, v.f);
      continue;
    }
    const QString where =
        QStringLiteral("role=%1 AND party=%2 COLLATE BINARY AND pid=%3").arg(k, v.party, pid);
    out << QStringLiteral(
               "UPDATE sum_party SET n=n-1, nq=nq-%1, q=q-%2, na=na-%3, a=a-%4, nb=nb-%5, qx=qx-%6, "
               "ax=ax-%7, f=f-%8 WHERE %9")
               .arg(v.nq, v.q, v.na, v.a, v.nb, v.qx, v.ax, v.f, where);
    out << QStringLiteral("DELETE FROM sum_party WHERE %1 AND n<=0").arg(where);
  }
  return out;
}

// The same per warehouse, in sum_party_place.
QStringList partyPlaceStatements(const QString& r, int sign) {
  const Source& s = sources()[1];
  QStringList out;
  const QString pid = productId(r), wid = placeId(r, s);
  if (sign > 0) {
    out << productInsert(r);
    out << QStringLiteral(
               "INSERT OR IGNORE INTO sum_place (name, nul) VALUES (coalesce(%1.%2,''), %1.%2 IS NULL)")
               .arg(r, s.warehouse);
  }
  for (int role : {int(Customer), int(Clerk)}) {
    const PartyValues v = partyValues(r, role);
    const QString k = QString::number(role);
    if (sign > 0) {
      out << QStringLiteral(
                 "INSERT INTO sum_party_place (role, wid, party, pid, n, nq, q, na, a, nb, qx, ax, f) VALUES "
                 "(%1, %2, %3, %4, 1, %5, %6, %7, %8, %9, %10, %11, %12) ON CONFLICT (role, wid, party, pid) "
                 "DO UPDATE SET n=n+1, nq=nq+excluded.nq, q=q+excluded.q, na=na+excluded.na, "
                 "a=a+excluded.a, nb=nb+excluded.nb, qx=qx+excluded.qx, ax=ax+excluded.ax, f=f+excluded.f")
                 .arg(k, wid, v.party, pid, v.nq, v.q, v.na, v.a, v.nb)
                 .arg(v.qx, v.ax, v.f);
      continue;
    }
    const QString where =
        QStringLiteral("role=%1 AND wid=%2 AND party=%3 COLLATE BINARY AND pid=%4").arg(k, wid, v.party, pid);
    out << QStringLiteral(
               "UPDATE sum_party_place SET n=n-1, nq=nq-%1, q=q-%2, na=na-%3, a=a-%4, nb=nb-%5, "
               "qx=qx-%6, ax=ax-%7, f=f-%8 WHERE %9")
               .arg(v.nq, v.q, v.na, v.a, v.nb, v.qx, v.ax, v.f, where);
    out << QStringLiteral("DELETE FROM sum_party_place WHERE %1 AND n<=0").arg(where);
  }
  return out;
}

// The triggers of sum_party ("party") or sum_party_place ("party_place").
QString partyTriggerSql(const QString& op, bool place) {
  const auto statements = place ? partyPlaceStatements : partyStatements;
  QStringList body;
  if (op != QLatin1String("insert")) body << statements(QStringLiteral("OLD"), -1);
  if (op != QLatin1String("delete")) body << statements(QStringLiteral("NEW"), +1);
  const Source& s = sources()[1];
  QStringList watched =
      kKeyParts + QStringList{s.quantity, s.amount, partyColumn(Customer), partyColumn(Clerk), kPartyPaid};
  if (place) watched << s.warehouse;
  const QString event = op == QLatin1String("update")
                            ? QStringLiteral("UPDATE OF ") + watched.join(QStringLiteral(", "))
                            : op.toUpper();
  const QString when = sumsforms::When(op == QLatin1String("update") ? changed(watched) : QString());
  return QStringLiteral(
             "CREATE TRIGGER IF NOT EXISTS sum_%1_%2_%3 AFTER %4 ON %1 FOR EACH ROW%6 BEGIN %5; END")
      .arg(kPartyTable, place ? QStringLiteral("party_place") : QStringLiteral("party"), op, event,
           body.join(QStringLiteral("; ")), when);
}

// The trigger that drops the packs whose sums a line's change touches (see
// stock/party_packs.h): its customer's and clerk's packs of all warehouses (wid 0) and of
// the line's warehouse. They are packed anew when next read.
QString packTriggerSql(const QString& op) {
  const Source& s = sources()[1];
  QStringList body;
  for (const QString& r : {QStringLiteral("OLD"), QStringLiteral("NEW")}) {
    if ((r == QLatin1String("OLD") && op == QLatin1String("insert")) ||
        (r == QLatin1String("NEW") && op == QLatin1String("delete")))
      continue;
    // One key each: a list of warehouses (wid IN (0, ...)) takes the engine twice as long.
    for (int role : {int(Customer), int(Clerk)})
      for (const QString& wid : {QStringLiteral("0"), placeId(r, s)})
        body << QStringLiteral(
                    "DELETE FROM sum_party_pack WHERE role=%1 AND wid=%2 AND party=%3 COLLATE BINARY")
                    .arg(QString::number(role), wid, partyValues(r, role).party);
  }
  const QStringList watched =
      kKeyParts + QStringList{s.quantity, s.amount, partyColumn(Customer), partyColumn(Clerk), s.warehouse};
  const QString event = op == QLatin1String("update")
                            ? QStringLiteral("UPDATE OF ") + watched.join(QStringLiteral(", "))
                            : op.toUpper();
  return QStringLiteral(
             "CREATE TRIGGER IF NOT EXISTS sum_%1_pack_%2 AFTER %3 ON %1 FOR EACH ROW%5 BEGIN %4; END")
      .arg(kPartyTable, op, event, body.join(QStringLiteral("; ")), sumsforms::When());
}

QStringList packTriggers() {
  QStringList out;
  for (const QString& op : {QStringLiteral("insert"), QStringLiteral("delete"), QStringLiteral("update")})
    out << packTriggerSql(op);
  for (const QString& t : kNumberings)
    out << QStringLiteral(
               "CREATE TRIGGER IF NOT EXISTS %1_pack_delete AFTER DELETE ON %1 FOR EACH ROW BEGIN DELETE "
               "FROM sum_party_pack; END")
               .arg(t);
  return out;
}

const QString kTotalColumns = QStringLiteral("kind, pid, wid, n, nq, q, na, a, np, qp, nap, ap");
const QString kDayColumns = QStringLiteral("kind, day, pid, wid, n, nq, q, na, a");

// The sums tables and the columns of theirs that add up amounts and quantities.
QList<std::pair<QString, QStringList>> overflowWatched() {
  const QStringList party = {QStringLiteral("q"), QStringLiteral("a"), QStringLiteral("qx"),
                             QStringLiteral("ax"), QStringLiteral("f")};
  return {{QStringLiteral("sum_total"),
           {QStringLiteral("q"), QStringLiteral("a"), QStringLiteral("qp"), QStringLiteral("ap")}},
          {QStringLiteral("sum_day"), {QStringLiteral("q"), QStringLiteral("a")}},
          {QStringLiteral("sum_party"), party},
          {QStringLiteral("sum_party_place"), party}};
}

QStringList overflowTriggerNames() {
  QStringList out;
  for (const auto& [table, values] : overflowWatched())
    for (const QString& op : {QStringLiteral("insert"), QStringLiteral("update")})
      out << QStringLiteral("%1_overflow_%2").arg(table, op);
  return out;
}

// What the set-wise forms (stock/sums_forms.h) read of each line of `table`: its
// warehouses' numbers (w and the kind), day and product, for the sales its customer (cu)
// and clerk (cl), and the values the sums add up.
sumsforms::Reading reading(const QString& table) {
  using sumsforms::Column;
  using sumsforms::Value;
  const QString r = QStringLiteral("r");
  sumsforms::Reading g{kFormsOwner, table, {}, {}};
  const Source* first = nullptr;
  for (const Source& s : sources()) {
    if (s.table != table) continue;
    if (!first) first = &s;
    g.dims << Column{QStringLiteral("w%1").arg(s.kind), placeId(r, s)};
  }
  const Source& s = *first;
  g.dims << Column{QStringLiteral("day"), DayNumber(r + u'.' + s.date)}
         << Column{QStringLiteral("pid"), productId(r)};
  const QString nq = present(r, s.quantity), q = unitsOf(r, s.quantity);
  g.values << Value{QStringLiteral("n"), QStringLiteral("1")} << Value{QStringLiteral("nq"), nq}
           << Value{QStringLiteral("q"), q};
  if (!s.amount.isEmpty()) {
    const QString na = present(r, s.amount), a = unitsOf(r, s.amount);
    g.values << Value{QStringLiteral("na"), na} << Value{QStringLiteral("a"), a};
    if (s.kind == Purchases)
      g.values << Value{QStringLiteral("np"), positive(s, r, QStringLiteral("1"))}
               << Value{QStringLiteral("qp"), positive(s, r, q)}
               << Value{QStringLiteral("nap"), positive(s, r, na)}
               << Value{QStringLiteral("ap"), positive(s, r, a)};
  }
  if (table == kPartyTable) {
    const PartyValues c = partyValues(r, Customer), k = partyValues(r, Clerk);
    g.dims << Column{QStringLiteral("cu"), c.party} << Column{QStringLiteral("cl"), k.party};
    g.values << Value{QStringLiteral("nb"), c.nb} << Value{QStringLiteral("qx"), c.qx}
             << Value{QStringLiteral("ax"), c.ax} << Value{QStringLiteral("f"), k.f};
  }
  return g;
}

// A value of the reading, or 0 where the lines have none.
QString valueOr0(const sumsforms::Reading& g, const QString& name) {
  for (const sumsforms::Value& v : g.values)
    if (v.name == name) return name;
  return QStringLiteral("0");
}

// The set-wise forms of every sums table above (stock/sums_forms.h): the numbering of
// products and warehouses first, as the triggers number them.
QList<sumsforms::Form> setWiseForms() {
  const QString r = QStringLiteral("r");
  QList<sumsforms::Form> out;
  for (const QString& table : kLineTables) {
    const sumsforms::Reading g = reading(table);
    // Only the lines of products and warehouses without a number yet are gathered.
    QStringList numbering = {
        QStringLiteral("INSERT OR IGNORE INTO sum_product (商品大类, 商品名称, 商品规格, "
                       "商品编码, nulls) SELECT DISTINCT %1, %2, %3, %4, 0 FROM %5 r "
                       "WHERE {rows} AND NOT EXISTS (SELECT 1 FROM sum_product p WHERE %6)")
            .arg(keyText(r, kKeyParts[0]), keyText(r, kKeyParts[1]), keyText(r, kKeyParts[2]),
                 keyText(r, kKeyParts[3]), table, productMatch(QStringLiteral("p"), r))};
    for (const Source& s : sources())
      if (s.table == table)
        numbering << QStringLiteral(
                         "INSERT OR IGNORE INTO sum_place (name, nul) SELECT DISTINCT "
                         "coalesce(r.%1,''), r.%1 IS NULL FROM %2 r WHERE {rows} AND NOT EXISTS (SELECT 1 "
                         "FROM sum_place w WHERE %3)")
                         .arg(s.warehouse, table, placeMatch(QStringLiteral("w"), r, s));
    out << sumsforms::Read(g, numbering);
    out << sumsforms::Net(g);
    QStringList totals;
    for (const QString& v : kTotalColumns.split(QStringLiteral(", ")).mid(3)) totals << valueOr0(g, v);
    for (const Source& s : sources()) {
      if (s.table != table) continue;
      const QString kind = QString::number(s.kind), wid = QStringLiteral("w") + kind;
      out << sumsforms::SetWise(
          g, {QStringLiteral("sum_day"),
              {QStringLiteral("kind"), QStringLiteral("wid"), QStringLiteral("day"), QStringLiteral("pid")},
              {kind, wid, QStringLiteral("day"), QStringLiteral("pid")},
              kDayColumns.split(QStringLiteral(", ")).mid(4),
              totals.mid(0, 5)});
      out << sumsforms::SetWise(g, {QStringLiteral("sum_total"),
                                    {QStringLiteral("kind"), QStringLiteral("pid"), QStringLiteral("wid")},
                                    {kind, QStringLiteral("pid"), wid},
                                    kTotalColumns.split(QStringLiteral(", ")).mid(3),
                                    totals});
    }
    if (table == kPartyTable) {
      const QStringList partyColumns = {QStringLiteral("n"),  QStringLiteral("nq"), QStringLiteral("q"),
                                        QStringLiteral("na"), QStringLiteral("a"),  QStringLiteral("nb"),
                                        QStringLiteral("qx"), QStringLiteral("ax"), QStringLiteral("f")};
      const QString wid = QStringLiteral("w%1").arg(int(Sales));
      const QString net = QStringLiteral("temp.") + sumsforms::NetTable(g);
      QStringList packs;
      for (int role : {int(Customer), int(Clerk)}) {
        const QString k = QString::number(role);
        const QString party = role == Customer ? QStringLiteral("cu") : QStringLiteral("cl");
        QStringList values = partyColumns;
        if (role == Customer) values.last() = QStringLiteral("0");  // the clerks' paid amounts only
        out << sumsforms::SetWise(g,
                                  {QStringLiteral("sum_party"),
                                   {QStringLiteral("role"), QStringLiteral("party"), QStringLiteral("pid")},
                                   {k, party, QStringLiteral("pid")},
                                   partyColumns,
                                   values});
        out << sumsforms::SetWise(g, {QStringLiteral("sum_party_place"),
                                      {QStringLiteral("role"), QStringLiteral("wid"), QStringLiteral("party"),
                                       QStringLiteral("pid")},
                                      {k, wid, party, QStringLiteral("pid")},
                                      partyColumns,
                                      values});
        for (const QString& w : {QStringLiteral("0"), wid})
          packs << QStringLiteral("SELECT %1, %2, %3 FROM %4").arg(k, w, party, net);
      }
      // The packs of the parties whose sums move (the netted rows are those that move some).
      out << sumsforms::Statement(
          table, sumsforms::kApply,
          QStringLiteral("DELETE FROM sum_party_pack WHERE (role, wid, party) IN (%1)")
              .arg(packs.join(QStringLiteral(" UNION "))));
    }
    out << sumsforms::Done(g);
  }
  return out;
}

// Every sales line summed anew per role, party and product (and warehouse with `place`),
// in the columns of sum_party (sum_party_place: role, wid, party, pid, ...).
QString freshPartySums(bool place) {
  const QString r = QStringLiteral("r");
  const QString w = place ? QStringLiteral("w.id AS wid, ") : QString();
  const QString joinPlace =
      place ? QStringLiteral(" JOIN sum_place w ON ") + placeMatch(QStringLiteral("w"), r, sources()[1])
            : QString();
  const QString groups = place ? QStringLiteral("2, 3, 4") : QStringLiteral("2, 3");
  QStringList roles;
  for (int role : {int(Customer), int(Clerk)}) {
    const PartyValues v = partyValues(r, role);
    roles << QStringLiteral(
                 "SELECT %1 AS role, %2%3 COLLATE BINARY AS party, p.id AS pid, count(*) AS n, sum(%4) AS "
                 "nq, sum(%5) AS q, sum(%6) AS na, sum(%7) AS a, sum(%8) AS nb, sum(%9) AS qx, sum(%10) AS "
                 "ax, sum(%11) AS f FROM %12 r JOIN sum_product p ON %13%14 GROUP BY %15")
                 .arg(QString::number(role), w, v.party, v.nq, v.q, v.na, v.a, v.nb, v.qx)
                 .arg(v.ax, v.f, kPartyTable, productMatch(QStringLiteral("p"), r), joinPlace, groups);
  }
  return roles.join(QStringLiteral(" UNION ALL "));
}

bool hasTable(db::Connection& conn, const QString& name) {
  return conn.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?"),
                     {name})
             .toInt() > 0;
}

// The tables an earlier release made in another layout, each with what its current
// definition holds: sum_day was keyed by day before warehouse, the party sums had no
// `odd`, and the sums were whole millionths.
const QList<std::pair<QString, QString>>& layouts() {
  static const QList<std::pair<QString, QString>> l = {
      {QStringLiteral("sum_day"), QStringLiteral("%PRIMARY KEY (kind, wid, day, pid)%units of 1e-8%")},
      {QStringLiteral("sum_total"), QStringLiteral("%units of 1e-8%")},
      {QStringLiteral("sum_party"), QStringLiteral("%odd INTEGER GENERATED%units of 1e-8%")},
      {QStringLiteral("sum_party_place"), QStringLiteral("%odd INTEGER GENERATED%units of 1e-8%")}};
  return l;
}

bool layoutCurrent(db::Connection& conn, const QString& table, const QString& pattern) {
  return conn.scalar(QStringLiteral(
                         "SELECT count(*) FROM sqlite_master WHERE type='table' AND name=? AND sql LIKE ?"),
                     {table, pattern})
             .toInt() > 0;
}

bool layoutsCurrent(db::Connection& conn) {
  for (const auto& [table, pattern] : layouts())
    if (!layoutCurrent(conn, table, pattern)) return false;
  return true;
}

bool hasLineTables(db::Connection& conn) {
  return conn.hasTable(QStringLiteral("ypRk")) && conn.hasTable(QStringLiteral("ypck")) &&
         conn.hasTable(QStringLiteral("ckdb"));
}

// Every line of one kind, summed anew per product and warehouse (and date when `byDay`),
// in the sums' own columns.
QString freshSums(const Source& s, bool byDay) {
  const QString r = QStringLiteral("r");
  const QString q = unitsOf(r, s.quantity), a = unitsOf(r, s.amount);
  QString cols = QStringLiteral("%1 AS kind, ").arg(s.kind);
  if (byDay) cols += DayNumber(QStringLiteral("r.") + s.date) + QStringLiteral(" AS day, ");
  cols += QStringLiteral(
              "p.id AS pid, w.id AS wid, count(*) AS n, sum(%1) AS nq, sum(%2) AS q, sum(%3) AS na, sum(%4) "
              "AS a")
              .arg(present(r, s.quantity), q, present(r, s.amount), a);
  if (!byDay)
    cols += QStringLiteral(", sum(%1) AS np, sum(%2) AS qp, sum(%3) AS nap, sum(%4) AS ap")
                .arg(positive(s, r, QStringLiteral("1")), positive(s, r, q),
                     positive(s, r, present(r, s.amount)), positive(s, r, a));
  return QStringLiteral(
             "SELECT %1 FROM %2 r JOIN sum_product p ON %3 JOIN sum_place w ON %4 GROUP BY %5p.id, w.id")
      .arg(cols, s.table, productMatch(QStringLiteral("p"), r), placeMatch(QStringLiteral("w"), r, s),
           byDay ? QStringLiteral("day, ") : QString());
}

// The large sums of a remake are written in key order into scratch tables of the same
// definitions and then copied whole into the emptied tables: the engine's copy into an
// empty table without triggers fills its pages, where rows inserted one by one leave
// about an eighth of each page empty. The engine copies no table with a generated
// column that way: the party sums get `odd` after the copy (a column worked out when
// read adds nothing to the rows).
const QStringList kFilled = {QStringLiteral("sum_total"), QStringLiteral("sum_day"),
                             QStringLiteral("sum_party"), QStringLiteral("sum_party_place")};
QString filling(const QString& table) { return QStringLiteral("temp.fill_") + table; }

// The definition of one of the sums tables, without `odd`, and whether it has one.
std::pair<QString, bool> definitionWithoutOdd(const QString& table) {
  const QString head = QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (").arg(table);
  for (const QString& sql : tableDefinitions())
    if (sql.startsWith(head)) {
      const QString odd = kOdd + QStringLiteral(", ");
      return {QString(sql).remove(odd), sql.contains(odd)};
    }
  return {};
}

void startFilling(db::Connection& conn) {
  for (const QString& t : kFilled) {
    const auto [sql, odd] = definitionWithoutOdd(t);
    if (odd) {
      conn.executeNative(QStringLiteral("DROP TABLE ") + t);
      conn.executeNative(sql);
    }
    const QString head = QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (").arg(t);
    conn.executeNative(QStringLiteral("DROP TABLE IF EXISTS ") + filling(t));
    conn.executeNative(QStringLiteral("CREATE TEMP TABLE fill_%1 (").arg(t) + sql.mid(head.size()));
  }
}

void finishFilling(db::Connection& conn) {
  for (const QString& t : kFilled) {
    conn.executeNative(QStringLiteral("INSERT INTO main.%1 SELECT * FROM %2").arg(t, filling(t)));
    conn.executeNative(QStringLiteral("DROP TABLE ") + filling(t));
    if (definitionWithoutOdd(t).second)
      conn.executeNative(QStringLiteral("ALTER TABLE %1 ADD COLUMN ").arg(t) + kOdd);
  }
}

// Sums every line in one reading of each table, numbering products and warehouses as
// the triggers do, then writes the sums in key order: far quicker than grouping the lines
// in SQL, which looks up each line's product by its texts.
class Summer {
 public:
  // Called now and then during the long in-memory work between statements.
  explicit Summer(std::function<void()> between = {}) : between_(std::move(between)) {}

  void read(db::Connection& conn, const QList<const Source*>& kinds) {
    const Source& first = *kinds.front();
    QStringList cols = kKeyParts;
    cols << first.date << first.quantity << (first.amount.isEmpty() ? QStringLiteral("NULL") : first.amount);
    for (const Source* k : kinds) cols << k->warehouse;
    const bool parties = first.table == kPartyTable;
    const int partyCol = int(cols.size());
    if (parties) cols << partyColumn(Customer) << partyColumn(Clerk) << kPartyPaid;
    db::TypedStatement st(
        conn, QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QStringLiteral(", ")), first.table));
    std::string folded;
    while (st.step()) {
      folded.clear();
      for (int i = 0; i < 4; ++i) {
        appendFolded(folded, st, i);
        folded += '\x1f';
      }
      const int pid = productId(folded, st);
      const qint64 day = dayNumber(st, 4);
      const bool hasQ = !st.isNull(5);
      const bool hasA = !st.isNull(6);
      const bool positive = first.kind == Purchases && aboveZero(st, 5);
      const qint64 q = hasQ ? checkedUnits(st, 5) : 0;
      const qint64 a = hasA ? checkedUnits(st, 6) : 0;
      int firstWid = 0;
      for (int k = 0; k < kinds.size(); ++k) {
        const int wid = placeId(st, 7 + k);
        if (k == 0) firstWid = wid;
        days_.push_back({DayKey{kinds[k]->kind, wid, day, pid}, q, a, hasQ, hasA});
        Sums& t = totals_[DayKey{kinds[k]->kind, wid, 0, pid}];
        t.n += 1;
        t.nq += hasQ;
        add(t.q, q);
        t.na += hasA;
        add(t.a, a);
        if (positive) {
          t.np += 1;
          add(t.qp, q);
          t.nap += hasA;
          add(t.ap, a);
        }
      }
      if (!parties) continue;
      const bool hasF = !st.isNull(partyCol + 2);
      const qint64 f = hasF ? checkedUnits(st, partyCol + 2) : 0;
      for (int role : {int(Customer), int(Clerk)}) {
        PartySums& p = parties_[{partyKey(role, partyNumber(st, partyCol + role - 1), pid), firstWid}];
        p.n += 1;
        p.nq += hasQ;
        add(p.q, q);
        p.na += hasA;
        add(p.a, a);
        p.nb += hasQ && hasA;
        if (!hasA) add(p.qx, q);
        if (!hasQ) add(p.ax, a);
        if (role == Clerk) add(p.f, f);
      }
    }
  }

  // The party sums in key order: role, (warehouse,) the party's text byte by byte (as
  // the binary collation orders it), product. sum_party adds up the warehouses' rows.
  void writeParties(db::Connection& conn) {
    std::vector<int> rank(partyTexts_.size());
    {
      std::vector<int> order(partyTexts_.size());
      for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
      std::sort(order.begin(), order.end(),
                [&](int x, int y) { return partyTexts_[size_t(x)] < partyTexts_[size_t(y)]; });
      for (size_t i = 0; i < order.size(); ++i) rank[size_t(order[i])] = int(i);
    }
    // Ordered through pointers: a copy of the sums would double the memory a large file
    // takes here.
    std::vector<const std::pair<const PartyKey, PartySums>*> rows;
    rows.reserve(parties_.size());
    for (const auto& entry : parties_) {
      rows.push_back(&entry);
      now();
    }
    auto sortKey = [&](quint64 key) {
      return (key & ~kPartyMask) | (quint64(rank[size_t((key & kPartyMask) >> 32)]) << 32);
    };
    const auto write = [&](db::TypedStatement& st, quint64 key, std::optional<int> wid, const PartySums& x) {
      const std::string& party = partyTexts_[size_t((key & kPartyMask) >> 32)];
      int i = 0;
      st.bindInt64(++i, qint64(key >> 62));
      if (wid) st.bindInt64(++i, *wid);
      st.bindUtf8(++i, party, db::Bytes::Borrowed);
      for (qint64 v : {qint64(key & 0xffffffffu), x.n, x.nq, x.q, x.na, x.a, x.nb, x.qx, x.ax, x.f})
        st.bindInt64(++i, v);
      st.step();
      st.reset();
    };
    // Per warehouse: role, warehouse, party, product.
    sortInSteps(
        rows,
        [&](const auto* x, const auto* y) {
          const quint64 kx = sortKey(x->first.key), ky = sortKey(y->first.key);
          if ((kx >> 62) != (ky >> 62)) return kx < ky;
          return std::tie(x->first.wid, kx) < std::tie(y->first.wid, ky);
        },
        between_);
    {
      db::TypedStatement st(
          conn,
          QStringLiteral("INSERT INTO %1 (role, wid, party, pid, n, nq, q, na, a, nb, qx, ax, "
                         "f) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)")
              .arg(filling(QStringLiteral("sum_party_place"))),
          db::Params(13, 0));
      for (const auto* row : rows) {
        write(st, row->first.key, row->first.wid, row->second);
        now();
      }
    }
    // All warehouses: the same rows ordered by role, party, product, each run added up.
    sortInSteps(
        rows, [&](const auto* x, const auto* y) { return sortKey(x->first.key) < sortKey(y->first.key); },
        between_, true);
    db::TypedStatement st(
        conn,
        QStringLiteral("INSERT INTO %1 (role, party, pid, n, nq, q, na, a, nb, qx, ax, f) VALUES "
                       "(?,?,?,?,?,?,?,?,?,?,?,?)")
            .arg(filling(QStringLiteral("sum_party"))),
        db::Params(12, 0));
    for (size_t i = 0; i < rows.size();) {
      const quint64 key = rows[i]->first.key;
      PartySums t;
      for (; i < rows.size() && rows[i]->first.key == key; ++i) {
        const PartySums& x = rows[i]->second;
        t.n += x.n;
        t.nq += x.nq;
        add(t.q, x.q);
        t.na += x.na;
        add(t.a, x.a);
        t.nb += x.nb;
        add(t.qx, x.qx);
        add(t.ax, x.ax);
        add(t.f, x.f);
      }
      write(st, key, std::nullopt, t);
      now();
    }
    rows.clear();
    parties_.clear();
  }

  // The day sums of the lines read so far, merged in key order; written after each table
  // (the kinds of one table follow those of the tables before).
  void writeDays(db::Connection& conn) {
    sortInSteps(
        days_, [](const Line& x, const Line& y) { return x.key < y.key; }, between_);
    Insert days(conn, QStringLiteral("%1 (%2)").arg(filling(QStringLiteral("sum_day")), kDayColumns), 9);
    for (size_t i = 0; i < days_.size();) {
      const DayKey key = days_[i].key;
      qint64 n = 0, nq = 0, q = 0, na = 0, a = 0;
      for (; i < days_.size() && days_[i].key == key; ++i) {
        ++n;
        nq += days_[i].hasQ;
        add(q, days_[i].q);
        na += days_[i].hasA;
        add(a, days_[i].a);
      }
      days.row({key.kind, key.day, key.pid, key.wid, n, nq, q, na, a});
      now();
    }
    days_.clear();
    days_.shrink_to_fit();
  }

  void write(db::Connection& conn) {
    {
      std::optional<db::Statement> product;
      for (const db::Params& p : products_) {
        if (product)
          product->rebind(p);
        else
          product.emplace(
              conn,
              QStringLiteral("INSERT INTO sum_product (id, 商品大类, 商品名称, 商品规格, 商品编码, "
                             "nulls) VALUES (?, ?, ?, ?, ?, ?)"),
              p);
        while (product->step()) {
        }
        now();
      }
    }
    for (const db::Params& p : places_)
      conn.executeNative(QStringLiteral("INSERT INTO sum_place (id, name, nul) VALUES (?, ?, ?)"), p);
    {
      Insert totals(conn, QStringLiteral("%1 (%2)").arg(filling(QStringLiteral("sum_total")), kTotalColumns),
                    12);
      for (const auto& [key, x] : sorted(totals_)) {
        totals.row({key.kind, key.pid, key.wid, x.n, x.nq, x.q, x.na, x.a, x.np, x.qp, x.nap, x.ap});
        now();
      }
    }
  }

  // Whether a sum passed 64 bits of units (or a stored number's units did): the sums
  // written are then not to be read.
  bool overflowed() const { return overflowed_; }

 private:
  void add(qint64& sum, qint64 v) {
    if (__builtin_add_overflow(sum, v, &sum)) overflowed_ = true;
  }
  // As Units in SQL, which keeps a value of this size a real number.
  qint64 checkedUnits(const db::TypedStatement& st, int col) {
    if (std::abs(st.real(col)) >= kLargestSummed) overflowed_ = true;
    return units(st, col);
  }
  bool overflowed_ = false;
  // Rows written one statement each are each too short for the engine to look: every few
  // thousand rows look here.
  void now() {
    if (between_ && ++written_ % 4096 == 0) between_();
  }
  std::function<void()> between_;
  size_t written_ = 0;
  // In the order of sum_day's key, so the rows are written in key order.
  struct DayKey {
    int kind;
    int wid;
    qint64 day;
    int pid;
    bool operator==(const DayKey&) const = default;
    auto operator<=>(const DayKey&) const = default;
  };
  struct KeyHash {
    size_t operator()(const DayKey& k) const {
      return std::hash<qint64>()(((qint64(k.kind) * 1000003 + k.wid) * 1000003 + k.day) * 1000003 + k.pid);
    }
  };
  struct Sums {
    qint64 n = 0, nq = 0, q = 0, na = 0, a = 0, np = 0, qp = 0, nap = 0, ap = 0;
  };
  using Map = std::unordered_map<DayKey, Sums, KeyHash>;
  struct PartySums {
    qint64 n = 0, nq = 0, q = 0, na = 0, a = 0, nb = 0, qx = 0, ax = 0, f = 0;
  };
  // role in the top 2 bits, the party's number in the next 30, the product's in the low 32.
  static constexpr quint64 kPartyMask = 0x3fffffffull << 32;
  static quint64 partyKey(int role, int party, int pid) {
    return (quint64(role) << 62) | (quint64(party) << 32) | quint32(pid);
  }
  struct PartyKey {
    quint64 key;
    int wid;
    bool operator==(const PartyKey&) const = default;
  };
  struct PartyKeyHash {
    size_t operator()(const PartyKey& k) const {
      return std::hash<quint64>()(k.key * 1000003 + quint64(k.wid));
    }
  };
  int partyNumber(const db::TypedStatement& st, int col) {
    party_.assign(st.textBytes(col));
    if (const auto it = partyIds_.find(party_); it != partyIds_.end()) return it->second;
    const int id = int(partyTexts_.size());
    partyIds_.emplace(party_, id);
    partyTexts_.push_back(party_);
    return id;
  }
  struct Line {
    DayKey key;
    qint64 q, a;
    bool hasQ, hasA;
  };

  // One prepared INSERT of whole numbers, run once per row.
  class Insert {
   public:
    Insert(db::Connection& conn, const QString& into, int width)
        : st_(conn,
              QStringLiteral("INSERT INTO %1 VALUES (%2)")
                  .arg(into, QStringList(QList<QString>(width, QStringLiteral("?"))).join(u',')),
              db::Params(width, 0)) {}
    void row(std::initializer_list<qint64> values) {
      int i = 0;
      for (qint64 v : values) st_.bindInt64(++i, v);
      st_.step();
      st_.reset();
    }

   private:
    db::TypedStatement st_;
  };

  static std::vector<std::pair<DayKey, Sums>> sorted(const Map& m) {
    std::vector<std::pair<DayKey, Sums>> v(m.begin(), m.end());
    // In the order of sum_total's key.
    std::sort(v.begin(), v.end(), [](const auto& x, const auto& y) {
      return std::tie(x.first.kind, x.first.pid, x.first.wid) <
             std::tie(y.first.kind, y.first.pid, y.first.wid);
    });
    return v;
  }

  // The text as NOCASE compares it: Latin A-Z folded to a-z.
  static void appendFolded(std::string& out, const db::TypedStatement& st, int col) {
    for (const char c : st.textBytes(col)) out += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
  }
  static QVariant textOf(const db::TypedStatement& st, int col) { return st.text(col); }
  // A key part as the sums hold it: NULL as ''.
  static QVariant keyOf(const db::TypedStatement& st, int col) {
    return st.isNull(col) ? QVariant(QString()) : st.text(col);
  }
  int productId(const std::string& folded, const db::TypedStatement& st) {
    if (const auto it = productIds_.find(folded); it != productIds_.end()) return it->second;
    const int id = int(products_.size()) + 1;
    productIds_.emplace(folded, id);
    products_.push_back({id, keyOf(st, 0), keyOf(st, 1), keyOf(st, 2), keyOf(st, 3), 0});
    return id;
  }
  int placeId(const db::TypedStatement& st, int col) {
    const bool isNull = st.isNull(col);
    place_.clear();
    appendFolded(place_, st, col);
    place_ += isNull ? "\x1f"
                       "1"
                     : "\x1f"
                       "0";
    if (const auto it = placeIds_.find(place_); it != placeIds_.end()) return it->second;
    const int id = int(places_.size()) + 1;
    placeIds_.emplace(place_, id);
    places_.push_back({id, textOf(st, col), isNull ? 1 : 0});
    return id;
  }
  // As DayNumber(QString) computes it in SQL.
  static qint64 dayNumber(const db::TypedStatement& st, int col) {
    if (st.isNull(col)) return 0;
    const std::string_view text = st.textBytes(col);
    const char* t = text.data();
    const int len = int(text.size());
    if (len < 10) return 0;
    for (int i = 0; i < 10; ++i) {
      const bool dash = i == 4 || i == 7;
      if (dash ? t[i] != '-' : (t[i] < '0' || t[i] > '9')) return 0;
    }
    auto digits = [&](int from, int count) {
      qint64 v = 0;
      for (int i = from; i < from + count; ++i) v = v * 10 + (t[i] - '0');
      return v;
    };
    // The first ten characters are one byte each, so more bytes are more characters.
    return (digits(0, 4) * 10000 + digits(5, 2) * 100 + digits(8, 2)) * 2 + (len > 10 ? 1 : 0);
  }
  // The sign of a stored value as SQL compares it with 0: a text or blob compares above
  // every number, whatever number it starts with. The type is read before the value, as
  // reading a text as a number may change what the type reports.
  static bool isNumber(const db::TypedStatement& st, int col) {
    const db::ColumnType type = st.type(col);
    return type == db::ColumnType::Real || type == db::ColumnType::Integer;
  }
  static bool belowZero(const db::TypedStatement& st, int col) {
    return isNumber(st, col) && st.real(col) < 0;
  }
  static bool aboveZero(const db::TypedStatement& st, int col) {
    return !st.isNull(col) && (!isNumber(st, col) || st.real(col) > 0);
  }
  // As Units computes it in SQL: CAST truncates toward zero and stops at the ends.
  static qint64 units(const db::TypedStatement& st, int col) {
    const bool negative = belowZero(st, col);
    const double x = st.real(col) * 100000000.0 + (negative ? -0.5 : 0.5);
    if (!(x == x)) return 0;
    if (x >= 9223372036854775807.0) return std::numeric_limits<qint64>::max();
    if (x <= -9223372036854775808.0) return std::numeric_limits<qint64>::min();
    return qint64(x);
  }

  Map totals_;
  std::vector<Line> days_;
  std::unordered_map<std::string, int> productIds_, placeIds_;
  std::string place_, party_;
  std::unordered_map<PartyKey, PartySums, PartyKeyHash> parties_;
  std::unordered_map<std::string, int> partyIds_;
  std::vector<std::string> partyTexts_;
  std::vector<db::Params> products_, places_;
};

}  // namespace

QString DayNumber(const QString& date) {
  return QStringLiteral(
             "(CASE WHEN %1 GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' THEN "
             "CAST(substr(%1,1,4)||substr(%1,6,2)||substr(%1,9,2) AS INTEGER)*2 + (length(%1)>10) ELSE 0 "
             "END)")
      .arg(date);
}

qint64 DayNumber(const QDate& day) {
  return day.isValid() ? (day.year() * 10000LL + day.month() * 100 + day.day()) * 2 : 0;
}

QString Units(const QString& value) {
  // Beyond what 64 bits of units hold the CAST would stop at the end silently: the value
  // stays a real number, which marks its sums as overflowed (kOverflowTable).
  return QStringLiteral(
             "(CASE WHEN abs(%1) < 92233720368 THEN CAST(%1*100000000.0 + (CASE WHEN %1<0 THEN -0.5 ELSE 0.5 "
             "END) AS INTEGER) ELSE %1*100000000.0 END)")
      .arg(orZero(value));
}

namespace {

bool hasTriggers(db::Connection& conn, const QStringList& names) {
  return conn.scalar(
                 QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='trigger' AND name IN (%1)")
                     .arg(QStringList(QList<QString>(names.size(), QStringLiteral("?"))).join(u',')),
                 db::Params(names.begin(), names.end()))
             .toInt() == names.size();
}

const QString kPackLayout = QStringLiteral("%units of 1e-8%");

bool packsInstalled(db::Connection& conn) {
  return hasTable(conn, QStringLiteral("sum_party_pack")) &&
         layoutCurrent(conn, QStringLiteral("sum_party_pack"), kPackLayout) &&
         hasTriggers(conn, packTriggerNames()) &&
         sumsforms::StandAside(conn, kFormsOwner, packTriggerNames().mid(0, 3), setWiseForms());
}

// Packs of an earlier release hold another unit: a cache, dropped.
void dropOutdatedPacks(db::Connection& conn) {
  if (hasTable(conn, QStringLiteral("sum_party_pack")) &&
      !layoutCurrent(conn, QStringLiteral("sum_party_pack"), kPackLayout))
    conn.executeNative(QStringLiteral("DROP TABLE sum_party_pack"));
}

// The sums without the packs: enough to read them, so a file that cannot be written
// (a damaged one, one in a folder without write access) whose sums came before the
// packs is still read from its sums.
bool sumsInstalled(db::Connection& conn) {
  for (const QString& t : kSumTables)
    if (t != QLatin1String("sum_party_pack") && !hasTable(conn, t)) return false;
  if (!layoutsCurrent(conn)) return false;
  return hasTriggers(conn, triggerNames()) &&
         sumsforms::StandAside(conn, kFormsOwner, summingTriggerNames(), setWiseForms()) &&
         hasTriggers(conn, overflowTriggerNames());
}

// Triggers of an earlier release that do not stand aside for a bulk write are made anew,
// with the set-wise forms; the sums they kept stay as they are.
void renewTriggers(db::Connection& conn) {
  for (const QString& t : kSumTables)
    if (t != QLatin1String("sum_party_pack") && !hasTable(conn, t)) return;
  if (!layoutsCurrent(conn) || !hasTriggers(conn, triggerNames()) ||
      (sumsforms::StandAside(conn, kFormsOwner, summingTriggerNames(), setWiseForms()) &&
       hasTriggers(conn, overflowTriggerNames())))
    return;
  try {
    db::Transaction tx(conn);
    for (const QString& name : triggerNames() + packTriggerNames())
      conn.executeNative(QStringLiteral("DROP TRIGGER IF EXISTS ") + name);
    Install(conn);
    // Sums the earlier triggers let pass 64 bits are marked now.
    for (const auto& [table, values] : overflowWatched()) {
      QStringList notWhole;
      for (const QString& v : values) notWhole << QStringLiteral("typeof(%1)<>'integer'").arg(v);
      if (conn.scalar(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 WHERE %2 LIMIT 1)")
                          .arg(table, notWhole.join(QStringLiteral(" OR "))))
              .toInt() > 0)
        sumsforms::MarkOverflow(conn, kFormsOwner);
    }
    tx.commit();
  } catch (const db::Error& e) {
    // A file that takes no write now (full, read-only, damaged) keeps its earlier
    // triggers, which still sum every line it is given; the next start that can write
    // renews them. Any other failure is a fault and is told.
    if (!e.refusesWrites()) throw;
  }
}

// A file whose sums were made before the packs gets the pack table and its triggers,
// empty (each party is packed when next read), without the sums being made anew. Packs
// found without their triggers may be stale: they are dropped. A file that refuses the
// write keeps its sums and is read without packs.
void addPacks(db::Connection& conn) {
  if (!hasTable(conn, QStringLiteral("sum_party")) || packsInstalled(conn)) return;
  try {
    db::Transaction tx(conn);
    dropOutdatedPacks(conn);
    for (const QString& name : packTriggerNames())
      conn.executeNative(QStringLiteral("DROP TRIGGER IF EXISTS ") + name);
    conn.executeNative(kPackTable);
    conn.executeNative(QStringLiteral("DELETE FROM sum_party_pack"));
    for (const QString& sql : packTriggers()) conn.executeNative(sql);
    tx.commit();
  } catch (const db::Error& e) {
    // Read without packs, as said above; any other failure is a fault and is told.
    if (!e.refusesWrites()) throw;
  }
}

bool markedSinceMade(db::Connection& conn) {
  return hasTable(conn, QStringLiteral("sum_overflow")) &&
         conn.scalar(QStringLiteral("SELECT 1 FROM sum_overflow WHERE owner=?"), {kFormsOwner}).isValid();
}

}  // namespace

bool Installed(db::Connection& conn) { return sumsInstalled(conn) && packsInstalled(conn); }

void Install(db::Connection& conn) {
  if (!hasLineTables(conn)) return;
  db::Transaction tx(conn);
  for (const QString& sql : tableDefinitions()) conn.executeNative(sql);
  for (const QString& t : {QStringLiteral("ypRk"), QStringLiteral("ypck"), QStringLiteral("ckdb")})
    for (const QString& op : {QStringLiteral("insert"), QStringLiteral("delete"), QStringLiteral("update")})
      conn.executeNative(triggerSql(t, op));
  for (bool place : {false, true})
    for (const QString& op : {QStringLiteral("insert"), QStringLiteral("delete"), QStringLiteral("update")})
      conn.executeNative(partyTriggerSql(op, place));
  for (const QString& sql : packTriggers()) conn.executeNative(sql);
  for (const QString& t : kLineTables)
    for (const QString& op : {QStringLiteral("insert"), QStringLiteral("update")})
      conn.executeNative(keyTriggerSql(t, op));
  sumsforms::WriteForms(conn, kFormsOwner, setWiseForms());
  for (const auto& [table, values] : overflowWatched())
    for (const QString& sql : sumsforms::OverflowWatch(kFormsOwner, table, values)) conn.executeNative(sql);
  tx.commit();
}

bool Overflowed(db::Connection& conn) { return sumsforms::Overflowed(conn); }

void RefuseOverflowed(db::Connection& conn) {
  if (Overflowed(conn))
    throw db::Error(
        QStringLiteral("数量或金额的合计超出了汇总能准确计算的范围（92233720368），无法显示准确的结果。"));
}

void Rebuild(db::Connection& conn, const Progress& progress) {
  if (!hasLineTables(conn)) return;
  const int steps = 6;
  int done = 0;
  auto step = [&] {
    if (progress) progress(++done, steps);
  };
  db::Transaction tx(conn);
  for (const auto& [table, pattern] : layouts())
    if (hasTable(conn, table) && !layoutCurrent(conn, table, pattern))
      conn.executeNative(QStringLiteral("DROP TABLE ") + table);
  // The triggers are made anew after the sums: an earlier release's may sum in another unit.
  // The overflow marks are made anew below; without triggers the copy fills the pages.
  for (const QString& name : triggerNames() + packTriggerNames() + overflowTriggerNames())
    conn.executeNative(QStringLiteral("DROP TRIGGER IF EXISTS ") + name);
  sumsforms::DropForms(conn, kFormsOwner);
  dropOutdatedPacks(conn);
  storeKeysAsEmpty(conn);
  for (const QString& sql : tableDefinitions()) conn.executeNative(sql);
  for (const QString& t : kSumTables) conn.executeNative(QStringLiteral("DELETE FROM ") + t);
  startFilling(conn);
  step();
  // Telling the same step again lets the windows answer during the long sorts.
  Summer summer([&] {
    if (progress) progress(done, steps);
  });
  for (const QString& table : {QStringLiteral("ypRk"), QStringLiteral("ypck"), QStringLiteral("ckdb")}) {
    QList<const Source*> kinds;
    for (const Source& s : sources())
      if (s.table == table) kinds << &s;
    summer.read(conn, kinds);
    summer.writeDays(conn);
    step();
  }
  summer.write(conn);
  summer.writeParties(conn);
  finishFilling(conn);
  // A sum past 64 bits is marked, and the views read the lines (Overflowed).
  sumsforms::ClearOverflow(conn, kFormsOwner);
  sumsforms::ClearOverflow(conn, kRemadeOwner);
  if (summer.overflowed()) sumsforms::MarkOverflow(conn, kRemadeOwner);
  step();
  tx.commit();
  Install(conn);
  partypacks::PackAll(conn);
  step();
}

void Remove(db::Connection& conn) {
  db::Transaction tx(conn);
  for (const QString& name : triggerNames() + packTriggerNames())
    conn.executeNative(QStringLiteral("DROP TRIGGER IF EXISTS ") + name);
  sumsforms::DropForms(conn, kFormsOwner);
  for (const QString& t : kSumTables) conn.executeNative(QStringLiteral("DROP TABLE IF EXISTS ") + t);
  tx.commit();
}

qint64 Differences(db::Connection& conn) {
  if (!hasLineTables(conn)) return 0;
  for (const QString& t : kSumTables)
    if (!hasTable(conn, t)) return 1;
  // Compared by the texts of the product and warehouse; the fresh sums number the lines
  // with the kept numbering.
  qint64 differences = 0;
  const QString byText = QStringLiteral(
      "SELECT s.kind, %1 p.商品编码 COLLATE NOCASE, p.商品规格 COLLATE NOCASE, p.商品大类 COLLATE NOCASE, "
      "p.商品名称 "
      "COLLATE NOCASE, p.nulls, w.name COLLATE NOCASE, w.nul, %2 FROM (%3) s JOIN sum_product p ON "
      "p.id=s.pid JOIN "
      "sum_place w ON w.id=s.wid");
  for (bool byDay : {false, true}) {
    QStringList fresh;
    for (const Source& s : sources()) fresh << freshSums(s, byDay);
    const QString values = byDay ? QStringLiteral("s.n, s.nq, s.q, s.na, s.a")
                                 : QStringLiteral("s.n, s.nq, s.q, s.na, s.a, s.np, s.qp, s.nap, s.ap");
    const QString day = byDay ? QStringLiteral("s.day,") : QString();
    const QString kept = byText.arg(
        day, values,
        QStringLiteral("SELECT * FROM ") + (byDay ? QStringLiteral("sum_day") : QStringLiteral("sum_total")));
    // Lines whose product or warehouse has no number are missing from the kept sums.
    const QString anew = byText.arg(day, values, fresh.join(QStringLiteral(" UNION ALL ")));
    differences +=
        conn.scalar(QStringLiteral("SELECT count(*) FROM (%1 EXCEPT %2)").arg(kept, anew)).toLongLong();
    differences +=
        conn.scalar(QStringLiteral("SELECT count(*) FROM (%1 EXCEPT %2)").arg(anew, kept)).toLongLong();
  }
  {
    const QString kept =
        QStringLiteral("SELECT role, party, pid, n, nq, q, na, a, nb, qx, ax, f FROM sum_party");
    const QString anew = QStringLiteral("SELECT * FROM (%1)").arg(freshPartySums(false));
    differences +=
        conn.scalar(QStringLiteral("SELECT count(*) FROM (%1 EXCEPT %2)").arg(kept, anew)).toLongLong();
    differences +=
        conn.scalar(QStringLiteral("SELECT count(*) FROM (%1 EXCEPT %2)").arg(anew, kept)).toLongLong();
  }
  {
    // By the warehouse's text, as the goods sums are compared.
    const QString byText = QStringLiteral(
        "SELECT s.role, w.name COLLATE NOCASE, w.nul, s.party, s.pid, s.n, s.nq, s.q, s.na, s.a, s.nb, s.qx, "
        "s.ax, "
        "s.f FROM (%1) s JOIN sum_place w ON w.id=s.wid");
    const QString kept = byText.arg(QStringLiteral("SELECT * FROM sum_party_place"));
    const QString anew = byText.arg(freshPartySums(true));
    differences +=
        conn.scalar(QStringLiteral("SELECT count(*) FROM (%1 EXCEPT %2)").arg(kept, anew)).toLongLong();
    differences +=
        conn.scalar(QStringLiteral("SELECT count(*) FROM (%1 EXCEPT %2)").arg(anew, kept)).toLongLong();
  }
  differences += partypacks::Differences(conn);
  // Every line must have its product and warehouse numbered to be summed at all.
  for (const Source& s : sources()) {
    const QString r = QStringLiteral("r");
    differences += conn.scalar(QStringLiteral("SELECT count(*) FROM %1 r WHERE %2 IS NULL OR %3 IS NULL")
                                   .arg(s.table, productId(r), placeId(r, s)))
                       .toLongLong();
  }
  return differences;
}

qint64 LineCounts::of(int kind) const {
  switch (kind) {
    case Purchases:
      return purchases;
    case Sales:
      return sales;
    default:
      return transfers;
  }
}

LineCounts CountLines(db::Connection& conn) {
  const auto count = [&](const QString& table) {
    return conn.scalar(QStringLiteral("SELECT count(*) FROM ") + table).toLongLong();
  };
  return {count(QStringLiteral("ypRk")), count(QStringLiteral("ypck")), count(QStringLiteral("ckdb"))};
}

bool CountsAgree(db::Connection& conn, const LineCounts& lines) {
  const auto kept = [&](const QString& table, const QString& column, int key) {
    return conn
        .scalar(QStringLiteral("SELECT coalesce(sum(n),0) FROM %1 WHERE %2=?").arg(table, column), {key})
        .toLongLong();
  };
  for (const Source& s : sources())  // both transfer kinds hold every transfer line
    if (kept(QStringLiteral("sum_total"), QStringLiteral("kind"), s.kind) != lines.of(s.kind)) return false;
  for (int role : {int(Customer), int(Clerk)})
    if (kept(QStringLiteral("sum_party"), QStringLiteral("role"), role) != lines.of(Sales)) return false;
  // The same triggers keep both roles per warehouse; the clerks' rows are the fewer to read.
  if (kept(QStringLiteral("sum_party_place"), QStringLiteral("role"), Clerk) != lines.of(Sales)) return false;
  return true;
}

bool CountsAgree(db::Connection& conn) { return CountsAgree(conn, CountLines(conn)); }

namespace {

// The connection whose sums were last found in order or made anew; afterwards the
// triggers keep them, and no other program can write the file while it is held.
struct Checked {
  const void* handle = nullptr;
  QString path;
};
Checked& checked() {
  static Checked c;
  return c;
}
void markChecked(db::Connection& conn) { checked() = {conn.handle(), conn.databasePath()}; }

}  // namespace

bool Current(db::Connection& conn, const LineCounts& lines) {
  // Sums marked past the bound since they were made (by this release's triggers, or found
  // so when an earlier release's were renewed) are made anew by the next start: the lines
  // may fit now.
  if (bulklines::StrayDeferral(conn) || !sumsInstalled(conn) || !CountsAgree(conn, lines) ||
      markedSinceMade(conn))
    return false;
  markChecked(conn);
  return true;
}

bool Current(db::Connection& conn) { return sumsInstalled(conn) && Current(conn, CountLines(conn)); }

bool Ensure(db::Connection& conn, const Progress& progress) {
  // A bulk write under way has the triggers out and sums what it wrote at its end.
  if (!hasLineTables(conn) || bulklines::WriteOpen(conn)) return false;
  if (bulklines::StrayDeferral(conn)) {
    // Every summing trigger stood aside while the row was there: both kinds of sums are
    // made anew from the lines, in the transaction that takes the row out.
    db::Transaction tx(conn);
    bulklines::ClearDeferral(conn);
    Rebuild(conn, progress);
    paidsums::Rebuild(conn);
    tx.commit();
    markChecked(conn);
    return true;
  }
  addPacks(conn);
  renewTriggers(conn);
  if (Current(conn)) return false;
  Rebuild(conn, progress);
  markChecked(conn);
  return true;
}

void Ready(db::Connection& conn) {
  if (conn.handle() == checked().handle && conn.databasePath() == checked().path) return;
  if (bulklines::WriteOpen(conn)) return;  // checked after the bulk write, by the next reader
  Ensure(conn);
  markChecked(conn);
}

}  // namespace goodssums
