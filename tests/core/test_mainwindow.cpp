/*
 * Drives the main shop window, TFrm_shopmanage, over a FrameFixture database. Each test adds users
 * with chosen right columns, builds the window for a typed user id and checks what it exposes. The
 * checks cover the first page shown, how right columns map to UserRights flags, the super user and
 * the typed id, and the fixed layout of pages, toolbar and menus. They also cover the one-second
 * status line, grid title sorting, commands run by name, refusal of pages outside the user's
 * rights, closing, and the deferred filling of the purchase sheet.
 */
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "accounts/ui/partnersheet.h"
#include "core/ui/userssheet.h"
#include "goods/ui/purchasesheet.h"
#include "goods/ui/salessheet.h"
#include "platform/grid/dbgrideh.h"
#include "support/modal.h"
#include "test_mainwindow_fixture.h"
#include "widgets/entrycombo.h"
#include "widgets/sheet.h"

class TestMainWindow : public QObject {
  Q_OBJECT

 private slots:
  // Cleared so that no window built here takes a news address from the environment.
  void initTestCase() { qunsetenv("TALLYWICK_NEWS_URL"); }

  // Each row grants a set of right columns and names the page expected current after the first
  // show. Every row pairs one right with rights of later pages, which fixes a priority: purchase,
  // sell, stock, profit, income book, stats, users, partners. For example {"ckright", "kcright",
  // "khglright"} lands on spSkinTabSheet2, the sell page, not the stock or partners page.
  void firstSheet_data() {
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("clicked");  // toolbar button clicked at the show, if any
    QTest::newRow("purchase") << QStringList{"rkright", "ckright", "yhright"} << "spSkinTabSheet1"
                              << "";
    QTest::newRow("sell") << QStringList{"ckright", "kcright", "khglright"} << "spSkinTabSheet2"
                          << "";
    // Stock and profit share spSkinTabSheet3 and are told apart by which toolbar button the first
    // show clicks.
    QTest::newRow("stock") << QStringList{"kcright", "splrright"} << "spSkinTabSheet3"
                           << "sbkcck";
    QTest::newRow("profit") << QStringList{"splrright", "SZright"} << "spSkinTabSheet3"
                            << "SBKCLR";
    QTest::newRow("income book") << QStringList{"SZright", "statright"} << "spSkinTabSheet8"
                                 << "";
    QTest::newRow("stats") << QStringList{"statright", "yhright"} << "spSkinTabSheet6"
                           << "";
    QTest::newRow("users") << QStringList{"yhright", "khglright"} << "spSkinTabSheet4"
                           << "";
    QTest::newRow("partners only") << QStringList{"khglright"} << "spSkinTabSheet7"
                                   << "SBKhgl";
    // None of these columns is in the priority, so the window falls back to spSkinTabSheet1, as it
    // does with no rights at all.
    QTest::newRow("rights outside the order")
        << QStringList{"ckdbright", "Sjbfright", "Sjhyright", "Zxsjright", "ckglright"} << "spSkinTabSheet1"
        << "";
    QTest::newRow("none") << QStringList{} << "spSkinTabSheet1"
                          << "";
  }
  void firstSheet() {
    QFETCH(QStringList, rights);
    QFETCH(QString, sheet);
    QFETCH(QString, clicked);
    FrameFixture fx;
    fx.addUser(QStringLiteral("u1"), QStringLiteral("甲"), rights);
    TFrm_shopmanage frame(fx.conn, QStringLiteral("u1"));
    // Spies on the three toolbar buttons a first show may click; the row's clicked value is empty
    // or names exactly one of them.
    QSignalSpy stock(frame.sbkcck, &QToolButton::clicked);
    QSignalSpy profit(frame.SBKCLR, &QToolButton::clicked);
    QSignalSpy partners(frame.SBKhgl, &QToolButton::clicked);
    frame.show();
    QCOMPARE(frame.pagecontrol_xz->currentWidget()->objectName(), sheet);
    QCOMPARE(stock.count(), clicked == "sbkcck" ? 1 : 0);
    QCOMPARE(profit.count(), clicked == "SBKCLR" ? 1 : 0);
    QCOMPARE(partners.count(), clicked == "SBKhgl" ? 1 : 0);
    // A second show must click nothing more, so the total stays at the count the first show left.
    frame.hide();
    frame.show();
    QCOMPARE(stock.count() + profit.count() + partners.count(), clicked.isEmpty() ? 0 : 1);
  }

  // Every right column lands in its own flag and nowhere else.
  void eachColumnSetsItsFlag_data() {
    QTest::addColumn<int>("index");
    // Each row is named after its column and carries its index into rightColumns(), so a failure
    // names the column.
    for (int i = 0; i < int(rightColumns().size()); ++i) QTest::newRow(rightColumns()[size_t(i)].column) << i;
  }
  void eachColumnSetsItsFlag() {
    QFETCH(int, index);
    const RightColumn& column = rightColumns()[size_t(index)];
    FrameFixture fx;
    fx.addUser(QStringLiteral("u1"), QStringLiteral("甲"), {QString::fromLatin1(column.column)});
    TFrm_shopmanage frame(fx.conn, QStringLiteral("u1"));
    UserRights expected;
    // flag is a pointer to a bool member of UserRights; setting only it on a default-constructed
    // UserRights gives the one-flag value the window must produce, so a column that set a second
    // flag, or none, fails the comparison.
    expected.*column.flag = true;
    QCOMPARE(frame.rights() == expected, true);
  }

  void superUser_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("exact") << "超级用户";
    // The typed id is trimmed before it is compared with 超级用户.
    QTest::newRow("with blanks") << "  超级用户 ";
  }
  void superUser() {
    QFETCH(QString, typed);
    FrameFixture fx;
    fx.addUser(QStringLiteral("u1"), QStringLiteral("甲"), {QStringLiteral("Noeditright")});
    // The super user is not a stored user (only u1 is added, with Noeditright), yet gets
    // superUserRights(), FCanUpgrade and FCanManageUsers set and FNoEdit clear.
    TFrm_shopmanage frame(fx.conn, typed);
    QCOMPARE(frame.userId(), QStringLiteral("超级用户"));
    QCOMPARE(frame.userName(), QStringLiteral("超级用户"));
    QVERIFY(frame.rights() == superUserRights());
    QVERIFY(frame.FCanUpgrade && frame.FCanManageUsers && !frame.FNoEdit);
    frame.show();
    // Holding every right, the window shows the purchase page first, as the priority in firstSheet
    // puts it.
    QCOMPARE(frame.pagecontrol_xz->currentWidget(), frame.spSkinTabSheet1);
  }

  void typedIdIsTrimmedAndBound_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QString>("userName");
    QTest::addColumn<bool>("canSell");
    QTest::newRow("blanks") << "clerk"
                            << "  clerk \t"
                            << "clerk"
                            << "王五" << true;
    // An id containing a quote is stored and typed alike and is still found, so the quote reaches
    // the lookup as part of the value.
    QTest::newRow("quote in id") << "o'neil"
                                 << "o'neil"
                                 << "o'neil"
                                 << "王五" << true;
    // Taken literally this text matches no stored id; the row expects no name and no right, so the
    // lookup compares the whole text as a value and does not match clerk.
    QTest::newRow("quote cannot widen the query") << "clerk"
                                                  << "x' or '1'='1"
                                                  << "x' or '1'='1"
                                                  << "" << false;
    QTest::newRow("unknown user") << "clerk"
                                  << "ghost"
                                  << "ghost"
                                  << "" << false;
  }
  // userId keeps the trimmed typed text even when no user matches; the name is then empty and the
  // flags false.
  void typedIdIsTrimmedAndBound() {
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(QString, userId);
    QFETCH(QString, userName);
    QFETCH(bool, canSell);
    FrameFixture fx;
    fx.addUser(stored, QStringLiteral("王五"), {QStringLiteral("ckright")});
    TFrm_shopmanage frame(fx.conn, typed);
    QCOMPARE(frame.userId(), userId);
    QCOMPARE(frame.userName(), userName);
    QCOMPARE(frame.FCanSell, canSell);
    // Only ckright is granted, so selling is allowed and purchasing is not.
    QCOMPARE(frame.FCanPurchase, false);
  }

  void frameControls() {
    FrameFixture fx;
    TFrm_shopmanage frame(fx.conn, QStringLiteral("超级用户"));
    QCOMPARE(frame.windowTitle(), QStringLiteral("Tallywick"));

    // Thirteen pages in this order with these captions; the numbers in the object names do not
    // follow tab order (spSkinTabSheet6 sits fourth).
    const QStringList sheets{"spSkinTabSheet1", "spSkinTabSheet2", "spSkinTabSheet3",  "spSkinTabSheet6",
                             "spSkinTabSheet4", "spSkinTabSheet5", "spSkinTabSheet7",  "spSkinTabSheet8",
                             "spSkinTabSheet9", "TabSheetKHLR",    "spSkinTabSheet10", "TabSheetYGLR",
                             "TabSheetGCKKC"};
    const QStringList captions{"采购进货",     "销售出货",     "库存利润",  "月销售统计",   "员工管理",
                               "员工销售统计", "客户管理",     "收入支出",  "客户销售统计", "客户利润",
                               "日销售统计",   "员工销售业绩", "各仓库库存"};
    QTabWidget* pages = frame.pagecontrol_xz;
    QCOMPARE(pages->count(), sheets.size());
    for (int i = 0; i < pages->count(); ++i) {
      QCOMPARE(pages->widget(i)->objectName(), sheets[i]);
      QCOMPARE(pages->tabText(i), captions[i]);
    }
    frame.show();
    // The tab bar is hidden once shown, so pages are reached through the toolbar, the menus and
    // the commands tested below.
    QVERIFY(!pages->tabBar()->isVisible());

    QStringList buttons;
    // widgetForAction gives null for actions without a widget; those are skipped, so only button
    // object names are compared.
    for (QAction* a : frame.spSkinToolBar1->actions())
      if (QWidget* w = frame.spSkinToolBar1->widgetForAction(a)) buttons << w->objectName();
    QCOMPARE(buttons, (QStringList{"SBCgjh", "SBXsch", "sbkcck", "SBKCLR", "SBCKGL", "SBCKDB", "SBSZ",
                                   "SBXSTJ", "SBKhgl", "spSkinSpeedButton2"}));

    QStringList groups;
    for (QAction* a : frame.Menu1->actions()) groups << a->text();
    QCOMPARE(groups, (QStringList{"采购管理", "销售管理", "库存管理", "利润统计", "人员管理", "销售统计",
                                  "数据管理", "系统工具", "在线升级", "帮助", "公司网站"}));

    // Menu item names with their key sequences as QKeySequence::toString writes them.
    const QList<std::pair<QString, QString>> shortcuts{
        {"NSJBF", "Ctrl+I"}, {"NSJHY", "Ctrl+X"}, {"NXTSZ", "Ctrl+T"}, {"NJSQ", "Ctrl+K"},
        {"NWNL", "Ctrl+L"},  {"NZXSJ", "Ctrl+S"}, {"NGY", "Ctrl+G"},   {"NBZSC", "Ctrl+F1"}};
    for (const auto& [name, key] : shortcuts) {
      QAction* item = frame.menuItem(name);
      QVERIFY2(item, qPrintable(name));
      QCOMPARE(item->shortcut().toString(), key);
    }
    // These two items exist but are kept invisible.
    QVERIFY(!frame.menuItem(QStringLiteral("NDRQCKSJ"))->isVisible());
    QVERIFY(!frame.menuItem(QStringLiteral("NDcQCKSJ"))->isVisible());
  }

  void statusLineEverySecond() {
    FrameFixture fx;
    fx.addUser(QStringLiteral("clerk"), QStringLiteral("王五"));
    // The leading blank is trimmed, so the status line shows "clerk" as the id.
    TFrm_shopmanage frame(fx.conn, QStringLiteral(" clerk"));
    QVERIFY(frame.Timer1->isActive());
    QCOMPARE(frame.Timer1->interval(), 1000);
    // Calls the timer slot directly instead of waiting a second; one call composes the line and
    // leaves the news tick FTick at 1.
    frame.Timer1Timer();
    // Fixed labels with two spaces after each colon, the time as yyyy-MM-dd hh:mm:ss, and the
    // welcome text after six spaces; the digits themselves are not checked.
    static const QRegularExpression line(QStringLiteral(
        "^用户:  clerk  姓名:  王五  时间:  \\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}      欢迎使用!$"));
    QVERIFY2(line.match(frame.statusText()).hasMatch(), qPrintable(frame.statusText()));
    QCOMPARE(frame.news().FTick, 1);
  }

  void titleClickSortsAscendingDescendingAscending() {
    FrameFixture fx;
    // Users go in as b, c, a with empty names, so neither insertion order nor the first row gives
    // the sorted result.
    for (const char* id : {"b", "c", "a"}) fx.addUser(QString::fromLatin1(id), QString());
    TFrm_shopmanage frame(fx.conn, QStringLiteral("超级用户"));
    db::Query users(&fx.conn);
    users.open(QStringLiteral("select * from userinfo"));
    grid::DBGridEh list;
    list.setQuery(&users);
    // bindTitleSort hooks the grid's titleClicked to a sort of its query; the test emits the
    // signal itself instead of clicking a header.
    Sheet::bindTitleSort(&list);
    const int col = users.fieldIndex(QStringLiteral("userId"));
    const auto firstId = [&users] {
      users.first();
      return users.field(QStringLiteral("userId")).asString();
    };
    // Repeated clicks on one column alternate: the first sorts ascending (a first), the second
    // descending (c first), the third ascending again (a first).
    for (const char* expectedFirst : {"a", "c", "a"}) {
      emit list.titleClicked(col);
      QCOMPARE(firstId(), QString::fromLatin1(expectedFirst));
    }
  }

  void clearcolumnsRunsEverySheetsClearColumns() {
    FrameFixture fx;
    TFrm_shopmanage frame(fx.conn, QStringLiteral("超级用户"));
    grid::DBGridEh* partners = frame.partnerSheet()->DBGridEh5;
    grid::ColumnSpec column;
    column.field = QStringLiteral("peoid");
    // Two rounds show that clearing works each time, not only on the first call, leaving the
    // partner grid with zero columns.
    for (int round = 0; round < 2; ++round) {
      partners->columns()->add(column);
      frame.clearcolumns();
      QCOMPARE(partners->columns()->count(), 0);
    }
  }

  void runCommandByNameAndUnknownNamesFailLoudly() {
    FrameFixture fx;
    TFrm_shopmanage frame(fx.conn, QStringLiteral("超级用户"));
    // A toolbar button's object name serves as a command name; spSkinSpeedButton2 opens the users
    // page spSkinTabSheet4.
    QVERIFY(frame.sheetContext().runCommand(QStringLiteral("spSkinSpeedButton2")));
    QCOMPARE(frame.pagecontrol_xz->currentWidget(), frame.spSkinTabSheet4);
    // The unknown name must log this critical message; ignoreMessage expects it and keeps it from
    // failing the test, while runCommand returns false and leaves the page as it was.
    QTest::ignoreMessage(QtCriticalMsg, "no frame command named N99");
    QVERIFY(!frame.sheetContext().runCommand(QStringLiteral("N99")));
    QCOMPARE(frame.pagecontrol_xz->currentWidget(), frame.spSkinTabSheet4);
  }

  // A clerk holding only 销售出货 reaches no other page by any route: the page control's
  // Ctrl+Tab (typed where the focus is), a command by name, a button of another sheet, or
  // a page made current directly. Each refusal is "对不起，您无此权限" and the sales page stays.
  void everyRouteToAPageChecksItsRight_data() {
    QTest::addColumn<QString>("route");
    QTest::addColumn<QStringList>("boxes");
    // The key routes show no box and simply leave the page as it is; each other route is refused
    // once with this message.
    const QStringList none, refused{QStringLiteral("对不起，您无此权限")};
    QTest::newRow("Ctrl+Tab") << "ctrl+tab" << none;
    QTest::newRow("Ctrl+Shift+Tab") << "ctrl+shift+tab" << none;
    QTest::newRow("toolbar 员工管理") << "spSkinSpeedButton2" << refused;
    QTest::newRow("menu 员工管理") << "NYGGL" << refused;
    QTest::newRow("客户管理 button of the sales sheet") << "btkhgl" << refused;
    QTest::newRow("menu 其他收支") << "N28" << refused;
    QTest::newRow("page made current") << "page" << refused;
  }
  void everyRouteToAPageChecksItsRight() {
    QFETCH(QString, route);
    QFETCH(QStringList, boxes);
    FrameFixture fx;
    fx.addUser(QStringLiteral("clerk"), QStringLiteral("王五"), {QStringLiteral("ckright")});
    fx.start(QStringLiteral("clerk"));
    TFrm_shopmanage& f = *fx.frame;
    // The clerk's only right, ckright, makes the sales page current.
    QCOMPARE(f.pagecontrol_xz->currentWidget(), f.spSkinTabSheet2);
    // Keys go to a field inside the sales sheet, so the page control sees Ctrl+Tab from where the
    // focus sits during work.
    QWidget* focus = f.spSkinTabSheet2->findChild<QWidget*>(QStringLiteral("Edit_productNumber"));
    QVERIFY(focus);
    // Collects the text of every message box shown while it lives.
    ModalAnswer answer;
    // Thirteen tries, one per page, so Ctrl+Tab or Ctrl+Shift+Tab would reach every page if any
    // switch went through; refusing routes stop after the first try, as one box settles them.
    for (int i = 0; i < 13; ++i) {
      if (route == QLatin1String("ctrl+tab"))
        QTest::keyClick(focus, Qt::Key_Tab, Qt::ControlModifier);
      else if (route == QLatin1String("ctrl+shift+tab"))
        QTest::keyClick(focus, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
      else if (route == QLatin1String("page"))
        f.pagecontrol_xz->setCurrentWidget(f.spSkinTabSheet4);
      else
        QVERIFY(f.runCommand(route));
      QCOMPARE(f.pagecontrol_xz->currentWidget(), f.spSkinTabSheet2);
      if (!boxes.isEmpty()) break;
    }
    QCOMPARE(answer.texts(), boxes);
    // The sheets the clerk's rights do not open take no input wherever they show.
    QVERIFY(f.salesSheet()->isEnabled());
    QVERIFY(!f.purchaseSheet()->isEnabled() && !f.usersSheet()->isEnabled());
    // The page of a right the clerk holds still opens.
    QVERIFY(f.runCommand(QStringLiteral("MenuItem4")));
    QCOMPARE(f.pagecontrol_xz->currentWidget(), f.spSkinTabSheet2);
  }

  void closingEndsTheProgram() {
    FrameFixture fx;
    TFrm_shopmanage frame(fx.conn, QStringLiteral("超级用户"));
    // The window emits closed exactly once when it closes.
    QSignalSpy closed(&frame, &TFrm_shopmanage::closed);
    frame.show();
    QVERIFY(frame.close());
    QCOMPARE(closed.count(), 1);
  }

  // The window shows before the purchase sheet reads a goods line: the list and the pick
  // lists fill once the sheet has been painted, under a notice over the list meanwhile.
  // A return screen chosen before that paint is what stays.
  void sheetFillsOnceOnScreen_data() {
    QTest::addColumn<bool>("returnsFirst");
    QTest::newRow("shown") << false;
    QTest::newRow("returns chosen at once") << true;
  }
  void sheetFillsOnceOnScreen() {
    QFETCH(bool, returnsFirst);
    FrameFixture f;
    // One goods row, so the list holds one record when the normal purchase screen fills.
    f.conn.execute(
        QStringLiteral("insert into yprk (商品大类, 商品名称, 商品规格, 商品编码, 入库数量, 入库日期) "
                       "values ('类', '名', '', 'c1', 1, '2021-01-01')"));
    f.frame = std::make_unique<TFrm_shopmanage>(f.conn, QStringLiteral("超级用户"));
    f.frame->show();
    PurchaseSheet& sheet = *f.frame->purchaseSheet();
    auto* notice = childNamed<QLabel>(&sheet, QStringLiteral("listWaitNotice"));
    // Right after show, before events run, the sheet has read nothing: its query is closed, the
    // class pick list is empty and the wait notice is up.
    QVERIFY(sheet.initialisationPending());
    QVERIFY(notice->isVisible());
    QVERIFY(!sheet.ADOQ.isOpen());
    QCOMPARE(sheet.Com_productClass->count(), 0);
    if (returnsFirst) {
      // Choosing the returns screen before the paint ends the pending state at once.
      f.frame->menuItem(QStringLiteral("MenuItem2"))->trigger();
      QVERIFY(!sheet.initialisationPending());
    }
    // Once settled the notice is gone and the query open; the mode is 2 with no records when
    // returns was chosen, else 1 with the inserted row, and the class list fills either way.
    f.settle();
    QVERIFY(!notice->isVisible());
    QVERIFY(sheet.ADOQ.isOpen());
    QCOMPARE(sheet.FPurchaseMode, returnsFirst ? 2 : 1);
    QCOMPARE(sheet.ADOQ.recordCount(), returnsFirst ? 0 : 1);
    QVERIFY(sheet.Com_productClass->count() > 0);
  }
};

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
