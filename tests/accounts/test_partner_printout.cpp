// The customer list printed (打印(F8) of 客户管理): sixteen columns on A4, of which
// several are empty. The texts are printed whole and readable: never below 7 points,
// the paper turned where the portrait page is too narrow, the empty columns giving their
// room to the full ones.

#include <QPageLayout>
#include <QPrinter>
#include <QtTest>

#include "partner_register_fixture.h"
#include "platform/print/gridpages.h"
#include "platform/print/gridprinter.h"

using fixture::PartnerTab;

namespace {

const QString kCompany = QStringLiteral("北京市朝阳区华联食品批发有限公司第二分店");
const QString kAddress = QStringLiteral("北京市朝阳区建国路88号华贸中心写字楼3座1201室");

// The printout 打印(F8) hands to the preview.
print::PrintDBGridEh* printedList(PartnerTab& tab) {
  print::PrintDBGridEh* seen = nullptr;
  print::PrintDBGridEh::setPreviewHook([&](print::PrintDBGridEh& p) { seen = &p; });
  tab.press(tab.frame->partnerSheet()->EdPeoName, Qt::Key_F8);
  print::PrintDBGridEh::setPreviewHook({});
  return seen;
}

qreal widthOf(const print::PrintedLine& titles, const QString& title) {
  for (const print::PrintedCell& c : titles.cells)
    if (c.text == title) return c.rect.width();
  return -1;
}

}  // namespace

class TestPartnerPrintout : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { qunsetenv("TALLYWICK_NEWS_URL"); }

  void customerListIsPrintedWholeAndReadable_data() {
    QTest::addColumn<bool>("turned");  // the preview's choice of paper, or portrait kept
    QTest::newRow("as the preview lays it out") << true;
    QTest::newRow("on portrait paper") << false;
  }
  void customerListIsPrintedWholeAndReadable() {
    QFETCH(bool, turned);
    PartnerTab tab;
    for (int i = 0; i < 40; ++i)
      tab.conn.execute(QStringLiteral("insert into KhGHS (Peocode, Peotype, PeoContPeoname, PeoCompanyname, "
                                      "PeoTel, Peomobil, PeoAddr, Peoywy) values (?, '1', ?, ?, ?, ?, ?, ?)"),
                       {QStringLiteral("华联%1").arg(i), QStringLiteral("王建国"),
                        kCompany + QString::number(i), QStringLiteral("010-8555%1").arg(1000 + i),
                        QStringLiteral("1380013%1").arg(8000 + i), kAddress, QStringLiteral("超级用户")});
    tab.openCustomers();
    print::PrintDBGridEh* printout = printedList(tab);
    QVERIFY(printout);
    QVERIFY(printout->DBGridEh->columns()->count() >= 16);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(tab.folder.file(QStringLiteral("list.pdf")));
    print::PrintDBGridEh::preparePrinter(printer);
    if (turned) {
      printout->fitPaper(printer);
      QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);
    }
    const QSizeF page = printer.pageLayout().paintRectPixels(printer.resolution()).size();
    const print::GridPages pages(*printout, printer, page);

    qreal smallest = 100;
    QStringList printed;
    for (int p = 0; p < pages.pageCount(); ++p)
      for (const print::PrintedLine& line : pages.lines(p)) {
        if (line.kind != print::PrintedLine::Kind::Row && line.kind != print::PrintedLine::Kind::ColumnTitles)
          continue;
        for (const print::PrintedCell& cell : line.cells) {
          if (cell.text.isEmpty()) continue;
          smallest = std::min(smallest, pages.fontOf(line.kind).pointSizeF() * cell.scale);
          printed << cell.text;
        }
      }
    QVERIFY2(smallest >= print::kMinimumPoints - 0.01, qPrintable(QString::number(smallest)));
    for (int i = 0; i < 40; ++i) QVERIFY(printed.contains(kCompany + QString::number(i)));
    QVERIFY(printed.contains(kAddress));
    QVERIFY(printed.contains(QStringLiteral("13800138000")));
    QVERIFY(!printed.join(QString()).contains(QStringLiteral("…")));

    // On the turned paper an empty column takes the room of its title, a full one what its
    // texts need, and every row stands on one line.
    const std::vector<print::PrintedLine> first = pages.lines(0);
    const auto titles = std::find_if(first.begin(), first.end(), [](const print::PrintedLine& l) {
      return l.kind == print::PrintedLine::Kind::ColumnTitles;
    });
    QVERIFY(titles != first.end());
    QVERIFY(widthOf(*titles, QStringLiteral("电子邮箱")) > 0);
    if (turned) {
      QVERIFY(widthOf(*titles, QStringLiteral("电子邮箱")) < widthOf(*titles, QStringLiteral("公司名")) / 2);
      QCOMPARE(pages.rowLines(), 1);
    }
    // The text is written, so the PDF holds it to search and copy.
    QVERIFY(printout->Print(printer));
  }
};

QTEST_MAIN(TestPartnerPrintout)
#include "test_partner_printout.moc"
