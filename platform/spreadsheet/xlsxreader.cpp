/*
 * Reads one worksheet of an .xlsx package (a zip of XML parts) through libzip and
 * QXmlStreamReader. XlsxSheetStream::open finds the sheet through workbook.xml and its
 * relationships, loads the shared strings, the number format of each cell style and the column
 * runs, and leaves the sheet's XML reader positioned at <sheetData>. nextRow then pulls one row at
 * a time from that same reader, so the stream must stay open between calls. Every part is unpacked
 * through ZipEntryDevice, which counts the bytes it actually unpacks and stops at a cap.
 * XlsxReader drains a stream into a map of cells and column settings for random access.
 */
#include "platform/spreadsheet/xlsxreader.h"

#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QXmlStreamReader>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "platform/decimal.h"
#include "platform/spreadsheet/cellmessages.h"

namespace spreadsheet {

namespace {

// Frees the archive with zip_discard, which closes it without writing anything back, as fits a
// package opened read-only.
struct ZipCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};
using Zip = std::unique_ptr<zip_t, ZipCloser>;

// Wraps the native form of the path in corner quotes, the way every message here names the file.
QString quotedPath(const QString& path) {
  return QStringLiteral("“") + QDir::toNativeSeparators(path) + QStringLiteral("”");
}

// One part of the package, unpacked as it is read. The part's declared size is never
// used for anything but the progress estimate: the bytes actually unpacked are counted
// and the read fails once they pass `cap`.
class ZipEntryDevice : public QIODevice {
 public:
  // Damaged is a failing zip_fread; TooBig is more unpacked bytes than the cap allows.
  enum class Failure { None, TooBig, Damaged };

  // The device is opened only when zip_fopen finds the part, so found() and isOpen() agree.
  // declared_ stays 0 when the directory gives no size.
  ZipEntryDevice(zip_t* zip, const QString& name, qint64 cap) : cap_(cap) {
    const QByteArray n = name.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(zip, n.constData(), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) declared_ = qint64(st.size);
    file_ = zip_fopen(zip, n.constData(), 0);
    if (file_) open(QIODevice::ReadOnly);
  }
  ~ZipEntryDevice() override {
    if (file_) zip_fclose(file_);
  }
  bool found() const { return file_ != nullptr; }
  Failure failure() const { return failure_; }
  qint64 unpacked() const { return unpacked_; }
  qint64 declared() const { return declared_; }
  // Sequential, so QXmlStreamReader reads forward and never seeks in the unpacked stream.
  bool isSequential() const override { return true; }

 protected:
  // Once a failure is recorded, every later read returns -1 as well, so a reader cannot resume
  // past the bad point.
  qint64 readData(char* data, qint64 max) override {
    if (!file_ || failure_ != Failure::None) return -1;
    const zip_int64_t got = zip_fread(file_, data, zip_uint64_t(max));
    if (got < 0) {
      failure_ = Failure::Damaged;
      return -1;
    }
    unpacked_ += got;
    // The check runs after counting, so the chunk that crosses the cap is never handed out: with a
    // cap of 100 bytes and 64 already read, a further read of 40 sets TooBig and returns -1.
    if (unpacked_ > cap_) {
      failure_ = Failure::TooBig;
      return -1;
    }
    return got;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  zip_file_t* file_ = nullptr;
  qint64 cap_;
  qint64 declared_ = 0;
  qint64 unpacked_ = 0;
  Failure failure_ = Failure::None;
};

// A small part read whole, within `cap` bytes. Nothing when the part is missing; an
// empty optional and `tooBig` set when it is over the cap or cannot be unpacked.
std::optional<QByteArray> readPart(zip_t* zip, const QString& name, qint64 cap, bool* failed) {
  // The part is read in 64 KiB chunks until read() returns 0. Because the device enforces the cap,
  // the returned array never holds more than `cap` bytes.
  ZipEntryDevice part(zip, name, cap);
  if (!part.found()) return std::nullopt;
  QByteArray data;
  char chunk[65536];
  for (;;) {
    const qint64 got = part.read(chunk, sizeof chunk);
    // Both checks are needed: read() returns -1 on a failure, and failure() covers a failure the
    // device recorded during that call.
    if (got < 0 || part.failure() != ZipEntryDevice::Failure::None) {
      *failed = true;
      return std::nullopt;
    }
    if (got == 0) break;
    data.append(chunk, got);
  }
  return data;
}

// Maps a built-in number format id to its format code; an id not in the table, including one that
// is not built in, reads as "General".
QString builtinFormat(int id) {
  static const std::map<int, QString> formats{{0, QStringLiteral("General")},
                                              {1, QStringLiteral("0")},
                                              {2, QStringLiteral("0.00")},
                                              {3, QStringLiteral("#,##0")},
                                              {4, QStringLiteral("#,##0.00")},
                                              {9, QStringLiteral("0%")},
                                              {10, QStringLiteral("0.00%")},
                                              {11, QStringLiteral("0.00E+00")},
                                              {12, QStringLiteral("# ?/?")},
                                              {13, QStringLiteral("# ?\?/?\?")},
                                              {14, QStringLiteral("mm-dd-yy")},
                                              {15, QStringLiteral("d-mmm-yy")},
                                              {16, QStringLiteral("d-mmm")},
                                              {17, QStringLiteral("mmm-yy")},
                                              {18, QStringLiteral("h:mm AM/PM")},
                                              {19, QStringLiteral("h:mm:ss AM/PM")},
                                              {20, QStringLiteral("h:mm")},
                                              {21, QStringLiteral("h:mm:ss")},
                                              {22, QStringLiteral("m/d/yy h:mm")},
                                              // The dates and times a Chinese spreadsheet
                                              // program keeps under these numbers.
                                              {27, QStringLiteral("yyyy\"年\"m\"月\"")},
                                              {28, QStringLiteral("m\"月\"d\"日\"")},
                                              {29, QStringLiteral("m\"月\"d\"日\"")},
                                              {30, QStringLiteral("m-d-yy")},
                                              {31, QStringLiteral("yyyy\"年\"m\"月\"d\"日\"")},
                                              {32, QStringLiteral("h\"时\"mm\"分\"")},
                                              {33, QStringLiteral("h\"时\"mm\"分\"ss\"秒\"")},
                                              {34, QStringLiteral("上午/下午h\"时\"mm\"分\"")},
                                              {35, QStringLiteral("上午/下午h\"时\"mm\"分\"ss\"秒\"")},
                                              {36, QStringLiteral("yyyy\"年\"m\"月\"")},
                                              {37, QStringLiteral("#,##0 ;(#,##0)")},
                                              {38, QStringLiteral("#,##0 ;[Red](#,##0)")},
                                              {39, QStringLiteral("#,##0.00;(#,##0.00)")},
                                              {40, QStringLiteral("#,##0.00;[Red](#,##0.00)")},
                                              {45, QStringLiteral("mm:ss")},
                                              {46, QStringLiteral("[h]:mm:ss")},
                                              {47, QStringLiteral("mmss.0")},
                                              {48, QStringLiteral("##0.0E+0")},
                                              {49, QStringLiteral("@")},
                                              {50, QStringLiteral("yyyy\"年\"m\"月\"")},
                                              {51, QStringLiteral("m\"月\"d\"日\"")},
                                              {52, QStringLiteral("yyyy\"年\"m\"月\"")},
                                              {53, QStringLiteral("m\"月\"d\"日\"")},
                                              {54, QStringLiteral("m\"月\"d\"日\"")},
                                              {55, QStringLiteral("上午/下午h\"时\"mm\"分\"")},
                                              {56, QStringLiteral("上午/下午h\"时\"mm\"分\"ss\"秒\"")},
                                              {57, QStringLiteral("yyyy\"年\"m\"月\"")},
                                              {58, QStringLiteral("m\"月\"d\"日\"")}};
  const auto f = formats.find(id);
  return f == formats.end() ? QStringLiteral("General") : f->second;
}

// "BC12" -> (12, 55). (0, 0) when it is no cell reference; (-1, -1) when it is one past
// the sheet's last row or column (the letters are not counted on past four, so a long
// run of them cannot overflow).
std::pair<int, int> parseReference(QStringView ref) {
  // Letters are folded base 26 with A = 1, so "BC" gives 2 × 26 + 3 = 55. A letter outside A to Z,
  // such as an accented one, makes it no reference.
  qint64 col = 0;
  qsizetype i = 0;
  while (i < ref.size() && ref[i].isLetter()) {
    const char16_t c = ref[i].toUpper().unicode();
    if (c < 'A' || c > 'Z') return {0, 0};
    // From the fifth letter on, the column is pinned just past the last column, so the result is
    // out of range without growing further.
    if (i < 4)
      col = col * 26 + (c - 'A' + 1);
    else
      col = kMaxColumns + 1;
    ++i;
  }
  if (i == 0) return {0, 0};
  qint64 row = 0;
  const qsizetype digits = i;
  while (i < ref.size() && ref[i].isDigit()) {
    // Once the row passes kMaxRows it stops accumulating; it stays above the limit, which is all
    // the later check needs, and cannot overflow.
    if (row <= kMaxRows) row = row * 10 + (ref[i].unicode() - '0');
    ++i;
  }
  // Rejected as no reference: letters with no digits ("AB"), anything after the digits ("A1x"), or
  // row 0 ("A0").
  if (i == digits || i != ref.size() || row == 0) return {0, 0};
  if (col > kMaxColumns || row > kMaxRows) return {-1, -1};
  return {int(row), int(col)};
}

// The text of the <t> elements inside the current element (a shared string item or an
// inline string), without the phonetic runs; false when it passes the cell's limit.
bool stringItem(QXmlStreamReader& xml, QString& text) {
  text.clear();
  // The same routine serves <si> in the shared strings and <is> in a cell, so it ends at whichever
  // of the two it was called on.
  const bool inlineString = xml.name() == QLatin1String("is");
  const QLatin1String end = inlineString ? QLatin1String("is") : QLatin1String("si");
  // These count open <rPh> and <t> elements, so text inside a <t> that sits within a phonetic run
  // is left out.
  int phonetic = 0;
  int inText = 0;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      if (xml.name() == QLatin1String("rPh"))
        ++phonetic;
      else if (xml.name() == QLatin1String("t"))
        ++inText;
    } else if (xml.isCharacters()) {
      if (inText > 0 && phonetic == 0) {
        text += xml.text();
        // Checked after each piece of character data, so an over-long string stops being read as
        // soon as it passes the limit.
        if (text.size() > kMaxCellChars) return false;
      }
    } else if (xml.isEndElement()) {
      if (xml.name() == QLatin1String("rPh"))
        --phonetic;
      else if (xml.name() == QLatin1String("t"))
        --inText;
      else if (xml.name() == end)
        break;
    }
  }
  // Reaching the end of the document also returns true; callers see a broken document through the
  // reader's own error state.
  return true;
}

// The character data of the current element (a <v>); false when it passes the limit.
bool plainText(QXmlStreamReader& xml, QString& text) {
  text.clear();
  // The depth starts at 1 because the caller has already read the start tag; the loop ends just
  // after its matching end tag.
  int depth = 1;
  while (depth > 0 && !xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement())
      ++depth;
    else if (xml.isEndElement())
      --depth;
    else if (xml.isCharacters()) {
      text += xml.text();
      if (text.size() > kMaxCellChars) return false;
    }
  }
  return true;
}

// The value of a number cell as a spreadsheet program can hold it: a decimal number,
// finite, and zero or at least the smallest normal double (the programs write no smaller
// value; "5e-324" would read as a quantity of 0).
std::optional<double> cellNumber(const QString& raw) {
  bool ok = false;
  // Surrounding whitespace is allowed. A denormal such as "1e-310" is rejected like a non-number,
  // while "0" and "-0" pass.
  const double x = raw.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(x) || (x != 0 && std::fabs(x) < std::numeric_limits<double>::min()))
    return std::nullopt;
  return x;
}

QString resolveTarget(const QString& target) {
  // Targets are taken relative to xl/ unless they start with a slash: "worksheets/sheet2.xml"
  // gives "xl/worksheets/sheet2.xml", and "/xl/styles.xml" gives "xl/styles.xml".
  if (target.startsWith(QLatin1Char('/'))) return target.mid(1);
  return QStringLiteral("xl/") + target;
}

}  // namespace

// Numbers use the shortest decimal text and booleans the words TRUE and FALSE; text and error
// cells give their stored text unchanged.
QString XlsxCell::shown() const {
  switch (type) {
    case Type::Empty:
      return {};
    case Type::Number:
      return decimal::shortest(number);
    case Type::Boolean:
      return boolean ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case Type::Text:
    case Type::Error:
      return text;
  }
  return {};
}

// Everything the stream keeps between calls. The zip archive must outlive `sheet`, whose
// zip_file_t reads from it, and `xml` reads from `sheet`.
struct XlsxSheetStream::State {
  QString path;
  Zip zip;
  std::unique_ptr<ZipEntryDevice> sheet;
  QXmlStreamReader xml;
  // Shared strings in the order of their <si> items, so a cell of type "s" indexes them directly.
  std::vector<QString> strings;
  // The number format of each <xf> under <cellXfs>, in file order, so a cell's style attribute is
  // an index into it.
  std::vector<QString> styleFormats;
  struct Column {
    QString format;
    double width = 0;
    int last = 0;  // the run's last column
  };
  // Runs of columns that share a format and width, keyed by their first column; runs
  // never overlap, and a later <col> takes its columns from the runs before it. A sheet
  // that repeats <col> costs a few steps per element, never one per column.
  std::map<int, Column> columnRuns;
  // Row numbers must increase; this is the last one accepted, or 0 before any row.
  int lastRow = 0;  // number of the last row read
  // Set once <sheetData> has been reached; done is set at its end, on a failure, or when the sheet
  // has no rows.
  bool inData = false;
  bool done = false;

  // The run holding `column`, or null.
  const Column* columnAt(int column) const {
    // upper_bound finds the first run starting after `column`; the run before it is the only one
    // that can hold it, and does so only if it reaches that far.
    auto it = columnRuns.upper_bound(column);
    if (it == columnRuns.begin()) return nullptr;
    --it;
    return it->second.last >= column ? &it->second : nullptr;
  }
  // Splits the run holding `column` so that one begins there.
  void splitAt(int column) {
    // For runs {1–10}, splitAt(4) gives {1–3, 4–10}. Splitting where a run already begins, or
    // where no run covers the column, changes nothing.
    auto it = columnRuns.upper_bound(column);
    if (it == columnRuns.begin()) return;
    --it;
    if (it->first == column || it->second.last < column) return;
    Column tail = it->second;
    it->second.last = column - 1;
    columnRuns.emplace(column, std::move(tail));
  }
  // Cut the old runs at both ends of the new one, then drop every run starting inside it. With
  // {1–10} and a new run 4–6, the two splits give {1–3, 4–6, 7–10}, the erase removes the run at
  // 4, and the new one takes its place. The runs beside it keep their old format and width.
  void setColumns(int first, Column run) {
    splitAt(first);
    splitAt(run.last + 1);
    columnRuns.erase(columnRuns.lower_bound(first), columnRuns.upper_bound(run.last));
    columnRuns.emplace(first, std::move(run));
  }

  QString formatOf(QStringView style) const {
    // An empty, non-numeric, negative or out-of-range style index reads as "General", as does any
    // style when the package has no styles part.
    if (style.isEmpty()) return QStringLiteral("General");
    bool ok = false;
    const int s = style.toInt(&ok);
    return ok && s >= 0 && size_t(s) < styleFormats.size() ? styleFormats[size_t(s)]
                                                           : QStringLiteral("General");
  }
};

XlsxSheetStream::XlsxSheetStream() = default;
XlsxSheetStream::~XlsxSheetStream() = default;

// Marking the stream done makes every later nextRow return false at once, leaving error_ to tell a
// failure from the end of the rows.
bool XlsxSheetStream::fail(const QString& why) {
  error_ = why;
  if (d_) d_->done = true;
  return false;
}

bool XlsxSheetStream::open(const QString& path, int sheet, const Limits& limits) {
  // A fresh State releases any earlier archive and reader, so open can be called again on the same
  // stream.
  d_ = std::make_unique<State>();
  d_->path = path;
  sheetCount_ = 0;
  sheetName_.clear();
  error_.clear();
  const QString file = quotedPath(path);
  const QFileInfo info(path);
  if (!info.exists()) return fail(QStringLiteral("找不到文件") + file);
  if (info.size() > limits.maxFileBytes)
    return fail(QStringLiteral("EXCEL文件%1太大（%2MB，最多%3MB），不能读取")
                    .arg(file)
                    .arg(info.size() >> 20)
                    .arg(limits.maxFileBytes >> 20));
  // However big a part says it is, it may unpack to no more than this.
  const qint64 packBound = info.size() * limits.maxPackRatio + limits.packSlackBytes;
  auto capped = [&](qint64 cap) { return std::min(cap, packBound); };
  const QString damaged = QStringLiteral("EXCEL文件%1已损坏或不是EXCEL文件，不能读取").arg(file);
  const QString tooBig =
      QStringLiteral("EXCEL文件%1中的内容解开后过大（文件可能已损坏），不能读取").arg(file);

  int err = 0;
  d_->zip.reset(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err));
  if (!d_->zip) return fail(damaged);
  zip_t* zip = d_->zip.get();

  bool failed = false;
  const auto workbook =
      readPart(zip, QStringLiteral("xl/workbook.xml"), capped(limits.maxPartBytes), &failed);
  if (failed) return fail(tooBig);
  if (!workbook) return fail(damaged);
  QString sheetRelation;
  {
    QXmlStreamReader xml(*workbook);
    while (!xml.atEnd()) {
      xml.readNext();
      // Every <sheet> is counted, so sheetCount_ ends as the workbook's total. Only the `sheet`-th
      // one, counting from 1, gives its name and relationship id. The attribute is matched by its
      // local name, so "r:id" is found whatever its prefix.
      if (xml.isStartElement() && xml.name() == QLatin1String("sheet") && ++sheetCount_ == sheet) {
        sheetName_ = xml.attributes().value(QLatin1String("name")).toString();
        for (const QXmlStreamAttribute& a : xml.attributes())
          if (a.name() == QLatin1String("id")) sheetRelation = a.value().toString();
      }
    }
    if (xml.hasError()) return fail(damaged);
  }
  // Checked after the scan, since a sheet number below 1 never matches inside the loop.
  if (sheet < 1 || sheet > sheetCount_)
    return fail(QStringLiteral("EXCEL文件%1中没有第%2个工作表").arg(file).arg(sheet));
  // These defaults stand when the relationships part is missing or names no such target.
  QString sheetPath = QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheet);
  QString stringsPath = QStringLiteral("xl/sharedStrings.xml");
  QString stylesPath = QStringLiteral("xl/styles.xml");
  if (const auto rels =
          readPart(zip, QStringLiteral("xl/_rels/workbook.xml.rels"), capped(limits.maxPartBytes), &failed)) {
    QXmlStreamReader xml(*rels);
    while (!xml.atEnd()) {
      xml.readNext();
      if (!xml.isStartElement() || xml.name() != QLatin1String("Relationship")) continue;
      const QString id = xml.attributes().value(QLatin1String("Id")).toString();
      const QString type = xml.attributes().value(QLatin1String("Type")).toString();
      const QString target = resolveTarget(xml.attributes().value(QLatin1String("Target")).toString());
      // The chosen sheet's relationship is matched by id; other relationships are matched by the
      // end of their type URI.
      if (!sheetRelation.isEmpty() && id == sheetRelation)
        sheetPath = target;
      else if (type.endsWith(QLatin1String("/sharedStrings")))
        stringsPath = target;
      else if (type.endsWith(QLatin1String("/styles")))
        stylesPath = target;
    }
  }
  // `failed` may have been set by the relationships read, which the if above skips when it yields
  // nothing.
  if (failed) return fail(tooBig);

  {
    // The shared strings are streamed through the device, not read whole, and have their own cap.
    // If the part is missing, strings stays empty and any "s" cell fails later as pointing at a
    // missing string.
    ZipEntryDevice part(zip, stringsPath, capped(limits.maxStringsBytes));
    if (part.found()) {
      QXmlStreamReader xml(&part);
      QString item;
      while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("si")) {
          if (!stringItem(xml, item))
            return fail(
                QStringLiteral("EXCEL文件%1中有超过%2个字符的单元格，不能读取").arg(file).arg(kMaxCellChars));
          d_->strings.push_back(item);
        }
      }
      // TooBig is checked before the XML error, because a capped read also leaves the reader in
      // error and the message should say why.
      if (part.failure() == ZipEntryDevice::Failure::TooBig) return fail(tooBig);
      if (xml.hasError()) return fail(damaged);
    }
  }

  // Number format of each cell style.
  if (const auto data = readPart(zip, stylesPath, capped(limits.maxPartBytes), &failed)) {
    // Custom formats are keyed by numFmtId. An <xf> finds a custom format only if its <numFmt>
    // came earlier in the part; otherwise the built-in table is used.
    std::map<int, QString> custom;
    QXmlStreamReader xml(*data);
    bool inCellXfs = false;
    while (!xml.atEnd()) {
      xml.readNext();
      if (xml.isStartElement()) {
        const auto attrs = xml.attributes();
        if (xml.name() == QLatin1String("numFmt"))
          custom[attrs.value(QLatin1String("numFmtId")).toInt()] =
              attrs.value(QLatin1String("formatCode")).toString();
        else if (xml.name() == QLatin1String("cellXfs"))
          inCellXfs = true;
        else if (inCellXfs && xml.name() == QLatin1String("xf")) {
          // A missing or non-numeric numFmtId reads as 0, which is "General".
          const int id = attrs.value(QLatin1String("numFmtId")).toInt();
          const auto c = custom.find(id);
          d_->styleFormats.push_back(c != custom.end() ? c->second : builtinFormat(id));
        }
      } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
        inCellXfs = false;
      }
    }
  }
  if (failed) return fail(tooBig);

  // The sheet's device and reader are kept in State, because nextRow carries on from where this
  // loop stops.
  d_->sheet = std::make_unique<ZipEntryDevice>(zip, sheetPath, capped(limits.maxSheetBytes));
  if (!d_->sheet->found()) return fail(QStringLiteral("EXCEL文件%1中没有第%2个工作表").arg(file).arg(sheet));
  d_->xml.setDevice(d_->sheet.get());
  // What comes before the rows: the column formats and widths.
  QXmlStreamReader& xml = d_->xml;
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    if (xml.name() == QLatin1String("col")) {
      const auto attrs = xml.attributes();
      // Column bounds are clamped to the sheet; a <col> whose bounds are empty or reversed after
      // clamping is ignored.
      const int first = std::max(1, attrs.value(QLatin1String("min")).toInt());
      const int last = std::min(kMaxColumns, attrs.value(QLatin1String("max")).toInt());
      if (first <= last)
        d_->setColumns(first, {d_->formatOf(attrs.value(QLatin1String("style"))),
                               attrs.value(QLatin1String("width")).toDouble(), last});
    } else if (xml.name() == QLatin1String("sheetData")) {
      d_->inData = true;
      // Stopping here leaves the reader just inside <sheetData>, where nextRow begins.
      break;
    }
  }
  if (!d_->inData) {
    // No rows at all is an empty sheet; anything else is a damaged one.
    if (d_->sheet->failure() == ZipEntryDevice::Failure::TooBig) return fail(tooBig);
    if (xml.hasError()) return fail(damaged);
    // The rows loop has nothing to read, so nextRow returns false at once with no error.
    d_->done = true;
  }
  return true;
}

bool XlsxSheetStream::nextRow(XlsxRow& out) {
  // False both at the end and after a failure; errorString() tells the two apart.
  if (!d_ || d_->done) return false;
  const QString file = quotedPath(d_->path);
  QXmlStreamReader& xml = d_->xml;
  XlsxRow row;
  bool inRow = false;
  bool hasValue = false;
  int nextCol = 1;
  QString raw;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isEndElement()) {
      // A row with no valued cell is dropped: its cells are cleared and reading continues with the
      // next row.
      if (xml.name() == QLatin1String("row") && inRow) {
        inRow = false;
        if (hasValue) {
          out = std::move(row);
          return true;
        }
        row.cells.clear();
      } else if (xml.name() == QLatin1String("sheetData")) {
        d_->done = true;
        return false;
      }
      continue;
    }
    if (!xml.isStartElement()) continue;
    const QStringView name = xml.name();
    if (name == QLatin1String("row")) {
      const QXmlStreamAttributes attrs = xml.attributes();
      const QStringView r = attrs.value(QLatin1String("r"));
      // A row without "r" takes the number after the last one. A given number must be larger than
      // the last, so rows are strictly increasing, as the callers' maps and row numbers need.
      qint64 number = d_->lastRow + 1;
      if (!r.isEmpty()) {
        bool ok = false;
        number = r.toLongLong(&ok);
        if (!ok || number <= d_->lastRow)
          return fail(QStringLiteral("EXCEL文件%1已损坏（第%2行之后的行号不对），不能读取")
                          .arg(file)
                          .arg(d_->lastRow));
      }
      if (number > kMaxRows)
        return fail(QStringLiteral("EXCEL文件%1的行超出了工作表的范围（最多%2行），不能读取")
                        .arg(file)
                        .arg(kMaxRows));
      d_->lastRow = int(number);
      row.number = int(number);
      row.cells.clear();
      inRow = true;
      hasValue = false;
      nextCol = 1;
    } else if (name == QLatin1String("c") && inRow) {
      const QXmlStreamAttributes attrs = xml.attributes();
      const QStringView ref = attrs.value(QLatin1String("r"));
      // A cell without "r" takes the next column of its row, so a run of unnumbered cells fills
      // columns 1, 2, 3 and so on.
      auto [r, c] = ref.isEmpty() ? std::pair{0, 0} : parseReference(ref);
      if (r < 0)
        return fail(
            QStringLiteral("EXCEL文件%1中的单元格%2超出了工作表的范围（最多%3行、%4列，到XFD列），不能读取")
                .arg(file, ref.left(20).toString())
                .arg(kMaxRows)
                .arg(kMaxColumns));
      if (r == 0) {
        r = row.number;
        c = nextCol;
      }
      // A reference naming another row is refused; for example, "B7" inside row 5 fails here.
      if (r != row.number || c > kMaxColumns)
        return fail(QStringLiteral("EXCEL文件%1已损坏（单元格%2不在它的行中），不能读取")
                        .arg(file, ref.left(20).toString()));
      // Columns may skip ahead, and a later cell without "r" continues after the last one placed.
      nextCol = c + 1;
      const QStringView type = attrs.value(QLatin1String("t"));
      XlsxCell cell;
      cell.numberFormat = d_->formatOf(attrs.value(QLatin1String("s")));
      // Only a <v> or <is> gives the cell a value. A cell with just a formula or a style stays
      // Empty but keeps its number format.
      bool cellHasValue = false;
      while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("c")) break;
        if (!xml.isStartElement()) continue;
        bool fits = true;
        const QStringView part = xml.name();
        if (part == QLatin1String("v")) {
          fits = plainText(xml, raw);
          cellHasValue = true;
        } else if (part == QLatin1String("is")) {
          fits = stringItem(xml, raw);
          cellHasValue = true;
        }
        if (!fits)
          return fail(QStringLiteral("EXCEL文件%1中第%2行有超过%3个字符的单元格，不能读取")
                          .arg(file)
                          .arg(row.number)
                          .arg(kMaxCellChars));
      }
      if (cellHasValue) {
        // "s" indexes the shared strings. An index that cannot be parsed, is negative, or is past
        // the end fails the read, naming the row and column.
        if (type == QLatin1String("s")) {
          bool ok = false;
          const int i = raw.trimmed().toInt(&ok);
          if (!ok || i < 0 || size_t(i) >= d_->strings.size())
            return fail(
                unreadableCellMessage(file, sheetName_, row.number, c,
                                      QStringLiteral("指向不存在的共享文字（%1）").arg(raw.left(20))));
          cell.type = XlsxCell::Type::Text;
          cell.text = d_->strings[size_t(i)];
        } else if (type == QLatin1String("inlineStr") || type == QLatin1String("str")) {
          cell.type = XlsxCell::Type::Text;
          cell.text = raw;
        } else if (type == QLatin1String("b")) {
          cell.type = XlsxCell::Type::Boolean;
          cell.boolean = raw.trimmed() == QLatin1String("1");
          cell.text = raw;
        } else if (type == QLatin1String("e")) {
          cell.type = XlsxCell::Type::Error;
          cell.text = raw;
        } else {
          const std::optional<double> number = cellNumber(raw);
          if (!number)
            return fail(unreadableCellMessage(file, sheetName_, row.number, c,
                                              QStringLiteral("不是数字（%1）").arg(raw.left(20))));
          cell.type = XlsxCell::Type::Number;
          cell.number = *number;
          cell.text = raw;
        }
        hasValue = true;
      }
      // The cells vector grows to the highest column seen, and skipped columns stay default cells.
      // When it must grow, space is reserved for at least 16 cells, which saves repeated
      // reallocations in short rows.
      if (size_t(c) > row.cells.size()) {
        if (row.cells.capacity() < size_t(c)) row.cells.reserve(std::max<size_t>(size_t(c), 16));
        row.cells.resize(size_t(c));
      }
      row.cells[size_t(c) - 1] = std::move(cell);
    }
  }
  // Reached only when the reader stops outside any closing tag, for instance because the device
  // failed or the document was cut short.
  if (d_->sheet->failure() == ZipEntryDevice::Failure::TooBig)
    return fail(QStringLiteral("EXCEL文件%1中的内容解开后过大（文件可能已损坏），不能读取").arg(file));
  if (xml.hasError() || d_->sheet->failure() != ZipEntryDevice::Failure::None)
    return fail(QStringLiteral("EXCEL文件%1已损坏（第%2行附近），不能读取").arg(file).arg(d_->lastRow));
  // The document ended without closing its rows: the last complete row was the end.
  d_->done = true;
  // A row still open when the document ends is returned if it had a value; done is already set, so
  // the next call returns false.
  if (inRow && hasValue) {
    out = std::move(row);
    return true;
  }
  return false;
}

double XlsxSheetStream::progress() const {
  if (!d_ || !d_->sheet) return 0;
  if (d_->done) return 1;
  // The declared size is used only here. It is raised to the bytes read, so a size that is too
  // small still gives at most 1. Until done, progress stays at or below 0.99; for example, 3 MB
  // read of a declared 4 MB gives 0.75.
  const qint64 read = d_->sheet->unpacked();
  const qint64 expected = std::max(d_->sheet->declared(), read);
  return expected > 0 ? std::min(0.99, double(read) / double(expected)) : 0;
}

QString XlsxSheetStream::columnFormat(int column) const {
  const State::Column* c = d_ ? d_->columnAt(column) : nullptr;
  // A column outside every run, or one whose run has an empty format, reads as "General".
  return !c || c->format.isEmpty() ? QStringLiteral("General") : c->format;
}

double XlsxSheetStream::columnWidth(int column) const {
  const State::Column* c = d_ ? d_->columnAt(column) : nullptr;
  return c ? c->width : 0;
}

bool XlsxReader::open(const QString& path, int sheet, const Limits& limits) {
  cells_.clear();
  columnInfo_.clear();
  rows_ = columns_ = sheetCount_ = 0;
  sheetName_.clear();
  error_.clear();
  XlsxSheetStream stream;
  const bool opened = stream.open(path, sheet, limits);
  // Taken even when opening fails, since the workbook scan may already have counted the sheets.
  sheetCount_ = stream.sheetCount();
  if (!opened) {
    error_ = stream.errorString();
    return false;
  }
  sheetName_ = stream.sheetName();
  XlsxRow row;
  while (stream.nextRow(row)) {
    for (size_t c = 0; c < row.cells.size(); ++c) {
      // Empty cells are kept only when they carry a format other than "General". Only cells with a
      // value widen columns_, so a formatted empty cell on the right does not count.
      if (row.cells[c].isEmpty() && row.cells[c].numberFormat == QLatin1String("General")) continue;
      cells_[{row.number, int(c) + 1}] = row.cells[c];
      if (!row.cells[c].isEmpty()) columns_ = std::max(columns_, int(c) + 1);
    }
    // Rows come back in increasing order, so this ends as the last row that had a value.
    rows_ = std::max(rows_, row.number);
  }
  // The loop ends the same way at the end of the rows and on a failure. A non-empty error means
  // failure, and the partial contents are dropped.
  if (!stream.errorString().isEmpty()) {
    error_ = stream.errorString();
    cells_.clear();
    rows_ = columns_ = 0;
    return false;
  }
  // Each column is looked up once, in the order of the column runs, and only columns with a width
  // or a non-General format are kept.
  for (int c = 1; c <= kMaxColumns; ++c) {
    const double w = stream.columnWidth(c);
    const QString f = stream.columnFormat(c);
    if (w != 0 || f != QLatin1String("General")) columnInfo_[c] = {f, w};
  }
  return true;
}

XlsxCell XlsxReader::cell(int row, int column) const {
  const auto c = cells_.find({row, column});
  // A cell that was not stored comes back as a default XlsxCell.
  return c == cells_.end() ? XlsxCell{} : c->second;
}

QString XlsxReader::text(int row, int column) const { return cell(row, column).shown(); }

QString XlsxReader::columnFormat(int column) const {
  const auto c = columnInfo_.find(column);
  return c == columnInfo_.end() || c->second.format.isEmpty() ? QStringLiteral("General") : c->second.format;
}

double XlsxReader::columnWidth(int column) const {
  const auto c = columnInfo_.find(column);
  return c == columnInfo_.end() ? 0 : c->second.width;
}

QDateTime XlsxReader::dateFromSerial(double serial) {
  const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
  // Serials count days from 1899-12-30 and are rounded half away from zero to the millisecond. For
  // example, 1.5 gives 129600000 ms, which is 1899-12-31 12:00, and -0.25 gives 1899-12-29 18:00.
  return epoch.addMSecs(qint64(serial * 86400000.0 + (serial >= 0 ? 0.5 : -0.5)));
}

}  // namespace spreadsheet
