// Report printing of the lists of the 采购进货 and 销售出货 tab sheets: the selected rows of
// the list on screen, or all of them, with the partner's owed amounts. The 库存利润 sheet
// prints its own list.

#include <QCheckBox>

#include "core/fpreview.h"
#include "core/mainwindow.h"
#include "core/messages.h"
#include "core/reportheader.h"
#include "core/reporttemplates.h"
#include "goods/docprint.h"
#include "platform/grid/dbgrideh.h"

// Prints the current list through the preview's report, with ADOQ as the lines dataset and ADOQfz,
// opened on the partner rows of the list's direction, as the second; nothing happens when the list
// has no direction or no entry grid.
void TFrm_shopmanage::cButton_spintClick() {
  Tfpreview* p = fpreview();
  // List reports neither number rows nor filter the partner rows.
  p->PurchaseDocKind = 0;
  p->SalesDocKind = 0;
  const std::optional<trade::Direction> direction = docprint::ListDirection(FSalesMode, FPurchaseMode);
  grid::DBGridEh* grid = entryPrintGrid();
  if (!direction || !grid) return;
  db::Query& rows = ADOQ;
  bool shown = false;
  {
    docprint::ClearFiltersAtEnd clear{&rows, &ADOQfz};
    try {
      p->RMDBDataSet1.setDataSet(&rows);
      ADOQfz.open(docprint::PartnerRowsSql(*direction));
      p->RMDBDataSet2.setDataSet(&ADOQfz);
      const docprint::TemplateChoice choice =
          docprint::ListReportTemplate(FSalesMode, FPurchaseMode, false, false, false);
      const docprint::Bookmarks selected = grid->selectedBookmarks();
      QStringList ids;
      // Without a selection the partner is read from the last row, e.g. row 49 of 50; with one,
      // the id filter leaves only the chosen rows and row 0 is the first of them. An empty list
      // gives -1 and so no partner.
      int partnerRow = rows.recordCount() - 1;
      if (!selected.empty()) {
        ids = docprint::CollectSelectedValues(rows, QStringLiteral("id"), selected);
        rows.setFilter(docprint::IdFilter(rows, ids));
        partnerRow = 0;
      } else {
        ids = docprint::AllValues(rows, QStringLiteral("id"));
      }

      report::Report& r = p->RMReport1;
      // A template that fails to load shows nothing and leaves `shown` false, so no refresh
      // follows.
      if (r.loadFromFile(ReportTemplateFile(choice.file))) {
        const int col = rows.fieldIndex(docprint::PartnerField(*direction));
        const QString partner = col >= 0 && partnerRow >= 0 && partnerRow < rows.recordCount()
                                    ? rows.text(partnerRow, col)
                                    : QString();
        if (report::ReportObject* o = r.findObject(QStringLiteral("mwqqk")))
          o->setText(docprint::OwedOutsideLines(conn_, *direction, partner, ids, 2));
        if (report::ReportObject* o = r.findObject(QStringLiteral("Mljqk")))
          o->setText(docprint::OwedTotal(conn_, *direction, partner, 2));
        FillReportHeader(r, choice.title, FIniFile, FUserName);
        r.showReport(this);
        shown = true;
      }
    } catch (const db::Error& e) {
      msg::notice(this, e.message());
    } catch (const report::Error& e) {
      msg::notice(this, e.message());
    }
  }
  // The block closes first, so `clear` is destroyed before the refresh; engine and report errors
  // end in a notice and no refresh.
  if (shown) refreshAfterPrint();
}
