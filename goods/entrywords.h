#pragma once
// What differs between the purchase and the sales entry panel is data: the goods table,
// the partner type, the captions of each mode, the messages, and the order in which the
// add and the change test a line. The panel logic (goods/ui/entrypanel.h) reads it from here.

#include <QString>
#include <vector>

#include "core/partners.h"
#include "goods/rules_product.h"
#include "goods/rules_stock.h"

namespace entry {

// FPurchaseMode / FSalesMode.
constexpr int kNoMode = 0;
constexpr int kGoodsMode = 1;   // goods in / goods out
constexpr int kReturnMode = 2;  // purchase return / sales return

// The captions of the panel in one mode.
struct Captions {
  QString group;     // spSkinGroupBox12 / spSkinGroupBox13
  QString price;     // spSkinLabel4 / spSkinLabel11
  QString quantity;  // spSkinLabel5 / spSkinLabel12
  QString date;      // spSkinLabel3 / spSkinLabel10
  QString clerk;     // spSkinLabel50 / spSkinLabel49, and the search panel's clerk label
  QString paid;      // lcgyf / lxsyf
  QString owed;      // lcgqk / lxsqk
};

// The checks of an add or a change, each with its own message; the order is the side's.
// The gate (goods/linegate.h) runs them; the return-row question is the window's.
enum class Check {
  ReturnDebtLimit,    // a return's offset may not exceed the partner's debt
  ReturnRowQuestion,  // a return row loaded in goods mode: go to the return screen?
  StockLimit,         // the negative-stock rule
  FixedClerk,         // a user who may not change the clerk (a change may keep the line's)
  ProductRequired,    // purchase: class, name, code; sales: the code, which must exist
  DateQuantityPrice,  // required date, quantity and price
  PriceQuantityNumbers,
  FillTotal,      // an empty total becomes price x quantity
  FillPaid,       // goods mode: an empty paid amount becomes the total when nothing is owed
  AmountNumbers,  // total and paid are numbers
  PaidNotAboveTotal,
  CodeClash,        // purchase: a code stored for another product
  QuantityNotZero,  // a line of no goods
  TextLengths,      // every text fits its column, the message naming the field
};

struct EntryWords {
  trade::Direction direction;
  partners::PartnerType partnerType;
  QString partnerKind;  // "供货商" / "客户": the partner dialog's kind word
  Captions goods;
  Captions returns;
  // A return row loaded into the panel in goods mode: the return captions with these
  // two amount words.
  QString returnRowPaid;    // "实际退还金额"
  QString returnRowOwed;    // "退货抵扣欠款"
  QString goodsWord;        // "进货" / "出货": the word of the messages in goods mode
  QString returnWord;       // "退货"
  QString addDone;          // "进货登记成功！" / "出货登记成功！"
  QString deleteDone;       // "删除入库记录成功！" / "删除出库记录成功！"
  QString fixedClerkRight;  // the right's words in the clerk refusal
  QString returnRowQuestionOnAdd;
  QString returnRowQuestionOnEdit;
  trade::StockCheckKind stockCheckKind;
  int stockCheckedMode;  // the mode in which the negative-stock rule applies
  // The partner a changed line adds gets the line's warehouse (sales) or none (purchase).
  bool partnerOfChangeGetsWarehouse;
  // The owed label after a write: emptied (purchase) or "0" (sales).
  QString owedAfterReset;
  // The stock label while no code is given: empty (purchase) or a prompt (sales).
  QString stockPrompt;
  // The partner box is emptied by a change and by the "no" to the return-row question
  // (purchase) or kept (sales).
  bool resetsEmptyPartner;
  // Sales: a user limited to today's date writes every line with today's date.
  bool todayOnlyApplies;
  // What the product check requires, in order, each with its message.
  enum class ProductPart { Class, Name, Code };
  std::vector<std::pair<ProductPart, QString>> productRequired;
  // The checks of 增加 and 修改, in the side's order.
  std::vector<Check> checks;

  const Captions& captions(int mode) const { return mode == kReturnMode ? returns : goods; }
  QString word(int mode) const { return mode == kReturnMode ? returnWord : goodsWord; }
  // "进货日期不能为空！", "退货数量输入有误,应为数字！" ...
  QString required(int mode, const QString& what) const {
    return word(mode) + what + QStringLiteral("不能为空！");
  }
  QString notANumber(int mode, const QString& what) const {
    return word(mode) + what + QStringLiteral("输入有误,应为数字！");
  }
  // While typing: "进货数量输入有误,应为合法的数字值".
  QString notAValidNumber(int mode, const QString& what) const {
    return word(mode) + what + QStringLiteral("输入有误,应为合法的数字值");
  }
  QString fixedClerkMessage(const QString& userName) const;
  // "进货数量不能为0！", "退货数量不能为0！".
  QString zeroQuantity(int mode) const { return word(mode) + QStringLiteral("数量不能为0！"); }
  QString done(int mode) const { return mode == kReturnMode ? QStringLiteral("退货登记成功！") : addDone; }
};

const EntryWords& purchaseWords();
const EntryWords& salesWords();

// Messages both sides share.
extern const QString kCodeClash;
extern const QString kOffset;    // "抵扣欠款"
extern const QString kNoOffset;  // "不抵扣欠款"

}  // namespace entry
