#pragma once
// An empty database file in a temporary program folder of its own, with a connection
// set to it (opened by its first command).

#include <QFile>

#include "platform/db/connection.h"
#include "support/tempfolder.h"

struct EmptyDatabase {
  TempProgramFolder folder;
  db::Connection conn;
  EmptyDatabase() {
    const QString path = folder.file(QStringLiteral("dbOffice.db"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.close();
    conn.setDatabasePath(path);
  }
};
