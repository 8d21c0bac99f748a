#pragma once
// The rows of sum_party packed per party, so that a reader of a whole role (客户利润 and
// 员工销售业绩 over all time in all warehouses) reads one blob per party instead of one
// row per party and product.
//
// sum_party_pack (role, party, rows) holds, per party, its sum_party rows in key order
// (product, q, a, odd), packed by Pack. A pack is only ever a copy: the triggers of
// stock/goods_sums.h delete the pack of every party whose sums a line's insert, update or
// delete touches, and a party without a pack is read from sum_party and packed anew.

#include <QtGlobal>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/connection.h"

namespace partypacks {

struct Row {
  qint64 pid = 0;
  qint64 q = 0;  // millionths, as sum_party holds them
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

// Calls `row` with every sum_party row of `role`, in key order (party, product); a false
// answer stops the reading and makes the call answer false. Each party's rows come from
// its pack where one is kept; the others are read from sum_party and their packs written
// afterwards (not kept when the file refuses the write).
bool ForEachRow(db::Connection& conn, int role, const std::function<bool(const Party&, const Row&)>& row);

// Packs every party of both roles that has no pack (run after the sums are made).
void PackAll(db::Connection& conn);

// How many kept packs differ from the rows of their party (0: every pack is a true copy).
qint64 Differences(db::Connection& conn);

}  // namespace partypacks
