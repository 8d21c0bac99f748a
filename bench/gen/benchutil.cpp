/*
 * Shared helpers of the benchmark programs: finding or generating the large file, filling a goods
 * table with made-up lines, stepping a statement over every cell directly through sqlite, and
 * timing steps. openOrGenerate gives the folder that databaseFileIn and openWithIndexes turn into
 * the dbOffice.db path. millisecondsOf times one step, repeat collects several times, and
 * summarize reduces them to median, 95th percentile, min, max and count. reportFailure must be
 * called inside a catch block, since it rethrows the current exception to tell its kind.
 */
#include "gen/benchutil.h"

#include <sqlite3.h>
#include <sys/resource.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "gen/generator.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "stock/indexes.h"

namespace benchgen {

QString openOrGenerate(const QString& given, const QTemporaryDir& scratch) {
  QString folder = given;
  // With no folder given, the file is generated into the scratch folder. By default a
  // QTemporaryDir deletes its folder when destroyed, so the caller must keep scratch alive while
  // the path is in use.
  if (folder.isEmpty()) {
    folder = scratch.path();
    std::printf("generating 1,000,000 purchase + 1,000,000 sales lines in %s ...\n", qPrintable(folder));
    std::fflush(stdout);
    const Summary s = generate(folder, Options{});
    std::printf("generated in %.1f s\n", s.seconds);
    std::fflush(stdout);
  }
  return QFileInfo(folder).absoluteFilePath();
}

QString databaseFileIn(const QString& folder) {
  const QString file = QFileInfo(folder + QStringLiteral("/dbOffice.db")).absoluteFilePath();
  if (!QFileInfo::exists(file)) throw std::runtime_error("no dbOffice.db in the folder");
  return file;
}

void fillGoodsIn(db::Connection& conn, int lines, const QString& productName) {
  conn.execute(
      QStringLiteral("create table ypRk (id counter, 商品大类 varchar(50), 商品名称 varchar(50), "
                     "商品规格 varchar(50), 商品编码 varchar(50), 入库日期 datetime, 入库数量 FLOAT, "
                     "入库单价 FLOAT, 合计 FLOAT, 已付金额 FLOAT, 欠款金额 FLOAT, 供货商 varchar(50), "
                     "入库人 varchar(50), 仓库 varchar(50), 单据号 varchar(50), 备注 memo, 是否还款 bit)"));
  // The recursive CTE counts x from 1 up to `lines` (the first bound value), and every column is
  // built from x by remainders, so codes and names repeat every 5000 lines. For example, x = 5001
  // gives code C1, date 2019-01-01 plus 1401 days, quantity 7, price 0.25 and total 1.75.
  conn.executeNative(
      QStringLiteral(
          "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n LIMIT ?) "
          "INSERT INTO ypRk (商品大类, 商品名称, 商品规格, 商品编码, 入库日期, 入库数量, 入库单价, 合计, "
          "已付金额, 欠款金额, "
          "供货商, 入库人, 仓库, 单据号, 备注, 是否还款) "
          "SELECT '类别' || (x % 40), ? || (x % 5000), '规格' || (x % 7), 'C' || (x % 5000), "
          "date('2019-01-01', '+' || (x % 1800) || ' days'), x % 9 + 1, (x % 500) / 4.0, (x % 9 + 1) * (x % "
          "500) / 4.0, "
          "(x % 9 + 1) * (x % 500) / 4.0, 0, '供货商' || (x % 100), '员工' || (x % 10), '仓库' || (x % 10), "
          "'2019010100' || (x % 1000), '', x % 2 FROM n"),
      {lines, productName});
}

void openWithIndexes(db::Connection& conn, const QString& folder) {
  conn.setDatabasePath(databaseFileIn(folder));
  analysis::EnsureAnalysisIndexes(conn);
}

qint64 stepEveryCell(const QString& path, const QString& sql, const db::Params& params) {
  sqlite3* handle = nullptr;
  // Opens a separate read-only handle, so the reads bypass db::Connection and its query layer.
  sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* stmt = nullptr;
  const QByteArray text = sql.toUtf8();
  if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK)
    throw std::runtime_error(sqlite3_errmsg(handle));
  for (int i = 0; i < params.size(); ++i) {
    const QByteArray v = params[i].toString().toUtf8();
    sqlite3_bind_text(stmt, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
  }
  qint64 rows = 0;
  size_t bytes = 0;
  double sink = 0;
  // Each cell is read according to its type so that sqlite has to produce the value: numbers are
  // added into sink, and text lengths into bytes.
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    ++rows;
    const int n = sqlite3_column_count(stmt);
    for (int c = 0; c < n; ++c) {
      switch (sqlite3_column_type(stmt, c)) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
          sink += sqlite3_column_double(stmt, c);
          break;
        case SQLITE_TEXT:
          bytes += size_t(sqlite3_column_bytes(stmt, c));
          sqlite3_column_text(stmt, c);
          break;
        default:
          break;
      }
    }
  }
  sqlite3_finalize(stmt);
  sqlite3_close(handle);
  if (sink < 0 && bytes == 0) std::printf(" ");  // keeps the reads from being optimised away
  return rows;
}

int reportFailure() {
  try {
    // A bare rethrow outside exception handling calls std::terminate.
    throw;
  } catch (const db::Error& e) {
    std::fprintf(stderr, "database error: %s\n", qPrintable(e.message()));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "failed\n");
  }
  return 1;
}

double millisecondsOf(const std::function<void()>& step) {
  QElapsedTimer clock;
  clock.start();
  step();
  return double(clock.nsecsElapsed()) / 1e6;
}

double peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives megabytes.
  return double(usage.ru_maxrss) / 1024.0;
}

Timings summarize(std::vector<double> ms) {
  if (ms.empty()) return {};
  std::sort(ms.begin(), ms.end());
  // With 7 runs, the median is index 3 and the p95 is index 6, the largest. With 1000 products the
  // p95 is index 950. An empty list gives zeroed Timings.
  return {ms[ms.size() / 2], ms[ms.size() * 95 / 100], ms.front(), ms.back(), ms.size()};
}

std::vector<double> repeat(int runs, const std::function<void()>& step) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) ms.push_back(millisecondsOf(step));
  return ms;
}

}  // namespace benchgen
