// Times a partner's debt (the figure the entry panels show when a customer or supplier is
// typed) on a large file, first without and then with the partner indexes.
//   bench_bench_partner_debt [FOLDER]
// FOLDER holds a dbOffice.db made by bench_generate_db (its partner indexes are dropped
// and made again); without it a file with one million purchase and one million sales
// lines is generated into a temporary folder.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <vector>

#include "gen/benchutil.h"
#include "goods/rules_debt.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "stock/indexes.h"

namespace {

struct Partner {
  trade::Direction direction;
  QString name;
};

void timeDebts(db::Connection& conn, const std::vector<Partner>& partners, const char* label) {
  std::vector<double> ms;
  for (const Partner& p : partners)
    ms.push_back(benchgen::millisecondsOf([&] { trade::PartnerDebt(conn, p.direction, p.name); }));
  const benchgen::Timings t = benchgen::summarize(ms);
  std::printf("partner debt, %-16s median %8.3f ms   p95 %8.3f ms   max %8.3f ms   (%zu partners)\n", label,
              t.median, t.p95, t.max, t.count);
}

void timeDebtorList(db::Connection& conn, const char* label) {
  QElapsedTimer clock;
  clock.start();
  db::Query q(&conn);
  q.open(QStringLiteral(
      "select a.客户 from (select sum(欠款金额) as 欠款金额1, 客户 from ypck group by 客户) as a "
      "where 欠款金额1 > 0.0000001 or 欠款金额1 < 0"));
  std::printf("list of debtors,  %-16s %8.1f ms   (%d customers)\n", label,
              double(clock.nsecsElapsed()) / 1e6, q.recordCount());
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  try {
    QTemporaryDir scratch;
    db::Connection conn;
    benchgen::openWithIndexes(conn, benchgen::openOrGenerate(app.arguments().value(1), scratch));
    conn.executeNative(QStringLiteral("DROP INDEX IF EXISTS ix_ypRk_partner"));
    conn.executeNative(QStringLiteral("DROP INDEX IF EXISTS ix_ypck_partner"));

    std::vector<Partner> partners;
    db::Query names(&conn);
    names.open(QStringLiteral("SELECT Peocode, Peotype FROM KhGHS WHERE Peotype IN ('1', '2')"));
    for (names.first(); !names.eof(); names.next())
      partners.push_back(
          {names.field(1).asString() == QLatin1String("1") ? trade::Direction::Out : trade::Direction::In,
           names.field(0).asString()});
    std::vector<Partner> some(partners.begin(), partners.begin() + std::min<size_t>(partners.size(), 40));

    timeDebts(conn, some, "without index");
    timeDebtorList(conn, "without index");
    QElapsedTimer build;
    build.start();
    analysis::EnsureAnalysisIndexes(conn);
    std::printf("making the two partner indexes: %.2f s\n", double(build.nsecsElapsed()) / 1e9);
    timeDebts(conn, partners, "with index");
    timeDebtorList(conn, "with index");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "failed: %s\n", e.what());
    return 1;
  }
  return 0;
}
