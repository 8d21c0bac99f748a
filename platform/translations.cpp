/*
 * Loads qtbase_zh_CN from Qt's translations folder and installs it into the application, which
 * owns the translator.
 */
#include "platform/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool installQtChineseTranslations(QCoreApplication& app) {
  auto* translator = new QTranslator(&app);
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!translator->load(QStringLiteral("qtbase_zh_CN"), folder)) {
    // Freed at once; otherwise an unused translator would stay parented to the app.
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}
