// The partner register: launchers and rights, the list of a kind with its layout file,
// add and edit with the short-name rule, delete, search, keys, print and the
// new-warehouse button.

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>

#include "accounts/ui/incomebooksheet.h"
#include "core/partners.h"
#include "core/programfolder.h"
#include "partner_register_fixture.h"
#include "platform/grid/gridmodel.h"
#include "platform/print/gridprinter.h"
#include "support/typing.h"
#include "widgets/fieldwidgets.h"

using fixture::kSuper;
using fixture::PartnerEntry;
using fixture::PartnerTab;

namespace {

// The refusal a customer short name gets when it is already used by another customer; the add rows
// and the edit rows compare against this one text, so both paths must word the clash alike.
const QString kClashCustomer = QStringLiteral("该客户简称已被使用,请重新输入另外一个客户简称");

// Every field gets a distinct, non-blank value so that a field written to the wrong column shows
// in the stored-row check. The values run in the same order as the columns read back in
// addWritesEveryFieldAndReloads, from Peocode through PeoMemo; only the short name is left to the
// caller.
PartnerEntry fullEntry(const QString& name) {
  return {name,
          QStringLiteral("王五"),
          QStringLiteral("五金公司"),
          QStringLiteral("0571-1234"),
          QStringLiteral("13800001111"),
          QStringLiteral("a@b.cn"),
          QStringLiteral("0571-9"),
          QStringLiteral("西湖路1号"),
          QStringLiteral("310000"),
          QStringLiteral("女"),
          QStringLiteral("总经理"),
          QStringLiteral("12345"),
          QStringLiteral("www.x.cn"),
          kSuper,
          QStringLiteral("总仓库"),
          QStringLiteral("老客户")};
}

}  // namespace

// Each slot builds its own PartnerTab, so partners, users and triggers made in one test never
// reach another. A slot with a _data twin runs once per row, reading that row's values with QFETCH
// under the column names the twin declared.
class TestPartnerRegister : public QObject {
  Q_OBJECT

 private slots:
  // Cleared once before any slot runs, so no test's outcome depends on whether this variable is
  // set in the environment.
  void initTestCase() { qunsetenv("TALLYWICK_NEWS_URL"); }

  // ---- launchers -------------------------------------------------------------------

  void launchers_data() {
    QTest::addColumn<QString>("launcher");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("layoutFile");
    // Five launchers open the customer list (type 1, khcolumn.ini), four the supplier list (type
    // 2), three the other-party list (type 3): twelve rows, each checking the same captions and
    // list for its kind.
    for (const char* l : {"SBKhgl", "MenuItem5", "N24", "spSkinButton31", "btkhgl"})
      QTest::newRow(l) << QString::fromLatin1(l) << QStringLiteral("客户") << 1
                       << QStringLiteral("khcolumn.ini");
    for (const char* l : {"MenuItem6", "N25", "spSkinButton29", "BTGHSGL"})
      QTest::newRow(l) << QString::fromLatin1(l) << QStringLiteral("供货商") << 2
                       << QStringLiteral("ghscolumn.ini");
    for (const char* l : {"Menuwldw", "N35", "spSkinButton30"})
      QTest::newRow(l) << QString::fromLatin1(l) << QStringLiteral("往来单位") << 3
                       << QStringLiteral("wldwcolumn.ini");
  }
  // Opens one list from another kind's list, then checks the page, the kind and its number, every
  // caption, the list content, the layout file and the starting state of the buttons and search
  // panel.
  void launchers() {
    QFETCH(QString, launcher);
    QFETCH(QString, kind);
    QFETCH(int, type);
    QFETCH(QString, layoutFile);
    PartnerTab tab;
    tab.addPartner(QStringLiteral("甲"), 1);
    tab.addPartner(QStringLiteral("乙"), 2);
    tab.addPartner(QStringLiteral("丙"), 3);
    // One partner of each kind, then a fourth of the tested kind. Newest first, the list shows
    // that fourth one and the earlier one of its kind: for type 2 this is 丁 then 乙, matching the
    // expected list below.
    tab.addPartner(QStringLiteral("丁"), type);
    tab.start();
    // Start from another kind so that every caption has to change.
    tab.launch(type == 1 ? QStringLiteral("Menuwldw") : QStringLiteral("SBKhgl"));
    // An empty answer means the launcher showed no message.
    QVERIFY(tab.open(launcher).isEmpty());
    TFrm_shopmanage& f = *tab.frame;

    // Whatever the kind, every launcher brings up the same tab page; only the captions and the
    // query tell the kinds apart.
    QCOMPARE(f.pagecontrol_xz->currentWidget(), f.spSkinTabSheet7);
    QCOMPARE(f.partnerSheet()->FPartnerKind, kind);
    QCOMPARE(f.partnerSheet()->FPartnerType, type);
    QCOMPARE(f.pagecontrol_xz->tabText(f.pagecontrol_xz->indexOf(f.spSkinTabSheet7)), kind + "清单");
    QCOMPARE(f.partnerSheet()->spSkinGroupBox1->title(), kind + "管理");
    QCOMPARE(f.partnerSheet()->LabPeoName->text(), kind + "名称(必填)");
    QCOMPARE(f.partnerSheet()->LabPeoContPeoname->text(), kind + "姓名");
    QCOMPARE(f.partnerSheet()->LabPeoCompanyname->text(), kind + "公司名");
    // Newest first, this kind only, with the short name under the kind's alias.
    QCOMPARE(f.partnerSheet()->ADOQ.fieldNames().at(1), kind + "简称");
    const QStringList expected = type == 1   ? QStringList{"丁", "甲"}
                                 : type == 2 ? QStringList{"丁", "乙"}
                                             : QStringList{"丁", "丙"};
    QCOMPARE(tab.listedNames(), expected);
    // The layout file is looked for under the newckplcolumn folder of the program folder, one file
    // name per kind.
    QVERIFY(QFileInfo::exists(programFile("newckplcolumn/" + layoutFile)));
    // With no row chosen yet, delete and edit stay disabled and the search panel is hidden.
    QVERIFY(!f.partnerSheet()->SBKHGLDel->isEnabled());
    QVERIFY(!f.partnerSheet()->SBKHGLEdit->isEnabled());
    QVERIFY(f.partnerSheet()->PalKhgl->isHidden());
  }

  // A user holding only rkright is refused every partner launcher, of all three kinds.
  void launchersNeedTheRight() {
    PartnerTab tab;
    tab.addUser(QStringLiteral("u1"), QStringLiteral("甲"), {QStringLiteral("rkright")});
    tab.start(QStringLiteral("u1"));
    QWidget* before = tab.frame->pagecontrol_xz->currentWidget();
    // Each launcher must answer with the refusal and leave the current page and the kind empty, so
    // no list was loaded behind the message.
    for (const char* l : {"SBKhgl", "N25", "Menuwldw", "BTGHSGL"}) {
      QCOMPARE(tab.launch(QString::fromLatin1(l)), QStringList{"对不起，您无此权限"});
      QCOMPARE(tab.frame->pagecontrol_xz->currentWidget(), before);
      QVERIFY(tab.frame->partnerSheet()->FPartnerKind.isEmpty());
    }
    // The sales sheet, which the user's rights do not open, takes no input at all.
    QVERIFY(!tab.w<QAbstractButton>(QStringLiteral("btkhgl"))->isEnabledTo(tab.frame.get()));
    // A disabled launcher does nothing, so no message is returned and the page does not change.
    QCOMPARE(tab.launch(QStringLiteral("btkhgl")), QStringList{});
    QCOMPARE(tab.frame->pagecontrol_xz->currentWidget(), before);
  }

  // The show handler's boxes: warehouses with the default one chosen, the users with the
  // current one, locked for a user who may not change the handler.
  void panelBoxes_data() {
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<bool>("salesmanEnabled");
    QTest::newRow("free") << QStringList{"khglright"} << true;
    QTest::newRow("fixed handler") << QStringList{"khglright", "ggyhright"} << false;
  }
  // The warehouse box lists 总仓库 ahead of the ckxx rows, although 总仓库 is no row of that table, and
  // chooses the row whose 默认仓库 is 1. The user box lists kSuper and then the added user, with the
  // current user chosen.
  void panelBoxes() {
    QFETCH(QStringList, rights);
    QFETCH(bool, salesmanEnabled);
    PartnerTab tab;
    tab.addUser(QStringLiteral("u1"), QStringLiteral("小李"), rights);
    // Two warehouses: 东仓 not default (0), 西仓 default (1); the chosen box text must follow the
    // flag, not the row order.
    tab.conn.execute(QStringLiteral("insert into ckxx (仓库名称, 默认仓库) values ('东仓', 0), ('西仓', 1)"));
    tab.open(QStringLiteral("SBKhgl"), QStringLiteral("u1"));
    TFrm_shopmanage& f = *tab.frame;
    QStringList warehouses, users;
    for (int i = 0; i < f.partnerSheet()->comck->count(); ++i)
      warehouses << f.partnerSheet()->comck->itemText(i);
    for (int i = 0; i < f.partnerSheet()->edPeoywy->count(); ++i)
      users << f.partnerSheet()->edPeoywy->itemText(i);
    QCOMPARE(warehouses, (QStringList{"总仓库", "东仓", "西仓"}));
    QCOMPARE(f.partnerSheet()->comck->currentText(), QStringLiteral("西仓"));
    QCOMPARE(users, (QStringList{kSuper, "小李"}));
    QCOMPARE(f.partnerSheet()->edPeoywy->currentText(), QStringLiteral("小李"));
    // The second row adds ggyhright, and the salesman box is then disabled: a user holding it
    // cannot change the handler.
    QCOMPARE(f.partnerSheet()->edPeoywy->isEnabled(), salesmanEnabled);
    // Sex and job start on their first list entries, 男 and 负责人.
    QCOMPARE(f.partnerSheet()->edpeosex->currentText(), QStringLiteral("男"));
    QCOMPARE(f.partnerSheet()->edpeojob->currentText(), QStringLiteral("负责人"));
  }

  // ---- add -------------------------------------------------------------------------

  void addWritesEveryFieldAndReloads() {
    // Adds through the button with every field filled and checks the whole stored row, the
    // reloaded list and which panel fields are cleared.
    PartnerTab tab;
    tab.addPartner(QStringLiteral("旧客户"), 1);
    tab.openCustomers();
    // Surrounding spaces in the short name and the contact are trimmed on write: the stored row
    // holds 新客户 and 王五.
    PartnerEntry e = fullEntry(QStringLiteral("  新客户 "));
    e.contact = QStringLiteral(" 王五 ");
    tab.fill(e);
    QCOMPARE(tab.click(tab.frame->partnerSheet()->SBKHGLAdd), QStringList{"客户增加成功"});
    // Besides the panel fields the row holds the kind, Peotype 1 for a customer, and PeoDXTX 0.
    QCOMPARE(
        fixture::rows(tab.conn,
                      "select Peocode, PeoContPeoname, PeoCompanyname, PeoTel, Peomobil, PeoEmail, Peofax, "
                      "PeoAddr, Peopostcode, Peosex, Peojob, PeoQQ, Peowww, Peoywy, 仓库, PeoMemo, Peotype, "
                      "PeoDXTX from KhGHS where Peocode='新客户'"),
        QStringList{"新客户|王五|五金公司|0571-1234|13800001111|a@b.cn|0571-9|西湖路1号|310000|女|总经理|"
                    "12345|www.x.cn|超级用户|总仓库|老客户|1|0"});
    // The list is reloaded after the add, newest first, so the new customer heads it.
    QCOMPARE(tab.listedNames(), (QStringList{"新客户", "旧客户"}));
    // Line edits and memos are cleared after a successful add, ready for the next entry.
    QVERIFY(tab.frame->partnerSheet()->EdPeoName->text().isEmpty());
    QVERIFY(tab.frame->partnerSheet()->MemoPeoMemo->toPlainText().isEmpty());
    QCOMPARE(tab.frame->partnerSheet()->edpeosex->currentText(),
             QStringLiteral("女"));  // the boxes keep their text
  }

  // The short name is unique within a kind only, letter case ignored; a quote or a %
  // in it is just a character.
  void addShortNameRule_data() {
    QTest::addColumn<QString>("existing");
    QTest::addColumn<int>("existingType");
    QTest::addColumn<QString>("launcher");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("answer");
    // Uniqueness is per kind: a customer 张三 does not stop a supplier 张三.
    QTest::newRow("same name, other kind") << "张三" << 1 << "MenuItem6"
                                           << "张三"
                                           << "供货商增加成功";
    QTest::newRow("same name, same kind") << "张三" << 1 << "SBKhgl"
                                          << "张三" << kClashCustomer;
    // Letter case is ignored: ABC clashes with the other-party abc, and the message names that
    // kind.
    QTest::newRow("other letter case, same kind") << "abc" << 3 << "Menuwldw"
                                                  << "ABC"
                                                  << "该往来单位简称已被使用,请重新输入另外一个往来单位简称";
    // A quote inside the name is matched as a character, so the exact name is found and refused,
    // while O'Neil's is a new name.
    QTest::newRow("quote") << "O'Neil" << 1 << "SBKhgl"
                           << "O'Neil" << kClashCustomer;
    QTest::newRow("quote, new") << "O'Neil" << 1 << "SBKhgl"
                                << "O'Neil's"
                                << "客户增加成功";
    // With % taken as a wildcard, 5% would match the stored 5%折扣 and be refused; it is added
    // instead.
    QTest::newRow("percent is no wildcard") << "5%折扣" << 1 << "SBKhgl"
                                            << "5%"
                                            << "客户增加成功";
    // Spaces alone count as an empty name, checked before any look-up.
    QTest::newRow("empty") << "甲" << 1 << "SBKhgl"
                           << "   "
                           << "客户名称不能为空！";
  }
  // F2 in the name box acts as the add button. On success exactly the trimmed typed name joins the
  // kind's stored names; on any refusal the names are unchanged.
  void addShortNameRule() {
    QFETCH(QString, existing);
    QFETCH(int, existingType);
    QFETCH(QString, launcher);
    QFETCH(QString, typed);
    QFETCH(QString, answer);
    PartnerTab tab;
    tab.addPartner(existing, existingType);
    tab.open(launcher);
    // The kind is read from the sheet, so each row checks the list its launcher opened.
    const int type = tab.frame->partnerSheet()->FPartnerType;
    const QStringList before = tab.storedNames(type);
    tab.frame->partnerSheet()->EdPeoName->setText(typed);
    QCOMPARE(tab.press(tab.frame->partnerSheet()->EdPeoName, Qt::Key_F2), QStringList{answer});
    const bool added = answer.endsWith(QStringLiteral("增加成功"));
    QCOMPARE(tab.storedNames(type), added ? before + QStringList{typed.trimmed()} : before);
    if (answer.startsWith(QStringLiteral("该")))  // the clash is told by the plain dialog
      QCOMPARE(tab.frame->partnerSheet()->ADOQ.recordCount(), int(before.size()));
  }

  // A write the engine refuses for a reason no check foresees (here a trigger): nothing
  // is stored, the list stays usable and the next add goes through.
  void addFailureLeavesNothingBehind() {
    // A trigger refuses inserts with the contact 老王 only, so changing the contact is enough for
    // the second add to go through.
    PartnerTab tab;
    tab.addPartner(QStringLiteral("甲"), 1);
    tab.openCustomers();
    tab.conn.execute(
        QStringLiteral("create trigger refuse_wang before insert on KhGHS when new.PeoContPeoname = "
                       "'老王' begin select raise(abort, 'refused'); end"));
    tab.frame->partnerSheet()->EdPeoName->setText(QStringLiteral("乙"));
    tab.frame->partnerSheet()->EdPeoContPeoname->setText(QStringLiteral("老王"));
    QCOMPARE(tab.click(tab.frame->partnerSheet()->SBKHGLAdd), QStringList{"数据处理失败！"});
    QCOMPARE(tab.storedNames(1), QStringList{"甲"});
    QCOMPARE(tab.listedNames(), QStringList{"甲"});
    // Browse state shows that the failed insert left no pending record in the list.
    QCOMPARE(tab.list().state(), db::Query::State::Browse);
    QCOMPARE(tab.frame->partnerSheet()->EdPeoName->text(),
             QStringLiteral("乙"));  // the panel keeps what was typed

    // The same panel, now with an allowed contact, adds 乙 without retyping the name.
    tab.frame->partnerSheet()->EdPeoContPeoname->setText(QStringLiteral("王五"));
    QCOMPARE(tab.click(tab.frame->partnerSheet()->SBKHGLAdd), QStringList{"客户增加成功"});
    QCOMPARE(tab.storedNames(1), (QStringList{"甲", "乙"}));
  }

  // Every box bound to a column stops at the column's length.
  void boxesTakeTheirColumnsLength() {
    PartnerTab tab;
    tab.openCustomers();
    PartnerSheet* p = tab.frame->partnerSheet();
    // Each line edit with the length of the column it writes to; the warehouse box is checked
    // through its line edit.
    const std::pair<QLineEdit*, int> limits[] = {{p->EdPeoName, 20},        {p->EdPeoContPeoname, 10},
                                                 {p->EdPeoCompanyname, 40}, {p->EdPeoTel, 30},
                                                 {p->EdPeoEmail, 20},       {p->EdPeoQQ, 20},
                                                 {p->EdPeomobil, 60},       {p->comck->lineEdit(), 20}};
    for (const auto& [edit, limit] : limits) QCOMPARE(fieldrules::columnLimit(edit), limit);
    // The first day's mistake: a phone number typed as the contact stops at ten digits,
    // and the field says why.
    QTest::keyClicks(p->EdPeoContPeoname, QStringLiteral("13900000001"));
    // Eleven digits typed into a box of ten: the eleventh key is dropped, leaving the first ten.
    QCOMPARE(p->EdPeoContPeoname->text(), QStringLiteral("1390000000"));
    // The message is the field's label text plus the limit, here 客户姓名不能超过10个字符 for the customer
    // list.
    QCOMPARE(fieldrules::lastLengthMessage(),
             p->LabPeoContPeoname->text() + QStringLiteral("不能超过10个字符"));
    // A pasted e-mail too long for its column is refused whole, never cut.
    QApplication::clipboard()->setText(QStringLiteral("wang.xiaoming@example.com"));
    // The pasted address has 25 characters against a limit of 20. Pasting it over the selected x
    // would give 25 characters, so the paste is refused and x stays.
    p->EdPeoEmail->setText(QStringLiteral("x"));
    p->EdPeoEmail->selectAll();
    QTest::keySequence(p->EdPeoEmail, QKeySequence::Paste);
    QCOMPARE(p->EdPeoEmail->text(), QStringLiteral("x"));
    QCOMPARE(fieldrules::lastLengthMessage(), QStringLiteral("电子邮箱不能超过20个字符"));
    // What fits is pasted as ever.
    QApplication::clipboard()->setText(QStringLiteral("wang@example.com"));
    p->EdPeoEmail->selectAll();
    QTest::keySequence(p->EdPeoEmail, QKeySequence::Paste);
    QCOMPARE(p->EdPeoEmail->text(), QStringLiteral("wang@example.com"));
  }

  // Tab goes through the panel's fields as they stand, row by row.
  void tabFollowsTheLayout() {
    PartnerTab tab;
    tab.openCustomers();
    PartnerSheet* p = tab.frame->partnerSheet();
    QList<QWidget*> order;
    // Walks the focus chain from the name box and keeps the first six distinct widgets that take
    // Tab focus, are shown on the sheet and hand their focus to no proxy, so each field counts
    // once.
    for (QWidget* w = p->EdPeoName; order.size() < 6; w = w->nextInFocusChain())
      if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isVisibleTo(p) && !order.contains(w))
        order << w;
    // Name, phone, company, mobile, contact, sex: Tab alternates between the panel's two columns
    // instead of running down one.
    QCOMPARE(order, (QList<QWidget*>{p->EdPeoName, p->EdPeoTel, p->EdPeoCompanyname, p->EdPeomobil,
                                     p->EdPeoContPeoname, p->edpeosex}));
  }

  // Bad input on add and on edit is refused before anything is written, with a message
  // naming the field. A box that lost its limit stands for text that got past it.
  void badInputIsRefusedByName_data() {
    QTest::addColumn<QString>("launcher");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QString>("box");  // objectName of the box filled
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("answer");
    // Eleven digits, one more than the contact column's ten.
    const QString eleven = QStringLiteral("13900000001");
    QTest::newRow("contact, add") << "SBKhgl" << false << "EdPeoContPeoname" << eleven
                                  << "客户姓名不能超过10个字符";
    QTest::newRow("contact, edit") << "SBKhgl" << true << "EdPeoContPeoname" << eleven
                                   << "客户姓名不能超过10个字符";
    // Each over-long row is one character past its column: 21 against 20, 41 against 40, 61
    // against 60.
    QTest::newRow("supplier name") << "MenuItem6" << false << "EdPeoName" << QString(21, QChar(u'供'))
                                   << "供货商简称不能超过20个字符";
    QTest::newRow("company of another party")
        << "Menuwldw" << true << "EdPeoCompanyname" << QString(41, QChar(u'司'))
        << "往来单位公司名不能超过40个字符";
    QTest::newRow("address") << "SBKhgl" << false << "MemoPeoAddr" << QString(61, QChar(u'路'))
                             << "通讯地址不能超过60个字符";
    QTest::newRow("memo, edit") << "MenuItem6" << true << "MemoPeoMemo" << QString(61, u'm')
                                << "备注不能超过60个字符";
    // This address has 22 characters against the e-mail column's 20.
    QTest::newRow("e-mail") << "SBKhgl" << false << "EdPeoEmail" << QStringLiteral("abcdefghij@klmnopq.com")
                            << "电子邮箱不能超过20个字符";
    QTest::newRow("job typed") << "SBKhgl" << false << "edpeojob" << QString(61, QChar(u'职'))
                               << "职务不能超过60个字符";
    // Twenty full-width digits are exactly the short name's 20-character limit, so this add
    // succeeds.
    QTest::newRow("full-width name fits")
        << "SBKhgl" << false << "EdPeoName" << QStringLiteral("１２３４５６７８９０１２３４５６７８９０")
        << "客户增加成功";
    // Invisible and format-control characters are refused by name on add and on edit, in the short
    // name and in the contact alike.
    QTest::newRow("name with a zero-width space, add")
        << "SBKhgl" << false << "EdPeoName" << QStringLiteral("甲\u200b")
        << "客户简称不能含有看不见的字符或格式控制字符";
    QTest::newRow("name with a direction control, edit")
        << "MenuItem6" << true << "EdPeoName" << QStringLiteral("\u202e甲")
        << "供货商简称不能含有看不见的字符或格式控制字符";
    QTest::newRow("contact with a soft hyphen")
        << "SBKhgl" << false << "EdPeoContPeoname" << QStringLiteral("张\u00ad三")
        << "客户姓名不能含有看不见的字符或格式控制字符";
    QTest::newRow("empty name") << "SBKhgl" << false << "EdPeoName" << QStringLiteral("  ")
                                << "客户名称不能为空！";
  }
  // Fills one box past its rule and checks that the button refuses with the expected text, writes
  // nothing, leaves the list browsing and keeps the row choice as it was.
  void badInputIsRefusedByName() {
    QFETCH(QString, launcher);
    QFETCH(bool, editing);
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, answer);
    PartnerTab tab;
    // One 甲 of each kind, so the edit rows find a row to click in whichever list they open.
    tab.addPartner(QStringLiteral("甲"), 1);
    tab.addPartner(QStringLiteral("甲"), 2);
    tab.addPartner(QStringLiteral("甲"), 3);
    tab.open(launcher);
    PartnerSheet* p = tab.frame->partnerSheet();
    // Editing chooses 甲 through a click; adding types the valid name 乙 so that only the tested box
    // is wrong.
    if (editing)
      tab.clickRow(QStringLiteral("甲"));
    else
      p->EdPeoName->setText(QStringLiteral("乙"));
    // Snapshot of the whole table, compared after a refusal to show that no column of any row
    // changed.
    const auto before = fixture::rows(tab.conn, "select * from KhGHS order by peoid");
    QWidget* field = p->findChild<QWidget*>(box);
    QVERIFY(field);
    if (auto* edit = qobject_cast<QLineEdit*>(field)) {
      // 32767 is the line edit's default maximum length, so the box's own limit no longer cuts the
      // text and the check on the button has to catch it.
      edit->setMaxLength(32767);
      edit->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(field)) {
      combo->lineEdit()->setMaxLength(32767);
      combo->setEditText(text);
    } else {
      // A plain text edit has no length limit, so the text is set as is.
      qobject_cast<QPlainTextEdit*>(field)->setPlainText(text);
    }
    QCOMPARE(tab.click(editing ? p->SBKHGLEdit : p->SBKHGLAdd), QStringList{answer});
    // Success rows stop here; only refusals check that nothing was written.
    if (answer.endsWith(QStringLiteral("成功"))) return;
    QCOMPARE(fixture::rows(tab.conn, "select * from KhGHS order by peoid"), before);
    QCOMPARE(tab.list().state(), db::Query::State::Browse);
    // After a refused edit the clicked row stays chosen; after a refused add no partner is chosen.
    QCOMPARE(p->selectedPartner().keyText().isEmpty(), !editing);
  }

  // A short name at its 20 characters ending in a character outside the basic plane is
  // stored whole ("?" never takes its place), typed, committed or pasted, added or changed.
  void aNameAtItsLimitEndingOutsideTheBasicPlane_data() {
    QTest::addColumn<typing::Door>("door");
    QTest::addColumn<bool>("editing");
    // Three ways of entering text, each on add and on edit: six rows.
    for (const typing::Door door : {typing::Door::Keys, typing::Door::InputMethod, typing::Door::Paste})
      for (const bool editing : {false, true})
        QTest::addRow("%s, %s", typing::doorName(door), editing ? "修改" : "增加") << door << editing;
  }
  void aNameAtItsLimitEndingOutsideTheBasicPlane() {
    QFETCH(typing::Door, door);
    QFETCH(bool, editing);
    PartnerTab tab;
    tab.addPartner(QStringLiteral("甲"), 1);
    tab.openCustomers();
    PartnerSheet* p = tab.frame->partnerSheet();
    if (editing) tab.clickRow(QStringLiteral("甲"));
    // Nineteen characters of the basic plane plus one outside it: 20 characters but 21 UTF-16
    // units, since the last one takes a surrogate pair. A limit counted in units would cut the
    // pair in half.
    const QString name = QString(19, QChar(0x5BA2)) + QStringLiteral("\U0001F600");
    typing::replace(p->EdPeoName, door, name);
    // The box holds all 21 units, so none of the three ways cut the last character.
    QCOMPARE(p->EdPeoName->text(), name);
    QCOMPARE(tab.click(editing ? p->SBKHGLEdit : p->SBKHGLAdd),
             QStringList{editing ? QStringLiteral("客户修改成功！") : QStringLiteral("客户增加成功")});
    QVERIFY(tab.storedNames(1).contains(name));
  }

  // ---- row click and edit ----------------------------------------------------------

  void rowClickFillsThePanel() {
    PartnerTab tab;
    // Stored with surrounding spaces and with sex, job, salesman and warehouse texts that none of
    // the boxes list.
    tab.conn.execute(QStringLiteral(
        "insert into KhGHS (Peocode, Peotype, PeoContPeoname, Peosex, Peojob, Peoywy, 仓库, PeoAddr) "
        "values (' 甲 ', '1', '王五 ', '不详', '店长', '离职的人', '旧仓', ' 北街 ')"));
    tab.openCustomers();
    // The row is found by its stored text, spaces included.
    tab.clickRow(QStringLiteral(" 甲 "));
    TFrm_shopmanage& f = *tab.frame;
    // The panel shows the texts trimmed.
    QCOMPARE(f.partnerSheet()->EdPeoName->text(), QStringLiteral("甲"));
    QCOMPARE(f.partnerSheet()->EdPeoContPeoname->text(), QStringLiteral("王五"));
    QCOMPARE(f.partnerSheet()->MemoPeoAddr->toPlainText(), QStringLiteral("北街"));
    // Texts outside the boxes' lists are shown as they are.
    QCOMPARE(f.partnerSheet()->edpeosex->currentText(), QStringLiteral("不详"));
    QCOMPARE(f.partnerSheet()->edpeojob->currentText(), QStringLiteral("店长"));
    QCOMPARE(f.partnerSheet()->edPeoywy->currentText(), QStringLiteral("离职的人"));
    QCOMPARE(f.partnerSheet()->comck->currentText(), QStringLiteral("旧仓"));
    QVERIFY(f.partnerSheet()->SBKHGLDel->isEnabled());
    QVERIFY(f.partnerSheet()->SBKHGLEdit->isEnabled());
    // The chosen partner's key is the peoid of the row the list stands on after the click.
    QCOMPARE(f.partnerSheet()->selectedPartner().keyText(), tab.list().field("peoid").asString());
  }

  // Edit of the clicked row: the look-up runs only for a changed name and never finds the
  // row itself.
  void editShortNameRule_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("stored");  // the clicked row's short name afterwards
    // The unchanged name is not looked up, so the row cannot clash with itself.
    QTest::newRow("unchanged") << "abc"
                               << "客户修改成功！"
                               << "abc";
    QTest::newRow("name of a supplier") << "供方"
                                        << "客户修改成功！"
                                        << "供方";
    // Changing only the letter case still matches just the row itself, so the edit passes and the
    // new case is stored.
    QTest::newRow("only the letter case") << "ABC"
                                          << "客户修改成功！"
                                          << "ABC";
    QTest::newRow("name of another customer") << "乙" << kClashCustomer << "abc";
    // xyz clashes with the stored XYZ, letter case ignored; the row keeps abc.
    QTest::newRow("another customer, other case") << "xyz" << kClashCustomer << "abc";
    QTest::newRow("quote") << "a'b"
                           << "客户修改成功！"
                           << "a'b";
    QTest::newRow("empty") << " "
                           << "客户简称不能为空！"
                           << "abc";
  }
  // F4 in the phone box acts as the edit button. The phone is changed together with the name, so a
  // refusal must leave both as they were.
  void editShortNameRule() {
    QFETCH(QString, typed);
    QFETCH(QString, answer);
    QFETCH(QString, stored);
    PartnerTab tab;
    // abc is added first, so newest first it stands third (index 2) after XYZ and 乙, the index
    // checked below.
    const qint64 id = tab.addPartner(QStringLiteral("abc"), 1);
    tab.addPartner(QStringLiteral("乙"), 1);
    tab.addPartner(QStringLiteral("XYZ"), 1);
    tab.addPartner(QStringLiteral("供方"), 2);
    tab.openCustomers();
    tab.clickRow(QStringLiteral("abc"));
    tab.frame->partnerSheet()->EdPeoName->setText(typed);
    tab.frame->partnerSheet()->EdPeoTel->setText(QStringLiteral("555"));
    QCOMPARE(tab.press(tab.frame->partnerSheet()->EdPeoTel, Qt::Key_F4), QStringList{answer});
    const bool changed = answer == QStringLiteral("客户修改成功！");
    // On success the stored row holds the typed name and 555; on a refusal the old name and no
    // phone.
    QCOMPARE(fixture::rows(tab.conn, "select Peocode, coalesce(PeoTel, '') from KhGHS where peoid=?", {id}),
             QStringList{stored + (changed ? "|555" : "|")});
    // The list is not reloaded: the row shows the change in its place, the panel keeps it.
    QCOMPARE(tab.listedNames().at(2), stored);
    QCOMPARE(tab.frame->partnerSheet()->EdPeoName->text(), typed);
    QCOMPARE(tab.list().state(), db::Query::State::Browse);
  }

  // A trigger refuses every update; after the failure the database row, the list and its state are
  // all back to 甲 and browsing.
  void editFailureRestoresTheRow() {
    PartnerTab tab;
    const qint64 id = tab.addPartner(QStringLiteral("甲"), 1);
    tab.openCustomers();
    tab.clickRow(QStringLiteral("甲"));
    tab.conn.execute(QStringLiteral(
        "create trigger refuse_all before update on KhGHS begin select raise(abort, 'refused'); end"));
    tab.frame->partnerSheet()->EdPeoName->setText(QStringLiteral("乙"));
    QCOMPARE(tab.click(tab.frame->partnerSheet()->SBKHGLEdit), QStringList{"数据处理失败！"});
    QCOMPARE(fixture::rows(tab.conn, "select Peocode from KhGHS where peoid=?", {id}), QStringList{"甲"});
    QCOMPARE(tab.listedNames(), QStringList{"甲"});
    QCOMPARE(tab.list().state(), db::Query::State::Browse);
  }

  // F4 and F3 act while their buttons are still disabled, but only on a row the user
  // chose: before any row click nothing is changed or deleted.
  void keysWorkOnDisabledButtons() {
    PartnerTab tab;
    const qint64 older = tab.addPartner(QStringLiteral("旧"), 1);
    const qint64 newest = tab.addPartner(QStringLiteral("新"), 1);
    tab.openCustomers();
    TFrm_shopmanage& f = *tab.frame;
    QVERIFY(!f.partnerSheet()->SBKHGLEdit->isEnabled());
    // With the name empty the empty-name check answers first, before any check of a chosen row.
    QCOMPARE(tab.press(f.partnerSheet()->EdPeoName, Qt::Key_F4), QStringList{"客户简称不能为空！"});
    QCOMPARE(tab.press(f.partnerSheet()->EdPeoName, Qt::Key_F3), QStringList{"当前表记录为空。"});
    f.partnerSheet()->EdPeoName->setText(QStringLiteral("改名"));
    // With a name typed, F4 reaches the row check and finds no chosen row.
    QCOMPARE(tab.press(f.partnerSheet()->EdPeoName, Qt::Key_F4), QStringList{"当前表记录为空。"});
    // Neither row changed, the newest included, though the list stands on it after loading.
    QCOMPARE(fixture::rows(tab.conn, "select Peocode from KhGHS where peoid=?", {newest}), QStringList{"新"});
    QCOMPARE(fixture::rows(tab.conn, "select Peocode from KhGHS where peoid=?", {older}), QStringList{"旧"});
  }

  // A row reached by keyboard after a click: 修改 acts on the clicked row, whose data the
  // panel shows; the row under the cursor is neither compared with the panel nor written.
  void editActsOnTheClickedRowAfterAKeyboardMove() {
    PartnerTab tab;
    // The fourth argument is the phone, giving each row a value that a wrong write would
    // overwrite.
    const qint64 a = tab.addPartner(QStringLiteral("甲"), 1, {}, QStringLiteral("111"));
    const qint64 b = tab.addPartner(QStringLiteral("乙"), 1, {}, QStringLiteral("222"));
    tab.openCustomers();
    PartnerSheet* sheet = tab.frame->partnerSheet();
    tab.clickRow(QStringLiteral("甲"));
    // Newest first, 乙 is above 甲, so Up moves the cursor from 甲 to 乙.
    QTest::keyClick(tab.grid(), Qt::Key_Up);
    QCOMPARE(tab.listedNames().at(tab.list().recNo()), QStringLiteral("乙"));
    sheet->EdPeoTel->setText(QStringLiteral("333"));
    QCOMPARE(tab.click(sheet->SBKHGLEdit), QStringList{"客户修改成功！"});
    const QString sql = QStringLiteral("select Peocode || '|' || PeoTel from KhGHS where peoid=?");
    // Only 甲, the clicked row, gets the new phone; 乙 under the cursor keeps 222.
    QCOMPARE(fixture::rows(tab.conn, sql, {a}), QStringList{"甲|333"});
    QCOMPARE(fixture::rows(tab.conn, sql, {b}), QStringList{"乙|222"});
  }

  // A row clicked on another sheet is no choice in the partner list: 删除 deletes nothing.
  void deleteNeedsARowChosenInThisList() {
    PartnerTab tab;
    tab.addPartner(QStringLiteral("甲"), 1);
    tab.addPartner(QStringLiteral("乙"), 1);
    // One income-book row, so that a row can be chosen on that sheet before the partner list
    // opens.
    tab.conn.execute(QStringLiteral(
        "insert into zjsz (日期, 活动名称, 金额) values ('2024-12-01', '房租(经营支出)', -100)"));
    tab.start();
    tab.click(tab.frame->SBSZ);
    grid::DBGridEh* book = tab.frame->incomeBookSheet()->DBGridEh6;
    // Clicks the centre of the first row's second cell in the income-book grid.
    QTest::mouseClick(book->viewport(), Qt::LeftButton, {},
                      book->visualRect(book->model()->index(0, 1)).center());
    QVERIFY(tab.frame->incomeBookSheet()->selectedEntry().isChosen());
    tab.launch(QStringLiteral("SBKhgl"));
    // Yes and Ok are ready in case a question is asked, but the answer is the empty-record message
    // alone.
    QCOMPARE(tab.press(tab.frame->partnerSheet()->EdPeoName, Qt::Key_F3, {QMessageBox::Yes, QMessageBox::Ok}),
             QStringList{"当前表记录为空。"});
    QCOMPARE(tab.storedNames(1), (QStringList{"甲", "乙"}));
  }

  // A user who may not change records: both the button and the key are refused.
  void editAndDeleteNeedTheRight_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("button");
    QTest::newRow("edit") << int(Qt::Key_F4) << "SBKHGLEdit";
    QTest::newRow("delete") << int(Qt::Key_F3) << "SBKHGLDel";
  }
  // A user with Noeditright finds the button enabled after a row click. The first press is refused
  // and disables the button; the key is refused as well, and the name stays 甲.
  void editAndDeleteNeedTheRight() {
    QFETCH(int, key);
    QFETCH(QString, button);
    PartnerTab tab;
    tab.addUser(QStringLiteral("u1"), QStringLiteral("小李"),
                {QStringLiteral("khglright"), QStringLiteral("Noeditright")});
    // The partner has the user as its salesman, so the row is listed and can be clicked.
    tab.addPartner(QStringLiteral("甲"), 1, QStringLiteral("小李"));
    tab.open(QStringLiteral("SBKhgl"), QStringLiteral("u1"));
    tab.clickRow(QStringLiteral("甲"));
    auto* b = tab.w<QPushButton>(button);
    QVERIFY(b->isEnabled());
    tab.frame->partnerSheet()->EdPeoName->setText(QStringLiteral("乙"));
    QCOMPARE(tab.click(b, {QMessageBox::Yes, QMessageBox::Ok}), QStringList{"您无此权限。"});
    QVERIFY(!b->isEnabled());
    QCOMPARE(tab.press(tab.frame->partnerSheet()->EdPeoName, key, {QMessageBox::Yes, QMessageBox::Ok}),
             QStringList{"您无此权限。"});
    QCOMPARE(tab.storedNames(1), QStringList{"甲"});
  }

  // ---- delete ----------------------------------------------------------------------

  void deleteSeveralRows() {
    PartnerTab tab;
    for (const char* n : {"甲", "乙", "丙", "丁"}) tab.addPartner(QString::fromUtf8(n), 1);
    // A supplier of the same name must survive the delete of the customers.
    tab.addPartner(QStringLiteral("乙"), 2);
    tab.openCustomers();
    tab.clickRow(QStringLiteral("甲"));
    // Control-clicks add rows to the choice: 甲, 丙 and 丁 make three, named in the question.
    tab.clickRow(QStringLiteral("丙"), Qt::ControlModifier);
    tab.clickRow(QStringLiteral("丁"), Qt::ControlModifier);

    // Answering No deletes nothing: all four customers remain.
    QCOMPARE(tab.click(tab.frame->partnerSheet()->SBKHGLDel, {QMessageBox::No}),
             QStringList{"您确定要删除选中的这3条记录吗？！"});
    QCOMPARE(tab.storedNames(1).size(), 4);

    QCOMPARE(tab.click(tab.frame->partnerSheet()->SBKHGLDel, {QMessageBox::Yes, QMessageBox::Ok}),
             (QStringList{"您确定要删除选中的这3条记录吗？！", "删除记录成功！"}));
    QCOMPARE(tab.storedNames(1), QStringList{"乙"});
    QCOMPARE(tab.storedNames(2), QStringList{"乙"});
    QCOMPARE(tab.listedNames(), QStringList{"乙"});
    QVERIFY(tab.frame->partnerSheet()->SBKHGLDel->isEnabled());  // the buttons and the panel keep their state
  }

  void deleteOneRow() {
    PartnerTab tab;
    tab.addPartner(QStringLiteral("甲"), 1);
    tab.addPartner(QStringLiteral("乙"), 1);
    tab.openCustomers();
    tab.clickRow(QStringLiteral("甲"));
    // For a single row the question reads differently, without a count.
    QCOMPARE(tab.press(tab.frame->partnerSheet()->EdPeoName, Qt::Key_F3, {QMessageBox::Yes, QMessageBox::Ok}),
             (QStringList{"您确定要删除这条记录吗？！", "删除记录成功！"}));
    QCOMPARE(tab.storedNames(1), QStringList{"乙"});
  }

  // ---- search and own records ------------------------------------------------------

  void search_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("listed");
    // Newest first, the whole customer kind; the supplier 甲138 is left out.
    QTest::newRow("empty: the whole kind") << "  " << QStringList{"O'Neil", "百分之五", "a_b", "axb", "甲"};
    // 138 matches 甲 through its phone; 甲138 matches too but is a supplier.
    QTest::newRow("phone") << "138" << QStringList{"甲"};
    QTest::newRow("memo") << "VIP" << QStringList{"axb"};
    // 5% finds only the memo 5%折扣, as a literal text.
    QTest::newRow("percent is literal") << "5%" << QStringList{"百分之五"};
    // With _ taken as a wildcard, axb would match too.
    QTest::newRow("underscore is literal") << "a_b" << QStringList{"a_b"};
    QTest::newRow("quote") << "O'N" << QStringList{"O'Neil"};
    QTest::newRow("nothing") << "zzz" << QStringList{};
  }
  // F6 opens the search panel; F6 in the search box runs the search, hides the panel and leaves
  // edit disabled.
  void search() {
    QFETCH(QString, text);
    QFETCH(QStringList, listed);
    PartnerTab tab;
    // The fourth argument is the phone, the fifth the memo, so the phone and memo rows find these
    // partners only through those fields.
    tab.addPartner(QStringLiteral("甲"), 1, {}, QStringLiteral("13812345678"));
    tab.addPartner(QStringLiteral("axb"), 1, {}, {}, QStringLiteral("VIP"));
    tab.addPartner(QStringLiteral("a_b"), 1);
    tab.addPartner(QStringLiteral("百分之五"), 1, {}, {}, QStringLiteral("5%折扣"));
    tab.addPartner(QStringLiteral("O'Neil"), 1);
    tab.addPartner(QStringLiteral("甲138"), 2);
    tab.openCustomers();
    TFrm_shopmanage& f = *tab.frame;
    tab.press(f.partnerSheet()->EdPeoName, Qt::Key_F6);
    QVERIFY(!f.partnerSheet()->PalKhgl->isHidden());
    f.partnerSheet()->EdfindKh->setText(text);
    tab.press(f.partnerSheet()->EdfindKh, Qt::Key_F6);
    QCOMPARE(tab.listedNames(), listed);
    QVERIFY(f.partnerSheet()->PalKhgl->isHidden());
    QVERIFY(!f.partnerSheet()->SBKHGLEdit->isEnabled());
  }

  // A user restricted to own records sees only the partners with their own salesman,
  // in the list and in the search; partners added from an entry have none.
  void ownRecordsOnly() {
    PartnerTab tab;
    tab.addUser(QStringLiteral("u1"), QStringLiteral("小李"),
                {QStringLiteral("khglright"), QStringLiteral("Nockqtyhright")});
    tab.addPartner(QStringLiteral("我的"), 1, QStringLiteral("小李"));
    tab.addPartner(QStringLiteral("别人的"), 1, QStringLiteral("小王"));
    tab.addPartner(QStringLiteral("无主"), 1, QStringLiteral(""));
    // A partner added while entering a record, with no salesman, as the comment above describes.
    partners::AppendPartnerIfNew(tab.conn, QStringLiteral("录单时加的"), partners::PartnerType::Customer, {});
    tab.open(QStringLiteral("SBKhgl"), QStringLiteral("u1"));
    QCOMPARE(tab.listedNames(), QStringList{"我的"});
    TFrm_shopmanage& f = *tab.frame;
    f.partnerSheet()->SBKHGLQuery->click();
    f.partnerSheet()->EdfindKh->clear();
    f.partnerSheet()->SBFindKH->click();
    QCOMPARE(tab.listedNames(), QStringList{"我的"});
    // 的 is in 我的, 别人的 and 录单时加的, but only the user's own partner is listed.
    f.partnerSheet()->EdfindKh->setText(QStringLiteral("的"));
    f.partnerSheet()->SBFindKH->click();
    QCOMPARE(tab.listedNames(), QStringList{"我的"});
  }

  void searchPanel() {
    PartnerTab tab;
    tab.addPartner(QStringLiteral("甲"), 2);
    tab.addPartner(QStringLiteral("乙"), 2);
    tab.openSuppliers();
    // Focus checks below need the window active.
    QVERIFY(QTest::qWaitForWindowActive(tab.frame.get()));
    TFrm_shopmanage& f = *tab.frame;
    tab.press(f.partnerSheet()->EdPeoName, Qt::Key_F6);
    QVERIFY(!f.partnerSheet()->PalKhgl->isHidden());
    // The panel's title and hint name the kind of the open list.
    QCOMPARE(f.partnerSheet()->spSkinGroupBox15->title(), QStringLiteral("供货商查询"));
    QCOMPARE(f.partnerSheet()->Memokhfind->toPlainText(),
             QStringLiteral("您可以输入供货商名称，电话，电子邮件，QQ/"
                            "MSN，供货商姓名，供货商公司名，地址，备注等内容进行查询"));
    // Opening the panel puts focus on the search button.
    QCOMPARE(QApplication::focusWidget(), f.partnerSheet()->SBFindKH);
    tab.press(f.partnerSheet()->EdfindKh, Qt::Key_Escape);
    QVERIFY(f.partnerSheet()->PalKhgl->isHidden());

    f.partnerSheet()->SBKHGLQuery->click();
    f.partnerSheet()->EdfindKh->setText(QStringLiteral("甲"));
    // F6 on the search button also runs the search.
    tab.press(f.partnerSheet()->SBFindKH, Qt::Key_F6);
    QCOMPARE(tab.listedNames(), QStringList{"甲"});
    f.partnerSheet()->SBKHGLQuery->click();
    tab.press(f.partnerSheet()->EdfindKh, Qt::Key_F5);  // the whole kind again
    // F5 lists the whole kind again, newest first, and hides the panel.
    QCOMPARE(tab.listedNames(), (QStringList{"乙", "甲"}));
    QVERIFY(f.partnerSheet()->PalKhgl->isHidden());
  }

  // ---- layout, keys, print, warehouse ----------------------------------------------

  void defaultLayoutHidesTheMemoNotTheType() {
    // Eighteen columns: the first hidden, fifteen with the default widths, the memo hidden and the
    // kind shown last, in words and under a title.
    PartnerTab tab;
    tab.addPartner(QStringLiteral("甲"), 3);
    tab.open(QStringLiteral("N35"));
    const grid::GridColumns* cols = tab.grid()->columns();
    QCOMPARE(cols->count(), 18);
    QVERIFY(!cols->at(0).visible);
    QCOMPARE(cols->at(16).field, QStringLiteral("备注"));
    QVERIFY(!cols->at(16).visible);
    QCOMPARE(cols->at(17).field.toLower(), QStringLiteral("peotype"));
    QVERIFY(cols->at(17).visible);
    QCOMPARE(cols->at(17).shownTitle(), QStringLiteral("类型"));  // not the raw column name
    // The kind in words, on screen and in print; the stored "3" stays for the writes.
    QCOMPARE(tab.grid()->gridModel()->cellText(0, 17), QStringLiteral("往来单位"));
    QCOMPARE(tab.grid()->query()->text(0, tab.grid()->query()->fieldIndex(QStringLiteral("peotype"))),
             QStringLiteral("3"));
    const auto& widths = partnerlist::defaultWidths();
    // Columns 1 to 15 take the default widths in order: column i uses entry i-1.
    for (int i = 1; i <= 15; ++i) QCOMPARE(cols->at(i).width, widths[size_t(i - 1)]);

    // A layout file that exists is loaded as it is, on the next list and on a search.
    tab.grid()->columns()->setWidth(1, 222);
    QVERIFY(tab.grid()->saveLayout(programFile("newckplcolumn/wldwcolumn.ini")));
    // The columns go back to Automatic, so the 222 below can only come from the file.
    tab.frame->clearcolumns();
    QCOMPARE(tab.grid()->columns()->state(), grid::GridColumns::State::Automatic);
    // spSkinButton30 is one of the other-party launchers.
    tab.launch(QStringLiteral("spSkinButton30"));
    QCOMPARE(tab.grid()->columns()->at(1).width, 222);
    QCOMPARE(tab.grid()->columns()->at(17).shownTitle(), QStringLiteral("类型"));
    QCOMPARE(tab.grid()->gridModel()->cellText(0, 17), QStringLiteral("往来单位"));
    tab.frame->partnerSheet()->SBKHGLQuery->click();
    tab.frame->partnerSheet()->SBFindKH->click();
    QCOMPARE(tab.grid()->columns()->at(1).width, 222);
    // The customer list keeps its own file.
    tab.launch(QStringLiteral("SBKhgl"));
    // The customer list reads khcolumn.ini, so the other-party width does not reach it.
    QCOMPARE(tab.grid()->columns()->at(1).width, widths[0]);
  }

  void enterMovesAlongTheChain() {
    PartnerTab tab;
    tab.openCustomers();
    QVERIFY(QTest::qWaitForWindowActive(tab.frame.get()));
    TFrm_shopmanage& f = *tab.frame;
    const QList<QWidget*> chain{
        f.partnerSheet()->EdPeoName,   f.partnerSheet()->EdPeoTel,      f.partnerSheet()->EdPeoCompanyname,
        f.partnerSheet()->MemoPeoAddr, f.partnerSheet()->MemoPeoMemo,   f.partnerSheet()->EdPeoContPeoname,
        f.partnerSheet()->EdPeomobil,  f.partnerSheet()->edpeosex,      f.partnerSheet()->EdPeoEmail,
        f.partnerSheet()->EdPeowww,    f.partnerSheet()->EdPeopostcode, f.partnerSheet()->edpeojob,
        f.partnerSheet()->EdPeoQQ,     f.partnerSheet()->EdPeofax,      f.partnerSheet()->edPeoywy};
    // Maps an editable combo's line edit, which holds the focus, to its combo, so focus compares
    // with the chain's entries.
    const auto holder = [](QWidget* focus) {
      auto* box = focus ? qobject_cast<QComboBox*>(focus->parentWidget()) : nullptr;
      return box && box->lineEdit() == focus ? static_cast<QWidget*>(box) : focus;
    };
    f.partnerSheet()->EdPeoName->setFocus();
    for (int i = 0; i < chain.size(); ++i) {
      QCOMPARE(holder(QApplication::focusWidget()), chain[i]);
      // Fifteen Returns, one per field; the last leaves focus where it is.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    QCOMPARE(holder(QApplication::focusWidget()), f.partnerSheet()->edPeoywy);  // the end of the chain
    QVERIFY(f.partnerSheet()->MemoPeoAddr->toPlainText().isEmpty());            // Enter moved on, no new line
  }

  void print() {
    PartnerTab tab;
    tab.addPartner(QStringLiteral("甲"), 2);
    tab.openSuppliers();
    // A leftover line from another list, which the print must clear.
    tab.frame->PrintDBGridEh1.AfterGridText = {QStringLiteral("another list's line")};
    print::PrintDBGridEh* seen = nullptr;
    print::PrintDBGridEh::setPreviewHook([&](print::PrintDBGridEh& p) { seen = &p; });
    tab.press(tab.frame->partnerSheet()->EdPeoName, Qt::Key_F8);
    print::PrintDBGridEh::setPreviewHook({});
    // The frame's own printout object is handed to the preview, set to the supplier grid.
    QCOMPARE(seen, &tab.frame->PrintDBGridEh1);
    QCOMPARE(seen->DBGridEh, tab.grid());
    // The title is the kind plus 清单; the footer carries the print date and the page count.
    QCOMPARE(seen->Title, QStringLiteral("供货商清单"));
    QVERIFY(seen->PageHeader.LeftText.isEmpty());
    QVERIFY(seen->PageHeader.CenterText.isEmpty());
    QCOMPARE(seen->PageFooter.LeftText, QStringList{" 打印日期:&[Date]"});
    QCOMPARE(seen->PageFooter.RightText, QStringList{"&[Page]/&[Pages]"});
    QVERIFY(seen->AfterGridText.isEmpty());
  }

  void newWarehouse() {
    PartnerTab tab;
    tab.conn.execute(QStringLiteral("insert into ckxx (仓库名称) values ('东仓')"));
    tab.openCustomers();
    TFrm_shopmanage& f = *tab.frame;
    // Chooses 总仓库 so that a cancel can be seen to keep it.
    f.partnerSheet()->comck->setCurrentText(QStringLiteral("总仓库"));

    // A cancel keeps the warehouse chosen.
    fixture::whenDialogShows<TFrmckgl>([](TFrmckgl* d) { d->BtnCancel->click(); });
    // The cancel leaves the box on 总仓库.
    f.partnerSheet()->addkhglck->click();
    QCOMPARE(f.partnerSheet()->comck->currentText(), QStringLiteral("总仓库"));

    fixture::whenDialogShows<TFrmckgl>([](TFrmckgl* d) {
      d->edckmc->setText(QStringLiteral("西仓"));
      d->edfzr->setText(QStringLiteral("老周"));
      // The Ok answer is held while save runs.
      ModalAnswer ok(QMessageBox::Ok);
      d->btnsave->click();
    });
    f.partnerSheet()->addkhglck->click();
    // After the save the box lists and chooses the new warehouse.
    QCOMPARE(f.partnerSheet()->comck->currentText(), QStringLiteral("西仓"));
    QStringList items;
    for (int i = 0; i < f.partnerSheet()->comck->count(); ++i) items << f.partnerSheet()->comck->itemText(i);
    QCOMPARE(items, (QStringList{"总仓库", "东仓", "西仓"}));
    // The new row holds its 负责人 and is not made the default (0); 总仓库 is still no row of ckxx.
    QCOMPARE(fixture::rows(tab.conn, "select 仓库名称, coalesce(负责人, ''), 默认仓库 from ckxx order by ID"),
             (QStringList{"东仓||0", "西仓|老周|0"}));
  }
};

QTEST_MAIN(TestPartnerRegister)
#include "test_partner_register.moc"
