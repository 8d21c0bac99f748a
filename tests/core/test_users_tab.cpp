/*
 * Drives the 员工管理 tab of the main window through its widgets against a fresh database. It covers
 * who may open the tab and how showing it loads the user list, the grid and two switches. It also
 * covers how adding, changing and deleting users check ids, names and passwords before touching
 * userinfo. The UsersTab fixture opens the main window as a given login and reaches widgets by
 * object name. confirm() and ModalAnswer answer the message boxes and collect their texts. Every
 * outcome is checked twice: by the messages shown and by the rows left in userinfo. Rights are
 * compared as UserRights values read back through rightsOfRow.
 */
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "accounts/ui/partnersheet.h"
#include "core/programfolder.h"
#include "core/settings.h"
#include "core/ui/userssheet.h"
#include "platform/grid/dbgrideh.h"
#include "support/modal.h"
#include "support/typing.h"
#include "test_database_fixture.h"
#include "test_mainwindow_fixture.h"
#include "widgets/fieldwidgets.h"

namespace {

// The built-in login; adding or changing a user to this id is refused.
const QString kSuper = QStringLiteral("超级用户");

// A new database with a few users, and the main window on the 员工管理 tab.
class UsersTab : public FrameFixture {
 public:
  // The main window opens as this login. spSkinSpeedButton2 is the toolbar button that must bring
  // up the users tab, spSkinTabSheet4.
  void open(const QString& login = QStringLiteral("超级用户")) {
    start(login);
    frame->spSkinSpeedButton2->click();
    QCOMPARE(frame->pagecontrol_xz->currentWidget(), frame->spSkinTabSheet4);
  }

  // The tab's sheet, whose ADOQ query holds the listed users.
  UsersSheet* sheet() const { return frame->usersSheet(); }

  QPushButton* button(const QString& name) const { return w<QPushButton>(name); }
  QLineEdit* edit(const QString& name) const { return w<QLineEdit>(name); }
  QCheckBox* box(const QString& name) const { return w<QCheckBox>(name); }
  // The thirteen right boxes are Group_UserRight_0 to Group_UserRight_12. Item 1 is the one a new
  // user gets ticked.
  QCheckBox* rightItem(int i) const { return box(QStringLiteral("Group_UserRight_%1").arg(i)); }
  grid::DBGridEh* grid() const { return w<grid::DBGridEh>(QStringLiteral("DBGridEh4")); }
  // The add and change panel. It is visible only between 增加 or 修改 and a finished confirm or
  // cancel.
  bool panelShown() const { return w<QWidget>(QStringLiteral("pan_usermaneage"))->isVisible(); }

  void fill(const QString& id, const QString& pass, const QString& name) {
    edit(QStringLiteral("Edit_userId"))->setText(id);
    edit(QStringLiteral("Edit_userPass"))->setText(pass);
    edit(QStringLiteral("Edit_userName"))->setText(name);
  }

  // Clicks the list row showing this user id.
  void clickUser(const QString& id, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Finds the query row holding this id and clicks that row in the grid, relying on grid rows
    // following query rows.
    db::Query& q = sheet()->ADOQ;
    int row = -1;
    for (int p = 0; p < q.recordCount(); ++p)
      if (q.text(p, q.fieldIndex(QStringLiteral("userId"))) == id) row = p;
    QVERIFY2(row >= 0, qPrintable(id));
    const QModelIndex index = grid()->model()->index(row, 0);
    // Scrolled into view first, so visualRect gives a point inside the viewport.
    grid()->scrollTo(index);
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, modifiers, grid()->visualRect(index).center());
    // The click must move the query's current record onto that row.
    QCOMPARE(q.recNo(), row);
  }

  // Clicks 确认 and returns the texts of the boxes it showed (each answered with OK).
  QStringList confirm() {
    // Set up before the click, so it is in place when the modal boxes open; each box is answered
    // OK and its text kept in order.
    ModalAnswer boxes(QMessageBox::Ok);
    button(QStringLiteral("but_sure"))->click();
    return boxes.texts();
  }

  QStringList storedUsers() {
    // One string per user, fields joined by |, sorted by id so the order does not depend on
    // insertion.
    return fixture::rows(conn,
                         QStringLiteral("select userId, userPass, userName from userinfo order by userId"));
  }
  UserRights storedRights(const QString& id) {
    db::Query q(&conn);
    q.open(QStringLiteral("select * from userinfo where userId=?"), {id});
    // A missing user stops the run instead of being compared against default rights.
    if (q.isEmpty()) qFatal("no user %s", qPrintable(id));
    return rightsOfRow(q);
  }
  // Every column of every row, so the tests can show that a refused action wrote nothing.
  QStringList allRows() {
    return fixture::rows(conn, QStringLiteral("select * from userinfo order by userId"));
  }
};

// Builds default rights with just the listed flags set. For example,
// grants({&UserRights::FCanSell}) gives a user who may only sell.
UserRights grants(std::initializer_list<bool UserRights::*> flags) {
  UserRights rights;
  for (auto flag : flags) rights.*flag = true;
  return rights;
}

}  // namespace

class TestUsersTab : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // Cleared so the window under test does not pick these up from the environment the tests run
    // in.
    qunsetenv("TALLYWICK_NEWS_URL");
    qunsetenv("TALLYWICK_AUTO_ANSWER");
  }

  void openingNeedsTheUsersRight_data() {
    QTest::addColumn<bool>("fromMenu");
    QTest::newRow("toolbar") << false;
    QTest::newRow("menu") << true;
  }
  void openingNeedsTheUsersRight() {
    QFETCH(bool, fromMenu);
    UsersTab tab;
    tab.addUser(QStringLiteral("clerk"), QStringLiteral("王五"), {QStringLiteral("ckright")});
    // A second window logged in as clerk, who holds only ckright; it opens on spSkinTabSheet2.
    TFrm_shopmanage frame(tab.conn, QStringLiteral("clerk"));
    frame.show();
    QCOMPARE(frame.pagecontrol_xz->currentWidget(), frame.spSkinTabSheet2);
    // Answers the refusal box with OK and records its text and caption.
    ModalAnswer box(QMessageBox::Ok);
    if (fromMenu)
      frame.menuItem(QStringLiteral("NYGGL"))->trigger();
    else
      frame.spSkinSpeedButton2->click();
    QCOMPARE(box.texts(), QStringList{QStringLiteral("对不起，您无此权限")});
    QCOMPARE(box.captions(), QStringList{QStringLiteral("提示")});
    // The refusal leaves the current tab unchanged, whichever way the tab was asked for.
    QCOMPARE(frame.pagecontrol_xz->currentWidget(), frame.spSkinTabSheet2);

    // yhright is the right that opens the tab; it is the grid's column 8, titled 用户管理.
    tab.addUser(QStringLiteral("boss"), QStringLiteral("老板"), {QStringLiteral("yhright")});
    TFrm_shopmanage boss(tab.conn, QStringLiteral("boss"));
    boss.menuItem(QStringLiteral("NYGGL"))->trigger();
    QCOMPARE(boss.pagecontrol_xz->currentWidget(), boss.spSkinTabSheet4);
  }

  void showingTheTabLoadsListAndSwitches() {
    UsersTab tab;
    tab.addUser(QStringLiteral("u1"), QStringLiteral("甲"));
    tab.addUser(QStringLiteral("u2"), QStringLiteral("乙"));
    // One cjyhpwd row with fkc 1 and zddkqk stored true; showing the tab must tick CheckFKC and
    // ckdkqk from them.
    tab.conn.execute(QStringLiteral("insert into cjyhpwd (pwd, fkc) values ('', 1)"));
    TIniSettings(programFile(QStringLiteral("filename.ini"))).write(setting::zddkqk, true);
    tab.open();
    // Every sheet's layout columns are emptied when the tab is shown.
    grid::DBGridEh* partners = tab.frame->partnerSheet()->DBGridEh5;
    grid::ColumnSpec column;
    column.field = QStringLiteral("peoid");
    partners->columns()->add(column);
    // A column added to another sheet's grid shows whether showing the tab ran again.
    const auto cleared = [partners] { return partners->columns()->count() == 0; };
    tab.frame->spSkinSpeedButton2->click();
    // The tab is already current, so the click does not show it again and the column stays.
    QVERIFY(!cleared());  // already current: not shown again
    tab.frame->pagecontrol_xz->setCurrentWidget(tab.frame->spSkinTabSheet1);
    tab.frame->spSkinSpeedButton2->click();
    // After another tab has been current, the click shows the tab again, and that empties the
    // column.
    QVERIFY(cleared());

    QCOMPARE(tab.sheet()->ADOQ.recordCount(), 2);
    QVERIFY(!tab.panelShown());
    QVERIFY(tab.box(QStringLiteral("CheckFKC"))->isChecked());
    QVERIFY(tab.box(QStringLiteral("ckdkqk"))->isChecked());

    const grid::GridColumns* columns = tab.grid()->columns();
    // 21 columns, starting with userid titled 登录名; no field holding a password or an excel right
    // is listed.
    QCOMPARE(columns->count(), 21);
    QCOMPARE(columns->at(0).field, QStringLiteral("userid"));
    QCOMPARE(columns->at(0).title, QStringLiteral("登录名"));
    QCOMPARE(columns->at(1).title, QStringLiteral("员工姓名"));
    QCOMPARE(columns->at(8).field, QStringLiteral("yhright"));
    QVERIFY(columns->at(8).title.endsWith(QStringLiteral("用户管理")));
    QVERIFY(columns->at(9).title.endsWith(QStringLiteral("客户/供货商/往来单位管理")));
    for (const grid::ColumnSpec& c : columns->all())
      QVERIFY2(!c.field.contains(QStringLiteral("pass"), Qt::CaseInsensitive) &&
                   !c.field.contains(QStringLiteral("excel"), Qt::CaseInsensitive),
               qPrintable(c.field));
    QVERIFY(tab.grid()->isMultiSelect());
    QVERIFY(!tab.grid()->isFooterVisible());
    QCOMPARE(tab.w<QGroupBox>(QStringLiteral("Group_UserRight"))->title(), QStringLiteral("该员工享有权限"));
  }

  void titleClicksSortTheList() {
    UsersTab tab;
    tab.addUser(QStringLiteral("b"), QStringLiteral("乙"));
    tab.addUser(QStringLiteral("a"), QStringLiteral("甲"));
    tab.open();
    db::Query& q = tab.sheet()->ADOQ;
    // The first title click sorts ascending on userid and a second click on the same column sorts
    // descending; the query reopens in that order.
    emit tab.grid()->titleClicked(0);
    QCOMPARE(q.sortSpec(), QStringLiteral("userid"));
    QCOMPARE(q.text(0, q.fieldIndex(QStringLiteral("userId"))), QStringLiteral("a"));
    emit tab.grid()->titleClicked(0);
    QCOMPARE(q.sortSpec(), QStringLiteral("userid DESC"));
    QCOMPARE(q.text(0, q.fieldIndex(QStringLiteral("userId"))), QStringLiteral("b"));
  }

  void newUserGetsOnlySalesTicked() {
    UsersTab tab;
    tab.open();
    // Every right but item 1 is ticked before 增加, so the reset is visible.
    for (int i = 0; i < 13; ++i) tab.rightItem(i)->setChecked(i != 1);
    for (const char* name : {"ChectEdit", "Checkckqtyh", "Checkggyh", "Checkdb"})
      tab.box(QString::fromLatin1(name))->setChecked(true);
    tab.fill(QStringLiteral("kept"), QString(), QString());
    tab.button(QStringLiteral("Button_add"))->click();
    QVERIFY(tab.panelShown());
    QCOMPARE(tab.button(QStringLiteral("but_sure"))->text(), QStringLiteral("增加"));
    // 增加 leaves only item 1 ticked and clears three restrictions, but keeps Checkdb and the typed
    // id.
    for (int i = 0; i < 13; ++i) QCOMPARE(tab.rightItem(i)->isChecked(), i == 1);
    QVERIFY(!tab.box(QStringLiteral("ChectEdit"))->isChecked());
    QVERIFY(!tab.box(QStringLiteral("Checkckqtyh"))->isChecked());
    QVERIFY(!tab.box(QStringLiteral("Checkggyh"))->isChecked());
    QVERIFY(tab.box(QStringLiteral("Checkdb"))->isChecked());  // the other restrictions keep their state
    QCOMPARE(tab.edit(QStringLiteral("Edit_userId"))->text(), QStringLiteral("kept"));

    // Id, password and name are all stored trimmed.
    tab.fill(QStringLiteral("  xiao "), QStringLiteral(" pw "), QStringLiteral(" 小明 "));
    QCOMPARE(tab.confirm(), QStringList{QStringLiteral("数据处理成功！")});
    QCOMPARE(tab.storedUsers(), QStringList{QStringLiteral("xiao|pw|小明")});
    UserRights expected = grants({&UserRights::FCanSell});
    // Besides the sales right, the stored rights must hold FHideTransferPrice and nothing else.
    expected.FHideTransferPrice = true;
    QVERIFY(tab.storedRights(QStringLiteral("xiao")) == expected);
    QVERIFY(tab.edit(QStringLiteral("Edit_userId"))->text().isEmpty());
    QVERIFY(tab.edit(QStringLiteral("Edit_userName"))->text().isEmpty());
    QVERIFY(!tab.panelShown());
    // A successful add clears the fields, closes the panel and reloads the list, which now has one
    // row.
    QCOMPARE(tab.sheet()->ADOQ.recordCount(), 1);
  }

  void addingIsRefused_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // The reserved id is checked after trimming, so blanks around it do not get it through.
    const QString reserved = QStringLiteral("\"超级用户\"系统已经默认存在,请重新输入用户名");
    QTest::newRow("reserved") << kSuper << "某" << reserved;
    QTest::newRow("reserved with blanks") << " 超级用户  "
                                          << "某" << reserved;
    QTest::newRow("existing") << "zhang"
                              << "某"
                              << "该用户名已经存在,请重新输入用户名";
    QTest::newRow("existing with blanks") << " zhang "
                                          << "某"
                                          << "该用户名已经存在,请重新输入用户名";
    // Blanks alone count as an empty id.
    QTest::newRow("empty id") << "   "
                              << "某"
                              << "用户名不能为空！";
    QTest::newRow("empty name") << "li"
                                << "  "
                                << "用户名称不能为空！";
    // Ids holding invisible or format-control characters get their own message, even when they
    // would otherwise read as 超级用户.
    const QString hidden = QStringLiteral("登录名不能含有看不见的字符或格式控制字符");
    QTest::newRow("reserved with a zero-width space") << QStringLiteral("超级用户\u200b") << "某" << hidden;
    QTest::newRow("reserved with a word joiner") << QStringLiteral("超级\u2060用户") << "某" << hidden;
    // U+202E reverses the text direction; U+0007 is a control character.
    QTest::newRow("direction control") << QStringLiteral("li\u202e") << "某" << hidden;
    QTest::newRow("control character") << QStringLiteral("li\u0007") << "某" << hidden;
    QTest::newRow("name with a zero-width space")
        << "li" << QStringLiteral("张\u200b三") << "员工姓名不能含有看不见的字符或格式控制字符";
    // 21 characters against a 20-character limit.
    QTest::newRow("id too long") << QString(21, u'a') << "某"
                                 << "登录名不能超过20个字符";
    QTest::newRow("name too long") << "li" << QString(21, u'名') << "员工姓名不能超过20个字符";
    // 21 full-width letters are refused the same as 21 plain ones.
    QTest::newRow("full-width id too long") << QString(21, QChar(0xFF41)) << "某"
                                            << "登录名不能超过20个字符";
  }
  void addingIsRefused() {
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(QString, message);
    UsersTab tab;
    tab.addUser(QStringLiteral("zhang"), QStringLiteral("张三"), {QStringLiteral("rkright")});
    tab.open();
    const QStringList before = tab.allRows();
    tab.button(QStringLiteral("Button_add"))->click();
    // The boxes stop at their columns' 20 characters; lifted, they stand for text that got
    // past them, which the check still refuses by name.
    for (const char* box : {"Edit_userId", "Edit_userPass", "Edit_userName"}) {
      // Each box first shows its column's 20-character cap. Lifting the cap lets too-long text in,
      // so the check itself must refuse it.
      QCOMPARE(fieldrules::columnLimit(tab.edit(QString::fromLatin1(box))), 20);
      tab.edit(QString::fromLatin1(box))->setMaxLength(32767);
    }
    tab.fill(id, QStringLiteral("pw"), name);
    QCOMPARE(tab.confirm(), QStringList{message});
    // No refusal writes any row.
    QCOMPARE(tab.allRows(), before);
  }

  // An id that shows as 超级用户 is refused whatever draws nothing in it (a variation
  // selector, the grapheme joiner), typed, committed by an input method or pasted, on adding
  // and on changing.
  void anIdShowingAsTheBuiltInUserIsRefused_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<typing::Door>("door");
    QTest::addColumn<bool>("adding");
    // U+FE0F and U+034F draw nothing, so both ids look like 超级用户. With three ways of typing and
    // two modes, they make twelve rows.
    const std::pair<const char*, QString> ids[] = {{"variation selector", kSuper + QChar(0xFE0F)},
                                                   {"grapheme joiner", QStringLiteral("超级\u034F用户")}};
    for (const auto& [name, id] : ids)
      for (const typing::Door door : {typing::Door::Keys, typing::Door::InputMethod, typing::Door::Paste})
        for (const bool adding : {true, false})
          QTest::addRow("%s, %s, %s", name, typing::doorName(door), adding ? "增加" : "修改")
              << id << door << adding;
  }
  void anIdShowingAsTheBuiltInUserIsRefused() {
    QFETCH(QString, id);
    QFETCH(typing::Door, door);
    QFETCH(bool, adding);
    UsersTab tab;
    tab.addUser(QStringLiteral("zhang"), QStringLiteral("张三"));
    tab.open();
    const QStringList before = tab.allRows();
    if (adding) {
      tab.button(QStringLiteral("Button_add"))->click();
      tab.fill(QString(), QStringLiteral("pw"), QStringLiteral("某"));
    } else {
      tab.clickUser(QStringLiteral("zhang"));
      // In change mode the panel starts from zhang's row.
      tab.button(QStringLiteral("Button_change"))->click();
    }
    typing::replace(tab.edit(QStringLiteral("Edit_userId")), door, id);
    // The box really holds the invisible character, so the refusal comes from the check and not
    // from the box dropping it.
    QCOMPARE(tab.edit(QStringLiteral("Edit_userId"))->text(), id);
    // Here the message is the look-alike one, not the hidden-character one seen above.
    QCOMPARE(tab.confirm(), QStringList{QStringLiteral("登录名不能为超级用户")});
    QCOMPARE(tab.allRows(), before);
  }

  void changeRefusesATooLongPassword() {
    UsersTab tab;
    tab.addUser(QStringLiteral("zhang"), QStringLiteral("张三"), {QStringLiteral("rkright")});
    tab.open();
    const QStringList before = tab.allRows();
    tab.clickUser(QStringLiteral("zhang"));
    tab.button(QStringLiteral("Button_change"))->click();
    // Only the password box is lifted; 21 characters are then refused by name.
    tab.edit(QStringLiteral("Edit_userPass"))->setMaxLength(32767);
    tab.edit(QStringLiteral("Edit_userPass"))->setText(QString(21, u'p'));
    QCOMPARE(tab.confirm(), QStringList{QStringLiteral("员工密码不能超过20个字符")});
    QCOMPARE(tab.allRows(), before);
  }

  void aTwentyCharacterIdAndAQuoteAreStored() {
    UsersTab tab;
    tab.open();
    // 20 characters is the longest id accepted, and quotes in id, password and name are stored as
    // typed.
    for (const QString& id : {QString(20, u'a'), QStringLiteral("o'neil"), QStringLiteral("x' or '1'='1")}) {
      tab.button(QStringLiteral("Button_add"))->click();
      tab.fill(id, QStringLiteral("p'w"), QStringLiteral("奥'尼尔"));
      QCOMPARE(tab.confirm(), QStringList{QStringLiteral("数据处理成功！")});
    }
    QCOMPARE(tab.storedUsers(),
             (QStringList{QString(20, u'a') + QStringLiteral("|p'w|奥'尼尔"),
                          QStringLiteral("o'neil|p'w|奥'尼尔"), QStringLiteral("x' or '1'='1|p'w|奥'尼尔")}));

    // Changed and deleted by its quoted id, touching no other row.
    tab.clickUser(QStringLiteral("o'neil"));
    tab.button(QStringLiteral("Button_change"))->click();
    tab.edit(QStringLiteral("Edit_userName"))->setText(QStringLiteral("改名"));
    QCOMPARE(tab.confirm(), QStringList{QStringLiteral("修改成功")});
    tab.clickUser(QStringLiteral("x' or '1'='1"));
    // Yes to the delete question, OK to the success box.
    ModalAnswer boxes(std::vector{QMessageBox::Yes, QMessageBox::Ok});
    tab.button(QStringLiteral("Button_dele"))->click();
    QCOMPARE(boxes.texts().last(), QStringLiteral("删除成功！"));
    // Only the quoted row went; a query with this id pasted into its text would have matched every
    // row.
    QCOMPARE(tab.storedUsers(), (QStringList{QString(20, u'a') + QStringLiteral("|p'w|奥'尼尔"),
                                             QStringLiteral("o'neil|p'w|改名")}));
  }

  void changingNeedsASelectedRow() {
    UsersTab tab;
    tab.addUser(QStringLiteral("zhang"), QStringLiteral("张三"));
    tab.open();
    ModalAnswer box(QMessageBox::Ok);
    // 修改 with no row clicked shows a prompt and keeps the panel closed.
    tab.button(QStringLiteral("Button_change"))->click();
    QCOMPARE(box.texts(), QStringList{QStringLiteral("请指定您要修改的记录！")});
    QCOMPARE(box.captions(), QStringList{QStringLiteral("提示")});
    QVERIFY(!tab.panelShown());
  }

  void changeCopiesTheRowAndKeepsWhatIsNotChanged() {
    UsersTab tab;
    tab.addUser(QStringLiteral("zhang"), QStringLiteral("张三"),
                {QStringLiteral("rkright"), QStringLiteral("Zxsjright"), QStringLiteral("Noeditright"),
                 QStringLiteral("DCexcelright")});
    tab.addUser(QStringLiteral("li"), QStringLiteral("李四"));
    tab.open();
    const UserRights zhang = tab.storedRights(QStringLiteral("zhang"));
    tab.clickUser(QStringLiteral("zhang"));
    QCOMPARE(tab.sheet()->selectedUserId(), QStringLiteral("zhang"));
    tab.button(QStringLiteral("Button_change"))->click();
    QVERIFY(tab.panelShown());
    QCOMPARE(tab.button(QStringLiteral("but_sure"))->text(), QStringLiteral("修改"));
    QCOMPARE(tab.edit(QStringLiteral("Edit_userId"))->text(), QStringLiteral("zhang"));
    QCOMPARE(tab.edit(QStringLiteral("Edit_userName"))->text(), QStringLiteral("张三"));
    // The panel copies the clicked row: id, name, right items and restriction boxes.
    QVERIFY(tab.rightItem(0)->isChecked() && tab.rightItem(11)->isChecked() &&
            !tab.rightItem(1)->isChecked());
    QVERIFY(tab.box(QStringLiteral("ChectEdit"))->isChecked());
    QVERIFY(tab.box(QStringLiteral("checkDCexcel"))->isChecked());
    QVERIFY(!tab.box(QStringLiteral("checkDRexcel"))->isChecked());

    // To an existing id: refused, nothing written, the full list back.
    const QStringList before = tab.allRows();
    // Once trimmed, this matches the other user, li; after the refusal the list is reloaded in
    // full.
    tab.edit(QStringLiteral("Edit_userId"))->setText(QStringLiteral(" li "));
    QCOMPARE(tab.confirm(), QStringList{QStringLiteral("该用户名已经存在,请重新输入用户名")});
    QCOMPARE(tab.allRows(), before);
    QCOMPARE(tab.sheet()->ADOQ.recordCount(), 2);

    tab.edit(QStringLiteral("Edit_userId"))->setText(QStringLiteral(" "));
    // A blank id is refused on change, as it is on add.
    QCOMPARE(tab.confirm(), QStringList{QStringLiteral("用户名不能为空！")});
    QCOMPARE(tab.allRows(), before);

    // Past the box's limit: refused by name before anything is written; the panel stays.
    tab.edit(QStringLiteral("Edit_userId"))->setMaxLength(32767);
    tab.edit(QStringLiteral("Edit_userId"))->setText(QString(21, u'z'));
    QCOMPARE(tab.confirm(), QStringList{QStringLiteral("登录名不能超过20个字符")});
    QCOMPARE(tab.allRows(), before);
    // Refusals leave the panel open for another try.
    QVERIFY(tab.panelShown());

    // To a new id: the row keeps its password, name and rights.
    tab.clickUser(QStringLiteral("zhang"));
    tab.button(QStringLiteral("Button_change"))->click();
    tab.edit(QStringLiteral("Edit_userId"))->setText(QStringLiteral(" zhang3 "));
    QCOMPARE(tab.confirm(), QStringList{QStringLiteral("修改成功")});
    // The renamed row keeps zhang's empty password, his name and his rights.
    QCOMPARE(tab.storedUsers(), (QStringList{QStringLiteral("li||李四"), QStringLiteral("zhang3||张三")}));
    QVERIFY(tab.storedRights(QStringLiteral("zhang3")) == zhang);
    QVERIFY(tab.edit(QStringLiteral("Edit_userId"))->text().isEmpty());
    QVERIFY(!tab.panelShown());

    // Same id: the name may be emptied, the rights follow the panel.
    tab.clickUser(QStringLiteral("li"));
    tab.button(QStringLiteral("Button_change"))->click();
    // On change a blank name is accepted and stored empty, while the password is stored trimmed.
    tab.edit(QStringLiteral("Edit_userName"))->setText(QStringLiteral("  "));
    tab.edit(QStringLiteral("Edit_userPass"))->setText(QStringLiteral(" new "));
    tab.rightItem(12)->setChecked(true);
    tab.box(QStringLiteral("Checkggrq"))->setChecked(true);
    QCOMPARE(tab.confirm(), QStringList{QStringLiteral("修改成功")});
    QCOMPARE(tab.storedUsers(), (QStringList{QStringLiteral("li|new|"), QStringLiteral("zhang3||张三")}));
    // The rights now follow the panel: item 12 and Checkggrq, and nothing else.
    QVERIFY(tab.storedRights(QStringLiteral("li")) ==
            grants({&UserRights::FCanManageWarehouses, &UserRights::FTodayOnly}));
  }

  // Ids compare without letter case, so li and Li are one user: renaming li to Li only
  // changes how it is written.
  void renameChangingOnlyTheLetterCaseGoesThrough() {
    UsersTab tab;
    tab.addUser(QStringLiteral("li"), QStringLiteral("李四"));
    tab.addUser(QStringLiteral("zhang"), QStringLiteral("张三"));
    tab.open();
    tab.clickUser(QStringLiteral("li"));
    tab.button(QStringLiteral("Button_change"))->click();
    // Only the letter case differs from the row's own id, so it is not a clash.
    tab.edit(QStringLiteral("Edit_userId"))->setText(QStringLiteral("Li"));
    QCOMPARE(tab.confirm(), QStringList{QStringLiteral("修改成功")});
    QCOMPARE(tab.storedUsers(), (QStringList{QStringLiteral("Li||李四"), QStringLiteral("zhang||张三")}));
    // Another user's id in any letter case is still refused.
    tab.clickUser(QStringLiteral("Li"));
    tab.button(QStringLiteral("Button_change"))->click();
    // ZHANG matches zhang when letter case is ignored.
    tab.edit(QStringLiteral("Edit_userId"))->setText(QStringLiteral("ZHANG"));
    QCOMPARE(tab.confirm(), QStringList{QStringLiteral("该用户名已经存在,请重新输入用户名")});
  }

  void reservedIdRefusedWhenChanging() {
    UsersTab tab;
    tab.addUser(QStringLiteral("zhang"), QStringLiteral("张三"));
    tab.open();
    const QStringList before = tab.allRows();
    tab.clickUser(QStringLiteral("zhang"));
    tab.button(QStringLiteral("Button_change"))->click();
    // The id is trimmed first, so the leading blank does not get the reserved id through; the
    // panel stays open.
    tab.edit(QStringLiteral("Edit_userId"))->setText(QStringLiteral(" 超级用户"));
    QCOMPARE(tab.confirm(), QStringList{QStringLiteral("\"超级用户\"系统已经默认存在,请重新输入用户名")});
    QCOMPARE(tab.allRows(), before);
    QVERIFY(tab.panelShown());
  }

  void changePanelFollowsTheClickedRow() {
    UsersTab tab;
    tab.addUser(QStringLiteral("zhang"), QStringLiteral("张三"), {QStringLiteral("rkright")});
    tab.addUser(QStringLiteral("li"), QStringLiteral("李四"), {QStringLiteral("statright")});
    tab.open();
    tab.clickUser(QStringLiteral("zhang"));
    tab.button(QStringLiteral("Button_change"))->click();
    // In 修改 mode, a click reloads the panel from the clicked row.
    tab.clickUser(QStringLiteral("li"));
    QCOMPARE(tab.edit(QStringLiteral("Edit_userId"))->text(), QStringLiteral("li"));
    QCOMPARE(tab.edit(QStringLiteral("Edit_userName"))->text(), QStringLiteral("李四"));
    // li's only right, statright, shows as item 8.
    QVERIFY(!tab.rightItem(0)->isChecked() && tab.rightItem(8)->isChecked());
    QCOMPARE(tab.sheet()->selectedUserId(), QStringLiteral("li"));

    // In 增加 mode, and with the panel closed, a click only selects.
    tab.button(QStringLiteral("Button_add"))->click();
    tab.fill(QStringLiteral("new"), QString(), QStringLiteral("新"));
    tab.clickUser(QStringLiteral("zhang"));
    // In 增加 mode the typed fields stay, though the click still moves the selection.
    QCOMPARE(tab.edit(QStringLiteral("Edit_userId"))->text(), QStringLiteral("new"));
    QCOMPARE(tab.sheet()->selectedUserId(), QStringLiteral("zhang"));
    tab.button(QStringLiteral("but_cancel"))->click();
    QVERIFY(!tab.panelShown());
    tab.clickUser(QStringLiteral("li"));
    // With the panel closed, nothing is loaded into it either.
    QCOMPARE(tab.edit(QStringLiteral("Edit_userId"))->text(), QStringLiteral("new"));
  }

  void deleteRefusals() {
    UsersTab tab;
    tab.open();
    {
      ModalAnswer box(QMessageBox::Ok);
      tab.button(QStringLiteral("Button_dele"))->click();
      // With no users, the delete is refused before anything else is asked.
      QCOMPARE(box.texts(), QStringList{QStringLiteral("当前用户表中记录为空")});
    }
    tab.addUser(QStringLiteral("zhang"), QStringLiteral("张三"));
    tab.frame->pagecontrol_xz->setCurrentWidget(tab.frame->spSkinTabSheet1);
    // Showing the tab again reloads the list and picks up the user added straight to the database.
    tab.frame->spSkinSpeedButton2->click();
    {
      ModalAnswer box(QMessageBox::Ok);
      tab.button(QStringLiteral("Button_dele"))->click();
      QCOMPARE(box.texts(), QStringList{QStringLiteral("请指定您要删除的记录！")});
      QCOMPARE(box.captions(), QStringList{QStringLiteral("提示")});
    }
    tab.clickUser(QStringLiteral("zhang"));
    {
      ModalAnswer box(QMessageBox::No);
      tab.button(QStringLiteral("Button_dele"))->click();
      // Answering No keeps the row; the question names the id and the name in this layout.
      QCOMPARE(box.texts(), QStringList{QStringLiteral("您确定要删除用户zhang ( 张三)吗！")});
    }
    QCOMPARE(tab.storedUsers().size(), 1);
  }

  void deleteThreeSelected() {
    UsersTab tab;
    for (const char* id : {"u1", "u2", "u3", "u4"})
      tab.addUser(QString::fromLatin1(id), QStringLiteral("某"));
    tab.open();
    tab.clickUser(QStringLiteral("u4"));
    tab.clickUser(QStringLiteral("u1"), Qt::ControlModifier);
    tab.clickUser(QStringLiteral("u3"), Qt::ControlModifier);
    // A Ctrl-click on a selected row deselects it, leaving u1, u3 and u2 selected.
    tab.clickUser(QStringLiteral("u4"), Qt::ControlModifier);  // deselects
    tab.clickUser(QStringLiteral("u2"), Qt::ControlModifier);
    QCOMPARE(tab.grid()->selectedBookmarks().size(), size_t(3));
    {
      ModalAnswer box(QMessageBox::No);
      tab.button(QStringLiteral("Button_dele"))->click();
      QCOMPARE(box.texts(), QStringList{QStringLiteral("您确定要删除选中的这3条记录吗？！")});
    }
    QCOMPARE(tab.storedUsers().size(), 4);
    ModalAnswer boxes(std::vector{QMessageBox::Yes, QMessageBox::Ok});
    tab.button(QStringLiteral("Button_dele"))->click();
    // Several selected rows get a question with their count instead of a name; after Yes, only u4
    // is left.
    QCOMPARE(boxes.texts(), (QStringList{QStringLiteral("您确定要删除选中的这3条记录吗？！"),
                                         QStringLiteral("删除成功！")}));
    QCOMPARE(tab.storedUsers(), QStringList{QStringLiteral("u4||某")});
    QCOMPARE(tab.sheet()->ADOQ.recordCount(), 1);
  }

  // Without a selection the row the question names is deleted.
  void deleteWithoutSelectionDeletesTheCurrentRow() {
    UsersTab tab;
    tab.addUser(QStringLiteral("u1"), QStringLiteral("甲"));
    tab.addUser(QStringLiteral("u2"), QStringLiteral("乙"));
    tab.open();
    tab.clickUser(QStringLiteral("u2"));
    // The current row stays u2 while the selection is emptied.
    tab.grid()->clearSelection();
    QVERIFY(tab.grid()->selectedBookmarks().empty());
    ModalAnswer boxes(std::vector{QMessageBox::Yes, QMessageBox::Ok});
    tab.button(QStringLiteral("Button_dele"))->click();
    QCOMPARE(boxes.texts(),
             (QStringList{QStringLiteral("您确定要删除用户u2 ( 乙)吗！"), QStringLiteral("删除成功！")}));
    QCOMPARE(tab.storedUsers(), QStringList{QStringLiteral("u1||甲")});
    // The current id is kept after its row is deleted.
    QCOMPARE(tab.sheet()->selectedUserId(), QStringLiteral("u2"));  // kept by the delete
  }

  void negativeStockSwitchKeepsTheOneRow() {
    UsersTab tab;
    tab.open();
    // No cjyhpwd row exists before the first click.
    QCOMPARE(fixture::count(tab.conn, QStringLiteral("cjyhpwd")), 0);
    QCheckBox* fkc = tab.box(QStringLiteral("CheckFKC"));
    QVERIFY(!fkc->isChecked());
    QTest::mouseClick(fkc, Qt::LeftButton, {}, QPoint(4, fkc->height() / 2));
    QVERIFY(fkc->isChecked());
    QCOMPARE(fixture::rows(tab.conn, QStringLiteral("select fkc from cjyhpwd")), QStringList{"1"});
    QTest::mouseClick(fkc, Qt::LeftButton, {}, QPoint(4, fkc->height() / 2));
    // The same single row flips between 1 and 0.
    QCOMPARE(fixture::rows(tab.conn, QStringLiteral("select fkc from cjyhpwd")), QStringList{"0"});
    fkc->click();
    tab.frame->pagecontrol_xz->setCurrentWidget(tab.frame->spSkinTabSheet1);
    tab.frame->spSkinSpeedButton2->click();
    // Showing the tab again reads the box back from that row.
    QVERIFY(fkc->isChecked());
    QCOMPARE(fixture::rows(tab.conn, QStringLiteral("select fkc from cjyhpwd")), QStringList{"1"});
  }

  void returnOffsetSwitchWritesTheSetting() {
    UsersTab tab;
    tab.open();
    const QString ini = programFile(QStringLiteral("filename.ini"));
    QVERIFY(!QFile::exists(ini));  // showing the tab writes nothing
    QCheckBox* box = tab.box(QStringLiteral("ckdkqk"));
    QVERIFY(!box->isChecked());
    box->click();
    // Each click writes zddkqk at once, under [Sys].
    QVERIFY(TIniSettings(ini).read(setting::zddkqk));
    QVERIFY(fixture::readAll(ini).contains("zddkqk=1"));
    QVERIFY(fixture::readAll(ini).contains("[Sys]"));
    box->click();
    QVERIFY(!TIniSettings(ini).read(setting::zddkqk));
  }

  void rightsTakeEffectAtTheNextStart() {
    UsersTab tab;
    tab.addUser(QStringLiteral("boss"), QStringLiteral("老板"),
                {QStringLiteral("yhright"), QStringLiteral("rkright")});
    tab.open(QStringLiteral("boss"));
    // A snapshot of the running window's rights, taken before its own user is changed.
    const UserRights before = tab.frame->rights();
    tab.clickUser(QStringLiteral("boss"));
    tab.button(QStringLiteral("Button_change"))->click();
    for (int i = 0; i < 13; ++i) tab.rightItem(i)->setChecked(i == 1);
    tab.box(QStringLiteral("ChectEdit"))->setChecked(true);
    QCOMPARE(tab.confirm(), QStringList{QStringLiteral("修改成功")});
    // The running window keeps the rights it started with, including user management.
    QVERIFY(tab.frame->rights() == before);
    QVERIFY(tab.frame->FCanManageUsers);

    TFrm_shopmanage next(tab.conn, QStringLiteral("boss"));
    // A new window reads the changed row: selling only, no purchasing or user management, and
    // ChectEdit seen as FNoEdit.
    QVERIFY(!next.FCanManageUsers && !next.FCanPurchase && next.FCanSell && next.FNoEdit);
  }
};

// QTEST_MAIN makes a full application, which the widgets need.
QTEST_MAIN(TestUsersTab)
#include "test_users_tab.moc"
