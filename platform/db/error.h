#pragma once
#include "platform/messageerror.h"

namespace db {

// An engine error, carrying the engine's own message and its result code (0 for errors
// the layer raises itself).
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
  // An error that counts as damage, with the given message.
  static Error damage(const QString& message);

 private:
  int engineCode_ = 0;
};

}  // namespace db
