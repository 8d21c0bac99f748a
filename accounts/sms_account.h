#pragma once
// The stored side of the text-message window: the gateway account (dxzc, one row used),
// the recipient ticks of the partners (KhGHS.PeoDXTX) and the stock texts (cydx). Every
// function throws db::Error when the database refuses.

#include <QString>
#include <QStringList>

#include "platform/db/connection.h"

namespace sms {

struct Account {
  QString serial;
  QString password;
  QString signature;
};

// The first account row; empty texts when there is none.
Account readAccount(db::Connection& conn);
// Replaces the account with one row of this serial number and password, in one
// transaction.
void storeAccount(db::Connection& conn, const QString& serial, const QString& password);
// Writes the signature last used into the account row, making the row when there is none.
void storeSignature(db::Connection& conn, const QString& signature);

// Ticks or unticks every partner of every type.
void setAllTicks(db::Connection& conn, bool ticked);

// The recipient list of one partner type (1 customers, 2 suppliers, 3 other partners),
// newest first.
QString recipientListSql();
// The mobiles of that list, in list order.
QStringList listedMobiles(db::Connection& conn, int partnerType);

void addStockText(db::Connection& conn, const QString& text);
// Empty when the stock text fits its column; else "短信内容不能超过255个字符".
QString stockTextLengthError(db::Connection& conn, const QString& text);

}  // namespace sms
