// The stock of every warehouse side by side: purchases, sales, returns and transfers per
// warehouse, the sum of the chosen warehouses, the stock of all, and the column names.

#include "analysis_fixture.h"
#include "stock/warehouse_stock.h"

using fixture::buy;
using fixture::sell;
using fixture::transfer;
using warehousestock::Request;

namespace {

// A1: bought 10 and returned 3 in 总仓库, 2 moved to 东仓, 4 sold from 总仓库, 1 brought
//     back to 东仓 (sales return): 总仓库 1, 东仓 3, all 4.
// B2: only moved, 5 from 西仓 to 东仓 (the names stored with blanks): 西仓 -5, 东仓 5, all 0.
// C3: 2.5 bought in 2号库 and 0.25 in "A-1": 2号库 2.5, A-1 0.25, all 2.75.
void addMoves(db::Connection& conn) {
  // 总仓库 runs 10 − 3 returned − 2 moved out − 4 sold = 1, and 东仓 gets the 2 moved in plus the 1
  // brought back = 3.
  buy(conn, {.code = "A1", .quantity = 10, .total = 100});
  buy(conn, {.code = "A1", .quantity = -3, .total = -30});
  transfer(conn, {.code = "A1", .quantity = 2, .from = "总仓库", .to = "东仓"});
  sell(conn, {.code = "A1", .quantity = 4, .total = 60});
  sell(conn, {.code = "A1", .quantity = -1, .total = -15, .warehouse = "东仓"});
  // The padded " 西仓" and "东仓 " land in the same columns as the unpadded names: everyWarehouse
  // lists no extra column and reads B2's 5 under 东仓库存数.
  transfer(conn, {.code = "B2", .quantity = 5, .from = " 西仓", .to = "东仓 ", .name = "碗"});
  buy(conn, {.code = "C3", .quantity = 2.5, .total = 25, .warehouse = "2号库", .name = "盘"});
  buy(conn, {.code = "C3", .quantity = 0.25, .total = 3, .warehouse = "A-1", .name = "盘"});
}

using Rows = QHash<QString, fixture::Row>;

// Rows are keyed by 商品编码, so each product appears once, and rows.size() counts products. fields,
// when given, receives the column names in query order.
Rows run(db::Connection& conn, const Request& r, QStringList* fields = nullptr) {
  db::Query q(&conn);
  warehousestock::Open(q, r);
  if (fields) *fields = q.fieldNames();
  return fixture::rowsByCode(q);
}

// The other tests start from this request and change only the field under test, such as chosen or
// product, while listed keeps the full warehouse count.
Request all(db::Connection& conn) {
  Request r;
  r.chosen = warehousestock::WarehouseNames(conn);
  r.listed = int(r.chosen.size());
  r.allProducts = true;
  return r;
}

}  // namespace

class TestWarehouseStock : public QObject {
  Q_OBJECT

 private slots:
  // D4 is bought once with a null warehouse and once with a warehouse of only blanks. Neither may
  // show in the list.
  void names() {
    fixture::AnalysisDatabase db;
    addMoves(db.conn());
    buy(db.conn(), {.code = "D4", .warehouse = QString()});
    buy(db.conn(), {.code = "D4", .warehouse = "  "});
    // Names come trimmed and once each, in code-point order: the digit first, then the Latin name,
    // then 东, 总 and 西.
    QCOMPARE(warehousestock::WarehouseNames(db.conn()),
             (QStringList{"2号库", "A-1", "东仓", "总仓库", "西仓"}));
  }

  void everyWarehouse() {
    fixture::AnalysisDatabase db;
    addMoves(db.conn());
    QStringList fields;
    const Rows rows = run(db.conn(), all(db.conn()), &fields);
    // The four product fields come first, then one column per warehouse in WarehouseNames order,
    // then the total. A name starting with a digit gains the XTT prefix, and the dash of A-1 is
    // dropped.
    QCOMPARE(fields,
             (QStringList{"商品大类", "商品名称", "商品规格", "商品编码", "XTT2号库库存数", "A1库存数",
                          "东仓库存数", "总仓库库存数", "西仓库存数", "所有仓库累计库存数"}));
    // A1, B2 and C3 give one row each, however many warehouses their lines touch.
    QCOMPARE(rows.size(), 3);
    const auto stock = [&](const QString& code, const QString& column) {
      return rows[code].value(column).toDouble();
    };
    QCOMPARE(stock("A1", "总仓库库存数"), 1.0);
    QCOMPARE(stock("A1", "东仓库存数"), 3.0);
    // A warehouse that holds no line of the product reads 0.
    QCOMPARE(stock("A1", "西仓库存数"), 0.0);
    QCOMPARE(stock("A1", "所有仓库累计库存数"), 4.0);
    // B2 was only moved, so 西仓 goes below zero and the total nets to 0.
    QCOMPARE(stock("B2", "西仓库存数"), -5.0);
    QCOMPARE(stock("B2", "东仓库存数"), 5.0);
    QCOMPARE(stock("B2", "所有仓库累计库存数"), 0.0);
    QCOMPARE(stock("C3", "XTT2号库库存数"), 2.5);
    // A name the column rule cleans still finds its own lines.
    QCOMPARE(stock("C3", "A1库存数"), 0.25);
    QCOMPARE(stock("C3", "所有仓库累计库存数"), 2.75);
  }

  // With two of the five warehouses chosen, only their columns follow the product fields, and the
  // 查询 sum covers just those. For A1 that is 东仓 3 + 总仓库 1 = 4. B2 gets 5 + 0 = 5. C3 lies only in
  // 2号库 and A-1, so it gets 0.
  void someWarehouses() {
    fixture::AnalysisDatabase db;
    addMoves(db.conn());
    Request r = all(db.conn());
    r.chosen = {"东仓", "总仓库"};
    QStringList fields;
    const Rows rows = run(db.conn(), r, &fields);
    QCOMPARE(fields.mid(4),
             (QStringList{"东仓库存数", "总仓库库存数", "查询仓库累计库存数", "所有仓库累计库存数"}));
    QCOMPARE(rows["A1"].value("查询仓库累计库存数").toDouble(), 4.0);
    QCOMPARE(rows["B2"].value("查询仓库累计库存数").toDouble(), 5.0);
    QCOMPARE(rows["C3"].value("查询仓库累计库存数").toDouble(), 0.0);

    // A name in another letter case finds its lines; one no line has (any more) gives 0.
    r.chosen = {"a-1", "北仓"};
    // "a-1" still finds A-1's 0.25, but its column takes the typed case, a1库存数. 北仓 has no lines,
    // so every product reads 0 there.
    const Rows other = run(db.conn(), r);
    QCOMPARE(other["C3"].value("a1库存数").toDouble(), 0.25);
    QCOMPARE(other["C3"].value("北仓库存数").toDouble(), 0.0);
    QCOMPARE(other["A1"].value("北仓库存数").toDouble(), 0.0);
  }

  // With nothing chosen, neither a warehouse column nor the 查询 sum appears. All three products are
  // still listed.
  void noWarehouse() {
    fixture::AnalysisDatabase db;
    addMoves(db.conn());
    Request r = all(db.conn());
    r.chosen.clear();
    QStringList fields;
    const Rows rows = run(db.conn(), r, &fields);
    QCOMPARE(fields, (QStringList{"商品大类", "商品名称", "商品规格", "商品编码", "所有仓库累计库存数"}));
    QCOMPARE(rows.size(), 3);
  }

  // Quantities keep 4 decimals: three sales of 0.1 leave 0.7 of 1.
  void decimals() {
    fixture::AnalysisDatabase db;
    // The default line is product A1 in 总仓库, which are the code and column read below.
    buy(db.conn(), {.quantity = 1});
    for (int i = 0; i < 3; ++i) sell(db.conn(), {.quantity = 0.1});
    const Rows rows = run(db.conn(), all(db.conn()));
    QCOMPARE(rows["A1"].value("总仓库库存数").toDouble(), 0.7);
    QCOMPARE(rows["A1"].value("所有仓库累计库存数").toDouble(), 0.7);
  }

  // Each row gives the 商品大类, 商品名称 and 商品编码 filters and the sorted codes expected back. "50%" sorts
  // before "A1" because '5' comes before 'A'.
  void products_data() {
    QTest::addColumn<QString>("productClass");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("everything") << ""
                                << ""
                                << "" << QStringList{"50%", "A1", "B2", "C3"};
    QTest::newRow("by name") << ""
                             << "碗"
                             << "" << QStringList{"B2"};
    QTest::newRow("by code part") << ""
                                  << ""
                                  << "1" << QStringList{"A1"};
    // A typed % matches only the code that contains one, so it is taken literally and not as a
    // wildcard.
    QTest::newRow("a percent sign typed") << ""
                                          << ""
                                          << "%" << QStringList{"50%"};
    // A class with a quote in it matches nothing and raises no error.
    QTest::newRow("a quote typed") << "O'"
                                   << ""
                                   << "" << QStringList{};
  }
  void products() {
    QFETCH(QString, productClass);
    QFETCH(QString, name);
    QFETCH(QString, code);
    QFETCH(QStringList, codes);
    fixture::AnalysisDatabase db;
    addMoves(db.conn());
    // A code holding a percent sign lets the filter's handling of % be checked.
    buy(db.conn(), {.code = "50%", .quantity = 1, .name = "瓶"});
    Request r = all(db.conn());
    r.allProducts = false;
    // Class, name and code come from the row, and 商品规格 stays empty.
    r.product = {productClass, name, QString(), code};
    // Hash keys come in no fixed order, so they are sorted before the comparison.
    QStringList got = run(db.conn(), r).keys();
    got.sort();
    QCOMPARE(got, codes);
  }

  void columnNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("caption");
    // A digit-first name gains XTT, and dashes, blanks, brackets and the marks ?/\%.* are dropped.
    // Case is kept, and 库存数 is appended. An empty name gives the bare suffix, and its caption is
    // one blank.
    QTest::newRow("plain") << "东仓"
                           << "东仓库存数"
                           << "东仓";
    QTest::newRow("digit first") << "2号库"
                                 << "XTT2号库库存数"
                                 << "2号库";
    QTest::newRow("dash and blanks") << " A-1 (北) "
                                     << "A1北库存数"
                                     << "A1北";
    QTest::newRow("marks") << "a?b/c\\d%e.f*g"
                           << "abcdefg库存数"
                           << "abcdefg";
    QTest::newRow("empty") << ""
                           << "库存数"
                           << " ";
  }
  void columnNames() {
    QFETCH(QString, name);
    QFETCH(QString, column);
    QFETCH(QString, caption);
    QCOMPARE(warehousestock::WarehouseColumnName(name), column);
    // The caption strips the suffix and the XTT prefix but cannot restore dropped marks, so " A-1
    // (北) " comes back as A1北.
    QCOMPARE(warehousestock::WarehouseColumnCaption(column), caption);
  }

  // Two names that clean to the same text keep a column each, and twelve warehouses
  // give twelve columns.
  void manyWarehouses() {
    // "A-1" and "A 1" both clean to A1, so one of them is renamed A12. The test sums the pair, 1 +
    // 2 = 3, and does not depend on which is which. 仓0 … 仓9 hold 0 … 9.
    fixture::AnalysisDatabase db;
    buy(db.conn(), {.quantity = 1, .warehouse = "A-1"});
    buy(db.conn(), {.quantity = 2, .warehouse = "A 1"});
    for (int i = 0; i < 10; ++i)
      buy(db.conn(), {.quantity = double(i), .warehouse = QStringLiteral("仓%1").arg(i)});
    QStringList fields;
    const Rows rows = run(db.conn(), all(db.conn()), &fields);
    // 4 product fields, 12 warehouses and 1 total make 17. There is no 查询 column because every
    // warehouse is chosen.
    QCOMPARE(fields.size(), 4 + 12 + 1);
    QVERIFY(fields.contains("A1库存数"));
    QVERIFY(fields.contains("A12库存数"));
    QCOMPARE(rows["A1"].value("A1库存数").toDouble() + rows["A1"].value("A12库存数").toDouble(), 3.0);
    QCOMPARE(rows["A1"].value("仓9库存数").toDouble(), 9.0);
    // 1 + 2 + (0 + 1 + … + 9 = 45) = 48. Every line uses the default code, so A1 is the only row.
    QCOMPARE(rows["A1"].value("所有仓库累计库存数").toDouble(), 48.0);
  }
};

// Runs with no GUI application, since these tests only query the database.
QTEST_GUILESS_MAIN(TestWarehouseStock)
#include "test_warehouse_stock.moc"
