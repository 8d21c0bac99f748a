#include "platform/db/storage_rules.h"

#include "platform/db/connection.h"
#include "platform/decimal.h"

#include <QRegularExpression>
#include <sqlite3.h>

#include <cmath>

namespace db {
namespace {

QString quoted(const QString& name) {
  QString n = name;
  if (n.startsWith(u'[') && n.endsWith(u']')) n = n.mid(1, n.size() - 2);
  if (n.startsWith(u'"') && n.endsWith(u'"')) n = n.mid(1, n.size() - 2);
  return u'"' + QString(n).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString bareName(const QString& name) {
  QString n = name;
  if ((n.startsWith(u'[') && n.endsWith(u']')) || (n.startsWith(u'"') && n.endsWith(u'"')))
    n = n.mid(1, n.size() - 2);
  return n;
}

// Splits at commas that are not inside parentheses.
QStringList splitTopLevel(const QString& s) {
  QStringList parts;
  int depth = 0;
  QString cur;
  for (QChar c : s) {
    if (c == u'(') ++depth;
    if (c == u')') --depth;
    if (c == u',' && depth == 0) {
      parts << cur.trimmed();
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.trimmed().isEmpty()) parts << cur.trimmed();
  return parts;
}

// SQLite's type affinity of a declared type.
char affinityOf(const QString& declared) {
  const QString t = declared.toUpper();
  if (t.contains(QLatin1String("INT"))) return 'I';
  if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) ||
      t.contains(QLatin1String("TEXT")))
    return 'T';
  if (t.contains(QLatin1String("BLOB")) || t.isEmpty()) return 'B';
  if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) ||
      t.contains(QLatin1String("DOUB")))
    return 'R';
  return 'N';
}

QString sqliteType(const QString& classic) {
  return columnDefinition(QStringLiteral("x"), classic).section(u' ', 1, 1);
}

void rebuildWithType(Connection& conn, const QString& table, const QString& column,
                     const QString& classicType) {
  const QString sql =
      conn.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"),
                  {table})
          .toString();
  // Column definitions look like: "name" TYPE [COLLATE ...] [CHECK(...)] ...
  const int open = sql.indexOf(u'(');
  const int close = sql.lastIndexOf(u')');
  if (open < 0 || close < open) throw Error(QStringLiteral("无法修改列类型: ") + table);
  QStringList defs = splitTopLevel(sql.mid(open + 1, close - open - 1));
  bool found = false;
  for (QString& def : defs) {
    const QString first = def.section(u' ', 0, 0);
    if (bareName(first).compare(column, Qt::CaseInsensitive) == 0) {
      def = columnDefinition(bareName(first), classicType);
      found = true;
    }
  }
  if (!found) throw Error(QStringLiteral("no such column: ") + column);
  const QString tmp = bareName(table) + QStringLiteral("__retype");
  Transaction tx(conn);
  conn.executeNative(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(tmp), defs.join(QStringLiteral(", "))));
  conn.executeNative(QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(quoted(tmp), quoted(table)));
  conn.executeNative(QStringLiteral("DROP TABLE %1").arg(quoted(table)));
  conn.executeNative(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoted(tmp), quoted(bareName(table))));
  tx.commit();
}

void roundFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  const double x = sqlite3_value_double(argv[0]);
  const int places = argc > 1 ? sqlite3_value_int(argv[1]) : 0;
  sqlite3_result_double(ctx, decimal::roundHalfEven(x, places));
}

void formatFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  double x = sqlite3_value_double(argv[0]);
  const QString fmt = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[1])));
  const bool percent = fmt.contains(u'%');
  if (percent) x *= 100;
  const int point = fmt.indexOf(u'.');
  int decimals = 0;
  if (point >= 0)
    for (int i = point + 1; i < fmt.size() && (fmt[i] == u'0' || fmt[i] == u'#'); ++i) ++decimals;
  const double r = decimal::roundHalfEven(x, decimals);
  QString out = QString::number(r, 'f', decimals);
  if (out.startsWith(u'-') && r == 0) out.remove(0, 1);
  if (percent) out += u'%';
  const QByteArray b = out.toUtf8();
  sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// The classic STR(): a number as text, with a leading blank where a sign would stand.
void strFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  const double x = sqlite3_value_double(argv[0]);
  QString out = decimal::shortest(x);
  if (!out.startsWith(u'-')) out.prepend(u' ');
  const QByteArray b = out.toUtf8();
  sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

}  // namespace

QString columnDefinition(const QString& name, const QString& classicType, bool primaryKey) {
  const QString q = quoted(name);
  const QString t = classicType.trimmed().toLower();
  static const QRegularExpression sized(QStringLiteral(R"(^(varchar|text|char|nvarchar)\s*\(\s*(\d+)\s*\)$)"));
  QString def;
  if (t == QLatin1String("counter") || t == QLatin1String("autoincrement"))
    return q + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
  if (const auto m = sized.match(t); m.hasMatch()) {
    def = q + QStringLiteral(" TEXT COLLATE NOCASE CHECK(length(%1) <= %2)").arg(q, m.captured(2));
  } else if (t == QLatin1String("memo") || t == QLatin1String("text") || t == QLatin1String("longtext")) {
    def = q + QStringLiteral(" TEXT COLLATE NOCASE");
  } else if (t == QLatin1String("float") || t == QLatin1String("double") || t == QLatin1String("real") ||
             t == QLatin1String("single") || t == QLatin1String("currency") || t == QLatin1String("money")) {
    def = q + QStringLiteral(" REAL");
  } else if (t == QLatin1String("bit") || t == QLatin1String("yesno") || t == QLatin1String("logical")) {
    def = q + QStringLiteral(" INTEGER BIT NOT NULL DEFAULT 0 CHECK(%1 IN (0, 1))").arg(q);
  } else if (t == QLatin1String("datetime") || t == QLatin1String("date")) {
    def = q + QStringLiteral(" TEXT DATETIME");
  } else if (t == QLatin1String("int") || t == QLatin1String("integer") || t == QLatin1String("long") ||
             t == QLatin1String("smallint") || t == QLatin1String("byte")) {
    def = q + QStringLiteral(" INTEGER");
  } else {
    throw Error(QStringLiteral("unknown column type: ") + classicType);
  }
  if (primaryKey) def += QStringLiteral(" PRIMARY KEY");
  return def;
}

bool isBooleanDeclaredType(const QString& declaredType) {
  return declaredType.compare(QLatin1String("INTEGER BIT"), Qt::CaseInsensitive) == 0;
}

bool isDateDeclaredType(const QString& declaredType) {
  return declaredType.compare(QLatin1String("TEXT DATETIME"), Qt::CaseInsensitive) == 0;
}

QString normaliseSql(const QString& sql) {
  static const QRegularExpression deleteStar(QStringLiteral(R"(^\s*delete\s+\*\s+from\s)"),
                                             QRegularExpression::CaseInsensitiveOption);
  if (const auto m = deleteStar.match(sql); m.hasMatch())
    return QStringLiteral("DELETE FROM ") + sql.mid(m.capturedEnd());
  return sql;
}

bool runClassicDdl(Connection& conn, const QString& sql) {
  static const QRegularExpression create(
      QStringLiteral(R"(^\s*create\s+table\s+(\[[^\]]+\]|"[^"]+"|[^\s(]+)\s*\((.*)\)\s*;?\s*$)"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression addColumn(
      QStringLiteral(R"(^\s*alter\s+table\s+(\S+)\s+add\s+(?:column\s+)?(\[[^\]]+\]|\S+)\s+(.+?)\s*;?\s*$)"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression alterColumn(
      QStringLiteral(R"(^\s*alter\s+table\s+(\S+)\s+alter\s+(?:column\s+)?(\[[^\]]+\]|\S+)\s+(.+?)\s*;?\s*$)"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression primaryKey(QStringLiteral(R"(\s+primary\s+key\s*$)"),
                                             QRegularExpression::CaseInsensitiveOption);

  if (const auto m = create.match(sql); m.hasMatch()) {
    const QStringList cols = splitTopLevel(m.captured(2));
    // Only definitions in the classic form are translated; anything else runs as written.
    QStringList defs;
    for (const QString& col : cols) {
      QString rest = col.trimmed();
      const bool pk = rest.contains(primaryKey);
      rest.remove(primaryKey);
      static const QRegularExpression nameType(QStringLiteral(R"(^(\[[^\]]+\]|"[^"]+"|\S+)\s+(.+)$)"));
      const auto nt = nameType.match(rest);
      if (!nt.hasMatch()) return false;
      try {
        defs << columnDefinition(nt.captured(1), nt.captured(2), pk);
      } catch (const Error&) {
        return false;
      }
    }
    conn.executeNative(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(m.captured(1)), defs.join(QStringLiteral(", "))));
    return true;
  }
  if (const auto m = addColumn.match(sql); m.hasMatch()) {
    QString def;
    try {
      def = columnDefinition(m.captured(2), m.captured(3));
    } catch (const Error&) {
      return false;
    }
    conn.executeNative(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoted(m.captured(1)), def));
    return true;
  }
  if (const auto m = alterColumn.match(sql); m.hasMatch()) {
    const QString table = bareName(m.captured(1));
    const QString column = bareName(m.captured(2));
    const QString wanted = sqliteType(m.captured(3));
    for (const ColumnInfo& c : conn.columns(table)) {
      if (c.name.compare(column, Qt::CaseInsensitive) != 0) continue;
      // A column that already stores values the requested way is left alone, so this
      // costs nothing however many rows the table holds.
      if (affinityOf(c.declaredType) == affinityOf(wanted)) return true;
      rebuildWithType(conn, table, column, m.captured(3));
      return true;
    }
    throw Error(QStringLiteral("no such column: ") + column);
  }
  return false;
}

void registerFunctions(sqlite3* handle) {
  const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  sqlite3_create_function(handle, "round", 1, flags, nullptr, roundFunction, nullptr, nullptr);
  sqlite3_create_function(handle, "round", 2, flags, nullptr, roundFunction, nullptr, nullptr);
  sqlite3_create_function(handle, "format", 2, flags, nullptr, formatFunction, nullptr, nullptr);
  sqlite3_create_function(handle, "str", 1, flags, nullptr, strFunction, nullptr, nullptr);
}

}  // namespace db
