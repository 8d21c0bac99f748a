#pragma once
// The product key, the two goods tables and the sign convention of returns.

#include <QString>

namespace trade {

// Goods in (ypRk, purchases) and goods out (ypck, sales). The numbers are the "kind" the
// document-number and printing code pass around: 1 purchases, 2 sales.
enum class Direction { In = 1, Out = 2 };

// Column names of one goods table and its staging table.
struct GoodsTable {
  QString table;      // ypRk / ypck
  QString staging;    // ypRktemp / ypcktemp
  QString quantity;   // 入库数量 / 出库数量
  QString unitPrice;  // 入库单价 / 出库单价
  QString date;       // 入库日期 / 出库日期
  QString clerk;      // 入库人 / 出库人
  QString partner;    // 供货商 / 客户
};
const GoodsTable& goodsTable(Direction direction);

// A product has no table of its own: it is these four columns together, stored trimmed
// on every goods line, staged line and transfer.
struct ProductKey {
  QString productClass;  // 商品大类
  QString name;          // 商品名称
  QString spec;          // 商品规格, may be empty
  QString code;          // 商品编码
  ProductKey trimmed() const;
  bool operator==(const ProductKey&) const = default;
};

// A line as the entry panels show it (all positive) or as it is stored.
struct LineAmounts {
  double quantity = 0;
  double unitPrice = 0;
  double total = 0;  // 合计
  double paid = 0;   // 已付金额
  double owed = 0;   // 欠款金额
};

// A return is stored with quantity, total, paid and owed negated and the unit price
// positive, so summing 欠款金额 over a partner's lines takes its returns off the debt.
LineAmounts storedLine(const LineAmounts& shown, bool isReturn);
// What a return list shows of a stored line: absolute values, unit price positive.
LineAmounts shownLine(const LineAmounts& stored);

}  // namespace trade
