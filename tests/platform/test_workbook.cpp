// Reading the first worksheet of a workbook as cell texts, row by row: .xlsx files fully,
// hostile ones refused with a message naming the file and without reading them whole;
// .xls files on the paths that tell them apart and reject them, and the text results of
// their formula cells (from a small .xls put together here).

#include <xlsxwriter.h>
#include <zip.h>

#include <QFile>
#include <QtEndian>
#include <QtTest>
#include <limits>
#include <map>

#include "platform/spreadsheet/workbook.h"
#include "platform/spreadsheet/xlsformulatexts.h"
#include "support/tempfolder.h"

namespace {

// Every row of the book as (row, column) -> text.
std::map<std::pair<int, int>, QString> readAll(spreadsheet::Workbook& book, int* lastRow = nullptr) {
  std::map<std::pair<int, int>, QString> cells;
  spreadsheet::SheetRow row;
  while (book.nextRow(row)) {
    for (int c = 0; c < row.cells.size(); ++c)
      if (!row.cells[c].isEmpty()) cells[{row.number, c + 1}] = row.cells[c];
    if (lastRow) *lastRow = row.number;
  }
  return cells;
}

// An .xlsx package of one sheet whose XML is given.
void writeXlsx(const QString& path, const QByteArray& sheetXml) {
  int err = 0;
  zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  auto add = [&](const char* name, const QByteArray& data) {
    auto* copy = static_cast<char*>(malloc(size_t(data.size())));
    memcpy(copy, data.constData(), size_t(data.size()));
    zip_source_t* src = zip_source_buffer(z, copy, zip_uint64_t(data.size()), 1);
    zip_file_add(z, name, src, ZIP_FL_OVERWRITE);
  };
  add("xl/workbook.xml",
      "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
      "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
  add("xl/_rels/workbook.xml.rels",
      "<Relationships><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
      "2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>");
  add("xl/worksheets/sheet1.xml", sheetXml);
  zip_close(z);
}

// Rows alike, without numbers: they pack about a thousand to one.
QByteArray sameRows(int count) {
  const QByteArray row = "<row><c t=\"inlineStr\"><is><t>AAAAAAAAAAAAAAAA</t></is></c></row>";
  QByteArray rows;
  rows.reserve(qsizetype(count) * row.size());
  for (int r = 0; r < count; ++r) rows += row;
  return rows;
}

QByteArray sheetXml(const QByteArray& rows) {
  return "<worksheet><sheetData>" + rows + "</sheetData></worksheet>";
}

QByteArray manyRows(int count) {
  QByteArray rows;
  rows.reserve(qsizetype(count) * 60);
  for (int r = 1; r <= count; ++r)
    rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) +
            "\" t=\"inlineStr\"><is><t>AAAAAAAAAAAAAAAA</t></is></c></row>";
  return rows;
}

// Sets the unpacked size the package declares for every part, in the local headers and
// the central directory.
void declareSize(const QString& path, quint32 size) {
  QFile f(path);
  f.open(QIODevice::ReadWrite);
  QByteArray bytes = f.readAll();
  for (qsizetype i = 0; (i = bytes.indexOf("PK\x03\x04", i)) >= 0; i += 4)
    qToLittleEndian<quint32>(size, bytes.data() + i + 22);
  for (qsizetype i = 0; (i = bytes.indexOf("PK\x01\x02", i)) >= 0; i += 4)
    qToLittleEndian<quint32>(size, bytes.data() + i + 24);
  f.seek(0);
  f.write(bytes);
}

// BIFF8 records and a compound document holding them as its "Workbook" stream.
QByteArray record(quint16 type, const QByteArray& data) {
  QByteArray r(4, '\0');
  qToLittleEndian<quint16>(type, r.data());
  qToLittleEndian<quint16>(quint16(data.size()), r.data() + 2);
  return r + data;
}
QByteArray le16(quint16 v) {
  QByteArray b(2, '\0');
  qToLittleEndian<quint16>(v, b.data());
  return b;
}
QByteArray le32(quint32 v) {
  QByteArray b(4, '\0');
  qToLittleEndian<quint32>(v, b.data());
  return b;
}
QByteArray bof(quint16 kind) {
  return record(0x0809, le16(0x0600) + le16(kind) + le16(0) + le16(1997) + le32(0) + le32(6));
}

// A first sheet with the number `a1` in A1 and, in B1, a formula whose saved result is
// `formulaText`; the sheet declares `rows` rows.
QByteArray workbookStream(const QByteArray& formulaText, quint32 rows = 1, double a1 = 1.0) {
  QByteArray xf;
  for (int i = 0; i < 16; ++i)
    xf += record(0x00E0, le16(0) + le16(0) + le16(i == 15 ? 0 : 0xFFF5) + QByteArray(14, '\0'));
  QByteArray font =
      record(0x0031, le16(200) + le16(0) + le16(0x7FFF) + le16(400) + le16(0) + QByteArray(1, 0) +
                         QByteArray(1, 0) + QByteArray(1, 0) + QByteArray(1, 0) + QByteArray(1, 5) +
                         QByteArray(1, 0) + QByteArray("Arial"));
  QByteArray globals = bof(0x0005) + record(0x0042, le16(1200)) + font + xf;
  const QByteArray sheetName = QByteArray(1, 1) + QByteArray(1, 0) + "S";
  const int boundLength = 4 + 4 + 2 + int(sheetName.size());
  const quint32 sheetAt = quint32(globals.size() + boundLength + 4);
  globals += record(0x0085, le32(sheetAt) + le16(0) + sheetName) + record(0x000A, {});
  QByteArray number(8, '\0');
  qToLittleEndian<double>(a1, number.data());
  QByteArray formulaResult = QByteArray(1, 0) + QByteArray(5, 0) + le16(0xFFFF);
  QByteArray sheet = bof(0x0010) + record(0x0200, le32(0) + le32(rows) + le16(0) + le16(2) + le16(0)) +
                     record(0x0203, le16(0) + le16(0) + le16(15) + number) +
                     record(0x0006, le16(0) + le16(1) + le16(15) + formulaResult + le16(0) + le32(0) +
                                        le16(3) + QByteArray("\x1e\x2c\x01", 3)) +
                     record(0x0207, le16(quint16(formulaText.size())) + QByteArray(1, 0) + formulaText) +
                     record(0x000A, {});
  QByteArray stream = globals + sheet;
  // Zero bytes after the last record fill the stream to the size of a regular one.
  if (stream.size() < 4096) stream += QByteArray(4096 - stream.size(), '\0');
  return stream;
}

void writeCompoundFile(const QString& path, const QByteArray& stream) {
  const quint32 streamSectors = quint32((stream.size() + 511) / 512);
  QByteArray header(512, '\0');
  header.replace(0, 8, QByteArray::fromHex("D0CF11E0A1B11AE1"));
  auto put16 = [&](int at, quint16 v) { qToLittleEndian<quint16>(v, header.data() + at); };
  auto put32 = [&](int at, quint32 v) { qToLittleEndian<quint32>(v, header.data() + at); };
  put16(0x18, 0x3E);
  put16(0x1A, 3);
  put16(0x1C, 0xFFFE);
  put16(0x1E, 9);
  put16(0x20, 6);
  put32(0x2C, 1);  // one allocation sector
  put32(0x30, 1);  // the directory in sector 1
  put32(0x38, 4096);
  put32(0x3C, 0xFFFFFFFE);  // no mini stream
  put32(0x44, 0xFFFFFFFE);
  for (int i = 0; i < 109; ++i) put32(0x4C + 4 * i, i == 0 ? 0 : 0xFFFFFFFF);
  QByteArray fat;
  fat += le32(0xFFFFFFFD) + le32(0xFFFFFFFE);
  for (quint32 s = 0; s < streamSectors; ++s) fat += le32(s + 1 == streamSectors ? 0xFFFFFFFE : s + 3);
  while (fat.size() < 512) fat += le32(0xFFFFFFFF);
  auto entry = [](const QString& name, quint8 type, quint32 child, quint32 start, quint32 size) {
    QByteArray e(128, '\0');
    for (int i = 0; i < name.size(); ++i) qToLittleEndian<quint16>(name[i].unicode(), e.data() + 2 * i);
    qToLittleEndian<quint16>(quint16((name.size() + 1) * 2), e.data() + 0x40);
    e[0x42] = char(type);
    e[0x43] = 1;
    qToLittleEndian<quint32>(0xFFFFFFFF, e.data() + 0x44);
    qToLittleEndian<quint32>(0xFFFFFFFF, e.data() + 0x48);
    qToLittleEndian<quint32>(child, e.data() + 0x4C);
    qToLittleEndian<quint32>(start, e.data() + 0x74);
    qToLittleEndian<quint32>(size, e.data() + 0x78);
    return e;
  };
  QByteArray dir = entry(QStringLiteral("Root Entry"), 5, 1, 0xFFFFFFFE, 0) +
                   entry(QStringLiteral("Workbook"), 2, 0xFFFFFFFF, 2, quint32(stream.size()));
  while (dir.size() < 512) dir += entry(QString(), 0, 0xFFFFFFFF, 0, 0);
  QByteArray body = stream;
  body.append(QByteArray(int(streamSectors * 512) - stream.size(), '\0'));
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(header + fat + dir + body);
}

}  // namespace

class TestWorkbook : public QObject {
  Q_OBJECT

  static void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }

 private slots:
  void xlsxFirstSheetTexts() {
    TempProgramFolder folder;
    // Named .xls on purpose: the content decides the reader.
    const QString path = folder.file(QStringLiteral("book.xls"));
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* first = workbook_add_worksheet(wb, "进货");
    lxw_worksheet* second = workbook_add_worksheet(wb, "other");
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "yyyy/m/d");
    lxw_format* dateTime = workbook_add_format(wb);
    format_set_num_format(dateTime, "yyyy-mm-dd hh:mm");
    lxw_format* money = workbook_add_format(wb);
    format_set_num_format(money, "0.00");
    worksheet_write_string(first, 1, 0, "商品编码", nullptr);
    worksheet_write_string(first, 2, 0, "007", nullptr);
    worksheet_write_number(first, 2, 1, 2.5, money);
    lxw_datetime d{2020, 12, 29, 0, 0, 0};
    worksheet_write_datetime(first, 2, 2, &d, date);
    lxw_datetime dt{2021, 1, 2, 8, 30, 0};
    worksheet_write_datetime(first, 2, 3, &dt, dateTime);
    worksheet_write_boolean(first, 3, 4, 1, nullptr);
    worksheet_write_string(first, 3, 1, "  空格 ", nullptr);
    worksheet_write_string(second, 9, 9, "x", nullptr);
    QCOMPARE(workbook_close(wb), LXW_NO_ERROR);

    QString error;
    auto book = spreadsheet::Workbook::open(path, &error);
    QVERIFY2(book, qPrintable(error));
    int lastRow = 0;
    auto cells = readAll(*book, &lastRow);
    QVERIFY(book->errorString().isEmpty());
    QCOMPARE(lastRow, 4);
    QCOMPARE(cells[std::pair(2, 1)], QStringLiteral("商品编码"));
    QCOMPARE(cells[std::pair(3, 1)], QStringLiteral("007"));
    QCOMPARE(cells[std::pair(3, 2)], QStringLiteral("2.5"));
    QCOMPARE(cells[std::pair(3, 3)], QStringLiteral("2020-12-29"));
    QCOMPARE(cells[std::pair(3, 4)], QStringLiteral("2021-01-02 08:30:00"));
    QCOMPARE(cells[std::pair(4, 5)], QStringLiteral("TRUE"));
    QCOMPARE(cells[std::pair(4, 2)], QStringLiteral("  空格 "));
    QVERIFY(!cells.count(std::pair(1, 1)));
    QCOMPARE(book->progress(), 1.0);
  }

  // Dates in the built-in formats of a Chinese spreadsheet program (2024年5月1日, 5月1日
  // ...), which a file names by number only, are read as dates, not as day numbers.
  void chineseBuiltInDateFormats() {
    TempProgramFolder folder;
    const QString path = folder.file(QStringLiteral("dates.xlsx"));
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(wb, "S");
    const int ids[] = {14, 27, 28, 29, 30, 31, 36, 50, 51, 52, 53, 54, 57, 58};
    lxw_datetime day{2024, 5, 1, 0, 0, 0};
    for (int i = 0; i < int(std::size(ids)); ++i) {
      lxw_format* f = workbook_add_format(wb);
      format_set_num_format_index(f, uint8_t(ids[i]));
      worksheet_write_datetime(sheet, lxw_row_t(i), 0, &day, f);
    }
    QCOMPARE(workbook_close(wb), LXW_NO_ERROR);

    QString error;
    auto book = spreadsheet::Workbook::open(path, &error);
    QVERIFY2(book, qPrintable(error));
    auto cells = readAll(*book);
    for (int i = 0; i < int(std::size(ids)); ++i)
      QVERIFY2(cells[std::pair(i + 1, 1)] == QStringLiteral("2024-05-01"),
               qPrintable(QStringLiteral("format %1: %2").arg(ids[i]).arg(cells[std::pair(i + 1, 1)])));
  }

  void unreadableFiles_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("error");
    QTest::newRow("text file") << QByteArray("a,b,c\n1,2,3\n") << "list.xlsx"
                               << QStringLiteral("不是EXCEL文件");
    QTest::newRow("empty file") << QByteArray() << "empty.xls" << QStringLiteral("不是EXCEL文件");
    QTest::newRow("broken .xls") << QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(500, '\0')
                                 << "old.xls" << QStringLiteral("不是可以读取的EXCEL文件");
    QTest::newRow("broken .xlsx") << QByteArray("PK\x03\x04garbage", 11) << "new.xlsx" << QString();
  }
  void unreadableFiles() {
    QFETCH(QByteArray, content);
    QFETCH(QString, name);
    QFETCH(QString, error);
    TempProgramFolder folder;
    const QString path = folder.file(name);
    writeFile(path, content);
    QString why;
    QVERIFY(!spreadsheet::Workbook::open(path, &why));
    QVERIFY(!why.isEmpty());
    if (!error.isEmpty()) QVERIFY2(why.startsWith(error), qPrintable(why));
  }

  // Files that would make a reader that believes them run out of memory or time: each is
  // refused with a message that names the file (or read within bounds), never crashes.
  void hostileXlsx_data() {
    QTest::addColumn<QByteArray>("sheet");
    QTest::addColumn<quint32>("declaredSize");  // 0: as written
    QTest::addColumn<QString>("message");
    // 12 MiB of rows packed into a few KB: far more than ordinary sheets unpack to.
    QTest::newRow("zip bomb") << sheetXml(sameRows(400000)) << 0u << QStringLiteral("过大");
    QTest::newRow("4 GB declared") << sheetXml(manyRows(3)) << 0xFFFFFFF0u << QString();
    QTest::newRow("tiny size declared") << sheetXml(manyRows(2000)) << 100u << QString();
    QTest::newRow("column ZZZZZZ")
        << sheetXml("<row r=\"1\"><c r=\"ZZZZZZ1\" t=\"inlineStr\"><is><t>x</t></is></c></row>") << 0u
        << QStringLiteral("ZZZZZZ1");
    QTest::newRow("column XFE") << sheetXml("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>") << 0u
                                << QStringLiteral("XFE1");
    QTest::newRow("row 1048577") << sheetXml("<row r=\"1048577\"><c r=\"A1048577\"><v>1</v></c></row>") << 0u
                                 << QStringLiteral("1048576");
    QTest::newRow("rows out of order")
        << sheetXml("<row r=\"5\"><c><v>1</v></c></row><row r=\"2\"><c><v>1</v></c></row>") << 0u
        << QStringLiteral("已损坏");
    QTest::newRow("cell past 32767 characters") << sheetXml("<row r=\"1\"><c t=\"inlineStr\"><is><t>" +
                                                            QByteArray(40000, 'x') + "</t></is></c></row>")
                                                << 0u << QStringLiteral("32767");
  }
  void hostileXlsx() {
    QFETCH(QByteArray, sheet);
    QFETCH(quint32, declaredSize);
    QFETCH(QString, message);
    TempProgramFolder folder;
    const QString path = folder.file(QStringLiteral("进货单.xlsx"));
    writeXlsx(path, sheet);
    if (declaredSize) declareSize(path, declaredSize);
    QVERIFY(QFileInfo(path).size() < 200000);
    QString why;
    auto book = spreadsheet::Workbook::open(path, &why);
    if (book) {
      readAll(*book);
      why = book->errorString();
    }
    if (message.isEmpty() && why.isEmpty()) return;  // read within bounds: no more than the file holds
    QVERIFY2(why.contains(QStringLiteral("进货单.xlsx")), qPrintable(why));
    QVERIFY2(why.contains(QStringLiteral("EXCEL文件")), qPrintable(why));
    if (!message.isEmpty()) QVERIFY2(why.contains(message), qPrintable(why));
  }

  // A sheet over the reader's limits is refused before it is read whole: the file itself
  // at the door, a sheet that unpacks past its limit as soon as it does.
  void limitsRefuseEarly() {
    TempProgramFolder folder;
    const QString path = folder.file(QStringLiteral("大表.xlsx"));
    writeXlsx(path, sheetXml(manyRows(20000)));
    spreadsheet::Limits small;
    small.maxFileBytes = 1000;
    QString why;
    QVERIFY(!spreadsheet::Workbook::open(path, &why, small));
    QVERIFY2(why.contains(QStringLiteral("太大")) && why.contains(QStringLiteral("大表.xlsx")),
             qPrintable(why));

    spreadsheet::Limits sheetCap;
    sheetCap.maxSheetBytes = 100000;
    auto book = spreadsheet::Workbook::open(path, &why, sheetCap);
    QVERIFY(book);
    int lastRow = 0;
    readAll(*book, &lastRow);
    QVERIFY(lastRow > 0 && lastRow < 2000);
    QVERIFY2(book->errorString().contains(QStringLiteral("过大")), qPrintable(book->errorString()));
  }

  // A formula whose result is text reads as that text, as the same workbook does as .xlsx
  // (the .xls reader takes these for the cells the library leaves empty).
  void xlsFormulaText() {
    TempProgramFolder folder;
    const QString path = folder.file(QStringLiteral("旧格式.xls"));
    writeCompoundFile(path, workbookStream("00300"));
    spreadsheet::XlsFormulaTexts formulas;
    QVERIFY(formulas.read(path));
    const std::map<std::pair<int, int>, QString> expected{{{1, 2}, QStringLiteral("00300")}};
    QCOMPARE(formulas.texts(), expected);
  }

  // A number cell of an .xls that holds no number a spreadsheet program keeps is
  // refused with its row and column, not read as some other value.
  void xlsNumberThatIsNoneIsRefused_data() {
    QTest::addColumn<double>("value");
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity();
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("denormal") << 5e-324;
  }
  void xlsNumberThatIsNoneIsRefused() {
    QFETCH(double, value);
    TempProgramFolder folder;
    const QString path = folder.file(QStringLiteral("旧格式.xls"));
    writeCompoundFile(path, workbookStream("x", 1, value));
    QString why;
    auto book = spreadsheet::Workbook::open(path, &why);
    QVERIFY2(book, qPrintable(why));
    spreadsheet::SheetRow row;
    QVERIFY(!book->nextRow(row));
    why = book->errorString();
    QVERIFY2(why.contains(QStringLiteral("旧格式.xls")) &&
                 why.contains(QStringLiteral("的工作表“S”第1行第1列（单元格A1）")) &&
                 why.contains(QStringLiteral("不是数字")),
             qPrintable(why));
  }

  void xlsDeclaringTooManyRows() {
    TempProgramFolder folder;
    const QString path = folder.file(QStringLiteral("旧格式.xls"));
    writeCompoundFile(path, workbookStream("x", 4000000));
    spreadsheet::XlsFormulaTexts formulas;
    QVERIFY(!formulas.read(path));
    const QString why = formulas.errorString();
    QVERIFY2(why.contains(QStringLiteral("旧格式.xls")) && why.contains(QStringLiteral("超出")),
             qPrintable(why));
  }

  void missingFile() {
    TempProgramFolder folder;
    QString why;
    QVERIFY(!spreadsheet::Workbook::open(folder.file("none.xlsx"), &why));
    QVERIFY(why.startsWith(QStringLiteral("找不到文件")));
  }
};

QTEST_GUILESS_MAIN(TestWorkbook)
#include "test_workbook.moc"
