// A long keyed list is held as windows: the keys of every row and a few windows of rows,
// read again from the engine as positions are reached. Whatever the list shows or does
// (rows, order, count, sums, sort, filter, bookmarks, select-all, writes) must equal what
// the same list gives when every row is held.

#include <QHeaderView>
#include <QSignalSpy>
#include <QtTest>

#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/grid/dbgrideh.h"
#include "platform/grid/gridmodel.h"
#include "support/emptydatabase.h"

namespace {

constexpr int kRows = 6000;
constexpr int kHold = 200;
constexpr int kWindow = 64;
const QString kListSql = QStringLiteral(
    "select id, 客户, 商品名称, 出库数量, 合计, 备注, case when id % 9 = 0 then 出库数量 else 备注 end as "
    "混合 "
    "from ypck where 出库数量 >= 0 order by id desc");
// Without the computed column, which a write does not compute again (held or not).
const QString kStoredSql = QStringLiteral(
    "select id, 客户, 商品名称, 出库数量, 合计, 备注 from ypck where 出库数量 >= 0 order by id desc");

// Sales lines with repeated names differing in letter case, empty and null cells, whole
// and fractional amounts; every seventh line is a return and not listed.
struct Lines : EmptyDatabase {
  Lines() {
    conn.execute(
        QStringLiteral("create table ypck (id counter, 客户 varchar(20), 商品名称 varchar(20), "
                       "出库数量 FLOAT, 合计 FLOAT, 备注 memo)"));
    db::Transaction t(conn);
    for (int n = 1; n <= kRows; ++n) {
      const QString customer = n % 11 == 0  ? QString()
                               : n % 3 == 0 ? QStringLiteral("abc%1").arg(n % 17)
                                            : QStringLiteral("ABC%1").arg(n % 13);
      const QVariant note = n % 5 == 0 ? QVariant() : QVariant(QStringLiteral("注%1").arg(n % 29));
      const double quantity = n % 7 == 0 ? -1.0 : double(n % 23);
      conn.execute(
          QStringLiteral("insert into ypck (客户, 商品名称, 出库数量, 合计, 备注) values (?,?,?,?,?)"),
          {customer.isNull() ? QVariant() : QVariant(customer), QStringLiteral("品%1").arg(n % 97), quantity,
           quantity * (0.1 + n % 10) / 3.0, note});
    }
    t.commit();
  }
};

// Every cell of every row shown, as text.
QStringList cells(const db::Query& q) {
  QStringList out;
  for (int r = 0; r < q.recordCount(); ++r) {
    QStringList row;
    for (int c = 0; c < q.fieldCount(); ++c)
      row << (q.isNull(r, c) ? QStringLiteral("<null>") : q.text(r, c));
    out << row.join(u'|');
  }
  return out;
}

}  // namespace

class TestQueryWindows : public QObject {
  Q_OBJECT

  Lines* lines_ = nullptr;

  // The same list held whole and as windows.
  struct Pair {
    db::Query held;
    db::Query windowed;
    explicit Pair(db::Connection& conn) : held(&conn), windowed(&conn) {
      held.open(kListSql);
      windowed.setIncremental(true);
      windowed.open(kListSql);
      windowed.fetchAll();
    }
  };

 private slots:
  void initTestCase() {
    db::Query::setWindowSizes(kHold, kWindow);
    lines_ = new Lines;
  }
  void cleanupTestCase() {
    delete lines_;
    db::Query::setWindowSizes(20000, 1000);
  }

  void rowsCountAndSumsEqualTheWholeList() {
    Pair p(lines_->conn);
    QVERIFY(p.windowed.isWindowed());
    QVERIFY(!p.held.isWindowed());
    QCOMPARE(p.windowed.recordCount(), p.held.recordCount());
    QVERIFY(p.held.recordCount() > 5000);
    QCOMPARE(cells(p.windowed), cells(p.held));
    // Backwards and by jumps, too: windows are read again wherever a position lands.
    for (int r : {p.held.recordCount() - 1, 5, 4999, 700, 0, 3500})
      for (int c = 0; c < p.held.fieldCount(); ++c) QCOMPARE(p.windowed.text(r, c), p.held.text(r, c));
    for (const QString f : {"出库数量", "合计", "id"})
      QCOMPARE(p.windowed.sum(p.windowed.fieldIndex(f)), p.held.sum(p.held.fieldIndex(f)));
    // A text column sums what reads as a number in it, like a held one.
    QCOMPARE(p.windowed.sum(1), p.held.sum(1));
    // The keys the list holds (which stored rows it shows), as a held list tells them.
    const auto keys = [](const db::Query& q) {
      std::vector<qint64> out;
      q.forEachKey([&](qint64 k) { out.push_back(k); });
      std::sort(out.begin(), out.end());
      return out;
    };
    QCOMPARE(keys(p.windowed), keys(p.held));
    QCOMPARE(int(keys(p.held).size()), p.held.recordCount());
    // What is kept does not grow with the list: the keys and a few windows.
    QVERIFY(p.windowed.memoryBytes() < p.held.memoryBytes() / 3);
  }

  void sortFilterAndBookmarksEqualTheWholeList_data() {
    QTest::addColumn<QString>("sort");
    QTest::newRow("text ascending, case folded, nulls first") << "客户";
    QTest::newRow("text descending") << "客户 DESC";
    QTest::newRow("number descending") << "合计 DESC";
    QTest::newRow("memo with nulls") << "[备注]";
    QTest::newRow("numbers, texts and nulls in one column") << "混合 DESC";
    QTest::newRow("back to the SQL's order") << "";
  }
  // Chinese names sort by their pinyin, as users look them up, held whole or as windows;
  // letters without regard to case.
  void chineseSortsByPinyin() {
    const QStringList names = {QStringLiteral("张三"),  QStringLiteral("李四"), QStringLiteral("王五"),
                               QStringLiteral("阿明"),  QStringLiteral("赵六"), QStringLiteral("bob"),
                               QStringLiteral("Alice"), QStringLiteral("陈七")};
    lines_->conn.execute(QStringLiteral("create table py (id counter, 名称 varchar(20))"));
    {
      db::Transaction t(lines_->conn);
      for (int n = 0; n < 3000; ++n)
        lines_->conn.execute(QStringLiteral("insert into py (名称) values (?)"), {names[n % names.size()]});
      t.commit();
    }
    const QString sql = QStringLiteral("select id, 名称 from py order by id");
    db::Query held(&lines_->conn), windowed(&lines_->conn);
    held.open(sql);
    windowed.setIncremental(true);
    windowed.open(sql);
    windowed.fetchAll();
    QVERIFY(windowed.isWindowed());
    for (db::Query* q : {&held, &windowed})
      for (const bool descending : {false, true}) {
        q->sort(descending ? QStringLiteral("名称 DESC") : QStringLiteral("名称"));
        QStringList order;
        for (int r = 0; r < q->recordCount(); ++r)
          if (order.isEmpty() || order.last() != q->text(r, 1)) order << q->text(r, 1);
        // Hanzi first, as the Chinese collation orders them, then letters.
        QStringList expected = {"阿明", "陈七", "李四", "王五", "张三", "赵六", "Alice", "bob"};
        if (descending) std::reverse(expected.begin(), expected.end());
        QCOMPARE(order, expected);
      }
    lines_->conn.execute(QStringLiteral("drop table py"));
  }

  void sortFilterAndBookmarksEqualTheWholeList() {
    QFETCH(QString, sort);
    Pair p(lines_->conn);
    p.held.sort(sort);
    p.windowed.sort(sort);
    QCOMPARE(cells(p.windowed), cells(p.held));
    for (int r : {0, 17, 900, p.held.recordCount() - 1})
      QCOMPARE(p.windowed.bookmarkAt(r), p.held.bookmarkAt(r));
    const auto bigOnes = [](const db::RowView& row) { return row.number(QStringLiteral("出库数量")) > 15; };
    p.held.setFilter(bigOnes);
    p.windowed.setFilter(bigOnes);
    QCOMPARE(cells(p.windowed), cells(p.held));
    QCOMPARE(p.windowed.sum(4), p.held.sum(4));
    // The streaming reader gives the rows shown in the order shown.
    const auto streamed = [](const db::Query& q) {
      QStringList out;
      q.forEachRow({QStringLiteral("id"), QStringLiteral("客户")}, [&](const db::RowView& row) {
        out << row.text(0) + u'|' + row.text(1);
        return true;
      });
      return out;
    };
    QCOMPARE(streamed(p.windowed), streamed(p.held));
    QCOMPARE(streamed(p.held).size(), p.held.recordCount());
    const db::Query::Bookmark far = p.held.bookmarkAt(p.held.recordCount() - 3);
    QVERIFY(p.windowed.gotoBookmark(far));
    QCOMPARE(p.windowed.recNo(), p.held.positionOf(far));
    QCOMPARE(p.windowed.field(QStringLiteral("商品名称")).asString(), p.held.text(p.held.positionOf(far), 2));
  }

  void aGridShowsSelectsAllAndSumsItsFooterAsWithAWholeList() {
    db::Query held(&lines_->conn);
    held.open(kListSql);
    db::Query list(&lines_->conn);
    grid::DBGridEh grid;
    grid.resize(640, 300);
    grid.setMultiSelect(true);
    grid.setQuery(&list);
    grid.setFooterVisible(true);
    list.open(kListSql);
    QVERIFY(list.isWindowed());
    QTRY_VERIFY(!grid.gridModel()->isLoading());
    QCOMPARE(grid.model()->rowCount(), held.recordCount());
    const int total = grid.columns()->indexOf(QStringLiteral("合计"));
    grid.columns()->setFooterSum(total, QStringLiteral("0.00"));
    QCOMPARE(grid.footerSum(total), held.sum(4));
    grid.scrollToBottom();
    const int last = held.recordCount() - 1;
    QCOMPARE(grid.model()->index(last, 2).data().toString(), held.text(last, 2));
    grid.selectAll();
    const auto selected = grid.selectedBookmarks();
    QCOMPARE(int(selected.size()), held.recordCount());
    QCOMPARE(selected.front(), held.bookmarkAt(0));
    QCOMPARE(selected.back(), held.bookmarkAt(last));
  }

  // A title click on a long list sorts in steps, starting while the list still reads its
  // rows: right after the click the list shows its rows as before, answers a click on a
  // row and says it is sorting; then its rows come in the order the whole list gives, the
  // chosen row still current and the column's marker the only one. A write in the
  // meantime ends the sort: the list keeps its order and marker.
  void aTitleSortRunsInStepsAndTheListStaysUsable() {
    Lines own;  // a list of its own: this case writes
    db::Query held(&own.conn);
    held.open(kListSql);
    held.sort(QStringLiteral("客户 DESC"));
    db::Query list(&own.conn);
    grid::DBGridEh grid;
    grid.resize(640, 300);
    grid.setQuery(&list);
    connect(&grid, &grid::DBGridEh::titleClicked, &grid, &grid::DBGridEh::applyTitleSort);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    list.open(kListSql);
    QVERIFY(list.isWindowed() && list.isFetching());
    QSignalSpy finished(&list, &db::Query::sortFinished);
    const int customer = grid.columns()->indexOf(QStringLiteral("客户"));
    const auto clickTitle = [&](int column) {
      QHeaderView* header = grid.horizontalHeader();
      QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                        {header->sectionViewportPosition(column) + 10, header->height() / 2});
    };
    const auto markers = [&] {
      QList<int> marked;
      for (int c = 0; c < grid.columns()->count(); ++c)
        if (grid.columns()->at(c).sortMarker != grid::SortMarker::None) marked << c;
      return marked;
    };
    grid.columns()->setSortMarker(0, grid::SortMarker::Descending);  // as a list marks its id
    const QString firstBefore = grid.model()->index(0, 0).data().toString();

    clickTitle(customer);
    clickTitle(customer);  // a second click before the first ended: descending
    QVERIFY(list.isSorting());
    QVERIFY(grid.sortNotice() && grid.sortNotice()->isVisible());
    QCOMPARE(grid.model()->index(0, 0).data().toString(), firstBefore);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                      grid.visualRect(grid.model()->index(2, 2)).center());
    QCOMPARE(list.recNo(), 2);
    const db::Query::Bookmark chosen = list.bookmark();
    QTRY_VERIFY(!list.isSorting());
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toBool(), true);
    QCOMPARE(cells(list), cells(held));
    QCOMPARE(list.bookmark(), chosen);
    QVERIFY(!grid.sortNotice()->isVisible());
    QCOMPARE(markers(), QList<int>{customer});
    QCOMPARE(grid.columns()->at(customer).sortMarker, grid::SortMarker::Descending);

    const int total = grid.columns()->indexOf(QStringLiteral("合计"));
    clickTitle(total);
    QVERIFY(list.isSorting());
    list.edit();
    list.setValue(QStringLiteral("备注"), QStringLiteral("改"));
    list.post();
    QVERIFY(!list.isSorting());
    QCOMPARE(finished.last().first().toBool(), false);
    QVERIFY(!grid.sortNotice()->isVisible());
    QCOMPARE(list.sortSpec(), QStringLiteral("客户 DESC"));
    QCOMPARE(markers(), QList<int>{customer});
    QCOMPARE(list.field(QStringLiteral("备注")).asString(), QStringLiteral("改"));
    QCOMPARE(list.bookmark(), chosen);
  }

  void writesGoThroughTheEngineAndStayShown() {
    Lines own;  // a list of its own: this case writes
    db::Query list(&own.conn);
    list.setIncremental(true);
    list.open(kStoredSql);
    list.fetchAll();
    QVERIFY(list.isWindowed());
    const int before = list.recordCount();

    // Edit a row far from the first window, then read other windows and come back.
    list.moveTo(2000);
    const qint64 id = list.field(QStringLiteral("id")).asInteger();
    list.edit();
    list.setValue(QStringLiteral("备注"), QStringLiteral("改过"));
    list.post();
    QCOMPARE(list.text(10, 5), list.text(10, 5));  // another window
    QCOMPARE(list.text(2000, 5), QStringLiteral("改过"));
    QCOMPARE(own.conn.scalar(QStringLiteral("select 备注 from ypck where id=?"), {id}).toString(),
             QStringLiteral("改过"));

    // Delete rows of several windows in one go.
    const std::vector<db::Query::Bookmark> gone{list.bookmarkAt(3), list.bookmarkAt(1200),
                                                list.bookmarkAt(2400)};
    const qint64 goneId = list.value(1200, 0).toLongLong();
    list.deleteRows(gone);
    QCOMPARE(list.recordCount(), before - 3);
    QVERIFY(!own.conn.scalar(QStringLiteral("select count(*) from ypck where id=?"), {goneId}).toInt());

    // A sum after the writes equals the list read again whole.
    db::Query whole(&own.conn);
    whole.open(kStoredSql);
    QCOMPARE(list.recordCount(), whole.recordCount());
    QCOMPARE(list.sum(4), whole.sum(4));
    QCOMPARE(cells(list), cells(whole));

    // An appended row keeps its values, and its key once written.
    list.append();
    list.setValue(QStringLiteral("客户"), QStringLiteral("新客户"));
    list.setValue(QStringLiteral("出库数量"), 2);
    list.post();
    const int added = list.recNo();
    QVERIFY(list.field(QStringLiteral("id")).asInteger() > 0);
    QCOMPARE(list.text(0, 1), whole.text(0, 1));  // another window
    QCOMPARE(list.text(added, 1), QStringLiteral("新客户"));
    QCOMPARE(list.recordCount(), whole.recordCount() + 1);

    // A batch is written in one go, or dropped whole.
    list.setBatchUpdates(true);
    list.moveTo(100);
    list.edit();
    list.setValue(QStringLiteral("备注"), QStringLiteral("待写"));
    list.post();
    list.deleteRows({list.bookmarkAt(2500)});
    list.cancelUpdates();
    QCOMPARE(list.recordCount(), whole.recordCount() + 1);
    QCOMPARE(list.text(100, 5), whole.text(100, 5));
    list.moveTo(100);
    list.edit();
    list.setValue(QStringLiteral("备注"), QStringLiteral("写入"));
    list.post();
    list.applyUpdates();
    QCOMPARE(own.conn.scalar(QStringLiteral("select count(*) from ypck where 备注='写入'")).toInt(), 1);
  }

  // A window asked for while the connection is closed (a restore replaces the file)
  // shows empty rows and leaves the file closed; once it is open again the rows are read.
  void aClosedConnectionIsNotOpenedAgainByAWindow() {
    Lines own;
    db::Query held(&own.conn);
    held.open(kListSql);
    db::Query list(&own.conn);
    list.setIncremental(true);
    list.open(kListSql);
    list.fetchAll();
    own.conn.close();
    QCOMPARE(list.text(4000, 2), QString());
    QVERIFY(!own.conn.isOpen());
    own.conn.open();
    QCOMPARE(list.text(4000, 2), held.text(4000, 2));
    QCOMPARE(list.text(3990, 1), held.text(3990, 1));
  }

  void refreshComesBackToTheSameRowAndShortListsAreHeldWhole() {
    db::Query list(&lines_->conn);
    list.setIncremental(true);
    list.open(kListSql);
    list.fetchAll();
    list.sort(QStringLiteral("客户"));
    list.moveTo(1777);
    const qint64 id = list.field(QStringLiteral("id")).asInteger();
    list.refresh();
    QVERIFY(list.isWindowed());
    QCOMPARE(list.field(QStringLiteral("id")).asInteger(), id);

    db::Query few(&lines_->conn);
    few.setIncremental(true);
    few.open(QStringLiteral("select id, 客户 from ypck where id <= 150"));
    few.fetchAll();
    QVERIFY(!few.isWindowed());
    // A join of the table with itself gives a key twice: no window could be read again
    // by it, so the list is held whole after all.
    const QString twice = QStringLiteral(
        "select a.id, b.客户 from ypck a join ypck b on b.id in (a.id, a.id + 1) order by a.id, b.id");
    db::Query joined(&lines_->conn);
    joined.setIncremental(true);
    joined.open(twice);
    joined.fetchAll();
    QVERIFY(!joined.isWindowed());
    db::Query plain(&lines_->conn);
    plain.open(twice);
    QCOMPARE(joined.recordCount(), 2 * kRows - 1);
    QCOMPARE(cells(joined), cells(plain));
  }
};

QTEST_MAIN(TestQueryWindows)
#include "test_query_windows.moc"
