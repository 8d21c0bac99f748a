/*
 * Translates classic column types such as counter, varchar(n), memo, bit and datetime into SQLite
 * column definitions, and runs classic CREATE TABLE, ADD COLUMN and ALTER COLUMN statements
 * through them. runClassicDdl matches the statement with regular expressions, splits the column
 * list with splitTopLevel and splitName, and builds each column with columnDefinition; when it
 * returns false, nothing has run. Retyping a column reads the table's stored SQL from
 * sqlite_master and, unless the column already fits, rebuildWithType copies the table into a new
 * one inside a transaction. registerFunctions adds round, format and str to a connection.
 */
#include "platform/db/storage_rules.h"

#include <sqlite3.h>

#include <QRegularExpression>
#include <cmath>

#include "platform/db/connection.h"
#include "platform/decimal.h"

namespace db {
namespace {

// Declared here because bareName and quoted, defined before it, call it.
std::pair<QString, QString> splitName(const QString& def);

// Only the name part, with brackets or quotes removed, so "[My Col] INT" gives My Col.
QString bareName(const QString& name) { return splitName(name).first; }

QString quoted(const QString& name) {
  // The name is always wrapped in double quotes, with inner double quotes doubled: [a"b] becomes
  // "a""b".
  return u'"' + bareName(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Splits at commas that are not inside parentheses or quotes.
QStringList splitTopLevel(const QString& s) {
  // For example, "id INT, price DECIMAL(10,2), name VARCHAR(20)" gives three parts, because the
  // comma inside the parentheses is at depth 1.
  QStringList parts;
  int depth = 0;
  QChar quote;
  QString cur;
  for (QChar c : s) {
    // Inside a quote only the matching closing character counts, so commas and parentheses there
    // stay text; '[' opens a quote that ends at ']'.
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == u'\'' || c == u'"' || c == u'`') {
      quote = c;
    } else if (c == u'[') {
      quote = u']';
    } else if (c == u'(') {
      ++depth;
    } else if (c == u')') {
      --depth;
    } else if (c == u',' && depth == 0) {
      parts << cur.trimmed();
      cur.clear();
      // The separating comma is dropped rather than starting the next part.
      continue;
    }
    cur += c;
  }
  // A trailing blank part, after a final comma or from empty input, is dropped; an empty part
  // between two commas is kept.
  if (!cur.trimmed().isEmpty()) parts << cur.trimmed();
  return parts;
}

// The leading name of a column definition (bare, [bracketed] or "quoted") and the rest.
std::pair<QString, QString> splitName(const QString& def) {
  const QString d = def.trimmed();
  // A blank definition gives two empty strings.
  if (d.isEmpty()) return {};
  int end = 0;
  if (d[0] == u'[') {
    // An unclosed bracket makes indexOf return -1, so end becomes 0.
    end = d.indexOf(u']') + 1;
  } else if (d[0] == u'"' || d[0] == u'`') {
    end = 1;
    // A quoted name ends at the first lone quote character; a doubled quote belongs to the name
    // and is stepped over as a pair.
    while (end < d.size()) {
      if (d[end] == d[0]) {
        if (end + 1 < d.size() && d[end + 1] == d[0]) {
          end += 2;
          continue;
        }
        ++end;
        break;
      }
      ++end;
    }
  } else {
    while (end < d.size() && !d[end].isSpace() && d[end] != u'(') ++end;
  }
  // An end of 0, from an unclosed bracket or text starting with '(', makes the whole text the
  // name.
  if (end <= 0) end = int(d.size());
  QString name = d.left(end);
  // Enclosing brackets or quotes are stripped, and inside quotes a doubled quote becomes one, so
  // "a""b" INT gives name a"b and rest INT.
  if (name.size() >= 2 &&
      ((name.startsWith(u'[') && name.endsWith(u']')) || (name.startsWith(u'"') && name.endsWith(u'"')) ||
       (name.startsWith(u'`') && name.endsWith(u'`')))) {
    const QChar q = name[0];
    name = name.mid(1, name.size() - 2);
    if (q != u'[') name.replace(QString(2, q), QString(q));
  }
  return {name, d.mid(end).trimmed()};
}

// Words and blanks of a definition compared without regard to case or spacing.
QString normalisedDefinition(const QString& def) {
  const auto [name, rest] = splitName(def);
  // '"Qty"  integer   not null' and 'qty INTEGER NOT NULL' both give 'qty INTEGER NOT NULL'.
  return name.toLower() + u' ' + rest.simplified().toUpper();
}

// SQLite's type affinity of a declared type.
char affinityOf(const QString& declared) {
  // Tests run in SQLite's order, so BIGINT gives 'I', VARCHAR 'T', DECIMAL 'N', and an empty type
  // counts as blob ('B').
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

// Rebuilds a table with one column defined anew, keeping its rows, rowids, the other
// columns' definitions, its indexes and triggers, and its counter's next value.
void rebuildWithType(Connection& conn, const QString& table, const QString& column, const QString& newDef) {
  const QString sql =
      conn.scalar(
              QStringLiteral("SELECT sql FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"),
              {table})
          .toString();
  // Both lookups ignore case; storedName is the spelling kept in sqlite_master and is used for
  // every later statement.
  const QString storedName =
      conn.scalar(
              QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"),
              {table})
          .toString();
  // The definitions lie between the first '(' and the last ')'; table constraints become parts as
  // well and are copied unchanged.
  const int open = sql.indexOf(u'(');
  const int close = sql.lastIndexOf(u')');
  if (open < 0 || close < open) throw Error(QStringLiteral("无法修改列类型: ") + table);
  QStringList defs = splitTopLevel(sql.mid(open + 1, close - open - 1));
  bool found = false;
  for (QString& def : defs) {
    // The whole matching definition is replaced, so its old constraints go with it unless newDef
    // repeats them.
    if (splitName(def).first.compare(column, Qt::CaseInsensitive) == 0) {
      def = newDef;
      found = true;
      break;
    }
  }
  if (!found) throw Error(QStringLiteral("no such column: ") + column);

  // Read before the drop, since dropping a table removes its indexes and triggers from
  // sqlite_master.
  QStringList extras;  // indexes and triggers, made again after the swap
  {
    Statement st(
        conn,
        QStringLiteral("SELECT sql FROM sqlite_master WHERE tbl_name=? AND type IN ('index','trigger') "
                       "AND sql IS NOT NULL ORDER BY type, rowid"),
        {storedName});
    while (st.step())
      extras << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.handle(), 0)));
  }
  // sqlite_sequence exists only once some table uses AUTOINCREMENT, so it is looked for before it
  // is queried.
  const bool hasSequence =
      conn.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name='sqlite_sequence'")).toInt() >
      0;
  // Stays invalid when the table has no counter row; nothing is written back then.
  const QVariant sequence =
      hasSequence ? conn.scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name=?"), {storedName})
                  : QVariant();

  const QString tmp = storedName + QStringLiteral("__retype");
  // The copy, drop, rename and recreation all run inside this transaction, committed at the end.
  Transaction tx(conn);
  conn.executeNative(
      QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(tmp), defs.join(QStringLiteral(", "))));
  // Rowids are carried over, through the column that names them when there is one.
  QStringList cols;
  int keys = 0;
  bool integerKey = false;
  // Columns are copied by name, so the new definition's affinity applies to each value as it is
  // inserted.
  for (const ColumnInfo& c : conn.columns(storedName)) {
    cols << quoted(c.name);
    if (c.primaryKey) {
      ++keys;
      integerKey = c.declaredType.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
    }
  }
  // A single INTEGER key is the rowid alias and carries the rowids itself; otherwise rowid is
  // copied explicitly, as in rowid, "id", "name".
  if (keys != 1 || !integerKey) cols.prepend(QStringLiteral("rowid"));
  // The arguments fill %1 with the temporary table, %2 with the old one and %3, used twice, with
  // the column list.
  conn.executeNative(QStringLiteral("INSERT INTO %1 (%3) SELECT %3 FROM %2")
                         .arg(quoted(tmp), quoted(storedName), cols.join(QStringLiteral(", "))));
  conn.executeNative(QStringLiteral("DROP TABLE %1").arg(quoted(storedName)));
  // Views over the table name it while it is briefly missing; the legacy rename leaves
  // them alone instead of refusing.
  const int legacy = conn.scalar(QStringLiteral("PRAGMA legacy_alter_table")).toInt();
  conn.executeNative(QStringLiteral("PRAGMA legacy_alter_table=ON"));
  try {
    // The old setting is also restored on failure before rethrowing, so the connection does not
    // keep legacy renaming.
    conn.executeNative(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoted(tmp), quoted(storedName)));
  } catch (...) {
    conn.executeNative(QStringLiteral("PRAGMA legacy_alter_table=%1").arg(legacy));
    throw;
  }
  conn.executeNative(QStringLiteral("PRAGMA legacy_alter_table=%1").arg(legacy));
  // The saved SQL names the table by its stored name, which exists again after the rename.
  for (const QString& e : extras) conn.executeNative(e);
  if (sequence.isValid()) {
    // Delete then insert, so the next AUTOINCREMENT value continues from where it stood before the
    // rebuild.
    conn.executeNative(QStringLiteral("DELETE FROM sqlite_sequence WHERE name=?"), {storedName});
    conn.executeNative(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"),
                       {storedName, sequence});
  }
  tx.commit();
}

void roundFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // NULL gives NULL; with one argument the places default to 0, and decimal::roundHalfEven does
  // the rounding.
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  const double x = sqlite3_value_double(argv[0]);
  const int places = argc > 1 ? sqlite3_value_int(argv[1]) : 0;
  sqlite3_result_double(ctx, decimal::roundHalfEven(x, places));
}

void formatFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  double x = sqlite3_value_double(argv[0]);
  const QString fmt = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[1])));
  // Any '%' in the format scales by 100 and appends '%'. Decimals count the '0' or '#' characters
  // right after the first '.', so 0.1234 with "###0.00%" gives 12.34 and "12.34%".
  const bool percent = fmt.contains(u'%');
  if (percent) x *= 100;
  const int point = fmt.indexOf(u'.');
  int decimals = 0;
  if (point >= 0)
    for (int i = point + 1; i < fmt.size() && (fmt[i] == u'0' || fmt[i] == u'#'); ++i) ++decimals;
  // The display format rounds halves away from zero, unlike round().
  const double r = decimal::roundHalfAway(x, decimals);
  // Only the decimal count and the percent sign are taken from the format; the output is plain
  // fixed-point text.
  QString out = QString::number(r, 'f', decimals);
  // A negative zero would print as "-0.00"; since -0.0 == 0, the sign is dropped.
  if (out.startsWith(u'-') && r == 0) out.remove(0, 1);
  if (percent) out += u'%';
  const QByteArray b = out.toUtf8();
  // SQLITE_TRANSIENT makes SQLite copy the bytes, as b is freed on return.
  sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// The classic STR(): a number as text, with a leading blank where a sign would stand.
void strFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  const double x = sqlite3_value_double(argv[0]);
  // decimal::shortest gives the text; a blank is put in front unless it starts with '-'.
  QString out = decimal::shortest(x);
  if (!out.startsWith(u'-')) out.prepend(u' ');
  const QByteArray b = out.toUtf8();
  sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

}  // namespace

QString columnDefinition(const QString& name, const QString& classicType, bool primaryKey) {
  const QString q = quoted(name);
  // The classic type, then whatever constraints follow it (NOT NULL, DEFAULT ...), kept as
  // written after the translated definition.
  static const QRegularExpression typeAndRest(
      QStringLiteral(R"(^\s*((?:varchar|text|char|nvarchar)\s*\(\s*\d+\s*\)|[a-z]+)\s*(.*?)\s*$)"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression sized(
      QStringLiteral(R"(^(?:varchar|text|char|nvarchar)\s*\(\s*(\d+)\s*\)$)"));
  static const QRegularExpression pkWords(QStringLiteral(R"((^|\s)primary\s+key(\s|$))"),
                                          QRegularExpression::CaseInsensitiveOption);
  const auto parts = typeAndRest.match(classicType);
  if (!parts.hasMatch()) throw Error(QStringLiteral("unknown column type: ") + classicType);
  // Lowered so that the case-sensitive sized pattern and the word comparisons below match.
  const QString t = parts.captured(1).toLower();
  QString rest = parts.captured(2);
  // PRIMARY KEY written among the constraints is taken out and added back after the type, so it
  // does not appear twice.
  if (rest.contains(pkWords)) {
    primaryKey = true;
    rest.remove(pkWords);
    rest = rest.simplified();
  }
  QString def;
  if (t == QLatin1String("counter") || t == QLatin1String("autoincrement")) {
    def = q + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    // The counter definition already says PRIMARY KEY, so the flag is cleared to keep it from
    // being added again.
    primaryKey = false;
  } else if (const auto m = sized.match(t); m.hasMatch()) {
    // varchar(50) on name gives "name" TEXT COLLATE NOCASE CHECK(length("name") <= 50); the CHECK
    // is what enforces the size.
    def = q + QStringLiteral(" TEXT COLLATE NOCASE CHECK(length(%1) <= %2)").arg(q, m.captured(1));
  } else if (t == QLatin1String("varchar") || t == QLatin1String("char") || t == QLatin1String("nvarchar")) {
    def = q + QStringLiteral(" TEXT COLLATE NOCASE CHECK(length(%1) <= 255)").arg(q);
  } else if (t == QLatin1String("memo") || t == QLatin1String("text") || t == QLatin1String("longtext")) {
    def = q + QStringLiteral(" TEXT COLLATE NOCASE");
  } else if (t == QLatin1String("float") || t == QLatin1String("double") || t == QLatin1String("real") ||
             t == QLatin1String("single") || t == QLatin1String("currency") || t == QLatin1String("money")) {
    def = q + QStringLiteral(" REAL");
  } else if (t == QLatin1String("bit") || t == QLatin1String("yesno") || t == QLatin1String("logical")) {
    // "INTEGER BIT" is the declared type that isBooleanDeclaredType recognises; the CHECK limits
    // values to 0 and 1.
    def = q + QStringLiteral(" INTEGER BIT NOT NULL DEFAULT 0 CHECK(%1 IN (0, 1))").arg(q);
  } else if (t == QLatin1String("datetime") || t == QLatin1String("date")) {
    // "TEXT DATETIME" marks dates for isDateDeclaredType, and since it contains TEXT its affinity
    // is text.
    def = q + QStringLiteral(" TEXT DATETIME");
  } else if (t == QLatin1String("int") || t == QLatin1String("integer") || t == QLatin1String("long") ||
             t == QLatin1String("smallint") || t == QLatin1String("byte")) {
    def = q + QStringLiteral(" INTEGER");
  } else {
    throw Error(QStringLiteral("unknown column type: ") + classicType);
  }
  // The order is type, then PRIMARY KEY, then the remaining constraints, so ("id", "int primary
  // key") gives "id" INTEGER PRIMARY KEY.
  if (primaryKey) def += QStringLiteral(" PRIMARY KEY");
  if (!rest.isEmpty()) def += u' ' + rest;
  return def;
}

bool isBooleanDeclaredType(const QString& declaredType) {
  // Only an exact match counts, with case ignored.
  return declaredType.compare(QLatin1String("INTEGER BIT"), Qt::CaseInsensitive) == 0;
}

bool isDateDeclaredType(const QString& declaredType) {
  return declaredType.compare(QLatin1String("TEXT DATETIME"), Qt::CaseInsensitive) == 0;
}

QString normaliseSql(const QString& sql) {
  static const QRegularExpression deleteStar(QStringLiteral(R"(^\s*delete\s+\*\s+from\s)"),
                                             QRegularExpression::CaseInsensitiveOption);
  // Only a leading "delete * from" is rewritten, so "delete * from t where x" becomes "DELETE FROM
  // t where x"; any other text comes back unchanged.
  if (const auto m = deleteStar.match(sql); m.hasMatch())
    return QStringLiteral("DELETE FROM ") + sql.mid(m.capturedEnd());
  return sql;
}

bool runClassicDdl(Connection& conn, const QString& sql) {
  static const QRegularExpression create(
      QStringLiteral(R"(^\s*create\s+table\s+(\[[^\]]+\]|"[^"]+"|[^\s(]+)\s*\((.*)\)\s*;?\s*$)"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression addColumn(
      QStringLiteral(R"(^\s*alter\s+table\s+(\[[^\]]+\]|"[^"]+"|\S+)\s+add\s+(?:column\s+)?(.+?)\s*;?\s*$)"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression alterColumn(
      QStringLiteral(
          R"(^\s*alter\s+table\s+(\[[^\]]+\]|"[^"]+"|\S+)\s+alter\s+(?:column\s+)?(.+?)\s*;?\s*$)"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);

  if (const auto m = create.match(sql); m.hasMatch()) {
    // Only a definition whose every column is in the classic form is translated;
    // anything else runs as written.
    QStringList defs;
    for (const QString& col : splitTopLevel(m.captured(2))) {
      const auto [name, type] = splitName(col);
      // A part without a type, or a table constraint such as PRIMARY KEY(a) whose "KEY" is no
      // classic type, makes the whole statement fall back.
      if (name.isEmpty() || type.isEmpty()) return false;
      try {
        defs << columnDefinition(name, type);
      } catch (const Error&) {
        return false;
      }
    }
    conn.executeNative(
        QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(m.captured(1)), defs.join(QStringLiteral(", "))));
    return true;
  }
  // The COLUMN keyword is optional, so "alter table t add qty int" matches.
  if (const auto m = addColumn.match(sql); m.hasMatch()) {
    const auto [name, type] = splitName(m.captured(2));
    if (name.isEmpty() || type.isEmpty()) return false;
    QString def;
    try {
      def = columnDefinition(name, type);
    } catch (const Error&) {
      return false;
    }
    conn.executeNative(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoted(m.captured(1)), def));
    return true;
  }
  if (const auto m = alterColumn.match(sql); m.hasMatch()) {
    const QString table = bareName(m.captured(1));
    const auto [column, type] = splitName(m.captured(2));
    if (column.isEmpty() || type.isEmpty()) return false;
    QString wanted;
    try {
      wanted = columnDefinition(column, type);
    } catch (const Error&) {
      return false;
    }
    const QString tableSql =
        conn.scalar(
                QStringLiteral("SELECT sql FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"),
                {table})
            .toString();
    if (tableSql.isEmpty()) throw Error(QStringLiteral("no such table: ") + table);
    const int open = tableSql.indexOf(u'(');
    const int close = tableSql.lastIndexOf(u')');
    // Each definition is compared by its name with case ignored; the first match decides.
    for (const QString& def : splitTopLevel(tableSql.mid(open + 1, close - open - 1))) {
      if (splitName(def).first.compare(column, Qt::CaseInsensitive) != 0) continue;
      // A column already defined the requested way is left alone, and so is a number
      // column asked to hold the same kind of number: this runs at every start and must
      // cost nothing however many rows the table holds.
      if (normalisedDefinition(def) == normalisedDefinition(wanted)) return true;
      const QString wantedType = splitName(wanted).second.toUpper();
      const QString currentType = splitName(def).second;
      // For example, a REAL column asked to become double has affinity 'R' on both sides and is
      // kept, while an INTEGER column asked to become float is rebuilt. A bit column is never
      // treated as a plain number.
      if ((wantedType == QLatin1String("REAL") || wantedType == QLatin1String("INTEGER")) &&
          !currentType.contains(QLatin1String("BIT"), Qt::CaseInsensitive) &&
          affinityOf(currentType.section(u' ', 0, 0)) == affinityOf(wantedType))
        return true;
      rebuildWithType(conn, table, column, wanted);
      return true;
    }
    // Reached when the table exists but none of its definitions names the column.
    throw Error(QStringLiteral("no such column: ") + column);
  }
  return false;
}

void registerFunctions(sqlite3* handle) {
  // SQLITE_DETERMINISTIC declares that results depend only on the arguments, which lets SQLite use
  // these functions in indexes and CHECK constraints.
  const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  // Registered under the name round, it takes the place of SQLite's built-in round on this
  // connection; both arities share one callback, which reads argc.
  sqlite3_create_function(handle, "round", 1, flags, nullptr, roundFunction, nullptr, nullptr);
  sqlite3_create_function(handle, "round", 2, flags, nullptr, roundFunction, nullptr, nullptr);
  sqlite3_create_function(handle, "format", 2, flags, nullptr, formatFunction, nullptr, nullptr);
  sqlite3_create_function(handle, "str", 1, flags, nullptr, strFunction, nullptr, nullptr);
}

}  // namespace db
