#pragma once
// The print container: the one report of the program with its two data sources, the
// designer and the spreadsheet export, and the report events that number documents, date
// them and show each page's partner. Made on first use by fpreview() and kept for the run.
//
// A printing handler:
//   Tfpreview* p = fpreview();
//   p->SalesDocKind = 1; p->PurchaseDocKind = 0; p->DocNumber = number;
//   p->RMDBDataSet1.setDataSet(&ADOQ);      // the rows to print (filtered as wanted)
//   p->RMDBDataSet2.setDataSet(&ADOQfz);    // the partner rows
//   p->RMReport1.loadFromFile(programFile("XSDJ.chm"));
//   FillReportHeader(p->RMReport1, "商品销售单", settings, userName);
//   p->RMReport1.showReport();              // or p->RMReport1.designReport()
//   ADOQ.clearFilter();

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

#include "platform/report/designer.h"
#include "platform/report/report.h"

// Export of the previewed report to a spreadsheet file; the preview's save button runs it.
// The container sets it to ExportReportToSpreadsheet.
struct ReportSpreadsheetExport {
  std::function<void(report::Report&)> Export;
};

// The laid-out pages of the report as cell tables in a new workbook, ten pages to a
// worksheet, opened for the user afterwards. False, with the reason, when the workbook
// could not be written.
bool ExportReportToSpreadsheet(report::Report& report, QString* error = nullptr);

class Tfpreview : public QObject {
  Q_OBJECT
 public:
  explicit Tfpreview(QObject* parent = nullptr);

  static QString caption() { return QStringLiteral("单据打印"); }

  report::Report RMReport1;
  report::DBDataSet RMDBDataSet1{QStringLiteral("RMDBDataSet1")};
  report::DBDataSet RMDBDataSet2{QStringLiteral("RMDBDataSet2")};
  report::Designer RMDesigner1;
  ReportSpreadsheetExport RMXLSExport1;

  int SalesDocKind = 0;     // 0 none, 1 sales, 2 sales return
  int PurchaseDocKind = 0;  // 0 none, 1 purchase, 2 purchase return
  QString DocNumber;        // printed (and, when printing, stored) for rows without a number
  // In place of DocNumber, by the row's partner: rows of several partners printed at once
  // each get their partner's own document number.
  QHash<QString, QString> PartnerDocNumbers;
  bool FilterPartnerPerBand = false;

  // The report's events.
  void RMReport1BeginPage();
  void RMReport1PrintReportEvent();
  void RMReport1BeginBand(const report::Band& band);

 private:
  bool documentKindSet() const;
  QString templateName() const;
  bool isDocumentTemplate() const;
  bool isListTemplate() const;
  QString masterText(const QString& field) const;
  QString partnerField() const;
  // The number a row without one is printed and stored under.
  QString numberForPartner(const QString& partner) const;
  void filterPartnerRows();
};

// The container, made on first use (owned by the application).
Tfpreview* fpreview();
