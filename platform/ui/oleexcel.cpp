#include "platform/ui/oleexcel.h"

#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <charconv>
#include <map>
#include <vector>

#include "platform/db/dates.h"
#include "platform/db/query.h"
#include "platform/decimal.h"
#include "platform/grid/dbgrideh.h"
#include "platform/spreadsheet/limits.h"
#include "platform/spreadsheet/xlsxwriterstream.h"
#include "platform/ui/progressdialog.h"

namespace spreadsheet {

namespace {

const QString kTextFormat = QStringLiteral("@");
const QString kDateFormat = QStringLiteral("yyyy-mm-dd");
const QString kDateTimeFormat = QStringLiteral("yyyy-mm-dd hh:mm:ss");

QString& exportFolderOverride() {
  static QString folder;
  return folder;
}

TOLEExcel::Opener& opener() {
  static TOLEExcel::Opener fn;
  return fn;
}

bool openWithDesktop(const QUrl& url) {
  const TOLEExcel::Opener& fn = opener();
  return fn ? fn(url) : QDesktopServices::openUrl(url);
}

TOLEExcel::Announcer& announcer() {
  static TOLEExcel::Announcer fn;
  return fn;
}

// Says where the workbook went in a box that does not wait for an answer, so the export
// returns at once whatever the desktop did with the file.
void showWhereItWent(const QString& path, bool opened) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  auto* box =
      new QMessageBox(QMessageBox::Information, QStringLiteral("提示"), TOLEExcel::whereMessage(path, opened),
                      QMessageBox::Ok, QApplication::activeWindow());
  box->setObjectName(QStringLiteral("ExportLocationBox"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setTextInteractionFlags(Qt::TextSelectableByMouse);
  box->setWindowModality(Qt::NonModal);
  box->show();
}

// A stored date ("yyyy-MM-dd", with " HH:mm:ss" or not, or the other forms the storage
// layer reads). The common forms are read here straight from their digits: the general
// reader goes through the local time zone for every cell, which a million cells feel.
bool dateOf(const QString& text, QDate& date, QTime& time) {
  auto digits = [&](int from, int count, int& out) {
    out = 0;
    for (int i = from; i < from + count; ++i) {
      const char16_t c = text[i].unicode();
      if (c < '0' || c > '9') return false;
      out = out * 10 + (c - '0');
    }
    return true;
  };
  int y, mo, d, h = 0, mi = 0, s = 0;
  const bool plain = (text.size() == 10 || text.size() == 19) && text[4] == QLatin1Char('-') &&
                     text[7] == QLatin1Char('-') && digits(0, 4, y) && digits(5, 2, mo) && digits(8, 2, d) &&
                     (text.size() == 10 || (text[10] == QLatin1Char(' ') && text[13] == QLatin1Char(':') &&
                                            text[16] == QLatin1Char(':') && digits(11, 2, h) &&
                                            digits(14, 2, mi) && digits(17, 2, s)));
  if (plain) {
    date = QDate(y, mo, d);
    time = QTime(h, mi, s);
    return date.isValid() && time.isValid();
  }
  const QDateTime dt = db::parseDateText(text);
  if (!dt.isValid()) return false;
  date = dt.date();
  time = dt.time();
  return true;
}

// A title line made fit for a file name: no folder separators or characters the
// desktop's file systems refuse, not too long.
QString fileStem(const QStringList& title) {
  QString stem = title.isEmpty() ? QString() : title.first();
  static const QRegularExpression unfit(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
  stem.replace(unfit, QStringLiteral(" "));
  stem = stem.simplified();
  while (stem.startsWith(QLatin1Char('.'))) stem.remove(0, 1);
  if (stem.size() > 40) stem.truncate(40);
  return stem.isEmpty() ? QStringLiteral("导出") : stem;
}

// A spreadsheet number keeps 15 significant digits; a longer run of digits (a long code)
// would come back rounded.
constexpr int kNumberDigits = 15;

int digitCount(const QString& text) {
  return int(std::count_if(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }));
}

// Width of a text in spreadsheet column units: CJK and other wide characters take two.
int displayWidth(const QString& text) {
  int w = 0;
  for (QChar c : text) w += c.unicode() >= 0x1100 ? 2 : 1;
  return w;
}

}  // namespace

// The worksheet being written, strictly row after row (the workbook keeps only the row
// being written in memory): cells by 1-based row and column, one style per font and
// number format, and the widths the columns need.
class TOLEExcel::Sheet {
 public:
  enum class FontKind { Cell, Title };

  explicit Sheet(std::unique_ptr<XlsxStreamWriter> book) : book_(std::move(book)) {}

  const TFont* cellFont = nullptr;
  const TFont* titleFont = nullptr;
  bool ignoreFont = true;

  void text(int row, int col, const QString& value, FontKind font, const QString& numFmt = {},
            bool measured = true) {
    if (value.isEmpty()) {
      if (const int f = format(font, numFmt)) book_->blank(row, col, f);
      return;
    }
    book_->text(row, col, value, format(font, numFmt));
    if (measured) measure(col, displayWidth(value));
  }

  void number(int row, int col, double value) {
    book_->number(row, col, value, format(FontKind::Cell, {}));
    char shown[40];
    const auto end = std::to_chars(shown, shown + sizeof shown, value, std::chars_format::general, 15).ptr;
    measure(col, int(end - shown));
  }

  void boolean(int row, int col, bool value) {
    book_->boolean(row, col, value, format(FontKind::Cell, {}));
    measure(col, 5);
  }

  void dateTime(int row, int col, QDate date, QTime time) {
    const bool withTime = time != QTime(0, 0);
    const QString& fmt = withTime ? kDateTimeFormat : kDateFormat;
    book_->dateTime(row, col, date, time, format(FontKind::Cell, fmt));
    measure(col, int(fmt.size()));
  }

  // A stored value that is no number: a date cell when the column holds dates and the
  // text reads as one, otherwise text.
  void dateOrText(int row, int col, const QString& value, db::ColumnKind kind) {
    QDate date;
    QTime time;
    if (kind == db::ColumnKind::Date && dateOf(value, date, time))
      dateTime(row, col, date, time);
    else
      text(row, col, value, FontKind::Cell);
  }

  void setColumnFormat(int col, const QString& numFmt) { columnFormats_[col] = numFmt; }

  // The title lines in column 2 from row 1, then the header; gives the next row.
  int top(const QStringList& title, const TPageColontitle& header) {
    int row = 1;
    for (const QString& line : title) text(row++, 2, line, FontKind::Title, {}, false);
    return colontitle(row, header);
  }

  // Header or footer lines from `row`, row by row; gives the row after them and one more.
  int colontitle(int row, const TPageColontitle& band) {
    const QStringList* lists[] = {&band.LeftText, &band.CenterText, &band.RightText};
    const int columns[] = {1, 3, 5};
    qsizetype longest = 0;
    for (const QStringList* list : lists) longest = std::max(longest, list->size());
    for (qsizetype line = 0; line < longest; ++line)
      for (int i = 0; i < 3; ++i)
        if (line < lists[i]->size())
          text(row + int(line), columns[i], lists[i]->at(line), FontKind::Title, {}, false);
    return row + int(longest) + 1;
  }

  // Goes on in a new worksheet of the same workbook.
  void nextWorksheet() {
    applyColumns();
    book_->nextWorksheet();
    widths_.clear();
    columnFormats_.clear();
  }

  // Column widths and the formats of whole columns, then the file. False on failure.
  bool close() {
    applyColumns();
    return book_->close();
  }

  // Drops the workbook unwritten.
  void discard() { book_->discard(); }

  QString error() const { return book_->errorString(); }

 private:
  void applyColumns() {
    int last = int(widths_.size()) - 1;
    for (const auto& [col, f] : columnFormats_) last = std::max(last, col);
    for (int col = 1; col <= last; ++col) {
      const int w = size_t(col) < widths_.size() ? widths_[size_t(col)] : -1;
      const auto f = columnFormats_.find(col);
      // 8.43 characters: the width of a column nobody set.
      const double width = w < 0 ? 8.43 : std::clamp(w + 2, 8, 60);
      book_->setColumn(col, width, format(FontKind::Cell, f == columnFormats_.end() ? QString() : f->second));
    }
  }

  // Widths by column; -1 for a column nothing was measured in.
  void measure(int col, int width) {
    if (size_t(col) >= widths_.size()) widths_.resize(size_t(col) + 1, -1);
    int& w = widths_[size_t(col)];
    w = std::max(w, width);
  }

  int format(FontKind font, const QString& numFmt) {
    if (ignoreFont && numFmt.isEmpty()) return 0;
    for (const Made& m : formats_)
      if (m.font == font && m.numFmt == numFmt) return m.style;
    XlsxStyle style;
    style.numberFormat = numFmt;
    if (!ignoreFont) {
      const TFont& tf = font == FontKind::Title ? *titleFont : *cellFont;
      style.hasFont = true;
      style.fontName = tf.Name;
      style.fontSize = tf.Size;
      style.fontRgb = tf.Color.rgb() & 0xFFFFFF;
      style.bold = tf.Bold;
      style.italic = tf.Italic;
      style.underline = tf.Underline;
      style.strikeOut = tf.StrikeOut;
    }
    const int made = book_->style(style);
    formats_.push_back({font, numFmt, made});
    return made;
  }

  struct Made {
    FontKind font;
    QString numFmt;
    int style;
  };
  std::unique_ptr<XlsxStreamWriter> book_;
  std::vector<Made> formats_;  // a handful: one per font and number format in use
  std::vector<int> widths_;
  std::map<int, QString> columnFormats_;
};

// Reports how far the rows have got, every so many rows; the user's 取消 stops the export.
class TOLEExcel::RowProgress {
 public:
  RowProgress(progress::Progress* given, qint64 rows) : given_(given), rows_(rows) {}
  // False once the user asked to stop.
  bool at(qint64 row) {
    if ((row & 1023) != 0 || row == 0) return true;
    progress::Progress* p = given_;
    if (!p) {
      // Only long exports get a window; short ones end before anyone would see it.
      if (rows_ < kRowsWorthAWindow || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return true;
      if (!own_)
        own_ = std::make_unique<progress::Dialog>(QApplication::activeWindow(), QStringLiteral("导出EXCEL"),
                                                  QStringLiteral("正在导出，请稍候…"));
      p = own_.get();
    }
    return p->step(row, rows_);
  }

 private:
  static constexpr qint64 kRowsWorthAWindow = 5000;
  progress::Progress* given_;
  qint64 rows_;
  std::unique_ptr<progress::Dialog> own_;
};

TOLEExcel::TOLEExcel() { TitleFont.Bold = true; }

TOLEExcel::~TOLEExcel() {
  // A workbook never exported leaves no file behind.
  if (started_ && !written_) {
    sheet_.reset();
    QFile::remove(path_);
  }
}

const QStringList& TOLEExcel::neverExported() {
  static const QStringList names{
      QStringLiteral("id"),    QStringLiteral("ID"),  QStringLiteral("是否出库"), QStringLiteral("peoHYid"),
      QStringLiteral("peoid"), QStringLiteral("PID"), QStringLiteral("peotype")};
  return names;
}

bool TOLEExcel::isNeverExported(const QString& field) {
  // The partner type column is named in any letter case by the statements that list it.
  return neverExported().contains(field) || field.compare(QLatin1String("peotype"), Qt::CaseInsensitive) == 0;
}

const QStringList& TOLEExcel::dataSetTextFields() {
  static const QStringList names{QStringLiteral("商品编码"), QStringLiteral("会员卡号"),
                                 QStringLiteral("手机"),     QStringLiteral("联系电话"),
                                 QStringLiteral("备注"),     QStringLiteral("赠品编码"),
                                 QStringLiteral("商品规格")};
  return names;
}

const QStringList& TOLEExcel::gridTextFields() {
  static const QStringList names{QStringLiteral("商品编码"), QStringLiteral("商品大类"),
                                 QStringLiteral("商品名称"), QStringLiteral("商品规格"),
                                 QStringLiteral("备注")};
  return names;
}

void TOLEExcel::setExportFolder(const QString& folder) { exportFolderOverride() = folder; }

QString TOLEExcel::exportFolder() {
  const QString& folder = exportFolderOverride();
  if (!folder.isEmpty()) return folder;
  // The desktop's documents folder (~/文档 on a Chinese desktop), where a user looks first.
  QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (documents.isEmpty()) documents = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
  return documents.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::TempLocation) : documents;
}

void TOLEExcel::setOpener(Opener fn) { opener() = std::move(fn); }

void TOLEExcel::setAnnouncer(Announcer fn) { announcer() = std::move(fn); }

QString TOLEExcel::whereMessage(const QString& path, bool opened) {
  const QString shown = QDir::toNativeSeparators(path);
  return opened ? QStringLiteral("已导出到文件：\n") + shown
                : QStringLiteral("已导出到文件：\n") + shown +
                      QStringLiteral("\n\n没有找到可以打开它的表格程序，请到上面的文件夹中打开它。");
}

void TOLEExcel::StartExcel() {
  if (started_) return;
  const QDir folder(exportFolder());
  if (!folder.exists() && !QDir().mkpath(folder.path())) return;
  // Written under a hidden name first and given its own name only when complete, so
  // that a stopped or failed export leaves no half-written workbook.
  const QString stem = QStringLiteral(".tallywick-export-") +
                       QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
  QString path = folder.filePath(stem + QStringLiteral(".xlsx.part"));
  for (int n = 2; QFile::exists(path); ++n)
    path = folder.filePath(stem + QStringLiteral("-%1.xlsx.part").arg(n));
  // The file is made now so that a folder that cannot take it is known before any export.
  QFile probe(path);
  if (!probe.open(QIODevice::WriteOnly)) return;
  probe.close();

  auto book = std::make_unique<XlsxStreamWriter>();
  if (!book->open(path, folder.absolutePath())) {
    QFile::remove(path);
    return;
  }
  sheet_ = std::make_unique<Sheet>(std::move(book));
  path_ = path;
  started_ = true;
}

void TOLEExcel::setVisible(bool on) {
  visible_ = on;
  if (on && written_) openWorkbook();
}

void TOLEExcel::openWorkbook() {
  if (openedForUser_) return;
  openedForUser_ = true;
  const bool opened = openWithDesktop(QUrl::fromLocalFile(path_));
  if (const Announcer& fn = announcer())
    fn(path_, opened);
  else
    showWhereItWent(path_, opened);
}

TOLEExcel::Sheet& TOLEExcel::beginExport() {
  exported_ = true;
  Sheet& sheet = *sheet_;
  sheet.cellFont = &CellFont;
  sheet.titleFont = &TitleFont;
  sheet.ignoreFont = IgnoreFont;
  return sheet;
}

bool TOLEExcel::stop() {
  sheet_->discard();
  QFile::remove(path_);
  cancelled_ = true;
  return true;
}

bool TOLEExcel::finish() {
  const bool ok = sheet_->close();
  if (!ok) {
    error_ = sheet_->error();
    QFile::remove(path_);
    return false;
  }
  // The workbook's own name: its title and the time, in the same folder.
  const QFileInfo part(path_);
  const QString stem = fileStem(Title) + QLatin1Char('_') +
                       QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString target = part.dir().filePath(stem + QStringLiteral(".xlsx"));
  for (int n = 2; QFile::exists(target); ++n)
    target = part.dir().filePath(stem + QStringLiteral("-%1.xlsx").arg(n));
  if (!QFile::rename(path_, target)) {
    error_ = QStringLiteral("无法写入文件：") + QDir::toNativeSeparators(target);
    QFile::remove(path_);
    return false;
  }
  path_ = target;
  written_ = true;
  if (visible_) openWorkbook();
  return true;
}

namespace {
int gSheetRows = kMaxRows;
}  // namespace

void TOLEExcel::setSheetRowLimit(int rows) { gSheetRows = rows > 0 ? std::min(rows, kMaxRows) : kMaxRows; }
int TOLEExcel::sheetRowLimit() { return gSheetRows; }

QString TOLEExcel::tooFewRowsMessage() {
  return QStringLiteral("每个工作表最多 %1 行，放不下标题和列名").arg(sheetRowLimit());
}

// Rows a worksheet takes above the data: the title, the header and the column titles.
int TOLEExcel::topRows() const {
  qsizetype longest = 0;
  for (const QStringList* list : {&PageHeader.LeftText, &PageHeader.CenterText, &PageHeader.RightText})
    longest = std::max(longest, list->size());
  return int(Title.size() + longest + 1) + 1;
}

bool TOLEExcel::refuseTooFewRows() {
  error_ = tooFewRowsMessage();
  return false;
}

bool TOLEExcel::ExportDataSet(db::Query& data) {
  if (!started_ || exported_ || !data.isOpen()) return true;
  if (topRows() >= sheetRowLimit()) return refuseTooFewRows();
  Sheet& sheet = beginExport();

  struct Out {
    int field;
    bool text;  // written as text ("@")
    db::ColumnKind kind;
  };
  std::vector<Out> fields;
  const QStringList names = data.fieldNames();
  for (int f = 0; f < names.size(); ++f) {
    if (isNeverExported(names[f])) continue;
    const bool dateColumn = names[f].contains(QStringLiteral("日期"));
    fields.push_back({f, dateColumn || dataSetTextFields().contains(names[f]), data.fieldKind(f)});
  }
  // Each worksheet starts with the title, the header and the column titles.
  const auto startSheet = [&] {
    int at = sheet.top(Title, PageHeader);
    int col = 1;
    for (const Out& out : fields) {
      if (names[out.field].contains(QStringLiteral("日期"))) sheet.setColumnFormat(col, kTextFormat);
      sheet.text(at, col++, names[out.field], Sheet::FontKind::Title);
    }
    return at + 1;
  };
  int row = startSheet();
  int col = 1;

  auto yesNo = [](QString& value) {
    if (value == QLatin1String("True"))
      value = QStringLiteral("是");
    else if (value == QLatin1String("False"))
      value = QStringLiteral("否");
  };
  const int count = data.recordCount();
  RowProgress shown(progress_, count);
  for (int pos = 0; pos < count; ++pos, ++row) {
    if (!shown.at(pos)) return stop();
    if (row > sheetRowLimit()) {
      sheet.nextWorksheet();
      row = startSheet();
    }
    col = 1;
    for (const Out& out : fields) {
      const int c = col++;
      if (data.isNull(pos, out.field)) {
        if (out.text) sheet.text(row, c, {}, Sheet::FontKind::Cell, kTextFormat);
        continue;
      }
      if (out.kind == db::ColumnKind::Boolean) {
        const QString value = data.number(pos, out.field) != 0 ? QStringLiteral("是") : QStringLiteral("否");
        sheet.text(row, c, value, Sheet::FontKind::Cell, out.text ? kTextFormat : QString());
        continue;
      }
      if (out.text) {
        QString value = data.text(pos, out.field);
        yesNo(value);
        sheet.text(row, c, value, Sheet::FontKind::Cell, kTextFormat);
        continue;
      }
      const QVariant v = data.value(pos, out.field);
      if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double) {
        sheet.number(row, c, v.toDouble());
        continue;
      }
      QString value = data.text(pos, out.field);
      yesNo(value);
      sheet.dateOrText(row, c, value, out.kind);
    }
  }

  writeFooter(sheet, row);
  return finish();
}

// The footer after the data, on a worksheet of its own when the data's has no room left.
void TOLEExcel::writeFooter(Sheet& sheet, int row) {
  qsizetype longest = 0;
  for (const QStringList* list : {&PageFooter.LeftText, &PageFooter.CenterText, &PageFooter.RightText})
    longest = std::max(longest, list->size());
  if (longest > 0 && row + longest - 1 > sheetRowLimit()) {
    sheet.nextWorksheet();
    row = 1;
  }
  sheet.colontitle(row, PageFooter);
}

bool TOLEExcel::ExportGrid(grid::DBGridEh& grid) {
  db::Query* data = grid.query();
  if (!started_ || exported_ || !data || !data->isOpen()) return true;
  if (topRows() >= sheetRowLimit()) return refuseTooFewRows();
  Sheet& sheet = beginExport();

  struct Out {
    int field;  // -1: the query has no such field
    bool text;
    db::ColumnKind kind;
    QString title;
  };
  std::vector<Out> columns;
  for (const grid::ColumnSpec& spec : grid.columns()->all()) {
    if (!spec.visible) continue;
    const int field = data->fieldIndex(spec.field);
    columns.push_back({field, gridTextFields().contains(spec.field),
                       field >= 0 ? data->fieldKind(field) : db::ColumnKind::Text, spec.shownTitle()});
  }
  // Each worksheet starts with the title, the header and the column titles.
  const auto startSheet = [&] {
    const int at = sheet.top(Title, PageHeader);
    int col = 1;
    for (const Out& out : columns) sheet.text(at, col++, out.title, Sheet::FontKind::Title);
    return at + 1;
  };
  int row = startSheet();
  int col = 1;

  const int count = data->recordCount();
  RowProgress shown(progress_, count);
  for (int pos = 0; pos < count; ++pos, ++row) {
    if (!shown.at(pos)) return stop();
    if (row > sheetRowLimit()) {
      sheet.nextWorksheet();
      row = startSheet();
    }
    col = 1;
    for (const Out& out : columns) {
      const int c = col++;
      if (out.field < 0) continue;
      if (out.text) {
        sheet.text(row, c, data->text(pos, out.field), Sheet::FontKind::Cell, kTextFormat);
        continue;
      }
      if (data->isNull(pos, out.field)) continue;
      if (out.kind == db::ColumnKind::Boolean) {
        sheet.boolean(row, c, data->number(pos, out.field) != 0);
        continue;
      }
      const QVariant v = data->value(pos, out.field);
      if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double) {
        sheet.number(row, c, v.toDouble());
        continue;
      }
      sheet.dateOrText(row, c, v.toString(), out.kind);
    }
  }

  writeFooter(sheet, row);
  return finish();
}

bool TOLEExcel::ExportTables(const std::vector<std::vector<QStringList>>& pages, int pagesPerSheet) {
  if (!started_ || exported_) return true;
  Sheet& sheet = beginExport();
  static const QRegularExpression plainNumber(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?$"));

  int row = sheet.top(Title, PageHeader);
  RowProgress shown(progress_, qint64(pages.size()) * 1024);
  for (size_t page = 0; page < pages.size(); ++page) {
    if (!shown.at(qint64(page) * 1024)) return stop();
    if (page > 0 && pagesPerSheet > 0 && page % size_t(pagesPerSheet) == 0) {
      sheet.nextWorksheet();
      row = 1;
    }
    for (const QStringList& cells : pages[page]) {
      for (int col = 0; col < cells.size(); ++col) {
        const QString& value = cells[col];
        if (value.isEmpty()) continue;
        if (plainNumber.match(value).hasMatch() && digitCount(value) <= kNumberDigits)
          sheet.number(row, col + 1, decimal::parse(value.toStdString()));
        else
          sheet.text(row, col + 1, value, Sheet::FontKind::Cell);
      }
      ++row;
    }
  }
  sheet.colontitle(row, PageFooter);
  return finish();
}

}  // namespace spreadsheet
