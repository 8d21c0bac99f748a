#pragma once
// A fresh database in a temporary program folder with helpers that write purchase and
// sales lines and transfers, and read a stock and profit result by product code.

#include <QHash>
#include <QString>
#include <QTest>

#include "core/database.h"
#include "core/dataconn.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "stock/stock_profit_query.h"
#include "support/tempfolder.h"

namespace fixture {

class AnalysisDatabase {
 public:
  AnalysisDatabase() {
    resetFrmdataconn();
    PrepareDatabase();
  }
  ~AnalysisDatabase() { resetFrmdataconn(); }
  db::Connection& conn() { return Frmdataconn->adoConn; }

 private:
  TempProgramFolder folder_;
};

// One goods line; a case names only what it is about. A null text is stored as NULL.
struct Line {
  QString code = QStringLiteral("A1");
  double quantity = 1;
  double total = 0;
  QString date = QStringLiteral("2024-03-10");
  QString warehouse = QStringLiteral("总仓库");
  QString spec = QStringLiteral("");
  QString party{};  // customer of a sale
  QString clerk{};  // clerk of a sale
  QString productClass = QStringLiteral("杯具");
  QString name = QStringLiteral("茶杯");
};

inline QVariant orNull(const QString& s) { return s.isNull() ? QVariant() : QVariant(s); }

inline void buy(db::Connection& conn, const Line& l) {
  conn.execute(
      QStringLiteral("INSERT INTO ypRk (商品大类, 商品名称, 商品规格, 商品编码, 入库单价, 入库数量, 合计, "
                     "入库日期, 仓库) VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?)"),
      {orNull(l.productClass), orNull(l.name), orNull(l.spec), orNull(l.code), l.quantity, l.total,
       orNull(l.date), orNull(l.warehouse)});
}

inline void sell(db::Connection& conn, const Line& l) {
  conn.execute(
      QStringLiteral("INSERT INTO ypck (商品大类, 商品名称, 商品规格, 商品编码, 出库单价, 出库数量, 合计, "
                     "出库日期, 仓库, 客户, 出库人) VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?)"),
      {orNull(l.productClass), orNull(l.name), orNull(l.spec), orNull(l.code), l.quantity, l.total,
       orNull(l.date), orNull(l.warehouse), orNull(l.party), orNull(l.clerk)});
}

struct Transfer {
  QString code = QStringLiteral("A1");
  double quantity = 1;
  QString from = QStringLiteral("总仓库");
  QString to = QStringLiteral("东仓");
  QString date = QStringLiteral("2024-03-10");
  QString spec = QStringLiteral("");
  QString productClass = QStringLiteral("杯具");
  QString name = QStringLiteral("茶杯");
};

inline void transfer(db::Connection& conn, const Transfer& t) {
  conn.execute(QStringLiteral(
                   "INSERT INTO ckdb (调出仓库, 调入仓库, 调拨日期, 调拨数量, 商品大类, 商品名称, 商品规格, "
                   "商品编码) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
               {orNull(t.from), orNull(t.to), orNull(t.date), t.quantity, orNull(t.productClass),
                orNull(t.name), orNull(t.spec), orNull(t.code)});
}

// The result rows by product code: column name -> cell (NULL as an invalid QVariant).
using Row = QHash<QString, QVariant>;
inline QHash<QString, Row> rowsByCode(db::Query& q) {
  QHash<QString, Row> out;
  for (int r = 0; r < q.recordCount(); ++r) {
    Row row;
    for (int c = 0; c < q.fieldCount(); ++c) row.insert(q.fieldNames()[c], q.value(r, c));
    out.insert(row.value(QStringLiteral("商品编码")).toString(), row);
  }
  return out;
}

inline QHash<QString, Row> run(db::Connection& conn, const stockprofit::Filters& f,
                               stockprofit::Form form = stockprofit::Form::Fast) {
  db::Query q(&conn);
  stockprofit::Open(q, f, form);
  return rowsByCode(q);
}

inline analysis::Period month(int year, int m) {
  analysis::Period p;
  p.kind = analysis::PeriodKind::Month;
  p.year = year;
  p.month = m;
  return p;
}

inline analysis::Period allTime() { return analysis::Period{}; }

// A filter of the shortcuts: all products of one warehouse and period.
inline stockprofit::Filters allProducts(const QString& warehouse, const analysis::Period& period) {
  stockprofit::Filters f;
  f.warehouse = warehouse;
  f.period = period;
  f.allProducts = true;
  return f;
}

}  // namespace fixture
