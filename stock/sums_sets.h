#pragma once
// The purchase, sales and transfer sets of the analysis views, read from the running sums
// of stock/goods_sums.h instead of the lines: per product (the sums' product number
// `pid`), the whole sums, those of a period and those up to its end, each as the lines'
// own sum would be (NULL where no line has a value).

#include <QList>
#include <vector>

#include "platform/db/connection.h"
#include "stock/analysis_filters.h"
#include "stock/goods_sums.h"

namespace sumssets {

// " AND wid IN (...)" for a named warehouse, empty for all warehouses.
analysis::SqlFragment InWarehouse(const analysis::WarehouseFilter& warehouse);

// The sum_place numbers InWarehouse names, as flags by number (empty for all
// warehouses): for sums read from every warehouse and sorted out row by row.
std::vector<char> ChosenPlaces(db::Connection& conn, const analysis::WarehouseFilter& warehouse);
// Whether `wid` is among them; every number is for all warehouses.
bool IsChosen(const std::vector<char>& chosen, const analysis::WarehouseFilter& warehouse, qint64 wid);

// The same for sum_day, which is keyed by kind, warehouse and day: all warehouses are
// named too, so a range of days is read as one range per warehouse, not as every day.
analysis::SqlFragment DayWarehouse(const analysis::WarehouseFilter& warehouse);

// The first dated day (day > 0) and the last day of the kind's day sums, or 0 when none,
// each found through the key of every warehouse.
qint64 FirstDay(db::Connection& conn, goodssums::Kind kind);
qint64 LastDay(db::Connection& conn, goodssums::Kind kind);

// The days of the period (InPeriod), or the dated days past its end (PastEnd), as
// conditions on sum_day.day; with the undated lines (day 0) the same lines as the
// period's conditions on the date text. Empty for PastEnd when the period has no end.
analysis::SqlFragment DayCondition(const analysis::Period& period, analysis::PeriodScope scope);

// "<name> AS MATERIALIZED (SELECT pid, n, q, a[, np, qp, ap][, n1, q1, a1][, n2, q2, a2]
// ...)," : the kind's sums per product in the warehouse: n lines, q and a the sums of
// quantity and amount; np, qp, ap those of the positive purchase lines (purchases only);
// n1, q1, a1 those of the period; n2, q2, a2 those up to the period end (the whole sums
// less those past the end, exact as the sums are whole units).
// `products`, when not empty, is a condition on pid that keeps the products asked for
// (" AND pid IN (SELECT pid FROM kp)").
analysis::SqlFragment Pass(const QString& name, goodssums::Kind kind,
                           const analysis::SqlFragment& inWarehouse, const analysis::Period& period,
                           bool withPeriod, bool withPastEnd, const QString& products = QString());

// "<name> AS MATERIALIZED (SELECT pid, n1, q1, a1 ...)," : the kind's sums of the period
// only, as in Pass, read from the period's day rows alone (a product without lines in
// the period has no row).
analysis::SqlFragment PeriodPass(const QString& name, goodssums::Kind kind,
                                 const analysis::SqlFragment& inWarehouse, const analysis::Period& period,
                                 const QString& products = QString());

// Passes gathered row by row rather than grouped by the engine, which sorts the day rows
// of a period to group them (reading them costs about a third of that). Gather writes
// the connection's scratch table temp.gathered_sums, replacing what it held: one row per
// product (pid) that has whole sums in any pass asked for, holding for each pass the
// columns Pass would give (n, q, a, np, qp, ap, n1, q1, a1, n2, q2, a2: the same values
// and NULLs; those a pass does not have, and all of a pass without whole sums for the
// product, are NULL). The table lives in the connection's temporary schema, never in the
// file; a connection that refuses writes (a damaged file) cannot gather.
constexpr int kGatheredPasses = 6;
struct GatheredPass {
  int number = 0;  // 1 to kGatheredPasses: where its columns are
  goodssums::Kind kind = goodssums::Purchases;
  bool inWarehouse = false;  // only the chosen warehouse's sums, else every warehouse's
  bool withPeriod = false;
  bool withPastEnd = false;
};
void Gather(db::Connection& conn, const analysis::WarehouseFilter& warehouse, const analysis::Period& period,
            const QList<GatheredPass>& passes);

// " LEFT JOIN temp.gathered_sums AS <alias> ON <alias>.pid=<pid>"
QString GatheredJoin(const QString& alias, const QString& pid);
// A pass's column in temp.gathered_sums: "p<number>_<column>".
QString GatheredColumn(int number, const QString& column);

}  // namespace sumssets
