#pragma once
// The warehouse register "分仓库管理": lists the branch warehouses (rows of ckxx), adds,
// changes and deletes them through the warehouse dialog TFrmckgl, searches, prints and
// exports the list. It is the only writer of 默认仓库 and keeps the name of the default
// warehouse in the setting MRCK, written only after the row itself was written.

#include <QDialog>

#include "core/gate.h"
#include "core/settings.h"
#include "platform/db/query.h"
#include "platform/print/gridprinter.h"
#include "widgets/chosenrow.h"

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TFrmckgl;

namespace grid {
class DBGridEh;
}

class TFrmCK : public QDialog {
  Q_OBJECT
 public:
  // `warehouseDialog` is the shared warehouse dialog; without one the window makes its own.
  TFrmCK(db::Connection& conn, TFrmckgl* warehouseDialog = nullptr, QWidget* parent = nullptr);
  ~TFrmCK() override;

  db::Query ADOQck;  // "SELECT *  from ckxx  ": the list, and every write
  grid::DBGridEh* DBGridEh2;
  print::PrintDBGridEh PrintDBGridEh1;
  // The row chosen in the list by a click or a keyboard move; a reload forgets it. 修改 and
  // 删除 act only on it, and only while the list still shows it.
  ChosenRow FSelectedId{QStringLiteral("ID")};
  TIniSettings FIniFile;
  TFrmckgl* Frmckgl;
  // Who writes, set by the caller before every show: the warehouse gate judges it.
  gate::Actor FActor;

  QPushButton* cButton_in;     // 增加分仓库
  QPushButton* BtnEditCK;      // 修改分仓库
  QPushButton* cButton_del;    // 删除分仓库
  QPushButton* SBKHGLQuery;    // 查询: shows or hides the search panel
  QPushButton* SBKHGLExcel;    // 导出EXCEL
  QPushButton* SBKHGLPrint;    // 打印
  QPushButton* spSkinButton1;  // 全部记录

  QWidget* PalKhgl;  // the search panel
  QGroupBox* PalKhglGroup;
  QPlainTextEdit* PalKhglHint;
  QLineEdit* EdfindKh;
  QPushButton* SBFindKH;       // 查询
  QPushButton* SBFINDKhglALL;  // 全部记录
  QPushButton* SBCANCELFIND;   // 取消

  void LoadWarehouses();

 public slots:
  void DBGridEh2CellClick();
  void cButton_inClick();
  void BtnEditCKClick();
  void cButton_delClick();
  void SBKHGLQueryClick();
  void SBFindKHClick();
  void SBFINDKhglALLClick();
  void SBCANCELFINDClick();
  void SBKHGLPrintClick();
  void SBKHGLExcelClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setRowButtons();
  // Reopens the list on `sql`; the choice is forgotten.
  void reopen(const QString& sql, const db::Params& params, bool withWidths);
  // False, after a notice, when no chosen row is listed; else the list is on it.
  bool locateChosen();
  void showListColumns(bool withWidths);
  // The setting MRCK after a write: `name` becomes it when `isDefault`; otherwise a key
  // holding one of `formerNames` is emptied.
  void syncDefaultSetting(const QString& name, bool isDefault, const QStringList& formerNames);
  db::Connection& conn_;
};
