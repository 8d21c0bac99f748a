// The 各仓库库存 tab sheet: its launchers and the right, the warehouse ticks and the
// columns they give, the find panel, the low-stock alarm, printing and export.

#include <QMessageBox>
#include <QTemporaryDir>

#include "platform/ui/oleexcel.h"
#include "stock/ui/lowstockdelegate.h"
#include "stock/ui/warehousestocksheet.h"
#include "stock/warehouse_stock_alarm.h"
#include "stock_tab_fixture.h"
#include "support/modal.h"

using fixture::StockTab;

namespace {

// The fixture's shop: A1 总仓库 4, 东仓 2; B2 5; C3 0; D4 -2; E5 0.5 (all in 总仓库).
struct Tab : StockTab {
  // Every later test starts from the tab already run for all ticked warehouses. The check proves
  // the launcher made this tab current.
  void openTab() {
    open();
    frame->warehouseStockSheet()->BGGCKKCClick();
    QCOMPARE(frame->pagecontrol_xz->currentWidget(), frame->TabSheetGCKKC);
  }
  db::Query& q() const { return frame->warehouseStockSheet()->ADOCKTJ; }
  // Scans rows for the code. An absent code gives NaN, which no QCOMPARE with a number accepts, so
  // a missing product cannot pass as 0.
  double stock(const QString& code, const QString& field) const {
    const int c = q().fieldIndex(QStringLiteral("商品编码"));
    for (int r = 0; r < q().recordCount(); ++r)
      if (q().text(r, c) == code) return q().number(r, q().fieldIndex(field));
    return qQNaN();
  }
  // Gives -1 when the code is absent, and the model index built from it is then invalid.
  int rowOf(const QString& code) const {
    const int c = q().fieldIndex(QStringLiteral("商品编码"));
    for (int r = 0; r < q().recordCount(); ++r)
      if (q().text(r, c) == code) return r;
    return -1;
  }
  // Warehouse columns show "各仓库库存数\n" followed by the warehouse's own name, while the query field
  // keeps the cleaned column name.
  QStringList titles() const {
    QStringList out;
    for (const grid::ColumnSpec& c : frame->warehouseStockSheet()->DGCK->columns()->all())
      out << c.shownTitle();
    return out;
  }
};

}  // namespace

class TestWarehouseStockTab : public QObject {
  Q_OBJECT

 private slots:
  // Both variables are cleared once, before the first test, so no test runs with them set.
  void initTestCase() {
    qunsetenv("TALLYWICK_NEWS_URL");
    qunsetenv("TALLYWICK_AUTO_ANSWER");
  }

  // The tab opens from menu item N34, and also from sbkcck followed by BGGCKKC on the profit
  // sheet, which sbkcck makes visible. bGspkc leaves for spSkinTabSheet3.
  void launchers() {
    Tab t;
    t.open();
    t.frame->menuItem(QStringLiteral("N34"))->trigger();
    QCOMPARE(t.frame->pagecontrol_xz->currentWidget(), t.frame->TabSheetGCKKC);
    t.frame->sbkcck->click();
    QVERIFY(t.frame->stockProfitSheet()->BGGCKKC->isVisible());
    t.frame->stockProfitSheet()->BGGCKKC->click();
    QCOMPARE(t.frame->pagecontrol_xz->currentWidget(), t.frame->TabSheetGCKKC);
    t.frame->warehouseStockSheet()->bGspkc->click();
    QCOMPARE(t.frame->pagecontrol_xz->currentWidget(), t.frame->spSkinTabSheet3);
  }

  // lee holds only rkright. ModalAnswer answers the refusal box with Ok and keeps its text, and
  // the tab never becomes current.
  void noRight() {
    Tab t;
    fixture::addUser(t.conn(), QStringLiteral("lee"), {QStringLiteral("rkright")});
    t.open(QStringLiteral("lee"));
    ModalAnswer box(QMessageBox::Ok);
    t.frame->menuItem(QStringLiteral("N34"))->trigger();
    QCOMPARE(box.text(), QStringLiteral("对不起，您无此权限"));
    QVERIFY(t.frame->pagecontrol_xz->currentWidget() != t.frame->TabSheetGCKKC);
  }

  // The fixture's two warehouses give ticks in 东仓, 总仓库 order, all of them checked. The footer of
  // column 6 sums the totals: 6 + 5 + 0 − 2 + 0.5 = 9.5.
  void everyWarehouse() {
    Tab t;
    t.openTab();
    QCOMPARE(t.frame->warehouseStockSheet()->warehouseTicks().size(), 2);
    QCOMPARE(t.frame->warehouseStockSheet()->warehouseTicks()[0]->text(), QStringLiteral("东仓"));
    QVERIFY(t.frame->warehouseStockSheet()->warehouseTicks()[1]->isChecked());
    QCOMPARE(t.titles(), (QStringList{"商品大类", "商品名称", "商品规格", "商品编码", "各仓库库存数\n东仓",
                                      "各仓库库存数\n总仓库", "所有仓库累计库存数"}));
    QCOMPARE(t.q().recordCount(), 5);
    QCOMPARE(t.stock("A1", "东仓库存数"), 2.0);
    QCOMPARE(t.stock("A1", "总仓库库存数"), 4.0);
    QCOMPARE(t.stock("A1", "所有仓库累计库存数"), 6.0);
    QCOMPARE(t.stock("D4", "总仓库库存数"), -2.0);
    QCOMPARE(t.frame->warehouseStockSheet()->DGCK->footerText(0), QStringLiteral("合计"));
    QCOMPARE(t.frame->warehouseStockSheet()->DGCK->footerText(6), QStringLiteral("9.5"));
    QCOMPARE(t.frame->warehouseStockSheet()->FWarehouseCaption, QStringLiteral("总仓库库存数"));
  }

  // Two warehouses whose names clean to the same alias are each titled with their own
  // name and hold their own stock; no column is titled with a name no warehouse has.
  void warehousesOfOneAlias() {
    // A-1 and A1 clean to the same column name. The A-1 column must hold its own 3, not A1's 7.
    Tab t;
    fixture::buy(t.conn(), {.code = "A1", .quantity = 3, .warehouse = "A-1"});
    fixture::buy(t.conn(), {.code = "A1", .quantity = 7, .warehouse = "A1"});
    t.openTab();
    const QStringList titles = t.titles();
    QVERIFY2(titles.contains(QStringLiteral("各仓库库存数\nA-1")), qPrintable(titles.join(u'|')));
    QVERIFY2(titles.contains(QStringLiteral("各仓库库存数\nA1")), qPrintable(titles.join(u'|')));
    QVERIFY2(!titles.contains(QStringLiteral("各仓库库存数\nA12")), qPrintable(titles.join(u'|')));
    const grid::ColumnSpec* dash = nullptr;
    for (const grid::ColumnSpec& c : t.frame->warehouseStockSheet()->DGCK->columns()->all())
      if (c.shownTitle() == QStringLiteral("各仓库库存数\nA-1")) dash = &c;
    QVERIFY(dash);
    QCOMPARE(t.stock("A1", dash->field), 3.0);
  }

  // Unticking a warehouse adds the sum of the chosen ones; unticking all leaves the
  // products and the stock of all warehouses. 显示所有仓库库存 ticks every one again.
  void ticks() {
    // Unticking 东仓 and pressing find hides the panel and leaves 总仓库 plus the 查询 sum, which for A1
    // is 总仓库's 4 alone. After DCKQBbx, find keeps only the all-warehouse total. BTALLCKKC restores
    // 4 + 2 + 1 = 7 fields, with no 查询 column.
    Tab t;
    t.openTab();
    t.frame->warehouseStockSheet()->BTCXGCKkc->click();
    QVERIFY(t.frame->warehouseStockSheet()->PaneLfindck->isVisible());
    QVERIFY(t.frame->warehouseStockSheet()->RGACKCX->isVisible());
    t.frame->warehouseStockSheet()->warehouseTicks()[0]->setChecked(false);
    t.frame->warehouseStockSheet()->btfindckkc->click();
    QVERIFY(!t.frame->warehouseStockSheet()->PaneLfindck->isVisible());
    QCOMPARE(t.q().fieldNames().mid(4),
             (QStringList{"总仓库库存数", "查询仓库累计库存数", "所有仓库累计库存数"}));
    QCOMPARE(t.stock("A1", "查询仓库累计库存数"), 4.0);

    t.frame->warehouseStockSheet()->DCKQBbx->click();
    t.frame->warehouseStockSheet()->btfindckkc->click();
    QCOMPARE(t.q().fieldNames().mid(4), QStringList{"所有仓库累计库存数"});

    t.frame->warehouseStockSheet()->BTALLCKKC->click();
    QCOMPARE(t.q().fieldNames().size(), 7);
  }

  void findPanel() {
    // The class box is filled with the classes in the database. Typing 碗 as the name narrows the
    // list to B2 and its 5 in 总仓库.
    Tab t;
    t.openTab();
    t.frame->warehouseStockSheet()->BTCXGCKkc->click();
    QVERIFY(t.frame->warehouseStockSheet()->Com_productClassGckkc->findText(QStringLiteral("杯具")) >= 0);
    t.frame->warehouseStockSheet()->Com_productGCKKC->setEditText(QStringLiteral("碗"));
    t.frame->warehouseStockSheet()->btfindckkc->click();
    QCOMPARE(t.q().recordCount(), 1);
    QCOMPARE(t.stock("B2", "总仓库库存数"), 5.0);
    // 显示所有商品库存 ignores the product boxes.
    t.frame->warehouseStockSheet()->BTSYSPKC->click();
    QCOMPARE(t.q().recordCount(), 5);
  }

  void alarm() {
    // Typing 5 stores the threshold at once. A1, with 6, is not flagged, while E5, with 0.5, is
    // flagged in the product column 0 and the total column 6 but not in warehouse column 5.
    // Turning the alarm off stores false and clears every flag. The text "x" brings up a message
    // box and leaves the stored 5.
    Tab t;
    t.openTab();
    QVERIFY(t.frame->warehouseStockSheet()->RbCKkcbj->isChecked());  // default on
    warehousestock::LowStockDelegate* a = t.frame->warehouseStockSheet()->warehouseStockAlarm();
    t.frame->warehouseStockSheet()->EDGCKKCSL->setText(QStringLiteral("5"));
    QCOMPARE(t.setting(setting::GCKkcsl), QStringLiteral("5"));
    const int a1 = t.rowOf("A1");  // all 6
    const int e5 = t.rowOf("E5");  // all 0.5
    QAbstractItemModel* m = t.frame->warehouseStockSheet()->DGCK->model();
    QVERIFY(!a->isAlarmed(m->index(a1, 0)));
    QVERIFY(a->isAlarmed(m->index(e5, 0)));
    QVERIFY(a->isAlarmed(m->index(e5, 6)));
    QVERIFY(!a->isAlarmed(m->index(e5, 5)));  // a warehouse column stays
    t.frame->warehouseStockSheet()->RbCKkcbj->click();
    QVERIFY(!t.setting(setting::GCKkcbj));
    QVERIFY(!a->isAlarmed(m->index(e5, 0)));

    ModalAnswer box(QMessageBox::Ok);
    t.frame->warehouseStockSheet()->EDGCKKCSL->setText(QStringLiteral("x"));
    QCOMPARE(box.text(), QStringLiteral("库存报警数量输入有误,应为数字！"));
    QCOMPARE(t.setting(setting::GCKkcsl), QStringLiteral("5"));
  }

  void printing() {
    // The hook receives the print object instead of a preview being shown. It is reset right after
    // the click so no later test inherits it.
    Tab t;
    t.openTab();
    print::PrintDBGridEh* seen = nullptr;
    print::PrintDBGridEh::setPreviewHook([&](print::PrintDBGridEh& p) { seen = &p; });
    t.frame->warehouseStockSheet()->BtprintGCKKC->click();
    print::PrintDBGridEh::setPreviewHook({});
    QVERIFY(seen);
    QCOMPARE(seen->DBGridEh, t.frame->warehouseStockSheet()->DGCK);
    QCOMPARE(seen->Title, QStringLiteral("各仓库库存"));
    QCOMPARE(seen->PageFooter.LeftText, QStringList{" 打印日期:&[Date]"});
    QCOMPARE(seen->PageFooter.RightText, QStringList{"&[Page]/&[Pages]"});
  }

  void exporting() {
    // The export goes to a temporary folder, and the opener only records the URL and reports
    // success. Both are reset after the click. Exactly one non-empty file must be opened.
    Tab t;
    t.openTab();
    QTemporaryDir out;
    QList<QUrl> opened;
    spreadsheet::TOLEExcel::setExportFolder(out.path());
    spreadsheet::TOLEExcel::setOpener([&](const QUrl& url) {
      opened << url;
      return true;
    });
    t.frame->warehouseStockSheet()->btGckkcexcel->click();
    spreadsheet::TOLEExcel::setOpener({});
    spreadsheet::TOLEExcel::setExportFolder({});
    QCOMPARE(opened.size(), 1);
    QVERIFY(QFileInfo(opened.first().toLocalFile()).size() > 0);
  }
};

// A full application object is used because these tests create and check visible widgets.
QTEST_MAIN(TestWarehouseStockTab)
#include "test_warehouse_stock_tab.moc"
