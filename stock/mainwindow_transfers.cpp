// The transfer window of the main window: made once with the window (FrmCKDB, see
// stock/frmckdb.h) and shown modally from the toolbar button SBCKDB "仓库调拨" with the
// user's rights copied into it.

#include <QToolButton>

#include "core/frmckgl.h"
#include "core/mainwindow.h"
#include "core/messages.h"
#include "stock/frmckdb.h"

void TFrm_shopmanage::createTransferWindow() {
  if (!Frmckgl) Frmckgl = new TFrmckgl(conn_, this);
  if (FrmCKDB) return;
  // Owned by the program, not by this window: its controls carry the same design names
  // as controls of the tab sheets, and look-ups by name among this window's children
  // must not find them. It goes with this window all the same.
  FrmCKDB = new TFrmCKDB(conn_, Frmckgl, nullptr);
  auto* keeper = new QObject(this);
  connect(keeper, &QObject::destroyed, [window = FrmCKDB] { delete window; });
}

void TFrm_shopmanage::buildTransferLauncher() {
  connect(SBCKDB, &QToolButton::clicked, this, &TFrm_shopmanage::SBCKDBClick);
}

void TFrm_shopmanage::SBCKDBClick() {
  if (!FCanTransfer) {
    msg::notice(this, QStringLiteral("对不起，您无此权限"));
    return;
  }
  createTransferWindow();
  FrmCKDB->FNoImportExcel = FNoImportExcel;
  FrmCKDB->FNoExportExcel = FNoExportExcel;
  FrmCKDB->FCanManageWarehouses = FCanManageWarehouses;
  FrmCKDB->FOwnRecordsOnly = FOwnRecordsOnly;
  FrmCKDB->FFixedHandler = FFixedHandler;
  FrmCKDB->FNoEdit = FNoEdit;
  FrmCKDB->FHideTransferPrice = FHideTransferPrice;
  FrmCKDB->FTodayOnly = FTodayOnly;
  FrmCKDB->FUserName = FUserName;
  FrmCKDB->exec();
}
