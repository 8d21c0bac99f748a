/*
 * Exports one table to a new .xlsx workbook written with libxlsxwriter, then may open it for the
 * user. StartExcel first creates an empty file in the export folder and a workbook with one
 * worksheet. Then one of ExportDataSet, ExportGrid or ExportTables writes the title, page header,
 * rows and footer through the private Sheet, which keeps the formats, the column widths and the
 * first library error. finish() closes the workbook, deletes the file on failure and opens it when
 * visible. Each object exports at most once, and the destructor deletes a started file that was
 * never written.
 */
#include "platform/spreadsheet/oleexcel.h"

#include "platform/decimal.h"

#include <xlsxwriter.h>

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <map>
#include <vector>

#include "platform/db/dates.h"
#include "platform/db/query.h"
#include "platform/grid/dbgrideh.h"

namespace spreadsheet {

namespace {

// The text number format: a cell with it is shown as text, not as a number or date.
const QString kTextFormat = QStringLiteral("@");
const QString kDateFormat = QStringLiteral("yyyy-mm-dd");
const QString kDateTimeFormat = QStringLiteral("yyyy-mm-dd hh:mm:ss");

// Process-wide folder set by setExportFolder; empty means the system temporary folder (see
// exportFolder).
QString& exportFolderOverride() {
  static QString folder;
  return folder;
}

// Process-wide replacement for QDesktopServices::openUrl, set by setOpener; while it is empty,
// openWithDesktop falls back to the desktop.
TOLEExcel::Opener& opener() {
  static TOLEExcel::Opener fn;
  return fn;
}

bool openWithDesktop(const QUrl& url) {
  const TOLEExcel::Opener& fn = opener();
  return fn ? fn(url) : QDesktopServices::openUrl(url);
}

// Width of a text in spreadsheet column units: CJK and other wide characters take two.
int displayWidth(const QString& text) {
  int w = 0;
  // Each UTF-16 unit from U+1100 up counts two, so "商品" measures 4 and "ab" 2; a character outside
  // the BMP counts 4.
  for (QChar c : text) w += c.unicode() >= 0x1100 ? 2 : 1;
  return w;
}

lxw_datetime toLxw(const QDateTime& dt) {
  const QDate d = dt.date();
  const QTime t = dt.time();
  // The seconds carry the milliseconds as a fraction: 12:30:05.250 gives sec 5.25.
  return lxw_datetime{d.year(), d.month(),  d.day(),
                      t.hour(), t.minute(), double(t.second()) + t.msec() / 1000.0};
}

}  // namespace

// The worksheet being written: cells by 1-based row and column, one format per font and
// number format, and the widths the columns need.
class TOLEExcel::Sheet {
 public:
  enum class FontKind { Cell, Title };

  // The Sheet owns the workbook and frees it on destruction, unless close() has already handed it
  // to workbook_close.
  Sheet(lxw_workbook* workbook, lxw_worksheet* worksheet) : workbook_(workbook), worksheet_(worksheet) {}
  ~Sheet() {
    if (workbook_) lxw_workbook_free(workbook_);
  }

  // Set by beginExport; format() reads both fonts through these pointers when ignoreFont is false,
  // so they must be set before any formatted write.
  const TFont* cellFont = nullptr;
  const TFont* titleFont = nullptr;
  bool ignoreFont = true;

  // Sets the first failure; later writes keep it.
  void check(lxw_error e) {
    if (e != LXW_NO_ERROR && error_.isEmpty()) error_ = QString::fromUtf8(lxw_strerror(e));
  }

  // `measured` false keeps titles and header/footer lines out of the column widths, so a long
  // banner does not widen a data column.
  void text(int row, int col, const QString& value, FontKind font, const QString& numFmt = {},
            bool measured = true) {
    const QByteArray utf8 = value.toUtf8();
    // An empty value writes a blank cell only to carry a format; with no format at all the cell is
    // left untouched and unmeasured.
    if (value.isEmpty()) {
      if (lxw_format* f = format(font, numFmt))
        check(worksheet_write_blank(worksheet_, lxwRow(row), lxwCol(col), f));
      return;
    }
    check(
        worksheet_write_string(worksheet_, lxwRow(row), lxwCol(col), utf8.constData(), format(font, numFmt)));
    if (measured) measure(col, displayWidth(value));
  }

  void number(int row, int col, double value) {
    check(worksheet_write_number(worksheet_, lxwRow(row), lxwCol(col), value, format(FontKind::Cell, {})));
    // Width is estimated from the number's text with up to 15 significant digits: 1234.5 counts 6.
    QString shown = QString::number(value, 'g', 15);
    measure(col, int(shown.size()));
  }

  void boolean(int row, int col, bool value) {
    check(worksheet_write_boolean(worksheet_, lxwRow(row), lxwCol(col), value ? 1 : 0,
                                  format(FontKind::Cell, {})));
    // Booleans are measured as five characters, the length of FALSE.
    measure(col, 5);
  }

  void dateTime(int row, int col, const QDateTime& value, bool withTime) {
    lxw_datetime dt = toLxw(value);
    const QString& fmt = withTime ? kDateTimeFormat : kDateFormat;
    check(worksheet_write_datetime(worksheet_, lxwRow(row), lxwCol(col), &dt, format(FontKind::Cell, fmt)));
    // The width is the format string's length: 10 for a date, 19 with a time, the length of the
    // shown text.
    measure(col, int(fmt.size()));
  }

  void setColumnFormat(int col, const QString& numFmt) { columnFormats_[col] = numFmt; }

  // The title lines in column 2 from row 1, then the header; gives the next row.
  int top(const QStringList& title, const TPageColontitle& header) {
    int row = 1;
    for (const QString& line : title) text(row++, 2, line, FontKind::Title, {}, false);
    return colontitle(row, header);
  }

  // Header or footer lines from `row`; gives the row after them and one more.
  int colontitle(int row, const TPageColontitle& band) {
    // Left, centre and right texts go down columns 1, 3 and 5 from `row`. Lists of 2, 0 and 1
    // lines starting at row 3 return 3 + 2 + 1 = 6.
    const QStringList* lists[] = {&band.LeftText, &band.CenterText, &band.RightText};
    const int columns[] = {1, 3, 5};
    qsizetype longest = 0;
    for (int i = 0; i < 3; ++i) {
      for (qsizetype line = 0; line < lists[i]->size(); ++line)
        text(row + int(line), columns[i], lists[i]->at(line), FontKind::Title, {}, false);
      longest = std::max(longest, lists[i]->size());
    }
    return row + int(longest) + 1;
  }

  // Goes on in a new worksheet of the same workbook.
  void nextWorksheet() {
    // Widths and column formats belong to one worksheet, so they are applied to the old one before
    // the maps are cleared.
    applyColumns();
    lxw_worksheet* next = workbook_add_worksheet(workbook_, nullptr);
    // The old worksheet stays current and the error is kept, so close() reports the export as
    // failed.
    if (!next) {
      check(LXW_ERROR_MEMORY_MALLOC_FAILED);
      return;
    }
    worksheet_ = next;
    widths_.clear();
    columnFormats_.clear();
  }

  // Column widths and the formats of whole columns, then the file. False on failure.
  bool close() {
    applyColumns();
    lxw_workbook* workbook = workbook_;
    workbook_ = nullptr;  // workbook_close frees it, whatever it returns
    const lxw_error e = workbook_close(workbook);
    check(e);
    // A failure in any cell write, column setting or the close itself makes the result false.
    return error_.isEmpty();
  }

  const QString& error() const { return error_; }

 private:
  static lxw_row_t lxwRow(int row) { return lxw_row_t(row - 1); }
  static lxw_col_t lxwCol(int col) { return lxw_col_t(col - 1); }

  // Every column from 1 to the highest measured or formatted one is set. A measured column gets
  // its width plus 2, held to 8..60: a 3-character code gets 8, a 70-wide text 60. An unmeasured
  // one keeps the default width.
  void applyColumns() {
    int last = 0;
    for (const auto& [col, w] : widths_) last = std::max(last, col);
    for (const auto& [col, f] : columnFormats_) last = std::max(last, col);
    for (int col = 1; col <= last; ++col) {
      const auto w = widths_.find(col);
      const auto f = columnFormats_.find(col);
      const double width = w == widths_.end() ? LXW_DEF_COL_WIDTH : std::clamp(w->second + 2, 8, 60);
      lxw_format* fmt = format(FontKind::Cell, f == columnFormats_.end() ? QString() : f->second);
      check(worksheet_set_column(worksheet_, lxwCol(col), lxwCol(col), width, fmt));
    }
  }

  void measure(int col, int width) {
    // operator[] starts an unseen column at 0, so the width kept is the widest value written.
    int& w = widths_[col];
    w = std::max(w, width);
  }

  lxw_format* format(FontKind font, const QString& numFmt) {
    // No format object is made when it would change nothing; a null format leaves the library's
    // default style.
    if (ignoreFont && numFmt.isEmpty()) return nullptr;
    // Formats are shared by font kind and number format: key "0|@" is the cell font with the text
    // format. Callers use only a few number formats, so a workbook holds a handful of formats.
    const QString key = QString::number(int(font)) + QLatin1Char('|') + numFmt;
    const auto found = formats_.find(key);
    if (found != formats_.end()) return found->second;
    lxw_format* f = workbook_add_format(workbook_);
    if (!numFmt.isEmpty()) format_set_num_format(f, numFmt.toUtf8().constData());
    if (!ignoreFont) {
      const TFont& tf = font == FontKind::Title ? *titleFont : *cellFont;
      format_set_font_name(f, tf.Name.toUtf8().constData());
      format_set_font_size(f, tf.Size);
      // Only the RGB bits are kept; the alpha byte is masked off: 0xFF336699 gives 0x336699.
      format_set_font_color(f, lxw_color_t(tf.Color.rgb() & 0xFFFFFF));
      if (tf.Bold) format_set_bold(f);
      if (tf.Italic) format_set_italic(f);
      if (tf.Underline) format_set_underline(f, LXW_UNDERLINE_SINGLE);
      if (tf.StrikeOut) format_set_font_strikeout(f);
    }
    formats_.emplace(key, f);
    return f;
  }

  lxw_workbook* workbook_;
  lxw_worksheet* worksheet_;
  std::map<QString, lxw_format*> formats_;
  std::map<int, int> widths_;
  std::map<int, QString> columnFormats_;
  QString error_;
};

// Titles default to bold; the cell font keeps its own defaults.
TOLEExcel::TOLEExcel() { TitleFont.Bold = true; }

TOLEExcel::~TOLEExcel() {
  // A workbook never exported leaves no file behind.
  if (started_ && !written_) {
    // The unclosed workbook is freed before the file StartExcel created is removed.
    sheet_.reset();
    QFile::remove(path_);
  }
}

// Fields ExportDataSet leaves out, matched by exact, case-sensitive name; ExportGrid goes by the
// grid's visible columns instead.
const QStringList& TOLEExcel::neverExported() {
  static const QStringList names{
      QStringLiteral("id"),    QStringLiteral("ID"),  QStringLiteral("是否出库"), QStringLiteral("peoHYid"),
      QStringLiteral("peoid"), QStringLiteral("PID"), QStringLiteral("peotype")};
  return names;
}

// ExportDataSet writes these fields, and any whose name contains 日期, as text cells with format
// "@".
const QStringList& TOLEExcel::dataSetTextFields() {
  static const QStringList names{QStringLiteral("商品编码"), QStringLiteral("会员卡号"),
                                 QStringLiteral("手机"),     QStringLiteral("联系电话"),
                                 QStringLiteral("备注"),     QStringLiteral("赠品编码"),
                                 QStringLiteral("商品规格")};
  return names;
}

// ExportGrid's text fields, matched against each column's field name, not its shown title.
const QStringList& TOLEExcel::gridTextFields() {
  static const QStringList names{QStringLiteral("商品编码"), QStringLiteral("商品大类"),
                                 QStringLiteral("商品名称"), QStringLiteral("商品规格"),
                                 QStringLiteral("备注")};
  return names;
}

void TOLEExcel::setExportFolder(const QString& folder) { exportFolderOverride() = folder; }

QString TOLEExcel::exportFolder() {
  const QString& folder = exportFolderOverride();
  return folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::TempLocation) : folder;
}

void TOLEExcel::setOpener(Opener fn) { opener() = std::move(fn); }

// Does nothing once started. Any failure leaves started_ false, so each export then returns true
// without writing.
void TOLEExcel::StartExcel() {
  if (started_) return;
  const QDir folder(exportFolder());
  if (!folder.exists() && !QDir().mkpath(folder.path())) return;
  const QString stem = QStringLiteral("tallywick-export-") +
                       QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
  QString path = folder.filePath(stem + QStringLiteral(".xlsx"));
  // An existing file gets a suffix counting up from 2: stem-2.xlsx, then stem-3.xlsx.
  for (int n = 2; QFile::exists(path); ++n) path = folder.filePath(stem + QStringLiteral("-%1.xlsx").arg(n));
  // The file is made now so that a folder that cannot take it is known before any export.
  QFile probe(path);
  if (!probe.open(QIODevice::WriteOnly)) return;
  probe.close();

  lxw_workbook* workbook = workbook_new(QFile::encodeName(path).constData());
  lxw_worksheet* worksheet = workbook ? workbook_add_worksheet(workbook, nullptr) : nullptr;
  // Without a first worksheet, the workbook is dropped along with the empty file.
  if (!worksheet) {
    if (workbook) lxw_workbook_free(workbook);
    QFile::remove(path);
    return;
  }
  sheet_ = std::make_unique<Sheet>(workbook, worksheet);
  path_ = path;
  started_ = true;
}

// Turning visibility on after a successful export opens the file at once; if it is on before the
// export, finish() opens it.
void TOLEExcel::setVisible(bool on) {
  visible_ = on;
  if (on && written_) openWorkbook();
}

void TOLEExcel::openWorkbook() {
  // The file is opened at most once, however often setVisible and finish ask; the opener's result
  // is ignored.
  if (openedForUser_) return;
  openedForUser_ = true;
  openWithDesktop(QUrl::fromLocalFile(path_));
}

// Marks this object's single export as used and points the Sheet at this object's fonts, which
// must stay alive until finish().
TOLEExcel::Sheet& TOLEExcel::beginExport() {
  exported_ = true;
  Sheet& sheet = *sheet_;
  sheet.cellFont = &CellFont;
  sheet.titleFont = &TitleFont;
  sheet.ignoreFont = IgnoreFont;
  return sheet;
}

// A failed close keeps the library's message in error_ and deletes the partial file. written_
// stays false, so the file is never opened.
bool TOLEExcel::finish() {
  const bool ok = sheet_->close();
  if (!ok) {
    error_ = sheet_->error();
    QFile::remove(path_);
    return false;
  }
  written_ = true;
  if (visible_) openWorkbook();
  return true;
}

bool TOLEExcel::ExportDataSet(db::Query& data) {
  // Returns true without writing when not started, already exported or the query is closed; only
  // finish() can return false.
  if (!started_ || exported_ || !data.isOpen()) return true;
  Sheet& sheet = beginExport();

  int row = sheet.top(Title, PageHeader);

  struct Out {
    int field;
    bool text;  // written as text ("@")
  };
  std::vector<Out> fields;
  const QStringList names = data.fieldNames();
  int col = 1;
  for (int f = 0; f < names.size(); ++f) {
    // A left-out field takes no column, so `col` counts only the fields written.
    if (neverExported().contains(names[f])) continue;
    const bool dateColumn = names[f].contains(QStringLiteral("日期"));
    fields.push_back({f, dateColumn || dataSetTextFields().contains(names[f])});
    // A 日期 field's whole column gets the text format, so cells left blank in it are text too.
    if (dateColumn) sheet.setColumnFormat(col, kTextFormat);
    sheet.text(row, col++, names[f], Sheet::FontKind::Title);
  }
  ++row;

  for (int pos = 0; pos < data.recordCount(); ++pos, ++row) {
    col = 1;
    for (const Out& out : fields) {
      const int c = col++;
      // A null in a text field writes an empty text-formatted cell; other nulls leave the cell
      // empty.
      if (data.isNull(pos, out.field)) {
        if (out.text) sheet.text(row, c, {}, Sheet::FontKind::Cell, kTextFormat);
        continue;
      }
      QString value = data.text(pos, out.field);
      const db::ColumnKind kind = data.fieldKind(out.field);
      // Boolean fields, and the texts "True" and "False", become 是 or 否.
      if (kind == db::ColumnKind::Boolean)
        value = data.number(pos, out.field) != 0 ? QStringLiteral("是") : QStringLiteral("否");
      else if (value == QLatin1String("True"))
        value = QStringLiteral("是");
      else if (value == QLatin1String("False"))
        value = QStringLiteral("否");
      if (out.text) {
        sheet.text(row, c, value, Sheet::FontKind::Cell, kTextFormat);
        continue;
      }
      const QVariant v = data.value(pos, out.field);
      const bool stored_number = v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double;
      // A value held as a 64-bit integer or a double becomes a number cell. Booleans are excluded,
      // so they keep 是/否.
      if (kind != db::ColumnKind::Boolean && stored_number) {
        sheet.number(row, c, v.toDouble());
      } else if (kind == db::ColumnKind::Date && db::parseDateText(value).isValid()) {
        const QDateTime dt = db::parseDateText(value);
        sheet.dateTime(row, c, dt, dt.time() != QTime(0, 0));
      } else {
        sheet.text(row, c, value, Sheet::FontKind::Cell);
      }
    }
  }

  // The footer starts right after the last data row.
  sheet.colontitle(row, PageFooter);
  return finish();
}

bool TOLEExcel::ExportGrid(grid::DBGridEh& grid) {
  db::Query* data = grid.query();
  // Same early return as ExportDataSet; columns follow the grid's visible columns, in order, under
  // their shown titles.
  if (!started_ || exported_ || !data || !data->isOpen()) return true;
  Sheet& sheet = beginExport();

  int row = sheet.top(Title, PageHeader);

  struct Out {
    int field;  // -1: the query has no such field
    bool text;
  };
  std::vector<Out> columns;
  int col = 1;
  for (const grid::ColumnSpec& spec : grid.columns()->all()) {
    if (!spec.visible) continue;
    columns.push_back({data->fieldIndex(spec.field), gridTextFields().contains(spec.field)});
    sheet.text(row, col++, spec.shownTitle(), Sheet::FontKind::Title);
  }
  ++row;

  for (int pos = 0; pos < data->recordCount(); ++pos, ++row) {
    col = 1;
    for (const Out& out : columns) {
      const int c = col++;
      // A column whose field index is negative keeps its place but stays empty.
      if (out.field < 0) continue;
      if (out.text) {
        // Text fields skip the null check and every type test.
        sheet.text(row, c, data->text(pos, out.field), Sheet::FontKind::Cell, kTextFormat);
        continue;
      }
      if (data->isNull(pos, out.field)) continue;
      const QVariant v = data->value(pos, out.field);
      const db::ColumnKind kind = data->fieldKind(out.field);
      const bool stored_number = v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double;
      // Unlike ExportDataSet, booleans become real boolean cells, not 是/否.
      if (kind == db::ColumnKind::Boolean) {
        sheet.boolean(row, c, data->number(pos, out.field) != 0);
      } else if (stored_number) {
        sheet.number(row, c, v.toDouble());
      } else if (kind == db::ColumnKind::Date && db::parseDateText(v.toString()).isValid()) {
        const QDateTime dt = db::parseDateText(v.toString());
        sheet.dateTime(row, c, dt, dt.time() != QTime(0, 0));
      } else {
        sheet.text(row, c, v.toString(), Sheet::FontKind::Cell);
      }
    }
  }

  sheet.colontitle(row, PageFooter);
  return finish();
}

bool TOLEExcel::ExportTables(const std::vector<std::vector<QStringList>>& pages, int pagesPerSheet) {
  if (!started_ || exported_) return true;
  Sheet& sheet = beginExport();
  // Only plain decimals become numbers: "-12.50" matches, while "007", "1e3", "+5" and "1,000"
  // stay text.
  static const QRegularExpression plainNumber(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?$"));

  int row = sheet.top(Title, PageHeader);
  for (size_t page = 0; page < pages.size(); ++page) {
    // With pagesPerSheet positive, every that many pages start a new worksheet at row 1: with 2,
    // pages 0–1 go to the first sheet and 2–3 to the second. Otherwise the rows run on in one
    // sheet.
    if (page > 0 && pagesPerSheet > 0 && page % size_t(pagesPerSheet) == 0) {
      sheet.nextWorksheet();
      row = 1;
    }
    for (const QStringList& cells : pages[page]) {
      for (int col = 0; col < cells.size(); ++col) {
        const QString& value = cells[col];
        // An empty text leaves the cell empty and unmeasured.
        if (value.isEmpty()) continue;
        if (plainNumber.match(value).hasMatch())
          sheet.number(row, col + 1, decimal::parse(value.toStdString()));
        else
          sheet.text(row, col + 1, value, Sheet::FontKind::Cell);
      }
      ++row;
    }
  }
  // The title and header are on the first worksheet only; the footer follows the last row of the
  // last one.
  sheet.colontitle(row, PageFooter);
  return finish();
}

}  // namespace spreadsheet
