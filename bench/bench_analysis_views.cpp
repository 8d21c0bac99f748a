// Times every analysis view's statement on a large file, for the current period and for
// all time, and for 库存利润 also the reference statement (the seventeen grouped sets as
// the tab has always written them), comparing its rows with the fast form's cell by cell
// (texts equal, numbers to 9 significant digits). Opens the file the way the program
// does at start-up (indexes and whatever else the start makes), timing that step too.
//   bench_bench_analysis_views FOLDER [--no-reference] [--runs N] [--only TEXT[|TEXT...]]

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <functional>

#include "accounts/debt_stats.h"
#include "accounts/final_earnings.h"
#include "gen/benchutil.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "stock/commission.h"
#include "stock/customer_profit.h"
#include "stock/indexes.h"
#include "stock/sales_stats.h"
#include "stock/stock_profit_query.h"
#include "stock/warehouse_stock.h"

namespace {

// Prints the first few cells that differ.
int differences(db::Query& a, db::Query& b) {
  // Returns -1 when the two results differ in shape; otherwise it counts every differing cell but
  // prints only the first three. Query a is the reference and b the fast form, so the row label
  // printed comes from the reference's column 3.
  if (a.recordCount() != b.recordCount() || a.fieldCount() != b.fieldCount()) return -1;
  int diff = 0;
  for (int row = 0; row < a.recordCount(); ++row)
    for (int col = 0; col < a.fieldCount(); ++col) {
      const QVariant x = a.value(row, col), y = b.value(row, col);
      bool same = true;
      // A null and a non-null cell always differ; two nulls count as equal.
      if (x.isNull() != y.isNull()) {
        same = false;
      } else if (x.isNull()) {
      } else if (x.typeId() == QMetaType::Double || y.typeId() == QMetaType::Double) {
        const double u = x.toDouble(), v = y.toDouble();
        // Relative tolerance scaled by the larger magnitude, with an absolute floor of 1e-9 below
        // 1. For example, u = 1000 and v = 1000.0000005 differ by 5e-7, within 1e-6, so they count
        // as the same.
        same = std::abs(u - v) <= 1e-9 * std::max({1.0, std::abs(u), std::abs(v)});
      } else {
        // Other types compare as text, so an integer 5 and a string "5" count as equal.
        same = x.toString() == y.toString();
      }
      if (!same && ++diff <= 3)
        std::printf("    row %d (%s) %s: reference %s, fast %s\n", row,
                    qPrintable(a.value(row, 3).toString()), qPrintable(a.fieldNames().value(col)),
                    qPrintable(x.toString()), qPrintable(y.toString()));
    }
  return diff;
}

// Number of timed runs per view; set by --runs.
int runs = 3;
QStringList only;  // --only: the views whose name holds one of these texts

// With no --only filter every view runs; otherwise a view runs when its name contains any of the
// filter texts.
bool chosen(const QString& what) {
  return only.isEmpty() ||
         std::any_of(only.begin(), only.end(), [&](const QString& t) { return what.contains(t); });
}

// The median of `runs` runs, and the rows of the last.
void timeIt(const QString& what, const std::function<int()>& run) {
  if (!chosen(what)) return;
  int rows = 0;
  // Each run overwrites rows, so the printed count is from the last run; the times are the median
  // and the maximum of all runs.
  const auto t = benchgen::summarize(benchgen::repeat(runs, [&] { rows = run(); }));
  std::printf("%-44s %9.0f ms %9.0f ms %8d rows\n", qPrintable(what), t.median, t.max, rows);
  std::fflush(stdout);
}

// Periods are presets relative to today, so results change with the date the bench runs.
analysis::Period period(analysis::PeriodKind kind) {
  return analysis::PresetPeriod(kind, QDate::currentDate());
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.isEmpty()) {
    std::fprintf(stderr, "usage: %s FOLDER [--no-reference] [--runs N]\n", argv[0]);
    return 2;
  }
  const bool reference = !args.contains(QStringLiteral("--no-reference"));
  if (const qsizetype i = args.indexOf(QStringLiteral("--runs")); i >= 0) runs = args.value(i + 1).toInt();
  if (const qsizetype i = args.indexOf(QStringLiteral("--only")); i >= 0)
    only = args.value(i + 1).split(u'|');
  try {
    db::Connection conn;
    const QString file = benchgen::databaseFileIn(args[0]);
    const double size = double(QFileInfo(file).size()) / 1e6;
    conn.setDatabasePath(file);
    // Only the index and sum preparation is timed, once; the file size is in millions of bytes.
    const double prepare = benchgen::millisecondsOf([&] { analysis::EnsureAnalysisIndexes(conn); });
    std::printf("start-up indexes/sums: %.0f ms; file %.1f MB\n", prepare, size);
    std::printf("%-44s %12s %12s %13s\n", "view", "median", "max", "rows");
    using analysis::PeriodKind;

    // 库存查看 / 商品利润: the same statement, all products as the shortcuts open them.
    struct StockCase {
      const char* name;
      QString warehouse;
      PeriodKind kind;
      bool signs;
    };
    // Only the last case filters on stock above zero; the others list all products.
    const StockCase stockCases[] = {
        {"库存利润 本月 总仓库", QStringLiteral("总仓库"), PeriodKind::Month, false},
        {"库存利润 本月 所有仓库", QStringLiteral("所有仓库"), PeriodKind::Month, false},
        {"库存利润 本年 总仓库", QStringLiteral("总仓库"), PeriodKind::Year, false},
        {"库存利润 库存>0 所有时间 所有仓库", QStringLiteral("所有仓库"), PeriodKind::AllTime, true}};
    for (const StockCase& c : stockCases) {
      stockprofit::Filters f;
      f.warehouse = c.warehouse;
      f.allProducts = !c.signs;
      f.stockAbove = c.signs;
      f.period = period(c.kind);
      // The fast query lives outside the timed lambda, so its rows from the last run are still
      // there to compare with the reference.
      db::Query fast(&conn);
      timeIt(QString::fromUtf8(c.name), [&] {
        stockprofit::Open(fast, f);
        return fast.recordCount();
      });
      // The reference form runs only once, and only when it is not switched off and the view
      // passes the --only filter.
      if (reference && chosen(QString::fromUtf8(c.name))) {
        db::Query ref(&conn);
        const double ms =
            benchgen::millisecondsOf([&] { stockprofit::Open(ref, f, stockprofit::Form::Reference); });
        std::printf("%-44s %9.0f ms (reference, one run) %d cells differ\n", "", ms, differences(ref, fast));
        std::fflush(stdout);
      }
    }
    {
      stockprofit::Filters f;
      f.warehouse = QStringLiteral("总仓库");
      f.period.kind = PeriodKind::Range;
      f.period.to = QDate::currentDate();
      // A six-month range ending today, limited to one customer.
      f.period.from = f.period.to.addMonths(-6);
      f.party.customer = QStringLiteral("客户0007");
      timeIt(QStringLiteral("库存利润 半年 一个客户 总仓库"), [&] {
        db::Query q(&conn);
        stockprofit::Open(q, f);
        return q.recordCount();
      });
    }

    // 各仓库库存, all warehouses and products.
    {
      warehousestock::Request r;
      r.chosen = warehousestock::WarehouseNames(conn);
      // Every warehouse name from WarehouseNames is both chosen and listed.
      r.listed = int(r.chosen.size());
      r.allProducts = true;
      timeIt(QStringLiteral("各仓库库存 %1 个仓库").arg(r.listed), [&] {
        db::Query q(&conn);
        warehousestock::Open(q, r);
        return q.recordCount();
      });
    }

    // 客户利润 / 员工业绩 with their lines, 员工提成, 最终收益.
    // Over all time also one named warehouse: 总仓库 and the first of ckxx.
    QStringList named = {QStringLiteral("总仓库")};
    {
      db::Query w(&conn);
      // The alphabetically first warehouse of ckxx; when ckxx is empty, only 总仓库 is added.
      w.open(QStringLiteral("SELECT 仓库名称 FROM ckxx ORDER BY 仓库名称 LIMIT 1"));
      if (w.recordCount() > 0) named << w.value(0, 0).toString();
    }
    for (PeriodKind kind : {PeriodKind::Month, PeriodKind::AllTime}) {
      const QString when = kind == PeriodKind::Month ? QStringLiteral("本月") : QStringLiteral("所有时间");
      // Month runs cover only 所有仓库; all-time runs add the named warehouses. With one row in ckxx,
      // each all-time view therefore runs three times.
      const QStringList warehouses = kind == PeriodKind::AllTime
                                         ? QStringList{QStringLiteral("所有仓库")} + named
                                         : QStringList{QStringLiteral("所有仓库")};
      for (const QString& warehouse : warehouses)
        for (auto view : {profitviews::View::Customer, profitviews::View::Staff}) {
          profitviews::Filters f;
          f.period = period(kind);
          f.warehouse = warehouse;
          f.allParties = true;
          const QString name =
              view == profitviews::View::Customer ? QStringLiteral("客户利润") : QStringLiteral("员工业绩");
          const QString master = name + u' ' + when + u' ' + warehouse + QStringLiteral(" master");
          db::Query fast(&conn);
          timeIt(master, [&] {
            profitviews::OpenMaster(fast, view, f);
            return fast.recordCount();
          });
          if (reference && chosen(master)) {
            db::Query lines(&conn);
            const double ms = benchgen::millisecondsOf(
                [&] { profitviews::OpenMaster(lines, view, f, profitviews::Form::Lines); });
            std::printf("%-44s %9.0f ms (from the lines, one run) %d cells differ\n", "", ms,
                        differences(lines, fast));
            // The SQL-grouped form is compared only for all time over all warehouses.
            if (kind == PeriodKind::AllTime && warehouse == QStringLiteral("所有仓库")) {
              db::Query grouped(&conn);
              const double groupedMs = benchgen::millisecondsOf(
                  [&] { profitviews::OpenMaster(grouped, view, f, profitviews::Form::GroupedSums); });
              std::printf("%-44s %9.0f ms (sums grouped in SQL, one run) %d cells differ\n", "", groupedMs,
                          differences(grouped, fast));
            }
            std::fflush(stdout);
          }
          // Detail lines are timed only for 所有仓库.
          if (warehouse != QStringLiteral("所有仓库")) continue;
          timeIt(name + u' ' + when + QStringLiteral(" 所有仓库 lines"), [&] {
            db::Query q(&conn);
            profitviews::OpenDetail(q, view, f);
            return q.recordCount();
          });
        }
      for (const QString& warehouse : warehouses) {
        commission::Filters c;
        c.period = period(kind);
        c.warehouse = warehouse;
        // The warehouse is added to the name unless it is 所有仓库, e.g. 员工提成 所有时间 总仓库.
        const QString what = QStringLiteral("员工提成 ") + when +
                             (warehouse == QStringLiteral("所有仓库") ? QString() : u' ' + warehouse);
        db::Query fast(&conn);
        timeIt(what, [&] {
          commission::Open(fast, c);
          return fast.recordCount();
        });
        if (reference && chosen(what)) {
          db::Query lines(&conn);
          const double ms =
              benchgen::millisecondsOf([&] { commission::Open(lines, c, commission::Form::Lines); });
          std::printf("%-44s %9.0f ms (from the lines, one run) %d cells differ\n", "", ms,
                      differences(lines, fast));
          std::fflush(stdout);
        }
      }
      finalearnings::Filter fe;
      fe.period = period(kind);
      fe.warehouse = QStringLiteral("总仓库");
      timeIt(QStringLiteral("最终收益 ") + when + QStringLiteral(" 总仓库"), [&] {
        finalearnings::Compute(conn, fe);
        // Compute yields no row set, so 1 stands as the row count.
        return 1;
      });
    }

    // 客户/供货商欠款统计, 销售统计's four sheets (this year, this month).
    // The window reads the partners and the current partner's open lines; the printout
    // reads every open line.
    for (auto d : {trade::Direction::Out, trade::Direction::In}) {
      const QString name =
          d == trade::Direction::Out ? QStringLiteral("客户欠款统计") : QStringLiteral("供货商欠款统计");
      timeIt(name + QStringLiteral(" view opens"), [&] {
        const analysis::SqlFragment p = debtstats::PartnerDebtsStatement(d);
        db::Query a(&conn), b(&conn);
        a.open(p.text, p.params);
        // When there is no partner row (or its key is null), an empty non-null text is passed in
        // place of a null key.
        const QString first = a.isEmpty() ? QString() : a.field(0).asString();
        const analysis::SqlFragment l =
            debtstats::DebtLinesStatement(d, {}, first.isNull() ? QStringLiteral("") : first);
        b.open(l.text, l.params);
        return a.recordCount();
      });
      // DebtLinesStatement with only the direction reads the open lines of every partner, as the
      // printout does.
      timeIt(name + QStringLiteral(" every open line"), [&] {
        const analysis::SqlFragment p = debtstats::PartnerDebtsStatement(d);
        const analysis::SqlFragment l = debtstats::DebtLinesStatement(d);
        db::Query a(&conn), b(&conn);
        a.open(p.text, p.params);
        b.open(l.text, l.params);
        return a.recordCount();
      });
    }
    // Year and month are plain numbers without padding, e.g. March gives "3".
    const QString year = QString::number(QDate::currentDate().year());
    const QString month = QString::number(QDate::currentDate().month());
    auto stats = [&](const QString& name, const salesstats::Statement& s) {
      timeIt(name, [&] {
        db::Query q(&conn);
        q.open(s.sql, s.params);
        return q.recordCount();
      });
    };
    stats(QStringLiteral("月销售统计 本年"), salesstats::MonthlyStatement(year, QStringLiteral("所有仓库")));
    stats(QStringLiteral("日销售统计 本月"),
          salesstats::DailyStatement(year, month, QStringLiteral("所有仓库")));
    stats(QStringLiteral("员工销售统计 本月"),
          salesstats::PartyStatement(salesstats::Party::Employee, year, month, QStringLiteral("所有仓库")));
    stats(QStringLiteral("客户销售统计 本月"),
          salesstats::PartyStatement(salesstats::Party::Customer, year, month, QStringLiteral("所有仓库")));
  } catch (...) {
    // Any exception, including a db::Error, ends the bench with the exit code that reportFailure
    // returns.
    return benchgen::reportFailure();
  }
  return 0;
}
