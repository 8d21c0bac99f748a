/*
 * Writes backups and restores the live database while keeping track of its own scratch files. A
 * backup goes to a free ".part" name. That name is added to the record file at ScratchRecordPath()
 * before writing; afterwards the file is renamed over the target and the name is removed from the
 * record. RemoveRecordedScratch deletes what interrupted runs left. A restore copies the chosen
 * file to a staged name and checks it, then closes the connection. It copies the live file to a
 * safety name and renames the staged copy over the live file, reopening the connection when a
 * later step fails.
 */
#include "core/backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "core/database.h"
#include "core/datafiles.h"
#include "core/programfolder.h"
#include "platform/db/connection.h"
#include "platform/progress.h"

namespace backup {

namespace {

using datafiles::makePrivate;
using datafiles::renameReplacing;
using datafiles::syncFile;

const QString kDb = QStringLiteral(".db");
const QString kMdb = QStringLiteral(".mdb");

// A missing file has an empty canonical path, so two different strings naming missing files never
// count as the same.
bool sameFile(const QString& a, const QString& b) {
  if (a == b) return true;
  const QString ca = QFileInfo(a).canonicalFilePath();
  return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// Also removes the "-journal" file SQLite keeps beside a database; failures are ignored.
void removeWithJournal(const QString& path) {
  QFile::remove(path);
  QFile::remove(path + QStringLiteral("-journal"));
}

// A scratch copy of ours: empty, or the start of a database.
bool looksLikeOurScratch(const QString& path) {
  // Only an empty file or one starting with the exact 16-byte SQLite header counts; a shorter
  // non-empty file does not.
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = f.read(16);
  return head.isEmpty() || head == QByteArray("SQLite format 3\0", 16);
}

const QString kScratchSuffix = QStringLiteral(".part");

enum class Copy { Done, Failed, Stopped };

// Copies a file a few megabytes at a time; `done` and `total` count bytes over all the
// copies of one task, so one progress bar covers them. `to` is replaced.
Copy copyFile(const QString& from, const QString& to, progress::Progress* progress, qint64& done,
              qint64 total) {
  QFile in(from);
  QFile out(to);
  if (!in.open(QIODevice::ReadOnly)) return Copy::Failed;
  // The name is removed, then opened with NewOnly, so the open fails if something recreated the
  // name in between.
  out.remove();
  if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return Copy::Failed;
  // 4 << 20 is 4,194,304 bytes per read.
  QByteArray chunk(4 << 20, Qt::Uninitialized);
  for (;;) {
    const qint64 n = in.read(chunk.data(), chunk.size());
    if (n < 0) return Copy::Failed;
    if (n == 0) break;
    if (out.write(chunk.constData(), n) != n) return Copy::Failed;
    done += n;
    // A false from step() stops the copy; the partial output is left for the caller to remove.
    if (progress && !progress->step(done, total)) return Copy::Stopped;
  }
  // A failed flush counts as a failed copy; the file closes when `out` goes out of scope.
  return out.flush() ? Copy::Done : Copy::Failed;
}

// target + ".part", or target + ".N.part" when a file (or a journal) of that name is
// there already: a file we did not record is never ours to replace.
QString freeScratchName(const QString& target) {
  // A dangling symlink counts as taken even though exists() is false for it.
  const auto taken = [](const QString& path) {
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink() ||
           QFileInfo::exists(path + QStringLiteral("-journal"));
  };
  QString scratch = target + kScratchSuffix;
  // If "x.db.part" is taken, "x.db.1.part" is tried, then "x.db.2.part", and so on.
  for (int n = 1; taken(scratch); ++n) scratch = target + QStringLiteral(".%1").arg(n) + kScratchSuffix;
  return scratch;
}

// One UTF-8 path per line; a missing record gives an empty list.
QStringList recordedScratch() {
  QFile f(ScratchRecordPath());
  if (!f.open(QIODevice::ReadOnly)) return {};
  QStringList paths;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (!line.isEmpty()) paths << QString::fromUtf8(line);
  return paths;
}

// An empty list removes the record file. Otherwise QSaveFile swaps in the full new content only on
// commit, and a failed open leaves the old record in place.
void writeRecord(const QStringList& paths) {
  if (paths.isEmpty()) {
    QFile::remove(ScratchRecordPath());
    return;
  }
  QSaveFile f(ScratchRecordPath());
  if (!f.open(QIODevice::WriteOnly)) return;
  for (const QString& p : paths) f.write(p.toUtf8() + '\n');
  if (f.commit()) syncFile(ScratchRecordPath());
}

}  // namespace

QString ScratchRecordPath() { return programFile(QStringLiteral("dbOffice.db.copies")); }

// Stored as an absolute path, each path at most once.
void RecordScratch(const QString& scratch) {
  const QString path = QFileInfo(scratch).absoluteFilePath();
  QStringList paths = recordedScratch();
  if (paths.contains(path)) return;
  writeRecord(paths << path);
}

// The record is rewritten only when the path was in it.
void ForgetScratch(const QString& scratch) {
  QStringList paths = recordedScratch();
  if (paths.removeAll(QFileInfo(scratch).absoluteFilePath()) > 0) writeRecord(paths);
}

// Directories named in the record are skipped. The record is cleared even if a removal failed.
void RemoveRecordedScratch() {
  const QStringList paths = recordedScratch();
  for (const QString& p : paths)
    if (!QFileInfo(p).isDir()) removeWithJournal(p);
  if (!paths.isEmpty()) writeRecord({});
}

// "a.MDB" → "a.db", "a.bak" → "a.bak.db", "a.DB" stays unchanged; comparisons ignore case.
QString BackupFileName(const QString& chosen) {
  if (chosen.right(4).toLower() == kMdb) return chosen.left(chosen.size() - 4) + kDb;
  if (chosen.right(3).toLower() != kDb) return chosen + kDb;
  return chosen;
}

// Case-insensitive: any path with a separator followed by dboffice.db counts, as does any path
// resolving to the live file.
bool NamesLiveDatabase(const QString& name) {
  const QString lower = name.toLower();
  return lower.contains(QStringLiteral("\\dboffice.db")) || lower.contains(QStringLiteral("/dboffice.db")) ||
         sameFile(name, DatabaseFilePath());
}

// True when BackupFileName changed the chosen name and a file of the changed name already exists.
bool ReplacesUnaskedFile(const QString& chosen, const QString& name) {
  return name != chosen && QFileInfo::exists(name);
}

QString BackupFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // Used only when the location is an existing folder; otherwise the home folder is used.
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
  return QDir::homePath();
}

void RemoveLeftovers(const QString& folder) {
  const QDir dir(folder);
  const QString live = QString::fromLatin1(kDatabaseFileName);
  for (const QString& suffix : {QStringLiteral(".restore"), QStringLiteral(".safe"), QStringLiteral(".new")})
    removeWithJournal(dir.filePath(live + suffix));
  // *.db.part files are removed only when they look like ours. Orphaned *.db.part journals are
  // removed without a check.
  for (const QString& name :
       dir.entryList({QStringLiteral("*.db") + kScratchSuffix}, QDir::Files | QDir::Hidden))
    if (looksLikeOurScratch(dir.filePath(name))) removeWithJournal(dir.filePath(name));
  for (const QString& name :
       dir.entryList({QStringLiteral("*.db") + kScratchSuffix + QStringLiteral("-journal")},
                     QDir::Files | QDir::Hidden))
    QFile::remove(dir.filePath(name));
}

bool WriteBackup(db::Connection& conn, const QString& target, progress::Progress* progress) {
  // Each backup starts with a quick check; a damaged live file throws instead of being copied.
  if (!conn.quickCheck()) throw db::Error::damage(DamagedFileMessage(conn.databasePath()));
  // Only the record says which files are ours: the target's folder is the user's.
  RemoveRecordedScratch();
  const QString scratch = freeScratchName(target);
  const auto drop = [&] {
    removeWithJournal(scratch);
    ForgetScratch(scratch);
  };
  // Recorded before writing, so a crash leaves the name for a later RemoveRecordedScratch().
  RecordScratch(scratch);
  try {
    // False from backupTo() (for example when stopped) returns false; an exception drops the
    // scratch and is rethrown.
    if (!conn.backupTo(scratch, progress)) {
      drop();
      return false;
    }
  } catch (...) {
    drop();
    throw;
  }
  if (!renameReplacing(scratch, target)) {
    drop();
    throw db::Error(QStringLiteral("无法写入备份文件: ") + target);
  }
  ForgetScratch(scratch);
  return true;
}

// Non-exclusive access: the check must not lock the file. It needs quick_check "ok" and all three
// tables; any db::Error gives false.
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

RestoreResult RestoreDatabase(db::Connection& conn, const QString& livePath, const QString& chosen,
                              progress::Progress* progress) {
  // Checked first, so the live file is never copied over itself.
  if (sameFile(chosen, livePath)) return RestoreResult::SameAsLive;
  const QString staged = livePath + QStringLiteral(".restore");
  const QString safety = livePath + QStringLiteral(".safe");
  removeWithJournal(staged);
  // One bar over both copies: the chosen file to the staged name, the live file to safety.
  const qint64 total = QFileInfo(chosen).size() + QFileInfo(livePath).size();
  qint64 done = 0;
  switch (copyFile(chosen, staged, progress, done, total)) {
    case Copy::Done:
      break;
    case Copy::Stopped:
      removeWithJournal(staged);
      return RestoreResult::Stopped;
    case Copy::Failed:
      removeWithJournal(staged);
      // If the chosen path is not a file, it is reported as not a database rather than as a
      // failure.
      return QFileInfo(chosen).isFile() ? RestoreResult::Failed : RestoreResult::NotADatabase;
  }
  // Copied files keep the source's permissions; the live file is its owner's alone.
  makePrivate(staged);
  // The staged copy is kept only if RepairJetHeader() succeeds and the result passes
  // IsProgramDatabase().
  if (!RepairJetHeader(staged) || !IsProgramDatabase(staged)) {
    removeWithJournal(staged);
    return RestoreResult::NotADatabase;
  }

  // Closed before the live file is copied and replaced.
  conn.close();
  // The default result is Failed. The staged and safety copies are removed and a reopen is
  // attempted.
  const auto fail = [&](RestoreResult result = RestoreResult::Failed) {
    removeWithJournal(staged);
    QFile::remove(safety);
    try {
      conn.open();
    } catch (const db::Error&) {
      // Left closed: the next statement opens the file again and says what fails then.
    }
    return result;
  };
  const Copy safe = copyFile(livePath, safety, progress, done, total);
  if (safe == Copy::Stopped) return fail(RestoreResult::Stopped);
  // The safety copy must be complete, private and synced before the live name is replaced.
  if (safe != Copy::Done || !makePrivate(safety) || !syncFile(safety)) return fail();
  // The checked copy is on disk before it takes the live file's name.
  if (!syncFile(staged) || !renameReplacing(staged, livePath)) return fail();
  // The safety copy is removed only after the rename succeeded; the connection stays closed on
  // this path.
  QFile::remove(safety);
  return RestoreResult::Restored;
}

void RenameRestoredLegacyBackup(const QString& chosen) {
  // Only names ending in .mdb (any case) are renamed, e.g. "x.MDB" → "x.db".
  if (chosen.right(4).toLower() != kMdb) return;
  QFile::rename(chosen, chosen.left(chosen.size() - 4) + kDb);  // refuses to overwrite
}

}  // namespace backup
