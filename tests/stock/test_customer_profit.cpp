// The customer-profit and employee-performance statements: sums per party with the cost
// from the unit-cost chain, the contact columns, the sales lines under each party, and
// the warehouse, party, product and period conditions.

#include <sqlite3.h>

#include <QTest>

#include "analysis_fixture.h"
#include "stock/customer_profit.h"
#include "stock/indexes.h"

using namespace fixture;
using profitviews::View;

namespace {

// March 2024 in 总仓库 unless said otherwise:
//   A1  bought 10 for 100 on 03-01: cost 10. Sold 4 for 60 to O'Neil by 张三, 2 for 26 to 李四 by 李四.
//   B2  bought 5 for 50 in 2023 only: the period has no purchase, cost from those up to its end: 10.
//       Sold 3 for 45 to 李四 by 张三.
//   C3  bought 4 for 40 in February and 2 for 16 in March; 3 sold for 36 to O'Neil by 张三: the
//       March purchases do not cover the sales, cost = 56 / 6.
//   D4  sold 1 for 9 to 李四 with its spec written NULL: counted under the empty spec;
//       never bought, cost 0.
//   E5  never bought, sold 2 for 20 without a customer by 张三: cost 0.
//   F6  bought 2 for 30 in 东仓 only, sold 1 for 20 in 总仓库 to 李四: cost from every warehouse's
//       positive purchases, 15.
//   A1  also sold 1 for 99 to 李四 in April (outside March).
void addShop(db::Connection& conn) {
  buy(conn, {.code = "A1", .quantity = 10, .total = 100, .date = "2024-03-01"});
  sell(conn,
       {.code = "A1", .quantity = 4, .total = 60, .date = "2024-03-12", .party = "O'Neil", .clerk = "张三"});
  sell(conn,
       {.code = "A1", .quantity = 2, .total = 26, .date = "2024-03-13", .party = "李四", .clerk = "李四"});
  sell(conn,
       {.code = "A1", .quantity = 1, .total = 99, .date = "2024-04-02", .party = "李四", .clerk = "李四"});
  buy(conn, {.code = "B2", .quantity = 5, .total = 50, .date = "2023-05-01", .name = "碗"});
  sell(conn, {.code = "B2",
              .quantity = 3,
              .total = 45,
              .date = "2024-03-05",
              .party = "李四",
              .clerk = "张三",
              .name = "碗"});
  buy(conn, {.code = "C3", .quantity = 4, .total = 40, .date = "2024-02-01", .name = "盘"});
  buy(conn, {.code = "C3", .quantity = 2, .total = 16, .date = "2024-03-02", .name = "盘"});
  sell(conn, {.code = "C3",
              .quantity = 3,
              .total = 36,
              .date = "2024-03-20",
              .party = "O'Neil",
              .clerk = "张三",
              .name = "盘"});
  sell(conn, {.code = "D4",
              .quantity = 1,
              .total = 9,
              .date = "2024-03-21",
              .spec = QString(),
              .party = "李四",
              .clerk = "李四",
              .name = "勺"});
  sell(conn, {.code = "E5",
              .quantity = 2,
              .total = 20,
              .date = "2024-03-22",
              .party = QString(),
              .clerk = "张三",
              .name = "碟"});
  buy(conn,
      {.code = "F6", .quantity = 2, .total = 30, .date = "2024-01-10", .warehouse = "东仓", .name = "壶"});
  sell(conn, {.code = "F6",
              .quantity = 1,
              .total = 20,
              .date = "2024-03-23",
              .party = "李四",
              .clerk = "李四",
              .name = "壶"});
  conn.execute(QStringLiteral(
      "insert into KhGHS (Peocode, PeoTel, Peomobil, PeoCompanyname, PeoAddr, Peotype) "
      "values ('李四', '010-1', '139', '李记', '北街', '1'), ('李四', '999', '', '供货', '', '2')"));
  conn.execute(QStringLiteral("insert into userinfo (userId, userPass, userName) values ('zs', '', '张三')"));
}

profitviews::Filters march(const QString& warehouse = QStringLiteral("所有仓库")) {
  profitviews::Filters f;
  f.period = month(2024, 3);
  f.warehouse = warehouse;
  return f;
}

// Rows of a result by the value of one column.
QHash<QString, Row> rowsBy(db::Query& q, const QString& column) {
  QHash<QString, Row> out;
  for (int r = 0; r < q.recordCount(); ++r) {
    Row row;
    for (int c = 0; c < q.fieldCount(); ++c) row.insert(q.fieldNames()[c], q.value(r, c));
    out.insert(row.value(column).toString(), row);
  }
  return out;
}

QStringList column(db::Query& q, const QString& name) {
  QStringList out;
  for (int r = 0; r < q.recordCount(); ++r) out << q.text(r, q.fieldIndex(name));
  return out;
}

QStringList statementsRun;

int traced(unsigned, void*, void* statement, void*) {
  char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
  if (sql) statementsRun << QString::fromUtf8(sql);
  sqlite3_free(sql);
  return 0;
}

QList<QVariantList> rowsOf(db::Query& q) {
  QList<QVariantList> out;
  for (int r = 0; r < q.recordCount(); ++r) {
    QVariantList row;
    for (int c = 0; c < q.fieldCount(); ++c) row << q.value(r, c);
    out << row;
  }
  return out;
}

}  // namespace

class TestCustomerProfit : public QObject {
  Q_OBJECT

 private slots:
  void customerSumsWithCostChain() {
    AnalysisDatabase d;
    addShop(d.conn());
    db::Query q(&d.conn());
    profitviews::OpenMaster(q, View::Customer, march());
    QCOMPARE(q.fieldNames(), profitviews::MasterColumns(View::Customer));
    const auto rows = rowsBy(q, QStringLiteral("客户"));
    QCOMPARE(rows.size(), 3);
    // O'Neil: A1 4 x 10 = 40, C3 3 x 56/6 = 28.
    const Row oneil = rows.value(QStringLiteral("O'Neil"));
    QCOMPARE(oneil.value("销售数量合计").toDouble(), 7.0);
    QCOMPARE(oneil.value("销售金额合计").toDouble(), 96.0);
    QCOMPARE(oneil.value("销售成本").toDouble(), 68.0);
    QCOMPARE(oneil.value("客户利润").toDouble(), 28.0);
    QVERIFY(oneil.value("联系电话").isNull());
    // 李四: A1 2 x 10, B2 3 x 10, D4 (never bought: cost 0, profit 9), F6 1 x 15.
    const Row li = rows.value(QStringLiteral("李四"));
    QCOMPARE(li.value("销售数量合计").toDouble(), 7.0);
    QCOMPARE(li.value("销售金额合计").toDouble(), 100.0);
    QCOMPARE(li.value("销售成本").toDouble(), 65.0);
    QCOMPARE(li.value("客户利润").toDouble(), 35.0);
    // The contact data come from the customer row, not from a supplier of that name.
    QCOMPARE(li.value("联系电话").toString(), QStringLiteral("010-1"));
    QCOMPARE(li.value("手机").toString(), QStringLiteral("139"));
    QCOMPARE(li.value("公司名").toString(), QStringLiteral("李记"));
    QCOMPARE(li.value("地址").toString(), QStringLiteral("北街"));
    // A line without a customer forms the party "" and, never bought, costs 0.
    const Row none = rows.value(QString());
    QCOMPARE(none.value("销售金额合计").toDouble(), 20.0);
    QCOMPARE(none.value("销售成本").toDouble(), 0.0);
    QCOMPARE(none.value("客户利润").toDouble(), 20.0);
    // Most profitable first.
    QCOMPARE(column(q, QStringLiteral("客户")), (QStringList{"李四", "O'Neil", ""}));
  }

  void detailLines() {
    AnalysisDatabase d;
    addShop(d.conn());
    d.conn().execute(
        QStringLiteral("update ypck set 已付金额 = 50, 欠款金额 = 10, 备注 = 'x' where 合计 = 60"));
    db::Query q(&d.conn());
    profitviews::OpenDetail(q, View::Customer, march());
    QCOMPARE(q.fieldNames(), profitviews::DetailColumns(View::Customer));
    // Newest first.
    QCOMPARE(column(q, QStringLiteral("出货日期")),
             (QStringList{"2024-03-23", "2024-03-22", "2024-03-21", "2024-03-20", "2024-03-13", "2024-03-12",
                          "2024-03-05"}));
    const auto lines = rowsBy(q, QStringLiteral("出货日期"));
    const Row a1 = lines.value(QStringLiteral("2024-03-12"));
    QCOMPARE(a1.value("客户").toString(), QStringLiteral("O'Neil"));
    QCOMPARE(a1.value("出货数量").toDouble(), 4.0);
    QCOMPARE(a1.value("出货合计").toDouble(), 60.0);
    QCOMPARE(a1.value("销售成本").toDouble(), 40.0);
    QCOMPARE(a1.value("利润").toDouble(), 20.0);
    QCOMPARE(a1.value("已付金额").toDouble(), 50.0);
    QCOMPARE(a1.value("欠款金额").toDouble(), 10.0);
    QCOMPARE(a1.value("出货人").toString(), QStringLiteral("张三"));
    QCOMPARE(a1.value("备注").toString(), QStringLiteral("x"));
    QCOMPARE(lines.value(QStringLiteral("2024-03-20")).value("销售成本").toDouble(), 28.0);
    QCOMPARE(lines.value(QStringLiteral("2024-03-21")).value("销售成本").toDouble(), 0.0);
    QCOMPARE(lines.value(QStringLiteral("2024-03-21")).value("利润").toDouble(), 9.0);
    QCOMPARE(lines.value(QStringLiteral("2024-03-22")).value("客户").toString(), QString(""));
  }

  void staffView() {
    AnalysisDatabase d;
    addShop(d.conn());
    db::Query q(&d.conn());
    profitviews::OpenMaster(q, View::Staff, march());
    QCOMPARE(q.fieldNames(), profitviews::MasterColumns(View::Staff));
    const auto rows = rowsBy(q, QStringLiteral("员工"));
    QCOMPARE(rows.size(), 2);
    // 张三: A1 4 (60, cost 40), B2 3 (45, cost 30), C3 3 (36, cost 28), E5 2 (20, cost 0).
    const Row zs = rows.value(QStringLiteral("张三"));
    QCOMPARE(zs.value("销售数量合计").toDouble(), 12.0);
    QCOMPARE(zs.value("销售金额合计").toDouble(), 161.0);
    QCOMPARE(zs.value("销售成本").toDouble(), 98.0);
    QCOMPARE(zs.value("员工利润").toDouble(), 63.0);
    QCOMPARE(zs.value("员工名").toString(), QStringLiteral("张三"));
    // 李四: A1 2 (26, cost 20), D4 (9, cost 0), F6 (20, cost 15); no user of that name.
    const Row li = rows.value(QStringLiteral("李四"));
    QCOMPARE(li.value("销售金额合计").toDouble(), 55.0);
    QCOMPARE(li.value("销售成本").toDouble(), 35.0);
    QCOMPARE(li.value("员工利润").toDouble(), 20.0);
    QVERIFY(li.value("员工名").isNull());

    db::Query detail(&d.conn());
    profitviews::OpenDetail(detail, View::Staff, march());
    QCOMPARE(detail.fieldNames(), profitviews::DetailColumns(View::Staff));
    QCOMPARE(column(detail, QStringLiteral("员工")).count(QStringLiteral("张三")), 4);
    QCOMPARE(column(detail, QStringLiteral("客户")).first(), QStringLiteral("李四"));
  }

  // Each master row's lines read for that party alone are exactly that party's rows of
  // every line: the same order and cells, the same totals as the master row. Names that
  // differ only in letter case are parties of their own; a line with an empty name and
  // one without a name are both the party "".
  void partyLines_data() {
    QTest::addColumn<bool>("customer");
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<bool>("wholeTime");
    for (bool customer : {true, false}) {
      const char* view = customer ? "客户" : "员工";
      QTest::newRow(qPrintable(QStringLiteral("%1 March").arg(QString::fromUtf8(view))))
          << customer << QStringLiteral("所有仓库") << false;
      QTest::newRow(qPrintable(QStringLiteral("%1 all time 总仓库").arg(QString::fromUtf8(view))))
          << customer << QStringLiteral("总仓库") << true;
    }
  }
  void partyLines() {
    QFETCH(bool, customer);
    QFETCH(QString, warehouse);
    QFETCH(bool, wholeTime);
    AnalysisDatabase d;
    addShop(d.conn());
    sell(
        d.conn(),
        {.code = "A1", .quantity = 1, .total = 15, .date = "2024-03-14", .party = "o'neil", .clerk = "张三"});
    sell(d.conn(),
         {.code = "B2", .quantity = 1, .total = 14, .date = "2024-03-14", .party = "", .clerk = ""});
    sell(
        d.conn(),
        {.code = "C3", .quantity = 1, .total = 13, .date = "2024-03-14", .party = "O'Neil", .clerk = "张三"});
    const View view = customer ? View::Customer : View::Staff;
    profitviews::Filters f = march(warehouse);
    if (wholeTime) f.period = allTime();
    const QString party = profitviews::PartyField(view);
    db::Query master(&d.conn());
    profitviews::OpenMaster(master, view, f);
    db::Query every(&d.conn());
    profitviews::OpenDetail(every, view, f);
    QStringList parties = column(master, party);
    QVERIFY(parties.contains(QString()));
    // "o'neil" and "O'Neil" are one customer, shown as the first line stored spells it.
    if (customer)
      QVERIFY(parties.contains(QStringLiteral("O'Neil")) && !parties.contains(QStringLiteral("o'neil")));
    int seen = 0;
    for (int m = 0; m < master.recordCount(); ++m) {
      const QString name = master.text(m, master.fieldIndex(party));
      db::Query lines(&d.conn());
      lines.setIncremental(true);
      profitviews::OpenPartyDetail(lines, view, f, name);
      QCOMPARE(lines.fieldNames(), profitviews::DetailColumns(view));
      QList<QVariantList> want;
      for (int r = 0; r < every.recordCount(); ++r) {
        if (every.text(r, every.fieldIndex(party)).compare(name, Qt::CaseInsensitive) != 0) continue;
        QVariantList row;
        for (int c = 0; c < every.fieldCount(); ++c) row << every.value(r, c);
        want << row;
      }
      QList<QVariantList> got;
      for (int r = 0; r < lines.recordCount(); ++r) {
        QVariantList row;
        for (int c = 0; c < lines.fieldCount(); ++c) row << lines.value(r, c);
        got << row;
      }
      QVERIFY2(!got.isEmpty(), qPrintable(name));
      QCOMPARE(got, want);
      seen += int(got.size());
      QCOMPARE(lines.sum(lines.fieldIndex(QStringLiteral("出货合计"))),
               master.number(m, master.fieldIndex(QStringLiteral("销售金额合计"))));
      QVERIFY(qAbs(lines.sum(lines.fieldIndex(QStringLiteral("销售成本"))) -
                   master.number(m, master.fieldIndex(QStringLiteral("销售成本")))) < 1e-3);
    }
    QCOMPARE(seen, every.recordCount());
    // A party without lines has none.
    db::Query none(&d.conn());
    profitviews::OpenPartyDetail(none, view, f, QStringLiteral("nobody"));
    QVERIFY(none.isEmpty());
  }

  // A customer of thousands of lines has its newest found by walking the date index back
  // (its lines are not all sorted first); one of few lines through the partner index. The
  // lines are the same either way, in the same order.
  void manyLinesWalkTheDates() {
    AnalysisDatabase d;
    auto& c = d.conn();
    analysis::EnsureAnalysisIndexes(c);
    buy(c, {.code = "A1", .quantity = 10, .total = 100, .date = "2023-01-01"});
    c.execute(QStringLiteral(
        "INSERT INTO ypck (商品大类, 商品名称, 商品规格, 商品编码, 出库单价, 出库数量, 合计, 出库日期, 仓库, "
        "客户, 出库人) WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<2999) SELECT "
        "'杯具', "
        "'茶杯', '', 'A1', 1, 1, 1+i%7, date('2024-01-01', '+'||(i%400)||' days'), '总仓库', "
        "iif(i%7=0, '甲', '零售'), '张三' FROM n"));
    for (const auto& period : {allTime(), month(2024, 3)}) {
      profitviews::Filters f;
      f.period = period;
      for (const QString& party : {QStringLiteral("零售"), QStringLiteral("甲")}) {
        db::Query plain(&c);
        const analysis::SqlFragment s = profitviews::PartyDetailStatement(View::Customer, f, party);
        plain.open(s.text, s.params);
        statementsRun.clear();
        sqlite3_trace_v2(c.handle(), SQLITE_TRACE_STMT, traced, nullptr);
        db::Query lines(&c);
        profitviews::OpenPartyDetail(lines, View::Customer, f, party);
        sqlite3_trace_v2(c.handle(), 0, nullptr, nullptr);
        QVERIFY(!lines.isEmpty());
        QCOMPARE(rowsOf(lines), rowsOf(plain));
        QString plan;
        for (const QString& sql : statementsRun) {
          if (!sql.contains(QStringLiteral("ORDER BY s.出库日期 DESC"))) continue;
          db::Query explain(&c);
          explain.open(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
          for (explain.first(); !explain.eof(); explain.next())
            plan += explain.field(QStringLiteral("detail")).asString() + u'\n';
        }
        const bool many = party == QStringLiteral("零售");
        QVERIFY2(plan.contains(many ? QStringLiteral("ix_ypck_date") : QStringLiteral("ix_ypck_partner")),
                 qPrintable(plan));
        if (many) QVERIFY2(!plan.contains(QStringLiteral("FOR ORDER BY")), qPrintable(plan));
      }
    }
  }

  // Totals of the customer view under the filters of each case.
  void filters_data() {
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<QString>("customer");
    QTest::addColumn<QString>("clerk");
    QTest::addColumn<QString>("productClass");
    QTest::addColumn<QString>("spec");
    QTest::addColumn<bool>("allParties");
    QTest::addColumn<QStringList>("customers");
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("profit");
    QTest::newRow("all") << "所有仓库"
                         << ""
                         << ""
                         << ""
                         << "" << false << QStringList{"", "O'Neil", "李四"} << 216.0 << 83.0;
    QTest::newRow("customer with a quote") << "所有仓库"
                                           << "'Ne"
                                           << ""
                                           << ""
                                           << "" << false << QStringList{"O'Neil"} << 96.0 << 28.0;
    QTest::newRow("clerk") << "所有仓库"
                           << ""
                           << "李"
                           << ""
                           << "" << false << QStringList{"李四"} << 55.0 << 20.0;
    QTest::newRow("all parties ignore the boxes")
        << "所有仓库"
        << "nobody"
        << "nobody"
        << ""
        << "" << true << QStringList{"", "O'Neil", "李四"} << 216.0 << 83.0;
    // The line whose spec was written NULL is stored with an empty spec, which a typed
    // "%" keeps as well as an empty spec box.
    QTest::newRow("spec typed") << "所有仓库"
                                << ""
                                << ""
                                << ""
                                << "%" << false << QStringList{"", "O'Neil", "李四"} << 216.0 << 83.0;
    QTest::newRow("class typed") << "所有仓库"
                                 << ""
                                 << ""
                                 << "杯"
                                 << "" << false << QStringList{"", "O'Neil", "李四"} << 216.0 << 83.0;
    QTest::newRow("class not found") << "所有仓库"
                                     << ""
                                     << ""
                                     << "锅"
                                     << "" << false << QStringList{} << 0.0 << 0.0;
    QTest::newRow("other warehouse") << "东仓"
                                     << ""
                                     << ""
                                     << ""
                                     << "" << false << QStringList{} << 0.0 << 0.0;
    QTest::newRow("empty warehouse") << ""
                                     << ""
                                     << ""
                                     << ""
                                     << "" << false << QStringList{} << 0.0 << 0.0;
    QTest::newRow("main warehouse") << "总仓库"
                                    << ""
                                    << ""
                                    << ""
                                    << "" << false << QStringList{"", "O'Neil", "李四"} << 216.0 << 83.0;
  }
  void filters() {
    QFETCH(QString, warehouse);
    QFETCH(QString, customer);
    QFETCH(QString, clerk);
    QFETCH(QString, productClass);
    QFETCH(QString, spec);
    QFETCH(bool, allParties);
    QFETCH(QStringList, customers);
    QFETCH(double, amount);
    QFETCH(double, profit);
    AnalysisDatabase d;
    addShop(d.conn());
    profitviews::Filters f = march(warehouse);
    f.party = {customer, clerk};
    f.product.productClass = productClass;
    f.product.spec = spec;
    f.allParties = allParties;
    db::Query q(&d.conn());
    profitviews::OpenMaster(q, View::Customer, f);
    QStringList got = column(q, QStringLiteral("客户"));
    got.sort();
    QCOMPARE(got, customers);
    QCOMPARE(q.sum(q.fieldIndex(QStringLiteral("销售金额合计"))), amount);
    QCOMPARE(q.sum(q.fieldIndex(QStringLiteral("客户利润"))), profit);
  }

  // December: the purchases up to the period's end stop before the first of January.
  void periodEnds() {
    AnalysisDatabase d;
    db::Connection& c = d.conn();
    buy(c, {.code = "X", .quantity = 2, .total = 20, .date = "2024-11-30"});
    buy(c, {.code = "X", .quantity = 2, .total = 40, .date = "2024-12-31"});
    buy(c, {.code = "X", .quantity = 100, .total = 10000, .date = "2025-01-01"});
    sell(c, {.code = "X", .quantity = 3, .total = 60, .date = "2024-12-31", .party = "甲"});
    profitviews::Filters f;
    f.period = month(2024, 12);
    db::Query q(&d.conn());
    profitviews::OpenMaster(q, View::Customer, f);
    // December's 2 do not cover 3 sold: up to the end, 4 for 60, 15 each.
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.field("销售成本").asFloat(), 45.0);
    QCOMPARE(q.field("客户利润").asFloat(), 15.0);
    // All time: 104 for 10060 cover the sale; cost and profit are not rounded before they
    // are shown.
    f.period = allTime();
    profitviews::OpenMaster(q, View::Customer, f);
    QCOMPARE(q.field("销售成本").asFloat(), 3 * 10060.0 / 104);
    QCOMPARE(q.field("客户利润").asFloat(), 60 - 3 * 10060.0 / 104);
  }

  void captions() {
    QCOMPARE(profitviews::ViewCaption(View::Customer, "总仓库", "3月", "", ""),
             QStringLiteral("总仓库3月客户利润"));
    QCOMPARE(profitviews::ViewCaption(View::Customer, "总仓库", "3月", " 甲 ", "乙"),
             QStringLiteral("出货人:乙客户:甲总仓库3月客户利润"));
    QCOMPARE(profitviews::ViewCaption(View::Staff, "所有仓库", "所有时间", "", ""),
             QStringLiteral("所有仓库所有时间员工销售业绩(利润)"));
  }
};

QTEST_GUILESS_MAIN(TestCustomerProfit)
#include "test_customer_profit.moc"
