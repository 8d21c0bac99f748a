#include "stock/paid_sums.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/bulk_lines.h"
#include "platform/db/typed_statement.h"
#include "stock/goods_sums.h"
#include "stock/sums_forms.h"
#include "stock/sums_sets.h"

namespace paidsums {

using analysis::SqlFragment;

namespace {

struct Source {
  int kind;
  QString table;
  QString date;
};

const QList<Source>& sources() {
  static const QList<Source> s = {{goodssums::Purchases, QStringLiteral("ypRk"), QStringLiteral("入库日期")},
                                  {goodssums::Sales, QStringLiteral("ypck"), QStringLiteral("出库日期")}};
  return s;
}

const QString kTable = QStringLiteral("sum_paid");

QString tableDefinition() {
  return QStringLiteral(
      "CREATE TABLE IF NOT EXISTS sum_paid (kind INTEGER NOT NULL, day INTEGER NOT NULL, place TEXT COLLATE "
      "NOCASE NOT "
      "NULL, nul INTEGER NOT NULL, sign INTEGER NOT NULL, n INTEGER NOT NULL, paid INTEGER NOT NULL, PRIMARY "
      "KEY (kind, "
      "day, place, nul, sign)) WITHOUT ROWID /* units of 1e-8 */");
}

// The key and value expressions of one line, its columns read through `r` ("NEW", "OLD"
// or a table alias).
QString day(const QString& r, const Source& s) {
  const QString d = r + u'.' + s.date;
  return QStringLiteral("coalesce(nullif(%1,0), iif(%2 IS NULL, 0, -1))").arg(goodssums::DayNumber(d), d);
}
QString place(const QString& r) { return QStringLiteral("coalesce(%1.仓库,'')").arg(r); }
QString nul(const QString& r) { return QStringLiteral("(%1.仓库 IS NULL)").arg(r); }
QString sign(const QString& r) {
  return QStringLiteral("(CASE WHEN %1.合计>=0 THEN 0 WHEN %1.合计<0 THEN 1 ELSE 2 END)").arg(r);
}
// A stored amount in the goods sums' units (goodssums::Units); NULL counts 0.
QString paid(const QString& r) { return goodssums::Units(r + QStringLiteral(".已付金额")); }

// Whether the table holds the sums in the current unit (an earlier release kept whole
// 0.0001, rounding each line's amount).
bool layoutCurrent(db::Connection& conn) {
  return conn.scalar(
                 QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=? AND sql "
                                "LIKE '%units of 1e-8%'"),
                 {kTable})
             .toInt() > 0;
}

QString keyMatch(const QString& r, const Source& s) {
  return QStringLiteral("kind=%1 AND day=%2 AND place=%3 AND nul=%4 AND sign=%5")
      .arg(QString::number(s.kind), day(r, s), place(r), nul(r), sign(r));
}

QString addLine(const Source& s) {
  const QString r = QStringLiteral("NEW");
  return QStringLiteral(
             "INSERT INTO sum_paid (kind, day, place, nul, sign, n, paid) VALUES (%1, %2, %3, %4, %5, 1, %6) "
             "ON CONFLICT (kind, day, place, nul, sign) DO UPDATE SET n=n+1, paid=paid+excluded.paid; ")
      .arg(QString::number(s.kind), day(r, s), place(r), nul(r), sign(r), paid(r));
}

QString removeLine(const Source& s) {
  const QString r = QStringLiteral("OLD");
  return QStringLiteral(
             "UPDATE sum_paid SET n=n-1, paid=paid-%1 WHERE %2; DELETE FROM sum_paid WHERE %2 AND n<=0; ")
      .arg(paid(r), keyMatch(r, s));
}

QString triggerName(const Source& s, const QString& op) {
  return QStringLiteral("paid_%1_%2").arg(s.table.toLower(), op);
}

QStringList triggerNames() {
  QStringList names;
  for (const Source& s : sources())
    for (const QString& op : {QStringLiteral("insert"), QStringLiteral("delete"), QStringLiteral("update")})
      names << triggerName(s, op);
  return names;
}

QString triggerSql(const Source& s, const QString& op) {
  QString event;
  QString body;
  if (op == QStringLiteral("insert")) {
    event = QStringLiteral("AFTER INSERT");
    body = addLine(s);
  } else if (op == QStringLiteral("delete")) {
    event = QStringLiteral("AFTER DELETE");
    body = removeLine(s);
  } else {
    event = QStringLiteral("AFTER UPDATE OF 合计, 已付金额, %1, 仓库").arg(s.date);
    body = removeLine(s) + addLine(s);
  }
  return QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 %2 ON %3 FOR EACH ROW%5 BEGIN %4END")
      .arg(triggerName(s, op), event, s.table, body, sumsforms::When());
}

const QString kFormsOwner = QStringLiteral("paid");
// The mark a remake leaves when the lines themselves pass the bound (the triggers' own is
// kFormsOwner): a start makes the sums anew for the triggers' mark only.
const QString kRemadeOwner = QStringLiteral("paid, made anew");

bool markedSinceMade(db::Connection& conn) {
  return conn.hasTable(QStringLiteral("sum_overflow")) &&
         conn.scalar(QStringLiteral("SELECT 1 FROM sum_overflow WHERE owner=?"), {kFormsOwner}).isValid();
}

// The set-wise forms of sum_paid (stock/sums_forms.h).
QList<sumsforms::Form> setWiseForms() {
  using sumsforms::Column;
  using sumsforms::Value;
  QList<sumsforms::Form> out;
  const QString r = QStringLiteral("r");
  for (const Source& s : sources()) {
    const sumsforms::Reading p{
        kFormsOwner,
        s.table,
        {Column{QStringLiteral("day"), day(r, s)}, Column{QStringLiteral("place"), place(r)},
         Column{QStringLiteral("nul"), nul(r)}, Column{QStringLiteral("sign"), sign(r)}},
        {Value{QStringLiteral("n"), QStringLiteral("1")}, Value{QStringLiteral("paid"), paid(r)}}};
    out << sumsforms::Read(p) << sumsforms::Net(p);
    out << sumsforms::SetWise(
        p, {kTable,
            {QStringLiteral("kind"), QStringLiteral("day"), QStringLiteral("place"), QStringLiteral("nul"),
             QStringLiteral("sign")},
            // One change per place as the sums compare places.
            {QString::number(s.kind), QStringLiteral("day"), QStringLiteral("place COLLATE NOCASE"),
             QStringLiteral("nul"), QStringLiteral("sign")},
            {QStringLiteral("n"), QStringLiteral("paid")},
            {QStringLiteral("n"), QStringLiteral("paid")}});
    out << sumsforms::Done(p);
  }
  return out;
}

void makeTriggers(db::Connection& conn) {
  for (const Source& s : sources())
    for (const QString& op : {QStringLiteral("insert"), QStringLiteral("delete"), QStringLiteral("update")})
      conn.executeNative(triggerSql(s, op));
  sumsforms::WriteForms(conn, kFormsOwner, setWiseForms());
  for (const QString& sql : sumsforms::OverflowWatch(kFormsOwner, kTable, {QStringLiteral("paid")}))
    conn.executeNative(sql);
}

void dropTriggers(db::Connection& conn) {
  for (const QString& name : triggerNames())
    conn.executeNative(QStringLiteral("DROP TRIGGER IF EXISTS ") + name);
  sumsforms::DropForms(conn, kFormsOwner);
}

bool hasLineTables(db::Connection& conn) {
  for (const Source& s : sources())
    if (!conn.hasTable(s.table)) return false;
  return true;
}

// The sums of every line, taken anew: kind, day, place, nul, sign, n, paid.
QString freshSums() {
  QStringList parts;
  const QString r = QStringLiteral("r");
  for (const Source& s : sources())
    parts << QStringLiteral(
                 "SELECT %1 AS kind, %2 AS day, %3 AS place, %4 AS nul, %5 AS sign, count(*) AS n, "
                 "sum(%6) AS paid FROM %7 r GROUP BY 1, 2, 3 COLLATE NOCASE, 4, 5")
                 .arg(QString::number(s.kind), day(r, s), place(r), nul(r), sign(r), paid(r), s.table);
  return parts.join(QStringLiteral(" UNION ALL "));
}

// The key and amount of one line as the SQL expressions above compute them, from the
// stored values (column `col` onwards: date, warehouse, 合计, 已付金额).
qint64 dayOf(const db::TypedStatement& st, int col) {
  if (st.isNull(col)) return 0;
  const std::string_view text = st.textBytes(col);
  const char* t = text.data();
  const int len = int(text.size());
  if (len < 10) return -1;
  for (int i = 0; i < 10; ++i) {
    const bool dash = i == 4 || i == 7;
    if (dash ? t[i] != '-' : (t[i] < '0' || t[i] > '9')) return -1;
  }
  const auto digits = [&](int from, int count) {
    qint64 v = 0;
    for (int i = from; i < from + count; ++i) v = v * 10 + (t[i] - '0');
    return v;
  };
  // The first ten characters are one byte each, so more bytes are more characters.
  const qint64 day = (digits(0, 4) * 10000 + digits(5, 2) * 100 + digits(8, 2)) * 2 + (len > 10 ? 1 : 0);
  return day == 0 ? -1 : day;
}

bool isNumber(const db::TypedStatement& st, int col) {
  const db::ColumnType type = st.type(col);
  return type == db::ColumnType::Real || type == db::ColumnType::Integer;
}

// A text or blob compares above every number, so only a number can be below 0.
qint64 signOf(const db::TypedStatement& st, int col) {
  if (st.isNull(col)) return 2;
  return isNumber(st, col) && st.real(col) < 0 ? 1 : 0;
}

// As goodssums::Units: CAST(v*1e8 + ±0.5 AS INTEGER), truncated toward zero, held at the
// ends. The type is read before the value, as reading a text as a number may change what
// the type reports.
qint64 paidOf(const db::TypedStatement& st, int col) {
  const bool number = isNumber(st, col);
  const double v = st.isNull(col) ? 0.0 : st.real(col);
  const bool below = number && v < 0;
  const double x = v * double(goodssums::kUnitsPerOne) + (below ? -0.5 : 0.5);
  if (!(x == x)) return 0;
  if (x >= 9223372036854775807.0) return std::numeric_limits<qint64>::max();
  if (x <= -9223372036854775808.0) return std::numeric_limits<qint64>::min();
  return qint64(x);
}

// Sums every line into sum_paid. The stored values are read once in their order and
// added up here, several times quicker on a large file than the engine working out each
// key and sorting the lines to group them; the warehouse is folded as NOCASE folds it
// (ASCII letters only). Differences() holds this to the SQL form.
void insertFreshSums(db::Connection& conn) {
  bool overflowed = false;
  struct Acc {
    int kind;
    qint64 day;
    QByteArray place;
    qint64 nul, sign, n, paid;
  };
  std::vector<Acc> rows;
  for (const Source& s : sources()) {
    std::unordered_map<std::string, size_t> at;
    db::TypedStatement st(conn,
                          QStringLiteral("SELECT %1, 仓库, 合计, 已付金额 FROM %2").arg(s.date, s.table));
    std::string key;
    while (st.step()) {
      const qint64 d = dayOf(st, 0);
      const bool nul = st.isNull(1);
      const std::string_view place = st.textBytes(1);
      const char* text = place.data();
      const int bytes = int(place.size());
      const qint64 g = signOf(st, 2);
      key.assign(reinterpret_cast<const char*>(&d), sizeof d);
      key += nul ? '1' : '0';
      key += char('0' + g);
      for (int i = 0; i < bytes; ++i)
        key += (text[i] >= 'A' && text[i] <= 'Z') ? char(text[i] + 32) : text[i];
      auto [it, added] = at.try_emplace(key, rows.size());
      if (added) rows.push_back({s.kind, d, QByteArray(text, bytes), nul ? 1 : 0, g, 0, 0});
      rows[it->second].n += 1;
      // Past 64 bits of units the sums are marked, as the triggers mark them.
      if (std::abs(st.isNull(3) ? 0.0 : st.real(3)) >= 92233720368.0 ||
          __builtin_add_overflow(rows[it->second].paid, paidOf(st, 3), &rows[it->second].paid))
        overflowed = true;
    }
  }
  // Written a hundred rows to a statement.
  const size_t perStatement = 100;
  for (size_t i = 0; i < rows.size(); i += perStatement) {
    QStringList values;
    db::Params params;
    for (size_t j = i; j < std::min(rows.size(), i + perStatement); ++j) {
      const Acc& a = rows[j];
      values << QStringLiteral("(?, ?, ?, ?, ?, ?, ?)");
      params << a.kind << a.day << QString::fromUtf8(a.place) << a.nul << a.sign << a.n << a.paid;
    }
    conn.executeNative(QStringLiteral("INSERT INTO sum_paid (kind, day, place, nul, sign, n, paid) VALUES ") +
                           values.join(QStringLiteral(", ")),
                       params);
  }
  sumsforms::ClearOverflow(conn, kFormsOwner);
  sumsforms::ClearOverflow(conn, kRemadeOwner);
  if (overflowed) sumsforms::MarkOverflow(conn, kRemadeOwner);
}

}  // namespace

namespace {

// Triggers of an earlier release that do not stand aside for a bulk write are made anew,
// with the set-wise form; the sums they kept stay as they are.
void renewTriggers(db::Connection& conn) {
  if (!conn.hasTable(kTable) || !layoutCurrent(conn) || Installed(conn)) return;
  const QStringList names = triggerNames();
  if (conn.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='trigger' AND name IN (%1)")
                      .arg(QStringList(QList<QString>(names.size(), QStringLiteral("?"))).join(u',')),
                  db::Params(names.begin(), names.end()))
          .toInt() != names.size())
    return;
  try {
    db::Transaction tx(conn);
    dropTriggers(conn);
    makeTriggers(conn);
    // Sums the earlier triggers let pass 64 bits are marked now.
    if (conn.scalar(
                QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM sum_paid WHERE typeof(paid)<>'integer' "
                               "LIMIT 1)"))
            .toInt() > 0)
      sumsforms::MarkOverflow(conn, kFormsOwner);
    tx.commit();
  } catch (const db::Error& e) {
    // A file that takes no write now (full, read-only, damaged) keeps its earlier
    // triggers, which still sum every line; the next start that can write renews them.
    // Any other failure is a fault and is told.
    if (!e.refusesWrites()) throw;
  }
}

}  // namespace

bool Installed(db::Connection& conn) {
  if (!conn.hasTable(kTable) || !layoutCurrent(conn)) return false;
  const QStringList names = triggerNames();
  return conn.scalar(
                 QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='trigger' AND name IN (%1)")
                     .arg(QStringList(QList<QString>(names.size(), QStringLiteral("?"))).join(u',')),
                 db::Params(names.begin(), names.end()))
                 .toInt() == names.size() &&
         sumsforms::StandAside(conn, kFormsOwner, names, setWiseForms()) &&
         conn.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='trigger' AND name LIKE "
                                    "'sum_paid_overflow_%'"))
                 .toInt() == 2;
}

void Rebuild(db::Connection& conn) {
  if (!hasLineTables(conn)) return;
  db::Transaction tx(conn);
  if (conn.hasTable(kTable) && !layoutCurrent(conn))
    conn.executeNative(QStringLiteral("DROP TABLE sum_paid"));
  dropTriggers(conn);
  conn.executeNative(tableDefinition());
  conn.executeNative(QStringLiteral("DELETE FROM sum_paid"));
  insertFreshSums(conn);
  makeTriggers(conn);
  tx.commit();
}

void Remove(db::Connection& conn) {
  db::Transaction tx(conn);
  dropTriggers(conn);
  conn.executeNative(QStringLiteral("DROP TABLE IF EXISTS ") + kTable);
  tx.commit();
}

bool CountsAgree(db::Connection& conn, const goodssums::LineCounts& lines) {
  if (markedSinceMade(conn)) return false;
  for (const Source& s : sources()) {
    const qint64 kept =
        conn.scalar(QStringLiteral("SELECT coalesce(sum(n),0) FROM sum_paid WHERE kind=?"), {s.kind})
            .toLongLong();
    if (lines.of(s.kind) != kept) return false;
  }
  return true;
}

bool CountsAgree(db::Connection& conn) { return paidsums::CountsAgree(conn, goodssums::CountLines(conn)); }

bool Ensure(db::Connection& conn) {
  if (!hasLineTables(conn) || bulklines::WriteOpen(conn)) return false;
  // A row left in the flag table held back these sums' triggers too: the goods sums' start
  // remakes both.
  if (bulklines::StrayDeferral(conn)) return goodssums::Ensure(conn);
  renewTriggers(conn);
  if (Installed(conn) && CountsAgree(conn)) return false;
  Rebuild(conn);
  return true;
}

qint64 Differences(db::Connection& conn) {
  if (!hasLineTables(conn)) return 0;
  if (!conn.hasTable(kTable)) return 1;
  const QString kept =
      QStringLiteral("SELECT kind, day, place COLLATE NOCASE, nul, sign, n, paid FROM sum_paid");
  const QString anew =
      QStringLiteral("SELECT kind, day, place COLLATE NOCASE, nul, sign, n, paid FROM (%1)").arg(freshSums());
  return conn.scalar(QStringLiteral("SELECT count(*) FROM (%1 EXCEPT %2)").arg(kept, anew)).toLongLong() +
         conn.scalar(QStringLiteral("SELECT count(*) FROM (%1 EXCEPT %2)").arg(anew, kept)).toLongLong();
}

std::optional<std::pair<qint64, qint64>> PaidBySign(db::Connection& conn, int kind,
                                                    const analysis::Period& period,
                                                    const analysis::WarehouseFilter& warehouse) {
  // Sums past 64 bits of units are not exact: the caller reads the lines then.
  if (!Installed(conn) || goodssums::Overflowed(conn)) return std::nullopt;
  const Source* source = nullptr;
  for (const Source& s : sources())
    if (s.kind == kind) source = &s;
  if (!source) return std::nullopt;
  const bool allTime = period.kind == analysis::PeriodKind::AllTime;

  SqlFragment where{QStringLiteral(" WHERE kind=?"), {kind}};
  if (!allTime) where += sumssets::DayCondition(period, analysis::PeriodScope::InPeriod);
  if (!warehouse.all()) where += SqlFragment{QStringLiteral(" AND place=? AND nul=0"), {warehouse.name()}};
  SqlFragment sums{QStringLiteral("SELECT coalesce(sum(paid) FILTER (WHERE sign=0),0), "
                                  "coalesce(sum(paid) FILTER (WHERE sign=1),0) FROM sum_paid"),
                   {}};
  sums += where;
  db::TypedStatement st(conn, sums.text, sums.params);
  st.step();
  qint64 positive = st.int64(0);
  qint64 negative = st.int64(1);

  // Lines whose date text is no date are compared as text, as the lines' own statement
  // compares them; there are seldom any.
  if (!allTime &&
      conn.scalar(QStringLiteral("SELECT 1 FROM sum_paid WHERE kind=? AND day=-1 LIMIT 1"), {kind})
          .isValid()) {
    const QString date = QStringLiteral("r.") + source->date;
    SqlFragment odd{
        QStringLiteral(
            "SELECT coalesce(sum(CASE WHEN 合计>=0 THEN %1 END),0), "
            "coalesce(sum(CASE WHEN 合计<0 THEN %1 END),0) FROM %2 r WHERE %3 IS NOT NULL AND %4=0")
            .arg(paid(QStringLiteral("r")), source->table, date, goodssums::DayNumber(date)),
        {}};
    odd += analysis::PeriodFragment(period, QStringLiteral("r.") + source->date,
                                    analysis::PeriodScope::InPeriod);
    odd += warehouse.goods();
    db::TypedStatement lines(conn, odd.text, odd.params);
    lines.step();
    positive += lines.int64(0);
    negative += lines.int64(1);
  }
  return std::pair<qint64, qint64>{positive, std::abs(negative)};
}

}  // namespace paidsums
