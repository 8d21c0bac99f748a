#pragma once
// The program folder holds everything the program keeps beside itself: dbOffice.db,
// its scratch names (dbOffice.db.header during start-up, the record of copies being
// written dbOffice.db.copies), filename.ini, newckplcolumn/ and the report templates. It is the
// executable's folder, or the folder named by TALLYWICK_HOME when that is set.

#include <QString>
#include <QStringList>

QString programFolder();
// programFolder() + "/" + name
QString programFile(const QString& name);

// Whether a file can be made in the folder, found by making (and removing) one: the
// permission bits alone do not tell (a read-only mount, an administrator's account).
bool folderWritable(const QString& folder);

// The command that starts `executable` on this program folder, wherever it is started
// from: the folder is handed on as TALLYWICK_HOME by /bin/sh, whatever characters the
// folder and the executable's path hold.
QStringList programStartCommand(const QString& executable);
