// The data grid on a query: footer row, title-click sorting, selection order, current
// row, check boxes, hidden and automatic columns, and layout files.

#include <QDir>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include "core/programfolder.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/grid/dbgrideh.h"
#include "platform/grid/frozencolumns.h"
#include "platform/grid/gridmodel.h"
#include "support/listdatabase.h"

using namespace grid;
using Bookmarks = std::vector<db::Query::Bookmark>;

// Registers SortMarker with Qt's metatype system so its values can be held in a QVariant.
Q_DECLARE_METATYPE(grid::SortMarker)

namespace {

// Ordered by id, so row r of the open query holds id r + 1, which the expected id lists and the
// bookmark rows rely on.
const QString kListSql =
    QStringLiteral("select id, 商品大类, 商品名称, 入库数量, 合计, 是否还款 from ypRk order by id");

// A goods-in table of five lines, its list query and a grid on it.
struct GridFixture : ListOnEmptyDatabase {
  // Five rows inserted in order, ids 1 to 5; their 入库数量 add up to 10 and their 合计 to 4900.63
  // (3000.5 + 2499.99 - 1800 + 0.015 + 1200.125), the totals the footer cases start from.
  GridFixture() {
    conn.execute(
        QStringLiteral("create table ypRk (id counter, 商品大类 varchar(20), 商品名称 varchar(20), "
                       "入库数量 FLOAT, 合计 FLOAT, 是否还款 bit)"));
    const QList<QVariantList> rows = {{"电视机", "A", 2, 3000.5, 1},
                                      {"冰箱", "B", 1, 2499.99, 0},
                                      {"空调", "C", -1, -1800, 0},
                                      {"电视机", "D", 5, 0.015, 1},
                                      {"洗衣机", "E", 3, 1200.125, 0}};
    for (const QVariantList& r : rows)
      conn.execute(QStringLiteral(
                       "insert into ypRk (商品大类, 商品名称, 入库数量, 合计, 是否还款) values (?,?,?,?,?)"),
                   r);
    grid.setObjectName(QStringLiteral("DBGridEh1"));
    grid.resize(640, 260);
    grid.setQuery(&query);
    query.open(kListSql);
  }

  // Positions come from the grid's column collection, not from the query's field order, so they
  // stay right after a column is moved.
  int col(const QString& field) const { return grid.columns()->indexOf(field); }
  QModelIndex index(int row, const QString& field) const { return grid.model()->index(row, col(field)); }
  // Reads each row's display text, as formatted, in the grid's current row order, which follows
  // any sort of the query.
  QStringList texts(const QString& field) const {
    QStringList out;
    for (int r = 0; r < grid.model()->rowCount(); ++r) out << index(r, field).data().toString();
    return out;
  }
  void show() {
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
  }
  // Clicks the middle of the column's title; sectionViewportPosition takes the header's scroll
  // into account, and the title must lie in view for the click to land on it.
  void clickTitle(const QString& field) {
    QHeaderView* header = grid.horizontalHeader();
    const int c = col(field);
    const QPoint at(header->sectionViewportPosition(c) + header->sectionSize(c) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
  }
  // Clicks the row's 商品名称 cell through the viewport, with the given keys held, as a user would.
  void clickRow(int row, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, modifiers,
                      grid.visualRect(index(row, QStringLiteral("商品名称"))).center());
  }
  // Bookmarks of the query rows at these positions, in the order given, so a selection can be
  // compared together with its order.
  Bookmarks bookmarksOfRows(std::initializer_list<int> rows) const {
    Bookmarks out;
    for (int r : rows) out.push_back(query.bookmarkAt(r));
    return out;
  }
};

// Columns of the list as a window sets them up after loading it.
void setListFooters(DBGridEh& grid, const QString& caption) {
  // With id hidden, column 1 is the first one shown, and its footer carries the caption instead of
  // a sum.
  GridColumns* c = grid.columns();
  c->setVisible(c->indexOf(QStringLiteral("id")), false);
  c->setFooterText(1, caption);
  c->setFooterSum(c->indexOf(QStringLiteral("入库数量")));
  // "#0.##" shows at most two decimals and no trailing zeros, so the total reads 4900.63, while
  // the unformatted quantity sum reads 10.
  c->setFooterSum(c->indexOf(QStringLiteral("合计")), QStringLiteral("#0.##"));
}

}  // namespace

// Each slot builds its own fixture or query and grid, so no state passes from one case to the
// next.
class TestGrid : public QObject {
  Q_OBJECT
 private slots:
  void footerSum_data();
  void footerSum();
  void footerFollowsQuery();
  void footerFollowsColumns();
  void footerLeavesLastRowVisible();
  void layoutSettlesAsRowsAndSizeChange();
  void frozenColumnsStayInView();
  void titleClicksSortByRule();
  void oneMarkerPointingTheWayOfTheOrder();
  void multiSelectionKeepsSelectionOrder();
  void singleSelectionKeepsOneRow();
  void currentRowFollowsQuery();
  void layoutRoundTrip();
  void corruptLayoutLeavesGridUnchanged_data();
  void corruptLayoutLeavesGridUnchanged();
  void clearColumnsShowsAllFields();
  void checkBoxColumn();
  void hiddenColumnNotShown();
  void cellFormatAndAlignment();
  void editingWritesThroughQuery();
};

// Sums over an in-memory table, as the batch document windows keep their lines.
void TestGrid::footerSum_data() {
  QTest::addColumn<QVariantList>("amounts");
  QTest::addColumn<QString>("format");
  QTest::addColumn<QString>("expected");
  QTest::newRow("no rows") << QVariantList{} << "#0.##"
                           << "0";
  QTest::newRow("one row") << QVariantList{2.5} << "#0.##"
                           << "2.5";
  // 100 - 40.255 + 0.005 = 59.75, so the format shows two decimals with nothing left to round.
  QTest::newRow("returns offset") << QVariantList{100, -40.255, 0.005} << "#0.##"
                                  << "59.75";
  // Ten times 0.1 adds up to 0.9999999999999999 as doubles; the footer must still read 1.
  QTest::newRow("tenths add up") << QVariantList(10, 0.1) << "#0.##"
                                 << "1";
  QTest::newRow("all returns") << QVariantList{-1.5, -2.25} << "#0.##"
                               << "-3.75";
  QTest::newRow("without format") << QVariantList{1.5, 2.25} << ""
                                  << "3.75";
  // The grouping format separates thousands and keeps two decimals: 1234567.891 reads
  // 1,234,567.89.
  QTest::newRow("grouped") << QVariantList{1234567.891} << "#,##0.00"
                           << "1,234,567.89";
  // A null amount adds nothing, so only the 4 counts.
  QTest::newRow("empty cells count 0") << QVariantList{QVariant(), 4} << "#0.##"
                                       << "4";
}

// The footers are set before any row exists, so the sum must update as each appended row is
// posted.
void TestGrid::footerSum() {
  QFETCH(QVariantList, amounts);
  QFETCH(QString, format);
  QFETCH(QString, expected);
  db::Query lines;
  DBGridEh grid;
  grid.setQuery(&lines);
  // openEmpty gives an in-memory table with just these two fields and no rows.
  lines.openEmpty({QStringLiteral("商品大类"), QStringLiteral("合计")});
  grid.columns()->setFooterText(0, QStringLiteral("合计"));
  grid.columns()->setFooterSum(1, format);
  for (const QVariant& amount : amounts) {
    lines.append();
    lines.setValue(QStringLiteral("商品大类"), QStringLiteral("电视机"));
    lines.setValue(QStringLiteral("合计"), amount);
    lines.post();
  }
  QCOMPARE(grid.footerText(0), QStringLiteral("合计"));
  QCOMPARE(grid.footerText(1), expected);
}

// Drives the query through a filter, an edit, an append, a delete, a reopen and a close; after
// each step both sums and the caption must match.
void TestGrid::footerFollowsQuery() {
  GridFixture f;
  const QString caption = QStringLiteral("全部采购进货记录合计");
  setListFooters(f.grid, caption);
  f.grid.setFooterVisible(true);
  const int qty = f.col(QStringLiteral("入库数量"));
  const int total = f.col(QStringLiteral("合计"));
  auto expect = [&](const QString& q, const QString& t, const char* step) {
    QVERIFY2(f.grid.footerText(qty) == q, step);
    QVERIFY2(f.grid.footerText(total) == t,
             qPrintable(QString::fromLatin1(step) + u' ' + f.grid.footerText(total)));
    QVERIFY2(f.grid.footerText(1) == caption, step);
  };
  expect(QStringLiteral("10"), QStringLiteral("4900.63"), "opened");
  // The number the footer shows is the query's own sum of that field.
  QCOMPARE(f.grid.footerSum(total), f.query.sum(f.query.fieldIndex(QStringLiteral("合计"))));

  f.query.setFilter(
      [](const db::RowView& r) { return r.text(QStringLiteral("商品大类")) == QStringLiteral("电视机"); });
  // The filter keeps ids 1 and 4: quantities 2 + 5 = 7 and totals 3000.5 + 0.015 = 3000.515, shown
  // as 3000.52.
  expect(QStringLiteral("7"), QStringLiteral("3000.52"), "filtered");
  f.query.clearFilter();
  expect(QStringLiteral("10"), QStringLiteral("4900.63"), "filter cleared");

  f.query.moveTo(0);
  f.query.edit();
  f.query.setValue(QStringLiteral("合计"), 3100.5);
  f.query.post();
  // Row 0 goes from 3000.5 to 3100.5, so the total rises by 100 and the quantity stays.
  expect(QStringLiteral("10"), QStringLiteral("5000.63"), "row edited");

  f.query.append();
  f.query.setValue(QStringLiteral("入库数量"), 1);
  f.query.setValue(QStringLiteral("合计"), 0.37);
  f.query.post();
  // The new row adds 1 and 0.37: 11 and 5001, with no decimals shown because none are left.
  expect(QStringLiteral("11"), QStringLiteral("5001"), "row added");

  f.query.deleteRows({f.query.bookmarkAt(0)});
  // Deleting row 0 (quantity 2, total 3100.5) leaves 9 and 1900.5.
  expect(QStringLiteral("9"), QStringLiteral("1900.5"), "row deleted");

  f.query.open(
      QStringLiteral("select id, 商品大类, 商品名称, 入库数量, 合计, 是否还款 from ypRk where 入库数量 < 0"));
  // Only id 3 has a negative quantity, so the sums are -1 and -1800.
  expect(QStringLiteral("-1"), QStringLiteral("-1800"), "reopened");

  f.query.close();
  // A closed query has no rows, so both sums read 0.
  expect(QStringLiteral("0"), QStringLiteral("0"), "closed");
}

void TestGrid::footerFollowsColumns() {
  GridFixture f;
  f.show();
  const QString caption = QStringLiteral("2020年12月采购进货记录合计");
  setListFooters(f.grid, caption);
  f.grid.setFooterVisible(true);
  // The footer is a child widget, found by its object name.
  QWidget* footer = f.grid.findChild<QWidget*>(QStringLiteral("footer"));
  QVERIFY(footer && footer->isVisible());
  const QRect viewport = f.grid.viewport()->geometry();
  QCOMPARE(footer->geometry().left(), viewport.left());
  QCOMPARE(footer->geometry().width(), viewport.width());
  // QRect's bottom is inclusive, so the footer starts at the first pixel row below the viewport.
  QCOMPARE(footer->geometry().top(), viewport.bottom() + 1);

  // Dragging the caption's column to the fourth place moves the column, its footer
  // with it; the header shows the collection's order.
  QHeaderView* header = f.grid.horizontalHeader();
  // A drag in the header is a visual move; the grid carries it into its column collection and puts
  // the header back in logical order, which the loop below checks.
  header->moveSection(1, 3);
  QCOMPARE(f.grid.columns()->at(3).field, QStringLiteral("商品大类"));
  QCOMPARE(f.grid.footerText(3), caption);
  // The column now at place 1 has no footer text of its own.
  QCOMPARE(f.grid.footerText(1), QString());
  for (int i = 0; i < header->count(); ++i) QCOMPARE(header->visualIndex(i), i);
  QCOMPARE(f.grid.model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("商品大类"));
  QCOMPARE(f.index(0, QStringLiteral("商品大类")).data().toString(), QStringLiteral("电视机"));
  QCOMPARE(f.grid.footerText(f.col(QStringLiteral("合计"))), QStringLiteral("4900.63"));

  // A width set by the user is the column's width.
  header->resizeSection(3, 160);
  QCOMPARE(f.grid.columns()->at(3).width, 160);
  // Resizing a title by hand turns the collection from automatic columns into custom ones.
  QCOMPARE(f.grid.columns()->state(), GridColumns::State::Custom);
  f.grid.columns()->setUserWidth(2, 90);
  // setUserWidth works the other way, from the collection to the header.
  QCOMPARE(header->sectionSize(2), 90);
}

// 200 rows in a 200-pixel-high grid, scrolled to the end: the last row must end above the
// viewport's bottom, so the footer takes its space from the viewport rather than covering rows;
// the sum 0 + 1 + … + 199 is 19900.
void TestGrid::footerLeavesLastRowVisible() {
  db::Query lines;
  DBGridEh grid;
  grid.resize(400, 200);
  grid.setQuery(&lines);
  lines.openEmpty({QStringLiteral("商品名称"), QStringLiteral("合计")});
  for (int i = 0; i < 200; ++i) {
    lines.append();
    lines.setValue(QStringLiteral("合计"), i);
    lines.post();
  }
  grid.columns()->setFooterSum(1);
  grid.setFooterVisible(true);
  grid.show();
  QVERIFY(QTest::qWaitForWindowExposed(&grid));
  grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
  const QRect last = grid.visualRect(grid.model()->index(199, 0));
  QVERIFY2(last.bottom() < grid.viewport()->height(), "the last row lies under the footer");
  QVERIFY(last.top() >= 0);
  QCOMPARE(grid.footerText(1), QStringLiteral("19900"));
}

// Rows added one by one to a grid with a footer, at sizes where the scroll bars come and
// go: after each change the layout settles within a few rounds of events, never an
// endless round of resizes.
void TestGrid::layoutSettlesAsRowsAndSizeChange() {
  // Counts resize events on the viewport; returning false lets every event through.
  struct Resizes : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Resize) ++count;
      return false;
    }
  } resizes;
  db::Query lines;
  DBGridEh grid;
  grid.setQuery(&lines);
  lines.openEmpty({QStringLiteral("商品名称"), QStringLiteral("备注"), QStringLiteral("合计")});
  grid.columns()->setFooterSum(2);
  grid.setFooterVisible(true);
  grid.resize(300, 160);
  grid.show();
  QVERIFY(QTest::qWaitForWindowExposed(&grid));
  // Installed after the window is shown, so the resizes of the first show are not counted.
  grid.viewport()->installEventFilter(&resizes);
  int worst = 0;
  for (int i = 0; i < 24; ++i) {
    lines.append();
    // Names of 1 to 9 repeated characters change the needed column widths row by row, and the
    // sizes below bring the scroll bars in and out.
    lines.setValue(QStringLiteral("商品名称"), QString(i % 9 + 1, QChar(0x738B)));
    lines.setValue(QStringLiteral("合计"), i);
    lines.post();
    // 21 widths from 280 to 340 in steps of 3, with the height growing 3 pixels per row.
    for (int w = 280; w <= 340; w += 3) {
      grid.resize(w, 120 + i * 3);
      int quiet = 0, turns = 0;
      // Events are processed until 10 rounds in a row bring no resize, for at most 400 rounds; any
      // resize sets quiet back to 0.
      for (; turns < 400 && quiet < 10; ++turns) {
        const int before = resizes.count;
        QCoreApplication::processEvents();
        quiet = resizes.count == before ? quiet + 1 : 0;
      }
      worst = std::max(worst, turns);
      QVERIFY2(quiet >= 10, qPrintable(QStringLiteral("still resizing: %1 rows, %2 wide").arg(i + 1).arg(w)));
    }
  }
  // Across every size the layout settled in under 40 rounds.
  QVERIFY(worst < 40);
}

// The product columns stay at the left while the grid scrolls sideways to its answer
// columns, scroll up and down with it, and a click on them chooses the grid's row.
void TestGrid::frozenColumnsStayInView() {
  // At 260 pixels wide the six columns do not fit, so the grid scrolls sideways and the frozen
  // view appears for id and 商品大类.
  GridFixture f;
  f.grid.resize(260, 200);
  f.grid.setFooterVisible(true);
  f.grid.setFrozenFields({QStringLiteral("id"), QStringLiteral("商品大类")});
  f.grid.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
  FrozenColumns* frozen = f.grid.frozenColumns();
  QVERIFY(frozen);
  // QTRY_ lets events run until the scroll range and the frozen view are in place.
  QTRY_VERIFY(f.grid.horizontalScrollBar()->maximum() > 0);
  QTRY_VERIFY(frozen->isVisible());
  QCOMPARE(frozen->count(), 2);
  QVERIFY(!frozen->isColumnHidden(f.col(QStringLiteral("商品大类"))));
  // The frozen view hides every column but the frozen ones and gives them the grid's widths.
  QVERIFY(frozen->isColumnHidden(f.col(QStringLiteral("合计"))));
  QCOMPARE(frozen->columnWidth(1), f.grid.columnWidth(1));
  f.grid.horizontalScrollBar()->setValue(f.grid.horizontalScrollBar()->maximum());
  // Scrolled right to the end: the class of the first row is still where it was.
  const QPoint classCell = frozen->visualRect(frozen->model()->index(0, 1)).center();
  QVERIFY(frozen->viewport()->rect().contains(classCell));
  QCOMPARE(frozen->indexAt(classCell).data().toString(), QStringLiteral("电视机"));
  // Its left edge is the left edge of the grid's rows.
  QCOMPARE(frozen->mapTo(&f.grid, QPoint(0, 0)).x(), f.grid.viewport()->x());
  // A click on it is a click on the grid's row.
  QSignalSpy clicks(&f.grid, &QAbstractItemView::clicked);
  const QPoint third = frozen->visualRect(frozen->model()->index(2, 1)).center();
  QTest::mouseClick(frozen->viewport(), Qt::LeftButton, {}, third);
  QCOMPARE(clicks.count(), 1);
  // The clicked signal comes from the grid with the row of the frozen cell, and the grid's current
  // row follows.
  QCOMPARE(clicks.first().first().value<QModelIndex>().row(), 2);
  QCOMPARE(f.grid.currentIndex().row(), 2);
  // Up and down together.
  f.grid.resize(260, 110);
  // A lower grid gets a vertical scroll range; scrolling the grid scrolls the frozen view to the
  // same value.
  QTRY_VERIFY(f.grid.verticalScrollBar()->maximum() > 0);
  f.grid.verticalScrollBar()->setValue(f.grid.verticalScrollBar()->maximum());
  QCOMPARE(frozen->verticalScrollBar()->value(), f.grid.verticalScrollBar()->value());
  // Wide enough for every column: nothing to freeze.
  f.grid.resize(1200, 200);
  QTRY_VERIFY(!frozen->isVisible());
}

void TestGrid::titleClicksSortByRule() {
  GridFixture f;
  f.show();
  // The grid emits titleClicked with the column; the sorting itself comes from applyTitleSort,
  // connected here.
  connect(&f.grid, &DBGridEh::titleClicked, &f.grid, &DBGridEh::applyTitleSort);
  QSignalSpy clicks(&f.grid, &DBGridEh::titleClicked);
  const QString total = QStringLiteral("合计");
  struct Step {
    QString spec;
    SortMarker marker;
    QStringList ids;
  };
  // Ascending by 合计 the ids run 3 (-1800), 4 (0.015), 5 (1200.125), 2 (2499.99), 1 (3000.5); a
  // second click on the same title reverses the order and a third goes back.
  const std::vector<Step> steps = {
      {QStringLiteral("合计"), SortMarker::Ascending, {"3", "4", "5", "2", "1"}},
      {QStringLiteral("合计 DESC"), SortMarker::Descending, {"1", "2", "5", "4", "3"}},
      {QStringLiteral("合计"), SortMarker::Ascending, {"3", "4", "5", "2", "1"}},
  };
  for (const Step& step : steps) {
    f.clickTitle(total);
    // takeLast removes the spy's last entry, so each step checks only its own click.
    QCOMPARE(clicks.takeLast().at(0).toInt(), f.col(total));
    QCOMPARE(f.query.sortSpec(), step.spec);
    QCOMPARE(f.grid.columns()->at(f.col(total)).sortMarker, step.marker);
    QCOMPARE(f.texts(QStringLiteral("id")), step.ids);
  }

  // Another column starts ascending; the filter keeps the sort and its markers.
  f.clickTitle(QStringLiteral("商品名称"));
  // A click on another column replaces the sort rather than adding to it: the spec names 商品名称
  // alone.
  QCOMPARE(f.query.sortSpec(), QStringLiteral("商品名称"));
  QCOMPARE(f.grid.columns()->at(f.col(QStringLiteral("商品名称"))).sortMarker, SortMarker::Ascending);
  f.query.setFilter([](const db::RowView& r) { return r.number(QStringLiteral("合计")) > 0; });
  QCOMPARE(f.grid.columns()->at(f.col(QStringLiteral("商品名称"))).sortMarker, SortMarker::Ascending);

  // A refresh sorts as before and shows it; reopening ends the sort and its markers.
  f.query.clearFilter();
  f.query.refresh();
  QCOMPARE(f.grid.columns()->at(f.col(QStringLiteral("商品名称"))).sortMarker, SortMarker::Ascending);
  // Reopening with the SQL drops the sort and every marker and brings back id order; a later click
  // starts over with ascending.
  f.query.open(kListSql);
  for (const ColumnSpec& c : f.grid.columns()->all()) QCOMPARE(c.sortMarker, SortMarker::None);
  QCOMPARE(f.texts(QStringLiteral("id")), (QStringList{"1", "2", "3", "4", "5"}));
  f.clickTitle(total);
  QCOMPARE(f.query.sortSpec(), QStringLiteral("合计"));
}

// The pixels a column's marker adds to its title, as the widths of the marker's top and
// bottom rows: an arrow pointing up is narrow at the top.
std::pair<int, int> markerRows(DBGridEh& grid, int column) {
  // Grabs the title twice, once with its marker and once with it cleared, and counts per pixel row
  // how many pixels differ; the first and last rows with a difference are the marker's top and
  // bottom. The marker is set back before returning, and {0, 0} means nothing differed.
  QHeaderView* header = grid.horizontalHeader();
  const QRect section(header->sectionViewportPosition(column), 0, header->sectionSize(column),
                      header->height());
  const SortMarker marker = grid.columns()->at(column).sortMarker;
  const QImage marked = header->grab(section).toImage();
  grid.columns()->setSortMarker(column, SortMarker::None);
  const QImage plain = header->grab(section).toImage();
  grid.columns()->setSortMarker(column, marker);
  QList<int> widths;  // per row of the image, the pixels the marker changed
  for (int y = 0; y < marked.height(); ++y) {
    int changed = 0;
    for (int x = 0; x < marked.width(); ++x) changed += marked.pixel(x, y) != plain.pixel(x, y) ? 1 : 0;
    if (changed) widths << changed;
  }
  if (widths.isEmpty()) return {0, 0};
  return {widths.first(), widths.last()};
}

// After a title click only the clicked column shows a marker, also where a frozen column
// showed the one the list was loaded with; the marker points up for ascending and down
// for descending.
void TestGrid::oneMarkerPointingTheWayOfTheOrder() {
  GridFixture f;
  f.grid.resize(260, 200);
  f.grid.setFrozenFields({QStringLiteral("id"), QStringLiteral("商品大类")});
  connect(&f.grid, &DBGridEh::titleClicked, &f.grid, &DBGridEh::applyTitleSort);
  const int name = f.col(QStringLiteral("商品名称"));
  const int kind = f.col(QStringLiteral("商品大类"));
  f.grid.columns()->setTitle(name, QStringLiteral(" "));  // nothing but the marker in it
  // The frozen 商品大类 starts with a descending marker; the click on 商品名称 must clear it, in the
  // frozen view as well.
  f.grid.columns()->setSortMarker(kind, SortMarker::Descending);
  f.show();
  QTRY_VERIFY(f.grid.frozenColumns()->isVisible());
  const auto marked = [&] {
    QList<int> out;
    for (int c = 0; c < f.grid.columns()->count(); ++c)
      if (f.grid.columns()->at(c).sortMarker != SortMarker::None) out << c;
    return out;
  };
  f.clickTitle(QStringLiteral("商品名称"));
  QCOMPARE(marked(), QList<int>{name});
  QCOMPARE(f.grid.columns()->at(name).sortMarker, SortMarker::Ascending);
  // Ascending draws a narrower top row than bottom row, an arrow pointing up; after the second
  // click it points down.
  auto [top, bottom] = markerRows(f.grid, name);
  QVERIFY2(top < bottom, qPrintable(QStringLiteral("%1 above %2").arg(top).arg(bottom)));
  f.clickTitle(QStringLiteral("商品名称"));
  QCOMPARE(f.grid.columns()->at(name).sortMarker, SortMarker::Descending);
  std::tie(top, bottom) = markerRows(f.grid, name);
  QVERIFY2(top > bottom, qPrintable(QStringLiteral("%1 above %2").arg(top).arg(bottom)));
}

void TestGrid::multiSelectionKeepsSelectionOrder() {
  GridFixture f;
  f.grid.setMultiSelect(true);
  f.show();
  // Ctrl-clicks add rows in the order clicked, not in row order.
  f.clickRow(3, Qt::ControlModifier);
  f.clickRow(0, Qt::ControlModifier);
  f.clickRow(2, Qt::ControlModifier);
  QCOMPARE(f.grid.selectedBookmarks(), f.bookmarksOfRows({3, 0, 2}));
  f.clickRow(0, Qt::ControlModifier);  // taken out
  QCOMPARE(f.grid.selectedBookmarks(), f.bookmarksOfRows({3, 2}));
  f.clickRow(0, Qt::ControlModifier);  // and in again, now last
  QCOMPARE(f.grid.selectedBookmarks(), f.bookmarksOfRows({3, 2, 0}));
  // Shift extends from the last clicked row, 0, to row 4; rows 0, 2 and 3 are already in, so 1 and
  // 4 are appended in row order.
  f.clickRow(4, Qt::ShiftModifier);  // from row 0 to row 4: rows 1 and 4 are new
  QCOMPARE(f.grid.selectedBookmarks(), f.bookmarksOfRows({3, 2, 0, 1, 4}));
  // A plain click replaces the whole selection.
  f.clickRow(1);
  QCOMPARE(f.grid.selectedBookmarks(), f.bookmarksOfRows({1}));

  // The selected rows go out of the query and the table together.
  f.clickRow(3, Qt::ControlModifier);
  // Rows 1 and 3 (ids 2 and 4) leave the query and its table, and the selection ends up empty.
  f.query.deleteRows(f.grid.selectedBookmarks());
  QCOMPARE(f.texts(QStringLiteral("id")), (QStringList{"1", "3", "5"}));
  QCOMPARE(f.conn.scalar(QStringLiteral("select group_concat(id) from ypRk")).toString(),
           QStringLiteral("1,3,5"));
  QVERIFY(f.grid.selectedBookmarks().empty());
}

void TestGrid::singleSelectionKeepsOneRow() {
  GridFixture f;
  f.show();
  f.clickRow(3);
  // Without multi-select Ctrl does not add: the last clicked row is the only one.
  f.clickRow(1, Qt::ControlModifier);
  QCOMPARE(f.grid.selectedBookmarks(), f.bookmarksOfRows({1}));
}

void TestGrid::currentRowFollowsQuery() {
  GridFixture f;
  f.show();
  f.query.moveTo(3);
  // The grid follows the query's current row; QTRY_COMPARE lets events run until it does.
  QTRY_COMPARE(f.grid.currentIndex().row(), 3);
  f.clickRow(1);
  // A click moves the query: recNo 1 reads 商品名称 B.
  QCOMPARE(f.query.recNo(), 1);
  QCOMPARE(f.query.field(QStringLiteral("商品名称")).asString(), QStringLiteral("B"));
  // A loop over the query leaves the grid on the row it ends on.
  for (f.query.first(); !f.query.eof(); f.query.next()) {
  }
  // The loop stops past the last row, and the grid stays on row 4, the last one.
  QTRY_COMPARE(f.grid.currentIndex().row(), 4);
  // After a sort the grid stays on the same line, now elsewhere.
  f.query.moveTo(0);  // 3000.5, the largest amount
  f.query.sort(QStringLiteral("合计"));
  // Sorted ascending, that line comes last, row 4, still named A.
  QTRY_COMPARE(f.grid.currentIndex().row(), 4);
  QCOMPARE(f.index(4, QStringLiteral("商品名称")).data().toString(), QStringLiteral("A"));
}

void TestGrid::layoutRoundTrip() {
  GridFixture f;
  setListFooters(f.grid, QStringLiteral("查询结果合计"));
  GridColumns* c = f.grid.columns();
  // Moving 合计 to place 1 moves its footer sum there too, while the caption stays with 商品大类, now at
  // place 2.
  c->move(f.col(QStringLiteral("合计")), 1);
  c->setUserWidth(f.col(QStringLiteral("合计")), 77);
  c->setTitle(f.col(QStringLiteral("商品名称")), QStringLiteral("品名"));
  c->setDisplayFormat(f.col(QStringLiteral("合计")), QStringLiteral("#,##0.00"));
  c->setCheckBoxes(f.col(QStringLiteral("是否还款")), CheckBoxes::No);
  c->setAlignment(f.col(QStringLiteral("商品大类")), Qt::AlignHCenter);
  c->setSortMarker(f.col(QStringLiteral("合计")), SortMarker::Descending);
  std::vector<ColumnSpec> saved = c->all();
  // Sort markers are left out of the comparison: the loaded columns are expected without them.
  for (ColumnSpec& s : saved) s.sortMarker = SortMarker::None;

  // The layout goes into a folder under the program folder, which must exist before the save.
  QVERIFY(QDir(programFolder()).mkpath(QStringLiteral("newckplcolumn")));
  const QString path = programFile(QStringLiteral("newckplcolumn/cgjhcolumn.ini"));
  QVERIFY(f.grid.saveLayout(path));

  // clearColumns drops the custom collection for one automatic column per query field.
  f.grid.clearColumns();
  QCOMPARE(c->state(), GridColumns::State::Automatic);
  QCOMPARE(c->count(), f.query.fieldCount());
  QVERIFY(f.grid.loadLayout(path));
  QCOMPARE(c->state(), GridColumns::State::Custom);
  // Every saved property comes back: order, width, title, format, check boxes, alignment,
  // visibility and footers.
  QVERIFY(c->all() == saved);
  QVERIFY(f.grid.isColumnHidden(0));
  QCOMPARE(f.grid.horizontalHeader()->sectionSize(1), 77);
  QCOMPARE(f.grid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("合计"));
  QCOMPARE(f.grid.model()->headerData(f.col(QStringLiteral("商品名称")), Qt::Horizontal).toString(),
           QStringLiteral("品名"));
  // The format applies to the cells too: 3000.5 reads 3,000.50.
  QCOMPARE(f.index(0, QStringLiteral("合计")).data().toString(), QStringLiteral("3,000.50"));
  QCOMPARE(f.grid.footerText(1), QStringLiteral("4900.63"));
  QCOMPARE(f.grid.footerText(f.col(QStringLiteral("商品大类"))), QStringLiteral("查询结果合计"));

  // Another grid, as after a restart, gets the same columns from the file.
  db::Query again(&f.conn);
  // A second grid on its own query over the same connection loads the file into the same columns.
  DBGridEh other;
  other.setQuery(&again);
  again.open(kListSql);
  QVERIFY(other.loadLayout(path));
  QVERIFY(other.columns()->all() == saved);

  // A saved layout stays through a reopen of the query.
  f.query.open(kListSql);
  QVERIFY(c->all() == saved);
  QVERIFY(f.grid.isColumnHidden(0));
}

void TestGrid::corruptLayoutLeavesGridUnchanged_data() {
  QTest::addColumn<QByteArray>("content");  // "<none>" for no file, "<folder>" for a folder
  QTest::newRow("no file") << QByteArray("<none>");
  QTest::newRow("folder in its place") << QByteArray("<folder>");
  QTest::newRow("empty file") << QByteArray();
  // The literal holds a zero byte, so its length is given and the bytes after the zero are kept.
  QTest::newRow("component stream") << QByteArray("TPF0\x0eTDBGridColumnsEh\x00\x05Items", 30);
  // Ends in the middle of a column, with no end line.
  QTest::newRow("cut off") << QByteArray(
      "tallywick-grid-layout 1\n[column]\nfield=id\nvisible=0\n[column]\nfield=合");
  // Well-formed, but not for this list.
  QTest::newRow("only columns the list lacks")
      << QStringLiteral(
             "tallywick-grid-layout 1\n[column]\nfield=甲\nwidth=80\n[column]\nfield=乙\nwidth=80\nend 2\n")
             .toUtf8();
  QTest::newRow("one column the list lacks")
      << QStringLiteral("tallywick-grid-layout 1\n[column]\nfield=合计\n[column]\nfield=乙\nend 2\n")
             .toUtf8();
  // This case and the next parse, but cannot fit this list: a width far too large, or no column
  // left to show.
  QTest::newRow("absurd width")
      << QStringLiteral("tallywick-grid-layout 1\n[column]\nfield=合计\nwidth=90000\nend 1\n").toUtf8();
  QTest::newRow("no column visible")
      << QStringLiteral("tallywick-grid-layout 1\n[column]\nfield=合计\nvisible=0\nend 1\n").toUtf8();
}

// Whatever is wrong, loadLayout returns false and the collection stays as setListFooters made it,
// custom with id hidden; a file that exists is not rewritten.
void TestGrid::corruptLayoutLeavesGridUnchanged() {
  QFETCH(QByteArray, content);
  GridFixture f;
  setListFooters(f.grid, QStringLiteral("合计"));
  const std::vector<ColumnSpec> before = f.grid.columns()->all();
  const QString path = programFile(QStringLiteral("cgjhcolumn.ini"));
  if (content == "<folder>") {
    // A folder takes the file's path.
    QVERIFY(QDir().mkpath(path));
  } else if (content != "<none>") {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
  }
  QVERIFY(!f.grid.loadLayout(path));
  QVERIFY(f.grid.columns()->all() == before);
  QCOMPARE(f.grid.columns()->state(), GridColumns::State::Custom);
  QVERIFY(f.grid.isColumnHidden(0));
  if (content != "<none>" && content != "<folder>") {  // the file is left as it is
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), content);
  }
}

void TestGrid::clearColumnsShowsAllFields() {
  GridFixture f;
  GridColumns* c = f.grid.columns();
  // A column for a field the query lacks is kept and shows empty cells.
  ColumnSpec name;
  name.field = QStringLiteral("商品名称");
  ColumnSpec gone;
  gone.field = QStringLiteral("供货商");  // not a field of this query
  c->assign({name, gone});
  QCOMPARE(f.grid.model()->columnCount(), 2);
  QCOMPARE(f.grid.model()->index(0, 1).data().toString(), QString());

  // Back to automatic columns: one per field, titled by the field's name and all shown.
  f.grid.clearColumns();
  QCOMPARE(c->state(), GridColumns::State::Automatic);
  QCOMPARE(f.grid.model()->columnCount(), f.query.fieldCount());
  for (int i = 0; i < f.query.fieldCount(); ++i) {
    QCOMPARE(f.grid.model()->headerData(i, Qt::Horizontal).toString(), f.query.fieldNames().at(i));
    QVERIFY(!f.grid.isColumnHidden(i));
  }

  // Automatic columns follow the query's fields.
  f.query.open(QStringLiteral("select 商品名称, 合计 from ypRk"));
  // Two fields give two columns, and closing the query leaves none.
  QCOMPARE(f.grid.model()->columnCount(), 2);
  QCOMPARE(f.index(0, QStringLiteral("合计")).data().toString(), QStringLiteral("3000.5"));
  f.query.close();
  QCOMPARE(f.grid.model()->columnCount(), 0);

  // A changed column keeps the collection as it is through the next opening.
  f.query.open(QStringLiteral("select 商品名称, 合计 from ypRk"));
  // Setting a width makes the collection custom, so the next opening with six fields keeps the two
  // columns while its five rows still show.
  c->setWidth(0, 120);
  f.query.open(kListSql);
  QCOMPARE(c->count(), 2);
  QCOMPARE(f.grid.model()->rowCount(), 5);
}

void TestGrid::checkBoxColumn() {
  GridFixture f;
  // The bit field is shown as a check state with no display text; other fields have no check
  // state.
  const QModelIndex paid = f.index(0, QStringLiteral("是否还款"));
  QCOMPARE(paid.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
  QCOMPARE(f.index(1, QStringLiteral("是否还款")).data(Qt::CheckStateRole).value<Qt::CheckState>(),
           Qt::Unchecked);
  QVERIFY(!paid.data(Qt::DisplayRole).isValid());
  QVERIFY(!f.index(0, QStringLiteral("合计")).data(Qt::CheckStateRole).isValid());

  // Read-only lists show the tick but do not change it.
  QVERIFY(!(paid.flags() & Qt::ItemIsUserCheckable));
  QVERIFY(!f.grid.model()->setData(f.index(1, QStringLiteral("是否还款")), Qt::Checked, Qt::CheckStateRole));
  // Once the grid is editable, setData writes through the query to the table row with id 2.
  f.grid.setReadOnly(false);
  QVERIFY(f.grid.model()->setData(f.index(1, QStringLiteral("是否还款")), Qt::Checked, Qt::CheckStateRole));
  QCOMPARE(f.conn.scalar(QStringLiteral("select 是否还款 from ypRk where id = 2")).toInt(), 1);
  QCOMPARE(f.index(1, QStringLiteral("是否还款")).data(Qt::CheckStateRole).value<Qt::CheckState>(),
           Qt::Checked);

  // With check boxes turned off the raw value shows as text.
  f.grid.columns()->setCheckBoxes(f.col(QStringLiteral("是否还款")), CheckBoxes::No);
  QCOMPARE(paid.data().toString(), QStringLiteral("1"));

  // A tick column of an in-memory table, as the product picker keeps one.
  db::Query picks;
  DBGridEh grid;
  grid.setQuery(&picks);
  picks.openEmpty({QStringLiteral("是否选择"), QStringLiteral("商品名称")});
  picks.append();
  picks.setValue(QStringLiteral("是否选择"), 0);
  picks.post();
  // Tick boxes are turned on by hand for this column, and a tick set in the grid reaches the
  // in-memory row.
  grid.columns()->setCheckBoxes(0, CheckBoxes::Yes);
  grid.setReadOnly(false);
  QVERIFY(grid.model()->setData(grid.model()->index(0, 0), Qt::Checked, Qt::CheckStateRole));
  picks.first();
  QVERIFY(picks.field(QStringLiteral("是否选择")).asBoolean());
}

void TestGrid::hiddenColumnNotShown() {
  GridFixture f;
  f.show();
  GridColumns* c = f.grid.columns();
  const int id = f.col(QStringLiteral("id"));
  // The id column gets a footer sum before it is hidden; hiding keeps its model position, so the
  // other columns keep their indexes and the next column starts at x 0.
  c->setFooterSum(id);
  c->setVisible(id, false);
  QVERIFY(f.grid.isColumnHidden(id));
  QVERIFY(f.grid.horizontalHeader()->isSectionHidden(id));
  QCOMPARE(f.grid.columnViewportPosition(1), 0);                  // the next column starts the rows
  QCOMPARE(f.grid.model()->columnCount(), f.query.fieldCount());  // positions stay
  // Reopening the query keeps the column hidden; shown again, it gets the width the grid gives
  // shown columns.
  f.query.open(kListSql);
  QVERIFY(f.grid.isColumnHidden(id));
  c->setVisible(id, true);
  QVERIFY(!f.grid.isColumnHidden(id));
  QCOMPARE(f.grid.columnWidth(id), f.grid.shownWidth(id));
}

void TestGrid::cellFormatAndAlignment() {
  GridFixture f;
  const QModelIndex total = f.index(0, QStringLiteral("合计"));
  const QModelIndex kind = f.index(0, QStringLiteral("商品大类"));
  QCOMPARE(total.data().toString(), QStringLiteral("3000.5"));
  // Numbers sit at the right and texts at the left unless a column sets its own alignment.
  QCOMPARE(Qt::Alignment(total.data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask,
           Qt::AlignRight);
  QCOMPARE(Qt::Alignment(kind.data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
  f.grid.columns()->setDisplayFormat(f.col(QStringLiteral("合计")), QStringLiteral("#,##0.00"));
  // The format rounds to two places: 0.015 in row 3 reads 0.02.
  QCOMPARE(total.data().toString(), QStringLiteral("3,000.50"));
  QCOMPARE(f.index(3, QStringLiteral("合计")).data().toString(), QStringLiteral("0.02"));
  f.grid.columns()->setAlignment(f.col(QStringLiteral("商品大类")), Qt::AlignHCenter);
  QCOMPARE(Qt::Alignment(kind.data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask,
           Qt::AlignHCenter);
}

void TestGrid::editingWritesThroughQuery() {
  GridFixture f;
  f.grid.setReadOnly(false);
  QSignalSpy failures(&f.grid, &DBGridEh::postFailed);
  // The apostrophe must reach the table unchanged.
  QVERIFY(f.grid.model()->setData(f.index(2, QStringLiteral("商品名称")), QStringLiteral("O'Neil 空调"),
                                  Qt::EditRole));
  QCOMPARE(f.conn.scalar(QStringLiteral("select 商品名称 from ypRk where id = 3")).toString(),
           QStringLiteral("O'Neil 空调"));

  // A value the table refuses is reported and leaves the row as it was.
  const QString tooLong(21, u'长');
  // 21 characters for the varchar(20) column: setData returns false, postFailed fires once, the
  // query is back in Browse and the cell keeps the text it had.
  QVERIFY(!f.grid.model()->setData(f.index(2, QStringLiteral("商品名称")), tooLong, Qt::EditRole));
  QCOMPARE(failures.count(), 1);
  QCOMPARE(f.query.state(), db::Query::State::Browse);
  QCOMPARE(f.index(2, QStringLiteral("商品名称")).data().toString(), QStringLiteral("O'Neil 空调"));
}

// QTEST_MAIN starts a QApplication, which the grids need.
QTEST_MAIN(TestGrid)
#include "test_grid.moc"
