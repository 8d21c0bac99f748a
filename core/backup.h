#pragma once
// Backup and restore of the database file dbOffice.db. A backup is a consistent copy of
// the open database written under a scratch name and renamed into place; a restore
// checks the chosen file before anything is replaced and swaps it in by one rename,
// keeping a safety copy of the current file until the swap is done. The file names and
// the refusals of the backup apply to the branch warehouse export as well.

#include <QString>

namespace db {
class Connection;
}

namespace backup {

// The name a backup is written under: a name ending in ".mdb" (any case) ends in ".db"
// instead, and an existing file of the ".mdb" name is first renamed to it; a name not
// ending in ".db" (any case) gets ".db" appended.
QString BackupFileName(const QString& chosen);

// Whether the name, in lower case, names a file "dboffice.db" in some folder; such
// names are refused so that no copy is mistaken for the live file.
bool NamesLiveDatabase(const QString& name);

// Writes a consistent copy of the database open on `conn` to `target` (replacing a file
// of that name only once the copy is complete). Throws db::Error; on failure `target` is
// as it was and no scratch file is left.
void WriteBackup(db::Connection& conn, const QString& target);

// Whether `path` is a database this program can open and prepare: a readable database
// file that holds the tables the start-up never creates (userinfo, ypck, ypRk).
bool IsProgramDatabase(const QString& path);

enum class RestoreResult {
  Restored,
  SameAsLive,    // the chosen file is the live file itself
  NotADatabase,  // not a database of this program; nothing replaced
  Failed         // the copy or the swap failed; the live file is as it was
};

// Replaces the file `livePath` with a copy of `chosen`. The chosen file is copied to a
// scratch name beside the live file, its signature repaired there (the chosen file is
// never changed) and checked; `conn` (open on the live file) is then closed, the live
// file copied to a safety name, the checked copy renamed over it and the safety copy
// removed. `conn` is left closed after a restore and reopened after a failure.
RestoreResult RestoreDatabase(db::Connection& conn, const QString& livePath, const QString& chosen);

// After a restore from a backup whose name ends in ".mdb": the backup takes the ".db"
// name, unless a file of that name exists already (it is never overwritten).
void RenameRestoredLegacyBackup(const QString& chosen);

}  // namespace backup
