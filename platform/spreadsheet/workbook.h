#pragma once
// The first worksheet of a workbook as cell texts, whatever the file format: .xlsx
// (Office Open XML) or the older binary .xls, told apart by the file's content rather
// than its extension. Rows and columns count from 1.
//
//   QString error;
//   auto book = spreadsheet::Workbook::open(path, &error);
//   if (!book) ...error...
//   for (int r = 1; r <= book->rowCount(); ++r) ... book->text(r, 1) ...

#include <QString>
#include <memory>

namespace spreadsheet {

class Workbook {
 public:
  virtual ~Workbook() = default;

  // Null, with `error` set, when the file cannot be read or is no workbook.
  static std::unique_ptr<Workbook> open(const QString& path, QString* error = nullptr);

  // The last used row and column of the first worksheet; 0 when it is empty.
  virtual int rowCount() const = 0;
  virtual int columnCount() const = 0;
  // A cell's value as text: strings as stored, numbers in their shortest form, dates
  // "yyyy-MM-dd" (with " HH:mm:ss" when they carry a time), booleans "TRUE"/"FALSE",
  // empty and out-of-range cells "".
  virtual QString text(int row, int column) const = 0;
};

}  // namespace spreadsheet
