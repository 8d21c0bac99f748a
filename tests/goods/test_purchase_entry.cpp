// The 采购进货 tab sheet through its controls: goods in with a new supplier, part payment
// and the supplier's debt, the code clash, purchase returns with the automatic offset and
// the debt-limit correction, typing, keys, a clicked row, the look-up and a new warehouse.
// What both entry sheets do alike is in test_entry_sides.cpp.

#include <QComboBox>

#include "goods/ui/findpanel.h"
#include "goods/ui/jh_findcode.h"
#include "platform/grid/dbgrideh.h"
#include "platform/grid/gridcolumns.h"
#include "test_entry_fixture.h"

using fixture::EntryTab;

namespace {

// Drives the purchase sheet of an EntryTab fixture through its widgets and checks shown texts,
// message boxes, and the rows written to ypRk and the partner table. Each test builds its own
// EntryTab and seeds rows with fixture::buy or addPartner before openPurchase. It then types,
// clicks and presses keys. EntryTab::boxes collects the message texts raised by the action it
// wraps. Dialogs are answered by handlers registered with whenDialogShows before the key or click
// that opens them. kSuper is the handler name the sheet starts on.
const QString kSuper = QStringLiteral("超级用户");

// A supplier with a debt of 50 on one earlier line of another product.
void supplierOwing50(EntryTab& tab) {
  // Partner type 2 is the type the new-supplier dialog is opened with further down.
  tab.addPartner(QStringLiteral("老供应商"), QStringLiteral("2"));
  // Paid 50 of a total of 100 leaves 50 owed. The product 茶壶 of class 壶具 differs from the 杯具/茶杯
  // the tests buy, so this debt comes from another product.
  fixture::buy(tab.conn, {.code = QStringLiteral("B1"),
                          .quantity = 5,
                          .partner = QStringLiteral("老供应商"),
                          .price = 20,
                          .total = 100,
                          .paid = 50,
                          .owed = 50,
                          .productClass = QStringLiteral("壶具"),
                          .name = QStringLiteral("茶壶")});
}

}  // namespace

class TestPurchaseEntry : public QObject {
  Q_OBJECT

 private slots:
  // A default warehouse set while the panel is open: the panel still on the default it
  // was given takes the new one; a warehouse the user chose stays.
  void panelFollowsANewDefaultWarehouse_data() {
    QTest::addColumn<bool>("userChose");
    QTest::newRow("on the default") << false;
    QTest::newRow("chosen by the user") << true;
  }
  void panelFollowsANewDefaultWarehouse() {
    QFETCH(bool, userChose);
    EntryTab f;
    // Two warehouses besides 总仓库, which the sheet starts on.
    f.conn.execute("INSERT INTO ckxx (仓库名称) VALUES ('一号店'), ('二号店')");
    f.openPurchase();
    QComboBox* warehouse = f.purchaseSheet().widgets().warehouse;
    QCOMPARE(warehouse->currentText(), QStringLiteral("总仓库"));
    if (userChose) warehouse->setCurrentText(QStringLiteral("二号店"));
    // Only the table changes here. Emitting warehousesChanged is what makes the open panel read
    // the warehouses again.
    f.conn.execute("UPDATE ckxx SET 默认仓库 = 1 WHERE 仓库名称 = '一号店'");
    emit f.frame->sheetContext().warehousesChanged();
    // The panel follows the new default only while it still shows the default it started with.
    QCOMPARE(warehouse->currentText(), userChose ? QStringLiteral("二号店") : QStringLiteral("一号店"));
  }

  void initTestCase() {
    // Both variables are cleared so the tests run the same whatever the process environment holds.
    qunsetenv("TALLYWICK_NEWS_URL");
    qunsetenv("TALLYWICK_AUTO_ANSWER");
  }

  // Another tab that lists through the shared query empties the list's columns; showing
  // the purchase sheet again brings its column set back.
  void anotherTabEmptiesTheListColumnsUntilShownAgain() {
    EntryTab tab;
    tab.openPurchase();
    PurchaseSheet& f = tab.purchaseSheet();
    // The purchase column set is copied while it is Custom, so it can be compared field by field
    // once restored.
    const std::vector<grid::ColumnSpec> purchaseColumns = f.DBGridEh1->columns()->all();
    QCOMPARE(f.DBGridEh1->columns()->state(), grid::GridColumns::State::Custom);
    QVERIFY(f.DBGridEh1->columns()->indexOf(QStringLiteral("进货数量")) >= 0);

    tab.frame->spSkinSpeedButton2->click();  // 员工管理
    QCOMPARE(tab.frame->pagecontrol_xz->currentWidget(), tab.frame->spSkinTabSheet4);
    QCOMPARE(f.DBGridEh1->columns()->state(), grid::GridColumns::State::Automatic);
    // The sales sheet's grid is reset to Automatic as well.
    QCOMPARE(tab.salesSheet().DBGridEh2->columns()->state(), grid::GridColumns::State::Automatic);

    // SBCgjh brings the purchase tab back. settle runs before the checks.
    tab.frame->SBCgjh->click();
    tab.settle();
    QCOMPARE(tab.frame->pagecontrol_xz->currentWidget(), tab.frame->spSkinTabSheet1);
    QCOMPARE(f.DBGridEh1->columns()->state(), grid::GridColumns::State::Custom);
    // Same count and the same field at each position: the restored set keeps the copy's order.
    QCOMPARE(f.DBGridEh1->columns()->count(), int(purchaseColumns.size()));
    for (int i = 0; i < int(purchaseColumns.size()); ++i)
      QCOMPARE(f.DBGridEh1->columns()->at(i).field, purchaseColumns[size_t(i)].field);
  }

  void goodsInWithANewSupplier() {
    EntryTab tab;
    tab.openPurchase();
    PurchaseSheet& f = tab.purchaseSheet();
    QCOMPARE(f.spSkinGroupBox12->title(), QStringLiteral("采购进货"));
    QCOMPARE(f.com_ck->currentText(), QStringLiteral("总仓库"));
    QCOMPARE(f.Com_jhr->currentText(), kSuper);
    QCOMPARE(f.GPCG->title(), QStringLiteral("全部采购进货记录合计"));

    // The class is typed with spaces around it. The stored row shows 杯具 without them, so it is
    // trimmed on write.
    tab.purchaseProduct(QStringLiteral(" 杯具 "), QStringLiteral("茶杯"), QStringLiteral("大号"),
                        QStringLiteral("A1"));
    f.Edit_productcount->setText(QStringLiteral("3"));
    f.Edit_productmoney->setText(QStringLiteral("2.5"));
    // 3 x 2.5 = 7.5 fills both the total and the paid amount, leaving 0 owed.
    QCOMPARE(f.Edit_sum->text(), QStringLiteral("7.5"));
    QCOMPARE(f.Edit_sumYF->text(), QStringLiteral("7.5"));
    QCOMPARE(f.cgqkje->text(), QStringLiteral("0"));
    // A typed new name: no price and no debt looked up.
    EntryTab::type(f.Com_Ghs, QStringLiteral("新供应商"));
    QCOMPARE(f.Edit_productmoney->text(), QStringLiteral("2.5"));
    // A typed name that is not a known supplier proposes no price and shows no debt.
    QVERIFY(f.Labghsqkje->text().isEmpty());
    // The memo with quotes is stored exactly as typed, as the expected row's last field shows.
    f.memo_rk->setPlainText(QStringLiteral("o'neil's"));

    QCOMPARE(EntryTab::boxes([&] { f.Button_in->click(); }), QStringList{QStringLiteral("进货登记成功！")});
    // purchases() joins the fields as class, name, spec, code, price, quantity, total, paid, owed,
    // supplier, handler, warehouse, memo.
    QCOMPARE(
        tab.purchases(),
        QStringList{QStringLiteral("杯具|茶杯|大号|A1|2.5|3|7.5|7.5|0|新供应商|超级用户|总仓库|o'neil's")});
    // The new supplier gets one partner row of type 2 with warehouse 总仓库.
    QCOMPARE(tab.partnerRows(), QStringList{QStringLiteral("新供应商|2|总仓库|<null>")});
    // The entry date is today's in yyyy-MM-dd, and no document number is set.
    QCOMPARE(
        fixture::rows(tab.conn, QStringLiteral("select 入库日期, 单据号 from ypRk")),
        QStringList{QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("|<null>")});

    // The list is reopened with the new line; the panel is ready for the next one.
    QCOMPARE(f.ADOQ.recordCount(), 1);
    QCOMPARE(f.GPCG->title(), QStringLiteral("全部采购进货记录合计"));
    QVERIFY(f.Com_productClass->currentText().isEmpty());
    QVERIFY(f.Com_number->currentText().isEmpty());
    QVERIFY(f.Edit_productmoney->text().isEmpty());
    QVERIFY(f.Edit_sum->text().isEmpty());
    // After a write the quantity resets to 1 and the supplier stays for the next line.
    QCOMPARE(f.Edit_productcount->text(), QStringLiteral("1"));
    QCOMPARE(f.Com_Ghs->currentText(), QStringLiteral("新供应商"));
    // Delete and change stay disabled, as no row is selected.
    QVERIFY(!f.Button_del->isEnabled() && !f.BtnEditRK->isEnabled());

    // The same supplier again: no second partner row.
    tab.purchaseProduct(QStringLiteral("杯具"), QStringLiteral("茶杯"), QStringLiteral("小号"),
                        QStringLiteral("A1"));
    f.Edit_productmoney->setText(QStringLiteral("1"));
    QCOMPARE(EntryTab::boxes([&] { f.Button_in->click(); }), QStringList{QStringLiteral("进货登记成功！")});
    QCOMPARE(tab.partnerRows().size(), 1);
    QCOMPARE(f.ADOQ.recordCount(), 2);
  }

  void anEmptyTotalBecomesPriceTimesQuantity() {
    EntryTab tab;
    tab.openPurchase();
    PurchaseSheet& f = tab.purchaseSheet();
    tab.purchaseProduct(QStringLiteral("杯具"), QStringLiteral("茶杯"), QString(), QStringLiteral("A1"));
    f.Edit_productcount->setText(QStringLiteral("0.3"));
    f.Edit_productmoney->setText(QStringLiteral("0.1"));
    // 0.3 x 0.1 shows exactly 0.03, with no floating-point remainder.
    QCOMPARE(f.Edit_sum->text(), QStringLiteral("0.03"));
    // Clearing the total empties the paid amount, while owed stays 0. On write the empty total is
    // recomputed as 0.03 and paid follows it.
    f.Edit_sum->clear();
    QVERIFY(f.Edit_sumYF->text().isEmpty());
    QCOMPARE(f.cgqkje->text(), QStringLiteral("0"));
    QCOMPARE(EntryTab::boxes([&] { f.Button_in->click(); }), QStringList{QStringLiteral("进货登记成功！")});
    QCOMPARE(tab.purchases(),
             QStringList{QStringLiteral("杯具|茶杯||A1|0.1|0.3|0.03|0.03|0||超级用户|总仓库|")});
  }

  // The line total is price x quantity as typed, never of values first taken to 4
  // decimals; the stored price and quantity multiply to the stored total. A price or a
  // quantity with a fifth decimal is refused with the field's words, never taken: the
  // rows "five decimals", "half-way fifth decimal", "grams" and "full-width point" stored
  // such a line, which the sums' exact range does not allow.
  void lineTotalOfTheTypedAmounts_data() {
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("refusal");  // empty: stored
    const QString priceDecimals = QStringLiteral("进货单价最多只能有4位小数！");
    // 0.33333 x 3 = 0.99999 is shown, but the price's fifth decimal is refused on write.
    QTest::newRow("five decimals") << "0.33333"
                                   << "3"
                                   << "0.99999" << priceDecimals;
    QTest::newRow("half-way fifth decimal") << "1.00005"
                                            << "1"
                                            << "1.00005" << priceDecimals;
    // 0.0125 x 0.5 = 0.00625 is stored with five decimals. Only price and quantity are held to 4.
    QTest::newRow("half-way product") << "0.0125"
                                      << "0.5"
                                      << "0.00625" << QString();
    QTest::newRow("grams") << "0.00005"
                           << "0.5"
                           << "0.000025" << priceDecimals;
    // 0.1 x 0.3 must show 0.03, not a binary remainder.
    QTest::newRow("binary noise") << "0.1"
                                  << "0.3"
                                  << "0.03" << QString();
    // The full-width 。 in the price counts as a point, so 2.5 x 0.00002 = 0.00005. It is the
    // quantity's fifth decimal that is refused.
    QTest::newRow("full-width point") << QStringLiteral("2。5") << "0.00002"
                                      << "0.00005" << QStringLiteral("进货数量最多只能有4位小数！");
    // 1234567.89 x 1000 = 1234567890 is shown whole, with no exponent.
    QTest::newRow("large") << "1234567.89"
                           << "1000"
                           << "1234567890" << QString();
  }
  void lineTotalOfTheTypedAmounts() {
    QFETCH(QString, price);
    QFETCH(QString, quantity);
    QFETCH(QString, total);
    QFETCH(QString, refusal);
    EntryTab tab;
    tab.openPurchase();
    PurchaseSheet& f = tab.purchaseSheet();
    tab.purchaseProduct(QStringLiteral("杯具"), QStringLiteral("茶杯"), QString(), QStringLiteral("A1"));
    f.Edit_productcount->setText(quantity);
    f.Edit_productmoney->setText(price);
    QCOMPARE(f.Edit_sum->text(), total);
    // Paid follows the total before the write, whether the line is later stored or refused.
    QCOMPARE(f.Edit_sumYF->text(), total);
    const QStringList boxes = EntryTab::boxes([&] { f.Button_in->click(); });
    if (!refusal.isEmpty()) {
      QCOMPARE(boxes, QStringList{refusal});
      // A refusal writes no row at all.
      QCOMPARE(tab.purchases(), QStringList{});
      return;
    }
    QCOMPARE(boxes, QStringList{QStringLiteral("进货登记成功！")});
    const QStringList stored =
        fixture::rows(tab.conn, QStringLiteral("select 入库单价, 入库数量, 合计, 欠款金额 from ypRk"));
    // The stored price has the ASCII point where the typed one had U+3002.
    const QString typedPrice = QString(price).replace(QChar(0x3002), u'.');
    // Owed is 0 because paid equals the total.
    QCOMPARE(stored, QStringList{typedPrice + u'|' + quantity + u'|' + total + QStringLiteral("|0")});
  }

  void partPaymentAndTheSuppliersDebt() {
    EntryTab tab;
    supplierOwing50(tab);
    tab.openPurchase();
    PurchaseSheet& f = tab.purchaseSheet();
    // Choosing a known supplier fills the label and FPartnerOwed with its debt of 50.
    f.Com_Ghs->setEditText(QStringLiteral("老供应商"));
    QCOMPARE(f.Labghsqkje->text(), QStringLiteral("该供货商欠款:50"));
    QCOMPARE(f.FPartnerOwed, 50.0);

    tab.purchaseProduct(QStringLiteral("杯具"), QStringLiteral("茶杯"), QString(), QStringLiteral("A1"));
    f.Edit_productcount->setText(QStringLiteral("2"));
    f.Edit_productmoney->setText(QStringLiteral("10"));
    // Paid 3.00004 of 20 leaves 16.99996, which is shown as 17.
    f.Edit_sumYF->setText(QStringLiteral("3.00004"));
    QCOMPARE(f.cgqkje->text(), QStringLiteral("17"));
    f.Edit_sumYF->setText(QStringLiteral("5"));
    QCOMPARE(f.cgqkje->text(), QStringLiteral("15"));
    // With a part payment, the label shows this line's debt and the supplier's earlier debt on two
    // lines.
    QCOMPARE(f.Labghsqkje->text(),
             QStringLiteral("本单欠款:15") + trade::kDebtLineBreak + QStringLiteral("该供货商原有欠款:50"));

    QCOMPARE(EntryTab::boxes([&] { f.Button_in->click(); }), QStringList{QStringLiteral("进货登记成功！")});
    QCOMPARE(tab.purchases().last(), QStringLiteral("杯具|茶杯||A1|10|2|20|5|15|老供应商|超级用户|总仓库|"));
    // After the write both debt fields hold 50 + 15 = 65, matching PartnerDebt read from the
    // table. The label is then cleared.
    QCOMPARE(f.FPartnerOwed, 65.0);
    QCOMPARE(f.FPartnerOwedAfter, 65.0);
    QCOMPARE(trade::PartnerDebt(tab.conn, trade::Direction::In, QStringLiteral("老供应商")), 65.0);
    QVERIFY(f.Labghsqkje->text().isEmpty());
    QCOMPARE(tab.partnerRows().size(), 1);

    // The supplier's price is proposed for the product next time.
    tab.purchaseProduct(QStringLiteral("杯具"), QStringLiteral("茶杯"), QString(), QStringLiteral("A1"));
    // The price 10 from this supplier's last line for the product is proposed again.
    QCOMPARE(f.Edit_productmoney->text(), QStringLiteral("10"));
  }

  void aCodeOfAnotherProductIsRefused() {
    EntryTab tab;
    // Code A1 already belongs to a product with spec 大号. 茶壶 under 杯具 is another product using that
    // code.
    fixture::buy(tab.conn, {.code = QStringLiteral("A1"), .spec = QStringLiteral("大号")});
    tab.openPurchase();
    PurchaseSheet& f = tab.purchaseSheet();
    tab.purchaseProduct(QStringLiteral("杯具"), QStringLiteral("茶壶"), QString(), QStringLiteral("A1"));
    f.Edit_productmoney->setText(QStringLiteral("4"));
    {
      // ModalAnswer answers the box with Ok and records its texts and captions for the checks
      // inside this block.
      ModalAnswer box(QMessageBox::Ok);
      f.Button_in->click();
      QCOMPARE(box.texts(),
               QStringList{QStringLiteral("检测到该商品编码已被其他商品使用,请重新输入新的商品编码即可")});
      QCOMPARE(box.captions(), QStringList{QApplication::applicationName()});
    }
    // The clashing code is cleared from the box and no row is added.
    QVERIFY(f.Com_number->currentText().isEmpty());
    QCOMPARE(tab.purchases().size(), 1);

    // The same code under its own class and name with another spec is taken.
    tab.purchaseProduct(QStringLiteral("杯具"), QStringLiteral("茶杯"), QStringLiteral("小号"),
                        QStringLiteral("A1"));
    f.Edit_productmoney->setText(QStringLiteral("4"));
    QCOMPARE(EntryTab::boxes([&] { f.Button_in->click(); }), QStringList{QStringLiteral("进货登记成功！")});
    QCOMPARE(tab.purchases().size(), 2);

    // Leaving the code box warns at once.
    tab.purchaseProduct(QStringLiteral("杯具"), QStringLiteral("茶壶"), QString(), QStringLiteral("A1"));
    // Com_numberExit is called directly, as on leaving the code box, and gives the same warning
    // before any write.
    QCOMPARE(EntryTab::boxes([&] { f.Com_numberExit(); }),
             QStringList{QStringLiteral("检测到该商品编码已被其他商品使用,请重新输入新的商品编码即可")});
    QVERIFY(f.Com_number->currentText().isEmpty());
  }

  void purchaseReturnOffsetsTheDebt() {
    EntryTab tab;
    supplierOwing50(tab);
    // Ten A1 are in stock so a return of 3 has stock to come from. With automatic offset on, a
    // return starts with its whole value set against the debt.
    fixture::buy(tab.conn, {.code = QStringLiteral("A1"), .quantity = 10});
    tab.setAutoOffset(true);
    tab.openPurchase();
    PurchaseSheet& f = tab.purchaseSheet();
    tab.frame->menuItem(QStringLiteral("N12"))->trigger();
    // Mode 2 is the return sheet, and the labels below switch to return words.
    QCOMPARE(f.FPurchaseMode, 2);
    QCOMPARE(f.spSkinGroupBox12->title(), QStringLiteral("采购退货"));
    QCOMPARE(f.spSkinLabel5->text(), QStringLiteral("退货数量"));
    QCOMPARE(f.lcgyf->text(), QStringLiteral("供货商退还金额"));
    QCOMPARE(f.lcgqk->text(), QStringLiteral("抵扣欠款"));
    QCOMPARE(f.GPCG->title(), QStringLiteral("全部采购退货记录合计"));
    // The switch between goods-in and return lists is hidden on the return sheet.
    QVERIFY(!f.PLJHandTH->isVisibleTo(&f));

    tab.purchaseProduct(QStringLiteral("杯具"), QStringLiteral("茶杯"), QString(), QStringLiteral("A1"));
    f.Com_Ghs->setEditText(QStringLiteral("老供应商"));
    QVERIFY(f.cgdkqk->isVisibleTo(&f));
    f.Edit_productcount->setText(QStringLiteral("3"));
    f.Edit_productmoney->setText(QStringLiteral("10"));
    // 3 x 10 = 30, all offset: 0 paid back and 30 against the debt.
    QCOMPARE(f.Edit_sum->text(), QStringLiteral("30"));
    QCOMPARE(f.Edit_sumYF->text(), QStringLiteral("0"));
    QCOMPARE(f.cgqkje->text(), QStringLiteral("30"));
    // The toggle's label names the other state: 不抵扣欠款 while the offset is on, 抵扣欠款 after switching
    // it off.
    QCOMPARE(f.cgdkqk->text(), QStringLiteral("不抵扣欠款"));
    QCOMPARE(f.Labghsqkje->text(), QStringLiteral("本单退货抵扣欠款:30") + trade::kDebtLineBreak +
                                       QStringLiteral("该供货商原有欠款：50"));

    // The toggle: everything paid back, then the offset again.
    f.cgdkqk->click();
    QCOMPARE(f.Edit_sumYF->text(), QStringLiteral("30"));
    QCOMPARE(f.cgqkje->text(), QStringLiteral("0"));
    QCOMPARE(f.cgdkqk->text(), QStringLiteral("抵扣欠款"));
    f.cgdkqk->click();
    QCOMPARE(f.Edit_sumYF->text(), QStringLiteral("0"));
    QCOMPARE(f.cgqkje->text(), QStringLiteral("30"));

    QCOMPARE(EntryTab::boxes([&] { f.Button_in->click(); }), QStringList{QStringLiteral("退货登记成功！")});
    // The return is stored with negative quantity, total and owed. Paid is 0 and the price stays
    // positive.
    QCOMPARE(fixture::rows(tab.conn,
                           QStringLiteral("select 入库数量, 合计, 已付金额, 欠款金额, 入库单价 from ypRk "
                                          "where 入库数量 < 0")),
             QStringList{QStringLiteral("-3|-30|0|-30|10")});
    // The supplier's debt drops from 50 to 50 - 30 = 20, and FPartnerOwed follows it.
    QCOMPARE(trade::PartnerDebt(tab.conn, trade::Direction::In, QStringLiteral("老供应商")), 20.0);
    QCOMPARE(f.FPartnerOwed, 20.0);
    QCOMPARE(f.ADOQ.recordCount(), 1);  // the return list
  }

  void aReturnOffsetAboveTheDebtIsCorrected() {
    EntryTab tab;
    tab.addPartner(QStringLiteral("老供应商"), QStringLiteral("2"));
    // A debt of 20 from one goods-in line of 10 at 2.
    fixture::buy(tab.conn, {.code = QStringLiteral("A1"),
                            .quantity = 10,
                            .partner = QStringLiteral("老供应商"),
                            .price = 2,
                            .total = 20,
                            .paid = 0,
                            .owed = 20});
    tab.openPurchase();
    PurchaseSheet& f = tab.purchaseSheet();
    // MenuItem2Click switches the sheet to returns.
    f.MenuItem2Click();
    tab.purchaseProduct(QStringLiteral("杯具"), QStringLiteral("茶杯"), QString(), QStringLiteral("A1"));
    f.Com_Ghs->setEditText(QStringLiteral("老供应商"));
    f.Edit_productcount->setText(QStringLiteral("3"));
    f.Edit_productmoney->setText(QStringLiteral("10"));
    f.Edit_sumYF->setText(QStringLiteral("0"));  // all of the 30 set against a debt of 20
    QCOMPARE(f.cgqkje->text(), QStringLiteral("30"));
    // The first click writes nothing. It warns that the offset 30 exceeds the debt 20, then sets
    // paid back to 30 - 20 = 10 and the offset to 20.
    QCOMPARE(EntryTab::boxes([&] { f.Button_in->click(); }),
             QStringList{QStringLiteral(
                 "此记录的欠款金额(抵扣欠款)30大于该供货商的累计欠款金额20，系统将自动产生正确的欠款金额")});
    QCOMPARE(f.Edit_sumYF->text(), QStringLiteral("10"));
    QCOMPARE(f.cgqkje->text(), QStringLiteral("20"));
    QCOMPARE(tab.purchases().size(), 1);
    // The second click writes the corrected amounts, stored negative as total -30, paid -10 and
    // owed -20, leaving a debt of 0.
    QCOMPARE(EntryTab::boxes([&] { f.Button_in->click(); }), QStringList{QStringLiteral("退货登记成功！")});
    QCOMPARE(tab.purchases().last(),
             QStringLiteral("杯具|茶杯||A1|10|-3|-30|-10|-20|老供应商|超级用户|总仓库|"));
    QCOMPARE(trade::PartnerDebt(tab.conn, trade::Direction::In, QStringLiteral("老供应商")), 0.0);
  }

  void typedAmountsAreCheckedWhileTyping() {
    EntryTab tab;
    tab.openPurchase();
    PurchaseSheet& f = tab.purchaseSheet();
    // Only digits and one point; the full-width points of an input method count as ".".
    EntryTab::keys(f.Edit_productmoney, QStringLiteral("1a2。5.3"));
    // Tracing 1a2。5.3: the letter is dropped, 。 becomes a point, the second point is dropped,
    // giving 12.53.
    QCOMPARE(f.Edit_productmoney->text(), QStringLiteral("12.53"));
    f.Edit_productcount->clear();
    // The full-width point U+FF0E also counts as a point.
    EntryTab::keys(f.Edit_productcount, QStringLiteral("2．5"));
    QCOMPARE(f.Edit_productcount->text(), QStringLiteral("2.5"));
    // 12.53 x 2.5 = 31.325.
    QCOMPARE(f.Edit_sum->text(), QStringLiteral("31.325"));
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("。"));
    f.Edit_sumYF->clear();
    // Text committed by an input method goes through the same filter, so 。 arrives as a point.
    QApplication::sendEvent(f.Edit_sumYF, &commit);
    QCOMPARE(f.Edit_sumYF->text(), QStringLiteral("."));

    // A text that is no number, put in by other means: named at once, focus back.
    QCOMPARE(EntryTab::boxes([&] { f.Edit_productcount->setText(QStringLiteral("1.2.3")); }),
             QStringList{QStringLiteral("进货数量输入有误,应为合法的数字值")});
    f.MenuItem2Click();
    // On the return sheet the same check names the price by its return label.
    QCOMPARE(EntryTab::boxes([&] { f.Edit_productmoney->setText(QStringLiteral("x")); }),
             QStringList{QStringLiteral("退货单价输入有误,应为合法的数字值")});
  }

  void keysPressTheButtonsAndEnterMoves() {
    EntryTab tab;
    tab.openPurchase();
    PurchaseSheet& f = tab.purchaseSheet();
    tab.focus(f.Com_productClass);
    QTest::keyClick(f.Com_productClass->lineEdit(), Qt::Key_Return);
    // Return on a field moves focus to the next field.
    QCOMPARE(QApplication::focusWidget(), f.Com_product);
    f.Edit_sumYF->setFocus();
    QTest::keyClick(f.Edit_sumYF, Qt::Key_Return);
    // From the paid amount, Return moves on to the warehouse box.
    QCOMPARE(QApplication::focusWidget(), f.com_ck);
    // F2 on any field adds: here the first check answers.
    QCOMPARE(EntryTab::boxes([&] { QTest::keyClick(f.Edit_sumYF, Qt::Key_F2); }),
             QStringList{QStringLiteral("商品大类不能为空！")});
    // F2 on the grid adds in the same way.
    QCOMPARE(EntryTab::boxes([&] { QTest::keyClick(f.DBGridEh1, Qt::Key_F2); }),
             QStringList{QStringLiteral("商品大类不能为空！")});
    bool partnerDialogShown = false;
    // The handler is registered before F12 opens the dialog. It records the title and partner
    // type, then rejects so that nothing is added.
    fixture::whenDialogShows<TFrmWLDW>([&](TFrmWLDW* d) {
      partnerDialogShown = d->windowTitle() == QStringLiteral("新添供货商") && d->FPartnerType == 2;
      d->reject();
    });
    QTest::keyClick(f.Com_Ghs->lineEdit(), Qt::Key_F12);
    QVERIFY(partnerDialogShown);
  }

  void aClickedRowIsLoadedAndChanged() {
    EntryTab tab;
    tab.addPartner(QStringLiteral("甲"), QStringLiteral("2"));
    fixture::buy(tab.conn, {.code = QStringLiteral("A1"),
                            .spec = QStringLiteral("大号"),
                            .quantity = 4,
                            .partner = QStringLiteral("甲"),
                            .price = 5,
                            .total = 20,
                            .paid = 15,
                            .owed = 5,
                            .date = QStringLiteral("2024-03-05")});
    // A return of 1 owing -2 for the same supplier, so its debt is 5 - 2 = 3 and stock is 4 - 1 =
    // 3.
    fixture::buy(tab.conn, {.code = QStringLiteral("A1"),
                            .spec = QStringLiteral("大号"),
                            .quantity = -1,
                            .partner = QStringLiteral("甲"),
                            .price = 5,
                            .total = -5,
                            .paid = -3,
                            .owed = -2});
    tab.openPurchase();
    PurchaseSheet& f = tab.purchaseSheet();
    f.RGJHandTH->setChecked(true);
    // RGJHandTH lists goods-in and returns together. But_findall1 reloads, so both rows appear.
    f.But_findall1->click();
    QCOMPARE(f.ADOQ.recordCount(), 2);

    // Clicking row 1 loads its fields into the panel and keeps its id in FSelectedId.
    tab.clickLine(f.DBGridEh1, 1);
    QCOMPARE(f.Com_productClass->currentText(), QStringLiteral("杯具"));
    QCOMPARE(f.Com_product->currentText(), QStringLiteral("茶杯"));
    QCOMPARE(f.Com_model->currentText(), QStringLiteral("大号"));
    QCOMPARE(f.Com_number->currentText(), QStringLiteral("A1"));
    QCOMPARE(f.Edit_productcount->text(), QStringLiteral("4"));
    QCOMPARE(f.Edit_sumYF->text(), QStringLiteral("15"));
    QCOMPARE(f.cgqkje->text(), QStringLiteral("5"));
    QCOMPARE(f.Edit_Date->date(), QDate(2024, 3, 5));
    QCOMPARE(f.FSelectedId.keyText(), QStringLiteral("1"));
    // The label shows this line's own debt of 5 and the supplier's running debt of 3.
    QCOMPARE(f.Labghsqkje->text(),
             QStringLiteral("本单欠款:5") + trade::kDebtLineBreak + QStringLiteral("该供货商累计欠款:3"));
    QCOMPARE(f.labkccg->text(), QStringLiteral("库存数:   3"));

    // A return row of the combined list: return words, positive amounts, and no add of it
    // from the goods-in screen.
    tab.clickLine(f.DBGridEh1, 2);
    QCOMPARE(f.spSkinLabel5->text(), QStringLiteral("退货数量"));
    QCOMPARE(f.lcgyf->text(), QStringLiteral("实际退还金额"));
    QCOMPARE(f.lcgqk->text(), QStringLiteral("退货抵扣欠款"));
    // The return's total of -5 is shown as positive.
    QCOMPARE(f.Edit_sum->text(), QStringLiteral("5"));
    // Adding a return from the goods-in screen asks to switch screens. Answering No stays on goods
    // in, puts the goods-in labels back and writes nothing.
    QCOMPARE(
        EntryTab::boxes([&] { f.Button_in->click(); }, {QMessageBox::No}),
        QStringList{QStringLiteral("增加采购退货记录需在\"采购退货\"界面操作,是否进入\"采购退货\"界面？！")});
    QCOMPARE(f.spSkinLabel5->text(), QStringLiteral("进货数量"));
    QCOMPARE(tab.purchases().size(), 2);

    // Changing the goods line: the new values, the supplier's new partner row without a
    // warehouse, the list back on the row.
    tab.clickLine(f.DBGridEh1, 1);
    f.Edit_productcount->setText(QStringLiteral("6"));
    f.Com_Ghs->setEditText(QStringLiteral("乙"));
    QCOMPARE(EntryTab::boxes([&] { f.BtnEditRK->click(); }), QStringList{QStringLiteral("修改成功！")});
    // New quantity 6 x price 5 = 30, all paid, with supplier 乙.
    QCOMPARE(tab.purchases().first(), QStringLiteral("杯具|茶杯|大号|A1|5|6|30|30|0|乙||总仓库|"));
    // The new supplier 乙 gets a partner row whose warehouse field is empty.
    QCOMPARE(tab.partnerRows().last(), QStringLiteral("乙|2||<null>"));
    // After the change the list's current row is id 1 again.
    QCOMPARE(f.ADOQ.field(QStringLiteral("id")).asInteger(), 1);
    QVERIFY(f.Com_Ghs->currentText().isEmpty());
    // The supplier box is cleared, but change stays enabled.
    QVERIFY(f.BtnEditRK->isEnabled());
  }

  void changingAReturnToAnotherWarehouseCountsOnlyItsStock() {
    EntryTab tab;
    // A1 stock: 10 in 总仓库 and 2 in 东仓, then a return of 4 from 总仓库 (id 3), leaving 6 there.
    // forbidNegativeStock makes a change fail if stock would go below zero.
    tab.conn.execute(QStringLiteral("insert into ckxx (仓库名称) values ('东仓')"));
    fixture::buy(tab.conn, {.code = QStringLiteral("A1"), .quantity = 10});
    fixture::buy(tab.conn,
                 {.code = QStringLiteral("A1"), .quantity = 2, .warehouse = QStringLiteral("东仓")});
    fixture::buy(tab.conn,
                 {.code = QStringLiteral("A1"), .quantity = -4, .price = 1, .total = -4, .paid = -4});
    tab.forbidNegativeStock();
    tab.openPurchase();
    PurchaseSheet& f = tab.purchaseSheet();
    f.MenuItem2Click();
    tab.clickLine(f.DBGridEh1, 3);
    // Same warehouse: the row's own 4 come back, so 6 + 4 may be returned.
    f.Edit_productcount->setText(QStringLiteral("10"));
    QCOMPARE(EntryTab::boxes([&] { f.BtnEditRK->click(); }), QStringList{QStringLiteral("修改成功！")});
    QCOMPARE(fixture::rows(tab.conn, QStringLiteral("select 入库数量, 合计 from ypRk where ID = 3")),
             QStringList{QStringLiteral("-10|-10")});
    // After the change the sheet stays on returns with the return labels.
    QCOMPARE(f.FPurchaseMode, 2);
    QCOMPARE(f.lcgyf->text(), QStringLiteral("供货商退还金额"));
    // Another warehouse: only its own stock of 2 counts.
    tab.clickLine(f.DBGridEh1, 3);
    f.com_ck->setCurrentText(QStringLiteral("东仓"));
    f.Edit_productcount->setText(QStringLiteral("3"));
    // In 东仓 a return of 3 would leave 2 - 3 = -1, so it is refused. A return of 2 leaves 0 and is
    // taken.
    QCOMPARE(EntryTab::boxes([&] { f.BtnEditRK->click(); }),
             QStringList{QStringLiteral("修改后该商品的库存数将为负数,此次修改不成功")});
    f.Edit_productcount->setText(QStringLiteral("2"));
    QCOMPARE(EntryTab::boxes([&] { f.BtnEditRK->click(); }), QStringList{QStringLiteral("修改成功！")});
    // The row moves to 东仓 with quantity -2.
    QCOMPARE(fixture::rows(tab.conn, QStringLiteral("select 入库数量, 仓库 from ypRk where ID = 3")),
             QStringList{QStringLiteral("-2|东仓")});
  }

  // F11 opens the quick code form, which fills the product boxes; F5 the find panel.
  void theLookUpAndTheFindPanel() {
    EntryTab tab;
    tab.addPartner(QStringLiteral("甲"), QStringLiteral("2"));
    fixture::buy(tab.conn, {.code = QStringLiteral("A1"),
                            .spec = QStringLiteral("大号"),
                            .partner = QStringLiteral("甲"),
                            .price = 7});
    tab.openPurchase();
    PurchaseSheet& f = tab.purchaseSheet();
    // The quick code form is given A1 and confirmed. It fills class, name, spec and code, the
    // supplier's price 7 and the stock of 1.
    fixture::whenDialogShows<TJH_findcode>([](TJH_findcode* d) {
      d->Com_number->setText(QStringLiteral("A1"));
      d->But_sure->click();
    });
    QTest::keyClick(f.Edit_productcount, Qt::Key_F11);
    QCOMPARE(f.Com_productClass->currentText(), QStringLiteral("杯具"));
    QCOMPARE(f.Com_product->currentText(), QStringLiteral("茶杯"));
    QCOMPARE(f.Com_model->currentText(), QStringLiteral("大号"));
    QCOMPARE(f.Com_number->currentText(), QStringLiteral("A1"));
    QCOMPARE(f.Edit_productmoney->text(), QStringLiteral("7"));
    QCOMPARE(f.labkccg->text(), QStringLiteral("库存数:   1"));

    QVERIFY(!f.Panel_find1->isVisible());
    QTest::keyClick(f.Edit_productcount, Qt::Key_F5);
    QVERIFY(f.Panel_find1->isVisible());
    // The sheet's RBCGQK is the same object as the panel's owedOnly.
    QCOMPARE(f.RBCGQK, f.Panel_find1->owedOnly);
    // A write hides it again.
    QCOMPARE(EntryTab::boxes([&] { f.Button_in->click(); }), QStringList{QStringLiteral("进货登记成功！")});
    QVERIFY(!f.Panel_find1->isVisible());
  }

  void quickAddOfAWarehouse() {
    EntryTab tab;
    tab.openPurchase();
    PurchaseSheet& f = tab.purchaseSheet();
    // The warehouse dialog is filled with 西仓 and saved. ModalAnswer answers the box that saving
    // raises.
    fixture::whenDialogShows<TFrmckgl>([](TFrmckgl* d) {
      d->edckmc->setText(QStringLiteral("西仓"));
      ModalAnswer ok(QMessageBox::Ok);
      d->btnsave->click();
    });
    f.ADDCK->click();
    // The new warehouse is selected and the box then holds 2 entries.
    QCOMPARE(f.com_ck->currentText(), QStringLiteral("西仓"));
    QCOMPARE(f.com_ck->count(), 2);
    // ckxx holds only 西仓, so the 总仓库 entry in the box is not a row of that table.
    QCOMPARE(fixture::rows(tab.conn, QStringLiteral("select 仓库名称 from ckxx")),
             QStringList{QStringLiteral("西仓")});
  }
};

QTEST_MAIN(TestPurchaseEntry)
#include "test_purchase_entry.moc"
