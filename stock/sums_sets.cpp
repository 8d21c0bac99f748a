#include "stock/sums_sets.h"

namespace sumssets {

using analysis::PeriodKind;
using analysis::PeriodScope;
using analysis::SqlFragment;

namespace {

SqlFragment text(const QString& t) { return {t, {}}; }

// sum_day is keyed by kind, warehouse and day: all warehouses are named too, so a range of
// days is read as one range per warehouse.
SqlFragment dayWarehouseOf(const SqlFragment& inWarehouse) {
  return inWarehouse.text.isEmpty() ? text(QStringLiteral(" AND wid IN (SELECT id FROM sum_place)")) : inWarehouse;
}

// min or max of the day sums of the kind (`dated`: day > 0), one key lookup per warehouse.
qint64 dayLimit(db::Connection& conn, goodssums::Kind kind, const char* which, bool dated) {
  return conn
      .scalar(QStringLiteral("SELECT coalesce(%2(d),0) FROM (SELECT (SELECT %2(day) FROM sum_day WHERE kind=%1 AND "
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
  if (dayBound) return {QStringLiteral(" AND day>=? AND day<=?"), {goodssums::DayNumber(first), goodssums::DayNumber(end)}};
  return {QStringLiteral(" AND day>=? AND day<?"), {goodssums::DayNumber(first), goodssums::DayNumber(end.addDays(1))}};
}

// The running sums (stock/goods_sums.h) of one kind per product: the whole sums, those of
// the period and those past its end, each as the lines' own sums would be (NULL where no
// line has a value). Up to the period end = the whole sums less those past the end; the
// sums are whole millionths, so the difference is exact.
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

  auto value = [](const QString& count, const QString& millionths) {
    return QStringLiteral("iif(%1>0, %2/1000000.0, NULL)").arg(count, millionths);
  };
  QStringList cols = {QStringLiteral("t.pid AS pid"), QStringLiteral("t.n AS n"),
                      value(QStringLiteral("t.nq"), QStringLiteral("t.q")) + QStringLiteral(" AS q"),
                      value(QStringLiteral("t.na"), QStringLiteral("t.a")) + QStringLiteral(" AS a")};
  if (purchases)
    cols << QStringLiteral("t.np AS np") << value(QStringLiteral("t.np"), QStringLiteral("t.qp")) + QStringLiteral(" AS qp")
         << value(QStringLiteral("t.nap"), QStringLiteral("t.ap")) + QStringLiteral(" AS ap");
  SqlFragment sql = text(name + QStringLiteral(" AS MATERIALIZED (SELECT "));
  if (withPeriod)
    cols << QStringLiteral("d1.n_1 AS n1") << value(QStringLiteral("d1.nq_1"), QStringLiteral("d1.q_1")) + QStringLiteral(" AS q1")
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
    for (const char* c : {"n", "nq", "q", "na", "a"}) sums << QStringLiteral("sum(%1) AS %1_%2").arg(c, suffix);
    return QStringLiteral(" LEFT JOIN (SELECT pid, ") + sums.join(QStringLiteral(", ")) + QStringLiteral(" FROM (") +
           branches;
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
  SqlFragment sql = text(name + QStringLiteral(" AS MATERIALIZED (SELECT pid, sum(n) AS n1, iif(sum(nq)>0, "
                                               "sum(q)/1000000.0, NULL) AS q1, iif(sum(na)>0, sum(a)/1000000.0, NULL) "
                                               "AS a1 FROM sum_day WHERE kind=") +
                         QString::number(int(kind)));
  sql += DayCondition(period, PeriodScope::InPeriod);
  sql += dayWarehouseOf(inWarehouse);
  sql.text += products + QStringLiteral(" GROUP BY pid),\n");
  return sql;
}

}  // namespace sumssets
