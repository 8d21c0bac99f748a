#include "platform/print/pdftext.h"

#include <QFile>
#include <QFontDatabase>
#include <QPrinter>
#include <QSaveFile>

namespace print {

char32_t textLayerCharacter(char32_t code) {
  if (code == U'\t') return U' ';
  const bool radical = (code >= 0x2E80 && code <= 0x2EFF) || (code >= 0x2F00 && code <= 0x2FDF);
  if (!radical) return code;
  const QString unified = QChar(char16_t(code)).decomposition();
  if (unified.size() == 1) return unified.at(0).unicode();
  return code;
}

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

void repairCode(QByteArray& pdf, qsizetype open, qsizetype close) {
  if (close - open != 5) return;
  int code = 0;
  for (qsizetype k = open + 1; k < close; ++k) {
    const int v = hexValue(pdf[k]);
    if (v < 0) return;
    code = code * 16 + v;
  }
  const char32_t fixed = textLayerCharacter(char32_t(code));
  if (fixed != char32_t(code) && fixed <= 0xFFFF)
    pdf.replace(open + 1, 4, QByteArray::number(uint(fixed), 16).rightJustified(4, '0').toUpper());
}

// Rewrites the destinations of a bfrange block (source, source, then a code or an
// array of codes) or a bfchar block (source, code) between `from` and `to`; the
// sources are left alone.
void repairBlock(QByteArray& pdf, qsizetype from, qsizetype to, bool range) {
  const int sources = range ? 2 : 1;
  int seen = 0;  // codes of the current entry
  bool inArray = false;
  for (qsizetype i = from; i < to; ++i) {
    const char c = pdf[i];
    if (c == '[') {
      inArray = true;
    } else if (c == ']') {
      inArray = false;
      seen = 0;
    } else if (c == '<') {
      const qsizetype close = pdf.indexOf('>', i);
      if (close < 0 || close > to) return;
      if (inArray || seen >= sources) repairCode(pdf, i, close);
      if (!inArray && ++seen > sources) seen = 0;
      i = close;
    }
  }
}

}  // namespace

QByteArray repairedPdfText(const QByteArray& input) {
  QByteArray pdf = input;
  qsizetype at = 0;
  while ((at = pdf.indexOf("begincmap", at)) >= 0) {
    const qsizetype end = pdf.indexOf("endcmap", at);
    if (end < 0) break;
    for (const char* begin : {"beginbfrange", "beginbfchar"}) {
      qsizetype block = at;
      while ((block = pdf.indexOf(begin, block)) >= 0 && block < end) {
        const qsizetype blockEnd = pdf.indexOf(begin[7] == 'r' ? "endbfrange" : "endbfchar", block);
        if (blockEnd < 0 || blockEnd > end) break;
        repairBlock(pdf, block + qsizetype(qstrlen(begin)), blockEnd, begin[7] == 'r');
        block = blockEnd;
      }
    }
    at = end;
  }
  return pdf;
}

bool repairPdfTextLayer(const QPrinter& printer) {
  if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty()) return true;
  QFile in(printer.outputFileName());
  if (!in.open(QIODevice::ReadOnly)) return false;
  const QByteArray before = in.readAll();
  in.close();
  const QByteArray after = repairedPdfText(before);
  if (after == before) return true;
  QSaveFile out(printer.outputFileName());
  if (!out.open(QIODevice::WriteOnly) || out.write(after) != after.size()) return false;
  return out.commit();
}

QStringList chineseFaces(const QString& preferred) {
  QStringList out;
  const QStringList installed = QFontDatabase::families();
  if (!preferred.isEmpty() && installed.contains(preferred, Qt::CaseInsensitive)) out << preferred;
  // Latin letters and digits from a Latin face: the CJK faces draw some digits with
  // glyphs that a PDF's text layer can't map back, so they vanish from search and copy.
  for (const char* face : {"DejaVu Serif", "Noto Serif CJK SC", "Noto Sans CJK SC", "WenQuanYi Micro Hei"})
    if (installed.contains(QLatin1String(face), Qt::CaseInsensitive)) out << QLatin1String(face);
  if (out.isEmpty()) out << (preferred.isEmpty() ? QFont().defaultFamily() : preferred);
  return out;
}

}  // namespace print
