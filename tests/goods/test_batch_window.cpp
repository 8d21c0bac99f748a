// The batch sales and purchase windows driven through their controls: lines staged under
// the document number with the placeholder last, totals and the debt text, the offset of
// a return, the stock rule, deleting, a changed document, the check-out with its
// discount spread, and staging that fails leaving nothing half-written.

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include "core/settings.h"
#include "platform/grid/dbgrideh.h"
#include "support/modal.h"
#include "test_batch_fixture.h"

using namespace fixture;
using namespace batch;

namespace {

const QString kNumber = QStringLiteral("202401010001A");

// Bought products: A1 (cups, 10 in stock), B2, C3.
void stockUp(db::Connection& conn) {
  buy(conn, {.code = QStringLiteral("A1"), .quantity = 10, .price = 4});
  buy(conn, {.code = QStringLiteral("B2"), .quantity = 10, .price = 5, .name = QStringLiteral("水壶")});
  buy(conn, {.code = QStringLiteral("C3"), .quantity = 10, .price = 6, .name = QStringLiteral("碗")});
}

// A goods document of one A1 at 100, one B2 at 50 and one C3 at 30, in that order.
TFplch& openWithThreeLines(BatchWindow<TFplch>& f) {
  stockUp(f.conn());
  TFplch& w = f.open(kGoodsDocument);
  for (const auto& [code, price] : {std::pair{"A1", "100"}, std::pair{"B2", "50"}, std::pair{"C3", "30"}}) {
    w.Edit_productNumber->setText(QString::fromLatin1(code));
    addLine(w, QStringLiteral("1"), QString::fromLatin1(price));
  }
  return w;
}

// A goods document with 不允许负库存出货 on, A1 holding 10 and B2 none (2 bought, 2 sold).
TFplch& openWithB2SoldOut(BatchWindow<TFplch>& f) {
  buy(f.conn(), {.code = QStringLiteral("A1"), .quantity = 10});
  buy(f.conn(), {.code = QStringLiteral("B2"), .quantity = 2, .name = QStringLiteral("水壶")});
  sell(f.conn(), {.code = QStringLiteral("B2"), .quantity = 2, .name = QStringLiteral("水壶")});
  f.forbidNegativeStock();
  return f.open(kGoodsDocument);
}

}  // namespace

class BatchWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void salesLinesAreStagedWithThePlaceholderLast();
  void checkOutSpreadsTheDiscount();
  void spreadFollowsTheGridOrder();
  void checkOutRefusals_data();
  void checkOutRefusals();
  void debtTextOfAGoodsDocument();
  void returnOffset_data();
  void returnOffset();
  void saleAboveStockIsRefused();
  void productEnteredTwiceSeesItsStockReduced();
  void deleting();
  void changedDocumentIsStaged();
  void multiSelectAddsAllOrNothing();
  void changingALine();
  void changeActsOnTheLineShownInTheFields();
  void changeToAnotherProductCountsItsOwnStock();
  void stockRuleCountsTheProductAddedWithoutStockShown();
  void lineOfNoGoodsIsRefused_data();
  void lineOfNoGoodsIsRefused();
  void returnOffsetAboveDebtAsksAtCheckOut();
  void offsetBoxStoresTheShopSetting();
  void typingOverReturnQuantity();
  void typedQuantityKeepsTheStockRule();
  void typingInAProductColumnIsRefused();
  void purchaseCodeClashIsRefused();
  void purchaseCodeClashWithinTheDocument();
  void purchaseReturnAboveStockIsRefused();
  void purchaseClassTypedWalksDownTheCascade();
  void purchaseReturnOffsetTakesTheTotalToCents();
  void tooLongTextsKeepTheDocumentOpen_data();
  void tooLongTextsKeepTheDocumentOpen();
  void unknownCodeIsNeverStaged();
};

// Three products of 10 each are bought, then one A1 is sold at 7.5. A1 therefore opens at a stock
// of 9, and its price field takes 7.5 from that sale.
void BatchWindowTest::salesLinesAreStagedWithThePlaceholderLast() {
  BatchWindow<TFplch> f;
  stockUp(f.conn());
  sell(f.conn(), {.code = QStringLiteral("A1"), .quantity = 1, .price = 7.5});
  TFplch& w = f.open(kGoodsDocument);
  QCOMPARE(w.windowTitle(), QStringLiteral("批量销售出货"));
  QCOMPARE(w.SBSure->text(), QStringLiteral("结帐(F5)"));
  w.Edit_productNumber->setText(QStringLiteral("A1"));
  QCOMPARE(w.Edit_product->text(), QStringLiteral("茶杯"));
  QCOMPARE(w.CEdit_productmoney->text(), QStringLiteral("7.5"));  // the newest sale's price
  QCOMPARE(w.Labkc->text(), QStringLiteral("9"));
  // Two at 7.5 stage a line of 15. Total, paid and staged amount all read 15, and the debt is 0,
  // since paid follows the total.
  addLine(w, QStringLiteral("2"), QStringLiteral("7.5"));
  QCOMPARE(f.stagedTotals(), (QList<double>{15}));
  QCOMPARE(w.EDZJE->text(), QStringLiteral("15"));
  QCOMPARE(w.Edhjje->text(), QStringLiteral("15"));
  QCOMPARE(w.edqkje->text(), QStringLiteral("0"));
  QVERIFY(w.Edit_productNumber->text().isEmpty());
  // The recordCount of 2 is the new line plus the placeholder. Row 1 being the placeholder shows
  // it stays below the real lines.
  QCOMPARE(w.ADOQ.recordCount(), 2);
  QCOMPARE(w.ADOQ.text(1, 1), kPlaceholder);
  // Exactly one placeholder is staged, without a number.
  QCOMPARE(f.conn().scalar(QStringLiteral("SELECT COUNT(*) FROM ypcktemp WHERE 单据号 IS NULL")).toInt(), 1);
  // The same product again: its stock counts the staged line.
  w.Edit_productNumber->setText(QStringLiteral("A1"));
  // The staged line counts against stock shown for the same product: 9 minus the 2 staged leaves
  // 7.
  QCOMPARE(w.Labkc->text(), QStringLiteral("7"));
}

void BatchWindowTest::checkOutSpreadsTheDiscount() {
  BatchWindow<TFplch> f;
  TFplch& w = openWithThreeLines(f);
  // The three lines of openWithThreeLines sum to 100 + 50 + 30 = 180.
  QCOMPARE(w.EDZJE->text(), QStringLiteral("180"));
  // Lowering the total to 120 makes a discount of 60. The paid field follows the new total, so no
  // debt arises.
  w.EDZJE->setText(QStringLiteral("120"));
  QCOMPARE(w.Edhjje->text(), QStringLiteral("120"));
  w.SBSureClick();
  QCOMPARE(w.result(), int(QDialog::Accepted));
  QVERIFY(!w.HasDebt);
  // All 60 of the discount comes off the first line in grid order: 100 becomes 40, and B2 and C3
  // keep 50 and 30. Totals are listed A1, B2, C3.
  QCOMPARE(f.stagedTotals(), (QList<double>{40, 50, 30}));
  // After check-out the placeholder is still the last row of the query.
  QCOMPARE(w.ADOQ.text(w.ADOQ.recordCount() - 1, 1), kPlaceholder);
}

void BatchWindowTest::spreadFollowsTheGridOrder() {
  BatchWindow<TFplch> f;
  TFplch& w = openWithThreeLines(f);
  // The 合计 column is found by its title, so the sort does not depend on where the column sits in
  // the grid.
  const int total = w.DBGridEh2->columns()->indexOf(QStringLiteral("合计"));
  w.DBGridEh2->applyTitleSort(total);  // ascending: 30, 50, 100
  w.EDZJE->setText(QStringLiteral("120"));
  w.SBSureClick();
  QCOMPARE(w.result(), int(QDialog::Accepted));
  // Sorted 30, 50, 100, the discount of 60 first takes C3's 30 down to 0, then the remaining 30
  // takes B2's 50 to 20. A1 keeps 100, so the spread follows the grid's order, not the staging
  // order.
  QCOMPARE(f.stagedTotals(), (QList<double>{100, 20, 0}));
}

void BatchWindowTest::checkOutRefusals_data() {
  QTest::addColumn<QString>("total");
  QTest::addColumn<QString>("paid");
  QTest::addColumn<QString>("message");
  // With one line of 3 × 10 = 30, a paid amount of 40 exceeds the total of 30.
  QTest::newRow("paid above total") << "30"
                                    << "40" << QStringLiteral("您录入的已付金额40大于总金额30,请重新录入");
  // A total of 40 is above the 30 the lines add up to, so it is refused even though paid equals
  // total.
  QTest::newRow("total above lines") << "40"
                                     << "40"
                                     << QStringLiteral(
                                            "您录入的总金额40不能大于实际该付合计金额30，请重新输入总金额");
  // A total that does not parse as a number is refused before any comparison is made with it.
  QTest::newRow("total not a number") << "3a"
                                      << "1" << QStringLiteral("总金额输入有误,应为数字！");
  QTest::newRow("negative paid") << "30"
                                 << "-5" << QStringLiteral("已付金额不能小于0,请重新录入");
}

// Every row first checks the empty document, then stages a single 30 line and checks that the
// refusal leaves it untouched.
void BatchWindowTest::checkOutRefusals() {
  QFETCH(QString, total);
  QFETCH(QString, paid);
  QFETCH(QString, message);
  BatchWindow<TFplch> f;
  stockUp(f.conn());
  TFplch& w = f.open(kGoodsDocument);
  {
    // ModalAnswer is scoped so it only collects the message of the empty check-out. The outer box
    // below is then a fresh one.
    ModalAnswer box;
    w.SBSureClick();
    QCOMPARE(box.text(), QStringLiteral("您尚未选择商品,请重新录入"));
  }
  w.Edit_productNumber->setText(QStringLiteral("A1"));
  addLine(w, QStringLiteral("3"), QStringLiteral("10"));
  w.EDZJE->setText(total);
  w.Edhjje->setText(paid);
  ModalAnswer box;
  w.SBSureClick();
  QCOMPARE(box.text(), message);
  // A refused check-out keeps the window open, and the staged 30 stays as it was.
  QVERIFY(w.isVisible());
  QCOMPARE(f.stagedTotals(), (QList<double>{30}));
}

// The debt's three red lines appear as the paid amount is typed; the amounts and their
// captions beside them keep their places.
void BatchWindowTest::debtTextOfAGoodsDocument() {
  BatchWindow<TFplch> f;
  stockUp(f.conn());
  // A past sale owing 100 to 张三 gives that partner a past debt of 100 once chosen.
  sell(f.conn(), {.code = QStringLiteral("A1"),
                  .partner = QStringLiteral("张三"),
                  .total = 100,
                  .owed = 100,
                  .bill = QStringLiteral("202312310001B")});
  TFplch& w = f.open(kGoodsDocument);
  // Pending events are processed before the widget rectangles are measured, so the layout has
  // settled.
  QApplication::processEvents();
  // The lambda gathers each amount field's and caption's rectangle in window coordinates, so a
  // shift from the red debt lines would show as a change.
  const auto places = [&w] {
    QList<QRect> out;
    for (QWidget* x : std::initializer_list<QWidget*>{w.EDZJE, w.LYFJE, w.Edhjje, w.LQKJE, w.edqkje})
      out << QRect(x->mapTo(&w, QPoint(0, 0)), x->size());
    return out;
  };
  QVERIFY(w.Labkhqkje->text().isEmpty());
  const QList<QRect> before = places();
  w.Com_Kh->setEditText(QStringLiteral("张三"));
  QCOMPARE(w.PartnerPastDebt, 100.0);
  w.Edit_productNumber->setText(QStringLiteral("A1"));
  // Three at 100 make 300.
  addLine(w, QStringLiteral("3"), QStringLiteral("100"));
  w.Edhjje->selectAll();
  // Keys are clicked one by one rather than set, so the per-keystroke handling runs. Paying 250 of
  // 300 leaves 50 owed, and with the past 100 the cumulative debt is 150.
  QTest::keyClicks(w.Edhjje, QStringLiteral("250"));
  QCOMPARE(w.edqkje->text(), QStringLiteral("50"));
  QCOMPARE(w.Labkhqkje->text(), QStringLiteral("该客户往期欠款:100\n本单欠款:50\n该客户累计欠款:150"));
  QApplication::processEvents();
  QCOMPARE(places(), before);
  w.SBSureClick();
  // A check-out that leaves 50 unpaid sets HasDebt.
  QVERIFY(w.HasDebt);
}

// Each row returns 2 × 40 = 80 to 李四 with offsetting ticked. The offset is the lesser of debt and
// return, and the rest is paid back.
void BatchWindowTest::returnOffset_data() {
  QTest::addColumn<double>("debt");
  QTest::addColumn<QString>("paidBack");
  QTest::addColumn<QString>("offset");
  // A debt of 50 under the 80 returned: 50 is set off and 80 − 50 = 30 is paid back.
  QTest::newRow("debt below the return") << 50.0 << "30"
                                         << "50";
  // A debt of 100 covers the whole 80, so all of it is set off and nothing is paid back.
  QTest::newRow("debt above the return") << 100.0 << "0"
                                         << "80";
  QTest::newRow("no debt") << 0.0 << "80"
                           << "0";
  // A customer in credit: nothing to set off, and the check-out asks nothing.
  QTest::newRow("in credit") << -20.0 << "80"
                             << "0";
}

void BatchWindowTest::returnOffset() {
  QFETCH(double, debt);
  QFETCH(QString, paidBack);
  QFETCH(QString, offset);
  BatchWindow<TFplch> f;
  stockUp(f.conn());
  // Only a non-zero debt is created with a sale, so the "no debt" row leaves 李四 without any
  // history.
  if (debt != 0)
    sell(f.conn(),
         {.code = QStringLiteral("A1"), .partner = QStringLiteral("李四"), .total = debt, .owed = debt});
  TFplch& w = f.open(kReturnDocument);
  QCOMPARE(w.windowTitle(), QStringLiteral("批量销售退货"));
  QCOMPARE(w.LYFJE->text(), QStringLiteral("退还给客户金额:"));
  // The first click writes the shop setting, as offsetBoxStoresTheShopSetting shows. The second
  // click runs only if the first one unticked the box, so offsetting ends ticked whatever the
  // stored value was.
  w.ckdkqk->click();
  if (!w.ckdkqk->isChecked()) w.ckdkqk->click();
  w.Com_Kh->setEditText(QStringLiteral("李四"));
  w.Edit_productNumber->setText(QStringLiteral("A1"));
  addLine(w, QStringLiteral("2"), QStringLiteral("40"));
  // A return line is staged with a negative amount, −80, while EDZJE shows the amount as 80.
  QCOMPARE(f.stagedTotals(), (QList<double>{-80}));
  QCOMPARE(w.EDZJE->text(), QStringLiteral("80"));
  QCOMPARE(w.Edhjje->text(), paidBack);
  QCOMPARE(w.edqkje->text(), offset);
  ModalAnswer box;
  w.SBSureClick();
  // An empty message list shows the check-out asked and warned nothing in any row.
  QCOMPARE(box.texts(), QStringList{});
  QCOMPARE(w.result(), int(QDialog::Accepted));
}

void BatchWindowTest::saleAboveStockIsRefused() {
  BatchWindow<TFplch> f;
  buy(f.conn(), {.code = QStringLiteral("A1"), .quantity = 5});
  f.forbidNegativeStock();
  TFplch& w = f.open(kGoodsDocument);
  w.Edit_productNumber->setText(QStringLiteral("A1"));
  ModalAnswer box;
  // With negative stock forbidden, 6 against a stock of 5 is refused and nothing is staged.
  addLine(w, QStringLiteral("6"), QStringLiteral("1"));
  QCOMPARE(box.text(), QStringLiteral("您录入的出货数量6大于该商品现有库存数5，不能销售出货"));
  QVERIFY(f.stagedTotals().isEmpty());
}

void BatchWindowTest::productEnteredTwiceSeesItsStockReduced() {
  BatchWindow<TFplch> f;
  buy(f.conn(), {.code = QStringLiteral("A1"), .quantity = 5});
  f.forbidNegativeStock();
  TFplch& w = f.open(kGoodsDocument);
  w.Edit_productNumber->setText(QStringLiteral("A1"));
  // Four of the 5 are staged, so the second entry of A1 sees 5 − 4 = 1.
  addLine(w, QStringLiteral("4"), QStringLiteral("1"));
  w.Edit_productNumber->setText(QStringLiteral("A1"));
  QCOMPARE(w.CurrentStock, QStringLiteral("1"));
  ModalAnswer box;
  // Two against that remaining 1 is refused, even though the stored stock alone would allow it.
  addLine(w, QStringLiteral("2"), QStringLiteral("1"));
  QCOMPARE(box.text(), QStringLiteral("您录入的出货数量2大于该商品现有库存数1，不能销售出货"));
}

void BatchWindowTest::deleting() {
  BatchWindow<TFplch> f;
  stockUp(f.conn());
  TFplch& w = f.open(kGoodsDocument);
  // Three lines of 10 each make a total of 30 before deleting.
  for (const char* code : {"A1", "B2", "C3"}) {
    w.Edit_productNumber->setText(QString::fromLatin1(code));
    addLine(w, QStringLiteral("1"), QStringLiteral("10"));
  }
  {
    ModalAnswer box;
    // Right after an add the current row is the placeholder, and deleting it only shows a hint.
    w.cButton_delClick();  // the placeholder is current after an add
    QCOMPARE(box.text(), QStringLiteral("此记录为提示，无需删除。"));
  }
  // Row 0 is selected, then row 1 is Control-clicked, giving two bookmarked rows to delete
  // together.
  w.DBGridEh2->selectRow(0);
  QTest::mouseClick(w.DBGridEh2->viewport(), Qt::LeftButton, Qt::ControlModifier,
                    w.DBGridEh2->visualRect(w.DBGridEh2->model()->index(1, 1)).center());
  QCOMPARE(int(w.DBGridEh2->selectedBookmarks().size()), 2);
  // The first answer, Yes, confirms the deletion of 2 rows, and Ok closes the success message.
  ModalAnswer box({QMessageBox::Yes, QMessageBox::Ok});
  w.cButton_delClick();
  QCOMPARE(box.texts(), (QStringList{QStringLiteral("您确定要删除选中的这2条记录吗？！"),
                                     QStringLiteral("删除出货记录成功！")}));
  // One line of 10 remains, and the total is recomputed to 10.
  QCOMPARE(f.stagedTotals(), (QList<double>{10}));
  QCOMPARE(w.EDZJE->text(), QStringLiteral("10"));
}

void BatchWindowTest::changedDocumentIsStaged() {
  BatchWindow<TFplch> f;
  stockUp(f.conn());
  // Three sales under kNumber, each paying 10 less than its total: paid 90 + 40 + 20 = 150, owed 3
  // × 10 = 30.
  for (double total : {100.0, 50.0, 30.0})
    sell(f.conn(), {.code = QStringLiteral("A1"),
                    .partner = QStringLiteral("王五"),
                    .total = total,
                    .paid = total - 10,
                    .owed = 10,
                    .bill = kNumber});
  // A line staged by an earlier, unfinished change of the same document goes.
  addLine(f.conn(), trade::Direction::Out, {.code = QStringLiteral("A1"), .total = 999, .bill = kNumber},
          true);
  // The document is opened by its number for a change, with partner 王五. The button then reads 保存
  // instead of 结帐.
  TFplch& w = f.open(kGoodsDocument, kNumber, true, QStringLiteral("王五"));
  QCOMPARE(w.SBSure->text(), QStringLiteral("保存(F5)"));
  QCOMPARE(f.stagedTotals(), (QList<double>{100, 50, 30}));
  // Three lines plus the placeholder.
  QCOMPARE(w.ADOQ.recordCount(), 4);
  QCOMPARE(w.EDZJE->text(), QStringLiteral("180"));
  QCOMPARE(w.Edhjje->text(), QStringLiteral("150"));
  // The 30 shown as owed is the sum of the three stored debts of 10.
  QCOMPARE(w.edqkje->text(), QStringLiteral("30"));
  QCOMPARE(w.Com_Kh->currentText(), QStringLiteral("王五"));
  QVERIFY(w.ckdkqk->isChecked());
}

void BatchWindowTest::multiSelectAddsAllOrNothing() {
  BatchWindow<TFplch> f;
  stockUp(f.conn());
  sell(f.conn(), {.code = QStringLiteral("B2"), .price = 9, .name = QStringLiteral("水壶")});
  TFplch& w = f.open(kReturnDocument);
  // On a return, B2 is priced from its last sale at 9 and staged as −9. A1 and N9 have no sale and
  // are priced 0.
  w.addProducts({{QStringLiteral("杯具"), QStringLiteral("茶杯"), {}, QStringLiteral("A1")},
                 {QStringLiteral("杯具"), QStringLiteral("水壶"), {}, QStringLiteral("B2")},
                 {QStringLiteral("杯具"), QStringLiteral("新品"), {}, QStringLiteral("N9")}});
  // Never-sold products are priced 0.
  QCOMPARE(f.stagedTotals(), (QList<double>{0, -9, 0}));
  QCOMPARE(w.EDZJE->text(), QStringLiteral("9"));
  // A product whose name does not fit the column: nothing of the batch is staged.
  ModalAnswer box;
  // This batch holds a valid A1 next to a 40-character name. The failure rolls back the whole
  // batch, A1 included.
  w.addProducts({{QStringLiteral("杯具"), QStringLiteral("茶杯"), {}, QStringLiteral("A1")},
                 {QStringLiteral("杯具"), QString(40, QLatin1Char('x')), {}, QStringLiteral("Z1")}});
  QCOMPARE(box.text(), QStringLiteral("数据处理失败！"));
  QCOMPARE(f.stagedTotals(), (QList<double>{0, -9, 0}));
  // The earlier three lines and the placeholder are all that remains.
  QCOMPARE(w.ADOQ.recordCount(), 4);
}

void BatchWindowTest::changingALine() {
  BatchWindow<TFplch> f;
  // Seven are bought, and four at 2 are staged, leaving 3 shown once the line is chosen.
  buy(f.conn(), {.code = QStringLiteral("A1"), .quantity = 7});
  f.forbidNegativeStock();
  TFplch& w = f.open(kGoodsDocument);
  w.Edit_productNumber->setText(QStringLiteral("A1"));
  addLine(w, QStringLiteral("4"), QStringLiteral("2"));
  w.ADOQ.moveTo(0);
  w.DBGridEh2CellClick();
  QVERIFY(w.BtnEditCK->isEnabled());
  QCOMPARE(w.CEdit_productcount->text(), QStringLiteral("4"));
  QCOMPARE(w.CurrentStock, QStringLiteral("3"));  // the line's own 4 already taken off
  {
    ModalAnswer box;
    // Raising the line to 8 needs 8 against 3 + 4 = 7, the stock plus the line's own units, so it
    // is refused.
    w.CEdit_productcount->setText(QStringLiteral("8"));
    w.cEdit_sum->clear();
    w.BtnEditCKClick();
    QCOMPARE(box.text(), QStringLiteral("修改后该商品的库存数将为负数,此次修改不成功"));
  }
  // Six fits within 7, giving 6 × 2 = 12. The change replaces the line rather than adding one, so
  // the query still holds two rows.
  w.CEdit_productcount->setText(QStringLiteral("6"));
  w.CEdit_productmoney->setText(QStringLiteral("2"));
  w.cEdit_sum->setText(QStringLiteral("12"));
  w.BtnEditCKClick();
  QCOMPARE(f.stagedTotals(), (QList<double>{12}));
  QCOMPARE(w.EDZJE->text(), QStringLiteral("12"));
  QCOMPARE(w.Edhjje->text(), QStringLiteral("12"));
  QCOMPARE(w.ADOQ.recordCount(), 2);
}

// A line clicked, then the cursor moved to another line with the keyboard: the fields
// show the line the cursor is on, and 修改 changes that line with them, never writing the
// clicked line's product over it.
void BatchWindowTest::changeActsOnTheLineShownInTheFields() {
  BatchWindow<TFplch> f;
  TFplch& w = openWithThreeLines(f);
  w.ADOQ.moveTo(0);
  QCoreApplication::processEvents();  // the grid's cursor follows the query
  w.DBGridEh2CellClick();
  QCOMPARE(w.Edit_productNumber->text(), QStringLiteral("A1"));
  // The arrow key moves the query to row 1, and the fields follow it to B2 without a click.
  QTest::keyClick(w.DBGridEh2, Qt::Key_Down);
  QCOMPARE(w.ADOQ.recNo(), 1);
  QCOMPARE(w.Edit_productNumber->text(), QStringLiteral("B2"));
  w.CEdit_productcount->setText(QStringLiteral("2"));
  w.cEdit_sum->clear();
  w.BtnEditCKClick();
  // Only the B2 line changes, to 2 × 50 = 100. A1's 100 and C3's 30 are untouched.
  QCOMPARE(f.stagedTotals(), (QList<double>{100, 100, 30}));
  // Codes in id order stay A1, B2, C3, so the clicked A1 was not copied onto B2.
  QCOMPARE(f.conn().textColumn(QStringLiteral("SELECT 商品编码 FROM ypcktemp WHERE 单据号 = ? ORDER BY id"),
                               {kNumber}),
           (QStringList{QStringLiteral("A1"), QStringLiteral("B2"), QStringLiteral("C3")}));
}

// A line of 4 A1 changed to another product with no stock: the 4 units the line frees
// are A1's, so they do not make room for B2.
void BatchWindowTest::changeToAnotherProductCountsItsOwnStock() {
  BatchWindow<TFplch> f;
  TFplch& w = openWithB2SoldOut(f);
  w.Edit_productNumber->setText(QStringLiteral("A1"));
  // A line of 4 A1 at 2 is staged, then chosen, and its product field is switched to B2.
  addLine(w, QStringLiteral("4"), QStringLiteral("2"));
  w.ADOQ.moveTo(0);
  w.DBGridEh2CellClick();
  w.Edit_productNumber->setText(QStringLiteral("B2"));
  // B2's stock reads 0: the 4 units the line frees belong to A1 and are not added to B2.
  QCOMPARE(w.CurrentStock, QStringLiteral("0"));
  w.CEdit_productcount->setText(QStringLiteral("4"));
  w.CEdit_productmoney->setText(QStringLiteral("2"));
  w.cEdit_sum->clear();
  ModalAnswer box;
  w.BtnEditCKClick();
  QCOMPARE(box.text(), QStringLiteral("修改后该商品的库存数将为负数,此次修改不成功"));
  // The refused change leaves the one A1 line staged under kNumber.
  QCOMPARE(f.conn().textColumn(QStringLiteral("SELECT 商品编码 FROM ypcktemp WHERE 单据号 = ?"), {kNumber}),
           QStringList{QStringLiteral("A1")});
}

// 显示库存 unticked after one product's stock was shown: the rule counts the stock of
// the product added, not the figure last shown for another one.
void BatchWindowTest::stockRuleCountsTheProductAddedWithoutStockShown() {
  BatchWindow<TFplch> f;
  TFplch& w = openWithB2SoldOut(f);
  w.Edit_productNumber->setText(QStringLiteral("A1"));
  // A1's stock of 10 is shown before 显示库存 is unticked.
  QCOMPARE(w.CurrentStock, QStringLiteral("10"));
  w.xsxskc->click();
  QVERIFY(!w.xsxskc->isChecked());
  w.Edit_productNumber->setText(QStringLiteral("B2"));
  {
    ModalAnswer box;
    addLine(w, QStringLiteral("5"), QStringLiteral("2"));
    // With display off, B2 is still checked against its own stock of 0, not the 10 last shown for
    // A1.
    QCOMPARE(box.text(), QStringLiteral("该商品库存数为0,不能销售出货"));
  }
  QVERIFY(f.stagedTotals().isEmpty());
  w.Edit_productNumber->setText(QStringLiteral("A1"));
  // A1 at 4 × 2 = 8 is within its 10 and is staged.
  addLine(w, QStringLiteral("4"), QStringLiteral("2"));
  QCOMPARE(f.stagedTotals(), (QList<double>{8}));
}

// A line of quantity 0 is no line of the document: on a return document the window
// would not list it, yet the save would write its amount.
void BatchWindowTest::lineOfNoGoodsIsRefused_data() {
  // Rows pair a document kind with a zero quantity and the refusal that kind shows.
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("quantity");
  QTest::addColumn<QString>("refusal");
  QTest::newRow("return") << int(kReturnDocument) << "0" << QStringLiteral("退货数量不能为0！");
  // "0.00" counts as zero just as "0" does.
  QTest::newRow("return, decimals") << int(kReturnDocument) << "0.00" << QStringLiteral("退货数量不能为0！");
  QTest::newRow("goods") << int(kGoodsDocument) << "0" << QStringLiteral("出货数量不能为0！");
}

void BatchWindowTest::lineOfNoGoodsIsRefused() {
  QFETCH(int, kind);
  QFETCH(QString, quantity);
  QFETCH(QString, refusal);
  BatchWindow<TFplch> f;
  stockUp(f.conn());
  TFplch& w = f.open(kind);
  w.Edit_productNumber->setText(QStringLiteral("A1"));
  w.CEdit_productcount->setText(quantity);
  w.CEdit_productmoney->setText(QStringLiteral("5"));
  // A sum of 50 is typed alongside the zero quantity, so the refusal does not hinge on the amount
  // being 0.
  w.cEdit_sum->setText(QStringLiteral("50"));
  {
    ModalAnswer box;
    w.ADDJLClick();
    QCOMPARE(box.text(), refusal);
  }
  QVERIFY(f.stagedTotals().isEmpty());
  // Nor may a line be changed into one.
  addLine(w, QStringLiteral("1"), QStringLiteral("5"));
  w.ADOQ.moveTo(0);
  w.DBGridEh2CellClick();
  w.CEdit_productcount->setText(quantity);
  w.cEdit_sum->setText(QStringLiteral("50"));
  ModalAnswer box;
  w.BtnEditCKClick();
  QCOMPARE(box.text(), refusal);
  // The refused change leaves that single line.
  QCOMPARE(f.stagedTotals().size(), 1);
  // The magnitude is compared because the return rows store the amount negated.
  QCOMPARE(std::abs(f.stagedTotals().first()), 5.0);
}

void BatchWindowTest::returnOffsetAboveDebtAsksAtCheckOut() {
  BatchWindow<TFplch> f;
  stockUp(f.conn());
  // 李四 owes 50 before the return of 2 × 40 = 80.
  sell(f.conn(), {.code = QStringLiteral("A1"), .partner = QStringLiteral("李四"), .total = 50, .owed = 50});
  TFplch& w = f.open(kReturnDocument);
  w.Com_Kh->setEditText(QStringLiteral("李四"));
  w.Edit_productNumber->setText(QStringLiteral("A1"));
  addLine(w, QStringLiteral("2"), QStringLiteral("40"));
  // Paying back 10 of 80 sets 70 against the debt, which is more than the 50 owed.
  w.Edhjje->setText(QStringLiteral("10"));  // sets 70 against a debt of 50
  QCOMPARE(w.edqkje->text(), QStringLiteral("70"));
  {
    // The answer Yes lets the window correct the fields instead of closing.
    ModalAnswer box(QMessageBox::Yes);
    w.SBSureClick();
    QCOMPARE(box.text(), QStringLiteral("提示:本单的抵扣欠款70大于该客户的累计欠款金额50，"
                                        "是否让系统将自动产生正确的退还客户金额和抵扣欠款"));
  }
  // The first check-out only corrects the fields: refund 80 − 50 = 30, offset 50. The second click
  // is then accepted.
  QVERIFY(w.result() != int(QDialog::Accepted));
  QCOMPARE(w.Edhjje->text(), QStringLiteral("30"));
  QCOMPARE(w.edqkje->text(), QStringLiteral("50"));
  w.SBSureClick();
  QCOMPARE(w.result(), int(QDialog::Accepted));
  QVERIFY(w.HasDebt);
}

void BatchWindowTest::offsetBoxStoresTheShopSetting() {
  BatchWindow<TFplch> f;
  TFplch& w = f.open(kReturnDocument);
  // The starting state is read first, because it comes from a shop setting that earlier tests may
  // have changed.
  const bool before = w.ckdkqk->isChecked();
  w.ckdkqk->click();
  // Each click writes the new state back through TIniSettings, and the caption changes with it.
  QCOMPARE(TIniSettings().read(setting::zddkqk), !before);
  QCOMPARE(w.ckdkqk->text(), before ? QStringLiteral("不抵扣欠款") : QStringLiteral("自动抵扣欠款"));
  w.RBxsDJDY->click();
  QCOMPARE(TIniSettings().read(setting::XSDJDY), w.RBxsDJDY->isChecked());
}

void BatchWindowTest::typingOverReturnQuantity() {
  BatchWindow<TFplch> f;
  stockUp(f.conn());
  TFplch& w = f.open(kReturnDocument);
  w.Edit_productNumber->setText(QStringLiteral("A1"));
  // Two at 1.5 give 3.
  addLine(w, QStringLiteral("2"), QStringLiteral("1.5"));
  QCOMPARE(w.EDZJE->text(), QStringLiteral("3"));
  // Typing 7 over column 6 of row 0 restages the return as 7 × 1.5 = 10.5. Quantity and 已付金额 are
  // both stored negative.
  w.gridCellEdited(0, 6, QStringLiteral("7"));
  QCOMPARE(f.stagedTotals(), (QList<double>{-10.5}));
  QCOMPARE(
      f.conn().scalar(QStringLiteral("SELECT 出库数量 FROM ypcktemp WHERE 单据号 = ?"), {kNumber}).toDouble(),
      -7.0);
  QCOMPARE(
      f.conn().scalar(QStringLiteral("SELECT 已付金额 FROM ypcktemp WHERE 单据号 = ?"), {kNumber}).toDouble(),
      -10.5);
  QCOMPARE(w.EDZJE->text(), QStringLiteral("10.5"));
}

// With 不允许负库存出货 a quantity typed over a line in the grid passes the rule of 修改:
// the line's own units count back, more than the stock does not go in.
void BatchWindowTest::typedQuantityKeepsTheStockRule() {
  BatchWindow<TFplch> f;
  stockUp(f.conn());  // A1: 10
  f.forbidNegativeStock();
  TFplch& w = f.open(kGoodsDocument);
  w.Edit_productNumber->setText(QStringLiteral("A1"));
  addLine(w, QStringLiteral("4"), QStringLiteral("2"));
  {
    ModalAnswer box;
    // Typing 11 over the line of 4 needs 11 against 10 − 4 + 4 = 10, so it is refused and the line
    // stays at 4 × 2 = 8.
    w.gridCellEdited(0, line::Quantity, QStringLiteral("11"));
    QCOMPARE(box.text(), QStringLiteral("修改后该商品的库存数将为负数,此次修改不成功"));
  }
  QCOMPARE(f.stagedTotals(), (QList<double>{8}));
  QCOMPARE(w.EDZJE->text(), QStringLiteral("8"));
  // Ten uses exactly the available stock and is accepted: 10 × 2 = 20.
  w.gridCellEdited(0, line::Quantity, QStringLiteral("10"));
  QCOMPARE(f.stagedTotals(), (QList<double>{20}));
  QCOMPARE(w.EDZJE->text(), QStringLiteral("20"));
}

void BatchWindowTest::typingInAProductColumnIsRefused() {
  BatchWindow<TFplch> f;
  stockUp(f.conn());
  TFplch& w = f.open(kGoodsDocument);
  w.Edit_productNumber->setText(QStringLiteral("A1"));
  addLine(w, QStringLiteral("1"), QStringLiteral("4"));
  w.DBGridEh2->setFocus();
  // Column 2 of row 0 is focused, a product column in which typing is not allowed.
  w.DBGridEh2->setCurrentIndex(w.DBGridEh2->model()->index(0, 2));
  ModalAnswer box;
  QTest::keyClick(w.DBGridEh2, Qt::Key_X);
  QCOMPARE(box.text(), batch::salesBatchWords().typingHint);
  // The hint appears and the staged 4 is untouched.
  QCOMPARE(f.stagedTotals(), (QList<double>{4}));
}

void BatchWindowTest::purchaseCodeClashIsRefused() {
  BatchWindow<TFpljh> f;
  // Two products are stored under code A1, the second with spec 大.
  buy(f.conn(), {.code = QStringLiteral("A1")});
  buy(f.conn(), {.code = QStringLiteral("A1"), .spec = QStringLiteral("大")});
  TFpljh& w = f.open(kGoodsDocument);
  QCOMPARE(w.windowTitle(), QStringLiteral("批量采购进货"));
  // A new product 碗具/饭碗 typed with the stored code A1 is refused, and the code field is emptied.
  w.Com_productClass->setEditText(QStringLiteral("碗具"));
  w.Com_product->setEditText(QStringLiteral("饭碗"));
  w.Com_number->setEditText(QStringLiteral("A1"));
  ModalAnswer box;
  addLine(w, QStringLiteral("1"), QStringLiteral("2"));
  QCOMPARE(box.text(), QStringLiteral("检测到该商品编码已被其他商品使用,请重新输入新的商品编码即可"));
  QVERIFY(w.Com_number->currentText().isEmpty());
  QVERIFY(f.stagedTotals().isEmpty());
  // The product of the code itself is added, and class, name and spec stay.
  w.takeLookup({QStringLiteral("杯具"), QStringLiteral("茶杯"), QStringLiteral("大"), QStringLiteral("A1")});
  addLine(w, QStringLiteral("2"), QStringLiteral("3"));
  QCOMPARE(f.stagedTotals(), (QList<double>{6}));
  QCOMPARE(w.Com_product->currentText(), QStringLiteral("茶杯"));
  QCOMPARE(w.Com_model->currentText(), QStringLiteral("大"));
  QVERIFY(w.Com_number->currentText().isEmpty());
}

// A new code entered twice in one document under two names: the second line is refused
// as against a stored line, so the save never files one code under two products.
void BatchWindowTest::purchaseCodeClashWithinTheDocument() {
  BatchWindow<TFpljh> f;
  TFpljh& w = f.open(kGoodsDocument);
  // New code N9 is staged as 新杯 for 1 × 2.
  w.takeLookup({QStringLiteral("杯具"), QStringLiteral("新杯"), {}, QStringLiteral("N9")});
  addLine(w, QStringLiteral("1"), QStringLiteral("2"));
  QCOMPARE(f.stagedTotals(), (QList<double>{2}));
  // N9 under the name 新碗 clashes with the staged 新杯 line, so the total stays 2.
  w.takeLookup({QStringLiteral("杯具"), QStringLiteral("新碗"), {}, QStringLiteral("N9")});
  {
    ModalAnswer box;
    addLine(w, QStringLiteral("1"), QStringLiteral("3"));
    QCOMPARE(box.text(), QStringLiteral("检测到该商品编码已被其他商品使用,请重新输入新的商品编码即可"));
  }
  QCOMPARE(f.stagedTotals(), (QList<double>{2}));
  // The line itself may be changed to another name: no other line carries its code.
  w.ADOQ.moveTo(0);
  w.DBGridEh2CellClick();
  w.Com_product->setEditText(QStringLiteral("新碗"));
  w.Com_number->setEditText(QStringLiteral("N9"));
  w.CEdit_productmoney->setText(QStringLiteral("3"));
  w.cEdit_sum->clear();
  w.BtnEditCKClick();
  QCOMPARE(f.stagedTotals(), (QList<double>{3}));
  QCOMPARE(
      f.conn().scalar(QStringLiteral("SELECT 商品名称 FROM ypRktemp WHERE 单据号 = ?"), {kNumber}).toString(),
      QStringLiteral("新碗"));
}

void BatchWindowTest::purchaseReturnAboveStockIsRefused() {
  BatchWindow<TFpljh> f;
  // Three are in stock, so a purchase return of 5 is refused and one of 2 is staged as −2.
  buy(f.conn(), {.code = QStringLiteral("A1"), .quantity = 3});
  f.forbidNegativeStock();
  TFpljh& w = f.open(kReturnDocument);
  w.takeLookup({QStringLiteral("杯具"), QStringLiteral("茶杯"), QString(), QStringLiteral("A1")});
  QCOMPARE(w.Labkccg->text(), QStringLiteral("3"));
  ModalAnswer box;
  addLine(w, QStringLiteral("5"), QStringLiteral("1"));
  QCOMPARE(box.text(), QStringLiteral("您录入的采购退货数量5大于该商品现有库存数3，不能采购退货"));
  addLine(w, QStringLiteral("2"), QStringLiteral("1"));
  QCOMPARE(f.stagedTotals(), (QList<double>{-2}));
}

void BatchWindowTest::purchaseClassTypedWalksDownTheCascade() {
  BatchWindow<TFpljh> f;
  // Two classes with one product each, so typing the class picks a single product.
  buy(f.conn(),
      {.code = QStringLiteral("A1"), .quantity = 3, .price = 4.5, .productClass = QStringLiteral("cups")});
  buy(f.conn(), {.code = QStringLiteral("W1"),
                 .price = 2,
                 .productClass = QStringLiteral("bowls"),
                 .name = QStringLiteral("饭碗")});
  TFpljh& w = f.open(kGoodsDocument);
  // The window is made active so focus changes and key clicks reach the combo boxes.
  w.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w));
  w.Com_productClass->setFocus();
  // After "cu" the class list holds one match, but nothing below the class is filled yet.
  QTest::keyClicks(w.Com_productClass->lineEdit(), QStringLiteral("cu"));
  QCOMPARE(w.Com_productClass->count(), 1);  // the list holds the matches
  QVERIFY(w.Com_product->currentText().isEmpty());
  // Completing "cups" fills name, code, price 4.5 and stock 3 from the stored A1.
  QTest::keyClicks(w.Com_productClass->lineEdit(), QStringLiteral("ps"));
  QCOMPARE(w.Com_product->currentText(), QStringLiteral("茶杯"));
  QCOMPARE(w.Com_number->currentText(), QStringLiteral("A1"));
  QCOMPARE(w.CEdit_productmoney->text(), QStringLiteral("4.5"));
  QCOMPARE(w.Labkccg->text(), QStringLiteral("3"));
  // Leaving a code stored for another product empties it at once.
  w.Com_number->setFocus();
  w.Com_number->setEditText(QStringLiteral("W1"));
  ModalAnswer box;
  w.CEdit_productcount->setFocus();
  QCOMPARE(box.text(), QStringLiteral("检测到该商品编码已被其他商品使用,请重新输入新的商品编码即可"));
  QVERIFY(w.Com_number->currentText().isEmpty());
}

// The purchase window's own offset: the refund is the total taken to cents minus the debt.
void BatchWindowTest::purchaseReturnOffsetTakesTheTotalToCents() {
  BatchWindow<TFpljh> f;
  // A debt of 50.004 tests rounding.
  buy(f.conn(), {.code = QStringLiteral("A1"),
                 .quantity = 3,
                 .partner = QStringLiteral("供A"),
                 .total = 50.004,
                 .owed = 50.004});
  TFpljh& w = f.open(kReturnDocument);
  if (!w.ckdkqk->isChecked()) w.ckdkqk->click();
  w.Com_Ghs->setEditText(QStringLiteral("供A"));
  QCOMPARE(w.PartnerPastDebt, 50.004);
  w.takeLookup({QStringLiteral("杯具"), QStringLiteral("茶杯"), QString(), QStringLiteral("A1")});
  // The total 80.456 taken to cents is 80.46. Minus the debt 50.004, that gives a refund of
  // 30.456, and the offset shows 50.
  addLine(w, QStringLiteral("1"), QStringLiteral("80.456"));
  QCOMPARE(w.EDZJE->text(), QStringLiteral("80.456"));
  QCOMPARE(w.Edhjje->text(), QStringLiteral("30.456"));
  QCOMPARE(w.edqkje->text(), QStringLiteral("50"));
  ModalAnswer box;
  w.SBSureClick();
  QCOMPARE(box.texts(), QStringList{});
  QCOMPARE(w.result(), int(QDialog::Accepted));
}

// Texts longer than their columns are refused with the field named, before the window
// closes: the document stays on screen with its lines.
void BatchWindowTest::tooLongTextsKeepTheDocumentOpen_data() {
  // Each row stages one 2 × 3 line, then checks out with one too-long text.
  QTest::addColumn<bool>("sales");
  QTest::addColumn<QString>("partner");
  QTest::addColumn<QString>("remark");
  QTest::addColumn<QString>("message");
  // A customer of 25 characters exceeds the 20 allowed. The remark of 60 exceeds 50, and the
  // supplier of 21 exceeds 20.
  QTest::newRow("customer") << true << QString(25, u'客') << QString()
                            << QStringLiteral("客户不能超过20个字符");
  QTest::newRow("remark") << true << QStringLiteral("王五") << QString(60, u'注')
                          << QStringLiteral("备注不能超过50个字符");
  QTest::newRow("supplier") << false << QString(21, u'供') << QString()
                            << QStringLiteral("供货商不能超过20个字符");
}

void BatchWindowTest::tooLongTextsKeepTheDocumentOpen() {
  QFETCH(bool, sales);
  QFETCH(QString, partner);
  QFETCH(QString, remark);
  QFETCH(QString, message);
  // The lambda takes any fixture and the shared TBatchDocument base, so both windows go through
  // the same check-out checks.
  const auto run = [&](auto& f, TBatchDocument& w) {
    w.partnerBox->setEditText(partner);
    w.memo_ck->setPlainText(remark);
    ModalAnswer box;
    w.SBSureClick();
    // Exactly one message is shown, naming the field. The window stays open, and the 6 line and
    // placeholder are kept.
    QCOMPARE(box.texts(), QStringList{message});
    QVERIFY(w.isVisible());
    QVERIFY(w.result() != int(QDialog::Accepted));
    QCOMPARE(f.stagedTotals(), (QList<double>{6}));
    QCOMPARE(w.ADOQ.recordCount(), 2);  // the line and the placeholder
  };
  if (sales) {
    BatchWindow<TFplch> f;
    stockUp(f.conn());
    TFplch& w = f.open(kGoodsDocument);
    w.Edit_productNumber->setText(QStringLiteral("A1"));
    addLine(w, QStringLiteral("2"), QStringLiteral("3"));
    run(f, w);
  } else {
    BatchWindow<TFpljh> f;
    TFpljh& w = f.open(kGoodsDocument);
    w.takeLookup({QStringLiteral("杯具"), QStringLiteral("茶杯"), QString(), QStringLiteral("A1")});
    addLine(w, QStringLiteral("2"), QStringLiteral("3"));
    run(f, w);
  }
}

// A code that finds no product is refused as on the sales panel; so is a clerk too long
// for the lines.
void BatchWindowTest::unknownCodeIsNeverStaged() {
  BatchWindow<TFplch> f;
  stockUp(f.conn());
  TFplch& w = f.open(kGoodsDocument);
  // A code that matches no product gets exactly one message and nothing staged.
  w.Edit_productNumber->setText(QStringLiteral("NOPE"));
  {
    ModalAnswer box;
    addLine(w, QStringLiteral("1"), QStringLiteral("2"));
    QCOMPARE(box.texts(), QStringList{QStringLiteral("您输入的商品编码不存在，请重新输入")});
  }
  w.Edit_productNumber->setText(QStringLiteral("A1"));
  // With a valid code, a 21-character clerk over the 20 limit is refused too, so nothing is staged
  // at all.
  w.Com_chr->setEditText(QString(21, u'人'));
  {
    ModalAnswer box;
    addLine(w, QStringLiteral("1"), QStringLiteral("2"));
    QCOMPARE(box.texts(), QStringList{QStringLiteral("出货人不能超过20个字符")});
  }
  QVERIFY(f.stagedTotals().isEmpty());
}

// QTEST_MAIN creates the application the widgets need and runs the private slots in declaration
// order.
QTEST_MAIN(BatchWindowTest)
#include "test_batch_window.moc"
