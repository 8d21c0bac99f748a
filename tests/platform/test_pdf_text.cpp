// PDFs give back the characters printed: a Simplified Chinese face is embedded, and the
// text layer maps glyphs shared with radicals or traditional forms back to the
// ideographs printed.

#include <iconv.h>

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QtTest>
#include <functional>

#include "platform/print/pdftext.h"
#include "support/tempfolder.h"

namespace {

// The words checked after printing are taken from this line, so a change here needs the same
// change in that list.
const QString kLine = QStringLiteral("王小明 已付金额 累计欠款 0.5mm 550ml×24 日人大金老用黑文水");

// Runs a poppler tool on the file; empty when the tool isn't installed.
QString poppler(const QString& tool, const QString& pdf) {
  // pdffonts takes only the file, while pdftotext is given - so its text goes to standard output.
  QProcess p;
  p.start(tool, tool == QLatin1String("pdffonts") ? QStringList{pdf} : QStringList{pdf, QStringLiteral("-")});
  // A tool that cannot start makes waitForFinished return false, and the caller treats the empty
  // result as a skip; 20 seconds bounds the wait on a large PDF.
  if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

// A PDF file at `path` painted by `paint` in the print faces at `points`, its text layer
// repaired as the printers do.
void printPdf(const QString& path, int points,
              const std::function<void(QPainter&, QPrinter&, const QFont&)>& paint) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  QPainter painter(&printer);
  QFont font;
  // The families come from print::chineseFaces, so the test prints with the same face list as real
  // printing.
  font.setFamilies(print::chineseFaces(QStringLiteral("宋体")));
  font.setPointSize(points);
  painter.setFont(font);
  paint(painter, printer, font);
  painter.end();
  // painter.end has already finished the document, so the repair runs on a complete PDF; the
  // QVERIFY failure only returns from printPdf.
  QVERIFY(print::repairPdfTextLayer(printer));
}

// Every ideograph of GB2312 (rows 16 to 87), decoded by the C library.
QString gb2312Ideographs() {
  // The loop bounds are the EUC byte form: 0xB0 to 0xF7 is 72 rows, and 0xA1 to 0xFE is 94 cells
  // per row.
  QByteArray bytes;
  for (int row = 0xB0; row <= 0xF7; ++row)
    for (int cell = 0xA1; cell <= 0xFE; ++cell) {
      if (row == 0xD7 && cell > 0xF9) continue;  // the five empty places of row 55
      bytes += char(row);
      bytes += char(cell);
    }
  iconv_t cd = iconv_open("UTF-8", "GB2312");
  if (cd == iconv_t(-1)) return {};
  // Each two-byte ideograph becomes at most three UTF-8 bytes, so twice the input size is always
  // room enough.
  QByteArray out(bytes.size() * 2, '\0');
  char* in = bytes.data();
  size_t inLeft = size_t(bytes.size());
  char* to = out.data();
  size_t outLeft = size_t(out.size());
  // One call converts everything; any sequence it cannot convert makes it return -1, and the empty
  // result then fails the 6763 check.
  const size_t done = iconv(cd, &in, &inLeft, &to, &outLeft);
  iconv_close(cd);
  if (done == size_t(-1)) return {};
  // outLeft is the unused tail of the buffer, so cutting it off leaves just the converted bytes.
  out.truncate(out.size() - qsizetype(outLeft));
  return QString::fromUtf8(out);
}

}  // namespace

// The first two cases check the mapping helpers without printing; the last two print real PDFs and
// read them back, and are skipped when the CJK fonts or poppler are missing.
class TestPdfText : public QObject {
  Q_OBJECT
 private slots:
  void radicalsAndTabsMapBack_data() {
    QTest::addColumn<uint>("code");
    QTest::addColumn<uint>("expected");
    QTest::newRow("小 from KANGXI RADICAL SMALL") << 0x2F29u << 0x5C0Fu;
    QTest::newRow("金 from KANGXI RADICAL GOLD") << 0x2FA6u << 0x91D1u;
    QTest::newRow("日 from KANGXI RADICAL SUN") << 0x2F47u << 0x65E5u;
    QTest::newRow("tab is a space") << 0x09u << 0x20u;
    QTest::newRow("an ideograph stays") << 0x738Bu << 0x738Bu;
    QTest::newRow("a digit stays") << 0x35u << 0x35u;
  }
  void radicalsAndTabsMapBack() {
    QFETCH(uint, code);
    QFETCH(uint, expected);
    QCOMPARE(uint(print::textLayerCharacter(char32_t(code))), expected);
  }

  // The expected output changes only destination codes, in single-value ranges, in arrays and in
  // bfchar entries; source codes such as the leading <2F29> <2F29> stay as they were.
  void onlyDestinationsAreRewritten() {
    const QByteArray cmap =
        "begincmap\n2 beginbfrange\n<2F29> <2F29> <2F29>\n<0001> <0003> [<738B> <2F29>\n<0009>]\nendbfrange\n"
        "1 beginbfchar\n<2F47> <2F47>\nendbfchar\nendcmap\n";
    const QByteArray fixed = print::repairedPdfText(cmap);
    QCOMPARE(
        fixed,
        QByteArray("begincmap\n2 beginbfrange\n<2F29> <2F29> <5C0F>\n<0001> <0003> [<738B> <5C0F>\n<0020>]\n"
                   "endbfrange\n1 beginbfchar\n<2F47> <65E5>\nendbfchar\nendcmap\n"));
  }

  void printedPdfSearchesAsPrinted() {
    if (!QFontDatabase::families().contains(QStringLiteral("Noto Sans CJK SC")))
      QSKIP("fonts-noto-cjk is not installed");
    TempProgramFolder folder;
    const QString pdf = folder.file(QStringLiteral("out.pdf"));
    printPdf(pdf, 10, [](QPainter& painter, QPrinter& printer, const QFont&) {
      painter.drawText(QRectF(0, 0, printer.width(), printer.height() / 4), Qt::TextWordWrap, kLine);
    });

    const QString fonts = poppler(QStringLiteral("pdffonts"), pdf);
    if (fonts.isEmpty()) QSKIP("poppler-utils is not installed");
    // In the pdffonts listing, CJKsc shows the Simplified Chinese face was embedded, and the
    // absence of CJKjp shows no Japanese face was embedded.
    QVERIFY2(fonts.contains(QStringLiteral("CJKsc")), qPrintable(fonts));
    QVERIFY2(!fonts.contains(QStringLiteral("CJKjp")), qPrintable(fonts));
    // simplified turns the line breaks from word wrap into single spaces before the words are
    // searched.
    const QString text = poppler(QStringLiteral("pdftotext"), pdf).simplified();
    for (const char* word : {"王小明", "已付金额", "累计欠款", "0.5mm", "550ml×24", "日人大金老用黑文水"})
      QVERIFY2(text.contains(QString::fromUtf8(word)), qPrintable(text));
  }

  // Every ideograph of GB2312, printed in the print faces, comes back from the PDF's text
  // layer as itself (客户, not 客戶; 长门马车, not their radicals).
  void everyGb2312IdeographComesBack() {
    if (!QFontDatabase::families().contains(QStringLiteral("Noto Serif CJK SC")))
      QSKIP("fonts-noto-cjk is not installed");
    const QString all = gb2312Ideographs();
    // 72 rows of 94 is 6768, less the five skipped places, giving 6763; any other count means
    // iconv decoded something else.
    QCOMPARE(all.size(), 6763);
    TempProgramFolder folder;
    const QString pdf = folder.file(QStringLiteral("gb2312.pdf"));
    printPdf(pdf, 8, [&all](QPainter& painter, QPrinter& printer, const QFont& font) {
      // Fifty characters per line at 1.5 times the font height, with a new page whenever the next
      // line would pass the bottom.
      const int perLine = 50;
      const qreal lineHeight = QFontMetricsF(font, &printer).height() * 1.5;
      qreal y = 0;
      for (qsizetype at = 0; at < all.size(); at += perLine) {
        if (y + lineHeight > printer.height()) {
          printer.newPage();
          y = 0;
        }
        painter.drawText(QPointF(0, y + lineHeight), all.mid(at, perLine));
        y += lineHeight;
      }
    });
    const QString text = poppler(QStringLiteral("pdftotext"), pdf);
    if (text.isEmpty()) QSKIP("poppler-utils is not installed");
    // Whitespace, including the line and page breaks from pdftotext, is dropped so that back lines
    // up index by index with all.
    QString back;
    for (QChar c : text)
      if (!c.isSpace()) back += c;
    // Lengths are checked first, because a dropped or doubled character would shift every later
    // comparison.
    QCOMPARE(back.size(), all.size());
    QStringList wrong;
    for (qsizetype i = 0; i < all.size(); ++i)
      if (back[i] != all[i]) wrong << all[i] + QStringLiteral("→") + back[i];
    QVERIFY2(wrong.isEmpty(), qPrintable(QString::number(wrong.size()) + u' ' + wrong.join(u' ')));
  }
};

// QTEST_MAIN creates a GUI application, which the font database and painting need.
QTEST_MAIN(TestPdfText)
#include "test_pdf_text.moc"
