// Opening a big goods-lines list through db::Query.
//   bench_bench_query_open [rows]      (default 1,000,000)
// Makes a table shaped like the goods-in lines in a temporary folder, fills it with
// short Chinese texts, then times Query::open of "select * from t", the in-memory sorts,
// and the same SELECT stepped straight through sqlite3 for reference.

#include <sqlite3.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace {

// Returns the process's peak resident size in kB from its VmHWM line, or -1 when the file cannot
// be opened or the line is not found.
long peakRssKb() {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  long kb = -1;
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
  std::fclose(f);
  return kb;
}

// A rows or bytes value of -1 leaves that field out of the printed line.
void report(const char* what, double seconds, long long rows = -1, long long bytes = -1) {
  std::printf("%-34s %8.3f s", what, seconds);
  if (rows >= 0) std::printf("  rows %lld", rows);
  if (bytes >= 0) std::printf("  memoryBytes %.1f MB", double(bytes) / 1048576.0);
  std::printf("  peak RSS %.1f MB\n", double(peakRssKb()) / 1024.0);
  std::fflush(stdout);
}

void bindText(sqlite3_stmt* st, int i, const std::string& s) {
  // SQLITE_TRANSIENT makes sqlite take its own copy, needed because callers pass temporaries such
  // as a name joined with a number, which are gone once the call returns.
  sqlite3_bind_text(st, i, s.data(), int(s.size()), SQLITE_TRANSIENT);
}

void fill(db::Connection& conn, long long rows) {
  conn.execute(QStringLiteral(
      "create table t (ID counter primary key, 商品大类 varchar(30), 商品名称 varchar(30), "
      "商品规格 varchar(30), 商品编码 varchar(30), 入库单价 FLOAT, 入库数量 FLOAT, 合计 double, "
      "已付金额 double, 欠款金额 double, 供货商 varchar(20), 入库人 varchar(20), 入库日期 datetime, "
      "仓库 varchar(20), 是否还款 bit, 备注 varchar(50), 单据号 varchar(20))"));
  const std::vector<std::string> classes = {"饮料",   "零食", "日用品", "粮油",
                                            "调味品", "文具", "烟酒",   "冷冻食品"};
  const std::vector<std::string> names = {"矿泉水", "绿茶",   "可乐", "薯片",   "饼干",   "洗衣粉", "牙膏",
                                          "大米",   "花生油", "酱油", "香醋",   "铅笔",   "笔记本", "白酒",
                                          "啤酒",   "水饺",   "汤圆", "方便面", "火腿肠", "纸巾"};
  const std::vector<std::string> specs = {"500ml", "1.5L", "250g", "5kg", "12支装", "大号", "", "箱装24瓶"};
  const std::vector<std::string> suppliers = {"华南商贸", "鑫达批发", "东方食品", "万家供应链",
                                              "永兴副食", "金牛日化", "宏发粮油", "顺通物流"};
  const std::vector<std::string> clerks = {"张三", "李四", "王五", "赵六", "admin"};
  const std::vector<std::string> stores = {"总仓库", "城东分店", "城西分店", "开发区仓库"};
  const std::vector<std::string> remarks = {"", "", "", "月底结清", "赠品两件", "退货重入", "促销价"};
  // A fixed seed gives the same rows on every run, so timings from separate runs are comparable.
  std::mt19937 rng(42);
  sqlite3* h = conn.handle();
  // All inserts run in one transaction committed at the end, instead of sqlite committing each
  // insert on its own.
  db::Transaction tx(conn);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(
      h,
      "INSERT INTO t (商品大类, 商品名称, 商品规格, 商品编码, 入库单价, 入库数量, 合计, 已付金额, "
      "欠款金额, 供货商, 入库人, 入库日期, 仓库, 是否还款, 备注, 单据号) "
      "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
      -1, &st, nullptr);
  for (long long i = 0; i < rows; ++i) {
    // One product number picks class, name, spec and code, so a product always has the same texts:
    // 1234 gives 日用品, 啤酒61, 500ml and SP101234.
    const int product = int(rng() % 3000);
    // Prices run from 1.00 to 200.99, quantities from 1 to 50.
    const double price = double(100 + rng() % 20000) / 100.0;
    const double qty = double(1 + rng() % 50);
    const double total = price * qty;
    // One line in four owes half its total; the paid amount is always total minus owed.
    const double owed = (rng() % 4 == 0) ? total / 2 : 0;
    const int day = int(rng() % 3650);
    char date[32];
    // Day 400 gives year 2016, month 1 + (35 / 31) % 12 = 2 and day 1 + 400 % 28 = 9, so
    // 2016-02-09; capping days at 28 keeps every date valid.
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", 2015 + day / 365, 1 + (day % 365) / 31 % 12,
                  1 + day % 28);
    bindText(st, 1, classes[size_t(product) % classes.size()]);
    bindText(st, 2, names[size_t(product) % names.size()] + std::to_string(product / 20));
    bindText(st, 3, specs[size_t(product / 7) % specs.size()]);
    bindText(st, 4, "SP" + std::to_string(100000 + product));
    sqlite3_bind_double(st, 5, price);
    sqlite3_bind_double(st, 6, qty);
    sqlite3_bind_double(st, 7, total);
    sqlite3_bind_double(st, 8, total - owed);
    sqlite3_bind_double(st, 9, owed);
    bindText(st, 10, suppliers[rng() % suppliers.size()]);
    bindText(st, 11, clerks[rng() % clerks.size()]);
    bindText(st, 12, date);
    bindText(st, 13, stores[rng() % stores.size()]);
    // One line in ten is marked repaid.
    sqlite3_bind_int(st, 14, rng() % 10 == 0 ? 1 : 0);
    bindText(st, 15, remarks[rng() % remarks.size()]);
    // Five consecutive lines share a sheet number: rows 0 to 4 get RK20150000.
    bindText(st, 16, "RK" + std::to_string(20150000 + i / 5));
    sqlite3_step(st);
    // Reset lets the same prepared statement run again with the next row's bindings.
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  tx.commit();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Without an argument one million rows are made.
  const long long rows = argc > 1 ? std::atoll(argv[1]) : 1000000;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("bench.db"));
  {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
  }

  db::Connection conn;
  conn.setDatabasePath(path);
  QElapsedTimer timer;
  timer.start();
  fill(conn, rows);
  report("fill table", timer.elapsed() / 1000.0, rows);

  {
    timer.start();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(conn.handle(), "select * from t", -1, &st, nullptr);
    long long n = 0, bytes = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(st); ++c)
        if (sqlite3_column_type(st, c) == SQLITE_TEXT) bytes += sqlite3_column_bytes(st, c);
      ++n;
    }
    sqlite3_finalize(st);
    report("sqlite3 step select * (reference)", timer.elapsed() / 1000.0, n);
  }

  db::Query q(&conn);
  timer.start();
  q.open(QStringLiteral("select * from t"));
  report("Query::open select *", timer.elapsed() / 1000.0, q.recordCount(), (long long)q.memoryBytes());

  timer.start();
  q.sort(QStringLiteral("商品名称"));
  report("sort by text 商品名称", timer.elapsed() / 1000.0);
  timer.start();
  q.sort(QStringLiteral("单据号 DESC"));
  report("sort by text 单据号 DESC (distinct)", timer.elapsed() / 1000.0);
  timer.start();
  q.sort(QStringLiteral("合计 DESC"));
  report("sort by number 合计 DESC", timer.elapsed() / 1000.0);
  timer.start();
  // An empty sort key returns the rows to the order the SELECT gave.
  q.sort(QString());
  report("sort back to SQL order", timer.elapsed() / 1000.0);

  timer.start();
  // Refresh is timed with its row count and memory, so it compares with the first open above.
  q.refresh();
  report("refresh", timer.elapsed() / 1000.0, q.recordCount(), (long long)q.memoryBytes());
  return 0;
}
