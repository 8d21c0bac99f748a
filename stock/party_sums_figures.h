#pragma once
// The sales figures per customer or clerk over all time, in all warehouses or one, read
// from the party sums of stock/goods_sums.h (sum_party, sum_party_place for one warehouse)
// instead of the sales lines: the same figures as the statements' sums over the lines,
// for 客户利润, 员工销售业绩 and 员工提成.
//
// Each expression sums the rows of sum_party `sp` of one party, each row joined to the
// unit cost of its product (kf, see CostMembers). The cost of a row is its quantity sum
// times the unit cost, as the lines' costs summed; lines whose product has no cost (a key
// part NULL) add nothing to the cost and the profit, as in the lines' sums.

#include <optional>

#include "stock/analysis_filters.h"
#include "stock/goods_sums.h"

namespace partysums {

// Whether the sums serve a statement of this period: all time, in any warehouse.
bool Serve(const analysis::Period& period);

// "kp AS MATERIALIZED (...)" with the unit-cost members of profitviews::UnitCostMembers
// for every product in `warehouse`, and "kf": per product (pid) kept by `product` (every
// product when none is given) its 单件成本, NULL where it has none.
analysis::SqlFragment CostMembers(const analysis::Period& period, const analysis::WarehouseFilter& warehouse,
                                  const analysis::QuantityRounding& rounding,
                                  const std::optional<analysis::ProductText>& product);

// The conditions of kf on sum_product `p` that keep the products of `product` (none
// without one).
analysis::SqlFragment ProductsKept(const std::optional<analysis::ProductText>& product);

// "sum_party sp ... WHERE sp.role=R": the rows of the role (in one warehouse: those of
// sum_party_place), each joined to its kf row, in the order of the party.
analysis::SqlFragment PartyRows(goodssums::Role role, const analysis::WarehouseFilter& warehouse);

// The party sums of `warehouse`: "sum_party" for all warehouses, "sum_party_place" for
// one, whose rows InPlace keeps (`qualifier` such as "sp." or empty).
QString PartyTable(const analysis::WarehouseFilter& warehouse);
analysis::SqlFragment InPlace(const analysis::WarehouseFilter& warehouse, const QString& qualifier);

// Whether the LIKE '%text%' of a typed party text can match an empty name: the sums hold
// a NULL name as '', which the lines' LIKE never matches.
bool MatchesEmptyName(const QString& typed);

// ROUND(sum(出库数量),3), ROUND(sum(合计),3), sum(出库数量*单件成本),
// sum(合计-出库数量*单件成本) and sum(已付金额) (0 for none) over the party's lines.
QString Quantity();
QString Amount();
QString Cost();
QString Profit();
QString Paid();

}  // namespace partysums
