// The goods lists of the whole program at any length, from login to the painted result:
// 采购进货 and 销售出货 on 全部记录 (their first screen, then the row count and the footer
// sums), each sorted by title clicks on its partner (twice), 商品名称, 合计 and its date
// (how long the click held the window, and when the sorted first screen was painted),
// the sales list scrolled to its end, previewed (its 打印 report, 单据打印 of every line and
// the grid printer: the first page on screen) and exported, with the peak memory of the
// process after each step and the processor time the process spent on it. The reference, in the same run
// before the program takes its file: sqlite3 stepping each list's SELECT and reading
// every cell, and the same SELECT's count and sums by sqlite3.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_bench_lists FOLDER [--no-export]
//
// FOLDER holds a dbOffice.db made by bench_generate_db, copied for the run: the program
// writes its settings and layout files beside it. Run under /usr/bin/time -v for the
// whole-process figures.

#include <sqlite3.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "app/mainwindow.h"
#include "core/dataconn.h"
#include "core/ui/frmjxclogin.h"
#include "gen/benchutil.h"
#include "goods/ui/purchasesheet.h"
#include "goods/ui/recordlists.h"
#include "goods/ui/salessheet.h"
#include "platform/grid/dbgrideh.h"
#include "platform/grid/gridmodel.h"
#include "platform/print/gridpreview.h"
#include "platform/print/gridprinter.h"
#include "platform/ui/oleexcel.h"
#include "stock/indexes.h"

namespace {

QElapsedTimer gClock;

double now() { return double(gClock.nsecsElapsed()) / 1e6; }

// Processor time of the whole process (every thread), in ms.
double cpuNow() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}
double gCpuFrom = 0;
double gCpuAtShown = -1;  // a modal step's processor time until its window was shown

// The start of a timed step: the wall clock, and the processor time from here on.
double start() {
  gCpuFrom = cpuNow();
  return now();
}

void line(const char* what, double ms, const char* note = "") {
  const double cpu = gCpuAtShown >= 0 ? gCpuAtShown : cpuNow() - gCpuFrom;
  gCpuAtShown = -1;
  std::printf("%-58s %10.1f ms  cpu %8.1f ms   peak RSS %5.0f MB  %s\n", what, ms, cpu,
              benchgen::peakMegabytes(), note);
  std::fflush(stdout);
}

void waitFor(const std::function<bool()>& done) {
  while (!done() && gClock.elapsed() < 3'600'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The list's SELECT stepped by sqlite3 with every cell read, then its count and sums.
void reference(const QString& path, recordlists::Side side, const char* name) {
  recordlists::ListKind kind;
  kind.side = side;
  const recordlists::ListSql list =
      recordlists::listSql(kind, {}, {QStringLiteral("0"), QStringLiteral("0")});
  qint64 rows = 0;
  const double read =
      benchgen::millisecondsOf([&] { rows = benchgen::stepEveryCell(path, list.sql, list.params); });
  const QString sums =
      side == recordlists::Side::Sales ? QStringLiteral("出货数量") : QStringLiteral("进货数量");
  const QString aggregate =
      QStringLiteral("select count(*), sum(%1), sum(合计), sum(已付金额), sum(欠款金额) from (%2)")
          .arg(sums, list.sql);
  const double counted =
      benchgen::millisecondsOf([&] { benchgen::stepEveryCell(path, aggregate, list.params); });
  std::printf("reference %s: sqlite3 reads every cell of %lld rows  %10.1f ms\n", name, rows, read);
  std::printf("reference %s: sqlite3 count and four sums             %10.1f ms\n", name, counted);
}

// Runs `open`, which shows a modal window; the time until that window is on screen and
// painted, after which it is closed.
double modalShown(const std::function<void()>& open) {
  double at = -1;
  const double from = start();
  QTimer poll;
  poll.setInterval(1);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || !w->isVisible()) return;
    w->grab();
    at = now() - from;
    gCpuAtShown = cpuNow() - gCpuFrom;
    poll.stop();
    if (auto* dialog = qobject_cast<QDialog*>(w))
      dialog->reject();
    else
      w->close();
  });
  poll.start();
  open();
  return at;
}

grid::DBGridEh* gridOf(const char* name) {
  return Frm_shopmanage->findChild<grid::DBGridEh*>(QLatin1String(name));
}

// From the click that shows a sheet: its list's first screen painted, then every row
// counted and the footer's sums painted.
void measureList(grid::DBGridEh* grid, db::Query& list, double from, const char* name) {
  waitFor([&] { return list.isOpen() && grid->model()->rowCount() > 0; });
  grid->grab();
  char what[128];
  std::snprintf(what, sizeof what, "%s 全部记录: first screen painted", name);
  line(what, now() - from);
  waitFor([&] { return !grid->gridModel()->isLoading(); });
  grid->footer()->grab();
  std::snprintf(what, sizeof what, "%s 全部记录: count and footer sums painted", name);
  char note[160];
  std::snprintf(note, sizeof note, "(%d rows; %s; footer 合计 %s)", list.recordCount(),
                list.isWindowed() ? "windows" : "held whole",
                qPrintable(grid->footerText(grid->columns()->indexOf(QStringLiteral("合计")))));
  line(what, now() - from, note);
}

// With BENCH_SQL_TRACE set: every statement that runs 20 ms or more, on stderr.
int traceSlow(unsigned, void*, void* statement, void* nanoseconds) {
  const double ms = double(*static_cast<sqlite3_int64*>(nanoseconds)) / 1e6;
  if (ms >= 20)
    std::fprintf(stderr, "  sql %.1f ms: %.300s\n", ms, sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
  return 0;
}

// A title click on the grid's column, as the user's: the time the click held the window
// (the click's own handling, then the longest the event loop went without answering),
// and the time until the rows were in the new order and the first screen painted. A
// build whose lists sort at once is done when the click returns.
void titleClickSort(grid::DBGridEh* grid, const char* list, const QString& field) {
  const int column = grid->columns()->indexOf(field);
  if (column < 0) {
    std::printf("%s: no column %s\n", list, qPrintable(field));
    return;
  }
  db::Query* query = grid->query();
  bool sorted = false;
  const bool inSteps = query->metaObject()->indexOfSignal("sortFinished(bool)") >= 0;
  QMetaObject::Connection done;
  if (inSteps) done = QObject::connect(query, SIGNAL(sortFinished(bool)), grid, SLOT(update()));
  const QMetaObject::Connection reordered =
      QObject::connect(query, &db::Query::layoutReset, grid, [&] { sorted = true; });
  double longest = 0, last = 0;
  QTimer beat;
  beat.setInterval(5);
  QObject::connect(&beat, &QTimer::timeout, [&] {
    longest = std::max(longest, now() - last);
    last = now();
  });
  const double from = start();
  beat.start();
  emit grid->titleClicked(column);
  const double clickHeld = now() - from;
  last = now();
  if (inSteps) waitFor([&] { return sorted; });
  beat.stop();
  grid->grab();
  grid->footer()->grab();
  const double painted = now() - from;
  QObject::disconnect(done);
  QObject::disconnect(reordered);
  char what[160], note[200];
  std::snprintf(what, sizeof what, "%s: title click %s, sorted first screen painted", list,
                qPrintable(field));
  std::snprintf(note, sizeof note, "(held the window %.0f ms; first row %s)", std::max(clickHeld, longest),
                qPrintable(grid->model()->index(0, column).data().toString()));
  line(what, painted, note);
}

void sortCases(grid::DBGridEh* grid, const char* list, const QString& partner, const QString& date) {
  for (const QString& field : {partner, partner, QStringLiteral("商品名称"), QStringLiteral("合计"), date})
    titleClickSort(grid, list, field);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FOLDER [--no-export]\n", argv[0]);
    return 2;
  }
  const bool exporting = !(argc > 2 && std::strcmp(argv[2], "--no-export") == 0);
  const QString folder = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
  const QString path = folder + QStringLiteral("/dbOffice.db");
  qputenv("TALLYWICK_HOME", folder.toUtf8());
  qputenv("TALLYWICK_NEWS_URL", "");
  qputenv("TALLYWICK_AUTO_ANSWER", "yes");
  QApplication app(argc, argv);
  try {
    reference(path, recordlists::Side::Purchase, "采购进货");
    reference(path, recordlists::Side::Sales, "销售出货");
    gClock.start();
    frmjxclogin = new Tfrmjxclogin;
    wireLogin(*frmjxclogin);
    analysis::EnsureAnalysisIndexes(Frmdataconn->adoConn);
    if (qEnvironmentVariableIsSet("BENCH_SQL_TRACE"))
      sqlite3_trace_v2(Frmdataconn->adoConn.handle(), SQLITE_TRACE_PROFILE, traceSlow, nullptr);
    frmjxclogin->show();
    waitFor([] { return frmjxclogin->windowHandle() && frmjxclogin->windowHandle()->isExposed(); });
    line("login window shown", now());

    frmjxclogin->Com_user->setCurrentIndex(0);
    double from = start();
    frmjxclogin->Button_inClick();
    PurchaseSheet* purchase = Frm_shopmanage->purchaseSheet();
    measureList(gridOf("DBGridEh1"), purchase->ADOQ, from, "采购进货");
    sortCases(gridOf("DBGridEh1"), "采购进货", QStringLiteral("供货商"), QStringLiteral("进货日期"));

    SalesSheet* sales = Frm_shopmanage->salesSheet();
    grid::DBGridEh* grid = gridOf("DBGridEh2");
    from = start();
    Frm_shopmanage->findChild<QToolButton*>(QStringLiteral("SBXsch"))->click();
    measureList(grid, sales->ADOQ, from, "销售出货");

    from = start();
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    grid->grab();
    line("销售出货: scrolled to the end, painted", now() - from);
    from = start();
    grid->scrollToTop();
    grid->grab();
    line("销售出货: back to the top, painted", now() - from);

    sortCases(grid, "销售出货", QStringLiteral("客户"), QStringLiteral("出货日期"));
    std::printf("footer 合计 after the sorts: %s\n",
                qPrintable(grid->footerText(grid->columns()->indexOf(QStringLiteral("合计")))));

    line("销售出货: 报表打印, first page of the preview on screen",
         modalShown([&] { sales->cButton_spintClick(); }));
    waitFor([&] { return !grid->gridModel()->isLoading(); });
    from = now();
    line("销售出货: 单据打印 (every line), first page of the preview on screen",
         modalShown([&] { sales->MenuItem7Click(); }));
    // The sheet shows its list again after a printout.
    waitFor([&] { return !grid->gridModel()->isLoading(); });
    line("销售出货: list read again after 单据打印 (from its click)", now() - from);
    {
      print::PrintDBGridEh printout;
      printout.DBGridEh = grid;
      printout.Title = QStringLiteral("销售出货记录");
      printout.PageFooter.RightText = {QStringLiteral("&[Page]/&[Pages]")};
      from = start();
      print::GridPreview preview(printout);
      preview.resize(1000, 760);
      preview.show();
      preview.grab();
      line("销售出货: grid printer, first page of the preview on screen", now() - from);
    }

    if (exporting) {
      QDir(folder).mkpath(QStringLiteral("export"));
      spreadsheet::TOLEExcel::setExportFolder(folder + QStringLiteral("/export"));
      spreadsheet::TOLEExcel::setAnnouncer([](const QString&, bool) {});
      spreadsheet::TOLEExcel excel;
      excel.StartExcel();
      excel.Title = {QStringLiteral("销售出货记录")};
      from = start();
      const bool ok = excel.ExportGrid(*grid);
      char note[512];
      std::snprintf(note, sizeof note, "(%s %s, %.0f MB)", ok ? "written" : "failed:",
                    qPrintable(ok ? QFileInfo(excel.workbookPath()).fileName() : excel.errorString()),
                    double(QFileInfo(excel.workbookPath()).size()) / 1e6);
      line("销售出货: 导出EXCEL of the list", now() - from, note);
      QFile::remove(excel.workbookPath());
    }
  } catch (...) {
    return benchgen::reportFailure();
  }
  delete Frm_shopmanage;
  delete frmjxclogin;
  return 0;
}
