// The per-product sums of a period added up row by row equal those the engine groups
// (sumssets::Pass), for periods early and late in the lines' history (the purchases up to
// the period end are read directly or as the whole less what lies past the end), days
// with a time, undated lines, returns and letter-case variants of a warehouse; and so do
// the passes gathered into the scratch table (sumssets::Gather), column for column,
// transfers included.

#include <QTest>

#include "goods/test_rules_fixture.h"
#include "platform/db/query.h"
#include "stock/goods_sums.h"
#include "stock/product_period_sums.h"
#include "stock/sums_sets.h"
#include "support/pickedperiod.h"

using analysis::Period;
using analysis::PeriodKind;
using fixture::buy;
using fixture::sell;

namespace {

// Builds 4 codes (A1 and a1 differ only in case) × 9 dates = 36 purchases, and a sale on each even
// i. With i%3 the warehouse cycles through 北库, 总仓库 and 总仓库 with a trailing blank. Each fifth line
// is a return of -1. Example: i=4 buys 1+4%4=1 at 1·(1.1+1)=2.1 in 总仓库, then sells 0.5 for 2.05 in
// 北库, since 4%4==0.
void fill(db::Connection& conn) {
  const QString north = QStringLiteral("北库");
  const QStringList codes = {QStringLiteral("A1"), QStringLiteral("a1"), QStringLiteral("B2"),
                             QStringLiteral("C3")};
  const QStringList dates = {
      QStringLiteral("2023-01-05"), QStringLiteral("2023-06-30 09:00:00"), QStringLiteral("2024-02-29"),
      QStringLiteral("2024-03-31"), QStringLiteral("2024-03-31 18:00:00"), QStringLiteral("2024-12-31"),
      QStringLiteral("2025-01-01"), QStringLiteral("2025-07-15"),          QString()};
  int i = 0;
  for (const QString& date : dates) {
    for (const QString& code : codes) {
      ++i;
      const QString warehouse =
          i % 3 == 0 ? north : (i % 3 == 1 ? QStringLiteral("总仓库") : QStringLiteral("总仓库 "));
      const double quantity = i % 5 == 0 ? -1 : 1 + i % 4;
      buy(conn, {.code = code,
                 .quantity = quantity,
                 .warehouse = warehouse,
                 .total = quantity * (1.1 + i % 3),
                 .date = date});
      if (i % 2 == 0)
        sell(conn, {.code = code,
                    .quantity = quantity / 2,
                    .warehouse = i % 4 == 0 ? QStringLiteral("北库") : QStringLiteral("总仓库"),
                    .total = quantity * 2.05,
                    .date = date});
    }
  }
  // The last date is an empty text, so its lines are written with an empty date; these two updates
  // turn that into NULL, giving purchases and sales that have no date at all.
  conn.execute(QStringLiteral("update ypRk set 入库日期=NULL where 入库日期=''"));
  conn.execute(QStringLiteral("update ypck set 出库日期=NULL where 出库日期=''"));
  // Moves B2's purchases out of the blank-suffixed 总仓库 into 北库, so B2 enters 北库 by purchase.
  conn.execute(QStringLiteral("update ypRk set 仓库='北库' where 仓库='总仓库 ' and 商品编码='B2'"));
  // Transfers, one undated and one without a quantity; C3 only ever leaves 北库.
  const QString insertTransfer = QStringLiteral(
      "INSERT INTO ckdb (调出仓库, 调入仓库, 调拨日期, 调拨数量, 商品大类, 商品名称, 商品规格, 商品编码) "
      "VALUES (?, ?, ?, ?, '杯具', '茶杯', NULL, ?)");
  // A null QVariant binds as SQL NULL; it stands in the date column for one transfer and in the
  // quantity column for another.
  const QVariant none;
  // Each transfer row binds from, to, date, quantity and code in the order of the placeholders. C3
  // goes to 东库, where nothing was bought.
  for (const QVariantList& t : QList<QVariantList>{
           {north, QStringLiteral("总仓库"), QStringLiteral("2024-03-31 18:00:00"), 2, QStringLiteral("A1")},
           {QStringLiteral("总仓库"), north, QStringLiteral("2023-06-30"), 1.5, QStringLiteral("a1")},
           {north, QStringLiteral("总仓库"), none, 1, QStringLiteral("B2")},
           {north, QStringLiteral("总仓库"), QStringLiteral("2025-01-01"), none, QStringLiteral("B2")},
           {north, QStringLiteral("东库"), QStringLiteral("2024-12-31"), 4, QStringLiteral("C3")}})
    conn.execute(insertTransfer, t);
}

// "pid: sales q a | period q a | upToEnd q a | whole q a | positive q a | positive of all q a"
QString describe(qint64 pid, const QList<QVariant>& v) {
  QStringList parts;
  // Every value prints as a whole number, or "-" when NULL. This is why both sides must hold
  // integer units before they reach describe.
  for (const QVariant& x : v) parts << (x.isNull() ? QStringLiteral("-") : QString::number(x.toLongLong()));
  return QString::number(pid) + u':' + parts.join(u' ');
}

// An empty set of lines gives NULL instead of 0, so a row-by-row sum with no lines reads like a
// grouped column that got no rows.
QVariant value(qint64 count, qint64 units) { return count > 0 ? QVariant(units) : QVariant(); }

// Each product gives six (quantity, amount) pairs in the same order as the grouped query's twelve
// columns. Sorting makes the comparison independent of row order.
QStringList rowByRow(db::Connection& conn, const Period& period, const analysis::WarehouseFilter& w) {
  QStringList out;
  for (const productsums::Product& p : productsums::SoldInPeriod(conn, period, w)) {
    QList<QVariant> v;
    for (const productsums::Sums& s : {p.sales, p.period, p.upToEnd, p.purchases, p.positive, p.positiveAll})
      v << value(s.nq, s.q) << value(s.na, s.a);
    out << describe(p.pid, v);
  }
  out.sort();
  return out;
}

QStringList grouped(db::Connection& conn, const Period& period, const analysis::WarehouseFilter& w) {
  // The sums must be ready before Pass reads them.
  goodssums::Ready(conn);
  // Over all time no period columns are asked for, and every pass reads its whole columns.
  const bool hasPeriod = period.kind != PeriodKind::AllTime;
  const analysis::SqlFragment inW = sumssets::InWarehouse(w);
  analysis::SqlFragment s{QStringLiteral("WITH "), {}};
  // rkw holds the purchases in the warehouse, rka the purchases in all warehouses, and ckw the
  // sales in the warehouse with the period's columns only.
  s += sumssets::Pass(QStringLiteral("rkw"), goodssums::Purchases, inW, period, hasPeriod, hasPeriod);
  s += sumssets::Pass(QStringLiteral("rka"), goodssums::Purchases, {}, period, false, false);
  s += sumssets::Pass(QStringLiteral("ckw"), goodssums::Sales, inW, period, hasPeriod, false);
  // Drops the two characters left after the last pass, so that the SELECT can follow the WITH
  // list.
  s.text.chop(2);
  // With a period, the suffix 1 picks the period's columns and 2 those Pass adds when asked for
  // what lies past the end. Without a period both suffixes are empty, so sales, period and
  // up-to-end all read the whole sums.
  const QString one = hasPeriod ? QStringLiteral("1") : QString();
  const QString two = hasPeriod ? QStringLiteral("2") : QString();
  QStringList columns = {
      QStringLiteral("ckw.q") + one, QStringLiteral("ckw.a") + one, QStringLiteral("rkw.q") + one,
      QStringLiteral("rkw.a") + one, QStringLiteral("rkw.q") + two, QStringLiteral("rkw.a") + two,
      QStringLiteral("rkw.q"),       QStringLiteral("rkw.a"),       QStringLiteral("rkw.qp"),
      QStringLiteral("rkw.ap"),      QStringLiteral("rka.qp"),      QStringLiteral("rka.ap")};
  // The sums hold whole units of 0.00000001: back to them, exactly.
  for (QString& c : columns) c = QStringLiteral("CAST(round(%1*100000000) AS INTEGER)").arg(c);
  // Rows start from ckw, so only products with sales in the period appear. The left joins give
  // NULL for a product with no purchases in the warehouse. The WHERE on the count drops products
  // whose sums hold no lines in the period.
  s.text += QStringLiteral(" SELECT ckw.pid, ") + columns.join(QStringLiteral(", ")) +
            QStringLiteral(
                " FROM ckw LEFT JOIN rkw ON rkw.pid=ckw.pid LEFT JOIN rka ON rka.pid=ckw.pid WHERE ckw.n") +
            one + QStringLiteral(">0");
  db::Query q(&conn);
  q.open(s.text, s.params);
  QStringList out;
  for (q.first(); !q.eof(); q.next()) {
    QList<QVariant> v;
    // Column 0 is the pid; the twelve integer units follow it.
    for (int i = 1; i < q.fieldCount(); ++i) v << q.field(i).value();
    out << describe(q.field(0).asInteger(), v);
  }
  out.sort();
  return out;
}

// A pass's rows as "pid: n q a np qp ap n1 q1 a1 n2 q2 a2" (NULL as "-", numbers exactly).
QStringList passRows(db::Query& q) {
  QStringList out;
  for (q.first(); !q.eof(); q.next()) {
    QStringList parts;
    for (int i = 1; i < q.fieldCount(); ++i) {
      const QVariant v = q.field(i).value();
      parts << (v.isNull()                        ? QStringLiteral("-")
                : v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 17)
                                                  : QString::number(v.toLongLong()));
    }
    out << q.field(0).value().toString() + u':' + parts.join(u' ');
  }
  out.sort();
  return out;
}

// The bare names are the whole sums, p the purchases-only columns, 1 the period and 2 what lies
// past the end.
const QStringList kPassColumns = {"n", "q", "a", "np", "qp", "ap", "n1", "q1", "a1", "n2", "q2", "a2"};

// Each pass as Pass gives it (a column it does not have is NULL).
QStringList groupedPass(db::Connection& conn, const sumssets::GatheredPass& p, const Period& period,
                        const analysis::WarehouseFilter& w) {
  analysis::SqlFragment s{QStringLiteral("WITH "), {}};
  s += sumssets::Pass(QStringLiteral("x"), p.kind,
                      p.inWarehouse ? sumssets::InWarehouse(w) : analysis::SqlFragment{}, period,
                      p.withPeriod, p.withPastEnd);
  s.text.chop(2);
  QStringList columns;
  for (const QString& c : kPassColumns) {
    // Checked in this order, a name ending in p is tested only after the 1 and 2 suffixes are
    // ruled out.
    const bool has = c.endsWith(u'1')   ? p.withPeriod
                     : c.endsWith(u'2') ? p.withPastEnd
                     : c.endsWith(u'p') ? p.kind == goodssums::Purchases
                                        : true;
    columns << (has ? QStringLiteral("x.") + c : QStringLiteral("NULL"));
  }
  s.text +=
      QStringLiteral(" SELECT x.pid, ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM x");
  db::Query q(&conn);
  q.open(s.text, s.params);
  return passRows(q);
}

// The scratch table holds a row per product for all passes of a call. Keeping rows where this
// pass's count is set gives only the products this pass summed.
QStringList gatheredPass(db::Connection& conn, int number) {
  QStringList columns;
  for (const QString& c : kPassColumns) columns << sumssets::GatheredColumn(number, c);
  db::Query q(&conn);
  q.open(QStringLiteral("SELECT pid, %1 FROM temp.gathered_sums WHERE %2 IS NOT NULL")
             .arg(columns.join(QStringLiteral(", ")), columns[0]));
  return passRows(q);
}

}  // namespace

class TestProductPeriodSums : public QObject {
  Q_OBJECT
 private slots:
  // The rows fill the columns pickedperiod adds. The early month is read up to its end, and the
  // late one as the whole less what follows. Nothing was bought or sold in August 2024.
  void asTheEngineGroupsThem_data() {
    pickedperiod::addColumns();
    const QDate none;
    QTest::newRow("all time") << int(PeriodKind::AllTime) << none << none << QString() << QString();
    QTest::newRow("an early month: read up to its end")
        << int(PeriodKind::Month) << none << none << QStringLiteral("1") << QStringLiteral("2023");
    QTest::newRow("a late month: the whole less what follows")
        << int(PeriodKind::Month) << none << none << QStringLiteral("12") << QStringLiteral("2024");
    QTest::newRow("March 2024") << int(PeriodKind::Month) << none << none << QStringLiteral("3")
                                << QStringLiteral("2024");
    QTest::newRow("a year") << int(PeriodKind::Year) << none << none << QString() << QStringLiteral("2024");
    QTest::newRow("a day with a time on it")
        << int(PeriodKind::Day) << QDate(2024, 3, 31) << none << QString() << QString();
    QTest::newRow("a range to that day")
        << int(PeriodKind::Range) << QDate(2024, 1, 1) << QDate(2024, 3, 31) << QString() << QString();
    QTest::newRow("a range near the start")
        << int(PeriodKind::Range) << QDate(2023, 1, 1) << QDate(2023, 6, 30) << QString() << QString();
    QTest::newRow("a month with nothing sold")
        << int(PeriodKind::Month) << none << none << QStringLiteral("8") << QStringLiteral("2024");
  }

  // Each period is checked in all warehouses and in two named ones, whose lines include the
  // blank-suffixed variant and transfers.
  void asTheEngineGroupsThem() {
    fixture::RulesDatabase data;
    db::Connection& conn = data.conn();
    fill(conn);
    const Period period = pickedperiod::fetched();
    for (const QString& warehouse :
         {QStringLiteral("所有仓库"), QStringLiteral("总仓库"), QStringLiteral("北库")}) {
      const analysis::WarehouseFilter w(warehouse);
      const QStringList expected = grouped(conn, period, w);
      QCOMPARE(rowByRow(conn, period, w), expected);
      // Every period except the empty August must give rows, so an empty result cannot pass as
      // equal.
      if (period.kind != PeriodKind::Month || period.month != 8) QVERIFY(!expected.isEmpty());
    }
  }

  // Every kind, in the warehouse and in all, with and without the period's columns.
  void gatheredAsTheEngineGroupsThem_data() { asTheEngineGroupsThem_data(); }
  // Gather runs twice per warehouse. The second call reuses numbers 6 and 2 for other kinds, and
  // each call's checks use only that call's passes.
  void gatheredAsTheEngineGroupsThem() {
    fixture::RulesDatabase data;
    db::Connection& conn = data.conn();
    fill(conn);
    goodssums::Ready(conn);
    const Period period = pickedperiod::fetched();
    const bool timed = period.kind != PeriodKind::AllTime;
    using goodssums::Kind;
    // The flags vary per pass: TransfersOut asks only for what lies past the end, and the last
    // Sales pass asks for neither.
    const QList<QList<sumssets::GatheredPass>> calls = {
        {{1, Kind::Purchases, true, timed, timed},
         {2, Kind::Sales, true, timed, false},
         {3, Kind::TransfersIn, true, timed, timed},
         {4, Kind::TransfersOut, true, false, timed},
         {5, Kind::Purchases, false, timed, timed},
         {6, Kind::Sales, false, false, false}},
        {{6, Kind::TransfersIn, false, timed, timed}, {2, Kind::TransfersOut, false, timed, false}}};
    // 无此仓库 is a name no line has, so a pass limited to it may be empty.
    for (const QString& warehouse : {QStringLiteral("所有仓库"), QStringLiteral("总仓库"),
                                     QStringLiteral("北库"), QStringLiteral("无此仓库")})
      for (const auto& passes : calls) {
        const analysis::WarehouseFilter w(warehouse);
        sumssets::Gather(conn, w, period, passes);
        for (const sumssets::GatheredPass& p : passes) {
          const QStringList expected = groupedPass(conn, p, period, w);
          QCOMPARE(gatheredPass(conn, p.number), expected);
          // Passes over all warehouses, or in a warehouse that has lines, must not be empty.
          if (!p.inWarehouse || warehouse != QStringLiteral("无此仓库")) QVERIFY(!expected.isEmpty());
        }
        // Only products with whole sums in some pass have a row.
        QCOMPARE(conn.scalar(QStringLiteral("SELECT count(*) FROM temp.gathered_sums WHERE ") +
                             [&] {
                               QStringList none;
                               for (const auto& p : passes)
                                 none << sumssets::GatheredColumn(p.number, QStringLiteral("n")) +
                                             QStringLiteral(" IS NULL");
                               return none.join(QStringLiteral(" AND "));
                             }())
                     .toInt(),
                 0);
      }
  }
};

// Runs the slots without a GUI application.
QTEST_GUILESS_MAIN(TestProductPeriodSums)
#include "test_product_period_sums.moc"
