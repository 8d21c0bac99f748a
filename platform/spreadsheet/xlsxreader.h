#pragma once
// Reads the cells of one worksheet of an .xlsx workbook (the first unless another is
// asked for): their values (shared and inline strings, numbers, booleans, errors) and
// number formats, and the formats and widths set on whole columns. Rows and columns
// count from 1.
//
// XlsxSheetStream reads the sheet row by row as it unpacks it, so memory does not grow
// with the sheet; the file is held to spreadsheet::Limits and refused, with a message
// naming it, when it is bigger than that or breaks the sheet's own limits.
//
//   spreadsheet::XlsxSheetStream sheet;
//   if (!sheet.open(path)) ...sheet.errorString()...
//   spreadsheet::XlsxRow row;
//   while (sheet.nextRow(row)) ...row.number, row.cells...
//   if (!sheet.errorString().isEmpty()) ...damaged...
//
// XlsxReader holds a whole (small) sheet for random access:
//   spreadsheet::XlsxReader book;
//   if (!book.open(path)) ...book.errorString()...
//   QString code = book.text(3, 1);

#include <QDateTime>
#include <QString>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/spreadsheet/limits.h"

namespace spreadsheet {

struct XlsxCell {
  enum class Type { Empty, Text, Number, Boolean, Error };
  Type type = Type::Empty;
  QString text;  // the string, or the stored value as the file holds it
  double number = 0;
  bool boolean = false;
  QString numberFormat = QStringLiteral("General");

  bool isEmpty() const { return type == Type::Empty; }
  // The value as text: strings as they are, numbers in their shortest form, booleans
  // "TRUE" or "FALSE", empty cells "".
  QString shown() const;
};

struct XlsxRow {
  int number = 0;
  std::vector<XlsxCell> cells;  // cells[i] is column i + 1
};

class XlsxSheetStream {
 public:
  XlsxSheetStream();
  ~XlsxSheetStream();
  XlsxSheetStream(const XlsxSheetStream&) = delete;
  XlsxSheetStream& operator=(const XlsxSheetStream&) = delete;

  // Opens sheet `sheet` (from 1) and reads what comes before its rows. False, with
  // errorString() set, when the file is no readable workbook, is over the limits or has
  // no such sheet.
  bool open(const QString& path, int sheet = 1, const Limits& limits = {});
  int sheetCount() const { return sheetCount_; }
  QString sheetName() const { return sheetName_; }
  // The next row that holds a value, in row order. False at the end of the sheet, or
  // when it cannot be read on (errorString() is then set).
  bool nextRow(XlsxRow& row);
  QString errorString() const { return error_; }
  // How far the sheet has been read, 0 to 1 (an estimate).
  double progress() const;

  // Format and width set on a whole column ("General" and 0 when none).
  QString columnFormat(int column) const;
  double columnWidth(int column) const;

 private:
  struct State;
  bool fail(const QString& why);
  std::unique_ptr<State> d_;
  int sheetCount_ = 0;
  QString sheetName_;
  QString error_;
};

class XlsxReader {
 public:
  // Reads sheet `sheet` (from 1) whole. False, with errorString() set, when the file is
  // no readable workbook or has no such sheet.
  bool open(const QString& path, int sheet = 1, const Limits& limits = {});
  // The number of sheets of the workbook last opened.
  int sheetCount() const { return sheetCount_; }
  QString errorString() const { return error_; }

  QString sheetName() const { return sheetName_; }
  // The last used row and column; 0 for an empty sheet.
  int rowCount() const { return rows_; }
  int columnCount() const { return columns_; }

  XlsxCell cell(int row, int column) const;
  // A cell as text: strings as they are, numbers in their shortest form, booleans
  // "TRUE" or "FALSE", empty cells "".
  QString text(int row, int column) const;
  // Format and width set on a whole column ("General" and 0 when none).
  QString columnFormat(int column) const;
  double columnWidth(int column) const;

  // The date and time a cell number stands for (days since 1899-12-30).
  static QDateTime dateFromSerial(double serial);

 private:
  struct Column {
    QString format;
    double width = 0;
  };
  std::map<std::pair<int, int>, XlsxCell> cells_;
  std::map<int, Column> columnInfo_;
  int rows_ = 0;
  int sheetCount_ = 0;
  int columns_ = 0;
  QString sheetName_;
  QString error_;
};

}  // namespace spreadsheet
