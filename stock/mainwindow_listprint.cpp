// Report printing of the lists of the 采购进货, 销售出货 and 库存利润 tab sheets: the
// selected rows of the list on screen, or all of them, with the partner's owed amounts on
// the purchase and sales reports and with column titles that repeat the filter of the
// stock and profit list.

#include <QCheckBox>

#include "core/fpreview.h"
#include "core/mainwindow.h"
#include "core/messages.h"
#include "core/reportheader.h"
#include "core/reporttemplates.h"
#include "goods/docprint.h"
#include "platform/grid/dbgrideh.h"
#include "stock/stock_profit_query.h"

void TFrm_shopmanage::cButton_spintClick() {
  Tfpreview* p = fpreview();
  // List reports neither number rows nor filter the partner rows.
  p->PurchaseDocKind = 0;
  p->SalesDocKind = 0;
  const std::optional<trade::Direction> direction = docprint::ListDirection(FSalesMode, FPurchaseMode);
  const bool entryList = FPurchaseMode != 0 || FSalesMode != 0;
  db::Query& rows = entryList ? ADOQ : ADOQkc;
  bool shown = false;
  {
    docprint::ClearFiltersAtEnd clear{&rows, &ADOQfz};
    try {
      p->RMDBDataSet1.setDataSet(&rows);
      if (direction) ADOQfz.open(docprint::PartnerRowsSql(*direction));
      p->RMDBDataSet2.setDataSet(&ADOQfz);
      const docprint::TemplateChoice choice = docprint::ListReportTemplate(
          FSalesMode, FPurchaseMode, FStockViewMode, rgwqkc->isChecked(), RBXSCB->isChecked());

      grid::DBGridEh* grid = entryPrintGrid();
      if (!grid) grid = DBGridEh3;
      const docprint::Bookmarks selected = grid->selectedBookmarks();
      QStringList ids;
      int partnerRow = rows.recordCount() - 1;
      if (!selected.empty()) {
        if (direction) {
          ids = docprint::CollectSelectedValues(rows, QStringLiteral("id"), selected);
          rows.setFilter(docprint::IdFilter(rows, ids));
        } else {
          QStringList codes, specs;
          docprint::CollectSelectedPairs(rows, QStringLiteral("商品编码"), QStringLiteral("商品规格"),
                                         selected, &codes, &specs);
          rows.setFilter(docprint::ProductFilter(rows, codes, specs));
        }
        partnerRow = 0;
      } else if (direction) {
        ids = docprint::AllValues(rows, QStringLiteral("id"));
      }

      report::Report& r = p->RMReport1;
      if (r.loadFromFile(ReportTemplateFile(choice.file))) {
        if (direction) {
          const int col = rows.fieldIndex(docprint::PartnerField(*direction));
          const QString partner = col >= 0 && partnerRow >= 0 && partnerRow < rows.recordCount()
                                      ? rows.text(partnerRow, col)
                                      : QString();
          if (report::ReportObject* o = r.findObject(QStringLiteral("mwqqk")))
            o->setText(docprint::OwedOutsideLines(conn_, *direction, partner, ids, 2));
          if (report::ReportObject* o = r.findObject(QStringLiteral("Mljqk")))
            o->setText(docprint::OwedTotal(conn_, *direction, partner, 2));
        } else {
          docprint::FillColumnFamilies(
              r, {FPeriodCaption, FPeriodTitle, FPartyTitle, FSalesPeriodTitle, FWarehouseCaption});
        }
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
  if (shown) refreshAfterPrint();
}
