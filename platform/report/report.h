#pragma once
// A banded report: a template (template.h) filled from report data sets bound to
// db::Query objects, laid out into pages, shown in a preview, printed, designed.
//
//   report::Report report;
//   report::DBDataSet rows("RMDBDataSet1");
//   rows.setDataSet(&query);                 // an open query, in its order and filter
//   report.addDataSet(&rows);
//   report.loadFromFile(programFile("XSDJ.chm"));
//   if (auto* o = report.findObject("mkdr")) o->setText("开单人：" + user);
//   report.showReport();                     // preview; the user prints from there
//
// Layout: every page gets the page header at its top margin and the page footer at its
// bottom margin; the master band prints once per row of its data set (once when it has
// no data set), each followed by its detail rows; the summary follows the last row. A
// band that does not fit above the page footer starts a new page. Band heights are fixed.
//
// Sum(e, Band) counts the rows Band printed: in the summary, all of them; anywhere else,
// those on the current page so far (page totals in the page footer). Sum(e) without a
// band runs through every row of the data set e reads.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>
#include <vector>

#include "platform/db/query.h"
#include "platform/messageerror.h"
#include "platform/report/template.h"

class QFont;
class QPaintDevice;
class QPainter;
class QPrinter;
class QRectF;
class QWidget;
namespace progress {
class Progress;
}

namespace report {

// A template file that cannot be read or written, or is no template.
class Error : public MessageError {
 public:
  using MessageError::MessageError;
};

// A report data source: the name templates use, and the query behind it.
class DBDataSet {
 public:
  explicit DBDataSet(QString name) : name_(std::move(name)) {}
  const QString& name() const { return name_; }
  void setDataSet(db::Query* query) { query_ = query; }
  db::Query* dataSet() const { return query_.data(); }

 private:
  QString name_;
  QPointer<db::Query> query_;
};

// One object laid out on a page: position in millimetres from the paper's corner, the
// text with its expressions filled in.
struct PlacedItem {
  ObjectKind kind = ObjectKind::Memo;
  QString name;
  QRectF rect;
  QString text;
  QString fontFamily;
  double fontSize = 10;
  bool bold = false;
  Qt::Alignment alignment;
  Frame frame;
  double lineWidth = 0.2;
};

struct Page {
  double width = 210;  // mm, as printed (orientation applied)
  double height = 297;
  std::vector<PlacedItem> items;
};

// Where the layout of a page begins: at a master row, at a detail row of a master row,
// or at the summary; with the whole-report sums added up before it.
struct LayoutPoint {
  enum class Phase { Master, Detail, Summary };
  Phase phase = Phase::Master;
  int master = 0;
  int detail = 0;
  int page = 0;
  std::vector<qint64> sums;
};

class Report;

// The pages of a report laid out on demand: page(n) lays out page n alone, starting where
// the nearest page before it began, and keeps only a few pages. The page count is known
// once the layout has run to the end (layoutAhead goes on counting). Events fire again
// for each page laid out again. Valid while the report, its template and its data sets
// stay as they are.
class PagedLayout {
 public:
  explicit PagedLayout(Report& report);
  ~PagedLayout();
  // Null past the last page. Throws what the events throw.
  const Page* page(int index);
  int knownPages() const { return int(starts_.size()); }
  bool complete() const { return complete_; }
  // Lays out up to `pages` more pages past the known ones, keeping none; true while the
  // end is not reached.
  bool layoutAhead(int pages);

 private:
  bool run(int from, int wanted);
  Report& report_;
  std::vector<LayoutPoint> starts_;  // where each known page begins
  int lastPage_ = -1;                // the count, once complete
  bool complete_ = false;
  std::vector<std::pair<int, Page>> kept_;  // most recent first
};

class Report : public QObject {
  Q_OBJECT
 public:
  explicit Report(QObject* parent = nullptr);
  ~Report() override;

  // Loads the template at this full path. A file that does not exist is no error: the
  // report keeps what it held, and the result is false. A file that cannot be read, is
  // no template or has parts of the wrong form throws Error naming the file, the report
  // unchanged. With `checkReferences` (for printing) so does a template whose texts or
  // bands name a data set the report does not have, a field the bound query lacks or a
  // band the template lacks: such a template would print blanks or wrong sums. The
  // designer loads without it, so the user can mend the template there; so does a report
  // that has no data sets (it only reads and writes templates).
  bool loadFromFile(const QString& path, bool checkReferences = true);
  // The first reference of the template that the report cannot fill, described; empty
  // when there is none. Data sets bound to no open query are not looked into.
  QString unknownReference(const ReportTemplate& definition) const;
  // Writes the template to the path given, or to the file it was loaded from. Throws Error.
  void saveToFile(const QString& path = {});
  QString fileName() const { return fileName_; }

  ReportTemplate& definition() { return template_; }
  const ReportTemplate& definition() const { return template_; }
  // The object of that name (letter case ignored), or null.
  ReportObject* findObject(const QString& name) const { return template_.findObject(name); }

  // Data sources are looked up by name (letter case ignored); the report does not own them.
  void addDataSet(DBDataSet* dataSet);
  db::Query* queryOf(const QString& dataSetName) const;

  // Events. While they run, the bound queries may be filtered, moved and edited.
  std::function<void()> OnBeginPage;             // a new page, before its page header
  std::function<void(const Band&)> OnBeginBand;  // before each band is laid out
  std::function<void()> OnPrintReport;           // before the pages go to a printer
  std::function<void(Report&)> OnExport;         // the preview's save-to-spreadsheet button
  std::function<void(const QString&)> OnError;   // failures the preview and designer report

  int currentPage() const { return currentPage_; }  // 0-based, while the report is prepared

  // Lays the report out into pages, all kept in pages(); events fire on the way. Throws
  // what they throw. For long reports PagedLayout lays out only the pages looked at.
  void prepareReport();
  const std::vector<Page>& pages() const { return pages_; }
  // Prepares the report and gives every page's memo texts, one per line, in layout order.
  QStringList pageTexts();

  // Page size and orientation of the template, margins left to the template.
  void setupPrinter(QPrinter& printer) const;
  // Paints the prepared pages on the printer (no event).
  void paintPages(QPrinter& printer) const;
  static void paintPage(QPainter& painter, const Page& page, double dotsPerMm);
  // Makes `font` smaller, in half points, until `text` drawn with `flags` fits `box`
  // whole (a floor of 4 points). Measures the text a few times, however big the size.
  static void fitFont(QFont& font, QPaintDevice* device, const QRectF& box, int flags, const QString& text);
  // Sends the report to the printer: runs OnPrintReport, then lays the pages out and
  // paints them one at a time. When OnPrintReport throws, nothing is printed. With
  // `progress` each page reports to it; when the user stops, the job is dropped (a PDF
  // file removed) and the result is false. The pages printed are those the printer's
  // choices ask for (print/pagechoice.h); `currentPage` is the page the preview shows.
  bool print(QPrinter& printer, progress::Progress* progress = nullptr, int expectedPages = 0,
             int currentPage = 0);
  // Lays out every page once, handing each to `sink` (false stops); kept nowhere.
  // Returns the number of pages handed on.
  int forEachPage(const std::function<bool(const Page&)>& sink);

  // Lays out the first page and opens the preview (modal), which lays out the other
  // pages as they are looked at. A failure while preparing is swallowed and nothing is
  // shown.
  void showReport(QWidget* parent = nullptr);
  // Opens the designer on the template (modal).
  void designReport(QWidget* parent = nullptr);

  // While set, showReport calls this instead of opening the preview window.
  static void setPreviewHook(std::function<void(Report&)> hook);

 private:
  friend class Runner;
  friend class PagedLayout;
  ReportTemplate template_;
  QString fileName_;
  std::vector<DBDataSet*> dataSets_;
  std::vector<Page> pages_;
  int currentPage_ = -1;
};

}  // namespace report
