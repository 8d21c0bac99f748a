#pragma once
// A customer, supplier or clerk is one party whatever the letter case of its name ("abc"
// and "ABC"), as the partner register and the statements group them. The views group
// party names with Grouped() and show each party under one spelling: the register's (a
// KhGHS row of the partner's type, a user of userinfo), else the one spelling the
// party's lines hold, else the spelling of its first stored line.

#include <QString>

namespace partynames {

enum class Kind { Customer, Supplier, Clerk };

// "<name> COLLATE NOCASE": the key that puts the spellings of one party together.
QString Grouped(const QString& name);

// For an aggregate grouped by Grouped(name): "min(<name> COLLATE BINARY) AS <prefix>0,
// max(<name> COLLATE BINARY) AS <prefix>1", the first and last spelling of the group.
QString Spellings(const QString& name, const QString& prefix);

// The spelling the party is shown under, from the columns Spellings made (`first`,
// `last`; a NULL name is '').
QString Shown(Kind kind, const QString& first, const QString& last);

}  // namespace partynames
