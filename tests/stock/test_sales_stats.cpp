// The statements of the sales statistics: months and days with zeros, outgoing and
// returned amounts, the parties' shares, and the pickers' texts that match nothing.

#include "analysis_fixture.h"
#include "stock/sales_stats.h"

using fixture::sell;

namespace {

// Sales of 2024 (and one of 2023):
//   01-05 张三 to 王五, 100 in 总仓库
//   03-02 张三 to 王五, 60 in 总仓库
//   03-02 李四 to (no name), 12.5 in 东仓
//   03-20 李四 to 王五, a return of -20 in 总仓库
//   2023-03-01 张三 to 王五, 7 in 总仓库
void addSales(db::Connection& conn) {
  // Only the first two sales fall in January or in March of 2024 at 总仓库. The monthly and party
  // figures below add up from these five lines. For example, March 2024 over all warehouses goes
  // out 60 + 12.5 = 72.5, takes back -20, and nets 52.5.
  sell(conn, {.quantity = 2, .total = 100, .date = "2024-01-05", .party = "王五", .clerk = "张三"});
  // This date carries a time, yet the daily check counts it on 2 March, next to the 12.5 sale of
  // the same day.
  sell(conn, {.quantity = 1, .total = 60, .date = "2024-03-02 10:30:00", .party = "王五", .clerk = "张三"});
  sell(conn, {.quantity = 1,
              .total = 12.5,
              .date = "2024-03-02",
              .warehouse = "东仓",
              .party = "",
              .clerk = "李四"});
  // The negative quantity and total make this a return, which lands in 销售退货金额 as a negative
  // amount.
  sell(conn, {.quantity = -1, .total = -20, .date = "2024-03-20", .party = "王五", .clerk = "李四"});
  // This sale sits in 2023, which keeps the 2024 figures apart from the all-years and 2023 cases.
  sell(conn, {.quantity = 1, .total = 7, .date = "2023-03-01", .party = "王五", .clerk = "张三"});
}

// at() finds the column by its field name, so the checks don't depend on the statement's column
// order.
struct Rows {
  QStringList names;
  QList<QVariantList> rows;
  QVariant at(int row, const QString& field) const { return rows[row][names.indexOf(field)]; }
};

// Opens the statement's SQL with its own parameters and copies every record, value by value, into
// a Rows.
Rows run(db::Connection& conn, const salesstats::Statement& s) {
  db::Query q(&conn);
  q.open(s.sql, s.params);
  Rows out;
  out.names = q.fieldNames();
  for (int r = 0; r < q.recordCount(); ++r) {
    QVariantList row;
    for (int c = 0; c < q.fieldCount(); ++c) row << q.value(r, c);
    out.rows << row;
  }
  return out;
}

}  // namespace

class TestSalesStats : public QObject {
  Q_OBJECT

 private slots:
  // Each row names the year and warehouse pickers, one month, and that month's net, outgoing and
  // returned amounts. For example, 总仓库 in March has 60 out and -20 back, so it nets 40. A mistyped
  // year or a warehouse name holding a quote still yields twelve zero months.
  void monthly_data() {
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<int>("month");
    QTest::addColumn<double>("net");
    QTest::addColumn<double>("out");
    QTest::addColumn<double>("back");
    QTest::newRow("January") << "2024"
                             << "所有仓库" << 1 << 100.0 << 100.0 << 0.0;
    QTest::newRow("March with a return") << "2024"
                                         << "所有仓库" << 3 << 52.5 << 72.5 << -20.0;
    QTest::newRow("February, no sales") << "2024"
                                        << "所有仓库" << 2 << 0.0 << 0.0 << 0.0;
    QTest::newRow("one warehouse") << "2024"
                                   << "东仓" << 3 << 12.5 << 12.5 << 0.0;
    QTest::newRow("总仓库") << "2024"
                            << "总仓库" << 3 << 40.0 << 60.0 << -20.0;
    QTest::newRow("other year") << "2023"
                                << "所有仓库" << 3 << 7.0 << 7.0 << 0.0;
    QTest::newRow("year without lines") << "2025"
                                        << "所有仓库" << 3 << 0.0 << 0.0 << 0.0;
    QTest::newRow("no year typed") << "20x4"
                                   << "所有仓库" << 1 << 0.0 << 0.0 << 0.0;
    QTest::newRow("a quote in the warehouse") << "2024"
                                              << "O'Neil仓" << 1 << 0.0 << 0.0 << 0.0;
  }
  // Every data row builds its own database and sales, then asks for the whole year's statement.
  void monthly() {
    QFETCH(QString, year);
    QFETCH(QString, warehouse);
    QFETCH(int, month);
    QFETCH(double, net);
    QFETCH(double, out);
    QFETCH(double, back);
    fixture::AnalysisDatabase db;
    addSales(db.conn());
    const Rows r = run(db.conn(), salesstats::MonthlyStatement(year, warehouse));
    QCOMPARE(r.names, (QStringList{"月份", "实际销售金额", "销售出货金额", "销售退货金额"}));
    // Any year gives twelve rows once goods lines exist, even a year without sales; emptyGoodsOut
    // shows the empty table case.
    QCOMPARE(r.rows.size(), 12);
    for (int m = 0; m < 12; ++m) QCOMPARE(r.at(m, "月份").toInt(), m + 1);
    QCOMPARE(r.at(month - 1, "实际销售金额").toDouble(), net);
    QCOMPARE(r.at(month - 1, "销售出货金额").toDouble(), out);
    QCOMPARE(r.at(month - 1, "销售退货金额").toDouble(), back);
  }

  // Amounts of a month are rounded to 2 decimals, of a day to 3; the net is the sum of
  // the rounded parts.
  void rounding() {
    fixture::AnalysisDatabase db;
    sell(db.conn(), {.quantity = 1, .total = 10.1234, .date = "2024-03-02"});
    sell(db.conn(), {.quantity = 1, .total = 0.2, .date = "2024-03-02"});
    sell(db.conn(), {.quantity = -1, .total = -0.1006, .date = "2024-03-02"});
    // The month rounds each part first: out is 10.1234 + 0.2 = 10.3234, giving 10.32, and back is
    // -0.1006, giving -0.1.
    const Rows m = run(db.conn(), salesstats::MonthlyStatement("2024", "所有仓库"));
    QCOMPARE(m.at(2, "销售出货金额").toDouble(), 10.32);
    QCOMPARE(m.at(2, "销售退货金额").toDouble(), -0.1);
    QCOMPARE(m.at(2, "实际销售金额").toDouble(), 10.22);
    // Row 1 is 2 March, since day rows start at day 1. By day the parts round to 10.323 and
    // -0.101, and the net is their sum, 10.222. Rounding the raw net of 10.2228 would give 10.223
    // instead.
    const Rows d = run(db.conn(), salesstats::DailyStatement("2024", "3", "所有仓库"));
    QCOMPARE(d.at(1, "销售出货金额").toDouble(), 10.323);
    QCOMPARE(d.at(1, "销售退货金额").toDouble(), -0.101);
    QCOMPARE(d.at(1, "实际销售金额").toDouble(), 10.222);
  }

  // With no goods lines at all, neither statement yields a row, not even the zero months or days.
  void emptyGoodsOut() {
    fixture::AnalysisDatabase db;
    QCOMPARE(run(db.conn(), salesstats::MonthlyStatement("2024", "所有仓库")).rows.size(), 0);
    QCOMPARE(run(db.conn(), salesstats::DailyStatement("2024", "3", "所有仓库")).rows.size(), 0);
  }

  // The row count follows the calendar. 2100 divides by 100 but not by 400, so its February has 28
  // days. A month outside 1..12, a month that isn't a number, or an empty year gives no rows.
  void days_data() {
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("month");
    QTest::addColumn<int>("days");
    QTest::newRow("leap February") << "2024"
                                   << "2" << 29;
    QTest::newRow("February") << "2023"
                              << "2" << 28;
    QTest::newRow("2100 is no leap year") << "2100"
                                          << "2" << 28;
    QTest::newRow("March") << "2024"
                           << "3" << 31;
    QTest::newRow("April") << "2024"
                           << "4" << 30;
    QTest::newRow("month 13") << "2024"
                              << "13" << 0;
    QTest::newRow("month 0") << "2024"
                             << "0" << 0;
    QTest::newRow("no number") << "2024"
                               << "三" << 0;
    QTest::newRow("no year") << ""
                             << "3" << 0;
  }
  void days() {
    QFETCH(QString, year);
    QFETCH(QString, month);
    QFETCH(int, days);
    fixture::AnalysisDatabase db;
    addSales(db.conn());
    const Rows r = run(db.conn(), salesstats::DailyStatement(year, month, "所有仓库"));
    QCOMPARE(r.rows.size(), days);
    // The last row's 日 equals the count, so the days run from 1 to the month's length.
    if (days) QCOMPARE(r.at(days - 1, "日").toInt(), days);
  }

  void daily() {
    fixture::AnalysisDatabase db;
    addSales(db.conn());
    const Rows r = run(db.conn(), salesstats::DailyStatement("2024", "3", "所有仓库"));
    QCOMPARE(r.names, (QStringList{"日", "实际销售金额", "销售出货金额", "销售退货金额"}));
    // Row index is day minus 1, so 1 is 2 March and 19 is 20 March.
    QCOMPARE(r.at(1, "销售出货金额").toDouble(), 72.5);  // a date with a time counts on its day
    QCOMPARE(r.at(19, "销售退货金额").toDouble(), -20.0);
    QCOMPARE(r.at(19, "实际销售金额").toDouble(), -20.0);
    QCOMPARE(r.at(0, "实际销售金额").toDouble(), 0.0);
    // In 东仓 only the 12.5 sale of 2 March appears; the 20 March return belongs to 总仓库.
    const Rows east = run(db.conn(), salesstats::DailyStatement("2024", "3", "东仓"));
    QCOMPARE(east.at(1, "实际销售金额").toDouble(), 12.5);
    QCOMPARE(east.at(19, "实际销售金额").toDouble(), 0.0);
  }

  // A share is the party's amount over the period's total. For employees in March, 李四 has 12.5 -
  // 20 = -7.5 and the total is 52.5, so 张三's 60 gives 114.29%. For customers of March in all
  // years, the nameless party has 12.5 of 59.5, which gives 21.01%.
  void parties_data() {
    QTest::addColumn<int>("party");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<QStringList>("expected");  // name=amount=share
    // The party kind travels through the data table as an int and is cast back in parties().
    const int employee = int(salesstats::Party::Employee);
    const int customer = int(salesstats::Party::Customer);
    QTest::newRow("employees, March") << employee << "2024"
                                      << "3"
                                      << "所有仓库" << QStringList{"张三=60=114.29%", "李四=-7.5=-14.29%"};
    QTest::newRow("employees, 2024") << employee << "2024"
                                     << "所有月份"
                                     << "所有仓库" << QStringList{"张三=160=104.92%", "李四=-7.5=-4.92%"};
    QTest::newRow("employees, all time") << employee << "所有年"
                                         << "所有月份"
                                         << "所有仓库" << QStringList{"张三=167=104.70%", "李四=-7.5=-4.70%"};
    QTest::newRow("employees, one warehouse") << employee << "2024"
                                              << "3"
                                              << "东仓" << QStringList{"李四=12.5=100.00%"};
    QTest::newRow("customers, March") << customer << "2024"
                                      << "3"
                                      << "所有仓库" << QStringList{"=12.5=23.81%", "王五=40=76.19%"};
    QTest::newRow("customers, a month without sales") << customer << "2024"
                                                      << "2"
                                                      << "所有仓库" << QStringList{};
    QTest::newRow("a month of all years") << customer << "所有年"
                                          << "3"
                                          << "所有仓库" << QStringList{"=12.5=21.01%", "王五=47=78.99%"};
    QTest::newRow("no year typed") << customer << "abc"
                                   << "3"
                                   << "所有仓库" << QStringList{};
  }
  void parties() {
    QFETCH(int, party);
    QFETCH(QString, year);
    QFETCH(QString, month);
    QFETCH(QString, warehouse);
    QFETCH(QStringList, expected);
    fixture::AnalysisDatabase db;
    addSales(db.conn());
    const auto p = salesstats::Party(party);
    const Rows r = run(db.conn(), salesstats::PartyStatement(p, year, month, warehouse));
    // The name column's header depends on the party kind, and the rows are looked up by it.
    const QString name = p == salesstats::Party::Employee ? QStringLiteral("员工") : QStringLiteral("客户");
    QCOMPARE(r.names, (QStringList{name, "销售金额", "所占百分比"}));
    QStringList got;
    // QString::number prints 60 as "60" and -7.5 as "-7.5", while the share column is compared as
    // its own text, such as "114.29%".
    for (int i = 0; i < r.rows.size(); ++i)
      got << r.at(i, name).toString() + "=" + QString::number(r.at(i, "销售金额").toDouble()) + "=" +
                 r.at(i, "所占百分比").toString();
    QCOMPARE(got, expected);
  }

  // A total of 0 over the period makes every share read 100.00%.
  void zeroTotal() {
    fixture::AnalysisDatabase db;
    // 张三's 30 and 李四's -30 make March's total exactly 0.
    sell(db.conn(), {.quantity = 1, .total = 30, .date = "2024-03-02", .clerk = "张三"});
    sell(db.conn(), {.quantity = -1, .total = -30, .date = "2024-03-03", .clerk = "李四"});
    const Rows r =
        run(db.conn(), salesstats::PartyStatement(salesstats::Party::Employee, "2024", "3", "所有仓库"));
    QCOMPARE(r.rows.size(), 2);
    QCOMPARE(r.at(0, "所占百分比").toString(), QStringLiteral("100.00%"));
    QCOMPARE(r.at(1, "所占百分比").toString(), QStringLiteral("100.00%"));
  }

  void titles() {
    using salesstats::Party;
    // Each title is the picker texts with 年 and 月 appended. For 所有年 the suffix still follows,
    // giving 所有年年. Customers get 客户销售统计, where employees get 员工销售成绩统计.
    QCOMPARE(salesstats::MonthlyTitle("2024"), QStringLiteral("2024年各月销售额统计"));
    QCOMPARE(salesstats::DailyTitle("2024", "3"), QStringLiteral("2024年3月各日销售额统计"));
    QCOMPARE(salesstats::PartyTitle(Party::Employee, "2024", "3", "总仓库"),
             QStringLiteral("2024年3月总仓库各员工销售成绩统计"));
    QCOMPARE(salesstats::PartyTitle(Party::Employee, "所有年", "所有月份", "所有仓库"),
             QStringLiteral("所有年年所有月份所有仓库各员工销售成绩统计"));
    QCOMPARE(salesstats::PartyTitle(Party::Customer, "2024", "3", "东仓"),
             QStringLiteral("2024年3月东仓客户销售统计"));
  }
};

QTEST_GUILESS_MAIN(TestSalesStats)
#include "test_sales_stats.moc"
