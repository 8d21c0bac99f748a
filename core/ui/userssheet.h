#pragma once
// The 员工管理 tab sheet: the user list, the panel that adds and changes users with their
// rights, deleting, and the two shop-wide switches (cjyhpwd.fkc and the setting zddkqk).

#include "core/users.h"
#include "platform/db/query.h"
#include "widgets/chosenrow.h"
#include "widgets/sheet.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

class UsersSheet : public Sheet {
  Q_OBJECT
 public:
  UsersSheet(SheetContext& context, QWidget* parent = nullptr);

  db::Query ADOQ;    // the users
  db::Query ADOQRK;  // the one-row shop switch table

  grid::DBGridEh* DBGridEh4 = nullptr;   // the users, on ADOQ
  QPushButton* Button_add = nullptr;     // 增加
  QPushButton* Button_change = nullptr;  // 修改
  QPushButton* Button_dele = nullptr;    // 删除
  QWidget* pan_usermaneage = nullptr;    // the user panel, hidden until 增加 or 修改
  QLineEdit* Edit_userId = nullptr;
  QLineEdit* Edit_userPass = nullptr;
  QLineEdit* Edit_userName = nullptr;
  QGroupBox* Group_UserRight = nullptr;  // the thirteen granting rights, items Group_UserRight_0..12
  QCheckBox* ChectEdit = nullptr;
  QCheckBox* CheckHK = nullptr;
  QCheckBox* Checkckqtyh = nullptr;
  QCheckBox* Checkggyh = nullptr;
  QCheckBox* Checkdb = nullptr;
  QCheckBox* Checkggrq = nullptr;
  QCheckBox* checkDRexcel = nullptr;
  QCheckBox* checkDCexcel = nullptr;
  QPushButton* but_sure = nullptr;    // caption "增加" or "修改": the panel's mode
  QPushButton* but_cancel = nullptr;  // 取消
  QCheckBox* CheckFKC = nullptr;      // 不允许负库存出货: mirror of cjyhpwd.fkc
  QCheckBox* ckdkqk = nullptr;        // 退货自动抵扣欠款: mirror of the setting zddkqk

  // Item `index` of Group_UserRight.
  QCheckBox* userRightItem(int index) const;
  // userId of the row the user chose in the list; empty until a row is clicked and
  // after every reload of the list (a delete keeps it).
  QString selectedUserId() const { return FSelectedUser.keyText(); }

  // Shown: the layout-file columns emptied, the fields limited, the list reopened.
  void aboutToShow() override;

 public slots:
  void SBYGGLClick();  // the toolbar button and the menu item: opens the sheet
  void Button_addClick();
  void Button_changeClick();
  void Button_deleClick();
  void DBGridEh4CellClick();
  void but_sureClick();
  void but_cancelClick();
  void CheckFKCClick();
  void ckdkqkClick();

 private:
  void build();
  // Reopens the whole list; the choice is forgotten.
  void reopenAllUsers();
  void copyUserRowToPanel();
  // What the panel holds, for the write.
  users::UserInput panelInput() const;
  ChosenRow FSelectedUser{QStringLiteral("userId")};
};
