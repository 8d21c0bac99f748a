/*
 * A settings dialog with one two-choice radio group that decides whether the program starts with
 * the user's session. Showing it loads the stored choice from the ini settings and centres it on
 * its screen. Confirming writes the choice back, then installs or removes the autostart entry for
 * the running executable. FrmXTSZ() hands out one instance, created on first use.
 */
#include "core/frmxtsz.h"

#include "core/settings.h"
#include "platform/autostart.h"
#include "platform/radiogroup.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Item indices of RBKJZDYXSOFT, in the order the items are listed when the group is built; the
// stored setting uses the same numbers.
constexpr int kStartWithSession = 0;
constexpr int kDoNotStart = 1;

}  // namespace

TFrmXTSZ::TFrmXTSZ(QWidget* parent)
    : QDialog(parent), FExecutable(QCoreApplication::applicationFilePath()) {
  setObjectName(QStringLiteral("FrmXTSZ"));
  setWindowTitle(QStringLiteral("系统设置"));

  RBKJZDYXSOFT = new RadioGroup(QStringLiteral("打开电脑时："),
                                {QStringLiteral("开机自动运行软件"), QStringLiteral("开机不运行软件")}, 1, this);
  RBKJZDYXSOFT->setObjectName(QStringLiteral("RBKJZDYXSOFT"));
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
  layout->addWidget(RBKJZDYXSOFT);
  layout->addLayout(buttons);

  connect(Btsure, &QPushButton::clicked, this, &TFrmXTSZ::BtsureClick);
  connect(Btclose, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmXTSZ::showEvent(QShowEvent* event) {
  const int stored = TIniSettings().read(setting::RBKJZDYXSOFT);
  // Only a stored 1 selects "do not start"; any other value (0, an unset default or, say, 7) shows
  // the first item.
  RBKJZDYXSOFT->setItemIndex(stored == kDoNotStart ? kDoNotStart : kStartWithSession);
  // Centres the dialog on the available area of its current screen; with no screen it stays where
  // it is.
  if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  QDialog::showEvent(event);
}

void TFrmXTSZ::BtsureClick() {
  // Maps any index other than 1 (including -1 for no selection) to 0, so only 0 or 1 is ever
  // written.
  const int choice = RBKJZDYXSOFT->itemIndex() == kDoNotStart ? kDoNotStart : kStartWithSession;
  TIniSettings().write(setting::RBKJZDYXSOFT, choice);
  // An entry that cannot be written or removed is left as it is, without a message.
  const QString name = QString::fromLatin1(kAutostartName);
  if (choice == kStartWithSession) {
    QString title = QCoreApplication::applicationName();
    // Falls back to the entry name when the application has no name set.
    if (title.isEmpty()) title = name;
    autostart::install(name, FExecutable, title);
  } else {
    autostart::remove(name);
  }
  accept();
}

TFrmXTSZ& FrmXTSZ() {
  // Built once on first call, with no parent, and reused afterwards, so the radio state is
  // reloaded from the settings on each show.
  static TFrmXTSZ* dialog = new TFrmXTSZ;
  return *dialog;
}
