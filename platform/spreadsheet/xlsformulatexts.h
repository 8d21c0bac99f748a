#pragma once
// The text results of the formula cells of an .xls workbook's first worksheet, as the
// spreadsheet program last saved them (a formula such as =TEXT(300,"00000") keeps its
// result "00300" in the file beside it). Reads the file's compound-document structure
// and the worksheet's records itself, a sector at a time; also refuses a sheet whose
// declared size, or a directory whose name lengths, are beyond what the format allows.
// Used by XlsReader, which gives the library no file this cannot read.

#include <QString>
#include <map>
#include <utility>

#include "platform/spreadsheet/limits.h"

namespace spreadsheet {

class XlsFormulaTexts {
 public:
  // False, with errorString() set when it can say more than "unreadable", when the file
  // is no .xls workbook this can read.
  bool read(const QString& path, const Limits& limits = {});
  // (row, column) from 1 -> text.
  const std::map<std::pair<int, int>, QString>& texts() const { return texts_; }
  QString errorString() const { return error_; }

 private:
  std::map<std::pair<int, int>, QString> texts_;
  QString error_;
};

}  // namespace spreadsheet
