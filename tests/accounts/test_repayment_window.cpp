// The repayment window driven by its controls: choosing partners, ticking, the amount
// keys, paying everything, the repayment itself with its journal, and closing.

#include <QDateEdit>
#include <QLabel>
#include <QPlainTextEdit>

#include "goods/rules_debt.h"
#include "goods/rules_repayment.h"
#include "platform/grid/dbgrideh.h"
#include "support/typing.h"
#include "test_repayment_fixture.h"
#include "widgets/fieldwidgets.h"

using fixture::RepaymentWindow;
using namespace fixture;

class TestRepaymentWindow : public QObject {
  Q_OBJECT
 private slots:
  void showStartsEmpty();
  void partnerChoiceListsOldestFirst();
  void partnerWithoutDebtOrUnknown();
  void fuzzySearches();
  void quoteInTheNames();
  void ticksFollowClicksAndAmount();
  void amountKeys();
  void payAllThenCancel();
  void repaymentWritesLinesAndJournal_data();
  void repaymentWritesLinesAndJournal();
  void supplierRepayment();
  void refusalsWriteNothing();
  void failedWriteLeavesNothingChanged();
  void closingClearsTicks();
  void titleClickSortsAndChangesTheOrderPaid();
  void floatNoiseOwesNothing();
  void staleTicksAreClearedOnShow();
  void boxesKeepTheJournalsLengths();
};

void TestRepaymentWindow::showStartsEmpty() {
  RepaymentWindow w;
  TFrmHK& f = *w.window;
  QCOMPARE(f.windowTitle(), QStringLiteral("客户还款"));
  QCOMPARE(f.LQKKH->text(), QStringLiteral("    欠款客户"));
  QCOMPARE(f.labbz->text(), QStringLiteral("销售出货备注"));
  QCOMPARE(f.btnqbhq->text(), QStringLiteral("全部还清"));
  QCOMPARE(f.HKRQ->date(), QDate::currentDate());
  QVERIFY(f.hkje->text().isEmpty());
  QVERIFY(f.hykh->currentText().isEmpty());
  QVERIFY(f.autoSumAmount());
  // Debtors only: 零 owes nothing; O'Neil and 甲 do.
  QStringList debtors;
  for (int i = 0; i < f.hykh->count(); ++i) debtors << f.hykh->itemText(i);
  QCOMPARE(debtors, (QStringList{QStringLiteral("O'Neil"), QStringLiteral("甲")}));
  QCOMPARE(f.SZJSR->itemText(0), QStringLiteral("超级用户"));
  QCOMPARE(f.SZJSR->itemText(1), QStringLiteral("小王"));
  QCOMPARE(f.SZJSR->currentText(), QStringLiteral("超级用户"));
  QVERIFY(f.SZJSR->isEnabled());
  QVERIFY(f.ADOQqkhk.isEmpty());
  QVERIFY(f.LKHHJQK->text().isEmpty());
  QVERIFY(f.spSkinMemo1->toPlainText().contains(QStringLiteral("该客户欠款“800”")));

  // The supplier side, with the handler fixed.
  f.hide();
  f.FSupplierMode = 1;
  f.FFixedHandler = true;
  f.FUserName = QStringLiteral("小王");
  f.show();
  QCOMPARE(f.windowTitle(), QStringLiteral("还供货商款"));
  QCOMPARE(f.LQKKH->text(), QStringLiteral("    欠款供货商"));
  QCOMPARE(f.labbz->text(), QStringLiteral("采购进货备注"));
  QCOMPARE(f.hykh->count(), 1);
  QCOMPARE(f.hykh->itemText(0), QStringLiteral("乙"));
  QCOMPARE(f.SZJSR->currentText(), QStringLiteral("小王"));
  QVERIFY(!f.SZJSR->isEnabled());
  QVERIFY(f.spSkinMemo1->toPlainText().contains(QStringLiteral("还欠该供货商款“800”")));
}

void TestRepaymentWindow::partnerChoiceListsOldestFirst() {
  RepaymentWindow w;
  TFrmHK& f = *w.window;
  QVERIFY(w.choose(QStringLiteral("甲")).isEmpty());
  QCOMPARE(w.listedIds(), (QList<qint64>{Sale1, Sale2, Sale3, Return}));
  QCOMPARE(f.LKHHJQK->text(), QStringLiteral("该客户累计欠款金额：1040"));
  QCOMPARE(f.LABTHDXQK->text(), QStringLiteral("提示：下表中的负数代表退货抵消欠款"));
  grid::DBGridEh* grid = f.DBqkhk;
  QCOMPARE(grid->columns()->at(1).field, QStringLiteral("是否还款"));
  QCOMPARE(grid->columns()->at(2).field, QStringLiteral("客户"));
  QCOMPARE(grid->columns()->at(9).field, QStringLiteral("出库日期"));
  QVERIFY(!grid->columns()->at(0).visible);
  QCOMPARE(grid->columns()->at(6).width, 130);
  QCOMPARE(grid->footerText(1), QStringLiteral("合计"));
  QCOMPARE(grid->footerText(3), QStringLiteral("1040"));
  QCOMPARE(grid->footerText(4), QStringLiteral("20"));
  QCOMPARE(grid->columns()->at(2).sortMarker, grid::SortMarker::Descending);

  // Picked from the list; a partner without returns shows no hint.
  f.hykh->setCurrentIndex(0);
  emit f.hykh->activated(0);
  QCOMPARE(w.listedIds(), (QList<qint64>{Quoted}));
  QVERIFY(f.LABTHDXQK->text().isEmpty());
  QCOMPARE(f.LKHHJQK->text(), QStringLiteral("该客户累计欠款金额：5"));
}

void TestRepaymentWindow::partnerWithoutDebtOrUnknown() {
  RepaymentWindow w;
  TFrmHK& f = *w.window;
  w.choose(QStringLiteral("甲"));
  QCOMPARE(w.choose(QStringLiteral("零")), QStringList{QStringLiteral("此客户无欠款，不需要进行还款操作")});
  QCOMPARE(w.listedIds().size(), 4);
  // A name no line carries: no message, the list stays.
  QVERIFY(w.choose(QStringLiteral("无名")).isEmpty());
  QCOMPARE(w.listedIds().size(), 4);
  QVERIFY(f.hkje->text().isEmpty());
}

void TestRepaymentWindow::fuzzySearches() {
  RepaymentWindow w;
  TFrmHK& f = *w.window;
  // Nothing typed.
  QCOMPARE(RepaymentWindow::boxes([&] { f.btmhcxkh->click(); }),
           QStringList{QStringLiteral("请输入要模糊查询的客户名称")});
  // Only 零 matches, and owes nothing: 还款 is disabled until a partner is chosen.
  w.choose(QStringLiteral("零"));
  QCOMPARE(RepaymentWindow::boxes([&] { f.btmhcxkh->click(); }),
           QStringList{QStringLiteral("零无欠款，不需要进行还款操作")});
  QVERIFY(!f.btnbc->isEnabled());
  w.choose(QStringLiteral("甲"));
  QVERIFY(f.btnbc->isEnabled());

  // A part of the name lists the lines of every debtor it matches.
  w.choose(QStringLiteral("e"));
  QVERIFY(RepaymentWindow::boxes([&] { f.btmhcxkh->click(); }).isEmpty());
  QVERIFY(f.fuzzyParty());
  QCOMPARE(w.listedIds(), (QList<qint64>{Quoted}));
  // Partner and remark together; a line without remark does not match.
  w.conn.execute(QStringLiteral("update ypck set 备注 = '月底结' where ID = ?"), {qint64(Sale2)});
  f.hykh->blockSignals(true);
  f.hykh->setEditText(QStringLiteral("甲"));
  f.hykh->blockSignals(false);
  f.edbz->setText(QStringLiteral("月底"));
  f.btmhcx->click();
  QCOMPARE(w.listedIds(), (QList<qint64>{Sale2}));
  // % in the remark matches itself only.
  f.edbz->setText(QStringLiteral("%"));
  f.btmhcx->click();
  QVERIFY(w.listedIds().isEmpty());
  QVERIFY(f.LKHHJQK->text().isEmpty());
}

void TestRepaymentWindow::quoteInTheNames() {
  RepaymentWindow w;
  TFrmHK& f = *w.window;
  QVERIFY(w.choose(QStringLiteral("O'Neil")).isEmpty());
  QCOMPARE(w.listedIds(), (QList<qint64>{Quoted}));
  w.choose(QStringLiteral("'"));
  QVERIFY(RepaymentWindow::boxes([&] { f.btmhcxkh->click(); }).isEmpty());
  QCOMPARE(w.listedIds(), (QList<qint64>{Quoted}));
  f.edbz->setText(QStringLiteral("x' or '1'='1"));
  f.btmhcx->click();
  QVERIFY(w.listedIds().isEmpty());
  QCOMPARE(w.conn.scalar(QStringLiteral("select count(*) from ypck")).toInt(), 7);
}

void TestRepaymentWindow::ticksFollowClicksAndAmount() {
  RepaymentWindow w;
  TFrmHK& f = *w.window;
  w.choose(QStringLiteral("甲"));
  w.clickLine(Sale1);
  QCOMPARE(f.hkje->text(), QStringLiteral("1000"));
  QCOMPARE(w.ticked(), QStringList{QString::number(Sale1)});
  // The tick column itself, and a return line that lowers the amount.
  w.clickLine(Sale2, QStringLiteral("是否还款"));
  w.clickLine(Return);
  QCOMPARE(f.hkje->text(), QStringLiteral("1000"));
  QCOMPARE(w.ticked().size(), 3);
  // Two clicks on the same row tick and untick it.
  w.clickLine(Sale3);
  w.clickLine(Sale3);
  QCOMPARE(f.hkje->text(), QStringLiteral("1000"));
  QVERIFY(!w.ticked().contains(QString::number(Sale3)));
  // So does a double click: the events a mouse sends for one.
  {
    grid::DBGridEh* grid = f.DBqkhk;
    const QPoint at = grid->visualRect(grid->model()->index(w.rowOf(Sale3), 6)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at);
  }
  QCOMPARE(f.hkje->text(), QStringLiteral("1000"));
  QVERIFY(!w.ticked().contains(QString::number(Sale3)));

  // Once the amount is typed into, clicks outside the tick column change nothing; the
  // tick column still ticks, without touching the amount.
  QTest::keyClicks(f.hkje, QStringLiteral("5"));
  QCOMPARE(f.hkje->text(), QStringLiteral("10005"));
  QVERIFY(!f.autoSumAmount());
  w.clickLine(Sale3);
  QVERIFY(!w.ticked().contains(QString::number(Sale3)));
  w.clickLine(Sale3, QStringLiteral("是否还款"));
  QVERIFY(w.ticked().contains(QString::number(Sale3)));
  QCOMPARE(f.hkje->text(), QStringLiteral("10005"));
}

void TestRepaymentWindow::amountKeys() {
  RepaymentWindow w;
  TFrmHK& f = *w.window;
  QTest::keyClicks(f.hkje, QStringLiteral("1a2"));
  QKeyEvent point(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(0x3002)));
  QApplication::sendEvent(f.hkje, &point);
  QTest::keyClicks(f.hkje, QStringLiteral("5-x"));
  QCOMPARE(f.hkje->text(), QStringLiteral("12.5"));
  QTest::keyClick(f.hkje, Qt::Key_Backspace);
  QCOMPARE(f.hkje->text(), QStringLiteral("12."));
  QVERIFY(!f.autoSumAmount());
  f.hkje->clear();
  QTest::keyClicks(f.hkje, QStringLiteral("7"));
  QVERIFY(f.autoSumAmount());  // the key came while the edit was empty
}

void TestRepaymentWindow::payAllThenCancel() {
  RepaymentWindow w;
  TFrmHK& f = *w.window;
  QCOMPARE(RepaymentWindow::boxes([&] { f.btnqbhq->click(); }),
           QStringList{QStringLiteral("表格记录为空，选中的客户没有欠款")});
  w.choose(QStringLiteral("甲"));
  f.btnqbhq->click();
  QCOMPARE(f.hkje->text(), QStringLiteral("1040"));
  QCOMPARE(f.btnqbhq->text(), QStringLiteral("取消全部还清"));
  QCOMPARE(w.ticked().size(), 4);
  grid::DBGridEh* grid = f.DBqkhk;
  QCOMPARE(grid->model()->index(0, 1).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
  f.btnqbhq->click();
  QCOMPARE(f.hkje->text(), QStringLiteral("0"));
  QCOMPARE(f.btnqbhq->text(), QStringLiteral("全部还清"));
  QVERIFY(w.ticked().isEmpty());
  QCOMPARE(grid->model()->index(0, 1).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
}

void TestRepaymentWindow::repaymentWritesLinesAndJournal_data() {
  QTest::addColumn<bool>("withReturn");  // false: the return line is deleted first
  QTest::addColumn<QList<qint64>>("clicks");
  QTest::addColumn<QString>("amount");  // empty: the amount the clicks summed
  QTest::addColumn<QStringList>("lines");
  QTest::addColumn<QStringList>("journal");  // djh|HKJE|spmc|spbm|rq
  QTest::addColumn<double>("debtAfter");
  QTest::newRow("200 of 1000") << true << QList<qint64>{Sale1} << "200"
                               << QStringList{"1|0|40|0", "2|200|800|0", "3|20|30|0", "4|0|-30|0"}
                               << QStringList{"B1|200.000000|茶杯|C1|2024-01-01"} << 840.0;
  QTest::newRow("exact total of three lines, oldest first")
      << false << QList<qint64>{Sale3, Sale1, Sale2} << ""
      << QStringList{"1|40|0|0", "2|1000|0|0", "3|50|0|0"}
      << QStringList{"B1|1000.000000|茶杯|C1|2024-01-01", "<null>|30.000000|茶杯|C2|2024-01-02",
                     "B3|40.000000|茶壶|C3|2024-01-03"}
      << 0.0;
  QTest::newRow("below the ticked total stops when the rest reaches 0")
      << true << QList<qint64>{Sale1, Sale2, Sale3} << "1010"
      << QStringList{"1|0|40|0", "2|1000|0|0", "3|30|20|0", "4|0|-30|0"}
      << QStringList{"B1|1000.000000|茶杯|C1|2024-01-01", "<null>|10.000000|茶杯|C2|2024-01-02"} << 30.0;
  QTest::newRow("return ticked beside a sale")
      << true << QList<qint64>{Sale3, Return} << ""
      << QStringList{"1|10|30|0", "2|0|1000|0", "3|20|30|0", "4|0|-30|0"}
      << QStringList{"B3|10.000000|茶壶|C3|2024-01-03"} << 1030.0;
}

void TestRepaymentWindow::repaymentWritesLinesAndJournal() {
  QFETCH(bool, withReturn);
  QFETCH(QList<qint64>, clicks);
  QFETCH(QString, amount);
  QFETCH(QStringList, lines);
  QFETCH(QStringList, journal);
  QFETCH(double, debtAfter);
  RepaymentWindow w;
  TFrmHK& f = *w.window;
  if (!withReturn) w.conn.execute(QStringLiteral("delete from ypck where ID = ?"), {qint64(Return)});
  w.choose(QStringLiteral("甲"));
  for (qint64 id : clicks) w.clickLine(id);
  if (!amount.isEmpty()) f.hkje->setText(amount);
  f.HKRQ->setDate(QDate(2024, 2, 1));
  f.SZJSR->setEditText(QStringLiteral(" 小王 "));
  f.BZ->setText(QStringLiteral(" 现金 "));
  QCOMPARE(RepaymentWindow::boxes([&] { f.btnbc->click(); }), QStringList{QStringLiteral("还款成功")});
  QCOMPARE(f.result(), int(QDialog::Accepted));
  QVERIFY(!f.isVisible());

  // The window has closed: no tick is left on the lines.
  QCOMPARE(
      rows(w.conn,
           QStringLiteral("select ID, 已付金额, 欠款金额, 是否还款 from ypck where 客户 = '甲' order by ID")),
      lines);
  QStringList written;
  for (const QString& r : w.journal()) {
    const QStringList c = r.split(u'|');
    QCOMPARE(c.at(0), QStringLiteral("甲"));
    QCOMPARE(c.at(2), QStringLiteral("2024-02-01"));
    QCOMPARE(c.at(4), QStringLiteral("客户还款"));
    QCOMPARE(c.at(5), QStringLiteral("小王"));
    QCOMPARE(c.at(10), QStringLiteral("现金"));
    QCOMPARE(c.at(11), QStringLiteral("<null>"));  // HKDH is not written
    written << QStringList{c.at(1), c.at(3), c.at(6), c.at(8), c.at(9)}.join(u'|');
  }
  QCOMPARE(written, journal);
  QCOMPARE(trade::PartnerDebt(w.conn, trade::Direction::Out, QStringLiteral("甲")), debtAfter);
}

void TestRepaymentWindow::supplierRepayment() {
  RepaymentWindow w(true);
  TFrmHK& f = *w.window;
  w.choose(QStringLiteral("乙"));
  QCOMPARE(f.LKHHJQK->text(), QStringLiteral("累计欠该供货商金额：300"));
  w.clickLine(1);
  f.hkje->setText(QStringLiteral("120.5"));
  QCOMPARE(RepaymentWindow::boxes([&] { f.btnbc->click(); }), QStringList{QStringLiteral("还款成功")});
  QCOMPARE(w.line(1, true), QStringLiteral("120.5|179.5|0"));
  const QStringList j = w.journal();
  QCOMPARE(j.size(), 1);
  const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  QVERIFY2(j.first().startsWith(QStringLiteral("乙|P1|") + today +
                                QStringLiteral("|120.500000|还供货商款|超级用户|茶杯")),
           qPrintable(j.first()));
}

void TestRepaymentWindow::refusalsWriteNothing() {
  RepaymentWindow w;
  TFrmHK& f = *w.window;
  w.choose(QStringLiteral("甲"));
  const QStringList before = w.goodsLines();
  QCOMPARE(RepaymentWindow::boxes([&] { f.btnbc->click(); }), QStringList{QStringLiteral("请输入还款金额")});
  w.clickLine(Sale3);
  for (const QString& amount : {QStringLiteral("0"), QStringLiteral("-5")}) {
    f.hkje->setText(amount);
    QCOMPARE(RepaymentWindow::boxes([&] { f.btnbc->click(); }),
             QStringList{QStringLiteral("还款金额应大于0！")});
  }
  // A fifth decimal is refused as such, typed or committed by an input method (the box
  // takes no paste keys), never dropped to a 0 that "应大于0" refuses or to an amount the
  // user did not type.
  f.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f));
  for (const QString& amount :
       {QStringLiteral("0.00004"), QStringLiteral("0.12345"), QStringLiteral("12.00001")})
    for (const typing::Door door : {typing::Door::Keys, typing::Door::InputMethod}) {
      typing::replace(f.hkje, door, amount);
      QCOMPARE(f.hkje->text(), amount);
      QCOMPARE(RepaymentWindow::boxes([&] { f.btnbc->click(); }),
               QStringList{QStringLiteral("还款金额最多只能有4位小数！")});
    }
  f.hkje->setText(QStringLiteral("1041"));
  QCOMPARE(RepaymentWindow::boxes([&] { f.btnbc->click(); }),
           QStringList{QStringLiteral("您输入的还款金额大于该客户的累计欠款金额1040,请重新输入还款金额")});
  f.hkje->setText(QStringLiteral("41"));
  QCOMPARE(RepaymentWindow::boxes([&] { f.btnbc->click(); }),
           QStringList{QStringLiteral("您输入的还款金额大于已勾取记录的累计欠款金额40，请重新输入还款金额")});
  QVERIFY(f.isVisible());
  QStringList after = w.goodsLines();
  QCOMPARE(after.takeAt(0), QStringLiteral("1|0|40|1"));  // the tick is stored as it is clicked
  QCOMPARE(after, before.mid(1));
  QVERIFY(w.journal().isEmpty());
}

void TestRepaymentWindow::failedWriteLeavesNothingChanged() {
  RepaymentWindow w;
  TFrmHK& f = *w.window;
  // The second journal row of a repayment fails.
  w.conn.executeNative(
      QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON hkjl "
                     "WHEN (SELECT count(*) FROM hkjl) >= 1 "
                     "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
  w.choose(QStringLiteral("甲"));
  f.btnqbhq->click();
  const QStringList before = w.goodsLines();
  const QStringList shown = RepaymentWindow::boxes([&] { f.btnbc->click(); });
  QCOMPARE(shown.size(), 1);
  QVERIFY2(shown.first().startsWith(QStringLiteral("还款失败：")) &&
               shown.first().contains(QStringLiteral("disk full")),
           qPrintable(shown.first()));
  QVERIFY(f.isVisible());
  QCOMPARE(w.goodsLines(), before);
  QVERIFY(w.journal().isEmpty());
  QCOMPARE(trade::PartnerDebt(w.conn, trade::Direction::Out, QStringLiteral("甲")), 1040.0);
}

void TestRepaymentWindow::closingClearsTicks() {
  RepaymentWindow w;
  TFrmHK& f = *w.window;
  // A stale tick on another customer's line, and one on a paid-off line.
  w.conn.execute(QStringLiteral("update ypck set 是否还款 = 1 where ID = ?"), {qint64(Quoted)});
  w.conn.execute(QStringLiteral("update ypck set 是否还款 = 1, 欠款金额 = 0 where ID = ?"), {qint64(Zero)});
  w.conn.execute(QStringLiteral("update ypRk set 是否还款 = 1"));
  w.choose(QStringLiteral("甲"));
  f.btnqbhq->click();
  f.But_findcancel->click();
  QVERIFY(!f.isVisible());
  QCOMPARE(f.result(), int(QDialog::Rejected));
  // The customer side is cleared where lines still owe; suppliers are another direction.
  QCOMPARE(w.ticked(), QStringList{QString::number(Zero)});
  QCOMPARE(w.ticked(QStringLiteral("ypRk")), QStringList{QStringLiteral("1")});
}

void TestRepaymentWindow::titleClickSortsAndChangesTheOrderPaid() {
  RepaymentWindow w;
  TFrmHK& f = *w.window;
  w.choose(QStringLiteral("甲"));
  const int date = f.DBqkhk->columns()->indexOf(QStringLiteral("出库日期"));
  emit f.DBqkhk->titleClicked(date);
  emit f.DBqkhk->titleClicked(date);
  QCOMPARE(w.listedIds(), (QList<qint64>{Return, Sale3, Sale2, Sale1}));
  w.clickLine(Sale1);
  w.clickLine(Sale3);
  f.hkje->setText(QStringLiteral("50"));
  QCOMPARE(RepaymentWindow::boxes([&] { f.btnbc->click(); }), QStringList{QStringLiteral("还款成功")});
  QCOMPARE(w.line(Sale3), QStringLiteral("40|0|0"));
  QCOMPARE(w.line(Sale1), QStringLiteral("10|990|0"));
}

// Lines whose owed amounts cancel out but for floating-point noise (0.3 − 0.1 − 0.2) owe
// nothing: the partner is not offered, and choosing it says so.
void TestRepaymentWindow::floatNoiseOwesNothing() {
  RepaymentWindow w;
  TFrmHK& f = *w.window;
  const QString noise = QStringLiteral("噪");
  fixture::sell(w.conn, {.partner = noise, .total = 0.3, .owed = 0.3});
  fixture::sell(w.conn, {.quantity = -1, .partner = noise, .total = -0.1, .owed = -0.1});
  fixture::sell(w.conn, {.quantity = -1, .partner = noise, .total = -0.2, .owed = -0.2});
  QVERIFY(
      w.conn.scalar(QStringLiteral("select sum(欠款金额) from ypck where 客户 = ?"), {noise}).toDouble() !=
      0);
  f.hide();
  f.show();
  QCOMPARE(f.hykh->findText(noise), -1);
  QVERIFY(f.hykh->findText(QStringLiteral("甲")) >= 0);
  QCOMPARE(w.choose(noise), QStringList{QStringLiteral("此客户无欠款，不需要进行还款操作")});
  QCOMPARE(RepaymentWindow::boxes([&] { f.btmhcxkh->click(); }),
           QStringList{noise + QStringLiteral("无欠款，不需要进行还款操作")});
  QVERIFY(trade::HasDebtors(w.conn, trade::Direction::Out));
  QCOMPARE(trade::PartnerDebtUnits(w.conn, trade::Direction::Out, noise), std::optional<qint64>(0));
  QCOMPARE(trade::PartnerDebtUnits(w.conn, trade::Direction::Out, QStringLiteral("甲")),
           std::optional<qint64>(10400000));
  QCOMPARE(trade::PartnerDebtUnits(w.conn, trade::Direction::Out, QStringLiteral("无名")), std::nullopt);
}

// Ticks left in the goods lines (a crash before the window closed) are cleared when the
// window shows: a typed amount pays only what the user ticks now.
void TestRepaymentWindow::staleTicksAreClearedOnShow() {
  RepaymentWindow w;
  TFrmHK& f = *w.window;
  f.hide();
  w.conn.execute(QStringLiteral("update ypck set 是否还款 = 1 where ID in (?, ?)"),
                 {qint64(Sale1), qint64(Sale3)});
  w.conn.execute(QStringLiteral("update ypRk set 是否还款 = 1"));
  f.show();
  QVERIFY(w.ticked().isEmpty());
  QCOMPARE(w.ticked(QStringLiteral("ypRk")), QStringList{QStringLiteral("1")});  // the other direction
  w.choose(QStringLiteral("甲"));
  const QStringList before = w.goodsLines();
  f.hkje->setText(QStringLiteral("100"));
  QCOMPARE(RepaymentWindow::boxes([&] { f.btnbc->click(); }),
           QStringList{QStringLiteral("请勾取需要还款的记录")});
  QCOMPARE(w.goodsLines(), before);
  QVERIFY(w.journal().isEmpty());
}

// The handler and the remark go into every journal row: their boxes hold no more than the
// journal's columns, and the check refuses before any line is paid.
void TestRepaymentWindow::boxesKeepTheJournalsLengths() {
  RepaymentWindow w;
  TFrmHK& f = *w.window;
  QCOMPARE(fieldrules::columnLimit(f.SZJSR), 20);
  QCOMPARE(fieldrules::columnLimit(f.BZ), 50);
  // A text put into the box is never cut silently: the repayment refuses it.
  f.BZ->setText(QString(51, u'备'));
  QCOMPARE(f.BZ->text().size(), 51);
  w.choose(QStringLiteral("甲"));
  w.clickLine(Sale3);
  const QStringList before = w.goodsLines();
  f.hkje->setText(QStringLiteral("40"));
  QCOMPARE(RepaymentWindow::boxes([&] { f.btnbc->click(); }),
           QStringList{QStringLiteral("还款备注不能超过50个字符")});
  QCOMPARE(w.goodsLines(), before);
  QVERIFY(w.journal().isEmpty());
}

QTEST_MAIN(TestRepaymentWindow)
#include "test_repayment_window.moc"
