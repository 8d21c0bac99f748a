/*
 * Defines the placeholder text and the two fixed BatchWords sets: sales uses Direction::Out with
 * customers, and purchase uses Direction::In with suppliers. Each set is built once on its first
 * call as a function-local static and is returned by reference, so callers may keep that
 * reference. The two message builders take their wording from the set's own direction and goods
 * word.
 */
#include "goods/batchwords.h"

namespace batch {

const QString kPlaceholder = QStringLiteral("下拉选择商品");

// The owed and past-debt texts are joined as given, with no number formatting. Direction::Out gets
// the customer wording about its total debt, and every other direction gets the supplier wording
// about its earlier debt.
QString BatchWords::offsetQuestion(const QString& owed, const QString& pastDebt) const {
  if (direction == trade::Direction::Out)
    return QStringLiteral("提示:本单的抵扣欠款") + owed + QStringLiteral("大于该客户的累计欠款金额") +
           pastDebt + QStringLiteral("，是否让系统将自动产生正确的退还客户金额和抵扣欠款");
  return QStringLiteral("提示:本单的抵扣欠款") + owed + QStringLiteral("大于该供货商的往期欠款") + pastDebt +
         QStringLiteral(",是否让系统将自动产生正确的供货商退还金额和抵扣欠款");
}

// Built from goodsWord: sales reads 不允许更改出货人的名称 and purchase reads 不允许更改进货人的名称. The user name is
// inserted unchanged.
QString BatchWords::fixedHandlerMessage(const QString& user) const {
  return QStringLiteral("您已设置了\"不允许更改") + goodsWord +
         QStringLiteral("人的名称\"的权限，仅允许增加") + goodsWord + QStringLiteral("人为:") + user +
         QStringLiteral("的记录");
}

// Designated initialisers must follow BatchWords' declaration order, so a field added to the
// struct must be placed at the matching position here. The names list follows ControlNames field
// order, from form to printAfter. Sales applies the stock check to goods documents
// (kGoodsDocument), leaves fixedHandlerChecked false, and clears the whole product key after an
// add.
const BatchWords& salesBatchWords() {
  static const BatchWords w{
      .direction = trade::Direction::Out,
      .partnerType = partners::PartnerType::Customer,
      .partnerKind = QStringLiteral("客户"),
      .partnerCaption = QStringLiteral("  客    户"),
      .warehouseCaption = QStringLiteral(" 仓 库"),
      .addPartner = QStringLiteral("新添客户"),
      .cancelCaption = QStringLiteral("取消"),
      .callerMark = QStringLiteral("plch"),
      .gridHint = QStringLiteral("按下拉按钮可实现快速选择商品出货"),
      .deleteDone = QStringLiteral("删除出货记录成功！"),
      .goodsWord = QStringLiteral("出货"),
      .typingHint =
          QStringLiteral("如需编辑录入商品信息,请点上方\"查找商品\"按钮后进行\"增加\"或者\"修改\"操作"),
      .stockPrompt = QStringLiteral("输入商品编码自动显示库存数"),
      .stockCheck = trade::StockCheckKind::Sale,
      .stockCheckedKind = kGoodsDocument,
      .fixedHandlerChecked = false,
      .clearsProductKeyAfterAdd = true,
      .printSetting = setting::XSDJDY,
      .names = {"Fplch", "Com_Kh", "Com_xck", "Com_chr", "labchrq", "labchsl", "labchdj", "labchr", "xsxskc",
                "Labkc", "RBxsDJDY"},
      .goods = {QStringLiteral("批量销售出货"), QStringLiteral("出货日期"), QStringLiteral("出货数量"),
                QStringLiteral("出货单价"), QStringLiteral("出货人"), QStringLiteral("已付金额:"),
                QStringLiteral("欠款金额:")},
      .returns = {QStringLiteral("批量销售退货"), QStringLiteral("退货日期"), QStringLiteral("退货数量"),
                  QStringLiteral("退货单价"), QStringLiteral("退货人"), QStringLiteral("退还给客户金额:"),
                  QStringLiteral("抵扣欠款:")},
  };
  return w;
}

// Purchase applies the stock check only to return documents (kReturnDocument), leaves stockPrompt
// empty, sets fixedHandlerChecked, and after an add clears only the code.
const BatchWords& purchaseBatchWords() {
  static const BatchWords w{
      .direction = trade::Direction::In,
      .partnerType = partners::PartnerType::Supplier,
      .partnerKind = QStringLiteral("供货商"),
      .partnerCaption = QStringLiteral("  供货商"),
      .warehouseCaption = QStringLiteral("  仓 库"),
      .addPartner = QStringLiteral("新添供货商"),
      .cancelCaption = QStringLiteral("取消（Esc）"),
      .callerMark = QStringLiteral("pljh"),
      .gridHint = QStringLiteral("按下拉按钮可实现快速选择商品进货"),
      .deleteDone = QStringLiteral("删除进货记录成功！"),
      .goodsWord = QStringLiteral("进货"),
      .typingHint =
          QStringLiteral("如需编辑录入商品大类,商品名称,商品规格,商品编码,请在上方对应格子录入信息后进行"
                         "\"增加\"或者\"修改\"操作"),
      .stockPrompt = QString(),
      .stockCheck = trade::StockCheckKind::PurchaseReturn,
      .stockCheckedKind = kReturnDocument,
      .fixedHandlerChecked = true,
      .clearsProductKeyAfterAdd = false,
      .printSetting = setting::CGDJDY,
      .names = {"Fpljh", "Com_Ghs", "Com_ck", "Com_jhr", "labjhrq", "labjhsl", "labjhdj", "labjhr", "cgxskc",
                "Labkccg", "RBCGDJDY"},
      .goods = {QStringLiteral("批量采购进货"), QStringLiteral("进货日期"), QStringLiteral("进货数量"),
                QStringLiteral("进货单价"), QStringLiteral("进货人"), QStringLiteral("已付金额:"),
                QStringLiteral("欠款金额:")},
      .returns = {QStringLiteral("批量采购退货"), QStringLiteral("退货日期"), QStringLiteral("退货数量"),
                  QStringLiteral("退货单价"), QStringLiteral("退货人"), QStringLiteral("供货商退还金额:"),
                  QStringLiteral("抵扣欠款:")},
  };
  return w;
}

}  // namespace batch
