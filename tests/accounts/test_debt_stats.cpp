// Debts per partner, open lines and the repayment journal, on a small fixture.

#include "accounts/debt_stats.h"

#include "goods/test_rules_fixture.h"

#include <QTest>

using analysis::Period;
using analysis::PeriodKind;
using fixture::buy;
using fixture::sell;
using trade::Direction;

namespace {

void fill(db::Connection& conn) {
  // 张三: 100 owed in March 2024, 70 of 100 owed in April (30 paid), a paid line.
  sell(conn, {.code = QStringLiteral("A1"), .partner = QStringLiteral("张三"), .total = 100, .owed = 100,
              .date = QStringLiteral("2024-03-05")});
  sell(conn, {.code = QStringLiteral("A2"), .partner = QStringLiteral("张三"), .total = 100, .paid = 30, .owed = 70,
              .date = QStringLiteral("2024-04-05")});
  sell(conn, {.partner = QStringLiteral("张三"), .total = 9, .paid = 9, .date = QStringLiteral("2024-03-06")});
  // 李四: a sale and the return that offsets it: a debt of 0.
  sell(conn, {.partner = QStringLiteral("李四"), .total = 100, .owed = 100, .date = QStringLiteral("2024-03-07")});
  sell(conn, {.quantity = -1, .partner = QStringLiteral("李四"), .total = -100, .owed = -100,
              .date = QStringLiteral("2024-03-08")});
  // 小张: 0.1 + 0.2 owed, with a typed quote in another name.
  sell(conn, {.partner = QStringLiteral("小张"), .total = 0.1, .owed = 0.1, .date = QStringLiteral("2024-03-09")});
  sell(conn, {.partner = QStringLiteral("小张"), .total = 0.2, .owed = 0.2, .date = QStringLiteral("2023-12-31")});
  sell(conn, {.partner = QStringLiteral("O'Neil"), .total = 5, .owed = 5, .date = QStringLiteral("2024-03-10")});
  // Supplier 乙: 300 owed.
  buy(conn, {.partner = QStringLiteral("乙"), .total = 300, .paid = 100, .owed = 200, .date = QStringLiteral("2024-03-01"),
             .bill = QStringLiteral("P1")});
}

void journal(db::Connection& conn, const QString& kind, const QString& partner, const QString& date, double amount,
             const QString& bill = {}, const QString& remark = {}) {
  conn.execute(QStringLiteral("insert into hkjl (PeoHYcode, HKRQ, HKJE, HDLX, djh, bz, JSR) values (?, ?, ?, ?, ?, ?, "
                              "'小王')"),
               {partner, date, amount, kind, bill, remark});
}

// "partner 合计 已付金额 欠款金额; ..."
QString partnerRows(db::Connection& conn, Direction direction, const debtstats::DebtSearch& search) {
  db::Query q(&conn);
  const analysis::SqlFragment s = debtstats::PartnerDebtsStatement(direction, search);
  q.open(s.text, s.params);
  QStringList out;
  for (q.first(); !q.eof(); q.next())
    out << QStringList{q.field(0).asString(), q.field(1).asString(), q.field(2).asString(), q.field(3).asString()}
               .join(u' ');
  return out.join(QStringLiteral("; "));
}

QString lineRows(db::Connection& conn, Direction direction, const debtstats::DebtSearch& search) {
  db::Query q(&conn);
  const analysis::SqlFragment s = debtstats::DebtLinesStatement(direction, search);
  q.open(s.text, s.params);
  [&] { QCOMPARE(q.fieldNames(), debtstats::LineColumns(direction)); }();
  QStringList out;
  for (q.first(); !q.eof(); q.next()) out << q.field(0).asString() + u' ' + q.field(QStringLiteral("欠款金额")).asString();
  return out.join(QStringLiteral("; "));
}

}  // namespace

class TestDebtStats : public QObject {
  Q_OBJECT
 private slots:
  void debts_data();
  void debts();
  void supplierDebts();
  void debtorNames();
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
                       << QStringLiteral("O'Neil 5; 小张 0.2; 小张 0.1; 李四 -100; 李四 100; 张三 70; 张三 100");
  QTest::newRow("March 2024: the debt incurred then") << int(PeriodKind::Month) << QString()
                                                      << QStringLiteral("O'Neil 5 0 5; 小张 0.1 0 0.1; 张三 100 0 100")
                                                      << QStringLiteral("O'Neil 5; 小张 0.1; 李四 -100; 李四 100; 张三 100");
  QTest::newRow("partner text 张") << int(PeriodKind::AllTime) << QStringLiteral("张")
                                  << QStringLiteral("小张 0.3 0 0.3; 张三 200 30 170")
                                  << QStringLiteral("小张 0.2; 小张 0.1; 张三 70; 张三 100");
  QTest::newRow("a quote is a character") << int(PeriodKind::AllTime) << QStringLiteral("O'N")
                                          << QStringLiteral("O'Neil 5 0 5") << QStringLiteral("O'Neil 5");
  QTest::newRow("% matches itself") << int(PeriodKind::AllTime) << QStringLiteral("%") << QString() << QString();
}

void TestDebtStats::debts() {
  QFETCH(int, kind);
  QFETCH(QString, partner);
  QFETCH(QString, partners);
  QFETCH(QString, lines);
  fixture::RulesDatabase data;
  fill(data.conn());
  debtstats::DebtSearch search;
  search.period = Period::fromPickers(PeriodKind(kind), {}, QStringLiteral("3"), QStringLiteral("2024"), {}, {});
  search.partner = partner;
  QCOMPARE(partnerRows(data.conn(), Direction::Out, search), partners);
  QCOMPARE(lineRows(data.conn(), Direction::Out, search), lines);
}

void TestDebtStats::supplierDebts() {
  fixture::RulesDatabase data;
  fill(data.conn());
  QCOMPARE(partnerRows(data.conn(), Direction::In, {}), QStringLiteral("乙 300 100 200"));
  QCOMPARE(lineRows(data.conn(), Direction::In, {}), QStringLiteral("乙 200"));
}

void TestDebtStats::debtorNames() {
  fixture::RulesDatabase data;
  fill(data.conn());
  QCOMPARE(debtstats::DebtorNames(data.conn(), Direction::Out),
           (QStringList{QStringLiteral("O'Neil"), QStringLiteral("小张"), QStringLiteral("张三")}));
  QCOMPARE(debtstats::DebtorNames(data.conn(), Direction::In), QStringList{QStringLiteral("乙")});
}

void TestDebtStats::journalSearch_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("partner");
  QTest::addColumn<QString>("bill");
  QTest::addColumn<QString>("remark");
  QTest::addColumn<QString>("rows");
  QTest::newRow("all, newest first") << int(PeriodKind::AllTime) << QString() << QString() << QString()
                                     << QStringLiteral("张三 2024-04-02 5; 张三 2024-03-02 10; 小张 2024-03-01 0.1");
  QTest::newRow("March 2024") << int(PeriodKind::Month) << QString() << QString() << QString()
                              << QStringLiteral("张三 2024-03-02 10; 小张 2024-03-01 0.1");
  QTest::newRow("partner") << int(PeriodKind::AllTime) << QStringLiteral("三") << QString() << QString()
                           << QStringLiteral("张三 2024-04-02 5; 张三 2024-03-02 10");
  QTest::newRow("bill and remark") << int(PeriodKind::AllTime) << QString() << QStringLiteral("B1")
                                   << QStringLiteral("现金") << QStringLiteral("张三 2024-03-02 10");
  QTest::newRow("a quote in the remark") << int(PeriodKind::AllTime) << QString() << QString()
                                         << QStringLiteral("x' or 'a'='a") << QString();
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
  search.period = Period::fromPickers(PeriodKind(kind), {}, QStringLiteral("3"), QStringLiteral("2024"), {}, {});
  search.partner = partner;
  search.billNumber = bill;
  search.remark = remark;
  db::Query q(&conn);
  const analysis::SqlFragment s = debtstats::JournalStatement(Direction::Out, search);
  q.open(s.text, s.params);
  QCOMPARE(q.fieldNames(), (QStringList{QStringLiteral("id"), QStringLiteral("客户"), QStringLiteral("还款日期"),
                                        QStringLiteral("还款金额"), QStringLiteral("经手人"), QStringLiteral("商品名称"),
                                        QStringLiteral("商品规格"), QStringLiteral("商品编码"), QStringLiteral("出货日期"),
                                        QStringLiteral("单据号"), QStringLiteral("备注")}));
  QStringList out;
  for (q.first(); !q.eof(); q.next())
    out << QStringList{q.field(1).asString(), q.field(2).asString(), q.field(3).asString()}.join(u' ');
  QCOMPARE(out.join(QStringLiteral("; ")), rows);
  QCOMPARE(debtstats::JournalPartners(conn, Direction::Out),
           (QStringList{QStringLiteral("小张"), QStringLiteral("张三")}));
  QCOMPARE(debtstats::JournalYears(conn), QStringList{QStringLiteral("2024")});
}

void TestDebtStats::deletingJournalRowsKeepsDebts() {
  fixture::RulesDatabase data;
  db::Connection& conn = data.conn();
  fill(conn);
  journal(conn, QStringLiteral("客户还款"), QStringLiteral("张三"), QStringLiteral("2024-04-06"), 30);
  journal(conn, QStringLiteral("客户还款"), QStringLiteral("张三"), QStringLiteral("2024-04-07"), 1);
  journal(conn, QStringLiteral("客户还款"), QStringLiteral("小张"), QStringLiteral("2024-04-07"), 1);
  QCOMPARE(debtstats::DeleteJournalRows(conn, {1, 2}), 2);
  QCOMPARE(conn.scalar(QStringLiteral("select count(*) from hkjl")).toInt(), 1);
  QCOMPARE(partnerRows(conn, Direction::Out, {}), QStringLiteral("O'Neil 5 0 5; 小张 0.3 0 0.3; 张三 200 30 170"));
  // An id that is not there deletes nothing and fails nothing.
  QCOMPARE(debtstats::DeleteJournalRows(conn, {99}), 0);
}

QTEST_GUILESS_MAIN(TestDebtStats)
#include "test_debt_stats.moc"
