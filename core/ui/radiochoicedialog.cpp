/*
 * Provides the shared frame of the radio-choice settings dialogs. The constructor makes and wires
 * the two buttons, makeChoice adds the group and lays out the group and the buttons, and showEvent
 * recentres the window each time it appears. What 确定 stores, and whether the dialog then closes,
 * is left to the subclass.
 */
#include "core/ui/radiochoicedialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/ui/radiogroup.h"
#include "widgets/dialogframe.h"

RadioChoiceDialog::RadioChoiceDialog(const QString& objectName, const QString& caption, QWidget* parent)
    : QDialog(parent) {
  setObjectName(objectName);
  dialogframe::apply(this);
  setWindowTitle(caption);
  // Room for the caption beside the window manager's buttons.
  setMinimumWidth(fontMetrics().horizontalAdvance(caption) * 3 + 160);
  Btsure = new QPushButton(QStringLiteral("确定"), this);
  Btsure->setObjectName(QStringLiteral("Btsure"));
  Btsure->setDefault(true);
  Btclose = new QPushButton(QStringLiteral("取消"), this);
  Btclose->setObjectName(QStringLiteral("Btclose"));
  // This click does not close the dialog; storeChoice must call accept() itself, as TFrmXTSZ does.
  connect(Btsure, &QPushButton::clicked, this, [this] { storeChoice(); });
  connect(Btclose, &QPushButton::clicked, this, &QDialog::reject);
}

RadioGroup* RadioChoiceDialog::makeChoice(const QString& objectName, const QString& title,
                                          const QStringList& items, int columns) {
  auto* group = new RadioGroup(title, items, columns, this);
  group->setObjectName(objectName);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  // The buttons exist from the constructor on, but they are only placed here, so they sit in no
  // layout until makeChoice runs.
  buttons->addWidget(Btsure);
  buttons->addWidget(Btclose);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(buttons);
  return group;
}

void RadioChoiceDialog::showEvent(QShowEvent* event) {
  // rect() is in local coordinates, so the difference of the two centres is the top-left corner
  // that centres the window on the screen's available area.
  if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  QDialog::showEvent(event);
}
