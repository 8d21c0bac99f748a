// The debt and repayment statistics windows driven by their controls, their launchers,
// and the final-earnings statement on the 收入支出 sheet.

#include <QComboBox>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "accounts/ui/accountsdialogs.h"
#include "accounts/ui/frmdebtstats.h"
#include "accounts/ui/incomebooksheet.h"
#include "core/ui/fpreview.h"
#include "goods/test_entry_fixture.h"
#include "platform/grid/dbgrideh.h"
#include "platform/report/report.h"
#include "platform/ui/oleexcel.h"
#include "platform/ui/radiogroup.h"
#include "stock/indexes.h"
#include "support/modal.h"

using fixture::buy;
using fixture::EntryTab;
using fixture::sell;

namespace {

// The customer lines give open debts of 100 + 70 = 170 for 张三 and 8 for 王五, while 李四's 100 and
// -100 net to 0. The three repayments total 30 + 1.5 + 2 = 33.5, and supplier 乙 owes 200.
void fill(db::Connection& conn) {
  sell(conn, {.code = QStringLiteral("A1"),
              .partner = QStringLiteral("张三"),
              .total = 100,
              .owed = 100,
              .date = QStringLiteral("2024-03-05"),
              .bill = QStringLiteral("B1"),
              .name = QStringLiteral("茶壶")});
  sell(conn, {.code = QStringLiteral("A2"),
              .partner = QStringLiteral("张三"),
              .total = 100,
              .paid = 30,
              .owed = 70,
              .date = QStringLiteral("2024-04-05")});
  sell(conn,
       {.partner = QStringLiteral("李四"), .total = 100, .owed = 100, .date = QStringLiteral("2024-03-07")});
  sell(conn, {.quantity = -1,
              .partner = QStringLiteral("李四"),
              .total = -100,
              .owed = -100,
              .date = QStringLiteral("2024-03-08")});
  sell(conn,
       {.partner = QStringLiteral("王五"), .total = 8, .owed = 8, .date = QStringLiteral("2024-03-09")});
  buy(conn, {.code = QStringLiteral("P1"),
             .partner = QStringLiteral("乙"),
             .total = 300,
             .paid = 100,
             .owed = 200,
             .date = QStringLiteral("2024-03-01")});
  // Each tuple holds plain C strings, which are turned into QString as UTF-8 before binding.
  for (const auto& [partner, date, amount] :
       {std::tuple{"张三", "2024-03-10", 30.0}, std::tuple{"张三", "2024-04-10", 1.5},
        std::tuple{"王五", "2024-04-11", 2.0}})
    conn.execute(
        QStringLiteral(
            "insert into hkjl (PeoHYcode, HKRQ, HKJE, HDLX, JSR) values (?, ?, ?, '客户还款', '小王')"),
        {QString::fromUtf8(partner), QString::fromUtf8(date), amount});
}

QStringList column(const db::Query& q, int col) {
  QStringList out;
  // Walks every row the query holds and reads one column by position.
  for (int row = 0; row < q.recordCount(); ++row) out << q.text(row, col);
  return out;
}

QString debtOf(db::Connection& conn, const QString& partner) {
  // Sums all of the customer's ypck lines, open or not, rounded to four places.
  return conn.scalar(QStringLiteral("select round(sum(欠款金额),4) from ypck where 客户=?"), {partner})
      .toString();
}

}  // namespace

class TestDebtStatsWindow : public QObject {
  Q_OBJECT
 private slots:
  // Runs after every test function, so a preview hook that captured a test's locals by reference
  // never outlives them.
  void cleanup() {
    report::Report::setPreviewHook({});
    print::PrintDBGridEh::setPreviewHook({});
  }
  void debtsAndLines_data();
  void debtsAndLines();
  void searchByMonthAndPartner_data();
  void searchByMonthAndPartner();
  void reportPrintsTheRowsShown();
  void journalDeletion();
  void journalDeletionRefused();
  void journalDeletionOnlyOfAListedChosenRow();
  void journalPrintAndExport();
  void launchers();
  void finalEarningsOnTheSheet();
};

// The same rows whether the lines are read one by one or through the start-up's partial
// indexes of the open lines.
void indexedOrNot() {
  QTest::addColumn<bool>("indexed");
  QTest::newRow("the lines alone") << false;
  QTest::newRow("with the start-up's indexes") << true;
}

void TestDebtStatsWindow::debtsAndLines_data() { indexedOrNot(); }

void TestDebtStatsWindow::debtsAndLines() {
  QFETCH(bool, indexed);
  NewDatabase data;
  fill(data.conn());
  // Built before the window opens, so its statements can use the indexes.
  if (indexed) analysis::EnsureAnalysisIndexes(data.conn());
  TFrmKHqkhk w(data.conn());
  w.show();
  QCOMPARE(w.windowTitle(), QStringLiteral("客户欠款还款统计"));
  // The window opens on the debt page.
  QCOMPARE(w.PageControl1->currentWidget(), w.TabQK);
  // 李四's sale and return net to 0: not listed.
  QCOMPARE(column(w.MemTableEh1, 0), (QStringList{QStringLiteral("张三"), QStringLiteral("王五")}));
  QCOMPARE(column(w.MemTableEh1, 3), (QStringList{QStringLiteral("170"), QStringLiteral("8")}));
  QCOMPARE(w.DBGridEh1->footerText(0), QStringLiteral("合计"));
  // 170 + 8, the sum of the 欠款金额 column.
  QCOMPARE(w.DBGridEh1->footerText(3), QStringLiteral("178"));
  QCOMPARE(w.DBGridEh1->columns()->at(1).sortMarker, grid::SortMarker::Descending);
  QCOMPARE(w.DBGridEh1->columns()->count(), 4);  // each field once
  // The detail grid shows the current partner's open lines, newest first.
  QVERIFY(w.RowDetailPanel->isVisible());
  // Moving the partner query makes the detail grid follow it. 张三's 70 comes before 100 because A2
  // was written after A1.
  w.MemTableEh1.moveTo(0);
  // Column 10 is 欠款金额 in the fourteen-column customer line list.
  QCOMPARE(column(w.MemTableEh2, 10), (QStringList{QStringLiteral("70"), QStringLiteral("100")}));
  w.MemTableEh1.moveTo(1);
  QCOMPARE(column(w.MemTableEh2, 10), QStringList{QStringLiteral("8")});
  QCOMPARE(w.DBGridEh2->footerText(10), QStringLiteral("8"));
  QCOMPARE(w.DBGridEh2->columns()->count(), 14);

  TFrmGHSqkhk s(data.conn());
  s.show();
  QCOMPARE(column(s.MemTableEh1, 0), QStringList{QStringLiteral("乙")});
  // The supplier line list has 仓库 at index 12, a column the customer list lacks.
  QCOMPARE(s.MemTableEh2.fieldNames().at(12), QStringLiteral("仓库"));
}

void TestDebtStatsWindow::searchByMonthAndPartner_data() { indexedOrNot(); }

void TestDebtStatsWindow::searchByMonthAndPartner() {
  QFETCH(bool, indexed);
  NewDatabase data;
  fill(data.conn());
  if (indexed) analysis::EnsureAnalysisIndexes(data.conn());
  TFrmKHqkhk w(data.conn());
  // A fixed today, so the month picker starts at 6.
  w.setClock([] { return QDate(2024, 6, 1); });
  w.show();
  w.spSkinButton10->click();
  QVERIFY(w.plqkcx->isVisible());
  // The partner box offers only the two partners with an open debt.
  QCOMPARE(w.Com_Kh1->count(), 2);
  w.period1.kind->setItemIndex(1);  // 按月查询
  QCOMPARE(w.period1.monthOrYear->currentText(), QStringLiteral("6"));
  QVERIFY(w.period1.yearPanel->isVisible());
  w.period1.monthOrYear->setEditText(QStringLiteral("3"));
  w.period1.year->setEditText(QStringLiteral("2024"));
  w.But_find1->click();
  QVERIFY(!w.plqkcx->isVisible());
  // The debt incurred in March that is still open.
  QCOMPARE(column(w.MemTableEh1, 0), (QStringList{QStringLiteral("张三"), QStringLiteral("王五")}));
  // In March 张三 owes only the 100 of A1; the April 70 falls outside.
  QCOMPARE(column(w.MemTableEh1, 3), (QStringList{QStringLiteral("100"), QStringLiteral("8")}));
  w.spSkinButton10->click();
  w.period1.kind->setItemIndex(4);
  w.Com_Kh1->setEditText(QStringLiteral("张"));
  w.But_find1->click();
  QCOMPARE(column(w.MemTableEh1, 0), QStringList{QStringLiteral("张三")});
  // Lists both partners again.
  w.btqbhyqk->click();
  QCOMPARE(w.MemTableEh1.recordCount(), 2);
}

void TestDebtStatsWindow::reportPrintsTheRowsShown() {
  NewDatabase data;
  fill(data.conn());
  TFrmKHqkhk w(data.conn());
  w.FUserName = QStringLiteral("小王");
  w.show();
  w.spSkinButton10->click();
  w.Com_Kh1->setEditText(QStringLiteral("张"));
  w.But_find1->click();
  QString text;
  // The hook replaces text on every print, so each check below reads only the latest report.
  report::Report::setPreviewHook([&](report::Report& r) { text = r.pageTexts().join(u'\n'); });
  w.spSkinButton8->click();
  QVERIFY2(text.contains(QStringLiteral("销售出货应收（欠款）报表")), qPrintable(text));
  // The author line comes from FUserName.
  QVERIFY(text.contains(QStringLiteral("开单人：小王")));
  QVERIFY(text.contains(QStringLiteral("张三")));
  QVERIFY(text.contains(QStringLiteral("茶壶")));
  // The 张 search filtered 王五 out.
  QVERIFY(!text.contains(QStringLiteral("王五")));
  QVERIFY(text.contains(QStringLiteral("170")));
  // The detail grid still follows the current partner.
  QCOMPARE(w.MemTableEh2.recordCount(), 2);

  // With every partner listed, each one's lines print under it while the report walks
  // the partner rows; afterwards the detail grid holds the current partner's lines again.
  TFrmKHqkhk all(data.conn());
  all.show();
  // Row 1 is 王五, left as the current partner before printing.
  all.MemTableEh1.moveTo(1);
  all.spSkinButton8->click();
  // The dates of both partners' lines appear, so each partner's lines were printed under it.
  for (const char* line : {"2024-03-05", "2024-04-05", "2024-03-09"})
    QVERIFY2(text.contains(QString::fromUtf8(line)), qPrintable(text));
  // The walk over the partner rows leaves the current row and its detail lines as they were.
  QCOMPARE(all.MemTableEh1.recNo(), 1);
  QCOMPARE(column(all.MemTableEh2, 10), QStringList{QStringLiteral("8")});

  TFrmGHSqkhk s(data.conn());
  s.show();
  s.spSkinButton8->click();
  QVERIFY2(text.contains(QStringLiteral("采购进货应付（欠款）报表")), qPrintable(text));
  QVERIFY(text.contains(QStringLiteral("乙")));
  QVERIFY(text.contains(QStringLiteral("2024-03-01")));  // its line under it
  // text holds only the supplier report, so no customer appears in it.
  QVERIFY(!text.contains(QStringLiteral("张三")));
}

void TestDebtStatsWindow::journalDeletion() {
  NewDatabase data;
  fill(data.conn());
  TFrmKHqkhk w(data.conn());
  w.show();
  w.PageControl1->setCurrentWidget(w.TabHK);
  // Newest first, by date.
  QCOMPARE(column(w.ADOQhkjl, 2), (QStringList{QStringLiteral("2024-04-11"), QStringLiteral("2024-04-10"),
                                               QStringLiteral("2024-03-10")}));
  // 30 + 1.5 + 2.
  QCOMPARE(w.DBhkjl->footerText(3), QStringLiteral("33.5"));
  QCOMPARE(w.DBhkjl->columns()->count(), 11);
  QVERIFY(w.DBhkjl->columns()->at(0).visible == false);

  // With no chosen row, the button only shows this box.
  QCOMPARE(EntryTab::boxes([&] { w.BTNSCHKJL->click(); }),
           QStringList{QStringLiteral("请指定要删除的记录。")});
  QAbstractItemModel* m = w.DBhkjl->model();
  // Choosing a row needs both the current index and the cell-click handler. The selection then
  // covers rows 0 and 2, the 2024-04-11 and 2024-03-10 repayments, and the box counts those 2.
  w.DBhkjl->setCurrentIndex(m->index(0, 1));
  w.DBhkjlCellClick();
  w.DBhkjl->selectionModel()->select(m->index(0, 1),
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  w.DBhkjl->selectionModel()->select(m->index(2, 1), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // Answering No leaves all three rows.
  QCOMPARE(EntryTab::boxes([&] { w.BTNSCHKJL->click(); }, {QMessageBox::No}),
           QStringList{QStringLiteral("您确定要删除选中的这2条记录吗？！")});
  QCOMPARE(data.conn().scalar(QStringLiteral("select count(*) from hkjl")).toInt(), 3);
  {
    // Scoped so this answerer is gone before the checks below; a count of 1 means exactly one box
    // came up.
    ModalAnswer yes(QMessageBox::Yes);
    w.BTNSCHKJL->click();
    QCOMPARE(yes.count(), 1);
  }
  QCOMPARE(data.conn().scalar(QStringLiteral("select count(*) from hkjl")).toInt(), 1);
  // Only the unselected 2024-04-10 row remains.
  QCOMPARE(column(w.ADOQhkjl, 2), QStringList{QStringLiteral("2024-04-10")});
  QVERIFY(w.selectedId().isEmpty());
  // Deleting repayments leaves the owed amounts in ypck unchanged.
  QCOMPARE(debtOf(data.conn(), QStringLiteral("张三")), QStringLiteral("170"));
  QCOMPARE(debtOf(data.conn(), QStringLiteral("王五")), QStringLiteral("8"));
}

// Opened through the main window with the deletion: a row clicked and then searched away
// is no longer a choice, so 删除历史还款记录 deletes nothing.
void TestDebtStatsWindow::journalDeletionOnlyOfAListedChosenRow() {
  EntryTab tab;
  fill(tab.conn);
  tab.start();
  QStringList boxes;
  QString clicked;
  // The checks act on the dialog inside this callback, which ends by rejecting it.
  fixture::whenDialogShows<TFrmDebtStats>([&](TFrmDebtStats* w) {
    w->PageControl1->setCurrentWidget(w->TabHK);
    const QModelIndex first = w->DBhkjl->model()->index(0, 1);
    QTest::mouseClick(w->DBhkjl->viewport(), Qt::LeftButton, {}, w->DBhkjl->visualRect(first).center());
    // The first row is 王五's 2024-04-11 repayment, the newest.
    clicked = w->ADOQhkjl.field(1).asString();
    w->spSkinButton3->click();
    w->Com_Kh->setEditText(QStringLiteral("张三"));
    // Searching for 张三 drops the clicked 王五 row from the list, so nothing is chosen any more.
    w->btnczcx->click();
    boxes = EntryTab::boxes([&] { w->BTNSCHKJL->click(); }, {QMessageBox::Yes});
    w->reject();
  });
  tab.frame->menuItem(QStringLiteral("MenuItem9"))->trigger();
  QCOMPARE(clicked, QStringLiteral("王五"));
  QCOMPARE(boxes, QStringList{QStringLiteral("请指定要删除的记录。")});
  QCOMPARE(tab.conn.scalar(QStringLiteral("select count(*) from hkjl")).toInt(), 3);
}

void TestDebtStatsWindow::journalDeletionRefused() {
  NewDatabase data;
  fill(data.conn());
  TFrmKHqkhk w(data.conn());
  w.FNoEdit = true;
  w.show();
  w.PageControl1->setCurrentWidget(w.TabHK);
  w.DBhkjl->setCurrentIndex(w.DBhkjl->model()->index(0, 1));
  w.DBhkjlCellClick();
  // QAbstractButton::click does nothing on a disabled button, so the button was still enabled at
  // the click and is disabled only afterwards.
  QCOMPARE(EntryTab::boxes([&] { w.BTNSCHKJL->click(); }), QStringList{QStringLiteral("您无此权限。")});
  QVERIFY(!w.BTNSCHKJL->isEnabled());
  QCOMPARE(data.conn().scalar(QStringLiteral("select count(*) from hkjl")).toInt(), 3);
}

void TestDebtStatsWindow::journalPrintAndExport() {
  NewDatabase data;
  fill(data.conn());
  TFrmKHqkhk w(data.conn());
  w.setClock([] { return QDate(2024, 6, 1); });
  w.show();
  w.PageControl1->setCurrentWidget(w.TabHK);
  w.spSkinButton3->click();
  // The partner box lists the two partners that have repayments.
  QCOMPARE(w.Com_Kh->count(), 2);
  w.Com_Kh->setEditText(QStringLiteral("王"));
  w.btnczcx->click();
  QCOMPARE(column(w.ADOQhkjl, 1), QStringList{QStringLiteral("王五")});
  QString title;
  QStringList after;
  print::PrintDBGridEh::setPreviewHook([&](print::PrintDBGridEh& p) {
    title = p.Title;
    after = p.AfterGridText;
  });
  w.btxfprint->click();
  QCOMPARE(title, QStringLiteral("客户还款记录"));
  // The print date comes from the fixed clock.
  QCOMPARE(after, QStringList{QStringLiteral("打印日期:2024-06-01")});

  QTemporaryDir dir;
  // Exports into a temporary folder and records the file URL instead of opening it. Both hooks are
  // cleared right after so later tests get the defaults.
  spreadsheet::TOLEExcel::setExportFolder(dir.path());
  QList<QUrl> opened;
  spreadsheet::TOLEExcel::setOpener([&](const QUrl& url) {
    opened << url;
    return true;
  });
  w.btxfexcel->click();
  spreadsheet::TOLEExcel::setOpener({});
  spreadsheet::TOLEExcel::setExportFolder({});
  QCOMPARE(opened.size(), 1);
}

void TestDebtStatsWindow::launchers() {
  EntryTab tab;
  fill(tab.conn);
  // The clerk has ckright only; the boss also has statright.
  tab.addUser(QStringLiteral("clerk"), QStringLiteral("张三"), {QStringLiteral("ckright")});
  tab.addUser(QStringLiteral("boss"), QStringLiteral("老板"),
              {QStringLiteral("statright"), QStringLiteral("ckright")});
  tab.start(QStringLiteral("clerk"));
  TFrm_shopmanage* f = tab.frame.get();
  QCOMPARE(EntryTab::boxes([&] { f->menuItem(QStringLiteral("N36"))->trigger(); }),
           QStringList{QStringLiteral("对不起，您无此权限")});
  QCOMPARE(EntryTab::boxes([&] { f->menuItem(QStringLiteral("N40"))->trigger(); }),
           QStringList{QStringLiteral("对不起，您无此权限")});
  // Refused launches create neither dialog.
  QVERIFY(!f->accountsDialogs()->FrmKHqkhk && !f->accountsDialogs()->FrmGHSqkhk);

  tab.start(QStringLiteral("boss"));
  f = tab.frame.get();
  QStringList shown;
  for (const char* item : {"N39", "N38"}) {
    fixture::whenDialogShows<TFrmDebtStats>([&](TFrmDebtStats* w) {
      // Adds 删除 only when the delete button is shown; neither of the boss's dialogs shows it.
      shown << w->objectName() + (w->BTNSCHKJL->isHidden() ? QString() : QStringLiteral(" 删除")) + u' ' +
                   w->FUserName;
      w->reject();
    });
    f->menuItem(QString::fromLatin1(item))->trigger();
  }
  QCOMPARE(shown, (QStringList{QStringLiteral("FrmKHqkhk 老板"), QStringLiteral("FrmGHSqkhk 老板")}));

  // The 客户欠款统计 and 供货商欠款统计 buttons of the four statistics sheets.
  tab.frame.reset();
  // A fresh main window for the boss, built directly after the earlier one is destroyed.
  TFrm_shopmanage g(tab.conn, QStringLiteral("boss"));
  // Each of the four statistics sheets has a customer debt button and a supplier debt button,
  // found by object name.
  const std::pair<QWidget*, std::array<const char*, 2>> buttons[] = {
      {g.spSkinTabSheet6, {"KHQKTJ", "GHSQKTJ"}},
      {g.spSkinTabSheet5, {"spSkinButton16", "spSkinButton7"}},
      {g.spSkinTabSheet9, {"spSkinButton32", "spSkinButton17"}},
      {g.spSkinTabSheet10, {"spSkinButton40", "spSkinButton41"}}};
  for (const auto& [sheet, names] : buttons) {
    // Cleared per sheet, so each sheet must open the two dialogs itself and in this order.
    shown.clear();
    for (const char* name : names) {
      auto* button = sheet->findChild<QPushButton*>(QLatin1String(name));
      QVERIFY2(button, name);
      fixture::whenDialogShows<TFrmDebtStats>([&](TFrmDebtStats* w) {
        shown << w->objectName();
        w->reject();
      });
      button->click();
    }
    QCOMPARE(shown, (QStringList{QStringLiteral("FrmKHqkhk"), QStringLiteral("FrmGHSqkhk")}));
  }
}

void TestDebtStatsWindow::finalEarningsOnTheSheet() {
  EntryTab tab;
  fill(tab.conn);
  // An expense stored as -30.2 in March for 总仓库, shown as 30.2 under 经营支出.
  tab.conn.execute(
      QStringLiteral("insert into zjsz (日期, 活动名称, 金额, 仓库) values ('2024-03-01', "
                     "'员工工资(经营支出)', -30.2, '总仓库')"));
  tab.addUser(QStringLiteral("clerk"), QStringLiteral("张三"),
              {QStringLiteral("SZright"), QStringLiteral("DCexcelright"), QStringLiteral("statright")});
  tab.start(QStringLiteral("clerk"));
  TFrm_shopmanage* f = tab.frame.get();
  IncomeBookSheet* book = f->incomeBookSheet();
  // A fixed today in March, so the sheet opens on month 3.
  book->setFinalEarningsClock([] { return QDate(2024, 3, 15); });
  f->pagecontrol_xz->setCurrentWidget(f->spSkinTabSheet6);
  f->pagecontrol_xz->setCurrentWidget(f->spSkinTabSheet8);
  QVERIFY(book->GroupZZSY->isVisible());
  QCOMPARE(book->RB_SeltimeTypeLR->itemIndex(), 1);
  QCOMPARE(book->com_seltimeLR->currentText(), QStringLiteral("3"));
  QCOMPARE(book->CBZZSYCK->currentText(), QStringLiteral("总仓库"));
  // One row for the chosen period and warehouse.
  QCOMPARE(book->ADOQLR.recordCount(), 1);
  // March: sales paid 0 (all owed), expenses 30.2, profit of the sold goods with no cost.
  QCOMPARE(book->ADOQLR.field(QStringLiteral("经营支出")).asString(), QStringLiteral("30.2"));
  // Only the 100 paid to supplier 乙 on March 1 counts as 采购进货.
  QCOMPARE(book->ADOQLR.field(QStringLiteral("采购进货")).asString(), QStringLiteral("100"));
  // March sale totals with no cost: 100 + 100 - 100 + 8 = 108.
  QCOMPARE(book->ADOQLR.field(QStringLiteral("商品利润")).asString(), QStringLiteral("108"));
  // The figure matches 0 paid on sales, less 100 and 30.2.
  QCOMPARE(book->ADOQLR.field(QStringLiteral("最终收益")).asString(), QStringLiteral("-130.2"));
  // 所有时间 and 查询: April's sale counts too.
  book->RB_SeltimeTypeLR->setItemIndex(4);
  QVERIFY(!book->spSkinLabel76->isVisible());
  book->btncxsz->click();
  // April's 100 of A2 is added: 108 + 100 = 208, and its paid 30 becomes the 销售出货.
  QCOMPARE(book->ADOQLR.field(QStringLiteral("商品利润")).asString(), QStringLiteral("208"));
  QCOMPARE(book->ADOQLR.field(QStringLiteral("销售出货")).asString(), QStringLiteral("30"));
  // With the start-up's running sums of the paid amounts: the same row, and a sale written
  // afterwards counts at once.
  analysis::EnsureAnalysisIndexes(tab.conn);
  book->btncxsz->click();
  QCOMPARE(book->ADOQLR.field(QStringLiteral("商品利润")).asString(), QStringLiteral("208"));
  QCOMPARE(book->ADOQLR.field(QStringLiteral("销售出货")).asString(), QStringLiteral("30"));
  QCOMPARE(book->ADOQLR.field(QStringLiteral("采购进货")).asString(), QStringLiteral("100"));
  // A fully paid sale of 5 in May adds 5 to 销售出货 at once, and deleting it takes the 5 back off.
  sell(tab.conn, {.code = QStringLiteral("Z9"), .total = 5, .paid = 5, .date = QStringLiteral("2024-05-01")});
  book->btncxsz->click();
  QCOMPARE(book->ADOQLR.field(QStringLiteral("销售出货")).asString(), QStringLiteral("35"));
  tab.conn.execute(QStringLiteral("delete from ypck where 商品编码='Z9'"));
  book->btncxsz->click();
  QCOMPARE(book->ADOQLR.field(QStringLiteral("销售出货")).asString(), QStringLiteral("30"));

  // A typed month or year that isn't one is refused; the statement shown stays.
  book->RB_SeltimeTypeLR->setItemIndex(1);
  // 13 is no month: the box appears and the 208 row stays shown.
  book->com_seltimeLR->setEditText(QStringLiteral("13"));
  QCOMPARE(EntryTab::boxes([&] { book->btncxsz->click(); }),
           QStringList{QStringLiteral("月份输入有误,应为1到12的数字！")});
  QCOMPARE(book->ADOQLR.field(QStringLiteral("商品利润")).asString(), QStringLiteral("208"));
  book->RB_SeltimeTypeLR->setItemIndex(2);
  // abc is no four-digit year and is refused the same way.
  book->com_seltimeLR->setEditText(QStringLiteral("abc"));
  QCOMPARE(EntryTab::boxes([&] { book->btncxsz->click(); }),
           QStringList{QStringLiteral("年份输入有误,应为四位数字！")});
  QCOMPARE(book->ADOQLR.field(QStringLiteral("商品利润")).asString(), QStringLiteral("208"));
  book->RB_SeltimeTypeLR->setItemIndex(4);

  QString title;
  print::PrintDBGridEh::setPreviewHook([&](print::PrintDBGridEh& p) { title = p.Title; });
  book->SBPrintZZSY->click();
  // The title starts with the warehouse name.
  QCOMPARE(title, QStringLiteral("总仓库最终收益清单"));
  // Export is refused for this clerk.
  QCOMPARE(EntryTab::boxes([&] { book->SBZZSYEXC->click(); }),
           QStringList{QStringLiteral("对不起，您无此权限")});
}

QTEST_MAIN(TestDebtStatsWindow)
#include "test_debt_stats_window.moc"
