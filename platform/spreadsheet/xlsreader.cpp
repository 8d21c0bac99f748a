#include "platform/spreadsheet/xlsreader.h"

#include <freexl.h>

#include <QDir>
#include <QFile>
#include <cmath>
#include <limits>

#include "platform/decimal.h"
#include "platform/spreadsheet/cellmessages.h"
#include "platform/spreadsheet/xlsformulatexts.h"

namespace spreadsheet {
namespace {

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

// A number a spreadsheet program keeps: finite, and zero or at least the smallest normal
// double.
bool isSheetNumber(double x) {
  return std::isfinite(x) && (x == 0 || std::fabs(x) >= std::numeric_limits<double>::min());
}

}  // namespace

XlsReader::~XlsReader() {
  if (handle_) freexl_close(handle_);
}

bool XlsReader::open(const QString& path, const Limits& limits) {
  if (handle_) freexl_close(handle_);
  handle_ = nullptr;
  rows_ = columns_ = next_ = 0;
  formulaTexts_.clear();
  error_.clear();
  const QString file = QStringLiteral("“") + QDir::toNativeSeparators(path) + QStringLiteral("”");
  file_ = file;
  const QString unreadable = QStringLiteral("不是可以读取的EXCEL文件：") + file;
  // The library believes what the file says of itself (the sheet's size, the directory's
  // name lengths) and reads past its buffers when that is wrong: only a file the scan
  // follows to its end, and finds within the format's bounds, is given to it.
  XlsFormulaTexts scan;
  if (!scan.read(path, limits)) {
    error_ = scan.errorString().isEmpty() ? unreadable : scan.errorString();
    return false;
  }
  if (freexl_open(QFile::encodeName(path).constData(), &handle_) != FREEXL_OK || !handle_) {
    error_ = unreadable;
    return false;
  }
  unsigned int sheets = 0;
  if (freexl_get_info(handle_, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0 ||
      freexl_select_active_worksheet(handle_, 0) != FREEXL_OK) {
    error_ = QStringLiteral("EXCEL文件%1中没有工作表").arg(file);
    return false;
  }
  if (freexl_worksheet_dimensions(handle_, &rows_, &columns_) != FREEXL_OK) {
    error_ = QStringLiteral("无法读取EXCEL文件%1的工作表").arg(file);
    return false;
  }
  const char* name = nullptr;
  sheet_ =
      freexl_get_worksheet_name(handle_, 0, &name) == FREEXL_OK && name ? QString::fromUtf8(name) : QString();
  formulaTexts_ = scan.texts();
  return true;
}

bool XlsReader::nextRow(SheetRow& row) {
  while (handle_ && next_ < rows_) {
    const unsigned int r = next_++;
    QStringList cells;
    bool any = false;
    for (unsigned short c = 0; c < columns_; ++c) {
      FreeXL_CellValue value;
      QString t;
      const int rc = freexl_get_cell_value(handle_, r, c, &value);
      if (rc != FREEXL_OK || (value.type == FREEXL_CELL_DOUBLE && !isSheetNumber(value.value.double_value))) {
        error_ =
            unreadableCellMessage(file_, sheet_, int(r) + 1, int(c) + 1,
                                  rc != FREEXL_OK ? QStringLiteral("已损坏") : QStringLiteral("不是数字"));
        freexl_close(handle_);
        handle_ = nullptr;
        return false;
      }
      t = cellText(value);
      if (t.isEmpty()) {
        const auto formula = formulaTexts_.find({int(r) + 1, int(c) + 1});
        if (formula != formulaTexts_.end()) t = formula->second;
      }
      if (!t.isEmpty()) any = true;
      cells << t;
    }
    if (!any) continue;
    while (!cells.isEmpty() && cells.last().isEmpty()) cells.removeLast();
    row.number = int(r) + 1;
    row.cells = std::move(cells);
    return true;
  }
  return false;
}

double XlsReader::progress() const { return rows_ == 0 ? 1 : double(next_) / double(rows_); }

}  // namespace spreadsheet
