#include "core/programfolder.h"

#include <QCoreApplication>
#include <QDir>

QString programFolder() {
  const QString home = qEnvironmentVariable("TALLYWICK_HOME");
  if (!home.isEmpty()) return QDir(home).absolutePath();
  return QCoreApplication::applicationDirPath();
}

QString programFile(const QString& name) { return QDir(programFolder()).filePath(name); }
