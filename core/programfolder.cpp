#include "core/programfolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

QString programFolder() {
  const QString home = qEnvironmentVariable("TALLYWICK_HOME");
  if (!home.isEmpty()) return QDir(home).absolutePath();
  return QCoreApplication::applicationDirPath();
}

QString programFile(const QString& name) { return QDir(programFolder()).filePath(name); }

bool folderWritable(const QString& folder) {
  const QByteArray probe = QFile::encodeName(
      QDir(folder).filePath(QStringLiteral(".write-test-%1").arg(QCoreApplication::applicationPid())));
  const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.constData());
  return true;
}

QStringList programStartCommand(const QString& executable) {
  // The folder and the executable reach the shell as positional arguments, never as
  // words of the script: env would take an executable path holding "=" for one more
  // assignment and start nothing.
  return {QStringLiteral("/bin/sh"),
          QStringLiteral("-c"),
          QStringLiteral("TALLYWICK_HOME=\"$1\"; export TALLYWICK_HOME; exec \"$2\""),
          QStringLiteral("tallywick"),
          programFolder(),
          executable};
}
