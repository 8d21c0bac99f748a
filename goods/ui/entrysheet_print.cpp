// Printing of an entry sheet's list: 单据打印 (the selected lines, or all of them, as a
// sales, sales-return, purchase or purchase-return document), 报表打印 (the list as a
// report with the partner's owed amounts), the report designer on the document's
// template, and PrintBill, which prints one batch document after its check-out.

#include "core/reporttemplates.h"
#include "core/ui/fpreview.h"
#include "core/ui/reportheader.h"
#include "goods/rules_billnumber.h"
#include "goods/traderules.h"
#include "goods/ui/docprint.h"
#include "goods/ui/entrysheet.h"
#include "goods/ui/entrysheetdesign.h"
#include "platform/grid/dbgrideh.h"
#include "widgets/messages.h"
#include "widgets/unreadable.h"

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

int EntrySheet::salesMode() const { return isSales() ? FMode : 0; }
int EntrySheet::purchaseMode() const { return isSales() ? 0 : FMode; }

bool EntrySheet::prepareDocument(bool forDesigner) {
  Tfpreview* p = fpreview();
  p->PurchaseDocKind = purchaseMode();
  p->SalesDocKind = salesMode();
  p->DocNumber.clear();
  p->PartnerDocNumbers.clear();
  const std::optional<docprint::TemplateChoice> choice =
      docprint::DocumentTemplate(salesMode(), purchaseMode());
  const std::optional<trade::Direction> direction = docprint::ListDirection(salesMode(), purchaseMode());
  if (!choice || !direction) return false;
  db::Connection& conn = context().connection();
  TIniSettings& settings = context().settings();
  const QString userName = context().userName();

  // The printed lines: the selected ones, or every line of the list. The partner of the
  // owed amounts is that of the first printed line, or without a selection of the last.
  const QString partnerField = docprint::PartnerField(*direction);
  // Every line of the list is the list's own SQL: its ids are not collected first.
  const docprint::Bookmarks selected = widgets().grid->selectedBookmarks();
  QStringList ids;
  QString partner;
  if (!selected.empty()) {
    ids = docprint::CollectSelectedValues(ADOQ, kId, selected);
    ADOQ.setFilter(docprint::IdFilter(ADOQ, ids));
    partner = cell(ADOQ, 0, partnerField);
  } else {
    partner = cell(ADOQ, ADOQ.recordCount() - 1, partnerField);
  }
  p->RMDBDataSet1.setDataSet(&ADOQ);
  ADOQfz.open(docprint::PartnerRowsSql(*direction));
  p->RMDBDataSet2.setDataSet(&ADOQfz);
  report::Report& r = p->RMReport1;
  if (!r.loadFromFile(ReportTemplateFile(choice->file), !forDesigner)) return false;

  if (forDesigner) {
    FillReportHeader(r, choice->title, settings, userName);
    return true;
  }
  // The template is brought up to date before anything is filled in, so the file keeps
  // its own texts.
  if (docprint::UpgradeDocumentTemplate(r.definition(), choice->file)) r.saveToFile();
  if (r.findObject(QStringLiteral("mwqqk")))
    setText(r, QStringLiteral("mwqqk"),
            selected.empty() ? docprint::OwedOutsideList(conn, *direction, partner, ADOQ, 4)
                             : docprint::OwedOutsideLines(conn, *direction, partner, ids, 4));
  if (r.findObject(QStringLiteral("Mljqk")))
    setText(r, QStringLiteral("Mljqk"), docprint::OwedTotal(conn, *direction, partner, 4));
  FillReportHeader(r, choice->title, settings);
  setText(r, QStringLiteral("mkdr"), QStringLiteral(" 开单人：") + userName);
  setText(r, QStringLiteral("kdr"), userName);
  // Lines without a number of their own print under one new number, whatever partner
  // they name, and printing stores that same number in each of them: the bill and the
  // book agree. (Past the day's last number none is made: nothing printed, nothing stored.)
  if (r.findObject(QStringLiteral("MMDJH")) || r.findObject(QStringLiteral("MDJH")))
    p->DocNumber = trade::NewBillNumber(conn, *direction).number;
  return true;
}

void EntrySheet::refreshAfterPrint() {
  try {
    if (isMode(FMode))
      initialiseSheet();
    else
      context().runCommand(QStringLiteral("SBbykc"));  // the 库存利润 list of this month
  } catch (const db::Error& e) {
    // The printout stands; the list that cannot be read again says so in its place.
    unreadable::sayOver(this, e);
  }
}

void EntrySheet::MenuItem7Click() {
  bool shown = false;
  {
    docprint::ClearFiltersAtEnd clear{&ADOQ, &ADOQfz};
    try {
      if (prepareDocument(false)) {
        fpreview()->RMReport1.showReport(context().window());
        shown = true;
      }
    } catch (const std::exception& e) {
      msg::notice(context().window(), docprint::PrintFailureMessage(e));
    }
  }
  if (shown) refreshAfterPrint();
}

void EntrySheet::N27Click() {
  bool shown = false;
  {
    docprint::ClearFiltersAtEnd clear{&ADOQ, &ADOQfz};
    try {
      if (prepareDocument(true)) {
        fpreview()->RMReport1.designReport(context().window());
        shown = true;
      }
    } catch (const std::exception& e) {
      msg::notice(context().window(), docprint::PrintFailureMessage(e));
    }
  }
  if (shown) refreshAfterPrint();
}

void EntrySheet::PrintBill(const QString& billNumber) {
  docprint::PrintBill(
      {context().connection(), context().settings(), context().userName(), context().window()}, *fpreview(),
      ADOQfz, salesMode(), purchaseMode(), billNumber);
}

void EntrySheet::cButton_spintClick() {
  Tfpreview* p = fpreview();
  // List reports neither number rows nor filter the partner rows.
  p->PurchaseDocKind = 0;
  p->SalesDocKind = 0;
  const std::optional<trade::Direction> direction = docprint::ListDirection(salesMode(), purchaseMode());
  if (!direction) return;
  db::Connection& conn = context().connection();
  db::Query& rows = ADOQ;
  bool shown = false;
  {
    docprint::ClearFiltersAtEnd clear{&rows, &ADOQfz};
    try {
      p->RMDBDataSet1.setDataSet(&rows);
      ADOQfz.open(docprint::PartnerRowsSql(*direction));
      p->RMDBDataSet2.setDataSet(&ADOQfz);
      const docprint::TemplateChoice choice =
          docprint::ListReportTemplate(salesMode(), purchaseMode(), false, false, false);
      const docprint::Bookmarks selected = widgets().grid->selectedBookmarks();
      QStringList ids;
      int partnerRow = rows.recordCount() - 1;
      if (!selected.empty()) {
        ids = docprint::CollectSelectedValues(rows, QStringLiteral("id"), selected);
        rows.setFilter(docprint::IdFilter(rows, ids));
        partnerRow = 0;
      }

      report::Report& r = p->RMReport1;
      if (r.loadFromFile(ReportTemplateFile(choice.file))) {
        const QString partner = cell(rows, partnerRow, docprint::PartnerField(*direction));
        if (report::ReportObject* o = r.findObject(QStringLiteral("mwqqk")))
          o->setText(selected.empty() ? docprint::OwedOutsideList(conn, *direction, partner, rows, 2)
                                      : docprint::OwedOutsideLines(conn, *direction, partner, ids, 2));
        if (report::ReportObject* o = r.findObject(QStringLiteral("Mljqk")))
          o->setText(docprint::OwedTotal(conn, *direction, partner, 2));
        FillReportHeader(r, choice.title, context().settings(), context().userName());
        r.showReport(context().window());
        shown = true;
      }
    } catch (const db::Error& e) {
      msg::notice(context().window(), e.message());
    } catch (const report::Error& e) {
      msg::notice(context().window(), e.message());
    }
  }
  if (shown) refreshAfterPrint();
}
