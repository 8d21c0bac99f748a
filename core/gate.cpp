#include "core/gate.h"

#include "core/fieldrules.h"

namespace gate {

Actor superUser() { return Actor{kSuperUserName, superUserRights(), QDate::currentDate()}; }

void refuseIf(const QString& message, Box box) {
  if (!message.isEmpty()) throw Refused(message, box);
}

double numberOrRefuse(const QString& field, const QString& text) {
  const fieldrules::CheckedNumber n = fieldrules::checkedNumber(field, text);
  refuseIf(n.error);
  return *n.value;
}

}  // namespace gate
