#pragma once
// Partners (KhGHS) and warehouses (ckxx): the conventions every window follows.
// - A partner is named everywhere by its short name Peocode, unique only within its type.
// - The main warehouse "总仓库" is implicit and never a ckxx row; "所有仓库" in a search or
//   statistics list means no warehouse condition; at most one ckxx row is the default
//   warehouse of this computer, preselected by the entry lists.

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

#include "core/gate.h"
#include "core/warehouse_register.h"
#include "platform/db/connection.h"

namespace partners {

enum class PartnerType { Customer = 1, Supplier = 2, Other = 3 };

// "客户", "供货商", "往来单位"
QString partnerKind(PartnerType type);
// Peotype as stored: "1", "2", "3"
QString typeCode(PartnerType type);

bool partnerExists(db::Connection& conn, const QString& name, PartnerType type);

// The caption of a KhGHS column for a kind ("客户", "供货商", "往来单位"): Peocode is
// kind + "简称", PeoContPeoname kind + "姓名", PeoCompanyname kind + "公司名", the others
// their panel label ("联系电话", "电子邮箱", "备注", …). The column as given when unknown.
QString fieldCaption(const QString& column, const QString& kind);

// "该<kind>简称已被使用,请重新输入另外一个<kind>简称".
QString nameTakenMessage(PartnerType type);

// A partner's texts by KhGHS column (Peocode, PeoContPeoname, PeoCompanyname, PeoTel,
// Peomobil, PeoEmail, Peofax, PeoAddr, Peopostcode, Peosex, Peojob, PeoQQ, Peowww, Peoywy,
// 仓库, PeoMemo) as typed; the gate stores them trimmed. Columns not given stay empty.
using PartnerTexts = QList<std::pair<QString, QString>>;

struct Partner {
  PartnerType type = PartnerType::Customer;
  PartnerTexts texts;
  QString text(const QString& column) const;  // trimmed; empty when not given
};

// The gate of every write of a partner row. It refuses (gate::Refused, nothing written),
// in this order:
//   - rights: any window that offers to add a partner may add one (the register and its
//     import open with 客户/供货商/往来管理, the quick-adds with their entry's right);
//     changing and deleting need 客户/供货商/往来管理 ("对不起，您无此权限") and not the
//     no-edit restriction, and with own records only the partner's salesman must be the
//     user ("您无此权限。");
//   - the fixed clerk: the salesman (Peoywy) is the user, or on a change the one stored;
//   - an empty short name: kind + "名称不能为空！" (adding), kind + "简称不能为空！" (changing);
//   - the name rules: no invisible or format character in the short name, the contact or
//     the salesman; the warehouse a warehouse a record may name;
//   - every text within its column, counted in characters, named by its caption;
//   - a short name another partner of the type has (letter case ignored), in the plain
//     dialog: nameTakenMessage. A change that keeps the name exactly is not looked up.
// Returns the new row's peoid.
qint64 addPartner(db::Connection& conn, const Partner& partner, const gate::Actor& actor);
void changePartner(db::Connection& conn, qint64 id, const Partner& partner, const gate::Actor& actor);
// All or none.
void deletePartners(db::Connection& conn, const QList<qint64>& ids, const gate::Actor& actor);

// Adds the KhGHS row (short name, type, warehouse; nothing else) of a partner that an
// entry names and that has no row of that type yet; the gate of the entry that names it
// has judged the user. The name and warehouse are trimmed; an empty name adds nothing.
// True when a row was added. A name that breaks the name rules or its column is refused
// (gate::Refused) naming the kind.
bool AppendPartnerIfNew(db::Connection& conn, const QString& name, PartnerType type,
                        const QString& warehouse);

}  // namespace partners

namespace warehouses {

extern const QString kMain;  // "总仓库"
extern const QString kAll;   // "所有仓库"

constexpr int kNameMaxLength = 20;

// True for "所有仓库": the query gets no warehouse condition.
bool isAll(const QString& warehouse);

// Names of the ckxx rows ("select 仓库名称 from ckxx group by 仓库名称").
QStringList branchNames(db::Connection& conn);
// Lists of entry windows: "总仓库" followed by the branch names.
QStringList entryList(db::Connection& conn);
// Lists of search and statistics panels: "所有仓库", "总仓库", then the branch names.
QStringList searchList(db::Connection& conn);
// The default warehouse of this computer, or "总仓库" when no row is marked default.
QString defaultWarehouse(db::Connection& conn);

// The refusal of a warehouse name by the name rules ("所有仓库", "总仓库", invisible or
// format characters), naming the field 仓库名称; empty when the name may be used.
QString nameError(const QString& name);

// The name as the warehouse dialog cleans it: trimmed, "?" removed, "-" turned into a
// space, spaces removed, then / \ % . ( ) * # removed.
QString cleanName(const QString& name);

}  // namespace warehouses
