#include "stock/stocktab_layout.h"

#include <QString>
#include <array>

namespace stocktab {

namespace {

// Who shows a column: both views, one of them, with the all-warehouse choice, with the
// past-stock box, with the cost switch.
enum class Rule { Always, AllWarehouses, PastStock, Never };

struct ColumnRule {
  Rule stock;
  Rule profit;
  bool salesCost = false;  // the profit view also needs the cost switch
};

constexpr Rule A = Rule::Always, W = Rule::AllWarehouses, P = Rule::PastStock, N = Rule::Never;

constexpr std::array<ColumnRule, kColumnCount> kRules = {{
    {A, A},        // 商品大类
    {A, A},        // 商品名称
    {A, A},        // 商品规格
    {A, A},        // 商品编码
    {W, W},        // 累计进货数量
    {A, A},        // 仓库进货数量
    {A, A},        // 进货数量
    {N, W},        // 累计进货金额
    {N, A},        // 仓库进货金额
    {N, A},        // 进货金额
    {A, A},        // 仓库调入数量
    {A, A},        // 调入数量
    {W, W},        // 累计出货数量
    {A, A},        // 仓库出货数量
    {A, A},        // 出货数量
    {N, W},        // 累计出货金额
    {N, A},        // 仓库出货金额
    {N, A},        // 出货金额
    {A, A},        // 仓库调出数量
    {A, A},        // 调出数量
    {N, W, true},  // 累计销售成本
    {N, A, true},  // 仓库销售成本
    {N, A, true},  // 销售成本
    {N, W},        // 累计利润
    {N, A},        // 仓库利润
    {N, A},        // 利润
    {N, A},        // 利润率
    {W, W},        // 所有仓库累计库存数
    {N, W},        // 所有仓库累计库存金额
    {A, A},        // 仓库库存数
    {N, A},        // 仓库库存金额
    {P, P},        // 库存数
    {N, P},        // 库存金额
}};

bool holds(Rule rule, const LayoutSwitches& s) {
  switch (rule) {
    case Rule::Always:
      return true;
    case Rule::AllWarehouses:
      return s.allWarehouses;
    case Rule::PastStock:
      return s.pastStock;
    case Rule::Never:
      return false;
  }
  return false;
}

// Columns 3 to 26 of the product-profit view, whatever the cost switch.
constexpr std::array<int, 24> kProfitWidths = {94, 45, 45, 45, 50, 50, 50, 45, 45, 45, 45, 45,
                                               50, 40, 50, 45, 45, 45, 50, 45, 50, 55, 50, 45};

}  // namespace

bool columnShown(View view, int column, const LayoutSwitches& switches) {
  if (column < 0 || column >= kColumnCount) return false;
  const ColumnRule& r = kRules[size_t(column)];
  if (view == View::Stock) return holds(r.stock, switches);
  return holds(r.profit, switches) && (!r.salesCost || switches.salesCost);
}

std::optional<int> columnWidth(View view, int column, bool salesCost) {
  if (view == View::Stock) {
    if (column >= 0 && column <= 3) return 120;
    if ((column >= 4 && column <= 6) || (column >= 10 && column <= 14) || column == 18 || column == 19 ||
        column == 27 || column == 29)
      return 60;
    return std::nullopt;
  }
  if (column >= 0 && column <= 2) {
    static constexpr int kWithCost[3] = {70, 70, 70};
    static constexpr int kWithoutCost[3] = {85, 125, 90};
    return salesCost ? kWithCost[column] : kWithoutCost[column];
  }
  if (column >= 3 && column <= 26) return kProfitWidths[size_t(column - 3)];
  return std::nullopt;
}

bool isTwoDecimalColumn(const QString& field) {
  static const QString kFields[] = {QStringLiteral("累计利润"),     QStringLiteral("仓库利润"),
                                    QStringLiteral("利润"),         QStringLiteral("销售成本"),
                                    QStringLiteral("累计销售成本"), QStringLiteral("仓库销售成本")};
  for (const QString& f : kFields)
    if (f == field) return true;
  return false;
}

bool isTextColumn(const QString& field) { return field == QStringLiteral("利润率"); }

}  // namespace stocktab
