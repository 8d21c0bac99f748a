#pragma once
// The words both workbook readers use for a cell they cannot read.

#include <QString>

namespace spreadsheet {

// "A", "B", ..., "Z", "AA", ... for a column counted from 1.
QString columnLetters(int column);

// "EXCEL文件<file>的工作表“<sheet>”第<row>行第<column>列（单元格<ref>）<why>，不能读取";
// `file` as the reader quotes it.
QString unreadableCellMessage(const QString& file, const QString& sheet, int row, int column,
                              const QString& why);

}  // namespace spreadsheet
