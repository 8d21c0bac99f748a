// The hidden items NDcQCKSJ 导出仓库数据 and NDRQCKSJ 导入其他仓库数据 of the 数据管理
// menu: each opens its window modally, made on first use and kept for the run. No right
// is tested; the items are never made visible.

#include <QAction>

#include "core/dataconn.h"
#include "core/frmckgl.h"
#include "core/mainwindow.h"
#include "stock/branch_exchange_windows.h"

void TFrm_shopmanage::buildBranchExchange() {
  connect(menuItem(QStringLiteral("NDcQCKSJ")), &QAction::triggered, this, &TFrm_shopmanage::NDcQCKSJClick);
  connect(menuItem(QStringLiteral("NDRQCKSJ")), &QAction::triggered, this, &TFrm_shopmanage::NDRQCKSJClick);
}

void TFrm_shopmanage::NDcQCKSJClick() {
  if (!fFGSSJDC) fFGSSJDC = new TfFGSSJDC(conn_, Frmdataconn->ADOConnDR, this);
  fFGSSJDC->exec();
}

void TFrm_shopmanage::NDRQCKSJClick() {
  if (!Frmckgl) Frmckgl = new TFrmckgl(conn_, this);
  if (!fFGSSJDR) fFGSSJDR = new TfFGSSJDR(conn_, Frmdataconn->ADOConnDR, Frmckgl, this);
  fFGSSJDR->exec();
}
