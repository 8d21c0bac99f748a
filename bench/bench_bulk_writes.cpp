// Times the bulk writes through the code the windows run: a spreadsheet import of sales
// lines, a batch document's 结帐, a branch export and a branch import.
//   bench_bench_bulk_writes FOLDER import ROWS [--no-sums] [--check]
//   bench_bench_bulk_writes FOLDER checkout LINES [--mixed] [--no-sums] [--check]
//   bench_bench_bulk_writes FOLDER export WAREHOUSE TARGET [--no-sums]
//   bench_bench_bulk_writes FOLDER branch-import EXCHANGE_FILE BRANCH [--no-sums] [--check]
// FOLDER holds a dbOffice.db whose sums are current (run the program or any analysis
// bench on it once first); it is changed: copy it first. --no-sums (also spelt
// --no-triggers) takes the running sums out of the write before the timing: their per-row
// triggers and the set-wise forms of a bulk write, so the same write keeping no sums at
// all is the reference; the bench checks that the kept sums did not move (the sums are
// then left stale: a scratch copy only). --check prints the rows where the kept sums
// differ from the lines afterwards. With BENCH_SQL_TRACE=MS every statement of MS ms or
// more is printed on stderr.

#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

#include "accounts/excel_import.h"
#include "core/gate.h"
#include "gen/benchutil.h"
#include "goods/batchcheckout.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/typed_statement.h"
#include "platform/spreadsheet/workbook.h"
#include "platform/spreadsheet/xlsxwriterstream.h"
#include "stock/branch_exchange.h"
#include "stock/goods_sums.h"
#include "stock/indexes.h"
#include "stock/paid_sums.h"

namespace {

// The write keeps no sums: the summing triggers go, and so do the flag and forms of a
// bulk write, without which a LineWrite leaves the summing to triggers there are none of.
void dropSums(db::Connection& conn) {
  for (const QString& name : conn.textColumn(QStringLiteral(
           "SELECT name FROM sqlite_master WHERE type='trigger' AND (name LIKE 'sum\\_%' ESCAPE '\\' OR name "
           "LIKE 'paid\\_%' ESCAPE '\\')")))
    conn.executeNative(QStringLiteral("DROP TRIGGER ") + name);
  conn.executeNative(QStringLiteral("DROP TABLE IF EXISTS sum_setwise"));
  conn.executeNative(QStringLiteral("DROP TABLE IF EXISTS sum_deferred"));
}

// What the kept sums count, to tell whether a write moved them.
QString keptCounts(db::Connection& conn) {
  return conn
      .textColumn(QStringLiteral("SELECT kind || ':' || sum(n) || ':' || sum(q) FROM sum_total GROUP BY kind "
                                 "ORDER BY kind"))
      .join(u' ');
}

int traceSlow(unsigned, void* least, void* statement, void* nanoseconds) {
  const double ms = double(*static_cast<sqlite3_int64*>(nanoseconds)) / 1e6;
  if (ms >= *static_cast<double*>(least))
    std::fprintf(stderr, "  sql %.1f ms: %.300s\n", ms, sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
  return 0;
}

// A sheet of `rows` sales lines of products the file sells, with the import's headers.
void writeSalesSheet(db::Connection& conn, const QString& path, int rows) {
  spreadsheet::XlsxStreamWriter book;
  if (!book.open(path, QFileInfo(path).absolutePath())) throw db::Error(book.errorString());
  const QStringList headers = {
      QStringLiteral("商品大类"), QStringLiteral("商品名称"), QStringLiteral("商品规格"),
      QStringLiteral("商品编码"), QStringLiteral("出货日期"), QStringLiteral("出货数量"),
      QStringLiteral("出货单价"), QStringLiteral("合计"),     QStringLiteral("已付金额"),
      QStringLiteral("欠款金额"), QStringLiteral("客户"),     QStringLiteral("仓库"),
      QStringLiteral("出货人")};
  for (int c = 0; c < headers.size(); ++c) book.text(1, c + 1, headers[c]);
  db::TypedStatement products(
      conn,
      QStringLiteral("SELECT 商品大类, 商品名称, 商品规格, 商品编码, 客户, 仓库, 出库人 FROM ypck WHERE "
                     "ID IN (SELECT min(ID) FROM ypck GROUP BY 商品编码) LIMIT 2000"));
  QList<QStringList> keys;
  while (products.step()) {
    QStringList k;
    for (int c = 0; c < 7; ++c) k << products.text(c);
    keys << k;
  }
  for (int i = 0; i < rows; ++i) {
    const QStringList& k = keys[i % keys.size()];
    const int row = i + 2;
    for (int c = 0; c < 4; ++c) book.text(row, c + 1, k[c]);
    book.text(row, 5, QDate(2024, 1, 1).addDays(i % 365).toString(QStringLiteral("yyyy-MM-dd")));
    const double quantity = 1 + i % 7, price = 2.5 + (i % 13) * 0.75;
    book.number(row, 6, quantity);
    book.number(row, 7, price);
    book.number(row, 8, quantity * price);
    book.number(row, 9, quantity * price);
    book.number(row, 10, 0);
    book.text(row, 11, k[4]);
    book.text(row, 12, k[5]);
    book.text(row, 13, k[6]);
  }
  if (!book.close()) throw db::Error(book.errorString());
}

double import(db::Connection& conn, int rows) {
  QTemporaryDir scratch;
  const QString path = scratch.filePath(QStringLiteral("sales.xlsx"));
  writeSalesSheet(conn, path, rows);
  QString error;
  auto book = spreadsheet::Workbook::open(path, &error);
  if (!book) throw db::Error(error);
  const auto t = excelimport::parseTemplate(conn, excelimport::salesTemplate(false));
  excelimport::Options options;
  options.isTrade = true;
  options.actor = gate::superUser();
  excelimport::Outcome out;
  const double ms = benchgen::millisecondsOf([&] {
    out = excelimport::importWorkbook(conn, *book, path, *t, options, QDateTime::currentDateTime());
  });
  std::printf("imported %d rows (%s)\n", out.imported, qPrintable(out.message));
  return ms;
}

// A document of `lines` products as the batch window stages it: one date (the day of the
// newest line), one warehouse (总仓库) and one handler, the products and prices of the
// newest lines. `mixed` copies those lines as they are instead (each its own date,
// warehouse and handler), the document the earlier figures timed.
double checkout(db::Connection& conn, int lines, bool mixed) {
  const QString number = QStringLiteral("BENCH000001");
  const QString columns = QStringLiteral(
      "商品大类,商品名称,商品规格,商品编码,出库日期,出库数量,出库单价,合计,已付金额,欠款金额,客户,出库人,"
      "仓库,"
      "备注");
  const QString values =
      mixed
          ? columns
          : QStringLiteral(
                "商品大类,商品名称,商品规格,商品编码,(SELECT max(出库日期) FROM ypck),出库数量,出库单价,合计,"
                "已付金额,欠款金额,客户,(SELECT min(出库人) FROM ypck),'总仓库',备注");
  conn.executeNative(
      QStringLiteral("INSERT INTO ypcktemp (%1, 单据号) SELECT %2, ? FROM ypck WHERE 出库数量>=0 "
                     "ORDER BY ID DESC LIMIT ?")
          .arg(columns, values),
      {number, lines});
  batch::DocumentCheckOut doc;
  doc.number = number;
  doc.partner = QStringLiteral("批量客户");
  doc.warehouse = QStringLiteral("总仓库");
  doc.paidAmount = 1000;
  doc.hasDebt = true;
  const double ms = benchgen::millisecondsOf([&] { batch::CheckOutDocument(conn, doc); });
  std::printf("checked out %lld lines\n",
              conn.scalar(QStringLiteral("SELECT count(*) FROM ypck WHERE 单据号=?"), {number}).toLongLong());
  return ms;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  const bool noSums =
      args.removeAll(QStringLiteral("--no-sums")) + args.removeAll(QStringLiteral("--no-triggers")) > 0;
  const bool check = args.removeAll(QStringLiteral("--check")) > 0;
  const bool mixed = args.removeAll(QStringLiteral("--mixed")) > 0;
  if (args.size() < 3) {
    std::fprintf(stderr,
                 "usage: %s FOLDER import ROWS | checkout LINES [--mixed] | export WAREHOUSE TARGET | "
                 "branch-import FILE BRANCH [--no-sums] [--check]\n",
                 argv[0]);
    return 2;
  }
  try {
    db::Connection conn;
    conn.setDatabasePath(benchgen::databaseFileIn(args[0]));
    // What the program's start makes current: the sums and their forms.
    analysis::EnsureAnalysisIndexes(conn);
    if (noSums) dropSums(conn);
    const QString keptBefore = keptCounts(conn);
    static double least = qEnvironmentVariableIntValue("BENCH_SQL_TRACE");
    if (least > 0) sqlite3_trace_v2(conn.handle(), SQLITE_TRACE_PROFILE, traceSlow, &least);
    const QString mode = args[1];
    double ms = 0;
    if (mode == QLatin1String("import")) {
      ms = import(conn, args[2].toInt());
    } else if (mode == QLatin1String("checkout")) {
      ms = checkout(conn, args[2].toInt(), mixed);
    } else if (mode == QLatin1String("export") && args.size() > 3) {
      db::Connection file;
      ms = benchgen::millisecondsOf([&] { branch::ExportWarehouse(conn, file, args[3], args[2], {}); });
    } else if (mode == QLatin1String("branch-import") && args.size() > 3) {
      db::Connection file;
      QString problem;
      if (!branch::OpenExchangeFile(file, args[2], &problem)) throw db::Error(problem);
      branch::RowCounts n;
      ms = benchgen::millisecondsOf(
          [&] { n = branch::ImportWarehouse(conn, file, args[3], analysis::Period{}, {}); });
      std::printf("imported %d rows\n", n.total());
    } else {
      std::fprintf(stderr, "unknown mode\n");
      return 2;
    }
    std::printf("%s%s: %.0f ms\n", qPrintable(mode), noSums ? " keeping no sums" : "", ms);
    if (noSums && keptCounts(conn) != keptBefore) {
      std::fprintf(stderr, "the sums moved: the reference kept sums\n");
      return 1;
    }
    if (!noSums && check)
      std::printf("sums differing from the lines: %lld\n",
                  goodssums::Differences(conn) + paidsums::Differences(conn));
  } catch (...) {
    return benchgen::reportFailure();
  }
  return 0;
}
