#pragma once
// The grid printer: prints a grid's visible columns, in their order and widths fitted to
// the page width (by their texts where the grid's widths would squeeze them: gridpages.h),
// over all rows of its query (in the query's sort and filter), with a
// title, a page header and footer of left/centre/right texts, and lines of text before
// and after the grid. Header and footer texts may carry the fields &[Date] (today as
// yyyy-MM-dd), &[Page] and &[Pages].
//
//   print::PrintDBGridEh printer;
//   printer.DBGridEh = list;
//   printer.Title = "客户清单";
//   printer.PageFooter.LeftText = {" 打印日期:&[Date]"};
//   printer.Preview();   // the preview window, from which the user prints

#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>

class QPrinter;
namespace grid {
class DBGridEh;
}
namespace progress {
class Progress;
}

namespace print {

struct PageBand {
  QStringList LeftText;
  QStringList CenterText;
  QStringList RightText;
  QFont Font;  // family and size used when set; otherwise the print face at the grid's size
};

class PrintDBGridEh {
 public:
  PrintDBGridEh();

  grid::DBGridEh* DBGridEh = nullptr;
  QString Title;
  PageBand PageHeader;
  PageBand PageFooter;
  QStringList BeforeGridText;
  QStringList AfterGridText;

  // Opens the print preview (modal); the user prints from it. Does nothing without a grid.
  // Pages are laid out as they are looked at, so a long list opens at once.
  void Preview();
  // Prints straight to the printer given (no dialog), on its page layout, page by page.
  // With `progress`, each page reports to it; when the user stops, the job is dropped
  // (a PDF file removed) and the result is false.
  // The pages the printer's choices ask for (pagechoice.h); `currentPage` is the page the
  // preview shows.
  bool Print(QPrinter& printer, progress::Progress* progress = nullptr, int currentPage = 0);
  int pageCount(QPrinter& printer) const;

  // The printout as plain text, one string per page with the fields filled in: what a
  // test reads instead of looking at paper. One line per printed line, top to bottom;
  // the cells of a grid line (column titles, rows, footer row) are separated by tabs, one
  // per visible column, as printed (a text wrapped in its cell reads whole; one too long
  // for its cell even so is cut with "…"; a ticked check box reads "√"); a header or
  // footer line gives its non-empty left, centre and right texts separated by tabs.
  QStringList pageTexts(QPrinter& printer);

  // The preview's printer: A4 portrait, margins of 10 mm, colour.
  static void preparePrinter(QPrinter& printer);
  // Turns the paper to landscape when the grid's texts need more than the portrait
  // page's width (the preview does so before it lays the pages out).
  void fitPaper(QPrinter& printer) const;

  // While set, Preview() calls this instead of opening the preview window.
  static void setPreviewHook(std::function<void(PrintDBGridEh&)> hook);
};

}  // namespace print
