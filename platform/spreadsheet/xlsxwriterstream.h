#pragma once
// Writes an .xlsx workbook row after row: each worksheet's rows go to a scratch file as
// they are written, so memory does not grow with the sheet, and the package is packed
// (with fast compression) when the workbook is closed. Cells are written in row order and,
// within a row, in column order; rows and columns count from 1.
//
//   spreadsheet::XlsxStreamWriter book;
//   if (!book.open(path, scratchFolder)) ...book.errorString()...
//   const int money = book.style({.numberFormat = "0.00"});
//   book.text(1, 1, "茶杯");  book.number(1, 2, 2.5, money);
//   book.setColumn(2, 12, money);
//   if (!book.close()) ...book.errorString()...

#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <vector>

namespace spreadsheet {

struct XlsxStyle {
  QString numberFormat;  // "" for General
  bool hasFont = false;  // without one, the workbook's default font
  QString fontName;
  double fontSize = 11;
  quint32 fontRgb = 0x000000;  // 0xRRGGBB
  bool bold = false, italic = false, underline = false, strikeOut = false;
};

class XlsxStreamWriter {
 public:
  XlsxStreamWriter();
  ~XlsxStreamWriter();
  XlsxStreamWriter(const XlsxStreamWriter&) = delete;
  XlsxStreamWriter& operator=(const XlsxStreamWriter&) = delete;

  // Starts a workbook to be written to `path`, with its first worksheet; scratch files
  // go to `scratchFolder`. False when they cannot be made.
  bool open(const QString& path, const QString& scratchFolder);
  // A style for cells and columns; 0 is the default style.
  int style(const XlsxStyle& s);
  // Goes on in a new worksheet.
  bool nextWorksheet();

  // Cells. A row before the one being written is no longer open: writing there fails.
  void text(int row, int col, const QString& value, int style = 0);
  void number(int row, int col, double value, int style = 0);
  void boolean(int row, int col, bool value, int style = 0);
  // A date and time as the spreadsheet's day number.
  void dateTime(int row, int col, QDate date, QTime time, int style = 0);
  void blank(int row, int col, int style);
  // Width (in characters) and style of a column of the current worksheet.
  void setColumn(int col, double width, int style = 0);

  // Packs the workbook into its file. False (errorString() set) on any failure so far.
  bool close();
  // Drops everything unwritten.
  void discard();
  QString errorString() const { return error_; }

 private:
  struct Sheet;
  struct Data;
  void cellStart(int row, int col, int style, const char* type);
  void endRows();
  void fail(const QString& why);
  std::unique_ptr<Data> d_;
  QString error_;
};

}  // namespace spreadsheet
