// The record lists of the entry tab sheets: the rows and caption of each range command
// on a fixed day, the four column sets, the find panel's conditions (all bound, wildcards
// typed by the user matched literally), the own-records restriction, the reopen after a
// write, and the column layout files.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <memory>

#include "core/programfolder.h"
#include "core/settings.h"
#include "goods/ui/rangemenu.h"
#include "goods/ui/recordlists.h"
#include "platform/grid/dbgrideh.h"
#include "platform/grid/layoutfile.h"
#include "test_lists_fixture.h"

using fixture::ListLine;
using recordlists::RangeCommand;
using recordlists::RecordList;
using recordlists::Side;
using trade::Direction;

Q_DECLARE_METATYPE(recordlists::RangeCommand)
Q_DECLARE_METATYPE(recordlists::Side)

namespace {

// Fixed day handed to every list through setClock, so Today, ThisMonth, ThisYear, LastMonth and
// LastYear resolve against 2021-03-07 and not the machine's date; the dates in fillDates and the
// expected captions are laid out around it.
const QDate kToday(2021, 3, 7);

// One list with its grid, caption box and the buttons a load disables.
struct ListUnderTest {
  // Members are built in declaration order (query, grid, box, del, panel, list), so query and grid
  // already exist when list receives them, even though grid is not in the initializer list; moving
  // list above them would hand it unbuilt objects.
  explicit ListUnderTest(db::Connection& conn, Side side)
      : query(&conn), box(new QGroupBox), del(new QPushButton), panel(new QWidget), list(side, query, &grid) {
    list.controls().captionBox = box.get();
    list.controls().disableAfterLoad = {del.get()};
    list.controls().findPanel = panel.get();
    list.setClock([] { return kToday; });
    // The button starts enabled and the panel shown, so the later checks that the button is
    // disabled and the panel hidden prove that a load or search changed them.
    del->setEnabled(true);
    panel->show();
  }
  QString footer(int column) const { return grid.footerText(column); }
  // Looks a column up by field name rather than position, so it still finds the column after a
  // saved layout has reordered the grid.
  int width(const QString& field) const { return grid.columns()->at(grid.columns()->indexOf(field)).width; }

  db::Query query;
  grid::DBGridEh grid;
  std::unique_ptr<QGroupBox> box;
  std::unique_ptr<QPushButton> del;
  std::unique_ptr<QWidget> panel;
  RecordList list;
};

// Lines on both sides around the fixed day 2021-03-07; the ids are the same on both.
// 1: today  2: today with a time  3: this month  4: last month  5: last year
// 6: this year (January)  7: two years ago  8: a return today
void fillDates(db::Connection& conn) {
  // Each side gets the same sequence, so ids 1 to 8 mean the same date on the purchase table and
  // the sales table.
  for (Direction d : {Direction::In, Direction::Out}) {
    for (const char* date : {"2021-03-07", "2021-03-07 18:30:00", "2021-03-01", "2021-02-15", "2020-12-31",
                             "2021-01-10", "2019-05-05"})
      fixture::addListLine(conn, d, {.date = QString::fromLatin1(date)});
    // Negative quantity, total and paid make this line a return; it stays out of every goods-mode
    // range in rangeCommands and shows only in return mode or with both kinds selected.
    fixture::addListLine(conn, d, {.quantity = -1, .total = -2, .paid = -2});
  }
}

}  // namespace

class TestRecordLists : public QObject {
  Q_OBJECT
 private slots:
  void rangeCommands_data();
  void rangeCommands();
  void lastMonthInJanuary();
  void emptyLists_data();
  void emptyLists();
  void returnList_data();
  void returnList();
  void bothKinds();
  void search_data();
  void search();
  void searchWithNothingTyped();
  void ownRecords_data();
  void ownRecords();
  void reopenAfterWrite();
  void layoutFiles();
  void sharedLayoutPopup();
  void movedFirstColumn();
  void rangeMenu();
};

// The expected ids run from highest to lowest, so each row checks the list's order as well as its
// membership; id 8, the return, never appears because these lists run in goods mode.
void TestRecordLists::rangeCommands_data() {
  QTest::addColumn<Side>("side");
  QTest::addColumn<RangeCommand>("command");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QList<qint64>>("ids");

  const QString in = QStringLiteral("采购进货记录合计");
  const QString out = QStringLiteral("销售出货记录合计");
  QTest::newRow("全部") << Side::Purchase << RangeCommand::All << "全部" + in
                        << QList<qint64>{7, 6, 5, 4, 3, 2, 1};
  QTest::newRow("今日") << Side::Purchase << RangeCommand::Today << "2021年3月7日" + in
                        << QList<qint64>{2, 1};
  QTest::newRow("本月") << Side::Purchase << RangeCommand::ThisMonth << "2021年3月" + in
                        << QList<qint64>{3, 2, 1};
  QTest::newRow("本年") << Side::Purchase << RangeCommand::ThisYear << "2021年" + in
                        << QList<qint64>{6, 4, 3, 2, 1};
  QTest::newRow("上月") << Side::Purchase << RangeCommand::LastMonth << "2021年2月" + in << QList<qint64>{4};
  QTest::newRow("去年") << Side::Purchase << RangeCommand::LastYear << "2020年" + in << QList<qint64>{5};
  QTest::newRow("sales 今日") << Side::Sales << RangeCommand::Today << "2021年3月7日" + out
                              << QList<qint64>{2, 1};
  QTest::newRow("sales 本年") << Side::Sales << RangeCommand::ThisYear << "2021年" + out
                              << QList<qint64>{6, 4, 3, 2, 1};
  QTest::newRow("sales 全部") << Side::Sales << RangeCommand::All << "全部" + out
                              << QList<qint64>{7, 6, 5, 4, 3, 2, 1};
}

// The caption must reach three places from one load: the list's caption, the group box title and
// the footer of position 1, next to the hidden id column.
void TestRecordLists::rangeCommands() {
  QFETCH(Side, side);
  QFETCH(RangeCommand, command);
  QFETCH(QString, caption);
  QFETCH(QList<qint64>, ids);
  fixture::RulesDatabase data;
  fillDates(data.conn());
  ListUnderTest t(data.conn(), side);
  t.list.runRangeCommand(command);

  QCOMPARE(fixture::ids(t.query), ids);
  QCOMPARE(t.list.caption(), caption);
  QCOMPARE(t.box->title(), caption);
  QCOMPARE(t.footer(1), caption);
  QVERIFY(!t.del->isEnabled());
  QVERIFY(t.panel->isHidden());
  // The first column (id) is hidden; the quantity and money columns are summed.
  QVERIFY(!t.grid.columns()->at(0).visible);
  const QString quantity = side == Side::Purchase ? QStringLiteral("进货数量") : QStringLiteral("出货数量");
  // The asserts imply each fillDates line adds 1 to the quantity sum and 2 to 合计: ThisMonth
  // returns ids {3, 2, 1}, so the footers read "3" and "6".
  QCOMPARE(t.footer(t.grid.columns()->indexOf(quantity)), QString::number(ids.size()));
  QCOMPARE(t.footer(t.grid.columns()->indexOf(QStringLiteral("合计"))), QString::number(2 * ids.size()));
  // The list keeps the SQL and parameters it ran; reopenAfterWrite relies on this saved pair to
  // rerun the same query.
  QCOMPARE(t.list.gridSql().sql, t.query.sql());
  QCOMPARE(t.list.gridSql().params, t.query.params());
}

void TestRecordLists::lastMonthInJanuary() {
  // LastMonth from a January date wraps into December of the previous year: 2021-01-15 gives
  // {"2020", "12"}.
  const period::RangeTexts r = recordlists::rangeTexts(RangeCommand::LastMonth, QDate(2021, 1, 15));
  QCOMPARE(r, (period::RangeTexts{"2020", "12"}));
  // Today yields the year and month-day without zero padding: 2021-11-02 gives "11-2".
  QCOMPARE(recordlists::rangeTexts(RangeCommand::Today, QDate(2021, 11, 2)),
           (period::RangeTexts{"2021", "11-2"}));
}

// These rows call load with raw year and period texts; "0" as the year means every year, and "0"
// as the period means the whole year.
void TestRecordLists::emptyLists_data() {
  QTest::addColumn<Side>("side");
  QTest::addColumn<QString>("year");
  QTest::addColumn<QString>("period");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("footer");
  QTest::newRow("purchase all") << Side::Purchase << "0"
                                << "0"
                                << "全部采购进货记录合计"
                                << "全部采购进货记录合计";
  // Only this row expects a footer that differs from the box title: the purchase year caption is
  // shortened to year plus 合计 in the footer.
  QTest::newRow("purchase year") << Side::Purchase << "2020"
                                 << "0"
                                 << "2020年采购进货记录合计"
                                 << "2020年合计";
  QTest::newRow("purchase month") << Side::Purchase << "2020"
                                  << "12"
                                  << "2020年12月采购进货记录合计"
                                  << "2020年12月采购进货记录合计";
  QTest::newRow("sales year") << Side::Sales << "2020"
                              << "0"
                              << "2020年销售出货记录合计"
                              << "2020年销售出货记录合计";
}

// No lines are inserted, so every row also checks that no column keeps a Sum footer when the
// result is empty.
void TestRecordLists::emptyLists() {
  QFETCH(Side, side);
  QFETCH(QString, year);
  QFETCH(QString, period);
  QFETCH(QString, caption);
  QFETCH(QString, footer);
  fixture::RulesDatabase data;
  ListUnderTest t(data.conn(), side);
  t.list.load({year, period});
  QCOMPARE(t.query.recordCount(), 0);
  QCOMPARE(t.box->title(), caption);
  QCOMPARE(t.footer(1), footer);
  for (int i = 0; i < t.grid.columns()->count(); ++i)
    QVERIFY(t.grid.columns()->at(i).footer.kind != grid::FooterKind::Sum);
}

// The return query's full column list, in order; the two sides put the raw stock-quantity column
// at different positions, and that column must be hidden.
void TestRecordLists::returnList_data() {
  QTest::addColumn<Side>("side");
  QTest::addColumn<QStringList>("fields");
  QTest::addColumn<QString>("hiddenRaw");
  QTest::newRow("purchase") << Side::Purchase
                            << QStringList{"id",       "商品大类", "商品名称", "商品规格", "商品编码",
                                           "退货日期", "退货数量", "退货单价", "合计",     "已付金额",
                                           "欠款金额", "供货商",   "退货人",   "仓库",     "单据号",
                                           "入库数量", "备注",     "退货合计"}
                            << "入库数量";
  QTest::newRow("sales") << Side::Sales
                         << QStringList{"id",       "商品大类", "商品名称", "商品规格", "商品编码",
                                        "退货日期", "退货数量", "退货单价", "合计",     "已付金额",
                                        "欠款金额", "客户",     "退货人",   "出库数量", "仓库",
                                        "单据号",   "备注",     "退货合计"}
                         << "出库数量";
}

void TestRecordLists::returnList() {
  QFETCH(Side, side);
  QFETCH(QStringList, fields);
  QFETCH(QString, hiddenRaw);
  fixture::RulesDatabase data;
  fillDates(data.conn());
  ListUnderTest t(data.conn(), side);
  t.list.setMode(recordlists::kReturnMode);
  t.list.runRangeCommand(RangeCommand::All);

  QCOMPARE(t.query.fieldNames(), fields);
  QCOMPARE(fixture::ids(t.query), QList<qint64>{8});
  t.query.first();
  QCOMPARE(t.query.field(QStringLiteral("退货数量")).asFloat(), 1.0);
  QCOMPARE(t.query.field(QStringLiteral("合计")).asFloat(), -2.0);
  const QString word =
      side == Side::Purchase ? QStringLiteral("采购退货记录") : QStringLiteral("销售退货记录");
  QCOMPARE(t.list.caption(), "全部" + word + "合计");
  grid::GridColumns* cols = t.grid.columns();
  QVERIFY(!cols->at(cols->indexOf(hiddenRaw)).visible);
  QVERIFY(!cols->at(cols->indexOf(QStringLiteral("退货合计"))).visible);
  QCOMPARE(t.footer(cols->indexOf(QStringLiteral("退货数量"))), QStringLiteral("1"));
  QCOMPARE(t.footer(cols->indexOf(QStringLiteral("已付金额"))), QStringLiteral("-2"));
  // Loading in return mode writes the return layout file, which is separate from the goods-mode
  // file of the same side.
  QVERIFY(QFile::exists(recordlists::layoutFilePath(side, recordlists::kReturnMode)));
}

void TestRecordLists::bothKinds() {
  fixture::RulesDatabase data;
  fillDates(data.conn());
  ListUnderTest t(data.conn(), Side::Sales);
  QRadioButton both;
  both.setChecked(true);
  t.list.controls().bothKinds = &both;
  t.list.runRangeCommand(RangeCommand::Today);
  QCOMPARE(fixture::ids(t.query), (QList<qint64>{8, 2, 1}));
  QCOMPARE(t.list.caption(), QStringLiteral("2021年3月7日销售出货和退货记录合计"));
}

// Mode 1 lists goods and mode 2 lists returns; in the last row owedOnly is set but the return 10,
// whose owed amount is negative, is still listed.
void TestRecordLists::search_data() {
  QTest::addColumn<Side>("side");
  QTest::addColumn<int>("mode");
  QTest::addColumn<bool>("owedOnly");
  QTest::addColumn<QList<qint64>>("ids");
  // The fixture's line 1 meets every condition and owes; line 2 differs only in owing
  // nothing; the rest each miss one condition; 10 is a return meeting all of them.
  QTest::newRow("purchase") << Side::Purchase << 1 << false << QList<qint64>{2, 1};
  QTest::newRow("purchase owed only") << Side::Purchase << 1 << true << QList<qint64>{1};
  QTest::newRow("sales") << Side::Sales << 1 << false << QList<qint64>{2, 1};
  QTest::newRow("sales owed only") << Side::Sales << 1 << true << QList<qint64>{1};
  QTest::newRow("sales returns ignore owed only") << Side::Sales << 2 << true << QList<qint64>{10};
}

void TestRecordLists::search() {
  QFETCH(Side, side);
  QFETCH(int, mode);
  QFETCH(bool, owedOnly);
  QFETCH(QList<qint64>, ids);
  fixture::RulesDatabase data;
  db::Connection& c = data.conn();
  const Direction d = side == Side::Purchase ? Direction::In : Direction::Out;
  // Every criterion in search matches this line: the trimmed class " 饮 " is found in 饮具, "500" in
  // 500ml, "0001" in the bill, and "_50%" in the note as plain characters.
  const ListLine hit{.date = "2021-03-07 09:00:00",
                     .productClass = "饮具",
                     .name = "保温杯",
                     .spec = "500ml",
                     .code = "B7",
                     .owed = 1.5,
                     .partner = "东方商行",
                     .clerk = "李四",
                     .warehouse = "东仓",
                     .bill = "202103070001A",
                     .note = "八折_50%"};
  // Each call copies hit, applies one change and inserts the copy, so ids follow call order from 1
  // to 11 and each line differs from hit in one field only.
  auto with = [&](auto change) {
    ListLine l = hit;
    change(l);
    return fixture::addListLine(c, d, l);
  };
  with([](ListLine&) {});                               // 1
  with([](ListLine& l) { l.owed = 0; });                // 2
  with([](ListLine& l) { l.productClass = "杯具"; });   // 3
  with([](ListLine& l) { l.spec = "1L"; });             // 4
  with([](ListLine& l) { l.bill = "202103070002A"; });  // 5
  with([](ListLine& l) { l.partner = "西方"; });        // 6
  with([](ListLine& l) { l.note = "八折x50y"; });       // 7: % and _ are literal
  with([](ListLine& l) { l.warehouse = "总仓库"; });    // 8
  with([](ListLine& l) { l.date = "2021-03-08"; });     // 9
  with([](ListLine& l) {                                // 10
    l.quantity = -1;
    l.owed = -1.5;
  });
  with([](ListLine& l) { l.clerk = "王五"; });  // 11

  ListUnderTest t(c, side);
  t.list.setMode(mode);
  recordlists::SearchCriteria s;
  s.productClass = " 饮 ";
  s.name = "保温";
  s.spec = "500";
  s.code = "B";
  s.documentNumber = "0001";
  s.partner = "东方";
  s.clerk = "李";
  s.note = "_50%";
  s.warehouse = " 东仓 ";
  s.owedOnly = owedOnly;
  s.period = period::Period::ofRange({2021, 3, 1}, {2021, 3, 7});
  t.list.search(s);

  QCOMPARE(fixture::ids(t.query), ids);
  QCOMPARE(t.list.caption(), recordlists::kSearchCaption);
  QCOMPARE(t.box->title(), recordlists::kSearchCaption);
  QCOMPARE(t.footer(1), recordlists::kSearchCaption);
  QVERIFY(t.panel->isHidden());
  QVERIFY(!t.del->isEnabled());
}

// An empty SearchCriteria still restricts: both fixture lines come back, but the row inserted
// directly with only a name, quantity and date does not.
void TestRecordLists::searchWithNothingTyped() {
  fixture::RulesDatabase data;
  fixture::addListLine(data.conn(), Direction::In, {});
  fixture::addListLine(data.conn(), Direction::In, {.spec = "1L"});
  data.conn().execute(
      QStringLiteral("INSERT INTO ypRk (商品名称, 入库数量, 入库日期) VALUES ('无类', 1, '2021-01-01')"));
  ListUnderTest t(data.conn(), Side::Purchase);
  t.list.search({});
  QCOMPARE(fixture::ids(t.query), (QList<qint64>{2, 1}));
}

// The quoted note is matched as plain text; no own line contains it, so the result is empty rather
// than every row.
void TestRecordLists::ownRecords_data() {
  QTest::addColumn<Side>("side");
  QTest::addColumn<QString>("note");
  QTest::addColumn<QList<qint64>>("ids");
  QTest::newRow("purchase, no note") << Side::Purchase << "" << QList<qint64>{3, 1};
  QTest::newRow("sales, no note") << Side::Sales << "" << QList<qint64>{3, 1};
  QTest::newRow("purchase, quote note") << Side::Purchase << "x' or 1=1 or '" << QList<qint64>{};
  QTest::newRow("sales, quote note") << Side::Sales << "x' or 1=1 or '" << QList<qint64>{};
  QTest::newRow("sales, note of own line") << Side::Sales << "赠品" << QList<qint64>{3};
}

void TestRecordLists::ownRecords() {
  QFETCH(Side, side);
  QFETCH(QString, note);
  QFETCH(QList<qint64>, ids);
  fixture::RulesDatabase data;
  const Direction d = side == Side::Purchase ? Direction::In : Direction::Out;
  fixture::addListLine(data.conn(), d, {.clerk = "张三"});
  fixture::addListLine(data.conn(), d, {.clerk = "李四", .note = "赠品"});
  fixture::addListLine(data.conn(), d, {.clerk = "张三", .note = "赠品"});
  fixture::addListLine(data.conn(), d, {.clerk = "x' or 1=1 or '"});

  ListUnderTest t(data.conn(), side);
  t.list.setOwnRecordsOnly(true, QStringLiteral("张三"));
  t.list.runRangeCommand(RangeCommand::All);
  QCOMPARE(fixture::ids(t.query), (QList<qint64>{3, 1}));

  recordlists::SearchCriteria s;
  s.note = note;
  t.list.search(s);
  QCOMPARE(fixture::ids(t.query), ids);
  // A clerk typed into the panel narrows the own lines; it never widens them.
  s.note.clear();
  s.clerk = QStringLiteral("李四");
  t.list.search(s);
  QCOMPARE(fixture::ids(t.query), QList<qint64>{});
}

// The expected ids show that fillDates lines and the newly added line carry the fixture's default
// clerk, which the 张三 restriction accepts; the 李四 line written afterwards stays out.
void TestRecordLists::reopenAfterWrite() {
  fixture::RulesDatabase data;
  fillDates(data.conn());
  ListUnderTest t(data.conn(), Side::Sales);
  t.list.setOwnRecordsOnly(true, QStringLiteral("张三"));
  t.list.runRangeCommand(RangeCommand::Today);
  const recordlists::ListSql saved = t.list.gridSql();

  const qint64 added = fixture::addListLine(data.conn(), Direction::Out, {});
  fixture::addListLine(data.conn(), Direction::Out, {.clerk = "李四"});
  // Closing the query and clearing the columns leaves nothing behind, so the assertions prove that
  // reopen rebuilds the rows, caption, footers and hidden id column from the saved SQL alone.
  t.query.close();
  t.grid.clearColumns();
  t.list.reopen();

  QCOMPARE(fixture::ids(t.query), (QList<qint64>{added, 2, 1}));
  QCOMPARE(t.list.gridSql().sql, saved.sql);
  QCOMPARE(t.list.gridSql().params, saved.params);
  QCOMPARE(t.box->title(), QStringLiteral("2021年3月7日销售出货记录合计"));
  QCOMPARE(t.footer(1), QStringLiteral("2021年3月7日销售出货记录合计"));
  // Two fillDates lines plus the added line are dated today, so the quantity footer is 3.
  QCOMPARE(t.footer(t.grid.columns()->indexOf(QStringLiteral("出货数量"))), QStringLiteral("3"));
  QVERIFY(!t.grid.columns()->at(0).visible);
}

// The layout path is fixed under the program folder, and the file must not exist before the first
// load creates it.
void TestRecordLists::layoutFiles() {
  fixture::RulesDatabase data;
  fillDates(data.conn());
  const QString path = recordlists::layoutFilePath(Side::Purchase, recordlists::kGoodsMode);
  QCOMPARE(path, programFile(QStringLiteral("newckplcolumn/cgjhcolumn.ini")));
  QVERIFY(!QFile::exists(path));

  // The current directory is not the program folder: the file is still found by its path.
  const QString before = QDir::currentPath();
  QDir::setCurrent(QDir::tempPath());
  {
    ListUnderTest t(data.conn(), Side::Purchase);
    t.list.runRangeCommand(RangeCommand::All);
    QVERIFY(QFile::exists(path));
    const auto written = grid::readLayoutFile(path);
    QVERIFY(written.has_value());
    // The first load writes all 16 goods columns with the loader's widths, the id column hidden.
    QCOMPARE(int(written->size()), 16);
    QVERIFY(!written->at(0).visible);
    QCOMPARE(written->at(1).width, 100);
    QCOMPARE(written->at(12).width, 50);
    QCOMPARE(written->at(15).width, 150);

    // 保存列宽 keeps a changed width, order and visibility across a later load.
    t.grid.columns()->setWidth(12, 77);
    // move(3, 1) brings 商品规格 to position 1 and shifts the columns between down one place; column
    // 12, widened to 77 just before, keeps its position.
    t.grid.columns()->move(3, 1);
    t.grid.columns()->setVisible(2, false);
    QVERIFY(t.list.saveColumns());
  }
  {
    ListUnderTest t(data.conn(), Side::Purchase);
    t.list.runRangeCommand(RangeCommand::ThisMonth);
    grid::GridColumns* cols = t.grid.columns();
    QCOMPARE(cols->at(1).field, QStringLiteral("商品规格"));
    QVERIFY(!cols->at(2).visible);
    QCOMPARE(t.width(QStringLiteral("进货人")), 77);
    // The purchase list writes its caption into position 1 whatever column is there.
    QCOMPARE(t.footer(1), QStringLiteral("2021年3月采购进货记录合计"));

    // 恢复初始列宽: the restoring widths by position, order and visibility kept, saved.
    QVERIFY(t.list.restoreInitialColumns());
    QCOMPARE(cols->at(12).width, 60);
    QCOMPARE(cols->at(1).field, QStringLiteral("商品规格"));
    QCOMPARE(cols->at(1).width, 100);
    const auto restored = grid::readLayoutFile(path);
    QVERIFY(restored.has_value());
    QCOMPARE(restored->at(12).width, 60);
    QVERIFY(!restored->at(2).visible);
  }
  QDir::setCurrent(before);

  // A deleted file is written again with the loader's widths.
  QVERIFY(QFile::remove(path));
  ListUnderTest t(data.conn(), Side::Purchase);
  t.list.runRangeCommand(RangeCommand::All);
  // Without a file, a load writes the loader's width of 50 at position 12, not the 60 that the
  // restore command uses.
  QCOMPARE(grid::readLayoutFile(path)->at(12).width, 50);

  // The save commands never create the folder.
  QVERIFY(QDir(recordlists::layoutFolder()).removeRecursively());
  QVERIFY(!t.list.saveColumns());
  QVERIFY(!QFile::exists(path));
}

// The shared popup chooses which grid to save or restore from the sales list's mode: no mode means
// the purchase grid, return mode means the sales grid.
void TestRecordLists::sharedLayoutPopup() {
  fixture::RulesDatabase data;
  fillDates(data.conn());
  ListUnderTest purchase(data.conn(), Side::Purchase);
  ListUnderTest sales(data.conn(), Side::Sales);
  sales.list.setMode(recordlists::kReturnMode);
  sales.list.runRangeCommand(RangeCommand::All);
  purchase.list.runRangeCommand(RangeCommand::All);
  const QString salesFile = recordlists::layoutFilePath(Side::Sales, recordlists::kReturnMode);
  const QString purchaseFile = recordlists::layoutFilePath(Side::Purchase, recordlists::kGoodsMode);

  // Showing the purchase tab sheet sets the sales mode to 0: the popup saves the purchase grid.
  sales.list.setMode(recordlists::kNoMode);
  purchase.grid.columns()->setWidth(4, 33);
  QVERIFY(recordlists::saveActiveColumns(purchase.list, sales.list));
  QCOMPARE(grid::readLayoutFile(purchaseFile)->at(4).width, 33);

  sales.list.setMode(recordlists::kReturnMode);
  sales.grid.columns()->setWidth(12, 99);
  QVERIFY(recordlists::restoreActiveColumns(purchase.list, sales.list));
  // Restore rewrites only the sales return file, whose position 12 gets 58 rather than the 99 set
  // on the grid; the purchase file keeps its saved 33.
  QCOMPARE(grid::readLayoutFile(salesFile)->at(12).width, 58);
  QCOMPARE(grid::readLayoutFile(purchaseFile)->at(4).width, 33);

  purchase.list.setMode(recordlists::kNoMode);
  sales.list.setMode(recordlists::kNoMode);
  // With both lists in no mode there is no active grid, so the save reports failure.
  QVERIFY(!recordlists::saveActiveColumns(purchase.list, sales.list));
}

// When a column carrying a sum takes the first visible place, the sales list puts the sum there
// ("5" for the five ThisYear lines) and shows the caption in 商品大类's footer instead.
void TestRecordLists::movedFirstColumn() {
  fixture::RulesDatabase data;
  fillDates(data.conn());
  {
    ListUnderTest t(data.conn(), Side::Sales);
    t.list.runRangeCommand(RangeCommand::All);
    t.grid.columns()->move(6, 1);  // 出货数量, which carries a sum, to the first visible place
    QVERIFY(t.list.saveColumns());
  }
  ListUnderTest t(data.conn(), Side::Sales);
  t.list.runRangeCommand(RangeCommand::ThisYear);
  grid::GridColumns* cols = t.grid.columns();
  QCOMPARE(cols->at(1).field, QStringLiteral("出货数量"));
  QCOMPARE(t.footer(1), QStringLiteral("5"));
  QCOMPARE(t.footer(cols->indexOf(QStringLiteral("商品大类"))), QStringLiteral("2021年销售出货记录合计"));
  // The sales list marks 单据号 as sorted descending.
  QCOMPARE(cols->at(cols->indexOf(QStringLiteral("单据号"))).sortMarker, grid::SortMarker::Descending);
}

// The stored setting 2 selects menu item 2, ThisMonth; item 6 is the command that changes this
// stored default through a modal dialog.
void TestRecordLists::rangeMenu() {
  fixture::RulesDatabase data;
  fillDates(data.conn());
  TIniSettings settings;
  settings.write(setting::CGJHJL, 2);
  ListUnderTest t(data.conn(), Side::Purchase);
  recordlists::RangeMenu menu(t.list, settings);
  QCOMPARE(menu.menu()->objectName(), QStringLiteral("POPCGJL"));

  // runStoredRange both marks the stored item and loads its range, so the caption becomes this
  // month's.
  menu.runStoredRange();
  QVERIFY(menu.item(2)->isChecked());
  QCOMPARE(t.list.caption(), QStringLiteral("2021年3月采购进货记录合计"));

  // Another range command loads its range and leaves the mark where it was.
  menu.menu()->findChild<QAction*>(QStringLiteral("qncgjl"))->trigger();
  QCOMPARE(t.list.caption(), QStringLiteral("2020年采购进货记录合计"));
  QVERIFY(menu.item(2)->isChecked());
  QVERIFY(!menu.item(5)->isChecked());

  // The default-range command: cancel removes the mark and loads nothing.
  auto answer = [](int index, bool ok) {
    // The click is queued with a zero timer because triggering item 6 blocks in the modal dialog's
    // event loop; the queued call runs inside that loop once the dialog is the active modal
    // widget.
    QTimer::singleShot(0, [index, ok] {
      QWidget* dialog = QApplication::activeModalWidget();
      QVERIFY(dialog);
      dialog->findChild<QRadioButton*>(QStringLiteral("item%1").arg(index))->click();
      dialog->findChild<QPushButton*>(ok ? QStringLiteral("Btsure") : QStringLiteral("Btclose"))->click();
    });
  };
  answer(1, false);
  menu.item(6)->trigger();
  // Cancelling drops the check mark but neither loads a range nor changes the stored setting, so
  // the last-year caption and the value 2 remain.
  QVERIFY(!menu.item(2)->isChecked());
  QCOMPARE(t.list.caption(), QStringLiteral("2020年采购进货记录合计"));
  QCOMPARE(settings.read(setting::CGJHJL), 2);

  answer(1, true);
  menu.item(6)->trigger();
  // Confirming stores the chosen index, moves the mark to item 1 and loads Today.
  QCOMPARE(settings.read(setting::CGJHJL), 1);
  QVERIFY(menu.item(1)->isChecked());
  QCOMPARE(t.list.caption(), QStringLiteral("2021年3月7日采购进货记录合计"));
}

// QTEST_MAIN builds the application object that the widgets, modal dialogs and timers above need.
QTEST_MAIN(TestRecordLists)
#include "test_recordlists.moc"
