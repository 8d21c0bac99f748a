#pragma once
// Partners (KhGHS) and warehouses (ckxx): the conventions every window follows.
// - A partner is named everywhere by its short name Peocode, unique only within its type.
// - The main warehouse "总仓库" is implicit and never a ckxx row; "所有仓库" in a search or
//   statistics list means no warehouse condition; at most one ckxx row is the default
//   warehouse of this computer, preselected by the entry lists.

#include <QString>
#include <QStringList>

#include "platform/db/connection.h"

namespace partners {

enum class PartnerType { Customer = 1, Supplier = 2, Other = 3 };

// "客户", "供货商", "往来单位"
QString partnerKind(PartnerType type);
// Peotype as stored: "1", "2", "3"
QString typeCode(PartnerType type);

bool partnerExists(db::Connection& conn, const QString& name, PartnerType type);

// Adds the KhGHS row (short name, type, warehouse; nothing else) of a partner that an
// entry names and that has no row of that type yet. The name and warehouse are trimmed;
// an empty name adds nothing. True when a row was added. Engine errors (a name over
// 20 characters) and a name that breaks the name rules (core/fieldrules) are thrown as
// db::Error for the caller to report.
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

struct WarehouseRecord {
  QString name;     // 仓库名称
  QString manager;  // 负责人
  QString phone;    // 联系电话
  QString address;  // 仓库地址
  QString remark;   // 备注
};

// Appends a ckxx row with the five text columns, trimmed; returns its ID. A name that
// nameError refuses is thrown as db::Error.
qint64 appendWarehouse(db::Connection& conn, const WarehouseRecord& record);

}  // namespace warehouses
