#include "core/fieldrules.h"

#include <QHash>
#include <QRegularExpression>

#include "core/schema.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"

namespace fieldrules {
namespace {

QString key(const QString& table, const QString& column) {
  return table.toLower() + u'\x1f' + column.toLower();
}

// Lengths of the classic definitions: "name varchar(20)" (also text(n), char(n)).
QHash<QString, int> schemaLengths() {
  static const QRegularExpression sized(
      QStringLiteral(R"((?:^|,)\s*(\S+)\s+(?:varchar|nvarchar|char|text)\s*\(\s*(\d+)\s*\))"),
      QRegularExpression::CaseInsensitiveOption);
  QHash<QString, int> lengths;
  for (const schema::Table& t : schema::tables()) {
    const QString sql = t.createSql;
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
    if (const int n = liveLength(conn, table, column); n > 0) return n;
  } catch (const db::Error&) {
    // No file to ask (not prepared yet, or held elsewhere): the schema's limit stands.
  }
  return maxLength(table, column);
}

QString tooLongMessage(const QString& field, int limit) {
  return field + QStringLiteral("不能超过%1个字符").arg(limit);
}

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
  static const QRegularExpression plain(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)$)"));
  if (!plain.match(t).hasMatch()) return std::nullopt;
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok) return std::nullopt;
  return v;
}

QString numberMessage(const QString& field) { return field + QStringLiteral("输入有误,应为数字！"); }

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

bool sameWord(const QString& name, const QString& word) {
  return name.trimmed().compare(word, Qt::CaseInsensitive) == 0;
}

}  // namespace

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

QString nameError(NameKind kind, const QString& field, const QString& text) {
  if (QString m = invisibleCharacterError(field, text); !m.isEmpty()) return m;
  switch (kind) {
    case NameKind::Warehouse:
      return reservedWarehouseNameError(field, text);
    case NameKind::UserId:
      return reservedUserIdError(field, text);
    case NameKind::Plain:
      break;
  }
  return {};
}

}  // namespace fieldrules
