// 数据备份 and 数据还原 of the 数据管理 menu. A backup copies the open database (it stays
// open and usable while the copy is written) and ends the program; a restore checks the
// chosen file, swaps it in and starts the program anew. A failure says so and leaves the
// current data as they were.

#include <QAction>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QProgressDialog>
#include <QTimer>

#include "app/mainwindow.h"
#include "core/backup.h"
#include "core/database.h"
#include "core/messagetexts.h"
#include "core/ui/savedialog.h"
#include "platform/db/dates.h"
#include "platform/ui/progressdialog.h"
#include "widgets/messages.h"

QString TFrm_shopmanage::chooseBackupFile(const QString& suggestedName) {
  return chooseSaveFile(this, QString(), suggestedName, QStringLiteral("数据库文件 (*.DB *.MDB *.db *.mdb)"));
}

QString TFrm_shopmanage::chooseRestoreFile() {
  return QFileDialog::getOpenFileName(this, QString(), backup::BackupFolder(),
                                      QStringLiteral("数据库文件 (*.mdb *.db *.MDB *.DB)"));
}

void TFrm_shopmanage::NSJBFClick() {
  if (!FCanBackup) {
    msg::notice(this, texts::kNoRight);
    return;
  }
  const QString chosen =
      chooseBackupFile(QDir(backup::BackupFolder())
                           .filePath(db::dateText(QDate::currentDate()) + QStringLiteral("数据库备份")));
  if (chosen.isEmpty()) return;
  Timer1->stop();
  // Every check runs before anything is written; no other file is renamed.
  const QString name = backup::BackupFileName(chosen);
  if (backup::NamesLiveDatabase(name)) {
    msg::notice(this, QStringLiteral("请不要和现有数据库文件dboffice同名以免发生混淆"));
    Timer1->start();
    return;
  }
  if (backup::ReplacesUnaskedFile(chosen, name) &&
      !msg::ask(
          this,
          QStringLiteral("文件 %1 已经存在，是否用这次的备份替换它？").arg(QDir::toNativeSeparators(name)))) {
    Timer1->start();
    return;
  }
  const bool damageKnown = conn_.isDamaged();
  try {
    progress::Dialog shown(this, QStringLiteral("数据备份"), QStringLiteral("正在备份数据库，请等待......."));
    if (!backup::WriteBackup(conn_, name, &shown)) {
      Timer1->start();
      return;
    }
  } catch (const db::Error& e) {
    Timer1->start();
    // Damage found now has just been told by the connection itself. A disk that cannot
    // take the copy is said naming the backup file, not its scratch name.
    if (!e.isDamage())
      msg::notice(this, texts::failureText(texts::kWriteFailed,
                                           db::Error::forFile(e.engineCode(), e.message(), name)));
    else if (damageKnown)
      msg::notice(this, e.message());
    return;
  }
  msg::notice(this,
              QStringLiteral("数据库备份成功,请重新登陆\n\n备份文件：") + QDir::toNativeSeparators(name));
  close();
}

void TFrm_shopmanage::NSJHYClick() {
  if (!FCanRestore) {
    msg::notice(this, texts::kNoRight);
    return;
  }
  if (!msg::ask(this, QStringLiteral("还原数据将把数据还原到备份时的数据,是否从备份目录中还原数据？")))
    return;
  const QString chosen = chooseRestoreFile();
  if (chosen.isEmpty()) return;
  const QString live = DatabaseFilePath();
  const QString sameFileRefusal =
      QStringLiteral("请不要将现有程序数据库文件dboffice拿来还原,请选择其他已备份文件。");
  if (chosen == live) {
    msg::notice(this, sameFileRefusal);
    return;
  }
  progress::Dialog shown(this, QStringLiteral("数据还原"), QStringLiteral("正在还原数据库，请等待......."));
  const backup::RestoreResult restored = backup::RestoreDatabase(conn_, live, chosen, &shown);
  shown.finish();
  switch (restored) {
    case backup::RestoreResult::Stopped:
      return;
    case backup::RestoreResult::SameAsLive:
      msg::notice(this, sameFileRefusal);
      return;
    case backup::RestoreResult::NotADatabase:
      msg::notice(this, QStringLiteral("所选文件不是本程序的数据库文件,请选择其他已备份文件。"));
      return;
    case backup::RestoreResult::Failed:
      msg::notice(this, texts::kWriteFailed);
      return;
    case backup::RestoreResult::Restored:
      break;
  }
  // From here on the connection stays closed: the replaced file is opened by the new copy.
  Timer1->stop();
  msg::notice(this, QStringLiteral("数据库还原成功,请重新登陆"));
  backup::RenameRestoredLegacyBackup(chosen);
  conn_.close();
  close();
  requestRestart();
}
