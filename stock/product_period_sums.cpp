#include "stock/product_period_sums.h"

#include <algorithm>

#include "platform/db/typed_statement.h"
#include "stock/goods_sums.h"
#include "stock/sums_sets.h"

namespace productsums {

using analysis::PeriodKind;
using analysis::SqlFragment;

namespace {

// Steps through the rows of `sql`, handing each to `row`.
template <typename Row>
void eachRow(db::Connection& conn, const SqlFragment& sql, Row row) {
  db::TypedStatement st(conn, sql.text, sql.params);
  while (st.step()) row(st);
}

Sums sumsAt(const db::TypedStatement& st, int first) {
  return {st.int64(first), st.int64(first + 1), st.int64(first + 2), st.int64(first + 3),
          st.int64(first + 4)};
}

}  // namespace

std::vector<Product> SoldInPeriod(db::Connection& conn, const analysis::Period& period,
                                  const analysis::WarehouseFilter& warehouse) {
  goodssums::Ready(conn);
  goodssums::RefuseOverflowed(conn);
  // By the sums' product numbers, which are few and dense; a product stays out until it
  // is found sold.
  const qint64 count =
      conn.scalar(QStringLiteral("SELECT coalesce(max(id),0)+1 FROM sum_product")).toLongLong();
  std::vector<Product> byPid(size_t(std::max<qint64>(count, 1)));
  std::vector<char> sold(byPid.size(), 0);
  const auto find = [&](const db::TypedStatement& st) -> Product* {
    const qint64 pid = st.int64(0);
    return pid >= 0 && pid < qint64(sold.size()) && sold[size_t(pid)] ? &byPid[size_t(pid)] : nullptr;
  };
  const auto result = [&] {
    std::vector<Product> out;
    for (size_t i = 0; i < sold.size(); ++i)
      if (sold[i]) {
        out.push_back(byPid[i]);
        out.back().pid = qint64(i);
      }
    return out;
  };
  const bool allTime = period.kind == PeriodKind::AllTime;
  const SqlFragment inWarehouse = sumssets::InWarehouse(warehouse);
  const SqlFragment dayWarehouse = sumssets::DayWarehouse(warehouse);

  // Sales of the period in the warehouse.
  SqlFragment sales{allTime ? QStringLiteral("SELECT pid, n, nq, q, na, a FROM sum_total WHERE kind=2")
                            : QStringLiteral("SELECT pid, n, nq, q, na, a FROM sum_day WHERE kind=2"),
                    {}};
  if (!allTime) sales += sumssets::DayCondition(period, analysis::PeriodScope::InPeriod);
  sales += allTime ? inWarehouse : dayWarehouse;
  eachRow(conn, sales, [&](const db::TypedStatement& st) {
    const qint64 pid = st.int64(0);
    if (pid < 0) return;
    if (pid >= qint64(byPid.size())) {  // numbered since the count was taken
      byPid.resize(size_t(pid) + 1);
      sold.resize(size_t(pid) + 1, 0);
    }
    byPid[size_t(pid)].sales.add(sumsAt(st, 1));
  });
  bool any = false;
  for (size_t i = 0; i < byPid.size(); ++i) {
    sold[i] = byPid[i].sales.n > 0;
    any = any || sold[i];
  }
  if (!any) return {};

  // The warehouse's numbers: its purchases count apart from those of other warehouses.
  const std::vector<char> places = sumssets::ChosenPlaces(conn, warehouse);
  const auto inPlace = [&](qint64 wid) { return sumssets::IsChosen(places, warehouse, wid); };

  eachRow(
      conn,
      {QStringLiteral("SELECT pid, wid, n, nq, q, na, a, np, np, qp, nap, ap FROM sum_total WHERE kind=1"),
       {}},
      [&](const db::TypedStatement& st) {
        Product* p = find(st);
        if (!p) return;
        const Sums positive = sumsAt(st, 7);
        p->positiveAll.add(positive);
        if (!inPlace(st.int64(1))) return;
        p->purchases.add(sumsAt(st, 2));
        p->positive.add(positive);
      });
  if (allTime) {
    for (Product& p : byPid) p.period = p.upToEnd = p.purchases;
    return result();
  }

  SqlFragment inPeriod{QStringLiteral("SELECT pid, n, nq, q, na, a FROM sum_day WHERE kind=1"), {}};
  inPeriod += sumssets::DayCondition(period, analysis::PeriodScope::InPeriod);
  inPeriod += dayWarehouse;
  eachRow(conn, inPeriod, [&](const db::TypedStatement& st) {
    if (Product* p = find(st)) p->period.add(sumsAt(st, 1));
  });

  // Up to the period end: the dated days before the first day past it, read directly or
  // as the whole less the days past the end (and the undated), whichever has fewer days.
  const QDate end = analysis::PeriodEnd(period);
  if (!end.isValid()) return result();  // a period that is none: nothing was sold in it
  const bool dayBound = period.kind == PeriodKind::Day || period.kind == PeriodKind::Range;
  const qint64 pastEnd = dayBound ? goodssums::DayNumber(end) + 1 : goodssums::DayNumber(end.addDays(1));
  const qint64 first = sumssets::FirstDay(conn, goodssums::Purchases);
  const qint64 last = sumssets::LastDay(conn, goodssums::Purchases);
  const bool direct = pastEnd - first <= last - pastEnd;
  const QString days = QStringLiteral("SELECT pid, n, nq, q, na, a FROM sum_day WHERE kind=1");
  QList<SqlFragment> reads;
  if (direct) {
    reads << SqlFragment{days + QStringLiteral(" AND day>0 AND day<?"), {pastEnd}};
  } else {
    for (Product& p : byPid) p.upToEnd = p.purchases;
    reads << SqlFragment{days + QStringLiteral(" AND day>=?"), {pastEnd}}
          << SqlFragment{days + QStringLiteral(" AND day=0"), {}};
  }
  for (SqlFragment read : reads) {
    read += dayWarehouse;
    eachRow(conn, read, [&](const db::TypedStatement& st) {
      Product* p = find(st);
      if (!p) return;
      Sums s = sumsAt(st, 1);
      if (!direct) s = {-s.n, -s.nq, -s.q, -s.na, -s.a};
      p->upToEnd.add(s);
    });
  }
  return result();
}

}  // namespace productsums
