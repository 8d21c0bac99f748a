// Times the final-earnings statement and the debt statistics queries on a large file.
//   bench_bench_debt_statements [FOLDER]
// FOLDER holds a dbOffice.db made by bench_generate_db; without it a file with one
// million purchase and one million sales lines is generated into a temporary folder.

#include "accounts/debt_stats.h"
#include "accounts/final_earnings.h"
#include "gen/benchutil.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "stock/indexes.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>
#include <functional>

namespace {

void time(const char* label, const std::function<QString()>& run) {
  QString what;
  const double ms = benchgen::millisecondsOf([&] { what = run(); });
  std::printf("%-44s %8.1f ms   %s\n", label, ms, qPrintable(what));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  try {
    QTemporaryDir scratch;
    db::Connection conn;
    benchgen::openWithIndexes(conn, benchgen::openOrGenerate(app.arguments().value(1), scratch));
    const int year = conn.scalar(QStringLiteral("select max(substr(出库日期,1,4)) from ypck")).toInt();

    const auto statement = [&](analysis::PeriodKind kind, const QString& warehouse) {
      return [&conn, kind, warehouse, year] {
        finalearnings::Filter f;
        f.period = analysis::Period::fromPickers(kind, {}, QStringLiteral("6"), QString::number(year), {}, {});
        f.warehouse = warehouse;
        const finalearnings::Statement s = finalearnings::Compute(conn, f);
        return QStringLiteral("商品利润 %1").arg(double(s.goodsProfit) / 10000, 0, 'f', 2);
      };
    };
    time("final earnings, one month, all warehouses", statement(analysis::PeriodKind::Month, QStringLiteral("所有仓库")));
    time("final earnings, one month, 总仓库", statement(analysis::PeriodKind::Month, QStringLiteral("总仓库")));
    time("final earnings, one year, all warehouses", statement(analysis::PeriodKind::Year, QStringLiteral("所有仓库")));
    time("final earnings, all time, all warehouses", statement(analysis::PeriodKind::AllTime, QStringLiteral("所有仓库")));

    const auto debts = [&conn](trade::Direction direction) {
      return [&conn, direction] {
        db::Query partners(&conn);
        db::Query lines(&conn);
        const analysis::SqlFragment p = debtstats::PartnerDebtsStatement(direction);
        const analysis::SqlFragment l = debtstats::DebtLinesStatement(direction);
        partners.open(p.text, p.params);
        lines.open(l.text, l.params);
        return QStringLiteral("%1 partners, %2 lines").arg(partners.recordCount()).arg(lines.recordCount());
      };
    };
    time("all customer debts (partners and lines)", debts(trade::Direction::Out));
    time("all supplier debts (partners and lines)", debts(trade::Direction::In));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "failed: %s\n", e.what());
    return 1;
  }
  return 0;
}
