#pragma once
// What a tab sheet of the main window sees of the frame (SheetContext), and what the frame
// sees of a tab sheet (Sheet). A sheet owns its widgets, queries, handlers and state; it
// never includes another sheet's header. What one sheet's write means for the others
// travels through the context's signals, which the frame relays to every sheet. Windows of
// a higher subsystem are reached through the frame: a command run by name, or one of the
// services below.

#include <QString>
#include <QWidget>
#include <functional>

#include "core/gate.h"
#include "core/rights.h"

class TIniSettings;
class TFrmWLDW;
namespace db {
class Connection;
}
namespace grid {
class DBGridEh;
}
namespace print {
class PrintDBGridEh;
}

// What a window asks of the spreadsheet import.
struct SpreadsheetImport {
  enum class Table { PurchaseLines, SalesLines, Own };
  Table table = Table::Own;
  bool returns = false;    // the return lines of PurchaseLines / SalesLines
  QString kind;            // the import's caption (仓库调拨, 采购进货 ...)
  QString templateSql;     // Own: the one-row statement of the caller's table
  bool todayOnly = false;  // the user may write sales and transfers of today's date only
  gate::Actor actor = {};  // who imports, as the gates of the rows judge him
};

// What an entry sheet asks of the repayment window.
struct RepaymentRequest {
  bool supplier = false;  // 还供货商款 (true) or 客户还款
  QString userName;
  bool fixedHandler = false;
};

class SheetContext : public QObject {
  Q_OBJECT
 public:
  struct Parts {
    db::Connection& connection;
    const UserRights& rights;
    TIniSettings& settings;
    print::PrintDBGridEh& gridPrinter;
    QWidget* window;                           // the main window: parent of dialogs
    std::function<TFrmWLDW*()> partnerDialog;  // the partner dialog kept for the run
    std::function<QString()> userId;           // trimmed id typed at the login
    std::function<QString()> userName;         // the user's userName, or "超级用户"
    // Runs a frame command (a toolbar button or menu item) by its objectName; false when
    // there is none of that name.
    std::function<bool(const QString&)> runCommand;
    // Makes the page holding `sheet` the current page of the page control.
    std::function<void(QWidget* sheet)> showSheet;
    // Empties the column sets of every sheet's layout lists (the frame's clearcolumns).
    std::function<void()> clearColumns;
    // 导入EXCEL of a list: the spreadsheet import window with the template of the list's
    // table. True when rows were taken (the caller reloads its list).
    std::function<bool(const SpreadsheetImport&)> importSpreadsheet;
    // 还款 of an entry sheet: the repayment window of suppliers or customers. True when
    // a repayment was written.
    std::function<bool(const RepaymentRequest&)> repay;
  };
  explicit SheetContext(Parts parts, QObject* parent = nullptr) : QObject(parent), parts_(std::move(parts)) {}

  db::Connection& connection() const { return parts_.connection; }
  const UserRights& rights() const { return parts_.rights; }
  TIniSettings& settings() const { return parts_.settings; }
  print::PrintDBGridEh& gridPrinter() const { return parts_.gridPrinter; }
  QWidget* window() const { return parts_.window; }
  TFrmWLDW* partnerDialog() const { return parts_.partnerDialog(); }
  QString userId() const { return parts_.userId(); }
  QString userName() const { return parts_.userName(); }
  // False, with a critical log line naming it, when the frame has no such command.
  bool runCommand(const QString& objectName) const;
  void showSheet(QWidget* sheet) const {
    if (parts_.showSheet) parts_.showSheet(sheet);
  }
  void clearColumns() const {
    if (parts_.clearColumns) parts_.clearColumns();
  }
  bool importSpreadsheet(const SpreadsheetImport& request) const {
    return parts_.importSpreadsheet && parts_.importSpreadsheet(request);
  }
  bool repay(const RepaymentRequest& request) const { return parts_.repay && parts_.repay(request); }

 signals:
  // Emitted by a sheet or dialog after it wrote goods lines (purchase, sales, transfers,
  // repayments, imports), partners, or warehouses; sheets showing such figures reload
  // at their next show.
  void goodsLinesChanged();
  void partnersChanged();
  void warehousesChanged();

 private:
  Parts parts_;
};

// A page of the frame's page control. The frame calls the life cycle below from its one
// handler of page changes; a sheet overrides what it needs.
class Sheet : public QWidget {
  Q_OBJECT
 public:
  Sheet(SheetContext& context, const QString& objectName, QWidget* parent = nullptr);

  SheetContext& context() const { return context_; }

  // The sheet's page has become the current page.
  virtual void aboutToShow() {}
  // The sheet's page was the current page and another one is now.
  virtual void left() {}
  // The figures the sheet shows may have changed (after a write elsewhere).
  virtual void refresh() {}

  // Empties the column sets of the lists whose columns come from layout files, so that
  // they do not keep another sheet's columns. The frame calls it on every sheet (through
  // SheetContext::clearColumns) before a sheet reopens its list.
  virtual void clearColumns() {}

  // Title clicks on this list sort its query: ascending first, then each further click
  // on the same column reverses the order.
  static void bindTitleSort(grid::DBGridEh* grid);

 private:
  SheetContext& context_;
};
