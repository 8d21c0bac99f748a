/*
 * Tfpreview connects one report to two datasets: RMDBDataSet1 holds the rows being printed, and
 * RMDBDataSet2 holds the partner rows. The constructor points the report's events at member
 * handlers. At each page start, RMReport1BeginPage writes the document number and date into named
 * report objects and filters the partner rows down to the current master row's partner. The print
 * event writes that number into rows that have none, inside one transaction.
 * ExportReportToSpreadsheet turns pages into cell tables for the spreadsheet bridge. fpreview()
 * keeps a single instance, owned by the application.
 */
#include "core/ui/fpreview.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <optional>

#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/report/pagetable.h"
#include "platform/ui/oleexcel.h"
#include "widgets/messages.h"

namespace {

// A template is recognised when its lowercased file name contains one of these names.
const QStringList kDocumentTemplates = {QStringLiteral("cgdj.chm"), QStringLiteral("cgthdj.chm"),
                                        QStringLiteral("xsdj.chm"), QStringLiteral("xsthdj.chm")};
const QStringList kListTemplates = {QStringLiteral("cgbb.chm"), QStringLiteral("cgthbb.chm"),
                                    QStringLiteral("xsbb.chm"), QStringLiteral("xsthbb.chm")};
const QString kNumberField = QStringLiteral("单据号");

bool containsAny(const QString& name, const QStringList& parts) {
  return std::any_of(parts.begin(), parts.end(), [&](const QString& p) { return name.contains(p); });
}

// Kinds 1 and 2 count as set; 0 or any other value counts as none.
bool isKind(int kind) { return kind == 1 || kind == 2; }

}  // namespace

Tfpreview::Tfpreview(QObject* parent) : QObject(parent) {
  setObjectName(QStringLiteral("fpreview"));
  RMReport1.setObjectName(QStringLiteral("RMReport1"));
  RMReport1.addDataSet(&RMDBDataSet1);
  RMReport1.addDataSet(&RMDBDataSet2);
  RMReport1.OnBeginPage = [this] { RMReport1BeginPage(); };
  RMReport1.OnBeginBand = [this](const report::Band& band) { RMReport1BeginBand(band); };
  RMReport1.OnPrintReport = [this] { RMReport1PrintReportEvent(); };
  RMReport1.OnExport = [this](report::Report& r) {
    // Export goes through RMXLSExport1.Export, so replacing or clearing that function changes or
    // stops the export.
    if (RMXLSExport1.Export) RMXLSExport1.Export(r);
  };
  RMReport1.OnError = [](const QString& text) { msg::notice(nullptr, text); };
  RMXLSExport1.Export = [this](report::Report& r) {
    QString error;
    // Failure text reaches the user through OnError, which shows it with no parent window.
    if (!ExportReportToSpreadsheet(r, &error)) RMReport1.OnError(error);
  };
}

bool ExportReportToSpreadsheet(report::Report& report, QString* error) {
  std::vector<std::vector<QStringList>> tables;
  // Pages already laid out are taken as they are; otherwise each page is laid out, read
  // into its table and let go.
  if (!report.pages().empty()) {
    for (const report::Page& page : report.pages()) tables.push_back(report::PageTable(page));
  } else {
    report.forEachPage([&](const report::Page& page) {
      tables.push_back(report::PageTable(page));
      return true;
    });
  }
  spreadsheet::TOLEExcel excel;
  excel.StartExcel();
  // The application is shown before the start is checked.
  excel.setVisible(true);
  if (!excel.isStarted()) {
    // If the spreadsheet application did not start, the message ends with the export folder path.
    if (error) *error = QStringLiteral("导出EXCEL失败！") + spreadsheet::TOLEExcel::exportFolder();
    return false;
  }
  // The 10 is the number of page tables placed on each worksheet.
  if (excel.ExportTables(tables, 10)) return true;
  if (error) *error = QStringLiteral("导出EXCEL失败！") + excel.errorString();
  return false;
}

bool Tfpreview::documentKindSet() const { return isKind(SalesDocKind) || isKind(PurchaseDocKind); }

// Only the file-name part is used, lowercased, so a path ending in XSDJ.chm matches xsdj.chm.
QString Tfpreview::templateName() const { return QFileInfo(RMReport1.fileName()).fileName().toLower(); }

bool Tfpreview::isDocumentTemplate() const { return containsAny(templateName(), kDocumentTemplates); }

bool Tfpreview::isListTemplate() const { return containsAny(templateName(), kListTemplates); }

QString Tfpreview::masterText(const QString& field) const {
  db::Query* q = RMDBDataSet1.dataSet();
  // Empty when there is no dataset, it is closed, it has no current row, or it lacks the field.
  if (!q || !q->isOpen() || q->recNo() < 0 || !q->hasField(field)) return {};
  return q->field(field).asString();
}

QString Tfpreview::partnerField() const {
  // Sales is checked first, so it wins when both kinds are set.
  if (isKind(SalesDocKind)) return QStringLiteral("客户");
  if (isKind(PurchaseDocKind)) return QStringLiteral("供货商");
  return {};
}

QString Tfpreview::numberForPartner(const QString& partner) const {
  // A partner missing from the hash, including an empty partner, falls back to DocNumber.
  return PartnerDocNumbers.value(partner, DocNumber);
}

// The partner rows of the current master row's partner; compared as data, never as SQL.
void Tfpreview::filterPartnerRows() {
  const QString field = partnerField();
  // When no document kind is set, the partner rows are left as they are.
  if (field.isEmpty()) return;
  db::Query* partners = RMDBDataSet2.dataSet();
  if (!partners || !partners->isOpen() || !partners->hasField(QStringLiteral("peocode"))) return;
  const QString partner = masterText(field);
  // An empty partner keeps only the rows whose peocode is empty.
  partners->setFilter([partner](const db::RowView& row) {
    return row.text(QStringLiteral("peocode")).compare(partner, Qt::CaseInsensitive) == 0;
  });
}

void Tfpreview::RMReport1BeginPage() {
  const bool document = isDocumentTemplate();
  if (document) {
    QString number;
    if (documentKindSet()) {
      // A number already stored on the master row comes first; the partner's or the shared number
      // is used only when it is missing.
      number = masterText(kNumberField);
      if (number.isEmpty()) number = numberForPartner(masterText(partnerField()));
      // Each object name is tried in both letter cases, and every spelling found is filled.
      for (const char* name : {"MMDJH", "mmdjh"})
        if (auto* o = RMReport1.findObject(QLatin1String(name)))
          o->setText(QStringLiteral("单据号:") + number);
      for (const char* name : {"MDJH", "mdjh"})
        if (auto* o = RMReport1.findObject(QLatin1String(name))) o->setText(number);
    }
    // Characters 2–3, 4–5 and 6–7 of the number become year, month and day; a shorter number
    // leaves the later parts empty.
    if (auto* o = RMReport1.findObject(QStringLiteral("KDRQ")))
      o->setText(QStringLiteral("开单日期:") + number.mid(2, 2) + QStringLiteral("年") + number.mid(4, 2) +
                 QStringLiteral("月") + number.mid(6, 2) + QStringLiteral("日"));
  }
  // List templates get the partner filter but no number or date.
  if (document || isListTemplate()) filterPartnerRows();
}

void Tfpreview::RMReport1BeginBand(const report::Band& band) {
  if (!FilterPartnerPerBand) return;
  // Refiltering the partner rows while a band runs through them would restart that band.
  if (band.dataSet.compare(RMDBDataSet2.name(), Qt::CaseInsensitive) == 0) return;
  filterPartnerRows();
}

// Sending a document to the printer stores its number in the printed rows that have
// none, all rows or none.
void Tfpreview::RMReport1PrintReportEvent() {
  // Only the uppercase object names are checked here.
  if (!RMReport1.findObject(QStringLiteral("MMDJH")) && !RMReport1.findObject(QStringLiteral("MDJH"))) return;
  db::Query* q = RMDBDataSet1.dataSet();
  if (!q || !q->isOpen() || !q->hasField(kNumberField)) return;
  const QString partner = partnerField();
  // Numbering by partner needs the hash to be filled and the master rows to carry the partner
  // field.
  const bool byPartner = !PartnerDocNumbers.isEmpty() && q->hasField(partner);
  if (!byPartner && DocNumber.trimmed().isEmpty()) return;
  const bool hadRow = q->recNo() >= 0;
  const db::Query::Bookmark current = hadRow ? q->bookmark() : 0;
  // A query with no table name gets no connection, so no transaction is opened and a failure leads
  // to no refresh.
  db::Connection* conn = q->tableName().isEmpty() ? nullptr : q->connection();
  try {
    std::optional<db::Transaction> transaction;
    if (conn) transaction.emplace(*conn);
    // recordCount is read again on each pass; rows that already have a number are skipped.
    for (int pos = 0; pos < q->recordCount(); ++pos) {
      q->moveTo(pos);
      if (!q->field(kNumberField).asString().trimmed().isEmpty()) continue;
      const QString number = byPartner ? numberForPartner(q->field(partner).asString()) : DocNumber;
      if (number.trimmed().isEmpty()) continue;
      q->edit();
      q->setValue(kNumberField, number);
      q->post();
    }
    if (transaction) transaction->commit();
  } catch (...) {
    // The database kept none of the numbers; the rows in memory must say so too.
    if (conn) {
      try {
        q->refresh();
      } catch (...) {
        // Not even read again: the list shows nothing rather than numbers that were
        // not kept. The first failure is the one told.
        q->close();
      }
    }
    // Rethrown, so the caller sees the original failure after the rollback.
    throw;
  }
  // The saved row is returned to only when there was a current row at the start.
  if (hadRow) q->gotoBookmark(current);
}

Tfpreview* fpreview() {
  static QPointer<Tfpreview> instance;
  // The QPointer becomes null if the instance is destroyed, and the next call then makes a new
  // one.
  if (!instance) instance = new Tfpreview(QCoreApplication::instance());
  return instance;
}
