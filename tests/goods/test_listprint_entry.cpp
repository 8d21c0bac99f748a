// Report printing of the purchase and sales lists: the selected lines or all, with the
// partner's owed amounts outside them and in all.
#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QtTest>

#include "core/ui/fpreview.h"
#include "goods/test_entry_fixture.h"
#include "platform/report/report.h"
#include "support/printcapture.h"

class TestListPrintEntry : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { report::Report::setPreviewHook({}); }

  // F9 on the sales list: the three selected lines; the owed amounts, to the cent with
  // halves to even, of the customer on the other lines and in all.
  void salesListSelectedRows() {
    fixture::EntryTab t;
    t.addPartner(QStringLiteral("O'Neil"), QStringLiteral("1"));
    for (const auto& [code, owed] : std::initializer_list<std::pair<const char*, double>>{
             {"A1", 60}, {"B2", 10}, {"C3", 30.5}, {"D4", 0.125}})
      fixture::sell(t.conn, {.code = code,
                             .partner = "O'Neil",
                             .total = owed,
                             .owed = owed,
                             .name = QStringLiteral("品") + QLatin1String(code)});
    t.openSales();
    t.clickLine(t.salesSheet().DBGridEh2, 1);
    t.clickLine(t.salesSheet().DBGridEh2, 2, Qt::ControlModifier);
    t.clickLine(t.salesSheet().DBGridEh2, 3, Qt::ControlModifier);
    const Printed p = capturePrinted([&] { QTest::keyClick(t.salesSheet().DBGridEh2, Qt::Key_F9); });
    QCOMPARE(p.file, QStringLiteral("xsbb.chm"));
    QCOMPARE(p.rows, 3);
    QVERIFY(p.all().contains(QStringLiteral("品A1")));
    QVERIFY(!p.all().contains(QStringLiteral("品D4")));
    QVERIFY(p.all().contains(QStringLiteral("客户：O'Neil")));
    QCOMPARE(p.after(QStringLiteral("往期欠款：")), QStringLiteral("0.12"));
    QCOMPARE(p.after(QStringLiteral("累计欠款：")), QStringLiteral("100.62"));
    QCOMPARE(t.shownSheet().ADOQ.recordCount(), 4);
  }

  // 报表打印 of the purchase list without a selection: every line, and nothing owed
  // outside them but what the list does not show.
  void purchaseListAllRows() {
    fixture::EntryTab t;
    t.addPartner(QStringLiteral("供A"), QStringLiteral("2"));
    fixture::buy(t.conn, {.code = "A1", .partner = "供A", .total = 10, .owed = 4});
    fixture::buy(t.conn, {.code = "B2", .partner = "供A", .total = 10, .owed = 6});
    t.openPurchase();
    QAction* reports = t.shownSheet().widgets().printMenu->findChild<QAction*>(QStringLiteral("N26"));
    QVERIFY(reports);
    const Printed p = capturePrinted([&] { reports->trigger(); });
    QCOMPARE(p.file, QStringLiteral("cgbb.chm"));
    QCOMPARE(p.rows, 2);
    QVERIFY(p.all().contains(QStringLiteral("供货商：供A")));
    QCOMPARE(p.after(QStringLiteral("往期欠款：")), QStringLiteral("0"));
    QCOMPARE(p.after(QStringLiteral("累计欠款：")), QStringLiteral("10"));
    QVERIFY(p.all().contains(QStringLiteral("开单人：超级用户")));
  }
};

QTEST_MAIN(TestListPrintEntry)
#include "test_listprint_entry.moc"
