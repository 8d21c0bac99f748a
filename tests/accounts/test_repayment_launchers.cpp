// The F7 repayment buttons of the purchase and sales sheets, their drop-down menus, and the
// sheet rebuilt after a repayment.

#include <QMenu>

#include "accounts/ui/frmdebtstats.h"
#include "accounts/ui/sheetservices.h"
#include "goods/test_entry_fixture.h"
#include "test_repayment_fixture.h"

using fixture::EntryTab;

// Checks the buttons that open the repayment window from the purchase and sales sheets: the
// messages they give when nobody owes or the user lacks the right, their split-button menus and
// the statistics windows behind them, and what the sheet shows once the window closes. Each test
// builds its own EntryTab, fills it with sales or the repayment data where needed, opens a sheet,
// and answers message boxes and dialogs through hooks set before the click. A repayment rebuilds
// the sales sheet, while a window closed without one leaves the purchase sheet as it was.
class TestRepaymentLaunchers : public QObject {
  Q_OBJECT
 private slots:
  void nobodyOwes();
  void noRepaymentRight();
  void dropDownMenus();
  void customerRepaymentRebuildsTheSalesSheet();
  void supplierWindowClosedWithoutRepayment();
};

void TestRepaymentLaunchers::nobodyOwes() {
  EntryTab tab;
  // Lines that owe nothing, and a partner whose return cancels the debt.
  fixture::sell(tab.conn, {.partner = QStringLiteral("甲"), .total = 10, .paid = 10});
  // 零's sale of 10 and return of −10 net to zero owed.
  fixture::sell(tab.conn, {.partner = QStringLiteral("零"), .total = 10, .owed = 10});
  fixture::sell(tab.conn, {.quantity = -1, .partner = QStringLiteral("零"), .total = -10, .owed = -10});
  // Lines that cancel out but for floating-point noise (0.3 − 0.1 − 0.2) owe nothing either.
  fixture::sell(tab.conn, {.partner = QStringLiteral("噪"), .total = 0.3, .owed = 0.3});
  fixture::sell(tab.conn, {.quantity = -1, .partner = QStringLiteral("噪"), .total = -0.1, .owed = -0.1});
  fixture::sell(tab.conn, {.quantity = -1, .partner = QStringLiteral("噪"), .total = -0.2, .owed = -0.2});
  tab.openSales();
  SalesSheet& f = tab.salesSheet();
  QCOMPARE(EntryTab::boxes([&] { f.btnhyhk->click(); }), QStringList{QStringLiteral("没有需要还款的客户")});
  // The click still creates the customer window, but it is never shown when no one owes.
  TFrmHK* window = tab.frame->accountsServices()->repaymentWindow(false);
  QVERIFY(window && !window->isVisible());
  // F7 on the sales panel clicks the button.
  tab.focus(f.CEdit_productcount);
  QCOMPARE(EntryTab::boxes([&] { QTest::keyClick(f.CEdit_productcount, Qt::Key_F7); }),
           QStringList{QStringLiteral("没有需要还款的客户")});
  // There are no purchases here at all, so the purchase side reports no supplier.
  QCOMPARE(EntryTab::boxes([&] { tab.purchaseSheet().btncghk->click(); }),
           QStringList{QStringLiteral("没有需要还款的供货商")});
}

void TestRepaymentLaunchers::noRepaymentRight() {
  EntryTab tab;
  fixture::fillRepaymentData(tab.conn);
  // NoHKright withholds repayment even though the clerk holds the sales right.
  tab.addUser(QStringLiteral("clerk"), QStringLiteral("张三"),
              {QStringLiteral("rkright"), QStringLiteral("ckright"), QStringLiteral("NoHKright")});
  tab.openSales(QStringLiteral("clerk"));
  SalesSheet& f = tab.salesSheet();
  QCOMPARE(EntryTab::boxes([&] { f.btnhyhk->click(); }), QStringList{QStringLiteral("您无此权限。")});
  // MenuItem10 is the supplier repayment item, and it is refused with the same message.
  QCOMPARE(EntryTab::boxes([&] { tab.frame->menuItem(QStringLiteral("MenuItem10"))->trigger(); }),
           QStringList{QStringLiteral("您无此权限。")});
  // The refusal comes before any repayment window is built, so none exists.
  QVERIFY(!tab.frame->accountsServices()->repaymentWindow(false));
}

void TestRepaymentLaunchers::dropDownMenus() {
  EntryTab tab;
  tab.openPurchase();
  PurchaseSheet& f = tab.purchaseSheet();
  const auto items = [](QToolButton* arrow) {
    QStringList out;
    for (QAction* a : arrow->menu()->actions()) out << a->objectName() + QLatin1Char(' ') + a->text();
    return out;
  };
  // Each button is a split button with its caption: the click repays, the arrow opens the menu.
  QCOMPARE(items(f.btncghk), (QStringList{"MenuItem10 还供货商款", "MenuItem11 供货商欠款还款统计"}));
  QCOMPARE(items(tab.salesSheet().btnhyhk),
           (QStringList{"MenuItem8 客户还款", "MenuItem9 客户欠款还款统计"}));
  QCOMPARE(f.btncghk->text(), QStringLiteral("还供货商款(F7)"));
  QCOMPARE(f.btncghk->popupMode(), QToolButton::MenuButtonPopup);
  // With an empty database both menu items end in the no-debt message, just as the buttons do.
  QCOMPARE(EntryTab::boxes([&] { tab.frame->menuItem(QStringLiteral("MenuItem10"))->trigger(); }),
           QStringList{QStringLiteral("没有需要还款的供货商")});
  QCOMPARE(EntryTab::boxes([&] { tab.frame->menuItem(QStringLiteral("MenuItem8"))->trigger(); }),
           QStringList{QStringLiteral("没有需要还款的客户")});
  // The statistics items open the statistics windows, with the deletion of journal rows.
  QStringList shown;
  for (const char* item : {"MenuItem9", "MenuItem11"}) {
    // The hook is set before each trigger; it records the title, adds " 删除" when the
    // journal-deletion button is visible, and rejects the window so the loop can go on.
    fixture::whenDialogShows<TFrmDebtStats>([&](TFrmDebtStats* w) {
      shown << w->windowTitle() + (w->BTNSCHKJL->isHidden() ? QString() : QStringLiteral(" 删除"));
      w->reject();
    });
    tab.frame->menuItem(QString::fromLatin1(item))->trigger();
  }
  QCOMPARE(shown,
           (QStringList{QStringLiteral("客户欠款还款统计 删除"), QStringLiteral("供货商欠款还款统计 删除")}));
}

void TestRepaymentLaunchers::customerRepaymentRebuildsTheSalesSheet() {
  EntryTab tab;
  fixture::fillRepaymentData(tab.conn);
  tab.addUser(QStringLiteral("clerk"), QStringLiteral("张三"),
              {QStringLiteral("ckright"), QStringLiteral("ggyhright")});
  tab.openSales(QStringLiteral("clerk"));
  SalesSheet& f = tab.salesSheet();
  // A stale label lets the test see whether the sheet was initialised again.
  f.Labkhqkje->setText(QStringLiteral("stale"));
  QString caption, handler;
  bool handlerEnabled = true;
  QStringList boxes;
  fixture::whenDialogShows<TFrmHK>([&](TFrmHK* w) {
    caption = w->windowTitle();
    // The handler box shows the clerk's name and is locked, so the journal records the logged-in
    // user.
    handler = w->SZJSR->currentText();
    handlerEnabled = w->SZJSR->isEnabled();
    w->hykh->setEditText(QStringLiteral("甲"));
    w->DBqkhkCellClick(w->DBqkhk->model()->index(0, 6));  // the oldest line: 1000 owed
    w->hkje->setText(QStringLiteral("200"));
    boxes = EntryTab::boxes([&] { w->btnbc->click(); });
  });
  f.btnhyhk->click();
  QCOMPARE(caption, QStringLiteral("客户还款"));
  QCOMPARE(handler, QStringLiteral("张三"));
  QVERIFY(!handlerEnabled);
  QCOMPARE(boxes, QStringList{QStringLiteral("还款成功")});
  // Sale1 had 1000 owed and nothing paid; repaying 200 gives 200 paid and 800 owed.
  QCOMPARE(fixture::rows(tab.conn, QStringLiteral("select 已付金额, 欠款金额 from ypck where ID = ?"),
                         {qint64(fixture::Sale1)}),
           QStringList{QStringLiteral("200|800")});
  QCOMPARE(fixture::rows(tab.conn, QStringLiteral("select JSR, HDLX from hkjl")),
           QStringList{QStringLiteral("张三|客户还款")});
  // The sheet was initialised again, and the customer's debt reads the new amount.
  QVERIFY(f.Labkhqkje->text().isEmpty());
  f.Com_Kh->setEditText(QStringLiteral("甲"));
  // 甲 owed 40 + 1000 + 30 − 30 = 1040 before; after repaying 200 the label reads 840.
  QCOMPARE(f.Labkhqkje->text(), QStringLiteral("该客户欠款:840"));
}

void TestRepaymentLaunchers::supplierWindowClosedWithoutRepayment() {
  EntryTab tab;
  fixture::fillRepaymentData(tab.conn);
  tab.openPurchase();
  PurchaseSheet& f = tab.purchaseSheet();
  f.Labghsqkje->setText(QStringLiteral("kept"));
  QString caption;
  fixture::whenDialogShows<TFrmHK>([&](TFrmHK* w) {
    caption = w->windowTitle();
    w->hykh->setEditText(QStringLiteral("乙"));
    // Partner 乙 is chosen and btnqbhq is clicked, but the window is then cancelled without saving.
    w->btnqbhq->click();
    w->But_findcancel->click();
  });
  f.btncghk->click();
  QCOMPARE(caption, QStringLiteral("还供货商款"));
  // The button opened the supplier window, which has FSupplierMode set to 1.
  QCOMPARE(tab.frame->accountsServices()->repaymentWindow(true)->FSupplierMode, 1);
  QCOMPARE(f.Labghsqkje->text(), QStringLiteral("kept"));  // no repayment: the sheet stays as it was
  // Nothing in the purchase table was ticked as repaid.
  QCOMPARE(fixture::rows(tab.conn, QStringLiteral("select count(*) from ypRk where 是否还款 = 1")),
           QStringList{QStringLiteral("0")});
}

QTEST_MAIN(TestRepaymentLaunchers)
#include "test_repayment_launchers.moc"
