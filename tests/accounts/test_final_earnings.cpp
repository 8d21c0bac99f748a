// The final-earnings statement on a small fixture with exact figures, period by period.

#include <QTest>

#include "accounts/final_earnings.h"
#include "goods/money.h"
#include "goods/test_rules_fixture.h"
#include "stock/goods_sums.h"
#include "stock/paid_sums.h"

using analysis::Period;
using analysis::PeriodKind;
using fixture::buy;
using fixture::sell;

namespace {

// Amounts written as "经营收入=..., ..." in the shortest form, for readable failures.
QString describe(const finalearnings::Statement& s) {
  QStringList out;
  const QList<qint64> amounts = finalearnings::Amounts(s);
  for (int i = 0; i < amounts.size(); ++i)
    out << finalearnings::ColumnNames().at(i) + u'=' + money::scaledText(amounts.at(i));
  return out.join(QStringLiteral(", "));
}

void book(db::Connection& conn, const QString& date, const QString& activity, double amount,
          const QString& warehouse = QStringLiteral("总仓库")) {
  conn.execute(QStringLiteral("insert into zjsz (日期, 活动名称, 金额, 仓库) values (?, ?, ?, ?)"),
               {date, activity, amount, warehouse});
}

// March 2024 in 总仓库 and 北库, with returns, earlier and later purchases, book rows of
// every category and a product bought only in another warehouse.
void fill(db::Connection& conn) {
  const QString north = QStringLiteral("北库");
  // A1: bought 5 at 10 in March; 4 sold at 15 in March (cost 10, profit 20).
  buy(conn, {.code = QStringLiteral("A1"),
             .quantity = 5,
             .total = 50,
             .paid = 30,
             .owed = 20,
             .date = QStringLiteral("2024-03-02")});
  sell(conn, {.code = QStringLiteral("A1"),
              .quantity = 4,
              .total = 60,
              .paid = 60,
              .date = QStringLiteral("2024-03-05")});
  // B1: bought 2 at 7 in February, 1 at 10 in April; 3 sold at 9.99 in March, one returned.
  // The March purchases do not exist, up to the end of March 2 units cover 2 sold: cost 7,
  // profit 2 x 9.99 - 14 = 5.98.
  buy(conn, {.code = QStringLiteral("B1"),
             .quantity = 2,
             .total = 14,
             .paid = 14,
             .date = QStringLiteral("2024-02-10")});
  buy(conn, {.code = QStringLiteral("B1"),
             .quantity = 1,
             .total = 10,
             .paid = 10,
             .date = QStringLiteral("2024-04-01")});
  sell(conn, {.code = QStringLiteral("B1"),
              .quantity = 3,
              .total = 29.97,
              .paid = 20,
              .owed = 9.97,
              .date = QStringLiteral("2024-03-06")});
  sell(conn, {.code = QStringLiteral("B1"),
              .quantity = -1,
              .total = -9.99,
              .paid = -9.99,
              .date = QStringLiteral("2024-03-20")});
  // C1: bought only in 北库 (3 at 1/3 each: total 1); 2 sold in 总仓库 at 0.5:
  // cost 1/3, profit 1 - 2/3 = 0.333.. -> 0.33.
  buy(conn, {.code = QStringLiteral("C1"),
             .quantity = 3,
             .warehouse = north,
             .total = 1,
             .paid = 1,
             .date = QStringLiteral("2024-01-15")});
  sell(conn, {.code = QStringLiteral("C1"),
              .quantity = 2,
              .total = 1,
              .paid = 1,
              .date = QStringLiteral("2024-03-07")});
  // D1: never bought; 1 sold at 0.125: the whole total is profit, rounded to 2 halves to
  // even: 0.12.
  sell(conn, {.code = QStringLiteral("D1"),
              .quantity = 1,
              .total = 0.125,
              .paid = 0.125,
              .date = QStringLiteral("2024-03-08")});
  // A purchase return of A1 in March in 总仓库, paid back 5.
  buy(conn, {.code = QStringLiteral("A1"),
             .quantity = -1,
             .total = -10,
             .paid = -5,
             .owed = -5,
             .date = QStringLiteral("2024-03-25")});
  // Lines of 北库 in March: they count only for all warehouses.
  sell(conn, {.code = QStringLiteral("C1"),
              .quantity = 1,
              .warehouse = north,
              .total = 2,
              .paid = 2,
              .date = QStringLiteral("2024-03-09")});

  book(conn, QStringLiteral("2024-03-01"), QStringLiteral("经营鼓励资金(经营收入)"), 100.1);
  book(conn, QStringLiteral("2024-03-02"), QStringLiteral("员工工资(经营支出)"), -30.2);
  book(conn, QStringLiteral("2024-03-03"), QStringLiteral("房租(经营支出)"), -0.3);
  book(conn, QStringLiteral("2024-03-04"), QStringLiteral("车辆交通(日常支出)"), -50);
  book(conn, QStringLiteral("2024-03-04"), QStringLiteral("奖金分红收入(日常收入)"), 70);
  book(conn, QStringLiteral("2024-03-04"), QStringLiteral("银行存款(银行存入)"), 500);
  book(conn, QStringLiteral("2024-03-04"), QStringLiteral("银行取款(银行支出)"), -500);
  book(conn, QStringLiteral("2024-04-01"), QStringLiteral("房租(经营支出)"), -1000);
  book(conn, QStringLiteral("2024-03-10"), QStringLiteral("北库收入(经营收入)"), 8, north);
}

// An amount in the goods sums' units, as the statement keeps it before rounding.
qint64 units(double x) { return qint64(std::llround(x * double(goodssums::kUnitsPerOne))); }

}  // namespace

class TestFinalEarnings : public QObject {
  Q_OBJECT
 private slots:
  void statement_data();
  void statement();
  void emptyPeriodIsZeros();
  void productProfit_data();
  void productProfit();
  void costFallsToPurchasesUpToTheEndOfDecember();
  void openedQueryHasOneRow();
  void typedPeriod_data();
  void typedPeriod();
};

void TestFinalEarnings::statement_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("warehouse");
  QTest::addColumn<QString>("expected");
  const int month = int(PeriodKind::Month);

  // 总仓库, March 2024:
  //   经营收入 100.1; 经营支出 30.2 + 0.3 = 30.5;
  //   采购进货 30 (A1); 采购退货 5 (A1 return);
  //   销售出货 60 + 20 + 1 + 0.125 = 81.125; 销售退货 9.99;
  //   商品利润 20 + 5.98 + 0.33 + 0.12 = 26.43.
  QTest::newRow("March, 总仓库") << month << QStringLiteral("总仓库")
                                 << QStringLiteral(
                                        "经营收入=100.1, 经营支出=30.5, 采购进货=30, 采购退货=5, "
                                        "销售出货=81.125, 销售退货=9.99, 商品利润=26.43, 经营利润=96.03, "
                                        "累计收入=186.225, 累计支出=70.49, 最终收益=115.735");
  // All warehouses: the 北库 income 8, its sale of C1 (paid 2) and C1's cost now from
  // all of its purchases (1/3): C1 sold 3 for 3, cost 1, profit 2.
  QTest::newRow("March, 所有仓库") << month << QStringLiteral("所有仓库")
                                   << QStringLiteral(
                                          "经营收入=108.1, 经营支出=30.5, 采购进货=30, 采购退货=5, "
                                          "销售出货=83.125, 销售退货=9.99, 商品利润=28.1, 经营利润=105.7, "
                                          "累计收入=196.225, 累计支出=70.49, 最终收益=125.735");
  // 北库 alone: income 8, sale of C1 1 x 2 with its purchase in January (period set
  // empty, up to the end of March 3 units at 1/3): profit 2 - 1/3 = 1.67. The January
  // purchase is outside March.
  QTest::newRow("March, 北库") << month << QStringLiteral("北库")
                               << QStringLiteral(
                                      "经营收入=8, 经营支出=0, 采购进货=0, 采购退货=0, 销售出货=2, "
                                      "销售退货=0, 商品利润=1.67, 经营利润=9.67, 累计收入=10, 累计支出=0, "
                                      "最终收益=10");
  // All time, 总仓库: A1 period set = all purchases of 总仓库: 4 units at 40 (5 at 50 and
  // the return of 1 at 10): cost 10, profit 20; B1 all purchases 3 at 24 cover 2 sold: cost
  // 8, profit 19.98 - 16 = 3.98; C1 0.33; D1 0.12. Expenses include April's rent.
  QTest::newRow("all time, 总仓库") << int(PeriodKind::AllTime) << QStringLiteral("总仓库")
                                    << QStringLiteral(
                                           "经营收入=100.1, 经营支出=1030.5, 采购进货=54, 采购退货=5, "
                                           "销售出货=81.125, 销售退货=9.99, 商品利润=24.43, "
                                           "经营利润=-905.97, 累计收入=186.225, 累计支出=1094.49, "
                                           "最终收益=-908.265");
}

void TestFinalEarnings::statement() {
  QFETCH(int, kind);
  QFETCH(QString, warehouse);
  QFETCH(QString, expected);
  fixture::RulesDatabase data;
  fill(data.conn());
  finalearnings::Filter f;
  f.period = Period::fromPickers(PeriodKind(kind), {}, QStringLiteral("3"), QStringLiteral("2024"), {}, {});
  f.warehouse = warehouse;
  // From the lines, then from the running sums of the paid amounts: the same figures.
  QCOMPARE(describe(finalearnings::Compute(data.conn(), f)), expected);
  paidsums::Rebuild(data.conn());
  QVERIFY(paidsums::Installed(data.conn()));
  QCOMPARE(describe(finalearnings::Compute(data.conn(), f)), expected);
}

void TestFinalEarnings::emptyPeriodIsZeros() {
  fixture::RulesDatabase data;
  fill(data.conn());
  finalearnings::Filter f;
  f.period = Period::fromPickers(PeriodKind::Month, {}, QStringLiteral("7"), QStringLiteral("2024"), {}, {});
  QCOMPARE(finalearnings::Compute(data.conn(), f), finalearnings::Statement{});
  // A day with nothing, and a month text that is no number.
  f.period = Period::fromPickers(PeriodKind::Day, QDate(2024, 3, 31), {}, {}, {}, {});
  QCOMPARE(finalearnings::Compute(data.conn(), f), finalearnings::Statement{});
  f.period = Period::fromPickers(PeriodKind::Month, {}, QStringLiteral("x"), QStringLiteral("2024"), {}, {});
  QCOMPARE(finalearnings::Compute(data.conn(), f), finalearnings::Statement{});
}

void TestFinalEarnings::productProfit_data() {
  QTest::addColumn<double>("total");
  QTest::addColumn<double>("quantity");
  QTest::addColumn<double>("costAmount");
  QTest::addColumn<double>("costQuantity");
  QTest::addColumn<double>("profit");
  QTest::newRow("plain") << 60.0 << 4.0 << 50.0 << 5.0 << 20.0;
  QTest::newRow("no cost") << 1.005 << 1.0 << 0.0 << 0.0 << 1.0;
  QTest::newRow("half up to even") << 1.015 << 1.0 << 0.0 << 0.0 << 1.02;
  QTest::newRow("thirds") << 1.0 << 2.0 << 1.0 << 3.0 << 0.33;
  QTest::newRow("half after the cost, to even 0") << 2.0 << 2.0 << 0.9975 << 1.0 << 0.0;  // 0.005
  QTest::newRow("half after the cost, up") << 2.0 << 2.0 << 0.9925 << 1.0 << 0.02;        // 0.015
  QTest::newRow("half below") << 0.0 << 1.0 << 0.045 << 1.0 << -0.04;                     // -0.045 -> -0.04
  QTest::newRow("returns only, negative sets") << -20.0 << -2.0 << -30.0 << -3.0 << 0.0;
  // Stored amounts with more than 4 decimals count as stored (0.1 x 100.1499).
  QTest::newRow("total below the cent, no cost") << 10.01499 << 0.1 << 0.0 << 0.0 << 10.01;
  QTest::newRow("cost of 8 decimals") << 5.0 << 0.1 << 10.01499 << 0.1 << -5.01;
}

void TestFinalEarnings::productProfit() {
  QFETCH(double, total);
  QFETCH(double, quantity);
  QFETCH(double, costAmount);
  QFETCH(double, costQuantity);
  QFETCH(double, profit);
  QCOMPARE(
      finalearnings::ProductProfit(units(total), units(quantity), units(costAmount), units(costQuantity)),
      units(profit));
}

void TestFinalEarnings::costFallsToPurchasesUpToTheEndOfDecember() {
  fixture::RulesDatabase data;
  db::Connection& conn = data.conn();
  // 2 bought at 2 in November, 2 at 6 on 31 December, 5 at 100 on 1 January 2025.
  buy(conn, {.quantity = 2, .total = 4, .date = QStringLiteral("2024-11-15")});
  buy(conn, {.quantity = 2, .total = 6, .date = QStringLiteral("2024-12-31")});
  buy(conn, {.quantity = 5, .total = 500, .date = QStringLiteral("2025-01-01")});
  // 3 sold in December for 30: December's 2 do not cover them; up to the end of December
  // 4 at 10 do (not the January line): cost 2.5, profit 22.5.
  sell(conn, {.quantity = 3, .total = 30, .date = QStringLiteral("2024-12-20")});
  finalearnings::Filter f;
  f.period = Period::fromPickers(PeriodKind::Month, {}, QStringLiteral("12"), QStringLiteral("2024"), {}, {});
  QCOMPARE(finalearnings::Compute(conn, f).goodsProfit, units(22.5));
  // 5 sold: all purchases of the warehouse, 9 at 510: 50 - 5 x 56.666.. = -233.33.
  sell(conn, {.quantity = 2, .total = 20, .date = QStringLiteral("2024-12-21")});
  QCOMPARE(finalearnings::Compute(conn, f).goodsProfit, units(-233.33));
  // November: its own purchases cover 1 sold for 100: cost 2.
  sell(conn, {.quantity = 1, .total = 100, .date = QStringLiteral("2024-11-20")});
  f.period.month = 11;
  QCOMPARE(finalearnings::Compute(conn, f).goodsProfit, units(98));
}

void TestFinalEarnings::openedQueryHasOneRow() {
  fixture::RulesDatabase data;
  finalearnings::Statement s;
  s.businessIncome = units(100.1);
  s.sales = units(0.3);
  s.goodsProfit = units(-0.07);
  db::Query q(&data.conn());
  finalearnings::Open(q, s);
  QCOMPARE(q.recordCount(), 1);
  QCOMPARE(q.fieldNames(), finalearnings::ColumnNames());
  QCOMPARE(q.field(QStringLiteral("经营利润")).asString(), QStringLiteral("100.03"));
  QCOMPARE(q.field(QStringLiteral("最终收益")).asString(), QStringLiteral("100.4"));
}

// A month or year typed into the period boxes that isn't one is refused.
void TestFinalEarnings::typedPeriod_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("monthOrYear");
  QTest::addColumn<QString>("yearOfMonth");
  QTest::addColumn<QString>("refusal");
  const int month = int(analysis::PeriodKind::Month);
  const int year = int(analysis::PeriodKind::Year);
  const QString badMonth = QStringLiteral("月份输入有误,应为1到12的数字！");
  const QString badYear = QStringLiteral("年份输入有误,应为四位数字！");
  QTest::newRow("month") << month << "3"
                         << "2024"
                         << "";
  QTest::newRow("December") << month << "12"
                            << "2024"
                            << "";
  QTest::newRow("full-width digits") << month << "１２"
                                     << "２０２４"
                                     << "";
  QTest::newRow("month 13") << month << "13"
                            << "2024" << badMonth;
  QTest::newRow("month 0") << month << "0"
                           << "2024" << badMonth;
  QTest::newRow("month negative") << month << "-1"
                                  << "2024" << badMonth;
  QTest::newRow("month empty") << month << ""
                               << "2024" << badMonth;
  QTest::newRow("month point") << month << "."
                               << "2024" << badMonth;
  QTest::newRow("month not whole") << month << "3.5"
                                   << "2024" << badMonth;
  QTest::newRow("month letters") << month << "abc"
                                 << "2024" << badMonth;
  QTest::newRow("year of the month letters") << month << "3"
                                             << "abc" << badYear;
  QTest::newRow("year") << year << "2024"
                        << ""
                        << "";
  QTest::newRow("year letters") << year << "abc"
                                << "" << badYear;
  QTest::newRow("year empty") << year << ""
                              << "" << badYear;
  QTest::newRow("year too short") << year << "24"
                                  << "" << badYear;
  QTest::newRow("year too long") << year << "20245"
                                 << "" << badYear;
  QTest::newRow("other kinds pass") << int(analysis::PeriodKind::AllTime) << "abc"
                                    << "abc"
                                    << "";
}

void TestFinalEarnings::typedPeriod() {
  QFETCH(int, kind);
  QFETCH(QString, monthOrYear);
  QFETCH(QString, yearOfMonth);
  QFETCH(QString, refusal);
  QCOMPARE(
      finalearnings::PeriodRefusal(analysis::PeriodKind(kind), monthOrYear, yearOfMonth).value_or(QString()),
      refusal);
}

QTEST_GUILESS_MAIN(TestFinalEarnings)
#include "test_final_earnings.moc"
