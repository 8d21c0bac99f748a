#pragma once
// The accounts windows that the frame offers to the windows of lower subsystems through
// SheetContext: the spreadsheet import (导入EXCEL) and the repayment window (还款).

#include <QObject>

#include "widgets/sheet.h"

class QWidget;
class TFrmHK;
namespace db {
class Connection;
}

class AccountsServices : public QObject {
  Q_OBJECT
 public:
  // `window` is the parent of the repayment windows.
  AccountsServices(db::Connection& conn, QWidget* window, QObject* parent = nullptr);

  bool importSpreadsheet(const SpreadsheetImport& request);
  // Makes the repayment window of the side on first use (and keeps it), refuses when
  // nobody of that side owes anything, and shows it; true when a repayment was written.
  bool repay(const RepaymentRequest& request);

  // The repayment window of suppliers or customers; null until first asked for.
  TFrmHK* repaymentWindow(bool supplier) const { return supplier ? supplierWindow_ : customerWindow_; }

 private:
  db::Connection& conn_;
  QWidget* window_;
  TFrmHK* supplierWindow_ = nullptr;
  TFrmHK* customerWindow_ = nullptr;
};
