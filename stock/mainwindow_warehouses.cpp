// The warehouse register of the main window: the toolbar button SBCKGL and the menu item
// N29 open the window FrmCK (stock/frmck.h); when it closes, the warehouse lists of the
// entry and search panels get "总仓库" and the branch names again.

#include <QAction>
#include <QComboBox>
#include <QSignalBlocker>
#include <QToolButton>

#include "core/frmckgl.h"
#include "core/mainwindow.h"
#include "core/messages.h"
#include "core/partners.h"
#include "core/sheet.h"
#include "goods/findpanel.h"
#include "stock/frmck.h"

void TFrm_shopmanage::buildWarehouseRegister() {
  connect(SBCKGL, &QToolButton::clicked, this, &TFrm_shopmanage::SBCKGLClick);
  connect(menuItem(QStringLiteral("N29")), &QAction::triggered, this, &TFrm_shopmanage::SBCKGLClick);
}

void TFrm_shopmanage::SBCKGLClick() {
  if (!FCanManageWarehouses) {
    msg::notice(this, QStringLiteral("对不起，您无此权限"));
    return;
  }
  if (!Frmckgl) Frmckgl = new TFrmckgl(conn_, this);
  if (!FrmCK) FrmCK = new TFrmCK(conn_, Frmckgl, this);
  FrmCK->exec();
  refillWarehouseLists();
  emit sheetContext().warehousesChanged();
}

void TFrm_shopmanage::refillWarehouseLists() {
  QStringList names;
  try {
    names = warehouses::entryList(conn_);
  } catch (const db::Error&) {
    msg::notice(this, QStringLiteral("数据处理失败！"));
    return;
  }
  // The search lists lose "所有仓库" here until their own tab sheet fills them again.
  QComboBox* const boxes[] = {com_ck, Panel_find1 ? Panel_find1->warehouse : nullptr, Com_xck,
                              Panel_find ? Panel_find->warehouse : nullptr, comckkc};
  for (QComboBox* box : boxes) {
    if (!box) continue;
    // The lists change; what each box shows does not, and no handler runs.
    const QSignalBlocker block(box);
    const QString text = box->currentText();
    box->clear();
    box->addItems(names);
    box->setCurrentIndex(box->findText(text));
    if (box->isEditable()) box->setEditText(text);
  }
}
