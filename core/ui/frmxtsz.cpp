#include "core/ui/frmxtsz.h"

#include <QCoreApplication>

#include "core/programfolder.h"
#include "core/settings.h"
#include "platform/autostart.h"
#include "platform/ui/radiogroup.h"

namespace {

constexpr int kStartWithSession = 0;
constexpr int kDoNotStart = 1;

}  // namespace

TFrmXTSZ::TFrmXTSZ(QWidget* parent)
    : RadioChoiceDialog(QStringLiteral("FrmXTSZ"), QStringLiteral("系统设置"), parent),
      FExecutable(QCoreApplication::applicationFilePath()) {
  RBKJZDYXSOFT = makeChoice(QStringLiteral("RBKJZDYXSOFT"), QStringLiteral("打开电脑时："),
                            {QStringLiteral("开机自动运行软件"), QStringLiteral("开机不运行软件")}, 1);
}

void TFrmXTSZ::showEvent(QShowEvent* event) {
  const int stored = TIniSettings().read(setting::RBKJZDYXSOFT);
  RBKJZDYXSOFT->setItemIndex(stored == kDoNotStart ? kDoNotStart : kStartWithSession);
  RadioChoiceDialog::showEvent(event);
}

void TFrmXTSZ::storeChoice() {
  const int choice = RBKJZDYXSOFT->itemIndex() == kDoNotStart ? kDoNotStart : kStartWithSession;
  TIniSettings().write(setting::RBKJZDYXSOFT, choice);
  // An entry that cannot be written or removed is left as it is, without a message.
  const QString name = QString::fromLatin1(kAutostartName);
  if (choice == kStartWithSession) {
    QString title = QCoreApplication::applicationName();
    if (title.isEmpty()) title = name;
    // The entry starts the program on the folder it runs on now, not on the executable's.
    autostart::install(name, programStartCommand(FExecutable), title);
  } else {
    autostart::remove(name);
  }
  accept();
}

TFrmXTSZ& FrmXTSZ() {
  static TFrmXTSZ* dialog = new TFrmXTSZ;
  return *dialog;
}
