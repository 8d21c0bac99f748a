/*
 * Writes an .xlsx workbook without holding its cells in memory. Each cell call appends worksheet
 * XML to one shared buffer, which is flushed to the current sheet's temporary rows file once it
 * passes about 1 MB. close() then builds the styles, workbook, relationship and content-type parts
 * as strings and writes a zip package; each worksheet part is streamed by a libzip callback that
 * joins a generated head, the rows file and a fixed tail. open() must come first, cells go in
 * ascending row then column order, and only the first failure message is kept.
 */
#include "platform/spreadsheet/xlsxwriterstream.h"

#include <zip.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "platform/spreadsheet/limits.h"

namespace spreadsheet {

namespace {

const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* kRelations = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
// Threshold for moving the buffer into the rows file; open() reserves 64 KiB beyond it, since a
// cell's content is appended after the check in cellStart.
constexpr size_t kFlushBytes = 1 << 20;

// Works byte by byte on UTF-8, so multi-byte characters (all bytes 0x80 and up) pass unchanged.
// Control bytes other than tab and newline become "_xHHHH_", for example 0x01 becomes "_x0001_";
// carriage return is escaped this way as well.
void appendEscaped(std::string& out, const QByteArray& utf8) {
  for (char ch : utf8) {
    const unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        if (c < 0x20 && c != '\t' && c != '\n') {
          // Control characters have no place in XML: written as the spreadsheet's escape.
          char buf[8];
          std::snprintf(buf, sizeof buf, "_x%04X_", c);
          out += buf;
        } else {
          out += ch;
        }
    }
  }
}

std::string escaped(const QString& text) {
  std::string out;
  appendEscaped(out, text.toUtf8());
  return out;
}

// Bijective base 26, least significant letter first, then reversed: 28 gives rem 1 ('B'), col 1,
// then rem 0 ('A'), so "AB". At most four letters are produced.
void appendColumn(std::string& out, int col) {
  char letters[4];
  int n = 0;
  while (col > 0 && n < 4) {
    const int rem = (col - 1) % 26;
    letters[n++] = char('A' + rem);
    col = (col - 1) / 26;
  }
  while (n > 0) out += letters[--n];
}

// to_chars uses no locale; 24 bytes hold any long long.
void appendInt(std::string& out, long long v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

// Numbers to 16 significant digits, as spreadsheet programs write them.
void appendDouble(std::string& out, double v) {
  char buf[40];
  // For example 1.0/3 becomes "0.3333333333333333" and 0.1 stays "0.1".
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 16);
  out.append(buf, r.ptr);
}

// The stored width of a column `width` characters wide, in the spreadsheet's units
// (whole pixels of a 7-pixel digit, with 5 pixels of padding).
double storedWidth(double width) {
  // Width 10 gives int(70.5) + 5 = 75 pixels, 75 / 7 * 256 = 2742.86, truncated to 2742, so 2742 /
  // 256 = 10.7109375. Widths under 1 use 12 pixels per unit and no padding.
  const int pixels = width < 1 ? int(width * 12 + 0.5) : int(width * 7 + 0.5) + 5;
  return double(int(double(pixels) / 7.0 * 256.0)) / 256.0;
}

// A worksheet part as the package reads it: its head (the columns, known only at the
// end), the rows from their scratch file, and its tail, without copying the rows.
struct SheetSource {
  // size is the total of head, rows file and tail; pos is the read position across that
  // concatenation.
  std::string head, tail;
  QFile* rows = nullptr;
  zip_uint64_t size = 0;
  zip_uint64_t pos = 0;
  zip_error_t error;
};

// libzip callback. READ fills up to `length` bytes across the three segments in order: with a
// 100-byte head, 1000 bytes of rows and a 50-byte tail, pos 1090 and length 20 take 10 bytes from
// the rows and 10 from the tail at offset 0.
zip_int64_t readSheet(void* state, void* data, zip_uint64_t length, zip_source_cmd_t cmd) {
  auto* s = static_cast<SheetSource*>(state);
  switch (cmd) {
    case ZIP_SOURCE_OPEN:
      s->pos = 0;
      return s->rows->seek(0) ? 0 : -1;
    case ZIP_SOURCE_READ: {
      auto* out = static_cast<char*>(data);
      zip_uint64_t done = 0;
      // Recomputed from the file on each read; it agrees with `size` only while the rows file
      // stays as it was when close() measured it.
      const zip_uint64_t rowsEnd = s->head.size() + zip_uint64_t(s->rows->size());
      while (done < length && s->pos < s->size) {
        if (s->pos < s->head.size()) {
          const zip_uint64_t n = std::min<zip_uint64_t>(length - done, s->head.size() - s->pos);
          memcpy(out + done, s->head.data() + s->pos, n);
          done += n;
          s->pos += n;
        } else if (s->pos < rowsEnd) {
          const qint64 got =
              s->rows->read(out + done, qint64(std::min<zip_uint64_t>(length - done, rowsEnd - s->pos)));
          // A failed or empty read reports ZIP_ER_READ, which makes zip_close fail.
          if (got <= 0) {
            zip_error_set(&s->error, ZIP_ER_READ, 0);
            return -1;
          }
          done += zip_uint64_t(got);
          s->pos += zip_uint64_t(got);
        } else {
          const zip_uint64_t at = s->pos - rowsEnd;
          const zip_uint64_t n = std::min<zip_uint64_t>(length - done, s->tail.size() - at);
          memcpy(out + done, s->tail.data() + at, n);
          done += n;
          s->pos += n;
        }
      }
      return zip_int64_t(done);
    }
    case ZIP_SOURCE_CLOSE:
      return 0;
    // Reports the total size up front so libzip knows the entry's length before reading it.
    case ZIP_SOURCE_STAT: {
      auto* st = static_cast<zip_stat_t*>(data);
      zip_stat_init(st);
      st->size = s->size;
      st->valid |= ZIP_STAT_SIZE;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&s->error, data, length);
    // libzip sends FREE when it is done with the source, so once zip_source_function succeeds the
    // state belongs to the source.
    case ZIP_SOURCE_FREE:
      zip_error_fini(&s->error);
      delete s;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return ZIP_SOURCE_SUPPORTS_READABLE;
    default:
      zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

// Only "@" maps to a built-in format id; any other text gets a custom id in close().
QString builtinOrNull(const QString& format) {
  return format == QLatin1String("@") ? QStringLiteral("49") : QString();
}

}  // namespace

// columns maps a column to (width in characters, style index). row and lastCol drive the order
// check and decide when a cell reference can be left out.
struct XlsxStreamWriter::Sheet {
  std::unique_ptr<QTemporaryFile> rows;  // the <sheetData> content
  std::string head, tail;                // the part around the rows
  std::map<int, std::pair<double, int>> columns;
  int row = 0;  // the open row; 0 before the first
  int lastCol = 0;
};

// styles starts with a default entry, so style() hands out indexes from 1 and 0 means unstyled.
// The buffer is shared by all sheets and belongs to the last one, which is why endRows flushes it
// before a new sheet starts.
struct XlsxStreamWriter::Data {
  QString path;
  QString scratch;
  std::vector<Sheet> sheets;
  std::vector<XlsxStyle> styles{XlsxStyle{}};
  std::string buffer;
};

XlsxStreamWriter::XlsxStreamWriter() = default;
XlsxStreamWriter::~XlsxStreamWriter() = default;

void XlsxStreamWriter::fail(const QString& why) {
  if (error_.isEmpty()) error_ = why;
}

// Any earlier state is dropped with its temporary files. Success depends on creating the first
// sheet's rows file.
bool XlsxStreamWriter::open(const QString& path, const QString& scratchFolder) {
  d_ = std::make_unique<Data>();
  d_->path = path;
  d_->scratch = scratchFolder;
  d_->buffer.reserve(kFlushBytes + 65536);
  error_.clear();
  return nextWorksheet();
}

// No deduplication: every call adds an entry, and the returned index is the cell's s attribute and
// its cellXfs position.
int XlsxStreamWriter::style(const XlsxStyle& s) {
  d_->styles.push_back(s);
  return int(d_->styles.size()) - 1;
}

// The shared buffer still holds the previous sheet's rows, so it is written to that sheet's file
// before the new sheet becomes the last one.
bool XlsxStreamWriter::nextWorksheet() {
  if (!d_) return false;
  if (!d_->sheets.empty()) endRows();
  Sheet sheet;
  sheet.rows =
      std::make_unique<QTemporaryFile>(QDir(d_->scratch).filePath(QStringLiteral(".sheetrows-XXXXXX")));
  if (!sheet.rows->open()) {
    fail(QStringLiteral("无法建立临时文件：") + QDir::toNativeSeparators(d_->scratch));
    return false;
  }
  d_->sheets.push_back(std::move(sheet));
  return true;
}

// Closes the open row of the current worksheet and writes what is buffered to its file.
void XlsxStreamWriter::endRows() {
  Sheet& last = d_->sheets.back();
  if (last.row > 0) d_->buffer += "</row>";
  // The flush puts every row byte in the file, so the size read in close() and the later reads see
  // all of it.
  if (!last.rows->write(d_->buffer.data(), qint64(d_->buffer.size())) || !last.rows->flush())
    fail(QStringLiteral("无法写入临时文件：") + last.rows->fileName());
  d_->buffer.clear();
}

void XlsxStreamWriter::cellStart(int row, int col, int style, const char* type) {
  Sheet& s = d_->sheets.back();
  // A failing cell writes no start; error_ keeps only the first message.
  if (row > kMaxRows || col > kMaxColumns) {
    fail(QStringLiteral("超出工作表的大小：最多 %1 行、%2 列").arg(kMaxRows).arg(kMaxColumns));
    return;
  }
  // Rows may not go back, and columns must rise strictly within a row and start at 1: after (3,5),
  // both (3,5) and (2,9) fail, while (4,1) is accepted.
  if (row < s.row || (row == s.row && col <= s.lastCol) || col < 1) {
    fail(QStringLiteral("单元格的写入顺序不对"));
    return;
  }
  std::string& out = d_->buffer;
  // A row element opens only with its first cell, so rows without cells never appear.
  if (row != s.row) {
    if (s.row > 0) out += "</row>";
    out += "<row r=\"";
    appendInt(out, row);
    out += "\">";
    s.row = row;
    s.lastCol = 0;
  }
  // A cell right after the previous one needs no reference: that is where it goes.
  if (col == s.lastCol + 1) {
    out += "<c";
  } else {
    out += "<c r=\"";
    appendColumn(out, col);
    appendInt(out, row);
    out += '"';
  }
  s.lastCol = col;
  if (style > 0) {
    out += " s=\"";
    appendInt(out, style);
    out += '"';
  }
  if (type) {
    out += " t=\"";
    out += type;
    out += '"';
  }
  // The check runs before the cell's value is appended; that value stays in the buffer until the
  // next flush or endRows.
  if (out.size() >= kFlushBytes) {
    if (!s.rows->write(out.data(), qint64(out.size())))
      fail(QStringLiteral("无法写入临时文件：") + s.rows->fileName());
    out.clear();
  }
}

void XlsxStreamWriter::text(int row, int col, const QString& value, int style) {
  // Length is counted in UTF-16 units, as QString::size counts.
  if (value.size() > kMaxCellChars) {
    fail(QStringLiteral("第%1行的内容超过%2个字符，表格中放不下").arg(row).arg(kMaxCellChars));
    return;
  }
  // Leading or trailing whitespace needs xml:space="preserve", because readers may otherwise trim
  // it.
  const bool edges = !value.isEmpty() && (value.front().isSpace() || value.back().isSpace());
  cellStart(row, col, style, "inlineStr");
  std::string& out = d_->buffer;
  out += edges ? "><is><t xml:space=\"preserve\">" : "><is><t>";
  appendEscaped(out, value.toUtf8());
  out += "</t></is></c>";
}

void XlsxStreamWriter::number(int row, int col, double value, int style) {
  // A workbook has no infinite numbers: "inf" in a number cell would leave it unreadable.
  if (!std::isfinite(value)) {
    // The value becomes a text cell, for example "inf" or "nan".
    text(row, col, QString::number(value), style);
    return;
  }
  cellStart(row, col, style, nullptr);
  std::string& out = d_->buffer;
  out += "><v>";
  appendDouble(out, value);
  out += "</v></c>";
}

void XlsxStreamWriter::boolean(int row, int col, bool value, int style) {
  cellStart(row, col, style, "b");
  d_->buffer += value ? "><v>1</v></c>" : "><v>0</v></c>";
}

void XlsxStreamWriter::dateTime(int row, int col, QDate date, QTime t, int style) {
  // 1900-01-01 is 2 days after 1899-12-30, so that date at 12:00 is written as 2.5.
  const qint64 days = date.toJulianDay() - QDate(1899, 12, 30).toJulianDay();
  const double seconds = t.hour() * 3600.0 + t.minute() * 60.0 + t.second() + t.msec() / 1000.0;
  number(row, col, double(days) + seconds / 86400.0, style);
}

void XlsxStreamWriter::blank(int row, int col, int style) {
  // A self-closing cell that carries only its style.
  cellStart(row, col, style, nullptr);
  d_->buffer += "/>";
}

// Applies to the current sheet; a later call for the same column replaces the earlier one, and the
// width is converted only in close().
void XlsxStreamWriter::setColumn(int col, double width, int style) {
  d_->sheets.back().columns[col] = {width, style};
}

// Temporary files go with the dropped state and nothing is written at the path; close() then
// returns false.
void XlsxStreamWriter::discard() { d_.reset(); }

bool XlsxStreamWriter::close() {
  if (!d_) return false;
  endRows();
  d_->buffer.shrink_to_fit();
  // Any earlier failure, including failed rows-file writes, stops here before a package is
  // created.
  if (!error_.isEmpty()) return false;

  // Each worksheet: its columns, then its rows.
  for (Sheet& sheet : d_->sheets) {
    std::string head =
        std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"") +
        kMain + "\" xmlns:r=\"" + kRelations +
        "\"><sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>"
        "<sheetFormatPr defaultRowHeight=\"15\"/>";
    // A <cols> element appears only if setColumn was used; the map keeps columns ascending, one
    // single-column entry each.
    if (!sheet.columns.empty()) {
      head += "<cols>";
      for (const auto& [col, widthAndStyle] : sheet.columns) {
        head += "<col min=\"";
        appendInt(head, col);
        head += "\" max=\"";
        appendInt(head, col);
        head += "\" width=\"";
        appendDouble(head, storedWidth(widthAndStyle.first));
        head += '"';
        if (widthAndStyle.second > 0) {
          head += " style=\"";
          appendInt(head, widthAndStyle.second);
          head += '"';
        }
        head += " customWidth=\"1\"/>";
      }
      head += "</cols>";
    }
    head += "<sheetData>";
    const std::string tail =
        "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
        "footer=\"0.3\"/></worksheet>";
    sheet.head = std::move(head);
    sheet.tail = tail;
  }

  // The styles: number formats, fonts and the cell formats made of them.
  std::map<QString, int> customFormats;
  std::vector<int> formatIds, fontIds;
  // Font 0 is the default used by styles without hasFont. Each styled font is added again, even
  // when the same font already exists, and fontCount tracks the next id.
  std::string numFmts, fonts =
                           "<font><sz val=\"11\"/><color rgb=\"FF000000\"/><name val=\"Calibri\"/>"
                           "<family val=\"2\"/></font>";
  int fontCount = 1;
  for (const XlsxStyle& s : d_->styles) {
    int id = 0;
    if (!s.numberFormat.isEmpty()) {
      const QString builtin = builtinOrNull(s.numberFormat);
      if (!builtin.isEmpty()) {
        id = builtin.toInt();
      } else {
        auto [it, added] = customFormats.try_emplace(s.numberFormat, 164 + int(customFormats.size()));
        id = it->second;
        if (added) {
          numFmts += "<numFmt numFmtId=\"";
          appendInt(numFmts, id);
          numFmts += "\" formatCode=\"" + escaped(s.numberFormat) + "\"/>";
        }
      }
    }
    formatIds.push_back(id);
    if (!s.hasFont) {
      fontIds.push_back(0);
      continue;
    }
    fonts += "<font>";
    if (s.bold) fonts += "<b/>";
    if (s.italic) fonts += "<i/>";
    if (s.strikeOut) fonts += "<strike/>";
    if (s.underline) fonts += "<u/>";
    fonts += "<sz val=\"";
    appendDouble(fonts, s.fontSize);
    char color[16];
    // The low 24 bits in hex behind an opaque FF: 0x336699 becomes "FF336699".
    std::snprintf(color, sizeof color, "FF%06X", unsigned(s.fontRgb & 0xFFFFFF));
    fonts += "\"/><color rgb=\"" + std::string(color) + "\"/><name val=\"" + escaped(s.fontName) +
             "\"/><family val=\"2\"/></font>";
    fontIds.push_back(fontCount++);
  }
  std::string styles =
      std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<styleSheet xmlns=\"") +
      kMain + "\">";
  if (!customFormats.empty())
    styles += "<numFmts count=\"" + std::to_string(customFormats.size()) + "\">" + numFmts + "</numFmts>";
  styles += "<fonts count=\"" + std::to_string(fontCount) + "\">" + fonts + "</fonts>";
  styles +=
      "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill "
      "patternType=\"gray125\"/></fill></fills><borders count=\"1\"><border><left/><right/><top/><bottom/>"
      "<diagonal/></border></borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
      "borderId=\"0\"/></cellStyleXfs>";
  // One xf per registered style, in index order, so cell s attributes point at the matching entry;
  // formatIds and fontIds run parallel to styles.
  styles += "<cellXfs count=\"" + std::to_string(d_->styles.size()) + "\">";
  for (size_t i = 0; i < d_->styles.size(); ++i) {
    styles += "<xf numFmtId=\"" + std::to_string(formatIds[i]) + "\" fontId=\"" + std::to_string(fontIds[i]) +
              "\" fillId=\"0\" borderId=\"0\" xfId=\"0\"";
    if (formatIds[i] != 0) styles += " applyNumberFormat=\"1\"";
    if (fontIds[i] != 0) styles += " applyFont=\"1\"";
    styles += "/>";
  }
  styles +=
      "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
      "</styleSheet>";

  // Sheets are named Sheet1 to SheetN with relationship ids rId1 to rIdN; the styles relationship
  // takes rId(N+1).
  const size_t count = d_->sheets.size();
  std::string workbook =
      std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<workbook xmlns=\"") +
      kMain + "\" xmlns:r=\"" + kRelations + "\"><bookViews><workbookView/></bookViews><sheets>";
  std::string rels =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Relationships xmlns=\""
      "http://schemas.openxmlformats.org/package/2006/relationships\">";
  std::string types =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Types xmlns=\"http://"
      "schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\" "
      "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default "
      "Extension=\"xml\" ContentType=\"application/xml\"/><Override PartName=\"/xl/workbook.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
      "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-"
      "officedocument.spreadsheetml.styles+xml\"/>";
  for (size_t i = 1; i <= count; ++i) {
    const std::string n = std::to_string(i);
    workbook += "<sheet name=\"Sheet" + n + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
    rels += "<Relationship Id=\"rId" + n +
            "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
            "Target=\"worksheets/sheet" +
            n + ".xml\"/>";
    types +=
        "<Override PartName=\"/xl/worksheets/sheet" + n +
        ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
  }
  workbook += "</sheets></workbook>";
  rels += "<Relationship Id=\"rId" + std::to_string(count + 1) +
          "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
          "Target=\"styles.xml\"/></Relationships>";
  types += "</Types>";
  const std::string root =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Relationships xmlns=\"http://schemas."
      "openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas."
      "openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
      "</Relationships>";

  int err = 0;
  // ZIP_TRUNCATE replaces any existing file at the path.
  zip_t* zip = zip_open(QFile::encodeName(d_->path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!zip) {
    fail(QStringLiteral("无法写入文件：") + QDir::toNativeSeparators(d_->path));
    return false;
  }
  bool ok = true;
  // Small parts are copied into the package's own buffers; the sheets are read from their
  // scratch files when the package is packed.
  auto addBuffer = [&](const char* name, const std::string& data) {
    void* copy = malloc(data.size());
    memcpy(copy, data.data(), data.size());
    zip_source_t* src = zip_source_buffer(zip, copy, data.size(), 1);
    if (!src || zip_file_add(zip, name, src, ZIP_FL_ENC_UTF_8) < 0) {
      if (src) zip_source_free(src);
      ok = false;
    }
  };
  addBuffer("[Content_Types].xml", types);
  addBuffer("_rels/.rels", root);
  addBuffer("xl/workbook.xml", workbook);
  addBuffer("xl/_rels/workbook.xml.rels", rels);
  addBuffer("xl/styles.xml", styles);
  // Stops at the first sheet that cannot be added.
  for (size_t i = 0; ok && i < count; ++i) {
    const QByteArray name = "xl/worksheets/sheet" + QByteArray::number(qulonglong(i + 1)) + ".xml";
    Sheet& sheet = d_->sheets[i];
    // The head and tail move into the source; the rows file stays owned by the sheet in d_, which
    // must outlive zip_close because that is when libzip reads it.
    auto* state = new SheetSource;
    state->head = std::move(sheet.head);
    state->tail = std::move(sheet.tail);
    state->rows = sheet.rows.get();
    // The length fixed here is what STAT reports, so the rows file must not change until the
    // package is written.
    state->size = state->head.size() + zip_uint64_t(sheet.rows->size()) + state->tail.size();
    zip_error_init(&state->error);
    zip_source_t* src = zip_source_function(zip, readSheet, state);
    // If no source was made, the state is freed here, since no FREE command will ever come.
    if (!src) {
      zip_error_fini(&state->error);
      delete state;
    }
    const zip_int64_t index = src ? zip_file_add(zip, name.constData(), src, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
      if (src) zip_source_free(src);
      ok = false;
      break;
    }
    // The sheets are most of the package: packed quickly rather than tightly.
    zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
  }
  // The sheets are read and compressed inside zip_close; if it fails or an add failed, the archive
  // is discarded and the partial file removed.
  if (!ok || zip_close(zip) != 0) {
    zip_discard(zip);
    QFile::remove(d_->path);
    fail(QStringLiteral("无法写入文件：") + QDir::toNativeSeparators(d_->path));
    return false;
  }
  // Dropping the state deletes the temporary rows files only after the package is written.
  d_.reset();
  return true;
}

}  // namespace spreadsheet
