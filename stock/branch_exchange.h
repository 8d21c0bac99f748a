#pragma once
// The branch warehouse exchange file: a copy of the database in which only one
// warehouse's movements remain (export), and the reading of such a file into the main
// database as one branch's purchases, sales and income/expense rows of a period,
// replacing what the main database held for that branch and period (import). Amounts
// are copied as stored, never through text.

#include <QDate>
#include <QString>
#include <functional>

#include "stock/analysis_filters.h"

namespace db {
class Connection;
}

namespace branch {

// The kinds kept by an export; an export of all data keeps all four.
struct ExportKinds {
  bool purchases = true;  // YPRK
  bool sales = true;      // YPCK
  bool income = true;     // ZJSZ
  bool transfers = true;  // ckdb
};

// today (yyyy-MM-dd) + the warehouse name + "数据库备份".
QString SuggestedExportName(const QDate& today, const QString& warehouse);

// Writes the exchange file `target` for the warehouse (trimmed): a consistent copy of the
// database open on `main` (refused, with a damage error, when it fails the engine's quick
// check), readable by its owner only; then, through `file`, in one transaction, the rows
// of other warehouses (and the kinds not kept) deleted and the users' passwords and the
// message gateway's account (dxzc 序列号, 密码) emptied; the copy is renamed to `target`
// only when complete, and `file` is closed again. Throws db::Error; `target` is then as
// it was.
void ExportWarehouse(db::Connection& main, db::Connection& file, const QString& target,
                     const QString& warehouse, const ExportKinds& kinds);

// The kinds an import reads, in this order.
struct ImportKinds {
  bool purchases = true;
  bool sales = true;
  bool income = true;
};

struct RowCounts {
  int purchases = 0;
  int sales = 0;
  int income = 0;
  int total() const { return purchases + sales + income; }
};

// Opens `file` on the exchange file `path` and checks that it holds the three tables with
// the columns an import copies. False when it cannot be opened or is not such a file
// (`file` is closed then).
bool OpenExchangeFile(db::Connection& file, const QString& path);

// The file's rows of the period, every row counting as the branch's.
RowCounts CountRows(db::Connection& file, const analysis::Period& period);

// Imports the open exchange file into `main` under the branch name (trimmed): for each
// kind chosen that has rows of the period in the file, the branch's rows of that period
// are deleted and the file's rows appended with 仓库 set to the branch. All in one
// transaction: on any error nothing has changed (db::Error is thrown). `progress` gets
// the number of rows done after each kind. Returns the rows appended per kind.
RowCounts ImportWarehouse(db::Connection& main, db::Connection& file, const QString& branchName,
                          const analysis::Period& period, const ImportKinds& kinds,
                          const std::function<void(int)>& progress = {});

}  // namespace branch
