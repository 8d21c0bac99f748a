#pragma once
// Stock on hand, summed from the lines each time: purchases plus transfers in minus
// sales minus transfers out, a missing term counting 0, rounded to 4 decimals.
// The key set is every product found in ypRk or ypck (any warehouse) or transferred into
// or out of the chosen warehouse, so a product bought elsewhere reads "0" in a warehouse
// it never reached, and a product with no line at all reads empty.

#include <QString>
#include <optional>
#include <vector>

#include "goods/rules_product.h"
#include "platform/db/connection.h"

namespace trade {

// A batch document being entered: its stored lines are left out of its own table's sum
// and its staged lines (ypRktemp / ypcktemp under its number) count instead.
struct BatchDocument {
  Direction kind = Direction::Out;
  QString number;
};

// One product by code and spec (trimmed) in one warehouse, or in all of them for
// "所有仓库": the number rounded to 4 decimals in the shortest form, or empty when the
// product has no line at all. When several products share the code and spec, the one
// first in class and name order is taken.
QString StockOnHand(db::Connection& conn, const QString& code, const QString& spec, const QString& warehouse,
                    const std::optional<BatchDocument>& document = {});

struct StockRow {
  ProductKey key;
  double stock = 0;
};

// Which products a keyword list shows: those with any line (as StockOnHand), or those
// bought into or transferred into the chosen warehouse (the product look-ups).
enum class ProductSet { AnyLine, BoughtOrTransferredIn };

// Every product whose class, name, spec or code contains the keyword (an empty keyword
// lists all), with its stock in the warehouse, in key order.
std::vector<StockRow> StockOnHandList(db::Connection& conn, const QString& keyword, const QString& warehouse,
                                      const std::optional<BatchDocument>& document = {},
                                      ProductSet products = ProductSet::AnyLine);

// The stock label of an entry panel: "库存数:   " + value, red unless the value is
// above 0. An empty value clears the purchase label and asks for a code on the sales one.
struct StockLabel {
  QString text;
  bool red = false;
};
StockLabel stockLabel(Direction panel, const QString& value);

// What a stock check refuses: a sale, a purchase return or a transfer.
enum class StockCheckKind { Sale, PurchaseReturn, Transfer };

// The negative-stock rule with the stock text S and the typed quantity Q: S empty or not
// above 0 refuses, and so does Q above S. The refusal's message, or nothing to pass.
// Goods in and sales returns are never checked; the caller applies this only while the
// shop switch "不允许负库存出货" is on.
std::optional<QString> NoNegativeStockCheck(const QString& quantity, const QString& stock,
                                            StockCheckKind kind);

// The same rule with the stock of this product, spec and warehouse computed now, as the
// line is about to be written (never a value left over from the display).
std::optional<QString> NoNegativeStockCheckAtWrite(db::Connection& conn, const QString& code,
                                                   const QString& spec, const QString& warehouse,
                                                   const QString& quantity, StockCheckKind kind,
                                                   const std::optional<BatchDocument>& document = {});

// What a write does to one product's stock in one warehouse: `delta` units (negative
// lowers it). A goods-in line adds its quantity, a goods-out line takes it (returns are
// stored negative, so they count the other way), a transfer takes from its source and
// adds to its destination.
struct StockMove {
  ProductKey key;
  QString warehouse;
  double delta = 0;
};

// The move of a stored goods line of `direction` with its stored (signed) quantity;
// `sign` -1 undoes it (the line changed or deleted).
StockMove lineMove(Direction direction, const ProductKey& key, const QString& warehouse, double quantity,
                   int sign = 1);

// A product and warehouse that the moves, all together, would take below zero.
struct StockShortfall {
  ProductKey key;
  QString warehouse;
  QString stock;     // the stock now, as StockOnHand gives it ("0" when it has none)
  QString lowering;  // what the moves take off it together, positive
};

// The no-negative-stock rule of every write: the moves of one user action netted per
// product (code and spec, without letter case) and warehouse; the first whose net move
// lowers the stock and leaves it below zero. A move that raises the stock or leaves it
// as it is never refuses, whatever the stock. `document` leaves a batch document's
// stored lines out and counts its staged lines (the stock its window shows).
std::optional<StockShortfall> stockShortfall(db::Connection& conn, const std::vector<StockMove>& moves,
                                             const std::optional<BatchDocument>& document = {});

// "修改后该商品的库存数将为负数,此次修改不成功" and the same words for a deletion.
extern const QString kChangeMakesStockNegative;
extern const QString kDeleteMakesStockNegative;

// The refusal of a shortfall as the adding panels word it (NoNegativeStockCheck with the
// quantity taken off and the stock now), preceded by the product's code when the action
// wrote several products.
QString shortfallMessage(const StockShortfall& s, StockCheckKind kind, bool nameProduct);

}  // namespace trade
