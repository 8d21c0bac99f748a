// Stock on hand summed from purchases, sales, returns and transfers, per warehouse and for
// "所有仓库"; the batch-document form; the keyword list; the negative-stock check made with
// the stock at the moment of writing.

#include <QTest>

#include "core/partners.h"
#include "goods/traderules.h"
#include "test_rules_fixture.h"

using fixture::Line;
using trade::Direction;

namespace {

// fillStock writes only to kMain and kEast; kWest serves as a warehouse that no line ever touches.
const QString kMain = QStringLiteral("总仓库");
const QString kEast = QStringLiteral("东仓");
const QString kWest = QStringLiteral("西仓");

// A1: bought 10 times 1 unit and returned 2 in the main warehouse, 4 moved to the east,
// sold 3 there and 1 of them brought back.
// B2/500ml: only a transfer of 5 into the east. B2/1L: bought 7 in the main warehouse.
// R1: sums that need rounding. X'Y: a code with a quote. D4: two products sharing a code.
void fillStock(db::Connection& conn) {
  // The defaults give code A1 in 总仓库: 10 × 1 bought less 2 returned is 8, and after 4 are moved
  // out, 4 remain.
  for (int i = 0; i < 10; ++i) fixture::buy(conn, {.quantity = 1});
  fixture::buy(conn, {.quantity = -2});
  fixture::transfer(conn, QStringLiteral("A1"), QStringLiteral(""), 4, kMain, kEast);
  // 东仓 receives 4, sells 3 and takes 1 back, leaving 4 − 3 + 1 = 2; across all warehouses the
  // transfer cancels out, giving 4 + 2 = 6.
  fixture::sell(conn, {.quantity = 3, .warehouse = kEast});
  fixture::sell(conn, {.quantity = -1, .warehouse = kEast});

  // B2/500ml exists only as a transfer, so it is −5 in the main warehouse, +5 in the east, and 0
  // in total.
  fixture::transfer(conn, QStringLiteral("B2"), QStringLiteral("500ml"), 5, kMain, kEast);
  fixture::buy(conn, {.code = QStringLiteral("B2"), .spec = QStringLiteral("1L"), .quantity = 7});

  // 0.1 + 0.2 must show as 0.3, and 2.00015 and 2.00005 test rounding to four places.
  fixture::buy(conn, {.code = QStringLiteral("R1"), .quantity = 0.1});
  fixture::buy(conn, {.code = QStringLiteral("R1"), .quantity = 0.2});
  fixture::buy(conn, {.code = QStringLiteral("R2"), .quantity = 2.00015});
  fixture::buy(conn, {.code = QStringLiteral("R3"), .quantity = 2.00005});

  fixture::buy(conn, {.code = QStringLiteral("X'Y"), .quantity = 3});

  // D4 is bought under two classes; the single-product lookup returns the class-A line (2), not
  // the class-B line (5).
  fixture::buy(conn, {.code = QStringLiteral("D4"), .quantity = 5, .productClass = QStringLiteral("B")});
  fixture::buy(conn, {.code = QStringLiteral("D4"), .quantity = 2, .productClass = QStringLiteral("A")});
}

}  // namespace

// Every test builds a fresh database and fills it itself, so the rows and the slots are
// independent of each other.
class TestStock : public QObject {
  Q_OBJECT
 private slots:
  void onHand_data();
  void onHand();
  void batchDocument();
  void keywordList();
  void keywordListOfTheLookups();
  void checkAtWrite();
};

// The expected stock is returned as text. A product with goods lines but none in the given
// warehouse gives "0", whereas a product found nowhere, a spec that does not match, or B2/500ml in
// a warehouse no transfer reached gives empty text.
void TestStock::onHand_data() {
  QTest::addColumn<QString>("code");
  QTest::addColumn<QString>("spec");
  QTest::addColumn<QString>("warehouse");
  QTest::addColumn<QString>("stock");
  QTest::newRow("bought, returned, moved out") << "A1"
                                               << ""
                                               << "总仓库"
                                               << "4";
  QTest::newRow("moved in, sold, sale returned") << "A1"
                                                 << ""
                                                 << "东仓"
                                                 << "2";
  QTest::newRow("all warehouses: transfers cancel out") << "A1"
                                                        << ""
                                                        << "所有仓库"
                                                        << "6";
  QTest::newRow("warehouse it never reached") << "A1"
                                              << ""
                                              << "西仓"
                                              << "0";
  // Letter case in the code and blanks around the code or the warehouse do not affect the match.
  QTest::newRow("code in other letter case") << "a1"
                                             << ""
                                             << "总仓库"
                                             << "4";
  QTest::newRow("blanks around code and warehouse") << " A1 "
                                                    << ""
                                                    << " 东仓 "
                                                    << "2";
  QTest::newRow("only transferred in") << "B2"
                                       << "500ml"
                                       << "东仓"
                                       << "5";
  QTest::newRow("only transferred out") << "B2"
                                        << "500ml"
                                        << "总仓库"
                                        << "-5";
  QTest::newRow("only transfers, all warehouses") << "B2"
                                                  << "500ml"
                                                  << "所有仓库"
                                                  << "0";
  QTest::newRow("only transfers, untouched warehouse") << "B2"
                                                       << "500ml"
                                                       << "西仓"
                                                       << "";
  QTest::newRow("same code, other spec") << "B2"
                                         << "1L"
                                         << "总仓库"
                                         << "7";
  QTest::newRow("spec must match") << "B2"
                                   << "2L"
                                   << "总仓库"
                                   << "";
  QTest::newRow("unknown product") << "ZZ"
                                   << ""
                                   << "所有仓库"
                                   << "";
  QTest::newRow("binary fractions summed") << "R1"
                                           << ""
                                           << "总仓库"
                                           << "0.3";
  // 2.00015 rounds up to 2.0002 and 2.00005 rounds down to 2.0000, which is shown without trailing
  // zeros as "2".
  QTest::newRow("rounded to 4, half to even (up)") << "R2"
                                                   << ""
                                                   << "总仓库"
                                                   << "2.0002";
  QTest::newRow("rounded to 4, half to even (down)") << "R3"
                                                     << ""
                                                     << "总仓库"
                                                     << "2";
  QTest::newRow("quote in the code") << "X'Y"
                                     << ""
                                     << "总仓库"
                                     << "3";
  QTest::newRow("shared code: first class taken") << "D4"
                                                  << ""
                                                  << "总仓库"
                                                  << "2";
}

// Every data row rebuilds and refills the database before it asks for a single stock figure.
void TestStock::onHand() {
  QFETCH(QString, code);
  QFETCH(QString, spec);
  QFETCH(QString, warehouse);
  QFETCH(QString, stock);
  fixture::RulesDatabase data;
  fillStock(data.conn());
  QCOMPARE(trade::StockOnHand(data.conn(), code, spec, warehouse), stock);
}

// When a batch document is given, its stored lines of that direction are replaced by its staged
// lines; staged lines of any other document, or of the other direction, never count.
void TestStock::batchDocument() {
  fixture::RulesDatabase data;
  db::Connection& conn = data.conn();
  const QString n = QStringLiteral("202401010001A");
  const QString other = QStringLiteral("202401010002B");
  fixture::buy(conn, {.quantity = 20});
  fixture::buy(conn, {.quantity = 4, .bill = n});
  fixture::sell(conn, {.quantity = 3, .bill = n});  // the stored sales lines of N
  fixture::sell(conn, {.quantity = 1});             // a single record, no number
  fixture::sell(conn, {.quantity = 2, .bill = other});
  // The last argument sends these lines to the staging table instead of ypRk or ypck.
  fixture::addLine(conn, Direction::Out, {.quantity = 5, .bill = n}, true);
  fixture::addLine(conn, Direction::Out, {.quantity = 0, .bill = n}, true);
  fixture::addLine(conn, Direction::Out, {.quantity = 100, .bill = other}, true);
  fixture::addLine(conn, Direction::Out, {.quantity = 50, .warehouse = kEast, .bill = n}, true);
  fixture::addLine(conn, Direction::In, {.quantity = 6, .bill = n}, true);

  // Plain: 24 in, 6 out.
  QCOMPARE(trade::StockOnHand(conn, QStringLiteral("A1"), QStringLiteral(""), kMain), QStringLiteral("18"));
  // Sales document N: its stored 3 give way to its 5 staged lines of this warehouse.
  const trade::BatchDocument sales{Direction::Out, n};
  // Out becomes 6 − 3 + 5 + 0 = 8, giving 24 − 8 = 16; the staged 100 of the other document and
  // the staged 50 in the east are left out.
  QCOMPARE(trade::StockOnHand(conn, QStringLiteral("A1"), QStringLiteral(""), kMain, sales),
           QStringLiteral("16"));
  // In all warehouses the staged line of the east counts too.
  QCOMPARE(trade::StockOnHand(conn, QStringLiteral("A1"), QStringLiteral(""), warehouses::kAll, sales),
           QStringLiteral("-34"));
  // Purchase document N: its stored 4 give way to its 6 staged.
  const trade::BatchDocument purchase{Direction::In, n};
  // In becomes 24 − 4 + 6 = 26, out stays 6, and the result is 20.
  QCOMPARE(trade::StockOnHand(conn, QStringLiteral("A1"), QStringLiteral(""), kMain, purchase),
           QStringLiteral("20"));
}

// The keyword is matched against name or class, and each matching code and spec gets its stock in
// the given warehouse.
void TestStock::keywordList() {
  fixture::RulesDatabase data;
  fillStock(data.conn());
  // S9 is only sold, so it has −2 in the main warehouse; it still matches through its name 杯垫.
  fixture::sell(data.conn(), {.code = QStringLiteral("S9"), .quantity = 2, .name = QStringLiteral("杯垫")});
  const std::vector<trade::StockRow> rows = trade::StockOnHandList(data.conn(), QStringLiteral("杯"), kMain);
  QStringList got;
  for (const trade::StockRow& r : rows)
    got << r.key.code + QLatin1Char('/') + r.key.spec + QLatin1Char('=') + money::shown(r.stock);
  // In key order: the D4 pair matches by name, the others by class; 杯垫 sorts before 茶杯.
  QCOMPARE(got, (QStringList{"D4/=2", "D4/=5", "S9/=-2", "A1/=4", "R1/=0.3", "R2/=2.0002", "R3/=2", "X'Y/=3",
                             "B2/1L=7", "B2/500ml=-5"}));
  // In the east, "500" matches the spec of B2/500ml, and only that row is returned.
  const std::vector<trade::StockRow> east = trade::StockOnHandList(data.conn(), QStringLiteral("500"), kEast);
  QCOMPARE(east.size(), size_t(1));
  QCOMPARE(east[0].key.spec, QStringLiteral("500ml"));
  QCOMPARE(east[0].stock, 5.0);
  // A single quote as the keyword is matched as text and finds only X'Y.
  QVERIFY(trade::StockOnHandList(data.conn(), QStringLiteral("'"), kMain).size() == 1);
}

// An empty keyword lists every product in the set; ProductSet::BoughtOrTransferredIn narrows the
// list to products that arrived in the warehouse.
void TestStock::keywordListOfTheLookups() {
  fixture::RulesDatabase data;
  fillStock(data.conn());
  fixture::sell(data.conn(), {.code = QStringLiteral("S9"), .quantity = 2});
  QStringList codes;
  for (const trade::StockRow& r :
       trade::StockOnHandList(data.conn(), QString(), kEast, {}, trade::ProductSet::BoughtOrTransferredIn))
    codes << r.key.code + QLatin1Char('=') + money::shown(r.stock);
  // Only what was bought into or moved into the east; the product only sold is left out.
  QCOMPARE(codes, (QStringList{"A1=2", "B2=5"}));
}

// The check returns a message when the line would take stock below zero and an empty optional when
// it is allowed; the stock is read at the moment of the call.
void TestStock::checkAtWrite() {
  fixture::RulesDatabase data;
  db::Connection& conn = data.conn();
  fillStock(conn);
  const QString a1 = QStringLiteral("A1");
  const QString none = QStringLiteral("");
  // 2 in the east, 4 in the main warehouse: the warehouse being written decides.
  QCOMPARE(trade::NoNegativeStockCheckAtWrite(conn, a1, none, kEast, QStringLiteral("3"),
                                              trade::StockCheckKind::Sale)
               .value_or(QString()),
           QStringLiteral("您录入的出货数量3大于该商品现有库存数2，不能销售出货"));
  QVERIFY(!trade::NoNegativeStockCheckAtWrite(conn, a1, none, kMain, QStringLiteral("3"),
                                              trade::StockCheckKind::Sale));
  // A sale written meanwhile counts at the next write.
  fixture::sell(conn, {.quantity = 3});
  QCOMPARE(trade::NoNegativeStockCheckAtWrite(conn, a1, none, kMain, QStringLiteral("3"),
                                              trade::StockCheckKind::PurchaseReturn)
               .value_or(QString()),
           QStringLiteral("您录入的采购退货数量3大于该商品现有库存数1，不能采购退货"));
  // 西仓 holds nothing, so the zero-stock message is returned instead of the comparison.
  QCOMPARE(trade::NoNegativeStockCheckAtWrite(conn, a1, none, kWest, QStringLiteral("1"),
                                              trade::StockCheckKind::Sale)
               .value_or(QString()),
           QStringLiteral("该商品库存数为0,不能销售出货"));
}

// No widgets are created here, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(TestStock)
#include "test_stock.moc"
