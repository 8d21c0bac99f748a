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
SqlFragment Pass(const QString& name, goodssums::Kind kind, const SqlFragment& inWarehouse,
                 const analysis::Period& period, bool withPeriod, bool withPastEnd, const QString& products) {
  SqlFragment where = inWarehouse;
  where.text += products;
  SqlFragment dayWhere = dayWarehouseOf(inWarehouse);
  dayWhere += text(products);
  const QString k = QString::number(int(kind));
  const bool purchases = kind == goodssums::Purchases;
  SqlFragment from = text(QStringLiteral("SELECT 0 AS s, pid, n, nq, q, na, a, ") +
                          (purchases ? QStringLiteral("np, qp, nap, ap") : QStringLiteral("0, 0, 0, 0")) +
                          QStringLiteral(" FROM sum_total WHERE kind=") + k);
  from += where;
  if (withPeriod) {
    from.text += QStringLiteral(" UNION ALL SELECT 1, pid, n, nq, q, na, a, 0, 0, 0, 0 FROM sum_day WHERE kind=") + k;
    from += DayCondition(period, PeriodScope::InPeriod);
    from += dayWhere;
  }
  if (withPastEnd) {
    // The undated day and the days past the end as two branches: one condition
    // "day=0 OR day>x" would read every day of the kind instead of the two ranges.
    const SqlFragment past = DayCondition(period, PeriodScope::PastEnd);
    const bool bounded = !past.text.isEmpty();
    from.text += QStringLiteral(" UNION ALL SELECT 2, pid, n, nq, q, na, a, 0, 0, 0, 0 FROM sum_day WHERE kind=") + k;
    from.text += bounded ? QStringLiteral(" AND day=0") : QString();
    from += dayWhere;
    if (bounded) {
      from.text += QStringLiteral(" UNION ALL SELECT 2, pid, n, nq, q, na, a, 0, 0, 0, 0 FROM sum_day WHERE kind=") + k;
      from += past;
      from += dayWhere;
    }
  }
  auto part = [](const QString& column, int s) {
    return QStringLiteral("sum(%1) FILTER (WHERE s=%2)").arg(column).arg(s);
  };
  auto value = [](const QString& count, const QString& millionths) {
    return QStringLiteral("iif(%1>0, %2/1000000.0, NULL)").arg(count, millionths);
  };
  auto upToEnd = [&](const QString& column) {
    return QStringLiteral("(coalesce(%1,0)-coalesce(%2,0))").arg(part(column, 0), part(column, 2));
  };
  QStringList cols = {QStringLiteral("pid"), part(QStringLiteral("n"), 0) + QStringLiteral(" AS n"),
                      value(part(QStringLiteral("nq"), 0), part(QStringLiteral("q"), 0)) + QStringLiteral(" AS q"),
                      value(part(QStringLiteral("na"), 0), part(QStringLiteral("a"), 0)) + QStringLiteral(" AS a")};
  if (purchases)
    cols << part(QStringLiteral("np"), 0) + QStringLiteral(" AS np")
         << value(part(QStringLiteral("np"), 0), part(QStringLiteral("qp"), 0)) + QStringLiteral(" AS qp")
         << value(part(QStringLiteral("nap"), 0), part(QStringLiteral("ap"), 0)) + QStringLiteral(" AS ap");
  if (withPeriod)
    cols << part(QStringLiteral("n"), 1) + QStringLiteral(" AS n1")
         << value(part(QStringLiteral("nq"), 1), part(QStringLiteral("q"), 1)) + QStringLiteral(" AS q1")
         << value(part(QStringLiteral("na"), 1), part(QStringLiteral("a"), 1)) + QStringLiteral(" AS a1");
  if (withPastEnd)
    cols << upToEnd(QStringLiteral("n")) + QStringLiteral(" AS n2")
         << value(upToEnd(QStringLiteral("nq")), upToEnd(QStringLiteral("q"))) + QStringLiteral(" AS q2")
         << value(upToEnd(QStringLiteral("na")), upToEnd(QStringLiteral("a"))) + QStringLiteral(" AS a2");
  SqlFragment sql = text(name + QStringLiteral(" AS MATERIALIZED (SELECT ") + cols.join(QStringLiteral(", ")) +
                         QStringLiteral(" FROM ("));
  sql += from;
  sql.text += QStringLiteral(") GROUP BY pid),\n");
  return sql;
}

}  // namespace sumssets
