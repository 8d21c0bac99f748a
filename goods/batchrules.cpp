/*
 * Implements the batch-document rules that need no window: the checks of a line when it is added,
 * changed or read back from staging, the spread of a lower document total over the lines, and the
 * three-line debt text. addRefusal and changeRefusal first run their own stock and handler rules,
 * then share fieldRefusal. fieldRefusal runs keyRefusal and then the date, quantity, price and
 * total checks, and returns the first refusal. Amounts are compared as scaled integer units from
 * the money helpers rather than as doubles. fieldRefusal may write a computed total back into the
 * caller's LineInput.
 */
#include "goods/batchrules.h"

#include <algorithm>
#include <cmath>

#include "core/fieldrules.h"
#include "core/messagetexts.h"
#include "goods/entrystore.h"
#include "goods/linegate.h"
#include "goods/money.h"
#include "goods/rules_stock.h"
#include "platform/decimal.h"

namespace batch {

namespace {

const QString kTotal = QStringLiteral("合计");

// Trims the text, takes full-width points as the point, then scales it to units; gives nothing
// when the text is no number.
std::optional<qint64> scaledText(const QString& text) {
  return money::scaled(money::normaliseDecimalPoint(text.trimmed()));
}

// Checks 2 to 9 of the add, shared by the change.
std::optional<QString> fieldRefusal(const BatchWords& w, int kind, LineInput& in) {
  if (auto refusal = keyRefusal(w, in.productClass, in.name, in.code)) return refusal;
  if (in.date.trimmed().isEmpty()) return w.required(kind, QStringLiteral("日期"));
  if (in.quantity.trimmed().isEmpty()) return w.required(kind, QStringLiteral("数量"));
  if (in.price.trimmed().isEmpty()) return w.required(kind, QStringLiteral("单价"));
  if (QString e = linegate::boxNumberError(w.word(kind) + QStringLiteral("单价"), in.price); !e.isEmpty())
    return e;
  if (QString e = linegate::boxNumberError(w.word(kind) + QStringLiteral("数量"), in.quantity); !e.isEmpty())
    return e;
  // A line of no goods: a return document would not list it, yet its save would write it.
  if (*linegate::boxNumber(in.quantity) == 0) return w.zeroQuantity(kind);
  // An empty total becomes price x quantity; if that cannot be computed it stays empty and the
  // next check refuses it with the 合计 number message.
  if (in.total.trimmed().isEmpty()) {
    in.total = money::lineTotal(in.price, in.quantity).value_or(QString());
  }
  if (!linegate::boxNumber(in.total)) return fieldrules::numberMessage(kTotal);
  if (QString e = linegate::totalError(kTotal, in.total, in.price, in.quantity); !e.isEmpty()) return e;
  return std::nullopt;
}

}  // namespace

std::optional<QString> keyRefusal(const BatchWords& w, const QString& productClass, const QString& name,
                                  const QString& code) {
  if (code.trimmed().isEmpty()) return QStringLiteral("商品编码不能为空！");
  // A line is never staged without its product: the sales side finds class and name by
  // the code, the purchase side has them typed.
  if (w.direction == trade::Direction::Out) {
    // On the sales side the class is filled only for a known code, so an empty class means the
    // code was not found.
    if (productClass.trimmed().isEmpty()) return texts::kCodeUnknown;
  } else {
    if (productClass.trimmed().isEmpty()) return QStringLiteral("商品大类不能为空！");
    if (name.trimmed().isEmpty()) return QStringLiteral("商品名称不能为空！");
  }
  return std::nullopt;
}

std::optional<QString> clerkRefusal(const BatchWords& w, const gate::Actor& actor, const QString& clerk,
                                    const QStringList& kept) {
  // Users without FFixedHandler may name any clerk.
  if (!actor.rights.FFixedHandler) return std::nullopt;
  const QString c = clerk.trimmed();
  // The trimmed clerk must equal the trimmed user name exactly, letter case included, or appear in
  // `kept` as given.
  if (c == actor.userName.trimmed() || kept.contains(c)) return std::nullopt;
  return w.fixedHandlerMessage(actor.userName);
}

std::optional<QString> paidAmountRefusal(const BatchWords& w, int kind, const QString& paid) {
  // chopped(1) drops the last character of the caption, here its colon.
  const QString paidWord = w.captions(kind).paid.chopped(1);  // "已付金额:" without its colon
  const fieldrules::CheckedNumber p = fieldrules::checkedNumber(paidWord, paid);
  if (!p.value) return p.error;
  if (*p.value < 0) return paidWord + QStringLiteral("不能小于0,请重新录入");
  return std::nullopt;
}

std::optional<QString> documentAmountsRefusal(const BatchWords& w, int kind, bool hasLines,
                                              const QString& total, const QString& paid) {
  if (!hasLines) return QStringLiteral("您尚未选择商品,请重新录入");
  const fieldrules::CheckedNumber t = fieldrules::checkedNumber(QStringLiteral("总金额"), total);
  if (!t.value) return t.error;
  if (auto refusal = paidAmountRefusal(w, kind, paid)) return refusal;
  // Relies on paidAmountRefusal having read the paid text. Comparing in units lets a paid amount
  // equal to the total pass.
  if (money::unitsOf(*fieldrules::number(paid)) > money::unitsOf(*t.value))
    return QStringLiteral("您录入的已付金额") + paid.trimmed() + QStringLiteral("大于总金额") +
           total.trimmed() + QStringLiteral(",请重新录入");
  return std::nullopt;
}

std::optional<QString> stagedLineRefusal(const BatchWords& w, int kind, const StagedValues& line) {
  if (auto refusal = keyRefusal(w, line.key.productClass, line.key.name, line.key.code)) return refusal;
  const QString quantity = w.word(kind) + QStringLiteral("数量");
  const QString price = w.word(kind) + QStringLiteral("单价");
  if (QString e = fieldrules::numberValueError(quantity, line.quantity); !e.isEmpty()) return e;
  if (QString e = fieldrules::numberValueError(price, line.price); !e.isEmpty()) return e;
  if (line.quantity == 0) return w.zeroQuantity(kind);
  // The doubles are turned back into their shortest text so the same totalError used for typed
  // lines judges the stored line.
  if (!std::isfinite(line.total)) return fieldrules::numberMessage(kTotal);
  if (QString e = linegate::totalError(kTotal, decimal::shortest(line.total), decimal::shortest(line.price),
                                       decimal::shortest(line.quantity));
      !e.isEmpty())
    return e;
  return std::nullopt;
}

std::optional<double> amount(const QString& text) {
  const QString t = money::normaliseDecimalPoint(text.trimmed());
  if (!money::scaled(t)) return std::nullopt;
  return money::value(t);
}

std::optional<QString> addRefusal(const BatchWords& w, const LineCheckContext& c, LineInput& in) {
  // The stock rule applies only to the side's stock-checked document kind and only while the
  // no-negative-stock switch is on.
  if (c.kind == w.stockCheckedKind && c.noNegativeStock) {
    if (auto refusal = trade::NoNegativeStockCheck(in.quantity, c.currentStock, w.stockCheck)) return refusal;
  }
  // Only when the side's words turn the fixed-handler check on; the handler is trimmed, the user
  // name is not.
  if (w.fixedHandlerChecked && c.fixedHandler && in.handler.trimmed() != c.user)
    return w.fixedHandlerMessage(c.user);
  return fieldRefusal(w, c.kind, in);
}

std::optional<QString> changedQuantityRefusal(const BatchWords& w, const LineCheckContext& c,
                                              const QString& quantityText, double storedQuantity,
                                              bool sameProductAndWarehouse) {
  if (c.kind != w.stockCheckedKind || !c.noNegativeStock) return std::nullopt;
  // An empty stock text counts as 0.
  const QString s = c.currentStock.trimmed().isEmpty() ? QStringLiteral("0") : c.currentStock;
  const std::optional<qint64> stock = scaledText(s);
  const std::optional<qint64> quantity = scaledText(quantityText);
  // An unreadable quantity or stock never passes the rule.
  qint64 limit = stock.value_or(0);
  // The stored quantity's size counts back whatever its stored sign. Example: stock 5 and a line
  // of 3 kept on its product and warehouse give a limit of 8; a typed 8 passes, a typed 9 is
  // refused.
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
  // Taking the size of the sum lets a return's negative line totals be compared with the positive
  // document total.
  const qint64 g = std::llabs(sum);
  const std::optional<qint64> e = scaledText(documentTotal);
  if (!e) {
    plan.refusal = QStringLiteral("总金额输入有误,应为数字！");
    return plan;
  }
  // An equal total needs no change and the plan stays empty.
  if (*e == g) return plan;
  qint64 h = g - *e;
  // A document total above the lines' sum cannot be spread and is refused.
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
    // On a return the total is negative, so adding the discount moves it toward 0.
    const qint64 rest = isReturn ? t + h : t - h;
    plan.changes.push_back({l.id, money::fromUnits(rest)});
    break;
  }
  return plan;
}

QString DocumentDebtText(const BatchWords& w, bool isReturn, double pastDebt, const QString& owed) {
  // An empty owed text shows and counts as 0; an unreadable one counts as 0 but is shown as typed.
  const QString o = owed.trimmed().isEmpty() ? QStringLiteral("0") : owed.trimmed();
  const double owedValue = amount(o).value_or(0.0);
  const QString who = w.partnerWord();
  // A return's owed amount reduces the past debt, while a sale or purchase adds to it; the result
  // is rounded to 6 places before showing.
  const double cumulative = money::round6(isReturn ? pastDebt - owedValue : owedValue + pastDebt);
  const QString middle = isReturn ? QStringLiteral("本次退货抵扣往期欠款:") : QStringLiteral("本单欠款:");
  return who + QStringLiteral("往期欠款:") + money::shown(pastDebt) + QStringLiteral("\n") + middle + o +
         QStringLiteral("\n") + who + QStringLiteral("累计欠款:") + money::shown(cumulative);
}

}  // namespace batch
