// The commission statement: each basis times the rate, the clerks of the sales and of
// the repayment journal, the warehouse that the sales honour and the repayments ignore,
// the rate text, and the titles.

#include <QTest>
#include <algorithm>

#include "analysis_fixture.h"
#include "stock/commission.h"

using namespace fixture;
using commission::Basis;

// This declaration lets Basis be a QTest data column and be read back with QFETCH in bases.
Q_DECLARE_METATYPE(commission::Basis)

namespace {

// Inserts one ypck sale line. Paid and clerk are QVariants, so a default-constructed one stores
// NULL. The default date, 2024-03-10, falls inside the March period that run asks for.
void sale(db::Connection& conn, const QString& code, double quantity, double total, const QVariant& paid,
          const QVariant& clerk, const QString& warehouse = QStringLiteral("总仓库"),
          const QString& date = QStringLiteral("2024-03-10")) {
  conn.execute(QStringLiteral("INSERT INTO ypck (商品大类, 商品名称, 商品规格, 商品编码, 出库数量, 合计, "
                              "已付金额, 出库日期, 仓库, "
                              "出库人) VALUES ('杯具', '茶杯', '', ?, ?, ?, ?, ?, ?, ?)"),
               {code, quantity, total, paid, date, warehouse, clerk});
}

// Inserts one row into the hkjl repayment journal; the default date, 2024-03-20, falls in March.
void repayment(db::Connection& conn, const QString& clerk, double amount, const QString& kind,
               const QString& date = QStringLiteral("2024-03-20")) {
  conn.execute(QStringLiteral("INSERT INTO hkjl (HKRQ, HKJE, HDLX, JSR) VALUES (?, ?, ?, ?)"),
               {date, amount, kind, clerk});
}

// March 2024:
//   张三  sells 3 A1 (cost 10) for 1234.567, 1000 paid; takes 100.5 in customer repayments
//         (and 50 in April).
//   李四  sells 2 A1 for 50, nothing paid (NULL), in 总仓库; and 1 B2 (bought for 4 in 东仓)
//         for 10 in 东仓.
//   ""    a line without clerk: 1 A1 for 20, all paid.
//   王五  sold nothing; took 200 in customer repayments.
//   赵六  sold nothing; paid a supplier 70.
void addShop(db::Connection& conn) {
  buy(conn, {.code = "A1", .quantity = 10, .total = 100, .date = "2024-03-01"});
  buy(conn, {.code = "B2", .quantity = 1, .total = 4, .date = "2024-03-01", .warehouse = "东仓"});
  sale(conn, "A1", 3, 1234.567, 1000, "张三");
  sale(conn, "A1", 2, 50, QVariant(), "李四");
  sale(conn, "B2", 1, 10, 10, "李四", QStringLiteral("东仓"));
  sale(conn, "A1", 1, 20, 20, QVariant());
  // This April sale lies outside the March period, so 张三's March quantity stays at 3.
  sale(conn, "A1", 1, 500, 500, "张三", QStringLiteral("总仓库"), QStringLiteral("2024-04-01"));
  repayment(conn, "张三", 100.5, QStringLiteral("客户还款"));
  repayment(conn, "张三", 50, QStringLiteral("客户还款"), QStringLiteral("2024-04-02"));
  repayment(conn, "王五", 200, QStringLiteral("客户还款"));
  repayment(conn, "赵六", 70, QStringLiteral("还供货商款"));
  // This user row gives 张三 a name, which figures then expects in the 员工名 column.
  conn.execute(QStringLiteral("insert into userinfo (userId, userPass, userName) values ('zs', '', '张三')"));
}

using Rows = QHash<QString, Row>;

// Runs the statement for March 2024 and keys each row by its 员工 text. A NULL clerk therefore
// becomes the key "", and a second row for the same clerk would replace the first. When order is
// given, it records the rows in the order the query returned them.
Rows run(db::Connection& conn, Basis basis, const QString& warehouse = QStringLiteral("所有仓库"),
         double rate = 0.05, QStringList* order = nullptr) {
  commission::Filters f;
  f.period = month(2024, 3);
  f.warehouse = warehouse;
  f.basis = basis;
  f.rate = rate;
  db::Query q(&conn);
  commission::Open(q, f);
  // qFatal ends the whole test run, because every later column lookup relies on these names.
  if (q.fieldNames() != commission::Columns()) qFatal("columns differ");
  Rows out;
  for (int r = 0; r < q.recordCount(); ++r) {
    Row row;
    for (int c = 0; c < q.fieldCount(); ++c) row.insert(q.fieldNames()[c], q.value(r, c));
    out.insert(row.value(QStringLiteral("员工")).toString(), row);
    if (order) *order << row.value(QStringLiteral("员工")).toString();
  }
  return out;
}

// A cell as text, NULL as "null".
QString cell(const Rows& rows, const QString& clerk, const char* column) {
  const QVariant v = rows.value(clerk).value(QString::fromUtf8(column));
  // 'g' with 12 significant digits prints 1234.567 as written. A clerk missing from the rows also
  // reads "null", since looking up an absent key yields a null QVariant.
  return v.isNull() ? QStringLiteral("null") : QString::number(v.toDouble(), 'g', 12);
}

}  // namespace

class TestCommission : public QObject {
  Q_OBJECT

 private slots:
  void figures() {
    AnalysisDatabase d;
    addShop(d.conn());
    QStringList order;
    const Rows rows = run(d.conn(), Basis::SalesAmount, QStringLiteral("所有仓库"), 0.05, &order);
    QStringList expectedOrder = {"张三", "李四", "", "王五", "赵六"};
    // The expected order is the five clerk keys sorted in descending string order.
    std::sort(expectedOrder.begin(), expectedOrder.end(), std::greater<QString>());
    QCOMPARE(order, expectedOrder);
    QCOMPARE(cell(rows, "张三", "销售数量合计"), QStringLiteral("3"));
    QCOMPARE(cell(rows, "张三", "销售金额合计"), QStringLiteral("1234.567"));
    QCOMPARE(cell(rows, "张三", "已付金额合计"), QStringLiteral("1000"));
    // 1204.567 is 1234.567 minus three units at a cost of 10.
    QCOMPARE(cell(rows, "张三", "员工利润"), QStringLiteral("1204.567"));
    QCOMPARE(cell(rows, "张三", "还款金额"), QStringLiteral("100.5"));
    QCOMPARE(rows.value("张三").value("员工名").toString(), QStringLiteral("张三"));
    QCOMPARE(cell(rows, "李四", "销售金额合计"), QStringLiteral("60"));
    // 李四's NULL-paid line counts for nothing here, so only the 10 from 东仓 remains.
    QCOMPARE(cell(rows, "李四", "已付金额合计"), QStringLiteral("10"));
    // 36 is 60 in sales minus costs of 2 × 10 for A1 and 4 for B2.
    QCOMPARE(cell(rows, "李四", "员工利润"), QStringLiteral("36"));
    QCOMPARE(cell(rows, "李四", "还款金额"), QStringLiteral("null"));
    // A repayment taker who sold nothing: only the repayments.
    QCOMPARE(cell(rows, "王五", "销售金额合计"), QStringLiteral("null"));
    QCOMPARE(cell(rows, "王五", "还款金额"), QStringLiteral("200"));
    // Any repayment kind lists the clerk; only customer repayments count.
    QCOMPARE(cell(rows, "赵六", "还款金额"), QStringLiteral("null"));
    QCOMPARE(cell(rows, "", "销售金额合计"), QStringLiteral("20"));
  }

  void bases_data() {
    QTest::addColumn<Basis>("basis");
    QTest::addColumn<QString>("zhang");
    QTest::addColumn<QString>("li");
    QTest::addColumn<QString>("wang");
    QTest::addColumn<QString>("noClerk");
    // At the default rate of 0.05: 1234.567 × 0.05 = 61.72835, 60 × 0.05 = 3, and 20 × 0.05 = 1.
    QTest::newRow("sales amount") << Basis::SalesAmount << "61.72835"
                                  << "3"
                                  << "null"
                                  << "1";
    QTest::newRow("paid amount") << Basis::PaidAmount << "50"
                                 << "0.5"
                                 << "null"
                                 << "1";
    // Profit times the rate: 1204.567 × 0.05 = 60.22835, 36 × 0.05 = 1.8, and (20 - 10) × 0.05 =
    // 0.5.
    QTest::newRow("profit") << Basis::Profit << "60.22835"
                            << "1.8"
                            << "null"
                            << "0.5";
    // Quantity times the rate: 3 × 0.05 = 0.15 for 张三 and for 李四 (2 + 1 units).
    QTest::newRow("quantity") << Basis::Quantity << "0.15"
                              << "0.15"
                              << "null"
                              << "0.05";
    // Repayments times the rate: 100.5 × 0.05 = 5.025 and 200 × 0.05 = 10. Clerks without
    // repayments read null.
    QTest::newRow("repayments") << Basis::Repayments << "5.025"
                                << "null"
                                << "10"
                                << "null";
  }
  void bases() {
    QFETCH(Basis, basis);
    QFETCH(QString, zhang);
    QFETCH(QString, li);
    QFETCH(QString, wang);
    QFETCH(QString, noClerk);
    AnalysisDatabase d;
    addShop(d.conn());
    const Rows rows = run(d.conn(), basis);
    QCOMPARE(cell(rows, "张三", "提成金额"), zhang);
    QCOMPARE(cell(rows, "李四", "提成金额"), li);
    QCOMPARE(cell(rows, "王五", "提成金额"), wang);
    QCOMPARE(cell(rows, "", "提成金额"), noClerk);
  }

  // The sales honour the warehouse; the repayments do not.
  void warehouse() {
    AnalysisDatabase d;
    addShop(d.conn());
    Rows rows = run(d.conn(), Basis::SalesAmount, QStringLiteral("东仓"));
    // For 东仓 the four keys are 李四 from sales and 张三, 王五 and 赵六 from the journal. The clerkless
    // line was sold only in 总仓库, so it drops out.
    QCOMPARE(rows.keys().size(), 4);
    QCOMPARE(cell(rows, "李四", "销售金额合计"), QStringLiteral("10"));
    // 6 is 10 in sales minus the cost of 4 for B2.
    QCOMPARE(cell(rows, "李四", "员工利润"), QStringLiteral("6"));
    QCOMPARE(cell(rows, "张三", "销售金额合计"), QStringLiteral("null"));
    QCOMPARE(cell(rows, "张三", "还款金额"), QStringLiteral("100.5"));
    rows = run(d.conn(), Basis::SalesAmount, QStringLiteral("总仓库"));
    QCOMPARE(cell(rows, "李四", "销售金额合计"), QStringLiteral("50"));
    // When a clerk has sales but only NULL paid amounts, the paid total reads 0 here, not null.
    QCOMPARE(cell(rows, "李四", "已付金额合计"), QStringLiteral("0"));
    // An empty warehouse name matches no sales, yet the repayments are still listed.
    rows = run(d.conn(), Basis::SalesAmount, QString());
    QCOMPARE(cell(rows, "李四", "销售金额合计"), QStringLiteral("null"));
    QCOMPARE(cell(rows, "王五", "还款金额"), QStringLiteral("200"));
  }

  void rateText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("rate");
    QTest::newRow("plain") << "0.05" << true << 0.05;
    QTest::newRow("blanks") << " 0.1 " << true << 0.1;
    // A full-width point, and full-width digits in the last row, parse like their plain forms. A
    // comma, a quote, nan and inf are all refused.
    QTest::newRow("full-width point") << "0。05" << true << 0.05;
    QTest::newRow("quote") << "0.05'" << false << 0.0;
    QTest::newRow("decimal comma") << "0,05" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("letters") << "abc" << false << 0.0;
    QTest::newRow("point") << "." << false << 0.0;
    QTest::newRow("not a number") << "nan" << false << 0.0;
    QTest::newRow("infinite") << "inf" << false << 0.0;
    QTest::newRow("full-width digits") << "０.０５" << true << 0.05;
  }
  void rateText() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(double, rate);
    const std::optional<double> parsed = commission::ParseRate(text);
    QCOMPARE(parsed.has_value(), valid);
    if (valid) QCOMPARE(*parsed, rate);
  }

  void titles() {
    // Only some column titles get the period prefix: 员工利润 is renamed, and the basis appears only
    // in the 提成金额 title.
    QCOMPARE(commission::TableTitle("3月"), QStringLiteral("3月员工销售业绩提成表"));
    QCOMPARE(commission::ColumnTitle("销售金额合计", "3月", Basis::Profit),
             QStringLiteral("3月销售金额合计"));
    QCOMPARE(commission::ColumnTitle("员工利润", "3月", Basis::Profit), QStringLiteral("3月员工业绩(利润)"));
    QCOMPARE(commission::ColumnTitle("提成金额", "3月", Basis::Profit), QStringLiteral("3月按利润提成金额"));
    QCOMPARE(commission::ColumnTitle("员工", "3月", Basis::Profit), QStringLiteral("员工"));
  }
};

QTEST_GUILESS_MAIN(TestCommission)
#include "test_commission.moc"
