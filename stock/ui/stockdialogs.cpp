/*
 * Opens the stock windows that live outside the tab sheets, each only after a rights check on the
 * context's UserRights. The transfer window, and the warehouse dialog Frmckgl that it shares with
 * the register and import windows, are made in the constructor; the others are made on first use
 * and kept. Because the windows are kept, rights, user and actor are copied in at every opening
 * rather than once. After a window closes, warehousesChanged or goodsLinesChanged is emitted on
 * the context so the sheets read again.
 */
#include "stock/ui/stockdialogs.h"

#include <QAction>

#include "core/dataconn.h"
#include "core/messagetexts.h"
#include "core/partners.h"
#include "core/ui/frmckgl.h"
#include "goods/periodfilter.h"
#include "stock/ui/branch_exchange_windows.h"
#include "stock/ui/frmck.h"
#include "stock/ui/frmckdb.h"
#include "stock/ui/frmygtc.h"
#include "widgets/guardedwrite.h"
#include "widgets/messages.h"
#include "widgets/sheet.h"

StockDialogs::StockDialogs(SheetContext& context, QObject* parent)
    : QObject(parent), context_(context), commissionToday_(systemToday) {
  setObjectName(QStringLiteral("StockDialogs"));
  Frmckgl = new TFrmckgl(context_.connection(), context_.window());
  // Owned by the program, not by the main window: its controls carry the same design
  // names as controls of the tab sheets, and look-ups by name among the main window's
  // children must not find them. It goes with this object all the same.
  FrmCKDB = new TFrmCKDB(context_.connection(), Frmckgl, nullptr);
  // The lambda reads the rights and the actor at each import, not when the transfer window is
  // made.
  FrmCKDB->setImporter([this](QWidget*, const QString& kind, const QString& templateSql) {
    return context_.importSpreadsheet({.kind = kind,
                                       .templateSql = templateSql,
                                       .todayOnly = context_.rights().FTodayOnly,
                                       .actor = actor()});
  });
  MENUYGTC = new QAction(QStringLiteral("员工提成"), this);
  MENUYGTC->setObjectName(QStringLiteral("MENUYGTC"));
  connect(MENUYGTC, &QAction::triggered, this, &StockDialogs::BTYGTCClick);
}

// The transfer and commission windows have no Qt parent, so they are deleted here; if the
// commission window was never opened its pointer is null and the delete does nothing.
StockDialogs::~StockDialogs() {
  delete FrmCKDB;
  delete FrmYGTC;
}

void StockDialogs::setCommissionClock(std::function<QDate()> today) { commissionToday_ = std::move(today); }

// The actor's date is always the system date; commissionToday_ reaches only the commission window.
gate::Actor StockDialogs::actor() const {
  return {context_.userName(), context_.rights(), QDate::currentDate()};
}

void StockDialogs::SBCKGLClick() {
  QWidget* window = context_.window();
  if (!context_.rights().FCanManageWarehouses) {
    msg::notice(window, texts::kNoRight);
    return;
  }
  if (!FrmCK) FrmCK = new TFrmCK(context_.connection(), Frmckgl, window);
  FrmCK->FActor = actor();
  FrmCK->exec();
  // The warehouse list is read again after the register closes; when ui::write returns false, no
  // change is announced.
  if (!ui::write(window, [&] { warehouses::entryList(context_.connection()); })) return;
  emit context_.warehousesChanged();
}

void StockDialogs::SBCKDBClick() {
  const UserRights& rights = context_.rights();
  if (!rights.FCanTransfer) {
    msg::notice(context_.window(), texts::kNoRight);
    return;
  }
  FrmCKDB->FNoImportExcel = rights.FNoImportExcel;
  FrmCKDB->FNoExportExcel = rights.FNoExportExcel;
  FrmCKDB->FCanManageWarehouses = rights.FCanManageWarehouses;
  FrmCKDB->FOwnRecordsOnly = rights.FOwnRecordsOnly;
  FrmCKDB->FFixedHandler = rights.FFixedHandler;
  FrmCKDB->FNoEdit = rights.FNoEdit;
  FrmCKDB->FHideTransferPrice = rights.FHideTransferPrice;
  FrmCKDB->FTodayOnly = rights.FTodayOnly;
  FrmCKDB->FUserName = context_.userName();
  FrmCKDB->exec();
  // Announced after every closing, whether or not the window wrote anything.
  emit context_.goodsLinesChanged();
}

void StockDialogs::NDcQCKSJClick() {
  if (!fFGSSJDC) fFGSSJDC = new TfFGSSJDC(context_.connection(), Frmdataconn->ADOConnDR, context_.window());
  fFGSSJDC->exec();
}

void StockDialogs::NDRQCKSJClick() {
  if (!fFGSSJDR)
    fFGSSJDR = new TfFGSSJDR(context_.connection(), Frmdataconn->ADOConnDR, Frmckgl, context_.window());
  fFGSSJDR->FActor = actor();
  fFGSSJDR->exec();
  emit context_.warehousesChanged();
  emit context_.goodsLinesChanged();
}

void StockDialogs::BTYGTCClick() {
  if (!context_.rights().FCanViewProfit) {
    msg::notice(context_.window(), texts::kNoRight);
    return;
  }
  // The clock is handed over only at creation, so a setCommissionClock after the first opening
  // does not reach the window.
  if (!FrmYGTC) {
    // Its own top-level window, gone with this object.
    FrmYGTC = new TFrmYGTC(context_.connection());
    FrmYGTC->setClock(commissionToday_);
  }
  FrmYGTC->FNoExportExcel = context_.rights().FNoExportExcel;
  FrmYGTC->exec();
}
