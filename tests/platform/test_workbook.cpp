// Reading the first worksheet of a workbook as cell texts: .xlsx files fully; .xls files
// (which nothing here can write) on the paths that tell them apart and reject them.

#include <xlsxwriter.h>

#include <QFile>
#include <QtTest>

#include "platform/spreadsheet/workbook.h"
#include "support/tempfolder.h"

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
    QCOMPARE(book->rowCount(), 4);
    QCOMPARE(book->columnCount(), 5);
    QCOMPARE(book->text(2, 1), QStringLiteral("商品编码"));
    QCOMPARE(book->text(3, 1), QStringLiteral("007"));
    QCOMPARE(book->text(3, 2), QStringLiteral("2.5"));
    QCOMPARE(book->text(3, 3), QStringLiteral("2020-12-29"));
    QCOMPARE(book->text(3, 4), QStringLiteral("2021-01-02 08:30:00"));
    QCOMPARE(book->text(4, 5), QStringLiteral("TRUE"));
    QCOMPARE(book->text(4, 2), QStringLiteral("  空格 "));
    QCOMPARE(book->text(1, 1), QString());
    QCOMPARE(book->text(50, 50), QString());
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

  void missingFile() {
    TempProgramFolder folder;
    QString why;
    QVERIFY(!spreadsheet::Workbook::open(folder.file("none.xlsx"), &why));
    QVERIFY(why.startsWith(QStringLiteral("找不到文件")));
  }
};

QTEST_GUILESS_MAIN(TestWorkbook)
#include "test_workbook.moc"
