#pragma once
// The current user's rights: thirteen that grant access to a part of the program and
// eight that restrict what the user may do there. Read once from the user's `userinfo`
// row when the main window is created; changes take effect at the next start.

#include <QDate>
#include <QString>
#include <array>

namespace db {
class Query;
}

// The built-in user: never a row of `userinfo`, empty password, every granting right.
extern const QString kSuperUserName;  // "超级用户"

struct UserRights {
  // Granting rights, in the item order of the users tab's right group.
  bool FCanPurchase = false;          // rkright
  bool FCanSell = false;              // ckright
  bool FCanTransfer = false;          // ckdbright
  bool FCanViewStock = false;         // kcright
  bool FCanViewProfit = false;        // splrright
  bool FCanUseIncomeBook = false;     // SZright
  bool FCanManageUsers = false;       // yhright
  bool FCanManagePartners = false;    // khglright
  bool FCanViewStats = false;         // statright
  bool FCanBackup = false;            // Sjbfright
  bool FCanRestore = false;           // Sjhyright
  bool FCanUpgrade = false;           // Zxsjright
  bool FCanManageWarehouses = false;  // ckglright

  // Restricting rights: a set flag forbids.
  bool FNoEdit = false;             // Noeditright
  bool FNoRepayment = false;        // NoHKright
  bool FOwnRecordsOnly = false;     // Nockqtyhright
  bool FFixedHandler = false;       // ggyhright
  bool FHideTransferPrice = false;  // dbright
  bool FTodayOnly = false;          // ggrqright
  bool FNoImportExcel = false;      // DRexcelright
  bool FNoExportExcel = false;      // DCexcelright

  bool operator==(const UserRights&) const = default;
};

struct RightColumn {
  const char* column;  // column of `userinfo`
  bool UserRights::*flag;
  bool granting;
};

// The 21 right columns: the thirteen granting ones first, in their item order, then the
// eight restricting ones in the order of the users list.
const std::array<RightColumn, 21>& rightColumns();

// Every granting right, no restriction.
UserRights superUserRights();
// The rights stored in the current row of a `userinfo` query.
UserRights rightsOfRow(db::Query& userRow);
// The rights of a login: the row's when `userRow` has one, the super user's when the
// trimmed id is "超级用户" and there is no row, none otherwise.
UserRights loadUserRights(db::Query& userRow, const QString& trimmedUserId);

// The today-only lock (ggrqright): the date a sale or a transfer is written with is today's
// (`today`) for a user held to it, whatever date a box or a cell holds; else the date given.
QDate lockedLineDate(bool todayOnly, const QDate& given, const QDate& today = QDate::currentDate());
