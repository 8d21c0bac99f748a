// The spreadsheet menu of the 采购进货 and 销售出货 sheets: 导入EXCEL opens the import
// window with the template of the active sheet's table; 导出EXCEL and a click on the
// spreadsheet buttons export the sheet's list as it is shown.

#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "accounts/excel_import.h"
#include "accounts/frmdrexecel.h"
#include "core/gridexport.h"
#include "core/mainwindow.h"
#include "core/messages.h"
#include "platform/grid/dbgrideh.h"

namespace {

// The notice both handlers show when the user lacks the export or import right.
const QString kNoRight = QStringLiteral("对不起，您无此权限");

// What one sheet hands to RunExcelImport (template SQL, trade and return flags, partner type) plus
// the reload to run after a successful import; both sheets here pass partner type 0.
struct SheetImport {
  QString templateSql;
  bool isTrade = false;
  bool isReturn = false;
  int partnerType = 0;
  std::function<void()> refresh;
};

}  // namespace

// One menu is shared by both spreadsheet buttons. MenuButtonPopup lets the arrow open the menu
// while a click on the button body exports, through the clicked connection below.
void TFrm_shopmanage::buildExcelImport() {
  PopEXCEL = new QMenu(this);
  PopEXCEL->setObjectName(QStringLiteral("PopEXCEL"));
  QAction* exportItem = PopEXCEL->addAction(QStringLiteral("导出EXCEL"));
  exportItem->setObjectName(QStringLiteral("MenuDCEXECEL"));
  QAction* importItem = PopEXCEL->addAction(QStringLiteral("导入EXCEL"));
  importItem->setObjectName(QStringLiteral("MenuDREXECEL"));
  connect(exportItem, &QAction::triggered, this, &TFrm_shopmanage::MenuDCEXECELClick);
  connect(importItem, &QAction::triggered, this, &TFrm_shopmanage::MenuDREXECELClick);
  for (QToolButton* button : {Btn_ExcelRK, Btn_ExcelcK}) {
    button->setMenu(PopEXCEL);
    button->setPopupMode(QToolButton::MenuButtonPopup);
  }
  for (QToolButton* button : {Btn_ExcelRK, Btn_ExcelcK})
    connect(button, &QToolButton::clicked, this, &TFrm_shopmanage::MenuDCEXECELClick);
}

// The sheet must match by both widget and caption; any other tab returns silently, without a
// notice.
void TFrm_shopmanage::MenuDREXECELClick() {
  if (FNoImportExcel) {
    msg::notice(this, kNoRight);
    return;
  }
  QWidget* sheet = pagecontrol_xz->currentWidget();
  const QString caption = pagecontrol_xz->tabText(pagecontrol_xz->currentIndex());
  SheetImport target;
  QString importKind = caption;
  // An entry sheet always has a mode once opened; without one its goods lines are meant.
  if (sheet == spSkinTabSheet1 && caption.contains(QStringLiteral("采购"))) {
    // Only mode 2 means returns. For example, FPurchaseMode 2 picks purchaseTemplate(true) and the
    // kind 采购退货; any other mode keeps the ordinary template and the tab caption.
    const bool returns = FPurchaseMode == 2;
    target = {excelimport::purchaseTemplate(returns), true, returns, 0, [this] { But_findall1->click(); }};
    if (returns) importKind = QStringLiteral("采购退货");
  } else if (sheet == spSkinTabSheet2 && caption.contains(QStringLiteral("销售"))) {
    const bool returns = FSalesMode == 2;
    target = {excelimport::salesTemplate(returns), true, returns, 0, [this] { But_findall->click(); }};
    if (returns) importKind = QStringLiteral("销售退货");
  } else {
    return;
  }
  // The sheet's find-all button is clicked only when RunExcelImport returns true, so the list
  // reloads only after a successful import.
  if (RunExcelImport(conn_, target.templateSql, importKind, target.isTrade, target.isReturn,
                     target.partnerType))
    target.refresh();
}

// Exports the grid of the active sheet. The title is the GPCG or GPXS title when it is non-empty,
// else the tab caption; on any other tab list stays null and nothing is exported.
void TFrm_shopmanage::MenuDCEXECELClick() {
  if (FNoExportExcel) {
    msg::notice(this, kNoRight);
    return;
  }
  QWidget* sheet = pagecontrol_xz->currentWidget();
  const QString caption = pagecontrol_xz->tabText(pagecontrol_xz->currentIndex());
  grid::DBGridEh* list = nullptr;
  QString title = caption;
  if (sheet == spSkinTabSheet1) {
    list = DBGridEh1;
    if (!GPCG->title().isEmpty()) title = GPCG->title();
  } else if (sheet == spSkinTabSheet2) {
    list = DBGridEh2;
    if (!GPXS->title().isEmpty()) title = GPXS->title();
  }
  if (list) ExportGridToSpreadsheet(this, false, *list, {title}, QStringLiteral("导出EXCEL失败！\n"));
}
