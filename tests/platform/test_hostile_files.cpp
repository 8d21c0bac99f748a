// Damaged and hostile files end in bounded time with a message or a sound reading, never
// a crash: the workbooks and templates under hostile/ once crashed the readers or kept
// them busy for minutes; the templates made here ask for more than a template may.

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QtTest>

#include "platform/report/expression.h"
#include "platform/report/report.h"
#include "platform/spreadsheet/workbook.h"
#include "platform/spreadsheet/xlsxreader.h"
#include "support/tempfolder.h"

namespace {

QString hostile(const char* name) { return QFINDTESTDATA(QStringLiteral("hostile/") + QLatin1String(name)); }

// One memo object in the page header, as a template file holds it.
QJsonObject memo(const QJsonObject& fields) {
  QJsonObject o{{"kind", "memo"}, {"x", 0}, {"y", 0}, {"width", 40}, {"height", 8}, {"text", "合计"}};
  for (auto it = fields.begin(); it != fields.end(); ++it) o[it.key()] = it.value();
  return o;
}

QByteArray templateWith(const QJsonArray& objects, int bands = 1, const QJsonObject& page = {}) {
  QJsonObject p{{"width", 210}, {"height", 297}, {"margins", QJsonObject{}}};
  for (auto it = page.begin(); it != page.end(); ++it) p[it.key()] = it.value();
  QJsonArray bandList;
  for (int b = 0; b < bands; ++b)
    bandList.append(QJsonObject{{"name", QStringLiteral("Band%1").arg(b)},
                                {"type", "pageHeader"},
                                {"height", 20},
                                {"objects", objects}});
  return QJsonDocument(
             QJsonObject{{"format", "tallywick-report"}, {"version", 1}, {"page", p}, {"bands", bandList}})
      .toJson();
}

// Lays out and paints every page of the template at the path; the pages laid out, or the
// refusal's message.
QString layOutAndPaint(const QString& path, report::Report* into = nullptr) {
  report::Report own;
  report::Report& report = into ? *into : own;
  try {
    if (!report.loadFromFile(path, false)) return QStringLiteral("missing");
    report::PagedLayout layout(report);
    QImage image(210, 297, QImage::Format_RGB32);
    int pages = 0;
    for (; const report::Page* page = layout.page(pages); ++pages) {
      QPainter painter(&image);
      painter.scale(0.04, 0.04);
      report::Report::paintPage(painter, *page, 600 / 25.4);
    }
    return QStringLiteral("%1 pages").arg(pages);
  } catch (const report::Error& e) {
    return e.message();
  }
}

}  // namespace

class TestHostileFiles : public QObject {
  Q_OBJECT

 private slots:
  void damagedWorkbooksAreRefusedOrRead_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("outcome");
    // freexl read 64 KB past its buffer for the name length a directory entry claims.
    QTest::newRow("xls directory name too long")
        << hostile("xls-directory-name-too-long.xls") << QStringLiteral("目录中的名称过长");
    QTest::newRow("xls directory name too long, another sheet")
        << hostile("xls-directory-name-too-long-2.xls") << QStringLiteral("目录中的名称过长");
    // freexl copied a number format's text by the length it declared, past its record.
    QTest::newRow("xls format text past its record")
        << hostile("xls-format-text-past-record.xls") << QStringLiteral("记录中的文字超出了记录");
    // Two thousand <col> elements over every column: once 32 million steps.
    QTest::newRow("xlsx column runs repeated")
        << hostile("xlsx-column-runs-repeated.xlsx") << QStringLiteral("11 rows");
  }
  void damagedWorkbooksAreRefusedOrRead() {
    QFETCH(QString, file);
    QFETCH(QString, outcome);
    QString error;
    auto book = spreadsheet::Workbook::open(file, &error);
    int rows = 0;
    for (spreadsheet::SheetRow row; book && book->nextRow(row);) ++rows;
    const QString said = book ? QStringLiteral("%1 rows").arg(rows) + book->errorString() : error;
    QVERIFY2(said.contains(outcome), qPrintable(said));
    if (!book) QVERIFY2(said.contains(QFileInfo(file).fileName()), qPrintable(said));
  }

  // The runs of <col> elements: a later one takes its columns from those before it.
  void laterColumnRunsWin() {
    TempProgramFolder folder;
    const QString path = folder.file(QStringLiteral("cols.xlsx"));
    QVERIFY(QFile::copy(hostile("xlsx-column-runs-repeated.xlsx"), path));
    spreadsheet::XlsxReader book;
    QVERIFY2(book.open(path), qPrintable(book.errorString()));
    // The file's runs: 1-16384 width 1e308 two thousand times over, then 1-4 width 12
    // and 5 width 11 with a date format.
    QCOMPARE(book.columnWidth(1), 12.0);
    QCOMPARE(book.columnWidth(4), 12.0);
    QCOMPARE(book.columnWidth(5), 11.0);
    QCOMPARE(book.columnFormat(5), QStringLiteral("yyyy/m/d"));
    QCOMPARE(book.columnFormat(4), QStringLiteral("General"));
    for (int column : {6, 16384}) QCOMPARE(book.columnWidth(column), 1e308);
  }

  void templateAsksBeyondTheBounds_data() {
    QTest::addColumn<QJsonObject>("object");
    QTest::addColumn<QJsonObject>("page");
    QTest::addColumn<QString>("read");
    QTest::newRow("font of 1000 points")
        << QJsonObject{{"font", QJsonObject{{"size", 1000}}}} << QJsonObject{} << "font 200";
    QTest::newRow("font of 0.01 points")
        << QJsonObject{{"font", QJsonObject{{"size", 0.01}}}} << QJsonObject{} << "font 1";
    QTest::newRow("font of no size") << QJsonObject{{"font", QJsonObject{{"size", -5}}}} << QJsonObject{}
                                     << "font 10";
    QTest::newRow("object far out") << QJsonObject{{"x", 9.2e18}, {"y", -1e300}, {"width", 1e9}}
                                    << QJsonObject{} << "rect 2000 -2000 2000 8";
    QTest::newRow("line of 1e308 mm") << QJsonObject{{"lineWidth", 1e308}} << QJsonObject{} << "line 10";
    QTest::newRow("paper of 1e308 mm")
        << QJsonObject{} << QJsonObject{{"width", 1e308}, {"margins", QJsonObject{{"top", -3}}}}
        << "paper 2000 0";
  }
  void templateAsksBeyondTheBounds() {
    QFETCH(QJsonObject, object);
    QFETCH(QJsonObject, page);
    QFETCH(QString, read);
    report::ReportTemplate t;
    QString why;
    QVERIFY2(t.fromJson(templateWith({memo(object)}, 1, page), &why), qPrintable(why));
    const report::ReportObject& o = *t.bands.front()->objects.front();
    const QString got = read.startsWith(QLatin1String("font"))   ? QStringLiteral("font %1").arg(o.fontSize)
                        : read.startsWith(QLatin1String("rect")) ? QStringLiteral("rect %1 %2 %3 %4")
                                                                       .arg(o.rect.x())
                                                                       .arg(o.rect.y())
                                                                       .arg(o.rect.width())
                                                                       .arg(o.rect.height())
                        : read.startsWith(QLatin1String("line"))
                            ? QStringLiteral("line %1").arg(o.lineWidth)
                            : QStringLiteral("paper %1 %2").arg(t.page.width).arg(t.page.margins.top());
    QCOMPARE(got, read);
  }

  void templateWithTooManyPartsIsRefused_data() {
    QTest::addColumn<int>("objects");
    QTest::addColumn<int>("bands");
    QTest::addColumn<QString>("why");
    QTest::newRow("501 objects in a band") << 501 << 1 << QStringLiteral("第1栏的对象超过500个");
    QTest::newRow("101 bands") << 1 << 101 << QStringLiteral("栏超过100个");
  }
  void templateWithTooManyPartsIsRefused() {
    QFETCH(int, objects);
    QFETCH(int, bands);
    QFETCH(QString, why);
    QJsonArray list;
    for (int i = 0; i < objects; ++i) list.append(memo({}));
    report::ReportTemplate t;
    QString said;
    QVERIFY(!t.fromJson(templateWith(list, bands), &said));
    QVERIFY2(said.endsWith(why), qPrintable(said));
    list.removeLast();
    QVERIFY2(t.fromJson(templateWith(list, std::min(bands, report::kMaxBands)), &said), qPrintable(said));
  }

  // Once laid out for minutes: objects far off the page with frames a light year wide.
  void templateOfExtremeGeometryIsLaidOut() {
    const QString said = layOutAndPaint(hostile("template-extreme-geometry.chm"));
    QVERIFY2(said.endsWith(QLatin1String("pages")), qPrintable(said));
  }

  // Nested without end, an expression would recurse until the stack ran out.
  void deepExpressionsArePrintedAsTheyStand_data() {
    QTest::addColumn<QString>("text");
    const QString field = QStringLiteral("RMDBDataSet1.\"合计\"");
    QTest::newRow("sums in sums") << QStringLiteral("[") + QStringLiteral("Sum(").repeated(200000) + field +
                                         QStringLiteral(")").repeated(200000) + QStringLiteral("]");
    QStringList terms;
    for (int i = 0; i < 200000; ++i) terms << field;
    QTest::newRow("a product of many") << QStringLiteral("[") + terms.join(u'*') + QStringLiteral("]");
  }
  void deepExpressionsArePrintedAsTheyStand() {
    QFETCH(QString, text);
    QVERIFY(report::expressionsIn(text).empty());
    struct None : report::EvalContext {
      report::Value field(const QString&, const QString&) override { return {}; }
      qint64 sum(const report::Expr&, const QString&) override { return 0; }
    } none;
    QCOMPARE(report::expandText(text, none), text);
  }
  void shallowExpressionsStillCount() {
    struct Five : report::EvalContext {
      report::Value field(const QString&, const QString&) override { return report::Value::number(50000); }
      qint64 sum(const report::Expr&, const QString&) override { return 0; }
    } five;
    QStringList terms(20, QStringLiteral("RMDBDataSet1.\"数量\""));
    QCOMPARE(report::expandText(QStringLiteral("[") + terms.join(u'*') + QStringLiteral("]"), five),
             QStringLiteral("95367431640625"));
  }

  // The font of a memo is made smaller, a half point at a time, to the largest size that
  // fits its box: from 200 points too, in a few measurements.
  void fittedFontIsTheLargestThatFits_data() {
    QTest::addColumn<double>("asked");
    QTest::addColumn<QString>("text");
    QTest::newRow("200 points, a short word") << 200.0 << QStringLiteral("合计");
    QTest::newRow("10.3 points, a long text")
        << 10.3 << QStringLiteral("商品名称很长的一行文字 ").repeated(8);
    QTest::newRow("200 points, too long for the floor") << 200.0 << QStringLiteral("9").repeated(400);
    QTest::newRow("a size that fits") << 6.0 << QStringLiteral("1");
  }
  void fittedFontIsTheLargestThatFits() {
    QFETCH(double, asked);
    QFETCH(QString, text);
    QImage device(100, 100, QImage::Format_RGB32);
    const QRectF box(0, 0, 160, 40);
    const int flags = Qt::AlignLeft | Qt::TextWordWrap;
    const auto fits = [&](double size) {
      QFont f;
      f.setPointSizeF(size);
      const QRectF needed = QFontMetricsF(f, &device).boundingRect(box, flags, text);
      return needed.width() <= box.width() + 0.5 && needed.height() <= box.height() + 0.5;
    };
    QFont font;
    font.setPointSizeF(asked);
    report::Report::fitFont(font, &device, box, flags, text);
    const double got = font.pointSizeF();
    QVERIFY(got <= asked);
    if (got > 4) {
      QVERIFY2(fits(got), qPrintable(QString::number(got)));
      QCOMPARE(std::fmod(asked - got, 0.5), 0.0);
    }
    if (got < asked) QVERIFY2(!fits(got + 0.5), qPrintable(QString::number(got)));
  }
};

QTEST_MAIN(TestHostileFiles)
#include "test_hostile_files.moc"
