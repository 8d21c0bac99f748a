#pragma once
// A program folder of its own for a test of the shared connection: the connection is reset
// when the folder comes and when it goes. FreshProgramFolder leaves the database to the
// test (to make, damage or leave missing); NewDatabase makes it by the program's own
// start-up preparation.

#include "core/database.h"
#include "core/dataconn.h"
#include "platform/db/connection.h"
#include "support/tempfolder.h"

class FreshProgramFolder {
 public:
  FreshProgramFolder() { resetFrmdataconn(); }
  ~FreshProgramFolder() { resetFrmdataconn(); }
  FreshProgramFolder(const FreshProgramFolder&) = delete;
  FreshProgramFolder& operator=(const FreshProgramFolder&) = delete;
  db::Connection& conn() { return Frmdataconn->adoConn; }
  QString path() const { return folder_.path(); }
  QString file(const QString& name) const { return folder_.file(name); }

 private:
  TempProgramFolder folder_;
};

class NewDatabase : public FreshProgramFolder {
 public:
  NewDatabase() { PrepareDatabase(); }
  QString folder() const { return path(); }
};
