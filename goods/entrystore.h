#pragma once
// What the entry panels read from the database: the stored line behind a list row, the
// code-clash test, and the pick lists of products, partners and clerks. A goods line is
// written only through its gate (goods/linegate.h). Every typed text reaches SQL as a
// bound value.

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/partners.h"
#include "goods/rules_product.h"
#include "platform/db/connection.h"

namespace entry {

// A line as the gate writes it: amounts positive; a return is negated when written.
struct EntryLine {
  trade::ProductKey key;
  double price = 0;
  double quantity = 0;
  double total = 0;
  double paid = 0;
  double owed = 0;
  QString clerk;
  QDate date;
  QString warehouse;
  QString partner;
  QString memo;
};

// A stored line as it is in the table (returns negative).
struct StoredLine {
  qint64 id = 0;
  trade::ProductKey key;
  double price = 0;
  double quantity = 0;
  double total = 0;
  double paid = 0;
  double owed = 0;
  QString clerk;
  QDate date;  // invalid when the line has none
  QString warehouse;
  QString partner;
  QString memo;
  bool isReturn() const { return quantity < 0; }
};

// The columns of a goods line in the table of the direction: the key, unit price,
// quantity, 合计, 已付金额, 欠款金额, clerk, date, 仓库, partner, 备注.
QStringList lineColumns(trade::Direction direction);

std::optional<StoredLine> readLine(db::Connection& conn, trade::Direction direction, qint64 id);

// True when a purchase line (other than `exceptId`) carries the code (trimmed) under
// another class or name: one code belongs to one class and name.
bool codeUsedByOtherProduct(db::Connection& conn, const QString& code, const QString& productClass,
                            const QString& name, std::optional<qint64> exceptId = std::nullopt);

// The product of a code on the sales panel: a product exists when it has a purchase
// line or a transfer. Class and name of the first key found; every spec found.
struct ProductOfCode {
  bool found = false;
  QString productClass;
  QString name;
  QStringList specs;
};
ProductOfCode productOfCode(db::Connection& conn, const QString& code);

// Registered partners of the type, and those whose short name contains `typed`.
QStringList partnerNames(db::Connection& conn, partners::PartnerType type);
QStringList partnerNamesLike(db::Connection& conn, partners::PartnerType type, const QString& typed);

// "超级用户" followed by every user name.
QStringList clerkNames(db::Connection& conn);

// cjyhpwd.fkc "不允许负库存出货"; false on an empty table.
bool shopForbidsNegativeStock(db::Connection& conn);

// The line total rule, money::lineTotal, for the callers that know it by this name.
std::optional<QString> lineTotal(const QString& price, const QString& quantity);

}  // namespace entry
