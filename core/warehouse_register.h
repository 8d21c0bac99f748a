#pragma once
// The branch warehouses (ckxx rows): the gate of every write of one. Whatever window asks
// (the register 分仓库管理, the 新添仓库 buttons of the entry, batch, transfer, partner and
// income windows, the branch-data window), a ckxx row is added, changed or deleted only
// through these, which refuse (gate::Refused, nothing written) in this order:
//   - rights: changing and deleting need 仓库管理 (FCanManageWarehouses): "对不起，您无此权限";
//     any window that offers 新添仓库 may add one;
//   - the name: "总仓库" ("仓库名称不能为总仓库，此处仅登记分仓库信息"), empty ("仓库名称不能为
//     空！"), the name rules (invisible characters, a name that shows as 所有仓库 or 总仓库),
//     a character the name may not hold ("仓库名称请输入全中文名，不要用特殊字符和空格": ? - space
//     / \ % . ( ) * #);
//   - each text within its column, counted in characters;
//   - a name another row has (letter case ignored): "该仓库名称已存在！";
//   - a second default warehouse: "已存在默认仓库，默认仓库仅能有1个！".
// Refused::field names the column judged (仓库名称, 负责人, ..., 默认仓库).

#include <QList>
#include <QString>

#include "core/gate.h"

namespace db {
class Connection;
}

namespace warehouses {

struct WarehouseRecord {
  QString name;     // 仓库名称
  QString manager;  // 负责人
  QString phone;    // 联系电话
  QString address;  // 仓库地址
  QString remark;   // 备注
};

extern const QString kNameTaken;          // "该仓库名称已存在！"
extern const QString kSecondDefault;      // "已存在默认仓库，默认仓库仅能有1个！"
extern const QString kSpecialCharacters;  // "仓库名称请输入全中文名，不要用特殊字符和空格"

// The rules of the record, the name and the default mark that addWarehouse and
// changeWarehouse judge, without writing (the warehouse dialog checks with them before
// its caller writes). `storedName` is the name of the row being changed as stored; empty
// when adding.
void judgeWarehouse(db::Connection& conn, const WarehouseRecord& record, bool isDefault,
                    const QString& storedName = {});

// 增加: the row with the five texts (trimmed) and the default mark; returns its ID.
qint64 addWarehouse(db::Connection& conn, const WarehouseRecord& record, bool isDefault,
                    const gate::Actor& actor);
// 修改 of the row `id`.
void changeWarehouse(db::Connection& conn, qint64 id, const WarehouseRecord& record, bool isDefault,
                     const gate::Actor& actor);
// 删除: all the rows or none. Rows of other tables that name a warehouse keep the name.
void deleteWarehouses(db::Connection& conn, const QList<qint64>& ids, const gate::Actor& actor);

// A warehouse a quick-add or a line names: the row added as addWarehouse adds it (not
// default) unless a row has the name already; the ID of the row either way.
qint64 appendWarehouse(db::Connection& conn, const WarehouseRecord& record);

}  // namespace warehouses
