#pragma once
// Reads the first worksheet of a binary .xls workbook (BIFF, Excel 97-2003) through
// libfreexl. Used through spreadsheet::Workbook.

#include <QString>
#include <map>
#include <utility>

#include "platform/spreadsheet/workbook.h"

namespace spreadsheet {

class XlsReader : public Workbook {
 public:
  // False, with errorString() set, when the file is no readable .xls workbook.
  bool open(const QString& path);
  QString errorString() const { return error_; }

  int rowCount() const override { return rows_; }
  int columnCount() const override { return columns_; }
  QString text(int row, int column) const override;

 private:
  std::map<std::pair<int, int>, QString> cells_;
  int rows_ = 0;
  int columns_ = 0;
  QString error_;
};

}  // namespace spreadsheet
