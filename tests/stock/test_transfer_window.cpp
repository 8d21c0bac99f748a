// The transfer window FrmCKDB driven by its controls: the product found under a typed
// code with price and stock, add and edit with the stock test, the buttons a write leaves,
// delete, the rights, the range menu, printing and the export without prices; and the main
// window's toolbar button.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "accounts/ui/frmdrexecel.h"
#include "accounts/ui/sheetservices.h"
#include "app/mainwindow.h"
#include "core/settings.h"
#include "core/test_database_fixture.h"
#include "core/test_mainwindow_fixture.h"
#include "platform/grid/dbgrideh.h"
#include "platform/report/report.h"
#include "platform/spreadsheet/xlsxreader.h"
#include "platform/ui/oleexcel.h"
#include "stock/goods_sums.h"
#include "stock/transfer_fixture.h"
#include "stock/ui/stockdialogs.h"
#include "support/typing.h"
#include "widgets/fieldwidgets.h"
#include "widgets/sheet.h"

using transferfixture::Window;

namespace {

// 分店 holds 10 of A1 (spec 小) and 2 of A1 (spec 大); 总仓库 holds 1 of A1 小.
void stockUp(Window& t) {
  // 分店 is entered as a warehouse so the window's warehouse lists can offer it.
  t.conn().execute(QStringLiteral("insert into ckxx (仓库名称) values ('分店')"));
  t.buy({.spec = QStringLiteral("小"), .quantity = 10, .warehouse = QStringLiteral("分店"), .price = 3});
  t.buy({.spec = QStringLiteral("大"), .quantity = 2, .warehouse = QStringLiteral("分店"), .price = 4});
  t.buy({.spec = QStringLiteral("小"), .quantity = 1, .warehouse = QStringLiteral("总仓库"), .price = 5});
}

// Picks source and destination, types code A1, which looks up the product, and sets the quantity
// last.
void fillPanel(Window& t, const QString& from, const QString& to, const QString& quantity) {
  t.pick(t.w->Com_dcck, from);
  t.pick(t.w->Com_drck, to);
  t.w->Edit_productNumber->setText(QStringLiteral("A1"));
  t.w->DBSL->setText(quantity);
}

// The panel of `t` spoiled by `spoil` after it was filled for 增加, and again after a row
// click for 修改: each refused with `message`, and the one stored transfer (1 of A1 小 from
// 分店 to 总仓库 at 2) stays as it was.
void refusedOnAddAndChange(Window& t, const std::function<void(Window&)>& spoil, const QString& message) {
  stockUp(t);
  // The stored transfer fixed by the comment above; the fixture gives it price 2, which the checks
  // below rely on.
  t.row(QStringLiteral("分店"), QStringLiteral("总仓库"), 1, QStringLiteral("2024-03-01"),
        QStringLiteral("超级用户"), QStringLiteral("r"), QStringLiteral("A1"), QStringLiteral("小"));
  t.open();
  // The first pass fills the panel for 增加, the second clicks the stored row for 修改, so both
  // handlers meet the same spoiled field.
  for (const bool edit : {false, true}) {
    if (edit)
      t.clickRow(0);
    else
      fillPanel(t, QStringLiteral("分店"), QStringLiteral("总仓库"), QStringLiteral("1"));
    spoil(t);
    // ModalAnswer collects the message boxes shown while it lives; exactly one, with the expected
    // text, must appear.
    ModalAnswer answer;
    (edit ? t.w->BtnEditCK : t.w->cButton_in)->click();
    QCOMPARE(answer.texts(), QStringList{message});
    QCOMPARE(t.count(), 1);
    QCOMPARE(t.count(QStringLiteral("调拨数量=1 and 调入仓库='总仓库' and 调拨单价=2 and 商品编码='A1'")), 1);
  }
}

// Reads the shown text of one column for every row of the window's query, in list order.
QStringList shown(Window& t, const char* field) {
  QStringList out;
  const int col = t.w->ADOQck.fieldIndex(QString::fromUtf8(field));
  for (int i = 0; i < t.w->ADOQck.recordCount(); ++i) out << t.w->ADOQck.text(i, col);
  return out;
}

}  // namespace

class TestTransferWindow : public QObject {
  Q_OBJECT
 private slots:
  void codeFillsProductPriceAndStock() {
    Window t;
    stockUp(t);
    t.open();
    t.pick(t.w->Com_dcck, QStringLiteral("分店"));
    t.w->Edit_productNumber->setText(QStringLiteral("A1"));
    QCOMPARE(t.w->Edit_product->text(), QStringLiteral("茶杯"));
    // 分店 holds two specs of A1, and the first, 大, is chosen with its price 4 and its 2 in stock.
    QCOMPARE(t.w->Edit_productmodul->count(), 2);
    QCOMPARE(t.w->Edit_productmodul->currentText(), QStringLiteral("大"));
    QCOMPARE(t.w->Edit_productmoney->text(), QStringLiteral("4"));
    QCOMPARE(t.w->Labkc->text(), QStringLiteral("分店库存数:   2"));

    // The spec and the source recompute the stock shown; the quantity does not.
    t.w->Edit_productmodul->setCurrentIndex(1);
    QCOMPARE(t.w->Labkc->text(), QStringLiteral("分店库存数:   10"));
    QCOMPARE(t.w->Edit_productmoney->text(), QStringLiteral("3"));
    t.pick(t.w->Com_dcck, QStringLiteral("总仓库"));
    // Choosing 总仓库 as source recomputes the stock to its 1 of 小; typing 7 leaves it at 1 and the
    // label stays black.
    QCOMPARE(t.w->FCurrentStock, QStringLiteral("1"));
    t.w->DBSL->setText(QStringLiteral("7"));
    QCOMPARE(t.w->FCurrentStock, QStringLiteral("1"));
    QVERIFY(t.w->Labkc->styleSheet().contains(QStringLiteral("black")));
    t.pick(t.w->Com_dcck, QStringLiteral("分店"));
    t.w->Edit_productmodul->setCurrentIndex(0);
    // A transfer of 2 大 out of 分店 is inserted behind the window's back; changing spec away and
    // back forces a recompute, which shows 0 in red.
    t.conn().execute(
        QStringLiteral("insert into ckdb (调出仓库, 调拨数量, 商品大类, 商品名称, 商品编码, 商品规格) "
                       "values ('分店', 2, '杯具', '茶杯', 'A1', '大')"));
    t.w->Edit_productmodul->setCurrentIndex(1);
    t.w->Edit_productmodul->setCurrentIndex(0);
    QCOMPARE(t.w->Labkc->text(), QStringLiteral("分店库存数:   0"));
    QVERIFY(t.w->Labkc->styleSheet().contains(QStringLiteral("red")));

    // The destination list never offers the source.
    t.pick(t.w->Com_dcck, QStringLiteral("分店"));
    QCOMPARE(t.w->Com_drck->findText(QStringLiteral("分店")), -1);
    QVERIFY(t.w->Com_drck->findText(QStringLiteral("总仓库")) >= 0);
  }

  // The spec box shows a long spec whole, typed code or not.
  void specShowsWhole() {
    Window t;
    const QString spec = QStringLiteral("五连包（家庭装）");
    t.buy({.code = QStringLiteral("B7"), .spec = spec, .quantity = 5});
    t.open();
    QTest::keyClicks(t.w->Edit_productNumber, QStringLiteral("B7"));
    QCOMPARE(t.w->Edit_productmodul->currentText(), spec);
    QApplication::processEvents();
    QComboBox* box = t.w->Edit_productmodul;
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.currentText = box->currentText();
    // The width of the combo's edit field is compared with the pixel width of the spec in the
    // combo's font, so a narrower field fails with both widths in the message.
    const QRect field =
        box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    QVERIFY2(
        field.width() >= box->fontMetrics().horizontalAdvance(spec),
        qPrintable(QString("%1 < %2").arg(field.width()).arg(box->fontMetrics().horizontalAdvance(spec))));
  }

  void addWithStockTest() {
    Window t;
    stockUp(t);
    t.setNoNegativeStock(true);
    t.open();
    // FCheckStock follows the switch set before the window opened.
    QVERIFY(t.w->FCheckStock);
    fillPanel(t, QStringLiteral("分店"), QStringLiteral("总仓库"), QStringLiteral("3"));
    t.w->Edit_productmodul->setCurrentIndex(0);  // 大: 2 in stock
    {
      ModalAnswer box;
      t.w->cButton_in->click();
      QCOMPARE(box.text(), QStringLiteral("您录入的出货数量3大于该商品现有库存数2，不能调拨"));
    }
    QCOMPARE(t.count(), 0);
    QCOMPARE(t.w->DBSL->text(), QStringLiteral("3"));  // a refusal leaves the panel

    t.w->Edit_productmodul->setCurrentIndex(1);  // 小: 10
    t.w->edbz->setText(QStringLiteral("它's"));
    {
      ModalAnswer box;
      t.w->cButton_in->click();
      QCOMPARE(box.text(), QStringLiteral("调拨成功！"));
    }
    // The row takes price 3 of 小 in 分店 and the fixture's today as its date; the remark is bound as
    // a parameter so its quote matches literally.
    QCOMPARE(
        t.count(QStringLiteral("调出仓库='分店' and 调入仓库='总仓库' and 调拨数量=3 and 商品规格='小' and "
                               "调拨单价=3 and 调拨日期='2024-03-15' and 备注=?"),
                {QStringLiteral("它's")}),
        1);
    // The panel is reset and the list shows the new row; 修改 and 删除 wait for a row click.
    QCOMPARE(t.w->Edit_productNumber->text(), QString());
    // The quantity box is reset to 1, not emptied.
    QCOMPARE(t.w->DBSL->text(), QStringLiteral("1"));
    QCOMPARE(t.w->ADOQck.recordCount(), 1);
    QVERIFY(!t.w->BtnEditCK->isEnabled() && !t.w->cButton_del->isEnabled());
  }

  // 总仓库 -> 分店 5 of A1, and 分店 sold 4 of them: every change or delete of the transfer
  // that takes more than 1 back from 分店 is refused and leaves the row as it was.
  void everyDoorOfAWrittenTransferKeepsTheStock_data() {
    // door names the way the written transfer is changed or deleted; boxes lists the message boxes
    // expected, in order.
    QTest::addColumn<QString>("door");
    QTest::addColumn<QStringList>("boxes");
    const QString changeRefused = QStringLiteral("修改后该商品的库存数将为负数,此次修改不成功");
    QTest::newRow("destination changed") << "destination" << QStringList{changeRefused};
    // 分店 holds 5 − 4 = 1; lowering to 0.5 takes 4.5 back from it, more than the 1 it holds, while
    // lowering to 4 takes exactly 1.
    QTest::newRow("quantity lowered below what was sold") << "quantity 0.5" << QStringList{changeRefused};
    QTest::newRow("product changed") << "product" << QStringList{changeRefused};
    QTest::newRow("deleted") << "delete"
                             << QStringList{QStringLiteral("您确定要删除这条记录吗？！"),
                                            QStringLiteral("删除后该商品的库存数将为负数,此次删除不成功")};
    QTest::newRow("quantity lowered to what was sold") << "quantity 4" << QStringList{"调拨修改成功！"};
  }
  void everyDoorOfAWrittenTransferKeepsTheStock() {
    QFETCH(QString, door);
    QFETCH(QStringList, boxes);
    Window t;
    // 东仓 is a third warehouse for the destination change.
    t.conn().execute(QStringLiteral("insert into ckxx (仓库名称) values ('分店'), ('东仓')"));
    t.buy({.quantity = 10});
    // B1 is a second product, so the product door switches to a real code.
    t.buy({.code = QStringLiteral("B1"), .quantity = 10, .name = QStringLiteral("水壶")});
    t.row(QStringLiteral("总仓库"), QStringLiteral("分店"), 5, QStringLiteral("2024-03-01"));
    t.sell({.quantity = 4, .warehouse = QStringLiteral("分店")});
    t.setNoNegativeStock(true);
    t.open();
    t.clickRow(0);
    // Yes answers the delete confirmation, so the stock test behind it is reached.
    ModalAnswer answer(QMessageBox::Yes);
    if (door == QLatin1String("destination")) {
      t.pick(t.w->Com_drck, QStringLiteral("东仓"));
      t.w->BtnEditCK->click();
    } else if (door.startsWith(QLatin1String("quantity"))) {
      // The number after the space in door becomes the new quantity.
      t.w->DBSL->setText(door.section(u' ', 1));
      t.w->BtnEditCK->click();
    } else if (door == QLatin1String("product")) {
      t.w->Edit_productNumber->setText(QStringLiteral("B1"));
      t.w->BtnEditCK->click();
    } else {
      t.w->cButton_del->click();
    }
    QCOMPARE(answer.texts(), boxes);
    // Only refused doors check that the row kept its 5 of A1 between the same warehouses.
    if (boxes.last().contains(QStringLiteral("不成功")))
      QCOMPARE(
          t.count(QStringLiteral("调出仓库='总仓库' and 调入仓库='分店' and 调拨数量=5 and 商品编码='A1'")),
          1);
  }

  // A user held to today's date: an edit dates the transfer today, as an add does.
  void todayOnlyEditDatesToday() {
    Window t;
    stockUp(t);
    t.row(QStringLiteral("分店"), QStringLiteral("总仓库"), 1, QStringLiteral("2024-03-01"));
    // open runs the given hook on the window before showing it, here holding the user to today.
    t.open([](TFrmCKDB& w) { w.FTodayOnly = true; });
    t.clickRow(0);
    // The old date in the date box is overridden by today when the edit is saved.
    t.w->Datedb->setDate(QDate(2020, 1, 1));
    ModalAnswer box;
    t.w->BtnEditCK->click();
    QCOMPARE(box.text(), QStringLiteral("调拨修改成功！"));
    QCOMPARE(t.count(QStringLiteral("调拨日期='2024-03-15'")), 1);
  }

  // The code typed in another letter case is written as the product has it.
  void aTransferKeepsTheProductsSpelling() {
    Window t;
    stockUp(t);
    t.open();
    fillPanel(t, QStringLiteral("分店"), QStringLiteral("总仓库"), QStringLiteral("1"));
    // The lowercase code still finds the product; the check with BINARY collation proves the row
    // was written as A1.
    t.w->Edit_productNumber->setText(QStringLiteral("a1"));
    {
      ModalAnswer box;
      t.w->cButton_in->click();
      QCOMPARE(box.text(), QStringLiteral("调拨成功！"));
    }
    QCOMPARE(t.count(QStringLiteral("商品编码 = 'A1' COLLATE BINARY")), 1);
  }

  void editThroughRowClick() {
    Window t;
    stockUp(t);
    t.setNoNegativeStock(true);
    t.row(QStringLiteral("分店"), QStringLiteral("总仓库"), 4, QStringLiteral("2024-03-01"),
          QStringLiteral("超级用户"), QStringLiteral("r"), QStringLiteral("A1"), QStringLiteral("小"));
    t.open();
    t.clickRow(0);
    // The first row's id is 1, the only row stored.
    QCOMPARE(t.w->FSelectedId.keyText(), QStringLiteral("1"));
    QVERIFY(t.w->BtnEditCK->isEnabled());
    QCOMPARE(t.w->Com_dcck->currentText(), QStringLiteral("分店"));
    QCOMPARE(t.w->Edit_productmodul->currentText(), QStringLiteral("小"));
    QCOMPARE(t.w->Datedb->date(), QDate(2024, 3, 1));
    // 分店 bought 10 of 小 and this row sends 4 away, leaving 6.
    QCOMPARE(t.w->Labkc->text(), QStringLiteral("分店库存数:   6"));
    // The row's own price, not the newest purchase price 3.
    QCOMPARE(t.w->Edit_productmoney->text(), QStringLiteral("2"));

    t.w->DBSL->setText(QStringLiteral("11"));  // 6 + 4 own = 10
    {
      ModalAnswer box;
      t.w->BtnEditCK->click();
      QCOMPARE(box.text(), QStringLiteral("修改后该商品的库存数将为负数,此次修改不成功"));
    }
    t.w->DBSL->setText(QStringLiteral("10"));
    {
      ModalAnswer box;
      t.w->BtnEditCK->click();
      QCOMPARE(box.text(), QStringLiteral("调拨修改成功！"));
    }
    QCOMPARE(t.count(QStringLiteral("调拨数量=10 and 调拨单价=2 and 备注='r'")), 1);
    // The emptied panel can never be written into the row by a second click.
    QVERIFY(!t.w->BtnEditCK->isEnabled());
    QVERIFY(!t.w->FSelectedId.isChosen());
  }

  // A row of 5 × 11: changing only the remark keeps its price and its amount of 55.
  void editKeepsTheStoredPrice() {
    Window t;
    stockUp(t);
    t.conn().execute(QStringLiteral(
        "insert into ckdb (调出仓库,调入仓库,调拨日期,调拨数量,调拨单价,商品大类,商品名称,商品规格,"
        "商品编码,经手人,备注) values ('分店','总仓库','2024-03-01',5,11,'杯具','茶杯','小','A1',"
        "'超级用户','')"));
    t.open();
    t.clickRow(0);
    // The row's own price 11 is shown, not the price of a purchase.
    QCOMPARE(t.w->Edit_productmoney->text(), QStringLiteral("11"));
    t.w->edbz->setText(QStringLiteral("补记"));
    {
      ModalAnswer box;
      t.w->BtnEditCK->click();
      QCOMPARE(box.text(), QStringLiteral("调拨修改成功！"));
    }
    // The stored quantity and price still multiply to 5 × 11 = 55.
    QCOMPARE(
        t.conn().scalar(QStringLiteral("select 调拨数量*调拨单价 from ckdb where 备注='补记'")).toDouble(),
        55.0);
    QCOMPARE(shown(t, "调拨合计金额"), QStringList{QStringLiteral("55")});

    // A price the user types is what the row gets.
    t.clickRow(0);
    // A price typed into the box replaces the stored one.
    t.w->Edit_productmoney->setText(QStringLiteral("12"));
    {
      ModalAnswer box;
      t.w->BtnEditCK->click();
    }
    QCOMPARE(t.count(QStringLiteral("调拨单价=12 and 调拨数量=5")), 1);
  }

  // Bad input in the panel's boxes gets a message naming the field, on 增加 and on 修改
  // alike, and nothing is written.
  void badInputInThePanel_data() {
    // box is the object name of the child widget to spoil; Com_drck is a combo and the rest are
    // line edits.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::newRow("quantity empty") << "DBSL"
                                    << ""
                                    << "调拨数量输入有误,应为数字！";
    QTest::newRow("quantity point") << "DBSL"
                                    << "."
                                    << "调拨数量输入有误,应为数字！";
    QTest::newRow("quantity letters") << "DBSL"
                                      << "abc"
                                      << "调拨数量输入有误,应为数字！";
    QTest::newRow("quantity 0") << "DBSL"
                                << "0"
                                << "调拨数量应大于0！";
    QTest::newRow("quantity negative") << "DBSL"
                                       << "-1"
                                       << "调拨数量应大于0！";
    QTest::newRow("price point") << "Edit_productmoney"
                                 << "."
                                 << "调拨单价输入有误,应为数字！";
    QTest::newRow("price letters") << "Edit_productmoney"
                                   << "abc"
                                   << "调拨单价输入有误,应为数字！";
    QTest::newRow("price negative") << "Edit_productmoney"
                                    << "-3"
                                    << "调拨单价不能小于0！";
    QTest::newRow("unknown code") << "Edit_productNumber"
                                  << "NOPE"
                                  << "您输入的商品编码不存在，请重新输入";
    QTest::newRow("no destination") << "Com_drck"
                                    << ""
                                    << "调入仓库不能为空！";
    QTest::newRow("same warehouses") << "Com_drck"
                                     << "分店"
                                     << "调出仓库和调入仓库不能相同";
  }
  void badInputInThePanel() {
    QFETCH(QString, box);
    QFETCH(QString, value);
    QFETCH(QString, message);
    Window t;
    refusedOnAddAndChange(
        t,
        [&](Window& w) {
          // The combo gets its edit text set, while the line edits are found by object name and
          // given the value.
          if (box == QLatin1String("Com_drck"))
            w.w->Com_drck->setEditText(value);
          else
            w.w->findChild<QLineEdit*>(box)->setText(value);
        },
        message);
  }

  // A quantity or price the running sums cannot add exactly, or with a fifth decimal, is
  // refused by name whatever way it came into the box, on 增加 and on 修改; nothing is
  // written and the sums are never marked as past their bound.
  void numbersPastTheirBoundsAreRefused_data() {
    // door is the way the value enters the box: key clicks, an input method commit or a paste.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("value");
    QTest::addColumn<typing::Door>("door");
    QTest::addColumn<QString>("message");
    const std::tuple<const char*, const char*, const char*> rows[] = {
        {"DBSL", "99999999999", "调拨数量的数值太大，绝对值应小于10000000000！"},
        {"DBSL", "0.12345", "调拨数量最多只能有4位小数！"},
        {"DBSL", "0.00001", "调拨数量最多只能有4位小数！"},
        {"Edit_productmoney", "2.00001", "调拨单价最多只能有4位小数！"},
        {"Edit_productmoney", "10000000000", "调拨单价的数值太大，绝对值应小于10000000000！"}};
    // Each of the five values is crossed with the three doors, giving fifteen rows.
    for (const auto& [box, value, message] : rows)
      for (const typing::Door door : {typing::Door::Keys, typing::Door::InputMethod, typing::Door::Paste})
        QTest::addRow("%s %s, %s", box, value, typing::doorName(door))
            << QString::fromLatin1(box) << QString::fromLatin1(value) << door << QString::fromUtf8(message);
  }
  void numbersPastTheirBoundsAreRefused() {
    QFETCH(QString, box);
    QFETCH(QString, value);
    QFETCH(typing::Door, door);
    QFETCH(QString, message);
    Window t;
    refusedOnAddAndChange(
        t, [&](Window& w) { typing::replace(w.w->findChild<QLineEdit*>(box), door, value); }, message);
    // The refusals come before any running sum is touched, so the sums never report an overflow.
    QVERIFY(!goodssums::Overflowed(t.conn()));
  }

  // Every text box holds no more than its column does.
  void boxesKeepTheirColumnsLength() {
    Window t;
    t.open();
    // The limits follow the columns: 50 for remark and handler, 30 for the code, 20 for each
    // warehouse.
    QCOMPARE(fieldrules::columnLimit(t.w->edbz), 50);
    QCOMPARE(fieldrules::columnLimit(t.w->Edit_productNumber), 30);
    QCOMPARE(fieldrules::columnLimit(t.w->szjsr->lineEdit()), 50);
    QCOMPARE(fieldrules::columnLimit(t.w->Com_dcck->lineEdit()), 20);
    QCOMPARE(fieldrules::columnLimit(t.w->Com_drck->lineEdit()), 20);
    // Typed past it, the rest is refused whole; a text put in by a program is never cut.
    QTest::keyClicks(t.w->edbz, QString(60, u'b'));
    // Sixty typed characters stop at the 50 the column holds.
    QCOMPARE(t.w->edbz->text().size(), 50);
    t.w->edbz->setText(QString(60, u'备'));
    QCOMPARE(t.w->edbz->text().size(), 60);
  }

  // 修改 and 删除 act only on a row chosen in the list that it still shows.
  void chosenRowOnly() {
    Window t;
    stockUp(t);
    t.row(QStringLiteral("分店"), QStringLiteral("总仓库"), 1, QStringLiteral("2024-03-01"));
    t.row(QStringLiteral("分店"), QStringLiteral("总仓库"), 2, QStringLiteral("2024-03-02"));
    t.open();
    // Nothing chosen yet: neither acts (a key or a stale enable reaches the handlers).
    for (QPushButton* b : {t.w->BtnEditCK, t.w->cButton_del}) {
      QVERIFY(!b->isEnabled());
      b->setEnabled(true);
      ModalAnswer box;
      b->click();
      QCOMPARE(box.texts(), QStringList{QStringLiteral("当前表记录为空。")});
    }
    t.clickRow(0);
    QVERIFY(t.w->BtnEditCK->isEnabled() && t.w->cButton_del->isEnabled());
    // Reloading the list forgets the row and disables both.
    t.w->jrxsjl->trigger();
    QVERIFY(!t.w->FSelectedId.isChosen());
    QVERIFY(!t.w->BtnEditCK->isEnabled() && !t.w->cButton_del->isEnabled());
    {
      ModalAnswer box;
      // Calling the handler directly reaches it although its button is disabled.
      t.w->BtnEditCKClick();
      QCOMPARE(box.text(), QStringLiteral("当前表记录为空。"));
    }
    // Showing all rows, choosing one and then running a search clears the choice.
    t.w->But_findallClick();
    t.clickRow(0);
    t.w->ButXstjFindClick();
    QVERIFY(!t.w->FSelectedId.isChosen());
    // A chosen row the list no longer shows is not acted on.
    t.clickRow(1);
    t.w->ADOQck.moveTo(1);
    t.w->ADOQck.deleteCurrent();
    {
      ModalAnswer box;
      t.w->BtnEditCKClick();
      t.w->cButton_delClick();
      QCOMPARE(box.texts(),
               (QStringList{QStringLiteral("当前表记录为空。"), QStringLiteral("当前表记录为空。")}));
    }
    QCOMPARE(t.count(), 1);
    QCOMPARE(t.count(QStringLiteral("调拨数量=2 and 调拨单价=2")), 1);
  }

  // A row reached with the arrow keys is chosen as a click chooses it: the panel shows it,
  // and 修改 and 删除 act on it, not on the row clicked before.
  void keyboardMoveChoosesTheRow() {
    Window t;
    stockUp(t);
    t.row(QStringLiteral("分店"), QStringLiteral("总仓库"), 1, QStringLiteral("2024-03-01"));
    t.row(QStringLiteral("分店"), QStringLiteral("总仓库"), 2, QStringLiteral("2024-03-02"));
    t.open();
    // Focuses the grid and presses Down, which moves the current row without a click.
    const auto moveDown = [&t] {
      t.w->DBGridEh2->setFocus();
      QTest::keyClick(t.w->DBGridEh2, Qt::Key_Down);
    };
    // Row 0 is the later row of 2; Down reaches the row of 1, whose quantity the panel shows, and
    // the edit to 3 changes that row only.
    t.clickRow(0);
    moveDown();
    QCOMPARE(t.w->DBSL->text(), QStringLiteral("1"));
    t.w->DBSL->setText(QStringLiteral("3"));
    {
      ModalAnswer box;
      t.w->BtnEditCK->click();
      QCOMPARE(box.text(), QStringLiteral("调拨修改成功！"));
    }
    QCOMPARE(t.count(QStringLiteral("调拨日期='2024-03-01' and 调拨数量=3")), 1);
    QCOMPARE(t.count(QStringLiteral("调拨日期='2024-03-02' and 调拨数量=2")), 1);

    t.clickRow(0);
    moveDown();
    {
      // Yes answers the confirmation and Ok the success box.
      ModalAnswer box({QMessageBox::Yes, QMessageBox::Ok});
      t.w->cButton_del->click();
      QCOMPARE(box.texts(),
               (QStringList{QStringLiteral("您确定要删除这条记录吗？！"), QStringLiteral("删除记录成功！")}));
    }
    QCOMPARE(t.count(), 1);
    QCOMPARE(t.count(QStringLiteral("调拨日期='2024-03-02'")), 1);
  }

  void restrictingRights() {
    Window t;
    stockUp(t);
    t.row(QStringLiteral("分店"), QStringLiteral("总仓库"), 1, QStringLiteral("2024-03-01"),
          QStringLiteral("张三"));
    t.row(QStringLiteral("分店"), QStringLiteral("总仓库"), 1, QStringLiteral("2024-03-01"),
          QStringLiteral("李四"));
    // The hook restricts the user before the window loads its list and sets its controls.
    t.open([](TFrmCKDB& w) {
      w.FUserName = QStringLiteral("张三");
      w.FNoEdit = true;
      w.FOwnRecordsOnly = true;
      w.FFixedHandler = true;
      w.FTodayOnly = true;
      w.FHideTransferPrice = true;
      w.FCanManageWarehouses = false;
    });
    // Own-records-only shows just the user's row.
    QCOMPARE(shown(t, "经手人"), QStringList{QStringLiteral("张三")});
    QVERIFY(!t.w->szjsr->isEnabled());
    QVERIFY(!t.w->Datedb->isEnabled());
    // Without the warehouse right, adding a warehouse is off and the source combo cannot be
    // edited.
    QVERIFY(!t.w->ADDCK->isEnabled() && !t.w->Com_dcck->isEditable());
    QCOMPARE(t.w->lbxgxsrq->text(), QStringLiteral("当前登陆用户: 张三 仅允许销售当天货物"));
    const grid::GridColumns& columns = *t.w->DBGridEh2->columns();
    // Hiding the transfer price hides both the price and the amount columns.
    QVERIFY(!columns.at(columns.indexOf(QStringLiteral("调拨单价"))).visible);
    QVERIFY(!columns.at(columns.indexOf(QStringLiteral("调拨合计金额"))).visible);

    t.clickRow(0);
    {
      ModalAnswer box;
      t.w->BtnEditCK->click();
      t.w->cButton_del->click();
      // FNoEdit refuses both 修改 and 删除 with the no-right message, then leaves both buttons
      // disabled.
      QCOMPARE(box.texts(), (QStringList{QStringLiteral("您无此权限。"), QStringLiteral("您无此权限。")}));
    }
    QVERIFY(!t.w->BtnEditCK->isEnabled() && !t.w->cButton_del->isEnabled());
    QCOMPARE(t.count(), 2);

    // A new transfer is dated today whatever the date box holds.
    fillPanel(t, QStringLiteral("分店"), QStringLiteral("总仓库"), QStringLiteral("1"));
    t.w->Datedb->setDate(QDate(2020, 1, 1));
    {
      ModalAnswer box;
      t.w->cButton_in->click();
      QCOMPARE(box.text(), QStringLiteral("调拨成功！"));
    }
    QCOMPARE(t.count(QStringLiteral("调拨日期='2024-03-15' and 经手人='张三'")), 1);
  }

  void deleteSelectedRows() {
    Window t;
    // Three rows of quantities 1, 2 and 3.
    for (int i = 1; i <= 3; ++i)
      t.row(QStringLiteral("分店"), QStringLiteral("总仓库"), i, QStringLiteral("2024-03-01"));
    t.open();
    {
      ModalAnswer box;
      t.w->cButton_del->setEnabled(true);
      t.w->cButton_del->click();
      QCOMPARE(box.text(), QStringLiteral("当前表记录为空。"));
    }
    t.clickRow(0);
    // Ctrl-click adds row 2 to the choice; rows 0 and 2 hold 3 and 1, so the row of 2 is the one
    // left.
    t.clickRow(2, Qt::ControlModifier);
    {
      ModalAnswer box({QMessageBox::Yes, QMessageBox::Ok});
      t.w->cButton_del->click();
      QCOMPARE(box.texts(), (QStringList{QStringLiteral("您确定要删除选中的这2条记录吗？！"),
                                         QStringLiteral("删除记录成功！")}));
    }
    QCOMPARE(t.count(), 1);
    QCOMPARE(t.count(QStringLiteral("调拨数量=2")), 1);
    QVERIFY(!t.w->cButton_del->isEnabled());
  }

  void rangeMenuLastMonthInJanuary() {
    Window t;
    // Today is set early in January, so last month is December of the year before.
    t.today = QDate(2024, 1, 10);
    t.row(QStringLiteral("分店"), QStringLiteral("总仓库"), 1, QStringLiteral("2023-12-31"));
    t.row(QStringLiteral("分店"), QStringLiteral("总仓库"), 2, QStringLiteral("2024-01-02"));
    // Setting DBJL to 2 opens the window on this month's rows.
    TIniSettings().write(setting::DBJL, 2);  // 本月记录
    t.open();
    QVERIFY(t.w->byxsjl->isChecked());
    QCOMPARE(shown(t, "调拨数量"), QStringList{QStringLiteral("2")});
    QCOMPARE(t.w->gpxs->title(), QStringLiteral("2024年1月调拨记录合计"));
    t.w->syxsjl->trigger();
    QCOMPARE(shown(t, "调拨数量"), QStringList{QStringLiteral("1")});
    QCOMPARE(t.w->gpxs->title(), QStringLiteral("2023年12月调拨记录合计"));
    // Footer column 1 carries the same caption as the group box.
    QCOMPARE(t.w->DBGridEh2->footerText(1), QStringLiteral("2023年12月调拨记录合计"));
  }

  void searchPanel() {
    Window t;
    t.row(QStringLiteral("分店"), QStringLiteral("总仓库"), 1, QStringLiteral("2024-03-01"),
          QStringLiteral("张三"), QStringLiteral("50%"));
    t.row(QStringLiteral("分店"), QStringLiteral("总仓库"), 2, QStringLiteral("2024-03-01"),
          QStringLiteral("张三"), QStringLiteral("500"));
    t.open();
    t.w->Button_find->click();
    QVERIFY(t.w->PanelFind->isVisible());
    QCOMPARE(t.w->comdcckcx->currentText(), QStringLiteral("所有仓库"));
    // "0%" is taken literally: it finds the remark "50%" but not "500".
    t.w->cxbz->setText(QStringLiteral("0%"));
    t.w->ButXstjFind->click();
    QCOMPARE(shown(t, "调拨数量"), QStringList{QStringLiteral("1")});
    QVERIFY(!t.w->PanelFind->isVisible());
    // FLastFilter keeps the search for a later export.
    QVERIFY(t.w->FLastFilter.has_value());
  }

  void printsSelectedRowsWithHeader() {
    Window t;
    t.row(QStringLiteral("分店"), QStringLiteral("总仓库"), 1, QStringLiteral("2024-03-01"),
          QStringLiteral("超级用户"), QStringLiteral("第一"));
    t.row(QStringLiteral("分店"), QStringLiteral("总仓库"), 2, QStringLiteral("2024-03-01"),
          QStringLiteral("超级用户"), QStringLiteral("第二"));
    // The window is opened twice, with the price shown and then hidden.
    for (bool hidden : {false, true}) {
      t.open([hidden](TFrmCKDB& w) {
        w.FHideTransferPrice = hidden;
        w.FUserName = QStringLiteral("超级用户");
      });
      t.clickRow(0);  // the newest row: 第二
      QStringList texts;
      // The preview hook collects the page texts instead of showing a preview; it is cleared right
      // after.
      report::Report::setPreviewHook([&](report::Report& r) { texts = r.pageTexts(); });
      t.w->spSkinButton9->click();
      report::Report::setPreviewHook({});
      const QString all = texts.join(u'\n');
      QVERIFY2(all.contains(QStringLiteral("仓库调拨单")), qPrintable(all));
      QVERIFY(all.contains(QStringLiteral("开单人：超级用户")));
      QVERIFY(all.contains(QStringLiteral("第二")));
      QVERIFY(!all.contains(QStringLiteral("第一")));
      // The price heading is printed only when the price is not hidden.
      QCOMPARE(all.contains(QStringLiteral("调拨单价")), !hidden);
      // Afterwards the whole list is back.
      QCOMPARE(t.w->ADOQck.recordCount(), 2);
    }
  }

  void exportWithoutPriceUsesLastSearch() {
    Window t;
    QTemporaryDir dir;
    // The export is written into a temporary folder and the opener is replaced by one that reports
    // success, so no file is opened.
    spreadsheet::TOLEExcel::setExportFolder(dir.path());
    spreadsheet::TOLEExcel::setOpener([](const QUrl&) { return true; });
    t.row(QStringLiteral("分店"), QStringLiteral("总仓库"), 1, QStringLiteral("2024-03-01"),
          QStringLiteral("张三"), QStringLiteral("a"));
    t.row(QStringLiteral("分店"), QStringLiteral("总仓库"), 2, QStringLiteral("2020-03-01"),
          QStringLiteral("张三"), QStringLiteral("b"));
    TIniSettings().write(setting::DBJL, 3);  // 本年记录: only "a"
    t.open([](TFrmCKDB& w) { w.FHideTransferPrice = true; });
    QCOMPARE(shown(t, "备注"), QStringList{QStringLiteral("a")});
    // Triggers the export, takes the single new file, and flattens every cell into one text split
    // by bars; zero or several new files give an empty text.
    const auto exported = [&] {
      const QStringList before = QDir(dir.path()).entryList(QDir::Files);
      t.w->MenuItem12->trigger();
      QStringList files = QDir(dir.path()).entryList(QDir::Files);
      for (const QString& f : before) files.removeAll(f);
      if (files.size() != 1) return QString();
      spreadsheet::XlsxReader reader;
      if (!reader.open(dir.filePath(files.first()))) return QString();
      QString text = QStringLiteral("|");
      for (int r = 1; r <= reader.rowCount(); ++r)
        for (int c = 1; c <= reader.columnCount(); ++c) text += reader.text(r, c) + u'|';
      return text;
    };
    // No search yet: every row, without prices.
    QString text = exported();
    // Without a search the export ignores the year range the list shows and includes b from an
    // earlier year.
    QVERIFY2(text.contains(QStringLiteral("|b|")) && text.contains(QStringLiteral("|a|")), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("调拨单价")));
    t.w->Button_find->click();
    t.w->cxbz->setText(QStringLiteral("b"));
    t.w->ButXstjFind->click();
    // After switching the list to all rows, the export still follows the last search and gives
    // only b.
    t.w->qbxsjl->trigger();
    text = exported();
    QVERIFY(text.contains(QStringLiteral("|b|")) && !text.contains(QStringLiteral("|a|")));
    // The static opener and folder are reset so later tests get the defaults.
    spreadsheet::TOLEExcel::setOpener({});
    spreadsheet::TOLEExcel::setExportFolder({});
  }

  void importNeedsItsRight() {
    Window t;
    int calls = 0;
    t.open([&](TFrmCKDB& w) {
      w.FNoImportExcel = true;
      // The injected importer counts its calls and returns true only for the transfer kind with a
      // statement over ckDB.
      w.setImporter([&](QWidget*, const QString& kind, const QString& sql) {
        ++calls;
        return kind == QStringLiteral("仓库调拨") && sql.contains(QStringLiteral("from ckDB"));
      });
    });
    {
      ModalAnswer box;
      t.w->MenuDREXECEL->trigger();
      QCOMPARE(box.text(), QStringLiteral("对不起，您无此权限"));
    }
    QCOMPARE(calls, 0);
    t.w->FNoImportExcel = false;
    t.w->MenuDREXECEL->trigger();
    QCOMPARE(calls, 1);

    // The program's own importer: the spreadsheet import window, for transfers.
    AccountsServices services(t.conn(), nullptr);
    t.w->setImporter([&](QWidget*, const QString& kind, const QString& sql) {
      return services.importSpreadsheet({.kind = kind, .templateSql = sql});
    });
    QString kind, templateSql;
    // Every 10 ms the timer looks for the modal import window, records its kind and template
    // statement, and rejects it so the trigger returns.
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
      auto* window = qobject_cast<TFrmDREXECEL*>(QApplication::activeModalWidget());
      if (!window || !window->isVisible()) return;
      poll.stop();
      kind = window->FImportKind;
      templateSql = window->FTemplateSQL;
      window->reject();
    });
    poll.start(10);
    t.w->MenuDREXECEL->trigger();
    QCOMPARE(kind, QStringLiteral("仓库调拨"));
    QVERIFY2(templateSql.contains(QStringLiteral("from ckDB")), qPrintable(templateSql));
  }

  void toolbarButtonOfTheMainWindow() {
    FrameFixture f;
    // u1 has no rights; u2 has ckdbright and dbright.
    f.addUser(QStringLiteral("u1"), QStringLiteral("无权"));
    f.addUser(QStringLiteral("u2"), QStringLiteral("调拨员"),
              {QStringLiteral("ckdbright"), QStringLiteral("dbright")});
    {
      RecordingFrame frame(f.conn, QStringLiteral("u1"));
      // The transfer dialog exists as soon as the main window is built.
      QVERIFY(frame.stockDialogs()->FrmCKDB);  // made with the window
      ModalAnswer box;
      frame.SBCKDB->click();
      QCOMPARE(box.text(), QStringLiteral("对不起，您无此权限"));
    }
    RecordingFrame frame(f.conn, QStringLiteral("u2"));
    bool seen = false;
    // The single shot runs once the modal loop has started, checks the shown window and rejects
    // it.
    QTimer::singleShot(0, [&] {
      auto* w = qobject_cast<TFrmCKDB*>(QApplication::activeModalWidget());
      // u2 sees the window with the price hidden, under their own name, and edits allowed.
      seen = w && w->FHideTransferPrice && w->FUserName == QStringLiteral("调拨员") && !w->FNoEdit;
      if (w) w->reject();
    });
    QSignalSpy linesChanged(&frame.sheetContext(), &SheetContext::goodsLinesChanged);
    frame.SBCKDB->click();
    QVERIFY(seen);
    // The sheets showing figures hear that the window may have written goods lines.
    QCOMPARE(linesChanged.count(), 1);
  }
};

QTEST_MAIN(TestTransferWindow)
#include "test_transfer_window.moc"
