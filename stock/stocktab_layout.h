#pragma once
// What the 库存利润 list shows of the 33 result columns in each view, and how wide:
// the stock view shows quantities only, the product-profit view amounts, costs and
// profits as well; the all-warehouse columns follow the 只显示该仓库情况 choice, the
// period-end stock the past-stock box, the cost-of-sales columns 显示销售成本统计.

#include <optional>

class QString;

namespace stocktab {

enum class View { ProductProfit, Stock };

struct LayoutSwitches {
  bool allWarehouses = false;  // RGCKIFALL item 1: all warehouses beside the chosen one
  bool pastStock = false;      // rgwqkc
  bool salesCost = false;      // RBXSCB (the product-profit view only)
};

constexpr int kColumnCount = 33;

bool columnShown(View view, int column, const LayoutSwitches& switches);

// The width a column gets in the view; empty where the view leaves the column's width
// alone. The product-profit view's widths of columns 0 to 2 depend on the cost switch.
std::optional<int> columnWidth(View view, int column, bool salesCost);

// The columns whose values and footer sums show "#0.##".
bool isTwoDecimalColumn(const QString& field);
// The one text column among the figures (利润率): no footer sum.
bool isTextColumn(const QString& field);
constexpr int kKeyColumns = 4;  // 商品大类, 商品名称, 商品规格, 商品编码

}  // namespace stocktab
