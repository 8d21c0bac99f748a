// Times the first start on a file of an older release (no sums, no indexes): what runs
// before the login window shows (the file's preparation and the check of the analysis
// data), then the making of the sums and indexes behind the window, with the longest
// time the window could not answer and the longest time its progress bar stood still.
//   bench_bench_first_start FOLDER
// FOLDER holds a dbOffice.db of an older release (bench_generate_db --old); it is
// changed: copy it first.

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <exception>

#include "core/database.h"
#include "core/dataconn.h"
#include "gen/benchutil.h"
#include "platform/db/error.h"
#include "stock/analysis_startup.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.isEmpty()) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  qputenv("TALLYWICK_HOME", args[0].toUtf8());
  qputenv("TALLYWICK_AUTO_ANSWER", "yes");
  try {
    using benchgen::millisecondsOf;
    const QString file = benchgen::databaseFileIn(args[0]);
    const double sizeBefore = double(QFileInfo(file).size()) / 1e6;
    bool needed = false;
    const double toLogin = millisecondsOf([&] {
      resetFrmdataconn();
      PrepareDatabase();
      needed = analysis::AnalysisDataNeeded(Frmdataconn->adoConn);
    });
    QElapsedTimer sinceLook, sinceMove;
    sinceLook.start();
    sinceMove.start();
    double longestGap = 0, longestStill = 0, stillAt = 0;
    int looks = 0;
    int step = 0, steps = 0, longestAt = 0;
    analysis::Preparation outcome = analysis::Preparation::Done;
    // The bar as the login window shows it: the part done; it stands still while that
    // part does not change.
    double shown = -1;
    const double behind = millisecondsOf([&] {
      outcome = analysis::MakeAnalysisData(
          Frmdataconn->adoConn,
          [&](int done, int all) {
            step = done;
            steps = all;
            const double part = all > 0 ? double(done) / all : 0;
            if (part == shown) return;
            const double still = double(sinceMove.nsecsElapsed()) / 1e6;
            if (still > longestStill) {
              longestStill = still;
              stillAt = shown;
            }
            shown = part;
            sinceMove.restart();
          },
          [&] {
            const double gap = double(sinceLook.nsecsElapsed()) / 1e6;
            if (gap > longestGap) {
              longestGap = gap;
              longestAt = step;
            }
            ++looks;
            QCoreApplication::processEvents();
            sinceLook.restart();
            return true;
          });
    });
    {
      const double still = double(sinceMove.nsecsElapsed()) / 1e6;  // to the end
      if (still > longestStill) {
        longestStill = still;
        stillAt = shown;
      }
    }
    resetFrmdataconn();
    std::printf("file %.1f MB -> %.1f MB\n", sizeBefore, double(QFileInfo(file).size()) / 1e6);
    std::printf("to the login window: %.0f ms (analysis data %s)\n", toLogin, needed ? "to make" : "present");
    std::printf(
        "made behind the login window: %.0f ms, %s, %d looks, longest time between two: %.0f ms (in step %d "
        "of "
        "%d)\n",
        behind, outcome == analysis::Preparation::Done ? "done" : "NOT DONE", looks, longestGap,
        longestAt + 1, steps);
    std::printf("the bar stood still at most %.0f ms (from %.1f %% of the way)\n", longestStill,
                stillAt * 100);
  } catch (...) {
    return benchgen::reportFailure();
  }
  return 0;
}
