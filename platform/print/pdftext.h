#pragma once
// The text layer of the PDFs Qt writes. Qt maps each glyph back to the first character
// of the font that draws it, so characters that share their glyph with a radical (小, 日,
// 金 …) come back from search and copy as the radical (⼩, ⽇, ⾦), and a space as a tab.
// Repairing the ToUnicode maps gives back the characters printed.

#include <QByteArray>
#include <QString>
#include <QStringList>

class QPrinter;

namespace print {

// The character a PDF text layer should give for `code`: for a code point whose glyph
// in the installed Simplified Chinese faces is that of a GB2312 ideograph, that
// ideograph; else a radical's unified ideograph, a space for a tab, else `code` itself.
char32_t textLayerCharacter(char32_t code);

// Rewrites every <XXXX> destination of the ToUnicode maps in `pdf`; same length.
QByteArray repairedPdfText(const QByteArray& pdf);

// After a printout into a PDF file: repairs that file's text layer. False when the file
// can't be read or written (it is then left as it was).
bool repairPdfTextLayer(const QPrinter& printer);

// The faces to print Chinese with: `preferred` when installed, then a Latin face for
// letters and digits, then the Simplified Chinese faces of fonts-noto-cjk, so that no
// character takes its Japanese form.
QStringList chineseFaces(const QString& preferred = {});

}  // namespace print
