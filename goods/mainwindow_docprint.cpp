// Document printing of the 采购进货 and 销售出货 tab sheets: 单据打印 (the selected lines of
// the list, or all of them, as a sales, sales-return, purchase or purchase-return
// document), the report designer on the same template, and PrintBill, which prints one
// batch document after its check-out.


#include "core/fpreview.h"
#include "core/mainwindow.h"
#include "core/messages.h"
#include "core/sheet.h"
#include "core/reportheader.h"
#include "core/reporttemplates.h"
#include "goods/docprint.h"
#include "goods/traderules.h"
#include "platform/grid/dbgrideh.h"

using Window = TFrm_shopmanage;

namespace {

const QString kId = QStringLiteral("id");

bool isMode(int mode) { return mode == 1 || mode == 2; }

// The text of `field` in the row at `position`, empty when there is none.
QString cell(const db::Query& q, int position, const QString& field) {
  const int col = q.fieldIndex(field);
  if (col < 0 || position < 0 || position >= q.recordCount()) return {};
  return q.text(position, col);
}

void setText(report::Report& report, const QString& name, const QString& text) {
  if (report::ReportObject* o = report.findObject(name)) o->setText(text);
}

}  // namespace

grid::DBGridEh* Window::entryPrintGrid() const {
  if (isMode(FSalesMode)) return DBGridEh2;
  if (isMode(FPurchaseMode)) return DBGridEh1;
  return nullptr;
}

bool Window::prepareDocument(bool forDesigner) {
  Tfpreview* p = fpreview();
  p->PurchaseDocKind = FPurchaseMode;
  p->SalesDocKind = FSalesMode;
  p->DocNumber.clear();
  p->PartnerDocNumbers.clear();
  const std::optional<docprint::TemplateChoice> choice =
      docprint::DocumentTemplate(FSalesMode, FPurchaseMode);
  const std::optional<trade::Direction> direction = docprint::ListDirection(FSalesMode, FPurchaseMode);
  if (!choice || !direction) return false;

  // The printed lines: the selected ones, or every line of the list. The partner of the
  // owed amounts is that of the first printed line, or without a selection of the last.
  const QString partnerField = docprint::PartnerField(*direction);
  grid::DBGridEh* grid = entryPrintGrid();
  const docprint::Bookmarks selected = grid ? grid->selectedBookmarks() : docprint::Bookmarks{};
  QStringList ids;
  QString partner;
  if (!selected.empty()) {
    ids = docprint::CollectSelectedValues(ADOQ, kId, selected);
    ADOQ.setFilter(docprint::IdFilter(ADOQ, ids));
    partner = cell(ADOQ, 0, partnerField);
  } else {
    if (!forDesigner) ids = docprint::AllValues(ADOQ, kId);
    partner = cell(ADOQ, ADOQ.recordCount() - 1, partnerField);
  }
  p->RMDBDataSet1.setDataSet(&ADOQ);
  ADOQfz.open(docprint::PartnerRowsSql(*direction));
  p->RMDBDataSet2.setDataSet(&ADOQfz);
  report::Report& r = p->RMReport1;
  if (!r.loadFromFile(ReportTemplateFile(choice->file), !forDesigner)) return false;

  if (forDesigner) {
    FillReportHeader(r, choice->title, FIniFile, FUserName);
    return true;
  }
  // The template is brought up to date before anything is filled in, so the file keeps
  // its own texts.
  if (docprint::UpgradeDocumentTemplate(r.definition(), choice->file)) r.saveToFile();
  if (r.findObject(QStringLiteral("mwqqk")))
    setText(r, QStringLiteral("mwqqk"), docprint::OwedOutsideLines(conn_, *direction, partner, ids, 4));
  if (r.findObject(QStringLiteral("Mljqk")))
    setText(r, QStringLiteral("Mljqk"), docprint::OwedTotal(conn_, *direction, partner, 4));
  FillReportHeader(r, choice->title, FIniFile);
  setText(r, QStringLiteral("mkdr"), QStringLiteral(" 开单人：") + FUserName);
  setText(r, QStringLiteral("kdr"), FUserName);
  // Lines without a number of their own print under a new one; printing stores it there.
  if (r.findObject(QStringLiteral("MMDJH")) || r.findObject(QStringLiteral("MDJH")))
    p->PartnerDocNumbers = docprint::NumbersByPartner(conn_, *direction, ADOQ);
  return true;
}

void Window::refreshAfterPrint() {
  try {
    if (isMode(FSalesMode))
      xssheetinit();
    else if (isMode(FPurchaseMode))
      cgsheetinit();
    else
      sheetContext().runCommand(QStringLiteral("SBbykc"));  // the 库存利润 list of this month
  } catch (const db::Error&) {
    // The sheet shows what it could load.
  }
}

void Window::MenuItem7Click() {
  bool shown = false;
  {
    docprint::ClearFiltersAtEnd clear{&ADOQ, &ADOQfz};
    try {
      if (prepareDocument(false)) {
        fpreview()->RMReport1.showReport(this);
        shown = true;
      }
    } catch (const std::exception& e) {
      msg::notice(this, docprint::PrintFailureMessage(e));
    }
  }
  if (shown) refreshAfterPrint();
}

void Window::N27Click() {
  bool shown = false;
  {
    docprint::ClearFiltersAtEnd clear{&ADOQ, &ADOQfz};
    try {
      if (prepareDocument(true)) {
        fpreview()->RMReport1.designReport(this);
        shown = true;
      }
    } catch (const std::exception& e) {
      msg::notice(this, docprint::PrintFailureMessage(e));
    }
  }
  if (shown) refreshAfterPrint();
}

void Window::PrintBill(const QString& billNumber) {
  docprint::PrintBill({conn_, FIniFile, FUserName, this}, *fpreview(), ADOQfz, FSalesMode, FPurchaseMode,
                      billNumber);
}
