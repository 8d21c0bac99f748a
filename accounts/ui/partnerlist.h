#pragma once
// The partner list of the 客户管理 tab sheet, apart from its widgets: the kind words,
// the list and search SQL with their bound values and the column layout files in "newckplcolumn".
//
// One tab sheet serves three kinds, named by their words "客户", "供货商" and "往来单位";
// the short-name column is aliased after the kind ("客户简称"), so the kind decides the
// list's field names and its layout file.

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "platform/db/connection.h"

namespace grid {
class DBGridEh;
}

namespace partnerlist {

extern const QString kCustomers;  // "客户"
extern const QString kSuppliers;  // "供货商"
extern const QString kOthers;     // "往来单位"

// Peotype of a kind: "客户" or an empty kind 1, "供货商" 2, "往来单位" 3; any other text
// gives `current` back.
int typeOfKind(const QString& kind, int current);

// The list's field holding the short name: kind + "简称".
QString shortNameField(const QString& kind);

// The other field names of the list (the aliases of its SQL), which add and edit write.
namespace field {
extern const QString kContact;    // 主联系人
extern const QString kCompany;    // 公司名
extern const QString kTel;        // 联系电话
extern const QString kMobile;     // 手机
extern const QString kEmail;      // 电子邮箱
extern const QString kFax;        // 传真
extern const QString kAddress;    // 通讯地址
extern const QString kPostcode;   // 邮编
extern const QString kSex;        // 性别
extern const QString kJob;        // 职务
extern const QString kQQ;         // QQMSN
extern const QString kWeb;        // 网址
extern const QString kSalesman;   // 业务员
extern const QString kWarehouse;  // 仓库
extern const QString kMemo;       // 备注
extern const QString kType;       // peotype
extern const QString kId;         // peoid
}  // namespace field

// The fixed lists of the 性别 and 职务 boxes.
const QStringList& sexes();
const QStringList& jobs();

struct ListSql {
  QString sql;
  db::Params params;
};

// The partners of one kind, newest first; with `ownSalesman` only the partners whose
// Peoywy is that name (partners without a salesman never match).
ListSql listSql(const QString& kind, int type, const std::optional<QString>& ownSalesman);
// The same, further kept to the partners where any text column contains the trimmed
// `text` as typed (its % and _ match themselves); an empty text is the whole list.
ListSql searchSql(const QString& kind, int type, const QString& text,
                  const std::optional<QString>& ownSalesman);

// Layout files: "khcolumn.ini" (客户), "ghscolumn.ini" (供货商), "wldwcolumn.ini" (往来单位).
QString layoutFileName(const QString& kind);
QString layoutFilePath(const QString& kind);  // in programFile("newckplcolumn")

// Widths of the columns 1 to 15 of the default layout.
const std::array<int, 15>& defaultWidths();

// Title of the peotype column: "类型".
extern const QString kTypeTitle;

// Gives the grid the kind's layout: the file's column set when the file is there,
// otherwise the default layout over the list's own columns (peoid and 备注 hidden),
// which is then written to the file. The peotype column is titled kTypeTitle. The
// folder is made when missing.
void applyLayout(grid::DBGridEh* grid, const QString& kind);

}  // namespace partnerlist
