#pragma once
// The page layout of a grid printout. Pages are planned from row counts and heights
// alone (every row is one line high), so the number of pages is known before anything is
// measured; the lines of one page (texts, rectangles, elided cell texts) are built only
// when that page is printed. The painter and the plain-text rendering both read the same
// lines, so what a test reads is what goes on paper.
//
// Top to bottom, every page carries the page header, the title, and at the bottom the
// page footer; the first page has the lines before the grid; each page with grid rows
// starts them with the column titles; the footer row of the grid and the lines after the
// grid follow the last row.
//
// Columns: in the grid's proportions when every text fits so; otherwise each column gets
// the room its texts need (the titles, the footer row and the first rows measured) and
// the rest of the page is shared in the grid's proportions, so an empty column gives way
// to a full one. When the texts need more than the page, the grid's font gets smaller,
// never below kMinimumPoints; below that the texts wrap onto a second (third...) line of
// every row. wantsLandscape() says the texts need more than the page's width.

#include <QFont>
#include <QFontMetricsF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/print/gridprinter.h"

class QPaintDevice;
class QPainter;
namespace grid {
class DBGridEh;
}

namespace print {

// The smallest size a grid's text is printed in.
inline constexpr qreal kMinimumPoints = 7;

struct PrintedCell {
  QRectF rect;
  QString text;
  int flags = 0;         // Qt::AlignmentFlag values
  bool covered = false;  // part of the cell to its left (a long footer text runs on)
  qreal width = -1;      // of the text as drawn, when measured (grid cells)
  qreal scale = 1;       // of the line's font: a grid cell too narrow shrinks its text
  // A text wrapped in its cell: its lines, top to bottom, with their widths as drawn;
  // empty when the text stands on one line.
  std::vector<QString> parts = {};
  std::vector<qreal> partWidths = {};
};

struct PrintedLine {
  enum class Kind { PageHeader, Title, Text, ColumnTitles, Row, Footer, PageFooter };
  Kind kind;
  QRectF rect;
  std::vector<PrintedCell> cells;
};

class GridPages {
 public:
  // `page` is the printable area in device pixels of `device`. A list still loading is
  // read to its end first, unless `rowsReadSoFar`: then the pages hold the rows read so
  // far, without the footer row and the lines after the grid, and isPartial() says so.
  GridPages(const PrintDBGridEh& printer, const QPaintDevice& device, const QSizeF& page,
            bool rowsReadSoFar = false);

  int pageCount() const { return int(plans_.size()); }
  bool isPartial() const { return partial_; }
  // The lines of page `index` (0-based), top to bottom, fields filled in.
  std::vector<PrintedLine> lines(int index) const;

  const QFont& fontOf(PrintedLine::Kind kind) const;
  // The grid's texts need more than the page's width at the grid's own size.
  bool wantsLandscape() const { return wantsLandscape_; }
  // The lines a grid row takes (texts wrapped in their cells).
  int rowLines() const { return rowLines_; }
  qreal millimetre() const { return mm_; }
  // Grid cells: the room left and right of the text, and where a line of it stands.
  qreal cellPadding() const { return mm_; }
  qreal cellBaseline(const QRectF& cell) const;
  // The baseline of line `line` of `lines` wrapped lines in the cell.
  qreal cellBaseline(const QRectF& cell, int line, int lines) const;

  // One text line per printed line: grid cells separated by tabs, the non-empty left,
  // centre and right texts of a band line likewise.
  static QString text(const std::vector<PrintedLine>& lines);

  // Print font: the classic Song face when installed, else a CJK face that is.
  static QStringList fontFamilies();

 private:
  struct Piece {
    enum class Kind { Before, ColumnTitles, Rows, Footer, After };
    Kind kind;
    qreal top = 0;  // from the top of the body
    int first = 0;
    int count = 0;
  };
  struct Column {
    int index;  // in the grid's column collection
    qreal left;
    qreal width;
  };

  void planPages();
  void placeColumns();
  struct TextNeed {
    qreal whole = 0;  // the widest text on one line
    qreal word = 0;   // the widest part no line breaks
  };
  std::vector<TextNeed> textNeeds(const QFontMetricsF& fm) const;
  void shareWidths(const std::vector<TextNeed>& needs, const std::vector<qreal>& proportional);
  void setCellFont(qreal points);
  int linesNeeded(const QFontMetricsF& fm) const;
  QString cellText(int position, int column) const;
  std::vector<QString> wrap(const QFontMetricsF& fm, const QString& text, qreal room) const;
  void addBand(std::vector<PrintedLine>& out, const PageBand& band, PrintedLine::Kind kind, qreal top,
               int page) const;
  void addTextLine(std::vector<PrintedLine>& out, PrintedLine::Kind kind, const QString& text, qreal top,
                   qreal height, int flags) const;
  PrintedLine columnTitles(qreal top) const;
  PrintedLine row(int position, qreal top) const;
  PrintedLine footerRow(qreal top) const;
  PrintedCell gridCell(const QFontMetricsF& fm, const QRectF& rect, const QString& text, int flags) const;
  qreal cellTextWidth(const QFontMetricsF& fm, const QString& text) const;
  QString elided(const QFontMetricsF& fm, const QString& text, qreal room) const;
  QString fillFields(const QString& text, int page) const;
  static int bandLineCount(const PageBand& band);

  const PrintDBGridEh& printer_;
  const grid::DBGridEh* grid_;
  QSizeF page_;
  qreal mm_;
  QFont headerFont_, footerFont_, titleFont_, textFont_, cellFont_;
  qreal headerLine_, footerLine_, titleLine_, textLine_, rowHeight_;
  qreal cellAscent_, cellTextHeight_, cellLineSpacing_ = 0;
  qreal basePoints_ = 9;
  int rowLines_ = 1;
  bool wantsLandscape_ = false;
  qreal headerHeight_ = 0, titleHeight_ = 0, footerHeight_ = 0;
  int rowCount_ = 0;
  bool hasFooterRow_ = false;
  bool partial_ = false;
  std::vector<Column> columns_;
  std::vector<std::vector<Piece>> plans_;
  mutable std::vector<float> advances_;  // per UTF-16 unit in the cell font; < 0: not yet measured
  QString today_;
  const QPaintDevice& device_;
};

// Paints page `index` of `pages` on a painter in the pages' device pixels.
void paintPage(QPainter& painter, const GridPages& pages, int index);

}  // namespace print
