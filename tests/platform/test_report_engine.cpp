// The report engine: template files, named objects, expressions, the run through the
// bound rows with page breaks, events, painting, the preview and the designer.

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include "platform/decimal.h"
#include "platform/report/bignum.h"
#include "platform/report/designer.h"
#include "platform/report/preview.h"
#include "support/tempfolder.h"
#include "test_report_engine_fixture.h"

using namespace reporttest;
using report::BandType;

namespace {

// The two data set names that templates refer to. Lines binds only kSet1; kSet2 is bound only by
// tests that add a second data set, so a template naming RMDBDataSet2 without one shows how an
// unbound set behaves.
const QString kSet1 = QStringLiteral("RMDBDataSet1");
const QString kSet2 = QStringLiteral("RMDBDataSet2");

// 商品名称 数量 单价 合计 客户
//  苹果     3   1.1  3.3  甲
//  梨       2   0.35 0.7  乙
//  桃       1   8.3  8.3  甲
struct Lines {
  // The members are built in declaration order and destroyed in reverse. The report goes first,
  // then the set, then the query, so the set never outlives the query it points at and the report
  // never outlives the set.
  db::Query query;
  report::DBDataSet set{kSet1};
  report::Report report;
  Lines() {
    // The rows' 合计 column adds up to 3.3 + 0.7 + 8.3 = 12.3, the total the sum expressions below
    // expect.
    fill(query, {"商品名称", "数量", "单价", "合计", "客户"},
         {{QStringLiteral("苹果"), 3, 1.1, 3.3, QStringLiteral("甲")},
          {QStringLiteral("梨"), 2, 0.35, 0.7, QStringLiteral("乙")},
          {QStringLiteral("桃"), 1, 8.3, 8.3, QStringLiteral("甲")}});
    // The set is pointed at the query before the report gets the set, so the report sees a bound
    // data set from the start.
    set.setDataSet(&query);
    report.addDataSet(&set);
  }
};

// Returns the first four bytes as Latin-1 text, or an empty string when the file cannot be opened.
// A missing PDF therefore never compares equal to "%PDF".
QString pdfHeader(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.read(4)) : QString();
}

// The text of a PDF file (pdftotext), pages separated by form feeds; empty when
// poppler-utils is missing.
QString pdfText(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  // A start failure, a crash, a timeout after 60 seconds or a nonzero exit code all give an empty
  // string, which the callers turn into a skip.
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

// Qt Test runs each private slot as a test function. Slots ending in _data supply rows for the
// slot of the same name without the suffix.
class TestReportEngine : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls cleanup after every test function. Clearing both static hooks here means a test
  // that fails before its own reset cannot leave a hook active for the tests after it.
  void cleanup() {
    report::Report::setPreviewHook({});
    report::Designer::setDesignerHook({});
  }

  void saveAndLoadKeepEverything() {
    TempProgramFolder folder;
    const QString path = folder.file(QStringLiteral("XSDJ.chm"));
    report::Report written;
    auto& t = written.definition();
    // The page is 241 by 140 and landscape. pageWidth() later reads 140, so with landscape set the
    // width comes from the height.
    t.page.width = 241;
    t.page.height = 140;
    t.page.landscape = true;
    t.page.margins = QMarginsF(3, 4, 5, 6);
    report::Band* data = addBand(t, QStringLiteral("MasterData1"), BandType::MasterData, 7, kSet1);
    // Placed at left 12.5 with width 30 in a 7 mm band. After the round trip its rect reads (12.5,
    // 0, 30, 7), so the top is 0 and the height is the band's.
    report::ReportObject* memo =
        addMemo(data, QStringLiteral("Memo19"), QStringLiteral("[RMDBDataSet1.\"合计\"]\n第二行"), 12.5, 30);
    memo->fontFamily = QStringLiteral("黑体");
    memo->fontSize = 14;
    memo->bold = true;
    memo->alignment = Qt::AlignRight | Qt::AlignTop;
    memo->frame.left = memo->frame.bottom = true;
    // A line object of zero height at y = 7, the band's bottom edge, checks that non-memo kinds
    // survive the file too.
    auto line = std::make_unique<report::ReportObject>();
    line->kind = report::ObjectKind::Line;
    line->rect = QRectF(0, 7, 200, 0);
    data->addObject(std::move(line));
    report::Band* partners = addBand(t, QStringLiteral("DetailData1"), BandType::DetailData, 5, kSet2);
    // The detail band links its rows to the master by matching the master's 客户 field to the
    // detail's peocode.
    partners->masterField = QStringLiteral("客户");
    partners->detailField = QStringLiteral("peocode");
    written.saveToFile(path);

    report::Report read;
    QVERIFY(read.loadFromFile(path));
    QCOMPARE(read.fileName(), path);
    // Comparing the JSON of both definitions checks every property of the page, the bands and the
    // objects at once, not only the fields asserted below.
    QCOMPARE(read.definition().toJson(), t.toJson());
    // The lookup uses lower case on purpose: findObject ignores letter case.
    const report::ReportObject* back = read.findObject(QStringLiteral("memo19"));
    QVERIFY(back);
    QCOMPARE(back->text(), QStringLiteral("[RMDBDataSet1.\"合计\"]\n第二行"));
    QCOMPARE(back->rect, QRectF(12.5, 0, 30, 7));
    QCOMPARE(back->alignment, Qt::AlignRight | Qt::AlignTop);
    QVERIFY(back->frame.left && back->frame.bottom && !back->frame.top);
    QCOMPARE(read.definition().page.pageWidth(), 140.0);
    QCOMPARE(read.definition().findBand(QStringLiteral("detaildata1"))->detailField,
             QStringLiteral("peocode"));

    // Saving without a name writes back to the file loaded.
    read.findObject(QStringLiteral("Memo19"))->setText(QStringLiteral("[RMDBDataSet1.\"退货合计\"]"));
    // With no name given, saveToFile writes to the fileName() the earlier load set.
    read.saveToFile();
    report::Report again;
    QVERIFY(again.loadFromFile(path));
    QCOMPARE(again.findObject(QStringLiteral("Memo19"))->text(),
             QStringLiteral("[RMDBDataSet1.\"退货合计\"]"));
  }

  void aMissingFileKeepsTheReportABadOneThrows() {
    TempProgramFolder folder;
    const QString good = folder.file(QStringLiteral("CGDJ.chm"));
    report::Report r;
    addMemo(addBand(r.definition(), QStringLiteral("PageHeader1"), BandType::PageHeader, 10),
            QStringLiteral("mcaption"), QStringLiteral("商品采购单"));
    r.saveToFile(good);

    report::Report report;
    QVERIFY(report.loadFromFile(good));
    // A missing file is not an error. It returns false and leaves the template and the file name
    // as they were.
    QVERIFY(!report.loadFromFile(folder.file(QStringLiteral("无此文件.chm"))));
    QCOMPARE(report.fileName(), good);
    QVERIFY(report.findObject(QStringLiteral("mcaption")));

    QFile bad(folder.file(QStringLiteral("bad.chm")));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    // Valid JSON with a foreign "format" value.
    bad.write("{\"format\": \"something else\"}");
    bad.close();
    // Unlike a missing file, a file of the wrong format throws report::Error. The two checks after
    // it show the previously loaded template and its name are still in place.
    QVERIFY_THROWS_EXCEPTION(report::Error, report.loadFromFile(bad.fileName()));
    QCOMPARE(report.fileName(), good);
    QVERIFY(report.findObject(QStringLiteral("mcaption")));
  }

  // A file whose parts have the wrong form is refused whole, with the file and the part
  // named; it never loads as a blank page.
  void aTemplateOfTheWrongFormIsRefused_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("named");
    // The shared opening of a well-formed template. Each row appends one malformed part, so the
    // row's expected message names exactly that part.
    const QByteArray head = "{\"format\": \"tallywick-report\", \"version\": 1, ";
    QTest::newRow("bands not a list") << head + "\"bands\": \"x\"}" << QStringLiteral("\"bands\"应为列表");
    // A missing "bands" key is reported the same way as one that is not a list.
    QTest::newRow("no bands") << head + "\"page\": {}}" << QStringLiteral("\"bands\"应为列表");
    QTest::newRow("band not an object") << head + "\"bands\": [3]}" << QStringLiteral("第1栏应为对象");
    QTest::newRow("objects not a list")
        << head + "\"bands\": [{\"name\": \"M\", \"type\": \"masterData\", \"objects\": {}}]}"
        << QStringLiteral("第1栏的\"objects\"应为列表");
    QTest::newRow("text not a text")
        << head + "\"bands\": [{\"type\": \"summary\", \"objects\": [{\"kind\": \"memo\", \"text\": 20}]}]}"
        << QStringLiteral("第1栏的第1个对象的\"text\"应为文字");
    QTest::newRow("height not a number")
        << head + "\"bands\": [{\"type\": \"summary\", \"height\": \"ten\"}]}"
        << QStringLiteral("第1栏的\"height\"应为数字");
    // A truncated file cannot be parsed as JSON at all and gets the damaged-content message
    // instead of a named part.
    QTest::newRow("damaged") << QByteArray("{\"format\": \"tallywick-rep")
                             << QStringLiteral("文件内容已损坏");
  }
  void aTemplateOfTheWrongFormIsRefused() {
    QFETCH(QByteArray, json);
    QFETCH(QString, named);
    TempProgramFolder folder;
    QFile file(folder.file(QStringLiteral("XSDJ.chm")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(json);
    file.close();
    // Lines gives the report an existing template holding "kept", so the test can show that a
    // refused file leaves it untouched.
    Lines l;
    addMemo(addBand(l.report.definition(), QStringLiteral("Summary1"), BandType::Summary, 10),
            QStringLiteral("kept"), QStringLiteral("原有"));
    // A try/catch is used rather than QVERIFY_THROWS_EXCEPTION so the message can be checked.
    // QFAIL catches the case where the load returns normally.
    try {
      l.report.loadFromFile(file.fileName());
      QFAIL("loaded");
    } catch (const report::Error& e) {
      QVERIFY2(e.message().contains(file.fileName()), qPrintable(e.message()));
      QVERIFY2(e.message().contains(named), qPrintable(e.message()));
    }
    QVERIFY(l.report.findObject(QStringLiteral("kept")));
  }

  // A template naming what the report cannot fill (a data set it lacks, a field the bound
  // rows lack, a band the template lacks) is refused at load for printing, never printed
  // with blanks or a sum of 0; the designer may still open it to mend it.
  void aTemplateNamingWhatTheReportLacksIsRefused_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("dataSet");
    QTest::addColumn<QString>("named");
    QTest::newRow("unknown field") << "[RMDBDataSet1.\"单价X\"]" << kSet1
                                   << QStringLiteral("对象Memo1中的字段RMDBDataSet1.\"单价X\"不存在");
    // A field unknown inside Sum is caught as well, not only a bare field reference.
    QTest::newRow("unknown field in a sum") << "[Sum(RMDBDataSet1.\"总计\",MasterData1)]" << kSet1
                                            << QStringLiteral("字段RMDBDataSet1.\"总计\"不存在");
    QTest::newRow("unknown data set")
        << "[RMDBDataSet3.\"合计\"]" << kSet1 << QStringLiteral("数据集RMDBDataSet3不存在");
    QTest::newRow("unknown band") << "[Sum(RMDBDataSet1.\"合计\",MasterData9)]" << kSet1
                                  << QStringLiteral("栏MasterData9不存在");
    // The expression itself is fine here; the band is bound to a data set named 明细 that the report
    // does not have.
    QTest::newRow("band of an unknown data set") << "[RMDBDataSet1.\"合计\"]" << QStringLiteral("明细")
                                                 << QStringLiteral("栏MasterData1的数据集明细不存在");
    // The expected message is empty, so this load must succeed. The lower-case data set name shows
    // the check ignores letter case.
    QTest::newRow("all known") << "[Sum(rmdbdataset1.\"合计\",MasterData1)]" << kSet1 << QString();
  }
  void aTemplateNamingWhatTheReportLacksIsRefused() {
    QFETCH(QString, text);
    QFETCH(QString, dataSet);
    QFETCH(QString, named);
    TempProgramFolder folder;
    const QString path = folder.file(QStringLiteral("XSDJ.chm"));
    {
      report::Report t;
      addMemo(addBand(t.definition(), QStringLiteral("MasterData1"), BandType::MasterData, 10, dataSet),
              QStringLiteral("Memo1"), text);
      t.saveToFile(path);
    }
    Lines l;
    // An empty expected message means the template is complete and loads for printing.
    if (named.isEmpty()) {
      QVERIFY(l.report.loadFromFile(path));
      return;
    }
    try {
      l.report.loadFromFile(path);
      QFAIL("loaded");
    } catch (const report::Error& e) {
      QVERIFY2(e.message().contains(path) && e.message().contains(named), qPrintable(e.message()));
    }
    // A refused load sets no file name on the report.
    QVERIFY(l.report.fileName().isEmpty());
    // Passing false loads without the check, as the designer does. The unfillable text is kept as
    // written, so it can be mended.
    QVERIFY(l.report.loadFromFile(path, false));
    QCOMPARE(l.report.findObject(QStringLiteral("Memo1"))->text(), text);
  }

  void objectsAreFoundWithoutLetterCaseAndReplacedByOneLine() {
    report::Report r;
    report::Band* header = addBand(r.definition(), QStringLiteral("PageHeader1"), BandType::PageHeader, 10);
    addMemo(header, QStringLiteral("MMDJH"), QStringLiteral("单据号:\n旧的第二行"));
    // "MDJH" finds nothing: names match whole, not by suffix or substring.
    QVERIFY(!r.findObject(QStringLiteral("MDJH")));
    // An empty name finds nothing.
    QVERIFY(!r.findObject(QString()));
    report::ReportObject* o = r.findObject(QStringLiteral("mmdjh"));
    QVERIFY(o);
    // setText replaces the whole two-line text, so the page shows a single line.
    o->setText(QStringLiteral("单据号:202012020001K"));
    QCOMPARE(r.findObject(QStringLiteral("MMDJH"))->text(), QStringLiteral("单据号:202012020001K"));
    QCOMPARE(r.pageTexts(), QStringList{QStringLiteral("单据号:202012020001K")});
  }

  void expressions_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("inSummary");
    QTest::addColumn<QString>("expected");
    // Builds a row from UTF-8 literals: its name, the memo text, whether the memo sits in the
    // summary band, and the page text expected.
    const auto row = [](const char* name, const char* text, bool summary, const char* expected) {
      QTest::newRow(name) << QString::fromUtf8(text) << summary << QString::fromUtf8(expected);
    };
    // A memo in the master band prints once per row. pageTexts joins the three results with
    // newlines.
    row("field per row", "[RMDBDataSet1.\"商品名称\"]", false, "苹果\n梨\n桃");
    row("field name case", "[rmdbdataset1.\"商品名称\"]", false, "苹果\n梨\n桃");
    // Numbers print in their shortest form, e.g. 1.1 rather than 1.10.
    row("number field shortest", "[RMDBDataSet1.\"单价\"]", false, "1.1\n0.35\n8.3");
    // Products per row: 3 × 1.1 = 3.3, 2 × 0.35 = 0.7, 1 × 8.3 = 8.3.
    row("product of fields", "[RMDBDataSet1.\"数量\"*RMDBDataSet1.\"单价\"]", false, "3.3\n0.7\n8.3");
    row("text around", "品名:[RMDBDataSet1.\"商品名称\"]。", false, "品名:苹果。\n品名:梨。\n品名:桃。");
    row("two expressions", "[RMDBDataSet1.\"商品名称\"] x[RMDBDataSet1.\"数量\"]", false,
        "苹果 x3\n梨 x2\n桃 x1");
    // In the summary band the sum covers all three rows: 3.3 + 0.7 + 8.3 = 12.3, with or without
    // naming the band.
    row("sum over the report", "[Sum(RMDBDataSet1.\"合计\")]", true, "12.3");
    row("sum over the band", "[Sum(RMDBDataSet1.\"合计\",MasterData1)]", true, "12.3");
    row("sum of a product", "[Sum(RMDBDataSet1.\"数量\"*RMDBDataSet1.\"单价\")]", true, "12.3");
    // The same 12.3 written in capital numerals, as a money amount.
    row("capital numerals", "[CurrToBigNum(Sum(RMDBDataSet1.\"合计\"))]", true, "壹拾贰元叁角整");
    row("plain text", "合计", true, "合计");
    // At print time an unknown field and a field of a data set the report lacks both give empty
    // text inside the literal brackets, instead of an error.
    row("unknown field is empty", "<[RMDBDataSet1.\"无此字段\"]>", true, "<>");
    row("unbound data set is empty", "<[RMDBDataSet2.\"peoname\"]>", true, "<>");
    // Text that does not form a known expression, including an unclosed bracket, is printed
    // verbatim.
    row("no expression stays", "[Foo(1)] [未完", true, "[Foo(1)] [未完");
  }

  void expressions() {
    QFETCH(QString, text);
    QFETCH(bool, inSummary);
    QFETCH(QString, expected);
    Lines lines;
    auto& t = lines.report.definition();
    report::Band* master = addBand(t, QStringLiteral("MasterData1"), BandType::MasterData, 5, kSet1);
    report::Band* summary = addBand(t, QStringLiteral("Summary1"), BandType::Summary, 5);
    // The row decides which band holds the memo, so per-row and whole-report results come from the
    // same template.
    addMemo(inSummary ? summary : master, QStringLiteral("Memo1"), text);
    QCOMPARE(lines.report.pageTexts(), QStringList{expected});
  }

  void sumsAreExactToTheCent() {
    // 100000 lines of 0.1 and one of 0.07: added as doubles this gives 10000.0700000188.
    db::Query q;
    QList<QVariantList> rows;
    // 100000 × 0.1 + 0.07 = 10000.07 exactly, which the summary must print without the
    // double-rounding error noted above.
    for (int i = 0; i < 100000; ++i) rows.append(QVariantList{0.1});
    rows.append(QVariantList{0.07});
    fill(q, {"合计"}, rows);
    report::DBDataSet set(kSet1);
    set.setDataSet(&q);
    report::Report r;
    r.addDataSet(&set);
    // The master band has height 0 and no objects, so the rows add nothing to the page texts.
    // constLast below reads the page with the summary.
    addBand(r.definition(), QStringLiteral("MasterData1"), BandType::MasterData, 0, kSet1);
    addMemo(addBand(r.definition(), QStringLiteral("Summary1"), BandType::Summary, 5), QStringLiteral("hj"),
            QStringLiteral("[Sum(RMDBDataSet1.\"合计\")]|[CurrToBigNum(Sum(RMDBDataSet1.\"合计\"))]"));
    // One memo holds two expressions separated by a literal "|", so both the digits and the
    // capital numerals are checked on the same sum.
    QCOMPARE(r.pageTexts().constLast(), QStringLiteral("10000.07|壹万元零柒分"));
  }

  void currToBigNum_data() {
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("expected");
    const auto row = [](const char* amount, const char* expected) {
      QTest::newRow(amount) << QString::fromLatin1(amount) << QString::fromUtf8(expected);
    };
    row("0", "零元整");
    // 0.001 rounds to zero cents.
    row("0.001", "零元整");
    row("10", "壹拾元整");
    row("10.5", "壹拾元伍角整");
    // A gap inside the amount is written with 零, e.g. 100.01 and 1004.
    row("100.01", "壹佰元零壹分");
    row("1004", "壹仟零肆元整");
    row("1010", "壹仟零壹拾元整");
    row("10000000.2", "壹仟万元贰角整");
    row("105000", "壹拾万伍仟元整");
    row("1000005", "壹佰万零伍元整");
    row("100010000", "壹亿零壹万元整");
    row("110000000", "壹亿壹仟万元整");
    row("1234.56", "壹仟贰佰叁拾肆元伍角陆分");
    row("0.5", "伍角整");
    row("0.05", "伍分");
    // Half a cent rounds to the even cent: 0.125 becomes 0.12, while 0.135 becomes 0.14.
    row("0.125", "壹角贰分");  // halves to even
    row("0.135", "壹角肆分");
    // A negative amount gets 负 in front, for whole amounts and for cents alone.
    row("-10.5", "负壹拾元伍角整");
    row("-0.05", "负伍分");
  }

  void currToBigNum() {
    QFETCH(QString, amount);
    QFETCH(QString, expected);
    bool ok = false;
    // Four decimal places keep amounts like 0.125 and 0.001 exact, so the rounding to cents is
    // done by currToBigNum itself.
    const qint64 scaled = decimal::scaledFromText(amount, 4, &ok);
    QVERIFY(ok);
    QCOMPARE(report::currToBigNum(scaled), expected);
  }

  void theMasterBandFollowsTheQuerysOrderAndFilter() {
    Lines lines;
    addMemo(addBand(lines.report.definition(), QStringLiteral("MasterData1"), BandType::MasterData, 5, kSet1),
            QStringLiteral("Memo1"), QStringLiteral("[RMDBDataSet1.\"商品名称\"]"));
    // Sorted by 合计 descending, 8.3, 3.3, 0.7 gives 桃, 苹果, 梨.
    lines.query.sort(QStringLiteral("合计 DESC"));
    QCOMPARE(lines.report.pageTexts(), QStringList{QStringLiteral("桃\n苹果\n梨")});
    // Keeping only 客户 甲 leaves 桃 and 苹果, still in the sorted order.
    lines.query.setFilter(
        [](const db::RowView& row) { return row.text(QStringLiteral("客户")) == QStringLiteral("甲"); });
    QCOMPARE(lines.report.pageTexts(), QStringList{QStringLiteral("桃\n苹果")});
    lines.query.setFilter([](const db::RowView&) { return false; });
    // With no rows left, the report still gives one page, whose text is empty.
    QCOMPARE(lines.report.pageTexts(), QStringList{QString()});
  }

  void pagesBreakWithHeaderFooterAndPageTotals() {
    db::Query q;
    QList<QVariantList> rows;
    for (int i = 1; i <= 9; ++i) rows.append(QVariantList{i});
    fill(q, {"n"}, rows);
    report::DBDataSet set(kSet1);
    set.setDataSet(&q);
    report::Report r;
    r.addDataSet(&set);
    auto& t = r.definition();
    // The footer's rect below (5, 45, 60, 10) shows 5 mm margins and 50 mm of usable height.
    // Header 10 + three rows of 10 + footer 10 fill one page exactly.
    smallPage(t);
    addMemo(addBand(t, QStringLiteral("PageHeader1"), BandType::PageHeader, 10), QStringLiteral("head"),
            QStringLiteral("页眉"));
    addMemo(addBand(t, QStringLiteral("MasterData1"), BandType::MasterData, 10, kSet1), QStringLiteral("v"),
            QStringLiteral("[RMDBDataSet1.\"n\"]"));
    addMemo(addBand(t, QStringLiteral("Summary1"), BandType::Summary, 10), QStringLiteral("total"),
            QStringLiteral("总计[Sum(RMDBDataSet1.\"n\",MasterData1)]"));
    addMemo(addBand(t, QStringLiteral("PageFooter1"), BandType::PageFooter, 10), QStringLiteral("foot"),
            QStringLiteral("本页[Sum(RMDBDataSet1.\"n\",MasterData1)] 末行[RMDBDataSet1.\"n\"]"));
    QList<int> beginPages;
    QList<int> firstRows;
    r.OnBeginPage = [&] {
      beginPages << r.currentPage();
      firstRows << int(q.field(QStringLiteral("n")).asInteger());
    };
    const QStringList pages = r.pageTexts();
    // Page totals: 1+2+3 = 6, 4+5+6 = 15, 7+8+9 = 24. The summary gives 45 over all rows. On page
    // 4 no rows print, so its page total is 0 and the last row is still 9.
    QCOMPARE(pages, (QStringList{QStringLiteral("页眉\n1\n2\n3\n本页6 末行3"),
                                 QStringLiteral("页眉\n4\n5\n6\n本页15 末行6"),
                                 QStringLiteral("页眉\n7\n8\n9\n本页24 末行9"),
                                 // no room left for the summary: it starts page 4
                                 QStringLiteral("页眉\n总计45\n本页0 末行9")}));
    QCOMPARE(beginPages, (QList<int>{0, 1, 2, 3}));
    // Each page begins with the query on that page's first row. Page 4 begins with it still on row
    // 9, the last.
    QCOMPARE(firstRows, (QList<int>{1, 4, 7, 9}));
    // Once the run is over, currentPage() is back to -1.
    QCOMPARE(r.currentPage(), -1);
    // Laid out where the bands say: the footer sits on the bottom margin.
    const report::Page& first = r.pages().front();
    // The footer is the page's last item, at top 45 of the 5 mm margin layout, so it ends at 55.
    QCOMPARE(first.items.back().rect, QRectF(5, 45, 60, 10));
  }

  // The preview lays out only the pages looked at, in any order, from where each page
  // began: every page must come out as the whole layout makes it, page totals, running
  // detail rows across a break, the summary's sums over the whole report and the page
  // event's texts included.
  void pagesLaidOutOnDemandAreThePagesOfTheWholeLayout() {
    db::Query q;
    QList<QVariantList> rows;
    // 40 master rows whose key k cycles K1, K2, K0, so each master row matches a varying set of
    // the detail rows below.
    for (int i = 1; i <= 40; ++i) rows.append(QVariantList{i, QStringLiteral("K%1").arg(i % 3)});
    fill(q, {"n", "k"}, rows);
    db::Query details;
    QList<QVariantList> detailRows;
    // Five detail rows: i = 1..5 give keys K1, K2, K0, K1, K2 and d = 100..500.
    for (int i = 1; i <= 5; ++i) detailRows.append(QVariantList{QStringLiteral("K%1").arg(i % 3), i * 100});
    fill(details, {"k", "d"}, detailRows);
    report::DBDataSet set(kSet1), set2(kSet2);
    set.setDataSet(&q);
    set2.setDataSet(&details);
    report::Report r;
    r.addDataSet(&set);
    r.addDataSet(&set2);
    auto& t = r.definition();
    smallPage(t);
    report::Band* header = addBand(t, QStringLiteral("PageHeader1"), BandType::PageHeader, 10);
    addMemo(header, QStringLiteral("head"), QString());
    addMemo(addBand(t, QStringLiteral("MasterData1"), BandType::MasterData, 10, kSet1), QStringLiteral("v"),
            QStringLiteral("[RMDBDataSet1.\"n\"]"));
    report::Band* detail = addBand(t, QStringLiteral("DetailData1"), BandType::DetailData, 10, kSet2);
    detail->masterField = QStringLiteral("k");
    detail->detailField = QStringLiteral("k");
    addMemo(detail, QStringLiteral("d"), QStringLiteral("  [RMDBDataSet2.\"d\"]"));
    addMemo(
        addBand(t, QStringLiteral("Summary1"), BandType::Summary, 10), QStringLiteral("total"),
        QStringLiteral("总计[Sum(RMDBDataSet1.\"n\",MasterData1)] [Sum(RMDBDataSet2.\"d\",DetailData1)]"));
    addMemo(
        addBand(t, QStringLiteral("PageFooter1"), BandType::PageFooter, 10), QStringLiteral("foot"),
        QStringLiteral("本页[Sum(RMDBDataSet1.\"n\",MasterData1)]/[Sum(RMDBDataSet2.\"d\",DetailData1)]"));
    // Each page's header is written from the page number and the row where that page starts. A
    // page laid out alone comes out right only if it starts from the same state as in the full
    // run.
    r.OnBeginPage = [&] {
      r.findObject(QStringLiteral("head"))
          ->setText(QStringLiteral("第%1页 自%2")
                        .arg(r.currentPage() + 1)
                        .arg(q.field(QStringLiteral("n")).asString()));
    };
    const auto textOf = [](const report::Page& page) {
      QStringList lines;
      for (const report::PlacedItem& item : page.items) lines << item.text;
      return lines.join(u'\n');
    };
    QStringList whole;
    for (const QString& text : r.pageTexts()) whole << text;
    // The full run gives the reference pages that the on-demand layout must reproduce.
    r.prepareReport();
    QStringList wholeItems;
    for (const report::Page& page : r.pages()) wholeItems << textOf(page);
    QVERIFY(wholeItems.size() > 20);
    // 1 + 2 + … + 40 = 820, the summary's sum over the whole report.
    QVERIFY(wholeItems.last().contains(QStringLiteral("总计820 ")));

    report::PagedLayout layout(r);
    const int last = int(wholeItems.size()) - 1;
    // Indices are visited out of order, forward and back, with 0 twice, so each page is built from
    // its own recorded start and not from whatever page came before.
    for (int index : {0, 5, 2, last, 1, last / 2, last - 1, 3, last / 2 + 1, 0}) {
      const report::Page* page = layout.page(index);
      QVERIFY2(page, qPrintable(QString::number(index)));
      QCOMPARE(textOf(*page), wholeItems[index]);
    }
    // Asking one page past the end returns null, and by then the layout knows every page.
    QVERIFY(!layout.page(last + 1));
    QVERIFY(layout.complete());
    QCOMPARE(layout.knownPages(), last + 1);

    report::PagedLayout counting(r);
    // layoutAhead(3) is called until it returns false, which counts all the pages without asking
    // for any one of them.
    while (counting.layoutAhead(3)) {
    }
    QCOMPARE(counting.knownPages(), last + 1);
    QCOMPARE(textOf(*counting.page(last)), wholeItems[last]);
    // Laying pages out on demand also leaves currentPage() at -1 afterwards.
    QCOMPARE(r.currentPage(), -1);
  }

  void detailRowsFollowTheirMasterRow() {
    Lines lines;
    db::Query partners;
    fill(partners, {"peocode", "peotel"},
         {{QStringLiteral("甲"), QStringLiteral("111")},
          {QStringLiteral("乙"), QStringLiteral("222")},
          {QStringLiteral("甲"), QStringLiteral("333")}});
    report::DBDataSet set2(kSet2);
    set2.setDataSet(&partners);
    lines.report.addDataSet(&set2);
    auto& t = lines.report.definition();
    addMemo(addBand(t, QStringLiteral("MasterData1"), BandType::MasterData, 5, kSet1), QStringLiteral("m"),
            QStringLiteral("[RMDBDataSet1.\"商品名称\"]"));
    report::Band* detail = addBand(t, QStringLiteral("DetailData1"), BandType::DetailData, 5, kSet2);
    addMemo(detail, QStringLiteral("d"), QStringLiteral("  [RMDBDataSet2.\"peotel\"]"));
    addMemo(addBand(t, QStringLiteral("Summary1"), BandType::Summary, 5), QStringLiteral("s"),
            QStringLiteral("[Sum(RMDBDataSet2.\"peotel\",DetailData1)]"));
    // The link is set after the band is added. Each master row then prints the detail rows whose
    // peocode equals its 客户: 甲 gets 111 and 333, 乙 gets 222.
    detail->masterField = QStringLiteral("客户");
    detail->detailField = QStringLiteral("peocode");
    // The detail sum covers every printed detail row, not each distinct one: 111 + 333 + 222 + 111
    // + 333 = 1110, with the text field summed as a number.
    QCOMPARE(lines.report.pageTexts(),
             QStringList{QStringLiteral("苹果\n  111\n  333\n梨\n  222\n桃\n  111\n  333\n1110")});
  }

  void eventsMayFillObjectsAndFilterTheDataSets() {
    Lines lines;
    db::Query partners;
    fill(
        partners, {"peocode", "peoname"},
        {{QStringLiteral("甲"), QStringLiteral("甲公司")}, {QStringLiteral("乙"), QStringLiteral("乙公司")}});
    report::DBDataSet set2(kSet2);
    set2.setDataSet(&partners);
    lines.report.addDataSet(&set2);
    auto& t = lines.report.definition();
    // 40 mm minus 5 mm margins top and bottom leaves 30 mm: a 10 mm header and two 10 mm rows.
    t.page.height = 40;  // two 10 mm rows per page after the header
    t.page.margins = QMarginsF(5, 5, 5, 5);
    report::Band* header = addBand(t, QStringLiteral("PageHeader1"), BandType::PageHeader, 10);
    addMemo(header, QStringLiteral("page"), QString());
    addMemo(header, QStringLiteral("partner"), QStringLiteral("[RMDBDataSet2.\"peoname\"]"), 60);
    addMemo(addBand(t, QStringLiteral("MasterData1"), BandType::MasterData, 10, kSet1), QStringLiteral("m"),
            QStringLiteral("[RMDBDataSet1.\"商品名称\"]"));
    QStringList bands;
    // The page event runs with the query on the page's first row. Page 1 starts at 苹果 and page 2
    // at 桃, both of client 甲, so both headers show 甲公司.
    lines.report.OnBeginPage = [&] {
      lines.report.findObject(QStringLiteral("page"))
          ->setText(QStringLiteral("第%1页").arg(lines.report.currentPage() + 1));
      const QString partner = lines.query.field(QStringLiteral("客户")).asString();
      partners.setFilter(
          [partner](const db::RowView& row) { return row.text(QStringLiteral("peocode")) == partner; });
    };
    // OnBeginBand fires once per printed band, the header included, in print order.
    lines.report.OnBeginBand = [&](const report::Band& band) { bands << band.name; };
    QCOMPARE(lines.report.pageTexts(),
             (QStringList{QStringLiteral("第1页\n甲公司\n苹果\n梨"), QStringLiteral("第2页\n甲公司\n桃")}));
    QCOMPARE(bands, (QStringList{"PageHeader1", "MasterData1", "MasterData1", "PageHeader1", "MasterData1"}));
  }

  void printingPaintsAPdfAndRunsThePrintEventPreviewDoesNot() {
    TempProgramFolder folder;
    Lines lines;
    auto& t = lines.report.definition();
    addMemo(addBand(t, QStringLiteral("PageHeader1"), BandType::PageHeader, 10), QStringLiteral("mcaption"),
            QStringLiteral("商品销售单"));
    report::Band* master = addBand(t, QStringLiteral("MasterData1"), BandType::MasterData, 8, kSet1);
    addMemo(master, QStringLiteral("Memo1"), QStringLiteral("[RMDBDataSet1.\"商品名称\"]"))->frame = {
        true, true, true, true};
    auto line = std::make_unique<report::ReportObject>();
    line->kind = report::ObjectKind::Line;
    line->rect = QRectF(0, 8, 190, 0);
    master->addObject(std::move(line));
    int printEvents = 0;
    lines.report.OnPrintReport = [&] { ++printEvents; };

    int previews = 0;
    // The preview hook stands in for the preview window and receives the prepared report, here one
    // page.
    report::Report::setPreviewHook([&](report::Report& r) {
      ++previews;
      QCOMPARE(r.pages().size(), size_t(1));
    });
    lines.report.showReport();
    QCOMPARE(previews, 1);
    // Showing the preview does not run OnPrintReport.
    QCOMPARE(printEvents, 0);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = folder.file(QStringLiteral("out.pdf"));
    printer.setOutputFileName(pdf);
    lines.report.print(printer);
    // Printing runs OnPrintReport exactly once.
    QCOMPARE(printEvents, 1);
    QVERIFY(QFileInfo(pdf).size() > 500);
    QCOMPARE(pdfHeader(pdf), QStringLiteral("%PDF"));
    // The report prints on A4 here, since the template does not change the page size.
    QCOMPARE(printer.pageLayout().fullRectPoints().size(), QPageSize(QPageSize::A4).sizePoints());
  }

  // A bill's cells print their whole values: a 13-digit code in a cell a little narrow
  // for it, a long name in a one-line cell.
  void printedCellsShowTheirWholeValue() {
    TempProgramFolder folder;
    db::Query q;
    fill(q, {"商品编码", "商品名称"},
         {{QStringLiteral("6901234567890"), QStringLiteral("特级精选东北珍珠大米五公斤装")}});
    report::DBDataSet set(kSet1);
    set.setDataSet(&q);
    report::Report r;
    r.addDataSet(&set);
    auto& t = r.definition();
    report::Band* master = addBand(t, QStringLiteral("MasterData1"), BandType::MasterData, 6, kSet1);
    // A 13-digit code in a 22 mm cell and a long name in a 25 mm cell, both in a 6 mm band, so
    // neither fits easily on one line.
    addMemo(master, QStringLiteral("code"), QStringLiteral("[RMDBDataSet1.\"商品编码\"]"), 0, 22);
    addMemo(master, QStringLiteral("name"), QStringLiteral("[RMDBDataSet1.\"商品名称\"]"), 30, 25);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.file(QStringLiteral("bill.pdf")));
    QVERIFY(r.print(printer));
    const QString text = pdfText(printer.outputFileName());
    // Without pdftotext the text cannot be read back, so the check is skipped rather than failed.
    if (text.isEmpty()) QSKIP("poppler-utils is not installed");
    QString joined = text;
    // All whitespace is removed first, so a value broken across lines in the PDF still matches.
    joined.remove(QRegularExpression(QStringLiteral("\\s")));
    QVERIFY2(joined.contains(QStringLiteral("6901234567890")), qPrintable(text));
    QVERIFY2(joined.contains(QStringLiteral("特级精选东北珍珠大米五公斤装")), qPrintable(text));
  }

  // The print dialog's page range and copies reach the printed report.
  void printsThePagesChosen() {
    TempProgramFolder folder;
    db::Query q;
    QList<QVariantList> rows;
    for (int i = 1; i <= 9; ++i) rows.append(QVariantList{QStringLiteral("行%1").arg(i)});
    fill(q, {"n"}, rows);
    report::DBDataSet set(kSet1);
    set.setDataSet(&q);
    report::Report r;
    r.addDataSet(&set);
    auto& t = r.definition();
    // On the small page three 10 mm rows fit between header and footer, so nine rows give three
    // pages: 行1–3, 行4–6, 行7–9.
    smallPage(t);
    addBand(t, QStringLiteral("PageHeader1"), BandType::PageHeader, 10);
    addMemo(addBand(t, QStringLiteral("MasterData1"), BandType::MasterData, 10, kSet1), QStringLiteral("v"),
            QStringLiteral("[RMDBDataSet1.\"n\"]"));
    addBand(t, QStringLiteral("PageFooter1"), BandType::PageFooter, 10);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.file(QStringLiteral("range.pdf")));
    printer.setPrintRange(QPrinter::PageRange);
    // Pages 2 to 3, two copies, not collated: each page prints twice in a row, as the expected
    // list shows.
    printer.setFromTo(2, 3);
    printer.setCopyCount(2);
    printer.setCollateCopies(false);
    QVERIFY(r.print(printer));
    const QString text = pdfText(printer.outputFileName());
    if (text.isEmpty()) QSKIP("poppler-utils is not installed");
    QStringList pages = text.split(QLatin1Char('\f'));
    // A final form feed after the last page leaves an empty last piece, which is dropped before
    // comparing.
    if (pages.last().trimmed().isEmpty()) pages.removeLast();
    for (QString& page : pages) page = page.simplified();
    QCOMPARE(pages, (QStringList{"行4 行5 行6", "行4 行5 行6", "行7 行8 行9", "行7 行8 行9"}));
    // The page the preview shows, alone.
    printer.setPrintRange(QPrinter::CurrentPage);
    printer.setCopyCount(1);
    // With CurrentPage, the call's last argument picks the page: 2 gives the third page, 行7 to 行9.
    QVERIFY(r.print(printer, nullptr, 0, 2));
    QCOMPARE(pdfText(printer.outputFileName()).remove(QLatin1Char('\f')).simplified(),
             QStringLiteral("行7 行8 行9"));
  }

  void aFailingPrintEventPrintsNothing() {
    TempProgramFolder folder;
    Lines lines;
    addMemo(addBand(lines.report.definition(), QStringLiteral("MasterData1"), BandType::MasterData, 8, kSet1),
            QStringLiteral("Memo1"), QStringLiteral("x"));
    // The print event throws before anything is written; the exception reaches the caller and no
    // PDF file is created.
    lines.report.OnPrintReport = [] { throw db::Error(QStringLiteral("disk full")); };
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.file(QStringLiteral("out.pdf")));
    QVERIFY_THROWS_EXCEPTION(db::Error, lines.report.print(printer));
    QVERIFY(!QFile::exists(folder.file(QStringLiteral("out.pdf"))));
  }

  void errorsWhilePreparingShowNothing() {
    Lines lines;
    addBand(lines.report.definition(), QStringLiteral("MasterData1"), BandType::MasterData, 8, kSet1);
    // The page event fails while the report is prepared. showReport returns normally here, and the
    // preview hook is never called.
    lines.report.OnBeginPage = [] { throw db::Error(QStringLiteral("no such column")); };
    bool shown = false;
    report::Report::setPreviewHook([&](report::Report&) { shown = true; });
    lines.report.showReport();
    QVERIFY(!shown);
  }

  void thePreviewHasItsButtonsAndHandsExportOn() {
    Lines lines;
    addMemo(addBand(lines.report.definition(), QStringLiteral("MasterData1"), BandType::MasterData, 8, kSet1),
            QStringLiteral("Memo1"), QStringLiteral("[RMDBDataSet1.\"商品名称\"]"));
    lines.report.prepareReport();
    report::ReportPreview preview(lines.report);
    for (const char* name :
         {"btnZoomIn", "btnZoomOut", "btnPrint", "btnPageSetup", "btnDesign", "btnExport", "btnClose"})
      QVERIFY2(preview.findChild<QPushButton*>(QLatin1String(name)), name);
    preview.show();
    // The preview builds its pages after it is shown, so both checks wait with QTRY rather than
    // reading at once.
    QTRY_COMPARE(preview.view()->pageCount(), 1);
    QTRY_VERIFY(preview.layout().complete());
    // With no OnExport set, the export button does nothing and throws nothing.
    preview.findChild<QPushButton*>(QStringLiteral("btnExport"))->click();  // no hook: nothing
    report::Report* exported = nullptr;
    lines.report.OnExport = [&](report::Report& r) { exported = &r; };
    preview.findChild<QPushButton*>(QStringLiteral("btnExport"))->click();
    QCOMPARE(exported, &lines.report);

    // Design from the preview, then the preview shows the changed template.
    report::Designer::setDesignerHook([](report::ReportDesigner& d) {
      QVERIFY(d.selectObject(QStringLiteral("Memo1")));
      d.findChild<QPlainTextEdit*>(QStringLiteral("EditText"))->setPlainText(QStringLiteral("改"));
      d.findChild<QPushButton*>(QStringLiteral("ButtonApply"))->click();
    });
    preview.findChild<QPushButton*>(QStringLiteral("btnDesign"))->click();
    QCOMPARE(preview.layout().page(0)->items.front().text, QStringLiteral("改"));
  }

  void theDesignerChangesAddsDeletesAndSaves() {
    TempProgramFolder folder;
    const QString path = folder.file(QStringLiteral("XSDJ.chm"));
    {
      report::Report r;
      report::Band* header = addBand(r.definition(), QStringLiteral("PageHeader1"), BandType::PageHeader, 20);
      addMemo(header, QStringLiteral("mcaption"), QStringLiteral("商品销售单"));
      addMemo(header, QStringLiteral("Memo1"), QStringLiteral("删掉我"));
      addBand(r.definition(), QStringLiteral("MasterData1"), BandType::MasterData, 8, kSet1);
      r.saveToFile(path);
    }
    report::Report r;
    QVERIFY(r.loadFromFile(path));
    bool ran = false;
    report::Designer::setDesignerHook([&](report::ReportDesigner& d) {
      ran = true;
      auto* list = d.findChild<QListWidget*>(QStringLiteral("ObjectList"));
      // The list shows the header's two memos, and row 0 is mcaption, the first added.
      QCOMPARE(list->count(), 2);
      list->setCurrentRow(0);
      QCOMPARE(d.findChild<QPlainTextEdit*>(QStringLiteral("EditText"))->toPlainText(),
               QStringLiteral("商品销售单"));
      d.findChild<QPlainTextEdit*>(QStringLiteral("EditText"))->setPlainText(QStringLiteral("销售单"));
      d.findChild<QDoubleSpinBox*>(QStringLiteral("EditLeft"))->setValue(20);
      d.findChild<QDoubleSpinBox*>(QStringLiteral("EditTop"))->setValue(2);
      d.findChild<QDoubleSpinBox*>(QStringLiteral("EditWidth"))->setValue(100);
      d.findChild<QDoubleSpinBox*>(QStringLiteral("EditHeight"))->setValue(12);
      d.findChild<QLineEdit*>(QStringLiteral("EditFontName"))->setText(QStringLiteral("黑体"));
      d.findChild<QDoubleSpinBox*>(QStringLiteral("EditFontSize"))->setValue(18);
      d.findChild<QCheckBox*>(QStringLiteral("CheckBold"))->setChecked(true);
      // Apply writes all the fields to the chosen object before the next object is chosen.
      d.findChild<QPushButton*>(QStringLiteral("ButtonApply"))->click();

      QVERIFY(d.selectObject(QStringLiteral("Memo1")));
      // Delete removes the chosen Memo1 and its list entry.
      d.findChild<QPushButton*>(QStringLiteral("ButtonDelete"))->click();
      QCOMPARE(list->count(), 1);

      d.findChild<QComboBox*>(QStringLiteral("BandList"))->setCurrentText(QStringLiteral("MasterData1"));
      // Add puts a new memo in the band chosen in BandList. It is named Memo1, the name the
      // deleted memo freed.
      d.findChild<QPushButton*>(QStringLiteral("ButtonAdd"))->click();
      QCOMPARE(list->count(), 2);
      QCOMPARE(d.selectedObject()->name, QStringLiteral("Memo1"));
      d.findChild<QPlainTextEdit*>(QStringLiteral("EditText"))
          ->setPlainText(QStringLiteral("[RMDBDataSet1.\"商品名称\"]"));
      // Choosing another object keeps what was typed into this one.
      QVERIFY(d.selectObject(QStringLiteral("mcaption")));
      QCOMPARE(d.findChild<QPlainTextEdit*>(QStringLiteral("EditText"))->toPlainText(),
               QStringLiteral("销售单"));
      // Save writes to the file the report was loaded from, which the checks below read back.
      d.findChild<QPushButton*>(QStringLiteral("ButtonSave"))->click();
    });
    // designReport opens the designer and runs the hook inside it. ran shows the hook was reached.
    r.designReport();
    QVERIFY(ran);

    report::Report saved;
    QVERIFY(saved.loadFromFile(path));
    const report::ReportObject* caption = saved.findObject(QStringLiteral("mcaption"));
    QCOMPARE(caption->text(), QStringLiteral("销售单"));
    // The rect comes from the four fields typed and applied above: left 20, top 2, width 100,
    // height 12.
    QCOMPARE(caption->rect, QRectF(20, 2, 100, 12));
    QCOMPARE(caption->fontFamily, QStringLiteral("黑体"));
    QCOMPARE(caption->fontSize, 18.0);
    QVERIFY(caption->bold);
    const report::ReportObject* added = saved.findObject(QStringLiteral("Memo1"));
    QCOMPARE(added->text(), QStringLiteral("[RMDBDataSet1.\"商品名称\"]"));
    // The added memo is saved in MasterData1, the band chosen when it was added.
    QCOMPARE(saved.definition().bandOf(added)->name, QStringLiteral("MasterData1"));
  }
};

// QTEST_MAIN supplies main(): it creates the application object and runs every test slot of the
// class.
QTEST_MAIN(TestReportEngine)
#include "test_report_engine.moc"
