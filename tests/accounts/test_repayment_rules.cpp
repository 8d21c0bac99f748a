// The checks and the walk of a repayment over the ticked lines, as a table of cases.

#include <QTest>

#include "goods/money.h"
#include "goods/rules_repayment.h"

using trade::Direction;
using trade::RepaymentLine;

// QTest runs plan once per row added in plan_data, and microsText once per row of microsText_data,
// fetching each column by name; a data function's column names and types must match the QFETCH
// calls in its test.
class TestRepaymentRules : public QObject {
  Q_OBJECT
 private slots:
  void plan_data();
  void plan();
  void microsText_data();
  void microsText();
};

namespace {

// "1 x 1000 0; 2 - 30 5": id, ticked (x) or not (-), owed, paid; in the order listed.
std::vector<RepaymentLine> lines(const QString& text) {
  std::vector<RepaymentLine> out;
  // Empty parts are skipped on both splits, so an empty text gives no lines (the "no line listed"
  // row) and doubled spaces do no harm; each part needs four fields.
  for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QStringList f = part.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Example: "2 - 30 5" gives id 2, not ticked (only "x" ticks), owed 30 and paid 5; the brace
    // order must follow RepaymentLine's fields.
    out.push_back({f[0].toLongLong(), f[1] == QLatin1String("x"), f[2].toDouble(), f[3].toDouble()});
  }
  return out;
}

// "1:200:800:200.000000; ...": id, new paid, new owed, amount applied.
QString payments(const trade::RepaymentPlan& plan) {
  QStringList out;
  // A refused plan is expected to carry no payments, so this yields an empty string, which the
  // refusal rows give as their expected paid text.
  for (const trade::LinePayment& p : plan.payments)
    out << QStringLiteral("%1:%2:%3:%4")
               .arg(p.id)
               .arg(money::scaledText(p.paidScaled), money::scaledText(p.owedScaled), p.appliedText());
  return out.join(QStringLiteral("; "));
}

}  // namespace

void TestRepaymentRules::plan_data() {
  QTest::addColumn<int>("direction");
  QTest::addColumn<bool>("debtors");
  QTest::addColumn<QString>("listed");
  QTest::addColumn<QString>("amount");
  QTest::addColumn<QString>("refusal");
  QTest::addColumn<QString>("paid");
  // Both directions go into an int column and are cast back to Direction in plan.
  const int customer = int(Direction::Out);
  const int supplier = int(Direction::In);

  // The walk.
  QTest::newRow("200 of 1000") << customer << true << "1 x 1000 0"
                               << "200"
                               << ""
                               << "1:200:800:200.000000";
  QTest::newRow("exact ticked total over three lines, in the order listed")
      << customer << true << "3 x 100 0; 1 x 50.5 10; 2 x 30.25 0"
      << "180.75"
      << ""
      << "3:100:0:100.000000; 1:60.5:0:50.500000; 2:30.25:0:30.250000";
  // An amount of more than 4 decimals is refused by name, never rounded to what a line
  // can take (133.333299 paid 133.3333, 1.00005 paid 1, 10.00004 paid 10).
  for (const char* typed : {"133.333299", "133.333301", "1.00005", "1.00015", "10.00004", "0.0000004",
                            "0.00004", "0.000099", "100.000001"})
    QTest::addRow("a fifth decimal: %s", typed)
        << customer << true << "1 x 100 0; 2 x 33.3333 0; 3 x 10 0" << typed
        << QStringLiteral("还款金额最多只能有4位小数！") << "";
  // 10000000000 is refused as too large rather than walked.
  QTest::newRow("a sum the running sums cannot hold")
      << customer << true << "1 x 100 0"
      << "10000000000" << QStringLiteral("还款金额的数值太大，绝对值应小于10000000000！") << "";
  QTest::newRow("amount below the ticked total stops when the rest reaches 0")
      << customer << true << "1 x 100 0; 2 x 50 0; 3 x 20 0"
      << "120"
      << ""
      << "1:100:0:100.000000; 2:20:30:20.000000";
  // The ticked total is 100 − 30 = 70; only the sale is paid, and the negative line yields no
  // payment row.
  QTest::newRow("return line ticked beside a sale: the sale keeps 30, the return stays")
      << customer << true << "1 x 100 0; 2 x -30 -30"
      << "70"
      << ""
      << "1:70:30:70.000000";
  QTest::newRow("return line listed first is passed over") << supplier << true << "2 x -30 -30; 1 x 100 0"
                                                           << "70"
                                                           << ""
                                                           << "1:70:30:70.000000";
  QTest::newRow("unticked lines are not paid") << customer << true << "1 - 100 0; 2 x 50 0"
                                               << "50"
                                               << ""
                                               << "2:50:0:50.000000";
  // The amount adds to the 0.0001 already paid (giving 1.0002), while owed drops from 100 to
  // 98.9999, so owed is not reduced by what was paid before.
  QTest::newRow("a partial amount of 4 decimals") << customer << true << "1 x 100 0.0001"
                                                  << "1.0001"
                                                  << ""
                                                  << "1:1.0002:98.9999:1.000100";
  // The full-width point is read as a decimal point, giving 2.5.
  QTest::newRow("full-width point") << customer << true << "1 x 10 0"
                                    << "2．5"
                                    << ""
                                    << "1:2.5:7.5:2.500000";

  // Refusals, in the order they are checked.
  QTest::newRow("no customer owes") << customer << false << "1 x 10 0"
                                    << "5"
                                    << "没有需要还款的客户"
                                    << "";
  QTest::newRow("no supplier owed") << supplier << false << "1 x 10 0"
                                    << "5"
                                    << "没有需要还款的供货商"
                                    << "";
  QTest::newRow("no line listed") << customer << true << ""
                                  << "5"
                                  << "表格记录为空，不能还款"
                                  << "";
  QTest::newRow("no amount") << customer << true << "1 x 10 0"
                             << ""
                             << "请输入还款金额"
                             << "";
  // A space is not treated as no amount: it gets the not-a-number refusal rather than the one for
  // an empty amount.
  QTest::newRow("blank amount") << customer << true << "1 x 10 0"
                                << " "
                                << "还款金额输入有误,应为数字！"
                                << "";
  QTest::newRow("not a number") << customer << true << "1 x 10 0"
                                << "1.2.3"
                                << "还款金额输入有误,应为数字！"
                                << "";
  QTest::newRow("zero") << customer << true << "1 x 10 0"
                        << "0"
                        << "还款金额应大于0！"
                        << "";
  // 0.0001 is the smallest amount that passes both the positive check and the four-decimal limit.
  QTest::newRow("one money unit") << customer << true << "1 x 10 0"
                                  << "0.0001"
                                  << ""
                                  << "1:0.0001:9.9999:0.000100";
  // Even though -30 equals the ticked total, the positive check refuses it first.
  QTest::newRow("negative (returns ticked alone)") << customer << true << "1 - 100 0; 2 x -30 -30"
                                                   << "-30"
                                                   << "还款金额应大于0！"
                                                   << "";
  QTest::newRow("nothing ticked") << customer << true << "1 - 10 0"
                                  << "5"
                                  << "请勾取需要还款的记录"
                                  << "";
  // A ticked total of zero gets the same refusal as no tick at all.
  QTest::newRow("ticked lines summing to 0") << customer << true << "1 x 30 0; 2 x -30 -30"
                                             << "5"
                                             << "请勾取需要还款的记录"
                                             << "";
  // The unticked 50.25 counts here: 150.26 exceeds the listed total of 150.25 and is refused with
  // that total before the ticked total of 100 is checked.
  QTest::newRow("above the listed total")
      << supplier << true << "1 x 100 0; 2 - 50.25 0"
      << "150.26"
      << "您输入的还款金额大于该客户的累计欠款金额150.25,请重新输入还款金额"
      << "";
  QTest::newRow("above the ticked total")
      << customer << true << "1 x 100 0; 2 - 50 0"
      << "120"
      << "您输入的还款金额大于已勾取记录的累计欠款金额100，请重新输入还款金额"
      << "";
  // A single 0.0001 over the ticked total is enough to be refused.
  QTest::newRow("above the ticked total by 0.0001")
      << customer << true << "1 x 100 0; 2 - 5 0"
      << "100.0001"
      << "您输入的还款金额大于已勾取记录的累计欠款金额100，请重新输入还款金额"
      << "";
}

// Each row's refusal and payment text are both compared, so a row must expect either an empty
// refusal with payments or a refusal with no payments.
void TestRepaymentRules::plan() {
  QFETCH(int, direction);
  QFETCH(bool, debtors);
  QFETCH(QString, listed);
  QFETCH(QString, amount);
  QFETCH(QString, refusal);
  QFETCH(QString, paid);
  const trade::RepaymentPlan plan =
      trade::PlanRepayment(Direction(direction), debtors, lines(listed), amount);
  QCOMPARE(plan.refusal, refusal);
  QCOMPARE(payments(plan), paid);
}

// microsText prints a count of millionths with six decimals: 1000050 gives 1.000050, and -1 keeps
// its sign below one.
void TestRepaymentRules::microsText_data() {
  QTest::addColumn<qint64>("micros");
  QTest::addColumn<QString>("text");
  QTest::newRow("whole") << qint64(200000000) << "200.000000";
  QTest::newRow("fraction") << qint64(1000050) << "1.000050";
  QTest::newRow("below one") << qint64(1) << "0.000001";
  QTest::newRow("negative") << qint64(-1) << "-0.000001";
  QTest::newRow("zero") << qint64(0) << "0.000000";
}

void TestRepaymentRules::microsText() {
  QFETCH(qint64, micros);
  QFETCH(QString, text);
  QCOMPARE(trade::microsText(micros), text);
}

// This builds a main that runs the slots under a non-GUI application object.
QTEST_GUILESS_MAIN(TestRepaymentRules)
#include "test_repayment_rules.moc"
