#pragma once
// A customer, supplier or clerk is one party whatever the letter case of its name ("abc"
// and "ABC"), as the partner register and the statements group them. The views group
// party names with Grouped() and show each party under one spelling: the register's (a
// KhGHS row of the partner's type, a user of userinfo or the built-in "超级用户"), else
// the spelling of the party's first stored line.

#include <QString>

namespace partynames {

enum class Kind { Customer, Supplier, Clerk };

// "<name> COLLATE NOCASE": the key that puts the spellings of one party together. The
// lines' own party columns ignore letter case already and group by themselves.
QString Grouped(const QString& name);

// The spelling a party is shown under, from `name`, any of its spellings (a NULL name as
// ''). Only a party the register does not know looks for its first line: through the
// partner index for customers and suppliers, through the lines for a clerk.
QString Shown(Kind kind, const QString& name);

}  // namespace partynames
