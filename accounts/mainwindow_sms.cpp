// The launchers of the message window: the menu item 短信群发 (NQFDX) and the partner
// register's button of the same caption (BTdxqf). No right is tested.

#include <QAction>

#include "accounts/frmqfdxpt.h"
#include "core/mainwindow.h"

void TFrm_shopmanage::buildSmsLauncher() {
  if (QAction* item = menuItem(QStringLiteral("NQFDX")))
    connect(item, &QAction::triggered, this, &TFrm_shopmanage::NQFDXClick);
}

void TFrm_shopmanage::NQFDXClick() {
  if (!FrmQFDXPT) FrmQFDXPT = new TFrmQFDXPT(conn_, this);
  FrmQFDXPT->exec();
}
