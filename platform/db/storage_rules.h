#pragma once
// The storage rules: how the classic column types are kept in SQLite, and the SQL
// functions every connection gets. See docs/storage.md.

#include <QString>
#include <QStringList>

struct sqlite3;

namespace db {

class Connection;

// SQLite column definition for a column written with a classic type
// (counter, varchar(n), text(n), memo, FLOAT, double, bit, datetime, int, long ...).
QString columnDefinition(const QString& name, const QString& classicType, bool primaryKey = false);

// When `sql` is a table definition or column change in the classic form, runs its
// SQLite equivalent and returns true; otherwise returns false and runs nothing.
bool runClassicDdl(Connection& conn, const QString& sql);

// Small spelling differences that are safe to mend anywhere ("delete * from").
QString normaliseSql(const QString& sql);

// Declared-type markers: booleans and dates keep their meaning in the declared type.
bool isBooleanDeclaredType(const QString& declaredType);
bool isDateDeclaredType(const QString& declaredType);

// round(x,n) halves to even, format(x,"###0.00%"), str(x).
void registerFunctions(sqlite3* handle);

}  // namespace db
