// The windows an entry sheet opens from other subsystems: 导入EXCEL (the import window with
// the template of the sheet's table), 导出EXCEL (the list as it is shown), and the
// repayment launcher 还供货商款 / 客户还款 (F7), a split button with its menu.

#include <QGroupBox>
#include <QMenu>
#include <QToolButton>

#include "accounts/excel_import.h"
#include "accounts/ui/frmdrexecel.h"
#include "accounts/ui/frmhk.h"
#include "core/ui/gridexport.h"
#include "widgets/messages.h"
#include "goods/ui/entrysheet.h"
#include "goods/ui/entrysheetdesign.h"
#include "goods/entrywords.h"
#include "goods/rules_repayment.h"
#include "platform/grid/dbgrideh.h"

// ---- 导入/出EXCEL ------------------------------------------------------------------------

void EntrySheet::MenuDREXECELClick() {
  if (context().rights().FNoImportExcel) {
    msg::notice(context().window(), entry::kNoRight);
    return;
  }
  // A sheet always has a mode once opened; without one its goods lines are meant.
  const bool returns = FMode == recordlists::kReturnMode;
  const QString templateSql =
      isSales() ? excelimport::salesTemplate(returns) : excelimport::purchaseTemplate(returns);
  const entry::EntryWords& w = design().words;
  if (RunExcelImport(context().connection(), templateSql, returns ? w.returns.group : w.goods.group, true,
                     returns, 0)) {
    emit context().goodsLinesChanged();
    emit context().partnersChanged();
    widgets().findAll->click();
  }
}

void EntrySheet::MenuDCEXECELClick() {
  if (context().rights().FNoExportExcel) {
    msg::notice(context().window(), entry::kNoRight);
    return;
  }
  const QString title =
      widgets().listBox->title().isEmpty() ? design().words.goods.group : widgets().listBox->title();
  ExportGridToSpreadsheet(context().window(), false, *widgets().grid, {title},
                          QStringLiteral("导出EXCEL失败！\n"));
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
    msg::notice(window, QStringLiteral("您无此权限。"));
    return;
  }
  const bool supplier = !isSales();
  db::Connection& conn = context().connection();
  if (!FrmHK) FrmHK = new TFrmHK(conn, window);
  FrmHK->FSupplierMode = supplier ? 1 : 0;
  FrmHK->FUserName = context().userName();
  FrmHK->FFixedHandler = rights.FFixedHandler;

  try {
    if (!trade::HasDebtors(conn, supplier ? trade::Direction::In : trade::Direction::Out)) {
      msg::notice(window,
                  supplier ? QStringLiteral("没有需要还款的供货商") : QStringLiteral("没有需要还款的客户"));
      return;
    }
  } catch (const db::Error& e) {
    msg::notice(window, e.message());
    return;
  }
  if (FrmHK->exec() != QDialog::Accepted) return;
  emit context().goodsLinesChanged();
  initialiseSheet();
}
