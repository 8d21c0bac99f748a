// The import and report windows driven from the main window's spreadsheet menus, and the
// list export of the same menus.

#include <xlsxwriter.h>
#include <zip.h>

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "accounts/excel_import.h"
#include "accounts/ui/excel_import_print.h"
#include "accounts/ui/frmdrbg.h"
#include "accounts/ui/frmdrexecel.h"
#include "accounts/ui/partnersheet.h"
#include "goods/test_entry_fixture.h"
#include "platform/grid/dbgrideh.h"
#include "platform/spreadsheet/workbook.h"
#include "platform/spreadsheet/xlsxreader.h"
#include "platform/ui/oleexcel.h"
#include "support/modal.h"

using fixture::EntryTab;

namespace {

// A workbook whose first sheet holds these rows from row 1.
QString writeBook(const QString& path, const QList<QStringList>& rows) {
  lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
  // A null name gives the library's default sheet name, Sheet1, which unreadableCellsAreRefused
  // expects to see in the message.
  lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
  // Empty strings are skipped, so those cells are not written at all. Rows built by typedRow and
  // cellsOf therefore only put cells where they have values.
  for (int r = 0; r < rows.size(); ++r)
    for (int c = 0; c < rows[r].size(); ++c)
      if (!rows[r][c].isEmpty())
        worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), rows[r][c].toUtf8().constData(), nullptr);
  // The package exists on disk only after workbook_close, so editPart and the import must run
  // after this call.
  workbook_close(wb);
  return path;
}

// Replaces `from` by `to` in a part of the package (the first occurrence).
void editPart(const QString& path, const char* part, const QByteArray& from, const QByteArray& to) {
  int err = 0;
  // Flags of 0 open an existing archive for editing in place; nothing is written until zip_close.
  zip_t* z = zip_open(QFile::encodeName(path).constData(), 0, &err);
  QVERIFY(z);
  zip_stat_t st;
  // zip_stat gives the uncompressed size of the part, which sizes the buffer and is the byte count
  // the read must return in full.
  QVERIFY(zip_stat(z, part, 0, &st) == 0);
  QByteArray xml(qsizetype(st.size), Qt::Uninitialized);
  zip_file_t* f = zip_fopen(z, part, 0);
  QVERIFY(f && zip_fread(f, xml.data(), st.size) == zip_int64_t(st.size));
  zip_fclose(f);
  // If the text to replace is missing, the failure message prints the whole part. A failed check
  // returns from this helper only, but the failure is still recorded for the calling test.
  QVERIFY2(xml.contains(from), xml.constData());
  xml.replace(xml.indexOf(from), from.size(), to);
  // With its last argument set to 1, zip_source_buffer frees the buffer itself once the archive is
  // written. The buffer must therefore come from malloc and not belong to the QByteArray.
  auto* copy = static_cast<char*>(malloc(size_t(xml.size())));
  memcpy(copy, xml.constData(), size_t(xml.size()));
  // ZIP_FL_OVERWRITE replaces the existing entry of the same name instead of adding a second one.
  zip_file_add(z, part, zip_source_buffer(z, copy, zip_uint64_t(xml.size()), 1), ZIP_FL_OVERWRITE);
  QVERIFY(zip_close(z) == 0);
}

// A purchase-return header: the quantity and price columns are 退货 instead of 进货, and a 供货商 column
// follows.
const QStringList kReturnHeader = {"商品大类", "商品名称", "商品规格", "商品编码",
                                   "退货数量", "退货单价", "供货商"};

// What runImport saw during one import. Both flags default to true, so a report window that never
// opened, or an import that never ran, cannot pass a test expecting false.
struct ImportRun {
  QString fieldList;
  QString reportMemo;
  bool reportListVisible = true;
  bool importEnabledAfter = true;
  // Texts of every message box answered during the run, in order.
  QStringList boxes;
};

// Opens the import window through `trigger`, chooses `file` and imports it; the window is
// closed with 关闭 when the import leaves it open.
ImportRun runImport(const std::function<void()>& trigger, const QString& file) {
  ImportRun run;
  TFrmDREXECEL::setFileChooser([file](QWidget*) { return file; });
  // Hooks are registered before the trigger because the windows are modal and open inside it. The
  // report window is read first, then closed with spSkinButton2.
  whenDialogShows<TFrmDRBG>([&run](TFrmDRBG* w) {
    run.reportMemo = w->Memo1->toPlainText();
    run.reportListVisible = w->DgDRBB->isVisible();
    w->spSkinButton2->click();
  });
  whenDialogShows<TFrmDREXECEL>([&run](TFrmDREXECEL* w) {
    // The field list is read before a file is chosen; it lists the columns the window expects.
    run.fieldList = w->DRMEMO->toPlainText();
    w->spSkinButton1->click();
    w->BtDRExc->click();
    // Read after the import, so a run that cancels can show the button disabled.
    run.importEnabledAfter = w->BtDRExc->isEnabled();
    if (w->isVisible()) w->spSkinButton11->click();
  });
  ModalAnswer boxes(QMessageBox::Ok);
  trigger();
  // Read after the trigger returns, when both modal windows have closed.
  run.boxes = boxes.texts();
  TFrmDREXECEL::setFileChooser({});
  return run;
}

// The rows of the sample sheet that EXCEL参考样式 writes in the window `trigger` opens.
QList<spreadsheet::SheetRow> sampleSheet(const std::function<void()>& trigger) {
  // The sample is exported into this temporary folder. The opener hook reports success without
  // opening the file anywhere.
  QTemporaryDir exports;
  spreadsheet::TOLEExcel::setExportFolder(exports.path());
  spreadsheet::TOLEExcel::setOpener([](const QUrl&) { return true; });
  whenDialogShows<TFrmDREXECEL>([](TFrmDREXECEL* w) {
    // EXCELDEMO writes the sample sheet; spSkinButton11 then closes the window without importing.
    w->EXCELDEMO->click();
    w->spSkinButton11->click();
  });
  trigger();
  spreadsheet::TOLEExcel::setExportFolder({});
  spreadsheet::TOLEExcel::setOpener({});
  QList<spreadsheet::SheetRow> rows;
  const QStringList files = QDir(exports.path()).entryList(QDir::Files);
  // Exactly one written file is expected. Otherwise an empty list comes back, which the callers'
  // size checks reject.
  if (files.size() != 1) return rows;
  auto book = spreadsheet::Workbook::open(exports.filePath(files.first()));
  // A book that fails to open is null, so the loop adds nothing. nextRow refills r on each pass
  // until the sheet ends.
  for (spreadsheet::SheetRow r; book && book->nextRow(r);) rows << r;
  return rows;
}

// The sheet's rows as cells from row 1 (rows it skips are empty).
QList<QStringList> cellsOf(const QList<spreadsheet::SheetRow>& rows) {
  QList<QStringList> out;
  for (const spreadsheet::SheetRow& r : rows) {
    while (out.size() < r.number - 1) out << QStringList();
    out << r.cells;
  }
  return out;
}

// A row with `values` under the columns of the header row `header`.
QStringList typedRow(const QStringList& header, const QHash<QString, QString>& values) {
  // Starts with one empty string per header column. Every key passed in must be a title in header,
  // since its column index sets the position.
  QStringList row(header.size());
  for (auto v = values.begin(); v != values.end(); ++v) row[header.indexOf(v.key())] = v.value();
  return row;
}

}  // namespace

class TestExcelImportWindow : public QObject {
  Q_OBJECT
 private slots:
  void purchaseReturnThroughMenu() {
    EntryTab f;
    f.start();
    // MenuItem2 switches the purchase sheet to mode 2, the return mode this test imports in.
    f.frame->menuItem("MenuItem2")->trigger();
    QCOMPARE(f.frame->purchaseSheet()->FPurchaseMode, 2);
    QVERIFY(f.frame->purchaseSheet()->Btn_ExcelRK->menu() == f.frame->purchaseSheet()->widgets().excelMenu);
    const QString file = writeBook(f.folder.file("th.xlsx"),
                                   {kReturnHeader, {"食品", "饼干", "500g", "A1", "5", "10", "老王"}});
    const ImportRun run =
        runImport([&] { f.frame->purchaseSheet()->findChild<QAction*>("MenuDREXECEL")->trigger(); }, file);
    // The field list marks the two return columns as required with (*).
    QVERIFY(run.fieldList.contains(QStringLiteral("退货数量(*),退货单价(*)")));
    QCOMPARE(run.boxes, QStringList{QStringLiteral("导入完成")});
    QVERIFY(!run.reportListVisible);
    QVERIFY(run.reportMemo.contains(QStringLiteral("文件,成功1条,失败0条.")));
    // A return of 5 at 10 is stored as negative quantity and total: -5, -50, all of it paid,
    // nothing owing.
    QCOMPARE(f.conn.scalar("SELECT 入库数量 || '/' || 合计 || '/' || 已付金额 || '/' || 欠款金额 FROM ypRk")
                 .toString(),
             QStringLiteral("-5.0/-50.0/-50.0/0.0"));
    // The list was reloaded.
    QCOMPARE(f.frame->purchaseSheet()->ADOQ.recordCount(), 1);
  }

  void cancelledImportKeepsWindowOpen() {
    EntryTab f;
    f.openPurchase();
    const QString file = writeBook(f.folder.file("bad.xlsx"),
                                   {{"商品大类", "商品名称", "商品规格", "商品编码", "进货数量", "进货单价"},
                                    {"食品", "饼干", "500g", "A1", "5", "10"},
                                    {"食品", "饼干", "500g", "", "5", "10"}});
    bool accepted = true;
    const ImportRun run =
        runImport([&] { f.frame->purchaseSheet()->Btn_ExcelRK->menu()->actions().at(1)->trigger(); }, file);
    // The window instance stays not accepted after a cancelled import, and its import button is
    // disabled.
    accepted = FrmDREXECEL->result() == QDialog::Accepted;
    QVERIFY(!accepted);
    QVERIFY(!run.importEnabledAfter);
    QCOMPARE(
        run.boxes,
        QStringList{QStringLiteral("检测到EXCEL第3行记录商品编码为空,导入取消,请在EXCEL中输入好后再导入;")});
    // A report window still opens and gives the same reason.
    QVERIFY(run.reportMemo.contains(QStringLiteral("导入不成功原因: EXCEL第3行记录商品编码为空")));
    QCOMPARE(f.conn.scalar("SELECT count(*) FROM ypRk").toInt(), 0);
  }

  // A cell the reader cannot read is refused with the file, sheet, row and column
  // named; nothing is imported (never a '未知' class or a quantity of 0 in its place).
  void unreadableCellsAreRefused_data() {
    // Despite its name, the column holds either an A2 cell or an E2 cell.
    QTest::addColumn<QByteArray>("cellA2");  // the XML of cell A2 (商品大类) or E2 (进货数量)
    QTest::addColumn<QString>("where");
    const QString a2 = QStringLiteral("第2行第1列（单元格A2）"),
                  e2 = QStringLiteral("第2行第5列（单元格E2）");
    // The shared-string indices are out of range, negative, beyond a 32-bit int, not a number, or
    // empty.
    for (const char* index : {"999999", "-1", "2147483648", "abc", ""})
      QTest::newRow(qPrintable(QStringLiteral("shared string %1").arg(index)))
          << QByteArray("<c r=\"A2\" t=\"s\"><v>") + index + "</v></c>" << a2;
    // These values are hex, subnormal, overflowing, NaN, or followed by letters, so none is a
    // plain decimal the reader can take as a quantity.
    for (const char* number : {"0x10", "5e-324", "1e999", "nan", "12abc"})
      QTest::newRow(qPrintable(QStringLiteral("number %1").arg(number)))
          << QByteArray("<c r=\"E2\"><v>") + number + "</v></c>" << e2;
  }
  void unreadableCellsAreRefused() {
    QFETCH(QByteArray, cellA2);
    QFETCH(QString, where);
    EntryTab f;
    f.openPurchase();
    const QString file = writeBook(f.folder.file("bad.xlsx"),
                                   {{"商品大类", "商品名称", "商品规格", "商品编码", "进货数量", "进货单价"},
                                    {"食品", "饼干", "500g", "A1", "5", "10"}});
    // The library numbers shared strings in the order they are first written: six header strings,
    // then 食品 as 6 and 5 as 10. The replacement drops t="s" for E2, so its <v> is read as a
    // number.
    const QByteArray cell = cellA2.startsWith("<c r=\"A2\"") ? "<c r=\"A2\" t=\"s\"><v>6</v></c>"
                                                             : "<c r=\"E2\" t=\"s\"><v>10</v></c>";
    editPart(file, "xl/worksheets/sheet1.xml", cell, cellA2);
    // The import stops before any row: no report window follows.
    TFrmDREXECEL::setFileChooser([file](QWidget*) { return file; });
    whenDialogShows<TFrmDREXECEL>([](TFrmDREXECEL* w) {
      w->spSkinButton1->click();
      w->BtDRExc->click();
      if (w->isVisible()) w->spSkinButton11->click();
    });
    ModalAnswer boxes(QMessageBox::Ok);
    f.frame->purchaseSheet()->Btn_ExcelRK->menu()->actions().at(1)->trigger();
    TFrmDREXECEL::setFileChooser({});
    // Exactly one message box, naming the file, the default sheet name and the cell in rows and
    // columns.
    QCOMPARE(boxes.count(), 1);
    const QString said = boxes.text();
    QVERIFY2(said.contains(QStringLiteral("bad.xlsx")) && said.contains(QStringLiteral("Sheet1")) &&
                 said.contains(where),
             qPrintable(said));
    QCOMPARE(f.conn.scalar("SELECT count(*) FROM ypRk").toInt(), 0);
  }

  void partnersImportedAndListed() {
    EntryTab f;
    f.start();
    // SBKhgl brings the partner tab spSkinTabSheet7 to the front, where the KhglExcelImport item
    // works.
    f.frame->SBKhgl->click();
    QCOMPARE(f.frame->pagecontrol_xz->currentWidget(), f.frame->spSkinTabSheet7);
    // The apostrophe in the short name must be stored unchanged, so the row exercises quoting in
    // the insert.
    const QString file = writeBook(f.folder.file("kh.xlsx"), {{"客户简称", "主联系人"}, {"甲'公司", "张三"}});
    const ImportRun run = runImport([&] { f.frame->menuItem("KhglExcelImport")->trigger(); }, file);
    QCOMPARE(run.boxes, QStringList{QStringLiteral("导入完成")});
    // The partner imported from this sheet is stored with Peotype 1.
    QCOMPARE(f.conn.scalar("SELECT Peocode || '/' || Peotype FROM KhGHS").toString(),
             QStringLiteral("甲'公司/1"));
    QCOMPARE(f.frame->partnerSheet()->ADOQ.recordCount(), 1);
  }

  void rightsRefuse_data() {
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("item");
    QTest::newRow("import") << "DRexcelright"
                            << "MenuDREXECEL";
    QTest::newRow("export") << "DCexcelright"
                            << "MenuDCEXECEL";
  }
  void rightsRefuse() {
    QFETCH(QString, right);
    QFETCH(QString, item);
    EntryTab f;
    // User li gets rkright and the single right named in the data row, then opens the purchase
    // sheet as li.
    f.addUser("li", QStringLiteral("李四"), {"rkright", right});
    f.openPurchase("li");
    QTemporaryDir exports;
    spreadsheet::TOLEExcel::setExportFolder(exports.path());
    ModalAnswer box(QMessageBox::Ok);
    f.frame->purchaseSheet()->findChild<QAction*>(item)->trigger();
    // The item is refused with one 提示 box. No export file appears in the folder, so nothing was
    // written.
    QCOMPARE(box.texts(), QStringList{QStringLiteral("对不起，您无此权限")});
    QCOMPARE(box.captions(), QStringList{QStringLiteral("提示")});
    QVERIFY(QDir(exports.path()).entryList(QDir::Files).isEmpty());
    spreadsheet::TOLEExcel::setExportFolder({});
  }

  void buttonClickExportsTheList() {
    EntryTab f;
    // The line is dated today, which puts it in the list the button exports.
    f.conn.execute("INSERT INTO ypRk (商品编码, 入库数量, 入库日期) VALUES ('X9', 2, date('now'))");
    f.openPurchase();
    QTemporaryDir exports;
    spreadsheet::TOLEExcel::setExportFolder(exports.path());
    spreadsheet::TOLEExcel::setOpener([](const QUrl&) { return true; });
    // A plain click on the menu button, rather than a menu action, exports the purchase list.
    f.frame->purchaseSheet()->Btn_ExcelRK->click();
    const QStringList files = QDir(exports.path()).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    spreadsheet::XlsxReader book;
    QVERIFY(book.open(exports.filePath(files.first())));
    // Cell (1, 2) of the export holds the grid's title.
    QCOMPARE(book.text(1, 2), f.frame->purchaseSheet()->GPCG->title());
    bool found = false;
    // The seeded code X9 may be in any cell, so every cell of the sheet is scanned.
    for (int r = 1; r <= book.rowCount(); ++r)
      for (int c = 1; c <= book.columnCount(); ++c) found = found || book.text(r, c) == QLatin1String("X9");
    QVERIFY(found);
    spreadsheet::TOLEExcel::setExportFolder({});
    spreadsheet::TOLEExcel::setOpener({});
  }

  // The sample sheet of 采购进货 is a sheet the import takes: its header row is found.
  void sampleSheetIsAccepted() {
    EntryTab f;
    f.conn.execute(
        "INSERT INTO ypRk (商品编码, 入库数量, 入库单价, 入库日期) VALUES ('S1', 2, 3, '2024-01-01')");
    f.openPurchase();
    const QList<spreadsheet::SheetRow> rows =
        sampleSheet([&] { f.frame->purchaseSheet()->findChild<QAction*>("MenuDREXECEL")->trigger(); });
    QVERIFY(!rows.isEmpty());
    // The sample starts at row 1, with the title in column 2.
    QCOMPARE(rows.first().number, 1);
    QCOMPARE(rows.first().text(2), QStringLiteral("采购进货"));
    // The purchase template is parsed against the open database and matched to the sample rows.
    // The header must precede data starting at row 3 or later, and 15 titles must match exactly.
    const auto t = excelimport::parseTemplate(f.conn, excelimport::purchaseTemplate(false));
    const excelimport::Header header = excelimport::findHeader(rows, *t);
    QVERIFY(header.dataStart >= 3);
    QCOMPARE(header.exactMatches, 15);
    // The data row is looked up by its number, since SheetRow numbers can skip.
    const auto data = std::find_if(rows.begin(), rows.end(), [&](const spreadsheet::SheetRow& r) {
      return r.number == header.dataStart;
    });
    QVERIFY(data != rows.end());
    QCOMPARE(data->text(4), QStringLiteral("S1"));
  }

  // 选择 opens the file dialog in the folder EXCEL参考样式 writes the sample to, wherever
  // the program was started from.
  void fileDialogStartsWhereTheSampleIs() {
    EntryTab f;
    f.openPurchase();
    QTemporaryDir exports, elsewhere;
    spreadsheet::TOLEExcel::setExportFolder(exports.path());
    const QString started = QDir::currentPath();
    // The working folder moves to an unrelated temporary folder, so a dialog that opened relative
    // to it would show the wrong path.
    QDir::setCurrent(elsewhere.path());
    QString shown;
    whenDialogShows<TFrmDREXECEL>([&shown](TFrmDREXECEL* w) {
      // The file dialog hook is registered inside the window hook, before 选择 (spSkinButton1) opens
      // the dialog. No chooser is set, so the real dialog shows, and rejecting it leaves no file
      // chosen.
      whenDialogShows<QFileDialog>([&shown](QFileDialog* d) {
        shown = d->directory().absolutePath();
        d->reject();
      });
      w->spSkinButton1->click();
      w->spSkinButton11->click();
    });
    f.frame->purchaseSheet()->findChild<QAction*>("MenuDREXECEL")->trigger();
    // The working folder and export folder are restored before the comparison, so a failing
    // compare leaves neither changed for later tests.
    QDir::setCurrent(started);
    spreadsheet::TOLEExcel::setExportFolder({});
    QCOMPARE(shown, QDir(exports.path()).absolutePath());
  }

  // The user types rows under the sample's example row and imports the sheet: only the
  // typed rows are booked. On the customer sheet the example is a customer.
  void sampleSheetBooksOnlyTypedRows_data() {
    QTest::addColumn<bool>("partners");
    QTest::newRow("purchases") << false;
    QTest::newRow("customers") << true;
  }
  void sampleSheetBooksOnlyTypedRows() {
    QFETCH(bool, partners);
    EntryTab f;
    // The seeded line S1 becomes the sample's example row. The partners 老供 and 老客 are stored with
    // Peotype 2 and 1.
    f.conn.execute(
        "INSERT INTO ypRk (商品大类, 商品名称, 商品规格, 商品编码, 入库数量, 入库单价, 合计, 已付金额, "
        "欠款金额, 供货商, 入库日期) VALUES ('食品', '饼干', '500g', 'S1', 2, 3, 6, 0, 6, '老供', "
        "'2024-01-01')");
    f.conn.execute("INSERT INTO KhGHS (Peocode, Peotype) VALUES ('老供', '2'), ('老客', '1')");
    std::function<void()> trigger;
    if (partners) {
      f.start();
      f.frame->SBKhgl->click();
      trigger = [&] { f.frame->menuItem("KhglExcelImport")->trigger(); };
    } else {
      f.openPurchase();
      trigger = [&] { f.frame->purchaseSheet()->findChild<QAction*>("MenuDREXECEL")->trigger(); };
    }
    QList<QStringList> rows = cellsOf(sampleSheet(trigger));
    // The title, the column titles, the example row: the last two at the end.
    QVERIFY(rows.size() >= 3);
    // The column titles are the second-to-last row of the sample and the example row is the last.
    const QStringList header = rows[rows.size() - 2];
    const QStringList example = rows.last();
    // The example row carries sampleRowMark in the column titled sampleNoteTitle; the import uses
    // that mark to pass it by.
    QCOMPARE(example.value(header.indexOf(excelimport::sampleNoteTitle())), excelimport::sampleRowMark());
    if (partners) {
      QCOMPARE(example.value(header.indexOf(QStringLiteral("客户简称"))), QStringLiteral("老客"));
      // Typed rows go after the example row, which stays untouched in the file.
      rows << typedRow(header, {{"客户简称", "新客"}, {"主联系人", "张三"}})
           << typedRow(header, {{"客户简称", "又一客"}});
    } else {
      QCOMPARE(example.value(header.indexOf(QStringLiteral("商品编码"))), QStringLiteral("S1"));
      for (const char* code : {"T1", "T2"})
        rows << typedRow(header, {{"商品大类", "食品"},
                                  {"商品名称", "面包"},
                                  {"商品规格", "1个"},
                                  {"商品编码", code},
                                  {"进货数量", "5"},
                                  {"进货单价", "2"},
                                  {"供货商", "老供"}});
    }
    const QString file = writeBook(f.folder.file("typed.xlsx"), rows);
    const ImportRun run = runImport(trigger, file);
    QCOMPARE(run.boxes, QStringList{QStringLiteral("导入完成")});
    // Only the two typed rows succeed; the untouched example row is neither booked nor counted as
    // a failure.
    QVERIFY2(run.reportMemo.contains(QStringLiteral("文件,成功2条,失败0条.")), qPrintable(run.reportMemo));
    if (partners) {
      QCOMPARE(f.conn
                   .scalar("SELECT group_concat(Peocode || '/' || Peotype, ',') FROM "
                           "(SELECT * FROM KhGHS ORDER BY Peocode)")
                   .toString(),
               QStringLiteral("又一客/1,新客/1,老供/2,老客/1"));
    } else {
      // S1 appears once with its seeded quantity of 2, so the example row was not booked again. T1
      // and T2 each have 5.
      QCOMPARE(f.conn
                   .scalar("SELECT group_concat(商品编码 || '/' || 入库数量, ',') FROM "
                           "(SELECT * FROM ypRk ORDER BY 商品编码)")
                   .toString(),
               QStringLiteral("S1/2.0,T1/5.0,T2/5.0"));
    }
  }

  // The sample's example row typed over with a real line, or filled down to make more rows:
  // the mark and its check code go along, the values change, and every such row is
  // imported. Only the untouched example is passed by, and the report says so.
  void sampleRowsTypedOverOrFilledDown_data() {
    QTest::addColumn<QString>("use");
    QTest::addColumn<QString>("stored");  // code/quantity of the stored lines
    QTest::addColumn<QString>("report");
    QTest::newRow("typed over, one more typed")
        << "over"
        << "S1/2.0,T1/5.0,T2/5.0" << QStringLiteral("文件,成功2条,失败0条.\n");
    QTest::newRow("filled down") << "down"
                                 << "S1/2.0,S2/5.0,S3/5.0"
                                 << QStringLiteral("文件,成功2条,失败0条.未改动的示例行1条未导入.");
  }
  void sampleRowsTypedOverOrFilledDown() {
    QFETCH(QString, use);
    QFETCH(QString, stored);
    QFETCH(QString, report);
    EntryTab f;
    f.conn.execute(
        "INSERT INTO ypRk (商品大类, 商品名称, 商品规格, 商品编码, 入库数量, 入库单价, 合计, 已付金额, "
        "欠款金额, 供货商, 入库日期) VALUES ('食品', '饼干', '500g', 'S1', 2, 3, 6, 0, 6, '老供', "
        "'2024-01-01')");
    f.openPurchase();
    const auto trigger = [&] { f.frame->purchaseSheet()->findChild<QAction*>("MenuDREXECEL")->trigger(); };
    QList<QStringList> rows = cellsOf(sampleSheet(trigger));
    QVERIFY(rows.size() >= 3);
    const QStringList header = rows[rows.size() - 2];
    const QStringList example = rows.last();
    // The example row also carries a check code, which the copies below keep.
    QVERIFY(!example.value(header.indexOf(excelimport::sampleCheckTitle())).isEmpty());
    // Copies the example row with its mark and check code, changing only the code and the
    // quantity.
    const auto changed = [&](const QString& code) {
      QStringList row = example;
      row[header.indexOf(QStringLiteral("商品编码"))] = code;
      row[header.indexOf(QStringLiteral("进货数量"))] = QStringLiteral("5");
      return row;
    };
    if (use == QLatin1String("over")) {
      // The example itself is typed over as T1, and one typed row T2 follows. The report has no
      // note about an example row.
      rows.last() = changed(QStringLiteral("T1"));
      rows << typedRow(header, {{"商品大类", "食品"},
                                {"商品名称", "面包"},
                                {"商品规格", "1个"},
                                {"商品编码", "T2"},
                                {"进货数量", "5"},
                                {"进货单价", "2"},
                                {"供货商", "老供"}});
    } else {
      // The untouched example stays, and two changed copies follow it. The report adds that one
      // untouched example row was not imported.
      rows << changed(QStringLiteral("S2")) << changed(QStringLiteral("S3"));
    }
    const ImportRun run = runImport(trigger, writeBook(f.folder.file("used.xlsx"), rows));
    QCOMPARE(run.boxes, QStringList{QStringLiteral("导入完成")});
    QVERIFY2(run.reportMemo.contains(report), qPrintable(run.reportMemo));
    QCOMPARE(f.conn
                 .scalar("SELECT group_concat(商品编码 || '/' || 入库数量, ',') FROM "
                         "(SELECT * FROM ypRk ORDER BY 商品编码)")
                 .toString(),
             stored);
  }

  void reportWindowDeletesAndPrints() {
    EntryTab f;
    // Two reports; the memo shows the one with the later 导入日期, laid out with its fail details.
    f.conn.execute(
        "INSERT INTO DRBG (导入日期, 导入报告, 未知详情, 失败详情) VALUES "
        "('2024-01-01 08:00:00', '旧报告', '', ''), ('2024-02-01 08:00:00', '新报告', '', '详情')");
    TFrmDRBG w(f.conn);
    w.FormShow();
    QCOMPARE(w.Memo1->toPlainText(),
             QStringLiteral("导入时间:2024-02-01 08:00:00\n新报告\n\n\n失败记录原因:详情"));
    std::vector<importreport::PrintedText> printed;
    // The hook captures the texts sent to print. Returning false makes printing fail, which brings
    // up the printer box.
    importreport::setPrintHook([&](const std::vector<importreport::PrintedText>& t) {
      printed = t;
      return false;
    });
    {
      ModalAnswer failure(QMessageBox::Ok);
      w.btxfprint->click();
      // The hook is cleared inside the scope, before the comparison, so a failure leaves no hook
      // set.
      importreport::setPrintHook({});
      QCOMPARE(failure.texts(), QStringList{QStringLiteral("打印失败，请检查打印机！")});
    }
    // Five printed texts: the last is the fail details, and the third is placed at y 80.
    QCOMPARE(printed.size(), size_t(5));
    QCOMPARE(printed[4].text, QStringLiteral("失败记录原因:详情"));
    QCOMPARE(printed[2].y, 80);

    // Yes confirms the delete and Ok dismisses the success box.
    ModalAnswer answers(std::vector<QMessageBox::StandardButton>{QMessageBox::Yes, QMessageBox::Ok});
    w.Btdel->click();
    QCOMPARE(answers.texts(),
             (QStringList{QStringLiteral("您确定要删除这条记录吗？！"), QStringLiteral("删除记录成功！")}));
    // The shown newer report is deleted; the older one remains and then fills the memo.
    QCOMPARE(f.conn.scalar("SELECT 导入报告 FROM DRBG").toString(), QStringLiteral("旧报告"));
    QVERIFY(w.Memo1->toPlainText().contains(QStringLiteral("旧报告")));
  }

  // The report shown in the memo is the one deleted, not a row the keyboard moved to.
  void reportWindowDeletesTheShownReport() {
    EntryTab f;
    f.conn.execute(
        "INSERT INTO DRBG (导入日期, 导入报告, 未知详情, 失败详情) VALUES "
        "('2024-01-01 08:00:00', '旧报告', '', ''), ('2024-02-01 08:00:00', '新报告', '', '')");
    TFrmDRBG w(f.conn);
    // The window is shown so that the key press reaches the grid.
    w.show();
    w.FormShow();
    QVERIFY(w.Memo1->toPlainText().contains(QStringLiteral("新报告")));
    w.DgDRBB->setFocus();
    w.DgDRBB->setCurrentIndex(
        w.DgDRBB->model()->index(0, w.DgDRBB->columns()->indexOf(QStringLiteral("导入报告"))));
    // Down moves the grid's current row from 0 to 1, while the memo still shows 新报告.
    QTest::keyClick(w.DgDRBB, Qt::Key_Down);
    QCOMPARE(w.DgDRBB->currentIndex().row(), 1);
    ModalAnswer answers(std::vector<QMessageBox::StandardButton>{QMessageBox::Yes, QMessageBox::Ok});
    w.Btdel->click();
    // Only 旧报告 remains, so the delete followed the memo and not the moved grid row.
    QCOMPARE(f.conn.textColumn("SELECT 导入报告 FROM DRBG"), QStringList{QStringLiteral("旧报告")});
  }
};

QTEST_MAIN(TestExcelImportWindow)
#include "test_excel_import_window.moc"
