#pragma once
// Goods lines with every column the record lists and look-ups show or search (dates with
// or without a time, clerk, partner, note, document number), on the rules database.

#include <QStringList>

#include "goods/rules_product.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "test_rules_fixture.h"

namespace fixture {

struct ListLine {
  QString date = QStringLiteral("2021-03-07");
  QString productClass = QStringLiteral("杯具");
  QString name = QStringLiteral("茶杯");
  QString spec{};
  QString code = QStringLiteral("A1");
  double quantity = 1;
  double price = 2;
  double total = 2;
  double paid = 2;
  double owed = 0;
  QString partner = QStringLiteral("甲");
  QString clerk = QStringLiteral("张三");
  QString warehouse = QStringLiteral("总仓库");
  QString bill{};
  QString note{};
};

// Inserts the line and returns its id.
inline qint64 addListLine(db::Connection& conn, trade::Direction direction, const ListLine& l) {
  const trade::GoodsTable& t = trade::goodsTable(direction);
  conn.execute(
      QStringLiteral(
          "INSERT INTO %1 (商品大类, 商品名称, 商品规格, 商品编码, %2, %3, 合计, 已付金额, 欠款金额, "
          "%4, %5, %6, 仓库, 单据号, 备注) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
          .arg(t.table, t.unitPrice, t.quantity, t.partner, t.clerk, t.date),
      {l.productClass, l.name, orEmpty(l.spec), l.code, l.price, l.quantity, l.total, l.paid, l.owed,
       l.partner, l.clerk, l.date, l.warehouse, textOrNull(l.bill), textOrNull(l.note)});
  return conn.lastInsertId();
}

// The ids of the open query's rows, in their order.
inline QList<qint64> ids(db::Query& q) {
  QList<qint64> out;
  const int col = q.fieldIndex(QStringLiteral("id"));
  for (int i = 0; i < q.recordCount(); ++i) out << q.value(i, col).toLongLong();
  return out;
}

}  // namespace fixture
