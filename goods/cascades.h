#pragma once
// The product cascade: four pick lists class -> name -> spec -> code, each filled from the
// purchase lines (yprk) for the choice above it, and the reverse step code -> class, name
// and spec. Every value reaches SQL bound. Here the lists; the boxes that show them and
// the steps between them: widgets/productpicker.h.
//
// Two styles serve the panels of the main window:
// - select-first (the purchase entry panel): a pick fills the next list and picks its
//   first entry, so one class pick walks down to a code; the code box's own change
//   handler then fills the rest of the panel. Each pick sets its reload flag.
// - clear-below (the find panels and the analysis filter panels): a pick empties the
//   boxes below and fills the next list without picking.
//
//   panel          | boxes                                         | options
//   purchase entry | Com_productClass, Com_product, Com_model, ... | SelectFirst
//   purchase find  | Com_productClass1 ... Com_number1             | ClearBelow, code change
//   sales find     | Com_productClass2 ... Com_number2             | ClearBelow, code change
//   库存利润       | ...XSTJ                                        | ClearBelow, code change
//   客户利润       | ...KHLR                                        | ClearBelow, empty spec, code change
//   员工销售业绩   | ...YGLR                                        | ClearBelow, empty spec
//   各仓库库存     | Com_productClassGckkc, ...GCKKC                | ClearBelow, empty spec, code change

#include <QStringList>
#include <optional>

#include "goods/rules_product.h"
#include "platform/db/connection.h"

namespace cascade {

// The lists, each value once, in order.
QStringList classes(db::Connection& conn);  // every class of yprk
// The same without the empty class (the find panels' lists).
QStringList namedClasses(db::Connection& conn);
QStringList names(db::Connection& conn, const QString& productClass);
QStringList specs(db::Connection& conn, const QString& productClass, const QString& name);
QStringList codes(db::Connection& conn, const QString& productClass, const QString& name,
                  const QString& spec);
// Every code of the class and name, whatever the spec.
QStringList codesOfName(db::Connection& conn, const QString& productClass, const QString& name);

// Type-ahead lists: the entries that contain the typed text (matched literally).
QStringList classesLike(db::Connection& conn, const QString& typed);
QStringList namesLike(db::Connection& conn, const QString& productClass, const QString& typed);
QStringList specsLike(db::Connection& conn, const QString& productClass, const QString& name,
                      const QString& typed);

// The products bought under this code (first in class, name, spec order first).
std::vector<trade::ProductKey> productsOfCode(db::Connection& conn, const QString& code);

}  // namespace cascade
