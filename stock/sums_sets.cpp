#include "stock/sums_sets.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/db/typed_statement.h"

namespace sumssets {

using analysis::PeriodKind;
using analysis::PeriodScope;
using analysis::SqlFragment;

namespace {

SqlFragment text(const QString& t) { return {t, {}}; }

// sum_day is keyed by kind, warehouse and day: all warehouses are named too, so a range of
// days is read as one range per warehouse.
SqlFragment dayWarehouseOf(const SqlFragment& inWarehouse) {
  return inWarehouse.text.isEmpty() ? text(QStringLiteral(" AND wid IN (SELECT id FROM sum_place)"))
                                    : inWarehouse;
}

// min or max of the day sums of the kind (`dated`: day > 0), one key lookup per warehouse.
qint64 dayLimit(db::Connection& conn, goodssums::Kind kind, const char* which, bool dated) {
  return conn
      .scalar(QStringLiteral(
                  "SELECT coalesce(%2(d),0) FROM (SELECT (SELECT %2(day) FROM sum_day WHERE kind=%1 AND "
                  "wid=p.id%3) AS d FROM sum_place p)")
                  .arg(int(kind))
                  .arg(QLatin1String(which), dated ? QStringLiteral(" AND day>0") : QString()))
      .toLongLong();
}

}  // namespace

SqlFragment InWarehouse(const analysis::WarehouseFilter& w) {
  if (w.all()) return {};
  return {QStringLiteral(" AND wid IN (SELECT id FROM sum_place WHERE nul=0 AND name=?)"), {w.name()}};
}

SqlFragment DayWarehouse(const analysis::WarehouseFilter& w) { return dayWarehouseOf(InWarehouse(w)); }

qint64 FirstDay(db::Connection& conn, goodssums::Kind kind) { return dayLimit(conn, kind, "min", true); }

qint64 LastDay(db::Connection& conn, goodssums::Kind kind) { return dayLimit(conn, kind, "max", false); }

// The days of the period, or the dated days past its end, on the day numbers of the sums.
SqlFragment DayCondition(const analysis::Period& p, PeriodScope scope) {
  const QDate end = analysis::PeriodEnd(p);
  if (!end.isValid()) return scope == PeriodScope::InPeriod ? text(QStringLiteral(" AND 0")) : SqlFragment{};
  const bool dayBound = p.kind == PeriodKind::Day || p.kind == PeriodKind::Range;
  if (scope == PeriodScope::PastEnd) {
    // Past a day or a range: a time on its last day is past it, as in the date text.
    if (dayBound) return {QStringLiteral(" AND day>?"), {goodssums::DayNumber(end)}};
    return {QStringLiteral(" AND day>=?"), {goodssums::DayNumber(end.addDays(1))}};
  }
  const QDate first = p.kind == PeriodKind::Day     ? p.day
                      : p.kind == PeriodKind::Range ? p.from
                      : p.kind == PeriodKind::Month ? QDate(p.year, p.month, 1)
                                                    : QDate(p.year, 1, 1);
  if (p.kind == PeriodKind::Day) return {QStringLiteral(" AND day=?"), {goodssums::DayNumber(first)}};
  if (dayBound)
    return {QStringLiteral(" AND day>=? AND day<=?"),
            {goodssums::DayNumber(first), goodssums::DayNumber(end)}};
  return {QStringLiteral(" AND day>=? AND day<?"),
          {goodssums::DayNumber(first), goodssums::DayNumber(end.addDays(1))}};
}

// The running sums (stock/goods_sums.h) of one kind per product: the whole sums, those of
// the period and those past its end, each as the lines' own sums would be (NULL where no
// line has a value). Up to the period end = the whole sums less those past the end; the
// sums are whole units, so the difference is exact.
// The whole sums are grouped on their own: sum_total is keyed by kind and product, so
// they are summed in key order without sorting; only the day rows are sorted, and a
// product has day rows only where it has whole sums (both are kept from the same lines).
SqlFragment Pass(const QString& name, goodssums::Kind kind, const SqlFragment& inWarehouse,
                 const analysis::Period& period, bool withPeriod, bool withPastEnd, const QString& products) {
  const QString k = QString::number(int(kind));
  const bool purchases = kind == goodssums::Purchases;
  const QStringList wholeColumns = purchases ? QStringList{"n", "nq", "q", "na", "a", "np", "qp", "nap", "ap"}
                                             : QStringList{"n", "nq", "q", "na", "a"};
  QStringList sums;
  for (const QString& c : wholeColumns) sums << QStringLiteral("sum(%1) AS %1").arg(c);
  SqlFragment whole = text(QStringLiteral("(SELECT pid, ") + sums.join(QStringLiteral(", ")) +
                           QStringLiteral(" FROM sum_total WHERE kind=") + k);
  whole += inWarehouse;
  whole.text += products + QStringLiteral(" GROUP BY pid) AS t");

  auto value = [](const QString& count, const QString& units) {
    return QStringLiteral("iif(%1>0, %2/100000000.0, NULL)").arg(count, units);
  };
  QStringList cols = {QStringLiteral("t.pid AS pid"), QStringLiteral("t.n AS n"),
                      value(QStringLiteral("t.nq"), QStringLiteral("t.q")) + QStringLiteral(" AS q"),
                      value(QStringLiteral("t.na"), QStringLiteral("t.a")) + QStringLiteral(" AS a")};
  if (purchases)
    cols << QStringLiteral("t.np AS np")
         << value(QStringLiteral("t.np"), QStringLiteral("t.qp")) + QStringLiteral(" AS qp")
         << value(QStringLiteral("t.nap"), QStringLiteral("t.ap")) + QStringLiteral(" AS ap");
  SqlFragment sql = text(name + QStringLiteral(" AS MATERIALIZED (SELECT "));
  if (withPeriod)
    cols << QStringLiteral("d1.n_1 AS n1")
         << value(QStringLiteral("d1.nq_1"), QStringLiteral("d1.q_1")) + QStringLiteral(" AS q1")
         << value(QStringLiteral("d1.na_1"), QStringLiteral("d1.a_1")) + QStringLiteral(" AS a1");
  auto upToEnd = [](const QString& column) {
    return QStringLiteral("(t.%1-coalesce(d2.%1_2,0))").arg(column);
  };
  if (withPastEnd)
    cols << upToEnd(QStringLiteral("n")) + QStringLiteral(" AS n2")
         << value(upToEnd(QStringLiteral("nq")), upToEnd(QStringLiteral("q"))) + QStringLiteral(" AS q2")
         << value(upToEnd(QStringLiteral("na")), upToEnd(QStringLiteral("a"))) + QStringLiteral(" AS a2");
  sql.text += cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ");
  sql += whole;
  if (!withPeriod && !withPastEnd) {
    sql.text += QStringLiteral("),\n");
    return sql;
  }

  // sum_day is keyed by kind, warehouse, day: naming the warehouses (all of them when
  // none is chosen) lets a period read only its own days of each.
  SqlFragment dayWhere = dayWarehouseOf(inWarehouse);
  dayWhere += text(products);
  // Each scope grouped on its own: plain sums cost less than sums filtered by scope.
  auto daySums = [&](const QString& suffix, const QString& branches) {
    QStringList sums;
    for (const char* c : {"n", "nq", "q", "na", "a"})
      sums << QStringLiteral("sum(%1) AS %1_%2").arg(c, suffix);
    return QStringLiteral(" LEFT JOIN (SELECT pid, ") + sums.join(QStringLiteral(", ")) +
           QStringLiteral(" FROM (") + branches;
  };
  const QString branch = QStringLiteral("SELECT pid, n, nq, q, na, a FROM sum_day WHERE kind=") + k;
  if (withPeriod) {
    sql.text += daySums(QStringLiteral("1"), branch);
    sql += DayCondition(period, PeriodScope::InPeriod);
    sql += dayWhere;
    sql.text += QStringLiteral(") GROUP BY pid) AS d1 ON d1.pid=t.pid");
  }
  if (withPastEnd) {
    // The undated day and the days past the end as two branches: one condition
    // "day=0 OR day>x" would read every day of the kind instead of the two ranges.
    const SqlFragment past = DayCondition(period, PeriodScope::PastEnd);
    const bool bounded = !past.text.isEmpty();
    sql.text += daySums(QStringLiteral("2"), branch);
    sql.text += bounded ? QStringLiteral(" AND day=0") : QString();
    sql += dayWhere;
    if (bounded) {
      sql.text += QStringLiteral(" UNION ALL ") + branch;
      sql += past;
      sql += dayWhere;
    }
    sql.text += QStringLiteral(") GROUP BY pid) AS d2 ON d2.pid=t.pid");
  }
  sql.text += QStringLiteral("),\n");
  return sql;
}

SqlFragment PeriodPass(const QString& name, goodssums::Kind kind, const SqlFragment& inWarehouse,
                       const analysis::Period& period, const QString& products) {
  SqlFragment sql =
      text(name +
           QStringLiteral(" AS MATERIALIZED (SELECT pid, sum(n) AS n1, iif(sum(nq)>0, "
                          "sum(q)/100000000.0, NULL) AS q1, iif(sum(na)>0, sum(a)/100000000.0, NULL) "
                          "AS a1 FROM sum_day WHERE kind=") +
           QString::number(int(kind)));
  sql += DayCondition(period, PeriodScope::InPeriod);
  sql += dayWarehouseOf(inWarehouse);
  sql.text += products + QStringLiteral(" GROUP BY pid),\n");
  return sql;
}

}  // namespace sumssets

// ---------------------------------------------------------------------------
// Passes gathered row by row.

namespace sumssets {

namespace {

struct Sums {
  qint64 n = 0, nq = 0, q = 0, na = 0, a = 0;
};

struct Gathered {
  bool present = false;  // a whole-sums row matched
  Sums whole;
  qint64 np = 0, qp = 0, nap = 0, ap = 0;
  bool inPeriod = false;  // a day row of the period matched
  Sums period;
  Sums past;  // the undated day and the days past the end
};

void addAt(Sums& s, const db::TypedStatement& st, int first) {
  s.n += st.int64(first);
  s.nq += st.int64(first + 1);
  s.q += st.int64(first + 2);
  s.na += st.int64(first + 3);
  s.a += st.int64(first + 4);
}

template <typename Row>
void eachRow(db::Connection& conn, const SqlFragment& sql, Row row) {
  db::TypedStatement st(conn, sql.text, sql.params);
  while (st.step()) row(st);
}

// As Pass writes it: the units as a number, NULL where no line has a value.
void bindValue(db::TypedStatement& st, int at, qint64 count, qint64 units) {
  if (count > 0)
    st.bindReal(at, double(units) / 100000000.0);
  else
    st.bindNull(at);
}

const char* const kGatheredColumns[] = {"n", "q", "a", "np", "qp", "ap", "n1", "q1", "a1", "n2", "q2", "a2"};

}  // namespace

std::vector<char> ChosenPlaces(db::Connection& conn, const analysis::WarehouseFilter& warehouse) {
  std::vector<char> chosen;
  if (!warehouse.all())
    eachRow(conn, {QStringLiteral("SELECT id FROM sum_place WHERE nul=0 AND name=?"), {warehouse.name()}},
            [&](const db::TypedStatement& st) {
              const qint64 wid = st.int64(0);
              if (wid < 0) return;
              if (wid >= qint64(chosen.size())) chosen.resize(size_t(wid) + 1, 0);
              chosen[size_t(wid)] = 1;
            });
  return chosen;
}

bool IsChosen(const std::vector<char>& chosen, const analysis::WarehouseFilter& warehouse, qint64 wid) {
  return warehouse.all() || (wid >= 0 && wid < qint64(chosen.size()) && chosen[size_t(wid)]);
}

void Gather(db::Connection& conn, const analysis::WarehouseFilter& warehouse, const analysis::Period& period,
            const QList<GatheredPass>& passes) {
  for (const GatheredPass& p : passes)
    if (p.number < 1 || p.number > kGatheredPasses)
      throw std::logic_error("gathered sums: no pass number " + std::to_string(p.number));
  QStringList columns;
  for (int k = 1; k <= kGatheredPasses; ++k)
    for (const char* c : kGatheredColumns) columns << GatheredColumn(k, QString::fromLatin1(c));
  conn.executeNative(
      QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS gathered_sums (pid INTEGER PRIMARY KEY, ") +
      columns.join(QStringLiteral(", ")) + u')');
  db::Transaction tx(conn);
  conn.executeNative(QStringLiteral("DELETE FROM temp.gathered_sums"));

  const qint64 count =
      conn.scalar(QStringLiteral("SELECT coalesce(max(id),0)+1 FROM sum_product")).toLongLong();
  std::vector<std::vector<Gathered>> byPass(size_t(passes.size()),
                                            std::vector<Gathered>(size_t(std::max<qint64>(count, 1))));
  auto at = [&](qsizetype pass, qint64 pid) -> Gathered* {
    if (pid < 0) return nullptr;
    auto& v = byPass[size_t(pass)];
    if (pid >= qint64(v.size())) v.resize(size_t(pid) + 1);  // numbered since the count was taken
    return &v[size_t(pid)];
  };
  const std::vector<char> chosen = ChosenPlaces(conn, warehouse);

  // The whole sums: one read of each kind serves all its passes.
  for (const goodssums::Kind kind :
       {goodssums::Purchases, goodssums::Sales, goodssums::TransfersIn, goodssums::TransfersOut}) {
    QList<qsizetype> ofKind;
    for (qsizetype i = 0; i < passes.size(); ++i)
      if (passes[i].kind == kind) ofKind << i;
    if (ofKind.isEmpty()) continue;
    // Only purchases have positive-line sums; a kind read for the chosen warehouse alone
    // is read for it alone.
    const bool purchases = kind == goodssums::Purchases;
    SqlFragment read{QStringLiteral("SELECT pid, wid, n, nq, q, na, a") +
                         (purchases ? QStringLiteral(", np, qp, nap, ap") : QString()) +
                         QStringLiteral(" FROM sum_total WHERE kind=?"),
                     {int(kind)}};
    if (std::all_of(ofKind.begin(), ofKind.end(), [&](qsizetype i) { return passes[i].inWarehouse; }))
      read += InWarehouse(warehouse);
    eachRow(conn, read, [&](const db::TypedStatement& st) {
      const qint64 pid = st.int64(0), wid = st.int64(1);
      for (const qsizetype i : ofKind) {
        if (passes[i].inWarehouse && !IsChosen(chosen, warehouse, wid)) continue;
        Gathered* g = at(i, pid);
        if (!g) continue;
        g->present = true;
        addAt(g->whole, st, 2);
        if (!purchases) continue;
        g->np += st.int64(7);
        g->qp += st.int64(8);
        g->nap += st.int64(9);
        g->ap += st.int64(10);
      }
    });
  }

  // The day rows of the period, and those of the undated day and past the end.
  for (qsizetype i = 0; i < passes.size(); ++i) {
    const GatheredPass& p = passes[i];
    if (!p.withPeriod && !p.withPastEnd) continue;
    const SqlFragment dayWhere = dayWarehouseOf(p.inWarehouse ? InWarehouse(warehouse) : SqlFragment{});
    const SqlFragment days{QStringLiteral("SELECT pid, n, nq, q, na, a FROM sum_day WHERE kind=?"),
                           {int(p.kind)}};
    if (p.withPeriod)
      eachRow(conn, days + DayCondition(period, PeriodScope::InPeriod) + dayWhere,
              [&](const db::TypedStatement& st) {
                if (Gathered* g = at(i, st.int64(0))) {
                  g->inPeriod = true;
                  addAt(g->period, st, 1);
                }
              });
    if (p.withPastEnd) {
      // As Pass reads them: the undated day and the days past the end, or every day
      // when the period has no end.
      const SqlFragment past = DayCondition(period, PeriodScope::PastEnd);
      const QList<SqlFragment> reads =
          past.isEmpty() ? QList<SqlFragment>{days + dayWhere}
                         : QList<SqlFragment>{days + text(QStringLiteral(" AND day=0")) + dayWhere,
                                              days + past + dayWhere};
      for (const SqlFragment& read : reads)
        eachRow(conn, read, [&](const db::TypedStatement& st) {
          if (Gathered* g = at(i, st.int64(0))) addAt(g->past, st, 1);
        });
    }
  }

  // One row per product that has whole sums in any pass; a pass without them leaves its
  // columns NULL, as a pass's missing row does.
  const int width = 1 + kGatheredPasses * int(std::size(kGatheredColumns));
  QString marks = QStringLiteral("?");
  for (int i = 1; i < width; ++i) marks += QStringLiteral(",?");
  db::TypedStatement insert(conn, QStringLiteral("INSERT INTO temp.gathered_sums VALUES (") + marks + u')',
                            QVariantList(width, QVariant(0)));
  size_t products = 0;
  for (const auto& rows : byPass) products = std::max(products, rows.size());
  for (size_t pid = 0; pid < products; ++pid) {
    bool any = false;
    for (const auto& rows : byPass) any = any || (pid < rows.size() && rows[pid].present);
    if (!any) continue;
    insert.reset();
    insert.clearBindings();
    insert.bindInt64(1, qint64(pid));
    for (qsizetype i = 0; i < passes.size(); ++i) {
      const GatheredPass& p = passes[i];
      const auto& rows = byPass[size_t(i)];
      if (pid >= rows.size() || !rows[pid].present) continue;
      const Gathered& g = rows[pid];
      // n, q, a, np, qp, ap, n1, q1, a1, n2, q2, a2 of the pass
      const int first = 2 + (p.number - 1) * int(std::size(kGatheredColumns));
      insert.bindInt64(first, g.whole.n);
      bindValue(insert, first + 1, g.whole.nq, g.whole.q);
      bindValue(insert, first + 2, g.whole.na, g.whole.a);
      if (p.kind == goodssums::Purchases) {
        insert.bindInt64(first + 3, g.np);
        bindValue(insert, first + 4, g.np, g.qp);
        bindValue(insert, first + 5, g.nap, g.ap);
      }
      if (p.withPeriod && g.inPeriod) {
        insert.bindInt64(first + 6, g.period.n);
        bindValue(insert, first + 7, g.period.nq, g.period.q);
        bindValue(insert, first + 8, g.period.na, g.period.a);
      }
      if (p.withPastEnd) {
        insert.bindInt64(first + 9, g.whole.n - g.past.n);
        bindValue(insert, first + 10, g.whole.nq - g.past.nq, g.whole.q - g.past.q);
        bindValue(insert, first + 11, g.whole.na - g.past.na, g.whole.a - g.past.a);
      }
    }
    insert.step();
  }
  tx.commit();
}

QString GatheredJoin(const QString& alias, const QString& pid) {
  return QStringLiteral(" LEFT JOIN temp.gathered_sums AS %1 ON %1.pid=%2").arg(alias, pid);
}

QString GatheredColumn(int number, const QString& column) {
  return QStringLiteral("p%1_%2").arg(number).arg(column);
}

}  // namespace sumssets
