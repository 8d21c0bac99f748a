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
extern const char kScratchFileName[];   // "dbOffice.db.header", the header repair's scratch copy
QString DatabaseFilePath();             // programFile("dbOffice.db")

// When dbOffice.db is missing or empty (an empty file counts as missing): a legacy
// dbOffice.mdb that is a sound database of this program takes its name by a rename (never
// a copy); otherwise a new empty database file is made, created readable by its owner
// only, and a legacy file of any other kind (the old Jet format) is left exactly as it is.
// True only when it has just created a new file. Throws db::Error when creation fails.
bool CreateDatabaseFile();

// Makes the first 16 bytes of the file the database signature "SQLite format 3\0", in
// place, without looking at the rest: only for a scratch copy that is checked afterwards.
// They are written only when they differ; a missing file or one shorter than 16 bytes is
// left alone. True when the file starts with the signature afterwards.
bool RepairJetHeader(const QString& path);

// Repairs the signature of `file` through the scratch copy `scratch`: the repaired copy
// must open and pass the engine's quick check before it replaces `file` by a rename; a
// file that is not otherwise a database stays byte for byte as it was. True when `file`
// starts with the signature afterwards (or is missing or too short to repair).
bool RepairHeaderThroughScratch(const QString& file, const QString& scratch);

// The one message for a damaged database file: names the file and the way back to a
// backup (数据还原).
QString DamagedFileMessage(const QString& path);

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

enum class StartState {
  Ready,     // the file is open for work
  ReadOnly,  // the file is damaged: it is read, never written, in this run
  Unusable   // no database of this program to work on (the user has been told)
};

// The start-up preparation, run once while the login window is created: creates
// Frmdataconn, removes what an interrupted restore or backup left in the program folder,
// reports a program folder that cannot be written, creates or takes over the file,
// repairs its signature, refuses a file that is no database of this program, opens
// adoConn (a file another program holds is told by name and makes the start Unusable;
// another failure shows "数据库打开出错!" and the preparation goes on), checks it for
// damage, then creates all tables in a new file or upgrades an existing one. Every case
// is told to the user in one message at most. Later failures throw db::Error; the caller
// shows the message and still opens the login window.
StartState PrepareDatabase();

// Whether the database is checked with the engine's quick check at every start (else
// only before each backup).
extern const bool kQuickCheckAtStart;
