/*
 * Reads and writes the message gateway's stored data through db::Connection: the account in dxzc,
 * the recipient ticks in KhGHS.PeoDXTX and the stock texts in cydx. Only the lowest-ID dxzc row is
 * read or updated. storeAccount clears the table before inserting, so the signature is gone until
 * storeSignature writes it into that row again. The two-statement writes commit only after both
 * statements have run.
 */
#include "accounts/sms_account.h"

#include "core/fieldrules.h"
#include "platform/db/query.h"

namespace sms {

Account readAccount(db::Connection& conn) {
  db::Query q(&conn);
  q.open(QStringLiteral("select 序列号, 密码, 签名 from dxzc order by ID limit 1"));
  Account a;
  // With no row, the default Account with empty texts is returned.
  if (q.isEmpty()) return a;
  a.serial = q.field(QStringLiteral("序列号")).asString();
  a.password = q.field(QStringLiteral("密码")).asString();
  a.signature = q.field(QStringLiteral("签名")).asString();
  return a;
}

void storeAccount(db::Connection& conn, const QString& serial, const QString& password) {
  db::Transaction t(conn);
  // The delete and the insert run in one transaction, so the new row has no signature.
  conn.execute(QStringLiteral("delete from dxzc"));
  conn.execute(QStringLiteral("insert into dxzc (序列号, 密码) values (?, ?)"), {serial, password});
  t.commit();
}

void storeSignature(db::Connection& conn, const QString& signature) {
  db::Transaction t(conn);
  // An invalid id means the table is empty, so a signature-only row is inserted.
  const QVariant id = conn.scalar(QStringLiteral("select ID from dxzc order by ID limit 1"));
  if (id.isValid())
    conn.execute(QStringLiteral("update dxzc set 签名 = ? where ID = ?"), {signature, id});
  else
    conn.execute(QStringLiteral("insert into dxzc (签名) values (?)"), {signature});
  t.commit();
}

void setAllTicks(db::Connection& conn, bool ticked) {
  // There is no where clause, so every partner of every type is ticked or unticked.
  conn.execute(QStringLiteral("update KhGHS set PeoDXTX = ?"), {ticked ? 1 : 0});
}

// The caller binds the ? to the partner type. The alias 供货商简称 is used for every type.
QString recipientListSql() {
  return QStringLiteral(
      "select PeoId, PeoDXTX as 选中, Peocode as 供货商简称, PeoContPeoname as 主联系人, PeoTel as 联系电话, "
      "Peomobil as 手机, PeoCompanyname as 公司名 from KhGHS where Peotype = ? order by PeoId desc");
}

QStringList listedMobiles(db::Connection& conn, int partnerType) {
  // Same filter and order as recipientListSql, so the mobiles line up with the listed rows. The
  // type is bound as text.
  return conn.textColumn(QStringLiteral("select Peomobil from KhGHS where Peotype = ? order by PeoId desc"),
                         {QString::number(partnerType)});
}

void addStockText(db::Connection& conn, const QString& text) {
  conn.execute(QStringLiteral("insert into cydx (短信内容) values (?)"), {text});
}

// Delegates the check to fieldrules::lengthError for the cydx.短信内容 column, labelled 短信内容.
QString stockTextLengthError(db::Connection& conn, const QString& text) {
  return fieldrules::lengthError(conn, QStringLiteral("cydx"), QStringLiteral("短信内容"),
                                 QStringLiteral("短信内容"), text);
}

}  // namespace sms
