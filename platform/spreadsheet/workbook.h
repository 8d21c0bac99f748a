#pragma once
// The first worksheet of a workbook as cell texts, row after row, whatever the file
// format: .xlsx (Office Open XML) or the older binary .xls, told apart by the file's
// content rather than its extension. Rows and columns count from 1. The sheet is read as
// it is needed, within spreadsheet::Limits, so memory does not grow with it; every
// message names the file.
//
//   QString error;
//   auto book = spreadsheet::Workbook::open(path, &error);
//   if (!book) ...error...
//   spreadsheet::SheetRow row;
//   while (book->nextRow(row)) ... row.number, row.text(1) ...
//   if (!book->errorString().isEmpty()) ...the rest could not be read...

#include <QString>
#include <QStringList>
#include <memory>

#include "platform/spreadsheet/limits.h"

namespace spreadsheet {

struct SheetRow {
  int number = 0;
  // Cell values as text: strings as stored, numbers in their shortest form, dates
  // "yyyy-MM-dd" (with " HH:mm:ss" when they carry a time), booleans "TRUE"/"FALSE",
  // formulas by the result last saved with them. cells[0] is column 1.
  QStringList cells;
  QString text(int column) const {
    return column >= 1 && column <= cells.size() ? cells[column - 1] : QString();
  }
};

class Workbook {
 public:
  virtual ~Workbook() = default;

  // Null, with `error` set, when the file cannot be read, is no workbook or is over the
  // limits.
  static std::unique_ptr<Workbook> open(const QString& path, QString* error = nullptr,
                                        const Limits& limits = {});

  // The next row of the first worksheet that holds a non-empty cell, in row order.
  // False at the end of the sheet, or when the rest cannot be read (errorString() then
  // says why).
  virtual bool nextRow(SheetRow& row) = 0;
  virtual QString errorString() const = 0;
  // The name of the worksheet read (the first); empty when the file gives none.
  virtual QString sheetName() const { return {}; }
  // How far the sheet has been read, 0 to 1 (an estimate).
  virtual double progress() const = 0;
};

}  // namespace spreadsheet
