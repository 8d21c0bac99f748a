// The party sums packed per party: a pack reads back as the rows it was made of, every
// change of a line drops the packs of the parties it touches (and no other), a wrong pack
// is found and made anew, and a file whose sums came before the packs gets them without
// its sums being made again (or, when it cannot be written, is read without them).

#include <QTest>
#include <limits>

#include "analysis_fixture.h"
#include "stock/customer_profit.h"
#include "stock/goods_sums.h"
#include "stock/party_packs.h"
#include "support/diskfault.h"

namespace {

using partypacks::Row;

void fillSales(db::Connection& c) {
  fixture::sell(c, {.code = "abc", .quantity = 2, .total = 10, .party = "Ann", .clerk = "张三"});
  fixture::sell(c, {.code = "B2", .quantity = -1, .total = -5, .party = "Ann", .clerk = "李四"});  // return
  fixture::sell(
      c, {.code = "B2", .quantity = 5, .total = 1, .warehouse = "东仓", .party = "Bob", .clerk = "李四"});
  fixture::sell(c, {.code = "C3", .quantity = 1, .total = 3, .party = "Cid", .clerk = "王五"});
  c.execute(QStringLiteral("update ypck set 出库数量=NULL where 合计=3"));  // an odd row
}

// "role:warehouse:party" of every kept pack ("*" for all warehouses), sorted.
QStringList keptPacks(db::Connection& c) {
  db::Query q(&c);
  q.open(QStringLiteral(
      "SELECT role || ':' || coalesce((SELECT name FROM sum_place WHERE id=wid), '*') || ':' || "
      "party FROM sum_party_pack ORDER BY 1"));
  QStringList out;
  for (q.first(); !q.eof(); q.next()) out << q.field(0).asString();
  return out;
}

QStringList allPacks() {
  return {"1:*:Ann",  "1:*:Bob",  "1:*:Cid",     "1:东仓:Bob",    "1:总仓库:Ann",  "1:总仓库:Cid", "2:*:张三",
          "2:*:李四", "2:*:王五", "2:东仓:李四", "2:总仓库:张三", "2:总仓库:李四", "2:总仓库:王五"};
}

// The warehouse numbers whose packs a role is read through: all warehouses and each.
QList<qint64> warehouses(db::Connection& c) {
  QList<qint64> out{partypacks::kAllWarehouses};
  db::Query q(&c);
  q.open(QStringLiteral("SELECT id FROM sum_place ORDER BY id"));
  for (q.first(); !q.eof(); q.next()) out << q.field(0).asInteger();
  return out;
}

// The rows one role's reading hands out in a warehouse, as "party pid q a odd".
QStringList readRows(db::Connection& c, int role, qint64 wid) {
  QStringList out;
  partypacks::ForEachRow(c, role, wid, [&](const partypacks::Party& p, const Row& r) {
    out << QStringLiteral("%1 %2 %3 %4 %5")
               .arg(QString::fromUtf8(p.bytes.data(), qsizetype(p.bytes.size())))
               .arg(r.pid)
               .arg(r.q)
               .arg(r.a)
               .arg(int(r.odd));
    return true;
  });
  return out;
}

QStringList rowsOfTable(db::Connection& c, int role, qint64 wid) {
  db::Query q(&c);
  if (wid == partypacks::kAllWarehouses)
    q.open(QStringLiteral(
               "SELECT party||' '||pid||' '||q||' '||a||' '||odd FROM sum_party WHERE role=? ORDER BY "
               "party, pid"),
           {role});
  else
    q.open(QStringLiteral(
               "SELECT party||' '||pid||' '||q||' '||a||' '||odd FROM sum_party_place WHERE role=? AND "
               "wid=? ORDER BY party, pid"),
           {role, wid});
  QStringList out;
  for (q.first(); !q.eof(); q.next()) out << q.field(0).asString();
  return out;
}

// Every role in every warehouse reads as its rows.
bool readsAsTheRows(db::Connection& c) {
  for (int role : {1, 2})
    for (qint64 wid : warehouses(c))
      if (readRows(c, role, wid) != rowsOfTable(c, role, wid)) return false;
  return true;
}

}  // namespace

class TestPartyPacks : public QObject {
  Q_OBJECT

 private slots:
  void packReadsBackAsItsRows() {
    constexpr qint64 kMax = std::numeric_limits<qint64>::max(), kMin = std::numeric_limits<qint64>::min();
    const std::vector<Row> cases[] = {
        {},
        {{1, 2000000, 10000000, false}},
        {{3, -1000000, -5000000, true}, {4, 0, 0, false}, {90000, 123456789, -1, true}},
        {{0, kMax, kMin, false}, {2147483647, kMin, kMax, true}},
        // Sums that end in zeros: kept in fewer bytes, read back whole.
        {{5, 1000000000000000000, -100000000000000, false},
         {6, 123456000000, 2500000000, true},
         {7, kMax / 10 * 10, kMin / 10 * 10, false}},
    };
    for (const auto& rows : cases) {
      std::vector<Row> back;
      QVERIFY(partypacks::Unpack(partypacks::Pack(rows), back));
      QVERIFY(back == rows);
    }
    // The product's step, a quantity of 2 and an amount of 1234.56: a byte each for the
    // first two, four for the amount.
    QCOMPARE(partypacks::Pack({{1, 200000000, 123456000000, false}}).size(), size_t(1 + 1 + 4));
    // Bytes cut inside a number, or a row cut short, are no pack.
    const std::string whole = partypacks::Pack(cases[2]);
    std::vector<Row> back;
    for (size_t cut : {whole.size() - 1, size_t(1)}) QVERIFY(!partypacks::Unpack(whole.substr(0, cut), back));
  }

  // The packs made when the parties are first read hand out the same rows as the table.
  // A change of a line's figures, product or parties drops the packs of its customer and
  // clerk, before and after the change, and no other; a change of anything else drops none.
  void everyChangeDropsThePacksItTouches() {
    fixture::AnalysisDatabase d;
    auto& c = d.conn();
    goodssums::Ready(c);
    fillSales(c);
    QVERIFY(keptPacks(c).isEmpty());
    QVERIFY(readsAsTheRows(c));
    QCOMPARE(keptPacks(c), allPacks());
    QVERIFY(readsAsTheRows(c));  // now from the packs

    const struct {
      const char* change;
      QStringList dropped;
    } cases[] = {
        {"insert into ypck (商品编码, 出库数量, 合计, 仓库, 客户, 出库人) values ('abc', 1, 4, '总仓库', "
         "'Ann', '张三')",
         {"1:*:Ann", "1:总仓库:Ann", "2:*:张三", "2:总仓库:张三"}},
        {"update ypck set 出库数量=7 where 合计=1", {"1:*:Bob", "1:东仓:Bob", "2:*:李四", "2:东仓:李四"}},
        {"update ypck set 客户='Cid' where 合计=1",
         {"1:*:Bob", "1:东仓:Bob", "1:*:Cid", "2:*:李四", "2:东仓:李四"}},
        {"update ypck set 出库人='王五' where 合计=-5",
         {"1:*:Ann", "1:总仓库:Ann", "2:*:李四", "2:总仓库:李四", "2:*:王五", "2:总仓库:王五"}},
        {"update ypck set 商品编码='B2' where 合计=10",
         {"1:*:Ann", "1:总仓库:Ann", "2:*:张三", "2:总仓库:张三"}},
        {"update ypck set 仓库='东仓' where 合计=10",
         {"1:*:Ann", "1:总仓库:Ann", "2:*:张三", "2:总仓库:张三"}},
        {"update ypck set 备注='x'", {}},
        {"delete from ypck where 合计=3", {"1:*:Cid", "1:总仓库:Cid", "2:*:王五", "2:总仓库:王五"}},
    };
    for (const auto& k : cases) {
      partypacks::PackAll(c);
      const QStringList before = keptPacks(c);
      c.execute(QString::fromUtf8(k.change));
      QStringList expected = before;
      for (const QString& p : k.dropped) expected.removeAll(p);
      QVERIFY2(keptPacks(c) == expected, k.change);
      QVERIFY2(goodssums::Differences(c) == 0, k.change);
      QVERIFY2(readsAsTheRows(c), k.change);
    }
  }

  void aWrongPackIsFoundAndMadeAnew() {
    fixture::AnalysisDatabase d;
    auto& c = d.conn();
    goodssums::Ready(c);
    fillSales(c);
    partypacks::PackAll(c);
    QCOMPARE(goodssums::Differences(c), 0);
    for (const char* edit :
         {"update sum_party_pack set rows=(select rows from sum_party_pack where party='Ann' and "
          "wid=0) where party='Bob' and wid=0",
          "update sum_party_pack set rows=x'ff' where party='Ann' and wid>0",
          "insert into sum_party_pack values (1, 0, 'Nobody', x'')",
          "insert into sum_party_pack select role, 99, party, rows from sum_party_pack where wid=0"}) {
      c.executeNative(QString::fromUtf8(edit));
      QVERIFY2(goodssums::Differences(c) > 0, edit);
      goodssums::Rebuild(c);
      QVERIFY2(goodssums::Differences(c) == 0, edit);
      QCOMPARE(keptPacks(c), allPacks());
    }
    // A program that makes the sums without knowing the packs numbers the products and
    // warehouses anew: the packs, which hold the old numbers, go.
    for (const char* numbering : {"delete from sum_product", "delete from sum_place"}) {
      QVERIFY(!keptPacks(c).isEmpty());
      c.executeNative(QString::fromUtf8(numbering));
      QVERIFY2(keptPacks(c).isEmpty(), numbering);
      goodssums::Rebuild(c);
    }
  }

  // A file whose sums were made before the packs, or whose pack triggers were lost.
  void packsAddedWithoutMakingTheSumsAnew() {
    fixture::AnalysisDatabase d;
    auto& c = d.conn();
    goodssums::Ready(c);
    fillSales(c);
    partypacks::PackAll(c);
    // A marker the sums' remake would clear.
    c.executeNative(QStringLiteral(
        "update sum_total set q=q+1 where kind=2 and pid=(select min(pid) from sum_total where kind=2)"));
    const qint64 marked = goodssums::Differences(c);
    QVERIFY(marked > 0);

    for (bool dropTable : {true, false}) {
      if (dropTable) c.executeNative(QStringLiteral("drop table sum_party_pack"));
      for (const char* op : {"insert", "delete", "update"})
        c.executeNative(QStringLiteral("drop trigger sum_ypck_pack_%1").arg(QLatin1String(op)));
      // Meanwhile a line is written that no pack trigger sees.
      fixture::sell(c, {.code = "abc", .quantity = 1, .total = 9, .party = "Bob", .clerk = "张三"});
      QVERIFY(!goodssums::Installed(c));
      QVERIFY(!goodssums::Ensure(c));  // not made anew
      QVERIFY(goodssums::Installed(c));
      QVERIFY(keptPacks(c).isEmpty());  // none kept that could be stale
      QCOMPARE(goodssums::Differences(c), marked);
      QVERIFY(readsAsTheRows(c));
      QStringList expected = allPacks() << QStringLiteral("1:总仓库:Bob");  // the line written meanwhile
      expected.sort();
      QCOMPARE(keptPacks(c), expected);
    }
  }

  // A file whose sums came before the packs (or whose pack triggers were lost), opened
  // where it cannot be written (a folder without write access, a damaged file): the sums
  // are read as they are, and packs kept without their triggers are not read.
  void sumsWithoutPacksReadFromAFileRefusingWrites() {
    for (bool dropTable : {true, false}) {
      fixture::AnalysisDatabase d;
      auto& c = d.conn();
      goodssums::Ready(c);
      fillSales(c);
      partypacks::PackAll(c);
      if (dropTable) c.executeNative(QStringLiteral("drop table sum_party_pack"));
      for (const char* op : {"insert", "delete", "update"})
        c.executeNative(QStringLiteral("drop trigger sum_ypck_pack_%1").arg(QLatin1String(op)));
      fixture::sell(c, {.code = "abc", .quantity = 1, .total = 9, .party = "Bob", .clerk = "张三"});
      // The file refuses every write, as on a disk that cannot write; scratch tables of
      // the connection are still made.
      const DiskFault failing(DiskFault::Kind::Failing, c.databasePath());
      QVERIFY(!goodssums::Ensure(c));
      for (const char* warehouse : {"所有仓库", "总仓库"})
        for (auto view : {profitviews::View::Customer, profitviews::View::Staff}) {
          profitviews::Filters f;
          f.allParties = true;
          f.warehouse = QString::fromUtf8(warehouse);
          db::Query sums(&c), grouped(&c);
          profitviews::OpenMaster(sums, view, f);
          profitviews::OpenMaster(grouped, view, f, profitviews::Form::GroupedSums);
          QCOMPARE(sums.recordCount(), grouped.recordCount());
          for (int r = 0; r < grouped.recordCount(); ++r)
            for (int col = 0; col < grouped.fieldCount(); ++col)
              QVERIFY2(sums.value(r, col) == grouped.value(r, col),
                       dropTable ? "no pack table" : "packs kept");
        }
    }
  }
};

QTEST_GUILESS_MAIN(TestPartyPacks)
#include "test_party_packs.moc"
