#pragma once
// The file steps the start-up, the backup and the restore share when they put a copy of
// the database in place.

#include <QString>

namespace datafiles {

// Renames `from` to `to` in one step, replacing a file of that name.
bool renameReplacing(const QString& from, const QString& to);

// Writes what the system still holds of the file to the disk.
bool syncFile(const QString& path);

// Leaves the file readable and writable by its owner only.
bool makePrivate(const QString& path);

}  // namespace datafiles
