#pragma once
// The item windows of the income and expense book: TFrmHdlx (活动管理) lists the items
// of hdmc under a tree of the six categories, lets the user add, change and delete them
// and, in pick mode, pick one; TFrmHdmc (活动名称) is the form of one item. Both work on
// the one query `adoq` of TFrmHdmc, so a saved item shows in the list at once.

#include <QDialog>

#include "core/gate.h"
#include "platform/db/query.h"
#include "widgets/chosenrow.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace grid {
class DBGridEh;
}

class TFrmHdmc : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmHdmc(db::Connection& conn, QWidget* parent = nullptr);

  db::Query adoq;     // "select id,活动名称,活动类型,备注 from hdmc", shared with TFrmHdlx
  int FEditMode = 0;  // 0 add, 1 edit (the current row of adoq)
  QString FOldName;
  // Who writes, set by the caller: the item gate judges him (both windows write as him).
  gate::Actor FActor;

  QTreeWidget* TreeHdlb;   // the categories, shown by "..."
  QLineEdit* Edhdlb;       // 活动大类（必填）, read-only
  QPushButton* BtnHdlb;    // "..."
  QLineEdit* Edhdmc;       // 活动名称（必填）
  QPlainTextEdit* Memobz;  // 备注
  QPushButton* BtnSave;    // 保存
  QPushButton* BtnQuit;    // 退出

 public slots:
  void BtnSaveClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  db::Connection& conn_;
};

class TFrmHdlx : public QDialog {
  Q_OBJECT
 public:
  TFrmHdlx(db::Connection& conn, TFrmHdmc* form, QWidget* parent = nullptr);

  int FPickMode = 0;  // 1: a double click or 选中 picks the item and closes
  // id of the item row the user chose; forgotten by every reload of the list.
  ChosenRow FSelectedId{QStringLiteral("id")};
  QString FPickedName;
  QString FPickedType;
  unsigned char FTreeReloads = 0;  // 1: a change of the tree's selection reloads the list

  QTreeWidget* TreeHdlx;  // 全部类别 and the six categories
  grid::DBGridEh* DBGridEh1;
  QPushButton* BtnAdd;   // 增加
  QPushButton* BtnDel;   // 删除
  QPushButton* BtnEdit;  // 修改
  QPushButton* BtnPick;  // 选中
  QLineEdit* Edbh;       // 输入活动名称快速查询

 public slots:
  void TreeHdlxChange();
  void EdbhChange();
  void DBGridEh1CellClick();
  void DBGridEh1DblClick();
  void BtnPickClick();
  void BtnAddClick();
  void BtnEditClick();
  void BtnDelClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void openItems(const QString& sql, const db::Params& params = {});
  void pickCurrent();
  // The selected tree node's text when it is a category (a node without children).
  QString selectedCategory() const;
  TFrmHdmc* form_;
};
