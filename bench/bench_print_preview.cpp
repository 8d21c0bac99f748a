// Print preview of the sales list (全部记录) of a generated file: the time until the
// first page is painted and the memory the preview adds, for the grid printout and for a
// banded report over the same rows; side by side, the same SELECT read with sqlite3.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_bench_print_preview FOLDER

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "core/database.h"
#include "core/dataconn.h"
#include "gen/benchutil.h"
#include "goods/ui/recordlists.h"
#include "platform/grid/dbgrideh.h"
#include "platform/print/gridpreview.h"
#include "platform/print/gridprinter.h"
#include "platform/print/pageview.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"

namespace {

// Resident and peak resident memory of the process, in MB.
std::pair<double, double> memoryMb() {
  // Reads the kernel's status file for this process, so the figures exist only on Linux; if it
  // cannot be opened, both values stay 0.
  QFile f(QStringLiteral("/proc/self/status"));
  double rss = 0, hwm = 0;
  if (f.open(QIODevice::ReadOnly))
    for (const QByteArray& line : f.readAll().split('\n')) {
      // A line such as "VmRSS:   123456 kB" loses its tag, is trimmed and split on spaces, and its
      // first field, in kB, becomes 123456 / 1024 = 120.6 MB; VmHWM is the peak of the same
      // figure.
      if (line.startsWith("VmRSS:")) rss = line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
      if (line.startsWith("VmHWM:")) hwm = line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
  return {rss, hwm};
}

// Prints one step with its time beside the current and peak memory after it; the flush keeps each
// line on the output as soon as it is taken.
void line(const char* what, double ms) {
  const auto [rss, hwm] = memoryMb();
  std::printf("%-56s %9.1f ms   RSS %7.1f MB   peak %7.1f MB\n", what, ms, rss, hwm);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char* argv[]) {
  // The platform is chosen when QApplication is built, so the offscreen default must be set before
  // it, and only when the caller has set none.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  qputenv("TALLYWICK_AUTO_ANSWER", "yes");
  try {
    QTemporaryDir scratch;
    const QString folder = benchgen::openOrGenerate(app.arguments().value(1), scratch);
    // The home folder is set before the connection is reset and the database prepared, so both
    // work on the chosen folder.
    qputenv("TALLYWICK_HOME", folder.toUtf8());
    resetFrmdataconn();
    PrepareDatabase();
    db::Connection& conn = Frmdataconn->adoConn;
    line("start", 0);

    db::Query ADOQ(&conn);
    grid::DBGridEh grid;
    grid.resize(1200, 700);
    grid.show();
    recordlists::RecordList list(recordlists::Side::Sales, ADOQ, &grid);
    QElapsedTimer t;
    t.start();
    // The timer covers only the range command, whose label counts every row as read.
    list.runRangeCommand(recordlists::RangeCommand::All);
    const int rows = ADOQ.recordCount();
    line("sales list 全部记录, every row read", double(t.nsecsElapsed()) / 1e6);
    std::printf("rows: %d\n", rows);

    // The program's connection is closed before the reference opens the same file with sqlite3, as
    // the program holds its file exclusively while open.
    conn.close();
    t.restart();
    // Runs the exact SQL and bound values the list used, so both rows and time compare like with
    // like.
    const qint64 stepped =
        benchgen::stepEveryCell(DatabaseFilePath(), list.gridSql().sql, list.gridSql().params);
    line("reference: sqlite3 reads the same rows", double(t.nsecsElapsed()) / 1e6);
    std::printf("sqlite3 rows: %lld\n", stepped);

    print::PrintDBGridEh printout;
    printout.DBGridEh = &grid;
    printout.Title = QStringLiteral("销售出货记录");
    printout.PageFooter.RightText = {QStringLiteral("&[Page]/&[Pages]")};
    t.restart();
    {
      print::GridPreview preview(printout);
      preview.resize(1000, 760);
      preview.show();
      // grab() renders the widget at once, so the timing includes painting the first page rather
      // than only scheduling it.
      preview.grab();
      line("grid preview: first page on screen", double(t.nsecsElapsed()) / 1e6);
      std::printf("pages: %d\n", preview.view()->pageCount());
      t.restart();
      // Page indexes start at 0: with 10 pages this shows pages 5 and 9.
      for (int p : {preview.view()->pageCount() / 2, preview.view()->pageCount() - 1}) {
        preview.view()->showPage(p);
        preview.grab();
      }
      line("grid preview: middle and last page", double(t.nsecsElapsed()) / 1e6);
    }

    report::Report r;
    report::DBDataSet set(QStringLiteral("RMDBDataSet1"));
    set.setDataSet(&ADOQ);
    r.addDataSet(&set);
    auto& tp = r.definition();
    auto band = std::make_unique<report::Band>();
    band->name = QStringLiteral("MasterData1");
    band->type = report::BandType::MasterData;
    band->height = 6;
    band->dataSet = QStringLiteral("RMDBDataSet1");
    double x = 0;
    for (const char* f :
         {"出货日期", "商品名称", "商品规格", "商品编码", "出货数量", "出货单价", "合计", "客户"}) {
      auto memo = std::make_unique<report::ReportObject>();
      // Names follow the x offset, giving m0, m24 … m168 for the eight fields, each unique within
      // the band.
      memo->name = QStringLiteral("m%1").arg(int(x));
      memo->rect = QRectF(x, 0, 24, 6);
      memo->setText(QStringLiteral("[RMDBDataSet1.\"%1\"]").arg(QString::fromUtf8(f)));
      band->addObject(std::move(memo));
      x += 24;
    }
    tp.bands.push_back(std::move(band));
    auto summary = std::make_unique<report::Band>();
    summary->name = QStringLiteral("Summary1");
    summary->type = report::BandType::Summary;
    summary->height = 6;
    auto total = std::make_unique<report::ReportObject>();
    total->name = QStringLiteral("total");
    total->rect = QRectF(0, 0, 100, 6);
    total->setText(QStringLiteral("合计[Sum(RMDBDataSet1.\"合计\",MasterData1)]"));
    summary->addObject(std::move(total));
    tp.bands.push_back(std::move(summary));
    t.restart();
    {
      report::ReportPreview preview(r);
      preview.resize(1000, 760);
      preview.show();
      preview.grab();
      line("report preview: first page on screen", double(t.nsecsElapsed()) / 1e6);
      t.restart();
      while (!preview.layout().complete()) preview.layout().layoutAhead(100);
      line("report preview: every page counted", double(t.nsecsElapsed()) / 1e6);
      std::printf("report pages: %d\n", preview.layout().knownPages());
      t.restart();
      // Called after the layout is complete and before the jump to the last known page.
      preview.view()->sourceChanged();
      preview.view()->showPage(preview.layout().knownPages() - 1);
      preview.grab();
      line("report preview: last page on screen", double(t.nsecsElapsed()) / 1e6);
    }
    resetFrmdataconn();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "failed: %s\n", e.what());
    return 1;
  }
  return 0;
}
