#pragma once
// The commission window: per clerk the sales of a period and warehouse, their profit,
// the customer repayments the clerk took in, and the commission on the chosen basis at
// the chosen rate. The basis, rate and period kind are remembered in the settings file;
// every opening recomputes. The statement is stock/commission.h.

#include <QDate>
#include <QDialog>
#include <functional>
#include <memory>

#include "core/settings.h"
#include "platform/db/query.h"
#include "platform/print/gridprinter.h"

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class RadioGroup;
namespace grid {
class DBGridEh;
}
namespace stocktab {
class KeyMap;
}

class TFrmYGTC : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmYGTC(db::Connection& conn, QWidget* parent = nullptr);
  ~TFrmYGTC() override;

  RadioGroup* RBYGTC;     // basis, items 0-4
  QLineEdit* EdYGTCBL;    // rate
  RadioGroup* RBYGTCSJD;  // period kind, items 0-4
  QLabel* LABQXZYGLR;     // "    请选择"
  QDateEdit* com_seldayYGLR;
  QComboBox* com_seltimeYGLR;  // month (按月提成) or year (按年提成)
  QWidget* xspanYGlr;
  QComboBox* cbbcomyearYGLR;
  QWidget* PnlAsjdYGlr;
  QDateEdit* DateEditFromYGLR;
  QDateEdit* DateEditToYGLR;
  QComboBox* comckYG;  // warehouse
  QGroupBox* GBTCB;    // its caption is the table's title
  grid::DBGridEh* DBYGTC;
  QPushButton* BTCSTC;         // 产生提成(Enter)
  QPushButton* EXCYGlr;        // 导出EXCEL(F8)
  QPushButton* BTPrintYGLR;    // 打印(F9)
  QPushButton* spSkinButton2;  // 关闭(ESC)

  db::Query ADOQ;    // the table
  db::Query ADOQrk;  // list fills
  print::PrintDBGridEh PrintDBGridEh1;

  // Set by the caller: the user may not export to spreadsheets.
  bool FNoExportExcel = false;

  // The day the period presets count from; the system date unless a test sets one.
  void setClock(std::function<QDate()> today) { today_ = std::move(today); }

 public slots:
  void FormShow();
  void RBYGTCSJDClick();
  void RBYGTCClick();
  void BtsureClick();
  void EXCYGlrClick();
  void BTPrintYGLRClick();
  void BtcloseClick();
  void DBYGTCTitleClick(int column);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void applyColumns(int basis, const QString& periodTitle);
  void widenToColumns();
  db::Connection& conn_;
  std::unique_ptr<TIniSettings> settings_;
  std::function<QDate()> today_;
  stocktab::KeyMap* keys_ = nullptr;
};
