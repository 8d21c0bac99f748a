#pragma once
// A program folder with a database holding the users table, users made from a list of
// granted columns, and a main window that records what it would start or open.

#include "core/mainwindow.h"
#include "platform/db/connection.h"
#include "support/tempfolder.h"

#include <QFile>
#include <QStringList>
#include <QUrl>

inline const QString kUserinfoDdl = QStringLiteral(
    "create table userinfo (userId varchar(20) primary key, userPass varchar(20), userName varchar(20), "
    "rkright bit, ckright bit, ckdbright bit, kcright bit, splrright bit, yhright bit, khglright bit, "
    "statright bit, SZright bit, Noeditright bit, NoHKright bit, Nockqtyhright bit, Sjbfright bit, "
    "Sjhyright bit, ggyhright bit, DRexcelright bit, Dcexcelright bit, ckglright bit, ggrqright bit, "
    "dbright bit, Zxsjright bit)");

struct FrameFixture {
  TempProgramFolder folder;
  db::Connection conn;

  FrameFixture() {
    const QString path = folder.file(QStringLiteral("dbOffice.db"));
    QFile(path).open(QIODevice::WriteOnly);  // an empty file is an empty database
    conn.setDatabasePath(path);
    conn.execute(kUserinfoDdl);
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
