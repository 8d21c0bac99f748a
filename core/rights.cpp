/*
 * Maps each userinfo right column onto a UserRights flag and builds a login's rights from that one
 * table. The super user gets every granting flag, a userinfo row gets its stored bits, and anyone
 * else gets none.
 */
#include "core/rights.h"

#include "platform/db/query.h"

const QString kSuperUserName = QStringLiteral("超级用户");

const std::array<RightColumn, 21>& rightColumns() {
  // The array order is the order the loops below follow; granting marks which flags the super user
  // receives.
  static const std::array<RightColumn, 21> columns = {{
      {"rkright", &UserRights::FCanPurchase, true},
      {"ckright", &UserRights::FCanSell, true},
      {"ckdbright", &UserRights::FCanTransfer, true},
      {"kcright", &UserRights::FCanViewStock, true},
      {"splrright", &UserRights::FCanViewProfit, true},
      {"SZright", &UserRights::FCanUseIncomeBook, true},
      {"yhright", &UserRights::FCanManageUsers, true},
      {"khglright", &UserRights::FCanManagePartners, true},
      {"statright", &UserRights::FCanViewStats, true},
      {"Sjbfright", &UserRights::FCanBackup, true},
      {"Sjhyright", &UserRights::FCanRestore, true},
      {"Zxsjright", &UserRights::FCanUpgrade, true},
      {"ckglright", &UserRights::FCanManageWarehouses, true},
      {"Noeditright", &UserRights::FNoEdit, false},
      {"NoHKright", &UserRights::FNoRepayment, false},
      {"Nockqtyhright", &UserRights::FOwnRecordsOnly, false},
      {"ggyhright", &UserRights::FFixedHandler, false},
      {"dbright", &UserRights::FHideTransferPrice, false},
      {"ggrqright", &UserRights::FTodayOnly, false},
      {"DRexcelright", &UserRights::FNoImportExcel, false},
      {"DCexcelright", &UserRights::FNoExportExcel, false},
  }};
  return columns;
}

UserRights superUserRights() {
  UserRights rights;
  for (const RightColumn& c : rightColumns())
    if (c.granting) rights.*c.flag = true;
  return rights;
}

UserRights rightsOfRow(db::Query& userRow) {
  UserRights rights;
  for (const RightColumn& c : rightColumns())
    rights.*c.flag = userRow.field(QString::fromLatin1(c.column)).asBoolean();
  return rights;
}

UserRights loadUserRights(db::Query& userRow, const QString& trimmedUserId) {
  // A stored row wins even for the super user's name.
  if (!userRow.isEmpty()) return rightsOfRow(userRow);
  if (trimmedUserId == kSuperUserName) return superUserRights();
  return {};
}

// The given date is ignored entirely when todayOnly is set.
QDate lockedLineDate(bool todayOnly, const QDate& given, const QDate& today) {
  return todayOnly ? today : given;
}
