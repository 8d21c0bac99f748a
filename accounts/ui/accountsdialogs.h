#pragma once
// The accounts windows the frame's menus open that are not tab sheets: the customer and
// supplier debt statistics (accounts/ui/frmdebtstats) and the message window 短信群发
// (accounts/ui/frmqfdxpt). Owned by the frame, which routes its items here; each window is
// made on first use and kept for the run.

#include <QObject>

class SheetContext;
class TFrmDebtStats;
class TFrmQFDXPT;

class AccountsDialogs : public QObject {
  Q_OBJECT
 public:
  explicit AccountsDialogs(SheetContext& context, QObject* parent = nullptr);

  TFrmDebtStats* FrmKHqkhk = nullptr;   // 客户欠款还款统计
  TFrmDebtStats* FrmGHSqkhk = nullptr;  // 供货商欠款还款统计
  TFrmQFDXPT* FrmQFDXPT = nullptr;      // 短信群发

 public slots:
  void KHQKTJClick();  // statistics buttons and menu items: no deletion of journal rows
  void GHSQKTJClick();
  void MenuItem9Click();  // repayment drop-downs: with the deletion
  void MenuItem11Click();
  void NQFDXClick();  // the menu item and the partner register's button; no right tested

 private:
  void showDebtStats(bool supplier, bool withDeletion);
  SheetContext& context_;
};
