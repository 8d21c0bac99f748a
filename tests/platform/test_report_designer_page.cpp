// The designer shows the page: objects where they print, chosen, moved and resized on it
// with the mouse and the arrow keys, kept in step with the list and the fields.

#include <QDoubleSpinBox>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "platform/report/designer.h"
#include "platform/report/designerpage.h"
#include "platform/report/report.h"
#include "support/tempfolder.h"
#include "test_report_engine_fixture.h"

using namespace reporttest;

namespace {

struct DesignerFixture {
  TempProgramFolder folder;
  report::Report report;
  report::ReportObject* title = nullptr;
  report::ReportObject* amount = nullptr;

  DesignerFixture() {
    smallPage(report.definition());
    report::Band* header =
        addBand(report.definition(), QStringLiteral("PageHeader1"), report::BandType::PageHeader, 10);
    title = addMemo(header, QStringLiteral("Memo1"), QStringLiteral("销售单"), 0, 40);
    report::Band* data =
        addBand(report.definition(), QStringLiteral("MasterData1"), report::BandType::MasterData, 8);
    amount = addMemo(data, QStringLiteral("Memo2"), QStringLiteral("[合计]"), 50, 30);
  }
};

double spin(report::ReportDesigner& d, const char* name) {
  return d.findChild<QDoubleSpinBox*>(QLatin1String(name))->value();
}

}  // namespace

class TestReportDesignerPage : public QObject {
  Q_OBJECT
 private slots:
  void objectsStandWhereTheyPrint() {
    DesignerFixture f;
    report::DesignerPage page(f.report.definition());
    const QRectF a = page.sceneRectOf(f.amount);
    const QRectF t = page.sceneRectOf(f.title);
    const double px = report::DesignerPage::kPixelsPerMm;
    QVERIFY(!a.isEmpty());
    QVERIFY(qAbs(a.width() - 30 * px) < 2);
    QVERIFY(qAbs((a.left() - t.left()) - 50 * px) < 0.5);  // same page margin, 50 mm apart
    QVERIFY(a.top() > t.bottom());                         // the data band is under the header
  }

  void listAndPageChooseTogether() {
    DesignerFixture f;
    report::ReportDesigner d(f.report);
    auto* page = d.findChild<report::DesignerPage*>(QStringLiteral("DesignerPage"));
    QVERIFY(d.selectObject(QStringLiteral("Memo2")));
    QCOMPARE(page->selected(), f.amount);
    page->select(f.title);
    QCOMPARE(page->selected(), f.title);
    emit page->chosen(f.title);  // as a click on the page does
    QCOMPARE(d.selectedObject(), f.title);
  }

  void arrowKeysMoveAndShiftResizes() {
    DesignerFixture f;
    report::ReportDesigner d(f.report);
    auto* page = d.findChild<report::DesignerPage*>(QStringLiteral("DesignerPage"));
    QVERIFY(d.selectObject(QStringLiteral("Memo2")));
    QTest::keyClick(page, Qt::Key_Right);
    QTest::keyClick(page, Qt::Key_Down);
    QCOMPARE(f.amount->rect, QRectF(50.5, 0.5, 30, 8));
    QCOMPARE(spin(d, "EditLeft"), 50.5);
    QTest::keyClick(page, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(f.amount->rect.width(), 30.5);
    QCOMPARE(spin(d, "EditWidth"), 30.5);
    // The fields' values are what a later 应用 writes: the move is not undone.
    d.applyChanges();
    QCOMPARE(f.amount->rect, QRectF(50.5, 0.5, 30.5, 8));
  }

  void mouseDragsMoveAndCornerResizes() {
    DesignerFixture f;
    report::ReportDesigner d(f.report);
    d.resize(1180, 660);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    auto* page = d.findChild<report::DesignerPage*>(QStringLiteral("DesignerPage"));
    const double px = report::DesignerPage::kPixelsPerMm;
    const QPoint centre = page->mapFromScene(page->sceneRectOf(f.amount).center());
    QTest::mousePress(page->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseMove(page->viewport(), centre + QPoint(int(10 * px), 0));
    QTest::mouseRelease(page->viewport(), Qt::LeftButton, {}, centre + QPoint(int(10 * px), 0));
    QCOMPARE(d.selectedObject(), f.amount);
    QCOMPARE(f.amount->rect.left(), 60.0);
    const QPoint corner = page->mapFromScene(page->sceneRectOf(f.amount).bottomRight() - QPointF(2, 2));
    QTest::mousePress(page->viewport(), Qt::LeftButton, {}, corner);
    QTest::mouseMove(page->viewport(), corner + QPoint(int(5 * px), 0));
    QTest::mouseRelease(page->viewport(), Qt::LeftButton, {}, corner + QPoint(int(5 * px), 0));
    QCOMPARE(f.amount->rect.left(), 60.0);
    QCOMPARE(f.amount->rect.width(), 35.0);
  }

  void previewIsOneClickAway() {
    DesignerFixture f;
    report::ReportDesigner d(f.report);
    int previews = 0;
    report::Report::setPreviewHook([&](report::Report&) { ++previews; });
    d.findChild<QPushButton*>(QStringLiteral("ButtonPreview"))->click();
    report::Report::setPreviewHook({});
    QCOMPARE(previews, 1);
  }
};

QTEST_MAIN(TestReportDesignerPage)
#include "test_report_designer_page.moc"
