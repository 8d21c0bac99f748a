#pragma once
// The users (userinfo rows) and their rights: the gate of every write of a user. Whatever
// window or import asks, a user row is added, changed or deleted only through these, which
// refuse (gate::Refused, nothing written) what breaks a rule, in this order:
//   - the granting right 员工管理 (FCanManageUsers): "对不起，您无此权限";
//   - the built-in id: "超级用户" itself (trimmed) is "\"超级用户\"系统已经默认存在,请重新输入用户名";
//   - the name rules (core/fieldrules): no invisible or format character in the id or the
//     name, no id that shows as 超级用户 ("登录名不能为超级用户");
//   - each text within its column, counted in characters ("员工密码不能超过20个字符");
//   - an id another user has (letter case ignored): "该用户名已经存在,请重新输入用户名";
//   - an empty id "用户名不能为空！"; on adding, an empty name "用户名称不能为空！".
// A refusal names the column it judged (userId, userPass, userName) in Refused::field.
// Texts are stored trimmed.

#include <QString>
#include <QStringList>

#include "core/gate.h"
#include "core/rights.h"

namespace db {
class Connection;
}

namespace users {

struct UserInput {
  QString id;  // as typed
  QString password;
  QString name;
  UserRights rights;  // the 21 right columns
};

// 增加.
void addUser(db::Connection& conn, const UserInput& user, const gate::Actor& actor);
// 修改 of the user whose id is `chosenId` (as stored): the id may change, to one no other
// user has; an empty name is kept as it is given.
void changeUser(db::Connection& conn, const QString& chosenId, const UserInput& user,
                const gate::Actor& actor);
// 删除 of the users with these ids, all or none.
void deleteUsers(db::Connection& conn, const QStringList& ids, const gate::Actor& actor);

}  // namespace users
