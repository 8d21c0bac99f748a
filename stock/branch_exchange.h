#pragma once
// The branch warehouse exchange file: a copy of the database in which only one
// warehouse's movements remain (export), and the reading of such a file into the main
// database as one branch's purchases, sales and income/expense rows of a period,
// replacing what the main database held for that branch and period (import). Amounts
// are copied as stored, never through text.

#include <QDate>
#include <QString>
#include <functional>
#include <utility>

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

// A fault of the exchange file itself: it cannot be opened, is damaged, is no exchange
// file, or holds a value the book cannot take. The message names the file (and for a
// value the record and the field); the main database is as it was.
class FileFault {
 public:
  explicit FileFault(QString message) : message_(std::move(message)) {}
  QString message() const { return message_; }

 private:
  QString message_;
};

// Opens `file` on the exchange file `path` for reading alone (a connection of its own;
// the main database is never attached to it; other programs may read the file meanwhile,
// and it is never written) and checks it: the engine's quick check, and the three tables
// with the columns an import copies. False, with the reason naming the file in
// `problem`, when it cannot be opened or is not a sound exchange file (`file` is closed
// then). Damage found here belongs to `file` alone.
bool OpenExchangeFile(db::Connection& file, const QString& path, QString* problem = nullptr);

// The file's rows of the period, every row counting as the branch's. Throws FileFault
// when the file cannot be read.
RowCounts CountRows(db::Connection& file, const analysis::Period& period);

// Imports the open exchange file into `main` under the branch name (trimmed): for each
// kind chosen that has rows of the period in the file, the branch's rows of that period
// are deleted and the file's rows appended with 仓库 set to the branch. Every value of
// those rows is checked first, as the spreadsheet import checks a cell (goods/fieldvalues,
// the column lengths and the name rules); a value that fails throws FileFault naming the
// record and the field before anything is written. The file is read in one view, so what
// another program writes to it meanwhile is not taken. Then all in one transaction: on any
// error nothing has changed (db::Error is thrown). `progress` gets the number of rows
// done after each kind. Returns the rows appended per kind. `file` is closed at the end.
RowCounts ImportWarehouse(db::Connection& main, db::Connection& file, const QString& branchName,
                          const analysis::Period& period, const ImportKinds& kinds,
                          const std::function<void(int)>& progress = {});

}  // namespace branch
