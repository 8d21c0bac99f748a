#pragma once
// The products of the pick lists and code look-ups (goods/productset.h) read from the
// running sums: sum_product numbers each product once, and a product counts as bought (or
// moved) while sum_total holds a row of that kind for it. So a class list reads a few
// thousand rows of a small table, and a code finds its products through sum_product's key,
// whatever the number of lines.

#include "goods/productset.h"

namespace productsetsums {

productset::Source Of(db::Connection& conn, productset::Lines lines, bool byCode);

// Makes every look-up read the sums from now on.
void Install();

}  // namespace productsetsums
