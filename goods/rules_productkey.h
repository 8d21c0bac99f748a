#pragma once
// One product, one spelling. Stored text compares without letter case, so "a1" typed on a
// panel finds the product stored as "A1"; a line written with the typed spelling would make
// the lists show one product twice. Every door that writes a goods line or a transfer
// writes the key as the product already has it.

#include "goods/rules_product.h"
#include "platform/db/connection.h"

namespace trade {

// The key as it is already stored for that product: the code (and the class, name and
// spec where they are the same but for letter case) of the first line found under the
// code in the purchase lines, else the transfers, else the sales lines; the typed key,
// trimmed, for a code never stored.
ProductKey storedProductKey(db::Connection& conn, const ProductKey& typed);

}  // namespace trade
