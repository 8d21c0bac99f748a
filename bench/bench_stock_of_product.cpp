// Times the stock of one product (the figure the entry panels show on every change of a
// code box) on a large file, with the analysis indexes: in one warehouse and in all.
//   bench_bench_stock_of_product [FOLDER]
// FOLDER holds a dbOffice.db made by bench_generate_db; without it a file with one
// million purchase and one million sales lines is generated into a temporary folder.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <random>
#include <vector>

#include "gen/benchutil.h"
#include "goods/rules_stock.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "stock/indexes.h"

namespace {

struct Product {
  QString code, spec;
};

// Median and 95th percentile, in milliseconds, of one look-up per product.
void timeLookups(db::Connection& conn, const std::vector<Product>& products, const QString& warehouse) {
  std::vector<double> ms;
  for (const Product& p : products)
    ms.push_back(benchgen::millisecondsOf([&] { trade::StockOnHand(conn, p.code, p.spec, warehouse); }));
  const benchgen::Timings t = benchgen::summarize(ms);
  std::printf(
      "stock of one product in %-10s median %7.3f ms   p95 %7.3f ms   max %7.3f ms   (%zu products)\n",
      qPrintable(warehouse), t.median, t.p95, t.max, t.count);
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  try {
    QTemporaryDir scratch;
    db::Connection conn;
    benchgen::openWithIndexes(conn, benchgen::openOrGenerate(app.arguments().value(1), scratch));

    db::Query keys(&conn);
    keys.open(QStringLiteral("SELECT DISTINCT 商品编码, 商品规格 FROM ypRk"));
    std::vector<Product> all;
    for (keys.first(); !keys.eof(); keys.next())
      all.push_back({keys.field(0).asString(), keys.field(1).asString()});
    std::mt19937 random(7);
    std::shuffle(all.begin(), all.end(), random);
    all.resize(std::min<size_t>(all.size(), 1000));

    timeLookups(conn, all, QStringLiteral("总仓库"));
    timeLookups(conn, all, QStringLiteral("所有仓库"));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "failed: %s\n", e.what());
    return 1;
  }
  return 0;
}
