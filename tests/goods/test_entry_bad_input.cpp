// Bad input on the 采购进货 and 销售出货 panels is refused before anything is written, with
// a message that names the field: every input box bound to a column takes that column's
// length, and the add refuses a text longer than its column (however it got into the box)
// and a missing or malformed number.

#include "test_entry_fixture.h"
#include "widgets/fieldwidgets.h"

using fixture::EntryTab;
using fixture::fillValidLine;

namespace {

QString repeated(const QString& s, int n) { return s.repeated(n); }

// Counts the stored goods lines of one side, `ypck` for sales and `ypRk` for purchase, so a case
// can show that a refused add wrote no line.
int goodsRows(EntryTab& tab, bool sales) {
  return tab.conn
      .scalar(sales ? QStringLiteral("select count(*) from ypck")
                    : QStringLiteral("select count(*) from ypRk"))
      .toInt();
}

// A box that no longer holds its column's limit: the text reached it some other way.
void unlimited(QComboBox* box, const QString& text) {
  // 32767 is the `QLineEdit` default maximum length, so the column limit is lifted and
  // `setEditText` can place a text longer than the column, as if it bypassed typing.
  box->lineEdit()->setMaxLength(32767);
  box->setEditText(text);
}

}  // namespace

class TestEntryBadInput : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    qunsetenv("TALLYWICK_NEWS_URL");
    qunsetenv("TALLYWICK_AUTO_ANSWER");
  }

  void boxesTakeTheirColumnsLength_data() {
    QTest::addColumn<bool>("sales");
    QTest::newRow("purchase") << false;
    QTest::newRow("sales") << true;
  }
  void boxesTakeTheirColumnsLength() {
    QFETCH(bool, sales);
    EntryTab tab;
    sales ? tab.openSales() : tab.openPurchase();
    // The two accessors return different sheet types, so one side is cast to the common base
    // `EntrySheet` for the conditional to have one type.
    EntrySheet& s = sales ? static_cast<EntrySheet&>(tab.salesSheet()) : tab.purchaseSheet();
    QCOMPARE(fieldrules::columnLimit(s.widgets().partner), 20);
    QCOMPARE(fieldrules::columnLimit(s.widgets().warehouse), 20);
    if (sales) {
      QCOMPARE(fieldrules::columnLimit(tab.salesSheet().Edit_productNumber), 30);
    } else {
      const PurchaseSheet& p = tab.purchaseSheet();
      // The purchase panel picks its product through four boxes, each bound to a 30-character
      // column; the sales panel has a single product-number edit instead.
      for (QComboBox* box : {p.Com_productClass, p.Com_product, p.Com_model, p.Com_number})
        QCOMPARE(fieldrules::columnLimit(box), 30);
    }
    // Typing past the limit leaves the box at its limit.
    tab.focus(s.widgets().partner->lineEdit());
    // 25 characters arrive as separate key events, so the box's maximum length stops the input at
    // 20 and drops the other 5.
    EntryTab::keys(s.widgets().partner->lineEdit(), repeated(QStringLiteral("华"), 25));
    QCOMPARE(s.widgets().partner->currentText().size(), 20);
  }

  // Each case fills a valid line, puts one bad input in, and expects the message of the
  // add as its last box, with no goods line and no partner written.
  void badInputIsRefusedBeforeAnyWrite_data() {
    QTest::addColumn<bool>("sales");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("message");
    // Every case is added once per side, and the side's prefix keeps the data tags of the two
    // passes distinct.
    for (const bool sales : {false, true}) {
      const QString side = sales ? QStringLiteral("sales ") : QStringLiteral("purchase ");
      const QString word = sales ? QStringLiteral("出货") : QStringLiteral("进货");
      const QString partner = sales ? QStringLiteral("客户") : QStringLiteral("供货商");
      const auto row = [&](const char* name, const QString& field, const QString& input,
                           const QString& message) {
        QTest::newRow(qPrintable(side + QString::fromUtf8(name))) << sales << field << input << message;
      };
      row("memo over-long", "memo", repeated(QStringLiteral("备"), 51),
          QStringLiteral("备注不能超过50个字符"));
      row("partner over-long", "partner", repeated(QStringLiteral("华"), 21),
          partner + QStringLiteral("不能超过20个字符"));
      // The text is only three characters long, well within the limit, so only the zero-width
      // space can cause this refusal.
      row("partner with a zero-width space", "partner", QStringLiteral("华\u200b为"),
          partner + QStringLiteral("不能含有看不见的字符或格式控制字符"));
      row("warehouse over-long", "warehouse", repeated(QStringLiteral("仓"), 21),
          QStringLiteral("仓库不能超过20个字符"));
      // Only the quantity and price messages carry the side's word (进货 or 出货); the total and paid
      // messages are the same on both sides.
      row("quantity empty", "quantity", QString(), word + QStringLiteral("数量不能为空！"));
      row("quantity point", "quantity", QStringLiteral("."),
          word + QStringLiteral("数量输入有误,应为数字！"));
      row("quantity letters", "quantity", QStringLiteral("abc"),
          word + QStringLiteral("数量输入有误,应为数字！"));
      row("quantity zero", "quantity", QStringLiteral("0"), word + QStringLiteral("数量不能为0！"));
      row("quantity zero decimals", "quantity", QStringLiteral("0.000"),
          word + QStringLiteral("数量不能为0！"));
      row("quantity negative", "quantity", QStringLiteral("-3"),
          word + QStringLiteral("数量输入有误,应为数字！"));
      // A full-width digit is a digit character, yet it is refused like letters.
      row("quantity full-width digits", "quantity", QStringLiteral("３"),
          word + QStringLiteral("数量输入有误,应为数字！"));
      row("price letters", "price", QStringLiteral("abc"), word + QStringLiteral("单价输入有误,应为数字！"));
      row("price empty", "price", QString(), word + QStringLiteral("单价不能为空！"));
      row("total letters", "total", QStringLiteral("abc"), QStringLiteral("合计输入有误,应为数字！"));
      row("paid negative", "paid", QStringLiteral("-5"), QStringLiteral("已付金额输入有误,应为数字！"));
      row("paid point", "paid", QStringLiteral("."), QStringLiteral("已付金额输入有误,应为数字！"));
      // Product name and spec have boxes only on the purchase panel, so these cases exist for that
      // side alone.
      if (!sales) {
        row("name over-long", "name", repeated(QStringLiteral("名"), 31),
            QStringLiteral("商品名称不能超过30个字符"));
        row("spec over-long", "spec", repeated(QStringLiteral("规"), 31),
            QStringLiteral("商品规格不能超过30个字符"));
      }
    }
  }
  void badInputIsRefusedBeforeAnyWrite() {
    QFETCH(bool, sales);
    QFETCH(QString, field);
    QFETCH(QString, input);
    QFETCH(QString, message);
    EntryTab tab;
    // `fillValidLine` inserts a purchase of A1 directly into the database, so the line count is
    // taken only after it runs.
    EntrySheet& s = fillValidLine(tab, sales);
    const EntryWidgets& w = s.widgets();
    const int linesBefore = goodsRows(tab, sales);
    // Created before the click, the answerer closes each box the add shows with Ok, so the modal
    // message cannot block the test.
    ModalAnswer answer(QMessageBox::Ok);
    if (field == QLatin1String("memo")) w.memo->setPlainText(input);
    // Combo boxes would cut the text at their limit, so they go through `unlimited`; the memo and
    // amount fields take the text directly.
    if (field == QLatin1String("partner")) unlimited(w.partner, input);
    if (field == QLatin1String("warehouse")) unlimited(w.warehouse, input);
    if (field == QLatin1String("quantity")) w.quantity->setText(input);
    if (field == QLatin1String("price")) w.price->setText(input);
    if (field == QLatin1String("total")) w.total->setText(input);
    if (field == QLatin1String("paid")) w.paid->setText(input);
    if (field == QLatin1String("name")) unlimited(tab.purchaseSheet().Com_product, input);
    if (field == QLatin1String("spec")) unlimited(tab.purchaseSheet().Com_model, input);
    // The answerer counts boxes from its creation, so the count taken just before the click lets
    // the check require exactly one box from the add.
    const int before = answer.count();
    w.add->click();
    QCOMPARE(answer.count(), before + 1);
    QCOMPARE(answer.texts().last(), message);
    QCOMPARE(goodsRows(tab, sales), linesBefore);
    // The valid line's partner 甲 exists only in the panel, so any partner row here would mean the
    // refused add still wrote one.
    QCOMPARE(tab.partnerRows(), QStringList{});
  }

  // The same checks guard a change: an over-long memo leaves the chosen line as it was.
  void changeRefusesAnOverLongMemo_data() {
    QTest::addColumn<bool>("sales");
    QTest::newRow("purchase") << false;
    QTest::newRow("sales") << true;
  }
  void changeRefusesAnOverLongMemo() {
    QFETCH(bool, sales);
    EntryTab tab;
    // One purchase and one sale give each list a line with ID 1 for the click below to choose.
    fixture::buy(tab.conn,
                 {.code = QStringLiteral("A1"), .quantity = 10, .price = 2, .total = 20, .paid = 20});
    fixture::sell(tab.conn, {.code = QStringLiteral("A1"), .price = 3, .total = 3, .paid = 3});
    sales ? tab.openSales() : tab.openPurchase();
    EntrySheet& s = sales ? static_cast<EntrySheet&>(tab.salesSheet()) : tab.purchaseSheet();
    tab.clickLine(s.widgets().grid, 1);
    const QString query = sales ? QStringLiteral("select * from ypck") : QStringLiteral("select * from ypRk");
    // Every column of every line is captured, so the later comparison shows the refused change
    // left the table untouched.
    const QStringList before = fixture::rows(tab.conn, query);
    s.widgets().memo->setPlainText(repeated(QStringLiteral("备"), 51));
    QCOMPARE(EntryTab::boxes([&] { s.widgets().change->click(); }),
             QStringList{QStringLiteral("备注不能超过50个字符")});
    QCOMPARE(fixture::rows(tab.conn, query), before);
    // Fifty characters is exactly the limit, so this change succeeds; that shows the earlier
    // refusal came from the length alone.
    s.widgets().memo->setPlainText(repeated(QStringLiteral("备"), 50));
    QCOMPARE(EntryTab::boxes([&] { s.widgets().change->click(); }),
             QStringList{QStringLiteral("修改成功！")});
  }
};

QTEST_MAIN(TestEntryBadInput)
#include "test_entry_bad_input.moc"
