#include "platform/spreadsheet/xlsxreader.h"

#include <zip.h>

#include <QXmlStreamReader>
#include <memory>
#include <optional>
#include <vector>

#include "platform/decimal.h"

namespace spreadsheet {

namespace {

struct ZipCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};
using Zip = std::unique_ptr<zip_t, ZipCloser>;

std::optional<QByteArray> readEntry(zip_t* zip, const QString& name) {
  const QByteArray n = name.toUtf8();
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat(zip, n.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return std::nullopt;
  zip_file_t* f = zip_fopen(zip, n.constData(), 0);
  if (!f) return std::nullopt;
  QByteArray data(qsizetype(st.size), Qt::Uninitialized);
  const zip_int64_t got = st.size ? zip_fread(f, data.data(), st.size) : 0;
  zip_fclose(f);
  if (got != zip_int64_t(st.size)) return std::nullopt;
  return data;
}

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
                                              {37, QStringLiteral("#,##0 ;(#,##0)")},
                                              {38, QStringLiteral("#,##0 ;[Red](#,##0)")},
                                              {39, QStringLiteral("#,##0.00;(#,##0.00)")},
                                              {40, QStringLiteral("#,##0.00;[Red](#,##0.00)")},
                                              {45, QStringLiteral("mm:ss")},
                                              {46, QStringLiteral("[h]:mm:ss")},
                                              {47, QStringLiteral("mmss.0")},
                                              {48, QStringLiteral("##0.0E+0")},
                                              {49, QStringLiteral("@")}};
  const auto f = formats.find(id);
  return f == formats.end() ? QStringLiteral("General") : f->second;
}

// "BC12" -> (12, 55); (0, 0) when it is no cell reference.
std::pair<int, int> parseReference(QStringView ref) {
  int col = 0;
  qsizetype i = 0;
  while (i < ref.size() && ref[i].isLetter()) {
    col = col * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
    ++i;
  }
  bool ok = false;
  const int row = ref.mid(i).toInt(&ok);
  return ok && col > 0 ? std::pair{row, col} : std::pair{0, 0};
}

// The text of the <t> elements inside the current element (a shared string item or an
// inline string), without the phonetic runs.
QString stringItem(QXmlStreamReader& xml) {
  QString text;
  const QString end = xml.name().toString();
  int phonetic = 0;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      if (xml.name() == QLatin1String("rPh"))
        ++phonetic;
      else if (xml.name() == QLatin1String("t") && phonetic == 0)
        text += xml.readElementText();
    } else if (xml.isEndElement()) {
      if (xml.name() == QLatin1String("rPh"))
        --phonetic;
      else if (xml.name() == end)
        break;
    }
  }
  return text;
}

QString resolveTarget(const QString& target) {
  if (target.startsWith(QLatin1Char('/'))) return target.mid(1);
  return QStringLiteral("xl/") + target;
}

}  // namespace

bool XlsxReader::open(const QString& path, int sheet) {
  cells_.clear();
  columnInfo_.clear();
  rows_ = columns_ = sheetCount_ = 0;
  sheetName_.clear();
  error_.clear();

  int err = 0;
  Zip zip(zip_open(path.toUtf8().constData(), ZIP_RDONLY, &err));
  if (!zip) {
    error_ = QStringLiteral("cannot open %1 as a workbook").arg(path);
    return false;
  }

  // The chosen sheet of the workbook and the files its relations name.
  const auto workbook = readEntry(zip.get(), QStringLiteral("xl/workbook.xml"));
  if (!workbook) {
    error_ = QStringLiteral("no xl/workbook.xml in %1").arg(path);
    return false;
  }
  QString sheetRelation;
  {
    QXmlStreamReader xml(*workbook);
    while (!xml.atEnd()) {
      xml.readNext();
      if (xml.isStartElement() && xml.name() == QLatin1String("sheet") && ++sheetCount_ == sheet) {
        sheetName_ = xml.attributes().value(QLatin1String("name")).toString();
        for (const QXmlStreamAttribute& a : xml.attributes())
          if (a.name() == QLatin1String("id")) sheetRelation = a.value().toString();
      }
    }
  }
  if (sheet < 1 || sheet > sheetCount_) {
    error_ = QStringLiteral("no sheet %1 in %2").arg(sheet).arg(path);
    return false;
  }
  QString sheetPath = QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheet);
  QString stringsPath = QStringLiteral("xl/sharedStrings.xml");
  QString stylesPath = QStringLiteral("xl/styles.xml");
  if (const auto rels = readEntry(zip.get(), QStringLiteral("xl/_rels/workbook.xml.rels"))) {
    QXmlStreamReader xml(*rels);
    while (!xml.atEnd()) {
      xml.readNext();
      if (!xml.isStartElement() || xml.name() != QLatin1String("Relationship")) continue;
      const QString id = xml.attributes().value(QLatin1String("Id")).toString();
      const QString type = xml.attributes().value(QLatin1String("Type")).toString();
      const QString target = resolveTarget(xml.attributes().value(QLatin1String("Target")).toString());
      if (!sheetRelation.isEmpty() && id == sheetRelation)
        sheetPath = target;
      else if (type.endsWith(QLatin1String("/sharedStrings")))
        stringsPath = target;
      else if (type.endsWith(QLatin1String("/styles")))
        stylesPath = target;
    }
  }

  std::vector<QString> strings;
  if (const auto data = readEntry(zip.get(), stringsPath)) {
    QXmlStreamReader xml(*data);
    while (!xml.atEnd()) {
      xml.readNext();
      if (xml.isStartElement() && xml.name() == QLatin1String("si")) strings.push_back(stringItem(xml));
    }
  }

  // Number format of each cell style.
  std::vector<QString> styleFormats;
  if (const auto data = readEntry(zip.get(), stylesPath)) {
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
          const int id = attrs.value(QLatin1String("numFmtId")).toInt();
          const auto c = custom.find(id);
          styleFormats.push_back(c != custom.end() ? c->second : builtinFormat(id));
        }
      } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
        inCellXfs = false;
      }
    }
  }
  auto formatOf = [&](QStringView style) {
    if (style.isEmpty()) return QStringLiteral("General");
    const int s = style.toInt();
    return s >= 0 && size_t(s) < styleFormats.size() ? styleFormats[size_t(s)] : QStringLiteral("General");
  };

  const auto sheetData = readEntry(zip.get(), sheetPath);
  if (!sheetData) {
    error_ = QStringLiteral("no worksheet %1 in %2").arg(sheet).arg(path);
    return false;
  }
  QXmlStreamReader xml(*sheetData);
  int row = 0;
  int nextCol = 1;
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    const auto attrs = xml.attributes();
    if (xml.name() == QLatin1String("col")) {
      const int first = attrs.value(QLatin1String("min")).toInt();
      const int last = attrs.value(QLatin1String("max")).toInt();
      for (int c = first; c <= last && c - first < 16384; ++c)
        columnInfo_[c] = {formatOf(attrs.value(QLatin1String("style"))),
                          attrs.value(QLatin1String("width")).toDouble()};
    } else if (xml.name() == QLatin1String("row")) {
      const int r = attrs.value(QLatin1String("r")).toInt();
      row = r > 0 ? r : row + 1;
      nextCol = 1;
    } else if (xml.name() == QLatin1String("c")) {
      auto [r, c] = parseReference(attrs.value(QLatin1String("r")));
      if (r == 0) {
        r = row;
        c = nextCol;
      }
      nextCol = c + 1;
      const QString type = attrs.value(QLatin1String("t")).toString();
      XlsxCell cell;
      cell.numberFormat = formatOf(attrs.value(QLatin1String("s")));
      QString raw;
      bool hasValue = false;
      while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("c")) break;
        if (!xml.isStartElement()) continue;
        if (xml.name() == QLatin1String("v")) {
          raw = xml.readElementText();
          hasValue = true;
        } else if (xml.name() == QLatin1String("is")) {
          raw = stringItem(xml);
          hasValue = true;
        }
      }
      if (hasValue) {
        if (type == QLatin1String("s")) {
          const int i = raw.toInt();
          cell.type = XlsxCell::Type::Text;
          cell.text = i >= 0 && size_t(i) < strings.size() ? strings[size_t(i)] : QString();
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
          cell.type = XlsxCell::Type::Number;
          cell.number = raw.toDouble();
          cell.text = raw;
        }
      }
      cells_[{r, c}] = cell;
      if (hasValue) {
        rows_ = std::max(rows_, r);
        columns_ = std::max(columns_, c);
      }
    }
  }
  if (xml.hasError()) {
    error_ = QStringLiteral("the first worksheet of %1 is damaged: %2").arg(path, xml.errorString());
    cells_.clear();
    rows_ = columns_ = 0;
    return false;
  }
  return true;
}

XlsxCell XlsxReader::cell(int row, int column) const {
  const auto c = cells_.find({row, column});
  return c == cells_.end() ? XlsxCell{} : c->second;
}

QString XlsxReader::text(int row, int column) const {
  const XlsxCell c = cell(row, column);
  switch (c.type) {
    case XlsxCell::Type::Empty:
      return {};
    case XlsxCell::Type::Number:
      return decimal::shortest(c.number);
    case XlsxCell::Type::Boolean:
      return c.boolean ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case XlsxCell::Type::Text:
    case XlsxCell::Type::Error:
      return c.text;
  }
  return {};
}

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
  return epoch.addMSecs(qint64(serial * 86400000.0 + (serial >= 0 ? 0.5 : -0.5)));
}

}  // namespace spreadsheet
