// Report printing of the 库存利润 list: the selected products or all, the column titles
// repeating the query's filter, the template by view and switches, and the whole list
// again afterwards.
#include <QAction>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMenu>
#include <QtTest>

#include "core/ui/fpreview.h"
#include "platform/report/report.h"
#include "stock_tab_fixture.h"
#include "support/printcapture.h"

namespace {

void selectRows(grid::DBGridEh* grid, const QList<int>& rows) {
  for (int row : rows)
    grid->selectionModel()->select(grid->model()->index(row, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

}  // namespace

class TestListPrint : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { report::Report::setPreviewHook({}); }

  // The stock list with two selected products prints those rows only, its column titles
  // repeating the query's warehouse and period; afterwards the list is whole again.
  void stockListSelectedProducts() {
    fixture::StockTab tab;
    tab.openView(true);
    const QStringList listed = tab.rows();
    QVERIFY(listed.contains(QStringLiteral("A1")) && listed.contains(QStringLiteral("C3")));
    selectRows(tab.grid(), {tab.rowOf(QStringLiteral("A1")), tab.rowOf(QStringLiteral("C3"))});
    const Printed p = capturePrinted([&] { tab.sheet().spSkinButton9->click(); },
                                     {"ckjhs", "jhs", "chs", "vckjhs", "hjckjhs"});
    QCOMPARE(p.file, QStringLiteral("ckkcck.chm"));
    QCOMPARE(p.rows, 2);
    for (const QString& code : listed)
      QCOMPARE(p.all().contains(code), code == QLatin1String("A1") || code == QLatin1String("C3"));
    QVERIFY(!tab.sheet().FPeriodTitle.isEmpty());
    QCOMPARE(p.objects.value("ckjhs"), tab.sheet().FWarehouseCaption + QStringLiteral("进货数"));
    QCOMPARE(p.objects.value("jhs"), tab.sheet().FPeriodTitle + QStringLiteral("进货数"));
    QCOMPARE(p.objects.value("chs"),
             tab.sheet().FPartyTitle + tab.sheet().FSalesPeriodTitle + QStringLiteral("出货数"));
    QCOMPARE(p.objects.value("vckjhs"), QStringLiteral("[RMDBDataSet1.\"仓库进货数量\"]"));
    QCOMPARE(p.objects.value("hjckjhs"), QStringLiteral("[Sum(RMDBDataSet1.\"仓库进货数量\")]"));
    QCOMPARE(tab.rows().size(), listed.size());
  }

  // The template of the 库存利润 list by view and switches.
  void stockTemplates_data() {
    QTest::addColumn<bool>("stockView");
    QTest::addColumn<bool>("pastStock");
    QTest::addColumn<bool>("salesCost");
    QTest::addColumn<QString>("file");
    QTest::newRow("stock") << true << false << false << "ckkcck.chm";
    QTest::newRow("stock, past stock") << true << true << false << "ckkcckwq.chm";
    QTest::newRow("profit") << false << false << false << "cksplr.chm";
    QTest::newRow("profit, sales cost") << false << false << true << "cksplrcb.chm";
  }
  void stockTemplates() {
    QFETCH(bool, stockView);
    QFETCH(bool, pastStock);
    QFETCH(bool, salesCost);
    QFETCH(QString, file);
    fixture::StockTab tab;
    tab.openView(stockView);
    tab.sheet().rgwqkc->setChecked(pastStock);
    tab.sheet().RBXSCB->setChecked(salesCost);
    const int listed = tab.sheet().ADOQkc.recordCount();
    const Printed p = capturePrinted([&] { QTest::keyClick(tab.grid(), Qt::Key_F9); });
    QCOMPARE(p.file, file);
    QCOMPARE(p.rows, listed);
    QVERIFY(p.all().contains(stockView ? QStringLiteral("库存查看报表") : QStringLiteral("商品利润报表")));
  }
};

QTEST_MAIN(TestListPrint)
#include "test_listprint.moc"
