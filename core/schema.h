#pragma once
// The tables of dbOffice.db in their classic definitions, the default rows, and the
// steps that bring a file made by an older release up to date.

#include <QList>
#include <QString>
#include <QStringList>

namespace schema {

struct Table {
  QString name;       // as created
  QString createSql;  // classic column types; the database layer translates them
};

// The fifteen tables in the order a new file gets them.
const QList<Table>& tables();
// CREATE TABLE text of one of the fifteen tables (letter case ignored); empty if unknown.
QString createSql(const QString& table);

// Rows put into cydx and hdmc whenever the table is found empty, in this order.
const QStringList& cydxDefaultRows();
struct ItemRow {
  QString type;  // 活动类型
  QString name;  // 活动名称
};
const QList<ItemRow>& hdmcDefaultRows();

// Tables the upgrade creates when missing, in order, with the name it looks for.
struct MissingTable {
  QString table;
  QString soughtAs;
};
const QList<MissingTable>& upgradeCreatedTables();

// One column check of the upgrade.
struct ColumnCheck {
  enum Kind {
    AddWhenMissing,   // run `command` and then `fixes` when the column is missing
    AlterWhenPresent  // run `command` whenever the column is there
  };
  QString column;
  QString command;
  QStringList fixes;
  Kind kind = AddWhenMissing;
};

// One step of the upgrade: either the column checks of a table (field names read once,
// before any of its commands), or the default rows of cydx / hdmc.
struct UpgradeStep {
  enum Kind { Columns, DefaultRows };
  Kind kind = Columns;
  QString table;
  QList<ColumnCheck> checks;
};
const QList<UpgradeStep>& upgradeSteps();

}  // namespace schema
