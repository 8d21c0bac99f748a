#include "core/gate.h"

#include "core/fieldrules.h"

namespace gate {

Actor superUser() { return Actor{kSuperUserName, superUserRights(), QDate::currentDate()}; }

void refuseIf(const QString& message, Box box, const QString& field) {
  if (!message.isEmpty()) throw Refused(message, box, field);
}

double numberOrRefuse(const QString& field, const QString& text) {
  const fieldrules::CheckedNumber n = fieldrules::checkedNumber(field, text);
  refuseIf(n.error, Box::Notice, field);
  return *n.value;
}

}  // namespace gate
