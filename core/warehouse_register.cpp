/*
 * Guards every write of a ckxx row. The record is trimmed first, then checked by judgeRecord's own
 * rules, then for a name clash and a second default, and each check throws at the first failure.
 * The clash checks take the ID of the row being changed as except, or -1 when adding, so a row
 * never clashes with itself. Adds and changes run their checks in the same transaction as their
 * write. judgeWarehouse runs the same checks without writing, and appendWarehouse reuses a row
 * that already has the name before it tries an add.
 */
#include "core/warehouse_register.h"

#include "core/fieldrules.h"
#include "core/messagetexts.h"
#include "core/partners.h"
#include "platform/db/connection.h"

namespace warehouses {

const QString kNameTaken = QStringLiteral("该仓库名称已存在！");
const QString kSecondDefault = QStringLiteral("已存在默认仓库，默认仓库仅能有1个！");
const QString kSpecialCharacters = QStringLiteral("仓库名称请输入全中文名，不要用特殊字符和空格");

namespace {

const QString kName = QStringLiteral("仓库名称");
const QString kDefaultColumn = QStringLiteral("默认仓库");

WarehouseRecord trimmed(const WarehouseRecord& r) {
  return {r.name.trimmed(), r.manager.trimmed(), r.phone.trimmed(), r.address.trimmed(), r.remark.trimmed()};
}

void refuse(const QString& message, const QString& column) {
  gate::refuseIf(message, gate::Box::Notice, column);
}

// The rules of the record itself, before anything is looked up.
void judgeRecord(db::Connection& conn, const WarehouseRecord& r) {
  // kMain is refused with its own message before any other rule is checked.
  if (r.name == kMain) refuse(QStringLiteral("仓库名称不能为总仓库，此处仅登记分仓库信息"), kName);
  if (r.name.isEmpty()) refuse(QStringLiteral("仓库名称不能为空！"), kName);
  refuse(nameError(r.name), kName);
  // If cleanName changes or drops any character, the cleaned name differs from the name, and that
  // one difference is enough to refuse it.
  if (cleanName(r.name) != r.name) refuse(kSpecialCharacters, kName);
  const std::pair<QString, const QString*> texts[] = {{kName, &r.name},
                                                      {QStringLiteral("负责人"), &r.manager},
                                                      {QStringLiteral("联系电话"), &r.phone},
                                                      {QStringLiteral("仓库地址"), &r.address},
                                                      {QStringLiteral("备注"), &r.remark}};
  // The ckxx column names also serve as the labels, so each refusal's label and field are the same
  // column name.
  for (const auto& [column, text] : texts)
    refuse(fieldrules::lengthError(conn, QStringLiteral("ckxx"), column, column, *text), column);
}

// Another row has the name (letter case ignored); `except` is the row being changed.
void refuseTakenName(db::Connection& conn, const QString& name, qint64 except) {
  // When adding, except is -1, which stands for no row here, so every row with the name counts.
  if (conn.scalar(QStringLiteral("SELECT 1 FROM ckxx WHERE 仓库名称 = ? AND ID <> ? LIMIT 1"), {name, except})
          .isValid())
    refuse(kNameTaken, kName);
}

void refuseSecondDefault(db::Connection& conn, bool isDefault, qint64 except) {
  // Only a request with the default mark is checked; a request without it passes with no lookup.
  if (isDefault &&
      conn.scalar(QStringLiteral("SELECT 1 FROM ckxx WHERE 默认仓库 = 1 AND ID <> ? LIMIT 1"), {except})
          .isValid())
    refuse(kSecondDefault, kDefaultColumn);
}

void judge(db::Connection& conn, const WarehouseRecord& r, bool isDefault, qint64 except) {
  judgeRecord(conn, r);
  refuseTakenName(conn, r.name, except);
  refuseSecondDefault(conn, isDefault, except);
}

void refuseWithoutRight(const gate::Actor& actor) {
  gate::refuseIf(actor.rights.FCanManageWarehouses ? QString() : texts::kNoRight);
}

qint64 insert(db::Connection& conn, const WarehouseRecord& r, bool isDefault) {
  conn.execute(QStringLiteral("INSERT INTO ckxx (仓库名称, 负责人, 联系电话, 仓库地址, 备注, 默认仓库) "
                              "VALUES (?, ?, ?, ?, ?, ?)"),
               {r.name, r.manager, r.phone, r.address, r.remark, isDefault});
  return conn.lastInsertId();
}

}  // namespace

void judgeWarehouse(db::Connection& conn, const WarehouseRecord& record, bool isDefault,
                    const QString& storedName) {
  // id stays -1 when storedName is empty or matches no row, and the record is then judged as an
  // add.
  qint64 id = -1;
  if (!storedName.isEmpty()) {
    // The binary comparison and the lowest ID pick the row spelled exactly as stored. Example:
    // storedName "东仓" on row 7 leaves row 7 out, so keeping its own name is not a clash.
    const QVariant v = conn.scalar(
        QStringLiteral("SELECT ID FROM ckxx WHERE 仓库名称 = ? COLLATE BINARY ORDER BY ID LIMIT 1"),
        {storedName});
    if (v.isValid() && !v.isNull()) id = v.toLongLong();
  }
  judge(conn, trimmed(record), isDefault, id);
}

qint64 addWarehouse(db::Connection& conn, const WarehouseRecord& record, bool isDefault,
                    const gate::Actor& actor) {
  Q_UNUSED(actor);  // every window that offers 新添仓库 may add one
  const WarehouseRecord r = trimmed(record);
  db::Transaction tx(conn);
  // The checks run inside the transaction, so they and the insert they allow commit together.
  judge(conn, r, isDefault, -1);
  const qint64 id = insert(conn, r, isDefault);
  tx.commit();
  return id;
}

void changeWarehouse(db::Connection& conn, qint64 id, const WarehouseRecord& record, bool isDefault,
                     const gate::Actor& actor) {
  refuseWithoutRight(actor);
  const WarehouseRecord r = trimmed(record);
  db::Transaction tx(conn);
  judge(conn, r, isDefault, id);
  conn.execute(
      QStringLiteral("UPDATE ckxx SET 仓库名称=?, 负责人=?, 联系电话=?, 仓库地址=?, 备注=?, 默认仓库=? "
                     "WHERE ID=?"),
      {r.name, r.manager, r.phone, r.address, r.remark, isDefault, id});
  // If no row has this ID, this refuses with kNoRow before the commit, so the update is not kept.
  gate::refuseIf(conn.changes() == 1 ? QString() : texts::kNoRow);
  tx.commit();
}

void deleteWarehouses(db::Connection& conn, const QList<qint64>& ids, const gate::Actor& actor) {
  refuseWithoutRight(actor);
  db::Transaction tx(conn);
  // An ID with no row deletes nothing; the list commits as one.
  for (const qint64 id : ids) conn.execute(QStringLiteral("DELETE FROM ckxx WHERE ID=?"), {id});
  tx.commit();
}

qint64 appendWarehouse(db::Connection& conn, const WarehouseRecord& record) {
  const QVariant found =
      conn.scalar(QStringLiteral("SELECT ID FROM ckxx WHERE 仓库名称 = ? LIMIT 1"), {record.name.trimmed()});
  // A row that already exists is returned as it is, and the record is not judged. Only a new name
  // goes through addWarehouse's rules, and it may still be refused there.
  if (found.isValid() && !found.isNull()) return found.toLongLong();
  return addWarehouse(conn, record, false, gate::Actor{});
}

}  // namespace warehouses
