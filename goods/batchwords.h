#pragma once
// What differs between the batch sales window TFplch and the batch purchase window
// TFpljh is data: the tables and columns, the partner type, the design names of the
// controls, the captions of each kind and the messages. The shared logic
// (goods/ui/batchwindow.h) reads it from here.

#include <QString>

#include "core/partners.h"
#include "core/settings.h"
#include "goods/rules_product.h"
#include "goods/rules_stock.h"

namespace batch {

// DocKind.
constexpr int kGoodsDocument = 1;   // goods out / goods in
constexpr int kReturnDocument = 2;  // sales return / purchase return

// The captions of one kind.
struct KindCaptions {
  QString window;    // "批量销售出货"
  QString date;      // "出货日期": label and column
  QString quantity;  // "出货数量"
  QString price;     // "出货单价"
  QString clerk;     // "出货人"
  QString paid;      // LYFJE
  QString owed;      // LQKJE
};

// Design names of the controls that differ.
struct ControlNames {
  const char* form;       // Fplch / Fpljh
  const char* partner;    // Com_Kh / Com_Ghs
  const char* warehouse;  // Com_xck / Com_ck
  const char* clerk;      // Com_chr / Com_jhr
  const char* dateLabel;  // labchrq / labjhrq
  const char* quantityLabel;
  const char* priceLabel;
  const char* clerkLabel;
  const char* showStock;   // xsxskc / cgxskc
  const char* stockLabel;  // Labkc / Labkccg
  const char* printAfter;  // RBxsDJDY / RBCGDJDY
};

struct BatchWords {
  trade::Direction direction;
  partners::PartnerType partnerType;
  QString partnerKind;       // "客户" / "供货商"
  QString partnerCaption;    // "  客    户" / "  供货商"
  QString warehouseCaption;  // " 仓 库" / "  仓 库"
  QString addPartner;        // "新添客户" / "新添供货商"
  QString cancelCaption;     // "取消" / "取消（Esc）"
  QString callerMark;        // "plch" / "pljh"
  QString gridHint;
  QString deleteDone;   // "删除出货记录成功！" / "删除进货记录成功！"
  QString goodsWord;    // "出货" / "进货"
  QString typingHint;   // the plain message of a key typed in a product column
  QString stockPrompt;  // the stock label without a value
  trade::StockCheckKind stockCheck;
  int stockCheckedKind;           // the DocKind the negative-stock rule applies to
  bool fixedHandlerChecked;       // the add refuses another handler for a fixed-handler user
  bool clearsProductKeyAfterAdd;  // sales: the whole product; purchase: only the code
  setting::BoolKey printSetting;
  ControlNames names;
  KindCaptions goods;
  KindCaptions returns;

  const KindCaptions& captions(int kind) const { return kind == kReturnDocument ? returns : goods; }
  QString word(int kind) const { return kind == kReturnDocument ? QStringLiteral("退货") : goodsWord; }
  QString required(int kind, const QString& what) const {
    return word(kind) + what + QStringLiteral("不能为空！");
  }
  QString zeroQuantity(int kind) const { return word(kind) + QStringLiteral("数量不能为0！"); }
  QString notANumber(int kind, const QString& what) const {
    return word(kind) + what + QStringLiteral("输入有误,应为数字！");
  }
  // While typing the quantity or price.
  QString notAValidNumber(int kind) const {
    return word(kind) + QStringLiteral("数量输入有误,应为合法的数字值");
  }
  // "该客户" / "该供货商".
  QString partnerWord() const { return QStringLiteral("该") + partnerKind; }
  // The check-out question of a return whose offset exceeds the partner's debt.
  QString offsetQuestion(const QString& owed, const QString& pastDebt) const;
  // The refusal of a fixed-handler user who chose another handler.
  QString fixedHandlerMessage(const QString& user) const;
};

const BatchWords& salesBatchWords();
const BatchWords& purchaseBatchWords();

// The grid's placeholder line: where the next line goes.
extern const QString kPlaceholder;  // "下拉选择商品"

}  // namespace batch
