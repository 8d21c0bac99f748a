// Document printing from the 采购进货 and 销售出货 lists: the lines printed (selected or
// all), the partner's owed amounts around them, numbers and dates, the number stored by
// printing, the upgrade of old templates, the designer, and PrintBill after a batch
// check-out. The list's filter is gone afterwards on every path.

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QPrinter>
#include <QRegularExpression>
#include <QtTest>

#include "core/reporttemplates.h"
#include "core/ui/fpreview.h"
#include "platform/report/designer.h"
#include "platform/report/report.h"
#include "test_entry_fixture.h"

using fixture::Line;

namespace {

struct Printed {
  QStringList pages;
  QString file;
  int rows = -1;  // rows of the printed data set while shown
  QString all() const { return pages.join(u'\n'); }
};

// Runs `act` with the preview replaced by a capture, printing to `pdf` when given.
Printed capture(const std::function<void()>& act, const QString& pdf = {}) {
  Printed out;
  report::Report::setPreviewHook([&](report::Report& r) {
    out.pages = r.pageTexts();
    out.file = QFileInfo(r.fileName()).fileName();
    out.rows = fpreview()->RMDBDataSet1.dataSet()->recordCount();
    if (pdf.isEmpty()) return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    r.print(printer);
  });
  act();
  report::Report::setPreviewHook({});
  return out;
}

// Sales: three lines of O'Neil (owed 60, 10, 30.5; the last of document 202401010001K)
// and one of 李四; the list shows them newest first (ids 4, 3, 2, 1).
void addSales(fixture::EntryTab& t) {
  t.addPartner(QStringLiteral("O'Neil"), QStringLiteral("1"));
  t.addPartner(QStringLiteral("李四"), QStringLiteral("1"));
  fixture::sell(t.conn, {.code = "A1",
                         .quantity = 2,
                         .partner = "O'Neil",
                         .price = 50,
                         .total = 100,
                         .paid = 40,
                         .owed = 60,
                         .name = "茶杯"});
  fixture::sell(
      t.conn,
      {.code = "B2", .partner = "O'Neil", .price = 50, .total = 50, .paid = 40, .owed = 10, .name = "饭碗"});
  fixture::sell(t.conn, {.code = "C3",
                         .partner = "O'Neil",
                         .price = 30.5,
                         .total = 30.5,
                         .owed = 30.5,
                         .bill = "202401010001K",
                         .name = "瓷盘"});
  fixture::sell(t.conn,
                {.code = "D4", .partner = "李四", .price = 20, .total = 20, .owed = 20, .name = "汤勺"});
}

QString storedNumber(db::Connection& conn, int id) {
  return conn.scalar(QStringLiteral("select coalesce(单据号, '-') from ypck where ID = ?"), {id}).toString();
}

QAction* item(fixture::EntryTab& t, const char* name) {
  return t.shownSheet().widgets().printMenu->findChild<QAction*>(QLatin1String(name));
}

}  // namespace

class TestDocPrint : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() {
    report::Report::setPreviewHook({});
    report::Designer::setDesignerHook({});
  }

  // Only the selected lines print; the owed amounts are the partner's of the first of
  // them in list order, outside them and in all; the document shows its own number.
  void selectedLinesWithOwedAmounts() {
    fixture::EntryTab t;
    addSales(t);
    t.openSales();
    QCOMPARE(t.shownSheet().ADOQ.recordCount(), 4);
    t.clickLine(t.salesSheet().DBGridEh2, 1);
    t.clickLine(t.salesSheet().DBGridEh2, 3, Qt::ControlModifier);
    const Printed p = capture([&] { item(t, "MenuItem7")->trigger(); });
    QCOMPARE(p.file, QStringLiteral("XSDJ.chm"));
    QCOMPARE(p.rows, 2);
    const QString text = p.all();
    for (const char* shown : {"茶杯", "瓷盘", "客户：O'Neil", "单据号:202401010001K", "开单日期:24年01月01日",
                              "130.5", "壹佰叁拾元伍角整", " 开单人：超级用户"})
      QVERIFY2(text.contains(QString::fromUtf8(shown)), shown);
    QVERIFY(!text.contains(QStringLiteral("饭碗")));
    QVERIFY(!text.contains(QStringLiteral("汤勺")));
    QVERIFY(!text.contains(QStringLiteral("李四")));
    const QStringList lines = text.split(u'\n');
    QCOMPARE(lines.at(lines.indexOf(QStringLiteral("往期欠款：")) + 1), QStringLiteral("10"));
    QCOMPARE(lines.at(lines.indexOf(QStringLiteral("累计欠款：")) + 1), QStringLiteral("100.5"));
    // The list is whole again, and nothing was stored by a preview.
    QCOMPARE(t.shownSheet().ADOQ.recordCount(), 4);
    QCOMPARE(storedNumber(t.conn, 1), QStringLiteral("-"));
  }

  // Without a selection every line prints and the owed amount outside them counts only
  // lines the list does not show (here a return), whatever row is current.
  void allLinesWithoutSelection() {
    fixture::EntryTab t;
    t.addPartner(QStringLiteral("供A"), QStringLiteral("2"));
    fixture::buy(t.conn, {.code = "A1", .partner = "供A", .total = 10, .owed = 4, .name = "茶杯"});
    fixture::buy(t.conn, {.code = "B2", .partner = "供A", .total = 10, .owed = 6, .name = "饭碗"});
    fixture::buy(t.conn,
                 {.code = "B2", .quantity = -1, .partner = "供A", .total = -2, .owed = -2, .name = "饭碗"});
    t.openPurchase();
    QCOMPARE(t.shownSheet().ADOQ.recordCount(), 2);
    t.shownSheet().ADOQ.first();
    const Printed p = capture([&] { t.shownSheet().MenuItem7Click(); });
    QCOMPARE(p.file, QStringLiteral("CGDJ.chm"));
    QCOMPARE(p.rows, 2);
    const QStringList lines = p.all().split(u'\n');
    QVERIFY(lines.contains(QStringLiteral("供货商：供A")));
    QCOMPARE(lines.at(lines.indexOf(QStringLiteral("往期欠款：")) + 1), QStringLiteral("-2"));
    QCOMPARE(lines.at(lines.indexOf(QStringLiteral("累计欠款：")) + 1), QStringLiteral("8"));
    QCOMPARE(t.shownSheet().ADOQ.recordCount(), 2);
  }

  // Return documents: the lines as the return list shows them (positive), the total as
  // the stored amounts sum (negative), the amount in capitals.
  void returnDocuments_data() {
    QTest::addColumn<bool>("sales");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title");
    QTest::newRow("sales return") << true << "XSTHDJ.chm"
                                  << "商品销售退货单";
    QTest::newRow("purchase return") << false << "CGTHDJ.chm"
                                     << "商品采购退货单";
  }
  void returnDocuments() {
    QFETCH(bool, sales);
    QFETCH(QString, file);
    QFETCH(QString, title);
    fixture::EntryTab t;
    const Line line{.code = "A1",
                    .quantity = -2,
                    .partner = "甲",
                    .price = 15,
                    .total = -30,
                    .paid = -30,
                    .name = "茶杯"};
    fixture::addLine(t.conn, sales ? trade::Direction::Out : trade::Direction::In, line);
    if (sales) {
      t.openSales();
      t.salesSheet().MenuItem4Click();
    } else {
      t.openPurchase();
      t.purchaseSheet().MenuItem2Click();
    }
    QCOMPARE(t.shownSheet().ADOQ.recordCount(), 1);
    const Printed p = capture([&] { t.shownSheet().MenuItem7Click(); });
    QCOMPARE(p.file, file);
    const QStringList lines = p.all().split(u'\n');
    QCOMPARE(lines.first(), title);
    for (const char* shown : {"茶杯", "2", "15", "30", "-30", "叁拾元整"})
      QVERIFY2(lines.contains(QString::fromUtf8(shown)), shown);
  }

  // A single-entry line prints under a new number of today; printing (not the preview)
  // stores it in that line, and a line with a number keeps its own.
  void printingStoresTheNewNumber() {
    fixture::EntryTab t;
    addSales(t);
    t.openSales();
    t.clickLine(t.salesSheet().DBGridEh2, 2);
    const QString pdf = t.folder.file(QStringLiteral("out.pdf"));
    const Printed p = capture([&] { item(t, "MenuItem7")->trigger(); }, pdf);
    const QRegularExpression number(QStringLiteral("单据号:(") +
                                    QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
                                    QStringLiteral("0001[A-Z])"));
    const QRegularExpressionMatch m = number.match(p.all());
    QVERIFY2(m.hasMatch(), qPrintable(p.all()));
    QVERIFY(QFileInfo(pdf).size() > 0);
    QCOMPARE(storedNumber(t.conn, 2), m.captured(1));
    QCOMPARE(storedNumber(t.conn, 1), QStringLiteral("-"));
    QCOMPARE(storedNumber(t.conn, 3), QStringLiteral("202401010001K"));
    QCOMPARE(t.shownSheet().ADOQ.recordCount(), 4);
  }

  // An old sales template gets the list's total expressions once, and the file keeps
  // its own texts (not the company name or the amounts filled in for the printout).
  void oldTemplateIsUpgradedOnce() {
    fixture::EntryTab t;
    addSales(t);
    TIniSettings(programFile(QStringLiteral("filename.ini"))).write(setting::top1, QStringLiteral("甲公司"));
    {
      report::Report old;
      old.loadFromFile(ReportTemplateFile(QStringLiteral("XSDJ.chm")));
      old.findObject(QStringLiteral("Memo19"))
          ->setText(QStringLiteral("[RMDBDataSet1.\"出货单价\"*RMDBDataSet1.\"出货数量\"]"));
      old.findObject(QStringLiteral("hj"))
          ->setText(QStringLiteral("[Sum(RMDBDataSet1.\"出货单价\"*RMDBDataSet1.\"出货数量\")]"));
      old.findObject(QStringLiteral("Memo48"))->setText(QStringLiteral("已付款"));
      old.saveToFile();
    }
    t.openSales();
    t.clickLine(t.salesSheet().DBGridEh2, 2);
    const Printed first = capture([&] { t.shownSheet().MenuItem7Click(); });
    QVERIFY(first.all().contains(QStringLiteral("甲公司商品销售单")));
    report::Report saved;
    saved.loadFromFile(programFile(QStringLiteral("XSDJ.chm")));
    QCOMPARE(saved.findObject(QStringLiteral("Memo19"))->text(), QStringLiteral("[RMDBDataSet1.\"合计\"]"));
    QCOMPARE(saved.findObject(QStringLiteral("hj"))->text(), QStringLiteral("[Sum(RMDBDataSet1.\"合计\")]"));
    QCOMPARE(saved.findObject(QStringLiteral("Memo48"))->text(), QStringLiteral("合计"));
    QCOMPARE(saved.findObject(QStringLiteral("mcaption"))->text(), QStringLiteral("商品销售单"));
    QCOMPARE(saved.findObject(QStringLiteral("mwqqk"))->text(), QString());
    const QDateTime written = QFileInfo(programFile(QStringLiteral("XSDJ.chm"))).lastModified();

    QTest::qWait(20);
    t.clickLine(t.salesSheet().DBGridEh2, 2);
    const Printed second = capture([&] { t.shownSheet().MenuItem7Click(); });
    QCOMPARE(second.rows, 1);
    QCOMPARE(QFileInfo(programFile(QStringLiteral("XSDJ.chm"))).lastModified(), written);
  }

  // 设计报表(F10) opens the designer on the mode's template with the header filled; the list
  // is whole again afterwards.
  void designerOnTheModesTemplate() {
    fixture::EntryTab t;
    addSales(t);
    t.openSales();
    t.clickLine(t.salesSheet().DBGridEh2, 3);
    QString file, maker;
    int rows = -1;
    report::Designer::setDesignerHook([&](report::ReportDesigner&) {
      file = QFileInfo(fpreview()->RMReport1.fileName()).fileName();
      maker = fpreview()->RMReport1.findObject(QStringLiteral("mkdr"))->text();
      rows = t.shownSheet().ADOQ.recordCount();
    });
    t.salesSheet().sbxschsjbb->click();
    QCOMPARE(file, QStringLiteral("XSDJ.chm"));
    QCOMPARE(maker, QStringLiteral("开单人：超级用户"));
    QCOMPARE(rows, 1);
    QCOMPARE(t.shownSheet().ADOQ.recordCount(), 4);
  }

  // PrintBill: only the document's lines and its supplier's row; the owed amount outside
  // the document counts the supplier's single-entry lines.
  void printBillAfterCheckOut() {
    fixture::EntryTab t;
    t.addPartner(QStringLiteral("供A"), QStringLiteral("2"));
    t.addPartner(QStringLiteral("供B"), QStringLiteral("2"));
    const QString n = QStringLiteral("202403150002Q");
    fixture::buy(t.conn, {.code = "A1", .partner = "供A", .total = 10, .owed = 3, .bill = n, .name = "茶杯"});
    fixture::buy(t.conn, {.code = "B2", .partner = "供A", .total = 20, .owed = 5, .bill = n, .name = "饭碗"});
    fixture::buy(t.conn, {.code = "C3", .partner = "供A", .total = 7, .owed = 7, .name = "瓷盘"});
    fixture::buy(
        t.conn,
        {.code = "D4", .partner = "供B", .total = 9, .owed = 9, .bill = "202403150001B", .name = "汤勺"});
    t.openPurchase();
    const Printed p = capture([&] { t.shownSheet().PrintBill(n); });
    QCOMPARE(p.file, QStringLiteral("CGDJ.chm"));
    QCOMPARE(p.rows, 2);
    const QString text = p.all();
    for (const char* shown : {"茶杯", "饭碗", "单据号:202403150002Q", "开单日期:24年03月15日", "供货商：供A",
                              "开单人：超级用户", "30"})
      QVERIFY2(text.contains(QString::fromUtf8(shown)), shown);
    QVERIFY(!text.contains(QStringLiteral("瓷盘")));
    QVERIFY(!text.contains(QStringLiteral("供B")));
    const QStringList lines = text.split(u'\n');
    QCOMPARE(lines.at(lines.indexOf(QStringLiteral("往期欠款：")) + 1), QStringLiteral("7"));
    QCOMPARE(lines.at(lines.indexOf(QStringLiteral("累计欠款：")) + 1), QStringLiteral("15"));
    QCOMPARE(t.shownSheet().ADOQ.recordCount(), 4);

    // A failure reaches the caller, and the list is whole all the same.
    report::Report::setPreviewHook(
        [](report::Report&) { throw report::Error(QStringLiteral("打印机错误")); });
    QVERIFY_THROWS_EXCEPTION(report::Error, t.shownSheet().PrintBill(n));
    QCOMPARE(t.shownSheet().ADOQ.recordCount(), 4);
  }

  // PrintBill reads the document's own lines by its number: a document dated outside the
  // range the list shows prints whole, and the list keeps its rows.
  void printBillOfADocumentOutsideTheList() {
    fixture::EntryTab t;
    TIniSettings(programFile(QStringLiteral("filename.ini"))).write(setting::XSCHJL, 2);  // 本月记录
    t.addPartner(QStringLiteral("O'Neil"), QStringLiteral("1"));
    const QString n = QStringLiteral("202006010001K");
    for (const char* name : {"茶杯", "饭碗"})
      fixture::sell(t.conn, {.partner = "O'Neil",
                             .total = 5,
                             .owed = 5,
                             .date = "2020-06-01",
                             .bill = n,
                             .name = QString::fromUtf8(name)});
    fixture::sell(t.conn, {.partner = "O'Neil",
                           .total = 7,
                           .date = QDate::currentDate().toString(Qt::ISODate),
                           .name = QStringLiteral("汤勺")});
    t.openSales();
    QCOMPARE(t.shownSheet().ADOQ.recordCount(), 1);
    const Printed p = capture([&] { t.shownSheet().PrintBill(n); });
    QCOMPARE(p.rows, 2);
    for (const char* shown : {"茶杯", "饭碗", "单据号:202006010001K", "开单日期:20年06月01日", "10"})
      QVERIFY2(p.all().contains(QString::fromUtf8(shown)), shown);
    QVERIFY(!p.all().contains(QStringLiteral("汤勺")));
    QCOMPARE(t.shownSheet().ADOQ.recordCount(), 1);
  }

  // Unnumbered lines of two partners printed at once (both selected, or the whole list)
  // print under one new number, and printing stores that number in each of them: what the
  // bill shows is what the book holds, for every partner. A line with a number keeps it.
  void printedNumberIsTheStoredOneForEveryPartner_data() {
    QTest::addColumn<bool>("sales");
    QTest::newRow("two suppliers' lines selected") << false;
    QTest::newRow("a sales list of two customers, nothing selected") << true;
  }
  void printedNumberIsTheStoredOneForEveryPartner() {
    QFETCH(bool, sales);
    fixture::EntryTab t;
    QList<qint64> unnumbered;
    if (sales) {
      addSales(t);
      t.openSales();
      unnumbered = {1, 2, 4};
    } else {
      t.addPartner(QStringLiteral("供A"), QStringLiteral("2"));
      t.addPartner(QStringLiteral("供B"), QStringLiteral("2"));
      fixture::buy(t.conn, {.code = "A1", .partner = "供A", .total = 10, .owed = 3, .name = "茶杯"});
      fixture::buy(t.conn, {.code = "B2", .partner = "供B", .total = 20, .owed = 5, .name = "饭碗"});
      t.openPurchase();
      t.clickLine(t.purchaseSheet().DBGridEh1, 1);
      t.clickLine(t.purchaseSheet().DBGridEh1, 2, Qt::ControlModifier);
      unnumbered = {1, 2};
    }
    const QString pdf = t.folder.file(QStringLiteral("bill.pdf"));
    const Printed p = capture([&] { item(t, "MenuItem7")->trigger(); }, pdf);
    QVERIFY(QFileInfo(pdf).size() > 0);
    const QRegularExpression number(QStringLiteral("单据号:(") +
                                    QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
                                    QStringLiteral("\\d{4}[A-Z])"));
    QStringList printed;
    for (auto m = number.globalMatch(p.all()); m.hasNext();) printed << m.next().captured(1);
    QVERIFY2(!printed.isEmpty(), qPrintable(p.all()));
    printed.removeDuplicates();
    QCOMPARE(printed.size(), 1);
    const QString table = sales ? QStringLiteral("ypck") : QStringLiteral("ypRk");
    for (qint64 id : unnumbered)
      QCOMPARE(
          t.conn.scalar(QStringLiteral("select 单据号 from %1 where ID = ?").arg(table), {id}).toString(),
          printed.first());
    if (sales) QCOMPARE(storedNumber(t.conn, 3), QStringLiteral("202401010001K"));
  }

  // A template that cannot be used ends 单据打印 and 设计报表 with a message naming the file:
  // a damaged one, one of the wrong form, and (for printing) one naming a field the list
  // lacks, which would print a blank and a sum of 0.
  void unusableTemplateIsNamed_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("designerOpens");
    QTest::addColumn<QString>("why");
    QTest::newRow("damaged") << QByteArray("{\"format\": \"tallywick-re") << false
                             << QStringLiteral("文件内容已损坏");
    QTest::newRow("wrong form") << QByteArray("{\"format\": \"tallywick-report\", \"bands\": \"x\"}") << false
                                << QStringLiteral("\"bands\"应为列表");
    QTest::newRow("unknown field") << QByteArray() << true
                                   << QStringLiteral("字段RMDBDataSet1.\"单价X\"不存在");
  }
  void unusableTemplateIsNamed() {
    QFETCH(QByteArray, content);
    QFETCH(bool, designerOpens);
    QFETCH(QString, why);
    fixture::EntryTab t;
    addSales(t);
    const QString file = ReportTemplateFile(QStringLiteral("XSDJ.chm"));
    if (content.isEmpty()) {
      report::Report own;
      own.loadFromFile(file);
      own.findObject(QStringLiteral("hj"))->setText(QStringLiteral("[Sum(RMDBDataSet1.\"单价X\")]"));
      own.saveToFile();
    } else {
      QFile f(file);
      QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(content);
    }
    t.openSales();
    bool shown = false;
    report::Report::setPreviewHook([&](report::Report&) { shown = true; });
    const QStringList printing = fixture::EntryTab::boxes([&] { item(t, "MenuItem7")->trigger(); });
    QVERIFY(!shown);
    QCOMPARE(printing.size(), 1);
    QVERIFY2(printing.first().contains(file) && printing.first().contains(why), qPrintable(printing.first()));
    QCOMPARE(t.shownSheet().ADOQ.recordCount(), 4);

    bool designed = false;
    report::Designer::setDesignerHook([&](report::ReportDesigner&) { designed = true; });
    const QStringList designing = fixture::EntryTab::boxes([&] { t.salesSheet().sbxschsjbb->click(); });
    QCOMPARE(designed, designerOpens);
    if (!designerOpens) {
      QCOMPARE(designing.size(), 1);
      QVERIFY2(designing.first().contains(file), qPrintable(designing.first()));
    }
    QCOMPARE(t.shownSheet().ADOQ.recordCount(), 4);
  }

  // PrintBill keeps a title and an address line the user put into the template.
  void printBillHeaderKeepsOwnTexts_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("phoneLine");
    QTest::addColumn<QString>("top3");
    QTest::addColumn<QString>("expectedCaption");
    QTest::addColumn<QString>("expectedPhone");
    QTest::newRow("sales title replaced") << "商品销售单"
                                          << ""
                                          << "东街1号"
                                          << "甲公司"
                                          << "电话：123 地址：东街1号";
    QTest::newRow("own title kept") << "甲记发货单"
                                    << "联系我们"
                                    << ""
                                    << "甲记发货单"
                                    << "联系我们";
    QTest::newRow("phone line refilled") << ""
                                         << "电话：旧"
                                         << ""
                                         << "甲公司"
                                         << "电话：123";
  }
  void printBillHeaderKeepsOwnTexts() {
    QFETCH(QString, caption);
    QFETCH(QString, phoneLine);
    QFETCH(QString, top3);
    QFETCH(QString, expectedCaption);
    QFETCH(QString, expectedPhone);
    fixture::EntryTab t;
    TIniSettings settings(programFile(QStringLiteral("filename.ini")));
    settings.write(setting::top1, QStringLiteral("甲公司"));
    settings.write(setting::top2, QStringLiteral("123"));
    settings.write(setting::top3, top3);
    {
      report::Report own;
      own.loadFromFile(ReportTemplateFile(QStringLiteral("XSDJ.chm")));
      own.findObject(QStringLiteral("mcaption"))->setText(caption);
      own.findObject(QStringLiteral("mcaption1"))->setText(phoneLine);
      own.saveToFile();
    }
    t.addPartner(QStringLiteral("O'Neil"), QStringLiteral("1"));
    fixture::sell(t.conn, {.partner = "O'Neil", .total = 5, .bill = "202401010001K"});
    t.openSales();
    QString shownCaption, shownPhone;
    report::Report::setPreviewHook([&](report::Report& r) {
      shownCaption = r.findObject(QStringLiteral("mcaption"))->text();
      shownPhone = r.findObject(QStringLiteral("mcaption1"))->text();
    });
    t.shownSheet().PrintBill(QStringLiteral("202401010001K"));
    QCOMPARE(shownCaption, expectedCaption);
    QCOMPARE(shownPhone, expectedPhone);
  }
};

QTEST_MAIN(TestDocPrint)
#include "test_docprint.moc"
