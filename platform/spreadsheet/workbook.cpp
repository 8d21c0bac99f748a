#include "platform/spreadsheet/workbook.h"

#include <QFile>
#include <QRegularExpression>

#include "platform/decimal.h"
#include "platform/spreadsheet/xlsreader.h"
#include "platform/spreadsheet/xlsxreader.h"

namespace spreadsheet {
namespace {

// A number format shows a date when, outside quoted text and [..] parts, it has a year
// or day code ("yyyy-mm-dd", "m/d/yy", "d-mmm").
bool isDateFormat(const QString& format) {
  if (format.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) return false;
  static const QRegularExpression literal(QStringLiteral("\"[^\"]*\"|\\[[^\\]]*\\]|\\\\."));
  QString codes = format;
  codes.remove(literal);
  return codes.contains(QLatin1Char('y'), Qt::CaseInsensitive) ||
         codes.contains(QLatin1Char('d'), Qt::CaseInsensitive);
}

class XlsxWorkbook : public Workbook {
 public:
  XlsxReader reader;
  int rowCount() const override { return reader.rowCount(); }
  int columnCount() const override { return reader.columnCount(); }
  QString text(int row, int column) const override {
    const XlsxCell cell = reader.cell(row, column);
    if (cell.type == XlsxCell::Type::Number && isDateFormat(cell.numberFormat)) {
      const QDateTime at = XlsxReader::dateFromSerial(cell.number);
      return at.time() == QTime(0, 0) ? at.date().toString(QStringLiteral("yyyy-MM-dd"))
                                      : at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    return reader.text(row, column);
  }
};

enum class Format { Unknown, Xlsx, Xls };

Format formatOf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return Format::Unknown;
  const QByteArray head = file.read(8);
  if (head.startsWith("PK\x03\x04")) return Format::Xlsx;
  if (head == QByteArray::fromHex("D0CF11E0A1B11AE1")) return Format::Xls;
  return Format::Unknown;
}

}  // namespace

std::unique_ptr<Workbook> Workbook::open(const QString& path, QString* error) {
  auto fail = [&](const QString& why) -> std::unique_ptr<Workbook> {
    if (error) *error = why;
    return nullptr;
  };
  if (!QFile::exists(path)) return fail(QStringLiteral("找不到文件：") + path);
  switch (formatOf(path)) {
    case Format::Xlsx: {
      auto book = std::make_unique<XlsxWorkbook>();
      if (!book->reader.open(path, 1)) return fail(book->reader.errorString());
      return book;
    }
    case Format::Xls: {
      auto book = std::make_unique<XlsReader>();
      if (!book->open(path)) return fail(book->errorString());
      return book;
    }
    case Format::Unknown:
      break;
  }
  return fail(QStringLiteral("不是EXCEL文件：") + path);
}

}  // namespace spreadsheet
