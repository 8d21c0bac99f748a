// The 销售出货 tab sheet through its controls: the product by its code (unknown codes, two
// specs of one code, the default price), the negative-stock refusal computed at the
// moment of writing, the change allowance of the line's own quantity, sales returns with
// the debt offset, the date lock, a return row of the combined list and the look-up. What
// both entry sheets do alike is in test_entry_sides.cpp.

#include "goods/ui/findpanel.h"
#include "goods/ui/frm_findcode.h"
#include "test_entry_fixture.h"

using fixture::EntryTab;

namespace {

// Today's date in the yyyy-MM-dd text that the stored 出库日期 values are compared against; it is
// computed once when the program starts.
const QString kToday = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));

}  // namespace

// Each test slot builds its own EntryTab and seeds it through the fixture helpers, so no case
// relies on rows written by another.
class TestSalesEntry : public QObject {
  Q_OBJECT

 private slots:
  // Runs once before every other slot and removes the two variables, so no test's outcome depends
  // on whether the environment running the suite sets them.
  void initTestCase() {
    qunsetenv("TALLYWICK_NEWS_URL");
    qunsetenv("TALLYWICK_AUTO_ANSWER");
  }

  // Walks one complete sale: a product with one spec is filled in from its code, 4 at 9.5 gives
  // 38, 30 is paid, and 8 is left owing by a customer who is not yet in the partner list.
  void goodsOutWithANewCustomer() {
    EntryTab tab;
    fixture::buy(tab.conn,
                 {.code = QStringLiteral("A1"), .spec = QStringLiteral("大号"), .quantity = 10, .price = 6});
    tab.openSales();
    SalesSheet& f = tab.salesSheet();
    QCOMPARE(f.spSkinGroupBox13->title(), QStringLiteral("销售出货"));
    QCOMPARE(f.Labkc->text(), QStringLiteral("输入商品编码自动显示库存数"));
    QCOMPARE(f.GPXS->title(), QStringLiteral("全部销售出货记录合计"));
    QVERIFY(f.lbxgxsrq->text().isEmpty());
    QVERIFY(f.cEdit_Date->isEnabled());

    // The only purchase of A1 has spec 大号 and quantity 10, so typing the code fills the class, the
    // name and that single spec, and the label shows stock 10.
    f.Edit_productNumber->setText(QStringLiteral("A1"));
    QCOMPARE(f.Edit_productClass->text(), QStringLiteral("杯具"));
    QCOMPARE(f.Edit_product->text(), QStringLiteral("茶杯"));
    QCOMPARE(f.Edit_productmodul->currentText(), QStringLiteral("大号"));
    QCOMPARE(f.Labkc->text(), QStringLiteral("库存数:   10"));
    QVERIFY(f.CEdit_productmoney->text().isEmpty());  // never sold: no price
    // The total is count times price (4 × 9.5 = 38), and the paid field takes the same value until
    // it is edited.
    f.CEdit_productcount->setText(QStringLiteral("4"));
    f.CEdit_productmoney->setText(QStringLiteral("9.5"));
    QCOMPARE(f.CEdit_sumHJ->text(), QStringLiteral("38"));
    QCOMPARE(f.CEdit_sum->text(), QStringLiteral("38"));
    // The customer name contains a single quote, and the stored row and partner row below expect
    // it back exactly as typed.
    EntryTab::type(f.Com_Kh, QStringLiteral("王'五"));
    // Paying 30 of 38 leaves 38 − 30 = 8 owed; the debt label joins this bill's debt and the
    // customer's earlier debt, which is 0, with kDebtLineBreak.
    f.CEdit_sum->setText(QStringLiteral("30"));
    QCOMPARE(f.edqkje->text(), QStringLiteral("8"));
    QCOMPARE(f.Labkhqkje->text(),
             QStringLiteral("本单欠款:8") + trade::kDebtLineBreak + QStringLiteral("该客户原有欠款:0"));

    // boxes runs the click and returns the text of each message box shown during it, in order.
    QCOMPARE(EntryTab::boxes([&] { f.cButton_in->click(); }), QStringList{QStringLiteral("出货登记成功！")});
    // sales() joins a stored sale's fields with '|': class, name, spec, code, price, count, total,
    // paid, owed, customer, clerk, warehouse, and an empty bill number.
    QCOMPARE(tab.sales(),
             QStringList{QStringLiteral("杯具|茶杯|大号|A1|9.5|4|38|30|8|王'五|超级用户|总仓库|")});
    QCOMPARE(fixture::rows(tab.conn, QStringLiteral("select 出库日期 from ypck")), QStringList{kToday});
    // Writing the sale also adds 王'五 to the partner table.
    QCOMPARE(tab.partnerRows(), QStringList{QStringLiteral("王'五|1|总仓库|<null>")});
    // After the write, the grid query holds the one new line and the cached debt of the customer
    // is 8.
    QCOMPARE(f.ADOQ.recordCount(), 1);
    QCOMPARE(f.FPartnerOwed, 8.0);
    // The product fields are cleared for the next line, but the customer box keeps its value.
    QVERIFY(f.Edit_productNumber->text().isEmpty());
    QVERIFY(f.Edit_productClass->text().isEmpty());
    QCOMPARE(f.edqkje->text(), QStringLiteral("0"));
    QCOMPARE(f.Com_Kh->currentText(), QStringLiteral("王'五"));  // the customer stays
  }

  // A code that occurs only in sales lines does not count as a product: typing it fills no class
  // and no spec, and trying to write it is refused.
  void aCodeOnlySoldIsNoProduct() {
    EntryTab tab;
    fixture::sell(tab.conn, {.code = QStringLiteral("S1")});
    tab.openSales();
    SalesSheet& f = tab.salesSheet();
    f.Edit_productNumber->setText(QStringLiteral("S1"));
    QVERIFY(f.Edit_productClass->text().isEmpty());
    QCOMPARE(f.Edit_productmodul->count(), 0);
    f.CEdit_productmoney->setText(QStringLiteral("3"));
    QCOMPARE(EntryTab::boxes([&] { f.cButton_in->click(); }),
             QStringList{QStringLiteral("您输入的商品编码不存在，请重新输入")});
    // The count is still 1, the line seeded by the fixture, so the refused write stored nothing.
    QCOMPARE(tab.sales().size(), 1);
    // A product only transferred in exists.
    fixture::transfer(tab.conn, QStringLiteral("T1"), QString(), 2, QStringLiteral("总仓库"),
                      QStringLiteral("东仓"), QStringLiteral("电器"), QStringLiteral("电视机"));
    // T1 has no purchase at all, only a transfer, yet its code still fills the product name.
    f.Edit_productNumber->setText(QStringLiteral("T1"));
    QCOMPARE(f.Edit_product->text(), QStringLiteral("电视机"));
  }

  // The stock and the default price are computed per spec; for the price, return lines (negative
  // quantity) are left out.
  void twoSpecsOfOneCodeAndTheDefaultPrice() {
    EntryTab tab;
    tab.addPartner(QStringLiteral("老客户"), QStringLiteral("1"));
    fixture::buy(tab.conn, {.code = QStringLiteral("A1"), .spec = QStringLiteral("红"), .quantity = 5});
    fixture::buy(tab.conn, {.code = QStringLiteral("A1"), .spec = QStringLiteral("蓝"), .quantity = 7});
    // The 红 lines are: sold at 12 on 2024-02-01, sold to 老客户 at 11 earlier, and returned by 老客户 at
    // 99 later still; the 99 must never become the price.
    fixture::sell(tab.conn, {.code = QStringLiteral("A1"),
                             .spec = QStringLiteral("红"),
                             .quantity = 1,
                             .price = 12,
                             .date = QStringLiteral("2024-02-01")});
    fixture::sell(tab.conn, {.code = QStringLiteral("A1"),
                             .spec = QStringLiteral("红"),
                             .quantity = 1,
                             .partner = QStringLiteral("老客户"),
                             .price = 11,
                             .date = QStringLiteral("2024-01-01")});
    fixture::sell(tab.conn, {.code = QStringLiteral("A1"),
                             .spec = QStringLiteral("红"),
                             .quantity = -1,
                             .partner = QStringLiteral("老客户"),
                             .price = 99,
                             .date = QStringLiteral("2024-03-01")});
    fixture::sell(tab.conn,
                  {.code = QStringLiteral("A1"), .spec = QStringLiteral("蓝"), .quantity = 2, .price = 20});
    // Only the 蓝 sale, at 20, has 蓝 as its spec.
    tab.openSales();
    SalesSheet& f = tab.salesSheet();
    f.Edit_productNumber->setText(QStringLiteral("A1"));
    // The two specs of A1 appear in the spec box; 红 is listed first and chosen first.
    QCOMPARE(f.Edit_productmodul->count(), 2);
    QCOMPARE(f.Edit_productmodul->itemText(0), QStringLiteral("红"));
    QCOMPARE(f.Edit_productmodul->itemText(1), QStringLiteral("蓝"));
    QCOMPARE(f.Edit_productmodul->currentText(), QStringLiteral("红"));
    // 12 comes from the 2024-02-01 sale, the newest sale with a positive quantity; the return of
    // 2024-03-01 at 99 is skipped.
    QCOMPARE(f.CEdit_productmoney->text(), QStringLiteral("12"));  // newest of any customer
    QCOMPARE(f.Labkc->text(), QStringLiteral("库存数:   4"));      // 5 in, 1 + 1 out, 1 back
    // Choosing 蓝 gives stock 7 − 2 = 5 and that spec's only sale price, 20.
    f.Edit_productmodul->setCurrentIndex(1);
    QCOMPARE(f.CEdit_productmoney->text(), QStringLiteral("20"));
    QCOMPARE(f.Labkc->text(), QStringLiteral("库存数:   5"));
    QCOMPARE(f.CEdit_sumHJ->text(), QStringLiteral("20"));

    // The customer's own price first; returns never set the price.
    f.Edit_productmodul->setCurrentIndex(0);
    // Once 老客户 is named, that customer's own last sale price of 11 takes over from 12; their
    // return at 99 is still ignored.
    f.Com_Kh->setEditText(QStringLiteral("老客户"));
    QCOMPARE(f.CEdit_productmoney->text(), QStringLiteral("11"));
    // Unticking 显示库存 clears the label; ticking shows the stock again.
    f.xsxskc->click();
    QVERIFY(f.Labkc->text().isEmpty());
    f.xsxskc->click();
    QCOMPARE(f.Labkc->text(), QStringLiteral("库存数:   4"));

    // 2 at 11 gives a total of 22, and all of it is paid, so 0 is owed.
    f.CEdit_productcount->setText(QStringLiteral("2"));
    QCOMPARE(EntryTab::boxes([&] { f.cButton_in->click(); }), QStringList{QStringLiteral("出货登记成功！")});
    QCOMPARE(tab.sales().last(), QStringLiteral("杯具|茶杯|红|A1|11|2|22|22|0|老客户|超级用户|总仓库|"));
  }

  // With negative stock forbidden, the check reads the stock from the database when the line is
  // written, not the value the panel showed when the code was typed.
  void negativeStockIsRefusedAtTheMomentOfWriting() {
    EntryTab tab;
    fixture::buy(tab.conn, {.code = QStringLiteral("A1"), .quantity = 3});
    tab.forbidNegativeStock();
    tab.openSales();
    SalesSheet& f = tab.salesSheet();
    // Unticking the stock display hides the label but leaves the check in force.
    f.xsxskc->click();  // no stock shown: the test still counts
    QVERIFY(!f.xsxskc->isChecked());
    f.Edit_productNumber->setText(QStringLiteral("A1"));
    f.CEdit_productcount->setText(QStringLiteral("5"));
    f.CEdit_productmoney->setText(QStringLiteral("2"));
    // 5 asked against 3 in stock: the message states both numbers.
    QCOMPARE(EntryTab::boxes([&] { f.cButton_in->click(); }),
             QStringList{QStringLiteral("您录入的出货数量5大于该商品现有库存数3，不能销售出货")});
    // Stock bought meanwhile counts, whatever the panel showed.
    fixture::buy(tab.conn, {.code = QStringLiteral("A1"), .quantity = 2});
    // The fields are still filled from the refused attempt; after the purchase of 2 more, stock is
    // 5 and the same 5 passes.
    QCOMPARE(EntryTab::boxes([&] { f.cButton_in->click(); }), QStringList{QStringLiteral("出货登记成功！")});
    // Stock is now 5 − 5 = 0, and a zero stock gets its own message instead of the "greater than"
    // one.
    f.Edit_productNumber->setText(QStringLiteral("A1"));
    f.CEdit_productcount->setText(QStringLiteral("1"));
    f.CEdit_productmoney->setText(QStringLiteral("2"));
    QCOMPARE(EntryTab::boxes([&] { f.cButton_in->click(); }),
             QStringList{QStringLiteral("该商品库存数为0,不能销售出货")});

    // A sales return of any quantity is taken.
    f.MenuItem4Click();
    QCOMPARE(f.spSkinGroupBox13->title(), QStringLiteral("销售退货"));
    QCOMPARE(f.lxsyf->text(), QStringLiteral("退还客户金额"));
    f.Edit_productNumber->setText(QStringLiteral("A1"));
    f.CEdit_productcount->setText(QStringLiteral("50"));
    f.CEdit_productmoney->setText(QStringLiteral("2"));
    QCOMPARE(EntryTab::boxes([&] { f.cButton_in->click(); }), QStringList{QStringLiteral("退货登记成功！")});
    // A return is stored with count, total and paid negated (−50, −100, −100); the spec is empty
    // because the purchase had none.
    QCOMPARE(tab.sales().last(), QStringLiteral("杯具|茶杯||A1|2|-50|-100|-100|0||超级用户|总仓库|"));
  }

  // Editing a stored sale may use its own quantity on top of the current stock, but only for the
  // same product in the same warehouse.
  void aChangeMayUseTheLinesOwnQuantity() {
    EntryTab tab;
    // Adds 东仓 to the warehouse table so that it can be chosen in Com_xck below.
    tab.conn.execute(QStringLiteral("insert into ckxx (仓库名称) values ('东仓')"));
    fixture::buy(tab.conn, {.code = QStringLiteral("A1"), .quantity = 10});
    fixture::buy(tab.conn, {.code = QStringLiteral("A2"), .quantity = 1, .name = QStringLiteral("茶壶")});
    fixture::sell(tab.conn, {.code = QStringLiteral("A1"), .quantity = 3, .price = 2, .total = 6, .paid = 6});
    tab.forbidNegativeStock();
    tab.openSales();
    SalesSheet& f = tab.salesSheet();
    // Clicking the first grid row loads the stored sale of 3 into the fields and keeps its ID as
    // FSelectedId.
    tab.clickLine(f.DBGridEh2, 1);
    QCOMPARE(f.Edit_productNumber->text(), QStringLiteral("A1"));
    QCOMPARE(f.CEdit_productcount->text(), QStringLiteral("3"));
    QCOMPARE(f.FSelectedId.keyText(), QStringLiteral("1"));
    // Stock 7 and the line's own 3.
    f.CEdit_productcount->setText(QStringLiteral("11"));
    QCOMPARE(EntryTab::boxes([&] { f.BtnEditCK->click(); }),
             QStringList{QStringLiteral("修改后该商品的库存数将为负数,此次修改不成功")});
    f.CEdit_productcount->setText(QStringLiteral("10"));
    QCOMPARE(EntryTab::boxes([&] { f.BtnEditCK->click(); }), QStringList{QStringLiteral("修改成功！")});
    // The line now holds 10 at price 2, so the stored total is recomputed to 20.
    QCOMPARE(fixture::rows(tab.conn, QStringLiteral("select 出库数量, 合计 from ypck")),
             QStringList{QStringLiteral("10|20")});
    QVERIFY(f.BtnEditCK->isEnabled());

    // Another product or another warehouse: the line's own quantity does not come back.
    tab.clickLine(f.DBGridEh2, 1);
    // A2 has stock 1, and the 3 belonging to A1 is not added to it, so 2 is refused.
    f.Edit_productNumber->setText(QStringLiteral("A2"));
    f.CEdit_productcount->setText(QStringLiteral("2"));
    f.CEdit_productmoney->setText(QStringLiteral("1"));
    QCOMPARE(EntryTab::boxes([&] { f.BtnEditCK->click(); }),
             QStringList{QStringLiteral("修改后该商品的库存数将为负数,此次修改不成功")});
    tab.clickLine(f.DBGridEh2, 1);
    // A1 has 0 in 东仓, and moving the line there does not bring its own quantity along, so even 1
    // is refused.
    f.Com_xck->setCurrentText(QStringLiteral("东仓"));
    f.CEdit_productcount->setText(QStringLiteral("1"));
    QCOMPARE(EntryTab::boxes([&] { f.BtnEditCK->click(); }),
             QStringList{QStringLiteral("修改后该商品的库存数将为负数,此次修改不成功")});
    // Both refused edits left the stored line exactly as the successful edit wrote it.
    QCOMPARE(fixture::rows(tab.conn, QStringLiteral("select 商品编码, 出库数量, 仓库 from ypck")),
             QStringList{QStringLiteral("A1|10|总仓库")});
  }

  // Each row gives the customer's starting debt and the expected paid and owed fields for a return
  // of 8 at 10 (80). The offset owed is the smaller of debt and 80: 50 leaves 30 paid, 100 leaves
  // 0 paid, and 0 leaves 80 paid.
  void salesReturnOffsetsTheCustomersDebt_data() {
    QTest::addColumn<double>("debt");
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QString>("owed");
    QTest::addColumn<bool>("offsetShown");
    QTest::newRow("debt 50") << 50.0 << "30"
                             << "50" << true;
    QTest::newRow("debt 100") << 100.0 << "0"
                              << "80" << true;
    QTest::newRow("no debt") << 0.0 << "80"
                             << "0" << false;
  }
  // With the automatic offset on, a sales return first reduces what the customer owes, and only
  // the rest is paid back.
  void salesReturnOffsetsTheCustomersDebt() {
    QFETCH(double, debt);
    QFETCH(QString, paid);
    QFETCH(QString, owed);
    QFETCH(bool, offsetShown);
    EntryTab tab;
    tab.addPartner(QStringLiteral("老客户"), QStringLiteral("1"));
    fixture::buy(tab.conn, {.code = QStringLiteral("A1"), .quantity = 10});
    // The debt is seeded as one fully unpaid sale of 1 at a price equal to the debt.
    if (debt > 0)
      fixture::sell(tab.conn, {.code = QStringLiteral("A1"),
                               .quantity = 1,
                               .partner = QStringLiteral("老客户"),
                               .price = debt,
                               .total = debt,
                               .paid = 0,
                               .owed = debt});
    tab.setAutoOffset(true);
    tab.openSales();
    SalesSheet& f = tab.salesSheet();
    // The N15 menu action switches the sheet to returns, which is FSalesMode 2.
    tab.frame->menuItem(QStringLiteral("N15"))->trigger();
    QCOMPARE(f.FSalesMode, 2);
    QCOMPARE(f.GPXS->title(), QStringLiteral("全部销售退货记录合计"));
    f.Com_Kh->setEditText(QStringLiteral("老客户"));
    // A customer without debt hides the offset button.
    QCOMPARE(f.xsdkqk->isVisibleTo(&f), offsetShown);
    f.Edit_productNumber->setText(QStringLiteral("A1"));
    f.CEdit_productcount->setText(QStringLiteral("8"));
    f.CEdit_productmoney->setText(QStringLiteral("10"));
    QCOMPARE(f.CEdit_sumHJ->text(), QStringLiteral("80"));
    QCOMPARE(f.CEdit_sum->text(), paid);
    QCOMPARE(f.edqkje->text(), owed);
    QCOMPARE(EntryTab::boxes([&] { f.cButton_in->click(); }), QStringList{QStringLiteral("退货登记成功！")});
    // The paid and owed amounts are stored negated; the replace turns "-0|" back into "0|" for the
    // row where one of them is zero.
    QCOMPARE(tab.sales().last(), QStringLiteral("杯具|茶杯||A1|10|-8|-80|-%1|-%2|老客户|超级用户|总仓库|")
                                     .arg(paid, owed)
                                     .replace(QStringLiteral("-0|"), QStringLiteral("0|")));
    // The customer's remaining debt is the starting debt less the offset: 50 − 50 = 0, 100 − 80 =
    // 20, and 0 − 0 = 0.
    QCOMPARE(trade::PartnerDebt(tab.conn, trade::Direction::Out, QStringLiteral("老客户")),
             debt - owed.toDouble());
  }

  // A user with the date lock can only write today's date, whether the line is new or being
  // changed, and the date box is passed over in keyboard navigation.
  void theDateLockWritesToday() {
    EntryTab tab;
    tab.addUser(QStringLiteral("clerk"), QStringLiteral("张三"),
                {QStringLiteral("ckright"), QStringLiteral("ggrqright")});
    fixture::buy(tab.conn, {.code = QStringLiteral("A1"), .quantity = 10});
    fixture::sell(tab.conn,
                  {.code = QStringLiteral("A1"), .quantity = 1, .date = QStringLiteral("2024-02-01")});
    // Starting as clerk opens the sales tab directly, with the lock notice, a disabled date box
    // set to today, and the user's own name as the handler.
    tab.start(QStringLiteral("clerk"));
    SalesSheet& f = tab.salesSheet();
    QCOMPARE(tab.frame->pagecontrol_xz->currentWidget(), tab.frame->spSkinTabSheet2);
    QCOMPARE(f.lbxgxsrq->text(), QStringLiteral("用户: 张三 仅允许销售当天货物"));
    QVERIFY(!f.cEdit_Date->isEnabled());
    QCOMPARE(f.cEdit_Date->date(), QDate::currentDate());
    QCOMPARE(f.Com_chr->currentText(), QStringLiteral("张三"));

    f.Edit_productNumber->setText(QStringLiteral("A1"));
    // The date is set in code because the disabled box cannot be edited; the stored line still
    // gets today. Its ID is 2 because the fixture sale is ID 1.
    f.cEdit_Date->setDate(QDate(2020, 1, 1));  // by other means than the box
    QCOMPARE(EntryTab::boxes([&] { f.cButton_in->click(); }), QStringList{QStringLiteral("出货登记成功！")});
    QCOMPARE(fixture::rows(tab.conn, QStringLiteral("select 出库日期 from ypck where ID = 2")),
             QStringList{kToday});

    // A changed line gets today's date as well.
    tab.clickLine(f.DBGridEh2, 1);
    QCOMPARE(f.cEdit_Date->date(), QDate(2024, 2, 1));
    QCOMPARE(EntryTab::boxes([&] { f.BtnEditCK->click(); }), QStringList{QStringLiteral("修改成功！")});
    QCOMPARE(fixture::rows(tab.conn, QStringLiteral("select 出库日期 from ypck where ID = 1")),
             QStringList{kToday});

    // Enter on the customer box passes over the locked date.
    tab.focus(f.Com_Kh);
    QTest::keyClick(f.Com_Kh->lineEdit(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), f.Com_chr);
  }

  // A return line clicked in the combined list switches the field labels to return wording, but
  // editing it needs the returns mode, which the user is asked to switch to.
  void aReturnRowOfTheCombinedList() {
    EntryTab tab;
    tab.addPartner(QStringLiteral("老客户"), QStringLiteral("1"));
    fixture::buy(tab.conn, {.code = QStringLiteral("A1"), .quantity = 10});
    fixture::sell(tab.conn, {.code = QStringLiteral("A1"),
                             .quantity = 5,
                             .partner = QStringLiteral("老客户"),
                             .price = 10,
                             .total = 50,
                             .paid = 0,
                             .owed = 50});
    // The return of 2 reduces the customer's 50 of debt by 20.
    fixture::sell(tab.conn, {.code = QStringLiteral("A1"),
                             .quantity = -2,
                             .partner = QStringLiteral("老客户"),
                             .price = 10,
                             .total = -20,
                             .paid = 0,
                             .owed = -20,
                             .date = QString()});
    // Forces the return row's 出库日期 to NULL, whatever the fixture stored for the empty date; the
    // sheet then shows today in the date box.
    tab.conn.execute(QStringLiteral("update ypck set 出库日期 = null where ID = 2"));
    tab.openSales();
    SalesSheet& f = tab.salesSheet();
    // This choice lists sales and returns together; row 2 is the return.
    f.RGCHandTH->setChecked(true);
    f.But_findall->click();
    tab.clickLine(f.DBGridEh2, 2);
    QCOMPARE(f.spSkinLabel12->text(), QStringLiteral("退货数量"));
    QCOMPARE(f.lxsyf->text(), QStringLiteral("实际退还金额"));
    QCOMPARE(f.lxsqk->text(), QStringLiteral("退货抵扣欠款"));
    QCOMPARE(f.spSkinGroupBox13->title(), QStringLiteral("销售出货"));
    // The return's stored −2 and −20 are shown as positive numbers in the count and owed fields.
    QCOMPARE(f.CEdit_productcount->text(), QStringLiteral("2"));
    QCOMPARE(f.edqkje->text(), QStringLiteral("20"));
    QCOMPARE(f.cEdit_Date->date(), QDate::currentDate());
    // The cumulative debt is 50 − 20 = 30.
    QCOMPARE(f.Labkhqkje->text(), QStringLiteral("本单退货抵扣欠款：20") + trade::kDebtLineBreak +
                                      QStringLiteral("该客户累计欠款：30"));
    // Answering No leaves the sheet in mode 1, sales; answering Yes to the same question switches
    // it to mode 2, returns.
    QCOMPARE(
        EntryTab::boxes([&] { f.BtnEditCK->click(); }, {QMessageBox::No}),
        QStringList{QStringLiteral("修改销售退货记录需在\"销售退货\"界面操作,是否进入\"销售退货\"界面？！")});
    QCOMPARE(f.FSalesMode, 1);
    QCOMPARE(
        EntryTab::boxes([&] { f.BtnEditCK->click(); }, {QMessageBox::Yes}),
        QStringList{QStringLiteral("修改销售退货记录需在\"销售退货\"界面操作,是否进入\"销售退货\"界面？！")});
    QCOMPARE(f.FSalesMode, 2);
    QCOMPARE(f.spSkinGroupBox13->title(), QStringLiteral("销售退货"));
  }

  // F11 and a double click on the code open the look-up, which puts the code into the
  // panel and picks its spec; F5 opens the find panel.
  void theLookUpAndTheFindPanel() {
    // whenDialogShows sets a handler to run when the look-up dialog opens; it picks the first
    // product class, then the spec 蓝, and confirms.
    EntryTab tab;
    fixture::buy(tab.conn, {.code = QStringLiteral("A1"), .spec = QStringLiteral("红"), .quantity = 5});
    fixture::buy(tab.conn, {.code = QStringLiteral("A1"), .spec = QStringLiteral("蓝"), .quantity = 7});
    tab.openSales();
    SalesSheet& f = tab.salesSheet();
    fixture::whenDialogShows<TFrm_findcode>([](TFrm_findcode* d) {
      d->Com_productClass->setCurrentIndex(0);
      d->Com_productClassClick();
      d->Com_model->setCurrentIndex(d->Com_model->findText(QStringLiteral("蓝")));
      d->Com_modelClick();
      d->But_sure->click();
    });
    // F11 pressed in the count field opens the look-up; once it closes, the code, the class, the
    // chosen spec and that spec's stock of 7 are filled in.
    QTest::keyClick(f.CEdit_productcount, Qt::Key_F11);
    QCOMPARE(f.Edit_productNumber->text(), QStringLiteral("A1"));
    QCOMPARE(f.Edit_productClass->text(), QStringLiteral("杯具"));
    QCOMPARE(f.Edit_productmodul->currentText(), QStringLiteral("蓝"));
    QCOMPARE(f.Labkc->text(), QStringLiteral("库存数:   7"));

    // F5 shows the find panel; the sheet's RBQK and the panel's owedOnly must be the same.
    QTest::keyClick(f.CEdit_productcount, Qt::Key_F5);
    QVERIFY(f.Panel_find->isVisible());
    QCOMPARE(f.RBQK, f.Panel_find->owedOnly);
  }
};

// QTEST_MAIN creates the application object the widgets need, then runs the private slots in the
// order they are declared.
QTEST_MAIN(TestSalesEntry)
#include "test_sales_entry.moc"
