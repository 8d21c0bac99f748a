// Timing of the data grid on a large list: opening, footer sums, painting, sorting,
// filtering and selecting, on a goods-in table of N lines (default one million) in a
// scratch database file.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_bench_grid [LINES]

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

#include "gen/benchutil.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/grid/dbgrideh.h"

namespace {

double ms(QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// Returns the process's resident memory in kB from the VmRSS line of /proc/self/status, as in
// "VmRSS:   51234 kB": mid(6) drops the label and the first space-separated field is the number.
// Returns 0 where that file cannot be opened or has no such line.
long residentKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
  return 0;
}

// Pads the label to 44 columns so the times line up in one column.
void report(const char* what, double milliseconds) { std::printf("%-44s %10.1f ms\n", what, milliseconds); }

}  // namespace

int main(int argc, char** argv) {
  // Keeps a platform the caller chose and otherwise sets offscreen; this must happen before
  // QApplication is built, because that is when the platform plugin is chosen.
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  // A non-numeric argument makes atoi give 0, and the table is then filled with no lines.
  const int lines = argc > 1 ? std::atoi(argv[1]) : 1000000;

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("grid.db"));
  // Opening for writing creates the empty file before the connection is pointed at it; the QFile
  // is a temporary and closes at the end of the statement.
  QFile(path).open(QIODevice::WriteOnly);
  db::Connection conn;
  conn.setDatabasePath(path);
  QElapsedTimer t;
  t.start();
  benchgen::fillGoodsIn(conn, lines);
  report("generate table", ms(t));

  // The aliases give yprk's 入库 columns the 进货 names, and the footer sums and title sort below look
  // columns up by those names.
  const QString sql = QStringLiteral(
      "select id,商品大类,商品名称,商品规格,商品编码, 入库日期 as 进货日期,入库数量 as 进货数量,入库单价 as "
      "进货单价,"
      "合计,已付金额,欠款金额,供货商,入库人 as 进货人,仓库,单据号,备注 from yprk order by id desc");
  db::Query query(&conn);
  t.restart();
  query.open(sql);
  report("query open, no grid", ms(t));

  // The baseline is taken before the grid exists, so the difference printed at the end covers only
  // the grid and its view.
  const long before = residentKb();
  grid::DBGridEh grid;
  grid.resize(1200, 700);
  grid.setFooterVisible(true);
  grid.setMultiSelect(true);
  grid.show();
  t.restart();
  grid.setQuery(&query);
  report("bind grid to open query", ms(t));
  t.restart();
  // The same query is opened again with the grid bound, so this time minus the first open shows
  // what a bound grid adds to reopening.
  query.open(sql);
  report("query open, grid bound", ms(t));

  grid::GridColumns* c = grid.columns();
  c->setVisible(0, false);
  c->setFooterText(1, QStringLiteral("全部采购进货记录合计"));
  for (const char* field : {"进货数量", "合计", "已付金额", "欠款金额"})
    c->setFooterSum(c->indexOf(QString::fromUtf8(field)), QStringLiteral("#0.##"));
  // The first footerText call works out the four sums; the second read has no change in between,
  // to show what a repeat read costs.
  t.restart();
  const QString total = grid.footerText(c->indexOf(QStringLiteral("合计")));
  report("footer sums (4 columns)", ms(t));
  t.restart();
  grid.footerText(1);
  report("footer read again, no change", ms(t));

  t.restart();
  // grab paints the whole widget into a pixmap, which forces a real paint even on the offscreen
  // platform.
  grid.grab();
  report("paint first screen", ms(t));
  t.restart();
  grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum() / 2);
  grid.grab();
  report("scroll to the middle and paint", ms(t));

  // With this connection, emitting titleClicked sorts the grid as a user's click would; the second
  // emit on the same column is reported as the descending sort.
  QObject::connect(&grid, &grid::DBGridEh::titleClicked, &grid, &grid::DBGridEh::applyTitleSort);
  t.restart();
  emit grid.titleClicked(c->indexOf(QStringLiteral("合计")));
  grid.footerText(1);
  grid.grab();
  report("title click: sort ascending, paint", ms(t));
  t.restart();
  emit grid.titleClicked(c->indexOf(QStringLiteral("合计")));
  grid.grab();
  report("title click: sort descending, paint", ms(t));

  t.restart();
  query.setFilter(
      [](const db::RowView& r) { return r.text(QStringLiteral("仓库")) == QStringLiteral("仓库3"); });
  grid.footerText(1);
  grid.grab();
  report("filter one warehouse, sums, paint", ms(t));
  // The filter is cleared, so the selection and the loop below cover every row again.
  query.clearFilter();

  t.restart();
  grid.selectAll();
  const auto selected = grid.selectedBookmarks();
  report("select all rows, read selection", ms(t));

  t.restart();
  for (query.first(); !query.eof(); query.next()) {
  }
  // The loop only moves the current row; the grid's updates wait for this single processEvents
  // call.
  QCoreApplication::processEvents();
  report("loop over query, grid follows once", ms(t));

  std::printf("rows %d, selected %zu, footer 合计 %s\n", query.recordCount(), selected.size(),
              qPrintable(total));
  std::printf("resident memory of grid and view: %ld kB (query %.1f MB)\n", residentKb() - before,
              double(query.memoryBytes()) / 1048576.0);
  return 0;
}
