#include "stock/party_totals.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/error.h"
#include "platform/db/typed_statement.h"
#include "stock/party_packs.h"
#include "stock/party_sums_figures.h"
#include "stock/sums_sets.h"

namespace partysums {

namespace {

// A value as SQLite's arithmetic sees it.
using Number = db::Number;

// Integer operands stay integers unless the result leaves 64 bits; then, as with a real
// operand, both are taken as doubles. NULL in, NULL out.
Number multiply(const Number& a, const Number& b) {
  if (a.type == Number::Null || b.type == Number::Null) return {};
  qint64 out = 0;
  if (a.type == Number::Integer && b.type == Number::Integer && !__builtin_mul_overflow(a.i, b.i, &out))
    return Number::integer(out);
  return Number::real(a.asReal() * b.asReal());
}

Number subtract(const Number& a, const Number& b) {
  if (a.type == Number::Null || b.type == Number::Null) return {};
  qint64 out = 0;
  if (a.type == Number::Integer && b.type == Number::Integer && !__builtin_sub_overflow(a.i, b.i, &out))
    return Number::integer(out);
  return Number::real(a.asReal() - b.asReal());
}

// SQLite's sum(): exact while every term is an integer; with a real term a double sum,
// plain up to 3.42 and compensated (Kahan-Babuska-Neumaier) from 3.43 on, the terms in
// the same order giving the same bits. An integer sum past 64 bits is not followed
// (overflowed: the caller leaves the sum to SQLite).
class Sum {
 public:
  void add(const Number& v) {
    if (v.type == Number::Null) return;
    ++count_;
    if (compensated()) {
      addCompensated(v);
      return;
    }
    plain_ += v.type == Number::Integer ? double(v.i) : v.r;
    if (v.type == Number::Real)
      approx_ = true;
    else if (!approx_ && __builtin_add_overflow(integer_, v.i, &integer_))
      overflowed_ = true;
  }
  bool overflowed() const { return overflowed_; }
  Number result() const {
    if (count_ == 0) return {};
    if (!approx_) return Number::integer(integer_);
    if (!compensated()) return Number::real(plain_);
    return Number::real(std::isfinite(error_) ? sum_ + error_ : sum_);
  }

 private:
  bool compensated() const { return compensated_; }
  void step(double r) {
    const double s = sum_;
    const double t = s + r;
    if (std::fabs(s) > std::fabs(r))
      error_ += (s - t) + r;
    else
      error_ += (r - t) + s;
    sum_ = t;
  }
  static bool large(qint64 v) { return v <= -4503599627370496LL || v >= 4503599627370496LL; }
  void stepInteger(qint64 v) {
    if (large(v)) {
      const qint64 small = v % 16384;
      step(double(v - small));
      step(double(small));
    } else {
      step(double(v));
    }
  }
  void addCompensated(const Number& v) {
    if (approx_) {
      if (v.type == Number::Integer)
        stepInteger(v.i);
      else
        step(v.r);
      return;
    }
    if (v.type == Number::Integer) {
      if (__builtin_add_overflow(integer_, v.i, &integer_)) overflowed_ = true;
      return;
    }
    approx_ = true;
    if (large(integer_)) {
      const qint64 small = integer_ % 16384;
      sum_ = double(integer_ - small);
      error_ = double(small);
    } else {
      sum_ = double(integer_);
      error_ = 0;
    }
    step(v.r);
  }

  qint64 count_ = 0;
  qint64 integer_ = 0;
  double plain_ = 0;
  double sum_ = 0, error_ = 0;
  bool approx_ = false, overflowed_ = false;
  bool compensated_ = db::engineVersionNumber() >= 3043000;
};

// sum() over integers only: exact, an integer.
class IntegerSum {
 public:
  void add(qint64 v) { overflowed_ = __builtin_add_overflow(sum_, v, &sum_) || overflowed_; }
  bool overflowed() const { return overflowed_; }
  Number result() const { return Number::integer(sum_); }

 private:
  qint64 sum_ = 0;
  bool overflowed_ = false;
};

struct ProductCost {
  bool kept = false;  // the product passes the product filter
  Number unit;        // 单件成本, NULL for none
};

struct Totals {
  std::string party;
  bool blob = false;        // the party's bytes stored as a blob: another party than their text
  IntegerSum nq, q, na, a;  // every party row adds to these
  Sum cost, profit;
  bool overflowed() const {
    return nq.overflowed() || q.overflowed() || na.overflowed() || a.overflowed() || cost.overflowed() ||
           profit.overflowed();
  }
};

// Rows of product number and unit cost: each product read is kept.
std::vector<ProductCost> readCosts(db::Connection& conn, const analysis::SqlFragment& sql) {
  std::vector<ProductCost> costs;
  db::TypedStatement st(conn, sql.text, sql.params);
  while (st.step()) {
    const qint64 pid = st.int64(0);
    if (pid < 0) continue;
    if (pid >= qint64(costs.size())) costs.resize(size_t(pid) + 1);
    costs[size_t(pid)] = {true, st.number(1)};
  }
  return costs;
}

// The unit costs from the unit-cost members of party_sums_figures.h.
std::vector<ProductCost> costsOfMembers(db::Connection& conn, const TotalsRequest& r) {
  analysis::SqlFragment sql{QStringLiteral("WITH "), {}};
  sql += CostMembers(r.period, r.warehouse, r.rounding, r.product);
  sql.text += QStringLiteral("\nSELECT pid, 单件成本 FROM kf");
  return readCosts(conn, sql);
}

const QString kCostSums = QStringLiteral("temp.party_cost_sums");

// Per product: the counts and unit sums of the purchases in the chosen warehouses
// (quantities, amounts, and those of the positive lines), those of the positive
// purchases in every warehouse (a*) and the sales' quantities in the chosen warehouses:
// the sums the members' passes over sum_total group by product. The engine adds them up
// in key order (sum_total's key leads with the kind, then the product), one statement per
// set; sum() refuses a sum past 64 bits with an error, which the caller takes as "not
// here".
void writeProductSums(db::Connection& conn, const analysis::WarehouseFilter& warehouse) {
  conn.executeNative(QStringLiteral(
      "CREATE TEMP TABLE IF NOT EXISTS party_cost_sums (pid INTEGER PRIMARY KEY, nq, q, na, a, np, qp, "
      "nap, ap, anp, aqp, anap, aap, snq, sq)"));
  conn.executeNative(QStringLiteral("DELETE FROM ") + kCostSums);
  const analysis::SqlFragment inWarehouse = sumssets::InWarehouse(warehouse);
  // In all warehouses the chosen purchases are every purchase: one statement gives both.
  const QString everyPositive =
      warehouse.all() ? QStringLiteral("sum(np), sum(qp), sum(nap), sum(ap)") : QStringLiteral("0, 0, 0, 0");
  const auto run = [&](const QString& sql, goodssums::Kind kind, const analysis::SqlFragment& where) {
    db::Params params{int(kind)};
    params << where.params;
    conn.executeNative(sql.arg(kCostSums, where.text), params);
  };
  run(QStringLiteral(
          "INSERT INTO %1 SELECT pid, sum(nq), sum(q), sum(na), sum(a), sum(np), sum(qp), sum(nap), "
          "sum(ap), ") +
          everyPositive + QStringLiteral(", 0, 0 FROM sum_total WHERE kind=? AND pid>=0%2 GROUP BY pid"),
      goodssums::Purchases, inWarehouse);
  if (!warehouse.all())
    run(QStringLiteral(
            "INSERT INTO %1 SELECT pid, 0, 0, 0, 0, 0, 0, 0, 0, sum(np), sum(qp), sum(nap), sum(ap), 0, "
            "0 FROM sum_total WHERE kind=? AND pid>=0%2 GROUP BY pid ON CONFLICT (pid) DO UPDATE SET "
            "anp=excluded.anp, aqp=excluded.aqp, anap=excluded.anap, aap=excluded.aap"),
        goodssums::Purchases, {});
  run(QStringLiteral(
          "INSERT INTO %1 SELECT pid, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, sum(nq), sum(q) FROM sum_total "
          "WHERE kind=? AND pid>=0%2 GROUP BY pid ON CONFLICT (pid) DO UPDATE SET snq=excluded.snq, "
          "sq=excluded.sq"),
      goodssums::Sales, inWarehouse);
}

// All time, in all warehouses or one: the members' sets are the product sums above (rkw
// the chosen warehouses' purchases, rka every warehouse's, ckw the chosen warehouses'
// sales), so the unit-cost rule runs over those, fed the same values: the sums divided as
// the passes divide them, NULL where a product has no line with a value.
std::vector<ProductCost> unitCosts(db::Connection& conn, const TotalsRequest& r) {
  // A temp table that cannot be written (no room for the temp schema) or a sum past 64
  // bits leaves the costs to the members' statement, which writes none.
  const auto productSumsWritten = [&] {
    try {
      writeProductSums(conn, r.warehouse);
      return true;
    } catch (const db::Error&) {
      return false;
    }
  };
  if (r.period.kind != analysis::PeriodKind::AllTime || !productSumsWritten()) return costsOfMembers(conn, r);
  const auto rounded = [](const QString& q, bool round) {
    return round ? QStringLiteral("round(%1,4)").arg(q) : q;
  };
  analysis::CostSources s;
  s.periodQuantity = rounded(QStringLiteral("c.q"), r.rounding.periodSets);
  s.periodAmount = QStringLiteral("c.a");
  s.upToEndQuantity = rounded(QStringLiteral("c.q"), r.rounding.periodSets);
  s.upToEndAmount = QStringLiteral("c.a");
  s.warehouseQuantity = rounded(QStringLiteral("c.q"), r.rounding.warehouseSet);
  s.warehouseAmount = QStringLiteral("c.a");
  s.warehousePositiveQuantity = rounded(QStringLiteral("c.qp"), r.rounding.periodSets);
  s.warehousePositiveAmount = QStringLiteral("c.ap");
  s.allPositiveQuantity = rounded(QStringLiteral("c.aqp"), r.rounding.allPositiveSet);
  s.allPositiveAmount = QStringLiteral("c.aap");
  s.periodSales = QStringLiteral("c.sq");
  analysis::SqlFragment sql{
      QStringLiteral(
          "WITH c AS MATERIALIZED (SELECT pid, iif(nq>0, q/100000000.0, NULL) AS q, iif(na>0, a/100000000.0, "
          "NULL) AS a, iif(np>0, qp/100000000.0, NULL) AS qp, iif(nap>0, ap/100000000.0, NULL) AS ap, "
          "iif(anp>0, aqp/100000000.0, NULL) AS aqp, iif(anap>0, aap/100000000.0, NULL) AS aap, "
          "iif(snq>0, sq/100000000.0, NULL) AS sq FROM %1)\n"
          "SELECT p.id, iif(p.nulls=0, %2, NULL) FROM sum_product p LEFT JOIN c ON c.pid=p.id WHERE 1")
          .arg(kCostSums, analysis::UnitCostRule(s)),
      {}};
  sql += ProductsKept(r.product);
  return readCosts(conn, sql);
}

void writeTotals(db::Connection& conn, const QString& table, const std::vector<Totals>& totals) {
  conn.executeNative(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS %1 (party, nq, q, na, a, cost, profit)")
                         .arg(table.mid(5)));
  conn.executeNative(QStringLiteral("DELETE FROM ") + table);
  constexpr size_t kRowsPerInsert = 200;
  for (size_t from = 0; from < totals.size(); from += kRowsPerInsert) {
    const size_t to = std::min(totals.size(), from + kRowsPerInsert);
    QString sql = QStringLiteral("INSERT INTO %1 (party, nq, q, na, a, cost, profit) VALUES ").arg(table);
    for (size_t i = from; i < to; ++i)
      sql += i == from ? QStringLiteral("(?,?,?,?,?,?,?)") : QStringLiteral(",(?,?,?,?,?,?,?)");
    // Bound NULL first, then bound again here: the party's bytes as they were read.
    db::TypedStatement st(conn, sql, db::Params(qsizetype(7 * (to - from))));
    int at = 1;
    for (size_t i = from; i < to; ++i) {
      const Totals& t = totals[i];
      // A party stored as bytes stays bytes: another party than the text of the same bytes.
      if (t.blob)
        st.bindBlob(at++, t.party);
      else
        st.bindUtf8(at++, t.party);
      for (const IntegerSum* s : {&t.nq, &t.q, &t.na, &t.a}) st.bindNumber(at++, s->result());
      for (const Sum* s : {&t.cost, &t.profit}) st.bindNumber(at++, s->result());
    }
    while (st.step()) {
    }
  }
}

void writeCosts(db::Connection& conn, const std::vector<ProductCost>& costs) {
  conn.executeNative(
      QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS party_unit_costs (pid INTEGER PRIMARY KEY, 单件成本)"));
  conn.executeNative(QStringLiteral("DELETE FROM ") + CostsTable());
  // Many rows a statement: each statement outside a transaction is one of its own.
  std::vector<size_t> kept;
  for (size_t pid = 0; pid < costs.size(); ++pid)
    if (costs[pid].kept) kept.push_back(pid);
  constexpr size_t kRowsPerInsert = 500;
  for (size_t from = 0; from < kept.size(); from += kRowsPerInsert) {
    const size_t to = std::min(kept.size(), from + kRowsPerInsert);
    QString sql = QStringLiteral("INSERT INTO %1 VALUES ").arg(CostsTable());
    for (size_t i = from; i < to; ++i) sql += i == from ? QStringLiteral("(?,?)") : QStringLiteral(",(?,?)");
    db::TypedStatement st(conn, sql, db::Params(qsizetype(2 * (to - from))));
    int at = 1;
    for (size_t i = from; i < to; ++i) {
      st.bindInt64(at++, qint64(kept[i]));
      st.bindNumber(at++, costs[kept[i]].unit);
    }
    while (st.step()) {
    }
  }
}

// The warehouse number whose packs hold every party of the request's rows: all
// warehouses, or the one named; none with a party text (its rows are a LIKE's), a name
// no warehouse has (no rows at all) or a file without the packs' triggers.
std::optional<qint64> packedWarehouse(db::Connection& conn, const TotalsRequest& r) {
  // Packs without their triggers (a file that could not be given them) may be stale.
  if (!r.partyLike.isEmpty() || !goodssums::Installed(conn)) return std::nullopt;
  if (r.warehouse.all()) return partypacks::kAllWarehouses;
  const QVariant id =
      conn.scalar(QStringLiteral("SELECT id FROM sum_place WHERE nul=0 AND name=?"), {r.warehouse.name()});
  if (id.isNull()) return std::nullopt;
  return id.toLongLong();
}

}  // namespace

QString TotalsTable(goodssums::Role role) { return QStringLiteral("temp.party_totals_%1").arg(int(role)); }

QString CostsTable() { return QStringLiteral("temp.party_unit_costs"); }

bool FillTotals(db::Connection& conn, const TotalsRequest& r) {
  if (conn.isDamaged()) return false;
  const std::vector<ProductCost> costs = unitCosts(conn, r);

  // Most rows hold only lines with both a quantity and an amount: their q and a say all.
  // The other rows (`odd`) are looked up again for their counts and parts.
  analysis::SqlFragment rows{
      QStringLiteral("SELECT party, pid, q, a, odd FROM %1 WHERE role=?").arg(PartyTable(r.warehouse)),
      {int(r.role)}};
  rows += InPlace(r.warehouse, QString());
  analysis::SqlFragment oddRow{
      QStringLiteral("SELECT nq, na, nb, qx, ax FROM %1 WHERE role=?").arg(PartyTable(r.warehouse)),
      {int(r.role)}};
  oddRow += InPlace(r.warehouse, QString());
  oddRow.text += QStringLiteral(" AND party=? AND pid=?");
  oddRow.params << QVariant() << QVariant();
  if (!r.partyLike.isEmpty()) rows += {QStringLiteral(" AND party like ?"), {r.partyLike}};
  rows.text += QStringLiteral(" ORDER BY party, pid");

  std::vector<Totals> totals;
  bool open = false;  // the last party of `totals` still takes rows
  db::TypedStatement odd(conn, oddRow.text, oddRow.params);
  const int oddParty = int(oddRow.params.size()) - 1;
  // One row of the party sums; false when its odd row cannot be looked up.
  const auto take = [&](const partypacks::Party& p, const partypacks::Row& row) {
    const std::string_view party = p.bytes;
    if (open && (totals.back().party != party || totals.back().blob != p.blob)) open = false;
    const qint64 pid = row.pid;
    if (pid < 0 || pid >= qint64(costs.size()) || !costs[size_t(pid)].kept) return true;
    if (!open) {
      totals.push_back({});
      totals.back().party = std::string(party);
      totals.back().blob = p.blob;
      open = true;
    }
    Totals& t = totals.back();
    const Number& unit = costs[size_t(pid)].unit;
    // The sums are whole units (INTEGER columns the triggers fill with integers).
    const Number q = Number::integer(row.q), a = Number::integer(row.a);
    // A row of lines that all have both: nq = na = nb = n (at least 1), qx = ax = 0.
    qint64 nq = 1, na = 1, nb = 1;
    Number qx = Number::integer(0), ax = Number::integer(0);
    if (row.odd) {
      odd.reset();
      // The party as stored: a blob (a file edited by another program) is not the text
      // of the same bytes.
      if (p.blob)
        odd.bindBlob(oddParty, party);
      else
        odd.bindUtf8(oddParty, party);
      odd.bindInt64(oddParty + 1, pid);
      if (!odd.step()) return false;
      nq = odd.int64(0);
      na = odd.int64(1);
      nb = odd.int64(2);
      qx = Number::integer(odd.int64(3));
      ax = Number::integer(odd.int64(4));
      odd.reset();
    }
    t.nq.add(nq > 0);
    t.q.add(q.i);
    t.na.add(na > 0);
    t.a.add(a.i);
    if (nq > 0) t.cost.add(multiply(q, unit));
    if (nb > 0) t.profit.add(subtract(subtract(a, ax), multiply(subtract(q, qx), unit)));
    return true;
  };
  if (const std::optional<qint64> wid = packedWarehouse(conn, r)) {
    // Every party of the role: read packed, a blob per party.
    if (!partypacks::ForEachRow(conn, int(r.role), *wid, take)) return false;
  } else {
    db::TypedStatement st(conn, rows.text, rows.params);
    while (st.step()) {
      // Taken before the text is read: reading a blob as text leaves its type unknown.
      const bool bytes = st.type(0) == db::ColumnType::Blob;
      const partypacks::Party party{st.textBytes(0), bytes};
      if (!take(party, {st.int64(1), st.int64(2), st.int64(3), st.int64(4) != 0})) return false;
    }
  }
  for (const Totals& t : totals)
    if (t.overflowed()) return false;
  try {
    writeTotals(conn, TotalsTable(r.role), totals);
    writeCosts(conn, costs);
  } catch (const db::Error&) {
    return false;  // e.g. no room for the temp schema: the grouped statement needs none
  }
  return true;
}

QString TotalQuantity() { return QStringLiteral("ROUND(iif(sum(t.nq)>0, sum(t.q)/100000000.0, NULL),3)"); }
QString TotalAmount() { return QStringLiteral("ROUND(iif(sum(t.na)>0, sum(t.a)/100000000.0, NULL),3)"); }
QString TotalCost() { return QStringLiteral("sum(t.cost)/100000000.0"); }
QString TotalProfit() { return QStringLiteral("sum(t.profit)/100000000.0"); }

}  // namespace partysums
