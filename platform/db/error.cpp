/*
 * Sorts engine result codes into the kinds of failure that Error reports, and rewrites file-level
 * write failures into a message that names the file. Every check masks the code down to its
 * primary part, so an extended code falls into the same class as its base code. forFile first
 * builds a probe Error from the raw code, and replaces the engine's words only when the probe
 * counts as a full disk or a file that cannot be written.
 */
#include "platform/db/error.h"

#include <sqlite3.h>

#include <QDir>

namespace db {

namespace {

// Extended result codes keep the primary code in their low byte, so SQLITE_IOERR_READ masks to
// SQLITE_IOERR.
int primaryCode(int code) { return code & 0xff; }

QString cannotWriteMessage(int code, const QString& file) {
  const QString name = QDir::toNativeSeparators(file);
  // Read failures are tested on the full extended code before masking; otherwise they would fold
  // into the general IOERR case and be worded as a failed write.
  if (code == SQLITE_IOERR_READ || code == SQLITE_IOERR_SHORT_READ)
    return QStringLiteral("磁盘读写出错，文件 %1 无法读取。请检查磁盘后再试。").arg(name);
  switch (primaryCode(code)) {
    case SQLITE_FULL:
      return QStringLiteral("磁盘已满，文件 %1 无法写入。请腾出磁盘空间后再试。").arg(name);
    case SQLITE_READONLY:
      return QStringLiteral("文件 %1 是只读的，无法写入。请检查文件和它所在文件夹的权限。").arg(name);
    case SQLITE_CANTOPEN:
      return QStringLiteral(
                 "文件 %1（或写入时在它旁边建立的日志文件）无法打开，无法写入。请检查文件夹的权限。")
          .arg(name);
    // Reached for the remaining SQLITE_IOERR codes, the only other primary code forFile sends
    // here.
    default:
      return QStringLiteral("磁盘读写出错，文件 %1 无法写入。请检查磁盘后再试。").arg(name);
  }
}

}  // namespace

bool Error::isDamage() const {
  const int primary = primaryCode(engineCode_);
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool Error::isBusy() const {
  const int primary = primaryCode(engineCode_);
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool Error::isDiskFull() const { return primaryCode(engineCode_) == SQLITE_FULL; }

bool Error::isCannotWrite() const {
  const int primary = primaryCode(engineCode_);
  return primary == SQLITE_READONLY || primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN;
}

// Any other failure, such as a constraint or syntax error, returns false here and is treated as a
// fault of the statement.
bool Error::refusesWrites() const { return isDiskFull() || isCannotWrite() || isDamage() || isBusy(); }

// SQLITE_CORRUPT makes isDamage(), and so refusesWrites(), true for errors built here.
Error Error::damage(const QString& message) { return Error(message, SQLITE_CORRUPT); }

Error Error::forFile(int engineCode, const QString& engineMessage, const QString& file) {
  // The probe classifies the raw code before the message is chosen, so busy or damage errors keep
  // the engine's own text.
  const Error probe(engineMessage, engineCode);
  if (!probe.isDiskFull() && !probe.isCannotWrite()) return probe;
  return Error(cannotWriteMessage(engineCode, file), engineCode);
}

}  // namespace db
