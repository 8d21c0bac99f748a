#pragma once
// The statements behind the 客户利润 and 员工销售业绩 tab sheets: the period's sales lines
// summed per customer (客户) or per clerk (出库人), with the cost of the goods from the
// unit-cost rule of analysis_filters.h, and the sales lines themselves for the rows that
// unfold under each party. Nothing is written.
//
// The unit cost is computed only for the products of the selected sales lines (the
// products a sale can be costed with), each product's purchase and sales lines read
// through the product indexes of stock/indexes.h. Typed texts reach SQL bound.

#include <QString>
#include <QStringList>

#include "platform/db/query.h"
#include "stock/analysis_filters.h"

namespace profitviews {

// 客户利润 groups by the customer, 员工销售业绩 by the clerk who made the sale.
enum class View { Customer, Staff };

struct Filters {
  analysis::Period period;
  QString warehouse = QStringLiteral("所有仓库");  // text of the warehouse box
  analysis::ProductText product;
  analysis::PartyText party;
  // 全部 and 本月: the customer and clerk boxes are left out.
  bool allParties = false;
};

// The party column of both result sets: "客户" or "员工".
QString PartyField(View view);

// Fast: over all time (in all warehouses or one) the master reads the party sums of
// stock/goods_sums.h where they serve the filters, added up per party by
// stock/party_totals.h; GroupedSums: the same sums grouped by one SQL statement (the
// figures Fast must equal exactly); Lines: always the sales lines (the figures the sums
// must equal, for the tests and benchmarks).
enum class Form { Fast, Lines, GroupedSums };

// Whether the party sums serve the master under these filters.
bool MasterFromSums(View view, const Filters& filters);

// One row per party, most profitable customer first (employees by name, descending):
// customer view 客户, 销售数量合计, 销售金额合计, 销售成本, 客户利润, 联系电话, 手机, 公司名, 地址;
// employee view 员工, 销售数量合计, 销售金额合计, 销售成本, 员工利润, 员工名.
// Fast from the sums reads the totals OpenMaster writes to the connection's temp schema
// first (per view: a later OpenMaster of the same view on the connection replaces them).
analysis::SqlFragment MasterStatement(View view, const Filters& filters, Form form = Form::Fast);
// One row per sales line, newest first: the party, the product key, 出货日期, 出货数量,
// 出货单价, 出货合计, 销售成本, 利润, 已付金额, 欠款金额, 出货人 (employee view: 客户), 备注.
analysis::SqlFragment DetailStatement(View view, const Filters& filters);
// The same lines for one party only: `party` is the master row's party column ("" for
// the lines without one). The lines are not collected first (their costs come from the
// unit costs of every product), so read in steps the newest show before the rest are
// read.
analysis::SqlFragment PartyDetailStatement(View view, const Filters& filters, const QString& party);

void OpenMaster(db::Query& query, View view, const Filters& filters, Form form = Form::Fast);
void OpenDetail(db::Query& query, View view, const Filters& filters);
void OpenPartyDetail(db::Query& query, View view, const Filters& filters, const QString& party);

const QStringList& MasterColumns(View view);
const QStringList& DetailColumns(View view);

// The caption of the view: the warehouse box's text, the period title and the view's
// name, preceded by "客户:" + customer and then by "出货人:" + clerk when those boxes
// hold text (also while 全部 and 本月 leave them out of the query).
QString ViewCaption(View view, const QString& warehouseText, const QString& periodTitle,
                    const QString& customerText, const QString& clerkText);

// ---------------------------------------------------------------------------
// The unit-cost table, shared with the commission statement.

// WITH-clause members "rk", "ck" and "spcb" (each preceded by ", "), for the products
// of the member named `keys` (columns 商品大类, 商品名称, 商品规格, 商品编码, each product
// once): spcb holds the product key and 单件成本. Purchases and sales of the period and
// the warehouse follow `period` and `warehouse`; `rounding` says which quantity sums are
// taken to 4 decimals.
analysis::SqlFragment UnitCostMembers(const QString& keys, const analysis::Period& period,
                                      const analysis::WarehouseFilter& warehouse,
                                      const analysis::QuantityRounding& rounding);

// The members "rkw", "rka" (one warehouse only), "ckw" and "spcb" of UnitCostMembers for the products of a
// member "kp" the caller put before them (the product key columns and the sums' product number `pid`, each
// product once); spcb also holds `pid`. `only` (may be empty) is a condition on pid that keeps the sets to
// those products.
analysis::SqlFragment UnitCostOfProducts(const analysis::Period& period,
                                         const analysis::WarehouseFilter& warehouse,
                                         const analysis::QuantityRounding& rounding, const QString& only);

// The warehouse condition of the sales lines a view reads, kept off the warehouse index:
// read through it, the lines of one warehouse look few to the planner, which then joins
// them to the cost table without an index (minutes on a million lines instead of
// seconds).
analysis::SqlFragment SalesWarehouse(const analysis::WarehouseFilter& warehouse);

// "a.商品大类 = b.商品大类 and ..." over the four key columns.
QString KeyJoin(const QString& a, const QString& b);

}  // namespace profitviews
