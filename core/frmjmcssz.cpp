/*
 * A dialog for choosing which records a window shows by default: all, today's, this month's or
 * this year's. Its flags pick one of three integer settings: DBJL, CGJHJL or XSCHJL. Showing the
 * dialog loads the stored index into the radio group, and confirming writes the choice back and
 * closes the dialog with 1. FrmJMCSSZ hands out a single instance that is made on first use, so
 * flags a caller set remain for the next caller.
 */
#include "core/frmjmcssz.h"

#include "platform/radiogroup.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TFrmJMCSSZ::TFrmJMCSSZ(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FrmJMCSSZ"));
  setWindowTitle(QStringLiteral("界面默认显示记录设置"));

  GPCSJL = new RadioGroup(QStringLiteral("请选择界面默认打开时显示的记录范围"),
                          {QStringLiteral("全部记录"), QStringLiteral("今日记录"), QStringLiteral("本月记录"),
                           QStringLiteral("本年记录")},
                          4, this);
  GPCSJL->setObjectName(QStringLiteral("GPCSJL"));
  Btsure = new QPushButton(QStringLiteral("确定"), this);
  Btsure->setObjectName(QStringLiteral("Btsure"));
  Btsure->setDefault(true);
  Btclose = new QPushButton(QStringLiteral("取消"), this);
  Btclose->setObjectName(QStringLiteral("Btclose"));

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Btsure);
  buttons->addWidget(Btclose);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(GPCSJL);
  layout->addLayout(buttons);

  connect(Btsure, &QPushButton::clicked, this, &TFrmJMCSSZ::BtsureClick);
  connect(Btclose, &QPushButton::clicked, this, &QDialog::reject);
}

const setting::IntegerKey& TFrmJMCSSZ::rangeKey() const {
  // FForTransfers is tested first, so with both flags set the dialog uses DBJL.
  if (FForTransfers) return setting::DBJL;
  if (FForPurchases) return setting::CGJHJL;
  return setting::XSCHJL;
}

void TFrmJMCSSZ::showEvent(QShowEvent* event) {
  // The index is read again on every show, so the group reflects the key the current flags select.
  GPCSJL->setItemIndex(int(TIniSettings().recordRange(rangeKey())));
  if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  QDialog::showEvent(event);
}

void TFrmJMCSSZ::BtsureClick() {
  // Nothing chosen cannot happen through the items; store the default then.
  TIniSettings().write(rangeKey(), qMax(0, GPCSJL->itemIndex()));
  // 1 equals QDialog::Accepted, so a caller of exec() sees acceptance.
  done(1);
}

TFrmJMCSSZ& FrmJMCSSZ() {
  // Made without a parent and never deleted, so it lasts for the run.
  static TFrmJMCSSZ* dialog = new TFrmJMCSSZ;
  return *dialog;
}
