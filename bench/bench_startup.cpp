// Times the start-up preparation of the database (file check, signature check,
// first open, schema creation or upgrade) on an empty new folder and on a generated
// file with many goods lines.
//   bench_bench_startup [FOLDER]
// FOLDER holds a dbOffice.db made by bench_generate_db; without it a file with one
// million purchase and one million sales lines is generated into a temporary folder.
// The run on the large file also times one start whose file signature was damaged,
// which copies the whole file once.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <vector>

#include "core/database.h"
#include "core/dataconn.h"
#include "gen/benchutil.h"
#include "platform/db/error.h"

namespace {

constexpr int kRuns = 7;

using benchgen::millisecondsOf;

void report(const char* what, const std::vector<double>& ms) {
  const benchgen::Timings t = benchgen::summarize(ms);
  std::printf("%-48s median %8.2f ms   min %8.2f ms   max %8.2f ms   (%zu runs)\n", what, t.median, t.min,
              t.max, t.count);
}

void prepareIn(const QString& folder) {
  qputenv("TALLYWICK_HOME", folder.toUtf8());
  resetFrmdataconn();
  PrepareDatabase();
}

qint64 rowsOf(const QString& table) {
  return Frmdataconn->adoConn.scalar(QStringLiteral("select count(*) from %1").arg(table)).toLongLong();
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  qputenv("TALLYWICK_AUTO_ANSWER", "yes");
  try {
    // 1. An empty new folder: the file is created with its fifteen tables.
    std::vector<double> empty;
    for (int i = 0; i < kRuns; ++i) {
      QTemporaryDir dir;
      empty.push_back(millisecondsOf([&] { prepareIn(dir.path()); }));
      resetFrmdataconn();
    }

    // 2. A large existing file: signature check and upgrade of a current file.
    QTemporaryDir scratch;
    const QString folder = benchgen::openOrGenerate(app.arguments().value(1), scratch);
    const QString file = benchgen::databaseFileIn(folder);
    const QDateTime modified = QFileInfo(file).lastModified();

    std::vector<double> large;
    for (int i = 0; i < kRuns; ++i) {
      large.push_back(millisecondsOf([&] { prepareIn(folder); }));
      resetFrmdataconn();
    }
    prepareIn(folder);
    const qint64 purchases = rowsOf(QStringLiteral("ypRk"));
    const qint64 sales = rowsOf(QStringLiteral("ypck"));
    resetFrmdataconn();
    const bool untouched = QFileInfo(file).lastModified() == modified;

    // 3. The same file with a damaged signature: repaired through a checked copy.
    {
      QFile f(file);
      if (!f.open(QIODevice::ReadWrite) || f.write(QByteArray(16, '\0')) != 16)
        throw std::runtime_error("cannot damage the signature");
    }
    const double damaged = millisecondsOf([&] { prepareIn(folder); });
    resetFrmdataconn();

    std::printf("\nfile: %s, %.1f MB, %lld purchase lines, %lld sales lines\n\n", qPrintable(file),
                double(QFileInfo(file).size()) / 1e6, purchases, sales);
    report("PrepareDatabase, empty new folder", empty);
    report("PrepareDatabase, large current file", large);
    report("PrepareDatabase, large file, damaged signature", {damaged});
    std::printf("\nlarge file left unwritten by the normal starts: %s\n", untouched ? "yes" : "NO");
  } catch (...) {
    return benchgen::reportFailure();
  }
  return 0;
}
