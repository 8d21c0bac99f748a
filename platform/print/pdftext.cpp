#include "platform/print/pdftext.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QPrinter>
#include <QRawFont>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>

namespace print {

namespace {

bool isRadical(char32_t code) {
  return (code >= 0x2E80 && code <= 0x2EFF) || (code >= 0x2F00 && code <= 0x2FDF);
}

bool isIdeographOrRadical(char32_t code) {
  return isRadical(code) || (code >= 0x3400 && code <= 0x4DBF) || (code >= 0x4E00 && code <= 0x9FFF) ||
         (code >= 0xF900 && code <= 0xFAFF);
}

// The ideographs of GB2312 (its rows 16 to 87), in code order.
QList<char16_t> gb2312Ideographs() {
  QList<char16_t> out;
  QStringDecoder decode("GB2312");
  if (!decode.isValid()) return out;
  for (int row = 0xB0; row <= 0xF7; ++row)
    for (int cell = 0xA1; cell <= 0xFE; ++cell) {
      const char bytes[2] = {char(row), char(cell)};
      const QString c = decode.decode(QByteArrayView(bytes, 2));
      if (c.size() == 1 && c.at(0) != QChar::ReplacementCharacter) out << c.at(0).unicode();
    }
  return out;
}

// Qt names each glyph of an embedded font by the lowest code point the font draws with
// it. In the Simplified Chinese faces a glyph of GB2312 is often shared with a radical
// or a traditional form of lower code (长 with ⻓, 户 with 戶), which is then what search
// and copy give. For each such glyph: the lower code point -> the GB2312 ideograph.
QHash<char32_t, char32_t> sharedGlyphIdeographs() {
  QHash<char32_t, char32_t> out;
  const QList<char16_t> simplified = gb2312Ideographs();
  const QSet<char16_t> isSimplified(simplified.begin(), simplified.end());
  const QStringList installed = QFontDatabase::families();
  QString all(0x10000, QChar(0));
  for (int c = 0; c < 0x10000; ++c)
    if (!QChar::isSurrogate(char16_t(c))) all[c] = QChar(char16_t(c));
  for (const char* face : {"Noto Serif CJK SC", "Noto Sans CJK SC", "WenQuanYi Micro Hei"}) {
    if (!installed.contains(QLatin1String(face), Qt::CaseInsensitive)) continue;
    const QRawFont raw = QRawFont::fromFont(QFont(QLatin1String(face)));
    if (!raw.isValid()) continue;
    const QList<quint32> glyphs = raw.glyphIndexesForString(all);
    if (glyphs.size() != all.size()) continue;
    QHash<quint32, char32_t> lowest;
    for (int c = 0; c < glyphs.size(); ++c)
      if (glyphs[c] != 0 && !lowest.contains(glyphs[c])) lowest.insert(glyphs[c], char32_t(c));
    for (char16_t y : simplified) {
      const quint32 g = glyphs[y];
      const char32_t x = g != 0 ? lowest.value(g, y) : char32_t(y);
      if (x != y && isIdeographOrRadical(x) && !isSimplified.contains(char16_t(x)) && !out.contains(x))
        out.insert(x, y);
    }
  }
  return out;
}

}  // namespace

char32_t textLayerCharacter(char32_t code) {
  if (code == U'\t') return U' ';
  if (!isIdeographOrRadical(code)) return code;
  static const QHash<char32_t, char32_t> shared = sharedGlyphIdeographs();
  if (const auto it = shared.constFind(code); it != shared.constEnd()) return *it;
  if (!isRadical(code)) return code;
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
