/*
 * Paints and prints the pages that GridPages lays out, and holds the printout's entry points:
 * preview, print, page count and plain text. Each entry builds its own GridPages from the
 * printer's printable area, so the count and texts follow the same layout Print paints on that
 * printer. Print walks the pages chosen by pageChoice through forChosenPages, reporting each to
 * the progress, starting a new printer page between them and painting each line with paintLine.
 * Preview either calls the hook set by setPreviewHook or opens the modal GridPreview.
 */
#include "platform/print/gridprinter.h"

#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QVarLengthArray>

#include "platform/grid/dbgrideh.h"
#include "platform/print/gridpages.h"
#include "platform/print/gridpreview.h"
#include "platform/print/pagechoice.h"
#include "platform/print/pdftext.h"
#include "platform/progress.h"

namespace print {

namespace {

// A function-local static: one hook shared by every printout, set by setPreviewHook, and Preview
// tests whether it is empty.
std::function<void(PrintDBGridEh&)>& previewHook() {
  static std::function<void(PrintDBGridEh&)> hook;
  return hook;
}

const QColor kTitleFill(0xDD, 0xE6, 0xF2);
const QColor kFooterFill(0xF2, 0xEE, 0xDC);
const QColor kRule(0x40, 0x40, 0x40);

// The printable area in device pixels at the printer's resolution, the page size GridPages lays
// out in.
QSizeF printableSize(QPrinter& printer) {
  return printer.pageLayout().paintRectPixels(printer.resolution()).size();
}

void paintLine(QPainter& painter, const GridPages& pages, const PrintedLine& line) {
  using Kind = PrintedLine::Kind;
  painter.setFont(pages.fontOf(line.kind));
  // Only grid lines get fills and cell rules; band and text lines draw their texts alone.
  const bool gridLine =
      line.kind == Kind::ColumnTitles || line.kind == Kind::Row || line.kind == Kind::Footer;
  if (gridLine) {
    if (line.kind == Kind::ColumnTitles) painter.fillRect(line.rect, kTitleFill);
    if (line.kind == Kind::Footer) painter.fillRect(line.rect, kFooterFill);
    // Covered cells are left out, so a footer text running on into its right neighbour has no rule
    // through it.
    QVarLengthArray<QRectF, 32> borders;
    for (const PrintedCell& cell : line.cells)
      if (!cell.covered) borders.append(cell.rect);
    painter.setPen(QPen(kRule, 0.2 * pages.millimetre()));
    painter.drawRects(borders.constData(), int(borders.size()));
  }
  painter.setPen(Qt::black);
  const qreal pad = pages.cellPadding();
  for (const PrintedCell& cell : line.cells) {
    if (cell.covered || cell.text.isEmpty()) continue;
    // A width below zero marks a text not measured at layout, such as a band line: Qt places it in
    // the cell by its flags.
    if (cell.width < 0) {
      painter.drawText(cell.rect, cell.flags | Qt::TextSingleLine, cell.text);
      continue;
    }
    // Measured when laid out: placed here without a second layout.
    const QRectF inner = cell.rect.adjusted(pad, 0, -pad, 0);
    // Start of a measured text in the padded cell: for inner 10..60 and width 20, right alignment
    // gives 40, centring 25, otherwise 10.
    const auto left = [&](qreal width) {
      if (cell.flags & Qt::AlignRight) return inner.right() - width;
      if (cell.flags & Qt::AlignHCenter) return inner.center().x() - width / 2;
      return inner.left();
    };
    // A wrapped cell draws each of its lines at its own baseline and then skips the single-line
    // drawing below.
    const int parts = int(cell.parts.size());
    for (int i = 0; i < parts; ++i)
      painter.drawText(QPointF(left(cell.partWidths[size_t(i)]), pages.cellBaseline(cell.rect, i, parts)),
                       cell.parts[size_t(i)]);
    if (parts > 0) continue;
    const qreal x = left(cell.width);
    if (cell.scale >= 1) {
      painter.drawText(QPointF(x, pages.cellBaseline(cell.rect)), cell.text);
      continue;
    }
    // Shrunk about the cell's baseline centre line, so that it stays in the middle.
    const qreal middle = cell.rect.center().y();
    const qreal baseline = pages.cellBaseline(cell.rect);
    painter.save();
    painter.translate(x, middle);
    painter.scale(cell.scale, cell.scale);
    painter.drawText(QPointF(0, baseline - middle), cell.text);
    painter.restore();
  }
}

}  // namespace

void paintPage(QPainter& painter, const GridPages& pages, int index) {
  for (const PrintedLine& line : pages.lines(index)) paintLine(painter, pages, line);
}

PrintDBGridEh::PrintDBGridEh() = default;

void PrintDBGridEh::setPreviewHook(std::function<void(PrintDBGridEh&)> hook) {
  previewHook() = std::move(hook);
}

void PrintDBGridEh::preparePrinter(QPrinter& printer) {
  printer.setColorMode(QPrinter::Color);
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                    QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
}

void PrintDBGridEh::fitPaper(QPrinter& printer) const {
  // Only a portrait page is turned. The rows read so far are enough here, so a list still loading
  // is not read to its end just to pick the orientation.
  if (!DBGridEh || printer.pageLayout().orientation() == QPageLayout::Landscape) return;
  if (GridPages(*this, printer, printableSize(printer), true).wantsLandscape())
    printer.setPageOrientation(QPageLayout::Landscape);
}

void PrintDBGridEh::Preview() {
  if (!DBGridEh) return;
  if (previewHook()) {
    previewHook()(*this);
    return;
  }
  GridPreview dialog(*this, DBGridEh->window());
  dialog.exec();
}

bool PrintDBGridEh::Print(QPrinter& printer, progress::Progress* progress, int currentPage) {
  if (!DBGridEh) return false;
  printer.setColorMode(QPrinter::Color);
  // A full layout: a list still loading is read to its end before any page is printed.
  const GridPages pages(*this, printer, printableSize(printer));
  QPainter painter(&printer);
  if (!painter.isActive()) return false;
  const int count = pages.pageCount();
  const PageChoice choice = pageChoice(printer, currentPage);
  const int wanted = choice.wantedOf(count);
  int printed = 0;
  bool failed = false;
  const bool done = forChosenPages(choice, count, [&](int p) {
    // Reports before each page; a false step stops forChosenPages, and the run takes the abort
    // path below.
    if (progress && !progress->step(printed, wanted)) return false;
    // No new page before the first one; a failed newPage returns false without aborting or
    // removing the output.
    if (printed > 0 && !printer.newPage()) {
      failed = true;
      return false;
    }
    paintPage(painter, pages, p);
    ++printed;
    return true;
  });
  if (failed) return false;
  if (!done) {
    // Nothing half-written: a PDF file is taken away, a print job dropped.
    printer.abort();
    painter.end();
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
      QFile::remove(printer.outputFileName());
    return false;
  }
  // Reports the last page done, since each step above is made before its page.
  if (progress) progress->step(wanted, wanted);
  painter.end();
  repairPdfTextLayer(printer);
  return true;
}

int PrintDBGridEh::pageCount(QPrinter& printer) const {
  if (!DBGridEh) return 0;
  return GridPages(*this, printer, printableSize(printer)).pageCount();
}

QStringList PrintDBGridEh::pageTexts(QPrinter& printer) {
  QStringList out;
  if (!DBGridEh) return out;
  const GridPages pages(*this, printer, printableSize(printer));
  for (int p = 0; p < pages.pageCount(); ++p) out << GridPages::text(pages.lines(p));
  return out;
}

}  // namespace print
