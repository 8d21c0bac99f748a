// The sales record list over a generated database (one million sales lines by default)
// opened with "全部记录" through the list loader, its grid painted, scrolled and sorted
// by a title click; side by side with the same SELECT stepped straight through sqlite3
// (every cell read once), and the query layer alone.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_bench_sales_list [FOLDER]
//
// FOLDER holds a dbOffice.db made by bench_generate_db; without it one is generated into
// a temporary folder first.

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "core/database.h"
#include "core/dataconn.h"
#include "gen/benchutil.h"
#include "goods/ui/recordlists.h"
#include "platform/grid/dbgrideh.h"

namespace {

constexpr int kRuns = 5;

using benchgen::millisecondsOf;

void report(const char* what, const std::vector<double>& ms) {
  const benchgen::Timings t = benchgen::summarize(ms);
  std::printf("%-52s median %8.1f ms   min %8.1f ms   max %8.1f ms\n", what, t.median, t.min, t.max);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  qputenv("TALLYWICK_AUTO_ANSWER", "yes");
  try {
    QTemporaryDir scratch;
    const QString folder = benchgen::openOrGenerate(app.arguments().value(1), scratch);
    qputenv("TALLYWICK_HOME", folder.toUtf8());
    resetFrmdataconn();
    PrepareDatabase();
    db::Connection& conn = Frmdataconn->adoConn;
    const QString path = DatabaseFilePath();

    db::Query ADOQ(&conn);
    grid::DBGridEh grid;
    grid.resize(1200, 700);
    grid.setMultiSelect(true);
    grid.show();
    recordlists::RecordList list(recordlists::Side::Sales, ADOQ, &grid);
    QObject::connect(&grid, &grid::DBGridEh::titleClicked, &grid, &grid::DBGridEh::applyTitleSort);

    // Warm the page cache and write the layout file once.
    list.runRangeCommand(recordlists::RangeCommand::All);
    const recordlists::ListSql sql = list.gridSql();
    const int rows = ADOQ.recordCount();

    std::vector<double> viaSqlite, viaQuery, viaList, firstScreen, wholeList, paint, scroll, sortAsc,
        sortDesc;
    qint64 stepped = 0;
    for (int i = 0; i < kRuns; ++i) {
      conn.close();  // the program holds its file exclusively while open
      viaSqlite.push_back(
          millisecondsOf([&] { stepped = benchgen::stepEveryCell(path, sql.sql, sql.params); }));
      db::Query bare(&conn);
      viaQuery.push_back(millisecondsOf([&] { bare.open(sql.sql, sql.params); }));
      bare.close();
      // What the user sees first: the list opened and its first screen painted, the
      // rest still being read.
      firstScreen.push_back(millisecondsOf([&] {
        list.runRangeCommand(recordlists::RangeCommand::All);
        grid.grab();
      }));
      // The rest read between the user's actions, until the footer shows its sums.
      wholeList.push_back(millisecondsOf([&] {
        while (ADOQ.isFetching()) QCoreApplication::processEvents();
        grid.grab();
      }));
      viaList.push_back(firstScreen.back() + wholeList.back());
      paint.push_back(millisecondsOf([&] { grid.grab(); }));
      scroll.push_back(millisecondsOf([&] {
        grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum() / 2);
        grid.grab();
      }));
      const int column = grid.columns()->indexOf(QStringLiteral("客户"));
      sortAsc.push_back(millisecondsOf([&] {
        emit grid.titleClicked(column);
        grid.grab();
      }));
      sortDesc.push_back(millisecondsOf([&] {
        emit grid.titleClicked(column);
        grid.grab();
      }));
    }
    std::printf("sales lines listed: %d (sqlite3 stepped %lld)\n", rows, stepped);
    report("sqlite3: prepare, step, read every cell", viaSqlite);
    report("db::Query::open of the same SELECT", viaQuery);
    report("全部记录: first screen painted", firstScreen);
    report("全部记录: rest read, footer sums painted", wholeList);
    report("全部记录: whole list with footer sums", viaList);
    report("paint the first screen", paint);
    report("scroll to the middle and paint", scroll);
    report("title click 客户: sort ascending, paint", sortAsc);
    report("title click 客户 again: descending, paint", sortDesc);
    std::printf("query memory: %.1f MB, of which text %.1f MB; %.1f bytes a row beyond the text\n",
                double(ADOQ.memoryBytes()) / 1048576.0, double(ADOQ.textBytes()) / 1048576.0,
                double(ADOQ.memoryBytes() - ADOQ.textBytes()) / std::max(1, ADOQ.fetchedCount()));
    std::printf("footer: %s | %s\n",
                qPrintable(grid.footerText(grid.columns()->indexOf(QStringLiteral("合计")))),
                qPrintable(grid.footerText(grid.columns()->indexOf(QStringLiteral("欠款金额")))));
    resetFrmdataconn();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "failed: %s\n", e.what());
    return 1;
  }
  return 0;
}
