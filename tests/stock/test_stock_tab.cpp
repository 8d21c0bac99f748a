// The 库存利润 tab: the shortcuts with their periods, captions and titles, the columns each
// view shows with their widths and footers, the find panel's filters and the key map.

#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include "platform/report/report.h"
#include "platform/ui/oleexcel.h"
#include "stock_tab_fixture.h"

using fixture::StockTab;

namespace {

// These are the four key columns that begin every list of shown columns below.
const QStringList kKeys = {"商品大类", "商品名称", "商品规格", "商品编码"};

}  // namespace

class TestStockTab : public QObject {
  Q_OBJECT

 private slots:
  // Both variables are unset before any test, so values from the environment cannot reach the tab.
  void initTestCase() {
    qunsetenv("TALLYWICK_NEWS_URL");
    qunsetenv("TALLYWICK_AUTO_ANSWER");
  }

  // Each shortcut lists every product (also those that did not move) for this month or
  // this year, and names the period and warehouse in the captions and titles.
  void shortcuts_data() {
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<bool>("warehouseFromShortcut");
    // This is the item index of RB_SeltimeTypeXstj: 1 for the month and 2 for the year, matching
    // the captions 3月 and 2024年.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    QTest::newRow("全部商品本月统计(F7)") << "sbqbspbytj" << true << 1 << "3月";
    QTest::newRow("确定(Enter)") << "BFindCKCX" << true << 1 << "3月";
    QTest::newRow("全部商品本年统计(F6)") << "SBKCALL" << true << 2 << "2024年";
    // The find panel's shortcut keeps the warehouse typed in comckkc. The other shortcuts take it
    // from ckkc.
    QTest::newRow("find panel's 全部商品本月统计(F2)") << "SBbykc" << false << 1 << "3月";
  }
  void shortcuts() {
    QFETCH(QString, shortcut);
    QFETCH(bool, warehouseFromShortcut);
    QFETCH(int, kind);
    QFETCH(QString, caption);
    StockTab tab;
    tab.openView(false);
    auto* ckkc = tab.box("ckkc");
    QCOMPARE(ckkc->currentText(), QStringLiteral("总仓库"));
    QCOMPARE(ckkc->count(), 3);  // 所有仓库, 总仓库, 东仓
    // The panel is set to another warehouse, another month and a customer before the click. This
    // shows what each shortcut overrides: the caption stays 3月, and the party title ends up empty.
    tab.box("comckkc")->setEditText(QStringLiteral("东仓"));
    // A month picked in the find panel does not turn "this month" into another month.
    tab.box("com_seltimeXSTJ")->setEditText(QStringLiteral("5"));
    tab.sheet().Com_kh2->setEditText(QStringLiteral("李四"));

    tab.button(shortcut)->click();

    const QString warehouse = warehouseFromShortcut ? QStringLiteral("总仓库") : QStringLiteral("东仓");
    QCOMPARE(tab.box("comckkc")->currentText(), warehouse);
    QCOMPARE(tab.w<RadioGroup>("RB_SeltimeTypeXstj")->itemIndex(), kind);
    QCOMPARE(tab.sheet().FAllProducts, 0);
    QCOMPARE(tab.sheet().FPeriodCaption, caption);
    QCOMPARE(tab.sheet().FPeriodTitle, caption);
    QCOMPARE(tab.sheet().FPartyTitle, QString());  // all products: no party
    const QString wc = warehouseFromShortcut ? QStringLiteral("总仓库") : QStringLiteral("东仓");
    QCOMPARE(tab.sheet().FWarehouseCaption, wc);
    QCOMPARE(tab.codes(), (QStringList{"A1", "B2", "C3", "D4", "E5"}));
    // A title joins the warehouse and the period caption. For example, 总仓库 and 3月 give
    // 进货统计\n总仓库3月进货数. The stock title leaves out the period, and the profit title always reads
    // 所有仓库.
    QCOMPARE(tab.title("进货数量"),
             QStringLiteral("进货统计\n") + warehouse + caption + QStringLiteral("进货数"));
    QCOMPARE(tab.title("出货金额"),
             QStringLiteral("销售统计\n") + warehouse + caption + QStringLiteral("出货金额"));
    QCOMPARE(tab.title("仓库库存数"), QStringLiteral("库存统计\n") + wc + QStringLiteral("库存数"));
    QCOMPARE(tab.title("累计利润"), QStringLiteral("利润统计\n所有仓库累计利润"));
    if (warehouseFromShortcut) {
      QCOMPARE(tab.number("A1", "仓库库存数"), 4.0);
      QCOMPARE(tab.number("A1", "出货数量"), 4.0);
      // D4 sold 2 in the year but nothing in March, so the month shortcut shows 0.
      QCOMPARE(tab.number("D4", "出货数量"), kind == 1 ? 0.0 : 2.0);
    } else {
      // In 东仓, A1 holds 2.
      QCOMPARE(tab.number("A1", "仓库库存数"), 2.0);
    }
    QVERIFY(!tab.sheet().PanelFind->isVisible());
  }

  // Opening a view: its buttons and caption, the default warehouse and a cleared panel.
  void openingAView_data() {
    QTest::addColumn<bool>("stockView");
    QTest::newRow("库存查看") << true;
    QTest::newRow("商品利润") << false;
  }
  // 西仓 is inserted as the default warehouse before the tab opens. The panel's past-stock box,
  // all-warehouse choice and product are set away from their defaults, so opening the view must
  // reset each of them.
  void openingAView() {
    QFETCH(bool, stockView);
    StockTab tab;
    tab.conn().execute(QStringLiteral("insert into ckxx (仓库名称, 默认仓库) values ('西仓', 1)"));
    tab.open();
    tab.sheet().rgwqkc->setChecked(true);
    tab.sheet().RGCKIFALL->setItemIndex(1);
    tab.sheet().Com_productXSTJ->setEditText(QStringLiteral("茶杯"));
    tab.frame->menuItem(stockView ? QStringLiteral("N17") : QStringLiteral("N19"))->trigger();
    QCOMPARE(tab.frame->pagecontrol_xz->currentWidget(), tab.frame->spSkinTabSheet3);
    QCOMPARE(tab.sheet().FStockViewMode, stockView);
    QCOMPARE(tab.sheet().spSkinGroupBox19->title(),
             stockView ? QStringLiteral("库存查看") : QStringLiteral("商品利润"));
    // These buttons belong to the profit view only, and the next two to the stock view only.
    for (const char* name : {"BTKCSPLR", "btKHLR", "btspyglr", "btspygTC", "RBXSCB"})
      QCOMPARE(tab.w<QWidget>(name)->isVisible(), !stockView);
    for (const char* name : {"BGGSPKC", "BGGCKKC"}) QCOMPARE(tab.w<QWidget>(name)->isVisible(), stockView);
    QCOMPARE(tab.box("ckkc")->currentText(), QStringLiteral("西仓"));
    QCOMPARE(tab.box("comckkc")->currentText(), QStringLiteral("西仓"));
    QVERIFY(!tab.sheet().rgwqkc->isChecked());
    QCOMPARE(tab.sheet().RGCKIFALL->itemIndex(), 0);
    QCOMPARE(tab.sheet().Com_productXSTJ->currentText(), QString());
    QCOMPARE(tab.sheet().FPeriodCaption, QStringLiteral("3月"));
    QCOMPARE(tab.codes().size(), 5);
    // No line uses 西仓, so A1 shows 0 there although all five products are listed.
    QCOMPARE(tab.number("A1", "仓库库存数"), 0.0);  // nothing in 西仓

    // The view's own button on the tab opens it again; the toolbar switches views.
    tab.button(stockView ? "BGGSPKC" : "BTKCSPLR")->click();
    QCOMPARE(tab.sheet().FStockViewMode, stockView);
    (stockView ? tab.frame->SBKCLR : tab.frame->sbkcck)->click();
    QCOMPARE(tab.sheet().FStockViewMode, !stockView);
  }

  // The columns each view shows by the all-warehouse choice, the past-stock box and the
  // cost switch, with their widths and footers.
  void columnsPerView_data() {
    QTest::addColumn<bool>("stockView");
    QTest::addColumn<bool>("allWarehouses");
    QTest::addColumn<bool>("pastStock");
    QTest::addColumn<bool>("salesCost");
    QTest::addColumn<QStringList>("shown");
    // The cost switch is on here, yet the stock view adds no cost column.
    QTest::newRow("stock") << true << false << false << true
                           << (kKeys + QStringList{"仓库进货数量", "进货数量", "仓库调入数量", "调入数量",
                                                   "仓库出货数量", "出货数量", "仓库调出数量", "调出数量",
                                                   "仓库库存数"});
    // Asking for all warehouses and past stock adds the 累计 columns and the 所有仓库 stock column.
    QTest::newRow("stock, all warehouses, past stock")
        << true << true << true << false
        << (kKeys + QStringList{"累计进货数量", "仓库进货数量", "进货数量", "仓库调入数量", "调入数量",
                                "累计出货数量", "仓库出货数量", "出货数量", "仓库调出数量", "调出数量",
                                "所有仓库累计库存数", "仓库库存数", "库存数"});
    QTest::newRow("profit") << false << false << false << false
                            << (kKeys + QStringList{"仓库进货数量", "进货数量", "仓库进货金额", "进货金额",
                                                    "仓库调入数量", "调入数量", "仓库出货数量", "出货数量",
                                                    "仓库出货金额", "出货金额", "仓库调出数量", "调出数量",
                                                    "仓库利润", "利润", "利润率", "仓库库存数",
                                                    "仓库库存金额"});
    QTest::newRow("profit, cost") << false << false << false << true
                                  << (kKeys + QStringList{"仓库进货数量", "进货数量", "仓库进货金额",
                                                          "进货金额", "仓库调入数量", "调入数量",
                                                          "仓库出货数量", "出货数量", "仓库出货金额",
                                                          "出货金额", "仓库调出数量", "调出数量",
                                                          "仓库销售成本", "销售成本", "仓库利润", "利润",
                                                          "利润率", "仓库库存数", "仓库库存金额"});
    // With everything switched on, the profit view shows all 33 columns.
    QTest::newRow("profit, all warehouses, past stock, cost")
        << false << true << true << true << ColumnNamesAll();
  }
  void columnsPerView() {
    QFETCH(bool, stockView);
    QFETCH(bool, allWarehouses);
    QFETCH(bool, pastStock);
    QFETCH(bool, salesCost);
    QFETCH(QStringList, shown);
    StockTab tab;
    tab.openView(stockView);
    // The setting is written before the find, and RBXSCB must then show it.
    TIniSettings().write(setting::XSCB, salesCost);
    tab.button("BtnFindXSTJ")->click();
    QVERIFY(tab.sheet().PanelFind->isVisible());
    tab.sheet().RGCKIFALL->setItemIndex(allWarehouses ? 1 : 0);
    tab.sheet().rgwqkc->setChecked(pastStock);
    tab.button("ButXstjFind")->click();
    QVERIFY(!tab.sheet().PanelFind->isVisible());
    QCOMPARE(tab.sheet().RBXSCB->isChecked(), salesCost);
    QCOMPARE(tab.shownColumns(), shown);

    const grid::GridColumns* columns = tab.grid()->columns();
    // The grid always holds all 33 columns, and each view only hides some of them.
    QCOMPARE(columns->count(), 33);
    if (stockView) {
      QCOMPARE(columns->at(0).width, 120);
      QCOMPARE(columns->at(4).width, 60);
      QCOMPARE(columns->at(29).width, 60);
    } else {
      // The widths of the profit view's first two columns depend on the cost switch: 70 and 70
      // with it, 85 and 125 without.
      QCOMPARE(columns->at(0).width, salesCost ? 70 : 85);
      QCOMPARE(columns->at(1).width, salesCost ? 70 : 125);
      QCOMPARE(columns->at(3).width, 94);
      QCOMPARE(columns->at(26).width, 45);
    }
    QCOMPARE(columns->at(0).footer.text, QStringLiteral("合计"));
    QCOMPARE(columns->at(0).sortMarker, grid::SortMarker::Descending);
    // 利润率 has no footer, while the stock column sums its rows.
    QCOMPARE(columns->at(tab.column("利润率")).footer.kind, grid::FooterKind::None);
    QCOMPARE(columns->at(tab.column("仓库库存数")).footer.kind, grid::FooterKind::Sum);
    QCOMPARE(tab.grid()->footerText(tab.column("仓库库存数")),
             QStringLiteral("4"));  // A1 and C3 moved in March
    QCOMPARE(columns->at(tab.column("利润")).displayFormat, QStringLiteral("#0.##"));
    QCOMPARE(columns->at(tab.column("利润")).footer.format, QStringLiteral("#0.##"));
    // With past stock, A1's overall stock column shows 4.
    if (pastStock) QCOMPARE(tab.number("A1", "库存数"), 4.0);

    // Ticking the cost switch changes the profit view at once, and is stored.
    tab.sheet().RBXSCB->click();
    QCOMPARE(tab.setting(setting::XSCB), !salesCost);
    if (!stockView) {
      QCOMPARE(columns->at(tab.column("销售成本")).visible, !salesCost);
      QCOMPARE(columns->at(tab.column("累计销售成本")).visible, !salesCost && allWarehouses);
      // The first column's width swaps along with the switch.
      QCOMPARE(columns->at(0).width, salesCost ? 85 : 70);
    }
  }

  // The find panel: without stock-sign boxes only products that moved in the period are
  // listed; a party limits them to products sold (or transferred out) in the period.
  void findPanelFilters_data() {
    QTest::addColumn<QString>("customer");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("salesTitle");
    // Without a customer or code, only A1 and C3, which moved in March, are listed.
    QTest::newRow("moved in March") << ""
                                    << "" << QStringList{"A1", "C3"} << "销售统计\n总仓库3月出货数";
    // A customer name with a quote must still filter and appear in the title before the warehouse.
    QTest::newRow("a customer with a quote") << "O'Neil"
                                             << "" << QStringList{"A1"} << "销售统计\nO'Neil总仓库3月出货数";
    QTest::newRow("a code") << ""
                            << "C" << QStringList{"C3"} << "销售统计\n总仓库3月出货数";
    // A code made of a quote lists nothing, while the title stays as without a code.
    QTest::newRow("a code with a quote") << ""
                                         << "'" << QStringList{} << "销售统计\n总仓库3月出货数";
  }
  void findPanelFilters() {
    QFETCH(QString, customer);
    QFETCH(QString, code);
    QFETCH(QStringList, listed);
    QFETCH(QString, salesTitle);
    StockTab tab;
    tab.openView(false);
    tab.button("BtnFindXSTJ")->click();
    // The panel's lists are filled on opening: the customer with the quote, the clerk 超级用户 and the
    // class 杯具.
    QVERIFY(tab.box("Com_kh2")->findText(QStringLiteral("O'Neil")) >= 0);
    QCOMPARE(tab.box("Com_chr2")->itemText(0), QStringLiteral("超级用户"));
    QCOMPARE(tab.box("Com_productClassXSTJ")->itemText(0), QStringLiteral("杯具"));
    // Index 1 selects the month.
    tab.w<RadioGroup>("RB_SeltimeTypeXstj")->setItemIndex(1);
    tab.box("Com_kh2")->setEditText(customer);
    tab.box("Com_numberXSTJ")->setEditText(code);
    tab.button("ButXstjFind")->click();
    QCOMPARE(tab.codes(), listed);
    QCOMPARE(tab.sheet().FPartyTitle, customer);
    QCOMPARE(tab.title("出货数量"), salesTitle);
    // A1's sales to O'Neil in March come to 60.
    if (!customer.isEmpty()) QCOMPARE(tab.number("A1", "出货金额"), 60.0);
  }

  // Ticking a stock-sign box makes the period all time and lists every product of that
  // sign, moved or not.
  void stockSignFilter_data() {
    QTest::addColumn<QList<int>>("boxes");
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<QStringList>("listed");
    // Box 0 picks stock above zero, box 1 stock at zero and box 2 stock below zero.
    QTest::newRow(">0") << QList<int>{0} << "总仓库" << QStringList{"A1", "B2", "E5"};
    QTest::newRow("=0") << QList<int>{1} << "总仓库" << QStringList{"C3"};
    QTest::newRow("<0") << QList<int>{2} << "总仓库" << QStringList{"D4"};
    QTest::newRow(">0 in 东仓") << QList<int>{0} << "东仓" << QStringList{"A1"};
    // Ticking several boxes lists the products of any ticked sign.
    QTest::newRow("=0 or <0, all warehouses") << QList<int>{1, 2} << "所有仓库" << QStringList{"C3", "D4"};
    QTest::newRow("all three") << QList<int>{0, 1, 2} << "总仓库"
                               << QStringList{"A1", "B2", "C3", "D4", "E5"};
  }
  void stockSignFilter() {
    QFETCH(QList<int>, boxes);
    QFETCH(QString, warehouse);
    QFETCH(QStringList, listed);
    StockTab tab;
    tab.openView(true);
    tab.button("BtnFindXSTJ")->click();
    auto* kind = tab.w<RadioGroup>("RB_SeltimeTypeXstj");
    QCOMPARE(kind->itemIndex(), 1);
    for (int b : boxes) tab.sheet().stockSignBox(b)->click();
    // Ticking a box moves the kind from 1 to 4, all time, and hides the month label and picker.
    QCOMPARE(kind->itemIndex(), 4);
    QVERIFY(!tab.w<QLabel>("spSkinLabel15")->isVisible());
    QVERIFY(!tab.box("com_seltimeXSTJ")->isVisible());
    tab.box("comckkc")->setEditText(warehouse);
    tab.button("ButXstjFind")->click();
    QCOMPARE(tab.sheet().FPeriodCaption, QStringLiteral("所有时间"));
    QCOMPARE(tab.codes(), listed);
  }

  // Choosing a period kind shows its pickers preset to today; choosing the same kind
  // again keeps what the pickers show.
  void periodPickers() {
    StockTab tab;
    tab.openView(true);
    tab.button("BtnFindXSTJ")->click();
    auto* kind = tab.w<RadioGroup>("RB_SeltimeTypeXstj");
    auto* monthOrYear = tab.box("com_seltimeXSTJ");
    QVERIFY(monthOrYear->isVisible());
    QVERIFY(tab.w<QWidget>("pansely")->isVisible());
    QCOMPARE(monthOrYear->count(), 12);
    QCOMPARE(tab.box("cbbcomyear")->currentText(), QStringLiteral("2024"));
    QCOMPARE(tab.box("cbbcomyear")->count(), 2);  // 2023, 2024
    // Button 0 is the day, 3 the range and 2 the year. Each shows its own pickers.
    kind->button(0)->click();
    QCOMPARE(tab.w<QDateEdit>("com_seldayXSTJ")->date(), fixture::kToday);
    QVERIFY(!monthOrYear->isVisible());
    kind->button(3)->click();
    // The range starts 30 days before today.
    QCOMPARE(tab.w<QDateEdit>("DateEditFrom")->date(), fixture::kToday.addDays(-30));
    QVERIFY(tab.w<QWidget>("PnlAsjdCx")->isVisible());
    // The year kind reuses com_seltimeXSTJ, showing the year there and hiding pansely.
    kind->button(2)->click();
    QCOMPARE(monthOrYear->currentText(), QStringLiteral("2024"));
    QVERIFY(!tab.w<QWidget>("pansely")->isVisible());
    monthOrYear->setEditText(QStringLiteral("2023"));
    // Clicking the year kind a second time must not reset the 2023 typed just before.
    kind->button(2)->click();
    QCOMPARE(monthOrYear->currentText(), QStringLiteral("2023"));
    tab.button("ButXstjFind")->click();
    QCOMPARE(tab.sheet().FPeriodCaption, QStringLiteral("2023年"));
    // Only B2 has lines in 2023.
    QCOMPARE(tab.codes(), QStringList{"B2"});
  }

  // The tab's function keys, by view, and the find panel's own keys.
  void keyMap_data() {
    QTest::addColumn<bool>("stockView");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    // This column lists the object names of the buttons the key must click. An empty list means
    // the key clicks nothing.
    QTest::addColumn<QStringList>("clicked");
    QTest::newRow("F2 stock: 各仓库库存") << true << "DBGridEh3" << int(Qt::Key_F2) << QStringList{"BGGCKKC"};
    QTest::newRow("F3 profit: customer profit")
        << false << "DBGridEh3" << int(Qt::Key_F3) << QStringList{"btKHLR"};
    QTest::newRow("F3 stock: nothing") << true << "DBGridEh3" << int(Qt::Key_F3) << QStringList{};
    QTest::newRow("Enter in ckkc") << false << "ckkc" << int(Qt::Key_Return) << QStringList{"BFindCKCX"};
    QTest::newRow("F5") << true << "EDKCSL" << int(Qt::Key_F5) << QStringList{"BtnFindXSTJ"};
    QTest::newRow("F6") << true << "DBGridEh3" << int(Qt::Key_F6) << QStringList{"SBKCALL"};
    QTest::newRow("F7") << false << "Rbkcbj" << int(Qt::Key_F7) << QStringList{"sbqbspbytj"};
    QTest::newRow("F8") << false << "DBGridEh3" << int(Qt::Key_F8) << QStringList{"spSkinButton10"};
    QTest::newRow("F9") << true << "BFindCKCX" << int(Qt::Key_F9) << QStringList{"spSkinButton9"};
    // F11 in the stock view clicks two buttons.
    QTest::newRow("F11 stock: this view")
        << true << "DBGridEh3" << int(Qt::Key_F11) << QStringList{"BGGSPKC", "sbqbspbytj"};
    QTest::newRow("F11 profit: nothing") << false << "DBGridEh3" << int(Qt::Key_F11) << QStringList{};
    QTest::newRow("panel F2") << true << "Com_kh2" << int(Qt::Key_F2) << QStringList{"SBbykc"};
    QTest::newRow("panel F6") << true << "DateEditFrom" << int(Qt::Key_F6) << QStringList{"ButXstjFind"};
    QTest::newRow("panel Esc") << false << "comckkc" << int(Qt::Key_Escape) << QStringList{"spSkinButton11"};
  }
  void keyMap() {
    QFETCH(bool, stockView);
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(QStringList, clicked);
    StockTab tab;
    tab.openView(stockView);
    // F9 prints the list and F8 exports it: both go nowhere.
    report::Report::setPreviewHook([](report::Report&) {});
    QTemporaryDir out;
    spreadsheet::TOLEExcel::setExportFolder(out.path());
    spreadsheet::TOLEExcel::setOpener([](const QUrl&) { return true; });
    // The guard clears the export hooks on every exit, including the early return of a failed
    // QCOMPARE.
    auto unhook = qScopeGuard([] {
      spreadsheet::TOLEExcel::setOpener({});
      spreadsheet::TOLEExcel::setExportFolder({});
    });
    tab.button("BtnFindXSTJ")->click();
    // The spies are made after the find panel opens, so its own button click is not counted.
    QList<QPushButton*> buttons = tab.frame->spSkinTabSheet3->findChildren<QPushButton*>();
    QList<std::shared_ptr<QSignalSpy>> spies;
    for (QPushButton* b : buttons) spies << std::make_shared<QSignalSpy>(b, &QPushButton::clicked);
    QWidget* target = tab.w<QWidget>(control);
    // An editable combo box takes typed keys through its line edit, so the key is sent there.
    if (auto* box = qobject_cast<QComboBox*>(target); box && box->lineEdit()) target = box->lineEdit();
    QTest::keyClick(target, Qt::Key(key));
    QStringList seen;
    for (int i = 0; i < buttons.size(); ++i)
      if (spies[i]->count() > 0) seen << buttons[i]->objectName();
    // Both lists are sorted, so the order of the clicks does not matter.
    seen.sort();
    clicked.sort();
    QCOMPARE(seen, clicked);
  }

  // 导出EXCEL(F8) writes the list as the grid shows it, titled with the view.
  void exporting() {
    StockTab tab;
    tab.openView(true);
    QTemporaryDir out;
    QList<QUrl> opened;
    spreadsheet::TOLEExcel::setExportFolder(out.path());
    // The opener records each URL instead of opening it.
    spreadsheet::TOLEExcel::setOpener([&](const QUrl& url) {
      opened << url;
      return true;
    });
    tab.button("spSkinButton10")->click();
    // The hooks are cleared before the checks, so a failing check leaves them unset.
    spreadsheet::TOLEExcel::setOpener({});
    spreadsheet::TOLEExcel::setExportFolder({});
    QCOMPARE(opened.size(), 1);
    // Exactly one file must have been opened, and it must hold data.
    QVERIFY(QFileInfo(opened.first().toLocalFile()).size() > 0);
  }

  // After an all-time find in the profit view, F2 opens the view again with this month's caption
  // and stays in the profit view.
  void f2InTheProfitViewOpensItAgain() {
    StockTab tab;
    tab.openView(false);
    tab.button("BtnFindXSTJ")->click();
    tab.sheet().RB_SeltimeTypeXstj->setItemIndex(4);
    tab.button("ButXstjFind")->click();
    QCOMPARE(tab.sheet().FPeriodCaption, QStringLiteral("所有时间"));
    QTest::keyClick(tab.grid(), Qt::Key_F2);
    QCOMPARE(tab.sheet().FPeriodCaption, QStringLiteral("3月"));
    QCOMPARE(tab.sheet().FStockViewMode, false);
  }

 private:
  static QStringList ColumnNamesAll();
};

// These are all 33 column names in grid order, the full list that columnsPerView expects when
// everything is switched on.
QStringList TestStockTab::ColumnNamesAll() {
  return {"商品大类",
          "商品名称",
          "商品规格",
          "商品编码",
          "累计进货数量",
          "仓库进货数量",
          "进货数量",
          "累计进货金额",
          "仓库进货金额",
          "进货金额",
          "仓库调入数量",
          "调入数量",
          "累计出货数量",
          "仓库出货数量",
          "出货数量",
          "累计出货金额",
          "仓库出货金额",
          "出货金额",
          "仓库调出数量",
          "调出数量",
          "累计销售成本",
          "仓库销售成本",
          "销售成本",
          "累计利润",
          "仓库利润",
          "利润",
          "利润率",
          "所有仓库累计库存数",
          "所有仓库累计库存金额",
          "仓库库存数",
          "仓库库存金额",
          "库存数",
          "库存金额"};
}

// The tab's widgets need a full application object.
QTEST_MAIN(TestStockTab)
#include "test_stock_tab.moc"
