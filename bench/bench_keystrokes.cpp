// Times a product code typed into the sales panel (销售出货) through the main window, key
// by key, from the key press to the panel painted with what the code found (class, name,
// specs, price, stock), on a generated file. The codes typed: the code of the most lines,
// one of few lines, and one that does not exist.
//   bench_bench_keystrokes FOLDER
// FOLDER holds a dbOffice.db made by bench_generate_db whose sums are current (start the
// program, or bench_bench_main_window, on it once). Run with QT_QPA_PLATFORM=offscreen.

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/mainwindow.h"
#include "core/database.h"
#include "core/dataconn.h"
#include "gen/benchutil.h"
#include "goods/ui/salessheet.h"
#include "stock/analysis_startup.h"

namespace {

// Each key of `code` typed into the box, then the window painted: the time of each.
std::vector<double> typeCode(QWidget& window, QLineEdit& box, const QString& code) {
  box.clear();
  box.setFocus();
  std::vector<double> ms;
  for (const QChar c : code) {
    QElapsedTimer clock;
    clock.start();
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(&box, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(&box, &release);
    QApplication::sendPostedEvents();
    window.repaint();
    ms.push_back(double(clock.nsecsElapsed()) / 1e6);
  }
  return ms;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  if (argc < 2 || !QFileInfo(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/dbOffice.db")).isFile()) {
    std::fprintf(stderr, "usage: bench_bench_keystrokes FOLDER\n");
    return 2;
  }
  qputenv("TALLYWICK_HOME", argv[1]);
  qunsetenv("TALLYWICK_NEWS_URL");
  resetFrmdataconn();
  PrepareDatabase();
  db::Connection& conn = Frmdataconn->adoConn;
  if (analysis::AnalysisDataNeeded(conn))
    std::fprintf(stderr, "the sums are not current: start the program first\n");
  const QString busiest =
      conn.scalar(
              QStringLiteral("SELECT 商品编码 FROM ypRk GROUP BY 商品编码 ORDER BY count(*) DESC LIMIT 1"))
          .toString();
  const QString quiet =
      conn.scalar(QStringLiteral("SELECT 商品编码 FROM ypRk GROUP BY 商品编码 ORDER BY count(*) LIMIT 1"))
          .toString();

  TFrm_shopmanage w(conn, QStringLiteral("超级用户"));
  w.show();
  QApplication::processEvents();
  w.runCommand(QStringLiteral("SBXsch"));
  for (int i = 0; i < 50; ++i) QApplication::processEvents();
  SalesSheet& sheet = *w.salesSheet();
  QLineEdit& box = *sheet.Edit_productNumber;
  for (const QString& code : {busiest, quiet, QStringLiteral("NO-SUCH-CODE")}) {
    for (int round = 0; round < 3; ++round) {
      const std::vector<double> ms = typeCode(w, box, code);
      const benchgen::Timings t = benchgen::summarize(ms);
      std::printf("code %-14s round %d: %d keys, each median %6.1f ms  max %6.1f ms  (class '%s')\n",
                  qPrintable(code), round + 1, int(ms.size()), t.median, t.max,
                  qPrintable(sheet.Edit_productClass->text()));
    }
  }
  return 0;
}
