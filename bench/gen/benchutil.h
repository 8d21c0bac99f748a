#pragma once
// What the benchmarks share: the folder of the large file they run on, a scratch file
// filled with goods-in lines, timing one step and summing up repeated timings.

#include <QString>
#include <functional>
#include <vector>

#include "platform/db/connection.h"

class QTemporaryDir;
namespace db {
class Connection;
}

namespace benchgen {

// The folder `given` on the command line, or, when it is empty, `scratch` filled with one
// million purchase and one million sales lines. The absolute path.
QString openOrGenerate(const QString& given, const QTemporaryDir& scratch);
// The absolute path of the dbOffice.db in `folder`; throws std::runtime_error when missing.
QString databaseFileIn(const QString& folder);

// A goods-in table ypRk of `lines` generated rows in `conn`; `productName` starts each
// product's name.
void fillGoodsIn(db::Connection& conn, int lines, const QString& productName = QStringLiteral("商品"));

// `conn` on the dbOffice.db in `folder`, with the analysis indexes made.
void openWithIndexes(db::Connection& conn, const QString& folder);

// The reference read: `sql` with its `params` stepped through the plain sqlite3
// interface on the file at `path`, every cell of every row read once. The row count.
qint64 stepEveryCell(const QString& path, const QString& sql, const db::Params& params);

double millisecondsOf(const std::function<void()>& step);

// For a bench's `catch (...)`: prints what was thrown (the engine's message for a
// db::Error) to stderr and returns the exit code 1.
int reportFailure();

// The peak resident memory of the process so far, in MB.
double peakMegabytes();

struct Timings {
  double median = 0, p95 = 0, min = 0, max = 0;
  size_t count = 0;
};
// The summary of repeated timings (at least one).
Timings summarize(std::vector<double> ms);
// The times of `step` run `runs` times.
std::vector<double> repeat(int runs, const std::function<void()>& step);

}  // namespace benchgen
