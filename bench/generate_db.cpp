// Writes a realistic dbOffice.db into a folder for benchmarks and trials.
//   bench_generate_db FOLDER [PURCHASE_LINES [SALES_LINES]] [--old] [--skewed | --best-seller]
// The folder must not hold a database file yet. Defaults: one million lines each. With
// --old the file has no analysis indexes or running sums, as an older release left it.
// With --skewed the lines fall as in a real shop (few products, customers and warehouses
// carry most of them); without it the file is the even spread of every earlier run.
// With --best-seller one product carries a third of the lines and the walk-in customer
// half of the sales.

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <exception>

#include "gen/benchutil.h"
#include "gen/generator.h"
#include "platform/db/error.h"

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  const bool old = args.removeAll(QStringLiteral("--old")) > 0;
  const bool skewed = args.removeAll(QStringLiteral("--skewed")) > 0;
  const bool bestSeller = args.removeAll(QStringLiteral("--best-seller")) > 0;
  if (args.isEmpty() || args.size() > 3) {
    std::fprintf(stderr,
                 "usage: %s FOLDER [PURCHASE_LINES [SALES_LINES]] [--old] [--skewed | --best-seller]\n",
                 argv[0]);
    return 2;
  }
  benchgen::Options options;
  options.withAnalysisData = !old;
  options.skewed = skewed;
  options.bestSeller = bestSeller;
  bool ok = true;
  if (args.size() > 1) options.purchaseLines = args[1].toLongLong(&ok);
  if (ok && args.size() > 2) options.salesLines = args[2].toLongLong(&ok);
  if (!ok || options.purchaseLines < 0 || options.salesLines < 0) {
    std::fprintf(stderr, "line counts must be whole numbers\n");
    return 2;
  }
  try {
    const benchgen::Summary s = benchgen::generate(args[0], options);
    std::printf("%s: %lld purchase + %lld sales lines, %.1f MB, %.1f s\n", qPrintable(s.file),
                options.purchaseLines, options.salesLines, double(s.bytes) / 1e6, s.seconds);
  } catch (...) {
    return benchgen::reportFailure();
  }
  return 0;
}
