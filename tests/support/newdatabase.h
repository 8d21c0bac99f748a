#pragma once
// A new database, made by the program's own start-up preparation, in a temporary program
// folder of its own; the shared connection is reset when it goes.

#include "core/database.h"
#include "core/dataconn.h"
#include "platform/db/connection.h"
#include "support/tempfolder.h"

class NewDatabase {
 public:
  NewDatabase() {
    resetFrmdataconn();
    PrepareDatabase();
  }
  ~NewDatabase() { resetFrmdataconn(); }
  NewDatabase(const NewDatabase&) = delete;
  NewDatabase& operator=(const NewDatabase&) = delete;
  db::Connection& conn() { return Frmdataconn->adoConn; }
  QString folder() const { return folder_.path(); }

 private:
  TempProgramFolder folder_;
};
