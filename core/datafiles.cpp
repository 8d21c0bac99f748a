/*
 * Wraps three file steps: std::rename for a one-step replace, fsync through a read-only handle,
 * and owner-only read-write permissions.
 */
#include "core/datafiles.h"

#include <unistd.h>

#include <QFile>
#include <cstdio>

namespace datafiles {

bool renameReplacing(const QString& from, const QString& to) {
  return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool syncFile(const QString& path) {
  QFile f(path);
  // Gives false when the file cannot be opened, and fsync then never runs.
  return f.open(QIODevice::ReadOnly) && ::fsync(f.handle()) == 0;
}

bool makePrivate(const QString& path) {
  return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

}  // namespace datafiles
