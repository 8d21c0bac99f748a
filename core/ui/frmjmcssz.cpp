/*
 * Offers four record ranges for one list, chosen by the flags, loads the stored range on each show
 * and stores the chosen index under the same key.
 */
#include "core/ui/frmjmcssz.h"

#include "platform/ui/radiogroup.h"

TFrmJMCSSZ::TFrmJMCSSZ(QWidget* parent)
    : RadioChoiceDialog(QStringLiteral("FrmJMCSSZ"), QStringLiteral("界面默认显示记录设置"), parent) {
  GPCSJL = makeChoice(QStringLiteral("GPCSJL"), QStringLiteral("请选择界面默认打开时显示的记录范围"),
                      {QStringLiteral("全部记录"), QStringLiteral("今日记录"), QStringLiteral("本月记录"),
                       QStringLiteral("本年记录")},
                      4);
}

const setting::IntegerKey& TFrmJMCSSZ::rangeKey() const {
  // The transfer flag is tested first, so it wins over the purchase flag.
  if (FForTransfers) return setting::DBJL;
  if (FForPurchases) return setting::CGJHJL;
  return setting::XSCHJL;
}

void TFrmJMCSSZ::showEvent(QShowEvent* event) {
  // The stored range becomes an item index from 0 to 3.
  GPCSJL->setItemIndex(int(TIniSettings().recordRange(rangeKey())));
  RadioChoiceDialog::showEvent(event);
}

void TFrmJMCSSZ::storeChoice() {
  // Nothing chosen cannot happen through the items; store the default then.
  TIniSettings().write(rangeKey(), qMax(0, GPCSJL->itemIndex()));
  done(1);
}

TFrmJMCSSZ& FrmJMCSSZ() {
  // The dialog has no parent and is never deleted.
  static TFrmJMCSSZ* dialog = new TFrmJMCSSZ;
  return *dialog;
}
