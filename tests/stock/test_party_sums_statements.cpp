// 客户利润, 员工销售业绩 and 员工提成 over all time read the party sums, in all warehouses
// or one; their figures equal those summed from the sales lines, for every filter the
// sums serve, and the filters they cannot serve read the lines.

#include <QTest>
#include <cmath>
#include <cstring>

#include "analysis_fixture.h"
#include "stock/commission.h"
#include "stock/customer_profit.h"
#include "stock/goods_sums.h"

using namespace fixture;

namespace {

// Returns on both sides, NULL quantities and amounts, NULL and empty names, names and a
// code in two letter cases, lines without a key part, a NULL spec and an empty one (two
// products), a product bought only without amounts (no cost), one never bought (cost 0),
// several warehouses (one named in two letter cases, one NULL, lines moved between
// them), paid amounts.
void addShop(db::Connection& c) {
  buy(c, {.code = "abc", .quantity = 10, .total = 33.33333, .warehouse = "总仓库"});
  buy(c, {.code = "ABC", .quantity = -2, .total = -6.5, .warehouse = "东仓"});
  buy(c, {.code = "B2", .quantity = 4, .total = 10, .warehouse = "东仓", .spec = "大号"});
  buy(c, {.code = "C3", .quantity = 3, .total = 7, .spec = QString()});
  buy(c, {.code = "C3", .quantity = 2, .total = 9, .spec = ""});  // another product, its spec empty
  buy(c, {.code = "N1", .quantity = 5, .total = 1});
  buy(c, {.code = "abc", .quantity = 4, .total = 20.2, .warehouse = "west"});
  buy(c, {.code = "B2", .quantity = 2, .total = 3.3, .warehouse = "WEST", .spec = "大号"});
  c.execute(QStringLiteral("update ypRk set 合计=NULL where 商品编码='N1'"));
  const Line sales[] = {
      {.code = "abc", .quantity = 3, .total = 15.7, .party = "Ann", .clerk = "张三"},
      {.code = "Abc", .quantity = -1, .total = -5.2, .warehouse = "东仓", .party = "Ann", .clerk = "李四"},
      {.code = "ABC", .quantity = 2.5, .total = 11, .party = "ann", .clerk = "张三"},
      {.code = "B2", .quantity = 1.5, .total = 4.5, .warehouse = "东仓", .spec = "大号", .party = "Bob"},
      {.code = "B2", .quantity = 7, .total = 21.1, .spec = "大号", .clerk = "李四"},
      {.code = "C3", .quantity = 2, .total = 9.9, .spec = QString(), .party = "Ann", .clerk = "王五"},
      {.code = "C3", .quantity = 1, .total = 4.4, .spec = "", .party = "Ann", .clerk = "王五"},
      {.code = "N1", .quantity = 1, .total = 2, .party = "Bob", .clerk = "王五"},
      {.code = "Z9", .quantity = 4, .total = 8.8, .warehouse = "", .party = "", .clerk = ""},
      {.code = QString(), .quantity = 1, .total = 3, .party = "Ann", .clerk = "张三"},
      {.code = "abc", .quantity = 1, .total = 6, .party = "Bob", .clerk = "张三", .productClass = QString()},
      {.code = "abc", .quantity = 5, .total = 17, .party = "Bob", .clerk = "李四"},
      {.code = "abc", .quantity = 6, .total = 19, .party = "Ann", .clerk = "李四"},
      {.code = "abc", .quantity = 2, .total = 12.4, .warehouse = "West", .party = "ann", .clerk = "张三"},
      {.code = "B2",
       .quantity = 1,
       .total = 4,
       .warehouse = QString(),
       .spec = "大号",
       .party = "Bob",
       .clerk = "李四"},
  };
  for (const Line& l : sales) sell(c, l);
  c.execute(QStringLiteral("update ypck set 出库数量=NULL where 合计=17"));
  c.execute(QStringLiteral("update ypck set 合计=NULL where 合计=19"));
  c.execute(QStringLiteral("update ypck set 已付金额=round(合计*0.6,2) where 合计>5"));
  // Moved after they were summed: into the warehouse in another letter case, and out of it.
  c.execute(QStringLiteral("update ypck set 仓库='WEST' where 合计=21.1"));
  c.execute(QStringLiteral("update ypck set 仓库='东仓' where 合计=12.4"));
  c.execute(QStringLiteral("update ypck set 仓库='West' where 合计=12.4"));
  c.execute(QStringLiteral("update ypck set 仓库='东仓' where 合计=2 and 商品编码='N1'"));
  c.execute(QStringLiteral("insert into KhGHS (Peocode, PeoTel, Peotype) values ('Ann', '123', '1')"));
  c.execute(QStringLiteral("insert into userinfo (userId, userPass, userName) values ('zs', '', '张三')"));
  c.execute(QStringLiteral(
      "insert into hkjl (HKRQ, HKJE, HDLX, JSR) values ('2024-03-20', 50, '客户还款', '赵六')"));
}

// Cell by cell: texts equal, numbers to 1e-9 (the sums add per product what the lines
// add per line).
void compareResults(db::Query& lines, db::Query& sums) {
  QCOMPARE(sums.fieldNames(), lines.fieldNames());
  QCOMPARE(sums.recordCount(), lines.recordCount());
  for (int r = 0; r < lines.recordCount(); ++r)
    for (int col = 0; col < lines.fieldCount(); ++col) {
      const QVariant x = lines.value(r, col), y = sums.value(r, col);
      const QString where = QStringLiteral("row %1 %2: lines %3, sums %4")
                                .arg(r)
                                .arg(lines.fieldNames()[col], x.toString(), y.toString());
      QVERIFY2(x.isNull() == y.isNull(), qPrintable(where));
      if (x.typeId() == QMetaType::Double || y.typeId() == QMetaType::Double)
        QVERIFY2(std::abs(x.toDouble() - y.toDouble()) <= 1e-9 * std::max(1.0, std::abs(x.toDouble())),
                 qPrintable(where));
      else
        QVERIFY2(x.toString() == y.toString(), qPrintable(where));
    }
}

// The same values and types, bit for bit: the totals added up outside SQL against the
// same sums grouped by SQL.
void compareExactly(db::Query& grouped, db::Query& totals) {
  QCOMPARE(totals.fieldNames(), grouped.fieldNames());
  QCOMPARE(totals.recordCount(), grouped.recordCount());
  for (int r = 0; r < grouped.recordCount(); ++r)
    for (int col = 0; col < grouped.fieldCount(); ++col) {
      const QVariant x = grouped.value(r, col), y = totals.value(r, col);
      const QString where = QStringLiteral("row %1 %2: grouped %3, totals %4")
                                .arg(r)
                                .arg(grouped.fieldNames()[col], x.toString(), y.toString());
      QVERIFY2(x.isNull() == y.isNull() && x.typeId() == y.typeId(), qPrintable(where));
      if (x.typeId() == QMetaType::Double)
        QVERIFY2(std::memcmp(static_cast<const void*>(x.constData()), y.constData(), sizeof(double)) == 0,
                 qPrintable(where));
      else
        QVERIFY2(x == y, qPrintable(where));
    }
}

// The warehouse box: all, a named one, the same in other letter cases and with blanks,
// an empty text (the lines with an empty name, never those with none) and a name no line
// has.
const char* const kWarehouses[] = {"所有仓库", "东仓", "west", " WEST ", "", "北仓"};

struct MasterCase {
  const char* name;
  bool allParties;
  analysis::PartyText party;
  analysis::ProductText product;
  bool fromSums[2];  // customer view, employee view
};

// The customers' masters, from the sums and grouped, with the sale of 50 (Ann's, or
// `bytesOf`'s) stored under a name as bytes.
void customersBesideBytes(const char* bytesOf) {
  AnalysisDatabase d;
  auto& c = d.conn();
  goodssums::Ready(c);  // the triggers keep the bytes; a remake would store text
  buy(c, {.code = "abc", .quantity = 10, .total = 30});
  buy(c, {.code = "abc", .quantity = 10, .total = 40, .warehouse = "东仓"});
  sell(c, {.code = "abc", .quantity = 3, .total = 15, .party = "Ann"});
  sell(c, {.code = "abc", .quantity = 1, .total = 7, .party = "Bob"});
  sell(c, {.code = "abc", .quantity = 2, .total = 50, .party = QString::fromUtf8(bytesOf)});
  c.execute(QStringLiteral("update ypck set 出库数量=NULL, 客户=cast(客户 as blob) where 合计=50"));
  QCOMPARE(
      c.scalar(QStringLiteral("SELECT count(*) FROM sum_party WHERE typeof(party)='blob' AND odd")).toInt(),
      1);
  // Cell texts row by row, in one order: the bytes and the text show alike.
  const auto rows = [](db::Query& q) {
    QStringList out;
    for (int r = 0; r < q.recordCount(); ++r) {
      QStringList cells;
      for (int col = 0; col < q.fieldCount(); ++col) {
        const QVariant v = q.value(r, col);
        cells << (v.isNull()                        ? QStringLiteral("NULL")
                  : v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 15)
                                                    : v.toString());
      }
      out << cells.join(u'|');
    }
    out.sort();
    return out;
  };
  for (const char* warehouse : {"所有仓库", "总仓库"}) {
    profitviews::Filters f;
    f.period = allTime();
    f.warehouse = QString::fromUtf8(warehouse);
    f.allParties = true;
    db::Query sums(&c), grouped(&c);
    profitviews::OpenMaster(sums, profitviews::View::Customer, f);
    profitviews::OpenMaster(grouped, profitviews::View::Customer, f, profitviews::Form::GroupedSums);
    QCOMPARE(grouped.recordCount(), 3);
    QCOMPARE(rows(sums), rows(grouped));
  }
}

}  // namespace

class TestPartySumsStatements : public QObject {
  Q_OBJECT

 private slots:
  void masterEqualsTheLines() {
    AnalysisDatabase d;
    auto& c = d.conn();
    addShop(c);
    const MasterCase cases[] = {
        {"all parties", true, {}, {}, {true, true}},
        {"all parties, boxes ignored", true, {"an", "张"}, {}, {true, true}},
        {"no texts", false, {}, {}, {true, true}},
        {"customer text", false, {"an", ""}, {}, {true, false}},
        {"clerk text", false, {"", "李"}, {}, {false, true}},
        {"both texts", false, {"b", "李"}, {}, {false, false}},
        {"a text of wildcards matches empty names", false, {"%", ""}, {}, {false, false}},
        {"class and code", false, {}, {"杯", "", "", "AB"}, {true, true}},
        {"spec typed", false, {}, {"", "", "大", ""}, {true, true}},
        {"code of no product", false, {}, {"", "", "", "QQ"}, {true, true}},
    };
    for (const char* warehouse : kWarehouses)
      for (const MasterCase& k : cases)
        for (auto view : {profitviews::View::Customer, profitviews::View::Staff}) {
          profitviews::Filters f;
          f.period = allTime();
          f.warehouse = QString::fromUtf8(warehouse);
          f.allParties = k.allParties;
          f.party = k.party;
          f.product = k.product;
          const bool expected = k.fromSums[view == profitviews::View::Customer ? 0 : 1];
          QVERIFY2(profitviews::MasterFromSums(view, f) == expected, k.name);
          db::Query lines(&c), sums(&c), grouped(&c);
          profitviews::OpenMaster(lines, view, f, profitviews::Form::Lines);
          profitviews::OpenMaster(sums, view, f);
          profitviews::OpenMaster(grouped, view, f, profitviews::Form::GroupedSums);
          compareResults(lines, sums);
          compareExactly(grouped, sums);
          if (k.allParties) QCOMPARE(lines.recordCount() > 0, f.warehouse != QStringLiteral("北仓"));
          if (QTest::currentTestFailed()) {
            qWarning("case %s, warehouse '%s', view %d", k.name, warehouse, int(view));
            return;
          }
        }

    // The totals live in the connection's temp schema, never in the file.
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE name LIKE 'party_totals%'"))
                 .toInt(),
             0);
    QCOMPARE(
        c.scalar(QStringLiteral("SELECT count(*) FROM temp.sqlite_schema WHERE name LIKE 'party_totals%'"))
            .toInt(),
        2);

    // A month reads the lines.
    profitviews::Filters f;
    f.allParties = true;
    f.warehouse = QStringLiteral("东仓");
    f.period = month(2024, 3);
    QVERIFY(!profitviews::MasterFromSums(profitviews::View::Customer, f));
  }

  // After a master (from the sums over all time, from the lines in a period), a party's
  // lines take the costs the totals were taken with; the same costs as their own
  // statement computes, and computed anew once any row was written or for another period.
  void partyLinesAfterTheMaster() {
    AnalysisDatabase d;
    auto& c = d.conn();
    addShop(c);
    const auto ownCosts = [&](db::Query& q, profitviews::View view, const profitviews::Filters& f,
                              const QString& party) {
      const analysis::SqlFragment s = profitviews::PartyDetailStatement(view, f, party);
      q.open(s.text, s.params);
    };
    for (const analysis::Period& period : {analysis::Period{}, month(2024, 3)})
      for (const char* warehouse : kWarehouses)
        for (const analysis::ProductText& product :
             {analysis::ProductText{}, analysis::ProductText{"杯", "", "", "AB"}})
          for (auto view : {profitviews::View::Customer, profitviews::View::Staff}) {
            profitviews::Filters f;
            f.period = period;
            f.allParties = true;
            f.warehouse = QString::fromUtf8(warehouse);
            f.product = product;
            db::Query master(&c);
            profitviews::OpenMaster(master, view, f);
            for (int r = 0; r < master.recordCount(); ++r) {
              const QString party = master.value(r, 0).toString();
              db::Query lines(&c), own(&c);
              profitviews::OpenPartyDetail(lines, view, f, party);
              ownCosts(own, view, f, party);
              QVERIFY(lines.recordCount() > 0);
              compareExactly(own, lines);
              if (QTest::currentTestFailed()) {
                qWarning("period %d, warehouse '%s', view %d, party %s", int(period.kind), warehouse,
                         int(view), qPrintable(party));
                return;
              }
            }
          }

    // A purchase written after the master changes the cost of abc.
    profitviews::Filters f;
    f.allParties = true;
    db::Query master(&c), before(&c), after(&c), own(&c);
    profitviews::OpenMaster(master, profitviews::View::Customer, f);
    profitviews::OpenPartyDetail(before, profitviews::View::Customer, f, QStringLiteral("Ann"));
    buy(c, {.code = "abc", .quantity = 1, .total = 500});
    profitviews::OpenPartyDetail(after, profitviews::View::Customer, f, QStringLiteral("Ann"));
    ownCosts(own, profitviews::View::Customer, f, QStringLiteral("Ann"));
    compareExactly(own, after);
    const int cost = after.fieldNames().indexOf(QStringLiteral("销售成本"));
    bool changed = false;
    for (int r = 0; r < after.recordCount(); ++r)
      changed = changed || before.value(r, cost) != after.value(r, cost);
    QVERIFY(changed);
    // The lines of another period than the master's take costs of their own (abc bought
    // dearer in January costs more over all time than in March).
    {
      buy(c, {.code = "abc", .quantity = 5, .total = 400, .date = "2024-01-05"});
      profitviews::Filters inMarch;
      inMarch.allParties = true;
      inMarch.period = month(2024, 3);
      db::Query master(&c), lines(&c), own(&c);
      profitviews::OpenMaster(master, profitviews::View::Staff, inMarch);
      profitviews::Filters always = inMarch;
      always.period = {};
      profitviews::OpenPartyDetail(lines, profitviews::View::Staff, always, QStringLiteral("张三"));
      ownCosts(own, profitviews::View::Staff, always, QStringLiteral("张三"));
      QVERIFY(lines.recordCount() > 0);
      compareExactly(own, lines);
    }
  }

  // A master opened again after sales were written, changed, moved to another warehouse
  // and deleted shows them: the parties read at the first opening are not read from what
  // was kept of them then.
  void masterAfterSalesWereWritten() {
    AnalysisDatabase d;
    auto& c = d.conn();
    addShop(c);
    const char* const changes[] = {
        "insert into ypck (商品大类, 商品名称, 商品规格, 商品编码, 出库数量, 合计, 客户, 出库人) "
        "values ('杯具', '茶杯', '', 'abc', 2, 30, 'Ann', '张三')",
        "update ypck set 出库数量=9 where 合计=4.5",
        "update ypck set 客户='ann', 出库人='王五' where 合计=15.7",
        "delete from ypck where 客户='Bob' and 合计=6",
        "update ypck set 仓库='东仓' where 合计=17",
        "update ypck set 仓库='west' where 合计=4.5",
    };
    const char* const warehouses[] = {"所有仓库", "东仓", "WEST"};
    const auto filters = [](const char* warehouse) {
      profitviews::Filters f;
      f.allParties = true;
      f.warehouse = QString::fromUtf8(warehouse);
      return f;
    };
    for (const char* change : changes) {
      // Read once before the change, so that every party has been read.
      for (const char* warehouse : warehouses)
        for (auto view : {profitviews::View::Customer, profitviews::View::Staff}) {
          db::Query before(&c);
          profitviews::OpenMaster(before, view, filters(warehouse));
        }
      c.execute(QString::fromUtf8(change));
      for (const char* warehouse : warehouses)
        for (auto view : {profitviews::View::Customer, profitviews::View::Staff}) {
          db::Query sums(&c), grouped(&c);
          profitviews::OpenMaster(sums, view, filters(warehouse));
          profitviews::OpenMaster(grouped, view, filters(warehouse), profitviews::Form::GroupedSums);
          compareExactly(grouped, sums);
          if (QTest::currentTestFailed()) {
            qWarning("after %s, warehouse %s, view %d", change, warehouse, int(view));
            return;
          }
        }
    }
  }

  // A customer is one whatever the letter case of the name, and a NULL name joins the
  // empty one, as the lines group them.
  void partiesAsTheLinesGroupThem() {
    AnalysisDatabase d;
    addShop(d.conn());
    profitviews::Filters f;
    f.allParties = true;
    db::Query q(&d.conn());
    profitviews::OpenMaster(q, profitviews::View::Customer, f);
    QStringList parties;
    for (int r = 0; r < q.recordCount(); ++r) parties << q.value(r, 0).toString();
    parties.sort();
    // "Ann" and "ann" are one customer, under the partner register's spelling.
    QCOMPARE(parties, (QStringList{"", "Ann", "Bob"}));
  }

  // A name stored as bytes (a file edited by another program) is a party of its own
  // beside the same name stored as text; the rows of its lines without a quantity give
  // its own figures, never those of the text's rows. Bob's bytes follow his text in key
  // order (text before bytes), so the two must not be added up as one party.
  void partyStoredAsBytes() {
    for (const char* bytesOf : {"Ann", "Bob"}) {
      customersBesideBytes(bytesOf);
      if (QTest::currentTestFailed()) {
        qWarning("bytes of %s", bytesOf);
        return;
      }
    }
  }
  void commissionEqualsTheLines() {
    AnalysisDatabase d;
    auto& c = d.conn();
    addShop(c);
    for (const char* warehouse : kWarehouses)
      for (auto basis :
           {commission::Basis::SalesAmount, commission::Basis::PaidAmount, commission::Basis::Profit,
            commission::Basis::Quantity, commission::Basis::Repayments}) {
        commission::Filters f;
        f.period = allTime();
        f.warehouse = QString::fromUtf8(warehouse);
        f.basis = basis;
        f.rate = 0.05;
        QVERIFY(commission::Statement(f).text.contains(QStringLiteral("sum_party")));
        db::Query lines(&c), sums(&c);
        commission::Open(lines, f, commission::Form::Lines);
        commission::Open(sums, f);
        if (f.warehouse == QStringLiteral("所有仓库"))
          QCOMPARE(sums.recordCount(), 5);  // "", 张三, 李四, 王五 and 赵六 of the repayment
        compareResults(lines, sums);
        if (QTest::currentTestFailed()) {
          qWarning("warehouse '%s', basis %d", warehouse, int(basis));
          return;
        }
      }
    commission::Filters f;
    f.period = month(2024, 3);
    QVERIFY(!commission::Statement(f).text.contains(QStringLiteral("sum_party")));
  }
};

QTEST_GUILESS_MAIN(TestPartySumsStatements)
#include "test_party_sums_statements.moc"
