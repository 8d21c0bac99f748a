// The repayment launchers of the 采购进货 and 销售出货 sheets: 还供货商款 and 客户还款 (F7),
// with the drop-down menus of their buttons.

#include "core/mainwindow.h"

#include "accounts/frmhk.h"
#include "core/messages.h"
#include "goods/rules_repayment.h"

#include <QBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

// The box layout under `layout` that holds `widget`, or nothing.
QBoxLayout* boxHolding(QLayout* layout, QWidget* widget) {
  // Depth-first search for the first box layout that directly holds the widget. Widget items give
  // a null layout(), which ends that branch.
  if (!layout) return nullptr;
  if (auto* box = qobject_cast<QBoxLayout*>(layout); box && box->indexOf(widget) >= 0) return box;
  for (int i = 0; i < layout->count(); ++i)
    if (QBoxLayout* found = boxHolding(layout->itemAt(i)->layout(), widget)) return found;
  return nullptr;
}

}  // namespace

// The button counts as the supplier one only when it is btncghk; any other button is set up as the
// customer launcher. Only the first menu item is connected here.
void TFrm_shopmanage::buildRepaymentLauncher(QPushButton* payBack) {
  const bool supplier = payBack == btncghk;
  auto* menu = new QMenu(this);
  menu->setObjectName(supplier ? QStringLiteral("btncghkMenu") : QStringLiteral("btnhyhkMenu"));
  QAction* repay = addItem(menu, supplier ? "MenuItem10" : "MenuItem8",
                           supplier ? QStringLiteral("还供货商款") : QStringLiteral("客户还款"));
  addItem(menu, supplier ? "MenuItem11" : "MenuItem9",
          supplier ? QStringLiteral("供货商欠款还款统计") : QStringLiteral("客户欠款还款统计"));

  // The arrow is inserted right after the pay button in the box holding it. If no box layout is
  // found, the arrow is parented but not laid out.
  auto* arrow = new QToolButton(payBack->parentWidget());
  arrow->setObjectName(payBack->objectName() + QStringLiteral("Arrow"));
  arrow->setMenu(menu);
  arrow->setPopupMode(QToolButton::InstantPopup);
  arrow->setFocusPolicy(Qt::NoFocus);
  if (QBoxLayout* box = boxHolding(payBack->parentWidget()->layout(), payBack))
    box->insertWidget(box->indexOf(payBack) + 1, arrow);
  (supplier ? btncghkArrow : btnhyhkArrow) = arrow;

  // The button click and the first menu item start the same repayment.
  const auto launch = supplier ? &TFrm_shopmanage::btncghkClick : &TFrm_shopmanage::btnhyhkClick;
  connect(payBack, &QPushButton::clicked, this, launch);
  connect(repay, &QAction::triggered, this, launch);
}

void TFrm_shopmanage::btncghkClick() { runRepayment(true); }
void TFrm_shopmanage::btnhyhkClick() { runRepayment(false); }

// The rights check comes first. The dialog is made once and reused, and its mode, user and handler
// are reset on every call.
void TFrm_shopmanage::runRepayment(bool supplier) {
  if (FNoRepayment) {
    msg::notice(this, QStringLiteral("您无此权限。"));
    return;
  }
  if (!FrmHK) FrmHK = new TFrmHK(conn_, this);
  // 1 means supplier repayment, 0 means customer repayment.
  FrmHK->FSupplierMode = supplier ? 1 : 0;
  FrmHK->FUserName = FUserName;
  FrmHK->FFixedHandler = FFixedHandler;

  try {
    // With no debtors in that direction, or on a database error, a notice is shown and the dialog
    // never opens. Supplier repayments use Direction::In.
    if (!trade::HasDebtors(conn_, supplier ? trade::Direction::In : trade::Direction::Out)) {
      msg::notice(this, supplier ? QStringLiteral("没有需要还款的供货商") : QStringLiteral("没有需要还款的客户"));
      return;
    }
  } catch (const db::Error& e) {
    msg::notice(this, e.message());
    return;
  }
  // Only an accepted dialog re-initialises the matching sheet: purchases for suppliers, sales for
  // customers.
  if (FrmHK->exec() != QDialog::Accepted) return;
  if (supplier)
    cgsheetinit();
  else
    xssheetinit();
}
