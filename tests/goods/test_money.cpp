// Money texts to 4 decimals, the pure trade rules: owed amounts, the debt offset of
// returns and its limit, the debt texts, the negative-stock messages, the stock label,
// the sign of returns and the form of a bill number.

#include <QTest>

#include "goods/traderules.h"

using trade::Direction;

class TestMoney : public QObject {
  Q_OBJECT
 private slots:
  void scaledAmounts_data();
  void scaledAmounts();
  void scaledText_data();
  void scaledText();
  void unitsOfStoredAmounts_data();
  void unitsOfStoredAmounts();
  void normaliseDecimalPoint();
  void compareAtSixDecimals();
  void lineOwedAmount_data();
  void lineOwedAmount();
  void debtOffset_data();
  void debtOffset();
  void noDebtOffset();
  void returnOffsetLimit_data();
  void returnOffsetLimit();
  void partnerDebtText();
  void debtText_data();
  void debtText();
  void debtTextOfRow_data();
  void debtTextOfRow();
  void noNegativeStock_data();
  void noNegativeStock();
  void stockLabel();
  void returnSign();
  void billNumberText();
};

// money::scaled reads the decimal text itself, not a double, and gives whole 0.0001 units. It
// rounds half to even at the fifth place: "0.00015" is 1.5 units and becomes 2, "1.00005" is
// 10000.5 and becomes 10000, and "0.00005" is 0.5 and becomes 0.
void TestMoney::scaledAmounts_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<qint64>("scaled");
  // A double times 10000 gives 1 and 10001 for the first two.
  QTest::newRow("half below the last place rounds to even (up)") << "0.00015" << true << qint64(2);
  QTest::newRow("half rounds to even (down)") << "1.00005" << true << qint64(10000);
  QTest::newRow("half rounds to even (up)") << "1.00015" << true << qint64(10002);
  QTest::newRow("half of the smallest place is 0") << "0.00005" << true << qint64(0);
  // Anything above half rounds up: 0.51 units becomes 1.
  QTest::newRow("above half rounds up") << "0.000051" << true << qint64(1);
  // Rounding is symmetric about zero: −10001.5 becomes −10002.
  QTest::newRow("negative") << "-1.00015" << true << qint64(-10002);
  QTest::newRow("whole number") << "10" << true << qint64(100000);
  // Surrounding blanks are skipped, and a missing whole part counts as 0.
  QTest::newRow("blanks around") << " 3.5 " << true << qint64(35000);
  QTest::newRow("leading point") << ".5" << true << qint64(5000);
  // Empty, malformed and letter-bearing texts give no value rather than 0.
  QTest::newRow("empty") << "" << false << qint64(0);
  QTest::newRow("two points") << "1.2.3" << false << qint64(0);
  QTest::newRow("letters") << "12a" << false << qint64(0);
  QTest::newRow("full-width point is the caller's to map") << "1。5" << false << qint64(0);
}

void TestMoney::scaledAmounts() {
  QFETCH(QString, text);
  QFETCH(bool, ok);
  QFETCH(qint64, scaled);
  const std::optional<qint64> got = money::scaled(text);
  QCOMPARE(got.has_value(), ok);
  if (ok) QCOMPARE(*got, scaled);
}

// scaledText divides units by 10000 and drops trailing zeros and a bare point. For example, 65000
// gives "6.5" and 10000 gives "1".
void TestMoney::scaledText_data() {
  QTest::addColumn<qint64>("scaled");
  QTest::addColumn<QString>("text");
  QTest::newRow("zero") << qint64(0) << "0";
  QTest::newRow("whole") << qint64(10000) << "1";
  QTest::newRow("trailing zeros dropped") << qint64(65000) << "6.5";
  QTest::newRow("smallest place") << qint64(5) << "0.0005";
  QTest::newRow("negative") << qint64(-10002) << "-1.0002";
  QTest::newRow("large") << qint64(123456789012345) << "12345678901.2345";
}

void TestMoney::scaledText() {
  QFETCH(qint64, scaled);
  QFETCH(QString, text);
  QCOMPARE(money::scaledText(scaled), text);
}

// Both the ideographic full stop and the full-width full stop become '.', and other text is
// unchanged. This lets "0。00015" parse to 2 units.
void TestMoney::normaliseDecimalPoint() {
  QCOMPARE(money::normaliseDecimalPoint(QStringLiteral("1。5")), QStringLiteral("1.5"));
  QCOMPARE(money::normaliseDecimalPoint(QStringLiteral("1．5")), QStringLiteral("1.5"));
  QCOMPARE(money::normaliseDecimalPoint(QStringLiteral("12.5")), QStringLiteral("12.5"));
  QCOMPARE(*money::scaled(money::normaliseDecimalPoint(QStringLiteral("0。00015"))), qint64(2));
}

// compare6 returns −1, 0 or 1 after comparing at six decimals. 0.1 + 0.2 equals 0.3, and
// 50.0000004 equals 50. A difference of 0.000001 already counts, in either direction.
void TestMoney::compareAtSixDecimals() {
  QCOMPARE(money::compare6(0.1 + 0.2, 0.3), 0);
  QCOMPARE(money::compare6(50.0000004, 50), 0);
  QCOMPARE(money::compare6(50.000001, 50), 1);
  QCOMPARE(money::compare6(49.999999, 50), -1);
  // shown prints the value without the binary tail of 0.1 + 0.2.
  QCOMPARE(money::shown(0.1 + 0.2), QStringLiteral("0.3"));
}

// LineOwedAmount rounds total and paid to 0.0001 half to even, subtracts, floors the result at 0
// and prints it with scaledText. A paid text that is not a number gives no result.
void TestMoney::lineOwedAmount_data() {
  QTest::addColumn<QString>("total");
  QTest::addColumn<QString>("paid");
  QTest::addColumn<QString>("owed");  // "<none>" for no result
  QTest::newRow("part paid") << "10"
                             << "3.5"
                             << "6.5";
  QTest::newRow("paid beyond 4 places is rounded first") << "10"
                                                         << "3.00004"
                                                         << "7";
  QTest::newRow("paid half at 5th place rounds to even (down)") << "10"
                                                                << "3.00005"
                                                                << "7";
  // 3.00015 is 30001.5 units and becomes 30002, so 100000 − 30002 = 69998 units, printed "6.9998".
  QTest::newRow("paid half at 5th place rounds to even (up)") << "10"
                                                              << "3.00015"
                                                              << "6.9998";
  QTest::newRow("total half rounds up to even") << "0.00015"
                                                << "0"
                                                << "0.0002";
  QTest::newRow("total half rounds down to even") << "1.00005"
                                                  << "0"
                                                  << "1";
  QTest::newRow("overpaid owes nothing") << "10"
                                         << "12"
                                         << "0";
  QTest::newRow("fully paid") << "10"
                              << "10"
                              << "0";
  QTest::newRow("one ten-thousandth") << "10"
                                      << "9.9999"
                                      << "0.0001";
  QTest::newRow("not a number") << "10"
                                << "x"
                                << "<none>";
}

void TestMoney::lineOwedAmount() {
  QFETCH(QString, total);
  QFETCH(QString, paid);
  QFETCH(QString, owed);
  QCOMPARE(trade::LineOwedAmount(total, paid).value_or(QStringLiteral("<none>")), owed);
}

// A return's total sets off the partner's debt. owed is the smaller of total and debt, and paid is
// the rest of the total. With no debt or a credit balance, the whole total is paid back.
void TestMoney::debtOffset_data() {
  QTest::addColumn<QString>("total");
  QTest::addColumn<double>("debt");
  QTest::addColumn<QString>("paid");
  QTest::addColumn<QString>("owed");
  // 80 against a debt of 50: 50 set off, 30 paid back.
  QTest::newRow("debt below the return") << "80" << 50.0 << "30"
                                         << "50";
  QTest::newRow("debt equal to the return") << "80" << 80.0 << "0"
                                            << "80";
  QTest::newRow("debt above the return") << "80" << 100.0 << "0"
                                         << "80";
  // 79.9999996 equals 80 at six decimals, so the whole 80 is set off and paid is 0.
  QTest::newRow("equal at 6 decimals") << "80" << 79.9999996 << "0"
                                       << "80";
  QTest::newRow("fractions") << "80.5" << 50.25 << "30.25"
                             << "50.25";
  QTest::newRow("no debt: all paid back") << "80" << 0.0 << "80"
                                          << "0";
  QTest::newRow("partner in credit: all paid back") << "80" << -5.0 << "80"
                                                    << "0";
}

void TestMoney::debtOffset() {
  QFETCH(QString, total);
  QFETCH(double, debt);
  QFETCH(QString, paid);
  QFETCH(QString, owed);
  const trade::OffsetAmounts a = trade::DebtOffset(total, debt);
  // The total text comes back unchanged.
  QCOMPARE(a.total, total);
  QCOMPARE(a.paid, paid);
  QCOMPARE(a.owed, owed);
}

void TestMoney::noDebtOffset() {
  // A blank total gives "0" for all three amounts, even though the debt is 50.
  const trade::OffsetAmounts blank = trade::DebtOffset(QStringLiteral(" "), 50);
  QCOMPARE(blank.total, QStringLiteral("0"));
  QCOMPARE(blank.paid, QStringLiteral("0"));
  QCOMPARE(blank.owed, QStringLiteral("0"));
  const trade::OffsetAmounts none = trade::NoDebtOffset(QStringLiteral("80"));
  QCOMPARE(none.paid, QStringLiteral("80"));
  QCOMPARE(none.owed, QStringLiteral("0"));
}

// Direction 1 gives the supplier wording and 2 the customer wording. When the return's set-off
// exceeds the partner's debt, the message is returned along with amounts corrected to owed = debt
// and paid = 80 − debt.
void TestMoney::returnOffsetLimit_data() {
  QTest::addColumn<int>("direction");
  QTest::addColumn<QString>("owed");
  QTest::addColumn<double>("debt");
  QTest::addColumn<double>("editedRowOwed");
  QTest::addColumn<QString>("message");  // empty: passes
  QTest::addColumn<QString>("paid");
  QTest::addColumn<QString>("correctedOwed");
  const QString tail = QStringLiteral("，系统将自动产生正确的欠款金额");
  QTest::newRow("within the debt") << 1 << "50" << 50.0 << 0.0 << ""
                                   << ""
                                   << "";
  QTest::newRow("equal at 6 decimals") << 1 << "50.0000004" << 50.0 << 0.0 << ""
                                       << ""
                                       << "";
  QTest::newRow("above the supplier's debt")
      << 1 << "60" << 50.0 << 0.0
      << QStringLiteral("此记录的欠款金额(抵扣欠款)60大于该供货商的累计欠款金额50") + tail << "30"
      << "50";
  QTest::newRow("above the customer's debt")
      << 2 << "60" << 50.5 << 0.0
      << QStringLiteral("此记录的欠款金额(抵扣欠款)60大于该客户的累计欠款金额50.5") + tail << "29.5"
      << "50.5";
  // The edited row's own stored set-off (−20) is given back first: 50 + 20 = 70 is available,
  // which covers 60.
  QTest::newRow("edit: the row's own offset counts") << 1 << "60" << 50.0 << -20.0 << ""
                                                     << ""
                                                     << "";
  // Nothing set off against a credit balance passes.
  QTest::newRow("partner in credit, nothing set off") << 2 << "0" << -5.0 << 0.0 << ""
                                                      << ""
                                                      << "";
}

void TestMoney::returnOffsetLimit() {
  QFETCH(int, direction);
  QFETCH(QString, owed);
  QFETCH(double, debt);
  QFETCH(double, editedRowOwed);
  QFETCH(QString, message);
  QFETCH(QString, paid);
  QFETCH(QString, correctedOwed);
  const auto r =
      trade::ReturnOffsetLimitCheck(Direction(direction), QStringLiteral("80"), owed, debt, editedRowOwed);
  QCOMPARE(r.has_value(), !message.isEmpty());
  if (!r) return;
  QCOMPARE(r->message, message);
  QCOMPARE(r->corrected.paid, paid);
  QCOMPARE(r->corrected.owed, correctedOwed);
}

void TestMoney::partnerDebtText() {
  QCOMPARE(trade::PartnerDebtText(Direction::In, 12.5), QStringLiteral("该供货商欠款:12.5"));
  QCOMPARE(trade::PartnerDebtText(Direction::Out, 0.1 + 0.2), QStringLiteral("该客户欠款:0.3"));
  // A zero debt gives an empty text, not a "0" line.
  QCOMPARE(trade::PartnerDebtText(Direction::Out, 0), QString());
}

// The previous debt is 10. The bill's own line is shown only for a non-empty label other than "0",
// and is joined to the debt line by kDebtLineBreak. Return mode uses the 退货抵扣 wording. The
// expected texts fix which parts use an ASCII colon and which a full-width one.
void TestMoney::debtText_data() {
  QTest::addColumn<int>("direction");
  QTest::addColumn<bool>("returnMode");
  QTest::addColumn<QString>("owedLabel");
  QTest::addColumn<QString>("text");
  const QString br = trade::kDebtLineBreak;
  QTest::newRow("purchase") << 1 << false << "6.5"
                            << "本单欠款:6.5" + br + "该供货商原有欠款:10";
  QTest::newRow("purchase, nothing owed") << 1 << false << "0"
                                          << "该供货商原有欠款:10";
  QTest::newRow("sale, empty label") << 2 << false << ""
                                     << "该客户原有欠款:10";
  QTest::newRow("sale") << 2 << false << "6.5"
                        << "本单欠款:6.5" + br + "该客户原有欠款:10";
  QTest::newRow("purchase return") << 1 << true << "3"
                                   << "本单退货抵扣欠款:3" + br + "该供货商原有欠款：10";
  QTest::newRow("purchase return, no offset") << 1 << true << "0"
                                              << "该供货商原有欠款：10";
  QTest::newRow("sales return") << 2 << true << "3"
                                << "本单退货抵扣欠款：3" + br + "该客户原有欠款：10";
}

void TestMoney::debtText() {
  QFETCH(int, direction);
  QFETCH(bool, returnMode);
  QFETCH(QString, owedLabel);
  QFETCH(QString, text);
  QCOMPARE(trade::DebtText(Direction(direction), returnMode, owedLabel, 10), text);
}

// total is the previous 10 plus the row's stored owed: 10 + 6.5 = 16.5, and 10 − 3 = 7. The
// set-off button shows only for rows with negative owed, that is, returns.
void TestMoney::debtTextOfRow_data() {
  QTest::addColumn<int>("direction");
  QTest::addColumn<double>("rowOwed");
  QTest::addColumn<QString>("owedLabel");
  QTest::addColumn<QString>("text");
  QTest::addColumn<double>("total");
  QTest::addColumn<bool>("button");
  const QString br = trade::kDebtLineBreak;
  QTest::newRow("purchase row") << 1 << 6.5 << "6.5"
                                << "本单欠款:6.5" + br + "该供货商累计欠款:16.5" << 16.5 << false;
  QTest::newRow("paid purchase row") << 1 << 0.0 << "0"
                                     << "该供货商累计欠款:10" << 10.0 << false;
  QTest::newRow("sales row") << 2 << 2.0 << "2"
                             << "本单欠款:2" + br + "该客户累计欠款:12" << 12.0 << false;
  QTest::newRow("purchase return row") << 1 << -3.0 << "3"
                                       << "本单退货抵扣欠款:3" + br + "该供货商累计欠款：7" << 7.0 << true;
  QTest::newRow("sales return row") << 2 << -3.0 << "3"
                                    << "本单退货抵扣欠款：3" + br + "该客户累计欠款：7" << 7.0 << true;
}

void TestMoney::debtTextOfRow() {
  QFETCH(int, direction);
  QFETCH(double, rowOwed);
  QFETCH(QString, owedLabel);
  QFETCH(QString, text);
  QFETCH(double, total);
  QFETCH(bool, button);
  const trade::RowDebtText r = trade::DebtTextOfRow(Direction(direction), rowOwed, owedLabel, 10);
  QCOMPARE(r.text, text);
  QCOMPARE(r.total, total);
  QCOMPARE(r.offsetButtonVisible, button);
}

// The check fails when quantity exceeds stock at four decimals. When stock is 0, negative or
// empty, the message quotes the stock text as given instead. The kind picks the closing words and,
// for purchase returns, the quantity wording.
void TestMoney::noNegativeStock_data() {
  QTest::addColumn<QString>("quantity");
  QTest::addColumn<QString>("stock");
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("message");  // empty: passes
  const int sale = int(trade::StockCheckKind::Sale);
  const int purchaseReturn = int(trade::StockCheckKind::PurchaseReturn);
  const int transfer = int(trade::StockCheckKind::Transfer);
  QTest::newRow("purchase return above stock")
      << "5"
      << "3" << purchaseReturn << "您录入的采购退货数量5大于该商品现有库存数3，不能采购退货";
  QTest::newRow("purchase return, stock 0") << "5"
                                            << "0" << purchaseReturn << "该商品库存数为0,不能采购退货";
  QTest::newRow("sale above stock") << "5"
                                    << "3" << sale << "您录入的出货数量5大于该商品现有库存数3，不能销售出货";
  QTest::newRow("sale, no stock known") << "1"
                                        << "" << sale << "该商品库存数为,不能销售出货";
  QTest::newRow("sale, negative stock") << "1"
                                        << "-1" << sale << "该商品库存数为-1,不能销售出货";
  QTest::newRow("sale of the whole stock") << "3"
                                           << "3" << sale << "";
  // 3.00001 rounds to 3.0000, so it equals the stock and passes.
  QTest::newRow("equal at 4 decimals") << "3.00001"
                                       << "3" << sale << "";
  QTest::newRow("fraction above a fraction")
      << "1"
      << "0.5" << sale << "您录入的出货数量1大于该商品现有库存数0.5，不能销售出货";
  QTest::newRow("transfer above stock")
      << "6"
      << "5" << transfer << "您录入的出货数量6大于该商品现有库存数5，不能调拨";
  QTest::newRow("transfer, stock 0") << "1"
                                     << "0" << transfer << "该商品库存数为0,不能调拨";
}

void TestMoney::noNegativeStock() {
  QFETCH(QString, quantity);
  QFETCH(QString, stock);
  QFETCH(int, kind);
  QFETCH(QString, message);
  QCOMPARE(trade::NoNegativeStockCheck(quantity, stock, trade::StockCheckKind(kind)).value_or(QString()),
           message);
}

// The stock text follows "库存数:" and three blanks. It turns red at 0 or below. An empty stock gives
// a hint for sales and nothing for purchases.
void TestMoney::stockLabel() {
  const trade::StockLabel ten = trade::stockLabel(Direction::Out, QStringLiteral("10"));
  QCOMPARE(ten.text, QStringLiteral("库存数:   10"));
  QVERIFY(!ten.red);
  QVERIFY(trade::stockLabel(Direction::In, QStringLiteral("0")).red);
  QVERIFY(trade::stockLabel(Direction::In, QStringLiteral("-2")).red);
  QCOMPARE(trade::stockLabel(Direction::Out, QString()).text, QStringLiteral("输入商品编码自动显示库存数"));
  QCOMPARE(trade::stockLabel(Direction::In, QString()).text, QString());
}

// LineAmounts is quantity, unit price, total, paid, owed. A return stores every amount but the
// unit price negated, and shownLine negates them back.
void TestMoney::returnSign() {
  const trade::LineAmounts shown{2, 5, 10, 4, 6};
  const trade::LineAmounts stored = trade::storedLine(shown, true);
  QCOMPARE(stored.quantity, -2.0);
  QCOMPARE(stored.unitPrice, 5.0);
  QCOMPARE(stored.total, -10.0);
  QCOMPARE(stored.paid, -4.0);
  QCOMPARE(stored.owed, -6.0);
  QCOMPARE(trade::storedLine(shown, false).quantity, 2.0);
  const trade::LineAmounts back = trade::shownLine(stored);
  QCOMPARE(back.quantity, 2.0);
  QCOMPARE(back.owed, 6.0);
}

// Date as yyyyMMdd, then the sequence padded to four digits, then the letter: 20201202 + 0001 + K.
void TestMoney::billNumberText() {
  QCOMPARE(trade::billNumberText(QDate(2020, 12, 2), 1, QLatin1Char('K')), QStringLiteral("202012020001K"));
  QCOMPARE(trade::billNumberText(QDate(2020, 1, 9), 9999, QLatin1Char('A')), QStringLiteral("202001099999A"));
}

// Stored amounts become whole 0.0001 units through their decimal text, so sums of
// units are exact where sums of doubles are not.
void TestMoney::unitsOfStoredAmounts_data() {
  // −12.34565 is −123456.5 units and becomes −123456 (even). The stored double 0.1 + 0.2 still
  // gives exactly 3000 units.
  QTest::addColumn<double>("stored");
  QTest::addColumn<qint64>("units");
  QTest::newRow("a tenth") << 0.1 << qint64(1000);
  QTest::newRow("0.1 + 0.2 as stored") << (0.1 + 0.2) << qint64(3000);
  QTest::newRow("half below the unit, to even") << 0.00015 << qint64(2);
  QTest::newRow("half, to even, negative") << -12.34565 << qint64(-123456);
  QTest::newRow("far below the unit") << 1e-9 << qint64(0);
  QTest::newRow("large") << 12345678.9 << qint64(123456789000);
}

void TestMoney::unitsOfStoredAmounts() {
  QFETCH(double, stored);
  QFETCH(qint64, units);
  QCOMPARE(money::unitsOf(stored), units);
  // fromUnits followed by unitsOf returns the same units.
  QCOMPARE(money::unitsOf(money::fromUnits(units)), units);
}

// These rules need no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestMoney)
#include "test_money.moc"
