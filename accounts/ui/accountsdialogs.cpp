/*
 * Opens the accounts windows that the frame routes here, each after a rights check read from the
 * shared SheetContext. The statistics items need FCanViewStats. The repayment drop-down items are
 * refused when FNoRepayment is set, and only they show the deletion button. showDebtStats keeps
 * one window per direction, refreshes its edit right and user name on every opening, starts it on
 * TabQK and runs it modally.
 */
#include "accounts/ui/accountsdialogs.h"

#include <QPushButton>
#include <QTabWidget>

#include "accounts/ui/frmdebtstats.h"
#include "accounts/ui/frmqfdxpt.h"
#include "core/messagetexts.h"
#include "widgets/messages.h"
#include "widgets/sheet.h"

AccountsDialogs::AccountsDialogs(SheetContext& context, QObject* parent)
    : QObject(parent), context_(context) {
  setObjectName(QStringLiteral("AccountsDialogs"));
}

void AccountsDialogs::KHQKTJClick() {
  if (!context_.rights().FCanViewStats) {
    msg::notice(context_.window(), texts::kNoRight);
    return;
  }
  showDebtStats(false, false);
}

void AccountsDialogs::GHSQKTJClick() {
  if (!context_.rights().FCanViewStats) {
    msg::notice(context_.window(), texts::kNoRight);
    return;
  }
  showDebtStats(true, false);
}

void AccountsDialogs::MenuItem9Click() {
  if (context_.rights().FNoRepayment) {
    msg::notice(context_.window(), texts::kNoEditRight);
    return;
  }
  showDebtStats(false, true);
}

void AccountsDialogs::MenuItem11Click() {
  if (context_.rights().FNoRepayment) {
    msg::notice(context_.window(), texts::kNoEditRight);
    return;
  }
  showDebtStats(true, true);
}

void AccountsDialogs::showDebtStats(bool supplier, bool withDeletion) {
  // A reference to the field, so a newly made window is stored back and reused.
  TFrmDebtStats*& window = supplier ? FrmGHSqkhk : FrmKHqkhk;
  if (!window) {
    if (supplier)
      window = new TFrmGHSqkhk(context_.connection(), context_.window());
    else
      window = new TFrmKHqkhk(context_.connection(), context_.window());
  }
  window->FNoEdit = context_.rights().FNoEdit;
  window->FUserName = context_.userName();
  window->PageControl1->setCurrentWidget(window->TabQK);
  // Set on every opening, because the same window serves both the statistics and the repayment
  // items.
  window->BTNSCHKJL->setVisible(withDeletion);
  window->exec();
}

void AccountsDialogs::NQFDXClick() {
  // No right is tested; the window is made once and then reused.
  if (!FrmQFDXPT) FrmQFDXPT = new TFrmQFDXPT(context_.connection(), context_.window());
  FrmQFDXPT->exec();
}
