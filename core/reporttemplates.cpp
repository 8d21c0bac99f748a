/*
 * Resolves a report template to its path in the program folder, copying the embedded ":/reports/"
 * resource there the first time it is missing; an existing file is never replaced.
 */
#include "core/reporttemplates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/programfolder.h"

namespace {
const QString kShipped = QStringLiteral(":/reports/");
}

QString ReportTemplateFile(const QString& name) {
  const QString path = programFile(name);
  if (QFileInfo::exists(path)) return path;
  const QString shipped = kShipped + name;
  if (!QFile::exists(shipped)) return path;
  // Written under another name first, so a crash never leaves half a template behind.
  const QString partial = path + QStringLiteral(".part");
  QFile::remove(partial);
  if (QFile::copy(shipped, partial)) {
    QFile::setPermissions(partial,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // A failed copy or rename leaves no .part file behind and still returns the path, then naming
    // a missing file.
    if (!QFile::rename(partial, path)) QFile::remove(partial);
  }
  return path;
}

QStringList ShippedReportTemplates() { return QDir(kShipped).entryList(QDir::Files, QDir::Name); }
