// The 收入支出 tab sheet: launchers and rights, the prepared panel, add, edit and delete
// with the expense sign and the partner of type 3, the own-records restriction, the search
// panel with grouped sums, keys, printing, the item picker and the partner buttons.

#include <QKeyEvent>
#include <QPrinter>
#include <QTreeWidget>

#include "accounts/ui/frmhdlx.h"
#include "core/ui/frmwldw.h"
#include "income_tab_fixture.h"
#include "platform/print/gridprinter.h"
#include "stock/ui/frmck.h"
#include "support/typing.h"
#include "widgets/fieldwidgets.h"

using incomefixture::IncomeTab;
using incomefixture::kSuper;
using incomefixture::whenDialogShows;

// Each slot builds its own IncomeTab, so the database and frame start fresh. click and press
// return the texts of the message boxes the action raised, answering them with the buttons given.
class TestIncomeTab : public QObject {
  Q_OBJECT

 private slots:
  // Clears the news URL variable once before all slots, so no slot's result depends on what the
  // environment sets there.
  void initTestCase() { qunsetenv("TALLYWICK_NEWS_URL"); }

  void launchers_data() {
    QTest::addColumn<QString>("launcher");
    QTest::newRow("toolbar") << QStringLiteral("SBSZ");
    QTest::newRow("menu") << QStringLiteral("N28");
  }
  // u1 holds only rkright and is refused with a box, leaving another sheet current. u2 also holds
  // SZright and reaches tab sheet 8 without any box.
  void launchers() {
    QFETCH(QString, launcher);
    IncomeTab t;
    t.addUser(QStringLiteral("u1"), QStringLiteral("张三"), {QStringLiteral("rkright")});
    t.addUser(QStringLiteral("u2"), QStringLiteral("李四"),
              {QStringLiteral("rkright"), QStringLiteral("SZright")});
    const auto launch = [&] {
      ModalAnswer boxes(QMessageBox::Ok);
      // menuItem gives a null pointer for a toolbar name, so the same lambda serves both
      // launchers.
      if (QAction* item = t.frame->menuItem(launcher))
        item->trigger();
      else
        t.w<QAbstractButton>(launcher)->click();
      return boxes.texts();
    };
    t.start(QStringLiteral("u1"));
    QCOMPARE(launch(), QStringList{QStringLiteral("对不起，您无此权限")});
    QVERIFY(t.frame->pagecontrol_xz->currentWidget() != t.frame->spSkinTabSheet8);
    // The frame is dropped before the second start, so the second user gets a newly built frame
    // rather than the first user's.
    t.frame.reset();
    t.start(QStringLiteral("u2"));
    QCOMPARE(launch(), QStringList{});
    QCOMPARE(t.frame->pagecontrol_xz->currentWidget(), t.frame->spSkinTabSheet8);
  }

  // The panel as the show leaves it: lists from the database, the default warehouse, the
  // user as handler, the hint in the activity box and the whole book listed with its sum.
  void preparedSheet() {
    IncomeTab t;
    // 默认仓库 = 1 marks this warehouse as the one the box starts on.
    t.conn.execute(QStringLiteral("insert into ckxx (仓库名称, 默认仓库) values ('二号库', 1)"));
    t.conn.execute(
        QStringLiteral("insert into KhGHS (Peocode, Peotype) values ('房东', '3'), ('老王', '1')"));
    t.addRow(QStringLiteral("2024-12-01"), QStringLiteral("房租(经营支出)"), -1200);
    t.addRow(QStringLiteral("2024-12-02"), QStringLiteral("经营鼓励资金(经营收入)"), 500.25);
    t.open();
    auto* f = t.frame.get();
    QCOMPARE(f->incomeBookSheet()->Com_zjck->currentText(), QStringLiteral("二号库"));
    // Only type 3 partners are offered. The type 1 row is left out, so the box holds one name.
    QCOMPARE(f->incomeBookSheet()->comwldw->count(), 1);
    QCOMPARE(f->incomeBookSheet()->comwldw->itemText(0), QStringLiteral("房东"));
    QCOMPARE(f->incomeBookSheet()->ComHdmc->currentText(), QStringLiteral("新增或选择活动名点右边放大镜"));
    // Item 0 holds the hint, so the first real activity sits at index 1.
    QCOMPARE(f->incomeBookSheet()->ComHdmc->itemText(1), QStringLiteral("员工工资(经营支出)"));
    QCOMPARE(f->incomeBookSheet()->szjsr->currentText(), kSuper);
    QCOMPARE(f->incomeBookSheet()->SZje->text(), QStringLiteral("0"));
    QCOMPARE(f->incomeBookSheet()->SZDate->date(), incomefixture::kToday);
    // With no row clicked, 删除 and 修改 start disabled.
    QVERIFY(!f->incomeBookSheet()->szdelbtn->isEnabled());
    QVERIFY(!f->incomeBookSheet()->szeditbtn->isEnabled());
    QVERIFY(f->incomeBookSheet()->Panelsz->isHidden());
    // The list runs last written first, so the second row comes before the first.
    QCOMPARE(t.column(QStringLiteral("活动名称")),
             (QStringList{QStringLiteral("经营鼓励资金(经营收入)"), QStringLiteral("房租(经营支出)")}));
    QVERIFY(!t.grid()->columns()->at(0).visible);
    QCOMPARE(t.grid()->footerText(1), QStringLiteral("合计"));
    // The footer sums the listed amounts: -1200 + 500.25 = -699.75.
    QCOMPARE(t.grid()->footerText(4), QStringLiteral("-699.75"));
  }

  // An expense of 100 is stored as -100 and shown as 100 again; a new partner becomes a
  // type 3 partner with the entry's warehouse, even when a customer has that name.
  void addExpenseWithPartner() {
    IncomeTab t;
    t.conn.execute(QStringLiteral("insert into KhGHS (Peocode, Peotype) values ('老王', '1')"));
    t.open();
    // The partner named here exists only as a customer of type 1.
    t.fill(QStringLiteral("房租(经营支出)"), QStringLiteral("100"), QStringLiteral("老王"),
           QStringLiteral("十二月"));
    QCOMPARE(t.click(t.frame->incomeBookSheet()->szADDbtn), QStringList{QStringLiteral("登记成功！")});
    QCOMPARE(t.stored(QStringLiteral(
                 "select 活动名称||'|'||金额||'|'||往来单位||'|'||日期||'|'||经手人||'|'||备注 from zjsz")),
             QStringList{QStringLiteral("房租(经营支出)|-100.0|老王|2024-12-20|超级用户|十二月")});
    // The customer keeps its type 1 row, and a second row of type 3 with the entry's warehouse is
    // added.
    QCOMPARE(t.stored(QStringLiteral("select Peocode||Peotype||ifnull(仓库,'') from KhGHS order by PeoId")),
             (QStringList{QStringLiteral("老王1"), QStringLiteral("老王3总仓库")}));
    // The show ran again: the panel is fresh and the new partner is offered.
    QCOMPARE(t.frame->incomeBookSheet()->SZje->text(), QStringLiteral("0"));
    // The new partner is the only type 3 one, so the refilled box has it at index 0.
    QCOMPARE(t.frame->incomeBookSheet()->comwldw->findText(QStringLiteral("老王")), 0);
    // A click on the new row brings back the typed amount 100, not the stored -100, and enables
    // 修改.
    t.clickRow(0);
    QCOMPARE(t.frame->incomeBookSheet()->SZje->text(), QStringLiteral("100"));
    QCOMPARE(t.frame->incomeBookSheet()->ComHdmc->currentText(), QStringLiteral("房租(经营支出)"));
    QVERIFY(t.frame->incomeBookSheet()->szeditbtn->isEnabled());
  }

  // The checks of 增加, bad input of every kind: a message naming the field, nothing
  // written (the partner neither). Boxes that lost their limit stand for text that got
  // past it.
  void addChecks_data() {
    QTest::addColumn<QString>("activity");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("partner");
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<double>("stored");  // 金额 of the row written
    const QString unit = QStringLiteral("新单位");
    QTest::newRow("no activity") << QStringLiteral(" ") << QStringLiteral("1") << unit << QString()
                                 << QStringList{QStringLiteral("活动名称不能为空！")} << 0.0;
    // Each bad text gets its own row. Exponent notation such as 1e3 is refused, and so are an
    // empty box, a lone point and a doubled point.
    for (const char* bad : {"1..2", "", ".", "abc", "1e3"})
      QTest::newRow(qPrintable(QStringLiteral("amount '%1'").arg(QString::fromUtf8(bad))))
          << QStringLiteral("a") << QString::fromUtf8(bad) << unit << QString()
          << QStringList{QStringLiteral("金额有误,应为数字！")} << 0.0;
    // Full-width digits and a full-width point are read as 12.5, which is negated under the
    // expense label.
    QTest::newRow("full-width amount")
        << QStringLiteral("房租(经营支出)") << QStringLiteral("１２。５") << unit << QString()
        << QStringList{QStringLiteral("登记成功！")} << -12.5;
    // Zero and a typed negative are accepted. -5 under a label without 支出 stays -5.
    QTest::newRow("zero") << QStringLiteral("a") << QStringLiteral("0") << unit << QString()
                          << QStringList{QStringLiteral("登记成功！")} << 0.0;
    QTest::newRow("negative") << QStringLiteral("a") << QStringLiteral("-5") << unit << QString()
                              << QStringList{QStringLiteral("登记成功！")} << -5.0;
    // The hint is not taken for an empty box: its text is stored as an activity.
    QTest::newRow("hint text is an activity")
        << QStringLiteral("新增或选择活动名点右边放大镜") << QStringLiteral("5") << unit << QString()
        << QStringList{QStringLiteral("登记成功！")} << 5.0;
    QTest::newRow("memo over 35") << QStringLiteral("a") << QStringLiteral("5") << unit << QString(36, u'm')
                                  << QStringList{QStringLiteral("备注不能超过35个字符")} << 0.0;
    // A new partner becomes a KhGHS row too, whose name column holds 20.
    QTest::newRow("partner over 20") << QStringLiteral("a") << QStringLiteral("5")
                                     << QString(21, QChar(u'单')) << QString()
                                     << QStringList{QStringLiteral("往来单位不能超过20个字符")} << 0.0;
    QTest::newRow("activity over 30") << QString(31, QChar(u'活')) << QStringLiteral("5") << unit << QString()
                                      << QStringList{QStringLiteral("活动名称不能超过30个字符")} << 0.0;
  }
  void addChecks() {
    QFETCH(QString, activity);
    QFETCH(QString, amount);
    QFETCH(QString, partner);
    QFETCH(QString, memo);
    QFETCH(QStringList, boxes);
    QFETCH(double, stored);
    IncomeTab t;
    t.open();
    IncomeBookSheet* sheet = t.frame->incomeBookSheet();
    // Both boxes start limited to 30 characters. Lifting their maximum to 32767 lets the over-long
    // rows reach the click's checks.
    QCOMPARE(fieldrules::columnLimit(sheet->ComHdmc), 30);
    QCOMPARE(fieldrules::columnLimit(sheet->comwldw), 30);
    sheet->ComHdmc->lineEdit()->setMaxLength(32767);
    sheet->comwldw->lineEdit()->setMaxLength(32767);
    t.fill(activity, amount, partner, memo);
    QCOMPARE(t.click(sheet->szADDbtn), boxes);
    // Each accepted add names the new partner 新单位, so it writes one book row and one KhGHS row.
    // Each refusal writes neither.
    const int rows = boxes.first() == QStringLiteral("登记成功！") ? 1 : 0;
    QCOMPARE(t.conn.scalar(QStringLiteral("select count(*) from zjsz")).toInt(), rows);
    QCOMPARE(t.conn.scalar(QStringLiteral("select count(*) from KhGHS")).toInt(), rows);
    if (rows) QCOMPARE(t.conn.scalar(QStringLiteral("select 金额 from zjsz")).toDouble(), stored);
  }

  // 修改 runs the same checks: the row stays as it was.
  void editChecks() {
    IncomeTab t;
    t.addRow(QStringLiteral("2024-12-01"), QStringLiteral("房租(经营支出)"), -1200);
    t.open();
    t.clickRow(0);
    IncomeBookSheet* sheet = t.frame->incomeBookSheet();
    // The whole table is captured before the clicks, so any change to the clicked row would show.
    const QStringList before = fixture::rows(t.conn, QStringLiteral("select * from zjsz"));
    sheet->szmm->setPlainText(QString(36, u'm'));
    QCOMPARE(t.click(sheet->szeditbtn), QStringList{QStringLiteral("备注不能超过35个字符")});
    // The memo is cleared so the second refusal can only come from the amount.
    sheet->szmm->clear();
    sheet->SZje->setText(QStringLiteral("abc"));
    QCOMPARE(t.click(sheet->szeditbtn), QStringList{QStringLiteral("金额有误,应为数字！")});
    QCOMPARE(fixture::rows(t.conn, QStringLiteral("select * from zjsz")), before);
  }

  // An amount with a fifth decimal or past what the sums hold is refused by name on 增加
  // and 修改, however it came into the box; nothing is written.
  void amountsPastTheirBoundsAreRefused_data() {
    QTest::addColumn<QString>("amount");
    QTest::addColumn<typing::Door>("door");
    QTest::addColumn<QString>("message");
    // Three amounts times three ways of typing give nine data rows.
    const std::pair<const char*, const char*> rows[] = {
        {"0.12345", "金额最多只能有4位小数！"},
        {"0.00001", "金额最多只能有4位小数！"},
        {"99999999999", "金额的数值太大，绝对值应小于10000000000！"}};
    for (const auto& [amount, message] : rows)
      for (const typing::Door door : {typing::Door::Keys, typing::Door::InputMethod, typing::Door::Paste})
        QTest::addRow("%s, %s", amount, typing::doorName(door))
            << QString::fromLatin1(amount) << door << QString::fromUtf8(message);
  }
  void amountsPastTheirBoundsAreRefused() {
    QFETCH(QString, amount);
    QFETCH(typing::Door, door);
    QFETCH(QString, message);
    IncomeTab t;
    t.addRow(QStringLiteral("2024-12-01"), QStringLiteral("房租(经营支出)"), -1200);
    t.open();
    IncomeBookSheet* sheet = t.frame->incomeBookSheet();
    const QStringList before = fixture::rows(t.conn, QStringLiteral("select * from zjsz"));
    // The first pass tries 增加 with a freshly filled panel, the second tries 修改 on the clicked row.
    // Both must leave the table as captured.
    for (const bool edit : {false, true}) {
      if (edit)
        t.clickRow(0);
      else
        t.fill(QStringLiteral("房租(经营支出)"), QString());
      typing::replace(sheet->SZje, door, amount);
      QCOMPARE(t.click(edit ? sheet->szeditbtn : sheet->szADDbtn), QStringList{message});
      QCOMPARE(fixture::rows(t.conn, QStringLiteral("select * from zjsz")), before);
    }
  }

  // A stored partner name longer than a partner's short name (the book's column holds 30)
  // is shown whole, never cut by the box; 修改 says why it cannot be kept as it is.
  void longStoredPartner() {
    IncomeTab t;
    // 25 characters is over the partner limit of 20 but fits the book's column of 30, so the row
    // can exist in the book.
    const QString partner(25, QChar(u'单'));
    t.addRow(QStringLiteral("2024-12-01"), QStringLiteral("房租(经营支出)"), -1200, kSuper, partner);
    t.open();
    t.clickRow(0);
    IncomeBookSheet* sheet = t.frame->incomeBookSheet();
    QCOMPARE(sheet->comwldw->currentText(), partner);
    const QStringList before = fixture::rows(t.conn, QStringLiteral("select * from zjsz"));
    // The unchanged row is refused on 修改, and no partner row is created.
    QCOMPARE(t.click(sheet->szeditbtn), QStringList{QStringLiteral("往来单位不能超过20个字符")});
    QCOMPARE(fixture::rows(t.conn, QStringLiteral("select * from zjsz")), before);
    QCOMPARE(t.conn.scalar(QStringLiteral("select count(*) from KhGHS")).toInt(), 0);
  }

  void editAndDelete() {
    IncomeTab t;
    t.addRow(QStringLiteral("2024-12-01"), QStringLiteral("房租(经营支出)"), -1200);
    t.addRow(QStringLiteral("2024-12-02"), QStringLiteral("税费(经营支出)"), -30);
    t.addRow(QStringLiteral("2024-12-03"), QStringLiteral("银行存款(银行存入)"), 80);
    t.open();
    // Without a clicked row nothing can be deleted.
    QCOMPARE(t.press(t.frame->incomeBookSheet()->SZje, Qt::Key_F3),
             QStringList{QStringLiteral("当前表记录为空。")});
    // The list runs last written first, so row 2 is the oldest, with ID 1.
    t.clickRow(2);
    t.frame->incomeBookSheet()->SZje->setText(QStringLiteral("1300"));
    QCOMPARE(t.click(t.frame->incomeBookSheet()->szeditbtn), QStringList{QStringLiteral("修改成功！")});
    // 1300 typed under an expense label is stored as -1300 in the edited row.
    QCOMPARE(t.conn.scalar(QStringLiteral("select 金额 from zjsz where ID=1")).toDouble(), -1300.0);
    QCOMPARE(t.column(QStringLiteral("金额")).last(), QStringLiteral("-1300"));

    // A plain click on row 0 and a control click on row 1 choose two rows. The No answer leaves
    // all three in place.
    t.clickRow(0);
    t.clickRow(1, Qt::ControlModifier);
    QCOMPARE(t.click(t.frame->incomeBookSheet()->szdelbtn, {QMessageBox::No}),
             QStringList{QStringLiteral("您确定要删除选中的这2条记录吗？！")});
    QCOMPARE(t.conn.scalar(QStringLiteral("select count(*) from zjsz")).toInt(), 3);
    // With Yes, both chosen rows go, leaving the oldest, and the list reloads to one row.
    QCOMPARE(
        t.click(t.frame->incomeBookSheet()->szdelbtn, {QMessageBox::Yes, QMessageBox::Ok}),
        (QStringList{QStringLiteral("您确定要删除选中的这2条记录吗？！"), QStringLiteral("删除记录成功！")}));
    QCOMPARE(t.stored(QStringLiteral("select 活动名称 from zjsz")),
             QStringList{QStringLiteral("房租(经营支出)")});
    QCOMPARE(t.list().recordCount(), 1);

    // After a reload the first row is current but was not chosen: F3 deletes nothing.
    t.addRow(QStringLiteral("2024-12-04"), QStringLiteral("税费(经营支出)"), -5);
    t.press(t.frame->incomeBookSheet()->SZje, Qt::Key_F5);
    // Even with Yes queued, F3 finds no chosen row, and both rows stay.
    QCOMPARE(t.press(t.frame->incomeBookSheet()->SZje, Qt::Key_F3, {QMessageBox::Yes, QMessageBox::Ok}),
             QStringList{QStringLiteral("当前表记录为空。")});
    QCOMPARE(t.conn.scalar(QStringLiteral("select count(*) from zjsz")).toInt(), 2);
  }

  // A row chosen in another list (a partner whose peoid equals a book row's ID) is no
  // choice in the book: 修改 and 删除 change nothing there.
  void choiceInAnotherListDoesNotCount() {
    IncomeTab t;
    t.addRow(QStringLiteral("2024-12-01"), QStringLiteral("房租(经营支出)"), -100);
    // The partner's PeoId is set to 1, the same as the book row's ID.
    t.conn.execute(QStringLiteral("insert into KhGHS (PeoId, Peocode, Peotype) values (1, '甲', '1')"));
    t.start();
    t.click(t.frame->SBKhgl);
    grid::DBGridEh* partners = t.frame->partnerSheet()->DBGridEh5;
    // Clicking the partner grid's first row makes that partner the chosen one in the partner
    // sheet.
    QTest::mouseClick(partners->viewport(), Qt::LeftButton, {},
                      partners->visualRect(partners->model()->index(0, 1)).center());
    QCOMPARE(t.frame->partnerSheet()->selectedPartner().keyText(), QStringLiteral("1"));

    t.open();
    IncomeBookSheet* book = t.frame->incomeBookSheet();
    // The panel is filled with a different amount, so a wrong change would show in 金额.
    t.fill(QStringLiteral("房租(经营支出)"), QStringLiteral("999"));
    // F4 and F3 are refused with the empty-table message, as when no book row was clicked.
    QCOMPARE(t.press(book->SZje, Qt::Key_F4), QStringList{QStringLiteral("当前表记录为空。")});
    QCOMPARE(t.press(book->SZje, Qt::Key_F3, {QMessageBox::Yes, QMessageBox::Ok}),
             QStringList{QStringLiteral("当前表记录为空。")});
    QCOMPARE(t.conn.scalar(QStringLiteral("select 金额 from zjsz where ID=1")).toDouble(), -100.0);
    QCOMPARE(t.conn.scalar(QStringLiteral("select count(*) from zjsz")).toInt(), 1);
  }

  // The warehouse register refills both warehouse boxes of the tab sheet when it closes.
  void warehouseRegisterRefills() {
    IncomeTab t;
    t.open();
    t.click(t.frame->incomeBookSheet()->szfindbtn);
    // The warehouse is inserted after the tab was filled, so only a refill can bring it into the
    // boxes.
    t.conn.execute(QStringLiteral("insert into ckxx (仓库名称) values ('三号库')"));
    // The register is closed at once, without changes.
    whenDialogShows<TFrmCK>([](TFrmCK* window) { window->reject(); });
    t.frame->SBCKGL->click();
    QVERIFY(t.frame->incomeBookSheet()->Com_zjck->findText(QStringLiteral("三号库")) >= 0);
    QVERIFY(t.frame->incomeBookSheet()->Com_zjck1->findText(QStringLiteral("三号库")) >= 0);
    // The refill keeps the box on the warehouse it showed before.
    QCOMPARE(t.frame->incomeBookSheet()->Com_zjck->currentText(), QStringLiteral("总仓库"));
  }

  void noEditRight() {
    IncomeTab t;
    // Noeditright is given on top of SZright, so the tab opens but changes are barred.
    t.addUser(QStringLiteral("u1"), QStringLiteral("张三"),
              {QStringLiteral("SZright"), QStringLiteral("Noeditright")});
    t.addRow(QStringLiteral("2024-12-01"), QStringLiteral("房租(经营支出)"), -1200);
    t.open(QStringLiteral("u1"));
    t.clickRow(0);
    QCOMPARE(t.click(t.frame->incomeBookSheet()->szeditbtn), QStringList{QStringLiteral("您无此权限。")});
    // Each refused button is disabled after its box, and the stored amount stays unchanged.
    QVERIFY(!t.frame->incomeBookSheet()->szeditbtn->isEnabled());
    QCOMPARE(t.click(t.frame->incomeBookSheet()->szdelbtn), QStringList{QStringLiteral("您无此权限。")});
    QVERIFY(!t.frame->incomeBookSheet()->szdelbtn->isEnabled());
    QCOMPARE(t.conn.scalar(QStringLiteral("select 金额 from zjsz")).toDouble(), -1200.0);
  }

  // The list, the search and the panel's 全部记录 show only the user's rows; the handler
  // box of the search panel is locked to the user.
  void ownRecordsOnly() {
    IncomeTab t;
    t.addUser(QStringLiteral("u1"), QStringLiteral("张三"),
              {QStringLiteral("SZright"), QStringLiteral("Nockqtyhright")});
    t.addRow(QStringLiteral("2024-12-01"), QStringLiteral("房租(经营支出)"), -1200, QStringLiteral("张三"));
    t.addRow(QStringLiteral("2024-12-02"), QStringLiteral("税费(经营支出)"), -30, QStringLiteral("李四"));
    t.open(QStringLiteral("u1"));
    // The opening list already holds only the user's row; the other handler's row is left out.
    QCOMPARE(t.column(QStringLiteral("经手人")), QStringList{QStringLiteral("张三")});
    t.click(t.frame->incomeBookSheet()->szfindbtn);
    // The handler box of the search panel is disabled and set to the user, so it cannot widen the
    // search.
    QVERIFY(!t.frame->incomeBookSheet()->Comjsr1->isEnabled());
    QCOMPARE(t.frame->incomeBookSheet()->Comjsr1->currentText(), QStringLiteral("张三"));
    t.frame->incomeBookSheet()->RB_SeltimeTypesz->setItemIndex(4);
    // A search run with another time choice still lists only the user's row.
    t.click(t.frame->incomeBookSheet()->spSkinButton8);
    QCOMPARE(t.column(QStringLiteral("经手人")), QStringList{QStringLiteral("张三")});
    t.click(t.frame->incomeBookSheet()->szfindbtn);
    // 全部记录 from the search panel is held to the user's rows too.
    t.click(t.frame->incomeBookSheet()->spSkinButton14);
    QCOMPARE(t.column(QStringLiteral("经手人")), QStringList{QStringLiteral("张三")});
  }

  // Sums per activity of December, titled 12月金额; a click on a sum row changes nothing
  // in the panel; F5 on the panel lists the whole book again, ESC closes the panel.
  void groupedSearchAndKeys() {
    IncomeTab t;
    t.addRow(QStringLiteral("2024-12-01"), QStringLiteral("房租(经营支出)"), -1200);
    t.addRow(QStringLiteral("2024-12-05"), QStringLiteral("房租(经营支出)"), -100);
    t.addRow(QStringLiteral("2024-12-02"), QStringLiteral("经营鼓励资金(经营收入)"), 500);
    t.addRow(QStringLiteral("2024-11-02"), QStringLiteral("税费(经营支出)"), -7);
    t.open();
    auto* f = t.frame.get();
    // F6 on the panel's amount box opens the search panel without any box.
    QCOMPARE(t.press(f->incomeBookSheet()->SZje, Qt::Key_F6), QStringList{});
    QVERIFY(f->incomeBookSheet()->Panelsz->isVisible());
    f->incomeBookSheet()->RB_SeltimeTypesz->setItemIndex(1);
    QVERIFY(f->incomeBookSheet()->jypansely->isVisible());
    // The month pickers open on the fixture's current month and year.
    QCOMPARE(f->incomeBookSheet()->com_seltimesz->currentText(), QStringLiteral("12"));
    QCOMPARE(f->incomeBookSheet()->jycomyear->currentText(), QStringLiteral("2024"));
    // Item 1 of RBmx asks for sums per activity instead of rows.
    f->incomeBookSheet()->RBmx->setItemIndex(1);
    // F6 again, now from inside the search panel, runs the search and hides the panel.
    QCOMPARE(t.press(f->incomeBookSheet()->com_seltimesz, Qt::Key_F6), QStringList{});
    QVERIFY(f->incomeBookSheet()->Panelsz->isHidden());
    // Month 12 has two activities: 房租 with -1200 and -100, and 经营鼓励资金 with 500. The row of month
    // 11 is left out.
    QCOMPARE(t.list().recordCount(), 2);
    QCOMPARE(t.grid()->columns()->at(1).shownTitle(), QStringLiteral("12月金额"));
    // The footer adds the two sums: -1300 + 500 = -800.
    QCOMPARE(t.grid()->footerText(1), QStringLiteral("-800"));
    // The amount is set so that a click filling the panel would overwrite it. It stays 9, and 修改
    // stays disabled.
    f->incomeBookSheet()->SZje->setText(QStringLiteral("9"));
    t.clickRow(0);
    QCOMPARE(f->incomeBookSheet()->SZje->text(), QStringLiteral("9"));
    QVERIFY(!f->incomeBookSheet()->szeditbtn->isEnabled());

    t.click(f->incomeBookSheet()->szfindbtn);
    // F5 inside the search panel lists the whole book, all four rows, and hides the panel.
    QCOMPARE(t.press(f->incomeBookSheet()->spSkinButton8, Qt::Key_F5), QStringList{});
    QCOMPARE(t.list().recordCount(), 4);
    QVERIFY(f->incomeBookSheet()->Panelsz->isHidden());
    t.click(f->incomeBookSheet()->szfindbtn);
    // Escape in a box of the panel closes the panel.
    t.press(f->incomeBookSheet()->Com_zjck1, Qt::Key_Escape);
    QVERIFY(f->incomeBookSheet()->Panelsz->isHidden());
  }

  void kindChoiceShowsItsBox() {
    IncomeTab t;
    t.open();
    auto* f = t.frame.get();
    t.click(f->incomeBookSheet()->szfindbtn);
    // Choice 3 shows the item box and hides RBmx. Choice 4 swaps in the category box, and choice 0
    // shows RBmx again.
    f->incomeBookSheet()->RBSZZL->setItemIndex(3);
    QVERIFY(f->incomeBookSheet()->Comcxhdmc->isVisible());
    QVERIFY(!f->incomeBookSheet()->RBmx->isVisible());
    f->incomeBookSheet()->RBSZZL->setItemIndex(4);
    QVERIFY(f->incomeBookSheet()->Comhdlb->isVisible());
    QVERIFY(!f->incomeBookSheet()->Comcxhdmc->isVisible());
    f->incomeBookSheet()->RBSZZL->setItemIndex(0);
    QVERIFY(f->incomeBookSheet()->RBmx->isVisible());
    QVERIFY(!f->incomeBookSheet()->Comhdlb->isVisible());
  }

  void print() {
    IncomeTab t;
    t.addRow(QStringLiteral("2024-12-01"), QStringLiteral("房租(经营支出)"), -1200);
    t.open();
    // The shop name written to the settings is expected on the first page.
    t.frame->FIniFile.write(setting::top1, QStringLiteral("好运商店"));
    QStringList pages;
    QString title;
    // The hook takes the place of the preview: it keeps the title and lays out the pages on a
    // prepared printer to read their text.
    print::PrintDBGridEh::setPreviewHook([&](print::PrintDBGridEh& printer) {
      title = printer.Title;
      QPrinter paper;
      print::PrintDBGridEh::preparePrinter(paper);
      pages = printer.pageTexts(paper);
    });
    t.press(t.frame->incomeBookSheet()->SZje, Qt::Key_F8);
    // The hook is removed at once, so later printing in the process is not captured.
    print::PrintDBGridEh::setPreviewHook({});
    QCOMPARE(title, QStringLiteral("经营收支清单"));
    QVERIFY(!pages.isEmpty());
    QVERIFY(pages.first().contains(QStringLiteral("好运商店")));
    QVERIFY(pages.first().contains(QStringLiteral("房租(经营支出)")));
    // The print date is the fixture's today.
    QVERIFY(pages.first().contains(QStringLiteral("打印日期:2024-12-20")));
  }

  // The picker: an item picked with 选中 lands in the activity box as its label;
  // closing the picker without a pick applies the previous pick again.
  void pickItem() {
    IncomeTab t;
    t.open();
    auto* f = t.frame.get();
    whenDialogShows<TFrmHdlx>([](TFrmHdlx* picker) {
      picker->TreeHdlx->setCurrentItem(
          picker->TreeHdlx->findItems(QStringLiteral("银行存入"), Qt::MatchExactly | Qt::MatchRecursive)
              .first());
      // The 银行存入 category holds one item, which the grid lists in row 0.
      QCOMPARE(picker->DBGridEh1->query()->recordCount(), 1);
      const QModelIndex cell = picker->DBGridEh1->model()->index(0, 1);
      QTest::mouseClick(picker->DBGridEh1->viewport(), Qt::LeftButton, {},
                        picker->DBGridEh1->visualRect(cell).center());
      picker->BtnPick->click();
      // 选中 may already have closed the picker, so it is rejected only if still shown.
      if (picker->isVisible()) picker->reject();
    });
    f->incomeBookSheet()->spSkinSpeedButton3->click();
    QCOMPARE(f->incomeBookSheet()->ComHdmc->currentText(), QStringLiteral("银行存款(银行存入)"));
    // The box text is changed so that restoring the earlier pick can be seen.
    f->incomeBookSheet()->ComHdmc->setEditText(QStringLiteral("x"));
    whenDialogShows<TFrmHdlx>([](TFrmHdlx* picker) { picker->reject(); });
    f->incomeBookSheet()->spSkinSpeedButton3->click();
    QCOMPARE(f->incomeBookSheet()->ComHdmc->currentText(), QStringLiteral("银行存款(银行存入)"));
  }

  // The item form: a name used in the same category is refused, in another category taken.
  void itemNames_data() {
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<int>("count");
    QTest::newRow("same category") << QStringLiteral("经营支出") << QStringLiteral("房租") << QString()
                                   << QStringList{QStringLiteral("该活动名称已存在！")} << 1;
    QTest::newRow("other category") << QStringLiteral("日常支出") << QStringLiteral("房租") << QString()
                                    << QStringList{QStringLiteral("活动登记成功！")} << 2;
    QTest::newRow("quote") << QStringLiteral("日常支出") << QStringLiteral("O'Neil") << QString()
                           << QStringList{QStringLiteral("活动登记成功！")} << 1;
    // Refused by name before anything is written (the name box, lifted, stands for text
    // that got past its limit).
    QTest::newRow("name over 20") << QStringLiteral("日常支出") << QString(21, QChar(u'名')) << QString()
                                  << QStringList{QStringLiteral("活动名称不能超过20个字符")} << 0;
    QTest::newRow("memo over 50") << QStringLiteral("日常支出") << QStringLiteral("新项") << QString(51, u'm')
                                  << QStringList{QStringLiteral("备注不能超过50个字符")} << 0;
    QTest::newRow("empty name") << QStringLiteral("日常支出") << QStringLiteral("  ") << QString()
                                << QStringList{QStringLiteral("活动名称不能为空！")} << 0;
  }
  void itemNames() {
    QFETCH(QString, category);
    QFETCH(QString, name);
    QFETCH(QString, memo);
    QFETCH(QStringList, boxes);
    QFETCH(int, count);
    // The holder supplies a database connection for a form built outside the tab.
    NewDatabaseHolder holder;
    TFrmHdmc form(holder.conn);
    form.FActor = gate::superUser();
    form.FEditMode = 0;
    // The name box starts limited to 20 characters. Its limit is lifted so that a 21-character
    // name reaches the save checks.
    QCOMPARE(fieldrules::columnLimit(form.Edhdmc), 20);
    form.Edhdmc->setMaxLength(32767);
    form.Edhdlb->setText(category);
    form.Edhdmc->setText(name);
    form.Memobz->setPlainText(memo);
    // The item table is counted before saving, so a refusal can be shown to write nothing.
    const int before = holder.conn.scalar(QStringLiteral("select count(*) from hdmc")).toInt();
    ModalAnswer answers(QMessageBox::Ok);
    form.BtnSaveClick();
    QCOMPARE(answers.texts(), boxes);
    QCOMPARE(holder.conn.scalar(QStringLiteral("select count(*) from hdmc where 活动名称=?"), {name}).toInt(),
             count);
    // A refused save leaves the item table at its earlier count.
    if (!boxes.first().endsWith(QStringLiteral("成功！")))
      QCOMPARE(holder.conn.scalar(QStringLiteral("select count(*) from hdmc")).toInt(), before);
  }

  // The item list: the tree shows one category, a row click fills the form, 修改 renames
  // the item (the book keeps its old label), 删除 asks and deletes.
  void itemListEditAndDelete() {
    IncomeTab t;
    t.addRow(QStringLiteral("2024-12-01"), QStringLiteral("房租(经营支出)"), -1200);
    TFrmHdmc form(t.conn);
    form.FActor = gate::superUser();
    // The item list is built on the form, and a click on one of its rows fills the form's boxes.
    TFrmHdlx items(t.conn, &form);
    items.show();
    QVERIFY(QTest::qWaitForWindowExposed(&items));
    items.TreeHdlx->setCurrentItem(
        items.TreeHdlx->findItems(QStringLiteral("经营支出"), Qt::MatchExactly | Qt::MatchRecursive).first());
    // The new database holds five items under 经营支出.
    QCOMPARE(form.adoq.recordCount(), 5);
    QVERIFY(!items.BtnEdit->isEnabled());
    // The row of 房租 is looked up because the test does not fix the list order.
    int row = -1;
    for (int p = 0; p < form.adoq.recordCount(); ++p)
      if (form.adoq.text(p, form.adoq.fieldIndex(QStringLiteral("活动名称"))) == QStringLiteral("房租"))
        row = p;
    QVERIFY(row >= 0);
    const QModelIndex cell = items.DBGridEh1->model()->index(row, 1);
    QTest::mouseClick(items.DBGridEh1->viewport(), Qt::LeftButton, {},
                      items.DBGridEh1->visualRect(cell).center());
    QVERIFY(items.BtnEdit->isEnabled());
    QCOMPARE(form.Edhdmc->text(), QStringLiteral("房租"));
    QCOMPARE(form.Edhdlb->text(), QStringLiteral("经营支出"));

    // The edit dialog renames the item and saves, and its box must report success.
    whenDialogShows<TFrmHdmc>([](TFrmHdmc* f) {
      f->Edhdmc->setText(QStringLiteral("店租"));
      ModalAnswer ok(QMessageBox::Ok);
      f->BtnSave->click();
      QCOMPARE(ok.texts(), QStringList{QStringLiteral("活动修改成功！")});
    });
    items.BtnEdit->click();
    QCOMPARE(t.stored(QStringLiteral(
                 "select 活动名称 from hdmc where 活动类型='经营支出' and 活动名称 like '%租'")),
             QStringList{QStringLiteral("店租")});
    // The book row keeps the label it was stored with.
    QCOMPARE(t.stored(QStringLiteral("select 活动名称 from zjsz")),
             QStringList{QStringLiteral("房租(经营支出)")});

    QCOMPARE(t.click(items.BtnDel, {QMessageBox::Yes, QMessageBox::Ok}),
             (QStringList{QStringLiteral("您确定要删除这条记录吗？！"), QStringLiteral("删除记录成功！")}));
    QCOMPARE(t.conn.scalar(QStringLiteral("select count(*) from hdmc where 活动名称='店租'")).toInt(), 0);
    // Deleting the item leaves the book row in place.
    QCOMPARE(t.conn.scalar(QStringLiteral("select count(*) from zjsz")).toInt(), 1);

    // A quick search lists anew: the row clicked before is no choice, 修改 and 删除 refuse.
    QTest::mouseClick(items.DBGridEh1->viewport(), Qt::LeftButton, {},
                      items.DBGridEh1->visualRect(items.DBGridEh1->model()->index(0, 1)).center());
    // The click made a choice, so 删除 is enabled until the quick search lists anew.
    QVERIFY(items.BtnDel->isEnabled());
    items.Edbh->setText(QStringLiteral("工资"));
    QVERIFY(!items.BtnDel->isEnabled() && !items.BtnEdit->isEnabled());
    const int stored = t.conn.scalar(QStringLiteral("select count(*) from hdmc")).toInt();
    // The handlers are called directly because their buttons are disabled. Each must refuse by
    // itself and touch no row.
    for (const auto& act : {&TFrmHdlx::BtnDelClick, &TFrmHdlx::BtnEditClick}) {
      ModalAnswer box(std::vector{QMessageBox::Yes, QMessageBox::Ok});
      (items.*act)();
      QCOMPARE(box.texts(), QStringList{QStringLiteral("当前表记录为空。")});
    }
    QCOMPARE(t.conn.scalar(QStringLiteral("select count(*) from hdmc")).toInt(), stored);
  }

  void partnerButtons() {
    IncomeTab t;
    t.open();
    auto* f = t.frame.get();
    whenDialogShows<TFrmWLDW>([](TFrmWLDW* dialog) {
      QCOMPARE(dialog->windowTitle(), QStringLiteral("新添往来单位"));
      // The dialog is opened for partners of type 3.
      QCOMPARE(dialog->FPartnerType, 3);
      dialog->EdPeoName->setText(QStringLiteral("物业公司"));
      ModalAnswer ok(QMessageBox::Ok);
      dialog->spSkinButton7Click();
    });
    f->incomeBookSheet()->BTADDWLDW->click();
    // The saved partner is chosen in the box and listed in it.
    QCOMPARE(f->incomeBookSheet()->comwldw->currentText(), QStringLiteral("物业公司"));
    QVERIFY(f->incomeBookSheet()->comwldw->findText(QStringLiteral("物业公司")) >= 0);

    // WLDWGL switches to tab sheet 7, with the partner kind set to 往来单位.
    t.click(f->incomeBookSheet()->WLDWGL);
    QCOMPARE(f->pagecontrol_xz->currentWidget(), f->spSkinTabSheet7);
    QCOMPARE(f->partnerSheet()->FPartnerKind, QStringLiteral("往来单位"));
  }

  // Typing in the partner box offers the type 3 partners containing the text.
  void partnerTypeAhead() {
    IncomeTab t;
    // Three partners of type 3 and one of type 1. The type 1 name also contains 房.
    t.conn.execute(
        QStringLiteral("insert into KhGHS (Peocode, Peotype) values ('房东甲', '3'), ('房东乙', '3'), "
                       "('房客', '1'), ('物业', '3')"));
    t.open();
    auto* box = t.frame->incomeBookSheet()->comwldw;
    t.frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(t.frame.get()));
    box->setFocus();
    // The box becomes ready for typing only after it takes focus, so the test waits for the flag.
    QTRY_VERIFY(t.frame->incomeBookSheet()->FIncomePartnerTyping);
    // The event carries only text, as an input method would send it.
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("房"));
    QApplication::sendEvent(box->lineEdit(), &typed);
    QCOMPARE(box->currentText(), QStringLiteral("房"));
    // Only the two type 3 names containing 房 are offered; the type 1 name is not.
    QCOMPARE(box->count(), 2);
    QCOMPARE(box->itemText(1), QStringLiteral("房东乙"));
    QVERIFY(t.frame->incomeBookSheet()->FIncomePartnerFiltered);
    // Dropping the list down shows all three type 3 partners again and leaves the typed text in
    // place.
    emit box->dropDown();
    QCOMPARE(box->count(), 3);
    QCOMPARE(box->currentText(), QStringLiteral("房"));
  }

 private:
  // A fixture that itemNames uses only for its connection.
  struct NewDatabaseHolder : FrameFixture {};
};

QTEST_MAIN(TestIncomeTab)
#include "test_income_tab.moc"
