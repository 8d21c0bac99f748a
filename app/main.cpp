#include <QApplication>
#include <QTimer>
#include <clocale>

#include "app/mainwindow.h"
#include "core/dataconn.h"
#include "core/ui/application.h"
#include "core/ui/frmjxclogin.h"
#include "platform/singleinstance.h"
#include "platform/translations.h"
#include "stock/analysis_startup.h"
#include "widgets/messages.h"

int main(int argc, char* argv[]) {
  TallywickApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");  // numbers in files and SQL always use "."
  QApplication::setApplicationName(QStringLiteral("Brimwell"));
  QApplication::setQuitOnLastWindowClosed(false);
  installQtChineseTranslations(app);

  SingleInstance instance(QStringLiteral("Brimwell"));
  // A restarted copy is started while the old one is still closing.
  const bool restarted = qEnvironmentVariableIsSet(SingleInstance::kRestartVariable);
  qunsetenv(SingleInstance::kRestartVariable);
  if (!instance.acquire(restarted ? 15000 : 0)) {
    msg::notice(nullptr, QStringLiteral("程序已经运行!"));
    return 0;
  }

  frmjxclogin = new Tfrmjxclogin;
  wireLogin(*frmjxclogin);
  if (frmjxclogin->databaseState() == StartState::Unusable) {
    // The user has been told what is wrong with the file and where it is.
    delete frmjxclogin;
    return 1;
  }
  QObject::connect(frmjxclogin, &Tfrmjxclogin::closed, &app, &QApplication::quit, Qt::QueuedConnection);
  frmjxclogin->show();
  if (Frmdataconn && frmjxclogin->databaseState() == StartState::Ready &&
      analysis::AnalysisDataNeeded(Frmdataconn->adoConn))
    // The sums and indexes a file of an older release lacks are made while the login
    // window already shows; closing it stops the work (the next start makes the rest).
    QTimer::singleShot(0, frmjxclogin, [] {
      frmjxclogin->prepareBehind([](const auto& report, const auto& goOn) {
        analysis::MakeAnalysisData(Frmdataconn->adoConn, report, goOn);
      });
    });
  const int rc = app.exec();
  delete Frm_shopmanage;
  delete frmjxclogin;
  return rc;
}
