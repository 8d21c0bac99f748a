// The print container: document numbers and dates on every page, numbers stored when a
// document is printed, each page's partner rows, and the report header from the settings.

#include <QPrinter>
#include <QtTest>

#include "../platform/test_report_engine_fixture.h"
#include "core/programfolder.h"
#include "core/settings.h"
#include "core/ui/fpreview.h"
#include "core/ui/reportheader.h"
#include "platform/spreadsheet/xlsxreader.h"
#include "platform/ui/oleexcel.h"
#include "support/newdatabase.h"
#include "support/tempfolder.h"

using namespace reporttest;
using report::BandType;

namespace {

// A document template in the program folder: number, date and partner in the page
// header, one line per row.
void writeDocumentTemplate(const QString& name, bool withNumber = true) {
  report::Report r;
  auto& t = r.definition();
  smallPage(t);
  report::Band* header = addBand(t, QStringLiteral("PageHeader1"), BandType::PageHeader, 10);
  addMemo(header, QStringLiteral("mcaption"), QStringLiteral("商品销售单"));
  // With withNumber false both number memos are left out;
  // aTemplateWithoutNumberObjectsStoresNothing relies on this to show that printing then writes no
  // number.
  if (withNumber) {
    addMemo(header, QStringLiteral("MMDJH"), QStringLiteral("单据号:"));
    // mdjh starts empty. The expected pages show it holding the document number, and MMDJH's
    // "单据号:" followed by that number, so the container fills both at layout time.
    addMemo(header, QStringLiteral("mdjh"), QString());
  }
  addMemo(header, QStringLiteral("KDRQ"), QStringLiteral("开单日期:"));
  // The partner memo reads peoname from RMDBDataSet2. Which partner row each page shows is what
  // eachPageShowsThePartnerOfItsRows checks.
  addMemo(header, QStringLiteral("partner"), QStringLiteral("[RMDBDataSet2.\"peoname\"]"));
  addMemo(addBand(t, QStringLiteral("MasterData1"), BandType::MasterData, 10, QStringLiteral("RMDBDataSet1")),
          QStringLiteral("Memo19"), QStringLiteral("[RMDBDataSet1.\"商品名称\"]"));
  // The file name matters. The cases below save this same content under different names (XSDJ,
  // xsbb, KHLR, and so on) and expect different numbering and partner filtering.
  r.saveToFile(programFile(name));
}

// Sets the container up the way the printing handlers do.
Tfpreview* container(int salesKind, int purchaseKind, const QString& number, db::Query* rows,
                     db::Query* partners = nullptr) {
  // fpreview() hands back one shared container (see theContainerIsMadeOnceAndKept), so every field
  // is set again here to clear whatever the previous test left.
  Tfpreview* p = fpreview();
  p->SalesDocKind = salesKind;
  p->PurchaseDocKind = purchaseKind;
  p->DocNumber = number;
  // Per-band partner filtering stays off here. Only partnersMayBeFilteredAtEveryBand turns it on.
  p->FilterPartnerPerBand = false;
  p->RMDBDataSet1.setDataSet(rows);
  // partners may be nullptr; the partner memo then prints empty and is skipped by the page-text
  // hooks.
  p->RMDBDataSet2.setDataSet(partners);
  return p;
}

QString pdfFile(const TempProgramFolder& folder) { return folder.file(QStringLiteral("out.pdf")); }

// Unlike showReport with a preview hook, printing is the path that stores document numbers, as
// printingStoresTheNumberInRowsWithoutOnePreviewDoesNot shows.
void printTo(report::Report& r, const QString& pdf) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  r.print(printer);
}

// 单据号 of the stored ypck rows in ID order, "-" for none.
QString storedNumbers(db::Connection& conn) {
  // The inner select orders by ID so group_concat lists rows in ID order, and coalesce turns NULL
  // into "-". For example, rows NULL, 'X', NULL give "- X -".
  return conn
      .scalar(QStringLiteral(
          "select group_concat(coalesce(单据号, '-'), ' ') from (select * from ypck order by ID)"))
      .toString();
}

}  // namespace

class TestFpreview : public QObject {
  Q_OBJECT

 private slots:
  // Hooks capture test locals by reference, so the hook is cleared after every test before it can
  // run against destroyed objects.
  void cleanup() { report::Report::setPreviewHook({}); }

  // The preview's save button: the laid-out document in a new workbook, opened for the
  // user; a folder that cannot take the file gives the reason.
  void thePreviewedReportGoesToASpreadsheet() {
    TempProgramFolder folder;
    writeDocumentTemplate(QStringLiteral("XSDJ.chm"));
    db::Query rows;
    fill(rows, {"商品名称", "单据号", "客户", "供货商"},
         {{QStringLiteral("苹果"), QStringLiteral("202012020001K")}, {QStringLiteral("梨"), QString()}});
    Tfpreview* p = container(1, 0, QStringLiteral("202012020001K"), &rows);
    QVERIFY(p->RMReport1.loadFromFile(programFile(QStringLiteral("XSDJ.chm"))));
    QList<QUrl> opened;
    // Exports go into the temporary folder instead of the default one.
    spreadsheet::TOLEExcel::setExportFolder(folder.file(QStringLiteral("export")));
    // The opener is replaced so no spreadsheet program is launched. It records the URL and reports
    // success, and the test then reads the file behind that URL.
    spreadsheet::TOLEExcel::setOpener([&](const QUrl& url) {
      opened << url;
      return true;
    });
    // The report is laid out before export, because the export works on the laid-out document.
    p->RMReport1.prepareReport();
    QString error;
    const bool written = ExportReportToSpreadsheet(p->RMReport1, &error);
    // The hooks are reset before the QVERIFY calls, since a failing check returns early and would
    // leave them set for later tests.
    spreadsheet::TOLEExcel::setOpener({});
    spreadsheet::TOLEExcel::setExportFolder({});
    QVERIFY2(written, qPrintable(error));
    QCOMPARE(opened.size(), 1);
    spreadsheet::XlsxReader book;
    QVERIFY(book.open(opened.first().toLocalFile()));
    QStringList cells;
    // Rows and columns are 1-based. Only non-empty cells are collected and then matched as one
    // joined string, so cell positions do not matter. The date follows the number's leading
    // digits: 202012020001K gives 20年12月02日.
    for (int r = 1; r <= book.rowCount(); ++r)
      for (int c = 1; c <= book.columnCount(); ++c)
        if (!book.text(r, c).isEmpty()) cells << book.text(r, c);
    for (const char* text : {"商品销售单", "单据号:202012020001K", "开单日期:20年12月02日", "苹果", "梨"})
      QVERIFY2(cells.join(u'|').contains(QString::fromUtf8(text)), qPrintable(cells.join(u'|')));

    // A plain file named "blocked" makes blocked/sub impossible to create as a folder, so the
    // second export has to fail and report why.
    QFile blocker(folder.file(QStringLiteral("blocked")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    spreadsheet::TOLEExcel::setExportFolder(folder.file(QStringLiteral("blocked/sub")));
    const bool refused = !ExportReportToSpreadsheet(p->RMReport1, &error);
    spreadsheet::TOLEExcel::setExportFolder({});
    QVERIFY(refused);
    QVERIFY(error.startsWith(QStringLiteral("导出EXCEL失败！")));
  }

  void theContainerIsMadeOnceAndKept() {
    Tfpreview* p = fpreview();
    QCOMPARE(fpreview(), p);
    QCOMPARE(Tfpreview::caption(), QStringLiteral("单据打印"));
    QCOMPARE(p->RMDBDataSet1.name(), QStringLiteral("RMDBDataSet1"));
    QCOMPARE(p->RMDBDataSet2.name(), QStringLiteral("RMDBDataSet2"));
  }

  // The container's number (202101150003B) differs from the row's number, so each case shows which
  // source reaches the page. A document row with its own number shows that number. An empty row
  // number falls back to the container's. With no kind set, mdjh stays empty and is skipped, and
  // the date loses its digits. The list template xsbb gets neither number nor date filled.
  void everyPageShowsTheNumberAndTheDateOfItsRows_data() {
    QTest::addColumn<QString>("templateName");
    QTest::addColumn<int>("salesKind");
    QTest::addColumn<int>("purchaseKind");
    QTest::addColumn<QString>("rowNumber");
    QTest::addColumn<QString>("header");
    const QString number = QStringLiteral("202012020001K");
    QTest::newRow("sales document, the row's number")
        << "XSDJ.chm" << 1 << 0 << number
        << "商品销售单\n单据号:202012020001K\n202012020001K\n开单日期:20年12月02日";
    QTest::newRow("purchase return, no row number: the container's")
        << "CGTHDJ.chm" << 0 << 2 << ""
        << "商品销售单\n单据号:202101150003B\n202101150003B\n开单日期:21年01月15日";
    QTest::newRow("no document kind: no number, an empty date")
        << "XSTHDJ.chm" << 0 << 0 << number << "商品销售单\n单据号:\n开单日期:年月日";
    QTest::newRow("a list report is not numbered")
        << "xsbb.chm" << 1 << 0 << number << "商品销售单\n单据号:\n开单日期:";
  }

  void everyPageShowsTheNumberAndTheDateOfItsRows() {
    QFETCH(QString, templateName);
    QFETCH(int, salesKind);
    QFETCH(int, purchaseKind);
    QFETCH(QString, rowNumber);
    QFETCH(QString, header);
    TempProgramFolder folder;
    writeDocumentTemplate(templateName);
    db::Query rows;
    fill(rows, {"商品名称", "单据号", "客户", "供货商"}, {{QStringLiteral("苹果"), rowNumber}});
    // The container's number, 202101150003B, is the fallback case: its date renders as 21年01月15日.
    Tfpreview* p = container(salesKind, purchaseKind, QStringLiteral("202101150003B"), &rows);
    QVERIFY(p->RMReport1.loadFromFile(programFile(templateName)));
    QStringList pages;
    // The hook replaces the preview window. It gathers each page's non-empty texts, leaving out
    // the Memo19 row lines, into one string per page. Comparing against a one-element list also
    // proves that a single page was produced.
    report::Report::setPreviewHook([&](report::Report& r) {
      for (const report::Page& page : r.pages()) {
        QStringList texts;
        for (const report::PlacedItem& item : page.items)
          if (!item.text.isEmpty() && item.name != QLatin1String("Memo19")) texts << item.text;
        pages << texts.join(u'\n');
      }
    });
    p->RMReport1.showReport();
    QCOMPARE(pages, QStringList{header});
  }

  void printingStoresTheNumberInRowsWithoutOnePreviewDoesNot() {
    NewDatabase db;
    writeDocumentTemplate(QStringLiteral("XSDJ.chm"));
    // An empty number is inserted as NULL. This gives IDs 1 to 3 for 甲 (NULL, 202012010002Q, NULL)
    // and ID 4 for 乙 (NULL).
    for (const char* number : {"", "202012010002Q", ""})
      db.conn().execute(QStringLiteral("insert into ypck (商品名称, 客户, 单据号) values ('苹果', '甲', ?)"),
                        {number[0] ? QVariant(QString::fromLatin1(number)) : QVariant()});
    db.conn().execute(QStringLiteral("insert into ypck (商品名称, 客户) values ('梨', '乙')"));
    db::Query rows(&db.conn());
    rows.open(QStringLiteral("select * from ypck"));
    // Only 甲's rows pass the filter, so ID 4 is never printed and must keep its NULL.
    rows.setFilter(
        [](const db::RowView& row) { return row.text(QStringLiteral("客户")) == QStringLiteral("甲"); });
    Tfpreview* p = container(1, 0, QStringLiteral("202012120001A"), &rows);
    QVERIFY(p->RMReport1.loadFromFile(programFile(QStringLiteral("XSDJ.chm"))));

    // A preview with a no-op hook must store nothing: the numbers stay exactly as inserted.
    report::Report::setPreviewHook([](report::Report&) {});
    p->RMReport1.showReport();
    QCOMPARE(storedNumbers(db.conn()), QStringLiteral("- 202012010002Q - -"));

    // The cursor is placed on a row before printing. The checks after printing expect that row to
    // still show its own number 202012010002Q and the query to be back in Browse, so printing
    // restores position and state.
    rows.moveTo(1);
    printTo(p->RMReport1, db.folder() + QStringLiteral("/out.pdf"));
    // Only the printed rows, and only those without a number.
    QCOMPARE(storedNumbers(db.conn()), QStringLiteral("202012120001A 202012010002Q 202012120001A -"));
    QCOMPARE(rows.field(QStringLiteral("单据号")).asString(), QStringLiteral("202012010002Q"));
    QCOMPARE(rows.state(), db::Query::State::Browse);
  }

  void aTemplateWithoutNumberObjectsStoresNothing() {
    NewDatabase db;
    writeDocumentTemplate(QStringLiteral("XSDJ.chm"), false);
    // One unnumbered row; with no number memos in the template, printing leaves it NULL.
    db.conn().execute(QStringLiteral("insert into ypck (商品名称, 客户) values ('苹果', '甲')"));
    db::Query rows(&db.conn());
    rows.open(QStringLiteral("select * from ypck"));
    Tfpreview* p = container(1, 0, QStringLiteral("202012120001A"), &rows);
    QVERIFY(p->RMReport1.loadFromFile(programFile(QStringLiteral("XSDJ.chm"))));
    printTo(p->RMReport1, db.folder() + QStringLiteral("/out.pdf"));
    QCOMPARE(storedNumbers(db.conn()), QStringLiteral("-"));
  }

  void numbersAreStoredInAllRowsOrNone() {
    NewDatabase db;
    writeDocumentTemplate(QStringLiteral("XSDJ.chm"));
    for (int i = 0; i < 3; ++i)
      db.conn().execute(QStringLiteral("insert into ypck (商品名称, 客户) values ('苹果', '甲')"));
    // The trigger aborts the update of ID 3. Because the expected result is all three still NULL,
    // the writes for IDs 1 and 2 must be undone together with it.
    db.conn().executeNative(
        QStringLiteral("create trigger refuse_third before update on ypck when new.ID = 3 begin select "
                       "raise(abort, 'refused'); end"));
    db::Query rows(&db.conn());
    rows.open(QStringLiteral("select * from ypck"));
    Tfpreview* p = container(1, 0, QStringLiteral("202012120001A"), &rows);
    QVERIFY(p->RMReport1.loadFromFile(programFile(QStringLiteral("XSDJ.chm"))));
    const QString pdf = db.folder() + QStringLiteral("/out.pdf");
    // The database error propagates out of print rather than being swallowed.
    QVERIFY_THROWS_EXCEPTION(db::Error, printTo(p->RMReport1, pdf));
    QCOMPARE(storedNumbers(db.conn()), QStringLiteral("- - -"));
    rows.first();
    // The in-memory field is rolled back too, and no PDF exists, so the numbers are stored before
    // any output is written.
    QCOMPARE(rows.field(QStringLiteral("单据号")).asString(), QString());
    QVERIFY(!QFile::exists(pdf));
  }

  void inMemoryRowsAreNumberedToo() {
    TempProgramFolder folder;
    writeDocumentTemplate(QStringLiteral("CGDJ.chm"));
    // A query with no connection: numbering must still fill its empty 单据号 field while leaving "X"
    // untouched.
    db::Query rows;
    fill(rows, {"商品名称", "单据号", "供货商"},
         {{QStringLiteral("苹果"), QString()}, {QStringLiteral("梨"), QStringLiteral("X")}});
    // Purchase kind 1 with the CGDJ template; the rows carry 供货商 instead of 客户.
    Tfpreview* p = container(0, 1, QStringLiteral("202012120001A"), &rows);
    QVERIFY(p->RMReport1.loadFromFile(programFile(QStringLiteral("CGDJ.chm"))));
    printTo(p->RMReport1, pdfFile(folder));
    rows.first();
    QCOMPARE(rows.field(QStringLiteral("单据号")).asString(), QStringLiteral("202012120001A"));
    rows.next();
    QCOMPARE(rows.field(QStringLiteral("单据号")).asString(), QStringLiteral("X"));
  }

  // Page 1 holds rows with A/S and page 2 starts at B/O'Neil. A purchase template matches 供货商
  // against peocode: "S" finds "s", so letter case is ignored, and the quote in O'Neil must
  // survive the match. A sales template matches 客户. Without a kind, or with a template outside the
  // filtered set, both pages show the first partner row, 客A.
  void eachPageShowsThePartnerOfItsRows_data() {
    QTest::addColumn<QString>("templateName");
    QTest::addColumn<int>("salesKind");
    QTest::addColumn<int>("purchaseKind");
    QTest::addColumn<QStringList>("partners");
    QTest::newRow("purchase list report") << "cgbb.chm" << 0 << 1 << QStringList{"供S", "供O'Neil"};
    QTest::newRow("sales document") << "XSDJ.chm" << 1 << 0 << QStringList{"客A", "客B"};
    QTest::newRow("no kind: not filtered") << "cgbb.chm" << 0 << 0 << QStringList{"客A", "客A"};
    QTest::newRow("other template: not filtered") << "KHLR.chm" << 0 << 1 << QStringList{"客A", "客A"};
  }

  void eachPageShowsThePartnerOfItsRows() {
    QFETCH(QString, templateName);
    QFETCH(int, salesKind);
    QFETCH(int, purchaseKind);
    QFETCH(QStringList, partners);
    TempProgramFolder folder;
    writeDocumentTemplate(templateName);
    // Four rows fit on a page: the fifth starts page 2 with another partner.
    db::Query rows;
    fill(rows, {"商品名称", "客户", "供货商", "单据号"},
         {{"1", "A", "S"}, {"2", "A", "S"}, {"3", "A", "S"}, {"4", "A", "S"}, {"5", "B", "O'Neil"}});
    db::Query partnerRows;
    fill(partnerRows, {"peocode", "peoname"},
         {{"A", "客A"}, {"B", "客B"}, {"s", "供S"}, {"O'Neil", "供O'Neil"}});
    // No document number is given, because this test looks only at the partner memo.
    Tfpreview* p = container(salesKind, purchaseKind, QString(), &rows, &partnerRows);
    QVERIFY(p->RMReport1.loadFromFile(programFile(templateName)));
    QStringList shown;
    report::Report::setPreviewHook([&](report::Report& r) {
      for (const report::Page& page : r.pages())
        for (const report::PlacedItem& item : page.items)
          if (item.name == QLatin1String("partner")) shown << item.text;
    });
    p->RMReport1.showReport();
    QCOMPARE(shown, partners);
  }

  void partnersMayBeFilteredAtEveryBand() {
    TempProgramFolder folder;
    // The hook is a no-op; it only keeps any preview from opening a window while pageTexts lays
    // the report out.
    report::Report::setPreviewHook([](report::Report&) {});
    db::Query rows;
    fill(rows, {"客户"}, {{"A"}, {"B"}, {"A"}});
    db::Query partnerRows;
    fill(partnerRows, {"peocode", "peoname"}, {{"A", "甲"}, {"B", "乙"}});
    Tfpreview* p = container(1, 0, QString(), &rows, &partnerRows);
    // With per-band filtering, each master row looks up its own partner, so the three rows give 甲,
    // 乙, 甲.
    p->FilterPartnerPerBand = true;
    report::Report& r = p->RMReport1;
    // The loaded definition is replaced by one master band whose memo joins the row's 客户 with the
    // current partner name.
    r.definition() = report::ReportTemplate();
    addMemo(addBand(r.definition(), QStringLiteral("MasterData1"), BandType::MasterData, 5,
                    QStringLiteral("RMDBDataSet1")),
            QStringLiteral("m"), QStringLiteral("[RMDBDataSet1.\"客户\"]=[RMDBDataSet2.\"peoname\"]"));
    QCOMPARE(r.pageTexts(), QStringList{QStringLiteral("A=甲\nB=乙\nA=甲")});
    p->FilterPartnerPerBand = false;
    // Once the flag is off, the filter left by the last layout has to be cleared by hand. The
    // partner set then stays on its first row, so B shows 甲.
    partnerRows.clearFilter();
    QCOMPARE(r.pageTexts(), QStringList{QStringLiteral("A=甲\nB=甲\nA=甲")});
  }

  // Blank settings count as empty and leave the template's texts in place. top1 is joined with the
  // title argument. top2 becomes "电话：" plus the value, top3 "地址：" plus the value, and the two are
  // separated by three spaces. A blank top2 is dropped but leaves the single leading space seen in
  // " 地址：北京路1号".
  void theHeaderComesFromTheSettings_data() {
    QTest::addColumn<QString>("top1");
    QTest::addColumn<QString>("top2");
    QTest::addColumn<QString>("top3");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("caption1");
    QTest::newRow("nothing set: the template's texts") << ""
                                                       << ""
                                                       << ""
                                                       << "模板标题"
                                                       << "模板电话";
    QTest::newRow("blank top1 counts as empty") << "  "
                                                << ""
                                                << ""
                                                << "模板标题"
                                                << "模板电话";
    QTest::newRow("top1 with the title") << "某公司"
                                         << ""
                                         << ""
                                         << "某公司销售出货报表"
                                         << "模板电话";
    QTest::newRow("only top2") << ""
                               << "123"
                               << ""
                               << "模板标题"
                               << "电话：123";
    QTest::newRow("top2 and top3") << ""
                                   << "123"
                                   << "北京路1号"
                                   << "模板标题"
                                   << "电话：123   地址：北京路1号";
    QTest::newRow("only top3") << ""
                               << " "
                               << "北京路1号"
                               << "模板标题"
                               << " 地址：北京路1号";
  }

  void theHeaderComesFromTheSettings() {
    QFETCH(QString, top1);
    QFETCH(QString, top2);
    QFETCH(QString, top3);
    QFETCH(QString, caption);
    QFETCH(QString, caption1);
    TempProgramFolder folder;
    TIniSettings settings;
    settings.write(setting::top1, top1);
    settings.write(setting::top2, top2);
    settings.write(setting::top3, top3);
    report::Report r;
    report::Band* header = addBand(r.definition(), QStringLiteral("PageHeader1"), BandType::PageHeader, 10);
    // The template names this memo MCaption, yet the checks find it as mcaption, so object lookup
    // ignores letter case.
    addMemo(header, QStringLiteral("MCaption"), QStringLiteral("模板标题"));
    addMemo(header, QStringLiteral("mcaption1"), QStringLiteral("模板电话"));
    addMemo(header, QStringLiteral("mkdr"), QStringLiteral("开单人："));
    // With no operator name given, mkdr keeps its template text.
    FillReportHeader(r, QStringLiteral("销售出货报表"), settings);
    QCOMPARE(r.findObject(QStringLiteral("mcaption"))->text(), caption);
    QCOMPARE(r.findObject(QStringLiteral("mcaption1"))->text(), caption1);
    QCOMPARE(r.findObject(QStringLiteral("mkdr"))->text(), QStringLiteral("开单人："));
    // An operator name is appended to mkdr's text; the empty title is not checked here.
    FillReportHeader(r, QString(), settings, QStringLiteral("张三"));
    QCOMPARE(r.findObject(QStringLiteral("mkdr"))->text(), QStringLiteral("开单人：张三"));
  }

  void aTemplateWithoutHeaderObjectsIsLeftAlone() {
    TempProgramFolder folder;
    TIniSettings settings;
    settings.write(setting::top1, QStringLiteral("某公司"));
    settings.write(setting::top3, QStringLiteral("北京路1号"));
    report::Report r;
    // The only object is "x": none of the header names that FillReportHeader looks for.
    addMemo(addBand(r.definition(), QStringLiteral("PageHeader1"), BandType::PageHeader, 10),
            QStringLiteral("x"), QStringLiteral("x"));
    FillReportHeader(r, QStringLiteral("标题"), settings, QStringLiteral("张三"));
    // Even with top1, top3 and an operator set, nothing is changed and no object is added.
    QCOMPARE(r.pageTexts(), QStringList{QStringLiteral("x")});
  }
};

QTEST_MAIN(TestFpreview)
#include "test_fpreview.moc"
