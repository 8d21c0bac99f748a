/*
 * Turns a column list into layout text and back, and reads and writes that text as a file.
 * layoutText writes every setting of every column, empty ones included, with escaped values and a
 * closing count; parseLayout reverses it line by line, handing each setting to apply, and refuses
 * the whole file on the first bad line. The file functions add a size limit on reading and an
 * all-or-nothing write.
 */
#include "platform/grid/layoutfile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace grid {
namespace {

const QString kHeader = QStringLiteral("tallywick-grid-layout 1");
constexpr qint64 kMaxFileBytes = 1 << 20;  // a layout is a few kilobytes
constexpr int kMaxWidth = 4000;            // wider than any screen

// Only backslash, newline, carriage return and tab are escaped, so each value stays on its own
// line; unescaped is the exact inverse.
QString escaped(const QString& value) {
  QString out;
  out.reserve(value.size());
  for (QChar c : value) {
    switch (c.unicode()) {
      case '\\':
        out += QLatin1String("\\\\");
        break;
      case '\n':
        out += QLatin1String("\\n");
        break;
      case '\r':
        out += QLatin1String("\\r");
        break;
      case '\t':
        out += QLatin1String("\\t");
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::optional<QString> unescaped(const QString& value) {
  QString out;
  out.reserve(value.size());
  for (qsizetype i = 0; i < value.size(); ++i) {
    if (value[i] != u'\\') {
      out += value[i];
      continue;
    }
    // A backslash at the very end, or before any other letter such as "\x", makes the value
    // unreadable.
    if (++i == value.size()) return std::nullopt;
    switch (value[i].unicode()) {
      case '\\':
        out += u'\\';
        break;
      case 'n':
        out += u'\n';
        break;
      case 'r':
        out += u'\r';
        break;
      case 't':
        out += u'\t';
        break;
      default:
        return std::nullopt;
    }
  }
  return out;
}

QString alignmentName(Qt::Alignment a) {
  // Right is tested before center and left; a value with no horizontal flag is written as auto.
  if (a & Qt::AlignRight) return QStringLiteral("right");
  if (a & Qt::AlignHCenter) return QStringLiteral("center");
  if (a & Qt::AlignLeft) return QStringLiteral("left");
  return QStringLiteral("auto");
}

std::optional<Qt::Alignment> alignmentOf(const QString& name) {
  if (name == QLatin1String("auto")) return Qt::Alignment();
  if (name == QLatin1String("left")) return Qt::Alignment(Qt::AlignLeft);
  if (name == QLatin1String("right")) return Qt::Alignment(Qt::AlignRight);
  if (name == QLatin1String("center")) return Qt::Alignment(Qt::AlignHCenter);
  return std::nullopt;
}

QString checkBoxName(CheckBoxes c) {
  switch (c) {
    case CheckBoxes::Yes:
      return QStringLiteral("yes");
    case CheckBoxes::No:
      return QStringLiteral("no");
    default:
      return QStringLiteral("auto");
  }
}

std::optional<CheckBoxes> checkBoxesOf(const QString& name) {
  if (name == QLatin1String("auto")) return CheckBoxes::ByKind;
  if (name == QLatin1String("yes")) return CheckBoxes::Yes;
  if (name == QLatin1String("no")) return CheckBoxes::No;
  return std::nullopt;
}

QString footerName(FooterKind k) {
  switch (k) {
    case FooterKind::Text:
      return QStringLiteral("text");
    case FooterKind::Sum:
      return QStringLiteral("sum");
    default:
      return QStringLiteral("none");
  }
}

std::optional<FooterKind> footerKindOf(const QString& name) {
  if (name == QLatin1String("none")) return FooterKind::None;
  if (name == QLatin1String("text")) return FooterKind::Text;
  if (name == QLatin1String("sum")) return FooterKind::Sum;
  return std::nullopt;
}

// Sets one key of a column; false when the value is not acceptable.
bool apply(ColumnSpec& c, const QString& key, const QString& value, bool& hasField) {
  bool ok = true;
  if (key == QLatin1String("field")) {
    c.field = value;
    hasField = true;
  } else if (key == QLatin1String("title")) {
    c.title = value;
  } else if (key == QLatin1String("visible")) {
    if (value != QLatin1String("0") && value != QLatin1String("1")) return false;
    c.visible = value == QLatin1String("1");
  } else if (key == QLatin1String("width")) {
    c.width = value.toInt(&ok);
    // A width that is not a number or lies outside 0 to 4000 is refused.
    return ok && c.width >= 0 && c.width <= kMaxWidth;
  } else if (key == QLatin1String("sizing")) {
    if (value != QLatin1String("user") && value != QLatin1String("fit")) return false;
    c.userWidth = value == QLatin1String("user");
  } else if (key == QLatin1String("align")) {
    const auto a = alignmentOf(value);
    if (!a) return false;
    c.alignment = *a;
  } else if (key == QLatin1String("format")) {
    c.displayFormat = value;
  } else if (key == QLatin1String("checkbox")) {
    const auto b = checkBoxesOf(value);
    if (!b) return false;
    c.checkBoxes = *b;
  } else if (key == QLatin1String("footer")) {
    const auto k = footerKindOf(value);
    if (!k) return false;
    c.footer.kind = *k;
  } else if (key == QLatin1String("footer-text")) {
    c.footer.text = value;
  } else if (key == QLatin1String("footer-format")) {
    c.footer.format = value;
  }
  return true;
}

}  // namespace

QByteArray layoutText(const std::vector<ColumnSpec>& columns) {
  QString out = kHeader + u'\n';
  for (const ColumnSpec& c : columns) {
    out += QLatin1String("[column]\n");
    out += QLatin1String("field=") + escaped(c.field) + u'\n';
    out += QLatin1String("title=") + escaped(c.title) + u'\n';
    out += QLatin1String("visible=") + QLatin1String(c.visible ? "1" : "0") + u'\n';
    out += QLatin1String("width=") + QString::number(c.width) + u'\n';
    out += QLatin1String("sizing=") + QLatin1String(c.userWidth ? "user" : "fit") + u'\n';
    out += QLatin1String("align=") + alignmentName(c.alignment) + u'\n';
    out += QLatin1String("format=") + escaped(c.displayFormat) + u'\n';
    out += QLatin1String("checkbox=") + checkBoxName(c.checkBoxes) + u'\n';
    out += QLatin1String("footer=") + footerName(c.footer.kind) + u'\n';
    out += QLatin1String("footer-text=") + escaped(c.footer.text) + u'\n';
    out += QLatin1String("footer-format=") + escaped(c.footer.format) + u'\n';
  }
  out += QLatin1String("end ") + QString::number(columns.size()) + u'\n';
  return out.toUtf8();
}

std::optional<std::vector<ColumnSpec>> parseLayout(const QByteArray& bytes) {
  // A stateless decoder sees the whole file in one call, so hasError reports any invalid UTF-8
  // sequence in it.
  QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = decode(bytes);
  if (decode.hasError()) return std::nullopt;

  std::vector<ColumnSpec> columns;
  // hasField starts true so the first [column] is accepted; afterwards each [column] and the end
  // line require the column before to have had a field line.
  bool header = false, ended = false, hasField = true;
  for (QString line : text.split(u'\n')) {
    // Lines split on \n with a trailing \r dropped, so files with either line ending read the
    // same; blank lines are skipped anywhere.
    if (line.endsWith(u'\r')) line.chop(1);
    if (line.isEmpty()) continue;
    if (ended) return std::nullopt;  // nothing may follow the end line
    if (!header) {
      if (line != kHeader) return std::nullopt;
      header = true;
      continue;
    }
    if (line == QLatin1String("[column]")) {
      if (!hasField) return std::nullopt;
      // A new column starts as a user width, so a file without sizing lines keeps its saved
      // widths.
      columns.emplace_back().userWidth = true;
      hasField = false;
      continue;
    }
    if (line.startsWith(QLatin1String("end "))) {
      bool ok = false;
      const int n = line.mid(4).toInt(&ok);
      // The count must match: "end 2" after three columns is refused.
      if (!ok || n != int(columns.size()) || !hasField) return std::nullopt;
      ended = true;
      continue;
    }
    const qsizetype eq = line.indexOf(u'=');
    // A line with no '=' or an empty key, or any setting before the first [column], is refused.
    // Only the first '=' splits, so values may hold more.
    if (eq <= 0 || columns.empty()) return std::nullopt;
    const auto value = unescaped(line.mid(eq + 1));
    if (!value || !apply(columns.back(), line.left(eq), *value, hasField)) return std::nullopt;
  }
  // A file with no end line or no columns gives no layout.
  if (!ended || columns.empty()) return std::nullopt;
  return columns;
}

bool layoutFitsFields(const std::vector<ColumnSpec>& columns, const QStringList& fields) {
  bool anyVisible = false;
  for (const ColumnSpec& c : columns) {
    // An empty list fits no field list, since no column in it is visible.
    if (!fields.contains(c.field, Qt::CaseInsensitive)) return false;
    anyVisible = anyVisible || c.visible;
  }
  return anyVisible;
}

bool writeLayoutFile(const QString& path, const std::vector<ColumnSpec>& columns) {
  // QSaveFile writes to a temporary file and replaces the target only on commit; a short write
  // cancels, so the old file stays.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  const QByteArray text = layoutText(columns);
  if (file.write(text) != text.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

std::optional<std::vector<ColumnSpec>> readLayoutFile(const QString& path) {
  QFile file(path);
  // The size is checked before reading, so a file over 1 MiB is never loaded.
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes) return std::nullopt;
  return parseLayout(file.readAll());
}

}  // namespace grid
