#include "stock/goods_sums.h"

#include <QStringList>

namespace goodssums {

namespace {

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
      {Purchases, QStringLiteral("ypRk"), QStringLiteral("入库数量"), QStringLiteral("合计"), QStringLiteral("入库日期"),
       QStringLiteral("仓库")},
      {Sales, QStringLiteral("ypck"), QStringLiteral("出库数量"), QStringLiteral("合计"), QStringLiteral("出库日期"),
       QStringLiteral("仓库")},
      {TransfersIn, QStringLiteral("ckdb"), QStringLiteral("调拨数量"), QString(), QStringLiteral("调拨日期"),
       QStringLiteral("调入仓库")},
      {TransfersOut, QStringLiteral("ckdb"), QStringLiteral("调拨数量"), QString(), QStringLiteral("调拨日期"),
       QStringLiteral("调出仓库")},
  };
  return s;
}

const QStringList kKeyParts = {QStringLiteral("商品大类"), QStringLiteral("商品名称"), QStringLiteral("商品规格"),
                               QStringLiteral("商品编码")};

const QStringList& tableDefinitions() {
  static const QStringList t = {
      QStringLiteral("CREATE TABLE IF NOT EXISTS sum_product (id INTEGER PRIMARY KEY, "
                     "商品大类 TEXT COLLATE NOCASE NOT NULL, 商品名称 TEXT COLLATE NOCASE NOT NULL, "
                     "商品规格 TEXT COLLATE NOCASE NOT NULL, 商品编码 TEXT COLLATE NOCASE NOT NULL, "
                     "nulls INTEGER NOT NULL, UNIQUE (商品编码, 商品规格, 商品大类, 商品名称, nulls))"),
      QStringLiteral("CREATE TABLE IF NOT EXISTS sum_place (id INTEGER PRIMARY KEY, name TEXT COLLATE NOCASE NOT "
                     "NULL, nul INTEGER NOT NULL, UNIQUE (name, nul))"),
      QStringLiteral("CREATE TABLE IF NOT EXISTS sum_total (kind INTEGER NOT NULL, pid INTEGER NOT NULL, wid "
                     "INTEGER NOT NULL, n INTEGER NOT NULL, nq INTEGER NOT NULL, q INTEGER NOT NULL, na INTEGER NOT "
                     "NULL, a INTEGER NOT NULL, np INTEGER NOT NULL, qp INTEGER NOT NULL, nap INTEGER NOT NULL, ap "
                     "INTEGER NOT NULL, PRIMARY KEY (kind, pid, wid)) WITHOUT ROWID"),
      QStringLiteral("CREATE TABLE IF NOT EXISTS sum_day (kind INTEGER NOT NULL, day TEXT NOT NULL, pid INTEGER "
                     "NOT NULL, wid INTEGER NOT NULL, n INTEGER NOT NULL, nq INTEGER NOT NULL, q INTEGER NOT NULL, "
                     "na INTEGER NOT NULL, a INTEGER NOT NULL, PRIMARY KEY (kind, day, pid, wid)) WITHOUT ROWID"),
  };
  return t;
}

const QStringList kSumTables = {QStringLiteral("sum_product"), QStringLiteral("sum_place"),
                                QStringLiteral("sum_total"), QStringLiteral("sum_day")};

QStringList triggerNames() {
  QStringList out;
  for (const QString& t : {QStringLiteral("ypRk"), QStringLiteral("ypck"), QStringLiteral("ckdb")})
    for (const QString& op : {QStringLiteral("insert"), QStringLiteral("delete"), QStringLiteral("update")})
      out << QStringLiteral("sum_%1_%2").arg(t.toLower(), op);
  return out;
}

QString orZero(const QString& v) { return QStringLiteral("coalesce(%1,0)").arg(v); }

// Expressions over one line `r` ("NEW", "OLD" or a table alias).
QString keyText(const QString& r, const QString& part) { return QStringLiteral("coalesce(%1.%2,'')").arg(r, part); }
QString nullMask(const QString& r) {
  return QStringLiteral("((%1.商品大类 IS NULL) + 2*(%1.商品名称 IS NULL) + 4*(%1.商品规格 IS NULL) + 8*(%1.商品编码 "
                        "IS NULL))")
      .arg(r);
}
QString productId(const QString& r) {
  return QStringLiteral("(SELECT id FROM sum_product WHERE 商品编码=%1 AND 商品规格=%2 AND 商品大类=%3 AND 商品名称=%4 "
                        "AND nulls=%5)")
      .arg(keyText(r, QStringLiteral("商品编码")), keyText(r, QStringLiteral("商品规格")),
           keyText(r, QStringLiteral("商品大类")), keyText(r, QStringLiteral("商品名称")), nullMask(r));
}
QString placeId(const QString& r, const Source& s) {
  return QStringLiteral("(SELECT id FROM sum_place WHERE name=coalesce(%1.%2,'') AND nul=(%1.%2 IS NULL))")
      .arg(r, s.warehouse);
}
QString present(const QString& r, const QString& column) {
  return column.isEmpty() ? QStringLiteral("0") : QStringLiteral("(%1.%2 IS NOT NULL)").arg(r, column);
}
QString millionthsOf(const QString& r, const QString& column) {
  return column.isEmpty() ? QStringLiteral("0") : Millionths(r + u'.' + column);
}
QString positive(const Source& s, const QString& r, const QString& value) {
  if (s.kind != Purchases) return QStringLiteral("0");
  return QStringLiteral("(CASE WHEN %1.%2>0 THEN %3 ELSE 0 END)").arg(r, s.quantity, value);
}

// The statements that add the line `r` to the sums, or take it off (`sign` -1).
QStringList changeStatements(const Source& s, const QString& r, int sign) {
  const QString day = QStringLiteral("coalesce(%1.%2,'')").arg(r, s.date);
  const QString pid = productId(r), wid = placeId(r, s);
  const QString nq = present(r, s.quantity), q = millionthsOf(r, s.quantity);
  const QString na = present(r, s.amount), a = millionthsOf(r, s.amount);
  const QString np = positive(s, r, QStringLiteral("1")), qp = positive(s, r, q);
  const QString nap = positive(s, r, na), ap = positive(s, r, a);
  const QString kind = QString::number(s.kind);
  QStringList out;
  if (sign > 0) {
    out << QStringLiteral("INSERT OR IGNORE INTO sum_product (商品大类, 商品名称, 商品规格, 商品编码, nulls) VALUES "
                          "(%1, %2, %3, %4, %5)")
               .arg(keyText(r, kKeyParts[0]), keyText(r, kKeyParts[1]), keyText(r, kKeyParts[2]),
                    keyText(r, kKeyParts[3]), nullMask(r));
    out << QStringLiteral("INSERT OR IGNORE INTO sum_place (name, nul) VALUES (coalesce(%1.%2,''), %1.%2 IS NULL)")
               .arg(r, s.warehouse);
    out << QStringLiteral("INSERT INTO sum_day (kind, day, pid, wid, n, nq, q, na, a) VALUES (%1, %2, %3, %4, 1, %5, "
                          "%6, %7, %8) ON CONFLICT (kind, day, pid, wid) DO UPDATE SET n=n+1, nq=nq+excluded.nq, "
                          "q=q+excluded.q, na=na+excluded.na, a=a+excluded.a")
               .arg(kind, day, pid, wid, nq, q, na, a);
    out << QStringLiteral("INSERT INTO sum_total (kind, pid, wid, n, nq, q, na, a, np, qp, nap, ap) VALUES (%1, %2, "
                          "%3, 1, %4, %5, %6, %7, %8, %9, %10, %11) ON CONFLICT (kind, pid, wid) DO UPDATE SET n=n+1, "
                          "nq=nq+excluded.nq, q=q+excluded.q, na=na+excluded.na, a=a+excluded.a, np=np+excluded.np, "
                          "qp=qp+excluded.qp, nap=nap+excluded.nap, ap=ap+excluded.ap")
               .arg(kind, pid, wid, nq, q, na, a, np, qp)
               .arg(nap, ap);
    return out;
  }
  const QString dayWhere = QStringLiteral("kind=%1 AND day=%2 AND pid=%3 AND wid=%4").arg(kind, day, pid, wid);
  const QString totalWhere = QStringLiteral("kind=%1 AND pid=%2 AND wid=%3").arg(kind, pid, wid);
  out << QStringLiteral("UPDATE sum_day SET n=n-1, nq=nq-%1, q=q-%2, na=na-%3, a=a-%4 WHERE %5")
             .arg(nq, q, na, a, dayWhere);
  out << QStringLiteral("DELETE FROM sum_day WHERE %1 AND n<=0").arg(dayWhere);
  out << QStringLiteral("UPDATE sum_total SET n=n-1, nq=nq-%1, q=q-%2, na=na-%3, a=a-%4, np=np-%5, qp=qp-%6, "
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
  return QStringLiteral("CREATE TRIGGER IF NOT EXISTS sum_%1_%2 AFTER %3 ON %4 FOR EACH ROW BEGIN %5; END")
      .arg(table.toLower(), op, event, table, body.join(QStringLiteral("; ")));
}

bool hasTable(db::Connection& conn, const QString& name) {
  return conn.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?"), {name})
             .toInt() > 0;
}

bool hasLineTables(db::Connection& conn) {
  return conn.hasTable(QStringLiteral("ypRk")) && conn.hasTable(QStringLiteral("ypck")) &&
         conn.hasTable(QStringLiteral("ckdb"));
}

// Every line of one kind, summed anew per product and warehouse (and date when `byDay`),
// in the sums' own columns.
QString freshSums(const Source& s, bool byDay) {
  const QString r = QStringLiteral("r");
  const QString q = millionthsOf(r, s.quantity), a = millionthsOf(r, s.amount);
  QString cols = QStringLiteral("%1 AS kind, ").arg(s.kind);
  if (byDay) cols += QStringLiteral("coalesce(r.%1,'') AS day, ").arg(s.date);
  cols += QStringLiteral("p.id AS pid, w.id AS wid, count(*) AS n, sum(%1) AS nq, sum(%2) AS q, sum(%3) AS na, sum(%4) "
                         "AS a")
              .arg(present(r, s.quantity), q, present(r, s.amount), a);
  if (!byDay)
    cols += QStringLiteral(", sum(%1) AS np, sum(%2) AS qp, sum(%3) AS nap, sum(%4) AS ap")
                .arg(positive(s, r, QStringLiteral("1")), positive(s, r, q), positive(s, r, present(r, s.amount)),
                     positive(s, r, a));
  return QStringLiteral("SELECT %1 FROM %2 r JOIN sum_product p ON p.商品编码=%3 AND p.商品规格=%4 AND p.商品大类=%5 AND "
                        "p.商品名称=%6 AND p.nulls=%7 JOIN sum_place w ON w.name=coalesce(r.%8,'') AND "
                        "w.nul=(r.%8 IS NULL) GROUP BY %9p.id, w.id")
      .arg(cols, s.table, keyText(r, QStringLiteral("商品编码")), keyText(r, QStringLiteral("商品规格")),
           keyText(r, QStringLiteral("商品大类")), keyText(r, QStringLiteral("商品名称")), nullMask(r), s.warehouse,
           byDay ? QStringLiteral("coalesce(r.%1,''), ").arg(s.date) : QString());
}

// Fills the product and warehouse numbers for every line (keeping those there are).
void numberProductsAndPlaces(db::Connection& conn) {
  for (const QString& t : {QStringLiteral("ypRk"), QStringLiteral("ypck"), QStringLiteral("ckdb")}) {
    const QString r = QStringLiteral("r");
    conn.executeNative(QStringLiteral("INSERT OR IGNORE INTO sum_product (商品大类, 商品名称, 商品规格, 商品编码, nulls) "
                                      "SELECT %1, %2, %3, %4, %5 FROM %6 r GROUP BY 1, 2, 3, 4, 5")
                           .arg(keyText(r, kKeyParts[0]), keyText(r, kKeyParts[1]), keyText(r, kKeyParts[2]),
                                keyText(r, kKeyParts[3]), nullMask(r), t));
  }
  for (const Source& s : sources())
    conn.executeNative(QStringLiteral("INSERT OR IGNORE INTO sum_place (name, nul) SELECT coalesce(%1,''), %1 IS "
                                      "NULL FROM %2 GROUP BY 1, 2")
                           .arg(s.warehouse, s.table));
}

const QString kTotalColumns = QStringLiteral("kind, pid, wid, n, nq, q, na, a, np, qp, nap, ap");
const QString kDayColumns = QStringLiteral("kind, day, pid, wid, n, nq, q, na, a");

}  // namespace

QString Millionths(const QString& value) {
  return QStringLiteral("CAST(%1*1000000.0 + (CASE WHEN %1<0 THEN -0.5 ELSE 0.5 END) AS INTEGER)").arg(orZero(value));
}

bool Installed(db::Connection& conn) {
  for (const QString& t : kSumTables)
    if (!hasTable(conn, t)) return false;
  const QStringList names = triggerNames();
  return conn.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='trigger' AND name IN (%1)")
                         .arg(QStringList(QList<QString>(names.size(), QStringLiteral("?"))).join(u',')),
                     db::Params(names.begin(), names.end()))
             .toInt() == names.size();
}

void Install(db::Connection& conn) {
  if (!hasLineTables(conn)) return;
  db::Transaction tx(conn);
  for (const QString& sql : tableDefinitions()) conn.executeNative(sql);
  for (const QString& t : {QStringLiteral("ypRk"), QStringLiteral("ypck"), QStringLiteral("ckdb")})
    for (const QString& op : {QStringLiteral("insert"), QStringLiteral("delete"), QStringLiteral("update")})
      conn.executeNative(triggerSql(t, op));
  tx.commit();
}

void Rebuild(db::Connection& conn, const Progress& progress) {
  if (!hasLineTables(conn)) return;
  const int steps = 2 + 2 * int(sources().size());
  int done = 0;
  auto step = [&] {
    if (progress) progress(++done, steps);
  };
  db::Transaction tx(conn);
  for (const QString& sql : tableDefinitions()) conn.executeNative(sql);
  for (const QString& t : kSumTables) conn.executeNative(QStringLiteral("DELETE FROM ") + t);
  step();
  numberProductsAndPlaces(conn);
  step();
  for (const Source& s : sources()) {
    conn.executeNative(QStringLiteral("INSERT INTO sum_total (%1) %2").arg(kTotalColumns, freshSums(s, false)));
    step();
    conn.executeNative(QStringLiteral("INSERT INTO sum_day (%1) %2").arg(kDayColumns, freshSums(s, true)));
    step();
  }
  tx.commit();
  Install(conn);
}

qint64 Differences(db::Connection& conn) {
  if (!hasLineTables(conn)) return 0;
  for (const QString& t : kSumTables)
    if (!hasTable(conn, t)) return 1;
  // Compared by the texts of the product and warehouse; the fresh sums number the lines
  // with the kept numbering.
  qint64 differences = 0;
  const QString byText = QStringLiteral(
      "SELECT s.kind, %1 p.商品编码 COLLATE NOCASE, p.商品规格 COLLATE NOCASE, p.商品大类 COLLATE NOCASE, p.商品名称 "
      "COLLATE NOCASE, p.nulls, w.name COLLATE NOCASE, w.nul, %2 FROM (%3) s JOIN sum_product p ON p.id=s.pid JOIN "
      "sum_place w ON w.id=s.wid");
  for (bool byDay : {false, true}) {
    QStringList fresh;
    for (const Source& s : sources()) fresh << freshSums(s, byDay);
    const QString values = byDay ? QStringLiteral("s.n, s.nq, s.q, s.na, s.a")
                                 : QStringLiteral("s.n, s.nq, s.q, s.na, s.a, s.np, s.qp, s.nap, s.ap");
    const QString day = byDay ? QStringLiteral("s.day,") : QString();
    const QString kept = byText.arg(day, values,
                                    QStringLiteral("SELECT * FROM ") + (byDay ? QStringLiteral("sum_day")
                                                                              : QStringLiteral("sum_total")));
    // Lines whose product or warehouse has no number are missing from the kept sums.
    const QString anew = byText.arg(day, values, fresh.join(QStringLiteral(" UNION ALL ")));
    differences += conn.scalar(QStringLiteral("SELECT count(*) FROM (%1 EXCEPT %2)").arg(kept, anew)).toLongLong();
    differences += conn.scalar(QStringLiteral("SELECT count(*) FROM (%1 EXCEPT %2)").arg(anew, kept)).toLongLong();
  }
  // Every line must have its product and warehouse numbered to be summed at all.
  for (const Source& s : sources()) {
    const QString r = QStringLiteral("r");
    differences += conn.scalar(QStringLiteral("SELECT count(*) FROM %1 r WHERE %2 IS NULL OR %3 IS NULL")
                                   .arg(s.table, productId(r), placeId(r, s)))
                       .toLongLong();
  }
  return differences;
}

bool CountsAgree(db::Connection& conn) {
  for (const Source& s : sources()) {
    if (s.kind == TransfersOut) continue;  // the same lines as TransfersIn
    const qint64 lines = conn.scalar(QStringLiteral("SELECT count(*) FROM ") + s.table).toLongLong();
    const qint64 kept =
        conn.scalar(QStringLiteral("SELECT coalesce(sum(n),0) FROM sum_total WHERE kind=?"), {s.kind}).toLongLong();
    if (lines != kept) return false;
  }
  const qint64 in = conn.scalar(QStringLiteral("SELECT coalesce(sum(n),0) FROM sum_total WHERE kind=?"),
                                {int(TransfersIn)})
                        .toLongLong();
  const qint64 out = conn.scalar(QStringLiteral("SELECT coalesce(sum(n),0) FROM sum_total WHERE kind=?"),
                                 {int(TransfersOut)})
                         .toLongLong();
  return in == out;
}

bool Ensure(db::Connection& conn, const Progress& progress) {
  if (!hasLineTables(conn)) return false;
  if (Installed(conn) && CountsAgree(conn)) return false;
  Rebuild(conn, progress);
  return true;
}

}  // namespace goodssums
