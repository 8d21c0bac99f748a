// The running sums of the goods lines: kept by the triggers through inserts, updates and
// deletes of every kind of line, equal to the sums taken anew, and repaired when a file's
// sums are missing or wrong.

#include <QTest>

#include "analysis_fixture.h"
#include "stock/goods_sums.h"

namespace {

using fixture::Line;
using fixture::Transfer;

// Returns, transfers, undated lines, a code in two letter cases, key parts and a
// warehouse left NULL, amounts that are no whole cents.
void fillMixedLines(db::Connection& c) {
  fixture::buy(c, {.code = "abc", .quantity = 10, .total = 33.33333});
  fixture::buy(
      c, {.code = "ABC", .quantity = -2, .total = -6.66667, .date = "2024-03-11"});   // return, other case
  fixture::buy(c, {.code = "abc", .quantity = 5, .total = 12.5, .date = QString()});  // undated
  fixture::buy(c, {.code = "B2", .quantity = 0.0001, .total = 0.00005, .warehouse = "东仓"});
  fixture::buy(c, {.code = "B2", .quantity = 3, .total = 9, .warehouse = QString()});
  fixture::buy(c, {.code = QString(), .quantity = 1, .total = 1});
  fixture::buy(c,
               {.code = "C3", .quantity = 4, .total = 8, .date = "2024-03-10 09:30:00", .spec = QString()});
  fixture::sell(c, {.code = "abc", .quantity = 3, .total = 15, .party = "张三"});
  fixture::sell(c, {.code = "Abc", .quantity = -1, .total = -5, .date = "2024-04-01"});  // sales return
  fixture::sell(c, {.code = "B2", .quantity = 1.5, .total = 4.5, .date = QString(), .warehouse = "东仓"});
  fixture::transfer(c, {.code = "abc", .quantity = 2});
  fixture::transfer(c, {.code = "ABC", .quantity = 1, .from = "东仓", .to = "总仓库", .date = QString()});
  fixture::transfer(c, {.code = "B2", .quantity = 1, .from = QString(), .to = "西仓"});
}

// Sales with customers and clerks: a NULL name, names in two letter cases, NULL
// quantities and amounts, paid amounts, a line without a code.
void fillPartyLines(db::Connection& c) {
  fixture::sell(c, {.code = "abc", .quantity = 2, .total = 10, .party = "Ann", .clerk = "张三"});
  fixture::sell(c, {.code = "ABC", .quantity = 1, .total = 6, .party = "ann", .clerk = "张三"});
  fixture::sell(c, {.code = "abc", .quantity = -1, .total = -5, .party = "Ann", .clerk = "李四"});  // return
  fixture::sell(c, {.code = "B2", .quantity = 4, .total = 8, .warehouse = "东仓"});  // no names
  fixture::sell(c, {.code = QString(), .quantity = 1, .total = 3, .party = "Ann", .clerk = "张三"});
  fixture::sell(c, {.code = "B2", .quantity = 5, .total = 1, .party = "Bob", .clerk = "李四"});
  fixture::sell(c, {.code = "B2", .quantity = 6, .total = 2, .party = "Bob", .clerk = "李四"});
  c.execute(QStringLiteral("update ypck set 已付金额=合计/2 where 客户 is not null"));
  c.execute(QStringLiteral("update ypck set 出库数量=NULL where 出库数量=5"));
  c.execute(QStringLiteral("update ypck set 合计=NULL where 出库数量=6"));
}

// The kept party sums of one row, as "n nq q na a nb qx ax f" ("" when there is none).
QString partyRow(db::Connection& c, int role, const QString& party, const QString& code) {
  return c
      .scalar(
          QStringLiteral("select n||' '||nq||' '||q||' '||na||' '||a||' '||nb||' '||qx||' '||ax||' '||f from "
                         "sum_party s join sum_product p on p.id=s.pid where role=? and party=? and "
                         "p.商品编码=?"),
          {role, party, code})
      .toString();
}

// The kept per-warehouse party sums of one row, as "n q a f" ("" when there is none).
QString placeRow(db::Connection& c, int role, const QString& warehouse, const QString& party,
                 const QString& code) {
  return c
      .scalar(QStringLiteral(
                  "select n||' '||q||' '||a||' '||f from sum_party_place s join sum_product p on "
                  "p.id=s.pid join sum_place w on w.id=s.wid where role=? and w.name=? and party=? and "
                  "p.商品编码=?"),
              {role, warehouse, party, code})
      .toString();
}

qint64 kept(db::Connection& c, const char* column, int kind) {
  return c
      .scalar(
          QStringLiteral("select coalesce(sum(%1),0) from sum_total where kind=?").arg(QLatin1String(column)),
          {kind})
      .toLongLong();
}

}  // namespace

class TestGoodsSums : public QObject {
  Q_OBJECT

 private slots:
  void keptByEveryWriteAndEqualToTheSumsTakenAnew() {
    fixture::AnalysisDatabase db;
    auto& c = db.conn();
    goodssums::Install(c);
    QVERIFY(goodssums::Installed(c));
    fillMixedLines(c);
    QCOMPARE(goodssums::Differences(c), 0);
    QVERIFY(goodssums::CountsAgree(c));

    // The two letter cases of the code are one product; the undated line counts in the
    // totals and is kept under the day 0.
    QCOMPARE(c.scalar(QStringLiteral("select count(*) from sum_product where 商品编码='abc'")).toInt(), 1);
    QCOMPARE(kept(c, "n", goodssums::Purchases), 7);
    QCOMPARE(kept(c, "q", goodssums::Purchases), 2100010000);  // 10 - 2 + 5 + 0.0001 + 3 + 1 + 4
    QCOMPARE(kept(c, "a", goodssums::Purchases),
             5716671000);                              // 33.33333 - 6.66667 + 12.5 + 0.00005 + 9 + 1 + 8
    QCOMPARE(kept(c, "np", goodssums::Purchases), 6);  // the return is not a positive line
    QCOMPARE(c.scalar(QStringLiteral("select count(*) from sum_day where day=0")).toInt(), 4);
    QCOMPARE(kept(c, "n", goodssums::TransfersIn), 3);
    QCOMPARE(kept(c, "n", goodssums::TransfersOut), 3);

    // Updates move a line between products, warehouses and dates; deletes take it off.
    c.execute(QStringLiteral("update ypRk set 商品编码='C3', 入库数量=7, 合计=NULL where 合计=12.5"));
    c.execute(QStringLiteral("update ypck set 仓库='东仓', 出库日期=NULL where 客户='张三'"));
    c.execute(QStringLiteral("update ckdb set 调入仓库='北仓', 调拨数量=NULL where 调拨数量=2"));
    c.execute(QStringLiteral("update ypRk set 备注='只改备注' where 商品编码='B2'"));
    QCOMPARE(goodssums::Differences(c), 0);
    c.execute(QStringLiteral("delete from ypRk where 入库数量<0"));
    c.execute(QStringLiteral("delete from ckdb where 商品编码='B2'"));
    QCOMPARE(goodssums::Differences(c), 0);
    QCOMPARE(kept(c, "n", goodssums::TransfersIn), 2);
    c.execute(QStringLiteral("delete from ypck"));
    QCOMPARE(goodssums::Differences(c), 0);
    QCOMPARE(c.scalar(QStringLiteral("select count(*) from sum_total where kind=2")).toInt(), 0);
    QCOMPARE(c.scalar(QStringLiteral("select count(*) from sum_day where kind=2")).toInt(), 0);

    // A rebuild gives the same sums.
    goodssums::Rebuild(c);
    QCOMPARE(goodssums::Differences(c), 0);
    QVERIFY(goodssums::Installed(c));
  }

  // Per customer and per clerk: names compared with letter case, a NULL name as '', the
  // counts that tell NULL sums from 0, and every change of a name, a figure or the paid
  // amount followed.
  void partySumsFollowEveryChange() {
    fixture::AnalysisDatabase db;
    auto& c = db.conn();
    goodssums::Install(c);
    fillPartyLines(c);
    QCOMPARE(goodssums::Differences(c), 0);
    QVERIFY(goodssums::CountsAgree(c));
    // n nq q na a nb qx ax f
    QCOMPARE(partyRow(c, goodssums::Customer, "Ann", "abc"),
             QStringLiteral("2 2 100000000 2 500000000 2 0 0 0"));
    QCOMPARE(partyRow(c, goodssums::Customer, "ann", "abc"),
             QStringLiteral("1 1 100000000 1 600000000 1 0 0 0"));
    QCOMPARE(partyRow(c, goodssums::Customer, "", "B2"), QStringLiteral("1 1 400000000 1 800000000 1 0 0 0"));
    // Bob: one line without a quantity, one without an amount.
    QCOMPARE(partyRow(c, goodssums::Customer, "Bob", "B2"),
             QStringLiteral("2 1 600000000 1 100000000 0 600000000 100000000 0"));
    QCOMPARE(partyRow(c, goodssums::Clerk, "张三", "abc"),
             QStringLiteral("2 2 300000000 2 1600000000 2 0 0 800000000"));
    QCOMPARE(partyRow(c, goodssums::Clerk, "李四", "B2"),
             QStringLiteral("2 1 600000000 1 100000000 0 600000000 100000000 150000000"));

    const char* changes[] = {
        "update ypck set 客户='Carl' where 合计=6",  // 'ann'; the column itself ignores case
        "update ypck set 出库人=NULL where 出库人='李四' and 商品编码='abc'",
        "update ypck set 已付金额=7.5 where 客户='Ann' and 出库数量=2",
        "update ypck set 出库数量=NULL, 合计=9 where 客户='Ann' and 出库数量=2",
        "update ypck set 商品编码='ABC' where 商品编码=''",  // the line written without a code
        "update ypck set 客户=NULL, 出库人='王五' where 客户='Bob' and 合计 is null",
        "delete from ypck where 客户='Carl'",
    };
    for (const char* sql : changes) {
      c.execute(QString::fromUtf8(sql));
      QVERIFY2(goodssums::Differences(c) == 0, sql);
    }
    QCOMPARE(partyRow(c, goodssums::Customer, "ann", "abc"), QString());
    // Per warehouse: a line moved to another warehouse, and to one named in another
    // letter case, leaves the first and joins the other's row.
    fixture::sell(c, {.code = "abc", .quantity = 2, .total = 4, .warehouse = "West", .party = "Ann"});
    QCOMPARE(placeRow(c, goodssums::Customer, "West", "Ann", "abc"),
             QStringLiteral("1 200000000 400000000 0"));
    const char* moves[] = {
        "update ypck set 仓库='东仓' where 合计=4",
        "update ypck set 仓库='WEST' where 合计=4",
        "update ypck set 仓库=NULL where 合计=9",
    };
    for (const char* sql : moves) {
      c.execute(QString::fromUtf8(sql));
      QVERIFY2(goodssums::Differences(c) == 0, sql);
    }
    QCOMPARE(placeRow(c, goodssums::Customer, "东仓", "Ann", "abc"), QString());
    fixture::sell(c, {.code = "abc", .quantity = 1, .total = 1, .warehouse = "west", .party = "Ann"});
    QCOMPARE(placeRow(c, goodssums::Customer, "West", "Ann", "abc"),
             QStringLiteral("2 300000000 500000000 0"));
    QCOMPARE(goodssums::Differences(c), 0);
    QVERIFY(goodssums::CountsAgree(c));
    QCOMPARE(partyRow(c, goodssums::Clerk, "张三", "abc"),
             QStringLiteral("2 1 100000000 2 1200000000 1 0 900000000 900000000"));
    c.execute(QStringLiteral("delete from ypck"));
    QCOMPARE(c.scalar(QStringLiteral("select count(*) from sum_party")).toInt(), 0);
    QCOMPARE(c.scalar(QStringLiteral("select count(*) from sum_party_place")).toInt(), 0);
  }

  // A file whose sums were lost, whose triggers were dropped or whose sums were edited
  // is found out and repaired.
  void wrongOrMissingSumsAreRepaired() {
    fixture::AnalysisDatabase db;
    auto& c = db.conn();
    fillMixedLines(c);  // written before the sums exist: an older file
    QVERIFY(!goodssums::Installed(c));
    int lastStep = 0, steps = 0;
    QVERIFY(goodssums::Ensure(c, [&](int done, int all) {
      lastStep = done;
      steps = all;
    }));
    QVERIFY(steps > 0);
    QCOMPARE(lastStep, steps);
    QCOMPARE(goodssums::Differences(c), 0);
    QVERIFY(!goodssums::Ensure(c));  // nothing to do now

    c.executeNative(QStringLiteral("drop trigger sum_ypck_insert"));
    fixture::sell(c, {.code = "abc", .quantity = 1, .total = 2});
    QVERIFY(goodssums::Differences(c) > 0);
    QVERIFY(goodssums::Ensure(c));
    QCOMPARE(goodssums::Differences(c), 0);

    c.executeNative(
        QStringLiteral("update sum_day set q=q+1 where (kind, day, pid, wid) in (select kind, day, "
                       "pid, wid from sum_day where kind=1 limit 1)"));
    QVERIFY(goodssums::Differences(c) > 0);
    goodssums::Rebuild(c);
    QCOMPARE(goodssums::Differences(c), 0);

    c.executeNative(QStringLiteral("delete from sum_total where kind=3"));
    QVERIFY(!goodssums::CountsAgree(c));
    QVERIFY(goodssums::Ensure(c));
    QCOMPARE(goodssums::Differences(c), 0);

    // The party sums: a dropped trigger, an edited figure, a file made before them.
    fillPartyLines(c);
    QCOMPARE(goodssums::Differences(c), 0);
    c.executeNative(QStringLiteral("drop trigger sum_ypck_party_insert"));
    QVERIFY(!goodssums::Installed(c));
    fixture::sell(c, {.code = "abc", .quantity = 1, .total = 2, .party = "Ann"});
    QVERIFY(goodssums::Differences(c) > 0);
    QVERIFY(!goodssums::CountsAgree(c));
    QVERIFY(goodssums::Ensure(c));
    QCOMPARE(goodssums::Differences(c), 0);
    c.executeNative(QStringLiteral("update sum_party set f=f+1 where role=2 and party='张三'"));
    QVERIFY(goodssums::Differences(c) > 0);
    goodssums::Rebuild(c);
    QCOMPARE(goodssums::Differences(c), 0);
    QCOMPARE(partyRow(c, goodssums::Customer, "Bob", "B2"),
             QStringLiteral("2 1 600000000 1 100000000 0 600000000 100000000 0"));
    c.executeNative(QStringLiteral("drop table sum_party"));
    QVERIFY(!goodssums::Current(c));
    QVERIFY(goodssums::Ensure(c));
    QCOMPARE(goodssums::Differences(c), 0);
    c.executeNative(QStringLiteral("delete from sum_party where role=1"));
    QVERIFY(!goodssums::CountsAgree(c));
    QVERIFY(goodssums::Ensure(c));

    // The per-warehouse party sums: a file made before them (sum_party without them), an
    // edited figure, lost rows.
    c.executeNative(QStringLiteral("drop table sum_party_place"));
    for (const char* op : {"insert", "delete", "update"})
      c.executeNative(QStringLiteral("drop trigger sum_ypck_party_place_%1").arg(QLatin1String(op)));
    fixture::sell(c, {.code = "B2", .quantity = 2, .total = 3, .warehouse = "东仓", .party = "Bob"});
    QVERIFY(!goodssums::Current(c));
    QVERIFY(goodssums::Ensure(c));
    QVERIFY(goodssums::Installed(c));
    QCOMPARE(goodssums::Differences(c), 0);
    QCOMPARE(placeRow(c, goodssums::Customer, "东仓", "Bob", "B2"),
             QStringLiteral("1 200000000 300000000 0"));
    c.executeNative(QStringLiteral("update sum_party_place set a=a+1 where role=1 and party='Bob'"));
    QVERIFY(goodssums::Differences(c) > 0);
    goodssums::Rebuild(c);
    QCOMPARE(goodssums::Differences(c), 0);
    c.executeNative(QStringLiteral("delete from sum_party_place where role=2"));
    QVERIFY(!goodssums::CountsAgree(c));
  }

  // Texts another program left in the number columns are summed by a rebuild as the
  // triggers sum them: a text compares above every number, whatever number it starts with.
  void textsInNumberColumnsAreRebuiltAsTheTriggersSumThem() {
    fixture::AnalysisDatabase db;
    auto& c = db.conn();
    goodssums::Install(c);
    for (const char* text : {"-1.5x", "2.5x", "abc"}) {
      fixture::buy(c, {.code = "A1", .quantity = 2, .total = 4});
      fixture::sell(c, {.code = "A1", .quantity = 1, .total = 2, .party = "Ann", .clerk = "张三"});
      const QString t = QString::fromUtf8(text);
      c.execute(QStringLiteral("update ypRk set 入库数量=?, 合计=? where 合计=4"), {t, t});
      c.execute(QStringLiteral("update ypck set 出库数量=?, 合计=?, 已付金额=? where 合计=2"), {t, t, t});
    }
    QCOMPARE(goodssums::Differences(c), 0);
    goodssums::Rebuild(c);
    QCOMPARE(goodssums::Differences(c), 0);
  }

  // Stored numbers count at 8 decimals, halves away from zero, the same in the triggers and
  // anew: every product of two 4-decimal numbers exactly.
  void unitsOfStoredNumbers() {
    fixture::AnalysisDatabase db;
    auto& c = db.conn();
    const struct {
      double value;
      qint64 units;
    } cases[] = {{0.000000005, 1},
                 {-0.000000005, -1},
                 {0.333333333, 33333333},
                 {-2.5, -250000000},
                 {1e9, 100000000000000000},
                 {0.5 * 0.0125, 625000},
                 {1.3333 * 3.3333, 444428889},
                 {0.0007 * 0.0007, 49}};
    for (const auto& k : cases)
      QCOMPARE(
          c.scalar(
               QStringLiteral("select %1 from (select ? as v)").arg(goodssums::Units(QStringLiteral("v"))),
               {k.value})
              .toLongLong(),
          k.units);
    QCOMPARE(c.scalar(QStringLiteral("select ") + goodssums::Units(QStringLiteral("NULL"))).toLongLong(), 0);
  }
};

QTEST_GUILESS_MAIN(TestGoodsSums)
#include "test_goods_sums.moc"
