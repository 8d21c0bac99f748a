#pragma once
// The party sums packed per party, so that a reader of a whole role (客户利润 and
// 员工销售业绩 over all time, in all warehouses or one) reads one blob per party instead
// of one row per party and product.
//
// sum_party_pack (role, wid, party, rows) holds, per party, its rows of sum_party (wid 0)
// or of sum_party_place in the warehouse numbered wid, in key order (product, q, a, odd),
// packed by Pack. A pack is only ever a copy: the triggers of stock/goods_sums.h delete
// the packs a line's insert, update or delete touches (its parties' packs of all
// warehouses and of the line's warehouse), and a party without a pack is read from the
// sums and packed anew.

#include <QtGlobal>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/connection.h"

namespace partypacks {

struct Row {
  qint64 pid = 0;
  qint64 q = 0;  // units of 0.00000001, as sum_party holds them
  qint64 a = 0;
  bool odd = false;
  bool operator==(const Row&) const = default;
};

// The rows (in product order) as bytes, and back; false for bytes no Pack wrote.
std::string Pack(const std::vector<Row>& rows);
bool Unpack(std::string_view bytes, std::vector<Row>& rows);

// A party as sum_party stores it: its bytes, and whether they are a blob (a file edited
// by another program) rather than text.
struct Party {
  std::string_view bytes;
  bool blob = false;
};

// The warehouse number of every warehouse together.
constexpr qint64 kAllWarehouses = 0;

// Calls `row` with every party sums row of `role` in the warehouse numbered `wid` (a
// sum_place id, or kAllWarehouses), in key order (party, product); a false answer stops
// the reading and makes the call answer false. Each party's rows come from its pack where
// one is kept; the others are read from the sums and their packs written afterwards (not
// kept when the file refuses the write).
bool ForEachRow(db::Connection& conn, int role, qint64 wid,
                const std::function<bool(const Party&, const Row&)>& row);

// Packs every party of both roles, in all warehouses and in each, that has no pack (run
// after the sums are made).
void PackAll(db::Connection& conn);

// How many kept packs differ from the rows of their party (0: every pack is a true copy).
qint64 Differences(db::Connection& conn);

}  // namespace partypacks
