/*
 * Implements the gate helpers. Each rule function returns a refusal message, or an empty string
 * when the rule holds. refuseIf and numberOrRefuse turn a non-empty message into a thrown Refused.
 */
#include "core/gate.h"

#include "core/fieldrules.h"
#include "core/messagetexts.h"

namespace gate {

// The date is taken at call time, so an Actor kept past midnight keeps the older day.
Actor superUser() { return Actor{kSuperUserName, superUserRights(), QDate::currentDate()}; }

void refuseIf(const QString& message, Box box, const QString& field) {
  if (!message.isEmpty()) throw Refused(message, box, field);
}

QString noEditError(const Actor& actor) { return actor.rights.FNoEdit ? texts::kNoEditRight : QString(); }

QString fixedClerkError(const Actor& actor, const QString& clerkWord, const QString& given) {
  // No refusal without the fixed-clerk right, or when the trimmed name matches exactly: " A "
  // given for user "A" passes.
  if (!actor.rights.FFixedHandler || given.trimmed() == actor.userName) return {};
  return QStringLiteral("您已设置了\"不允许更改") + clerkWord + QStringLiteral("的名称\"的权限，仅允许增加") +
         clerkWord + QStringLiteral("为:") + actor.userName + QStringLiteral("的记录");
}

double numberOrRefuse(const QString& field, const QString& text) {
  const fieldrules::CheckedNumber n = fieldrules::checkedNumber(field, text);
  refuseIf(n.error, Box::Notice, field);
  // Dereferenced only after refuseIf has passed, so this relies on checkedNumber giving a value
  // whenever its error is empty.
  return *n.value;
}

}  // namespace gate
