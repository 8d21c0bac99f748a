// The find panels driven by objectName: the lists refreshed at opening (warehouses,
// classes, partners registered or named in the lines, clerks with the own-records lock),
// the period presets on a fixed day, a search through the panel's fields and keys, and
// the F6 and Esc keys.

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "goods/ui/findpanel.h"
#include "platform/grid/dbgrideh.h"
#include "platform/ui/radiogroup.h"
#include "test_lists_fixture.h"

using recordlists::Side;
using trade::Direction;

// Lets the Side column travel through QTest data.
Q_DECLARE_METATYPE(recordlists::Side)

namespace {

// Every date preset is computed from this fixed day, never from the real clock.
const QDate kToday(2021, 3, 7);

// Member order matters. query and grid are built before list, which uses both. sheet is built
// after list, so it is destroyed first, together with the panel it owns, while list still exists.
struct PanelUnderTest {
  PanelUnderTest(db::Connection& conn, Side side) : query(&conn), list(side, query, &grid) {
    // The clock is set before the panel is built, so the panel's first dates already come from
    // kToday.
    list.setClock([] { return kToday; });
    sheet.resize(1000, 700);
    panel = new recordlists::TFindPanel(list, conn, &sheet);
    sheet.show();
  }
  template <typename W>
  W* child(const char* name) {
    // Widgets are found by objectName. A missing name aborts the whole run with qFatal instead of
    // failing one case.
    W* w = sheet.findChild<W*>(QString::fromLatin1(name));
    if (!w) qFatal("no widget %s", name);
    return w;
  }
  // The box's entries in display order, so the cases compare order as well as content.
  QStringList items(const char* name) {
    QStringList out;
    auto* box = child<QComboBox>(name);
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
  }
  db::Query query;
  grid::DBGridEh grid;
  recordlists::RecordList list;
  QWidget sheet;
  recordlists::TFindPanel* panel;
};

// Adds one warehouse, two users and one registered partner of each kind. Each direction gets three
// lines, numbered by ID in the trailing comments, with partners 乙 and 甲 and clerks 李四 and 张三.
void fill(db::Connection& c) {
  c.execute("INSERT INTO ckxx (仓库名称) VALUES ('东仓')");
  c.execute("INSERT INTO userinfo (userId, userName) VALUES ('u1', '张三'), ('u2', '李四')");
  c.execute("INSERT INTO KhGHS (Peocode, Peotype) VALUES ('登记供货商', '2'), ('登记客户', '1')");
  for (Direction d : {Direction::In, Direction::Out}) {
    fixture::addListLine(c, d, {.date = "2021-02-10", .partner = "乙", .clerk = "李四"});             // 1
    fixture::addListLine(c, d, {.date = "2021-03-01", .partner = "甲", .clerk = "张三"});             // 2
    fixture::addListLine(c, d, {.date = "2020-06-01", .owed = 3, .partner = "甲", .clerk = "张三"});  // 3
  }
  // This purchase-only line adds the year 2019 and the class 下拉选择商品 to the purchase lists only.
  fixture::addListLine(c, Direction::In,
                       {.date = "2019-01-01", .productClass = "下拉选择商品"});  // 4 (purchase)
}

}  // namespace

class TestFindPanel : public QObject {
  Q_OBJECT
 private slots:
  void openRefreshesLists_data();
  void openRefreshesLists();
  void ownRecordsLockClerk();
  void timePresets();
  void yearListsAsAScanGivesThem_data();
  void yearListsAsAScanGivesThem();
  void searchThroughFields();
  void keys();
};

void TestFindPanel::openRefreshesLists_data() {
  QTest::addColumn<Side>("side");
  QTest::addColumn<QStringList>("partners");
  QTest::addColumn<QStringList>("classes");
  // The partner lists hold the names used in the lines plus the partner registered for that side.
  QTest::newRow("purchase") << Side::Purchase << QStringList{"乙", "甲", "登记供货商"}
                            << QStringList{"下拉选择商品", "杯具"};
  QTest::newRow("sales") << Side::Sales << QStringList{"乙", "甲", "登记客户"} << QStringList{"杯具"};
}

void TestFindPanel::openRefreshesLists() {
  QFETCH(Side, side);
  QFETCH(QStringList, partners);
  QFETCH(QStringList, classes);
  fixture::RulesDatabase data;
  fill(data.conn());
  PanelUnderTest t(data.conn(), side);
  const bool p = side == Side::Purchase;
  // The panel stays hidden until openPanel.
  QVERIFY(t.panel->isHidden());
  auto* number = t.child<QLineEdit>(p ? "edcgdjh" : "EDDJH");
  // A number typed before opening survives on the purchase side but is cleared on the sales side.
  number->setText("0001");
  t.panel->openPanel();
  QVERIFY(t.panel->isVisible());
  QCOMPARE(t.items(p ? "Com_ck1" : "Com_xck1"), (QStringList{"所有仓库", "总仓库", "东仓"}));
  QCOMPARE(t.child<QComboBox>(p ? "Com_ck1" : "Com_xck1")->currentText(), QStringLiteral("所有仓库"));
  QCOMPARE(t.items(p ? "Com_Ghs1" : "Com_Kh1"), partners);
  QCOMPARE(t.items(p ? "Com_productClass1" : "Com_productClass2"), classes);
  // The clerk list holds the super user followed by both users added by fill.
  QCOMPARE(t.items(p ? "Com_jhr1" : "Com_chr1"), (QStringList{"超级用户", "张三", "李四"}));
  QCOMPARE(number->text(), p ? QStringLiteral("0001") : QString());
}

void TestFindPanel::ownRecordsLockClerk() {
  fixture::RulesDatabase data;
  fill(data.conn());
  PanelUnderTest t(data.conn(), Side::Sales);
  // With own records only for 张三, the clerk box is fixed to that name and greyed.
  t.list.setOwnRecordsOnly(true, "张三");
  t.panel->openPanel();
  auto* clerk = t.child<QComboBox>("Com_chr1");
  QCOMPARE(clerk->currentText(), QStringLiteral("张三"));
  QVERIFY(!clerk->isEnabled());
  // Choice 4 hides every date field, so the search ignores dates and returns both of 张三's sales
  // lines, 3 before 2.
  t.child<RadioGroup>("RB_SeltimeType")->setItemIndex(4);
  t.child<QPushButton>("But_find")->click();
  QCOMPARE(fixture::ids(t.query), (QList<qint64>{3, 2}));
}

void TestFindPanel::timePresets() {
  fixture::RulesDatabase data;
  fill(data.conn());
  PanelUnderTest t(data.conn(), Side::Purchase);
  t.panel->openPanel();
  auto* choice = t.child<RadioGroup>("RB_SeltimeType1");
  // The first choice is a single day, and it starts on kToday.
  QCOMPARE(choice->itemIndex(), 0);
  QCOMPARE(t.child<QDateEdit>("com_selday1")->date(), kToday);
  QVERIFY(t.child<QDateEdit>("com_selday1")->isVisible());

  // Month search starts on kToday's month, 3, and lists 12 months. Its year list spans 2019 to
  // 2021, the years of fill's lines.
  choice->setItemIndex(1);
  QCOMPARE(t.child<QComboBox>("com_seltime1")->currentText(), QStringLiteral("3"));
  QCOMPARE(t.items("com_seltime1").size(), 12);
  QCOMPARE(t.child<QComboBox>("cgcbbcomyear")->currentText(), QStringLiteral("2021"));
  QCOMPARE(t.items("cgcbbcomyear"), (QStringList{"2019", "2020", "2021"}));
  QVERIFY(t.child<QWidget>("cgpansely")->isVisible());
  QVERIFY(!t.child<QDateEdit>("com_selday1")->isVisible());

  // In year search the same box now holds the year, 2021.
  choice->setItemIndex(2);
  QCOMPARE(t.child<QComboBox>("com_seltime1")->currentText(), QStringLiteral("2021"));
  QVERIFY(!t.child<QWidget>("cgpansely")->isVisible());

  // The From date expected is thirty days before kToday and does not depend on the To date set
  // just above, which stays as set.
  t.child<QDateEdit>("DateEditToJH")->setDate({2021, 3, 1});
  choice->setItemIndex(3);
  QCOMPARE(t.child<QDateEdit>("DateEditFromJH")->date(), QDate(2021, 2, 5));
  QCOMPARE(t.child<QDateEdit>("DateEditToJH")->date(), QDate(2021, 3, 1));  // kept
  QVERIFY(t.child<QWidget>("PnlAsjdCxJH")->isVisible());

  choice->setItemIndex(4);
  for (const char* hidden : {"com_selday1", "com_seltime1", "cgpansely", "PnlAsjdCxJH"})
    QVERIFY(!t.child<QWidget>(hidden)->isVisible());
  // With choice 4 no date is required.
  QVERIFY(!t.panel->requiredLabel->isVisible());
}

void TestFindPanel::yearListsAsAScanGivesThem_data() {
  QTest::addColumn<Side>("side");
  QTest::newRow("purchase") << Side::Purchase;
  QTest::newRow("sales") << Side::Sales;
}

// The year lists walk the date indexes; they must list what a pass over the lines lists,
// odd stored dates included.
void TestFindPanel::yearListsAsAScanGivesThem() {
  QFETCH(Side, side);
  fixture::RulesDatabase data;
  db::Connection& c = data.conn();
  const QVariant null;
  for (const QVariant& date :
       {QVariant("2021-03-07 10:15:00"), null, QVariant(""), QVariant("2019-05-01"), QVariant("0999-12-31"),
        QVariant("99-1-1"), QVariant("abcd"), QVariant("2019-12-31")})
    c.execute(QStringLiteral("INSERT INTO yprk (入库日期) VALUES (?)"), {date});
  for (const QVariant& date : {QVariant("2017-01-01"), null, QVariant("2021-01-01"), QVariant("3000")})
    c.execute(QStringLiteral("INSERT INTO ypck (出库日期) VALUES (?)"), {date});
  const auto scan = [&c](const QString& sql) { return c.textColumn(sql, {}, db::Connection::Blanks::Skip); };
  const QString out = QStringLiteral(
      "SELECT CAST(substr(出库日期, 1, 4) AS INTEGER) FROM ypck WHERE 出库日期 IS NOT NULL GROUP BY 1");
  const QString in = QStringLiteral(
      "SELECT CAST(substr(入库日期, 1, 4) AS INTEGER) FROM yprk WHERE 入库日期 IS NOT NULL GROUP BY 1");
  const QStringList both = scan(out + QStringLiteral(" UNION ") + in + QStringLiteral(" ORDER BY 1"));
  // The year search lists only the side's own table, while the month search's year list below
  // lists both tables.
  const QStringList own = scan((side == Side::Purchase ? in : out) + QStringLiteral(" ORDER BY 1"));
  QCOMPARE(both, (QStringList{"0", "99", "999", "2017", "2019", "2021", "3000"}));

  // The panel is built after the inserts, so opening it reads these dates.
  PanelUnderTest t(c, side);
  t.panel->openPanel();
  const bool purchase = side == Side::Purchase;
  auto* choice = t.child<RadioGroup>(purchase ? "RB_SeltimeType1" : "RB_SeltimeType");
  choice->setItemIndex(1);
  QCOMPARE(t.items(purchase ? "cgcbbcomyear" : "xscbbcomyear"), both);
  choice->setItemIndex(2);
  QCOMPARE(t.items(purchase ? "com_seltime1" : "com_seltime"), own);
}

void TestFindPanel::searchThroughFields() {
  fixture::RulesDatabase data;
  fill(data.conn());
  PanelUnderTest t(data.conn(), Side::Sales);
  t.panel->openPanel();
  auto* choice = t.child<RadioGroup>("RB_SeltimeType");

  choice->setItemIndex(1);  // 按月查询: February 2021
  t.child<QComboBox>("com_seltime")->setEditText("2");
  QTest::keyClick(t.child<QComboBox>("Com_productClass2"), Qt::Key_F5);
  QCOMPARE(fixture::ids(t.query), QList<qint64>{1});
  QVERIFY(t.panel->isHidden());
  QCOMPARE(t.list.caption(), recordlists::kSearchCaption);

  t.panel->openPanel();
  choice->setItemIndex(4);
  t.child<QComboBox>("Com_Kh1")->setEditText("甲");
  t.child<QCheckBox>("RBQK")->setChecked(true);
  t.child<QPushButton>("But_find")->click();
  QCOMPARE(fixture::ids(t.query), QList<qint64>{3});

  // A month that is no number finds nothing and breaks nothing.
  t.panel->openPanel();
  choice->setItemIndex(1);
  // A month with a quote and no digits must give an empty but open query.
  t.child<QComboBox>("com_seltime")->setEditText("三'");
  t.child<QPushButton>("But_find")->click();
  QCOMPARE(t.query.recordCount(), 0);
  QVERIFY(t.query.isOpen());
}

void TestFindPanel::keys() {
  fixture::RulesDatabase data;
  fill(data.conn());
  PanelUnderTest t(data.conn(), Side::Purchase);
  // ThisMonth sets a caption first. Esc must close the panel without changing it.
  t.list.runRangeCommand(recordlists::RangeCommand::ThisMonth);
  const QString before = t.list.caption();

  t.panel->openPanel();
  QTest::keyClick(t.child<QLineEdit>("edcgdjh"), Qt::Key_Escape);
  QVERIFY(t.panel->isHidden());
  QCOMPARE(t.list.caption(), before);

  t.panel->openPanel();
  // F6 closes the panel and shows all four purchase lines, with the caption for every purchase
  // record.
  QTest::keyClick(t.child<QComboBox>("Com_jhr1"), Qt::Key_F6);
  QVERIFY(t.panel->isHidden());
  QCOMPARE(t.list.caption(), QStringLiteral("全部采购进货记录合计"));
  QCOMPARE(t.query.recordCount(), 4);
}

QTEST_MAIN(TestFindPanel)
#include "test_findpanel.moc"
