// A laid-out report page read back as rows and columns of text.

#include <QtTest>

#include "platform/report/pagetable.h"

using report::Page;
using report::PlacedItem;

namespace {

PlacedItem memo(double x, double y, double w, double h, const QString& text) {
  PlacedItem item;
  item.rect = QRectF(x, y, w, h);
  item.text = text;
  return item;
}

}  // namespace

class TestReportPageTable : public QObject {
  Q_OBJECT
 private slots:
  void rowsAndColumns() {
    Page page;
    // Given out of order; the title spans the columns; a line and an empty memo are left out.
    page.items = {
        memo(60, 20, 30, 6, QStringLiteral("12.5")),       memo(10, 20, 50, 6, QStringLiteral("茶杯")),
        memo(10, 5, 180, 8, QStringLiteral("商品销售单")), memo(10, 27, 50, 6, QStringLiteral("饭碗")),
        memo(60, 27.5, 30, 5, QStringLiteral("3")),        memo(90, 27, 30, 6, QStringLiteral("  "))};
    PlacedItem line;
    line.kind = report::ObjectKind::Line;
    line.rect = QRectF(10, 26, 180, 0);
    page.items.push_back(line);

    const std::vector<QStringList> rows = report::PageTable(page);
    QCOMPARE(rows.size(), size_t(3));
    QCOMPARE(rows[0], QStringList{QStringLiteral("商品销售单")});
    QCOMPARE(rows[1], (QStringList{QStringLiteral("茶杯"), QStringLiteral("12.5")}));
    QCOMPARE(rows[2], (QStringList{QStringLiteral("饭碗"), QStringLiteral("3")}));
  }

  // Objects that only touch are in different rows; a column without a cell in a row is
  // an empty cell, so the columns stay aligned.
  void alignedColumnsWithGaps() {
    Page page;
    page.items = {memo(0, 0, 20, 5, QStringLiteral("A")), memo(40, 0, 20, 5, QStringLiteral("C")),
                  memo(0, 5, 20, 5, QStringLiteral("a")), memo(20, 5, 20, 5, QStringLiteral("b")),
                  memo(40, 5, 20, 5, QStringLiteral("c"))};
    const std::vector<QStringList> rows = report::PageTable(page);
    QCOMPARE(rows.size(), size_t(2));
    QCOMPARE(rows[0], (QStringList{QStringLiteral("A"), QString(), QStringLiteral("C")}));
    QCOMPARE(rows[1], (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
  }
};

QTEST_GUILESS_MAIN(TestReportPageTable)
#include "test_report_pagetable.moc"
