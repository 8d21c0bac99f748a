// The windows an entry sheet opens from other subsystems, through the frame's services
// (SheetContext): 导入EXCEL (the import window with the template of the sheet's table),
// 导出EXCEL (the list as it is shown), and the repayment launcher 还供货商款 / 客户还款 (F7),
// a split button with its menu.

#include <QGroupBox>
#include <QMenu>
#include <QToolButton>

#include "core/messagetexts.h"
#include "core/ui/gridexport.h"
#include "goods/entrywords.h"
#include "goods/ui/entrysheet.h"
#include "goods/ui/entrysheetdesign.h"
#include "platform/grid/dbgrideh.h"
#include "widgets/messages.h"

// ---- 导入/出EXCEL ------------------------------------------------------------------------

void EntrySheet::MenuDREXECELClick() {
  if (context().rights().FNoImportExcel) {
    msg::notice(context().window(), texts::kNoRight);
    return;
  }
  // A sheet always has a mode once opened; without one its goods lines are meant.
  const bool returns = FMode == recordlists::kReturnMode;
  const entry::EntryWords& w = design().words;
  SpreadsheetImport request;
  request.table = isSales() ? SpreadsheetImport::Table::SalesLines : SpreadsheetImport::Table::PurchaseLines;
  request.returns = returns;
  request.kind = returns ? w.returns.group : w.goods.group;
  request.todayOnly = isSales() && context().rights().FTodayOnly;
  request.actor = {context().userName(), context().rights(), QDate::currentDate()};
  if (context().importSpreadsheet(request)) {
    emit context().goodsLinesChanged();
    emit context().partnersChanged();
    widgets().findAll->click();
  }
}

void EntrySheet::MenuDCEXECELClick() {
  if (context().rights().FNoExportExcel) {
    msg::notice(context().window(), texts::kNoRight);
    return;
  }
  const QString title =
      widgets().listBox->title().isEmpty() ? design().words.goods.group : widgets().listBox->title();
  ExportGridToSpreadsheet(context().window(), false, *widgets().grid, {title}, texts::kExportFailed);
}

// ---- 还款 ---------------------------------------------------------------------------------

void EntrySheet::buildRepaymentLauncher() {
  const EntrySheetDesign& d = design();
  QToolButton* payBack = ui_.payBack;
  auto* menu = new QMenu(this);
  menu->setObjectName(QLatin1String(d.payBackMenu));
  QAction* repay = menu->addAction(d.payBackText.left(d.payBackText.indexOf(u'(')));
  repay->setObjectName(QLatin1String(d.repayItem));
  QAction* stats = menu->addAction(d.repayStatsText);
  stats->setObjectName(QLatin1String(d.repayStatsItem));
  payBack->setMenu(menu);
  payBack->setPopupMode(QToolButton::MenuButtonPopup);
  connect(payBack, &QToolButton::clicked, this, &EntrySheet::payBackClick);
  connect(repay, &QAction::triggered, this, &EntrySheet::payBackClick);
}

void EntrySheet::payBackClick() {
  const UserRights& rights = context().rights();
  QWidget* window = context().window();
  if (rights.FNoRepayment) {
    msg::notice(window, texts::kNoEditRight);
    return;
  }
  if (!context().repay(
          {.supplier = !isSales(), .userName = context().userName(), .fixedHandler = rights.FFixedHandler}))
    return;
  emit context().goodsLinesChanged();
  initialiseSheet();
}
