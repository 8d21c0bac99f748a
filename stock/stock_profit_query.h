#pragma once
// The one statement behind the 库存利润 tab (the stock view and the product-profit view
// show different columns of the same rows): one row per product with its purchases,
// transfers, sales, stock, stock value, cost of sales and profit for the chosen
// warehouse, for all warehouses, for the period and for all time, and optionally the
// stock at the end of the period.
//
// Two forms give the same rows and figures. The reference form joins seventeen grouped
// sets, each one pass over the goods lines. The fast form (the one to use) reads the
// running sums of stock/goods_sums.h instead of the lines: the whole sums per product and
// warehouse, and the day sums of the period and of the days past its end; only a
// customer or clerk filter reads the period's sales lines of the products sold. The
// costs are computed once per product. Rows come in the order of class, name, spec and
// code. Open runs the fast form with the sums gathered row by row beforehand into a
// scratch table of the connection (sumssets::Gather: grouping the day rows of a long
// period in the statement costs more than reading them); Statement gives it as one
// statement that groups the sums itself, which is also what Open runs on a file that
// refuses writes.

#include <QString>
#include <QStringList>

#include "platform/db/query.h"
#include "stock/analysis_filters.h"

namespace stockprofit {

struct Filters {
  analysis::Period period;
  QString warehouse = QStringLiteral("所有仓库");  // text of the warehouse combo
  analysis::ProductText product;
  analysis::PartyText party;
  // The shortcuts' mode (all products): no product, party or movement condition.
  bool allProducts = false;
  // The stock-sign boxes: stock above, equal to and below zero.
  bool stockAbove = false;
  bool stockZero = false;
  bool stockBelow = false;
  // Past stock: the last two columns hold the stock at the period end and its value.
  bool pastStock = false;

  bool anyStockSign() const { return stockAbove || stockZero || stockBelow; }
};

// Ticking a stock-sign box makes the period all time.
void ApplyStockSignBoxes(Filters& filters);

enum class Form { Fast, Reference };

// The statement with its bound values (the fast form as one statement).
analysis::SqlFragment Statement(const Filters& filters, Form form = Form::Fast);

// Sets the query's statement and opens it.
void Open(db::Query& query, const Filters& filters, Form form = Form::Fast);

// The 33 result columns in the grid's order.
const QStringList& ColumnNames();

// The words of the last query that titles and printing read.
struct TitleWords {
  QString periodCaption;     // FPeriodCaption
  QString periodTitle;       // FPeriodTitle
  QString partyTitle;        // FPartyTitle (empty in the all-products mode)
  QString salesPeriodTitle;  // FSalesPeriodTitle
  QString warehouseCaption;  // FWarehouseCaption
};
TitleWords WordsOf(const Filters& filters);

// The two-level title ("group|title") of a result column; the warehouse combo's text,
// when not empty, stands in front of the period titles.
QString ColumnTitle(const QString& column, const TitleWords& words, const QString& warehouseText);

}  // namespace stockprofit
