// The product look-ups: the keyword list with and without stock (warehouse, transfers in,
// products only sold, wildcards typed literally, a batch document's staged lines), the
// cascade and 确定 of TFrm_findcode with its messages and the write into the sales panel,
// the ticks of TFrm_findcodepl kept across keywords in a scratch table with the goods
// tables' text rules, and TJH_findcode filling the purchase boxes.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/programfolder.h"
#include "core/settings.h"
#include "goods/ui/frm_findcode.h"
#include "goods/ui/frm_findcodepl.h"
#include "goods/ui/jh_findcode.h"
#include "platform/grid/dbgrideh.h"
#include "support/modal.h"
#include "test_lists_fixture.h"

using trade::Direction;

namespace {

// The second warehouse. Goods are moved into it and bought in it, and fillGoods also writes its
// name into ckxx next to the goods lines.
const QString kEast = QStringLiteral("东仓");

// A1 茶杯/大: 10 bought in the main warehouse, 3 sold, 4 moved east.
// A2 茶杯/小: 5 bought east. T1: only transferred into the east (2). S1: only sold.
// P% : a code with a wildcard character.
void fillGoods(db::Connection& c) {
  // Stock traced from these lines: A1 is 10 in and 3 out, so 7 over all warehouses. The 4 moved
  // east leave 3 in the main warehouse. A2 is 5 east, T1 is 2 east (and 0 overall), and P% is 1 in
  // the main warehouse, the default of ListLine.
  fixture::addListLine(c, Direction::In, {.spec = "大", .code = "A1", .quantity = 10});
  fixture::addListLine(c, Direction::Out, {.spec = "大", .code = "A1", .quantity = 3});
  fixture::transfer(c, "A1", "大", 4, "总仓库", kEast);
  fixture::addListLine(c, Direction::In, {.spec = "小", .code = "A2", .quantity = 5, .warehouse = kEast});
  fixture::transfer(c, "T1", "", 2, "总仓库", kEast, "调品类", "调品");
  fixture::addListLine(c, Direction::Out, {.productClass = "卖类", .name = "卖品", .code = "S1"});
  fixture::addListLine(c, Direction::In,
                       {.productClass = "百分", .name = "折扣品", .code = "P%", .quantity = 1});
  c.execute("INSERT INTO ckxx (仓库名称) VALUES (?)", {kEast});
}

// Flattens every row of the open query into one "cell|cell|…" string so a whole list compares in
// one QCOMPARE. An empty cell shows as two adjacent bars, as in "百分|折扣品||P%", whose spec is empty.
QStringList rows(db::Query& q) {
  QStringList out;
  for (int r = 0; r < q.recordCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < q.fieldCount(); ++c) cells << q.text(r, c);
    out << cells.join(u'|');
  }
  return out;
}

}  // namespace

// Every test builds its own rules database and fills it with fillGoods, so no state passes from
// one test to the next.
class TestLookups : public QObject {
  Q_OBJECT
 private slots:
  void keywordList_data();
  void keywordList();
  void batchDocumentStock();
  void stockSettingShared();
  void findcodeCascadeWritesSalesPanel();
  void findcodeSearchMessages_data();
  void findcodeSearchMessages();
  void findcodeGridRow();
  void findcodeplTicksAcrossKeywords();
  void findcodeplMessages();
  void jhFindcodeFillsPurchaseBoxes();
  void jhFindcodeRefusals();
};

void TestLookups::keywordList_data() {
  QTest::addColumn<QString>("keyword");
  QTest::addColumn<QString>("warehouse");
  QTest::addColumn<bool>("stock");
  QTest::addColumn<QStringList>("expected");
  // Without stock the rows are class|name|spec|code. S1, which was only sold, never appears, while
  // T1, which was only transferred in, does.
  QTest::newRow("all, no stock") << ""
                                 << "所有仓库" << false
                                 << QStringList{"杯具|茶杯|大|A1", "杯具|茶杯|小|A2", "百分|折扣品||P%",
                                                "调品类|调品||T1"};
  // With stock a fifth cell holds the quantity over all warehouses. A1 is 10 − 3 = 7, since the
  // transfer of 4 only moves goods between warehouses. T1 is 0 because its 2 leave one warehouse
  // and enter the other.
  QTest::newRow("all, stock") << ""
                              << "所有仓库" << true
                              << QStringList{"杯具|茶杯|大|A1|7", "杯具|茶杯|小|A2|5", "百分|折扣品||P%|1",
                                             "调品类|调品||T1|0"};
  // Only products with movement in the east are listed. A1 is 4 (moved in), A2 is 5 and T1 is 2.
  // P% was bought only in the main warehouse and is absent.
  QTest::newRow("east, stock") << "" << kEast << true
                               << QStringList{"杯具|茶杯|大|A1|4", "杯具|茶杯|小|A2|5", "调品类|调品||T1|2"};
  QTest::newRow("keyword inside the spec") << "小"
                                           << "所有仓库" << false << QStringList{"杯具|茶杯|小|A2"};
  // "%" is matched as a character, so only the code P% matches. As a LIKE wildcard it would have
  // matched every product.
  QTest::newRow("% literal") << "%"
                             << "所有仓库" << true << QStringList{"百分|折扣品||P%|1"};
  // A keyword holding a quote yields an empty list rather than a failed query.
  QTest::newRow("quote") << "x'"
                         << "所有仓库" << false << QStringList{};
}

void TestLookups::keywordList() {
  QFETCH(QString, keyword);
  QFETCH(QString, warehouse);
  QFETCH(bool, stock);
  QFETCH(QStringList, expected);
  fixture::RulesDatabase data;
  fillGoods(data.conn());
  TIniSettings settings;
  settings.write(setting::xskcs, stock);
  TFrm_findcode w(data.conn());
  // Settings is assigned before show because showing the window reads and writes the stock setting
  // (see stockSettingShared).
  w.Settings = &settings;
  w.show();
  // The search box is wide enough to type in: about twenty characters at least.
  QVERIFY(w.findChild<QLineEdit*>("Edbh")->width() >= w.fontMetrics().averageCharWidth() * 20);
  // Changing the keyword and the warehouse refreshes ADOQCX by itself, with no button press. That
  // is why the rows are read straight after.
  w.findChild<QLineEdit*>("Edbh")->setText(keyword);
  auto* xck = w.findChild<QComboBox*>("Com_xck");
  xck->setCurrentIndex(xck->findText(warehouse));
  QCOMPARE(rows(w.list->ADOQCX), expected);
  // The stock column is the fifth (index 4) and must be 100 wide.
  if (stock) QCOMPARE(w.list->DBGridEhCX->columns()->at(4).width, 100);
}

void TestLookups::batchDocumentStock() {
  fixture::RulesDatabase data;
  fillGoods(data.conn());
  // The bill number has the form of billNumberText: date, four-digit sequence, letter.
  const QString doc = QStringLiteral("202103070001A");
  // Stored lines of the document being changed: left out; its staged lines count instead.
  fixture::addListLine(data.conn(), Direction::In, {.spec = "大", .code = "A1", .quantity = 6, .bill = doc});
  fixture::addLine(data.conn(), Direction::In, {.code = "A1", .spec = "大", .quantity = 2, .bill = doc},
                   true);
  TIniSettings settings;
  settings.write(setting::xskcs, true);
  // Made on the heap and shown twice. The second show runs with CallerMark and DocNumber still
  // set, yet must list plain stock.
  TFrm_findcode& w = *new TFrm_findcode(data.conn());
  w.Settings = &settings;
  w.CallerMark = QStringLiteral("pljh");
  w.DocNumber = doc;
  w.show();
  auto* keyword = w.findChild<QLineEdit*>("Edbh");
  // Plain stock of A1 is the 7 from fillGoods plus the 6 stored for this document, which gives 13.
  QCOMPARE(rows(w.list->ADOQCX).first(), QStringLiteral("杯具|茶杯|大|A1|13"));  // empty keyword: plain stock
  keyword->setText("A1");
  // With keyword and batch mark: 13, minus the document's stored 6, plus its staged 2, gives 9.
  QCOMPARE(rows(w.list->ADOQCX), QStringList{"杯具|茶杯|大|A1|9"});
  w.reject();

  // The next opening, by the sales panel, lists the plain stock.
  w.show();
  keyword->setText("A1");
  QCOMPARE(rows(w.list->ADOQCX), QStringList{"杯具|茶杯|大|A1|13"});
  delete &w;
}

void TestLookups::stockSettingShared() {
  fixture::RulesDatabase data;
  fillGoods(data.conn());
  TIniSettings settings;
  TFrm_findcode find(data.conn());
  find.Settings = &settings;
  find.show();
  // The new settings object starts unchecked, and show already stores that state under Sys/xskcs.
  auto* box = find.findChild<QCheckBox*>("RBkcs");
  QVERIFY(!box->isChecked());
  QVERIFY(settings.file().valueExists("Sys", "xskcs"));  // the show writes the state back
  box->click();
  QCOMPARE(settings.read(setting::xskcs, false), true);
  // Ticking adds the stock column: the four product columns plus stock make 5 fields.
  QCOMPARE(find.list->ADOQCX.fieldCount(), 5);
  find.reject();

  // A different look-up reading the same settings object picks up the ticked state and its fifth
  // column.
  TJH_findcode quick(data.conn());
  quick.Settings = &settings;
  quick.show();
  QVERIFY(quick.findChild<QCheckBox*>("RBkcs")->isChecked());
  QCOMPARE(quick.list->ADOQCX.fieldCount(), 5);
}

void TestLookups::findcodeCascadeWritesSalesPanel() {
  fixture::RulesDatabase data;
  fillGoods(data.conn());
  TIniSettings settings;
  QLineEdit number, name, cls;
  QComboBox spec;
  spec.addItems({"大", "小"});
  // The sales panel's change handler fills the name and class from the code.
  connect(&number, &QLineEdit::textChanged, [&](const QString& code) {
    name.setText(code.startsWith('A') ? "茶杯" : "");
    cls.setText(code.startsWith('A') ? "杯具" : "");
  });
  TFrm_findcode w(data.conn());
  w.Settings = &settings;
  // Fills, in order: the number edit, name, class and spec combo of the sales panel.
  w.SalesPanel = {&number, &name, &cls, &spec};
  w.show();
  QVERIFY(!w.ProductChosen);
  auto* classBox = w.findChild<QComboBox*>("Com_productClass");
  // Classes come from purchase lines: 杯具 (A1, A2) and 百分 (P%). T1 (transfer only) and S1 (sale
  // only) add none.
  QCOMPARE(classBox->count(), 2);  // classes of the purchase lines only
  classBox->setCurrentIndex(classBox->findText("杯具"));
  // The handler is called directly after setting the index. Picking the class fills name, spec and
  // code with A1 大 and marks a product as chosen.
  w.Com_productClassClick();
  QCOMPARE(w.chosen(), (trade::ProductKey{"杯具", "茶杯", "大", "A1"}));
  QVERIFY(w.ProductChosen);
  auto* specBox = w.findChild<QComboBox*>("Com_model");
  specBox->setCurrentIndex(specBox->findText("小"));
  // Switching the spec to 小 moves the choice to A2, the code bought with that spec.
  w.Com_modelClick();
  QCOMPARE(w.chosen().code, QStringLiteral("A2"));

  // 确定 accepts the dialog. It writes the code into the panel's number edit and selects the spec in
  // the panel's combo.
  QTest::mouseClick(w.findChild<QPushButton*>("But_sure"), Qt::LeftButton);
  QCOMPARE(w.result(), int(QDialog::Accepted));
  QCOMPARE(number.text(), QStringLiteral("A2"));
  QCOMPARE(spec.currentText(), QStringLiteral("小"));
}

void TestLookups::findcodeSearchMessages_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("message");
  QTest::addColumn<int>("rows");
  // "茶" matches both 茶杯 codes, A1 and A2, yet the dialog still only asks for a double click.
  QTest::newRow("found") << "茶"
                         << "请从下表中双击选中要销售的商品！" << 2;
  // SQL-like text is searched as plain text and finds nothing.
  QTest::newRow("not found") << "x' or '1'='1"
                             << "未找到商品，请重新输入！" << 0;
  // A product that was only sold is not searchable here, like T1 and S1 in the purchase look-up.
  QTest::newRow("sold only") << "卖品"
                             << "未找到商品，请重新输入！" << 0;
}

void TestLookups::findcodeSearchMessages() {
  QFETCH(QString, name);
  QFETCH(QString, message);
  QFETCH(int, rows);
  fixture::RulesDatabase data;
  fillGoods(data.conn());
  TIniSettings settings;
  TFrm_findcode w(data.conn());
  w.Settings = &settings;
  w.show();
  w.findChild<QComboBox*>("Com_product")->setEditText(name);
  // Created before But_sureClick so the modal message it opens is answered and its text and
  // caption are kept.
  ModalAnswer box;
  w.But_sureClick();
  QCOMPARE(box.text(), message);
  QCOMPARE(box.captions().value(0), QStringLiteral("提示"));
  // In every case the dialog stays open, the product box is cleared and nothing counts as chosen.
  QVERIFY(w.isVisible());
  QCOMPARE(w.list->ADOQCX.recordCount(), rows);
  QCOMPARE(w.findChild<QComboBox*>("Com_product")->currentText(), QString());
  QVERIFY(!w.ProductChosen);
}

void TestLookups::findcodeGridRow() {
  fixture::RulesDatabase data;
  fillGoods(data.conn());
  TIniSettings settings;
  QLineEdit number;
  TFrm_findcode w(data.conn());
  w.Settings = &settings;
  w.SalesPanel.Edit_productNumber = &number;
  w.show();
  // "小" matches only A2's spec, so the grid holds one row, and its current row already fills the
  // chosen key.
  w.findChild<QLineEdit*>("Edbh")->setText("小");
  // The list's current row is in the fields; a double click on it takes it and closes.
  QCOMPARE(w.chosen(), (trade::ProductKey{"杯具", "茶杯", "小", "A2"}));
  auto* grid = w.findChild<grid::DBGridEh*>("DBGridEhCX");
  // The grid must be on screen before visualRect gives a usable cell position.
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  const QRect cell = grid->visualRect(grid->model()->index(0, 1));
  // A single click first makes the row current; the double click then takes it, accepts and writes
  // A2 into the panel.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  QCOMPARE(w.result(), int(QDialog::Accepted));
  QCOMPARE(number.text(), QStringLiteral("A2"));
}

void TestLookups::findcodeplTicksAcrossKeywords() {
  fixture::RulesDatabase data;
  fillGoods(data.conn());
  // Marks every purchase row, so the check below shows that showing the window clears 是否还款 in
  // yprk.
  data.conn().execute("UPDATE yprk SET 是否还款 = 1");
  TFrm_findcodepl w(data.conn());
  w.show();
  QCOMPARE(data.conn().scalar("SELECT count(*) FROM yprk WHERE 是否还款 = 1").toInt(), 0);
  // The scratch table keeps the goods tables' text rules: letter case ignored.
  const QString ddl = data.conn().scalar("SELECT sql FROM sqlite_master WHERE name = 'spxxtemp'").toString();
  QVERIFY2(ddl.contains("COLLATE NOCASE"), qPrintable(ddl));
  // Three purchase products are offered: A1, A2 and P%. T1 and S1 have no purchase line.
  QCOMPARE(w.ADOQCX.recordCount(), 3);
  QCOMPARE(w.findChild<grid::DBGridEh*>("DBGridEhCX")->columns()->at(2).width, 90);

  auto* keyword = w.findChild<QLineEdit*>("Edbh");
  keyword->setText("小");
  QCOMPARE(w.ADOQCX.recordCount(), 1);
  // Ticks A2. The tick lives in spxxtemp, so it survives the keyword changes that follow.
  w.toggleRow(0);
  keyword->setText("%");
  // The first cell is the tick: P% shows unticked before toggleRow ticks it.
  QCOMPARE(rows(w.ADOQCX), QStringList{"0|百分|折扣品||P%"});
  w.toggleRow(0);
  keyword->setText("大");
  // A1 is still unticked, so changing the keyword did not tick or untick it.
  QCOMPARE(rows(w.ADOQCX), QStringList{"0|杯具|茶杯|大|A1"});

  w.butsureClick();
  QCOMPARE(w.result(), int(QDialog::Accepted));
  // After 确定 the query lists only ticked rows, A2 and P%, gathered under two different keywords.
  QCOMPARE(rows(w.ADOQCX), (QStringList{"1|杯具|茶杯|小|A2", "1|百分|折扣品||P%"}));

  // The next show starts unticked.
  w.show();
  QCOMPARE(data.conn().scalar("SELECT count(*) FROM spxxtemp WHERE 是否选择 = 1").toInt(), 0);
}

void TestLookups::findcodeplMessages() {
  fixture::RulesDatabase data;
  fillGoods(data.conn());
  TFrm_findcodepl w(data.conn());
  w.show();
  auto* all = w.findChild<QPushButton*>("btnqbhq");
  auto* keyword = w.findChild<QLineEdit*>("Edbh");
  keyword->setText("茶杯");
  // Select all ticks both 茶杯 rows and flips the button caption; a second click unticks them and
  // restores it.
  all->click();
  QCOMPARE(all->text(), QStringLiteral("取消全部选择"));
  QCOMPARE(data.conn().scalar("SELECT count(*) FROM spxxtemp WHERE 是否选择 = 1").toInt(), 2);
  all->click();
  QCOMPARE(all->text(), QStringLiteral("全部选择"));
  QCOMPARE(data.conn().scalar("SELECT count(*) FROM spxxtemp WHERE 是否选择 = 1").toInt(), 0);

  {
    ModalAnswer box;
    // With nothing ticked, 确定 shows the message, keeps the dialog open and goes back to the
    // keyword list of 2 rows.
    w.butsureClick();
    QCOMPARE(box.text(), QStringLiteral("您尚未选择商品"));
    QVERIFY(w.isVisible());
    QCOMPARE(w.ADOQCX.recordCount(), 2);  // the keyword list again
  }
  keyword->setText("无此商品");
  ModalAnswer box;
  // Select all on an empty grid only warns and leaves the caption unchanged.
  all->click();
  QCOMPARE(box.text(), QStringLiteral("表格记录为空"));
  QCOMPARE(all->text(), QStringLiteral("全部选择"));
}

void TestLookups::jhFindcodeFillsPurchaseBoxes() {
  fixture::RulesDatabase data;
  fillGoods(data.conn());
  // A1 is now bought as 大 and as 中, so two specs exist for code A1.
  fixture::addListLine(data.conn(), Direction::In, {.spec = "中", .code = "A1"});
  TIniSettings settings;
  QComboBox cls, name, spec, code;
  for (QComboBox* b : {&cls, &name, &spec, &code}) b->setEditable(true);
  TJH_findcode w(data.conn());
  w.Settings = &settings;
  w.PurchasePanel = {&cls, &name, &spec, &code};
  w.show();
  auto* number = w.findChild<QLineEdit*>("Com_number");
  number->setText("A1");
  QCOMPARE(w.findChild<QLabel*>("Com_productClass")->text(), QStringLiteral("杯具"));
  QCOMPARE(w.findChild<QLabel*>("com_product")->text(), QStringLiteral("茶杯"));
  auto* specs = w.findChild<QComboBox*>("Com_model");
  QCOMPARE(specs->count(), 2);
  QCOMPARE(specs->currentText(), QStringLiteral("中"));
  specs->setCurrentIndex(specs->findText("大"));
  // Return in the code edit accepts with the chosen spec 大. The four panel combos receive class,
  // name, spec and code.
  QTest::keyClick(number, Qt::Key_Return);
  QCOMPARE(w.result(), int(QDialog::Accepted));
  QCOMPARE((QStringList{cls.currentText(), name.currentText(), spec.currentText(), code.currentText()}),
           (QStringList{"杯具", "茶杯", "大", "A1"}));

  // A row of the keyword list goes into the code edit and the displays.
  w.show();
  // The code edit starts empty on the next show.
  QCOMPARE(number->text(), QString());
  // A keyword row writes its code A2 into the code edit, and its spec 小 into the spec combo.
  w.findChild<QLineEdit*>("Edbh")->setText("小");
  QCOMPARE(number->text(), QStringLiteral("A2"));
  QCOMPARE(specs->currentText(), QStringLiteral("小"));
}

void TestLookups::jhFindcodeRefusals() {
  fixture::RulesDatabase data;
  fillGoods(data.conn());
  TIniSettings settings;
  QComboBox code;
  code.setEditable(true);
  TJH_findcode w(data.conn());
  w.Settings = &settings;
  w.PurchasePanel.Com_number = &code;
  w.show();
  auto* number = w.findChild<QLineEdit*>("Com_number");
  // Each typed code is refused with the same message, and the dialog stays open.
  for (const char* typed : {"T1", "S1", "x'y"}) {  // transferred only, sold only, a quote
    number->setText(QString::fromUtf8(typed));
    ModalAnswer box;
    w.But_sureClick();
    QCOMPARE(box.text(), QStringLiteral("在已录入的商品采购纪录中未找到该商品编码！"));
    QVERIFY(w.isVisible());
  }
  // An empty code closes the dialog as rejected and leaves the panel's code untouched.
  number->clear();
  w.But_sureClick();
  QVERIFY(!w.isVisible());
  QCOMPARE(w.result(), int(QDialog::Rejected));
  QCOMPARE(code.currentText(), QString());
}

// QTEST_MAIN creates a full QApplication, which the widgets under test need.
QTEST_MAIN(TestLookups)
#include "test_lookups.moc"
