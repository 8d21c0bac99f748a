/*
 * Answers the field checks that run before a write: text-length limits, typed numbers and names. A
 * length limit is taken first from the CHECK clause in the open file's table definition in
 * sqlite_master; when that gives nothing or fails, it comes from the schema's create statements,
 * parsed once into a hash keyed by lower-cased table and column. Numbers are folded to half-width,
 * matched against a plain decimal pattern, then bounded by magnitude and decimal count. Names are
 * screened for invisible characters, then compared in their shown form against reserved words.
 */
#include "core/fieldrules.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <cmath>

#include "core/schema.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/decimal.h"

namespace fieldrules {
namespace {

// Lower-casing both parts makes look-ups ignore case; the U+001F separator keeps pairs apart, so
// table "ab" with column "c" and table "a" with "bc" give different keys.
QString key(const QString& table, const QString& column) {
  return table.toLower() + u'\x1f' + column.toLower();
}

// Lengths of the classic definitions: "name varchar(20)" (also text(n), char(n)).
QHash<QString, int> schemaLengths() {
  // Captures the column name (the blank-free run after the start or a comma) and the digits of a
  // varchar, nvarchar, char or text size: "name varchar(20)" stores 20 under name.
  static const QRegularExpression sized(
      QStringLiteral(R"((?:^|,)\s*(\S+)\s+(?:varchar|nvarchar|char|text)\s*\(\s*(\d+)\s*\))"),
      QRegularExpression::CaseInsensitiveOption);
  QHash<QString, int> lengths;
  for (const schema::Table& t : schema::tables()) {
    const QString sql = t.createSql;
    // Starting after the first "(" puts the first column at the start of the text, where ^ in the
    // pattern matches it; later columns follow a comma.
    const QString columns = sql.mid(sql.indexOf(u'(') + 1);
    for (auto it = sized.globalMatch(columns); it.hasNext();) {
      const auto m = it.next();
      lengths.insert(key(t.name, m.captured(1)), m.captured(2).toInt());
    }
  }
  return lengths;
}

// The limit as the storage layer wrote it into the live table definition:
// "name" TEXT COLLATE NOCASE CHECK(length("name") <= n).
int liveLength(db::Connection& conn, const QString& table, const QString& column) {
  const QString sql =
      conn.scalar(QStringLiteral(
                      "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                  {table})
          .toString();
  if (sql.isEmpty()) return 0;
  // The column is written as the definition quotes it, inner quotes doubled, then escaped for the
  // pattern: a"b becomes "a""b".
  const QString quotedColumn =
      QRegularExpression::escape(u'"' + QString(column).replace(u'"', QStringLiteral("\"\"")) + u'"');
  const QRegularExpression check(
      QStringLiteral(R"(CHECK\s*\(\s*length\s*\(\s*%1\s*\)\s*<=\s*(\d+)\s*\))").arg(quotedColumn),
      QRegularExpression::CaseInsensitiveOption);
  const auto m = check.match(sql);
  return m.hasMatch() ? m.captured(1).toInt() : 0;
}

}  // namespace

int maxLength(const QString& table, const QString& column) {
  static const QHash<QString, int> lengths = schemaLengths();
  return lengths.value(key(table, column), 0);
}

int maxLength(db::Connection& conn, const QString& table, const QString& column) {
  try {
    // A positive live limit wins; 0 means the definition has no CHECK for the column, so the
    // schema's limit is used.
    if (const int n = liveLength(conn, table, column); n > 0) return n;
  } catch (const db::Error&) {
    // No file to ask (not prepared yet, held elsewhere, damaged): the schema's limit
    // stands, and the column's own check still refuses a longer value at the write.
  }
  return maxLength(table, column);
}

QString tooLongMessage(const QString& field, int limit) {
  return field + QStringLiteral("不能超过%1个字符").arg(limit);
}

// Counts code points, so an emoji is two UTF-16 units but one character here; a limit of 0 or
// below is never exceeded.
bool exceedsLength(const QString& text, int limit) { return limit > 0 && text.toUcs4().size() > limit; }

QString lengthError(db::Connection& conn, const QString& table, const QString& column, const QString& field,
                    const QString& text) {
  const int limit = maxLength(conn, table, column);
  if (exceedsLength(text, limit)) return tooLongMessage(field, limit);
  return {};
}

QString firstLengthError(db::Connection& conn, const QString& table, const QList<TextField>& fields) {
  for (const TextField& f : fields)
    if (QString m = lengthError(conn, table, f.column, f.label, f.text); !m.isEmpty()) return m;
  return {};
}

QString halfWidthNumberText(const QString& text) {
  QString t = text.trimmed();
  for (QChar& c : t) {
    if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19)  // ０-９
      c = QChar(u'0' + (c.unicode() - 0xFF10));
    else if (c == QChar(0x3002) || c == QChar(0xFF0E))  // 。．
      c = u'.';
    else if (c == QChar(0xFF0D))  // －
      c = u'-';
    else if (c == QChar(0xFF0B))  // ＋
      c = u'+';
  }
  return t;
}

std::optional<double> number(const QString& text) {
  const QString t = halfWidthNumberText(text);
  // Digits with an optional point and fraction, or a point followed by digits: "12." and ".5"
  // match, while "1e5", "." and "1.2.3" do not.
  static const QRegularExpression plain(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)$)"));
  if (!plain.match(t).hasMatch()) return std::nullopt;
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok) return std::nullopt;
  return v;
}

QString numberMessage(const QString& field) { return field + QStringLiteral("输入有误,应为数字！"); }

QString decimalsMessage(const QString& field) {
  return field + QStringLiteral("最多只能有%1位小数！").arg(kDecimals);
}

QString tooLargeMessage(const QString& field) {
  return field + QStringLiteral("的数值太大，绝对值应小于10000000000！");
}

namespace {

// Digits after the point that are not trailing zeros, in a plain decimal text.
int significantDecimals(const QString& plain) {
  // For "0.10000" the point is at 1 and the trailing zeros are dropped back to index 3, so 1
  // decimal counts; a text with no point gives 0.
  const qsizetype point = plain.indexOf(u'.');
  if (point < 0) return 0;
  qsizetype end = plain.size();
  while (end > point + 1 && plain[end - 1] == u'0') --end;
  return int(end - point - 1);
}

QString boundsError(const QString& field, double value, int decimals) {
  // Checked in this order: non-finite, then magnitude, then decimals. The bound is exclusive, so
  // 10000000000 is too large and 9999999999.9999 passes.
  if (!std::isfinite(value)) return numberMessage(field);
  if (std::fabs(value) >= kLargestNumber) return tooLargeMessage(field);
  if (decimals > kDecimals) return decimalsMessage(field);
  return {};
}

}  // namespace

CheckedNumber checkedNumber(const QString& field, const QString& text) {
  const std::optional<double> v = number(text);
  if (!v) return {std::nullopt, numberMessage(field)};
  // Decimals are counted on the typed text, folded again so a full-width point is found: "0.12345"
  // counts 5 and is refused.
  if (QString e = boundsError(field, *v, significantDecimals(halfWidthNumberText(text))); !e.isEmpty())
    return {std::nullopt, e};
  return {v, {}};
}

QString numberValueError(const QString& field, double value) {
  if (!std::isfinite(value)) return numberMessage(field);
  // A value has no typed text, so its decimals are counted on decimal::shortest's text of it.
  return boundsError(field, value, significantDecimals(decimal::shortest(value)));
}

bool hasInvisibleCharacter(const QString& text) {
  for (const uint c : text.toUcs4()) {
    switch (QChar::category(char32_t(c))) {
      case QChar::Other_Control:
      case QChar::Other_Format:
      case QChar::Other_Surrogate:
      case QChar::Other_NotAssigned:
      case QChar::Separator_Line:
      case QChar::Separator_Paragraph:
        return true;
      default:
        break;
    }
    // Letters of no width that some fonts draw as nothing (Hangul fillers, the Braille blank).
    if (c == 0x115F || c == 0x1160 || c == 0x3164 || c == 0xFFA0 || c == 0x2800) return true;
  }
  return false;
}

QString invisibleCharacterError(const QString& field, const QString& text) {
  if (!hasInvisibleCharacter(text)) return {};
  return field + QStringLiteral("不能含有看不见的字符或格式控制字符");
}

namespace {

// Characters that draw nothing of their own beside a visible one.
bool drawsNothing(char32_t c) {
  switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:  // combining marks, variation selectors, the grapheme joiner
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
    case QChar::Other_Control:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
      return true;
    default:
      return c == 0x115F || c == 0x1160 || c == 0x3164 || c == 0xFFA0 || c == 0x2800;
  }
}

bool sameWord(const QString& name, const QString& word) { return shownForm(name) == shownForm(word); }

}  // namespace

QString shownForm(const QString& name) {
  QList<uint> kept;
  // NFKC runs first so full-width letters become plain ones before the filter, and case folding
  // comes last: "ＳＵＰＥＲ" becomes "super".
  for (const uint c : name.normalized(QString::NormalizationForm_KC).toUcs4())
    if (!drawsNothing(char32_t(c))) kept.append(c);
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(kept.constData()), kept.size()).toCaseFolded();
}

QString reservedWarehouseNameError(const QString& field, const QString& name) {
  for (const QString& word : {QStringLiteral("所有仓库"), QStringLiteral("总仓库")})
    if (sameWord(name, word)) return field + QStringLiteral("不能为") + word;
  return {};
}

QString reservedUserIdError(const QString& field, const QString& id) {
  const QString word = QStringLiteral("超级用户");
  if (sameWord(id, word)) return field + QStringLiteral("不能为") + word;
  return {};
}

QString namedWarehouseError(const QString& field, const QString& name) {
  const QString main = QStringLiteral("总仓库");
  if (name.trimmed() == main) return {};
  if (sameWord(name, main)) return field + QStringLiteral("\"") + name + QStringLiteral("\"与总仓库难以区分");
  return reservedWarehouseNameError(field, name);
}

QString nameError(NameKind kind, const QString& field, const QString& text) {
  // Every kind, Plain included, is screened for invisible characters before any reserved word.
  if (QString m = invisibleCharacterError(field, text); !m.isEmpty()) return m;
  switch (kind) {
    case NameKind::Warehouse:
      return reservedWarehouseNameError(field, text);
    case NameKind::NamedWarehouse:
      return namedWarehouseError(field, text);
    case NameKind::UserId:
      return reservedUserIdError(field, text);
    case NameKind::Plain:
      break;
  }
  return {};
}

}  // namespace fieldrules
