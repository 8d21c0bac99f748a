// The product cascade over the purchase lines: select-first walks a class pick down to a
// code and sets the reload flags; clear-below empties the boxes below and picks nothing;
// a name whose only spec is empty; the empty-spec panels; a typed code fills class, name
// and spec; a product only transferred or sold is in no list; quotes and wildcards typed
// into the type-ahead are literal.

#include <QComboBox>
#include <QSignalSpy>
#include <QTest>

#include "goods/cascades.h"
#include "test_lists_fixture.h"
#include "widgets/productpicker.h"

using trade::Direction;

namespace {

// Only purchase lines fill the lists. A2 and A3 share class, name and spec, W1 and W2 have an
// empty spec, and H1 is bought under two specs. O'Neil and 50%_折 carry a quote and the SQL
// wildcards. S1 is only sold and T1 only transferred, so neither may show up in any list.
void fillProducts(db::Connection& c) {
  auto buy = [&](const char* cls, const char* name, const char* spec, const char* code) {
    fixture::addListLine(c, Direction::In, {.productClass = cls, .name = name, .spec = spec, .code = code});
  };
  buy("杯具", "茶杯", "大", "A1");
  buy("杯具", "茶杯", "小", "A2");
  buy("杯具", "茶杯", "小", "A3");
  buy("杯具", "水杯", "", "W1");
  buy("杯具", "水杯", "", "W2");
  buy("壶具", "茶壶", "1L", "H1");
  buy("壶具", "茶壶", "2L", "H1");
  buy("O'Neil", "50%_折", "x", "Q'1");
  fixture::addListLine(c, Direction::Out, {.productClass = "只卖", .name = "卖品", .code = "S1"});
  fixture::transfer(c, "T1", "", 2, "总仓库", "东仓", "只调", "调品");
}

// Holds four combo boxes by value, and boxes() hands their addresses to the cascade in the order
// class, name, spec, code. They are made editable because the tests set edit text that is not in
// the lists.
struct Panel {
  Panel() {
    for (QComboBox* b : {&cls, &name, &spec, &code}) b->setEditable(true);
  }
  cascade::Boxes boxes() { return {&cls, &name, &spec, &code}; }
  QStringList items(QComboBox& b) const {
    QStringList out;
    for (int i = 0; i < b.count(); ++i) out << b.itemText(i);
    return out;
  }
  QComboBox cls, name, spec, code;
};

}  // namespace

class TestCascades : public QObject {
  Q_OBJECT
 private slots:
  void lists();
  void typeAheadLists();
  void selectFirst();
  void clearBelow();
  void onlyEmptySpec();
  void emptySpecListsAllCodes();
  void codeFillsProduct_data();
  void codeFillsProduct();
};

void TestCascades::lists() {
  fixture::RulesDatabase data;
  fillProducts(data.conn());
  // The lists hold each value once: the two 茶杯 lines with spec 小 give one 小, but the codes A2 and
  // A3 each appear.
  QCOMPARE(cascade::classes(data.conn()), (QStringList{"O'Neil", "壶具", "杯具"}));
  QCOMPARE(cascade::names(data.conn(), "杯具"), (QStringList{"水杯", "茶杯"}));
  QCOMPARE(cascade::specs(data.conn(), "杯具", "茶杯"), (QStringList{"大", "小"}));
  QCOMPARE(cascade::codes(data.conn(), "杯具", "茶杯", "小"), (QStringList{"A2", "A3"}));
  QCOMPARE(cascade::names(data.conn(), "O'Neil"), QStringList{"50%_折"});
  // H1, bought under two specs, gives two products. S1 gives none because it was only sold.
  QCOMPARE(cascade::productsOfCode(data.conn(), "H1").size(), size_t(2));
  QCOMPARE(cascade::productsOfCode(data.conn(), "S1").size(), size_t(0));
}

void TestCascades::typeAheadLists() {
  fixture::RulesDatabase data;
  fillProducts(data.conn());
  // " 具 " is trimmed and matched inside the class names. A single quote matches O'Neil literally.
  // "%_" matches only the name that contains those characters, and "%" under 杯具 matches nothing,
  // so the wildcards are not treated as patterns.
  QCOMPARE(cascade::classesLike(data.conn(), " 具 "), (QStringList{"壶具", "杯具"}));
  QCOMPARE(cascade::classesLike(data.conn(), "'"), QStringList{"O'Neil"});
  QCOMPARE(cascade::namesLike(data.conn(), "O'Neil", "%_"), QStringList{"50%_折"});
  QCOMPARE(cascade::namesLike(data.conn(), "杯具", "%"), QStringList{});
  QCOMPARE(cascade::specsLike(data.conn(), "壶具", "茶壶", "2"), QStringList{"2L"});
}

// In select-first style, picking 杯具 takes its first name, 水杯. Its only spec is empty, so the spec
// text stays empty and the first code, W1, is selected. The code box's change signal fires exactly
// once, and the three reload flags sum to 3.
void TestCascades::selectFirst() {
  fixture::RulesDatabase data;
  fillProducts(data.conn());
  Panel p;
  cascade::fillBox(&p.cls, cascade::classes(data.conn()));
  cascade::ProductCascade c(data.conn(), p.boxes(), {.style = cascade::Style::SelectFirst});
  QSignalSpy codeChanges(&p.code, &QComboBox::currentTextChanged);
  p.cls.setCurrentIndex(p.cls.findText("杯具"));
  c.classPicked();
  QCOMPARE(p.name.currentText(), QStringLiteral("水杯"));
  QCOMPARE(p.spec.currentText(), QString());
  QCOMPARE(p.code.currentText(), QStringLiteral("W1"));
  QCOMPARE(p.items(p.code), (QStringList{"W1", "W2"}));
  QCOMPARE(codeChanges.count(), 1);  // the code box's own handler runs once, with the first code
  QCOMPARE(c.FClassFiltered + c.FNameFiltered + c.FSpecFiltered, 3);

  // A new name pick walks down again: 茶杯 takes its first spec 大 and that spec's code A1.
  p.name.setCurrentIndex(p.name.findText("茶杯"));
  c.namePicked();
  QCOMPARE(p.spec.currentText(), QStringLiteral("大"));
  QCOMPARE(p.code.currentText(), QStringLiteral("A1"));
}

// In the default style a class pick lists the names but selects none. It empties the spec and code
// boxes, including the stale "old" entry and text.
void TestCascades::clearBelow() {
  fixture::RulesDatabase data;
  fillProducts(data.conn());
  Panel p;
  cascade::fillBox(&p.cls, cascade::classes(data.conn()));
  cascade::ProductCascade c(data.conn(), p.boxes(), {});
  p.code.addItem("old");
  p.code.setEditText("old");
  p.cls.setCurrentIndex(p.cls.findText("杯具"));
  c.classPicked();
  QCOMPARE(p.items(p.name), (QStringList{"水杯", "茶杯"}));
  QCOMPARE(p.name.currentText(), QString());
  QCOMPARE(p.spec.count(), 0);
  QCOMPARE(p.code.count(), 0);
  QCOMPARE(p.code.currentText(), QString());

  p.name.setCurrentIndex(p.name.findText("茶杯"));
  c.namePicked();
  QCOMPARE(p.items(p.spec), (QStringList{"大", "小"}));
  QCOMPARE(p.spec.currentText(), QString());
  // Index 1 is 小, whose codes are A2 and A3. The code box shows A2, and the spec flag stays 0 in
  // this style.
  p.spec.setCurrentIndex(1);
  c.specPicked();
  QCOMPARE(p.code.currentText(), QStringLiteral("A2"));
  QCOMPARE(c.FSpecFiltered, 0);
}

// The class is given only as edit text, and the name list comes from fillBox directly. Because 水杯
// has only the empty spec, the name pick lists its codes at once but selects none.
void TestCascades::onlyEmptySpec() {
  fixture::RulesDatabase data;
  fillProducts(data.conn());
  Panel p;
  cascade::ProductCascade c(data.conn(), p.boxes(), {});
  p.cls.setEditText("杯具");
  cascade::fillBox(&p.name, cascade::names(data.conn(), "杯具"));
  p.name.setCurrentIndex(p.name.findText("水杯"));
  c.namePicked();
  QCOMPARE(p.items(p.code), (QStringList{"W1", "W2"}));
  QCOMPARE(p.code.currentText(), QString());
}

// With this option an empty spec lists every code of the name across all its specs, A1, A2 and A3,
// and selects the first.
void TestCascades::emptySpecListsAllCodes() {
  fixture::RulesDatabase data;
  fillProducts(data.conn());
  Panel p;
  cascade::ProductCascade c(data.conn(), p.boxes(), {.emptySpecListsAllCodes = true});
  p.cls.setEditText("杯具");
  p.name.setEditText("茶杯");
  p.spec.setEditText("");
  c.specPicked();
  QCOMPARE(p.items(p.code), (QStringList{"A1", "A2", "A3"}));
  QCOMPARE(p.code.currentText(), QStringLiteral("A1"));
}

// H1 fills from its first product, spec 1L. The A2 and second ZZ rows leave the spec text at "old"
// when the spec list already holds a matching entry. An unknown code, or one that was only sold,
// clears all three boxes otherwise.
void TestCascades::codeFillsProduct_data() {
  QTest::addColumn<QString>("code");
  QTest::addColumn<QStringList>("specItems");  // spec list before the code is typed
  QTest::addColumn<QStringList>("expected");   // class, name, spec texts after
  QTest::newRow("known code") << "H1" << QStringList{} << QStringList{"壶具", "茶壶", "1L"};
  QTest::newRow("spec already listed keeps the spec text")
      << "A2" << QStringList{"", "大", "小"} << QStringList{"杯具", "茶杯", "old"};
  QTest::newRow("code with quote") << "Q'1" << QStringList{} << QStringList{"O'Neil", "50%_折", "x"};
  QTest::newRow("unknown code") << "ZZ" << QStringList{"x"} << QStringList{"", "", ""};
  QTest::newRow("unknown code, empty spec entry")
      << "ZZ" << QStringList{"", "x"} << QStringList{"", "", "old"};
  QTest::newRow("only sold") << "S1" << QStringList{} << QStringList{"", "", ""};
}

// The class and name are preset to "c" and "n" and the spec to "old", so any rewrite shows in the
// result. Only setting the code's edit text drives the fill; no cascade method is called.
void TestCascades::codeFillsProduct() {
  QFETCH(QString, code);
  QFETCH(QStringList, specItems);
  QFETCH(QStringList, expected);
  fixture::RulesDatabase data;
  fillProducts(data.conn());
  Panel p;
  cascade::ProductCascade c(data.conn(), p.boxes(), {.codeFillsProduct = true});
  p.cls.setEditText("c");
  p.name.setEditText("n");
  p.spec.addItems(specItems);
  p.spec.setEditText("old");
  p.code.setEditText(code);
  QCOMPARE((QStringList{p.cls.currentText(), p.name.currentText(), p.spec.currentText()}), expected);
}

QTEST_MAIN(TestCascades)
#include "test_cascades.moc"
