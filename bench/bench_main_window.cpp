// Times the way from 确定 on the login window to the main window on screen, and on to the
// 采购进货 list filled, on a generated file, with the process's peak memory at each point.
//   bench_bench_main_window FOLDER [--reference]
// FOLDER holds a dbOffice.db made by bench_generate_db (the program's layout files and
// settings are written beside it, as the program would). The indexes the start-up keeps
// are made first, untimed, as the program does before its login window shows.
// With --reference it only opens the file with sqlite3 and reads the first screen of rows
// of the purchase list (newest first), the floor any start could reach.
// Run it once per figure under /usr/bin/time -v for whole-process figures; run it under
// xvfb-run (or QT_QPA_PLATFORM=offscreen) for a display.

#include <sqlite3.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/mainwindow.h"
#include "core/dataconn.h"
#include "core/ui/frmjxclogin.h"
#include "gen/benchutil.h"
#include "goods/ui/purchasesheet.h"
#include "platform/db/error.h"
#include "stock/indexes.h"

namespace {

// Notes the moment the main window first paints (the frame, then its children, then the
// flush to the screen happen in the same pass).
class FirstPaint : public QObject {
 public:
  explicit FirstPaint(const QElapsedTimer& clock) : clock_(clock) {}
  double at = -1;
  // The key posted right after the first paint, and when it reached its widget.
  QObject* keyTarget = nullptr;
  double keyAt = -1;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (keyAt < 0 && keyTarget && watched == keyTarget && event->type() == QEvent::KeyPress)
      keyAt = double(clock_.nsecsElapsed()) / 1e6;
    if (at < 0 && event->type() == QEvent::Paint && Frm_shopmanage) {
      auto* widget = qobject_cast<QWidget*>(watched);
      if (widget && widget->window() == Frm_shopmanage) at = double(clock_.nsecsElapsed()) / 1e6;
    }
    return false;
  }

 private:
  const QElapsedTimer& clock_;
};

int reference(const QString& file) {
  QElapsedTimer clock;
  clock.start();
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return 1;
  const char* sql =
      "select id, 商品大类,商品名称,商品规格,商品编码,入库日期 as 进货日期,入库数量 as 进货数量,"
      "入库单价 as 进货单价,合计,已付金额,欠款金额,供货商,入库人 as 进货人,仓库,单据号,备注 from yprk "
      "where (1=1) and 入库数量>= 0 order by id desc,入库日期 desc limit 40";
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) return 1;
  int rows = 0;
  size_t bytes = 0;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    ++rows;
    for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
      const unsigned char* text = sqlite3_column_text(stmt, c);
      if (text) bytes += std::strlen(reinterpret_cast<const char*>(text));
    }
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  std::printf("reference: sqlite3 open + first screen (%d rows, %zu bytes): %.1f ms, peak RSS %.0f MB\n",
              rows, bytes, double(clock.nsecsElapsed()) / 1e6, benchgen::peakMegabytes());
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FOLDER [--reference]\n", argv[0]);
    return 2;
  }
  const QString folder = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
  if (argc > 2 && std::strcmp(argv[2], "--reference") == 0)
    return reference(folder + QStringLiteral("/dbOffice.db"));

  qputenv("TALLYWICK_HOME", folder.toUtf8());
  qputenv("TALLYWICK_NEWS_URL", "");
  QApplication app(argc, argv);
  try {
    frmjxclogin = new Tfrmjxclogin;
    wireLogin(*frmjxclogin);
    QElapsedTimer clock;
    clock.start();
    analysis::EnsureAnalysisIndexes(Frmdataconn->adoConn);
    std::printf("indexes ready (untimed step): %.1f ms\n", double(clock.nsecsElapsed()) / 1e6);
    frmjxclogin->show();
    while (!(frmjxclogin->windowHandle() && frmjxclogin->windowHandle()->isExposed()))
      app.processEvents(QEventLoop::AllEvents, 10);
    std::printf("login window shown, peak RSS %.0f MB\n", benchgen::peakMegabytes());

    FirstPaint painted(clock);
    app.installEventFilter(&painted);
    frmjxclogin->Com_user->setCurrentIndex(0);
    clock.restart();
    frmjxclogin->Button_inClick();
    const double clickReturned = double(clock.nsecsElapsed()) / 1e6;
    while (painted.at < 0 && clock.elapsed() < 600000) app.processEvents(QEventLoop::AllEvents, 10);
    const double shownRss = benchgen::peakMegabytes();
    // A key pressed the moment the window shows: it waits for whatever the window queued
    // before it. Then the longest the window goes without answering over the next 3 s.
    painted.keyTarget = QApplication::focusWidget() ? QApplication::focusWidget() : Frm_shopmanage;
    QApplication::postEvent(painted.keyTarget,
                            new QKeyEvent(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier));
    const double keyPosted = double(clock.nsecsElapsed()) / 1e6;
    PurchaseSheet* sheet = Frm_shopmanage->purchaseSheet();
    double longestGap = 0, last = keyPosted, filledAt = -1, gapEnd = 0;
    QTimer beat;
    beat.setInterval(5);
    QObject::connect(&beat, &QTimer::timeout, [&] {
      const double now = double(clock.nsecsElapsed()) / 1e6;
      if (now - last > longestGap) {
        longestGap = now - last;
        gapEnd = now;
      }
      last = now;
      if (filledAt < 0 && sheet->ADOQ.isOpen()) filledAt = now;
    });
    beat.start();
    while (clock.nsecsElapsed() / 1e6 < keyPosted + 3000) app.processEvents(QEventLoop::AllEvents, 5);
    beat.stop();
    while (!sheet->ADOQ.isOpen() && clock.elapsed() < 600000) app.processEvents(QEventLoop::AllEvents, 10);
    const double filled = filledAt >= 0 ? filledAt : double(clock.nsecsElapsed()) / 1e6;
    std::printf("login click returned:        %9.1f ms\n", clickReturned);
    std::printf("main window first painted:   %9.1f ms   peak RSS %.0f MB\n", painted.at, shownRss);
    std::printf("key pressed at first paint answered after: %9.1f ms\n", painted.keyAt - keyPosted);
    std::printf("longest wait for the event loop in the 3 s after: %9.1f ms (ended at %.1f ms)\n", longestGap,
                gapEnd);
    std::printf("purchase list filled:        %9.1f ms   peak RSS %.0f MB   (%d rows)\n", filled,
                benchgen::peakMegabytes(), sheet->ADOQ.recordCount());
    app.removeEventFilter(&painted);
  } catch (const db::Error& e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.message()));
    return 1;
  }
  delete Frm_shopmanage;
  delete frmjxclogin;
  return 0;
}
