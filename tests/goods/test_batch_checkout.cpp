// The save of a batch document without its window: the paid amount spread over the lines
// to the last 4-decimal unit, the lines copied (a changed document's stored lines
// replaced), the new partner added and the staging cleared, all or nothing.

#include <QtTest>

#include "goods/batchcheckout.h"
#include "goods/batchwords.h"
#include "goods/money.h"
#include "platform/db/query.h"
#include "test_rules_fixture.h"

using namespace fixture;
using batch::PaidLine;

// Registers the line vector as a metatype so QFETCH can carry it as a column of the data-driven
// allocation test.
Q_DECLARE_METATYPE(std::vector<PaidLine>)

namespace {

// The one document number used by every staged and stored line here; stage writes it as the bill,
// and storedSales filters by it.
const QString kNumber = QStringLiteral("202401010001A");

// Formats each payment as paid/owed through money::shown, joined by spaces, so a whole allocation
// compares as one string against the expected column.
QString shownPayments(const std::vector<batch::LinePayment>& payments) {
  QStringList out;
  for (const auto& p : payments) out << money::shown(p.paid) + u'/' + money::shown(p.owed);
  return out.join(u' ');
}

// Opens the query and turns each row into its fields' string forms joined by '|'; a query with no
// rows gives an empty list, which callers compare against directly.
QStringList rows(db::Connection& conn, const QString& sql, const db::Params& params = {}) {
  db::Query q(&conn);
  q.open(sql, params);
  QStringList out;
  for (q.first(); !q.eof(); q.next()) {
    QStringList fields;
    for (int c = 0; c < q.fieldCount(); ++c) fields << q.field(c).asString();
    out << fields.join(u'|');
  }
  return out;
}

// Lines staged under the number with 已付金额 = 合计, as the window leaves them; the
// placeholder after them.
void stage(db::Connection& conn, trade::Direction d, const QList<double>& totals,
           const QString& partner = {}) {
  // The quantity takes the sign of the total and the price its magnitude, so a total of -10 stages
  // quantity -1 at price 10, with the paid amount equal to the total.
  for (double total : totals)
    addLine(conn, d,
            {.quantity = total < 0 ? -1.0 : 1.0,
             .partner = partner,
             .price = std::abs(total),
             .total = total,
             .paid = total,
             .bill = kNumber},
            true);
  // The placeholder row sets only the goods category, so it has no document number and no total;
  // checks that filter staging on a non-null number skip it.
  conn.execute(QStringLiteral("INSERT INTO %1 (商品大类) VALUES (?)").arg(trade::goodsTable(d).staging),
               {batch::kPlaceholder});
}

// Stored sales lines of kNumber in insertion order, each as total|paid|owed|customer|memo.
QStringList storedSales(db::Connection& conn) {
  return rows(
      conn,
      QStringLiteral("SELECT 合计, 已付金额, 欠款金额, 客户, 备注 FROM ypck WHERE 单据号 = ? ORDER BY ID"),
      {kNumber});
}

int count(db::Connection& conn, const QString& sql) { return conn.scalar(sql).toInt(); }

// A sales (Out) document whose partner has spaces around it; the stored rows later expect the
// partner without them.
batch::DocumentCheckOut salesDocument(double paid, bool hasDebt, bool replacing = false) {
  return {.direction = trade::Direction::Out,
          .number = kNumber,
          .replacing = replacing,
          .paidAmount = paid,
          .hasDebt = hasDebt,
          .partner = QStringLiteral(" 新客户 "),
          .memo = QStringLiteral("备注1"),
          .warehouse = QStringLiteral("总仓库"),
          .lineOrder = {}};
}

}  // namespace

// The slots run separately; each database test builds its own RulesDatabase, so no state passes
// between slots.
class BatchCheckoutTest : public QObject {
  Q_OBJECT
 private slots:
  void allocation_data();
  void allocation();
  void newDocumentIsCopiedWithoutThePlaceholder();
  void replacingKeepsNothingOld();
  void failureLeavesEverythingAsItWas_data();
  void failureLeavesEverythingAsItWas();
  void partnerOfTheOtherTypeDoesNotCount();
  void partnerThatLooksLikeAnotherIsRefused();
};

void BatchCheckoutTest::allocation_data() {
  QTest::addColumn<std::vector<PaidLine>>("lines");
  QTest::addColumn<double>("paid");
  QTest::addColumn<bool>("hasDebt");
  QTest::addColumn<bool>("isReturn");
  QTest::addColumn<bool>("replacing");
  QTest::addColumn<QString>("expected");  // paid/owed of each line

  // Assigns ids 1, 2, 3… in order, so allocation can check that each payment keeps its line's id
  // and position.
  const auto lines = [](std::initializer_list<std::pair<double, double>> l) {
    std::vector<PaidLine> out;
    qint64 id = 1;
    for (auto [total, paid] : l) out.push_back({id++, total, paid});
    return out;
  };
  // Paid 120: the first line takes 100, leaving 20; the second takes 20 and owes 30; the third
  // gets nothing and owes 30.
  QTest::newRow("part paid: the first line not covered takes the rest")
      << lines({{100, 100}, {50, 50}, {30, 30}}) << 120.0 << true << false << false
      << QStringLiteral("100/0 20/30 0/30");
  QTest::newRow("all paid") << lines({{100, 100}, {50, 50}, {30, 30}}) << 180.0 << false << false << false
                            << QStringLiteral("100/0 50/0 30/0");
  QTest::newRow("nothing paid") << lines({{100, 100}, {50, 50}}) << 0.0 << true << false << false
                                << QStringLiteral("0/100 0/50");
  QTest::newRow("paid exactly the first line")
      << lines({{100, 100}, {50, 50}}) << 100.0 << true << false << false << QStringLiteral("100/0 0/50");
  // For returns the paid amount goes out as negatives: 60 becomes -60 on the -100 line, which
  // still owes -40.
  QTest::newRow("return paid back in part") << lines({{-100, -100}, {-50, -50}}) << 60.0 << true << true
                                            << false << QStringLiteral("-60/-40 0/-50");
  QTest::newRow("return paid back in full") << lines({{-100, -100}, {-50, -50}}) << 150.0 << false << true
                                            << false << QStringLiteral("-100/0 -50/0");
  // Binary fractions: 0.1 + 0.2 is above 0.3 as doubles, not as money.
  QTest::newRow("tenths add up exactly") << lines({{0.1, 0.1}, {0.2, 0.2}, {0.3, 0.3}}) << 0.3 << true
                                         << false << false << QStringLiteral("0.1/0 0.2/0 0/0.3");
  // 50.0001 minus 33.3333 leaves 16.6668 for the second line, which then owes 33.3333 - 16.6668 =
  // 16.6665, so nothing is lost at the fourth decimal.
  QTest::newRow("4-decimal units, nothing lost")
      << lines({{33.3333, 33.3333}, {33.3333, 33.3333}, {33.3334, 33.3334}}) << 50.0001 << true << false
      << false << QStringLiteral("33.3333/0 16.6668/16.6665 0/33.3334");
  // The expected rows show the paid amount taken as 12: 10 to the first line, then 2 to the
  // second, which owes 8.
  QTest::newRow("half unit of the paid amount to even")
      << lines({{10, 10}, {10, 10}}) << 12.00005 << true << false << false << QStringLiteral("10/0 2/8");
  // A changed document: the staged paid amounts are the old ones.
  QTest::newRow("replacing starts from the totals")
      << lines({{100, 40}, {50, 50}}) << 120.0 << true << false << true << QStringLiteral("100/0 20/30");
  // Without replacing, each line is capped at its staged paid amount (40 and 50), so 120 covers
  // both and no debt is left.
  QTest::newRow("new document keeps the staged paid")
      << lines({{100, 40}, {50, 50}}) << 120.0 << true << false << false << QStringLiteral("40/0 50/0");
  // Without debt each line is paid its full total, the negative -20 line included.
  QTest::newRow("replacing without debt pays every line")
      << lines({{100, 40}, {-20, 0}}) << 80.0 << false << false << true << QStringLiteral("100/0 -20/0");
  // A line with a zero total gets 0/0 and takes nothing, so the 20 left after the first line
  // passes on to the third.
  QTest::newRow("placeholder with no total costs nothing")
      << lines({{100, 100}, {0, 0}, {50, 50}}) << 120.0 << true << false << false
      << QStringLiteral("100/0 0/0 20/30");
}

void BatchCheckoutTest::allocation() {
  QFETCH(std::vector<PaidLine>, lines);
  QFETCH(double, paid);
  QFETCH(bool, hasDebt);
  QFETCH(bool, isReturn);
  QFETCH(bool, replacing);
  QFETCH(QString, expected);
  const auto payments = batch::AllocatePaidOverLines(lines, paid, hasDebt, isReturn, replacing);
  QCOMPARE(shownPayments(payments), expected);
  // Payments must come back in line order, one for each line, with the same ids.
  for (size_t i = 0; i < lines.size(); ++i) QCOMPARE(payments[i].id, lines[i].id);
}

void BatchCheckoutTest::newDocumentIsCopiedWithoutThePlaceholder() {
  RulesDatabase db;
  db::Connection& conn = db.conn();
  stage(conn, trade::Direction::Out, {100, 50, 30});
  // The same 120 over 100, 50 and 30 as the first allocation row, now written to the stored table.
  batch::CheckOutDocument(conn, salesDocument(120, true));
  QCOMPARE(storedSales(conn),
           (QStringList{QStringLiteral("100|100|0|新客户|备注1"), QStringLiteral("50|20|30|新客户|备注1"),
                        QStringLiteral("30|0|30|新客户|备注1")}));
  // The placeholder must not be copied into the stored lines.
  QCOMPARE(count(conn, QStringLiteral("SELECT COUNT(*) FROM ypck WHERE 商品大类 = '下拉选择商品'")), 0);
  // Every numbered staging line is removed once the document is saved.
  QCOMPARE(count(conn, QStringLiteral("SELECT COUNT(*) FROM ypcktemp WHERE 单据号 IS NOT NULL")), 0);
  // The trimmed partner is added once, with type 1 for a sales document and the document's
  // warehouse.
  QCOMPARE(rows(conn, QStringLiteral("SELECT Peocode, Peotype, 仓库 FROM KhGHS")),
           QStringList{QStringLiteral("新客户|1|总仓库")});
}

void BatchCheckoutTest::replacingKeepsNothingOld() {
  RulesDatabase db;
  db::Connection& conn = db.conn();
  // Stored: two lines and a return line of the same number; the window staged a copy
  // (both signs) and the goods lines were changed to 80 and 40.
  for (double total : {100.0, 50.0, -10.0})
    sell(conn, {.quantity = total < 0 ? -1.0 : 1.0,
                .partner = QStringLiteral("老客户"),
                .total = total,
                .paid = total,
                .bill = kNumber});
  stage(conn, trade::Direction::Out, {80, 40, -10}, QStringLiteral("老客户"));
  batch::CheckOutDocument(conn, salesDocument(100, true, true));
  QCOMPARE(storedSales(conn),
           (QStringList{QStringLiteral("80|80|0|新客户|备注1"), QStringLiteral("40|20|20|新客户|备注1"),
                        QStringLiteral("-10|-10|0|老客户|")}));
  QCOMPARE(count(conn, QStringLiteral("SELECT COUNT(*) FROM ypcktemp WHERE 单据号 IS NOT NULL")), 0);
}

void BatchCheckoutTest::failureLeavesEverythingAsItWas_data() {
  QTest::addColumn<QString>("trigger");
  // The trigger fires on the second staged line (total 40), after the first has already been
  // inserted, so the whole save must be undone.
  QTest::newRow("insert of the lines") << QStringLiteral(
      "CREATE TRIGGER refuse AFTER INSERT ON ypck WHEN new.合计 = 40 BEGIN SELECT RAISE(ABORT, 'x'); END");
  QTest::newRow("clearing the staging") << QStringLiteral(
      "CREATE TRIGGER refuse BEFORE DELETE ON ypcktemp BEGIN SELECT RAISE(ABORT, 'x'); END");
  QTest::newRow("adding the partner")
      << QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON KhGHS BEGIN SELECT RAISE(ABORT, 'x'); END");
}

void BatchCheckoutTest::failureLeavesEverythingAsItWas() {
  QFETCH(QString, trigger);
  RulesDatabase db;
  db::Connection& conn = db.conn();
  for (double total : {100.0, 50.0})
    sell(conn, {.partner = QStringLiteral("老客户"), .total = total, .paid = total, .bill = kNumber});
  stage(conn, trade::Direction::Out, {80, 40}, QStringLiteral("老客户"));
  // Snapshots of the stored and staged rows, taken before the trigger is added and compared after
  // the failed save.
  const QString stagedSql = QStringLiteral(
      "SELECT 合计, 已付金额, 欠款金额, 客户, 备注 FROM ypcktemp WHERE 单据号 IS NOT NULL ORDER BY id");
  const QStringList stored = storedSales(conn);
  const QStringList staged = rows(conn, stagedSql);
  conn.executeNative(trigger);
  QVERIFY_THROWS_EXCEPTION(db::Error, batch::CheckOutDocument(conn, salesDocument(100, true, true)));
  QCOMPARE(storedSales(conn), stored);
  QCOMPARE(rows(conn, stagedSql), staged);
  // No partner row may remain after the failure, even if the partner was added before the failing
  // step.
  QCOMPARE(count(conn, QStringLiteral("SELECT COUNT(*) FROM KhGHS")), 0);
  // Once the fault is gone the same document saves.
  conn.executeNative(QStringLiteral("DROP TRIGGER refuse"));
  // With the trigger dropped, the staging is still intact, so the same save succeeds and replaces
  // the two old stored lines with the two staged ones.
  batch::CheckOutDocument(conn, salesDocument(100, true, true));
  QCOMPARE(storedSales(conn).size(), 2);
}

void BatchCheckoutTest::partnerOfTheOtherTypeDoesNotCount() {
  RulesDatabase db;
  db::Connection& conn = db.conn();
  // A partner with the same code but type 2 already exists.
  conn.execute(QStringLiteral("INSERT INTO KhGHS (Peocode, Peotype) VALUES ('新客户', '2')"));
  stage(conn, trade::Direction::Out, {10});
  // The checkout still adds a type-1 row for the partner, so the existing row with type 2 is not
  // taken as a match.
  batch::CheckOutDocument(conn, salesDocument(10, false));
  QCOMPARE(rows(conn, QStringLiteral("SELECT Peocode, Peotype FROM KhGHS ORDER BY PeoId")),
           (QStringList{QStringLiteral("新客户|2"), QStringLiteral("新客户|1")}));
}

// A document naming a partner with an invisible character is refused whole, saying why.
void BatchCheckoutTest::partnerThatLooksLikeAnotherIsRefused() {
  RulesDatabase db;
  db::Connection& conn = db.conn();
  stage(conn, trade::Direction::Out, {10});
  batch::DocumentCheckOut doc = salesDocument(10, false);
  // A zero-width space is appended, so the name looks the same as the other partner.
  doc.partner = QStringLiteral("新客户\u200b");
  try {
    batch::CheckOutDocument(conn, doc);
    QFAIL("saved");
  } catch (const MessageError& e) {  // the partner gate's refusal (gate::Refused)
    QVERIFY2(e.message().contains(QStringLiteral("客户不能含有看不见的字符")), qPrintable(e.message()));
  }
  // After the refusal, no partner has been added and no line has been stored.
  QCOMPARE(count(conn, QStringLiteral("SELECT COUNT(*) FROM KhGHS")), 0);
  QCOMPARE(storedSales(conn), QStringList{});
}

// Generates the main that runs every private slot, with each _data slot feeding the slot of the
// same name.
QTEST_MAIN(BatchCheckoutTest)
#include "test_batch_checkout.moc"
