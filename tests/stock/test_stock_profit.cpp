// The stock and profit statement on small fixtures: the unit cost at each step of its
// chain, stock, stock value and profit per warehouse and for all, the period end of
// December and of a year, the stock-sign and movement conditions, rounding and titles.
// Figures are checked in both forms of the statement.

#include <QTest>
#include <cmath>

#include "analysis_fixture.h"
#include "stock/goods_sums.h"

using fixture::Line;
using fixture::Transfer;
using stockprofit::Filters;
using stockprofit::Form;

Q_DECLARE_METATYPE(stockprofit::Form)
Q_DECLARE_METATYPE(analysis::Period)

namespace {

bool near(const QVariant& v, double expected) {
  return !v.isNull() && std::abs(v.toDouble() - expected) < 1e-9 * std::max(1.0, std::abs(expected));
}

#define CHECK_FIGURE(row, column, expected)                                                            \
  QVERIFY2(near((row).value(QStringLiteral(column)), (expected)),                                      \
           qPrintable(QStringLiteral("%1 = %2, expected %3")                                           \
                          .arg(QStringLiteral(column), (row).value(QStringLiteral(column)).toString()) \
                          .arg(expected)))

void addFormRows() {
  QTest::addColumn<Form>("form");
  QTest::newRow("fast") << Form::Fast;
  QTest::newRow("reference") << Form::Reference;
}

}  // namespace

class TestStockProfit : public QObject {
  Q_OBJECT

 private slots:
  // Each product lands on one step of the unit cost chain; the period is March 2024,
  // the warehouse 总仓库.
  void unitCostChain_data() { addFormRows(); }
  void unitCostChain() {
    QFETCH(Form, form);
    fixture::AnalysisDatabase db;
    auto& c = db.conn();
    const QString march = QStringLiteral("2024-03-10");
    // 1. The period's purchases cover the period's sales: cost 10.
    fixture::buy(c, {.code = "P1", .quantity = 10, .total = 200, .date = "2024-01-05"});
    fixture::buy(c, {.code = "P1", .quantity = 5, .total = 50, .date = "2024-03-05"});
    fixture::sell(c, {.code = "P1", .quantity = 4, .total = 100, .date = march});
    // 2. Too few in the period (5 for 6 sold): purchases up to the period end, 250 / 15.
    fixture::buy(c, {.code = "P2", .quantity = 10, .total = 200, .date = "2024-01-05"});
    fixture::buy(c, {.code = "P2", .quantity = 5, .total = 50, .date = "2024-03-05"});
    fixture::sell(c, {.code = "P2", .quantity = 6, .total = 150, .date = march});
    // 3. Too few up to the end as well: all purchases of the warehouse, also those after
    //    the period: 260 / 10.
    fixture::buy(c, {.code = "P3", .quantity = 2, .total = 20, .date = "2024-03-01"});
    fixture::buy(c, {.code = "P3", .quantity = 8, .total = 240, .date = "2024-05-01"});
    fixture::sell(c, {.code = "P3", .quantity = 5, .total = 100, .date = march});
    // 3. Only a return in the warehouse: the quotient of the negative sums, 15.
    fixture::buy(c, {.code = "P4", .quantity = -2, .total = -30, .date = "2024-02-01"});
    fixture::sell(c, {.code = "P4", .quantity = 1, .total = 40, .date = march});
    // 4. Bought and returned in full: the warehouse's positive lines, 40 / 4.
    fixture::buy(c, {.code = "P7", .quantity = 4, .total = 40, .date = "2024-01-02"});
    fixture::buy(c, {.code = "P7", .quantity = -4, .total = -40, .date = "2024-01-03"});
    fixture::sell(c, {.code = "P7", .quantity = 1, .total = 25, .date = march});
    // 5. Bought only in another warehouse and sent here: positive lines of all
    //    warehouses, 132 / 10 (the return there is left out).
    fixture::buy(c, {.code = "P5", .quantity = 4, .total = 48, .date = "2024-01-02", .warehouse = "东仓"});
    fixture::buy(c, {.code = "P5", .quantity = 6, .total = 84, .date = "2024-01-03", .warehouse = "东仓"});
    fixture::buy(c, {.code = "P5", .quantity = -1, .total = -50, .date = "2024-01-04", .warehouse = "东仓"});
    fixture::transfer(c, {.code = "P5", .quantity = 3, .from = "东仓", .to = "总仓库", .date = "2024-02-01"});
    fixture::sell(c, {.code = "P5", .quantity = 2, .total = 60, .date = march});
    // 6. Never bought: cost 0, the whole amount is profit.
    fixture::sell(c, {.code = "P6", .quantity = 3, .total = 45, .date = march});

    const auto rows =
        fixture::run(c, fixture::allProducts(QStringLiteral("总仓库"), fixture::month(2024, 3)), form);
    const QList<std::tuple<QString, double, double>> expected = {{"P1", 4 * 10.0, 100 - 40.0},
                                                                 {"P2", 6 * 250.0 / 15, 150 - 100.0},
                                                                 {"P3", 5 * 26.0, 100 - 130.0},
                                                                 {"P4", 15.0, 40 - 15.0},
                                                                 {"P7", 10.0, 25 - 10.0},
                                                                 {"P5", 2 * 13.2, 60 - 26.4},
                                                                 {"P6", 0.0, 45.0}};
    for (const auto& [code, cost, profit] : expected) {
      QVERIFY2(rows.contains(code), qPrintable(code));
      CHECK_FIGURE(rows[code], "销售成本", cost);
      CHECK_FIGURE(rows[code], "利润", profit);
    }
    // P5 stocked only by transfer: its stock is valued at the all-warehouse positive
    // purchase average.
    CHECK_FIGURE(rows["P5"], "仓库库存数", 1.0);
    CHECK_FIGURE(rows["P5"], "仓库库存金额", 13.2);
  }

  // Stock, stock value, cost and profit for one warehouse and for all of them.
  void warehouseAndAll_data() { addFormRows(); }
  void warehouseAndAll() {
    QFETCH(Form, form);
    fixture::AnalysisDatabase db;
    auto& c = db.conn();
    fixture::buy(c, {.code = "P8", .quantity = 10, .total = 100, .date = "2024-01-05"});
    fixture::buy(c, {.code = "P8", .quantity = 10, .total = 300, .date = "2024-01-05", .warehouse = "东仓"});
    fixture::transfer(c, {.code = "P8", .quantity = 4, .from = "总仓库", .to = "东仓", .date = "2024-02-01"});
    fixture::sell(c, {.code = "P8", .quantity = 3, .total = 60, .date = "2024-03-02"});
    fixture::sell(c, {.code = "P8", .quantity = 5, .total = 200, .date = "2024-03-02", .warehouse = "东仓"});
    // Moved only in the other warehouse: empty warehouse sums, zero stock here.
    fixture::buy(c, {.code = "P9", .quantity = 2, .total = 8, .date = "2024-03-02", .warehouse = "东仓"});

    const auto main =
        fixture::run(c, fixture::allProducts(QStringLiteral("总仓库"), fixture::month(2024, 3)), form);
    const fixture::Row& p8 = main["P8"];
    CHECK_FIGURE(p8, "仓库库存数", 3.0);
    CHECK_FIGURE(p8, "仓库库存金额", 30.0);
    CHECK_FIGURE(p8, "仓库销售成本", 30.0);
    CHECK_FIGURE(p8, "仓库利润", 30.0);
    QCOMPARE(p8.value("利润率").toString(), QStringLiteral(" 50%"));
    CHECK_FIGURE(p8, "仓库调出数量", 4.0);
    CHECK_FIGURE(p8, "所有仓库累计库存数", 12.0);
    CHECK_FIGURE(p8, "所有仓库累计库存金额", 240.0);
    CHECK_FIGURE(p8, "累计销售成本", 160.0);
    CHECK_FIGURE(p8, "累计利润", 100.0);
    CHECK_FIGURE(p8, "累计进货数量", 20.0);
    CHECK_FIGURE(p8, "累计出货金额", 260.0);
    QCOMPARE(p8.value("库存数").toInt(), 1);  // without past stock the constant 1
    const fixture::Row& p9 = main["P9"];
    QVERIFY(p9.value("仓库进货数量").isNull());
    QVERIFY(p9.value("利润率").isNull());
    CHECK_FIGURE(p9, "仓库库存数", 0.0);
    CHECK_FIGURE(p9, "所有仓库累计库存数", 2.0);

    const auto east =
        fixture::run(c, fixture::allProducts(QStringLiteral("东仓"), fixture::month(2024, 3)), form);
    CHECK_FIGURE(east["P8"], "仓库库存数", 9.0);
    CHECK_FIGURE(east["P8"], "仓库库存金额", 270.0);
    CHECK_FIGURE(east["P8"], "仓库利润", 50.0);

    // All warehouses: transfers in and out cancel out.
    const auto all =
        fixture::run(c, fixture::allProducts(QStringLiteral("所有仓库"), fixture::month(2024, 3)), form);
    CHECK_FIGURE(all["P8"], "仓库库存数", 12.0);
    CHECK_FIGURE(all["P8"], "仓库库存金额", 240.0);
    CHECK_FIGURE(all["P8"], "仓库利润", 100.0);
    CHECK_FIGURE(all["P8"], "仓库调入数量", 4.0);
    CHECK_FIGURE(all["P8"], "仓库调出数量", 4.0);

    // An empty warehouse text names no warehouse: the warehouse columns stay empty.
    const auto none = fixture::run(c, fixture::allProducts(QString(), fixture::month(2024, 3)), form);
    QVERIFY(none["P8"].value("仓库进货数量").isNull());
    CHECK_FIGURE(none["P8"], "仓库库存数", 0.0);
    CHECK_FIGURE(none["P8"], "所有仓库累计库存数", 12.0);
  }

  // Past stock: up to the first day of January for December, up to the year's end for
  // a year; lines after the end count in the warehouse stock only.
  void periodEndStock_data() {
    QTest::addColumn<Form>("form");
    QTest::addColumn<analysis::Period>("period");
    QTest::addColumn<double>("periodPurchases");
    QTest::addColumn<double>("stockAtEnd");
    QTest::addColumn<double>("valueAtEnd");
    analysis::Period year;
    year.kind = analysis::PeriodKind::Year;
    year.year = 2024;
    for (Form form : {Form::Fast, Form::Reference}) {
      const char* f = form == Form::Fast ? "fast" : "reference";
      // Bought 10 in 2023 for 100, 5 on 2024-12-31 for 75, 7 on 2025-01-01 for 105:
      // all purchases 22 for 280.
      QTest::addRow("december, %s", f) << form << fixture::month(2024, 12) << 5.0 << 10 + 5 - 1 - 2 - 3.0
                                       << std::round(9 * 280.0 / 22 * 100) / 100;
      QTest::addRow("year to date, %s", f)
          << form << year << 5.0 << 9.0 << std::round(9 * 280.0 / 22 * 100) / 100;
    }
  }
  void periodEndStock() {
    QFETCH(Form, form);
    QFETCH(analysis::Period, period);
    QFETCH(double, periodPurchases);
    QFETCH(double, stockAtEnd);
    QFETCH(double, valueAtEnd);
    fixture::AnalysisDatabase db;
    auto& c = db.conn();
    fixture::buy(c, {.quantity = 10, .total = 100, .date = "2023-06-01"});
    fixture::buy(c, {.quantity = 5, .total = 75, .date = "2024-12-31"});
    fixture::buy(c, {.quantity = 7, .total = 105, .date = "2025-01-01"});
    fixture::sell(c, {.quantity = 1, .total = 30, .date = "2024-12-15"});
    fixture::sell(c, {.quantity = 4, .total = 30, .date = "2025-01-01"});
    fixture::transfer(c, {.quantity = 2, .from = "总仓库", .to = "东仓", .date = "2024-12-31"});
    fixture::transfer(c, {.quantity = 3, .from = "总仓库", .to = "东仓", .date = "2024-06-30"});
    Filters f = fixture::allProducts(QStringLiteral("总仓库"), period);
    f.pastStock = true;
    const fixture::Row row = fixture::run(c, f, form)["A1"];
    CHECK_FIGURE(row, "进货数量", periodPurchases);
    CHECK_FIGURE(row, "库存数", stockAtEnd);
    CHECK_FIGURE(row, "库存金额", valueAtEnd);
    CHECK_FIGURE(row, "仓库库存数", 22 - 5 - 5.0);
  }

  // Without the all-products mode only products that moved in the period are listed,
  // unless a stock-sign box is ticked, which makes the period all time.
  void rowConditions_data() {
    QTest::addColumn<Form>("form");
    QTest::addColumn<bool>("above");
    QTest::addColumn<bool>("zero");
    QTest::addColumn<bool>("below");
    QTest::addColumn<QString>("customer");
    QTest::addColumn<QStringList>("codes");
    for (Form form : {Form::Fast, Form::Reference}) {
      const char* f = form == Form::Fast ? "fast" : "reference";
      QTest::addRow("moved in March, %s", f)
          << form << false << false << false << QString() << QStringList{"M1", "M3", "M4"};
      QTest::addRow("sold to a customer, %s", f)
          << form << false << false << false << QStringLiteral("张") << QStringList{"M3", "M4"};
      QTest::addRow("stock above zero, %s", f)
          << form << true << false << false << QString() << QStringList{"M1", "M2"};
      QTest::addRow("stock zero, %s", f)
          << form << false << true << false << QString() << QStringList{"M3", "M4"};
      QTest::addRow("stock below zero, %s", f)
          << form << false << false << true << QString() << QStringList{"M5"};
      QTest::addRow("all three, %s", f)
          << form << true << true << true << QString() << QStringList{"M1", "M2", "M3", "M4", "M5"};
    }
  }
  void rowConditions() {
    QFETCH(Form, form);
    QFETCH(bool, above);
    QFETCH(bool, zero);
    QFETCH(bool, below);
    QFETCH(QString, customer);
    QFETCH(QStringList, codes);
    fixture::AnalysisDatabase db;
    auto& c = db.conn();
    fixture::buy(c, {.code = "M1", .quantity = 2, .total = 2, .date = "2024-03-03"});  // stock 2, moved
    fixture::buy(c, {.code = "M2", .quantity = 2, .total = 2, .date = "2024-01-03"});  // stock 2, idle
    fixture::buy(c, {.code = "M3", .quantity = 1, .total = 1, .date = "2024-01-03"});
    fixture::sell(c, {.code = "M3", .quantity = 1, .total = 5, .date = "2024-03-03", .party = "张三"});
    fixture::buy(c, {.code = "M4", .quantity = 1, .total = 1, .date = "2024-01-03"});  // sent away in March
    fixture::transfer(c, {.code = "M4", .quantity = 1, .date = "2024-03-04"});
    fixture::sell(c, {.code = "M5", .quantity = 1, .total = 5, .date = "2024-02-03"});  // stock -1, idle
    Filters f;
    f.warehouse = QStringLiteral("总仓库");
    f.period = fixture::month(2024, 3);
    f.stockAbove = above;
    f.stockZero = zero;
    f.stockBelow = below;
    f.party.customer = customer;
    stockprofit::ApplyStockSignBoxes(f);
    QCOMPARE(f.period.kind, f.anyStockSign() ? analysis::PeriodKind::AllTime : analysis::PeriodKind::Month);
    db::Query q(&c);
    stockprofit::Open(q, f, form);
    QStringList got;
    for (int r = 0; r < q.recordCount(); ++r) got << q.text(r, q.fieldIndex(QStringLiteral("商品编码")));
    QCOMPARE(got, codes);
  }

  // With a customer typed, 出货数量 and 利润 count that customer's sales, while the cost
  // still compares the period's purchases with all of the period's sales.
  void partyAndCost_data() { addFormRows(); }
  void partyAndCost() {
    QFETCH(Form, form);
    fixture::AnalysisDatabase db;
    auto& c = db.conn();
    fixture::buy(c, {.quantity = 10, .total = 300, .date = "2024-01-05"});
    fixture::buy(c, {.quantity = 5, .total = 50, .date = "2024-03-05"});
    fixture::sell(c, {.quantity = 4, .total = 100, .date = "2024-03-06", .party = "张三", .clerk = "李"});
    fixture::sell(c, {.quantity = 2, .total = 60, .date = "2024-03-07", .party = "王五", .clerk = "李"});
    Filters f;
    f.warehouse = QStringLiteral("总仓库");
    f.period = fixture::month(2024, 3);
    f.party = {QStringLiteral("张"), QStringLiteral("李")};
    const fixture::Row row = fixture::run(c, f, form)["A1"];
    CHECK_FIGURE(row, "出货数量", 4.0);
    CHECK_FIGURE(row, "出货金额", 100.0);
    // 5 bought in March for 6 sold in March: the cost is 350 / 15, not 10.
    CHECK_FIGURE(row, "销售成本", 4 * 350.0 / 15);
    CHECK_FIGURE(row, "利润", 100 - 4 * 350.0 / 15);
    CHECK_FIGURE(row, "仓库出货数量", 6.0);
  }

  // Quantities are rounded to 4 decimals and amounts to 2, halves to even.
  void roundingHalvesToEven_data() { addFormRows(); }
  void roundingHalvesToEven() {
    QFETCH(Form, form);
    fixture::AnalysisDatabase db;
    auto& c = db.conn();
    fixture::buy(c, {.code = "R1", .quantity = 1.00005, .total = 2.665});
    fixture::buy(c, {.code = "R2", .quantity = 1.00015, .total = 2.675});
    fixture::buy(c, {.code = "R3", .quantity = 0.5, .total = 0.125});
    fixture::buy(c, {.code = "R3", .quantity = 0.00025, .total = 0.0});
    const auto rows =
        fixture::run(c, fixture::allProducts(QStringLiteral("所有仓库"), fixture::allTime()), form);
    CHECK_FIGURE(rows["R1"], "仓库进货数量", 1.0);
    CHECK_FIGURE(rows["R2"], "仓库进货数量", 1.0002);
    CHECK_FIGURE(rows["R1"], "仓库进货金额", 2.66);
    CHECK_FIGURE(rows["R2"], "仓库进货金额", 2.68);
    CHECK_FIGURE(rows["R3"], "累计进货数量", 0.5002);
    CHECK_FIGURE(rows["R3"], "累计进货金额", 0.12);
  }

  // Keys with an empty spec, a quote, and a missing class all keep their rows apart; a
  // class written NULL is stored as '' when the file is opened, and counts so.
  void productKeys_data() { addFormRows(); }
  void productKeys() {
    QFETCH(Form, form);
    fixture::AnalysisDatabase db;
    auto& c = db.conn();
    fixture::buy(c, {.code = "K1", .quantity = 1, .total = 1});
    fixture::buy(c, {.code = "K1", .quantity = 2, .total = 2, .spec = "大"});
    fixture::buy(c, {.code = "K'2", .quantity = 3, .total = 3, .name = "O'Brien"});
    fixture::buy(c, {.code = "K3", .quantity = 4, .total = 4, .productClass = QString()});
    goodssums::Ready(c);
    db::Query q(&c);
    stockprofit::Open(q, fixture::allProducts(QStringLiteral("总仓库"), fixture::allTime()), form);
    QStringList got;
    for (int r = 0; r < q.recordCount(); ++r)
      got << q.text(r, 3) + u'/' + q.text(r, 2) + u'=' +
                 q.text(r, q.fieldIndex(QStringLiteral("仓库进货数量")));
    QCOMPARE(got, (QStringList{"K3/=4", "K'2/=3", "K1/=1", "K1/大=2"}));

    Filters typed;
    typed.warehouse = QStringLiteral("总仓库");
    typed.period = fixture::allTime();
    typed.product.name = QStringLiteral("O'Brien");
    typed.stockAbove = true;
    QCOMPARE(fixture::run(c, typed, form).keys(), QList<QString>{"K'2"});
  }

  void titles() {
    Filters f;
    f.warehouse = QStringLiteral(" 总 仓库 ");
    f.period = fixture::month(2024, 3);
    f.party = {QStringLiteral(" 张三 "), QStringLiteral("李四")};
    const stockprofit::TitleWords w = stockprofit::WordsOf(f);
    QCOMPARE(w.periodCaption, QStringLiteral("3月"));
    QCOMPARE(w.periodTitle, QStringLiteral("3月"));
    QCOMPARE(w.partyTitle, QStringLiteral("张三李四"));
    QCOMPARE(w.warehouseCaption, QStringLiteral("总仓库"));
    const QString text = f.warehouse;
    QCOMPARE(stockprofit::ColumnTitle(QStringLiteral("进货数量"), w, text),
             QStringLiteral("进货统计|总 仓库3月进货数"));
    QCOMPARE(stockprofit::ColumnTitle(QStringLiteral("仓库进货数量"), w, text),
             QStringLiteral("进货统计|总仓库进货数"));
    QCOMPARE(stockprofit::ColumnTitle(QStringLiteral("出货金额"), w, text),
             QStringLiteral("销售统计|张三李四总 仓库3月出货金额"));
    QCOMPARE(stockprofit::ColumnTitle(QStringLiteral("仓库销售成本"), w, text),
             QStringLiteral("销售成本统计|总仓库仓库累计销售成本"));
    QCOMPARE(stockprofit::ColumnTitle(QStringLiteral("利润率"), w, text), QStringLiteral("利润统计|利润率"));
    QCOMPARE(stockprofit::ColumnTitle(QStringLiteral("商品编码"), w, text), QStringLiteral("商品编码"));
    f.allProducts = true;
    QVERIFY(stockprofit::WordsOf(f).partyTitle.isEmpty());
    QCOMPARE(stockprofit::ColumnNames().size(), 33);
  }
};

QTEST_GUILESS_MAIN(TestStockProfit)
#include "test_stock_profit.moc"
