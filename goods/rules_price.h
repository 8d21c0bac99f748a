#pragma once
// The unit price an entry panel proposes for a product.

#include <QString>
#include <optional>

#include "goods/rules_product.h"
#include "platform/db/connection.h"

namespace trade {

// The price of the newest line of this code and spec in the direction's goods table,
// taken from the first of: lines of this partner, lines entered without a partner, lines
// of any partner. Returns (negative quantity) never count. Among lines of the same date the
// one entered last wins. Code and spec as typed, the partner trimmed. Nothing when no line
// yields a price.
std::optional<QString> DefaultUnitPrice(db::Connection& conn, Direction direction, const QString& code,
                                        const QString& spec, const QString& partner);

}  // namespace trade
