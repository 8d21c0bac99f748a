// Times the 客户利润 / 员工销售业绩 statements (master and lines) and the commission
// statement on a large file, with the analysis indexes, for one month and for all time.
//   bench_bench_customer_profit [FOLDER]
// FOLDER holds a dbOffice.db made by bench_generate_db; without it a file with one
// million purchase and one million sales lines is generated into a temporary folder.

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <exception>
#include <functional>

#include "gen/benchutil.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "stock/commission.h"
#include "stock/customer_profit.h"
#include "stock/indexes.h"

namespace {

void timeIt(const char* what, const std::function<int()>& run) {
  int rows = 0;
  const double ms = benchgen::millisecondsOf([&] { rows = run(); });
  std::printf("%-48s %8.0f ms   %8d rows\n", what, ms, rows);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  try {
    QTemporaryDir scratch;
    db::Connection conn;
    benchgen::openWithIndexes(conn, benchgen::openOrGenerate(app.arguments().value(1), scratch));
    if (qEnvironmentVariableIsSet("PROFIT_PLAN")) {
      profitviews::Filters f;
      f.warehouse = QStringLiteral("总仓库");
      const analysis::SqlFragment s = profitviews::MasterStatement(profitviews::View::Customer, f);
      db::Query q(&conn);
      q.open(QStringLiteral("EXPLAIN QUERY PLAN ") + s.text, s.params);
      for (q.first(); !q.eof(); q.next()) std::printf("%s\n", qPrintable(q.field(3).asString()));
      return 0;
    }
    const QString year = conn.scalar(QStringLiteral("SELECT max(substr(出库日期,1,4)) FROM ypck")).toString();

    analysis::Period month;
    month.kind = analysis::PeriodKind::Month;
    month.year = year.toInt();
    month.month = 6;
    const analysis::Period allTime;
    for (const auto& [name, period] : {std::pair{"month", month}, std::pair{"all time", allTime}}) {
      for (const char* warehouse : {"所有仓库", "总仓库"}) {
        profitviews::Filters f;
        f.period = period;
        f.warehouse = QString::fromUtf8(warehouse);
        f.allParties = true;
        for (auto view : {profitviews::View::Customer, profitviews::View::Staff}) {
          const QString label = QStringLiteral("%1 %2 %3")
                                    .arg(view == profitviews::View::Customer ? QStringLiteral("客户利润")
                                                                             : QStringLiteral("员工业绩"),
                                         QString::fromUtf8(name), QString::fromUtf8(warehouse));
          timeIt(qPrintable(label + QStringLiteral(" master")), [&] {
            db::Query q(&conn);
            profitviews::OpenMaster(q, view, f);
            return q.recordCount();
          });
          timeIt(qPrintable(label + QStringLiteral(" lines")), [&] {
            db::Query q(&conn);
            profitviews::OpenDetail(q, view, f);
            return q.recordCount();
          });
        }
        commission::Filters c;
        c.period = period;
        c.warehouse = QString::fromUtf8(warehouse);
        timeIt(
            qPrintable(
                QStringLiteral("员工提成 %1 %2").arg(QString::fromUtf8(name), QString::fromUtf8(warehouse))),
            [&] {
              db::Query q(&conn);
              commission::Open(q, c);
              return q.recordCount();
            });
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "failed: %s\n", e.what());
    return 1;
  }
  return 0;
}
