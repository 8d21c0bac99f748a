/*
 * Column letters and the unreadable-cell message shared by the workbook readers.
 */
#include "platform/spreadsheet/cellmessages.h"

namespace spreadsheet {

QString columnLetters(int column) {
  QString letters;
  // Column 28: (27 % 26) gives 'B', then n = 1 gives 'A', so "AB"; a column of zero or less gives
  // empty.
  for (int n = column; n > 0; n = (n - 1) / 26) letters.prepend(QChar(u'A' + (n - 1) % 26));
  return letters;
}

QString unreadableCellMessage(const QString& file, const QString& sheet, int row, int column,
                              const QString& why) {
  const QString cell = columnLetters(column) + QString::number(row);
  return QStringLiteral("EXCEL文件%1的工作表“%2”第%3行第%4列（单元格%5）%6，不能读取")
      .arg(file, sheet, QString::number(row), QString::number(column), cell, why);
}

}  // namespace spreadsheet
