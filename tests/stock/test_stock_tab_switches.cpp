// The 库存利润 tab's low-stock alarm and stored switches, the rights that open its views,
// and the wait notice around the query, also when the query fails.

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

#include "stock/lowstockalarm.h"
#include "stock/ui/lowstockdelegate.h"
#include "stock_tab_fixture.h"
#include "support/modal.h"
#include "widgets/frmkcdd.h"

using fixture::StockTab;

class TestStockTabSwitches : public QObject {
  Q_OBJECT

  static QStringList red(StockTab& tab, const QString& field) {
    QStringList out;
    const int column = tab.column(field);
    for (const QString& code : tab.rows())
      if (tab.sheet().lowStockAlarm()->isAlarmed(tab.grid()->model()->index(tab.rowOf(code), column)))
        out << code;
    out.sort();
    return out;
  }

 private slots:
  void initTestCase() {
    qunsetenv("TALLYWICK_NEWS_URL");
    qunsetenv("TALLYWICK_AUTO_ANSWER");
  }

  void alarmQuantityText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("number");
    QTest::addColumn<double>("value");
    QTest::newRow("whole") << "5" << true << 5.0;
    QTest::newRow("blanks and decimals") << " 1.5 " << true << 1.5;
    QTest::newRow("Chinese full stop") << "0。5" << true << 0.5;
    QTest::newRow("lone point") << "." << true << 0.0;
    QTest::newRow("negative") << "-1" << true << -1.0;
    QTest::newRow("letters") << "abc" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
  }
  void alarmQuantityText() {
    QFETCH(QString, text);
    QFETCH(bool, number);
    QFETCH(double, value);
    const std::optional<double> q = stocktab::alarmQuantity(text);
    QCOMPARE(q.has_value(), number);
    if (number) QCOMPARE(*q, value);
  }

  // Rows whose warehouse stock is below the alarm quantity are red in the key and stock
  // columns; the quantity is read from the settings once per query.
  void lowStockAlarm() {
    StockTab tab;
    tab.openView(true);
    QVERIFY(tab.sheet().Rbkcbj->isChecked());  // kcbj defaults to on
    QVERIFY(tab.sheet().plkcbj->isEnabled());
    QCOMPARE(tab.sheet().EDKCSL->text(), QStringLiteral("1"));
    // Stock in 总仓库: A1 4, B2 5, C3 0, D4 -2, E5 0.5.
    const QStringList low{"C3", "D4", "E5"};
    for (const char* field :
         {"商品大类", "商品名称", "商品规格", "商品编码", "仓库库存数", "所有仓库累计库存数"})
      QCOMPARE(red(tab, QString::fromUtf8(field)), low);
    QCOMPARE(red(tab, QStringLiteral("仓库进货数量")), QStringList{});

    // A quantity changed behind the window's back counts from the next query on.
    TIniSettings().write(setting::kcsl, QStringLiteral("0"));
    QCOMPARE(red(tab, QStringLiteral("商品编码")), low);
    tab.button("sbqbspbytj")->click();
    QCOMPARE(tab.sheet().EDKCSL->text(), QStringLiteral("0"));
    QCOMPARE(red(tab, QStringLiteral("商品编码")), QStringList{"D4"});

    // Typed into the box, it is stored and applies at once.
    tab.sheet().EDKCSL->setText(QStringLiteral("4.5"));
    QCOMPARE(tab.setting(setting::kcsl), QStringLiteral("4.5"));
    QCOMPARE(red(tab, QStringLiteral("商品编码")), (QStringList{"A1", "C3", "D4", "E5"}));

    tab.sheet().Rbkcbj->click();
    QVERIFY(!tab.sheet().plkcbj->isEnabled());
    QVERIFY(!tab.setting(setting::kcbj));
    QCOMPARE(red(tab, QStringLiteral("商品编码")), QStringList{});
    // Off stays off for the next query.
    tab.button("sbqbspbytj")->click();
    QVERIFY(!tab.sheet().Rbkcbj->isChecked());
    QCOMPARE(red(tab, QStringLiteral("商品编码")), QStringList{});
  }

  // The alarm quantity box: a number is stored (a lone point as 0), anything else is
  // refused with a message and leaves the stored value; an emptied box becomes 1.
  void alarmQuantityBox_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("stored");
    const QStringList none;
    QTest::newRow("number") << "3" << none << "3";
    QTest::newRow("blanks") << " 2.5 " << none << "2.5";
    QTest::newRow("lone point") << "." << none << "0";
    QTest::newRow("letters") << "x1" << QStringList{"库存报警数量输入有误,应为数字！"} << "7";
    QTest::newRow("a quote") << "'" << QStringList{"库存报警数量输入有误,应为数字！"} << "7";
    QTest::newRow("empty") << "" << none << "7";
  }
  void alarmQuantityBox() {
    QFETCH(QString, typed);
    QFETCH(QStringList, messages);
    QFETCH(QString, stored);
    StockTab tab;
    tab.openView(true);
    tab.sheet().EDKCSL->setText(QStringLiteral("7"));
    QCOMPARE(tab.setting(setting::kcsl), QStringLiteral("7"));
    ModalAnswer box(QMessageBox::Ok);
    tab.sheet().EDKCSL->setText(typed);
    QCOMPARE(box.texts(), messages);
    QCOMPARE(tab.setting(setting::kcsl), stored);
    if (typed.isEmpty()) {
      tab.sheet().EDKCSLExit();
      QCOMPARE(tab.sheet().EDKCSL->text(), QStringLiteral("1"));
      QCOMPARE(tab.setting(setting::kcsl), QStringLiteral("1"));
    }
  }

  // Without the settings file a switch writes the key's default, not its own state.
  void switchesWithoutSettingsFile() {
    StockTab tab;
    tab.openView(false);
    QVERIFY(QFile::exists(TIniSettings().path()));  // the first query's alarm switch made it
    QVERIFY(QFile::remove(TIniSettings().path()));
    tab.sheet().Rbkcbj->click();  // off
    QVERIFY(!tab.sheet().Rbkcbj->isChecked());
    QVERIFY(QFile::exists(TIniSettings().path()));
    QVERIFY(tab.setting(setting::kcbj));
    QVERIFY(QFile::remove(TIniSettings().path()));
    tab.sheet().RBXSCB->click();  // on
    QVERIFY(TIniSettings().file().valueExists(QStringLiteral("Sys"), QStringLiteral("XSCB")));
    QVERIFY(!TIniSettings().file().readBool(QStringLiteral("Sys"), QStringLiteral("XSCB"), true));
    QVERIFY(QFile::remove(TIniSettings().path()));
    tab.sheet().EDKCSL->setText(QStringLiteral("9"));
    QCOMPARE(tab.setting(setting::kcsl), QStringLiteral("1"));

    // With the file the states are stored.
    tab.sheet().Rbkcbj->click();  // on
    tab.sheet().Rbkcbj->click();  // off
    QVERIFY(!tab.setting(setting::kcbj));
    tab.sheet().RBXSCB->click();  // off
    tab.sheet().RBXSCB->click();  // on
    QVERIFY(tab.setting(setting::XSCB));
    tab.sheet().EDKCSL->setText(QStringLiteral("8"));
    QCOMPARE(tab.setting(setting::kcsl), QStringLiteral("8"));
    // The next query shows what was stored.
    tab.button("sbqbspbytj")->click();
    QVERIFY(!tab.sheet().Rbkcbj->isChecked());
    QVERIFY(tab.sheet().RBXSCB->isChecked());
    QCOMPARE(tab.sheet().EDKCSL->text(), QStringLiteral("8"));
  }

  // Each view needs its own right; a refusal opens nothing.
  void rights_data() {
    QTest::addColumn<QStringList>("granted");
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("opens");
    QTest::newRow("stock view by toolbar, no right") << QStringList{"ckright"} << "sbkcck" << false;
    QTest::newRow("stock view by menu, no right") << QStringList{"ckright"} << "N17" << false;
    QTest::newRow("profit view by toolbar, no right") << QStringList{"ckright"} << "SBKCLR" << false;
    QTest::newRow("profit view by menu, stock right only")
        << QStringList{"ckright", "kcright"} << "N19" << false;
    QTest::newRow("stock view by menu, profit right only")
        << QStringList{"ckright", "splrright"} << "N17" << false;
    QTest::newRow("stock view with its right") << QStringList{"ckright", "kcright"} << "sbkcck" << true;
    QTest::newRow("profit view with its right") << QStringList{"ckright", "splrright"} << "N19" << true;
  }
  void rights() {
    QFETCH(QStringList, granted);
    QFETCH(QString, control);
    QFETCH(bool, opens);
    StockTab tab;
    fixture::addUser(tab.conn(), QStringLiteral("clerk"), granted);
    tab.open(QStringLiteral("clerk"));
    QCOMPARE(tab.frame->pagecontrol_xz->currentWidget(), tab.frame->spSkinTabSheet2);
    tab.sheet().rgwqkc->setChecked(true);
    ModalAnswer box(QMessageBox::Ok);
    if (QAction* item = tab.frame->menuItem(control))
      item->trigger();
    else
      tab.w<QAbstractButton>(control)->click();
    QCOMPARE(box.texts(), opens ? QStringList{} : QStringList{"对不起，您无此权限"});
    if (!opens) QCOMPARE(box.captions(), QStringList{"提示"});
    QCOMPARE(tab.frame->pagecontrol_xz->currentWidget(),
             opens ? tab.frame->spSkinTabSheet3 : tab.frame->spSkinTabSheet2);
    QCOMPARE(tab.sheet().ADOQkc.isOpen(), opens);
    QVERIFY(!tab.sheet().rgwqkc->isChecked());  // unticked also by a refusal
  }

  // A user with only the stock right starts on the stock view.
  void firstSheetForAStockClerk() {
    StockTab tab;
    fixture::addUser(tab.conn(), QStringLiteral("keeper"), {QStringLiteral("kcright")});
    tab.open(QStringLiteral("keeper"));
    QCOMPARE(tab.frame->pagecontrol_xz->currentWidget(), tab.frame->spSkinTabSheet3);
    QVERIFY(tab.sheet().FStockViewMode);
    QCOMPARE(tab.codes().size(), 5);
  }

  // The wait notice is shown while the statement runs, with the past-stock text when
  // that box is ticked, and is gone afterwards.
  void waitNoticeDuringTheQuery_data() {
    QTest::addColumn<bool>("pastStock");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << false << "正在计算中,中途请不要做其他操作,耐心等待.......";
    QTest::newRow("past stock") << true
                                << "您选择了查往期库存,计算时间较长,中途请不要做其他操作,耐心等待.......";
  }
  void waitNoticeDuringTheQuery() {
    QFETCH(bool, pastStock);
    QFETCH(QString, text);
    StockTab tab;
    tab.openView(false);
    tab.sheet().rgwqkc->setChecked(pastStock);
    bool shown = false;
    QString shownText;
    connect(&tab.sheet().ADOQkc, &db::Query::layoutReset, this, [&] {
      if (!tab.sheet().ADOQkc.isOpen()) return;
      shown = FrmKCDD()->isVisible();
      shownText = FrmKCDD()->labdd->text();
    });
    tab.button("ButXstjFind")->click();
    QVERIFY(shown);
    QCOMPARE(shownText, text);
    QVERIFY(!FrmKCDD()->isVisible());
  }

  // A failing statement is reported in one box, and the wait notice is closed first.
  void waitNoticeGoneAfterADatabaseError() {
    StockTab tab;
    tab.openView(true);
    // The statement reads the running sums: without them it fails.
    tab.conn().execute(QStringLiteral("drop table sum_total"));
    bool noticeWithBox = true;
    ModalAnswer box(QMessageBox::Ok);
    box.onBox([&] { noticeWithBox = FrmKCDD()->isVisible(); });
    tab.button("sbqbspbytj")->click();
    QCOMPARE(box.count(), 1);
    QVERIFY(box.text().contains(QLatin1String("sum_total")));
    QVERIFY(!noticeWithBox);
    QVERIFY(!FrmKCDD()->isVisible());
    QCOMPARE(tab.sheet().FAllProducts, 0);
  }
};

QTEST_MAIN(TestStockTabSwitches)
#include "test_stock_tab_switches.moc"
