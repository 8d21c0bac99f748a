#pragma once
// Running sums of the money paid on the goods lines (已付金额), for the final-earnings
// statement: per kind (1 purchases ypRk, 2 sales ypck), day, warehouse and the sign of
// the line total 合计 (0: >= 0, 1: < 0, 2: NULL), the count of lines and the sum of the
// paid amounts in the units of the goods sums (goodssums::kUnitsPerOne: exact for every
// amount of up to 8 decimals). A few thousand rows stand for millions of lines.
//
// Days are numbered as the goods sums number them (goodssums::DayNumber); an undated
// line is kept under 0 and a line whose date text is no date under -1, so neither falls
// into any period, and the few lines of -1 are read one by one when a period is asked.
// Warehouses are kept by name in the lines' own letter-case-blind collation, a NULL one
// marked apart. Triggers keep the sums in the transaction of every write to the lines.

#include <optional>
#include <utility>

#include "platform/db/connection.h"
#include "stock/analysis_filters.h"
#include "stock/goods_sums.h"

namespace paidsums {

// Whether the table and its triggers are all in the file.
bool Installed(db::Connection& conn);
// Empties the sums and sums every line anew, then makes the triggers, in one transaction.
void Rebuild(db::Connection& conn);
// Drops the sums with their triggers and set-wise form (see goodssums::Remove).
void Remove(db::Connection& conn);
// The kept line counts per kind equal the tables' own counts, and no sum was marked past
// the bound since the sums were made (a start makes such sums anew, which clears the mark
// when the lines fit).
bool CountsAgree(db::Connection& conn, const goodssums::LineCounts& lines);
bool CountsAgree(db::Connection& conn);
// Rebuilds when not Installed or the counts disagree; true when it rebuilt.
bool Ensure(db::Connection& conn);
// Rows where the kept sums and sums taken anew from the lines differ (0: exact).
qint64 Differences(db::Connection& conn);

// The paid amounts of the kind's lines in the period and warehouse, split by the sign of
// 合计: {合计 >= 0, 合计 < 0}, in goodssums units; nothing when the sums are not
// installed (the caller then reads the lines).
std::optional<std::pair<qint64, qint64>> PaidBySign(db::Connection& conn, int kind,
                                                    const analysis::Period& period,
                                                    const analysis::WarehouseFilter& warehouse);

}  // namespace paidsums
