#pragma once
// A program folder with a new database, users made from a list of granted columns, and
// a main window that records what it would start or open.

#include "core/database.h"
#include "core/dataconn.h"
#include "core/mainwindow.h"
#include "platform/db/connection.h"
#include "support/tempfolder.h"

#include <QStringList>
#include <QUrl>

// A new program folder prepared as the start-up does it: a fresh dbOffice.db with every
// table. The connection is the program's shared one.
struct FrameFixture {
  TempProgramFolder folder;
  db::Connection& conn;

  FrameFixture() : conn(prepare()) {}
  ~FrameFixture() { resetFrmdataconn(); }

  static db::Connection& prepare() {
    resetFrmdataconn();
    PrepareDatabase();
    return Frmdataconn->adoConn;
  }

  // A user row whose listed right columns are true and all others false.
  void addUser(const QString& id, const QString& name, const QStringList& trueColumns = {}) {
    QString columns = QStringLiteral("userId, userPass, userName");
    QString values = QStringLiteral("?, '', ?");
    for (const QString& c : trueColumns) {
      columns += QStringLiteral(", ") + c;
      values += QStringLiteral(", 1");
    }
    conn.execute(QStringLiteral("insert into userinfo (%1) values (%2)").arg(columns, values), {id, name});
  }
};

class RecordingFrame : public TFrm_shopmanage {
 public:
  using TFrm_shopmanage::TFrm_shopmanage;
  QStringList started;
  QList<QUrl> opened;

 protected:
  bool startProgram(const QString& program, const QStringList& arguments) override {
    started << (arguments.isEmpty() ? program : program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')));
    return true;
  }
  bool openExternal(const QUrl& url) override {
    opened << url;
    return true;
  }
};
