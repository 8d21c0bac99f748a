// Spreadsheet export of a query and of a grid, read back from the written workbook: the
// cell layout of title, header, column titles, data and footer; text codes, yes/no
// words, typed grid values; the silent start and the reported write failure.

#include <QDir>
#include <QFile>
#include <QtTest>

#include "core/programfolder.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/grid/dbgrideh.h"
#include "platform/progress.h"
#include "platform/spreadsheet/xlsxreader.h"
#include "platform/ui/oleexcel.h"
#include "support/listdatabase.h"

using spreadsheet::TOLEExcel;
using spreadsheet::XlsxCell;
using spreadsheet::XlsxReader;

namespace {

// The id column comes first so the tests can check that a query export leaves it out while a grid
// shows it unless the column is hidden.
const QString kSql =
    QStringLiteral("select id, 商品编码, 商品名称, 入库数量, 入库日期, 是否还款, 备注 from ypRk order by id");

// Three goods lines in a fresh database; exports go to the folder's "export", and what
// would be opened for the user is recorded.
struct ExportFixture : QueryOnEmptyDatabase {
  // URLs handed to the opener in place of launching a desktop program; tests check it to see
  // whether, and how often, a workbook would have been shown.
  QList<QUrl> opened;

  // The rows cover a code with leading zeros, a code that is only "0", a negative quantity, a date
  // with and without a time, a null date and a null remark, so each kind of cell gets written.
  ExportFixture() {
    conn.execute(
        QStringLiteral("create table ypRk (id counter, 商品编码 varchar(20), 商品名称 varchar(20), "
                       "入库数量 FLOAT, 入库日期 datetime, 是否还款 bit, 备注 memo)"));
    const QList<QVariantList> rows = {{"00123", "茶杯", 2.5, "2024-05-06", 1, "0007"},
                                      {"A-9", "饭碗", -1, "2024-12-31 08:30:00", 0, QVariant()},
                                      {"0", "汤勺", 1200, QVariant(), 0, "说明"}};
    for (const QVariantList& r : rows)
      conn.execute(QStringLiteral("insert into ypRk (商品编码, 商品名称, 入库数量, 入库日期, 是否还款, 备注) "
                                  "values (?,?,?,?,?,?)"),
                   r);
    query.open(kSql);
    // The export folder and the opener are static settings shared by every exporter in the
    // process; the destructor empties both so one test's folder or recorder never reaches the
    // next.
    TOLEExcel::setExportFolder(folder.file(QStringLiteral("export")));
    TOLEExcel::setOpener([this](const QUrl& url) {
      opened << url;
      return true;
    });
  }
  ~ExportFixture() {
    TOLEExcel::setOpener({});
    TOLEExcel::setExportFolder({});
  }

  // A workbook that fails to open only gives a warning and an empty reader, so the checks that
  // follow fail on visible values instead of stopping here.
  XlsxReader read(const TOLEExcel& excel) {
    XlsxReader book;
    if (!book.open(excel.workbookPath())) qWarning() << book.errorString();
    return book;
  }
  // Reads columns 1 to columnCount of row r as text, with an empty string for each blank cell.
  // That is why a short row still yields as many entries as the widest row of the sheet.
  static QStringList row(const XlsxReader& book, int r) {
    QStringList out;
    for (int c = 1; c <= book.columnCount(); ++c) out << book.text(r, c);
    return out;
  }

  // Every cell of the first worksheet with its kind and number format, then the width
  // and format of each column: what a user would see of the workbook.
  static QStringList dump(const XlsxReader& book) {
    // Indexed by int(cell.type), so this list has to keep the order of XlsxCell::Type's
    // enumerators.
    static const char* kinds[] = {"empty", "text", "number", "boolean", "error"};
    QStringList out;
    for (int r = 1; r <= book.rowCount(); ++r)
      for (int c = 1; c <= book.columnCount(); ++c) {
        const XlsxCell cell = book.cell(r, c);
        // Only empty cells in the General format are skipped. An empty cell still carrying the
        // text format "@" is kept, and this is how "8,6 empty [@]" shows that a null remark was
        // written as a text cell.
        if (cell.isEmpty() && cell.numberFormat == QLatin1String("General")) continue;
        out << QStringLiteral("%1,%2 %3 %4 [%5]")
                   .arg(r)
                   .arg(c)
                   .arg(QLatin1String(kinds[int(cell.type)]), book.text(r, c), cell.numberFormat);
      }
    // One column past columnCount is listed, so the references also fix that nothing is set after
    // the last used column (col 7, width 0).
    for (int c = 1; c <= book.columnCount() + 1; ++c)
      out << QStringLiteral("col %1 width %2 [%3]").arg(c).arg(book.columnWidth(c)).arg(book.columnFormat(c));
    return out;
  }
};

// Written by the exporter as it was before it streamed its rows.
const QStringList kQueryReference = {
    QStringLiteral("1,2 text 商品清单 [General]"),
    QStringLiteral("2,2 text 第二行 [General]"),
    QStringLiteral("3,1 text 左一 [General]"),
    QStringLiteral("3,5 text 右一 [General]"),
    QStringLiteral("4,1 text 左二 [General]"),
    QStringLiteral("6,1 text 商品编码 [General]"),
    QStringLiteral("6,2 text 商品名称 [General]"),
    QStringLiteral("6,3 text 入库数量 [General]"),
    QStringLiteral("6,4 text 入库日期 [General]"),
    QStringLiteral("6,5 text 是否还款 [General]"),
    QStringLiteral("6,6 text 备注 [General]"),
    QStringLiteral("7,1 text 00123 [@]"),
    QStringLiteral("7,2 text 茶杯 [General]"),
    QStringLiteral("7,3 number 2.5 [General]"),
    QStringLiteral("7,4 text 2024-05-06 [@]"),
    QStringLiteral("7,5 text 是 [General]"),
    QStringLiteral("7,6 text 0007 [@]"),
    QStringLiteral("8,1 text A-9 [@]"),
    QStringLiteral("8,2 text 饭碗 [General]"),
    QStringLiteral("8,3 number -1 [General]"),
    QStringLiteral("8,4 text 2024-12-31 08:30:00 [@]"),
    QStringLiteral("8,5 text 否 [General]"),
    QStringLiteral("8,6 empty  [@]"),
    QStringLiteral("9,1 text 0 [@]"),
    QStringLiteral("9,2 text 汤勺 [General]"),
    QStringLiteral("9,3 number 1200 [General]"),
    QStringLiteral("9,4 empty  [@]"),
    QStringLiteral("9,5 text 否 [General]"),
    QStringLiteral("9,6 text 说明 [@]"),
    QStringLiteral("10,1 text 脚左 [General]"),
    QStringLiteral("10,3 text 脚中一 [General]"),
    QStringLiteral("11,3 text 脚中二 [General]"),
    QStringLiteral("col 1 width 10.7109 [General]"),
    QStringLiteral("col 2 width 10.7109 [General]"),
    QStringLiteral("col 3 width 10.7109 [General]"),
    QStringLiteral("col 4 width 21.7109 [@]"),
    QStringLiteral("col 5 width 10.7109 [General]"),
    QStringLiteral("col 6 width 8.71094 [General]"),
    QStringLiteral("col 7 width 0 [General]"),
};
// Compared with the query reference, the grid writes dates as serial numbers with a date format:
// 45418 is 2024-05-06, and 45657.3541666667 is 2024-12-31 plus 8.5/24 of a day for 08:30. Yes/no
// become booleans, names become text, a null date has no cell at all (no 9,4), and column 4 is not
// text-formatted.
const QStringList kGridReference = {
    QStringLiteral("1,2 text 商品清单 [General]"),
    QStringLiteral("2,2 text 第二行 [General]"),
    QStringLiteral("3,1 text 左一 [General]"),
    QStringLiteral("3,5 text 右一 [General]"),
    QStringLiteral("4,1 text 左二 [General]"),
    QStringLiteral("6,1 text 商品编码 [General]"),
    QStringLiteral("6,2 text 商品名称 [General]"),
    QStringLiteral("6,3 text 数量 [General]"),
    QStringLiteral("6,4 text 入库日期 [General]"),
    QStringLiteral("6,5 text 是否还款 [General]"),
    QStringLiteral("6,6 text 备注 [General]"),
    QStringLiteral("7,1 text 00123 [@]"),
    QStringLiteral("7,2 text 茶杯 [@]"),
    QStringLiteral("7,3 number 2.5 [General]"),
    QStringLiteral("7,4 number 45418 [yyyy-mm-dd]"),
    QStringLiteral("7,5 boolean TRUE [General]"),
    QStringLiteral("7,6 text 0007 [@]"),
    QStringLiteral("8,1 text A-9 [@]"),
    QStringLiteral("8,2 text 饭碗 [@]"),
    QStringLiteral("8,3 number -1 [General]"),
    QStringLiteral("8,4 number 45657.3541666667 [yyyy-mm-dd hh:mm:ss]"),
    QStringLiteral("8,5 boolean FALSE [General]"),
    QStringLiteral("8,6 empty  [@]"),
    QStringLiteral("9,1 text 0 [@]"),
    QStringLiteral("9,2 text 汤勺 [@]"),
    QStringLiteral("9,3 number 1200 [General]"),
    QStringLiteral("9,5 boolean FALSE [General]"),
    QStringLiteral("9,6 text 说明 [@]"),
    QStringLiteral("10,1 text 脚左 [General]"),
    QStringLiteral("10,3 text 脚中一 [General]"),
    QStringLiteral("11,3 text 脚中二 [General]"),
    QStringLiteral("col 1 width 10.7109 [General]"),
    QStringLiteral("col 2 width 10.7109 [General]"),
    QStringLiteral("col 3 width 8.71094 [General]"),
    QStringLiteral("col 4 width 21.7109 [General]"),
    QStringLiteral("col 5 width 10.7109 [General]"),
    QStringLiteral("col 6 width 8.71094 [General]"),
    QStringLiteral("col 7 width 0 [General]"),
};

}  // namespace

class TestSpreadsheetExport : public QObject {
  Q_OBJECT
 private slots:
  // The one-line title takes row 1, column 2. The header's left, center and right lines go to
  // columns 1, 3 and 5, one line per row, so three right lines make the header rows 2 to 4. Row 5
  // stays empty before the column titles in row 6.
  void queryExportLayout() {
    ExportFixture f;
    TOLEExcel excel;
    excel.StartExcel();
    QVERIFY(excel.isStarted());
    // StartExcel already creates the workbook file in the fixture's export folder, before any
    // export has run.
    QVERIFY(QFileInfo(excel.workbookPath()).absolutePath().startsWith(f.folder.path()));
    excel.setVisible(true);
    excel.Title = {QStringLiteral("商品清单")};
    excel.PageHeader.LeftText = {QStringLiteral("L1"), QStringLiteral("L2")};
    excel.PageHeader.CenterText = {QStringLiteral("C1")};
    excel.PageHeader.RightText = {QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R3")};
    excel.PageFooter.CenterText = {QStringLiteral("F1")};
    QVERIFY(excel.ExportDataSet(f.query));
    // Because setVisible(true) came before the export, the finished workbook is handed to the
    // opener once, as a local-file URL.
    QCOMPARE(f.opened, QList<QUrl>{QUrl::fromLocalFile(excel.workbookPath())});

    XlsxReader book = f.read(excel);
    QCOMPARE(book.text(1, 2), QStringLiteral("商品清单"));
    QCOMPARE(ExportFixture::row(book, 2), (QStringList{"L1", "", "C1", "", "R1", ""}));
    QCOMPARE(ExportFixture::row(book, 3), (QStringList{"L2", "", "", "", "R2", ""}));
    QCOMPARE(ExportFixture::row(book, 4), (QStringList{"", "", "", "", "R3", ""}));
    QVERIFY(ExportFixture::row(book, 5).join(QString()).isEmpty());
    // "id" is never written; the next field takes column 1.
    QCOMPARE(ExportFixture::row(book, 6),
             (QStringList{"商品编码", "商品名称", "入库数量", "入库日期", "是否还款", "备注"}));
    QCOMPARE(ExportFixture::row(book, 7), (QStringList{"00123", "茶杯", "2.5", "2024-05-06", "是", "0007"}));
    QCOMPARE(ExportFixture::row(book, 8),
             (QStringList{"A-9", "饭碗", "-1", "2024-12-31 08:30:00", "否", ""}));
    QCOMPARE(ExportFixture::row(book, 9), (QStringList{"0", "汤勺", "1200", "", "否", "说明"}));
    // The footer's center line goes in column 3 of the row right after the last data row, with no
    // gap, and it is the sheet's last row.
    QCOMPARE(book.text(10, 3), QStringLiteral("F1"));
    QCOMPARE(book.rowCount(), 10);

    // Codes and remarks are text cells, numbers are numbers, the date column is text.
    QCOMPARE(book.cell(7, 1).type, XlsxCell::Type::Text);
    // The text format "@" keeps codes such as "00123" and "0" from being read as numbers and
    // losing their leading zeros.
    QCOMPARE(book.cell(7, 1).numberFormat, QStringLiteral("@"));
    QCOMPARE(book.cell(9, 1).type, XlsxCell::Type::Text);
    QCOMPARE(book.cell(7, 6).numberFormat, QStringLiteral("@"));
    QCOMPARE(book.cell(8, 6).numberFormat, QStringLiteral("@"));  // empty, still text
    QCOMPARE(book.cell(7, 3).type, XlsxCell::Type::Number);
    QCOMPARE(book.cell(7, 3).number, 2.5);
    QCOMPARE(book.cell(7, 4).type, XlsxCell::Type::Text);
    QCOMPARE(book.columnFormat(4), QStringLiteral("@"));
    QCOMPARE(book.columnFormat(3), QStringLiteral("General"));
    // Widths follow the longest text: column 4, which holds "2024-12-31 08:30:00", comes out wider
    // than column 5.
    QVERIFY(book.columnWidth(2) >= 8);
    QVERIFY(book.columnWidth(4) > book.columnWidth(5));
  }

  void columnTitlesInRowTwoWithoutTitleAndHeader_data() {
    QTest::addColumn<bool>("grid");
    QTest::newRow("query") << false;
    QTest::newRow("grid") << true;
  }
  // With no title and no header, row 1 stays empty and the column titles move up to row 2. The
  // three data rows then end the sheet at row 5. The grid shows id first because no column is
  // hidden here.
  void columnTitlesInRowTwoWithoutTitleAndHeader() {
    QFETCH(bool, grid);
    ExportFixture f;
    grid::DBGridEh list;
    list.setQuery(&f.query);
    TOLEExcel excel;
    excel.StartExcel();
    QVERIFY(grid ? excel.ExportGrid(list) : excel.ExportDataSet(f.query));
    XlsxReader book = f.read(excel);
    QVERIFY(ExportFixture::row(book, 1).join(QString()).isEmpty());
    QCOMPARE(book.text(2, 1), grid ? QStringLiteral("id") : QStringLiteral("商品编码"));
    QCOMPARE(book.rowCount(), 5);
    QVERIFY(f.opened.isEmpty());  // not visible: nothing opened
  }

  // A grid export follows the grid, not the statement: hidden columns are dropped, changed titles
  // are used, and a moved column is written where it now stands. With a one-line title the column
  // titles land in row 3.
  void gridExportWritesVisibleColumnsWithTypedValues() {
    ExportFixture f;
    grid::DBGridEh list;
    list.setQuery(&f.query);
    // The sort is set on the query, and the rows come out in that order: 1200, then 2.5, then -1.
    f.query.sort(QStringLiteral("入库数量 DESC"));
    grid::GridColumns& columns = *list.columns();
    columns.setVisible(columns.indexOf(QStringLiteral("id")), false);
    columns.setVisible(columns.indexOf(QStringLiteral("商品名称")), false);
    columns.setTitle(columns.indexOf(QStringLiteral("入库数量")), QStringLiteral("数量"));
    columns.move(columns.indexOf(QStringLiteral("备注")), 0);

    TOLEExcel excel;
    excel.IgnoreFont = false;
    excel.StartExcel();
    excel.Title = {QStringLiteral("商品清单")};
    QVERIFY(excel.ExportGrid(list));
    XlsxReader book = f.read(excel);
    QCOMPARE(ExportFixture::row(book, 3), (QStringList{"备注", "商品编码", "数量", "入库日期", "是否还款"}));
    // In the list's order: the largest quantity first.
    QCOMPARE(book.text(4, 2), QStringLiteral("0"));
    // The code "0" belongs to the largest quantity, so it comes first and stays a text cell.
    QCOMPARE(book.cell(4, 2).type, XlsxCell::Type::Text);
    QCOMPARE(book.text(5, 2), QStringLiteral("00123"));
    QCOMPARE(book.cell(5, 2).numberFormat, QStringLiteral("@"));
    QCOMPARE(book.text(5, 1), QStringLiteral("0007"));
    QCOMPARE(book.cell(5, 1).numberFormat, QStringLiteral("@"));

    const XlsxCell quantity = book.cell(4, 3);
    QCOMPARE(quantity.type, XlsxCell::Type::Number);
    QCOMPARE(quantity.number, 1200.0);
    const XlsxCell date = book.cell(5, 4);
    QCOMPARE(date.type, XlsxCell::Type::Number);
    QCOMPARE(date.numberFormat, QStringLiteral("yyyy-mm-dd"));
    // dateFromSerial turns the serial back into a QDateTime. The date-only value comes back at
    // midnight, and the 08:30 value keeps its time as the fraction of the day.
    QCOMPARE(XlsxReader::dateFromSerial(date.number), QDateTime(QDate(2024, 5, 6), QTime(0, 0)));
    const XlsxCell withTime = book.cell(6, 4);
    QCOMPARE(XlsxReader::dateFromSerial(withTime.number), QDateTime(QDate(2024, 12, 31), QTime(8, 30)));
    // The null date of the first row (汤勺) leaves no cell at all, not an empty text cell.
    QVERIFY(book.cell(4, 4).isEmpty());
    QCOMPARE(book.cell(5, 5).type, XlsxCell::Type::Boolean);
    QCOMPARE(book.text(5, 5), QStringLiteral("TRUE"));
    QCOMPARE(book.text(6, 5), QStringLiteral("FALSE"));
  }

  // A stored number too large for a double (read as infinite) is written as its text, so
  // the workbook stays readable.
  void infiniteNumberKeepsTheWorkbookReadable() {
    ExportFixture f;
    // 9e999 overflows a double. Without a title the column titles are in row 2, so A-9's quantity
    // sits in row 4, column 4 (id is visible), and it comes out as the text "inf" while 2.5 above
    // it stays a number.
    f.conn.execute(QStringLiteral("update ypRk set 入库数量 = 9e999 where 商品编码 = 'A-9'"));
    f.query.open(kSql);
    grid::DBGridEh list;
    list.setQuery(&f.query);
    TOLEExcel excel;
    excel.StartExcel();
    QVERIFY(excel.ExportGrid(list));
    XlsxReader book;
    // That the workbook opens at all is the point: the infinite value did not leave it unreadable.
    QVERIFY2(book.open(excel.workbookPath()), qPrintable(book.errorString()));
    QCOMPARE(book.text(4, 4), QStringLiteral("inf"));
    QCOMPARE(book.cell(3, 4).number, 2.5);
  }

  // A plain file at the export folder's path keeps the folder from being made. StartExcel then
  // quietly leaves the exporter not started and without a path, and ExportDataSet still returns
  // true with nothing written or opened.
  void folderThatCannotBeMadeIsSilent() {
    ExportFixture f;
    QFile blocker(f.folder.file(QStringLiteral("export")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));  // a file where the folder would go
    blocker.close();
    TOLEExcel excel;
    excel.StartExcel();
    excel.setVisible(true);
    QVERIFY(!excel.isStarted());
    QVERIFY(excel.workbookPath().isEmpty());
    QVERIFY(excel.ExportDataSet(f.query));
    QVERIFY(!excel.isWritten());
    QVERIFY(f.opened.isEmpty());
  }

  // Removing the folder after a successful start makes the write itself fail. Unlike a failed
  // start, this returns false and sets an error text.
  void writeFailureIsReported() {
    ExportFixture f;
    TOLEExcel excel;
    excel.StartExcel();
    excel.setVisible(true);
    QVERIFY(excel.isStarted());
    QVERIFY(QDir(f.folder.file(QStringLiteral("export"))).removeRecursively());
    QVERIFY(!excel.ExportDataSet(f.query));
    QVERIFY(!excel.errorString().isEmpty());
    QVERIFY(!excel.isWritten());
    QVERIFY(f.opened.isEmpty());
  }

  // On a closed query the export returns true but writes nothing. The empty workbook file made by
  // StartExcel is gone once the exporter is destroyed at the end of the block.
  void closedQueryOrNoExportLeavesNoFile() {
    ExportFixture f;
    QString path;
    {
      TOLEExcel excel;
      excel.StartExcel();
      path = excel.workbookPath();
      QVERIFY(QFile::exists(path));
      f.query.close();
      QVERIFY(excel.ExportDataSet(f.query));
      QVERIFY(!excel.isWritten());
    }
    QVERIFY(!QFile::exists(path));
  }

  // Showing the exporter after a finished export opens the workbook then, and a second
  // setVisible(true) does not open it again.
  void visibleAfterTheExportOpensOnce() {
    ExportFixture f;
    TOLEExcel excel;
    excel.StartExcel();
    QVERIFY(excel.ExportDataSet(f.query));
    QVERIFY(f.opened.isEmpty());
    excel.setVisible(true);
    excel.setVisible(true);
    QCOMPARE(f.opened.size(), 1);
  }

  // Pages of cell texts go ten to a worksheet; plain numbers become numbers, codes with
  // leading zeros or too many digits and other text stay text.
  void pagesTenToAWorksheet() {
    // Twelve pages of two rows each, at ten pages per worksheet, make two sheets. On the first,
    // row 1 is left for the empty title and page p takes rows 2p and 2p+1, so page 10 starts at
    // row 20. The second sheet has no such row: page 11 starts at row 1 and page 12 ends at row 4.
    ExportFixture f;
    std::vector<std::vector<QStringList>> pages;
    for (int p = 1; p <= 12; ++p)
      pages.push_back(
          {{QStringLiteral("第%1页").arg(p)},
           {QStringLiteral("007"), QStringLiteral("茶杯"), QStringLiteral("12.50"), QStringLiteral("-3"),
            QStringLiteral("690123456789012345"), QStringLiteral("123456789012.345")}});
    TOLEExcel excel;
    excel.StartExcel();
    QVERIFY(excel.ExportTables(pages, 10));
    XlsxReader book;
    QVERIFY2(book.open(excel.workbookPath()), qPrintable(book.errorString()));
    QCOMPARE(book.sheetCount(), 2);
    QCOMPARE(book.text(2, 1), QStringLiteral("第1页"));  // row 1 is the empty title's
    QCOMPARE(book.cell(3, 1).type, XlsxCell::Type::Text);
    QCOMPARE(book.text(3, 1), QStringLiteral("007"));
    // "12.50" and "-3" become the numbers 12.5 and -3. The 18-digit code stays text, while
    // "123456789012.345", with 15 digits, becomes a number.
    QCOMPARE(book.cell(3, 3).type, XlsxCell::Type::Number);
    QCOMPARE(book.cell(3, 3).number, 12.5);
    QCOMPARE(book.cell(3, 4).number, -3.0);
    // More digits than a spreadsheet number keeps: the text as printed, not a rounded number.
    QCOMPARE(book.cell(3, 5).type, XlsxCell::Type::Text);
    QCOMPARE(book.text(3, 5), QStringLiteral("690123456789012345"));
    QCOMPARE(book.cell(3, 6).type, XlsxCell::Type::Number);
    QCOMPARE(book.cell(3, 6).number, 123456789012.345);
    QCOMPARE(book.text(20, 1), QStringLiteral("第10页"));
    // Worksheets are opened by a 1-based index; asking for sheet 3 of two fails.
    QVERIFY(book.open(excel.workbookPath(), 2));
    QCOMPARE(book.text(1, 1), QStringLiteral("第11页"));
    QCOMPARE(book.text(3, 1), QStringLiteral("第12页"));
    QCOMPARE(book.rowCount(), 4);
    QVERIFY(!book.open(excel.workbookPath(), 3));
  }

  // A small export of each kind compared cell by cell, with the column widths and
  // formats, against the workbook the exporter wrote before it streamed its rows.
  void sameWorkbookCellByCell_data() {
    QTest::addColumn<bool>("grid");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("query") << false << kQueryReference;
    QTest::newRow("grid") << true << kGridReference;
  }
  // The title has two lines, the header has two left lines and one right line, and the footer has
  // one left and two center lines. IgnoreFont follows the grid flag, so each reference was written
  // with that setting.
  void sameWorkbookCellByCell() {
    QFETCH(bool, grid);
    QFETCH(QStringList, expected);
    ExportFixture f;
    grid::DBGridEh list;
    list.setQuery(&f.query);
    grid::GridColumns& columns = *list.columns();
    columns.setVisible(columns.indexOf(QStringLiteral("id")), false);
    columns.setTitle(columns.indexOf(QStringLiteral("入库数量")), QStringLiteral("数量"));
    TOLEExcel excel;
    excel.IgnoreFont = grid;
    excel.StartExcel();
    excel.Title = {QStringLiteral("商品清单"), QStringLiteral("第二行")};
    excel.PageHeader.LeftText = {QStringLiteral("左一"), QStringLiteral("左二")};
    excel.PageHeader.RightText = {QStringLiteral("右一")};
    excel.PageFooter.LeftText = {QStringLiteral("脚左")};
    excel.PageFooter.CenterText = {QStringLiteral("脚中一"), QStringLiteral("脚中二")};
    QVERIFY(grid ? excel.ExportGrid(list) : excel.ExportDataSet(f.query));
    const QStringList cells = ExportFixture::dump(f.read(excel));
    // Setting PRINT_EXPORT_REFERENCE prints the dump in the same line format as the references, so
    // a changed layout can be compared line by line.
    if (qEnvironmentVariableIsSet("PRINT_EXPORT_REFERENCE"))
      for (const QString& line : cells) qDebug().noquote() << line;
    QCOMPARE(cells, expected);
  }

  // Rows past a worksheet's last row go on in the next worksheet, which starts with the
  // title, the header and the column titles again; the footer goes where there is room.
  // An export whose title rows alone fill a worksheet is refused before it writes.
  void rowsPastTheSheetLimitGoOnInTheNextWorksheet_data() {
    QTest::addColumn<bool>("grid");
    QTest::newRow("query") << false;
    QTest::newRow("grid") << true;
  }
  // With a limit of 8 rows, rows 1 to 6 are taken by the title, header and column titles, leaving
  // two data rows per worksheet. Sheet 1 takes 00123 and A-9. Sheet 2 repeats the top rows and
  // takes 0 in row 7, and the two-line footer does not fit in the one row left, so it starts sheet
  // 3 at row 1.
  void rowsPastTheSheetLimitGoOnInTheNextWorksheet() {
    QFETCH(bool, grid);
    ExportFixture f;
    grid::DBGridEh list;
    list.setQuery(&f.query);
    list.columns()->setVisible(list.columns()->indexOf(QStringLiteral("id")), false);
    const auto exportWith = [&](TOLEExcel& excel) {
      excel.StartExcel();
      excel.Title = {QStringLiteral("商品清单"), QStringLiteral("第二行")};
      excel.PageHeader.LeftText = {QStringLiteral("左一"), QStringLiteral("左二")};
      excel.PageFooter.CenterText = {QStringLiteral("脚中一"), QStringLiteral("脚中二")};
      return grid ? excel.ExportGrid(list) : excel.ExportDataSet(f.query);
    };
    // The row limit is static; this guard sets it back to 0 on any exit from the test, including
    // an early return from a failed check.
    struct Limit {
      ~Limit() { TOLEExcel::setSheetRowLimit(0); }
    } restore;
    TOLEExcel::setSheetRowLimit(8);  // title, header and column titles take rows 1 to 6
    TOLEExcel excel;
    QVERIFY2(exportWith(excel), qPrintable(excel.errorString()));
    XlsxReader book = f.read(excel);
    QCOMPARE(book.sheetCount(), 3);
    QCOMPARE(book.rowCount(), 8);
    QCOMPARE(book.text(7, 1), QStringLiteral("00123"));
    QCOMPARE(book.text(8, 1), QStringLiteral("A-9"));
    QVERIFY(book.open(excel.workbookPath(), 2));
    QCOMPARE(ExportFixture::row(book, 1).at(1), QStringLiteral("商品清单"));
    QCOMPARE(ExportFixture::row(book, 3).at(0), QStringLiteral("左一"));
    QCOMPARE(book.text(6, 1), QStringLiteral("商品编码"));
    QCOMPARE(book.text(7, 1), QStringLiteral("0"));
    QCOMPARE(book.text(7, 2), QStringLiteral("汤勺"));
    QCOMPARE(book.rowCount(), 7);
    QVERIFY(book.open(excel.workbookPath(), 3));  // the footer's two lines had no room left
    QCOMPARE(book.text(1, 3), QStringLiteral("脚中一"));
    QCOMPARE(book.text(2, 3), QStringLiteral("脚中二"));

    // With a limit of 6, the top rows alone fill a worksheet and no data row is left. The export
    // is refused before writing, with a message that names the limit.
    TOLEExcel::setSheetRowLimit(6);
    TOLEExcel refused;
    QVERIFY(!exportWith(refused));
    QCOMPARE(refused.errorString(), TOLEExcel::tooFewRowsMessage());
    QVERIFY(refused.errorString().contains(QStringLiteral("6 行")));
    QVERIFY(!refused.isWritten());
  }

  // A list long enough to be held as windows exports the same workbook as the same list
  // held whole.
  void aListHeldAsWindowsExportsTheSameCells() {
    // Adds 3000 generated rows to the fixture's three, enough for the small window sizes set next
    // to make a query hold its rows as windows.
    ExportFixture f;
    f.conn.execute(
        QStringLiteral("insert into ypRk (商品编码, 商品名称, 入库数量, 入库日期, 是否还款, 备注) "
                       "select printf('%05d', n), '品' || (n % 37), n / 4.0, "
                       "date('2024-01-01', '+' || (n % 300) || ' days'), n % 2, "
                       "case when n % 3 = 0 then null else '注' || n end from "
                       "(with recursive c(n) as (select 1 union all select n + 1 from c where n < 3000) "
                       "select n from c)"));
    // The window sizes are static; the guard sets the smaller ones for this test only and puts
    // 20000 and 1000 back when it leaves.
    struct Sizes {
      Sizes() { db::Query::setWindowSizes(100, 50); }
      ~Sizes() { db::Query::setWindowSizes(20000, 1000); }
    } sizes;
    // The query is attached to the grid before it is opened, which makes it windowed, as the check
    // after the call confirms. fetchAll then reads every row before the export.
    const auto dumpOf = [&](db::Query& q) {
      grid::DBGridEh list;
      list.setQuery(&q);
      q.open(kSql);
      q.fetchAll();
      TOLEExcel excel;
      excel.StartExcel();
      excel.Title = {QStringLiteral("商品清单")};
      excel.ExportGrid(list);
      return ExportFixture::dump(f.read(excel));
    };
    db::Query windowed(&f.conn);
    const QStringList fromWindows = dumpOf(windowed);
    QVERIFY(windowed.isWindowed());
    db::Query held(&f.conn);
    held.open(kSql);  // opened before a grid reads it in steps: held whole
    const QStringList whole = [&] {
      TOLEExcel excel;
      excel.StartExcel();
      excel.Title = {QStringLiteral("商品清单")};
      grid::DBGridEh list;
      list.setQuery(&held);
      held.fetchAll();
      excel.ExportGrid(list);
      return ExportFixture::dump(f.read(excel));
    }();
    QVERIFY(!held.isWindowed());
    // Comparing the size first gives a plain count difference if rows were lost, before the long
    // list comparison.
    QCOMPARE(fromWindows.size(), whole.size());
    QCOMPARE(fromWindows, whole);
  }

  // The user is told where the workbook went, under a name made from its title, whether
  // or not the desktop could open it; the partner type column is never written, however
  // the statement spells it.
  void exportSaysWhereItsFileIs() {
    // The announcer gets the path and whether the opener succeeded. The opener here always fails,
    // so the message has to say that no spreadsheet program was found.
    ExportFixture f;
    QStringList told;
    TOLEExcel::setAnnouncer(
        [&](const QString& path, bool opened) { told << TOLEExcel::whereMessage(path, opened); });
    TOLEExcel::setOpener([](const QUrl&) { return false; });
    db::Query partners(&f.conn);
    f.conn.execute(QStringLiteral("create table KhGHS (Peocode varchar(20), Peotype varchar(2))"));
    f.conn.execute(QStringLiteral("insert into KhGHS values ('甲', '1')"));
    // The type column is selected under its own name while the code column is renamed, so it is
    // dropped by name whatever alias the statement uses for other columns.
    partners.open(QStringLiteral("select Peocode as 客户简称, Peotype from KhGHS"));
    TOLEExcel excel;
    excel.StartExcel();
    excel.setVisible(true);
    excel.Title = {QStringLiteral("客户/清单")};
    QVERIFY(excel.ExportDataSet(partners));
    TOLEExcel::setAnnouncer({});
    const QFileInfo written(excel.workbookPath());
    QVERIFY(written.exists());
    // The title's "/" cannot appear in a file name and becomes a space, followed by "_".
    QVERIFY2(written.fileName().startsWith(QStringLiteral("客户 清单_")), qPrintable(written.fileName()));
    QCOMPARE(written.suffix(), QStringLiteral("xlsx"));
    QCOMPARE(told.size(), 1);
    QVERIFY(told.first().contains(QDir::toNativeSeparators(excel.workbookPath())));
    QVERIFY(told.first().contains(QStringLiteral("没有找到可以打开它的表格程序")));
    // Only the finished workbook is in the folder: no hidden part left behind.
    QCOMPARE(QDir(written.absolutePath()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    XlsxReader book = f.read(excel);
    // The sheet has two columns because the title sits in column 2, so this row's second cell is
    // empty: the type column was not written.
    QCOMPARE(ExportFixture::row(book, 3), (QStringList{QStringLiteral("客户简称"), QString()}));
    QCOMPARE(book.text(4, 1), QStringLiteral("甲"));
    QCOMPARE(book.text(4, 2), QString());
  }

  // 取消 while the rows are written leaves no file, not even a part of one.
  void stoppedExportLeavesNoFile() {
    // 5000 rows, with a progress object that asks to stop at its first step. The export still
    // returns true, but it is marked cancelled, nothing is written or opened, and the export
    // folder holds no file, hidden or not. So the workbook made by StartExcel is removed too.
    ExportFixture f;
    f.conn.execute(QStringLiteral("create table many (n int)"));
    f.conn.execute(
        QStringLiteral("with recursive c(n) as (select 1 union all select n + 1 from c where n < 5000) "
                       "insert into many select n from c"));
    db::Query rows(&f.conn);
    rows.open(QStringLiteral("select n from many"));
    struct StopAtOnce : progress::Progress {
      bool step(qint64, qint64) override { return false; }
      bool stopped() const override { return true; }
    } stop;
    TOLEExcel excel;
    excel.setProgress(&stop);
    excel.StartExcel();
    excel.setVisible(true);
    QVERIFY(excel.ExportDataSet(rows));
    QVERIFY(excel.isCancelled());
    QVERIFY(!excel.isWritten());
    QVERIFY(f.opened.isEmpty());
    QVERIFY(QDir(f.folder.file(QStringLiteral("export"))).entryList(QDir::Files | QDir::Hidden).isEmpty());
  }

  // Bytes that are not a zip archive fail to open and leave an error text; a path that does not
  // exist fails as well.
  void readerRefusesWhatIsNoWorkbook() {
    TempProgramFolder folder;
    QFile junk(folder.file(QStringLiteral("x.xlsx")));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a zip");
    junk.close();
    XlsxReader book;
    QVERIFY(!book.open(junk.fileName()));
    QVERIFY(!book.errorString().isEmpty());
    QVERIFY(!book.open(folder.file(QStringLiteral("missing.xlsx"))));
  }
};

QTEST_MAIN(TestSpreadsheetExport)
#include "test_spreadsheet_export.moc"
