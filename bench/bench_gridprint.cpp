// Timing of the grid printer on a large list: page planning, the text of one page, and
// printing to a PDF file, on a goods-in table of N lines (default 100,000) shown through
// a grid with fifteen visible columns and a footer row.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_bench_gridprint [LINES]

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <cstdio>

#include "gen/benchutil.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/grid/dbgrideh.h"
#include "platform/print/gridprinter.h"

namespace {

double ms(QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

void report(const char* what, double milliseconds) { std::printf("%-44s %10.1f ms\n", what, milliseconds); }

}  // namespace

int main(int argc, char** argv) {
  // Keeps a platform the caller chose and otherwise sets offscreen, before QApplication picks its
  // platform plugin.
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  const int lines = argc > 1 ? std::atoi(argv[1]) : 100000;

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("grid.db"));
  QFile(path).open(QIODevice::WriteOnly);
  db::Connection conn;
  conn.setDatabasePath(path);
  benchgen::fillGoodsIn(conn, lines, QStringLiteral("商品名称很长的一种商品"));

  db::Query query(&conn);
  query.open(QStringLiteral("select * from yprk order by id desc"));
  grid::DBGridEh grid;
  grid.setQuery(&query);
  grid.setFooterVisible(true);
  grid::GridColumns* c = grid.columns();
  c->setVisible(0, false);
  c->setFooterText(1, QStringLiteral("合计"));
  // These footer names are yprk's own columns, since select * carries no aliases.
  for (const char* field : {"入库数量", "合计", "已付金额", "欠款金额"})
    c->setFooterSum(c->indexOf(QString::fromUtf8(field)), QStringLiteral("#0.##"));

  print::PrintDBGridEh printout;
  printout.DBGridEh = &grid;
  printout.Title = QStringLiteral("采购进货清单");
  printout.PageHeader.CenterText = {QStringLiteral("某某商贸有限公司"), QStringLiteral("电话")};
  printout.PageFooter.LeftText = {QStringLiteral(" 打印日期:&[Date]")};
  printout.PageFooter.RightText = {QStringLiteral("&[Page]/&[Pages]")};
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath(QStringLiteral("out.pdf")));
  // The printer is set up before the timer starts, so page setup is not counted in the planning
  // time.
  print::PrintDBGridEh::preparePrinter(printer);

  QElapsedTimer t;
  t.start();
  const int pages = printout.pageCount(printer);
  report("plan pages", ms(t));
  std::printf("%-44s %10d\n", "pages", pages);

  // The sort runs before the timer restarts, so only the page texts of the already sorted list are
  // timed.
  query.sort(QStringLiteral("商品名称"));
  t.restart();
  printout.pageTexts(printer);
  report("text of every page (sorted list)", ms(t));

  t.restart();
  printout.Print(printer);
  report("print every page to PDF", ms(t));
  // The PDF's size in bytes is divided by 1e6 to give MB.
  std::printf("%-44s %10.1f MB\n", "PDF size", QFileInfo(printer.outputFileName()).size() / 1e6);
  return 0;
}
