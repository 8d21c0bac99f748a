// The rules of a batch document without a window: the discount spread at check-out, the
// checks of a line in their order, and the debt text.

#include <QtTest>

#include "goods/batchrules.h"

using namespace batch;

namespace {
// Every line input here uses this class and name; changeStockLimit builds its product keys from
// them.
const QString kClass = QStringLiteral("杯具");
const QString kName = QStringLiteral("茶杯");
}  // namespace

class BatchRulesTest : public QObject {
  Q_OBJECT
 private slots:
  void spread_data();
  void spread();
  void addChecks_data();
  void addChecks();
  void changeStockLimit_data();
  void changeStockLimit();
  void emptyTotalIsFilledExactly();
  void lineWithoutItsProduct_data();
  void lineWithoutItsProduct();
  void debtText_data();
  void debtText();
};

void BatchRulesTest::spread_data() {
  QTest::addColumn<QString>("documentTotal");
  QTest::addColumn<QList<double>>("totals");
  QTest::addColumn<bool>("isReturn");
  QTest::addColumn<QList<double>>("after");  // every line's 合计 afterwards
  QTest::addColumn<QString>("refusal");
  // The lines sum to 180 and the document total is 120, so the discount of 60 comes off the first
  // line: 100 becomes 40.
  QTest::newRow("first line covers the discount")
      << "120" << QList<double>{100, 50, 30} << false << QList<double>{40, 50, 30} << QString();
  // Lines sum to 100 and the total is 60. The discount of 40 empties the first line (20 to 0) and
  // takes the remaining 20 from the second (50 to 30).
  QTest::newRow("discount runs over the first line")
      << "60" << QList<double>{20, 50, 30} << false << QList<double>{0, 30, 30} << QString();
  QTest::newRow("no discount") << "180" << QList<double>{100, 50, 30} << false << QList<double>{100, 50, 30}
                               << QString();
  // 200 above the lines' 180 is refused, and no line changes.
  QTest::newRow("total above the lines is refused")
      << "200" << QList<double>{100, 50, 30} << false << QList<double>{100, 50, 30}
      << QStringLiteral("您录入的总金额200不能大于实际该付合计金额180，请重新输入总金额");
  // Return lines count by magnitude: 120 against 100 leaves a discount of 20, so -80 becomes -60.
  QTest::newRow("return lines") << "100" << QList<double>{-80, -40} << true << QList<double>{-60, -40}
                                << QString();
  // The lines sum to 0.4 against 0.3; the discount of 0.1 empties the first line exactly.
  QTest::newRow("cents are exact") << "0.3" << QList<double>{0.1, 0.2, 0.1} << false
                                   << QList<double>{0, 0.2, 0.1} << QString();
}

void BatchRulesTest::spread() {
  QFETCH(QString, documentTotal);
  QFETCH(QList<double>, totals);
  QFETCH(bool, isReturn);
  QFETCH(QList<double>, after);
  QFETCH(QString, refusal);
  std::vector<LineTotal> lines;
  // Ids start at 1, so a change's id minus one indexes the result.
  for (int i = 0; i < totals.size(); ++i) lines.push_back({i + 1, totals[i]});
  const SpreadPlan plan = SpreadDiscountOverLines(documentTotal, lines, isReturn);
  QCOMPARE(plan.refusal, refusal);
  QList<double> result = totals;
  // Only changed lines appear in plan.changes; the others keep their totals.
  for (const NewTotal& c : plan.changes) result[int(c.id) - 1] = c.total;
  // Compares at four decimals by rounding times 10000, so float noise in the sums does not fail
  // the case.
  for (int i = 0; i < result.size(); ++i) QCOMPARE(qRound64(result[i] * 10000), qRound64(after[i] * 10000));
}

void BatchRulesTest::addChecks_data() {
  QTest::addColumn<bool>("sales");
  QTest::addColumn<int>("kind");
  QTest::addColumn<bool>("noNegativeStock");
  QTest::addColumn<QString>("stock");
  QTest::addColumn<QString>("quantity");
  QTest::addColumn<QString>("price");
  QTest::addColumn<QString>("handler");
  QTest::addColumn<QString>("refusal");
  const QString none;
  // With negative stock forbidden, quantity 6 above the stock 5 is refused, and the message quotes
  // both numbers.
  QTest::newRow("sale above stock") << true << kGoodsDocument << true << "5"
                                    << "6"
                                    << "2"
                                    << "u"
                                    << QStringLiteral("您录入的出货数量6大于该商品现有库存数5，不能销售出货");
  // An empty stock text still refuses a sale; the message shows the empty value in place of a
  // number.
  QTest::newRow("sale without stock shown") << true << kGoodsDocument << true << ""
                                            << "1"
                                            << "2"
                                            << "u" << QStringLiteral("该商品库存数为,不能销售出货");
  // Sales returns and goods coming in are not checked against stock, even with 9 units and no
  // stock shown.
  QTest::newRow("sales return never checked") << true << kReturnDocument << true << ""
                                              << "9"
                                              << "2"
                                              << "u" << none;
  QTest::newRow("purchase return above stock")
      << false << kReturnDocument << true << "3"
      << "5"
      << "2"
      << "u" << QStringLiteral("您录入的采购退货数量5大于该商品现有库存数3，不能采购退货");
  QTest::newRow("goods in never checked") << false << kGoodsDocument << true << ""
                                          << "9"
                                          << "2"
                                          << "u" << none;
  // Every row passes u as the context's handler; a line by other is refused with a message naming
  // u.
  QTest::newRow("fixed handler")
      << false << kGoodsDocument << false << ""
      << "1"
      << "2"
      << "other" << QStringLiteral("您已设置了\"不允许更改进货人的名称\"的权限，仅允许增加进货人为:u的记录");
  QTest::newRow("empty price") << true << kGoodsDocument << false << ""
                               << "1"
                               << ""
                               << "u" << QStringLiteral("出货单价不能为空！");
  // The message words follow the side and the kind: a purchase return speaks of 退货单价, a sale of
  // 出货.
  QTest::newRow("price not a number") << false << kReturnDocument << false << ""
                                      << "1"
                                      << "1.2.3"
                                      << "u" << QStringLiteral("退货单价输入有误,应为数字！");
  QTest::newRow("quantity not a number") << true << kGoodsDocument << false << ""
                                         << "x"
                                         << "2"
                                         << "u" << QStringLiteral("出货数量输入有误,应为数字！");
}

void BatchRulesTest::addChecks() {
  QFETCH(bool, sales);
  QFETCH(int, kind);
  QFETCH(bool, noNegativeStock);
  QFETCH(QString, stock);
  QFETCH(QString, quantity);
  QFETCH(QString, price);
  QFETCH(QString, handler);
  QFETCH(QString, refusal);
  LineInput in{
      QStringLiteral("A1"), kClass, kName, QStringLiteral("2024-01-01"), quantity, price, {}, handler};
  const LineCheckContext c{kind, noNegativeStock, stock, true, QStringLiteral("u")};
  const std::optional<QString> r = addRefusal(sales ? salesBatchWords() : purchaseBatchWords(), c, in);
  QCOMPARE(r.value_or(QString()), refusal);
}

void BatchRulesTest::changeStockLimit_data() {
  QTest::addColumn<QString>("quantity");
  QTest::addColumn<QString>("lineWarehouse");
  QTest::addColumn<QString>("lineCode");
  QTest::addColumn<bool>("refused");
  // Stock 3 shown, the line's own 4 units already taken off; the fields hold A1.
  QTest::newRow("same warehouse within stock plus the line") << "6"
                                                             << "总仓库"
                                                             << "A1" << false;
  QTest::newRow("same warehouse above") << "8"
                                        << "总仓库"
                                        << "A1" << true;
  // In another warehouse only the shown 3 counts, so 4 is refused.
  QTest::newRow("other warehouse counts the stock only") << "4"
                                                         << "分店"
                                                         << "A1" << true;
  // The stored code compares without regard to letter case, as the stock counts it.
  QTest::newRow("code in another letter case is the same product") << "6"
                                                                   << "总仓库"
                                                                   << "a1" << false;
  QTest::newRow("another product counts the stock only") << "4"
                                                         << "总仓库"
                                                         << "B2" << true;
}

void BatchRulesTest::changeStockLimit() {
  QFETCH(QString, quantity);
  QFETCH(QString, lineWarehouse);
  QFETCH(QString, lineCode);
  QFETCH(bool, refused);
  LineInput in{QStringLiteral("A1"), kClass, kName, QStringLiteral("2024-01-01"), quantity,
               QStringLiteral("1"),  {},     {}};
  const LineCheckContext c{kGoodsDocument, true, QStringLiteral("3"), false, {}};
  const trade::ProductKey fields{kClass, kName, {}, QStringLiteral("A1")};
  const trade::ProductKey line{kClass, kName, {}, lineCode};
  const auto r =
      changeRefusal(salesBatchWords(), c, in, 4, lineWarehouse, QStringLiteral("总仓库"), line, fields);
  QCOMPARE(r.has_value(), refused);
  if (refused) QCOMPARE(*r, QStringLiteral("修改后该商品的库存数将为负数,此次修改不成功"));
  // A purchase return line of -4: the same limit from its absolute quantity.
  LineInput back{QStringLiteral("A1"), kClass, kName, QStringLiteral("2024-01-01"), quantity,
                 QStringLiteral("1"),  {},     {}};
  const LineCheckContext p{kReturnDocument, true, QStringLiteral("3"), false, {}};
  // The purchase return line of -4 gives the same results as the sales line of 4.
  QCOMPARE(
      changeRefusal(purchaseBatchWords(), p, back, -4, lineWarehouse, QStringLiteral("总仓库"), line, fields)
          .has_value(),
      refused);
}

void BatchRulesTest::emptyTotalIsFilledExactly() {
  // The total is left empty; quantity 3 at price 0.1 must give exactly "0.3", not a float's long
  // tail.
  LineInput in{QStringLiteral("A1"),  kClass, kName, QStringLiteral("2024-01-01"), QStringLiteral("3"),
               QStringLiteral("0.1"), {},     {}};
  // addRefusal writes the computed total back into in, which is why in is not const.
  QVERIFY(!addRefusal(salesBatchWords(), {}, in));
  QCOMPARE(in.total, QStringLiteral("0.3"));
}

// A line is never staged without its class and name: on the sales side a code that
// found no product, on the purchase side a class or name left empty.
void BatchRulesTest::lineWithoutItsProduct_data() {
  QTest::addColumn<bool>("sales");
  QTest::addColumn<QString>("productClass");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("refusal");
  QTest::newRow("unknown sales code") << true << ""
                                      << "" << QStringLiteral("您输入的商品编码不存在，请重新输入");
  // A class of one space counts as empty.
  QTest::newRow("purchase without class") << false << " "
                                          << "茶杯" << QStringLiteral("商品大类不能为空！");
  QTest::newRow("purchase without name") << false << "杯具"
                                         << "" << QStringLiteral("商品名称不能为空！");
  // A purchase may name a product not known yet, as long as class and name are filled.
  QTest::newRow("new purchase product") << false << "杯具"
                                        << "新杯" << QString();
}

void BatchRulesTest::lineWithoutItsProduct() {
  QFETCH(bool, sales);
  QFETCH(QString, productClass);
  QFETCH(QString, name);
  QFETCH(QString, refusal);
  LineInput in{QStringLiteral("NOPE"), productClass,        name, QStringLiteral("2024-01-01"),
               QStringLiteral("1"),    QStringLiteral("2"), {},   {}};
  const std::optional<QString> r = addRefusal(sales ? salesBatchWords() : purchaseBatchWords(), {}, in);
  QCOMPARE(r.value_or(QString()), refusal);
  // Changing a line gives the same refusal as adding it, here with old quantity 1 and empty
  // warehouses.
  const std::optional<QString> c =
      changeRefusal(sales ? salesBatchWords() : purchaseBatchWords(), {}, in, 1, {}, {});
  QCOMPARE(c.value_or(QString()), refusal);
}

void BatchRulesTest::debtText_data() {
  QTest::addColumn<bool>("sales");
  QTest::addColumn<bool>("isReturn");
  QTest::addColumn<double>("pastDebt");
  QTest::addColumn<QString>("owed");
  QTest::addColumn<QString>("text");
  // 100 past debt plus 50 owed gives 150.
  QTest::newRow("sale") << true << false << 100.0 << "50"
                        << QStringLiteral("该客户往期欠款:100\n本单欠款:50\n该客户累计欠款:150");
  // A return of 50 sets off the past 50, leaving 0, and the middle line names the set-off instead
  // of 本单欠款.
  QTest::newRow("sales return") << true << true << 50.0 << "50"
                                << QStringLiteral(
                                       "该客户往期欠款:50\n本次退货抵扣往期欠款:50\n该客户累计欠款:0");
  // On the purchase side the words say 供货商; 0.1 plus 0.2 must show exactly 0.3.
  QTest::newRow("purchase") << false << false << 0.1 << "0.2"
                            << QStringLiteral("该供货商往期欠款:0.1\n本单欠款:0.2\n该供货商累计欠款:0.3");
}

void BatchRulesTest::debtText() {
  QFETCH(bool, sales);
  QFETCH(bool, isReturn);
  QFETCH(double, pastDebt);
  QFETCH(QString, owed);
  QFETCH(QString, text);
  QCOMPARE(DocumentDebtText(sales ? salesBatchWords() : purchaseBatchWords(), isReturn, pastDebt, owed),
           text);
}

QTEST_GUILESS_MAIN(BatchRulesTest)
#include "test_batch_rules.moc"
