#pragma once
// The import report window 导入报告: the reports of past spreadsheet imports (table
// DRBG), the details of the one clicked, its printout and the deletion of reports.
// Made once with the import window and kept for the run.

#include <QDialog>

#include "platform/db/query.h"
#include "widgets/chosenrow.h"

class QPlainTextEdit;
class QPushButton;
namespace grid {
class DBGridEh;
}

class TFrmDRBG : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmDRBG(db::Connection& conn, QWidget* parent = nullptr);

  // Shows the window modally: with the list and 删除记录, or (after an import) the
  // newest report alone.
  void showReports(bool withList);

  grid::DBGridEh* DgDRBB = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QPushButton* btxfprint = nullptr;      // 打印
  QPushButton* spSkinButton2 = nullptr;  // 关闭
  QPushButton* Btdel = nullptr;          // 删除记录
  db::Query ADOQ;

  QString selectedId() const { return FSelectedId.keyText(); }

 public slots:
  void FormShow();
  void DgDRBBCellClick();
  void BtdelClick();
  void btxfprintClick();
  void spSkinButton2Click();

 private:
  ChosenRow FSelectedId{QStringLiteral("ID")};  // the report shown in the memo
};
