/*
 * Opens a workbook file behind the Workbook interface. After checking that the file exists and is
 * within the size limit, it picks the .xlsx or .xls reader from the file's first bytes. The .xlsx
 * side wraps an XlsxSheetStream, turning each row's cells into texts and date-formatted numbers
 * into date texts. The .xls side is XlsReader itself. Every failure becomes a message naming the
 * file.
 */
#include "platform/spreadsheet/workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include "platform/spreadsheet/xlsreader.h"
#include "platform/spreadsheet/xlsxreader.h"

namespace spreadsheet {
namespace {

// A number format shows a date when, outside quoted text and [..] parts, it has a year
// or day code ("yyyy-mm-dd", "m/d/yy", "d-mmm").
bool isDateFormat(const QString& format) {
  if (format.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) return false;
  // Quoted text, [..] parts and backslash-escaped characters are removed first: "[Red]0.00" is not
  // a date, "d-mmm" is. A time-only format such as "hh:mm" has neither code and stays a number.
  static const QRegularExpression literal(QStringLiteral("\"[^\"]*\"|\\[[^\\]]*\\]|\\\\."));
  QString codes = format;
  codes.remove(literal);
  return codes.contains(QLatin1Char('y'), Qt::CaseInsensitive) ||
         codes.contains(QLatin1Char('d'), Qt::CaseInsensitive);
}

class XlsxWorkbook : public Workbook {
 public:
  XlsxSheetStream stream;
  QHash<QString, bool> dateFormats;  // a workbook has a handful of formats
  bool isDate(const QString& format) {
    const auto known = dateFormats.constFind(format);
    if (known != dateFormats.cend()) return *known;
    const bool date = isDateFormat(format);
    // Past 1000 distinct formats, answers are still computed but no longer cached.
    if (dateFormats.size() < 1000) dateFormats.insert(format, date);
    return date;
  }
  bool nextRow(SheetRow& out) override {
    XlsxRow row;
    if (!stream.nextRow(row)) return false;
    out.number = row.number;
    out.cells.clear();
    out.cells.reserve(qsizetype(row.cells.size()));
    for (const XlsxCell& cell : row.cells) {
      if (cell.type == XlsxCell::Type::Number && isDate(cell.numberFormat)) {
        // The serial number becomes a date time; other cells give their own shown text.
        const QDateTime at = XlsxReader::dateFromSerial(cell.number);
        out.cells << (at.time() == QTime(0, 0) ? at.date().toString(QStringLiteral("yyyy-MM-dd"))
                                               : at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
      } else {
        out.cells << cell.shown();
      }
    }
    return true;
  }
  QString errorString() const override { return stream.errorString(); }
  QString sheetName() const override { return stream.sheetName(); }
  double progress() const override { return stream.progress(); }
};

enum class Format { Unknown, Xlsx, Xls };

Format formatOf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return Format::Unknown;
  const QByteArray head = file.read(8);
  // A zip local header means .xlsx and the compound document signature means .xls. A file that
  // cannot be opened, or is shorter than its signature, is Unknown.
  if (head.startsWith("PK\x03\x04")) return Format::Xlsx;
  if (head == QByteArray::fromHex("D0CF11E0A1B11AE1")) return Format::Xls;
  return Format::Unknown;
}

}  // namespace

std::unique_ptr<Workbook> Workbook::open(const QString& path, QString* error, const Limits& limits) {
  auto fail = [&](const QString& why) -> std::unique_ptr<Workbook> {
    if (error) *error = why;
    return nullptr;
  };
  // The path in native separators inside Chinese quotes, for every message here.
  const QString file = QStringLiteral("“") + QDir::toNativeSeparators(path) + QStringLiteral("”");
  if (!QFile::exists(path)) return fail(QStringLiteral("找不到文件") + file);
  // Sizes are shown in whole MB, rounded down: a 250.7 MB file shows 250. Each reader applies the
  // other limits while opening.
  if (QFileInfo(path).size() > limits.maxFileBytes)
    return fail(QStringLiteral("EXCEL文件%1太大（%2MB，最多%3MB），不能读取")
                    .arg(file)
                    .arg(QFileInfo(path).size() >> 20)
                    .arg(limits.maxFileBytes >> 20));
  switch (formatOf(path)) {
    case Format::Xlsx: {
      auto book = std::make_unique<XlsxWorkbook>();
      if (!book->stream.open(path, 1, limits)) return fail(book->stream.errorString());
      return book;
    }
    case Format::Xls: {
      auto book = std::make_unique<XlsReader>();
      if (!book->open(path, limits)) return fail(book->errorString());
      return book;
    }
    case Format::Unknown:
      break;
  }
  // Reached for a readable file with neither signature, an empty one included.
  return fail(QStringLiteral("不是EXCEL文件：") + file);
}

}  // namespace spreadsheet
