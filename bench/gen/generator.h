#pragma once
// Writes a realistic dbOffice.db for benchmarks: the file is made by the program's own
// start-up preparation in a fresh folder, then filled with products, warehouses,
// partners, users, purchase and sales lines over the years up to today (documents, single
// records, returns as negative lines, owed amounts) and transfers.

#include <QDate>
#include <QString>

namespace benchgen {

struct Options {
  qint64 purchaseLines = 1'000'000;
  qint64 salesLines = 1'000'000;
  int products = 5000;
  int warehouses = 10;  // rows of ckxx; "总仓库" comes on top
  int transfers = 50'000;
  int customers = 300;
  int suppliers = 100;
  int users = 10;
  // Lines are spread evenly over the `years` years that end with `lastDay` (today when
  // left invalid), so this month and this year carry their share.
  QDate lastDay;
  int years = 5;
  quint64 seed = 20240501;
  // A shop as shops are: 20 % of the products make 80 % of the lines, a few dozen
  // regular customers and one walk-in name carrying most sales lines, three busy
  // warehouses. Off, the file is the same byte for byte as before this mode existed.
  bool skewed = false;
  // A shop with a best seller: one product carries a third of the purchase and sales
  // lines, the others fall by rank (the k-th most sold is sold 1/k as often as the
  // first of them), and the walk-in name carries half of the sales; warehouses as in a
  // skewed shop. Takes precedence over `skewed`.
  bool bestSeller = false;
  // The analysis indexes and running sums the program's start-up makes, made at the end;
  // without them the file is one an older release wrote.
  bool withAnalysisData = true;
};

struct Summary {
  QString file;
  qint64 bytes = 0;
  double seconds = 0;
};

// `folder` must not hold a dbOffice.db yet; it is created when missing. Sets
// TALLYWICK_HOME to `folder`. Throws std::runtime_error (or db::Error) on failure.
Summary generate(const QString& folder, const Options& options);

}  // namespace benchgen
