// The partner dialog: what a show prepares, its refusals (per-type duplicates, empty name,
// a failed write), the row it writes, Enter saving from a memo, and the warehouse it adds
// through the warehouse dialog.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/database.h"
#include "core/dataconn.h"
#include "core/ui/frmckgl.h"
#include "core/ui/frmwldw.h"
#include "platform/db/query.h"
#include "support/modal.h"
#include "support/newdatabase.h"
#include "support/typing.h"
#include "widgets/fieldwidgets.h"

namespace {

// Fresh database seeded with two users for the salesman list and one partner, 老王 of type '1', for
// the duplicate-name cases.
class Database : public NewDatabase {
 public:
  Database() {
    conn().execute(
        QStringLiteral("INSERT INTO userinfo (userId, userName) VALUES ('li', '李四'), ('wang', '王五')"));
    conn().execute(QStringLiteral("INSERT INTO KhGHS (Peocode, Peotype) VALUES ('老王', '1')"));
  }
};

// Sets the fields a caller fills in before showing, then shows; the show itself does the preparing
// that the tests check.
void prepare(TFrmWLDW& dialog, int type, const QString& kind, const QString& user) {
  dialog.FPartnerType = type;
  dialog.FPartnerKind = kind;
  dialog.FUserName = user;
  dialog.setWindowTitle(QStringLiteral("新添") + kind);
  dialog.show();
}

QStringList items(QComboBox* box) {
  QStringList out;
  for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
  return out;
}

QString partnerRow(db::Connection& conn, const QString& name, const QString& type) {
  db::Query q(&conn);
  q.open(QStringLiteral(
             "SELECT Peocode, Peotype, 仓库, PeoContPeoname, PeoCompanyname, PeoTel, Peomobil, PeoAddr, "
             "PeoMemo, Peosex, Peojob, Peoywy, PeoQQ FROM KhGHS WHERE Peocode = ? AND Peotype = ?"),
         {name, type});
  if (q.isEmpty()) return QStringLiteral("<none>");
  q.first();
  QStringList cells;
  for (int i = 0; i < q.fieldCount(); ++i) cells << q.field(i).asString();
  return cells.join(u'|');
}

int partnerCount(db::Connection& conn) {
  return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM KhGHS")).toInt();
}

}  // namespace

class TestFrmWLDW : public QObject {
  Q_OBJECT
 private slots:
  void showPreparesTheForm();
  void salesmanFixedForOtherUsers();
  void refusals_data();
  void refusals();
  void savesTheRow();
  void boxesTakeTheirColumnsLength();
  void fitsASmallScreen();
  void enterInAMemoSaves();
  void addWarehouse();
  void addWarehouseCancelled();
  void addWarehouseWriteFails();
  void lengthMessagesNameTheField_data();
  void lengthMessagesNameTheField();
  void aNameEndingOutsideTheBasicPlaneIsKeptWhole_data();
  void aNameEndingOutsideTheBasicPlaneIsKeptWhole();
  void aQuickAddOffersNoDefaultTick();
};

void TestFrmWLDW::showPreparesTheForm() {
  Database data;
  // 西仓 has no default mark, so the warehouse list is "总仓库" followed by the ckxx rows, and 总仓库 is
  // selected.
  data.conn().execute(QStringLiteral("INSERT INTO ckxx (仓库名称) VALUES ('西仓')"));
  TFrmWLDW dialog(data.conn());
  dialog.EdPeoName->setText(QStringLiteral("上次"));
  dialog.MemoPeoMemo->setPlainText(QStringLiteral("上次"));
  // Text left in the edits from an earlier use must be cleared by the show.
  prepare(dialog, 2, QStringLiteral("供货商"), QStringLiteral("超级用户"));
  QVERIFY(dialog.EdPeoName->text().isEmpty());
  QVERIFY(dialog.MemoPeoMemo->toPlainText().isEmpty());
  QCOMPARE(dialog.edpeosex->currentText(), QString());
  QCOMPARE(dialog.LabPeoName->text(), QStringLiteral("供货商简称（必填）"));
  QCOMPARE(dialog.LabContPeoname->text(), QStringLiteral("供货商姓名"));
  QCOMPARE(dialog.LabCompanyname->text(), QStringLiteral("供货商公司名"));
  QCOMPARE(items(dialog.Com_xck), (QStringList{"总仓库", "西仓"}));
  QCOMPARE(dialog.Com_xck->currentText(), QStringLiteral("总仓库"));  // no default warehouse
  // The salesman list is 超级用户 followed by the userinfo names; for the super user it stays enabled.
  QCOMPARE(items(dialog.edPeoywy), (QStringList{"超级用户", "李四", "王五"}));
  QCOMPARE(dialog.edPeoywy->currentText(), QStringLiteral("超级用户"));
  QVERIFY(dialog.edPeoywy->isEnabled());

  // Hidden so that prepare() triggers a new show, which must pick up 东仓 because its 默认仓库 is 1.
  dialog.hide();
  data.conn().execute(QStringLiteral("INSERT INTO ckxx (仓库名称, 默认仓库) VALUES ('东仓', 1)"));
  prepare(dialog, 1, QStringLiteral("客户"), QStringLiteral("超级用户"));
  QCOMPARE(dialog.Com_xck->currentText(), QStringLiteral("东仓"));
  QCOMPARE(dialog.LabPeoName->text(), QStringLiteral("客户简称（必填）"));
}

void TestFrmWLDW::salesmanFixedForOtherUsers() {
  Database data;
  TFrmWLDW dialog(data.conn());
  // For any other user the salesman is fixed to that user's name and the box is disabled.
  prepare(dialog, 1, QStringLiteral("客户"), QStringLiteral("王五"));
  QCOMPARE(dialog.edPeoywy->currentText(), QStringLiteral("王五"));
  QVERIFY(!dialog.edPeoywy->isEnabled());
}

void TestFrmWLDW::refusals_data() {
  QTest::addColumn<int>("type");
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("address");
  QTest::addColumn<QString>("memo");
  // Two blanks trim to an empty name, which is refused with the kind's own wording.
  QTest::newRow("empty name") << 2 << "供货商"
                              << "  "
                              << "供货商名称不能为空！"
                              << "提示" << QString() << QString();
  // " 老王 " trims to the seeded customer name with the same type 1, so it is a duplicate; this
  // refusal is captioned with the application name set in refusals().
  QTest::newRow("customer of that name exists") << 1 << "客户"
                                                << " 老王 "
                                                << "该客户简称已被使用,请重新输入另外一个客户简称"
                                                << "Tallywick" << QString() << QString();
  // The name box stops at 20 characters; a name that gets past it is still refused by name.
  QTest::newRow("name over 20 characters")
      << 3 << "往来单位" << QString(21, QChar(u'名')) << "往来单位简称不能超过20个字符"
      << "提示" << QString() << QString();
  QTest::newRow("zero-width joiner in the name")
      << 1 << "客户" << QStringLiteral("老王\u200d") << "客户简称不能含有看不见的字符或格式控制字符"
      << "提示" << QString() << QString();
  QTest::newRow("byte-order mark in the name")
      << 2 << "供货商" << QStringLiteral("\ufeff新商") << "供货商简称不能含有看不见的字符或格式控制字符"
      << "提示" << QString() << QString();
  QTest::newRow("address over 60 characters") << 2 << "供货商"
                                              << "新商"
                                              << "通讯地址不能超过60个字符"
                                              << "提示" << QString(61, QChar(u'路')) << QString();
  // 30 + 1 + 30 gives 61 characters with the line break counted, one over the 60 allowed.
  QTest::newRow("memo over 60 characters")
      << 1 << "客户"
      << "新客"
      << "备注不能超过60个字符"
      << "提示" << QString() << QString(30, u'a') + u'\n' + QString(30, u'b');
}

void TestFrmWLDW::refusals() {
  QFETCH(int, type);
  QFETCH(QString, kind);
  QFETCH(QString, name);
  QFETCH(QString, message);
  QFETCH(QString, caption);
  // Set before the dialog is built so the duplicate-name caption can be compared with "Tallywick".
  QApplication::setApplicationName(QStringLiteral("Tallywick"));
  Database data;
  TFrmWLDW dialog(data.conn());
  QFETCH(QString, address);
  QFETCH(QString, memo);
  prepare(dialog, type, kind, QStringLiteral("李四"));
  // Lifting the limit lets a 21-character name reach the save check instead of being cut off at
  // the box.
  dialog.EdPeoName->setMaxLength(32767);  // as a box that does not know its column
  dialog.EdPeoName->setText(name);
  dialog.MemoPeoAddr->setPlainText(address);
  dialog.MemoPeoMemo->setPlainText(memo);
  // `box` collects the texts and captions of the message boxes shown while it exists.
  ModalAnswer box;
  dialog.spSkinButton7->click();
  QCOMPARE(box.texts(), QStringList{message});
  QCOMPARE(box.captions(), QStringList{caption});
  // A refusal leaves the dialog open and not accepted, and KhGHS still holds only the seeded row.
  QVERIFY(dialog.isVisible());
  QVERIFY(dialog.result() != 1);
  QCOMPARE(partnerCount(data.conn()), 1);
}

void TestFrmWLDW::savesTheRow() {
  Database data;
  TFrmWLDW dialog(data.conn());
  // A supplier may take the short name of an existing customer.
  prepare(dialog, 2, QStringLiteral("供货商"), QStringLiteral("李四"));
  // Surrounding blanks and the trailing newline are stripped before the write (" 老王 " becomes 老王,
  // " 北街1号\n" becomes 北街1号), while the quote in the company name is kept.
  dialog.EdPeoName->setText(QStringLiteral(" 老王 "));
  dialog.EdPeoContPeoname->setText(QStringLiteral(" 王 "));
  dialog.EdPeoCompanyname->setText(QStringLiteral("王记'商行"));
  dialog.EdPeoTel->setText(QStringLiteral("123 "));
  dialog.EdPeomobil->setText(QStringLiteral("139"));
  dialog.MemoPeoAddr->setPlainText(QStringLiteral(" 北街1号\n"));
  dialog.MemoPeoMemo->setPlainText(QStringLiteral("备注"));
  dialog.edpeosex->setCurrentText(QStringLiteral("男"));
  dialog.edpeojob->setEditText(QStringLiteral("店长"));
  dialog.EdPeoQQ->setText(QStringLiteral("888"));
  {
    ModalAnswer box;
    dialog.spSkinButton7->click();
    QCOMPARE(box.count(), 0);
  }
  QCOMPARE(dialog.result(), 1);
  QCOMPARE(partnerRow(data.conn(), QStringLiteral("老王"), QStringLiteral("2")),
           QStringLiteral("老王|2|总仓库|王|王记'商行|123|139|北街1号|备注|男|店长|李四|888"));
  QCOMPARE(dialog.EdPeoName->text().trimmed(), QStringLiteral("老王"));

  // A second supplier of that name is refused.
  prepare(dialog, 2, QStringLiteral("供货商"), QStringLiteral("李四"));
  dialog.EdPeoName->setText(QStringLiteral("老王"));
  ModalAnswer box;
  dialog.spSkinButton7->click();
  QCOMPARE(box.text(), QStringLiteral("该供货商简称已被使用,请重新输入另外一个供货商简称"));
  // Two rows: the seeded customer and the supplier saved above; the second supplier was not
  // written.
  QCOMPARE(partnerCount(data.conn()), 2);
}

void TestFrmWLDW::boxesTakeTheirColumnsLength() {
  Database data;
  TFrmWLDW dialog(data.conn());
  prepare(dialog, 1, QStringLiteral("客户"), QStringLiteral("李四"));
  // Each limit follows the length of the matching column.
  QCOMPARE(fieldrules::columnLimit(dialog.EdPeoName), 20);
  QCOMPARE(fieldrules::columnLimit(dialog.EdPeoContPeoname), 10);
  QCOMPARE(fieldrules::columnLimit(dialog.EdPeoCompanyname), 40);
  QCOMPARE(fieldrules::columnLimit(dialog.EdPeoTel), 30);
  QCOMPARE(fieldrules::columnLimit(dialog.Com_xck->lineEdit()), 20);
  // An eleven-character contact typed or pasted stops at ten.
  dialog.EdPeoContPeoname->clear();
  // Eleven characters typed one by one stop at the contact column's limit of ten.
  QTest::keyClicks(dialog.EdPeoContPeoname, QStringLiteral("13900000001"));
  QCOMPARE(dialog.EdPeoContPeoname->text(), QStringLiteral("1390000000"));
}

// It fits a 1366x768 screen with a panel, title bar included.
void TestFrmWLDW::fitsASmallScreen() {
  Database data;
  TFrmWLDW dialog(data.conn());
  prepare(dialog, 2, QStringLiteral("供货商"), QStringLiteral("李四"));
  // 680 pixels leaves room for a title bar and a panel on a 768-pixel-high screen.
  QVERIFY2(dialog.sizeHint().height() <= 680, qPrintable(QString::number(dialog.sizeHint().height())));
  // The frame names its buttons (close only), so no window manager adds minimise/maximise.
  QVERIFY(dialog.windowFlags().testFlag(Qt::CustomizeWindowHint));
  QVERIFY(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  QVERIFY(!(dialog.windowFlags() & Qt::WindowMinMaxButtonsHint));
}

void TestFrmWLDW::enterInAMemoSaves() {
  Database data;
  TFrmWLDW dialog(data.conn());
  prepare(dialog, 3, QStringLiteral("往来单位"), QStringLiteral("超级用户"));
  dialog.EdPeoName->setText(QStringLiteral("物业"));
  dialog.MemoPeoMemo->setPlainText(QStringLiteral("一行"));
  // Return in the memo saves the form instead of adding a line, so the memo stays "一行".
  QTest::keyClick(dialog.MemoPeoMemo, Qt::Key_Return);
  QCOMPARE(dialog.result(), 1);
  QCOMPARE(partnerRow(data.conn(), QStringLiteral("物业"), QStringLiteral("3")).section(u'|', 8, 8),
           QStringLiteral("一行"));
}

void TestFrmWLDW::addWarehouse() {
  Database data;
  data.conn().execute(QStringLiteral("INSERT INTO ckxx (仓库名称) VALUES ('西仓')"));
  TFrmWLDW dialog(data.conn());
  prepare(dialog, 1, QStringLiteral("客户"), QStringLiteral("超级用户"));
  ModalAnswer box;
  // whenDialogShows fills and saves the warehouse dialog as soon as ADDCKXS opens it.
  whenDialogShows<TFrmckgl>([](TFrmckgl* warehouse) {
    warehouse->edckmc->setText(QStringLiteral(" 南仓 "));
    warehouse->edfzr->setText(QStringLiteral("李四"));
    warehouse->btnsave->click();
  });
  dialog.ADDCKXS->click();
  QCOMPARE(box.texts(), QStringList{QStringLiteral("仓库增加成功！")});
  QCOMPARE(data.conn().scalar(QStringLiteral("SELECT 负责人 FROM ckxx WHERE 仓库名称 = '南仓'")).toString(),
           QStringLiteral("李四"));
  // After the add the list is read again and the new warehouse is selected; " 南仓 " is stored
  // trimmed.
  QCOMPARE(items(dialog.Com_xck), (QStringList{"总仓库", "南仓", "西仓"}));
  QCOMPARE(dialog.Com_xck->currentText(), QStringLiteral("南仓"));
}

void TestFrmWLDW::addWarehouseCancelled() {
  Database data;
  data.conn().execute(QStringLiteral("INSERT INTO ckxx (仓库名称) VALUES ('西仓')"));
  TFrmWLDW dialog(data.conn());
  prepare(dialog, 1, QStringLiteral("客户"), QStringLiteral("超级用户"));
  whenDialogShows<TFrmckgl>([](TFrmckgl* warehouse) {
    warehouse->edckmc->setText(QStringLiteral("南仓"));
    warehouse->BtnCancel->click();
  });
  dialog.ADDCKXS->click();
  QCOMPARE(data.conn().scalar(QStringLiteral("SELECT COUNT(*) FROM ckxx")).toInt(), 1);
  // A cancelled warehouse dialog writes no row and leaves the selection unchanged.
  QCOMPARE(dialog.Com_xck->currentText(), QStringLiteral("总仓库"));
}

void TestFrmWLDW::addWarehouseWriteFails() {
  Database data;
  // The trigger aborts every insert into ckxx, so the warehouse write fails.
  data.conn().executeNative(QStringLiteral(
      "CREATE TRIGGER no_ckxx BEFORE INSERT ON ckxx BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  TFrmWLDW dialog(data.conn());
  prepare(dialog, 1, QStringLiteral("客户"), QStringLiteral("超级用户"));
  ModalAnswer box;
  whenDialogShows<TFrmckgl>([](TFrmckgl* warehouse) {
    warehouse->edckmc->setText(QStringLiteral("南仓"));
    warehouse->btnsave->click();
  });
  dialog.ADDCKXS->click();
  // The texts are recorded in this order, and the list keeps only 总仓库.
  QCOMPARE(box.texts(), (QStringList{"仓库增加成功！", "数据处理失败！"}));
  QCOMPARE(items(dialog.Com_xck), QStringList{QStringLiteral("总仓库")});
  QCOMPARE(dialog.Com_xck->currentText(), QStringLiteral("总仓库"));
}

// A box typed past its column says so in the words the user reads beside it, and the
// message stays while the box keeps its text.
void TestFrmWLDW::lengthMessagesNameTheField_data() {
  QTest::addColumn<QString>("box");
  QTest::addColumn<int>("limit");
  QTest::addColumn<QString>("message");
  QTest::newRow("e-mail") << "EdPeoEmail" << 20 << "电子邮箱不能超过20个字符";
  QTest::newRow("contact") << "EdPeoContPeoname" << 10 << "供货商姓名不能超过10个字符";
  QTest::newRow("short name") << "EdPeoName" << 20 << "供货商简称不能超过20个字符";
}

void TestFrmWLDW::lengthMessagesNameTheField() {
  QFETCH(QString, box);
  QFETCH(int, limit);
  QFETCH(QString, message);
  Database data;
  TFrmWLDW dialog(data.conn());
  prepare(dialog, 2, QStringLiteral("供货商"), QStringLiteral("李四"));
  auto* edit = dialog.findChild<QLineEdit*>(box);
  // One character over the limit is typed; the box keeps exactly `limit` characters and shows the
  // message, using the supplier wording because prepare() was given type 2.
  QTest::keyClicks(edit, QString(limit + 1, u'a'));
  QCOMPARE(edit->text(), QString(limit, u'a'));
  QCOMPARE(fieldrules::shownLengthMessage(edit), message);
}

// A short name at its length limit that ends in a character outside the basic plane is
// stored whole, however it was put in; one more is refused at the box.
void TestFrmWLDW::aNameEndingOutsideTheBasicPlaneIsKeptWhole_data() {
  QTest::addColumn<typing::Door>("door");
  for (const typing::Door door : {typing::Door::Keys, typing::Door::InputMethod, typing::Door::Paste})
    QTest::addRow("%s", typing::doorName(door)) << door;
}

void TestFrmWLDW::aNameEndingOutsideTheBasicPlaneIsKeptWhole() {
  QFETCH(typing::Door, door);
  Database data;
  TFrmWLDW dialog(data.conn());
  prepare(dialog, 1, QStringLiteral("客户"), QStringLiteral("超级用户"));
  // Nineteen copies of one basic-plane character plus one supplementary character make 20
  // characters but 21 UTF-16 units, so the supplementary character must be counted as one.
  const QString name = QString(19, QChar(0x5BA2)) + QStringLiteral("\U00020000");
  typing::enter(dialog.EdPeoName, door, name);
  // A further character would make 21, so it is refused at the box and the text stays `name`.
  typing::enter(dialog.EdPeoName, door, QStringLiteral("\U0001F600"));
  QCOMPARE(dialog.EdPeoName->text(), name);
  dialog.spSkinButton7->click();
  QCOMPARE(dialog.result(), 1);
  QCOMPARE(partnerRow(data.conn(), name, QStringLiteral("1")).section(u'|', 0, 0), name);
}

// Only the register stores the default mark: the quick-add does not offer its tick.
void TestFrmWLDW::aQuickAddOffersNoDefaultTick() {
  Database data;
  TFrmWLDW dialog(data.conn());
  prepare(dialog, 1, QStringLiteral("客户"), QStringLiteral("超级用户"));
  bool offered = true;
  ModalAnswer box;
  whenDialogShows<TFrmckgl>([&](TFrmckgl* warehouse) {
    // Recorded while the warehouse dialog is open; RBMrck is hidden in the quick-add.
    offered = warehouse->RBMrck->isVisible();
    warehouse->RBMrck->setChecked(true);  // not offered: whatever it holds is not taken
    warehouse->edckmc->setText(QStringLiteral("南仓"));
    warehouse->btnsave->click();
  });
  dialog.ADDCKXS->click();
  QVERIFY(!offered);
  QCOMPARE(box.texts(), QStringList{QStringLiteral("仓库增加成功！")});
  // Even though RBMrck was ticked, the stored 默认仓库 is 0.
  QCOMPARE(data.conn().scalar(QStringLiteral("SELECT 默认仓库 FROM ckxx WHERE 仓库名称 = '南仓'")).toInt(),
           0);
}

QTEST_MAIN(TestFrmWLDW)
#include "test_frmwldw.moc"
