// The four sales-statistics tab sheets: their launchers and the right, the pickers, the
// grids and charts, the display settings kept in the settings file, and printing.

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QChart>
#include <QChartView>
#include <QMessageBox>
#include <QPieSeries>
#include <QValueAxis>

#include "stock/ui/salesstatssheet.h"
#include "stock_tab_fixture.h"
#include "support/modal.h"
#include "widgets/sheet.h"

using fixture::sell;
using fixture::StockTab;

namespace {

// In 2024, March at 总仓库 comes to 60 + 40 = 100 and February holds the -20 return, so the year's
// net is 80. The 2023 sale adds 7 to 张三 in the all-years view.
void addSales(db::Connection& conn) {
  sell(conn, {.quantity = 1, .total = 60, .date = "2024-03-02", .party = "王五", .clerk = "张三"});
  sell(conn, {.quantity = 1, .total = 40, .date = "2024-03-05", .party = "", .clerk = "李四"});
  sell(conn, {.quantity = -1, .total = -20, .date = "2024-02-20", .party = "王五", .clerk = "李四"});
  sell(conn, {.quantity = 1, .total = 7, .date = "2023-03-01", .party = "王五", .clerk = "张三"});
}

struct Tabs : StockTab {
  // The sales go in before any sheet opens, so each sheet's first query already sees them.
  Tabs() : StockTab(false) { addSales(conn()); }
  // Every sheet's stats clock is pinned to fixture::kToday, so the pickers' default year and month
  // don't follow the real date.
  void start(const QString& login = QStringLiteral("超级用户")) {
    open(login);
    for (SalesStatsSheet* sheet : sheets()) sheet->setStatsClock([] { return fixture::kToday; });
  }
  std::vector<SalesStatsSheet*> sheets() const {
    return {frame->monthlySalesSheet(), frame->dailySalesSheet(), frame->employeeSalesSheet(),
            frame->customerSalesSheet()};
  }
  SalesStatsSheet& monthly() const { return *frame->monthlySalesSheet(); }
  SalesStatsSheet& daily() const { return *frame->dailySalesSheet(); }
  SalesStatsSheet& employee() const { return *frame->employeeSalesSheet(); }
  SalesStatsSheet& customer() const { return *frame->customerSalesSheet(); }
  // The list of the statistics sheet shown.
  db::Query& list() const {
    for (SalesStatsSheet* sheet : sheets())
      if (frame->pagecontrol_xz->currentWidget()->isAncestorOf(sheet)) return sheet->ADOQ;
    qFatal("no statistics sheet shown");
  }
  // Looks up a tick box by the object name group_index, such as CGXSNR_2.
  QCheckBox* content(const QString& group, int i) const {
    return w<QCheckBox>(QStringLiteral("%1_%2").arg(group).arg(i));
  }
  // Goes through list() on every call, so it reads whichever statistics sheet is shown at that
  // moment.
  QVariant cell(int row, const QString& field) const { return list().value(row, list().fieldIndex(field)); }
};

}  // namespace

class TestSalesStatsTabs : public QObject {
  Q_OBJECT

 private slots:
  // Clears both variables before any test, so values set in the outside environment don't reach
  // the tabs.
  void initTestCase() {
    qunsetenv("TALLYWICK_NEWS_URL");
    qunsetenv("TALLYWICK_AUTO_ANSWER");
  }

  // Two menu items lead to each of the four sheets, and the data rows pair each item with the page
  // it must bring up.
  void launchers_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("sheet");
    QTest::newRow("N1") << "N1"
                        << "spSkinTabSheet6";
    QTest::newRow("N21") << "N21"
                         << "spSkinTabSheet6";
    QTest::newRow("N42") << "N42"
                         << "spSkinTabSheet10";
    QTest::newRow("NRXSTJ") << "NRXSTJ"
                            << "spSkinTabSheet10";
    QTest::newRow("N2") << "N2"
                        << "spSkinTabSheet5";
    QTest::newRow("N22") << "N22"
                         << "spSkinTabSheet5";
    QTest::newRow("N3") << "N3"
                        << "spSkinTabSheet9";
    QTest::newRow("NKHXSTJ") << "NKHXSTJ"
                             << "spSkinTabSheet9";
  }
  void launchers() {
    QFETCH(QString, item);
    QFETCH(QString, sheet);
    Tabs t;
    t.start();
    t.frame->menuItem(item)->trigger();
    QCOMPARE(t.frame->pagecontrol_xz->currentWidget()->objectName(), sheet);
  }

  void toolbarAndRight() {
    Tabs t;
    // lee holds only the rkright right, which isn't enough for the statistics button.
    fixture::addUser(t.conn(), QStringLiteral("lee"), {QStringLiteral("rkright")});
    t.start(QStringLiteral("lee"));
    QWidget* before = t.frame->pagecontrol_xz->currentWidget();
    // The answerer must exist before the click, so it can close the refusal box and record its
    // text.
    ModalAnswer box(QMessageBox::Ok);
    t.frame->SBXSTJ->click();
    QCOMPARE(box.text(), QStringLiteral("对不起，您无此权限"));
    QCOMPARE(t.frame->pagecontrol_xz->currentWidget(), before);

    Tabs s;
    s.start();
    s.frame->SBXSTJ->click();
    // With the 超级用户 login, the same button brings up the sheet.
    QCOMPARE(s.frame->pagecontrol_xz->currentWidget(), s.frame->spSkinTabSheet6);
  }

  void monthly() {
    Tabs t;
    t.start();
    t.monthly().openSheet();
    QCOMPARE(t.monthly().year->currentText(), QStringLiteral("2024"));
    QCOMPARE(t.monthly().warehouse->currentText(), QStringLiteral("总仓库"));
    // Rows are months, so row 1 is February with the -20 return and row 2 is March with its 100.
    QCOMPARE(t.list().recordCount(), 12);
    QCOMPARE(t.cell(1, "销售退货金额").toDouble(), -20.0);
    QCOMPARE(t.cell(2, "实际销售金额").toDouble(), 100.0);
    QCOMPARE(t.monthly().list->footerText(0), QStringLiteral("合计"));
    // The footer sums the net column over the year: 100 - 20 = 80.
    QCOMPARE(t.monthly().list->footerText(1), QStringLiteral("80"));
    QCOMPARE(t.monthly().chart->chart()->title(), QStringLiteral("2024年各月销售额统计"));
    QCOMPARE(t.monthly().chartShown(), QStringList{"柱:实际销售金额"});
    // The value axis ticks on round numbers: -20 and 100 with room for the bar labels.
    auto* y = qobject_cast<QValueAxis*>(t.monthly().chart->chart()->axes(Qt::Vertical).value(0));
    QVERIFY(y);
    QCOMPARE(y->min(), -50.0);
    QCOMPARE(y->max(), 150.0);
    QCOMPARE(y->tickCount(), 5);
    QCOMPARE(y->labelFormat(), QStringLiteral("%.0f"));

    // Typing a year is enough here; the cell and the chart title follow without a separate refresh
    // call.
    t.monthly().year->setEditText(QStringLiteral("2023"));
    QCOMPARE(t.cell(2, "实际销售金额").toDouble(), 7.0);
    QCOMPARE(t.monthly().chart->chart()->title(), QStringLiteral("2023年各月销售额统计"));
  }

  // Goods lines written elsewhere while a statistics sheet is on screen show at once; a
  // sheet not shown reads them when it is opened.
  void followsChangedGoodsLines() {
    Tabs t;
    t.start();
    t.monthly().openSheet();
    QCOMPARE(t.monthly().list->footerText(1), QStringLiteral("80"));
    // A new 5 for March at 总仓库 is written behind the sheets' backs, and only the signal tells the
    // shown sheet to reread.
    sell(t.conn(), {.quantity = 1, .total = 5, .date = "2024-03-09", .party = "王五", .clerk = "张三"});
    emit t.frame->sheetContext().goodsLinesChanged();
    QCOMPARE(t.monthly().list->footerText(1), QStringLiteral("85"));
    QCOMPARE(t.cell(2, "实际销售金额").toDouble(), 105.0);
    // The employee sheet is not shown: its list stays closed until it is opened.
    QVERIFY(!t.employee().ADOQ.isOpen());
    t.employee().openSheet();
    // 张三's 60 + 5 and 李四's 40 make 105 in March 2024 at 总仓库.
    QCOMPARE(t.cell(0, "销售金额").toDouble() + t.cell(1, "销售金额").toDouble(), 105.0);
  }

  // The display choice shows the ticked contents as bars or lines, is stored when the
  // tab sheet is left and read again at the next opening; with nothing ticked the first
  // content comes back.
  void displaySettings() {
    Tabs t;
    t.start();
    t.monthly().openSheet();
    // The third content box adds 销售退货金额 to the chart next to the net amount.
    t.content("CGXSNR", 2)->click();
    QCOMPARE(t.monthly().chartShown(), (QStringList{"柱:实际销售金额", "柱:销售退货金额"}));
    // Display item 1 redraws the same contents as lines.
    t.monthly().display->setItemIndex(1);
    QCOMPARE(t.monthly().chartShown(), (QStringList{"线:实际销售金额", "线:销售退货金额"}));
    t.employee().openSheet();  // leaves the monthly sheet
    // The display choice is stored as 1, and the third box's tick is stored under XSNR3.
    QCOMPARE(TIniSettings().read(setting::XSFS), 1);
    QCOMPARE(TIniSettings().read(setting::XSNR3), true);
    t.monthly().openSheet();
    QCOMPARE(t.monthly().display->itemIndex(), 1);
    QVERIFY(t.content("CGXSNR", 2)->isChecked());

    // Unticks every box, which leaves the chart empty until the sheet is opened again.
    for (int i = 0; i < 3; ++i)
      if (t.content("CGXSNR", i)->isChecked()) t.content("CGXSNR", i)->click();
    QCOMPARE(t.monthly().chartShown(), QStringList{});
    t.employee().openSheet();
    t.monthly().openSheet();
    QVERIFY(t.content("CGXSNR", 0)->isChecked());
  }

  void daily() {
    Tabs t;
    t.start();
    t.daily().openSheet();
    QCOMPARE(t.daily().month->currentText(), QStringLiteral("3"));
    QCOMPARE(t.list().recordCount(), 31);
    // Row 1 is 2 March, which holds the 60 sale.
    QCOMPARE(t.cell(1, "实际销售金额").toDouble(), 60.0);
    // Every day keeps its label (shown whole, turned or thinned to fit; never "…").
    auto* x = qobject_cast<QBarCategoryAxis*>(t.daily().chart->chart()->axes(Qt::Horizontal).value(0));
    QVERIFY(x);
    QCOMPARE(x->count(), 31);
    QCOMPARE(x->categories().first(), QStringLiteral("1日"));
    // 2024 is a leap year, so February gives 29 rows. Here, unlike the monthly year picker,
    // pickerChange is called after typing.
    t.daily().month->setEditText(QStringLiteral("2"));
    t.daily().pickerChange();
    QCOMPARE(t.list().recordCount(), 29);
    QCOMPARE(t.daily().chart->chart()->title(), QStringLiteral("2024年2月各日销售额统计"));
    t.daily().display->setItemIndex(1);
    QCOMPARE(t.daily().chartShown(), QStringList{"线:实际销售金额"});
    // Month 13 leaves the list with no rows.
    t.daily().month->setEditText(QStringLiteral("13"));
    t.daily().pickerChange();
    QCOMPARE(t.list().recordCount(), 0);
  }

  void employees() {
    Tabs t;
    t.start();
    t.employee().openSheet();
    QCOMPARE(t.list().recordCount(), 2);  // March 2024: 张三 60, 李四 40
    QCOMPARE(t.employee().chart->chart()->title(), QStringLiteral("2024年3月总仓库各员工销售成绩统计"));
    // Choosing 所有年 sets the month to 所有月份 and locks that picker. 张三 then totals 60 + 7 = 67 over
    // all warehouses and years.
    t.employee().warehouse->setEditText(QStringLiteral("所有仓库"));
    t.employee().year->setEditText(QStringLiteral("所有年"));
    QCOMPARE(t.employee().month->currentText(), QStringLiteral("所有月份"));
    QVERIFY(!t.employee().month->isEnabled());
    QCOMPARE(t.cell(0, "员工").toString(), QStringLiteral("张三"));
    QCOMPARE(t.cell(0, "销售金额").toDouble(), 67.0);
    auto* pie = qobject_cast<QPieSeries*>(t.employee().chart->chart()->series().value(0));
    QCOMPARE(pie->count(), 2);
    // Picking a single year unlocks the month picker again.
    t.employee().year->setEditText(QStringLiteral("2024"));
    QVERIFY(t.employee().month->isEnabled());
  }

  void customers() {
    Tabs t;
    t.start();
    t.customer().openSheet();
    QCOMPARE(t.list().recordCount(), 2);
    // The nameless customer's row shows an empty name, while its pie slice is labelled 未知客户.
    QCOMPARE(t.cell(0, "客户").toString(), QString());
    auto* pie = qobject_cast<QPieSeries*>(t.customer().chart->chart()->series().value(0));
    QVERIFY(pie->slices().first()->label().startsWith(QStringLiteral("未知客户")));
    // The legend names the bars in words.
    QCOMPARE(t.customer().chartShown(), QStringList{"柱:" + t.list().fieldNames().value(1)});
    QVERIFY(!t.list().fieldNames().value(1).isEmpty());
    t.customer().display->setItemIndex(1);
    QCOMPARE(t.customer().chartShown(), QStringList{"饼:SPie"});
  }

  // A bar's value label is whole or absent: on a wide chart the big January amount shows,
  // on a narrow one no label shows (none cut, none over its neighbour).
  void barLabelsWholeOrAbsent() {
    Tabs t;
    t.start();
    // The long January amount makes a wide label, so a narrow chart has no room for it.
    sell(t.conn(),
         {.quantity = 1, .total = 7920082.67, .date = "2024-01-05", .party = "王五", .clerk = "张三"});
    t.monthly().openSheet();
    QChart* chart = t.monthly().chart->chart();
    auto* bars = qobject_cast<QBarSeries*>(chart->series().value(0));
    QVERIFY(bars);
    // Resizes the chart, waits for the layout to run, then reads whether the bar labels are shown.
    const auto labelsAt = [&](QSizeF size) {
      chart->resize(size);
      QTest::qWait(50);  // the chart lays itself out on its next turn
      return bars->isLabelsVisible();
    };
    QVERIFY(labelsAt(QSizeF(1900, 700)));
    QVERIFY(!labelsAt(QSizeF(500, 400)));
    // Going back to the wide size shows the labels again, so hiding them is not a lasting state.
    QVERIFY(labelsAt(QSizeF(1900, 700)));
  }

  void printing() {
    Tabs t;
    t.start();
    t.monthly().openSheet();
    print::PrintDBGridEh* seen = nullptr;
    // The hook catches the print object in place of a preview. It is cleared right after the
    // click, so later tests print normally.
    print::PrintDBGridEh::setPreviewHook([&](print::PrintDBGridEh& p) { seen = &p; });
    t.monthly().printButton->click();
    print::PrintDBGridEh::setPreviewHook({});
    QVERIFY(seen);
    QCOMPARE(seen->DBGridEh, t.monthly().list);
    // The chart title is printed above the grid, and both page-header texts stay empty.
    QCOMPARE(seen->BeforeGridText, QStringList{"2024年各月销售额统计"});
    QVERIFY(seen->PageHeader.LeftText.isEmpty());
    QVERIFY(seen->PageHeader.CenterText.isEmpty());
  }
};

QTEST_MAIN(TestSalesStatsTabs)
#include "test_sales_stats_tabs.moc"
