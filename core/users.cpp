/*
 * Guards every write of a userinfo row. Each public call checks the actor's user-management right
 * first, then trims the input and runs the text rules, the id clash check and the empty checks,
 * and stops at the first refusal thrown. The right columns come from rightColumns() in one fixed
 * order, so the column list and the value list of an insert or update line up entry by entry.
 * Changes and deletes find the chosen row by a binary comparison and run in a transaction, so a
 * refusal or failure keeps nothing.
 */
#include "core/users.h"

#include "core/fieldrules.h"
#include "core/messagetexts.h"
#include "platform/db/connection.h"

namespace users {

namespace {

const QString kTable = QStringLiteral("userinfo");
const QString kId = QStringLiteral("userId");
const QString kPassword = QStringLiteral("userPass");
const QString kName = QStringLiteral("userName");

// The three texts after trimming: every rule and every write uses these, never the typed
// UserInput.
struct Trimmed {
  QString id, password, name;
};

Trimmed trimmed(const UserInput& u) { return {u.id.trimmed(), u.password.trimmed(), u.name.trimmed()}; }

void refuseWithoutRight(const gate::Actor& actor) {
  gate::refuseIf(actor.rights.FCanManageUsers ? QString() : texts::kNoRight);
}

// The rules every id and name meet, adding or changing.
void judgeTexts(db::Connection& conn, const Trimmed& t) {
  // The id is compared after trimming, so the built-in name with spaces around it is refused here
  // as well.
  if (t.id == kSuperUserName)
    throw gate::Refused(u'"' + kSuperUserName + QStringLiteral("\"系统已经默认存在,请重新输入用户名"),
                        gate::Box::Notice, kId);
  gate::refuseIf(fieldrules::nameError(fieldrules::NameKind::UserId, QStringLiteral("登录名"), t.id),
                 gate::Box::Notice, kId);
  gate::refuseIf(fieldrules::nameError(fieldrules::NameKind::Plain, QStringLiteral("员工姓名"), t.name),
                 gate::Box::Notice, kName);
  const std::pair<QString, QString> fields[] = {{kId, QStringLiteral("登录名")},
                                                {kPassword, QStringLiteral("员工密码")},
                                                {kName, QStringLiteral("员工姓名")}};
  const QString* texts[] = {&t.id, &t.password, &t.name};
  // fields and texts are parallel arrays: entry i pairs a column and its label with the text it
  // limits, so the first text that is too long refuses with its own column.
  for (int i = 0; i < 3; ++i)
    gate::refuseIf(fieldrules::lengthError(conn, kTable, fields[i].first, fields[i].second, *texts[i]),
                   gate::Box::Notice, fields[i].first);
}

// Another user has the id (letter case ignored); `except` (as stored) is the user being
// changed, which may change the letter case of its own id.
void refuseTakenId(db::Connection& conn, const QString& id, const QString& except = {}) {
  QString sql = QStringLiteral("SELECT 1 FROM userinfo WHERE userId = ?");
  db::Params params{id};
  if (!except.isNull()) {
    // Example: changing "Abc" to "ABC" leaves out the row stored as "Abc" by the binary
    // comparison, so only a different user such as "abc" makes a clash.
    sql += QStringLiteral(" AND NOT (userId = ? COLLATE BINARY)");
    params << except;
  }
  if (conn.scalar(sql + QStringLiteral(" LIMIT 1"), params).isValid())
    throw gate::Refused(QStringLiteral("该用户名已经存在,请重新输入用户名"), gate::Box::Notice, kId);
}

void refuseEmptyId(const QString& id) {
  if (id.isEmpty()) throw gate::Refused(QStringLiteral("用户名不能为空！"), gate::Box::Notice, kId);
}

QStringList rightColumnNames() {
  QStringList names;
  for (const RightColumn& c : rightColumns()) names << QString::fromLatin1(c.column);
  return names;
}

db::Params rightValues(const UserRights& rights) {
  db::Params values;
  // rightColumns() is walked in the same order as in rightColumnNames, which keeps each flag under
  // its own column.
  for (const RightColumn& c : rightColumns()) values << bool(rights.*c.flag);
  return values;
}

}  // namespace

void addUser(db::Connection& conn, const UserInput& user, const gate::Actor& actor) {
  refuseWithoutRight(actor);
  const Trimmed t = trimmed(user);
  judgeTexts(conn, t);
  refuseTakenId(conn, t.id);
  refuseEmptyId(t.id);
  if (t.name.isEmpty()) throw gate::Refused(QStringLiteral("用户名称不能为空！"), gate::Box::Notice, kName);
  const QStringList columns = QStringList{kId, kPassword, kName} + rightColumnNames();
  db::Params values{t.id, t.password, t.name};
  values += rightValues(user.rights);
  conn.execute(QStringLiteral("INSERT INTO userinfo (%1) VALUES (%2)")
                   .arg(columns.join(u','), QStringList(columns.size(), QStringLiteral("?")).join(u',')),
               values);
}

void changeUser(db::Connection& conn, const QString& chosenId, const UserInput& user,
                const gate::Actor& actor) {
  refuseWithoutRight(actor);
  const Trimmed t = trimmed(user);
  judgeTexts(conn, t);
  refuseEmptyId(t.id);
  // An id left exactly as stored skips the lookup. Any other spelling, even a change of letter
  // case only, is checked with the stored id left out.
  if (t.id != chosenId) refuseTakenId(conn, t.id, chosenId);
  QStringList sets;
  for (const QString& c : QStringList{kId, kPassword, kName} + rightColumnNames())
    sets << c + QStringLiteral("=?");
  db::Params values{t.id, t.password, t.name};
  values += rightValues(user.rights);
  // chosenId is bound last, for the WHERE clause after all the SET values.
  values << chosenId;
  db::Transaction tx(conn);
  conn.execute(QStringLiteral("UPDATE userinfo SET %1 WHERE userId = ? COLLATE BINARY").arg(sets.join(u',')),
               values);
  // If no row has exactly chosenId, this refuses with kNoRow before the commit, so the update is
  // not kept.
  gate::refuseIf(conn.changes() == 1 ? QString() : texts::kNoRow);
  tx.commit();
}

void deleteUsers(db::Connection& conn, const QStringList& ids, const gate::Actor& actor) {
  refuseWithoutRight(actor);
  db::Transaction tx(conn);
  for (const QString& id : ids)
    conn.execute(QStringLiteral("DELETE FROM userinfo WHERE userId = ? COLLATE BINARY"), {id});
  tx.commit();
}

}  // namespace users
