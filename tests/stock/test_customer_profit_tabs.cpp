// The 客户利润 and 员工销售业绩 tab sheets: launchers and the right, 本月 and 全部 with the
// party boxes, the panel's query, the lines under the current party, the titles and
// footers, the key map, the printout, and the commission launcher.

#include <QDateEdit>
#include <QLabel>
#include <QTimer>

#include "core/ui/fpreview.h"
#include "platform/report/report.h"
#include "stock/ui/frmygtc.h"
#include "stock/ui/partyprofitsheet.h"
#include "stock/ui/stockdialogs.h"
#include "stock_tab_fixture.h"
#include "support/modal.h"
#include "widgets/frmkcdd.h"

using fixture::StockTab;

namespace {

// The shop of stock_tab_fixture.h on 2024-03-15: in March A1 4 for 60 to O'Neil by 张三
// (cost 10), C3 1 for 12 to 李四 without clerk (cost 8); in January D4 2 for 30 to 李四,
// never bought (cost 0).
void open(StockTab& tab, const QString& login = QStringLiteral("超级用户")) {
  tab.open(login);
  tab.frame->customerProfitSheet()->setProfitViewClock([] { return fixture::kToday; });
  tab.frame->staffProfitSheet()->setProfitViewClock([] { return fixture::kToday; });
  tab.frame->stockDialogs()->setCommissionClock([] { return fixture::kToday; });
}

QStringList texts(db::Query& q, const QString& field) {
  QStringList out;
  for (int r = 0; r < q.recordCount(); ++r) out << q.text(r, q.fieldIndex(field));
  return out;
}

double number(db::Query& q, const QString& party, const QString& partyField, const QString& field) {
  const int row = int(texts(q, partyField).indexOf(party));
  return row < 0 ? -1 : q.number(row, q.fieldIndex(field));
}

void pressKey(QWidget* w, Qt::Key key) { QTest::keyClick(w, key); }

}  // namespace

class TestCustomerProfitTabs : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    qunsetenv("TALLYWICK_NEWS_URL");
    qunsetenv("TALLYWICK_AUTO_ANSWER");
  }
  void cleanup() { report::Report::setPreviewHook({}); }

  void launchers_data() {
    QTest::addColumn<QString>("launcher");
    QTest::addColumn<bool>("customer");
    for (const char* name : {"btKHLR", "BTKHKHLR", "btygkhlr", "N41", "MenuKHLR"})
      QTest::newRow(name) << name << true;
    for (const char* name : {"btspyglr", "spSkinButton38", "BTYGLR", "NYGXSYJ", "MenuYGLR"})
      QTest::newRow(name) << name << false;
  }
  void launchers() {
    QFETCH(QString, launcher);
    QFETCH(bool, customer);
    StockTab tab;
    open(tab);
    if (auto* b = tab.frame->findChild<QAbstractButton*>(launcher))
      b->click();
    else
      tab.frame->findChild<QAction*>(launcher)->trigger();
    TFrm_shopmanage& f = *tab.frame;
    QCOMPARE(f.pagecontrol_xz->currentWidget(), customer ? f.TabSheetKHLR : f.TabSheetYGLR);
    // 本月: this month of the default warehouse, every party.
    QCOMPARE((customer ? f.customerProfitSheet()->period : f.staffProfitSheet()->period)->itemIndex(), 1);
    QCOMPARE((customer ? f.customerProfitSheet()->caption : f.staffProfitSheet()->caption)->text(),
             customer ? QStringLiteral("总仓库3月客户利润") : QStringLiteral("总仓库3月员工销售业绩(利润)"));
    db::Query& master = customer ? f.customerProfitSheet()->masterTable : f.staffProfitSheet()->masterTable;
    QCOMPARE(master.recordCount(), 2);
    QCOMPARE(f.customerProfitSheet()->FAllParties + f.staffProfitSheet()->FAllParties, 0);
  }

  void noRight() {
    StockTab tab;
    fixture::addUser(tab.conn(), QStringLiteral("clerk"), {QStringLiteral("rkright")});
    open(tab, QStringLiteral("clerk"));
    QWidget* before = tab.frame->pagecontrol_xz->currentWidget();
    for (const char* item : {"N41", "NYGXSYJ", "NYGTC"}) {
      ModalAnswer box;
      tab.frame->menuItem(QString::fromLatin1(item))->trigger();
      QCOMPARE(box.text(), QStringLiteral("对不起，您无此权限"));
      QCOMPARE(box.captions().value(0), QStringLiteral("提示"));
    }
    QCOMPARE(tab.frame->pagecontrol_xz->currentWidget(), before);
    QVERIFY(!tab.frame->stockDialogs()->FrmYGTC);
  }

  void monthAndLines() {
    StockTab tab;
    open(tab);
    TFrm_shopmanage& f = *tab.frame;
    f.menuItem(QStringLiteral("N41"))->trigger();
    db::Query& m = f.customerProfitSheet()->masterTable;
    QCOMPARE(texts(m, "客户"), (QStringList{"O'Neil", "李四"}));
    QCOMPARE(number(m, "O'Neil", "客户", "销售成本"), 40.0);
    QCOMPARE(number(m, "O'Neil", "客户", "客户利润"), 20.0);
    QCOMPARE(number(m, "李四", "客户", "客户利润"), 4.0);
    // Titles and footers.
    grid::GridColumns* cols = f.customerProfitSheet()->master->columns();
    QCOMPARE(cols->at(cols->indexOf("销售金额合计")).title, QStringLiteral("3月销售金额合计"));
    QCOMPARE(cols->at(cols->indexOf("客户利润")).title, QStringLiteral("3月客户利润"));
    QCOMPARE(f.customerProfitSheet()->master->footerText(0), QStringLiteral("合计"));
    QCOMPARE(f.customerProfitSheet()->master->footerSum(2), 72.0);
    QCOMPARE(cols->at(4).sortMarker, grid::SortMarker::Descending);
    // The lines under the current party.
    m.moveTo(0);
    QCOMPARE(texts(f.customerProfitSheet()->detailTable, "商品编码"), QStringList{"A1"});
    m.moveTo(1);
    QCOMPARE(texts(f.customerProfitSheet()->detailTable, "商品编码"), QStringList{"C3"});
    QCOMPARE(f.customerProfitSheet()->detailTable.field("利润").asFloat(), 4.0);
    // Sorting the master table: its marker shows descending, so ascending comes next.
    emit f.customerProfitSheet()->master->titleClicked(4);
    QCOMPARE(m.sortSpec(), QStringLiteral("客户利润"));
    QCOMPARE(texts(m, "客户"), (QStringList{"李四", "O'Neil"}));
  }

  // The detail holds the current party's lines only, read again on each change of the
  // current row; its footer sums them; a title-click order stays from party to party; a
  // master without rows leaves the detail empty.
  void linesFollowTheCurrentParty() {
    StockTab tab;
    open(tab);
    PartyProfitSheet& s = *tab.frame->customerProfitSheet();
    s.openView();
    s.all->click();
    db::Query& m = s.masterTable;
    QCOMPARE(texts(m, "客户"), (QStringList{"李四", "O'Neil"}));
    m.moveTo(0);
    QCOMPARE(texts(s.detailTable, "商品编码"), (QStringList{"C3", "D4"}));
    QCOMPARE(texts(s.detailTable, "客户"), (QStringList{"李四", "李四"}));
    QCOMPARE(s.detail->footerText(0), QStringLiteral("合计"));
    QCOMPARE(s.detail->footerSum(8), 42.0);
    QCOMPARE(s.detail->footerSum(10), 34.0);
    m.moveTo(1);
    QCOMPARE(texts(s.detailTable, "商品编码"), QStringList{"A1"});
    QCOMPARE(s.detailTable.field("销售成本").asFloat(), 40.0);
    QCOMPARE(s.detail->footerSum(8), 60.0);
    // 出货日期 shows the descending marker: the click sorts ascending, and the next
    // party's lines come in that order.
    emit s.detail->titleClicked(5);
    QCOMPARE(s.detailTable.sortSpec(), QStringLiteral("出货日期"));
    m.moveTo(0);
    QCOMPARE(texts(s.detailTable, "商品编码"), (QStringList{"D4", "C3"}));
    // Sorting the master keeps the current party, and its lines stay as they are.
    emit s.master->titleClicked(0);
    QCOMPARE(m.field("客户").asString(), QStringLiteral("李四"));
    QCOMPARE(texts(s.detailTable, "商品编码"), (QStringList{"D4", "C3"}));
    // A new query starts from the statement's order.
    s.all->click();
    m.moveTo(0);
    QCOMPARE(s.detailTable.sortSpec(), QString());
    QCOMPARE(texts(s.detailTable, "商品编码"), (QStringList{"C3", "D4"}));
    // The clerk view: lines without a clerk are the party "".
    PartyProfitSheet& staff = *tab.frame->staffProfitSheet();
    staff.openView();
    staff.all->click();
    QCOMPARE(texts(staff.masterTable, "员工"), (QStringList{"", "张三"}));
    staff.masterTable.moveTo(1);
    QCOMPARE(texts(staff.detailTable, "商品编码"), QStringList{"A1"});
    staff.masterTable.moveTo(0);
    QCOMPARE(texts(staff.detailTable, "商品编码"), (QStringList{"C3", "D4"}));
    QCOMPARE(texts(staff.detailTable, "员工"), (QStringList{"", ""}));
    QCOMPARE(staff.detail->footerSum(8), 42.0);
    // No party: no lines, and the grid keeps its columns.
    s.findClick();
    s.customer->setEditText(QStringLiteral("nobody"));
    s.panelFind->click();
    QVERIFY(m.isEmpty());
    QVERIFY(s.detailTable.isOpen());
    QVERIFY(s.detailTable.isEmpty());
    QCOMPARE(s.detailTable.fieldNames(), profitviews::DetailColumns(profitviews::View::Customer));
    QCOMPARE(s.detail->columns()->count(), 15);
  }

  // 全部 ignores the party boxes but names them in the caption; all time adds January.
  void allParties() {
    StockTab tab;
    open(tab);
    TFrm_shopmanage& f = *tab.frame;
    f.customerProfitSheet()->openView();
    f.customerProfitSheet()->customer->setEditText(QStringLiteral("O'Neil"));
    f.customerProfitSheet()->all->click();
    QCOMPARE(f.customerProfitSheet()->period->itemIndex(), 4);
    QCOMPARE(f.customerProfitSheet()->caption->text(), QStringLiteral("客户:O'Neil总仓库所有时间客户利润"));
    QCOMPARE(texts(f.customerProfitSheet()->masterTable, "客户"), (QStringList{"李四", "O'Neil"}));
    QCOMPARE(number(f.customerProfitSheet()->masterTable, "李四", "客户", "客户利润"), 34.0);
    QCOMPARE(f.customerProfitSheet()->FAllParties, 0);
    QVERIFY(!FrmKCDD()->isVisible());
    // The panel's own query honours the box, quote and all.
    f.customerProfitSheet()->findClick();
    QVERIFY(f.customerProfitSheet()->panel->isVisible());
    f.customerProfitSheet()->customer->setEditText(QStringLiteral("'Ne"));
    f.customerProfitSheet()->panelFind->click();
    QVERIFY(!f.customerProfitSheet()->panel->isVisible());
    QCOMPARE(texts(f.customerProfitSheet()->masterTable, "客户"), QStringList{"O'Neil"});
  }

  // 本月 on a month already chosen keeps the month and year the user picked.
  void monthKeptWhenAlreadyMonth() {
    StockTab tab;
    open(tab);
    TFrm_shopmanage& f = *tab.frame;
    f.staffProfitSheet()->openView();
    f.staffProfitSheet()->monthOrYear->setEditText(QStringLiteral("1"));
    f.staffProfitSheet()->month->click();
    QCOMPARE(f.staffProfitSheet()->caption->text(), QStringLiteral("总仓库1月员工销售业绩(利润)"));
    QCOMPARE(texts(f.staffProfitSheet()->masterTable, "员工"), QStringList{""});
    QCOMPARE(number(f.staffProfitSheet()->masterTable, "", "员工", "员工利润"), 30.0);
  }

  void staffView() {
    StockTab tab;
    open(tab);
    TFrm_shopmanage& f = *tab.frame;
    f.staffProfitSheet()->openView();
    QCOMPARE(texts(f.staffProfitSheet()->masterTable, "员工"), (QStringList{"张三", ""}));
    QCOMPARE(number(f.staffProfitSheet()->masterTable, "张三", "员工", "员工利润"), 20.0);
    QCOMPARE(f.staffProfitSheet()->master->columns()->at(4).title, QStringLiteral("3月员工业绩(利润)"));
    f.staffProfitSheet()->masterTable.moveTo(1);
    QCOMPARE(texts(f.staffProfitSheet()->detailTable, "客户"), QStringList{"李四"});
  }

  void keys() {
    StockTab tab;
    open(tab);
    TFrm_shopmanage& f = *tab.frame;
    f.customerProfitSheet()->openView();
    pressKey(f.customerProfitSheet()->master, Qt::Key_F5);
    QVERIFY(f.customerProfitSheet()->panel->isVisible());
    pressKey(f.customerProfitSheet()->customer, Qt::Key_Escape);
    QVERIFY(!f.customerProfitSheet()->panel->isVisible());
    pressKey(f.customerProfitSheet()->master, Qt::Key_F6);
    QCOMPARE(f.customerProfitSheet()->period->itemIndex(), 4);
    pressKey(f.customerProfitSheet()->master, Qt::Key_F4);
    QCOMPARE(f.pagecontrol_xz->currentWidget(), f.TabSheetYGLR);
    pressKey(f.staffProfitSheet()->master, Qt::Key_F3);
    QCOMPARE(f.pagecontrol_xz->currentWidget(), f.TabSheetKHLR);
    pressKey(f.customerProfitSheet()->master, Qt::Key_F2);
    QCOMPARE(f.pagecontrol_xz->currentWidget(), f.spSkinTabSheet3);
  }

  void printout_data() {
    QTest::addColumn<bool>("customer");
    QTest::newRow("客户利润") << true;
    QTest::newRow("员工销售业绩") << false;
  }
  void printout() {
    QFETCH(bool, customer);
    StockTab tab;
    open(tab);
    TIniSettings().write(setting::top1, QStringLiteral("小店"));
    TFrm_shopmanage& f = *tab.frame;
    customer ? f.customerProfitSheet()->openView() : f.staffProfitSheet()->openView();
    QStringList pages;
    report::Report::setPreviewHook([&](report::Report& r) { pages = r.pageTexts(); });
    (customer ? f.customerProfitSheet()->print : f.staffProfitSheet()->print)->click();
    const QString all = pages.join(u'\n');
    QVERIFY2(all.contains(customer ? QStringLiteral("小店总仓库3月客户利润")
                                   : QStringLiteral("小店总仓库3月员工销售业绩(利润)")),
             qPrintable(all));
    QVERIFY(all.contains(QStringLiteral("开单人：超级用户")));
    // Both parties with their lines, and the sums.
    QVERIFY(all.contains(customer ? QStringLiteral("O'Neil") : QStringLiteral("张三")));
    QVERIFY(all.contains(QStringLiteral("A1")));
    QVERIFY(all.contains(QStringLiteral("C3")));
    QVERIFY(all.contains(QStringLiteral("72")));
    // The grid still shows the current party's lines only.
    QCOMPARE(
        (customer ? f.customerProfitSheet()->detailTable : f.staffProfitSheet()->detailTable).recordCount(),
        1);
  }

  void commissionLauncher() {
    StockTab tab;
    open(tab);
    TFrm_shopmanage& f = *tab.frame;
    f.FNoExportExcel = true;
    int rows = -1;
    bool noExport = false;
    QTimer::singleShot(0, [&] {
      TFrmYGTC* w = f.stockDialogs()->FrmYGTC;
      QVERIFY(w && w->isVisible());
      rows = w->ADOQ.recordCount();
      noExport = w->FNoExportExcel;
      w->BtcloseClick();
    });
    f.stockProfitSheet()->btspygTC->click();
    QVERIFY(noExport);
    QCOMPARE(rows, 2);
    TFrmYGTC* first = f.stockDialogs()->FrmYGTC;
    QTimer::singleShot(0, [&] { f.stockDialogs()->FrmYGTC->BtcloseClick(); });
    f.menuItem(QStringLiteral("NYGTC"))->trigger();
    QCOMPARE(f.stockDialogs()->FrmYGTC, first);
  }
};

QTEST_MAIN(TestCustomerProfitTabs)
#include "test_customer_profit_tabs.moc"
