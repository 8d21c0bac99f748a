#pragma once
// Spreadsheet export of a list: the rows of a query, or the visible columns of a grid,
// written into a new .xlsx workbook below title lines and header lines, with footer lines
// after the data. The workbook is written row after row (memory does not grow with the
// list) under a hidden name in the export folder, named after its first title line and
// the time once complete, and, when Visible is set, opened with the desktop's program
// for the user, who is told where the file is in any case. A long export shows its
// progress; 取消 stops it and leaves no file.
//
//   spreadsheet::TOLEExcel excel;
//   excel.StartExcel();           // makes the new workbook file; silent when it cannot
//   excel.setVisible(true);
//   excel.Title = {"仓库清单"};
//   if (!excel.ExportDataSet(query)) ...excel.errorString()...
//
// Layout (rows and columns counted from 1): the title lines in column 2; the header's
// left, centre and right lines in columns 1, 3 and 5, followed by one empty row; the
// column titles; one row per data row; the footer lines like the header. Rows past a
// worksheet's last row go on in the next worksheet of the same workbook, which starts
// with the title, the header and the column titles again.

#include <QColor>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <vector>

namespace db {
class Query;
}
namespace grid {
class DBGridEh;
}
namespace progress {
class Progress;
}

namespace spreadsheet {

struct TFont {
  QString Name = QStringLiteral("宋体");
  double Size = 10;
  QColor Color = Qt::black;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  bool operator==(const TFont&) const = default;
};

// Header or footer lines: LeftText in column 1, CenterText in column 3, RightText in
// column 5. Assignment copies the three lists and the font.
struct TPageColontitle {
  QStringList LeftText;
  QStringList CenterText;
  QStringList RightText;
  TFont Font;
};

class TOLEExcel {
 public:
  TOLEExcel();
  ~TOLEExcel();
  TOLEExcel(const TOLEExcel&) = delete;
  TOLEExcel& operator=(const TOLEExcel&) = delete;

  TFont TitleFont;         // title, header, footer and column titles
  TFont CellFont;          // every cell
  bool IgnoreFont = true;  // no font is set at all
  TPageColontitle PageHeader;
  TPageColontitle PageFooter;
  QStringList Title;
  QString FileName;  // kept, not used

  // Fields the query export never writes; isNeverExported also takes the partner type
  // column in any letter case.
  static const QStringList& neverExported();
  static bool isNeverExported(const QString& field);
  // Fields whose cells the query export writes as text ("@").
  static const QStringList& dataSetTextFields();
  // Fields whose cells the grid export writes as text ("@").
  static const QStringList& gridTextFields();

  // Makes the new workbook file in the export folder. When the file cannot be made the
  // component stays not started, says nothing, and every later call does nothing.
  void StartExcel();
  bool isStarted() const { return started_; }

  // Open the workbook with the desktop's program once it is written.
  void setVisible(bool on);
  bool Visible() const { return visible_; }

  // One export per component. False only when the workbook could not be written
  // (errorString() says why); a component not started, a closed query or an export the
  // user stopped (isCancelled()) writes nothing and gives true.
  bool ExportDataSet(db::Query& data);
  bool ExportGrid(grid::DBGridEh& grid);
  // Pages of cell texts (a page: rows of cells from column 1), one page after the other,
  // `pagesPerSheet` pages to a worksheet (0: all on one). Plain decimal numbers of at
  // most 15 digits are written as numbers, everything else as text (so codes keep their
  // leading zeros and all their digits).
  bool ExportTables(const std::vector<std::vector<QStringList>>& pages, int pagesPerSheet);

  // The rows of one worksheet (the spreadsheet's 1,048,576; tests set fewer, 0 restores
  // it). An export whose title rows alone fill a worksheet is refused with
  // tooFewRowsMessage() before anything is written.
  static void setSheetRowLimit(int rows);
  static int sheetRowLimit();
  static QString tooFewRowsMessage();

  // Where the rows' progress goes. Without one, an export of many rows shows a window
  // of its own with 取消.
  void setProgress(progress::Progress* shown) { progress_ = shown; }
  // True when the user stopped the export: nothing was written.
  bool isCancelled() const { return cancelled_; }

  // The workbook file: while it is being written its hidden name, once written its own
  // name. Empty when not started.
  QString workbookPath() const { return path_; }
  // True once an export has written the file.
  bool isWritten() const { return written_; }
  QString errorString() const { return error_; }

  // Where new workbooks go; empty (the default) means the desktop's documents folder.
  static void setExportFolder(const QString& folder);
  static QString exportFolder();
  // How a written workbook is opened; the default asks the desktop
  // (QDesktopServices::openUrl). An empty function restores the default.
  using Opener = std::function<bool(const QUrl&)>;
  static void setOpener(Opener opener);
  // How the user is told where a workbook opened for them went (its path, and whether
  // the desktop took it); the default is a box that does not wait for an answer. An
  // empty function restores the default.
  using Announcer = std::function<void(const QString& path, bool opened)>;
  static void setAnnouncer(Announcer announcer);
  // The text of that box.
  static QString whereMessage(const QString& path, bool opened);

 private:
  class Sheet;
  class RowProgress;
  // Marks the one export as done and gives the sheet with the fonts set.
  Sheet& beginExport();
  int topRows() const;
  bool refuseTooFewRows();
  void writeFooter(Sheet& sheet, int row);
  bool finish();
  // The user stopped the export: drops the workbook and its file.
  bool stop();
  void openWorkbook();

  std::unique_ptr<Sheet> sheet_;
  bool started_ = false;
  bool visible_ = false;
  bool exported_ = false;
  bool written_ = false;
  bool openedForUser_ = false;
  bool cancelled_ = false;
  progress::Progress* progress_ = nullptr;
  QString path_;
  QString error_;
};

}  // namespace spreadsheet
