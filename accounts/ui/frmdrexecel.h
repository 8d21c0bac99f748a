#pragma once
// The spreadsheet import window 导入Execel. Its caller sets the public fields (the
// template statement over the target table and the switches of excel_import.h), shows it
// modally and reloads its own list when the result is Accepted, which only a completed
// import gives. Made on first use (ExcelImportWindow) and kept for the run, together with
// the report window.
//
//   TFrmDREXECEL* w = ExcelImportWindow(conn);
//   w->FImportKind = "仓库调拨";
//   w->FTemplateSQL = "select top 1 id,调出仓库,... from ckDB";
//   w->FIsTrade = w->FIsReturn = 0; w->FPartnerType = 0;
//   if (w->exec() == QDialog::Accepted) ...reload the list...

#include <QDialog>
#include <functional>
#include <memory>

#include "core/gate.h"
#include "platform/db/query.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class TFrmDRBG;
namespace spreadsheet {
class Workbook;
}

class TFrmDREXECEL : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmDREXECEL(db::Connection& conn, QWidget* parent = nullptr);
  ~TFrmDREXECEL() override;

  QString FTemplateSQL;
  QString FImportKind;  // the title of the sample sheet
  quint8 FIsTrade = 0;
  quint8 FIsReturn = 0;
  int FPartnerType = 0;
  // Every date of a row must be today's (a user held to today's date importing sales or
  // transfers).
  bool FTodayOnly = false;
  // Who imports: the gates of the rows judge him (transfers, partners, income rows).
  gate::Actor FActor;
  quint8 FIsGoods = 0;  // kept for callers; nothing switches on them
  quint8 FIsMember = 0;

  db::Connection& connection() const { return conn_; }

  QPlainTextEdit* DRMEMO = nullptr;
  QLineEdit* EDDATAPATH = nullptr;
  QPushButton* spSkinButton1 = nullptr;  // 选择
  QProgressBar* PBar = nullptr;
  QLabel* lbarts = nullptr;               // 导入进度:
  QPushButton* EXCELDEMO = nullptr;       // EXCEL参考样式
  QPushButton* BTDRBG = nullptr;          // 导入报告
  QPushButton* BtDRExc = nullptr;         // 导入
  QPushButton* spSkinButton11 = nullptr;  // 关闭
  db::Query ADOQACCESS;
  db::Query ADOQTEMP;

  // How "选择" asks for the file; returns "" when cancelled. Tests set their own.
  using FileChooser = std::function<QString(QWidget* parent)>;
  static void setFileChooser(FileChooser chooser);

 public slots:
  void FormShow();
  void spSkinButton1Click();
  void EXCELDEMOClick();
  void BTDRBGClick();
  void BtDRExcClick();
  void spSkinButton11Click();
  void CloseExcel();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  db::Connection& conn_;
  std::unique_ptr<spreadsheet::Workbook> book_;
};

// The kept import window (global FrmDREXECEL) and its report window (FrmDRBG), made on
// first use over `conn`; made again when a different connection asks.
extern TFrmDREXECEL* FrmDREXECEL;
extern TFrmDRBG* FrmDRBG;
TFrmDREXECEL* ExcelImportWindow(db::Connection& conn);

// What a list's "导入EXCEL" does once the right is checked: sets the window's fields,
// shows it, and tells whether an import completed (the caller then reloads its list).
bool RunExcelImport(db::Connection& conn, const QString& templateSql, const QString& importKind,
                    bool isTrade = false, bool isReturn = false, int partnerType = 0, bool todayOnly = false,
                    const gate::Actor& actor = {});
