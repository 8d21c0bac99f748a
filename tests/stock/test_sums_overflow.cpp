// Sums past 64 bits of units (0.00000001): whatever wrote the lines (the triggers, a bulk
// write, the remake of the sums), a kept sum that passes the bound is marked, never read
// as a wrong whole number, and the views that read the sums show the figures of their
// statements over the lines instead.

#include <QTest>

#include "analysis_fixture.h"
#include "core/bulk_lines.h"
#include "platform/db/query.h"
#include "stock/commission.h"
#include "stock/customer_profit.h"
#include "stock/goods_sums.h"
#include "stock/paid_sums.h"
#include "stock/product_period_sums.h"
#include "stock/stock_profit_query.h"
#include "stock/warehouse_stock.h"

namespace {

enum class Writer { Triggers, BulkWrite, Remake };

// The lines written raw, as another program may write them.
void writeLines(db::Connection& c, const QList<double>& totals) {
  c.execute(QStringLiteral(
      "INSERT INTO ypRk (商品大类, 商品名称, 商品规格, 商品编码, 入库单价, 入库数量, 合计, "
      "入库日期, 仓库) VALUES ('杯具', '茶杯', '', 'A1', 1, 1000, 1000, '2024-03-01', '总仓库')"));
  for (double total : totals)
    c.execute(QStringLiteral(
                  "INSERT INTO ypck (商品大类, 商品名称, 商品规格, 商品编码, 出库单价, 出库数量, 合计, "
                  "已付金额, 出库日期, 仓库, 客户, 出库人) VALUES ('杯具', '茶杯', '', 'A1', ?, 1, ?, ?, "
                  "'2024-03-05', '总仓库', 'Ann', '张三')"),
              {total, total, total});
}

void write(db::Connection& c, Writer writer, const QList<double>& totals) {
  goodssums::Install(c);
  paidsums::Rebuild(c);
  if (writer == Writer::BulkWrite) {
    bulklines::LineWrite w(c);
    QVERIFY(w.deferred());
    writeLines(c, totals);
    w.finish();
  } else {
    writeLines(c, totals);
  }
  if (writer == Writer::Remake) {
    goodssums::Rebuild(c);
    paidsums::Rebuild(c);
  }
}

QStringList rows(db::Query& q) {
  QStringList out;
  for (q.first(); !q.eof(); q.next()) {
    QStringList cells;
    for (int i = 0; i < q.fieldCount(); ++i) cells << q.field(i).asString();
    out << cells.join(u'|');
  }
  return out;
}

template <class Form, class OpenFn>
QStringList opened(db::Connection& c, Form form, OpenFn open) {
  db::Query q(&c);
  open(q, form);
  return rows(q);
}

}  // namespace

Q_DECLARE_METATYPE(Writer)

class TestSumsOverflow : public QObject {
  Q_OBJECT

 private slots:
  void marksSumsPastTheBound_data() {
    QTest::addColumn<Writer>("writer");
    QTest::addColumn<QList<double>>("totals");
    QTest::addColumn<bool>("past");
    const QList<double> two = {60000000000.0, 60000000000.0};  // each fits, their sum does not
    const QList<double> one = {100000000000.0};                // beyond the bound alone
    const QList<double> fitting = {40000000000.0, 40000000000.0};
    for (const auto& [name, writer] :
         {std::pair{"triggers", Writer::Triggers}, std::pair{"bulk write", Writer::BulkWrite},
          std::pair{"remake", Writer::Remake}}) {
      QTest::addRow("%s, two large lines", name) << writer << two << true;
      QTest::addRow("%s, one line past the bound", name) << writer << one << true;
      QTest::addRow("%s, large lines that fit", name) << writer << fitting << false;
    }
  }
  void marksSumsPastTheBound() {
    QFETCH(Writer, writer);
    QFETCH(QList<double>, totals);
    QFETCH(bool, past);
    fixture::AnalysisDatabase db;
    auto& c = db.conn();
    write(c, writer, totals);
    QCOMPARE(goodssums::Overflowed(c), past);
    if (!past) QCOMPARE(goodssums::Differences(c), 0);
    // The mark stays until the sums are made anew from lines that fit.
    c.execute(QStringLiteral("DELETE FROM ypck"));
    QCOMPARE(goodssums::Overflowed(c), past);
    goodssums::Rebuild(c);
    paidsums::Rebuild(c);
    QVERIFY(!goodssums::Overflowed(c));
  }

  // Sums an earlier release let pass the bound (its triggers kept no mark) are found when
  // the start makes the triggers anew, and made anew from the lines, which fit: no mark
  // is left behind to refuse the views.
  void aRenewalRemakesSumsAlreadyPastTheBound() {
    fixture::AnalysisDatabase db;
    auto& c = db.conn();
    write(c, Writer::Triggers, {5.0});
    for (const QString& name : c.textColumn(QStringLiteral(
             "SELECT name FROM sqlite_master WHERE type='trigger' AND name GLOB '*_overflow_*'")))
      c.executeNative(QStringLiteral("DROP TRIGGER ") + name);
    c.executeNative(QStringLiteral("UPDATE sum_total SET a=a+9223372036854775807 WHERE kind=2"));
    QVERIFY(!goodssums::Overflowed(c));
    QVERIFY(goodssums::Ensure(c));  // renewed, and remade
    QVERIFY(!goodssums::Overflowed(c));
    QCOMPARE(goodssums::Differences(c), 0);
  }

  // A mark a line past the bound left (written by an earlier release, which let such a
  // number through) stays after the line is deleted only until the next start: it makes
  // the sums anew from the lines, which fit. Lines that themselves pass the bound keep the
  // mark, and later starts do not make the sums anew again for it.
  void theStartClearsAMarkTheLinesNoLongerEarn() {
    fixture::AnalysisDatabase db;
    auto& c = db.conn();
    write(c, Writer::Triggers, {5.0});
    c.execute(QStringLiteral(
        "INSERT INTO ckdb (调出仓库, 调入仓库, 调拨日期, 调拨数量, 调拨单价, 商品大类, 商品名称, 商品规格, "
        "商品编码) VALUES ('总仓库', '分店', '2024-03-06', 99999999999, 1, '杯具', '茶杯', '', 'A1')"));
    QVERIFY(goodssums::Overflowed(c));
    c.execute(QStringLiteral("DELETE FROM ckdb"));
    QVERIFY(goodssums::Overflowed(c));  // until the sums are made anew
    QVERIFY(!goodssums::Current(c));    // which the next start does
    QVERIFY(goodssums::Ensure(c));
    QVERIFY(!goodssums::Overflowed(c));
    db::Query q(&c);
    warehousestock::Open(q, {});  // 各仓库库存 shows its figures again

    write(c, Writer::Triggers, {100000000000.0});
    QVERIFY(goodssums::Ensure(c));
    QVERIFY(goodssums::Overflowed(c));
    QVERIFY(!goodssums::Ensure(c));
    QVERIFY(goodssums::Overflowed(c));

    // Once that sale is gone, the next start clears the goods' and the paid amounts' marks.
    c.execute(QStringLiteral("DELETE FROM ypck WHERE 合计 > 10000000000"));
    QVERIFY(!goodssums::Current(c));
    QVERIFY(!paidsums::CountsAgree(c));
    QVERIFY(goodssums::Ensure(c));
    QVERIFY(paidsums::Ensure(c));
    QVERIFY(!goodssums::Overflowed(c));
  }

  // Past the bound each view that reads the sums shows its statement's figures over the
  // lines; the paid sums leave the final earnings to the lines.
  void viewsReadTheLinesPastTheBound() {
    fixture::AnalysisDatabase db;
    auto& c = db.conn();
    write(c, Writer::Triggers, {60000000000.0, 60000000000.0, 0.125});
    QVERIFY(goodssums::Overflowed(c));

    const stockprofit::Filters stock;
    QCOMPARE(
        opened(c, stockprofit::Form::Fast, [&](db::Query& q, auto f) { stockprofit::Open(q, stock, f); }),
        opened(c, stockprofit::Form::Reference,
               [&](db::Query& q, auto f) { stockprofit::Open(q, stock, f); }));
    for (auto view : {profitviews::View::Customer, profitviews::View::Staff}) {
      profitviews::Filters parties;
      parties.allParties = true;
      const auto open = [&](db::Query& q, auto f) { profitviews::OpenMaster(q, view, parties, f); };
      const QStringList fast = opened(c, profitviews::Form::Fast, open);
      QCOMPARE(fast, opened(c, profitviews::Form::Lines, open));
      QVERIFY(fast.join(QString()).contains(QStringLiteral("|120000000000.1")));
    }
    const commission::Filters rates;
    const auto open = [&](db::Query& q, auto f) { commission::Open(q, rates, f); };
    QCOMPARE(opened(c, commission::Form::Fast, open), opened(c, commission::Form::Lines, open));
    QVERIFY(!paidsums::PaidBySign(c, goodssums::Sales, {},
                                  analysis::WarehouseFilter(QStringLiteral("所有仓库"))));
    // Views without a statement over the lines show no figure rather than a wrong one.
    db::Query q(&c);
    QVERIFY_THROWS_EXCEPTION(db::Error, warehousestock::Open(q, {}));
    QVERIFY_THROWS_EXCEPTION(
        db::Error, productsums::SoldInPeriod(c, {}, analysis::WarehouseFilter(QStringLiteral("所有仓库"))));
  }
};

QTEST_MAIN(TestSumsOverflow)
#include "test_sums_overflow.moc"
