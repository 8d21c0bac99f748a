#pragma once
// The debt and repayment statistics windows "客户欠款还款统计" (TFrmKHqkhk, customers over
// ypck) and "供货商欠款还款统计" (TFrmGHSqkhk, suppliers over ypRk). Page "欠款统计": one
// row per partner that still owes, with the partner's open lines in the detail grid under
// it, searched by period and partner, printed as a report and exported; page "还款统计":
// the repayment journal hkjl of the direction, searched, printed, exported and, when the
// launcher shows BTNSCHKJL, with the deletion of journal rows (which gives no debt back).
// The queries are accounts/debt_stats. Made once by a launcher, kept, shown modally.

#include <QDialog>
#include <functional>

#include "accounts/debt_stats.h"
#include "core/settings.h"
#include "goods/rules_product.h"
#include "platform/db/query.h"
#include "platform/print/gridprinter.h"
#include "widgets/chosenrow.h"
#include "widgets/periodrow.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class RadioGroup;

namespace grid {
class DBGridEh;
}

class TFrmDebtStats : public QDialog {
  Q_OBJECT
 public:
  TFrmDebtStats(trade::Direction direction, db::Connection& conn, QWidget* parent = nullptr);

  QString FUserName;     // printed after "开单人："
  bool FNoEdit = false;  // deleting journal rows is refused
  // id of the journal row the user chose; forgotten by every load of the journal.
  QString selectedId() const { return FSelectedId.keyText(); }

  QTabWidget* PageControl1;
  QWidget* TabQK;  // 欠款统计
  QWidget* TabHK;  // 还款统计
  // 欠款统计
  grid::DBGridEh* DBGridEh1;  // per partner, on MemTableEh1
  QWidget* RowDetailPanel;    // the open lines of the current partner
  grid::DBGridEh* DBGridEh2;  // on MemTableEh2
  db::Query MemTableEh1;
  db::Query MemTableEh2;
  QPushButton* btqbhyqk;
  QPushButton* spSkinButton10;
  QPushButton* spSkinButton8;
  QPushButton* spSkinButton6;
  QPushButton* spSkinButton9;
  QLabel* labhint;
  QWidget* plqkcx;
  QLabel* labqkdx;
  QComboBox* Com_Kh1;
  PeriodRow period1;  // RB_SeltimeType1
  QPushButton* But_find1;
  QPushButton* spSkinButton4;
  QPushButton* spSkinButton1;
  // 还款统计
  grid::DBGridEh* DBhkjl;  // on ADOQhkjl
  db::Query ADOQhkjl;
  QPushButton* BTNXFALL;
  QPushButton* spSkinButton3;
  QPushButton* btxfprint;
  QPushButton* btxfexcel;
  QPushButton* BTNSCHKJL;
  QPushButton* spSkinButton2;
  QWidget* plhkjl;
  QLabel* lhkdx;
  QComboBox* Com_Kh;
  QLineEdit* EDDJH;
  QLineEdit* edbz;
  PeriodRow period2;  // RB_SeltimeType
  QPushButton* btnczcx;
  QPushButton* BtnCZALLCX;
  QPushButton* blhkcxqx;

  print::PrintDBGridEh PrintDBGridEh1;

  // The day the period presets count from; the system date unless a test sets one.
  void setClock(std::function<QDate()> today) { today_ = std::move(today); }

 public slots:
  void FormShow();
  void btqbhyqkClick();
  void btnqkcxClick();
  void spSkinButton1Click();
  void RB_SeltimeType1Click();
  void But_find1Click();
  void DBGridEh1RowDetailPanelShow();
  void btqkprintClick();
  void bthkexcelClick();
  void TabHKShow();
  void BTNXFALLClick();
  void spSkinButton3Click();
  void blhkcxqxClick();
  void RB_SeltimeTypeClick();
  void btnczcxClick();
  void DBhkjlCellClick();
  void BTNSCHKJLClick();
  void btxfprintClick();
  void btxfexcelClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* buildDebtPage();
  QWidget* buildJournalPage();
  PeriodRow buildPeriodRow(QWidget* parent, const QString& suffix);
  void preparePeriod(PeriodRow& p, const QStringList& monthYears, const QStringList& yearYears);
  analysis::Period periodOf(const PeriodRow& p) const;
  void loadDebts(const debtstats::DebtSearch& search);
  void layOutMaster();
  void layOutDetail();
  void followMaster();
  void loadJournal(bool searching);
  QDate today() const;

  const trade::Direction direction_;
  db::Connection& conn_;
  TIniSettings settings_;
  ChosenRow FSelectedId{QStringLiteral("id")};
  std::function<QDate()> today_;
  QString detailPartner_;         // whose lines the detail table holds
  debtstats::DebtSearch search_;  // of the rows shown
};

class TFrmKHqkhk : public TFrmDebtStats {
  Q_OBJECT
 public:
  explicit TFrmKHqkhk(db::Connection& conn, QWidget* parent = nullptr);
};

class TFrmGHSqkhk : public TFrmDebtStats {
  Q_OBJECT
 public:
  explicit TFrmGHSqkhk(db::Connection& conn, QWidget* parent = nullptr);
};
