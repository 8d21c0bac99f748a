/*
 * Builds a benchmark database in a fresh folder. generate() points the program's home at the
 * folder and lets the program's own preparation create the file. It then fills users, warehouses,
 * partners, purchase and sales lines and transfers inside one transaction, with every value drawn
 * from one seeded Random. BatchInsert packs rows into multi-row INSERT statements. Small lambdas
 * pick a warehouse and a product under the even, skewed or best-seller spread. After the commit
 * the analysis indexes are optionally made, the connection is closed and reset, and the path, size
 * and elapsed seconds are returned.
 */
#include "gen/generator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>
#include <vector>

#include "core/database.h"
#include "core/dataconn.h"
#include "platform/db/connection.h"
#include "platform/db/dates.h"
#include "stock/indexes.h"

namespace benchgen {
namespace {

// The values copied into every line of one product; cost prices purchase lines and transfers,
// price prices sales lines.
struct Product {
  QString kind, name, spec, code;
  double cost = 0;   // purchase price
  double price = 0;  // sales price
};

// One mt19937_64 stream feeds every draw in generate(), so the order of calls fixes the output:
// adding, removing or reordering a draw changes every row written after it.
class Random {
 public:
  explicit Random(quint64 seed) : engine_(seed) {}
  // Both bounds are inclusive, so between(1, 40) can return 40.
  int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }
  // The real distribution is half-open: real(0, 1) lies in [0, 1), so chance(0) is never true and
  // chance(1) always is.
  double real(double low, double high) { return std::uniform_real_distribution<double>(low, high)(engine_); }
  bool chance(double p) { return real(0, 1) < p; }
  template <typename T>
  const T& pick(const std::vector<T>& v) {
    // Needs a non-empty vector; each element is equally likely.
    return v[size_t(between(0, int(v.size()) - 1))];
  }

 private:
  std::mt19937_64 engine_;
};

// Rounds to two decimals, e.g. 3.14159 → 314.159 → 314 → 3.14.
double cents(double x) { return std::round(x * 100) / 100; }

// Rows are written many to one INSERT, so one prepared statement carries a few
// hundred rows of bound values; everything runs in the caller's transaction.
// flush() writes what is left.
class BatchInsert {
 public:
  // With 5 columns and the default 200 rows per statement, one full statement binds 1000 values.
  BatchInsert(db::Connection& conn, const QString& table, const QStringList& columns,
              int rowsPerStatement = 200)
      : conn_(conn),
        head_(QStringLiteral("insert into %1 (%2) values ").arg(table, columns.join(u','))),
        width_(int(columns.size())),
        perStatement_(rowsPerStatement) {
    // rowMarks_ is one row's placeholder group, e.g. "(?,?,?)" for three columns.
    QStringList marks;
    for (int i = 0; i < width_; ++i) marks << QStringLiteral("?");
    rowMarks_ = u'(' + marks.join(u',') + u')';
    // Room for one full statement's values, so appending never reallocates.
    params_.reserve(width_ * perStatement_);
  }
  // Throws std::logic_error before anything is appended when the count differs from the columns. A
  // full batch is written at once; callers must still call flush() for the rest.
  void add(std::initializer_list<QVariant> values) {
    if (int(values.size()) != width_) throw std::logic_error("wrong number of values");
    for (const QVariant& v : values) params_.append(v);
    if (++pending_ == perStatement_) flush();
  }

  // Sends one statement with exactly the pending rows. Clearing afterwards makes the next batch
  // bind from its first parameter again.
  void flush() {
    if (pending_ == 0) return;
    QString& sql = sqlFor(pending_);
    conn_.executeNative(sql, params_);
    params_.clear();
    pending_ = 0;
  }

 private:
  // The full-size text is built once and cached in full_; a shorter count is rebuilt into
  // partial_. For example, 450 rows at 200 per statement run the cached text twice, then one
  // 50-row statement. The returned reference stays valid until the next call.
  QString& sqlFor(int rows) {
    if (rows == perStatement_ && !full_.isEmpty()) return full_;
    QStringList all;
    for (int i = 0; i < rows; ++i) all << rowMarks_;
    QString sql = head_ + all.join(u',');
    if (rows == perStatement_) return full_ = sql;
    return partial_ = sql;
  }

  // A reference: a BatchInsert must not outlive its connection.
  db::Connection& conn_;
  QString head_, rowMarks_, full_, partial_;
  int width_;
  int perStatement_;
  int pending_ = 0;
  db::Params params_;
};

// Product i gets kind i modulo the list size, so kinds take turns across the products.
const std::vector<QString> kKinds = {
    "饮料", "零食",     "粮油",     "调味品", "日化", "洗护",     "文具",     "办公用品",
    "五金", "电工",     "厨具",     "餐具",   "家纺", "服装",     "鞋帽",     "箱包",
    "玩具", "母婴",     "保健品",   "茶叶",   "酒水", "乳制品",   "冷冻食品", "干货",
    "水果", "蔬菜",     "肉类",     "水产",   "烟草", "家电配件", "数码配件", "汽车用品",
    "园艺", "宠物用品", "体育用品", "乐器",   "图书", "药品",     "化妆品",   "清洁用品"};
const std::vector<QString> kSpecs = {"500ml",  "1L",   "250g", "500g", "1kg",  "5kg",  "12支/盒", "24瓶/箱",
                                     "6罐/组", "大号", "中号", "小号", "红色", "蓝色", "A4",      "10只装"};
// The skewed shop: regular customers beside the walk-in name, and the shares.
constexpr int kRegularCustomers = 36;
constexpr double kWalkInShare = 0.7;          // of the sales documents and records
constexpr double kHotProductShare = 0.8;      // of the lines, on the first fifth of the products
constexpr double kBestSellerShare = 1.0 / 3;  // of the lines, on the best seller
constexpr double kBestSellerWalkInShare = 0.5;
constexpr int kBusyWarehouses = 3;  // 总仓库 and the first two of ckxx
constexpr double kBusyShare = 0.9;
// Added as a partner only in the skewed and best-seller modes, and never put into `customers`.
const QString kWalkIn = QStringLiteral("零售散客");

// Names of the first ten ckxx rows; further rows get numbered names.
const std::vector<QString> kWarehouseNames = {"东城仓库", "西城仓库", "南区仓库", "北区仓库", "开发区仓库",
                                              "城南门市", "城北门市", "批发部",   "零售部",   "网店仓"};

}  // namespace

Summary generate(const QString& folder, const Options& o) {
  QElapsedTimer clock;
  clock.start();
  // Best-seller mode also narrows customers and warehouses, exactly as skewed mode does.
  const bool busyFew = o.skewed || o.bestSeller;  // a few customers and warehouses carry most
  // Either database file name already present stops the run, so rows are never added to an
  // existing file.
  if (!QDir().mkpath(folder)) throw std::runtime_error("cannot create the folder");
  const QString absolute = QDir(folder).absolutePath();
  if (QFileInfo::exists(QDir(absolute).filePath(QString::fromLatin1(kDatabaseFileName))) ||
      QFileInfo::exists(QDir(absolute).filePath(QString::fromLatin1(kLegacyFileName))))
    throw std::runtime_error("the folder already holds a database file");
  // Set before resetFrmdataconn() and PrepareDatabase() so that the new file is created in this
  // folder. The variables stay set for the rest of the process.
  qputenv("TALLYWICK_HOME", absolute.toUtf8());
  qputenv("TALLYWICK_AUTO_ANSWER", "yes");  // no message box in a benchmark

  resetFrmdataconn();
  PrepareDatabase();  // a new file: CreateAllTables
  db::Connection& conn = Frmdataconn->adoConn;
  // A negative cache size counts KiB: -262144 is 256 MiB of page cache for the bulk inserts.
  conn.executeNative(QStringLiteral("PRAGMA cache_size=-262144"));

  Random rnd(o.seed);
  // Every insert up to tx.commit() runs in this transaction, as BatchInsert expects.
  db::Transaction tx(conn);

  // Users.
  std::vector<QString> clerks;
  {
    // Every user gets the same password; only the first three get statright and only the first
    // five khglright.
    BatchInsert users(
        conn, "userinfo",
        {"userId", "userPass", "userName", "rkright", "ckright", "kcright", "statright", "khglright"});
    for (int i = 1; i <= o.users; ++i) {
      // Zero-padded to two digits: i = 7 gives "员工07".
      const QString name = QStringLiteral("员工%1").arg(i, 2, 10, QLatin1Char('0'));
      clerks.push_back(name);
      users.add({QStringLiteral("user%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("123"), name, 1, 1,
                 1, i <= 3 ? 1 : 0, i <= 5 ? 1 : 0});
    }
    users.flush();
  }

  // Warehouses: the main one is implicit, the others are rows of ckxx.
  std::vector<QString> warehouses = {QStringLiteral("总仓库")};
  {
    BatchInsert ckxx(conn, "ckxx", {"仓库名称", "负责人", "联系电话", "仓库地址", "默认仓库"});
    // Only the first row is marked as the default warehouse.
    for (int i = 0; i < o.warehouses; ++i) {
      const QString name =
          i < int(kWarehouseNames.size()) ? kWarehouseNames[size_t(i)] : QStringLiteral("分仓%1").arg(i + 1);
      warehouses.push_back(name);
      // rnd.pick(clerks) needs at least one user.
      ckxx.add({name, rnd.pick(clerks), QStringLiteral("0571-8%1").arg(rnd.between(1000000, 9999999)),
                QStringLiteral("工业路%1号").arg(i + 1), i == 0 ? 1 : 0});
    }
    ckxx.flush();
  }
  // Most goods move through the main warehouse; in a skewed shop through three.
  auto warehouse = [&] {
    // In busy mode 90 % of picks go to the first three names and the rest spread over all of them.
    // With 11 warehouses each busy one gets 0.9/3 + 0.1/11 ≈ 0.31 of the picks.
    if (busyFew) {
      // The min keeps this valid with fewer than three warehouses: with one ckxx row, busy is 2.
      const int busy = std::min(kBusyWarehouses, int(warehouses.size()));
      return rnd.chance(kBusyShare) ? warehouses[size_t(rnd.between(0, busy - 1))] : rnd.pick(warehouses);
    }
    // With the default 10 ckxx rows, 总仓库 gets 0.4 + 0.6/11 ≈ 0.45 of the picks.
    return rnd.chance(0.4) ? warehouses.front() : rnd.pick(warehouses);
  };

  // Partners.
  std::vector<QString> customers, suppliers;
  {
    // Customers (Peotype "1") and suppliers (Peotype "2") share this table.
    BatchInsert khghs(conn, "KhGHS",
                      {"Peocode", "PeoTel", "PeoContPeoname", "PeoCompanyname", "PeoAddr", "Peomobil",
                       "Peoywy", "仓库", "PeoDXTX", "Peotype"});
    // Elements of a braced list are evaluated left to right, so the five draws and warehouse()
    // always happen in the same order.
    auto addPartner = [&](const QString& code, const char* type) {
      khghs.add({code, QStringLiteral("0571-8%1").arg(rnd.between(1000000, 9999999)),
                 QStringLiteral("联系人"), code + QStringLiteral("有限公司"),
                 QStringLiteral("人民路%1号").arg(rnd.between(1, 999)),
                 QStringLiteral("13%1").arg(rnd.between(100000000, 999999999)), rnd.pick(clerks), warehouse(),
                 rnd.chance(0.3) ? 1 : 0, QString::fromLatin1(type)});
    };
    // In busy mode there are at most 36 regular customers.
    const int customerCount = busyFew ? std::min(o.customers, kRegularCustomers) : o.customers;
    for (int i = 1; i <= customerCount; ++i) {
      customers.push_back(QStringLiteral("客户%1").arg(i, 4, 10, QLatin1Char('0')));
      addPartner(customers.back(), "1");
    }
    // The walk-in name becomes a partner row. Sales lines pick it only through the walk-in share,
    // not through rnd.pick(customers).
    if (busyFew) addPartner(kWalkIn, "1");
    for (int i = 1; i <= o.suppliers; ++i) {
      suppliers.push_back(QStringLiteral("供应商%1").arg(i, 3, 10, QLatin1Char('0')));
      addPartner(suppliers.back(), "2");
    }
    khghs.flush();
  }

  // Products: class, name, spec and a unique code.
  std::vector<Product> products;
  products.reserve(size_t(o.products));
  for (int i = 0; i < o.products; ++i) {
    Product p;
    p.kind = kKinds[size_t(i) % kKinds.size()];
    // The number counts how often the kind has come round: with 40 kinds, i = 45 gives kind 5 and
    // number 2.
    p.name = QStringLiteral("%1%2号").arg(p.kind).arg(i / int(kKinds.size()) + 1);
    p.spec = rnd.pick(kSpecs);
    // "69" plus 100000000 + 7i padded to 11 digits. For i = 3 this is "6900100000021". The step of
    // 7 keeps every code distinct.
    p.code = QStringLiteral("69%1").arg(100000000 + i * 7, 11, 10, QLatin1Char('0'));
    // Evenly spread on a log scale; e^6.2 ≈ 493 is the upper end.
    p.cost = cents(std::exp(rnd.real(0, 6.2)));  // 1 .. 500
    // The sales price is 15 % to 60 % above cost.
    p.price = cents(p.cost * rnd.real(1.15, 1.6));
    products.push_back(p);
  }

  // The product of a line: any, or in a skewed shop mostly one of the first fifth, or
  // with a best seller the first product or one of the others by its rank.
  const int hot = std::max(1, o.products / 5);
  // Entry k-1 holds 1 + 1/2 + … + 1/k.
  std::vector<double> rankWeights;  // cumulative 1/k over the products after the first
  for (int k = 1; k < o.products; ++k)
    rankWeights.push_back((rankWeights.empty() ? 0 : rankWeights.back()) + 1.0 / k);
  auto product = [&]() -> const Product& {
    if (o.bestSeller) {
      // The front check comes first, so rankWeights.back() is never read when the vector is empty
      // (a single product).
      if (o.products == 1 || rnd.chance(kBestSellerShare)) return products.front();
      // r is drawn below the total weight. upper_bound finds the first entry above r; entry j
      // stands for products[j+1] with weight 1/(j+1). With 4 products the weights are 1, 1.5 and
      // 1.833, and r = 1.2 gives entry 1, so products[2]. The min only keeps the index in range.
      const double r = rnd.real(0, rankWeights.back());
      const auto at = std::upper_bound(rankWeights.begin(), rankWeights.end(), r) - rankWeights.begin();
      return products[size_t(std::min<qint64>(at, qint64(rankWeights.size()) - 1) + 1)];
    }
    if (!o.skewed) return rnd.pick(products);
    // The min keeps the cold range non-empty when hot covers every product, e.g. one product gives
    // the range 0..0.
    return rnd.chance(kHotProductShare)
               ? products[size_t(rnd.between(0, hot - 1))]
               : products[size_t(rnd.between(std::min(hot, o.products - 1), o.products - 1))];
  };

  // Day texts of the whole period, in order.
  std::vector<QString> days;
  std::vector<QString> dayKeys;  // yyyymmdd for document numbers
  // Left invalid, the period ends today, so such files differ from day to day.
  const QDate lastDay = o.lastDay.isValid() ? o.lastDay : QDate::currentDate();
  // Each day from the day after lastDay minus `years` up to lastDay, inclusive.
  for (QDate d = lastDay.addYears(-o.years).addDays(1); d <= lastDay; d = d.addDays(1)) {
    days.push_back(db::dateText(d));
    dayKeys.push_back(d.toString(QStringLiteral("yyyyMMdd")));
  }

  // Goods lines in date order: documents of several lines (one partner, warehouse and
  // clerk) and single records; some returns, some lines with an owed amount.
  auto writeLines = [&](bool purchase, qint64 count) {
    // Purchases go to ypRk and sales to ypck, with the column names chosen to match.
    const QString table = purchase ? QStringLiteral("ypRk") : QStringLiteral("ypck");
    BatchInsert lines(conn, table,
                      {"商品大类", "商品名称", "商品规格", "商品编码", purchase ? "入库单价" : "出库单价",
                       purchase ? "入库数量" : "出库数量", "合计", "已付金额", "欠款金额",
                       purchase ? "供货商" : "客户", purchase ? "入库人" : "出库人",
                       purchase ? "入库日期" : "出库日期", "仓库", "是否还款", "备注", "单据号"});
    // A per-day counter of documents, used for the document numbers.
    std::vector<int> perDay(days.size(), 0);
    const std::vector<QString>& partners = purchase ? suppliers : customers;
    qint64 written = 0;
    while (written < count) {
      const size_t day = size_t(double(written) / double(count) * double(days.size()));
      // 70 % of the groups are documents of 2 to 12 lines sharing partner, warehouse, clerk and
      // number; the rest are single lines with an empty number.
      const bool document = rnd.chance(0.7);
      const int size = document ? rnd.between(2, 12) : 1;
      // The return flag covers the whole group: each of its lines gets a negative quantity and
      // owed amount.
      const bool isReturn = rnd.chance(0.03);
      const double walkInShare = o.bestSeller ? kBestSellerWalkInShare : kWalkInShare;
      // Through short-circuiting the walk-in chance is drawn only for sales in a busy mode, so
      // other files keep their sequence of draws.
      const QString partner = !purchase && busyFew && rnd.chance(walkInShare) ? kWalkIn : rnd.pick(partners);
      const QString store = warehouse();
      const QString clerk = rnd.pick(clerks);
      // The day key, then a four-digit count of that day's documents, then a random letter. The
      // third document of a day ends in "0003" plus the letter.
      const QString number = document ? QStringLiteral("%1%2%3")
                                            .arg(dayKeys[day])
                                            .arg(++perDay[day], 4, 10, QLatin1Char('0'))
                                            .arg(QChar(u'A' + rnd.between(0, 25)))
                                      : QString();
      // The group also stops at `count`, so the last document can be cut short.
      for (int k = 0; k < size && written < count; ++k, ++written) {
        const Product& p = product();
        const double unit = purchase ? p.cost : p.price;
        // One line in ten gets a half quantity from 1.5 to 40.5; the rest get whole numbers from 1
        // to 100.
        double quantity = rnd.chance(0.1) ? rnd.between(1, 40) + 0.5 : rnd.between(1, 100);
        if (isReturn) quantity = -quantity;
        const double total = cents(unit * quantity);
        double owed = 0;
        // Total 250.00 with factor 0.4 gives owed 100.00 and paid 150.00.
        if (rnd.chance(0.1)) owed = cents(std::abs(total) * rnd.real(0.1, 1.0));
        if (isReturn) owed = -owed;
        const double paid = cents(total - owed);
        // Only owed lines more than 90 days before the period's last day can be marked repaid.
        const bool repaid = owed != 0 && day + 90 < days.size() && rnd.chance(0.5);
        lines.add({p.kind, p.name, p.spec, p.code, unit, quantity, total, paid, owed, partner, clerk,
                   days[day], store, repaid ? 1 : 0, isReturn ? QStringLiteral("退货") : QString(), number});
      }
    }
    lines.flush();
  };
  // Purchases come first and sales second; both take draws from the same stream.
  writeLines(true, o.purchaseLines);
  writeLines(false, o.salesLines);

  // Transfers between two different warehouses.
  {
    BatchInsert ckdb(conn, "ckdb",
                     {"调出仓库", "调入仓库", "调拨日期", "调拨数量", "调拨单价", "商品大类", "商品名称",
                      "商品规格", "商品编码", "经手人", "备注"});
    for (int i = 0; i < o.transfers; ++i) {
      // Transfers are spread over the days as the lines are. The max only guards the division.
      const size_t day = size_t(double(i) / double(std::max(1, o.transfers)) * double(days.size()));
      const QString from = warehouse();
      // Drawn again until it differs from the source, so it needs at least two warehouse names.
      QString to = rnd.pick(warehouses);
      while (to == from) to = rnd.pick(warehouses);
      const Product& p = product();
      ckdb.add({from, to, days[day], double(rnd.between(1, 50)), p.cost, p.kind, p.name, p.spec, p.code,
                rnd.pick(clerks), QString()});
    }
    ckdb.flush();
  }

  // Committed before the indexes are made, so the indexes are built over the finished data.
  tx.commit();
  // As the program keeps a file it writes: the analysis indexes and the running sums.
  if (o.withAnalysisData) analysis::EnsureAnalysisIndexes(conn);
  // Closing and resetting leave no open connection behind in the program's global state, and the
  // size below is read from the finished file.
  conn.close();
  resetFrmdataconn();

  Summary s;
  s.file = QDir(absolute).filePath(QString::fromLatin1(kDatabaseFileName));
  s.bytes = QFileInfo(s.file).size();
  // The seconds include the file's creation, the commit and the index build.
  s.seconds = double(clock.nsecsElapsed()) / 1e9;
  return s;
}

}  // namespace benchgen
