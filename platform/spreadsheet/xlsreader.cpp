#include "platform/spreadsheet/xlsreader.h"

#include <freexl.h>

#include <QFile>

#include "platform/decimal.h"

namespace spreadsheet {
namespace {

// Closes the handle on every path out of open().
struct Handle {
  const void* h = nullptr;
  ~Handle() {
    if (h) freexl_close(h);
  }
};

QString cellText(const FreeXL_CellValue& v) {
  switch (v.type) {
    case FREEXL_CELL_INT:
      return QString::number(v.value.int_value);
    case FREEXL_CELL_DOUBLE:
      return decimal::shortest(v.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_TIME:
      return v.value.text_value ? QString::fromUtf8(v.value.text_value) : QString();
    case FREEXL_CELL_DATETIME: {
      const QString t = v.value.text_value ? QString::fromUtf8(v.value.text_value) : QString();
      // A date cell whose time is midnight is read as the date alone.
      return t.endsWith(QLatin1String(" 00:00:00")) ? t.left(t.size() - 9) : t;
    }
    default:
      return {};
  }
}

}  // namespace

bool XlsReader::open(const QString& path) {
  cells_.clear();
  rows_ = columns_ = 0;
  error_.clear();
  Handle book;
  if (freexl_open(QFile::encodeName(path).constData(), &book.h) != FREEXL_OK || !book.h) {
    error_ = QStringLiteral("不是可以读取的EXCEL文件：") + path;
    return false;
  }
  unsigned int sheets = 0;
  if (freexl_get_info(book.h, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0 ||
      freexl_select_active_worksheet(book.h, 0) != FREEXL_OK) {
    error_ = QStringLiteral("EXCEL文件中没有工作表：") + path;
    return false;
  }
  unsigned int rows = 0;
  unsigned short columns = 0;
  if (freexl_worksheet_dimensions(book.h, &rows, &columns) != FREEXL_OK) {
    error_ = QStringLiteral("无法读取EXCEL工作表：") + path;
    return false;
  }
  for (unsigned int r = 0; r < rows; ++r) {
    for (unsigned short c = 0; c < columns; ++c) {
      FreeXL_CellValue value;
      if (freexl_get_cell_value(book.h, r, c, &value) != FREEXL_OK) continue;
      QString t = cellText(value);
      if (t.isEmpty()) continue;
      cells_[{int(r) + 1, int(c) + 1}] = std::move(t);
      rows_ = std::max(rows_, int(r) + 1);
      columns_ = std::max(columns_, int(c) + 1);
    }
  }
  return true;
}

QString XlsReader::text(int row, int column) const {
  const auto it = cells_.find({row, column});
  return it == cells_.end() ? QString() : it->second;
}

}  // namespace spreadsheet
