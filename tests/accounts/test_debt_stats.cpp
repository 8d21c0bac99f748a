// Debts per partner, open lines and the repayment journal, on a small fixture.

#include <QTest>

#include "accounts/debt_stats.h"
#include "core/test_database_fixture.h"
#include "goods/test_rules_fixture.h"
#include "platform/db/like.h"
#include "stock/indexes.h"
#include "stock/party_names.h"

using analysis::Period;
using analysis::PeriodKind;
using fixture::buy;
using fixture::sell;
using trade::Direction;

namespace {

// A line is open only while 欠款金额 is nonzero, and the expectations below follow from that: 张三 gets
// 100 + 100 = 200 合计, 30 已付金额 and 100 + 70 = 170 欠款金额, while the fully paid 9 line drops out.
void fill(db::Connection& conn) {
  // 张三: 100 owed in March 2024, 70 of 100 owed in April (30 paid), a paid line.
  sell(conn, {.code = QStringLiteral("A1"),
              .partner = QStringLiteral("张三"),
              .total = 100,
              .owed = 100,
              .date = QStringLiteral("2024-03-05")});
  sell(conn, {.code = QStringLiteral("A2"),
              .partner = QStringLiteral("张三"),
              .total = 100,
              .paid = 30,
              .owed = 70,
              .date = QStringLiteral("2024-04-05")});
  sell(conn,
       {.partner = QStringLiteral("张三"), .total = 9, .paid = 9, .date = QStringLiteral("2024-03-06")});
  // 李四: a sale and the return that offsets it: a debt of 0.
  sell(conn,
       {.partner = QStringLiteral("李四"), .total = 100, .owed = 100, .date = QStringLiteral("2024-03-07")});
  sell(conn, {.quantity = -1,
              .partner = QStringLiteral("李四"),
              .total = -100,
              .owed = -100,
              .date = QStringLiteral("2024-03-08")});
  // 小张: 0.1 + 0.2 owed, with a typed quote in another name.
  sell(conn,
       {.partner = QStringLiteral("小张"), .total = 0.1, .owed = 0.1, .date = QStringLiteral("2024-03-09")});
  // Dated in 2023, so it counts for all time but not for March 2024; together with the 0.1 line it
  // shows as 0.3 because the sums are rounded to four places.
  sell(conn,
       {.partner = QStringLiteral("小张"), .total = 0.2, .owed = 0.2, .date = QStringLiteral("2023-12-31")});
  sell(conn,
       {.partner = QStringLiteral("O'Neil"), .total = 5, .owed = 5, .date = QStringLiteral("2024-03-10")});
  // Supplier 乙: 300 owed.
  buy(conn, {.partner = QStringLiteral("乙"),
             .total = 300,
             .paid = 100,
             .owed = 200,
             .date = QStringLiteral("2024-03-01"),
             .bill = QStringLiteral("P1")});
}

// Writes one hkjl repayment row; kind goes to HDLX and every row gets the same JSR, 小王.
void journal(db::Connection& conn, const QString& kind, const QString& partner, const QString& date,
             double amount, const QString& bill = {}, const QString& remark = {}) {
  conn.execute(
      QStringLiteral("insert into hkjl (PeoHYcode, HKRQ, HKJE, HDLX, djh, bz, JSR) values (?, ?, ?, ?, ?, ?, "
                     "'小王')"),
      {partner, date, amount, kind, bill, remark});
}

// "partner 合计 已付金额 欠款金额; ..."
QString partnerRows(db::Connection& conn, Direction direction, const debtstats::DebtSearch& search) {
  db::Query q(&conn);
  const analysis::SqlFragment s = debtstats::PartnerDebtsStatement(direction, search);
  q.open(s.text, s.params);
  QStringList out;
  // Reads the first four columns by position, so the statement's column order is part of what is
  // checked.
  for (q.first(); !q.eof(); q.next())
    out << QStringList{q.field(0).asString(), q.field(1).asString(), q.field(2).asString(),
                       q.field(3).asString()}
               .join(u' ');
  return out.join(QStringLiteral("; "));
}

QString lineRows(db::Connection& conn, Direction direction, const debtstats::DebtSearch& search) {
  db::Query q(&conn);
  const analysis::SqlFragment s = debtstats::DebtLinesStatement(direction, search);
  q.open(s.text, s.params);
  // On failure QCOMPARE returns from the enclosing function, which only compiles in a void
  // function, so it runs inside a lambda here.
  [&] { QCOMPARE(q.fieldNames(), debtstats::LineColumns(direction)); }();
  QStringList out;
  for (q.first(); !q.eof(); q.next())
    out << q.field(0).asString() + u' ' + q.field(QStringLiteral("欠款金额")).asString();
  return out.join(QStringLiteral("; "));
}

// Every column of every row, in order.
QStringList allRows(db::Connection& conn, const analysis::SqlFragment& s) {
  return fixture::rows(conn, s.text, s.params);
}

// The statements as first written: every line read, the date compared as it stands.
analysis::SqlFragment plainConditions(Direction direction, const debtstats::DebtSearch& search) {
  // Adds the period condition on the raw date column. The partner condition is added only when the
  // trimmed text is not blank. likeContains and the escape clause make % and _ in the text match
  // themselves, as the "% matches itself" row expects.
  const trade::GoodsTable& t = trade::goodsTable(direction);
  analysis::SqlFragment w = analysis::PeriodFragment(search.period, t.date, analysis::PeriodScope::InPeriod);
  if (!search.partner.trimmed().isEmpty())
    w += analysis::SqlFragment{
        QStringLiteral(" and ") + t.partner + QStringLiteral(" like ?") + db::likeEscapeClause(),
        {db::likeContains(search.partner.trimmed())}};
  return w;
}

analysis::SqlFragment plainPartners(Direction direction, const debtstats::DebtSearch& search) {
  const trade::GoodsTable& t = trade::goodsTable(direction);
  // Each partner under the spelling every party view shows it with.
  const QString shown =
      partynames::Shown(direction == Direction::In ? partynames::Kind::Supplier : partynames::Kind::Customer,
                        QStringLiteral("p"));
  // The inner select sums each partner's open lines, and the outer where drops partners that net
  // to 0, such as 李四 with 100 and -100. NOT INDEXED makes SQLite scan the whole table, which gives
  // the baseline the indexed statements must equal.
  analysis::SqlFragment s{
      QStringLiteral(
          "select %3 as %1, 合计, 已付金额, 欠款金额 from (select %1 as p, ROUND(sum(合计),4) as 合计, "
          "ROUND(sum(已付金额),4) as 已付金额, ROUND(sum(欠款金额),4) as 欠款金额 from %2 NOT INDEXED "
          "where 欠款金额<>0")
          .arg(t.partner, t.table, shown),
      {}};
  s += plainConditions(direction, search);
  // Grouping is by the stored name, while order by 1 sorts by the shown name in the first column.
  s.text += QStringLiteral(" group by %1) where 欠款金额<>0 order by 1").arg(t.partner);
  return s;
}

analysis::SqlFragment plainLines(Direction direction, const debtstats::DebtSearch& search) {
  const trade::GoodsTable& t = trade::goodsTable(direction);
  const QString columns =
      direction == Direction::In
          ? QStringLiteral(
                "供货商, 入库日期, 商品大类, 商品名称, 商品规格, 商品编码, 入库数量, 入库单价, 合计, "
                "已付金额, "
                "欠款金额, 入库人, 仓库, 单据号, 备注")
          : QStringLiteral(
                "客户, 出库日期, 商品大类, 商品名称, 商品规格, 商品编码, 出库数量, 出库单价, 合计, 已付金额, "
                "欠款金额, 出库人, 单据号, 备注");
  analysis::SqlFragment s{
      QStringLiteral("select %1 from %2 NOT INDEXED where 欠款金额<>0").arg(columns, t.table), {}};
  s += plainConditions(direction, search);
  // Newest means last written: id comes first, so 小张's 2023 line, written after its March line, is
  // listed before it.
  s.text += QStringLiteral(" order by id desc, %1 desc").arg(t.date);
  return s;
}

QString plan(db::Connection& conn, const analysis::SqlFragment& s) {
  db::Query q(&conn);
  // SQLite's query plan; each row's detail text names the index a step uses, and the checks below
  // search that text.
  q.open(QStringLiteral("explain query plan ") + s.text, s.params);
  QStringList out;
  for (q.first(); !q.eof(); q.next()) out << q.field(QStringLiteral("detail")).asString();
  return out.join(u'\n');
}

// Owed and credit lines of both kinds, a NULL and an empty partner, returns, letter-case
// variants of a name, and lines on the bounds of a period (with and without a time).
void fillBounds(db::Connection& conn) {
  // Both tables get the same lines, so every case runs once for customers and once for suppliers.
  for (Direction d : {Direction::Out, Direction::In}) {
    const auto line = [&](const QString& partner, double total, double paid, double owed,
                          const QString& date) {
      fixture::addLine(conn, d,
                       {.partner = partner, .total = total, .paid = paid, .owed = owed, .date = date});
    };
    line(QStringLiteral("张三"), 100, 0, 100, QStringLiteral("2024-03-01"));
    line(QStringLiteral("张三"), 50, 50, 0, QStringLiteral("2024-03-02"));
    // A time on the last day of March, with Feb 29 and April 1 just outside March, tests where
    // each period's bounds fall.
    line(QStringLiteral("张三"), -40, 0, -40, QStringLiteral("2024-03-31 18:00:00"));
    line(QStringLiteral("Ann"), 20, 5, 15, QStringLiteral("2024-02-29"));
    line(QStringLiteral("ANN"), 7.25, 0, 7.25, QStringLiteral("2024-04-01"));
    line(QStringLiteral("ann"), -3.125, 0, -3.125, QStringLiteral("2024-03-15"));
    line(QStringLiteral("李四"), 100, 0, 100, QStringLiteral("2024-03-10"));
    line(QStringLiteral("李四"), -100, 0, -100, QStringLiteral("2024-03-11"));
    line(QStringLiteral("王五"), 60, 70, -10, QStringLiteral("2024-03-20"));  // paid too much: a credit
    line(QString(), 9, 0, 9, QStringLiteral("2024-03-05"));
    line(QStringLiteral(""), 4, 1, 3, QStringLiteral("2024-03-06"));
    line(QStringLiteral("赵六"), 11, 0, 11, QString());
  }
  // The NULL partner and the NULL date are written afterwards. The lines are found by their
  // totals, 9 and 11, which no other line in either table has.
  conn.execute(QStringLiteral("update ypck set 客户=NULL where 合计=9"));
  conn.execute(QStringLiteral("update ypRk set 供货商=NULL where 合计=9"));
  conn.execute(QStringLiteral("update ypck set 出库日期=NULL where 合计=11"));
  conn.execute(QStringLiteral("update ypRk set 入库日期=NULL where 合计=11"));
}

}  // namespace

class TestDebtStats : public QObject {
  Q_OBJECT
 private slots:
  void debts_data();
  void debts();
  void supplierDebts();
  void debtorNames();
  void indexedStatementsAgree_data();
  void indexedStatementsAgree();
  void journalSearch_data();
  void journalSearch();
  void deletingJournalRowsKeepsDebts();
};

void TestDebtStats::debts_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("partner");
  QTest::addColumn<QString>("partners");
  QTest::addColumn<QString>("lines");
  // Newest line first; 李四's offsetting lines are open lines but the partner nets to 0.
  QTest::newRow("all") << int(PeriodKind::AllTime) << QString()
                       << QStringLiteral("O'Neil 5 0 5; 小张 0.3 0 0.3; 张三 200 30 170")
                       << QStringLiteral(
                              "O'Neil 5; 小张 0.2; 小张 0.1; 李四 -100; 李四 100; 张三 70; 张三 100");
  // March 2024 drops 张三's April line and 小张's 2023 line. 李四's two March lines stay among the
  // lines, while its partner row nets out.
  QTest::newRow("March 2024: the debt incurred then")
      << int(PeriodKind::Month) << QString() << QStringLiteral("O'Neil 5 0 5; 小张 0.1 0 0.1; 张三 100 0 100")
      << QStringLiteral("O'Neil 5; 小张 0.1; 李四 -100; 李四 100; 张三 100");
  // The text matches anywhere in the name, so 张 finds both 张三 and 小张.
  QTest::newRow("partner text 张") << int(PeriodKind::AllTime) << QStringLiteral("张")
                                   << QStringLiteral("小张 0.3 0 0.3; 张三 200 30 170")
                                   << QStringLiteral("小张 0.2; 小张 0.1; 张三 70; 张三 100");
  // The quote is passed as a bound parameter and compared as an ordinary character.
  QTest::newRow("a quote is a character") << int(PeriodKind::AllTime) << QStringLiteral("O'N")
                                          << QStringLiteral("O'Neil 5 0 5") << QStringLiteral("O'Neil 5");
  // No name contains %, so both lists are empty.
  QTest::newRow("% matches itself") << int(PeriodKind::AllTime) << QStringLiteral("%") << QString()
                                    << QString();
}

void TestDebtStats::debts() {
  QFETCH(int, kind);
  QFETCH(QString, partner);
  QFETCH(QString, partners);
  QFETCH(QString, lines);
  fixture::RulesDatabase data;
  fill(data.conn());
  debtstats::DebtSearch search;
  // The month 3 and the year 2024 are passed for every kind; the all-time rows show that they set
  // no limit there.
  search.period =
      Period::fromPickers(PeriodKind(kind), {}, QStringLiteral("3"), QStringLiteral("2024"), {}, {});
  search.partner = partner;
  QCOMPARE(partnerRows(data.conn(), Direction::Out, search), partners);
  QCOMPARE(lineRows(data.conn(), Direction::Out, search), lines);
}

void TestDebtStats::supplierDebts() {
  fixture::RulesDatabase data;
  fill(data.conn());
  // One supplier line of 300, with 100 paid and 200 owed, gives the same figures on the partner
  // row and on its line.
  QCOMPARE(partnerRows(data.conn(), Direction::In, {}), QStringLiteral("乙 300 100 200"));
  QCOMPARE(lineRows(data.conn(), Direction::In, {}), QStringLiteral("乙 200"));
}

void TestDebtStats::debtorNames() {
  fixture::RulesDatabase data;
  fill(data.conn());
  // Only partners with a nonzero debt are listed: 李四, netting to 0, is missing, and the order
  // matches the partner rows.
  QCOMPARE(debtstats::DebtorNames(data.conn(), Direction::Out),
           (QStringList{QStringLiteral("O'Neil"), QStringLiteral("小张"), QStringLiteral("张三")}));
  QCOMPARE(debtstats::DebtorNames(data.conn(), Direction::In), QStringList{QStringLiteral("乙")});
}

void TestDebtStats::indexedStatementsAgree_data() {
  QTest::addColumn<int>("direction");
  QTest::addColumn<int>("kind");
  QTest::addColumn<QDate>("from");
  QTest::addColumn<QDate>("to");
  QTest::addColumn<QString>("partner");
  // A null date for the pickers that a row does not use.
  const QDate none;
  for (Direction d : {Direction::Out, Direction::In}) {
    const char* side = d == Direction::Out ? "customers" : "suppliers";
    const auto row = [&](const char* what) -> QTestData& {
      // Returns the new row, so each call can stream the remaining columns after the side name and
      // the direction.
      return QTest::addRow("%s, %s", side, what) << int(d);
    };
    row("all time") << int(PeriodKind::AllTime) << none << none << QString();
    row("March 2024") << int(PeriodKind::Month) << none << none << QString();
    row("2024") << int(PeriodKind::Year) << none << none << QString();
    // A Day period takes its day from the from picker.
    row("the first day of March") << int(PeriodKind::Day) << QDate(2024, 3, 1) << none << QString();
    row("range to the 31st") << int(PeriodKind::Range) << QDate(2024, 2, 29) << QDate(2024, 3, 31)
                             << QString();
    row("range from the 1st of April")
        << int(PeriodKind::Range) << QDate(2024, 4, 1) << QDate(2024, 4, 30) << QString();
    // "an" only matches Ann, ANN and ann if the search ignores letter case, as SQLite's LIKE does
    // for ASCII.
    row("partner in another case") << int(PeriodKind::AllTime) << none << none << QStringLiteral("an");
    row("partner and month") << int(PeriodKind::Month) << none << none << QStringLiteral("张");
  }
}

// With the partial indexes in place the statements read only the open lines, and show
// exactly the rows and figures of the statements over every line.
void TestDebtStats::indexedStatementsAgree() {
  QFETCH(int, direction);
  QFETCH(int, kind);
  QFETCH(QDate, from);
  QFETCH(QDate, to);
  QFETCH(QString, partner);
  fixture::RulesDatabase data;
  db::Connection& conn = data.conn();
  fillBounds(conn);
  // Builds the partial indexes, so the statements under test can use them while NOT INDEXED keeps
  // the plain ones from them.
  analysis::EnsureAnalysisIndexes(conn);
  const Direction d = Direction(direction);
  debtstats::DebtSearch search;
  search.period =
      Period::fromPickers(PeriodKind(kind), from, QStringLiteral("3"), QStringLiteral("2024"), from, to);
  search.partner = partner;
  const QStringList partners = allRows(conn, debtstats::PartnerDebtsStatement(d, search));
  const QStringList lines = allRows(conn, debtstats::DebtLinesStatement(d, search));
  QCOMPARE(partners, allRows(conn, plainPartners(d, search)));
  QCOMPARE(lines, allRows(conn, plainLines(d, search)));
  // Without this check, both statements returning nothing would also pass.
  QVERIFY(!lines.isEmpty());
  // A partner row's own lines (the detail grid): those of the partner in any letter case,
  // the NULL and the empty partner together.
  for (const QString& row : partners) {
    // Rows come back with their columns joined by | and NULL written as <null>. Mapping that to an
    // empty name puts the NULL and the empty partner in one group.
    const QString partner =
        row.section(u'|', 0, 0) == QStringLiteral("<null>") ? QString("") : row.section(u'|', 0, 0);
    QStringList expected;
    for (const QString& line : lines) {
      QString p = line.section(u'|', 0, 0);
      if (p == QStringLiteral("<null>")) p = QString("");
      if (p.compare(partner, Qt::CaseInsensitive) == 0) expected << line;
    }
    // The third argument restricts the lines to that partner. They must be exactly the listed
    // lines whose partner equals it, ignoring case, in the same order.
    QCOMPARE(allRows(conn, debtstats::DebtLinesStatement(d, search, partner)), expected);
  }
  // 张三, Ann in any case, 王五's credit, the NULL, the empty and the undated line's partner.
  QCOMPARE(debtstats::DebtorNames(conn, d).size(), 6);
  const QString table = d == Direction::Out ? QStringLiteral("ypck") : QStringLiteral("ypRk");
  // The index name is built per table, ix_ypck_debt or ix_ypRk_debt; on failure the whole plan is
  // printed.
  QVERIFY2(plan(conn, debtstats::PartnerDebtsStatement(d, search))
               .contains(QStringLiteral("ix_%1_debt").arg(table)),
           qPrintable(plan(conn, debtstats::PartnerDebtsStatement(d, search))));
  // The id-ordered index is only required when no period or partner condition applies.
  if (kind == int(PeriodKind::AllTime) && partner.isEmpty())
    QVERIFY(plan(conn, debtstats::DebtLinesStatement(d, search))
                .contains(QStringLiteral("ix_%1_debt_id").arg(table)));
}

void TestDebtStats::journalSearch_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("partner");
  QTest::addColumn<QString>("bill");
  QTest::addColumn<QString>("remark");
  QTest::addColumn<QString>("rows");
  // Only the three 客户还款 rows appear for customers, never the 还供货商款 row, and rows run newest date
  // first.
  QTest::newRow("all, newest first") << int(PeriodKind::AllTime) << QString() << QString() << QString()
                                     << QStringLiteral(
                                            "张三 2024-04-02 5; 张三 2024-03-02 10; 小张 2024-03-01 0.1");
  QTest::newRow("March 2024") << int(PeriodKind::Month) << QString() << QString() << QString()
                              << QStringLiteral("张三 2024-03-02 10; 小张 2024-03-01 0.1");
  QTest::newRow("partner") << int(PeriodKind::AllTime) << QStringLiteral("三") << QString() << QString()
                           << QStringLiteral("张三 2024-04-02 5; 张三 2024-03-02 10");
  // Both conditions hold only for the B1 row, whose remark 现金还款 contains 现金.
  QTest::newRow("bill and remark") << int(PeriodKind::AllTime) << QString() << QStringLiteral("B1")
                                   << QStringLiteral("现金") << QStringLiteral("张三 2024-03-02 10");
  // The quote is bound as a parameter, so the text matches no remark and doesn't change the
  // condition.
  QTest::newRow("a quote in the remark")
      << int(PeriodKind::AllTime) << QString() << QString() << QStringLiteral("x' or 'a'='a") << QString();
}

void TestDebtStats::journalSearch() {
  QFETCH(int, kind);
  QFETCH(QString, partner);
  QFETCH(QString, bill);
  QFETCH(QString, remark);
  QFETCH(QString, rows);
  fixture::RulesDatabase data;
  db::Connection& conn = data.conn();
  journal(conn, QStringLiteral("客户还款"), QStringLiteral("小张"), QStringLiteral("2024-03-01"), 0.1);
  journal(conn, QStringLiteral("客户还款"), QStringLiteral("张三"), QStringLiteral("2024-03-02"), 10,
          QStringLiteral("B1"), QStringLiteral("现金还款"));
  journal(conn, QStringLiteral("客户还款"), QStringLiteral("张三"), QStringLiteral("2024-04-02"), 5,
          QStringLiteral("B2"));
  journal(conn, QStringLiteral("还供货商款"), QStringLiteral("张三"), QStringLiteral("2024-03-03"), 7);
  debtstats::JournalSearch search;
  search.period =
      Period::fromPickers(PeriodKind(kind), {}, QStringLiteral("3"), QStringLiteral("2024"), {}, {});
  search.partner = partner;
  search.billNumber = bill;
  search.remark = remark;
  db::Query q(&conn);
  const analysis::SqlFragment s = debtstats::JournalStatement(Direction::Out, search);
  q.open(s.text, s.params);
  // The journal statement's eleven columns in this order, with id first.
  QCOMPARE(q.fieldNames(),
           (QStringList{QStringLiteral("id"), QStringLiteral("客户"), QStringLiteral("还款日期"),
                        QStringLiteral("还款金额"), QStringLiteral("经手人"), QStringLiteral("商品名称"),
                        QStringLiteral("商品规格"), QStringLiteral("商品编码"), QStringLiteral("出货日期"),
                        QStringLiteral("单据号"), QStringLiteral("备注")}));
  QStringList out;
  for (q.first(); !q.eof(); q.next())
    out << QStringList{q.field(1).asString(), q.field(2).asString(), q.field(3).asString()}.join(u' ');
  QCOMPARE(out.join(QStringLiteral("; ")), rows);
  // Each partner is listed once, so 张三's three rows give a single entry.
  QCOMPARE(debtstats::JournalPartners(conn, Direction::Out),
           (QStringList{QStringLiteral("小张"), QStringLiteral("张三")}));
  // All four rows fall in 2024, so there is one year.
  QCOMPARE(debtstats::JournalYears(conn), QStringList{QStringLiteral("2024")});
}

void TestDebtStats::deletingJournalRowsKeepsDebts() {
  fixture::RulesDatabase data;
  db::Connection& conn = data.conn();
  fill(conn);
  journal(conn, QStringLiteral("客户还款"), QStringLiteral("张三"), QStringLiteral("2024-04-06"), 30);
  journal(conn, QStringLiteral("客户还款"), QStringLiteral("张三"), QStringLiteral("2024-04-07"), 1);
  journal(conn, QStringLiteral("客户还款"), QStringLiteral("小张"), QStringLiteral("2024-04-07"), 1);
  // Ids 1 and 2 are the two 张三 rows written first in this fresh table; the number returned is the
  // count of rows deleted.
  QCOMPARE(debtstats::DeleteJournalRows(conn, {1, 2}, gate::superUser()), 2);
  QCOMPARE(conn.scalar(QStringLiteral("select count(*) from hkjl")).toInt(), 1);
  // The debts come from the sale lines, so they are the same as they were before the repayments
  // were deleted.
  QCOMPARE(partnerRows(conn, Direction::Out, {}),
           QStringLiteral("O'Neil 5 0 5; 小张 0.3 0 0.3; 张三 200 30 170"));
  // An id that is not there deletes nothing and fails nothing.
  QCOMPARE(debtstats::DeleteJournalRows(conn, {99}, gate::superUser()), 0);
}

QTEST_GUILESS_MAIN(TestDebtStats)
#include "test_debt_stats.moc"
