#pragma once
// The items of the income and expense book (hdmc rows): the gate of every write of one.
// The item windows (活动管理 and 活动名称) call these, which refuse (gate::Refused, nothing
// written), in this order:
//   - the right 其他收支 (FCanUseIncomeBook): "对不起，您无此权限";
//   - an empty name: "活动名称不能为空！";
//   - the name rules: no invisible or format character in the name;
//   - each text within its column ("活动名称不能超过20个字符", "活动大类…", "备注…");
//   - a name the category has already (a change that keeps name and category is not
//     looked up): "该活动名称已存在！".
// Book rows keep the label they were written with: renaming or deleting an item changes
// none of them.

#include <QList>
#include <QString>

#include "core/gate.h"

namespace db {
class Connection;
}

namespace incomebook {

struct Item {
  QString category;  // 活动类型
  QString name;      // 活动名称
  QString memo;      // 备注
};

extern const QString kItemNameTaken;  // "该活动名称已存在！"

// 增加: the row's id.
qint64 addItem(db::Connection& conn, const Item& item, const gate::Actor& actor);
// 修改 of the row `id`.
void changeItem(db::Connection& conn, qint64 id, const Item& item, const gate::Actor& actor);
// 删除: all the rows or none.
void deleteItems(db::Connection& conn, const QList<qint64>& ids, const gate::Actor& actor);

}  // namespace incomebook
