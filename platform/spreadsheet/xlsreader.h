#pragma once
// Reads the first worksheet of a binary .xls workbook (BIFF8, Excel 97-2003) through
// libfreexl, row by row. Used through spreadsheet::Workbook.

#include <QString>
#include <map>
#include <utility>

#include "platform/spreadsheet/workbook.h"

namespace spreadsheet {

class XlsReader : public Workbook {
 public:
  XlsReader() = default;
  ~XlsReader() override;
  XlsReader(const XlsReader&) = delete;
  XlsReader& operator=(const XlsReader&) = delete;

  // False, with errorString() set, when the file is no readable .xls workbook. A cell
  // that cannot be read, or a number cell holding no number a spreadsheet program keeps
  // (not finite, or a denormal), ends the reading with errorString() naming the row and
  // the column.
  bool open(const QString& path, const Limits& limits = {});
  QString errorString() const override { return error_; }
  QString sheetName() const override { return sheet_; }
  bool nextRow(SheetRow& row) override;
  double progress() const override;

 private:
  const void* handle_ = nullptr;
  unsigned int rows_ = 0;
  unsigned short columns_ = 0;
  unsigned int next_ = 0;  // the next row to read, from 0
  // Text results of formula cells, which the library does not give.
  std::map<std::pair<int, int>, QString> formulaTexts_;
  QString error_;
  QString file_;   // the path as messages name it
  QString sheet_;  // the first sheet's name
};

}  // namespace spreadsheet
