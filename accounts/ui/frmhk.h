#pragma once
// The repayment window "客户还款" / "还供货商款": lists the lines of one partner that still
// carry an owed amount, lets the user tick the lines to pay and give the amount, and pays
// the ticked lines in the order listed (RepayPartnerDebt), writing every changed line and
// one journal row (hkjl) per paid line in one transaction. The caller sets the public
// fields before every show; the result is 1 after a repayment and 0 otherwise.

#include <QDialog>

#include "goods/rules_product.h"
#include "platform/db/query.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPlainTextEdit;
class QPushButton;

namespace grid {
class DBGridEh;
}

class TFrmHK : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmHK(db::Connection& conn, QWidget* parent = nullptr);

  int FSupplierMode = 0;       // 1: paying suppliers (ypRk); 0: customers paying back (ypck)
  QString FUserName;           // preset in the handler box
  bool FFixedHandler = false;  // the handler box cannot be changed

  QComboBox* hykh;              // the partner, from the debtors or typed
  QLabel* LQKKH;                // its caption
  QPushButton* btmhcxkh;        // 模糊查询 by partner
  QLineEdit* edbz;              // line remark of the second fuzzy search
  QLabel* labbz;                // its caption
  QPushButton* btmhcx;          // 模糊查询 by partner and remark
  QLineEdit* hkje;              // 本次还款金额
  QDateEdit* HKRQ;              // 还款日期
  QComboBox* SZJSR;             // 经手人员
  QLineEdit* BZ;                // 还款备注
  QPushButton* btnqbhq;         // 全部还清 / 取消全部还清
  QPushButton* btnbc;           // 还款
  QPushButton* But_findcancel;  // 关闭
  QLabel* LKHHJQK;              // the listed debt
  QLabel* LABTHDXQK;            // the hint that negative amounts are returns
  QLabel* Labfb;
  QPlainTextEdit* spSkinMemo1;  // 操作提示
  grid::DBGridEh* DBqkhk;       // the lines, on ADOQqkhk
  db::Query ADOQqkhk;

  bool autoSumAmount() const { return FAutoSumAmount; }
  bool fuzzyParty() const { return FFuzzyParty; }

 public slots:
  void FormShow();
  void hykhChange();
  void hykhClick();
  void btmhcxkhClick();
  void btmhcxClick();
  void DBqkhkCellClick(const QModelIndex& index);
  void DBqkhkTitleClick(int column);
  void btnqbhqClick();
  void btnbcClick();  // RepayPartnerDebt

  // Closing, whatever the result, clears the ticks of the lines that still owe.
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  trade::Direction direction() const {
    return FSupplierMode == 1 ? trade::Direction::In : trade::Direction::Out;
  }
  QString partnerWord() const;
  // The handler box, the debtors, the captions of the direction and the first line list.
  void fillForDirection();
  // The partner chosen (change or click of the box); `fromList` goes on when no line names it.
  void choosePartner(bool fromList);
  void ShowOffsetHint();
  // Opens the line query and lays out the grid and the total line.
  void loadLines(const QString& where, const db::Params& params);
  void layOutGrid();
  // Ticks (or unticks) the current row and stores it; false when the write failed.
  bool setTick(int position, bool ticked);
  // Ticks or unticks every listed line together.
  bool setAllTicks(bool ticked);
  // True when the key is dropped.
  bool hkjeKeyPress(QKeyEvent* event);
  void resetAmount();

  db::Connection& conn_;
  bool FAutoSumAmount = true;
  bool FFuzzyParty = false;
};
