#include "core/partners.h"

#include "core/fieldrules.h"
#include "platform/db/query.h"

namespace partners {

QString partnerKind(PartnerType type) {
  switch (type) {
    case PartnerType::Customer:
      return QStringLiteral("客户");
    case PartnerType::Supplier:
      return QStringLiteral("供货商");
    case PartnerType::Other:
      break;
  }
  return QStringLiteral("往来单位");
}

QString typeCode(PartnerType type) { return QString::number(int(type)); }

bool partnerExists(db::Connection& conn, const QString& name, PartnerType type) {
  return conn
      .scalar(QStringLiteral("SELECT 1 FROM KhGHS WHERE Peocode = ? AND Peotype = ? LIMIT 1"),
              {name.trimmed(), typeCode(type)})
      .isValid();
}

bool AppendPartnerIfNew(db::Connection& conn, const QString& name, PartnerType type,
                        const QString& warehouse) {
  const QString code = name.trimmed();
  if (code.isEmpty() || partnerExists(conn, code, type)) return false;
  if (QString m = fieldrules::nameError(fieldrules::NameKind::Plain, partnerKind(type), code); !m.isEmpty())
    throw db::Error(m);
  conn.execute(QStringLiteral("INSERT INTO KhGHS (Peocode, Peotype, 仓库) VALUES (?, ?, ?)"),
               {code, typeCode(type), warehouse.trimmed()});
  return true;
}

}  // namespace partners

namespace warehouses {

const QString kMain = QStringLiteral("总仓库");
const QString kAll = QStringLiteral("所有仓库");

bool isAll(const QString& warehouse) { return warehouse.trimmed() == kAll; }

QStringList branchNames(db::Connection& conn) {
  QStringList names;
  db::Query q(&conn);
  q.open(QStringLiteral(
      "SELECT 仓库名称 FROM ckxx WHERE 仓库名称 IS NOT NULL GROUP BY 仓库名称 ORDER BY 仓库名称"));
  for (q.first(); !q.eof(); q.next()) names << q.field(0).asString();
  return names;
}

QStringList entryList(db::Connection& conn) { return QStringList{kMain} + branchNames(conn); }

QStringList searchList(db::Connection& conn) { return QStringList{kAll, kMain} + branchNames(conn); }

QString defaultWarehouse(db::Connection& conn) {
  const QVariant v =
      conn.scalar(QStringLiteral("SELECT 仓库名称 FROM ckxx WHERE 默认仓库 = 1 ORDER BY ID LIMIT 1"));
  return v.isValid() && !v.isNull() ? v.toString() : kMain;
}

QString nameError(const QString& name) {
  return fieldrules::nameError(fieldrules::NameKind::Warehouse, QStringLiteral("仓库名称"), name);
}

QString cleanName(const QString& name) {
  QString s = name.trimmed();
  s.remove(QLatin1Char('?'));
  s.replace(QLatin1Char('-'), QLatin1Char(' '));
  s.remove(QLatin1Char(' '));
  for (const QChar c : QStringLiteral("/\\%.()*#")) s.remove(c);
  return s;
}

qint64 appendWarehouse(db::Connection& conn, const WarehouseRecord& r) {
  if (QString m = nameError(r.name); !m.isEmpty()) throw db::Error(m);
  conn.execute(
      QStringLiteral("INSERT INTO ckxx (仓库名称, 负责人, 联系电话, 仓库地址, 备注) VALUES (?, ?, ?, ?, ?)"),
      {r.name.trimmed(), r.manager.trimmed(), r.phone.trimmed(), r.address.trimmed(), r.remark.trimmed()});
  return conn.lastInsertId();
}

}  // namespace warehouses
