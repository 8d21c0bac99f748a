// Times the stock and profit statement on a large file: the reference form (one grouped
// pass per set) and the fast form, for one warehouse and for all warehouses, and checks
// that both give the same rows and figures. The stock view and the product-profit view
// run the same statement (they show different columns), so each case times both; the
// first cases are the shortcuts that open a view (all products, this month). Also times
// building the analysis indexes once and finding them on the next start.
//   bench_bench_stock_profit [FOLDER] [--no-reference]
// FOLDER holds a dbOffice.db made by bench_generate_db (the indexes are added to it);
// without it a file with one million purchase and one million sales lines is generated
// into a temporary folder.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <functional>
#include <vector>

#include "gen/benchutil.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "stock/indexes.h"
#include "stock/stock_profit_query.h"

namespace {

constexpr int kRuns = 7;

using benchgen::millisecondsOf;

double median(const std::vector<double>& ms) { return benchgen::summarize(ms).median; }

struct Case {
  const char* name;
  stockprofit::Filters filters;
};

// The figures of two results agree when every text is equal and every number is equal
// to 9 significant digits (the sums may be added in another order).
int differences(db::Query& a, db::Query& b) {
  if (a.recordCount() != b.recordCount() || a.fieldCount() != b.fieldCount()) return -1;
  int diff = 0;
  for (int row = 0; row < a.recordCount(); ++row) {
    for (int col = 0; col < a.fieldCount(); ++col) {
      const QVariant x = a.value(row, col), y = b.value(row, col);
      if (x.isNull() != y.isNull()) {
        ++diff;
        continue;
      }
      if (x.isNull()) continue;
      if (x.typeId() == QMetaType::Double || y.typeId() == QMetaType::Double) {
        const double u = x.toDouble(), v = y.toDouble();
        if (std::abs(u - v) > 1e-9 * std::max({1.0, std::abs(u), std::abs(v)})) ++diff;
      } else if (x.toString() != y.toString()) {
        ++diff;
      }
    }
  }
  return diff;
}

stockprofit::Filters allProducts(const QString& warehouse, analysis::PeriodKind kind) {
  stockprofit::Filters f;
  f.warehouse = warehouse;
  f.allProducts = true;
  f.period = analysis::PresetPeriod(kind, QDate(2024, 12, 20));
  return f;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  const bool reference = !args.removeAll(QStringLiteral("--no-reference"));
  try {
    QTemporaryDir scratch;
    const QString file = benchgen::databaseFileIn(benchgen::openOrGenerate(args.value(0), scratch));
    db::Connection conn;
    conn.setDatabasePath(file);
    std::printf("file: %s\n", qPrintable(file));

    std::vector<Case> cases;
    cases.push_back({"this month, one warehouse (总仓库)",
                     allProducts(QStringLiteral("总仓库"), analysis::PeriodKind::Month)});
    cases.push_back(
        {"this month, all warehouses", allProducts(QStringLiteral("所有仓库"), analysis::PeriodKind::Month)});
    cases.push_back({"this month, small warehouse (东城仓库)",
                     allProducts(QStringLiteral("东城仓库"), analysis::PeriodKind::Month)});
    cases.push_back({"this year, one warehouse (总仓库)",
                     allProducts(QStringLiteral("总仓库"), analysis::PeriodKind::Year)});
    cases.push_back(
        {"this year, all warehouses", allProducts(QStringLiteral("所有仓库"), analysis::PeriodKind::Year)});
    {
      // The file's lines end in 2024: a period reaching past today has not ended, and its
      // sums up to the end come from the whole sums (the way "this month" runs in use).
      stockprofit::Filters f = allProducts(QStringLiteral("总仓库"), analysis::PeriodKind::Range);
      f.period.from = QDate(2024, 12, 1);
      f.period.to = QDate::currentDate().addDays(1);
      cases.push_back({"Dec 2024 to tomorrow (not ended), one warehouse", f});
      f.warehouse = QStringLiteral("所有仓库");
      cases.push_back({"Dec 2024 to tomorrow (not ended), all warehouses", f});
    }
    {
      stockprofit::Filters f = allProducts(QStringLiteral("总仓库"), analysis::PeriodKind::Year);
      f.pastStock = true;
      cases.push_back({"this year + past stock, one warehouse", f});
      f.warehouse = QStringLiteral("所有仓库");
      cases.push_back({"this year + past stock, all warehouses", f});
    }
    {
      stockprofit::Filters f = allProducts(QStringLiteral("总仓库"), analysis::PeriodKind::AllTime);
      f.allProducts = false;
      f.stockAbove = true;
      cases.push_back({"stock > 0 (all time), one warehouse", f});
      f.warehouse = QStringLiteral("所有仓库");
      cases.push_back({"stock > 0 (all time), all warehouses", f});
    }
    {
      stockprofit::Filters f = allProducts(QStringLiteral("总仓库"), analysis::PeriodKind::Range);
      f.allProducts = false;
      f.period.from = QDate(2022, 3, 1);
      f.period.to = QDate(2022, 8, 31);
      f.party.customer = QStringLiteral("客户01");
      cases.push_back({"range 2022-03..08 + customer, one warehouse", f});
      f.warehouse = QStringLiteral("所有仓库");
      cases.push_back({"range 2022-03..08 + customer, all warehouses", f});
    }

    std::vector<double> referenceMs(cases.size(), 0);
    if (reference) {
      std::printf("\nreference form, no analysis indexes (one run each):\n");
      for (size_t i = 0; i < 2; ++i) {
        db::Query q(&conn);
        referenceMs[i] =
            millisecondsOf([&] { stockprofit::Open(q, cases[i].filters, stockprofit::Form::Reference); });
        std::printf("  %-48s %9.0f ms  (%d rows)\n", cases[i].name, referenceMs[i], q.recordCount());
        std::fflush(stdout);
      }
    }

    const double before = double(QFileInfo(file).size()) / 1e6;
    const double build = millisecondsOf([&] { analysis::EnsureAnalysisIndexes(conn); });
    std::vector<double> again;
    for (int i = 0; i < kRuns; ++i)
      again.push_back(millisecondsOf([&] { analysis::EnsureAnalysisIndexes(conn); }));
    conn.close();
    std::printf(
        "\nEnsureAnalysisIndexes: first run %.0f ms, when present median %.2f ms; file %.1f MB -> %.1f MB\n",
        build, median(again), before, double(QFileInfo(file).size()) / 1e6);

    std::vector<double> fastMs(cases.size(), 0);
    std::printf("\nfast form (median of %d runs after one warm-up):\n", kRuns);
    for (size_t i = 0; i < cases.size(); ++i) {
      db::Query q(&conn);
      stockprofit::Open(q, cases[i].filters);
      std::vector<double> ms;
      for (int r = 0; r < kRuns; ++r)
        ms.push_back(millisecondsOf([&] { stockprofit::Open(q, cases[i].filters); }));
      fastMs[i] = median(ms);
      std::printf("  %-48s %7.0f ms  (min %.0f, max %.0f; %d rows)\n", cases[i].name, median(ms),
                  *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()),
                  q.recordCount());
      std::fflush(stdout);
    }

    if (reference) {
      std::printf("\nreference form without indexes against the fast form:\n");
      for (size_t i = 0; i < 2; ++i)
        std::printf("  %-48s %.1fx\n", cases[i].name, referenceMs[i] / fastMs[i]);
      std::printf("\nreference form with the indexes, and the fast form's agreement with it:\n");
      for (size_t i = 0; i < cases.size(); ++i) {
        db::Query ref(&conn), fast(&conn);
        const double ms =
            millisecondsOf([&] { stockprofit::Open(ref, cases[i].filters, stockprofit::Form::Reference); });
        stockprofit::Open(fast, cases[i].filters);
        std::printf("  %-48s %9.0f ms  (%.1fx the fast form)  %d rows, %d differing cells\n", cases[i].name,
                    ms, ms / fastMs[i], ref.recordCount(), differences(ref, fast));
        std::fflush(stdout);
      }
    }
  } catch (...) {
    return benchgen::reportFailure();
  }
  return 0;
}
