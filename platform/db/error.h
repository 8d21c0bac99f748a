#pragma once
#include "platform/messageerror.h"

namespace db {

// An engine error, carrying the engine's own message and its result code (0 for errors
// the layer raises itself). A file that cannot be written (a full disk, a read-only file,
// a failing disk) is said in Chinese, naming the file, in place of the engine's words.
class Error : public MessageError {
 public:
  explicit Error(const QString& message, int engineCode = 0)
      : MessageError(message), engineCode_(engineCode) {}
  int engineCode() const { return engineCode_; }
  // The file is damaged or no database (SQLITE_CORRUPT, SQLITE_NOTADB), or a write was
  // refused because the connection met such damage earlier.
  bool isDamage() const;
  // Another opener holds the file (SQLITE_BUSY, SQLITE_LOCKED).
  bool isBusy() const;
  // The disk has no room left (SQLITE_FULL).
  bool isDiskFull() const;
  // The file cannot be written: it is read-only (SQLITE_READONLY), the disk failed to
  // read or write it (SQLITE_IOERR), or it or its journal cannot be opened (SQLITE_CANTOPEN).
  bool isCannotWrite() const;
  // The file takes no write now, whatever is written: a full disk, a file that cannot be
  // written, damage, or another opener holding it. What fails for any other reason is a
  // fault of the statement itself.
  bool refusesWrites() const;
  // An error that counts as damage, with the given message.
  static Error damage(const QString& message);
  // The engine's error `engineCode` met while writing or reading `file`: for a full disk
  // or a file that cannot be written, the Chinese words naming the file; otherwise
  // `engineMessage` as it is.
  static Error forFile(int engineCode, const QString& engineMessage, const QString& file);

 private:
  int engineCode_ = 0;
};

}  // namespace db
