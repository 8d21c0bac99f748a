/*
 * Builds SQL expression text for party names rather than running queries: Grouped appends a
 * letter-case-blind collation, and Shown yields the first non-NULL of the register's spelling, the
 * first stored line's spelling and the given expression.
 */
#include "stock/party_names.h"

namespace partynames {

namespace {

// Customers and suppliers are KhGHS rows of Peotype '1' and '2'; a clerk unknown to userinfo still
// counts as registered when the name equals '超级用户'.
QString registered(Kind kind, const QString& name) {
  switch (kind) {
    case Kind::Customer:
      return QStringLiteral(
                 "(SELECT Peocode FROM KhGHS WHERE Peotype='1' AND Peocode=%1 COLLATE NOCASE LIMIT 1)")
          .arg(name);
    case Kind::Supplier:
      return QStringLiteral(
                 "(SELECT Peocode FROM KhGHS WHERE Peotype='2' AND Peocode=%1 COLLATE NOCASE LIMIT 1)")
          .arg(name);
    case Kind::Clerk:
      return QStringLiteral(
                 "coalesce((SELECT userName FROM userinfo WHERE userName=%1 COLLATE NOCASE LIMIT 1), "
                 "iif(%1='超级用户', %1, NULL))")
          .arg(name);
  }
  return {};
}

// The spelling on the first line stored with the name, in any letter case.
QString firstStored(Kind kind, const QString& name) {
  // Suppliers are read from the purchase lines, customers and clerks from the sales lines.
  const QString table = kind == Kind::Supplier ? QStringLiteral("ypRk") : QStringLiteral("ypck");
  const QString column = kind == Kind::Customer   ? QStringLiteral("客户")
                         : kind == Kind::Supplier ? QStringLiteral("供货商")
                                                  : QStringLiteral("出库人");
  // The line with the smallest ID stands as the first stored one.
  return QStringLiteral("(SELECT %2 FROM %1 WHERE ID=(SELECT min(ID) FROM %1 WHERE %2=%3 COLLATE NOCASE))")
      .arg(table, column, name);
}

}  // namespace

QString Grouped(const QString& name) { return name + QStringLiteral(" COLLATE NOCASE"); }

QString Shown(Kind kind, const QString& name) {
  return QStringLiteral("coalesce(%1, %2, %3)").arg(registered(kind, name), firstStored(kind, name), name);
}

}  // namespace partynames
