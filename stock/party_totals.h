#pragma once
// The per-party sums of the 客户利润 and 员工销售业绩 masters over all time, in all
// warehouses or one, added up here from the party sums (sum_party, or sum_party_place for
// one warehouse) instead of by a grouped SQL join: the rows of one role (and warehouse)
// come in key order, so each party's rows follow one another, and each row's product
// finds its unit cost in a vector by product number. Without a party text, every party
// of the role is read from its pack (stock/party_packs.h), a blob per party.
//
// The totals are written to a table of the connection's temp schema (never to the file),
// unrounded: the sums each exactly as SQLite's sum() would have returned it over the same
// rows in the same order (integers while every term is one, the same floating additions
// otherwise), the counts only telling whether any row had a quantity or an amount, so
// the statement reading them rounds the same values the grouped statement of
// party_sums_figures.h rounds.

#include <QString>
#include <optional>

#include "platform/db/connection.h"
#include "stock/analysis_filters.h"
#include "stock/goods_sums.h"

namespace partysums {

struct TotalsRequest {
  goodssums::Role role = goodssums::Customer;
  analysis::Period period;  // all time: the unit costs' period
  analysis::WarehouseFilter warehouse{QStringLiteral("所有仓库")};
  analysis::QuantityRounding rounding;
  std::optional<analysis::ProductText> product;
  QString partyLike;  // bound to "party like ?" when not empty
};

// Fills the role's temp table (TotalsTable) with one row per party: party, nq and na (how
// many of its rows have a quantity, an amount), q and a (sums of sum_party's columns),
// cost (sum of q × 单件成本 over rows with quantities) and profit (sum of (a−ax) −
// (q−qx) × 单件成本 over rows with both), NULL where nothing was summed. False when the
// totals cannot be taken here and the grouped statement must run (an integer sum past 64
// bits, a connection that refuses writes, a temp table that cannot be written).
bool FillTotals(db::Connection& conn, const TotalsRequest& request);

// "temp.party_totals_<role>".
QString TotalsTable(goodssums::Role role);

// "temp.party_unit_costs" (pid, 单件成本): the unit costs FillTotals used, of the products
// the product filter keeps, written with the totals. They are the costs the statements
// over the lines take for the same period and warehouse.
QString CostsTable();

// The master's figures over the totals table rows of one party (grouped by the party
// without letter case: each spelling has a row), rounded as Quantity(), Amount(), Cost()
// and Profit() of party_sums_figures.h round the grouped sums.
QString TotalQuantity();
QString TotalAmount();
QString TotalCost();
QString TotalProfit();

}  // namespace partysums
