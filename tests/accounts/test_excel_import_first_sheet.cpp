// Only the first worksheet of a workbook is imported: when it holds no rows to import, the
// import says which worksheet it read and that nothing was imported, and writes nothing.

#include <xlsxwriter.h>

#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include "accounts/ui/frmdrbg.h"
#include "accounts/ui/frmdrexecel.h"
#include "goods/test_entry_fixture.h"
#include "support/modal.h"

using fixture::EntryTab;

namespace {

using Rows = QList<QStringList>;

// A workbook of two named sheets holding these rows from row 1.
QString writeBook(const QString& path, const QString& firstName, const Rows& first, const Rows& second) {
  // workbook_new takes a path in the local 8-bit file encoding, so the QString is converted with
  // encodeName. The lambda adds sheets in call order, so the sheet named firstName becomes the
  // first worksheet of the book.
  lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
  const auto sheet = [wb](const QString& name, const Rows& rows) {
    lxw_worksheet* ws = workbook_add_worksheet(wb, name.toUtf8().constData());
    for (int r = 0; r < rows.size(); ++r)
      for (int c = 0; c < rows[r].size(); ++c)
        worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), rows[r][c].toUtf8().constData(), nullptr);
  };
  sheet(firstName, first);
  // The second sheet always holds a header and two full data rows. An import that read past the
  // first sheet would book them, and the zero counts at the end would fail.
  sheet(QStringLiteral("明细"), second);
  // workbook_close writes the file to disk and frees wb, so the file exists only after this call.
  workbook_close(wb);
  return path;
}

const QStringList kHeader = {"商品大类", "商品名称", "商品规格", "商品编码", "进货数量", "进货单价"};
const QStringList kRow = {"食品", "饼干", "500g", "A1", "5", "10"};

}  // namespace

class TestExcelImportFirstSheet : public QObject {
  Q_OBJECT

 private slots:
  // Each row gives the first sheet's content and the single message box it must produce. One sheet
  // has no cells at all; the other has the header row and nothing under it.
  void firstSheetWithoutRowsIsNamed_data() {
    QTest::addColumn<Rows>("first");
    QTest::addColumn<QString>("said");
    QTest::newRow("empty first sheet")
        << Rows{}
        << QStringLiteral("EXCEL文件中只读取第一个工作表“进货单”，它没有任何内容，没有导入任何记录");
    QTest::newRow("header alone")
        << Rows{kHeader}
        << QStringLiteral(
               "EXCEL文件中只读取第一个工作表“进货单”，它在标题行之后没有数据行，没有导入任何记录");
  }
  void firstSheetWithoutRowsIsNamed() {
    QFETCH(Rows, first);
    QFETCH(QString, said);
    EntryTab f;
    f.openPurchase();
    const QString file =
        writeBook(f.folder.file("two.xlsx"), QStringLiteral("进货单"), first, {kHeader, kRow, kRow});
    bool reportShown = false;
    // The chooser returns the written file instead of showing a file dialog. It is cleared again
    // after the trigger so that later tests get the real dialog.
    TFrmDREXECEL::setFileChooser([file](QWidget*) { return file; });
    // Registered only to notice the report window. The test requires that it never opens, because
    // the import stops before any report is made.
    whenDialogShows<TFrmDRBG>([&](TFrmDRBG* w) {
      reportShown = true;
      w->spSkinButton2->click();
    });
    // Picks the file through the chooser with spSkinButton1, then runs the import with BtDRExc. If
    // the import leaves the window open, spSkinButton11 closes it so that the trigger below can
    // return.
    whenDialogShows<TFrmDREXECEL>([](TFrmDREXECEL* w) {
      w->spSkinButton1->click();
      w->BtDRExc->click();
      if (w->isVisible()) w->spSkinButton11->click();
    });
    ModalAnswer boxes(QMessageBox::Ok);
    // Action 1 of the button's menu opens the import window. Both windows and every message box
    // are handled by the hooks above while this call runs.
    f.frame->purchaseSheet()->Btn_ExcelRK->menu()->actions().at(1)->trigger();
    TFrmDREXECEL::setFileChooser({});
    QCOMPARE(boxes.texts(), QStringList{said});
    QVERIFY(!reportShown);
    // Neither a purchase line in ypRk nor a saved import report in DRBG may exist after the
    // refused import.
    QCOMPARE(f.conn.scalar("SELECT count(*) FROM ypRk").toInt(), 0);
    QCOMPARE(f.conn.scalar("SELECT count(*) FROM DRBG").toInt(), 0);
  }
};

QTEST_MAIN(TestExcelImportFirstSheet)
#include "test_excel_import_first_sheet.moc"
