#include "core/backup.h"

#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "core/database.h"
#include "platform/db/connection.h"

namespace backup {

namespace {

const QString kDb = QStringLiteral(".db");
const QString kMdb = QStringLiteral(".mdb");

bool renameReplacing(const QString& from, const QString& to) {
  return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool sameFile(const QString& a, const QString& b) {
  if (a == b) return true;
  const QString ca = QFileInfo(a).canonicalFilePath();
  return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

bool syncFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadWrite) && ::fsync(f.handle()) == 0;
}

void removeWithJournal(const QString& path) {
  QFile::remove(path);
  QFile::remove(path + QStringLiteral("-journal"));
}

}  // namespace

QString BackupFileName(const QString& chosen) {
  if (chosen.right(4).toLower() == kMdb) {
    const QString name = chosen.left(chosen.size() - 4) + kDb;
    if (QFileInfo::exists(chosen)) renameReplacing(chosen, name);  // the result does not matter
    return name;
  }
  if (chosen.right(3).toLower() != kDb) return chosen + kDb;
  return chosen;
}

bool NamesLiveDatabase(const QString& name) {
  const QString lower = name.toLower();
  return lower.contains(QStringLiteral("\\dboffice.db")) || lower.contains(QStringLiteral("/dboffice.db"));
}

void WriteBackup(db::Connection& conn, const QString& target) {
  const QString scratch = target + QStringLiteral(".part");
  try {
    conn.backupTo(scratch);
  } catch (...) {
    removeWithJournal(scratch);
    throw;
  }
  if (!renameReplacing(scratch, target)) {
    removeWithJournal(scratch);
    throw db::Error(QStringLiteral("无法写入备份文件: ") + target);
  }
}

bool IsProgramDatabase(const QString& path) {
  if (!QFileInfo(path).isFile()) return false;
  try {
    db::Connection file;
    file.setExclusive(false);
    file.setDatabasePath(path);
    if (file.scalar(QStringLiteral("pragma quick_check")).toString() != QStringLiteral("ok")) return false;
    for (const char* table : {"userinfo", "ypck", "ypRk"})
      if (!file.hasTable(QString::fromLatin1(table))) return false;
    return true;
  } catch (const db::Error&) {
    return false;
  }
}

RestoreResult RestoreDatabase(db::Connection& conn, const QString& livePath, const QString& chosen) {
  if (sameFile(chosen, livePath)) return RestoreResult::SameAsLive;
  const QString staged = livePath + QStringLiteral(".restore");
  const QString safety = livePath + QStringLiteral(".safe");
  removeWithJournal(staged);
  if (!QFile::copy(chosen, staged)) {
    removeWithJournal(staged);
    return QFileInfo(chosen).isFile() ? RestoreResult::Failed : RestoreResult::NotADatabase;
  }
  // Copied files keep the source's permissions; the live file must stay writable.
  QFile::setPermissions(staged, QFile::permissions(staged) | QFile::WriteOwner | QFile::ReadOwner);
  if (!RepairJetHeader(staged) || !IsProgramDatabase(staged)) {
    removeWithJournal(staged);
    return RestoreResult::NotADatabase;
  }

  conn.close();
  const auto fail = [&] {
    removeWithJournal(staged);
    QFile::remove(safety);
    try {
      conn.open();
    } catch (const db::Error&) {
    }
    return RestoreResult::Failed;
  };
  QFile::remove(safety);
  if (!QFile::copy(livePath, safety) || !syncFile(safety)) return fail();
  // The checked copy is on disk before it takes the live file's name.
  if (!syncFile(staged) || !renameReplacing(staged, livePath)) return fail();
  QFile::remove(safety);
  return RestoreResult::Restored;
}

void RenameRestoredLegacyBackup(const QString& chosen) {
  if (chosen.right(4).toLower() != kMdb) return;
  QFile::rename(chosen, chosen.left(chosen.size() - 4) + kDb);  // refuses to overwrite
}

}  // namespace backup
