// A partner's debt summed from its lines with returns set off, and the default unit price
// with its fallbacks.

#include <QTest>

#include "goods/traderules.h"
#include "test_rules_fixture.h"

using fixture::Line;
using trade::Direction;

// Each partnerDebt row fills a fresh database with fillDebts. Each defaultPrice row stores its own
// lines.
class TestDebtsPrices : public QObject {
  Q_OBJECT
 private slots:
  void partnerDebt_data();
  void partnerDebt();
  void partnerDebtWithoutOneLine();
  void defaultPrice_data();
  void defaultPrice();
};

namespace {

// Supplier S1 owes 10 + 5.5 less a return of 3; customer S1 (same short name) owes 7.
void fillDebts(db::Connection& conn) {
  const QString s1 = QStringLiteral("S1");
  fixture::buy(conn, {.partner = s1, .total = 10, .owed = 10});
  fixture::buy(conn, {.partner = s1, .total = 8, .paid = 2.5, .owed = 5.5});
  // A negative quantity with negative amounts marks a return: owed -3 is set against 10 + 5.5,
  // giving 12.5.
  fixture::buy(conn, {.quantity = -1, .partner = s1, .total = -3, .owed = -3});
  fixture::buy(conn, {.partner = QStringLiteral("S2"), .total = 4, .owed = 4});
  // The same short name as a customer lives in the sales table and sums apart from the supplier's
  // debt.
  fixture::sell(conn, {.partner = s1, .total = 7, .owed = 7});
  // A return larger than the debt leaves the partner in credit.
  fixture::sell(conn, {.partner = QStringLiteral("C2"), .total = 5, .owed = 5});
  // C2 owes 5 - 8 = -3, a credit that is reported as a negative debt.
  fixture::sell(conn, {.quantity = -1, .partner = QStringLiteral("C2"), .total = -8, .owed = -8});
  fixture::sell(conn, {.partner = QStringLiteral("O'Neil"), .total = 2, .owed = 2});
  // R's two owed amounts add to 0.00015. The test expects 0.0002, which is the half-to-even
  // rounding to 4 places of that sum.
  fixture::sell(conn, {.partner = QStringLiteral("R"), .owed = 0.00005});
  fixture::sell(conn, {.partner = QStringLiteral("R"), .owed = 0.0001});
}

}  // namespace

// Direction 1 is In (suppliers) and 2 is Out (customers). S2's 4 never enters S1's 12.5. " s1 "
// matches S1 after trimming and ignoring letter case. A partner with no lines yields 0.
void TestDebtsPrices::partnerDebt_data() {
  QTest::addColumn<int>("direction");
  QTest::addColumn<QString>("partner");
  QTest::addColumn<double>("debt");
  QTest::newRow("supplier with a return") << 1 << "S1" << 12.5;
  QTest::newRow("customer of the same short name") << 2 << "S1" << 7.0;
  QTest::newRow("trimmed, other letter case") << 1 << " s1 " << 12.5;
  QTest::newRow("return beyond the debt") << 2 << "C2" << -3.0;
  QTest::newRow("no lines") << 1 << "S9" << 0.0;
  QTest::newRow("quote in the name") << 2 << "O'Neil" << 2.0;
  QTest::newRow("rounded to 4, half to even") << 2 << "R" << 0.0002;
}

void TestDebtsPrices::partnerDebt() {
  QFETCH(int, direction);
  QFETCH(QString, partner);
  QFETCH(double, debt);
  fixture::RulesDatabase data;
  fillDebts(data.conn());
  // QCOMPARE on doubles uses a fuzzy compare, so 0.0002 need not match bit for bit.
  QCOMPARE(trade::PartnerDebt(data.conn(), Direction(direction), partner), debt);
}

// The last argument leaves out the line with that ID. Without the 5.5 line, S1 owes 10 - 3 = 7.
void TestDebtsPrices::partnerDebtWithoutOneLine() {
  fixture::RulesDatabase data;
  fillDebts(data.conn());
  // 5.5 is the only owed amount of that size, so it picks out S1's second purchase.
  const qint64 second =
      data.conn().scalar(QStringLiteral("SELECT ID FROM ypRk WHERE 欠款金额 = 5.5")).toLongLong();
  QCOMPARE(trade::PartnerDebt(data.conn(), Direction::In, QStringLiteral("S1"), second), 7.0);
}

// For A1 and S1 the prices are 5 (January) and 6 (February); the 9 in March is a return and is
// skipped, giving 6. S9 has no lines, so the newest line with a NULL supplier is used, 4.5 from
// 2024-01-20. B2 has no such line, so the newest B2 line of any supplier gives 8. The two D4 lines
// share a date, and the later-inserted 2 wins. For sales, K2 has no lines, so K3's 11 is used,
// with its 99 return skipped.
void TestDebtsPrices::defaultPrice_data() {
  QTest::addColumn<int>("direction");
  QTest::addColumn<QString>("code");
  QTest::addColumn<QString>("spec");
  QTest::addColumn<QString>("partner");
  QTest::addColumn<QString>("price");  // "<none>" when nothing yields one
  QTest::newRow("newest line of the supplier; its return ignored") << 1 << "A1"
                                                                   << ""
                                                                   << "S1"
                                                                   << "6";
  QTest::newRow("other supplier: newest line without supplier") << 1 << "A1"
                                                                << ""
                                                                << "S9"
                                                                << "4.5";
  QTest::newRow("no line without supplier: newest of any") << 1 << "B2"
                                                           << ""
                                                           << "S9"
                                                           << "8";
  QTest::newRow("supplier trimmed") << 1 << "B2"
                                    << ""
                                    << " S1 "
                                    << "3";
  QTest::newRow("spec must match") << 1 << "A1"
                                   << "x"
                                   << "S1"
                                   << "<none>";
  QTest::newRow("only returns") << 1 << "C3"
                                << ""
                                << "S1"
                                << "<none>";
  QTest::newRow("same date: the later entry") << 1 << "D4"
                                              << ""
                                              << "S1"
                                              << "2";
  QTest::newRow("sales: newest line of the customer") << 2 << "A1"
                                                      << ""
                                                      << "K'1"
                                                      << "12.5";
  QTest::newRow("sales: any customer") << 2 << "A1"
                                       << ""
                                       << "K2"
                                       << "11";
}

void TestDebtsPrices::defaultPrice() {
  QFETCH(int, direction);
  QFETCH(QString, code);
  QFETCH(QString, spec);
  QFETCH(QString, partner);
  QFETCH(QString, price);
  fixture::RulesDatabase data;
  db::Connection& conn = data.conn();
  const QString s1 = QStringLiteral("S1");
  const QString s2 = QStringLiteral("S2");
  fixture::buy(conn, {.partner = s1, .price = 5, .date = QStringLiteral("2024-01-01")});
  fixture::buy(conn, {.partner = s1, .price = 6, .date = QStringLiteral("2024-02-01")});
  fixture::buy(conn, {.quantity = -1, .partner = s1, .price = 9, .date = QStringLiteral("2024-03-01")});
  fixture::buy(conn, {.price = 4, .date = QStringLiteral("2024-01-15")});
  fixture::buy(conn, {.partner = s2, .price = 7, .date = QStringLiteral("2024-04-01")});
  fixture::buy(conn, {.price = 4.5, .date = QStringLiteral("2024-01-20")});
  // This line is the only one given a NULL supplier, the case the second fallback looks for.
  conn.execute(QStringLiteral("UPDATE ypRk SET 供货商 = NULL WHERE 入库单价 = 4.5"));
  fixture::buy(
      conn, {.code = QStringLiteral("B2"), .partner = s1, .price = 3, .date = QStringLiteral("2024-01-01")});
  fixture::buy(
      conn, {.code = QStringLiteral("B2"), .partner = s2, .price = 8, .date = QStringLiteral("2024-05-01")});
  fixture::buy(conn, {.code = QStringLiteral("C3"), .quantity = -2, .partner = s1, .price = 3});
  fixture::buy(
      conn, {.code = QStringLiteral("D4"), .partner = s1, .price = 1, .date = QStringLiteral("2024-06-01")});
  fixture::buy(
      conn, {.code = QStringLiteral("D4"), .partner = s1, .price = 2, .date = QStringLiteral("2024-06-01")});
  fixture::sell(conn,
                {.partner = QStringLiteral("K'1"), .price = 12.5, .date = QStringLiteral("2024-01-01")});
  fixture::sell(conn, {.partner = QStringLiteral("K3"), .price = 11, .date = QStringLiteral("2024-02-01")});
  fixture::sell(
      conn,
      {.quantity = -1, .partner = QStringLiteral("K3"), .price = 99, .date = QStringLiteral("2024-03-01")});
  QCOMPARE(trade::DefaultUnitPrice(conn, Direction(direction), code, spec, partner)
               .value_or(QStringLiteral("<none>")),
           price);
}

QTEST_GUILESS_MAIN(TestDebtsPrices)
#include "test_debts_prices.moc"
