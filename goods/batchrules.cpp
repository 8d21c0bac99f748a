#include "goods/batchrules.h"

#include <algorithm>
#include <cmath>

#include "core/messagetexts.h"
#include "goods/entrystore.h"
#include "goods/money.h"
#include "goods/rules_stock.h"
#include "platform/decimal.h"

namespace batch {

namespace {

std::optional<qint64> scaledText(const QString& text) {
  return money::scaled(money::normaliseDecimalPoint(text.trimmed()));
}

// Checks 2 to 9 of the add, shared by the change.
std::optional<QString> fieldRefusal(const BatchWords& w, int kind, LineInput& in) {
  if (in.code.trimmed().isEmpty()) return QStringLiteral("商品编码不能为空！");
  // A line is never staged without its product: the sales side finds class and name by
  // the code, the purchase side has them typed.
  if (w.direction == trade::Direction::Out) {
    if (in.productClass.trimmed().isEmpty()) return texts::kCodeUnknown;
  } else {
    if (in.productClass.trimmed().isEmpty()) return QStringLiteral("商品大类不能为空！");
    if (in.name.trimmed().isEmpty()) return QStringLiteral("商品名称不能为空！");
  }
  if (in.date.trimmed().isEmpty()) return w.required(kind, QStringLiteral("日期"));
  if (in.quantity.trimmed().isEmpty()) return w.required(kind, QStringLiteral("数量"));
  if (in.price.trimmed().isEmpty()) return w.required(kind, QStringLiteral("单价"));
  const std::optional<double> price = amount(in.price);
  if (!price) return w.notANumber(kind, QStringLiteral("单价"));
  const std::optional<double> quantity = amount(in.quantity);
  if (!quantity) return w.notANumber(kind, QStringLiteral("数量"));
  // A line of no goods: a return document would not list it, yet its save would write it.
  // Any digit but 0 makes a quantity, however small.
  if (std::none_of(in.quantity.begin(), in.quantity.end(), [](QChar c) { return c >= u'1' && c <= u'9'; }))
    return w.zeroQuantity(kind);
  if (in.total.trimmed().isEmpty()) {
    in.total = money::lineTotal(in.price, in.quantity).value_or(QString());
  }
  if (!amount(in.total)) return QStringLiteral("合计输入有误,应为数字！");
  return std::nullopt;
}

}  // namespace

std::optional<double> amount(const QString& text) {
  const QString t = money::normaliseDecimalPoint(text.trimmed());
  if (!money::scaled(t)) return std::nullopt;
  return money::value(t);
}

std::optional<QString> addRefusal(const BatchWords& w, const LineCheckContext& c, LineInput& in) {
  if (c.kind == w.stockCheckedKind && c.noNegativeStock) {
    if (auto refusal = trade::NoNegativeStockCheck(in.quantity, c.currentStock, w.stockCheck)) return refusal;
  }
  if (w.fixedHandlerChecked && c.fixedHandler && in.handler.trimmed() != c.user)
    return w.fixedHandlerMessage(c.user);
  return fieldRefusal(w, c.kind, in);
}

std::optional<QString> changedQuantityRefusal(const BatchWords& w, const LineCheckContext& c,
                                              const QString& quantityText, double storedQuantity,
                                              bool sameProductAndWarehouse) {
  if (c.kind != w.stockCheckedKind || !c.noNegativeStock) return std::nullopt;
  const QString s = c.currentStock.trimmed().isEmpty() ? QStringLiteral("0") : c.currentStock;
  const std::optional<qint64> stock = scaledText(s);
  const std::optional<qint64> quantity = scaledText(quantityText);
  // An unreadable quantity or stock never passes the rule.
  qint64 limit = stock.value_or(0);
  if (sameProductAndWarehouse) limit += std::llabs(money::unitsOf(storedQuantity));
  if (!stock || !quantity || *quantity > limit)
    return QStringLiteral("修改后该商品的库存数将为负数,此次修改不成功");
  return std::nullopt;
}

std::optional<QString> changeRefusal(const BatchWords& w, const LineCheckContext& c, LineInput& in,
                                     double storedQuantity, const QString& lineWarehouse,
                                     const QString& warehouse, const trade::ProductKey& lineProduct,
                                     const trade::ProductKey& product) {
  // As the stored columns compare them: without regard to letter case.
  const auto sameText = [](const QString& x, const QString& y) {
    return x.trimmed().compare(y.trimmed(), Qt::CaseInsensitive) == 0;
  };
  const bool same = sameText(lineProduct.code, product.code) && sameText(lineProduct.spec, product.spec) &&
                    sameText(lineWarehouse, warehouse);
  if (auto refusal = changedQuantityRefusal(w, c, in.quantity, storedQuantity, same)) return refusal;
  return fieldRefusal(w, c.kind, in);
}

SpreadPlan SpreadDiscountOverLines(const QString& documentTotal, const std::vector<LineTotal>& lines,
                                   bool isReturn) {
  SpreadPlan plan;
  qint64 sum = 0;
  for (const LineTotal& l : lines) sum += money::unitsOf(l.total);
  const qint64 g = std::llabs(sum);
  const std::optional<qint64> e = scaledText(documentTotal);
  if (!e) {
    plan.refusal = QStringLiteral("总金额输入有误,应为数字！");
    return plan;
  }
  if (*e == g) return plan;
  qint64 h = g - *e;
  if (h <= 0) {
    plan.refusal = QStringLiteral("您录入的总金额") + documentTotal.trimmed() +
                   QStringLiteral("不能大于实际该付合计金额") + money::scaledText(g) +
                   QStringLiteral("，请重新输入总金额");
    return plan;
  }
  for (const LineTotal& l : lines) {
    const qint64 t = money::unitsOf(l.total);
    const qint64 magnitude = std::llabs(t);
    if (h > magnitude) {
      if (t != 0) plan.changes.push_back({l.id, 0});
      h -= magnitude;
      continue;
    }
    const qint64 rest = isReturn ? t + h : t - h;
    plan.changes.push_back({l.id, money::fromUnits(rest)});
    break;
  }
  return plan;
}

QString DocumentDebtText(const BatchWords& w, bool isReturn, double pastDebt, const QString& owed) {
  const QString o = owed.trimmed().isEmpty() ? QStringLiteral("0") : owed.trimmed();
  const double owedValue = amount(o).value_or(0.0);
  const QString who = w.partnerWord();
  const double cumulative = money::round6(isReturn ? pastDebt - owedValue : owedValue + pastDebt);
  const QString middle = isReturn ? QStringLiteral("本次退货抵扣往期欠款:") : QStringLiteral("本单欠款:");
  return who + QStringLiteral("往期欠款:") + money::shown(pastDebt) + QStringLiteral("\n") + middle + o +
         QStringLiteral("\n") + who + QStringLiteral("累计欠款:") + money::shown(cumulative);
}

}  // namespace batch
