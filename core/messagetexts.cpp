/*
 * Appends the engine's error message to `failure` only for disk-full, unwritable or damaged-file
 * errors; other errors return `failure` unchanged.
 */
#include "core/messagetexts.h"

#include "platform/db/error.h"

namespace texts {

QString failureText(const QString& failure, const db::Error& error) {
  if (!error.isDiskFull() && !error.isCannotWrite() && !error.isDamage()) return failure;
  return failure + QStringLiteral("\n\n") + error.message();
}

}  // namespace texts
