/*
 * Carries out the two requests that sheets of other subsystems pass up through SheetContext. A
 * spreadsheet import is sent by its table to RunExcelImport, and a repayment opens a dialog that
 * is kept for each side.
 */
#include "accounts/ui/sheetservices.h"

#include "accounts/excel_import.h"
#include "accounts/ui/frmdrexecel.h"
#include "accounts/ui/frmhk.h"
#include "goods/rules_repayment.h"
#include "widgets/messages.h"

AccountsServices::AccountsServices(db::Connection& conn, QWidget* window, QObject* parent)
    : QObject(parent), conn_(conn), window_(window) {}

bool AccountsServices::importSpreadsheet(const SpreadsheetImport& request) {
  switch (request.table) {
    case SpreadsheetImport::Table::PurchaseLines:
      // Purchase and sales lines use the module's built-in template for returns or plain lines,
      // with the third flag set. Purchase lines always pass false where sales lines pass the
      // request's todayOnly.
      return RunExcelImport(conn_, excelimport::purchaseTemplate(request.returns), request.kind, true,
                            request.returns, 0, false, request.actor);
    case SpreadsheetImport::Table::SalesLines:
      return RunExcelImport(conn_, excelimport::salesTemplate(request.returns), request.kind, true,
                            request.returns, 0, request.todayOnly, request.actor);
    case SpreadsheetImport::Table::Own:
      break;
  }
  // Own imports use the request's templateSql, with both flags false.
  return RunExcelImport(conn_, request.templateSql, request.kind, false, false, 0, request.todayOnly,
                        request.actor);
}

bool AccountsServices::repay(const RepaymentRequest& request) {
  // This is a reference to the member pointer, so the dialog made on the next line is stored there
  // and reused by every later call for the same side.
  TFrmHK*& window = request.supplier ? supplierWindow_ : customerWindow_;
  if (!window) window = new TFrmHK(conn_, window_);
  window->FSupplierMode = request.supplier ? 1 : 0;
  window->FUserName = request.userName;
  window->FFixedHandler = request.fixedHandler;
  try {
    // The check runs after the dialog's fields are set. A refusal still leaves them updated, and a
    // database error is shown as a notice and counts as no repayment.
    if (!trade::HasDebtors(conn_, request.supplier ? trade::Direction::In : trade::Direction::Out)) {
      msg::notice(window_, request.supplier ? QStringLiteral("没有需要还款的供货商")
                                            : QStringLiteral("没有需要还款的客户"));
      return false;
    }
  } catch (const db::Error& e) {
    msg::notice(window_, e.message());
    return false;
  }
  return window->exec() == QDialog::Accepted;
}
