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
namespace progress {
class Progress;
}

namespace backup {

// The name a backup is written under: a name ending in ".mdb" (any case) ends in ".db"
// instead; a name not ending in ".db" (any case) gets ".db" appended. No file is touched:
// a file of the ".mdb" name stays as it is.
QString BackupFileName(const QString& chosen);

// Whether the name, in lower case, names a file "dboffice.db" in some folder, or is the
// live database file by any path; such names are refused so that no copy is mistaken
// for the live file and the live file is never a target.
bool NamesLiveDatabase(const QString& name);

// Whether writing `name` for the name the user chose would replace a file the save
// dialog did not ask about: the name differs from the chosen one and a file has it.
bool ReplacesUnaskedFile(const QString& chosen, const QString& name);

// Writes a consistent copy of the database open on `conn` to `target` (replacing a file
// of that name only once the copy is complete), readable by its owner only. A database
// that fails the engine's quick check is not copied: db::Error with isDamage(). Throws
// db::Error; on failure `target` is as it was and no scratch file is left. The scratch
// files an interrupted copy left are removed first, those the record names and no other:
// a file of the user's in the target's folder stays, whatever its name. The copy
// tells `progress` how far it got; false when the user stopped it (nothing written).
bool WriteBackup(db::Connection& conn, const QString& target, progress::Progress* progress = nullptr);

// The folder the backup and restore dialogs start in: the user's documents folder (or
// the home folder when there is none), never wherever the program was started from.
QString BackupFolder();

// Removes what an interrupted restore, backup or export left in `folder`: the restore's
// staged and safety copies of dbOffice.db, a half-made new dbOffice.db, and the scratch
// copies "*.db.part" (with their journals) that hold nothing or the start of a database.
void RemoveLeftovers(const QString& folder);

// Scratch copies being written (a backup's or an export's partial file, wherever the
// user's target lies) are listed in a record in the program folder while they are
// written, so that what a killed copy leaves is found at the next start or copy.
// RecordScratch adds a path before its copy begins, ForgetScratch takes it out once the
// copy was renamed into place or removed; RemoveRecordedScratch removes every listed
// file with its journal and empties the record.
void RecordScratch(const QString& scratch);
void ForgetScratch(const QString& scratch);
void RemoveRecordedScratch();
// The record's path: programFile("dbOffice.db.copies").
QString ScratchRecordPath();

// Whether `path` is a database this program can open and prepare: a readable database
// file that holds the tables the start-up never creates (userinfo, ypck, ypRk).
bool IsProgramDatabase(const QString& path);

enum class RestoreResult {
  Restored,
  SameAsLive,    // the chosen file is the live file itself
  NotADatabase,  // not a database of this program; nothing replaced
  Failed,        // the copy or the swap failed; the live file is as it was
  Stopped        // the user stopped the copies; the live file is as it was
};

// Replaces the file `livePath` with a copy of `chosen`. The chosen file is copied to a
// scratch name beside the live file, its signature repaired there (the chosen file is
// never changed) and checked; `conn` (open on the live file) is then closed, the live
// file copied to a safety name, the checked copy renamed over it and the safety copy
// removed. `conn` is left closed after a restore and reopened after a failure.
// The copies tell `progress` how far they got.
RestoreResult RestoreDatabase(db::Connection& conn, const QString& livePath, const QString& chosen,
                              progress::Progress* progress = nullptr);

// After a restore from a backup whose name ends in ".mdb": the backup takes the ".db"
// name, unless a file of that name exists already (it is never overwritten).
void RenameRestoredLegacyBackup(const QString& chosen);

}  // namespace backup
