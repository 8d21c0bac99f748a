// The designer shows the page: objects where they print, chosen, moved and resized on it
// with the mouse and the arrow keys, kept in step with the list and the fields.

#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include "platform/report/designer.h"
#include "platform/report/designerpage.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "support/modal.h"
#include "support/tempfolder.h"
#include "test_report_engine_fixture.h"

using namespace reporttest;

namespace {

struct DesignerFixture {
  TempProgramFolder folder;
  report::Report report;
  report::ReportObject* title = nullptr;
  report::ReportObject* amount = nullptr;
  report::ReportObject* total = nullptr;

  DesignerFixture() {
    smallPage(report.definition());
    report::Band* header =
        addBand(report.definition(), QStringLiteral("PageHeader1"), report::BandType::PageHeader, 10);
    title = addMemo(header, QStringLiteral("Memo1"), QStringLiteral("销售单"), 0, 40);
    report::Band* data =
        addBand(report.definition(), QStringLiteral("MasterData1"), report::BandType::MasterData, 8);
    amount = addMemo(data, QStringLiteral("Memo2"), QStringLiteral("[合计]"), 50, 30);
    report::Band* summary =
        addBand(report.definition(), QStringLiteral("ReportSummary1"), report::BandType::Summary, 12);
    total = addMemo(summary, QStringLiteral("Memo3"), QStringLiteral("合计"), 0, 20);
  }
  // The template saved to a file of the folder, and loaded from there as a print would.
  QString saveAs(const QString& name) {
    const QString path = folder.file(name);
    report.saveToFile(path);
    return path;
  }
};

QStringList listed(report::ReportDesigner& d) {
  QStringList out;
  auto* list = d.findChild<QListWidget*>(QStringLiteral("ObjectList"));
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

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

  // An object dragged from the page header into the summary band belongs to the summary
  // from then on: in the list, in the saved file, where it prints.
  void draggedIntoAnotherBandMovesThere() {
    DesignerFixture f;
    const QString path = f.saveAs(QStringLiteral("move.chm"));
    report::ReportDesigner d(f.report);
    d.resize(1180, 660);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    auto* page = d.findChild<report::DesignerPage*>(QStringLiteral("DesignerPage"));
    const QPointF from = page->sceneRectOf(f.title).center();
    // Into the summary band, 4 mm under the top of its memo.
    const QPointF to(from.x(), page->sceneRectOf(f.total).top() + 4 * report::DesignerPage::kPixelsPerMm +
                                   page->sceneRectOf(f.title).height() / 2);
    page->ensureVisible(QRectF(from, to).normalized());
    const QPoint press = page->mapFromScene(from), release = page->mapFromScene(to);
    QTest::mousePress(page->viewport(), Qt::LeftButton, {}, press);
    QTest::mouseMove(page->viewport(), release);
    QTest::mouseRelease(page->viewport(), Qt::LeftButton, {}, release);
    QTRY_COMPARE(f.report.definition().bandOf(f.title)->name, QStringLiteral("ReportSummary1"));
    QTRY_VERIFY(listed(d).contains(QStringLiteral("ReportSummary1: Memo1")));
    QVERIFY(!listed(d).contains(QStringLiteral("PageHeader1: Memo1")));
    QVERIFY(qAbs(f.title->rect.top() - 4) <= 0.5);
    QCOMPARE(d.selectedObject(), f.title);
    QVERIFY(d.save());
    report::Report again;
    QVERIFY(again.loadFromFile(path, false));
    const report::ReportObject* stored = again.findObject(QStringLiteral("Memo1"));
    QVERIFY(stored);
    QCOMPARE(again.definition().bandOf(stored)->type, report::BandType::Summary);
  }

  // The arrow keys cross a band's edge the same way.
  void arrowKeysIntoTheNextBandMoveThere() {
    DesignerFixture f;
    report::ReportDesigner d(f.report);
    auto* page = d.findChild<report::DesignerPage*>(QStringLiteral("DesignerPage"));
    QVERIFY(d.selectObject(QStringLiteral("Memo2")));
    for (int i = 0; i < 20; ++i) QTest::keyClick(page, Qt::Key_Down);
    QTRY_COMPARE(f.report.definition().bandOf(f.amount)->name, QStringLiteral("ReportSummary1"));
    QTRY_VERIFY(listed(d).contains(QStringLiteral("ReportSummary1: Memo2")));
  }

  // 预览 fills named objects as a printout does; the template keeps its own texts.
  void previewLeavesTheTemplateAlone() {
    DesignerFixture f;
    report::ReportDesigner d(f.report);
    report::Report::setPreviewHook([](report::Report& r) {
      r.findObject(QStringLiteral("Memo1"))->setText(QStringLiteral("单据号:202401010001"));
    });
    d.findChild<QPushButton*>(QStringLiteral("ButtonPreview"))->click();
    report::Report::setPreviewHook({});
    QCOMPARE(f.title->text(), QStringLiteral("销售单"));
    QVERIFY(!d.isModified());
  }

  // 设计 in a printout's preview opens the template as it is: the page, the 内容 box and
  // what 保存 writes hold the template's own text, not the number the page's event filled
  // in; once the preview is closed the template holds its own text again.
  void designFromThePreviewShowsTheTemplate() {
    DesignerFixture f;
    const QString path = f.saveAs(QStringLiteral("XSDJ.chm"));
    QVERIFY(f.report.loadFromFile(path, false));
    f.report.OnBeginPage = [&f] {
      f.report.findObject(QStringLiteral("Memo1"))->setText(QStringLiteral("单据号:202612130001N"));
    };
    QString inBox, inTemplate;
    report::Designer::setDesignerHook([&](report::ReportDesigner& d) {
      QVERIFY(d.selectObject(QStringLiteral("Memo1")));
      inBox = d.findChild<QPlainTextEdit*>(QStringLiteral("EditText"))->toPlainText();
      inTemplate = d.selectedObject()->text();
      QVERIFY(d.save());
    });
    whenDialogShows<report::ReportPreview>([](report::ReportPreview* preview) {
      preview->findChild<QPushButton*>(QStringLiteral("btnDesign"))->click();
      preview->reject();
    });
    {
      ModalAnswer saved;
      f.report.showReport();
    }
    report::Designer::setDesignerHook({});
    QCOMPARE(inBox, QStringLiteral("销售单"));
    QCOMPARE(inTemplate, QStringLiteral("销售单"));
    QCOMPARE(f.report.findObject(QStringLiteral("Memo1"))->text(), QStringLiteral("销售单"));
    report::Report again;
    QVERIFY(again.loadFromFile(path, false));
    QCOMPARE(again.findObject(QStringLiteral("Memo1"))->text(), QStringLiteral("销售单"));
  }

  // 关闭 with changes not saved asks: 是 saves, 否 drops them, 取消 stays. Without
  // changes it closes at once; 保存 says that it saved.
  void closingAsksAboutChanges_data() {
    QTest::addColumn<bool>("change");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("inFile");
    QTest::addColumn<QString>("inTemplate");
    QTest::addColumn<bool>("open");
    QTest::newRow("no change") << false << int(QMessageBox::Ok) << "销售单"
                               << "销售单" << false;
    QTest::newRow("save") << true << int(QMessageBox::Yes) << "出货单"
                          << "出货单" << false;
    QTest::newRow("drop") << true << int(QMessageBox::No) << "销售单"
                          << "销售单" << false;
    QTest::newRow("stay") << true << int(QMessageBox::Cancel) << "销售单"
                          << "出货单" << true;
  }
  void closingAsksAboutChanges() {
    QFETCH(bool, change);
    QFETCH(int, answer);
    QFETCH(QString, inFile);
    QFETCH(QString, inTemplate);
    QFETCH(bool, open);
    DesignerFixture f;
    const QString path = f.saveAs(QStringLiteral("close.chm"));
    report::ReportDesigner d(f.report);
    d.show();
    QVERIFY(d.selectObject(QStringLiteral("Memo1")));
    if (change)
      d.findChild<QPlainTextEdit*>(QStringLiteral("EditText"))->setPlainText(QStringLiteral("出货单"));
    ModalAnswer box{QMessageBox::StandardButton(answer)};
    d.findChild<QPushButton*>(QStringLiteral("ButtonClose"))->click();
    QCOMPARE(box.texts(), change ? QStringList{QStringLiteral("报表模板已修改，是否保存？")} : QStringList());
    QCOMPARE(d.isVisible(), open);
    report::Report again;
    QVERIFY(again.loadFromFile(path, false));
    QCOMPARE(again.findObject(QStringLiteral("Memo1"))->text(), inFile);
    QCOMPARE(f.report.findObject(QStringLiteral("Memo1"))->text(), inTemplate);
    if (answer == QMessageBox::Yes)
      QVERIFY(d.findChild<QLabel*>(QStringLiteral("LabelSaved"))->text().contains(QStringLiteral("已保存")));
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
