#pragma once
// The running sums of stock/goods_sums.h gathered per product for one period and
// warehouse, read row by row and added up here rather than grouped by the engine: the
// sales of the period (or of all time), and the purchase sets of the unit-cost rule (the
// period's, those up to its end, the whole, the positive lines', and the positive lines'
// of every warehouse). Counts and sums are those of the lines (sums in the goods sums' units),
// so every figure derived from them is the lines' own.

#include <vector>

#include "platform/db/connection.h"
#include "stock/analysis_filters.h"

namespace productsums {

struct Sums {
  qint64 n = 0;   // lines
  qint64 nq = 0;  // lines with a quantity
  qint64 q = 0;   // quantity, goodssums units (1e-8)
  qint64 na = 0;  // lines with an amount
  qint64 a = 0;   // amount, goodssums units
  void add(const Sums& o) {
    n += o.n;
    nq += o.nq;
    q += o.q;
    na += o.na;
    a += o.a;
  }
};

struct Product {
  qint64 pid = 0;    // the sums' number of the product (sum_product.id)
  Sums sales;        // of the period, or of all time
  Sums purchases;    // all purchases of the warehouse
  Sums period;       // the period's purchases of the warehouse
  Sums upToEnd;      // the warehouse's purchases up to the period end
  Sums positive;     // its positive purchase lines (n, q, na, a as np, qp, nap, ap)
  Sums positiveAll;  // the positive purchase lines of every warehouse
};

// Every product with sales in the period (sales.n > 0) in the warehouse. For all time
// `period` and `upToEnd` are the whole purchases.
std::vector<Product> SoldInPeriod(db::Connection& conn, const analysis::Period& period,
                                  const analysis::WarehouseFilter& warehouse);

}  // namespace productsums
