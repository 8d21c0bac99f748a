#pragma once
// The database file dbOffice.db in the program folder: its creation, the repair of its
// file signature, the table look-ups, the schema of a new file and the upgrade of a
// file made by an older release. Everything works on Frmdataconn->adoConn.

#include <QString>

// The connection text, formed with the file path and the password in this order. The
// engine reads only its "Data Source="; the file itself has no password.
extern const char kConnectionStringFormat[];
extern const char kDatabasePassword[];
QString ConnectionString(const QString& databasePath);

extern const char kDatabaseFileName[];  // "dbOffice.db"
extern const char kLegacyFileName[];    // "dbOffice.mdb", the name older releases used
extern const char kScratchFileName[];   // "temp.db"
QString DatabaseFilePath();             // programFile("dbOffice.db")

// Renames a legacy dbOffice.mdb to dbOffice.db (never copies it; when both exist both
// stay and false is returned), or creates a new empty database file when none exists.
// True only when it has just created a new file. Throws db::Error when creation fails.
bool CreateDatabaseFile();

// Makes the first 16 bytes of the file the database signature "SQLite format 3\0".
// They are written only when they differ, so an intact file is not touched at all; a
// missing file or one shorter than 16 bytes is left alone. True when the file starts
// with the signature afterwards.
bool RepairJetHeader(const QString& path);

// Repairs the signature of `file` through the scratch copy `scratch`, never putting an
// unverified copy in its place; see the definition for the steps. True when `file` starts
// with the signature afterwards (or is missing or too short to repair).
bool RepairHeaderThroughScratch(const QString& file, const QString& scratch);

// Whether the file has a user table of this name (Latin letter case ignored).
// CheckTableExists opens adoConn and closes it again afterwards, also on failure;
// TableExists leaves it open.
bool CheckTableExists(const QString& table);
bool TableExists(const QString& table);

// The fifteen tables and the default rows of a new file, in one transaction; closes
// adoConn at the end.
void CreateAllTables();

// Brings an existing file to the current schema (missing tables, missing columns with
// their data fixes, default rows of emptied cydx / hdmc), in one transaction; closes
// adoConn at the end.
void UpgradeDatabase();

// The start-up preparation, run once while the login window is created: creates
// Frmdataconn, creates or renames the file, repairs its signature, opens adoConn (a
// failure shows "数据库打开出错!" and the preparation goes on), then creates all tables
// in a new file or upgrades an existing one. Later failures throw db::Error; the caller
// shows the message and still opens the login window.
void PrepareDatabase();
