#pragma once
// A fresh database in a temporary program folder, and helpers that write the goods lines,
// staged lines and transfers the trade-rule tests sum over.

#include <QString>

#include "core/database.h"
#include "core/dataconn.h"
#include "goods/rules_product.h"
#include "platform/db/connection.h"
#include "support/newdatabase.h"

namespace fixture {

using RulesDatabase = NewDatabase;

// One goods line; every field has a default so a case names only what it is about.
struct Line {
  QString code = QStringLiteral("A1");
  QString spec{};
  double quantity = 1;
  QString warehouse = QStringLiteral("总仓库");
  QString partner{};
  double price = 1;
  double total = 0;
  double paid = 0;
  double owed = 0;
  QString date = QStringLiteral("2024-01-01");
  QString bill{};  // 单据号; empty stores NULL
  QString productClass = QStringLiteral("杯具");
  QString name = QStringLiteral("茶杯");
};

inline QVariant textOrNull(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }
inline QString orEmpty(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }

// A line of ypRk / ypck, or of the staging table when `staged`.
inline void addLine(db::Connection& conn, trade::Direction direction, const Line& l, bool staged = false) {
  const trade::GoodsTable& t = trade::goodsTable(direction);
  conn.execute(
      QStringLiteral("INSERT INTO %1 (商品大类, 商品名称, 商品规格, 商品编码, %2, %3, 合计, 已付金额, "
                     "欠款金额, %4, %5, 仓库, 单据号) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
          .arg(staged ? t.staging : t.table, t.unitPrice, t.quantity, t.partner, t.date),
      {l.productClass, l.name, orEmpty(l.spec), l.code, l.price, l.quantity, l.total, l.paid, l.owed,
       orEmpty(l.partner), l.date, l.warehouse, textOrNull(l.bill)});
}

inline void buy(db::Connection& conn, const Line& l) { addLine(conn, trade::Direction::In, l); }
inline void sell(db::Connection& conn, const Line& l) { addLine(conn, trade::Direction::Out, l); }

inline void transfer(db::Connection& conn, const QString& code, const QString& spec, double quantity,
                     const QString& from, const QString& to,
                     const QString& productClass = QStringLiteral("杯具"),
                     const QString& name = QStringLiteral("茶杯")) {
  conn.execute(QStringLiteral(
                   "INSERT INTO ckdb (调出仓库, 调入仓库, 调拨日期, 调拨数量, 商品大类, 商品名称, 商品规格, "
                   "商品编码) VALUES (?, ?, '2024-01-05', ?, ?, ?, ?, ?)"),
               {from, to, quantity, productClass, name, spec, code});
}

}  // namespace fixture
