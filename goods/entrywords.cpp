/*
 * Builds the two EntryWords sets, purchase and sales, for the single-line entry panels; each is
 * made once on first use as a function-local static. commonWords fills the captions and messages
 * that both sides derive from the goods word and the screen names. makePurchase and makeSales then
 * set the side-specific fields and their ordered check lists. The lists differ in content and
 * order: purchase holds fourteen checks ending with CodeClash, while sales holds thirteen without
 * it. ReturnDebtLimit is first for purchase and twelfth for sales.
 */
#include "goods/entrywords.h"

#include "core/messagetexts.h"

namespace entry {

const QString kCodeClash = QStringLiteral("检测到该商品编码已被其他商品使用,请重新输入新的商品编码即可");
const QString kOffset = QStringLiteral("抵扣欠款");
const QString kNoOffset = QStringLiteral("不抵扣欠款");

// fixedClerkRight comes from commonWords, so on purchase the quoted right reads 不允许更改进货人的名称.
QString EntryWords::fixedClerkMessage(const QString& userName) const {
  return QStringLiteral("您已设置了\"") + fixedClerkRight + QStringLiteral("\"的权限，仅允许增加") +
         goodsWord + QStringLiteral("人为:") + userName + QStringLiteral("的记录");
}

namespace {

// The return screen's question, before an add ("增加") or a change ("修改") of a return row.
QString returnRowQuestion(const QString& action, const QString& returnGroup) {
  // The group name appears three times: action 增加 with group 销售退货 gives
  // 增加销售退货记录需在"销售退货"界面操作,是否进入"销售退货"界面？！
  return action + returnGroup + QStringLiteral("记录需在\"") + returnGroup +
         QStringLiteral("\"界面操作,是否进入\"") + returnGroup + QStringLiteral("\"界面？！");
}

// The words both sides build alike around the goods word ("进货" / "出货") and the names of
// the two screens.
EntryWords commonWords(const QString& goodsWord, const QString& group, const QString& price,
                       const QString& returnGroup, const QString& returnPaid) {
  EntryWords w;
  // The goods captions derive from the goods word and the passed group and price captions, so
  // sales gets 出货数量 and 出货日期. The return captions are fixed except the group and the paid caption.
  w.goods = {group,
             price,
             goodsWord + QStringLiteral("数量"),
             goodsWord + QStringLiteral("日期"),
             goodsWord + QStringLiteral("人"),
             QStringLiteral("已付金额"),
             QStringLiteral("欠款金额")};
  w.returns = {returnGroup,
               QStringLiteral("退货单价"),
               QStringLiteral("退货数量"),
               QStringLiteral("退货日期"),
               QStringLiteral("退货人"),
               returnPaid,
               QStringLiteral("抵扣欠款")};
  w.returnRowPaid = QStringLiteral("实际退还金额");
  w.returnRowOwed = QStringLiteral("退货抵扣欠款");
  w.goodsWord = goodsWord;
  w.returnWord = QStringLiteral("退货");
  w.addDone = goodsWord + QStringLiteral("登记成功！");
  // fixedClerkMessage quotes this text, so both must keep the same goods word.
  w.fixedClerkRight = QStringLiteral("不允许更改") + goodsWord + QStringLiteral("人的名称");
  w.returnRowQuestionOnAdd = returnRowQuestion(QStringLiteral("增加"), returnGroup);
  w.returnRowQuestionOnEdit = returnRowQuestion(QStringLiteral("修改"), returnGroup);
  return w;
}

// Replaces only the edit question that commonWords built and keeps its add question. Class, name
// and code are each required, in that order. stockCheckedMode is kReturnMode, matching
// StockCheckKind::PurchaseReturn.
EntryWords makePurchase() {
  EntryWords w = commonWords(QStringLiteral("进货"), QStringLiteral("采购进货"), QStringLiteral("进货单价"),
                             QStringLiteral("采购退货"), QStringLiteral("供货商退还金额"));
  w.direction = trade::Direction::In;
  w.partnerType = partners::PartnerType::Supplier;
  w.partnerKind = QStringLiteral("供货商");
  w.deleteDone = QStringLiteral("删除入库记录成功！");
  // The purchase side words its change question its own way.
  w.returnRowQuestionOnEdit =
      QStringLiteral("修改采购退货记录需到\"采购退货\"界面操作,是否要进入采购退货界面？！");
  w.stockCheckKind = trade::StockCheckKind::PurchaseReturn;
  w.stockCheckedMode = kReturnMode;
  w.partnerOfChangeGetsWarehouse = false;
  w.owedAfterReset = QString();
  w.stockPrompt = QString();
  w.resetsEmptyPartner = true;
  w.todayOnlyApplies = false;
  w.productRequired = {{EntryWords::ProductPart::Class, QStringLiteral("商品大类不能为空！")},
                       {EntryWords::ProductPart::Name, QStringLiteral("商品名称不能为空！")},
                       {EntryWords::ProductPart::Code, QStringLiteral("商品编码不能为空！")}};
  w.checks = {Check::ReturnDebtLimit,      Check::ReturnRowQuestion, Check::StockLimit,
              Check::FixedClerk,           Check::ProductRequired,   Check::DateQuantityPrice,
              Check::PriceQuantityNumbers, Check::FillTotal,         Check::FillPaid,
              Check::QuantityNotZero,      Check::AmountNumbers,     Check::PaidNotAboveTotal,
              Check::TextLengths,          Check::CodeClash};
  return w;
}

// Keeps both return-row questions from commonWords and takes its deletion text from
// texts::kOutLineDeleted. stockCheckedMode is kGoodsMode for StockCheckKind::Sale. The code is
// required before the class; a missing class reports texts::kCodeUnknown.
EntryWords makeSales() {
  EntryWords w = commonWords(QStringLiteral("出货"), QStringLiteral("销售出货"), QStringLiteral("销售单价"),
                             QStringLiteral("销售退货"), QStringLiteral("退还客户金额"));
  w.direction = trade::Direction::Out;
  w.partnerType = partners::PartnerType::Customer;
  w.partnerKind = QStringLiteral("客户");
  w.deleteDone = texts::kOutLineDeleted;
  w.stockCheckKind = trade::StockCheckKind::Sale;
  w.stockCheckedMode = kGoodsMode;
  w.partnerOfChangeGetsWarehouse = true;
  w.owedAfterReset = QStringLiteral("0");
  w.stockPrompt = QStringLiteral("输入商品编码自动显示库存数");
  w.resetsEmptyPartner = false;
  w.todayOnlyApplies = true;
  // The class is filled from the code: without it the code is not a known product.
  w.productRequired = {{EntryWords::ProductPart::Code, QStringLiteral("商品编码不能为空！")},
                       {EntryWords::ProductPart::Class, texts::kCodeUnknown}};
  w.checks = {
      Check::ReturnRowQuestion, Check::ProductRequired, Check::DateQuantityPrice, Check::PriceQuantityNumbers,
      Check::FillTotal,         Check::FillPaid,        Check::QuantityNotZero,   Check::AmountNumbers,
      Check::PaidNotAboveTotal, Check::FixedClerk,      Check::TextLengths,       Check::ReturnDebtLimit,
      Check::StockLimit};
  return w;
}

}  // namespace

// Initialised once even under concurrent first calls, as C++ guarantees for function-local
// statics; the reference stays valid until the program ends.
const EntryWords& purchaseWords() {
  static const EntryWords w = makePurchase();
  return w;
}

const EntryWords& salesWords() {
  static const EntryWords w = makeSales();
  return w;
}

}  // namespace entry
