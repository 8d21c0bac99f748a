// Times the 客户利润 / 员工销售业绩 statements (the master, the first party's lines as the
// sheet reads them, every line as the printout reads them) and the commission statement
// on a large file, with the analysis indexes, for one month and for all time.
//   PROFIT_PLAN=customer|staff[ lines| party] prints a plan instead (PROFIT_PARTY: the party).
//   bench_bench_customer_profit [FOLDER]
// FOLDER holds a dbOffice.db made by bench_generate_db; without it a file with one
// million purchase and one million sales lines is generated into a temporary folder.

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <algorithm>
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

double timeIt(const QString& what, const std::function<int()>& run) {
  int rows = 0;
  const double ms = benchgen::millisecondsOf([&] { rows = run(); });
  std::printf("%-56s %8.0f ms   %8d rows\n", qPrintable(what), ms, rows);
  std::fflush(stdout);
  return ms;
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
      if (qEnvironmentVariableIsSet("PROFIT_MONTH")) {
        f.period.kind = analysis::PeriodKind::Month;
        f.period.year = qEnvironmentVariableIntValue("PROFIT_MONTH");
        f.period.month = 6;
      }
      const QString which = qEnvironmentVariable("PROFIT_PLAN");
      const auto view = which.startsWith(u's') ? profitviews::View::Staff : profitviews::View::Customer;
      const analysis::SqlFragment s =
          which.endsWith(QStringLiteral("party"))
              ? profitviews::PartyDetailStatement(view, f, qEnvironmentVariable("PROFIT_PARTY"))
          : which.endsWith(QStringLiteral("lines")) ? profitviews::DetailStatement(view, f)
                                                    : profitviews::MasterStatement(view, f);
      if (qEnvironmentVariableIsSet("PROFIT_SQL")) {
        std::printf("%s\n", qPrintable(s.text));
        for (const QVariant& v : s.params) std::printf("-- %s\n", qPrintable(v.toString()));
        return 0;
      }
      db::Query q(&conn);
      q.open(QStringLiteral("EXPLAIN QUERY PLAN ") + s.text, s.params);
      for (q.first(); !q.eof(); q.next()) std::printf("%s\n", qPrintable(q.field(3).asString()));
      return 0;
    }
    // The month of the newest sale: the current month on a file whose lines reach today.
    const QDate newest = QDate::fromString(
        conn.scalar(QStringLiteral("SELECT max(substr(出库日期,1,10)) FROM ypck")).toString(),
        QStringLiteral("yyyy-MM-dd"));

    analysis::Period month;
    month.kind = analysis::PeriodKind::Month;
    month.year = newest.year();
    month.month = newest.month();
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
          // What the sheet does: the master, then the current party's lines read in steps
          // (the first rows shown at once, the rest read on between the user's actions).
          db::Query master(&conn);
          const double masterMs = timeIt(label + QStringLiteral(" master"), [&] {
            profitviews::OpenMaster(master, view, f);
            return master.recordCount();
          });
          const QString partyField = profitviews::PartyField(view);
          for (int row = 0; row < std::min(2, master.recordCount()); ++row) {
            master.moveTo(row);
            const QString party = master.field(partyField).asString();
            const QString which = row == 0 ? QStringLiteral(" first party") : QStringLiteral(" next party");
            const double firstRowsMs = timeIt(label + which + QStringLiteral(": first rows"), [&] {
              db::Query lines(&conn);
              lines.setIncremental(true);
              profitviews::OpenPartyDetail(lines, view, f, party);
              return lines.fetchedCount();
            });
            if (row == 0)
              std::printf("%-56s %8.0f ms\n",
                          qPrintable(label + QStringLiteral(" view opens (master + first rows)")),
                          masterMs + firstRowsMs);
            timeIt(label + which + QStringLiteral(": every line"), [&] {
              db::Query lines(&conn);
              profitviews::OpenPartyDetail(lines, view, f, party);
              return lines.recordCount();
            });
          }
          timeIt(label + QStringLiteral(" every party's lines (printout)"), [&] {
            db::Query q(&conn);
            profitviews::OpenDetail(q, view, f);
            return q.recordCount();
          });
        }
        commission::Filters c;
        c.period = period;
        c.warehouse = QString::fromUtf8(warehouse);
        timeIt(QStringLiteral("员工提成 %1 %2").arg(QString::fromUtf8(name), QString::fromUtf8(warehouse)),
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
