#pragma once
// The stock of every warehouse side by side, one row per product: a column per chosen
// warehouse, the sum of the chosen ones (when not every listed warehouse is chosen) and
// the stock of all warehouses. One pass over the running sums computes every column,
// however many warehouses are chosen.

#include <QString>
#include <QStringList>

#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace warehousestock {

// The warehouses that occur in any purchase, sale or transfer (in or out), trimmed, in
// name order; the register ckxx is not consulted. Lines without a warehouse name add none.
QStringList WarehouseNames(db::Connection& conn);

// The name trimmed, with "-" turned into a blank, then "?", blanks, "/", "\", "%", ".",
// "(", ")" and "*" removed.
QString CleanedName(const QString& name);

// The column of a warehouse: the cleaned name, prefixed "XTT" when it starts with a
// digit, followed by "库存数".
QString WarehouseColumnName(const QString& name);

// The second title line of a warehouse column: its name without the leading "XTT" and
// the trailing "库存数" (" " when that leaves nothing).
QString WarehouseColumnCaption(const QString& column);

extern const QString kChosenTotal;  // 查询仓库累计库存数
extern const QString kAllTotal;     // 所有仓库累计库存数

struct ProductText {
  QString productClass;
  QString name;
  QString spec;
  QString code;
};

struct Request {
  QStringList chosen;        // warehouse names as listed, in the list's order
  int listed = 0;            // how many the list holds
  ProductText product;       // ignored when allProducts
  bool allProducts = false;  // no product condition
};

// What a result holds besides its rows: its warehouse columns and their warehouses.
struct Statement {
  QStringList warehouseColumns;  // the result's warehouse columns, in order
  QStringList warehouseNames;    // the warehouse of each of those columns, trimmed
  bool chosenTotal = false;      // whether 查询仓库累计库存数 is there
};

// The title of a warehouse column of `statement`: the warehouse's own name (two names that
// clean to the same alias, such as "A-1" and "A1", keep their own titles), " " for an empty
// name; a column the statement does not name gets WarehouseColumnCaption.
QString WarehouseColumnTitle(const Statement& statement, const QString& column);

// Opens `query` on the stock of the chosen warehouses, one row per product: columns
// 商品大类, 商品名称, 商品规格, 商品编码, the warehouse columns, 查询仓库累计库存数 (only when
// fewer warehouses are chosen than listed, and at least one), 所有仓库累计库存数. A
// warehouse's stock is its purchases plus transfers in minus sales minus transfers out;
// the lines are matched by the trimmed warehouse name, letter case ignored; the stock of
// all is the purchases minus the sales. Every figure is summed exactly over all time from
// the running sums (one pass of sum_total, in its key's order) and rounded once to 4
// decimals; rows in the order of the product key. The product condition is the LIKE
// '%text%' of the find panel on class, name, code and, when typed, spec. The rows are
// held in memory (Query::openRows).
Statement Open(db::Query& query, const Request& request);

}  // namespace warehousestock
