// Column widths that read: fitted to titles, values and footer sums where the user chose
// none, the spare room going to the text columns, the user's widths kept, and titles of
// two levels ("group|name") on two lines.

#include <QHeaderView>
#include <QtTest>

#include "core/programfolder.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/grid/dbgrideh.h"
#include "platform/grid/gridheader.h"
#include "platform/grid/layoutfile.h"
#include "support/listdatabase.h"

using namespace grid;

namespace {

// Room the item view needs around a text before it elides it.
constexpr int kViewMargin = 8;

struct WideFixture : ListOnEmptyDatabase {
  explicit WideFixture(int extraNumberColumns = 0) {
    QString extra;
    for (int i = 0; i < extraNumberColumns; ++i) extra += QStringLiteral(", 数量%1 FLOAT").arg(i);
    conn.execute(QStringLiteral("create table ypck (id counter, 出库日期 datetime, 客户 varchar(20), "
                                "商品名称 varchar(30), 合计 FLOAT%1)")
                     .arg(extra));
    conn.execute(
        QStringLiteral("insert into ypck (出库日期, 客户, 商品名称, 合计) values (?,?,?,?)"),
        {QStringLiteral("2026-12-31"), QStringLiteral("华联食品批发"), QStringLiteral("茶杯"), 1000000});
    conn.execute(
        QStringLiteral("insert into ypck (出库日期, 客户, 商品名称, 合计) values (?,?,?,?)"),
        {QStringLiteral("2026-12-01"), QStringLiteral("王记超市"), QStringLiteral("茶壶"), 999999.99});
    grid.resize(1366, 400);
    grid.setQuery(&query);
    query.open(QStringLiteral("select * from ypck order by id"));
    grid.columns()->setFooterSum(grid.columns()->indexOf(QStringLiteral("合计")), QStringLiteral("#0.##"));
    grid.setFooterVisible(true);
    grid.show();
  }
  int col(const QString& field) const { return grid.columns()->indexOf(field); }
  // True when every cell of the column, and its footer, fit the width shown.
  bool showsWhole(const QString& field) const {
    const int c = col(field);
    const int width = grid.horizontalHeader()->sectionSize(c);
    const QFontMetrics fm = grid.fontMetrics();
    for (int r = 0; r < grid.model()->rowCount(); ++r) {
      const QString text = grid.model()->index(r, c).data().toString();
      if (fm.horizontalAdvance(text) + kViewMargin > width) return false;
    }
    return fm.horizontalAdvance(grid.footerText(c)) + kViewMargin <= width;
  }
};

}  // namespace

class TestGridWidths : public QObject {
  Q_OBJECT
 private slots:
  void numbersDatesAndSumsShowWhole_data() {
    QTest::addColumn<int>("extraColumns");
    QTest::newRow("room to spare") << 0;
    QTest::newRow("more columns than room") << 30;
  }
  void numbersDatesAndSumsShowWhole() {
    QFETCH(int, extraColumns);
    WideFixture f(extraColumns);
    QCOMPARE(f.grid.footerText(f.col(QStringLiteral("合计"))), QStringLiteral("1999999.99"));
    for (const char* field : {"出库日期", "合计", "客户"})
      QVERIFY2(f.showsWhole(QString::fromUtf8(field)), field);
  }

  void spareRoomGoesToTextColumns() {
    WideFixture f;
    QHeaderView* header = f.grid.horizontalHeader();
    int total = 0;
    for (int i = 0; i < header->count(); ++i)
      if (!header->isSectionHidden(i)) total += header->sectionSize(i);
    QVERIFY2(total >= f.grid.viewport()->width() - 4, qPrintable(QString::number(total)));
    const QFontMetrics fm = f.grid.fontMetrics();
    // A number column is as wide as its widest text, not wider.
    QVERIFY(header->sectionSize(f.col(QStringLiteral("合计"))) <
            fm.horizontalAdvance(QStringLiteral("1999999.99")) + 60);
    QVERIFY(header->sectionSize(f.col(QStringLiteral("客户"))) > 200);
  }

  void usersWidthIsKeptAndSaved() {
    WideFixture f;
    const int c = f.col(QStringLiteral("客户"));
    f.grid.horizontalHeader()->resizeSection(c, 61);
    QCOMPARE(f.grid.horizontalHeader()->sectionSize(c), 61);
    f.query.open(QStringLiteral("select * from ypck order by id"));
    QCOMPARE(f.grid.horizontalHeader()->sectionSize(c), 61);
    const QString path = programFile(QStringLiteral("layout.ini"));
    QVERIFY(f.grid.saveLayout(path));
    const auto read = readLayoutFile(path);
    QVERIFY(read.has_value());
    QVERIFY(read->at(size_t(c)).userWidth);
    QCOMPARE(read->at(size_t(c)).width, 61);
    // A column whose width is the program's stays fitted through a save and a load.
    QVERIFY(!read->at(size_t(f.col(QStringLiteral("合计")))).userWidth);
  }

  // Files saved before widths were fitted carry no sizing: their widths are the user's.
  void layoutWithoutSizingKeepsItsWidths() {
    const QByteArray text = "tallywick-grid-layout 1\n[column]\nfield=合计\nwidth=70\nend 1\n";
    const auto columns = parseLayout(text);
    QVERIFY(columns.has_value());
    QVERIFY(columns->front().userWidth);
  }

  void twoLevelTitleTakesTwoLines() {
    WideFixture f;
    const int c = f.col(QStringLiteral("合计"));
    const int oneLine = f.grid.horizontalHeader()->sizeHint().height();
    f.grid.columns()->setTitle(c, QStringLiteral("销售统计|所有仓库累计出货金额"));
    QCOMPARE(GridHeader::titleLines(QStringLiteral("销售统计|所有仓库累计出货金额")).size(), 2);
    QVERIFY(f.grid.horizontalHeader()->sizeHint().height() >= oneLine + f.grid.fontMetrics().height() - 2);
    const QFontMetrics fm = f.grid.horizontalHeader()->fontMetrics();
    QVERIFY(f.grid.horizontalHeader()->sectionSize(c) >=
            fm.horizontalAdvance(QStringLiteral("所有仓库累计出货金额")));
  }
};

QTEST_MAIN(TestGridWidths)
#include "test_grid_widths.moc"
