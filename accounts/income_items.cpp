/*
 * Gates every write of an hdmc item. Add and change trim the category and name, judge rights,
 * emptiness, name rules and column lengths, and then, inside a transaction, look for another item
 * of the same category with the name before writing. Delete checks the right only.
 */
#include "accounts/income_items.h"

#include "core/fieldrules.h"
#include "core/messagetexts.h"
#include "platform/db/connection.h"

namespace incomebook {

const QString kItemNameTaken = QStringLiteral("该活动名称已存在！");

namespace {

const QString kName = QStringLiteral("活动名称");

void refuse(const QString& message, const QString& column = {}) {
  gate::refuseIf(message, gate::Box::Notice, column);
}

// The category and name are trimmed before both the checks and the write; the memo is kept as
// typed.
Item trimmed(const Item& i) { return {i.category.trimmed(), i.name.trimmed(), i.memo}; }

void judge(db::Connection& conn, const Item& item, const gate::Actor& actor) {
  gate::refuseIf(actor.rights.FCanUseIncomeBook ? QString() : texts::kNoRight);
  // The name is already trimmed here, so a name of blanks only is refused.
  if (item.name.isEmpty()) refuse(QStringLiteral("活动名称不能为空！"), kName);
  refuse(fieldrules::nameError(fieldrules::NameKind::Plain, kName, item.name), kName);
  refuse(
      fieldrules::firstLengthError(conn, QStringLiteral("hdmc"),
                                   {{kName, kName, item.name},
                                    {QStringLiteral("活动类型"), QStringLiteral("活动大类"), item.category},
                                    {QStringLiteral("备注"), QStringLiteral("备注"), item.memo}}));
}

// Another item of the category has the name; `except` is the item being changed.
void refuseTakenName(db::Connection& conn, const Item& item, qint64 except) {
  // addItem passes -1, which excludes no row whose id is not -1.
  if (conn.scalar(QStringLiteral("select 1 from hdmc where 活动名称=? and 活动类型=? and id<>? limit 1"),
                  {item.name, item.category, except})
          .isValid())
    refuse(kItemNameTaken, kName);
}

}  // namespace

qint64 addItem(db::Connection& conn, const Item& item, const gate::Actor& actor) {
  const Item i = trimmed(item);
  judge(conn, i, actor);
  db::Transaction tx(conn);
  refuseTakenName(conn, i, -1);
  conn.execute(QStringLiteral("insert into hdmc (活动类型, 活动名称, 备注) values (?, ?, ?)"),
               {i.category, i.name, i.memo});
  const qint64 id = conn.lastInsertId();
  tx.commit();
  return id;
}

void changeItem(db::Connection& conn, qint64 id, const Item& item, const gate::Actor& actor) {
  const Item i = trimmed(item);
  judge(conn, i, actor);
  db::Transaction tx(conn);
  const QVariant stored = conn.scalar(
      QStringLiteral("select ifnull(活动名称, '') || char(31) || ifnull(活动类型, '') from hdmc where id=?"),
      {id});
  if (!stored.isValid()) refuse(texts::kNoRow);
  // A change that keeps the name in its category is no clash with itself.
  if (stored.toString() != i.name + QChar(31) + i.category) refuseTakenName(conn, i, id);
  conn.execute(QStringLiteral("update hdmc set 活动类型=?, 活动名称=?, 备注=? where id=?"),
               {i.category, i.name, i.memo, id});
  tx.commit();
}

void deleteItems(db::Connection& conn, const QList<qint64>& ids, const gate::Actor& actor) {
  gate::refuseIf(actor.rights.FCanUseIncomeBook ? QString() : texts::kNoRight);
  db::Transaction tx(conn);
  // An ID with no row deletes nothing and is not refused.
  for (const qint64 id : ids) conn.execute(QStringLiteral("delete from hdmc where id=?"), {id});
  tx.commit();
}

}  // namespace incomebook
