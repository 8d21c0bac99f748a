// Times the final-earnings statement and the debt statistics queries on a large file, and
// checks their figures against the plain forms over every line, cell by cell. The plain
// column times those forms (the final earnings as before its running sums: paid amounts
// over the lines, the goods profit grouped by the engine; the debts over every line);
// for the debts it holds the partner rows and every line together.
//   bench_bench_debt_statements [FOLDER] [--no-reference] [--runs N]
// FOLDER holds a dbOffice.db made by bench_generate_db; without it a file with one
// million purchase and one million sales lines is generated into a temporary folder.
// Each timing is the median of N runs (3 by default); the plain forms run once.

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <optional>

#include "accounts/debt_stats.h"
#include "accounts/final_earnings.h"
#include "gen/benchutil.h"
#include "platform/db/connection.h"
#include "platform/db/like.h"
#include "platform/db/query.h"
#include "stock/goods_sums.h"
#include "stock/indexes.h"
#include "stock/sums_sets.h"

namespace {

using analysis::SqlFragment;

// How many times each fast form is run; the median of those runs is the figure printed. Set from
// --runs in main and never below 1.
int runs = 3;

// The plain forms do not go through this: they are timed once with millisecondsOf.
double timed(const std::function<void()>& run) {
  return benchgen::summarize(benchgen::repeat(runs, run)).median;
}

// ---------------------------------------------------------------------------
// The final-earnings statement in its plain form: the paid amounts summed over the lines,
// the goods profit from the sums grouped per product by the engine.

QString scaled(const QString& column) { return goodssums::Units(column); }

// Sums 已付金额, scaled to integers by goodssums::Units, split by the sign of 合计: rows with 合计>=0 go
// to the first value and rows below 0 to the second, which is returned as its absolute value. The
// fragment's text is appended after "(1=1)", so it must continue the where clause. An empty sum is
// NULL and comes back as 0.
std::pair<qint64, qint64> paidOverLines(db::Connection& conn, const QString& table,
                                        const SqlFragment& where) {
  db::Query q(&conn);
  q.open(
      QStringLiteral(
          "select sum(case when 合计>=0 then %1 end), sum(case when 合计<0 then %1 end) from %2 where (1=1)")
              .arg(scaled(QStringLiteral("已付金额")), table) +
          where.text,
      where.params);
  return {q.field(0).value().toLongLong(), std::abs(q.field(1).value().toLongLong())};
}

// The arg fills %1 with the scaled 金额 and %2 with the word. The % signs around %2 stay as LIKE
// wildcards, so this matches any 活动名称 that contains the word.
qint64 bookSum(db::Connection& conn, const QString& word, const SqlFragment& where) {
  db::Query q(&conn);
  q.open(QStringLiteral("select sum(%1) from zjsz where 活动名称 like '%%2%'")
                 .arg(scaled(QStringLiteral("金额")), word) +
             where.text,
         where.params);
  return q.field(0).value().toLongLong();
}

// Keeps NULL apart from 0, so ChainProfit can tell a missing cost set from one that sums to
// nothing.
std::optional<qint64> number(const QVariant& v) {
  if (v.isNull()) return std::nullopt;
  return v.toLongLong();
}

// Three passes over the sums: rkw holds the warehouse's purchases, rka every warehouse's purchases
// with no period flags, and ckw the warehouse's sales. With a period the columns take the suffix 1
// or 2. For a month, column 0 is ckw.q1 and column 4 is rkw.q2; for all time they are ckw.q and
// rkw.q.
qint64 groupedGoodsProfit(db::Connection& conn, const analysis::Period& period,
                          const analysis::WarehouseFilter& w) {
  goodssums::Ready(conn);
  const bool hasPeriod = period.kind != analysis::PeriodKind::AllTime;
  const SqlFragment inW = sumssets::InWarehouse(w);
  SqlFragment s{QStringLiteral("WITH "), {}};
  s += sumssets::Pass(QStringLiteral("rkw"), goodssums::Purchases, inW, period, hasPeriod, hasPeriod);
  s += sumssets::Pass(QStringLiteral("rka"), goodssums::Purchases, {}, period, false, false);
  s += sumssets::Pass(QStringLiteral("ckw"), goodssums::Sales, inW, period, hasPeriod, false);
  const QString one = hasPeriod ? QStringLiteral("1") : QString();
  const QString two = hasPeriod ? QStringLiteral("2") : QString();
  QStringList columns = {
      QStringLiteral("ckw.q") + one, QStringLiteral("ckw.a") + one, QStringLiteral("rkw.q") + one,
      QStringLiteral("rkw.a") + one, QStringLiteral("rkw.q") + two, QStringLiteral("rkw.a") + two,
      QStringLiteral("rkw.q"),       QStringLiteral("rkw.a"),       QStringLiteral("rkw.qp"),
      QStringLiteral("rkw.ap"),      QStringLiteral("rka.qp"),      QStringLiteral("rka.ap")};
  // The statement takes the quantities of all the warehouse's purchases and of all
  // positive purchases to 4 decimals.
  columns[6] = QStringLiteral("round(%1,4)").arg(columns[6]);
  columns[10] = QStringLiteral("round(%1,4)").arg(columns[10]);
  // iif keeps a NULL from a missing LEFT JOIN row as NULL instead of letting scaled() turn it into
  // a number. For example, column 6 ends as iif(round(rkw.q,4) IS NULL, NULL, <scaled
  // round(rkw.q,4)>).
  for (QString& c : columns) c = QStringLiteral("iif(%1 IS NULL, NULL, %2)").arg(c, scaled(c));
  // Removes the last two characters left after the final pass, so the SELECT follows the WITH list
  // directly.
  s.text.chop(2);
  // Only products with a positive sales count (n1 in a period, n otherwise) are kept.
  s.text += QStringLiteral(" SELECT ") + columns.join(QStringLiteral(", ")) +
            QStringLiteral(
                " FROM ckw LEFT JOIN rkw ON rkw.pid=ckw.pid LEFT JOIN rka ON rka.pid=ckw.pid WHERE ckw.n") +
            one + QStringLiteral(">0");
  db::Query rows(&conn);
  rows.open(s.text, s.params);
  using finalearnings::CostSet;
  qint64 total = 0;
  // Column 0 is the sales quantity and column 1 the sales total. A product missing either adds
  // nothing. The five cost sets are the column pairs starting at 2, 4, 6, 8 and 10, handed to
  // ChainProfit in that order.
  for (rows.first(); !rows.eof(); rows.next()) {
    const std::optional<qint64> salesQuantity = number(rows.field(0).value());
    const std::optional<qint64> salesTotal = number(rows.field(1).value());
    if (!salesQuantity || !salesTotal) continue;
    const auto set = [&](int c) {
      return CostSet{number(rows.field(c).value()), number(rows.field(c + 1).value())};
    };
    const CostSet chain[] = {set(2), set(4), set(6), set(8), set(10)};
    total += finalearnings::ChainProfit(*salesTotal, *salesQuantity, chain);
  }
  return total;
}

// Builds each figure with its own query. The book entries are filtered on 日期, the purchases on
// ypRk and the sales on ypck, each by the period and the warehouse's goods fragment. The expense
// is made positive like the purchase and sales returns.
finalearnings::Statement plainStatement(db::Connection& conn, const finalearnings::Filter& f) {
  using analysis::PeriodFragment;
  using analysis::PeriodScope;
  const analysis::WarehouseFilter w(f.warehouse);
  const analysis::Period& p = f.period;
  const SqlFragment book = PeriodFragment(p, QStringLiteral("日期"), PeriodScope::InPeriod) + w.goods();
  finalearnings::Statement s;
  s.businessIncome = bookSum(conn, QStringLiteral("经营收入"), book);
  s.businessExpense = std::abs(bookSum(conn, QStringLiteral("经营支出"), book));
  std::tie(s.purchases, s.purchaseReturns) =
      paidOverLines(conn, QStringLiteral("ypRk"),
                    PeriodFragment(p, analysis::kPurchaseDate, PeriodScope::InPeriod) + w.goods());
  std::tie(s.sales, s.salesReturns) =
      paidOverLines(conn, QStringLiteral("ypck"),
                    PeriodFragment(p, analysis::kSaleDate, PeriodScope::InPeriod) + w.goods());
  s.goodsProfit = groupedGoodsProfit(conn, p, w);
  return s;
}

// ---------------------------------------------------------------------------
// The debt statements in their plain form: every line read, no index.

SqlFragment plainDebts(trade::Direction d, bool lines) {
  const trade::GoodsTable& t = trade::goodsTable(d);
  // NOT INDEXED forces a scan of every line. Partners are grouped over their nonzero-debt lines.
  // The outer filter drops a partner whose rounded debts cancel out to zero.
  if (!lines)
    return {QStringLiteral(
                "select * from (select %1, ROUND(sum(合计),4) as 合计, ROUND(sum(已付金额),4) as 已付金额, "
                "ROUND(sum(欠款金额),4) as 欠款金额 from %2 NOT INDEXED where 欠款金额<>0 group by %1) where "
                "欠款金额<>0 order by %1")
                .arg(t.partner, t.table),
            {}};
  // The purchase side also lists 仓库; the sales side does not.
  const QString columns =
      d == trade::Direction::In
          ? QStringLiteral(
                "供货商, 入库日期, 商品大类, 商品名称, 商品规格, 商品编码, 入库数量, 入库单价, 合计, "
                "已付金额, "
                "欠款金额, 入库人, 仓库, 单据号, 备注")
          : QStringLiteral(
                "客户, 出库日期, 商品大类, 商品名称, 商品规格, 商品编码, 出库数量, 出库单价, 合计, 已付金额, "
                "欠款金额, 出库人, 单据号, 备注");
  return {QStringLiteral("select %1 from %2 NOT INDEXED where 欠款金额<>0 order by id desc, %3 desc")
              .arg(columns, t.table, t.date),
          {}};
}

// Returns -1 when the row or column counts differ. Otherwise it returns the number of cells whose
// values compare unequal, checked position by position.
int cellsDiffering(const db::Query& a, const db::Query& b) {
  if (a.recordCount() != b.recordCount() || a.fieldCount() != b.fieldCount()) return -1;
  int differ = 0;
  for (int r = 0; r < a.recordCount(); ++r)
    for (int c = 0; c < a.fieldCount(); ++c)
      if (a.value(r, c) != b.value(r, c)) ++differ;
  return differ;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  const bool reference = !args.contains(QStringLiteral("--no-reference"));
  // The index must be above 0, since 0 is the program and -1 means absent. A trailing --runs with
  // no value reads an empty string, toInt gives 0, and runs becomes 1.
  const int runsAt = int(args.indexOf(QStringLiteral("--runs")));
  if (runsAt > 0) runs = std::max(1, args.value(runsAt + 1).toInt());
  QString folder;
  // Folder is the last argument that is neither an option nor the value right after --runs. For
  // "prog --runs 5 data", "5" is skipped and the folder is "data". At i=1 the previous argument is
  // the program itself, so that test is skipped there.
  for (int i = 1; i < args.size(); ++i)
    if (!args.at(i).startsWith(QStringLiteral("--")) && (i < 2 || args.at(i - 1) != QStringLiteral("--runs")))
      folder = args.at(i);
  try {
    QTemporaryDir scratch;
    db::Connection conn;
    conn.setDatabasePath(benchgen::databaseFileIn(benchgen::openOrGenerate(folder, scratch)));
    // What the start-up does: the first start after an update makes what is missing.
    const double prepare = benchgen::millisecondsOf([&] { analysis::EnsureAnalysisIndexes(conn); });
    bool present = false;
    const double check = benchgen::millisecondsOf([&] { present = analysis::AnalysisIndexesPresent(conn); });
    std::printf(
        "start-up: making missing indexes and sums %.0f ms; the check of a later start %.1f ms (%s)\n\n",
        prepare, check, present ? "all present" : "NOT present");
    // The year of the newest sale, used for the June case. An empty ypck yields 0.
    const int lastYear = conn.scalar(QStringLiteral("select max(substr(出库日期,1,4)) from ypck")).toInt();
    const QDate today = QDate::currentDate();

    struct Case {
      const char* label;
      analysis::PeriodKind kind;
      int month, year;
      const char* warehouse;
    };
    // Month is 0 for the year and all-time cases, and year is 0 for all time.
    const QList<Case> cases = {
        {"this month, all warehouses", analysis::PeriodKind::Month, today.month(), today.year(), "所有仓库"},
        {"this month, 总仓库", analysis::PeriodKind::Month, today.month(), today.year(), "总仓库"},
        {"this year, all warehouses", analysis::PeriodKind::Year, 0, today.year(), "所有仓库"},
        {"June of the last year, all warehouses", analysis::PeriodKind::Month, 6, lastYear, "所有仓库"},
        {"two years back, all warehouses", analysis::PeriodKind::Year, 0, today.year() - 2, "所有仓库"},
        {"all time, all warehouses", analysis::PeriodKind::AllTime, 0, 0, "所有仓库"},
        {"all time, 总仓库", analysis::PeriodKind::AllTime, 0, 0, "总仓库"},
    };
    std::printf("%-48s %10s %12s  %s\n", "final earnings (最终收益)", "fast ms", "plain ms", "figures");
    for (const Case& c : cases) {
      finalearnings::Filter f;
      f.period = analysis::Period::fromPickers(c.kind, {}, QString::number(c.month), QString::number(c.year),
                                               {}, {});
      f.warehouse = QString::fromUtf8(c.warehouse);
      finalearnings::Statement fast;
      const double ms = timed([&] { fast = finalearnings::Compute(conn, f); });
      const QList<qint64> amounts = finalearnings::Amounts(fast);
      // Amounts 6 and 10 are printed with their last four digits as decimals: 1234500 prints as
      // 123.45 and 123.4500.
      QString verdict = QStringLiteral("商品利润 %1, 最终收益 %2")
                            .arg(double(amounts.at(6)) / 10000, 0, 'f', 2)
                            .arg(double(amounts.at(10)) / 10000, 0, 'f', 4);
      double plainMs = 0;
      if (reference) {
        finalearnings::Statement plain;
        plainMs = benchgen::millisecondsOf([&] { plain = plainStatement(conn, f); });
        // Counts the positions where the fast and plain amounts differ.
        const QList<qint64> a = finalearnings::Amounts(fast);
        const QList<qint64> b = finalearnings::Amounts(plain);
        int differ = 0;
        for (int i = 0; i < a.size(); ++i) differ += a.at(i) != b.at(i);
        verdict += QStringLiteral("; %1 of 11 columns differ").arg(differ);
      }
      std::printf("%-48s %10.1f %12.1f  %s\n", c.label, ms, plainMs, qPrintable(verdict));
      std::fflush(stdout);
    }

    std::printf("\n%-48s %10s %12s  %s\n", "debt statistics (欠款统计)", "fast ms", "plain ms", "figures");
    for (trade::Direction d : {trade::Direction::Out, trade::Direction::In}) {
      const char* side = d == trade::Direction::Out ? "customers" : "suppliers";
      // What the window reads on opening: the partner rows and the first partner's lines.
      db::Query partners(&conn);
      db::Query detail(&conn);
      // The recordCount results are discarded; the calls sit inside the timed block so their cost
      // is counted. The partners query is left holding its last run's rows.
      const double open = timed([&] {
        const SqlFragment p = debtstats::PartnerDebtsStatement(d);
        partners.open(p.text, p.params);
        partners.recordCount();
        // The lines are those of the partner in the first field of the partners query's current
        // row after opening.
        const SqlFragment l = debtstats::DebtLinesStatement(d, {}, partners.field(0).asString());
        detail.open(l.text, l.params);
        detail.recordCount();
      });
      // The counts printed come from the queries as the last timed run left them.
      std::printf("%-48s %10.1f %12s  %d partners, %d lines of the first\n",
                  qPrintable(QStringLiteral("%1: window opens").arg(QString::fromUtf8(side))), open, "",
                  partners.recordCount(), detail.recordCount());
      // Every open line of the search: what the report prints.
      db::Query lines(&conn);
      const double all = timed([&] {
        const SqlFragment l = debtstats::DebtLinesStatement(d);
        lines.open(l.text, l.params);
        lines.recordCount();
      });
      QString verdict = QStringLiteral("%1 lines").arg(lines.recordCount());
      double plainMs = 0;
      if (reference) {
        db::Query plainPartners(&conn);
        db::Query plainLines(&conn);
        // Both plain queries run in one timing, so the plain figure covers the partner rows and
        // every line together, while the fast column times only every line.
        plainMs = benchgen::millisecondsOf([&] {
          const SqlFragment p = plainDebts(d, false);
          const SqlFragment l = plainDebts(d, true);
          plainPartners.open(p.text, p.params);
          plainLines.open(l.text, l.params);
          plainPartners.recordCount();
          plainLines.recordCount();
        });
        // Partners are compared with the rows the window-open timing left, and lines with the
        // report's rows. A -1 means the shapes differ.
        verdict += QStringLiteral("; cells differing: partners %1, lines %2")
                       .arg(cellsDiffering(partners, plainPartners))
                       .arg(cellsDiffering(lines, plainLines));
      }
      std::printf("%-48s %10.1f %12.1f  %s\n",
                  qPrintable(QStringLiteral("%1: every open line (the report)").arg(QString::fromUtf8(side))),
                  all, plainMs, qPrintable(verdict));
      std::fflush(stdout);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "failed: %s\n", e.what());
    return 1;
  }
  return 0;
}
