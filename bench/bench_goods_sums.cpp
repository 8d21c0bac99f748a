// Times the running sums of the goods lines on a large file: making them on a file that
// has none (what the first start on an older file does), the cheap check of every later
// start, and the exact check against the lines; prints the file's size before and after.
//   bench_bench_goods_sums FOLDER [--check]
// FOLDER holds a dbOffice.db made by bench_generate_db; its sums are (re)made.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>
#include <exception>
#include <utility>

#include "gen/benchutil.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "stock/goods_sums.h"
#include "stock/indexes.h"

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.isEmpty()) {
    std::fprintf(stderr, "usage: %s FOLDER [--check]\n", argv[0]);
    return 2;
  }
  try {
    using benchgen::millisecondsOf;
    const QString file = benchgen::databaseFileIn(args[0]);
    const double before = double(QFileInfo(file).size()) / 1e6;
    db::Connection conn;
    conn.setDatabasePath(file);
    QElapsedTimer clock;
    clock.start();
    const double rebuild = millisecondsOf([&] {
      int told = -1;
      goodssums::Rebuild(conn, [&](int done, int steps) {
        if (done == std::exchange(told, done)) return;  // the same step told again
        std::printf("  step %d of %d at %.0f ms\n", done, steps, double(clock.nsecsElapsed()) / 1e6);
        std::fflush(stdout);
      });
    });
    const double indexes = millisecondsOf([&] { analysis::EnsureAnalysisIndexes(conn); });
    conn.close();
    const double after = double(QFileInfo(file).size()) / 1e6;
    conn.setDatabasePath(file);
    const double again = millisecondsOf([&] { goodssums::Ensure(conn); });
    std::printf("rebuild %.0f ms, indexes %.0f ms, file %.1f MB -> %.1f MB (+%.0f %%), start check %.1f ms\n",
                rebuild, indexes, before, after, (after / before - 1) * 100, again);
    if (args.contains(QStringLiteral("--check"))) {
      qint64 diff = 0;
      const double check = millisecondsOf([&] { diff = goodssums::Differences(conn); });
      std::printf("exact check %.0f ms, %lld rows differ\n", check, diff);
    }
  } catch (...) {
    return benchgen::reportFailure();
  }
  return 0;
}
