// The income and expense book's rules: the sign of expenses, the amount text, the entry
// checks, the writes of an entry with its new partner (all or nothing) and the list and
// search statements.

#include <QTest>

#include "accounts/income_book.h"
#include "core/test_database_fixture.h"
#include "platform/db/query.h"
#include "support/newdatabase.h"
#include "support/refusal.h"

using namespace incomebook;

namespace {

// Builds an Entry with a fixed handler, warehouse and date, so each test varies only activity,
// amount, partner and memo. dateText is derived from date in yyyy-MM-dd form. checks() clears that
// text alone to get the no-date refusal, while date keeps its value.
Entry entry(const QString& activity, const QString& amount, const QString& partner = {},
            const QString& memo = {}) {
  Entry e;
  e.activity = activity;
  e.amount = amount;
  e.partner = partner;
  e.handler = QStringLiteral("超级用户");
  e.warehouse = QStringLiteral("总仓库");
  e.date = QDate(2024, 12, 5);
  e.dateText = e.date.toString(QStringLiteral("yyyy-MM-dd"));
  e.memo = memo;
  return e;
}

// Writes a zjsz row straight through SQL, bypassing addEntry and its checks, so the amount is
// stored exactly with the sign given. fillBook relies on this to store a positive amount under a
// 日常支付 label.
void addRow(db::Connection& conn, const QString& date, const QString& activity, double amount,
            const QString& partner, const QString& handler, const QString& warehouse) {
  conn.execute(
      QStringLiteral("insert into zjsz (日期, 活动名称, 往来单位, 金额, 经手人, 仓库) values (?,?,?,?,?,?)"),
      {date, activity, partner, amount, handler, warehouse});
}

// The one actor passed to every addEntry and changeEntry call below, built once when the file's
// statics are set up.
const gate::Actor kSuper = gate::superUser();

// Opens the statement with its own parameters and collects one column as text from each row, in
// the order the statement returns them. The tests read column 2, which holds the activity name, so
// a wrong filter and a wrong order both show up as a list mismatch.
QStringList run(db::Connection& conn, const Statement& s, int column) {
  db::Query q(&conn);
  q.open(s.sql, s.params);
  QStringList out;
  for (q.first(); !q.eof(); q.next()) out << q.field(column).asString();
  return out;
}

}  // namespace

class TestIncomeBook : public QObject {
  Q_OBJECT

 private slots:
  // Each row pairs an activity with the typed amount and the value that must land in 金额. The
  // expense rule goes by the text: an activity with 支出 anywhere, even before a bracket that says
  // 收入, is stored negated, so 7 becomes -7. Other labels keep the typed sign. Four decimals are
  // kept whole, and a full-width point reads as a decimal point, so 3。25 is 3.25.
  void amounts_data() {
    QTest::addColumn<QString>("activity");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("stored");
    QTest::newRow("expense negated") << QStringLiteral("房租(经营支出)") << QStringLiteral("100") << -100.0;
    QTest::newRow("income as typed") << QStringLiteral("经营鼓励资金(经营收入)") << QStringLiteral("100")
                                     << 100.0;
    QTest::newRow("own name says expense")
        << QStringLiteral("支出杂项(日常收入)") << QStringLiteral("7") << -7.0;
    QTest::newRow("typed text") << QStringLiteral(" 随便 ") << QStringLiteral("2.5") << 2.5;
    QTest::newRow("4 decimals") << QStringLiteral("x") << QStringLiteral("1.0001") << 1.0001;
    QTest::newRow("full-width point") << QStringLiteral("x") << QStringLiteral("3。25") << 3.25;
  }
  void amounts() {
    QFETCH(QString, activity);
    QFETCH(QString, typed);
    QFETCH(double, stored);
    NewDatabase fresh;
    // addEntry returns the new row's ID, which the next query uses to read back only that row.
    const qint64 id = addEntry(fresh.conn(), entry(activity, typed), kSuper);
    const double kept =
        fresh.conn().scalar(QStringLiteral("select 金额 from zjsz where ID=?"), {id}).toDouble();
    QCOMPARE(kept, stored);
    // shownAmount turns the stored value back into what the user typed: -100 under 房租(经营支出) shows
    // as 100, and 2.5 under a plain label stays 2.5.
    QCOMPARE(shownAmount(kept, activity), qAbs(stored));
  }

  // The rows also fix the order of the checks. The first row has a blank activity, a bad amount
  // and no date, yet expects the activity message, so activity is checked first. The second has a
  // bad amount and no date and expects the date message, so the date is checked before the amount.
  void checks_data() {
    QTest::addColumn<QString>("activity");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("dated");
    QTest::addColumn<QString>("message");
    QTest::newRow("no activity first")
        << QStringLiteral("  ") << QStringLiteral("x") << false << QStringLiteral("活动名称不能为空！");
    QTest::newRow("no date") << QStringLiteral("a") << QStringLiteral("x") << false
                             << QStringLiteral("日期不能为空！");
    QTest::newRow("letters") << QStringLiteral("a") << QStringLiteral("12a") << true
                             << QStringLiteral("金额有误,应为数字！");
    QTest::newRow("empty amount") << QStringLiteral("a") << QString() << true
                                  << QStringLiteral("金额有误,应为数字！");
    QTest::newRow("two points") << QStringLiteral("a") << QStringLiteral("1.2.3") << true
                                << QStringLiteral("金额有误,应为数字！");
    // A fifth decimal is refused, never rounded away (1.00015 was stored 1.0002, 0.00005 as 0).
    QTest::newRow("a fifth decimal") << QStringLiteral("a") << QStringLiteral("1.00015") << true
                                     << QStringLiteral("金额最多只能有4位小数！");
    QTest::newRow("a fifth decimal alone") << QStringLiteral("a") << QStringLiteral("0.00005") << true
                                           << QStringLiteral("金额最多只能有4位小数！");
    // The bound is strict: exactly 10000000000 is refused, matching the message's "less than".
    QTest::newRow("past the bound") << QStringLiteral("a") << QStringLiteral("10000000000") << true
                                    << QStringLiteral("金额的数值太大，绝对值应小于10000000000！");
    // Spaces around the amount are accepted. An empty message means no refusal at all.
    QTest::newRow("fine") << QStringLiteral("a") << QStringLiteral(" 12.5 ") << true << QString();
  }
  void checks() {
    QFETCH(QString, activity);
    QFETCH(QString, amount);
    QFETCH(bool, dated);
    QFETCH(QString, message);
    NewDatabase fresh;
    Entry e = entry(activity, amount);
    if (!dated) e.dateText.clear();
    // refusalOf yields the text of the refusal, or empty when addEntry goes through. A refused
    // entry must leave zjsz empty and an accepted one must leave exactly one row.
    QCOMPARE(refusalOf([&] { addEntry(fresh.conn(), e, kSuper); }), message);
    QCOMPARE(fresh.conn().scalar(QStringLiteral("select count(*) from zjsz")).toInt(),
             message.isEmpty() ? 1 : 0);
  }

  // The partner a booking names becomes a KhGHS row: one that looks like another is refused.
  void partnerWithAnInvisibleCharacterIsRefused() {
    NewDatabase fresh;
    Entry e = entry(QStringLiteral("房租(经营支出)"), QStringLiteral("100"), QStringLiteral("房\u200b东"));
    QCOMPARE(refusalOf([&] { addEntry(fresh.conn(), e, kSuper); }),
             QStringLiteral("往来单位不能含有看不见的字符或格式控制字符"));
    // The same entry with the invisible character removed is accepted, so the partner alone caused
    // the refusal.
    e.partner = QStringLiteral("房东");
    QCOMPARE(refusalOf([&] { addEntry(fresh.conn(), e, kSuper); }), QString());
  }

  void addWritesRowAndNewPartner() {
    NewDatabase fresh;
    db::Connection& conn = fresh.conn();
    // Two partners exist before the entries: one only as type 1, the other already as type 3.
    conn.execute(QStringLiteral("insert into KhGHS (Peocode, Peotype) values ('老王', '1')"));
    conn.execute(QStringLiteral("insert into KhGHS (Peocode, Peotype) values ('房东', '3')"));
    Entry e = entry(QStringLiteral("房租(经营支出)"), QStringLiteral("100"), QStringLiteral(" 房东 "),
                    QStringLiteral(" 十二月 "));
    addEntry(conn, e, kSuper);
    e.partner = QStringLiteral("老王");  // a customer only: added again as type 3
    addEntry(conn, e, kSuper);
    e.partner = QStringLiteral("O'Brien");
    e.warehouse = QStringLiteral("二号库");
    addEntry(conn, e, kSuper);
    // The first row shows the partner and memo trimmed of their spaces, and the expense stored as
    // -100.0 from a typed 100.
    QCOMPARE(
        fixture::rows(
            conn, QStringLiteral("select 日期||'|'||活动名称||'|'||往来单位||'|'||金额||'|'||经手人||'|'||"
                                 "仓库||'|'||备注 from zjsz order by ID limit 1")),
        QStringList{QStringLiteral("2024-12-05|房租(经营支出)|房东|-100.0|超级用户|总仓库|十二月")});
    // The expected partner list has no second type 3 row for 房东, so an existing type 3 partner is
    // reused rather than added. New partners take the warehouse of their entry, and a name with an
    // apostrophe is stored as typed.
    QCOMPARE(
        fixture::rows(conn, QStringLiteral("select Peocode||'|'||Peotype||'|'||ifnull(仓库,'') from KhGHS "
                                           "order by PeoId")),
        (QStringList{QStringLiteral("老王|1|"), QStringLiteral("房东|3|"), QStringLiteral("老王|3|总仓库"),
                     QStringLiteral("O'Brien|3|二号库")}));
  }

  // A row that cannot be stored leaves no partner behind, and a change of a row that is
  // gone writes nothing.
  void failedWritesLeaveNothing() {
    NewDatabase fresh;
    db::Connection& conn = fresh.conn();
    // The entry pairs this memo with a partner not yet in KhGHS, so both tables can be checked for
    // leftovers after the refusal.
    const QString longMemo(40, QLatin1Char('m'));
    // Refused by the gate (the memo's column) or by the engine: nothing is left either way.
    QVERIFY_THROWS_EXCEPTION(
        MessageError,
        addEntry(conn, entry(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("新单位"), longMemo),
                 kSuper));
    QCOMPARE(conn.scalar(QStringLiteral("select count(*) from zjsz")).toInt(), 0);
    QCOMPARE(conn.scalar(QStringLiteral("select count(*) from KhGHS")).toInt(), 0);

    // After the failed add, one good row is written. id + 1 names no row, so the change must throw
    // and must not add its partner either.
    const qint64 id = addEntry(conn, entry(QStringLiteral("a"), QStringLiteral("1")), kSuper);
    QVERIFY_THROWS_EXCEPTION(
        MessageError,
        changeEntry(conn, id + 1, entry(QStringLiteral("b"), QStringLiteral("2"), QStringLiteral("新单位")),
                    kSuper));
    QCOMPARE(conn.scalar(QStringLiteral("select count(*) from KhGHS")).toInt(), 0);
    // A change of the existing row reapplies the expense rule: 2 under 工资(经营支出) is stored as -2.
    changeEntry(conn, id, entry(QStringLiteral("工资(经营支出)"), QStringLiteral("2")), kSuper);
    QCOMPARE(conn.scalar(QStringLiteral("select 金额 from zjsz where ID=?"), {id}).toDouble(), -2.0);
  }

  // kind is cast to SearchKind: 0 finds income and deposits, 1 expenses, 3 an item and 4 a
  // category. The rows of kind 2 test the partner, handler, warehouse and own-user filters. The
  // order is last written first, not by date: the expense rows come out as fillBook's fourth,
  // third and first rows, although the fourth carries the earliest date. Neither the income nor
  // the expense search finds the 日常支付 row.
  void searches_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");  // item or category text
    QTest::addColumn<QString>("partner");
    QTest::addColumn<QString>("handler");
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<bool>("own");
    QTest::addColumn<QStringList>("memos");  // activity texts of the rows found, newest first
    const QString all = QStringLiteral("所有仓库");
    QTest::newRow("income and deposits")
        << 0 << QString() << QString() << QString() << all << false
        << QStringList{QStringLiteral("银行存款(银行存入)"), QStringLiteral("经营鼓励资金(经营收入)")};
    QTest::newRow("expenses") << 1 << QString() << QString() << QString() << all << false
                              << QStringList{QStringLiteral("100%支出"), QStringLiteral("房租(经营支出)"),
                                             QStringLiteral("员工工资(经营支出)")};
    // The percent sign is matched as a character, not as a wildcard: only the row whose label
    // holds % is found.
    QTest::newRow("item, % matches itself") << 3 << QStringLiteral("%") << QString() << QString() << all
                                            << false << QStringList{QStringLiteral("100%支出")};
    // Only labels bracketing that category match. 100%支出 also contains 支出 but is not found.
    QTest::newRow("category") << 4 << QStringLiteral("经营支出") << QString() << QString() << all << false
                              << QStringList{QStringLiteral("房租(经营支出)"),
                                             QStringLiteral("员工工资(经营支出)")};
    // Partner matching is by containment, and the quote in the text neither breaks the statement
    // nor is dropped.
    QTest::newRow("partner contains, quote") << 2 << QString() << QStringLiteral("'B") << QString() << all
                                             << false << QStringList{QStringLiteral("房租(经营支出)")};
    // The handler text matches part of a name, and the warehouse narrows that handler's two rows
    // down to one.
    QTest::newRow("handler and warehouse")
        << 2 << QString() << QString() << QStringLiteral("张") << QStringLiteral("二号库") << false
        << QStringList{QStringLiteral("银行存款(银行存入)")};
    QTest::newRow("own rows") << 2 << QString() << QString() << QString() << all << true
                              << QStringList{QStringLiteral("银行存款(银行存入)"),
                                             QStringLiteral("房租(经营支出)")};
  }
  void searches() {
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(QString, partner);
    QFETCH(QString, handler);
    QFETCH(QString, warehouse);
    QFETCH(bool, own);
    QFETCH(QStringList, memos);
    NewDatabase fresh;
    db::Connection& conn = fresh.conn();
    fillBook(conn);
    Search s;
    s.kind = SearchKind(kind);
    // The same text fills activity and category. The kind decides which of them filters, so the
    // item and category rows share one data column.
    s.activity = text;
    s.category = text;
    s.partner = partner;
    s.handler = handler;
    s.warehouse = warehouse;
    if (own) s.ownUser = QStringLiteral("张三");
    // The second argument titles the amount column; here it is the plain column name.
    QCOMPARE(run(conn, searchStatement(s, QStringLiteral("金额")), 2), memos);
  }

  // Sums per activity of one month, under a sum column named after the month; a month
  // typed with a quote neither breaks the statement nor finds anything.
  void groupedByMonth() {
    NewDatabase fresh;
    db::Connection& conn = fresh.conn();
    fillBook(conn);
    Search s;
    s.kind = SearchKind::Both;
    s.grouped = true;
    // Picks month 12 of 2024 the way the period pickers would.
    s.period = analysis::Period::fromPickers(analysis::PeriodKind::Month, {}, QStringLiteral("12"),
                                             QStringLiteral("2024"), {}, {});
    const QString word = periodWord(analysis::PeriodKind::Month, QStringLiteral("12"), QString());
    QCOMPARE(word, QStringLiteral("12月"));
    QCOMPARE(groupedSumTitle(s.period, word), QStringLiteral("12月金额"));
    db::Query q(&conn);
    const Statement st = searchStatement(s, word + QStringLiteral("金额"));
    q.open(st.sql, st.params);
    // A grouped statement returns just two columns: the activity, and its sum titled with the name
    // passed in.
    QCOMPARE(q.fieldNames(), (QStringList{QStringLiteral("活动名称"), QStringLiteral("12月金额")}));
    QStringList sums;
    for (q.first(); !q.eof(); q.next())
      sums << q.field(0).asString() + QLatin1Char('=') + q.field(1).asString();
    // Sorting makes the check independent of the group order, which the test does not fix.
    sums.sort();
    // Only the three rows of month 12 of 2024 count: the 100%支出 row falls in another month and the
    // last two rows in the next year. Each activity has one row here, so each sum equals its
    // amount, and -1200 is read back without a trailing .0.
    QCOMPARE(sums, (QStringList{QStringLiteral("员工工资(经营支出)=-3000.5"),
                                QStringLiteral("房租(经营支出)=-1200"),
                                QStringLiteral("经营鼓励资金(经营收入)=500")}));

    // With a double quote in the month text, the statement still opens, finds no rows and keeps
    // the quote in its column title.
    s.period = analysis::Period::fromPickers(analysis::PeriodKind::Month, {}, QStringLiteral("1\"x"),
                                             QStringLiteral("2024"), {}, {});
    q.open(searchStatement(s, QStringLiteral("1\"x月金额")).sql,
           searchStatement(s, QStringLiteral("1\"x月金额")).params);
    QCOMPARE(q.recordCount(), 0);
    QCOMPARE(q.fieldNames().value(1), QStringLiteral("1\"x月金额"));
  }

  // listStatement with a handler name lists that handler's rows, last written first. With no name
  // it lists all six rows of fillBook.
  void listOwnRows() {
    NewDatabase fresh;
    db::Connection& conn = fresh.conn();
    fillBook(conn);
    QCOMPARE(run(conn, listStatement(QStringLiteral("张三")), 2),
             (QStringList{QStringLiteral("银行存款(银行存入)"), QStringLiteral("房租(经营支出)")}));
    QCOMPARE(run(conn, listStatement(std::nullopt), 2).size(), 6);
  }

 private:
  // Six rows with IDs 1 to 6 in this order, stored through addRow with their signs as written.
  // They give each search something to find and something to miss. They include a 日常支付 row with a
  // positive amount, a label with a literal %, a partner with an apostrophe, one row in a second
  // warehouse, two rows in a later year and three handlers.
  static void fillBook(db::Connection& conn) {
    addRow(conn, QStringLiteral("2024-12-01"), QStringLiteral("员工工资(经营支出)"), -3000.5,
           QStringLiteral("小李"), QStringLiteral("超级用户"), QStringLiteral("总仓库"));
    addRow(conn, QStringLiteral("2024-12-02"), QStringLiteral("经营鼓励资金(经营收入)"), 500, QString(),
           QStringLiteral("超级用户"), QStringLiteral("总仓库"));
    addRow(conn, QStringLiteral("2024-12-03"), QStringLiteral("房租(经营支出)"), -1200,
           QStringLiteral("O'Brien"), QStringLiteral("张三"), QStringLiteral("总仓库"));
    addRow(conn, QStringLiteral("2024-11-30"), QStringLiteral("100%支出"), -1, QString(),
           QStringLiteral("李四"), QStringLiteral("总仓库"));
    addRow(conn, QStringLiteral("2025-01-02"), QStringLiteral("银行存款(银行存入)"), 800, QString(),
           QStringLiteral("张三"), QStringLiteral("二号库"));
    addRow(conn, QStringLiteral("2025-01-03"), QStringLiteral("车辆交通(日常支付)"), 10, QString(),
           QStringLiteral("李四"), QStringLiteral("总仓库"));
  }
};

QTEST_GUILESS_MAIN(TestIncomeBook)
#include "test_income_book.moc"
