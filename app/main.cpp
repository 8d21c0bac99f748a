#include "core/application.h"
#include "core/dataconn.h"
#include "core/frmjxclogin.h"
#include "core/mainwindow.h"
#include "core/messages.h"
#include "platform/singleinstance.h"
#include "platform/translations.h"
#include "stock/analysis_startup.h"

#include <QApplication>

#include <clocale>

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
  if (frmjxclogin->databaseState() == StartState::Unusable) {
    // The user has been told what is wrong with the file and where it is.
    delete frmjxclogin;
    return 1;
  }
  if (Frmdataconn && frmjxclogin->databaseState() == StartState::Ready)
    analysis::PrepareAnalysisData(Frmdataconn->adoConn);
  QObject::connect(frmjxclogin, &Tfrmjxclogin::closed, &app, &QApplication::quit, Qt::QueuedConnection);
  frmjxclogin->show();
  const int rc = app.exec();
  delete Frm_shopmanage;
  delete frmjxclogin;
  return rc;
}
