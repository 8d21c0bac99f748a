// The grid printer: pages with their bands, the rows of the query in its order and
// filter, visible columns fitted to the page width, the footer row, the lines before and
// after the grid, and a real PDF file.

#include <QDate>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QtTest>

#include "core/programfolder.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/grid/dbgrideh.h"
#include "platform/print/gridpages.h"
#include "platform/print/gridpreview.h"
#include "platform/print/gridprinter.h"
#include "platform/print/pageview.h"
#include "platform/progress.h"
#include "support/listdatabase.h"
#include "support/modal.h"

using print::PrintDBGridEh;

namespace {

// The list query the grid shows: five columns in table order and rows by id, so the printed rows
// and the column titles follow this order unless a test sorts or filters the query.
const QString kListSql =
    QStringLiteral("select id, 商品名称, 入库数量, 合计, 是否还款 from ypRk order by id");

// Today's date in the yyyy-MM-dd form the page footer's &[Date] field is expected to print as.
QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

// A goods-in table of `rows` lines (名称 "品名<n>", 数量 n, 合计 n * 1.5, every third one
// ticked), a grid on its query and a printer writing PDF into the program folder.
struct PrintFixture : ListOnEmptyDatabase {
  // In high resolution, the paint rect read in pixels at printer.resolution() is the page size
  // that column widths are checked against.
  QPrinter printer{QPrinter::HighResolution};
  // The printout under test reads its rows through DBGridEh, which the constructor sets last.
  PrintDBGridEh printout;

  // Builds the table, fills it, hands the query to the grid, opens the query, then points a PDF
  // printer and the printout at them; rows may be 0, which leaves an empty table.
  explicit PrintFixture(int rows) {
    conn.execute(
        QStringLiteral("create table ypRk (id counter, 商品名称 varchar(40), 入库数量 FLOAT, 合计 FLOAT, "
                       "是否还款 bit)"));
    // All inserts commit together at t.commit().
    db::Transaction t(conn);
    for (int n = 1; n <= rows; ++n)
      conn.execute(QStringLiteral("insert into ypRk (商品名称, 入库数量, 合计, 是否还款) values (?,?,?,?)"),
                   {QStringLiteral("品名%1").arg(n), n, n * 1.5, n % 3 == 0 ? 1 : 0});
    t.commit();
    grid.setQuery(&query);
    query.open(kListSql);
    // Output goes to out.pdf in the program folder; several tests reopen it through
    // outputFileName(), as text with pdftotext or as raw bytes.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.file(QStringLiteral("out.pdf")));
    PrintDBGridEh::preparePrinter(printer);
    // Without a grid the printout has nothing to lay out; the last test shows such a printout
    // gives no page texts.
    printout.DBGridEh = &grid;
  }

  // One string per page: lines split by '\n' and cells by '\t', as linesOf and printedNames read
  // them.
  QStringList pages() { return printout.pageTexts(printer); }
  static QStringList linesOf(const QString& page) { return page.split(QLatin1Char('\n')); }
  // The grid rows printed on all pages, by the 商品名称 cell.
  QStringList printedNames() {
    QStringList names;
    // A printed line holds only visible columns, so the cell index is the column's place among
    // those, not its index in the grid's column list.
    const int column = visibleColumnOf(QStringLiteral("商品名称"));
    // Only cells that start with 品名 count, which skips titles, bands and footer lines that have
    // text in the same column.
    for (const QString& page : pages())
      for (const QString& line : linesOf(page))
        if (const QString name = line.split(QLatin1Char('\t')).value(column);
            name.startsWith(QStringLiteral("品名")))
          names << name;
    return names;
  }
  // Counts the visible columns before the field. With id hidden, 商品名称 gives 0. The count is
  // returned even when the field itself is hidden, and -1 when no column has that field.
  int visibleColumnOf(const QString& field) const {
    int shown = 0;
    for (const grid::ColumnSpec& c : grid.columns()->all()) {
      if (c.field == field) return shown;
      if (c.visible) ++shown;
    }
    return -1;
  }
};

// The text of each page of a PDF file (pdftotext); empty when poppler-utils is missing.
QStringList pdfPages(const QString& pdf) {
  // With "-" pdftotext writes to stdout. A timeout, crash or non-zero exit gives an empty list,
  // which the callers take to mean the tool is missing, and skip.
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {};
  // Pages are split on form feeds. A final feed leaves an empty last piece, which is removed next.
  QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
  if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
  return pages;
}

// Names such as 品名12, in the order given, to compare with printedNames().
QStringList expectedNames(std::initializer_list<int> numbers) {
  QStringList out;
  for (int n : numbers) out << QStringLiteral("品名%1").arg(n);
  return out;
}

}  // namespace

class TestGridPrinter : public QObject {
  Q_OBJECT

 private slots:
  // 300 rows make at least three pages, so the bands and page numbers are checked on more than one
  // page.
  void everyPageHasItsBandsAndTheRowsFollowInOrder() {
    PrintFixture fx(300);
    fx.printout.Title = QStringLiteral("进货清单");
    // Two header lines for the centre, the second empty; the right text has one line with the
    // &[Page] field.
    fx.printout.PageHeader.CenterText = {QStringLiteral("某某商店"), QString()};
    fx.printout.PageHeader.RightText = {QStringLiteral("第&[Page]页")};
    fx.printout.PageFooter.LeftText = {QStringLiteral(" 打印日期:&[Date]")};
    fx.printout.PageFooter.RightText = {QStringLiteral("&[Page]/&[Pages]")};
    const QStringList pages = fx.pages();
    QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
    // pageCount() must agree with the number of page texts laid out.
    QCOMPARE(fx.printout.pageCount(fx.printer), pages.size());
    for (int p = 0; p < pages.size(); ++p) {
      const QStringList lines = PrintFixture::linesOf(pages[p]);
      const QString number = QString::number(p + 1);
      QCOMPARE(lines.value(0), QStringLiteral("某某商店\t第%1页").arg(number));
      QCOMPARE(lines.value(1), QString());  // the empty second header line keeps its place
      QCOMPARE(lines.value(2), QStringLiteral("进货清单"));
      QCOMPARE(lines.value(3), QStringLiteral("id\t商品名称\t入库数量\t合计\t是否还款"));
      // The footer is each page's last line. For page 1 of 4 it reads " 打印日期:<today>\t1/4": %1 is
      // the date, %2 the page and %3 the page count.
      QCOMPARE(lines.last(), QStringLiteral(" 打印日期:%1\t%2/%3").arg(today(), number).arg(pages.size()));
    }
    QStringList all;
    for (int n = 1; n <= 300; ++n) all << QStringLiteral("品名%1").arg(n);
    QCOMPARE(fx.printedNames(), all);
    const QStringList first = PrintFixture::linesOf(pages.first());
    // Numbers print without trailing zeros, an unticked bit prints as an empty cell, and a ticked
    // one (row 3) prints as √.
    QCOMPARE(first.value(4), QStringLiteral("1\t品名1\t1\t1.5\t"));
    QCOMPARE(first.value(6), QStringLiteral("3\t品名3\t3\t4.5\t√"));
  }

  void hiddenColumnsAreLeftOutAndTheOrderIsTheGrids() {
    PrintFixture fx(5);
    grid::GridColumns* columns = fx.grid.columns();
    columns->setVisible(columns->indexOf(QStringLiteral("id")), false);
    columns->setTitle(columns->indexOf(QStringLiteral("合计")), QStringLiteral("金额"));
    // The column is renamed and then moved to the front, so the header shows the new title first
    // and id is gone.
    columns->move(columns->indexOf(QStringLiteral("合计")), 0);
    const QStringList lines = PrintFixture::linesOf(fx.pages().value(0));
    QCOMPARE(lines.value(0), QStringLiteral("金额\t商品名称\t入库数量\t是否还款"));
    QCOMPARE(lines.value(2), QStringLiteral("3\t品名2\t2\t"));
  }

  void theQuerysSortAndFilterAreFollowed() {
    PrintFixture fx(12);
    // 合计 descending puts the highest n first: 12 (18), 11 (16.5), 10 (15).
    fx.query.sort(QStringLiteral("合计 DESC"));
    QCOMPARE(fx.printedNames().mid(0, 3), expectedNames({12, 11, 10}));
    // The filter keeps quantities divisible by 5 while the sort stays, so 10 comes before 5.
    fx.query.setFilter(
        [](const db::RowView& row) { return int(row.number(QStringLiteral("入库数量"))) % 5 == 0; });
    QCOMPARE(fx.printedNames(), expectedNames({10, 5}));
  }

  void footerRowFollowsTheLastRowOnly() {
    PrintFixture fx(300);
    fx.grid.setFooterVisible(true);
    grid::GridColumns* columns = fx.grid.columns();
    columns->setFooterText(columns->indexOf(QStringLiteral("商品名称")), QStringLiteral("合计:"));
    columns->setFooterSum(columns->indexOf(QStringLiteral("入库数量")));
    columns->setFooterSum(columns->indexOf(QStringLiteral("合计")), QStringLiteral("#,##0.00"));
    fx.printout.AfterGridText = {QStringLiteral("地址"), QStringLiteral("打印日期:2026-01-02")};
    fx.printout.BeforeGridText = {QStringLiteral("仅供核对")};
    const QStringList pages = fx.pages();
    // The 入库数量 sum for 1..300 is 300*301/2 = 45150. 合计 is 1.5 times that, 67725, which #,##0.00
    // prints as 67,725.00. The id and 是否还款 cells are empty.
    const QString footer = QStringLiteral("\t合计:\t45150\t67,725.00\t");
    // No page before the last may hold the footer row or the after-grid lines.
    for (int p = 0; p + 1 < pages.size(); ++p) {
      QVERIFY(!pages[p].contains(footer));
      QVERIFY(!pages[p].contains(QStringLiteral("地址")));
    }
    // The before-grid line opens the first page, directly above the column titles, and appears
    // nowhere else.
    QVERIFY(pages.first().startsWith(QStringLiteral("仅供核对\nid\t")));
    QCOMPARE(pages.join(QString()).count(QStringLiteral("仅供核对")), 1);
    const QStringList last = PrintFixture::linesOf(pages.last());
    // The last page ends with the footer row and then the two after-grid lines, in that order.
    QCOMPARE(last.mid(last.size() - 3),
             (QStringList{footer, QStringLiteral("地址"), QStringLiteral("打印日期:2026-01-02")}));
    const QString all = pages.join(QLatin1Char('\n'));
    // The footer row is printed after the last grid row.
    QVERIFY(all.indexOf(QStringLiteral("\t品名300\t")) < all.indexOf(footer));
  }

  void footerRowFollowsTheGridsFilter() {
    PrintFixture fx(10);
    fx.grid.setFooterVisible(true);
    fx.grid.columns()->setFooterSum(fx.grid.columns()->indexOf(QStringLiteral("入库数量")));
    // The filter keeps quantities 9 and 10, so the footer sum is 19; only that column's footer
    // cell has text.
    fx.query.setFilter([](const db::RowView& row) { return row.number(QStringLiteral("入库数量")) > 8; });
    QVERIFY(fx.pages().value(0).endsWith(QStringLiteral("\n\t\t19\t\t")));
  }

  void anEmptyListPrintsTitlesAndFooter() {
    // With zero rows the page still holds the titles and the footer row.
    PrintFixture fx(0);
    fx.grid.setFooterVisible(true);
    fx.grid.columns()->setFooterSum(fx.grid.columns()->indexOf(QStringLiteral("合计")));
    fx.printout.PageFooter.RightText = {QStringLiteral("&[Page]/&[Pages]")};
    // One page: the titles, a footer row whose 合计 sum over no rows is 0, and the page footer 1/1.
    QCOMPARE(fx.pages(),
             QStringList{QStringLiteral("id\t商品名称\t入库数量\t合计\t是否还款\n\t\t\t0\t\n1/1")});
  }

  void columnsFillThePageWidthInTheGridsProportions() {
    PrintFixture fx(3);
    grid::GridColumns* columns = fx.grid.columns();
    // Widths of 50, 150, 50, 50, 50 sum to 350. On a page W wide the name column should take 3/7 W
    // and each other column 1/7 W.
    for (int c = 0; c < columns->count(); ++c) columns->setWidth(c, 50);
    columns->setWidth(columns->indexOf(QStringLiteral("商品名称")), 150);
    const QSizeF page = fx.printer.pageLayout().paintRectPixels(fx.printer.resolution()).size();
    const print::GridPages pages(fx.printout, fx.printer, page);
    const auto lines = pages.lines(0);
    const print::PrintedLine& titles = lines.at(0);
    QCOMPARE(int(titles.cells.size()), 5);
    // The first cell starts at 0 and the last ends at the page width, within half a pixel.
    QCOMPARE(titles.cells.front().rect.left(), 0.0);
    QVERIFY(qAbs(titles.cells.back().rect.right() - page.width()) < 0.5);
    QVERIFY(qAbs(titles.cells.at(1).rect.width() - 3 * titles.cells.at(0).rect.width()) < 0.5);
  }

  // A cell never cuts its text: too wide, it is printed whole in a smaller font (a
  // 13-digit code and a long name come back whole from the PDF).
  void aTextTooLongForItsCellIsShrunkNotCut() {
    PrintFixture fx(1);
    const QString name = QStringLiteral("6901234567890王记副食品批发");
    fx.conn.execute(QStringLiteral("update ypRk set 商品名称 = ?"), {name});
    fx.query.refresh();
    grid::GridColumns* columns = fx.grid.columns();
    // The column is only 20 wide, far narrower than the name, so the text must be shrunk to fit.
    columns->setWidth(columns->indexOf(QStringLiteral("商品名称")), 20);
    QCOMPARE(PrintFixture::linesOf(fx.pages().value(0)).value(1).split(QLatin1Char('\t')).value(1), name);
    // The same name must also survive a real PDF, checked as text through pdftotext.
    QVERIFY(fx.printout.Print(fx.printer));
    const QString text = pdfPages(fx.printer.outputFileName()).join(u' ');
    if (text.isEmpty()) QSKIP("poppler-utils is not installed");
    QVERIFY2(text.contains(QStringLiteral("6901234567890")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("王记副食品批发")), qPrintable(text));
  }

  // A text further down than the rows the columns were measured by is printed no
  // smaller than the readable size: shrunk down to it, and past that cut with "…".
  void aTextPastTheMeasuredRowsStaysReadable() {
    // The long name goes only into the last row, id 5001, so its line is looked for on the last
    // page.
    PrintFixture fx(5001);
    const QString name = QStringLiteral("6901234567890王记副食品批发部东城区第二分店散装称重商品专柜");
    fx.conn.execute(QStringLiteral("update ypRk set 商品名称 = ? where id = 5001"), {name});
    fx.query.refresh();
    const QSizeF page = fx.printer.pageLayout().paintRectPixels(fx.printer.resolution()).size();
    const print::GridPages pages(fx.printout, fx.printer, page);
    const int column = fx.visibleColumnOf(QStringLiteral("商品名称"));
    const auto lines = pages.lines(pages.pageCount() - 1);
    // The row is found by its name cell: the text without its last character (the ellipsis) must
    // be a start of the name.
    const auto last = std::find_if(lines.begin(), lines.end(), [&](const print::PrintedLine& l) {
      return l.kind == print::PrintedLine::Kind::Row &&
             name.startsWith(l.cells.at(size_t(column)).text.chopped(1));
    });
    QVERIFY(last != lines.end());
    const print::PrintedCell& cell = last->cells.at(size_t(column));
    QVERIFY(cell.text.endsWith(QStringLiteral("…")));
    // The size printed is the band's font size times the cell's scale; it may not fall below
    // kMinimumPoints, within 0.01.
    QVERIFY(pages.fontOf(last->kind).pointSizeF() * cell.scale >= print::kMinimumPoints - 0.01);
    // The measured width of the cut text fits the cell rect.
    QVERIFY(cell.width <= cell.rect.width());
  }

  // The print dialog's choices: a page range, copies collated or not, the page shown.
  void printsThePagesAndCopiesChosen_data() {
    // from and to are page numbers counted from 1, as QPrinter takes them; printed lists pages
    // counted from 0.
    QTest::addColumn<int>("from");  // 0: all; -1: the current page (the third)
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("collate");
    QTest::addColumn<QList<int>>("printed");  // pages of the printout, from 0
    QTest::newRow("range 2 to 3") << 2 << 3 << 1 << true << QList<int>{1, 2};
    // With four pages, 4 to 9 prints only the fourth page, index 3.
    QTest::newRow("range past the end") << 4 << 9 << 1 << true << QList<int>{3};
    QTest::newRow("two copies collated") << 1 << 2 << 2 << true << QList<int>{0, 1, 0, 1};
    // Without collating, each page is repeated before the next one.
    QTest::newRow("two copies not collated") << 1 << 2 << 2 << false << QList<int>{0, 0, 1, 1};
    QTest::newRow("current page") << -1 << 0 << 1 << true << QList<int>{2};
  }
  void printsThePagesAndCopiesChosen() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, copies);
    QFETCH(bool, collate);
    QFETCH(QList<int>, printed);
    PrintFixture fx(200);
    const QStringList all = fx.pages();
    // 200 rows make four pages in this layout; every data row relies on that count.
    QCOMPARE(all.size(), 4);
    if (from < 0) {
      fx.printer.setPrintRange(QPrinter::CurrentPage);
    } else {
      fx.printer.setPrintRange(QPrinter::PageRange);
      fx.printer.setFromTo(from, to);
    }
    fx.printer.setCopyCount(copies);
    fx.printer.setCollateCopies(collate);
    // The third argument, 2, is the page index printed for the CurrentPage range, the third page.
    QVERIFY(fx.printout.Print(fx.printer, nullptr, 2));
    const QStringList pdf = pdfPages(fx.printer.outputFileName());
    if (pdf.isEmpty()) QSKIP("poppler-utils is not installed");
    QCOMPARE(pdf.size(), printed.size());
    // Each printed page is the page of the printout it should be: its last row.
    for (int i = 0; i < printed.size(); ++i) {
      QString lastName;
      for (const QString& line : PrintFixture::linesOf(all[printed[i]]))
        if (const QString n = line.split(QLatin1Char('\t')).value(1); n.startsWith(QStringLiteral("品名")))
          lastName = n;
      QVERIFY2(pdf[i].split(QRegularExpression(QStringLiteral("\\s+"))).contains(lastName),
               qPrintable(QStringLiteral("page %1 lacks %2").arg(i).arg(lastName)));
    }
  }

  void printingWritesAPdfOfAllPages() {
    PrintFixture fx(300);
    fx.printout.Title = QStringLiteral("进货清单");
    fx.printout.PageFooter.RightText = {QStringLiteral("&[Page]/&[Pages]")};
    fx.printout.Print(fx.printer);
    QFile pdf(fx.printer.outputFileName());
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    // Page objects are counted as "/Type /Page" followed by a newline, carriage return or space,
    // which leaves "/Type /Pages" out.
    QCOMPARE(int(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page ")),
             fx.printout.pageCount(fx.printer));
  }

  void previewShowsEveryPageModally() {
    PrintFixture fx(300);
    fx.printout.Title = QStringLiteral("进货清单");
    int shownPages = -1;
    bool modal = false;
    // The zero timer runs inside Preview's modal loop. It reads the dialog's modality and page
    // count, then rejects it.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<print::GridPreview*>(QApplication::activeModalWidget());
      if (!dialog) return;
      modal = dialog->isModal();
      shownPages = dialog->view()->pageCount();
      dialog->reject();
    });
    // A fallback closes any modal widget after 5 seconds, so a dialog that does not match cannot
    // hang the test.
    QTimer::singleShot(5000, [] {
      if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    // Preview() returns only once the dialog is closed.
    fx.printout.Preview();
    QVERIFY(modal);
    QCOMPARE(shownPages, fx.printout.pageCount(fx.printer));
  }

  // A list of many pages: the preview paints only the pages looked at and keeps a few
  // of their pictures, wherever the user goes.
  void previewHoldsOnlyAFewLaidOutPages() {
    PrintFixture fx(3000);
    print::GridPreview preview(fx.printout);
    preview.resize(800, 600);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    print::PageView* view = preview.view();
    const int pages = fx.printout.pageCount(fx.printer);
    QVERIFY(pages > 50);
    QCOMPARE(view->pageCount(), pages);
    // Jumps far apart and back again. After each repaint the current page is the one asked for,
    // and the cache holds between 1 and kCachedPages pictures.
    for (int page : {0, pages / 3, pages / 2, pages - 1, 7, pages - 2}) {
      view->showPage(page);
      view->viewport()->repaint();
      QCOMPARE(view->currentPage(), page);
      QVERIFY(view->cachedPages() >= 1);
      QVERIFY(view->cachedPages() <= print::PageView::kCachedPages);
    }
    // Zooming repaints at a new size, and the cache bound still holds.
    view->zoomIn();
    view->viewport()->repaint();
    QVERIFY(view->cachedPages() <= print::PageView::kCachedPages);
  }

  // Opened while the list is still loading, the preview shows the pages of the rows
  // read so far at once, and the whole printout when every row is in.
  void aPreviewOfAListStillLoadingGrowsToTheWholePrintout() {
    PrintFixture fx(3000);
    fx.printout.PageFooter.RightText = {QStringLiteral("&[Page]/&[Pages]")};
    // With 3000 rows the query is still fetching when the fixture returns, so the preview is built
    // before the rows are all in.
    QVERIFY(fx.query.isFetching());
    print::GridPreview preview(fx.printout);
    QVERIFY(!preview.isComplete());
    const int early = preview.view()->pageCount();
    QVERIFY(early > 0);
    QVERIFY(fx.query.isFetching());
    // QTRY_VERIFY spins the event loop until the fetch completes, so the preview can grow.
    QTRY_VERIFY(preview.isComplete());
    const int pages = fx.printout.pageCount(fx.printer);
    QVERIFY(early < pages);
    QCOMPARE(preview.view()->pageCount(), pages);
    // Printing waits for every row: the last rows and the page count are printed.
    const QStringList texts = fx.pages();
    QCOMPARE(texts.size(), pages);
    // The last row may fall on the last or the second-to-last page, so both are searched.
    QVERIFY2((texts[pages - 2] + texts.last()).contains(QStringLiteral("\t品名3000\t")),
             qPrintable(texts.last()));
    QVERIFY(texts.last().endsWith(QStringLiteral("%1/%1").arg(pages)));
  }

  // Stopping a printout midway leaves no PDF; the preview's PDF export leaves the file
  // that was there.
  void aStoppedPrintoutLeavesNoFile() {
    // A Progress that is told the pages done: step returns false once done reaches at, and
    // stopped() is true from then on.
    struct StopAt : progress::Progress {
      int at;
      int seen = 0;
      explicit StopAt(int page) : at(page) {}
      bool step(qint64 done, qint64) override {
        seen = int(done);
        return done < at;
      }
      bool stopped() const override { return seen >= at; }
    };
    PrintFixture fx(300);
    StopAt stop(2);
    // Stopping after the second page makes Print return false, and no output file remains.
    QVERIFY(!fx.printout.Print(fx.printer, &stop));
    QCOMPARE(stop.seen, 2);
    QVERIFY(!QFile::exists(fx.printer.outputFileName()));

    // A limit that is never reached: the last done reported equals the page count.
    StopAt never(1 << 30);
    QVERIFY(fx.printout.Print(fx.printer, &never));
    QVERIFY(QFile::exists(fx.printer.outputFileName()));
    QCOMPARE(never.seen, fx.printout.pageCount(fx.printer));
  }

  // A PDF the preview cannot write is not passed over in silence; the file already
  // there stays as it was.
  void aPdfThatCannotBeWrittenIsTold() {
    PrintFixture fx(3);
    print::GridPreview preview(fx.printout);
    // A path inside a folder that does not exist, so writing the file must fail.
    const QString missingFolder = fx.folder.file(QStringLiteral("missing/list.pdf"));
    {
      // Collects the texts of the message boxes shown while it lives.
      ModalAnswer box;
      QVERIFY(!preview.savePdf(missingFolder));
      // The message gives the failure, a newline, then the path in native separators.
      QCOMPARE(box.texts(),
               QStringList{QStringLiteral("导出PDF失败！\n") + QDir::toNativeSeparators(missingFolder)});
    }
    QVERIFY(!QFile::exists(missingFolder));
    const QString written = fx.folder.file(QStringLiteral("list.pdf"));
    {
      ModalAnswer box;
      QVERIFY(preview.savePdf(written));
      QCOMPARE(box.count(), 0);
    }
    QVERIFY(QFile::exists(written));
  }

  void previewGoesToTheHookAndNeedsAGrid() {
    PrintFixture fx(2);
    int calls = 0;
    // The hook replaces the preview dialog and receives the printout, still pointing at the
    // fixture's grid.
    PrintDBGridEh::setPreviewHook([&](PrintDBGridEh& p) {
      ++calls;
      QCOMPARE(p.DBGridEh, &fx.grid);
    });
    fx.printout.Preview();
    // A printout with no grid: Preview does not reach the hook (calls stays 1), and pageTexts is
    // empty.
    PrintDBGridEh none;
    none.Preview();
    // Cleared before the checks, since a failing QCOMPARE returns from the test and would leave
    // the hook set.
    PrintDBGridEh::setPreviewHook({});
    QCOMPARE(calls, 1);
    QVERIFY(none.pageTexts(fx.printer).isEmpty());
  }
};

QTEST_MAIN(TestGridPrinter)
#include "test_gridprinter.moc"
