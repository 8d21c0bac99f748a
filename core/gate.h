#pragma once
// The gate every write passes: the write functions beneath the windows (goods lines, batch
// documents, transfers, partners, warehouses, users, income-book rows) judge what they are
// given before anything reaches the engine, whatever door called them, and throw Refused
// with the program's own words when a rule is broken; then nothing was written. A window
// gathers the input and who acts, calls the write, and shows the answer (ui::write shows a
// refusal as it is worded). A window may still check early for comfort, but only through
// the same rule functions the gate calls.
//
//   gate::refuseIf(fieldrules::lengthError(conn, "ckdb", "备注", "备注", memo));
//   const double q = gate::numberOrRefuse(QStringLiteral("调拨数量"), typed);

#include <QDate>
#include <QString>
#include <utility>

#include "core/rights.h"
#include "platform/messageerror.h"

namespace gate {

// Where the window shows a refusal: most in the 提示 box; the clashes of a product code or
// a partner name in the plain message dialog, as the windows always showed them.
enum class Box { Notice, Plain };

// A write refused by a rule; nothing was written. The message names the field; `field`
// (the column the rule judged, when there is one) lets a window put the focus back into
// the box that holds it.
class Refused : public MessageError {
 public:
  explicit Refused(const QString& message, Box box = Box::Notice, QString field = {})
      : MessageError(message), box_(box), field_(std::move(field)) {}
  Box box() const { return box_; }
  const QString& field() const { return field_; }

 private:
  Box box_;
  QString field_;
};

// Who acts. The gate judges rights from this alone: the fixed clerk (FFixedHandler), the
// today-only date (FTodayOnly), own records only (FOwnRecordsOnly), the granting rights.
struct Actor {
  QString userName;  // the name the user's records carry in their clerk columns
  UserRights rights;
  QDate today = QDate::currentDate();
};

// The built-in user: every granting right, no restriction (start-up work, tests).
Actor superUser();

// Throws Refused(message, box, field) when `message` is not empty.
void refuseIf(const QString& message, Box box = Box::Notice, const QString& field = {});

// The no-edit restriction (Noeditright): a user held to it adds records but changes and
// deletes none. "您无此权限。" when held; empty otherwise. A window may ask it early to
// disable its 修改 and 删除 buttons.
QString noEditError(const Actor& actor);

// The fixed clerk (ggyhright): a user held to it writes records whose clerk column
// (`clerkWord`: 经手人, 业务员, ...) names himself only. The refusal when `given` (trimmed) is
// another name: "您已设置了\"不允许更改<clerkWord>的名称\"的权限，仅允许增加<clerkWord>为:<user>的记录";
// empty otherwise.
QString fixedClerkError(const Actor& actor, const QString& clerkWord, const QString& given);

// A typed quantity, price or amount as every write takes it (fieldrules::checkedNumber):
// the value, or Refused with the message naming `field`.
double numberOrRefuse(const QString& field, const QString& text);

}  // namespace gate
