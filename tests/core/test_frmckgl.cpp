// The warehouse dialog: its refusals with the corrections they apply, success only when
// the caller's write can follow, name cleaning when the name box is left, F5 and Esc.

#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/database.h"
#include "core/dataconn.h"
#include "core/ui/frmckgl.h"
#include "support/modal.h"
#include "support/newdatabase.h"
#include "widgets/fieldwidgets.h"

namespace {

// Seeds three warehouses. 东仓 is the only default, and the lowercase "abc" serves the letter-case
// cases.
class Database : public NewDatabase {
 public:
  Database() {
    conn().execute(
        QStringLiteral("INSERT INTO ckxx (仓库名称, 默认仓库) VALUES ('东仓', 1), ('西仓', 0), ('abc', 0)"));
  }
};

// Counting rows shows that the dialog only validates; writing is left to the caller.
int warehouseRows(db::Connection& conn) {
  return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM ckxx")).toInt();
}

}  // namespace

class TestFrmckgl : public QObject {
  Q_OBJECT
 private slots:
  void save_data();
  void save();
  void nameCleanedWhenLeft();
  void keys();
  void addModeStartsEmpty();
};

// mode 0 adds and mode 1 edits the record named by oldName and oldDefault. nameAfter and
// defaultAfter record the corrections a refusal applies: a duplicate empties the name, a second
// default unticks the box, and special characters are stripped (南-仓(1) becomes 南仓1). Other
// refusals leave the text as typed.
void TestFrmckgl::save_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<QString>("oldName");
  QTest::addColumn<bool>("oldDefault");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("manager");
  QTest::addColumn<bool>("makeDefault");
  QTest::addColumn<QString>("message");
  QTest::addColumn<bool>("accepted");
  QTest::addColumn<QString>("nameAfter");
  QTest::addColumn<bool>("defaultAfter");

  // " 总仓库 " is refused despite its spaces, so the name is trimmed before comparison, though the
  // box keeps the spaces.
  QTest::newRow("main warehouse refused")
      << 0 << "" << false << " 总仓库 "
      << "" << false << "仓库名称不能为总仓库，此处仅登记分仓库信息" << false << " 总仓库 " << false;
  QTest::newRow("the word of every search list")
      << 0 << "" << false << "所有仓库"
      << "" << false << "仓库名称不能为所有仓库" << false << "所有仓库" << false;
  QTest::newRow("edit to the word of every search list")
      << 1 << "西仓" << false << "所有仓库"
      << "" << false << "仓库名称不能为所有仓库" << false << "所有仓库" << false;
  QTest::newRow("zero-width space") << 0 << "" << false << QStringLiteral("东\u200b仓") << "" << false
                                    << "仓库名称不能含有看不见的字符或格式控制字符" << false
                                    << QStringLiteral("东\u200b仓") << false;
  QTest::newRow("direction control") << 0 << "" << false << QStringLiteral("\u202e仓东") << "" << false
                                     << "仓库名称不能含有看不见的字符或格式控制字符" << false
                                     << QStringLiteral("\u202e仓东") << false;
  QTest::newRow("empty name") << 0 << "" << false << "  "
                              << "" << false << "仓库名称不能为空！" << false << "  " << false;
  // Names are compared against stored ones without regard to letter case, as the ABC case shows.
  QTest::newRow("duplicate name emptied") << 0 << "" << false << "西仓"
                                          << "" << false << "该仓库名称已存在！" << false << "" << false;
  QTest::newRow("duplicate in other letter case")
      << 0 << "" << false << "ABC"
      << "" << false << "该仓库名称已存在！" << false << "" << false;
  QTest::newRow("second default unticked")
      << 0 << "" << false << "南仓"
      << "" << true << "已存在默认仓库，默认仓库仅能有1个！" << false << "南仓" << false;
  QTest::newRow("special characters refused and cleaned")
      << 0 << "" << false << "南-仓(1)"
      << "" << false << "仓库名称请输入全中文名，不要用特殊字符和空格" << false << "南仓1" << false;
  // Twenty-one characters exceed the limit of 20, which counts characters rather than bytes.
  QTest::newRow("name too long") << 0 << "" << false << QString(21, QChar(u'仓')) << "" << false
                                 << "仓库名称不能超过20个字符" << false << QString(21, QChar(u'仓')) << false;
  QTest::newRow("manager too long") << 0 << "" << false << "南仓" << QString(21, QChar(u'李')) << false
                                    << "负责人不能超过20个字符" << false << "南仓" << false;
  QTest::newRow("added") << 0 << "" << false << " 南仓 "
                         << "李四" << false << "仓库增加成功！" << true << " 南仓 " << false;
  QTest::newRow("quote in the name") << 0 << "" << false << "O'仓"
                                     << "" << false << "仓库增加成功！" << true << "O'仓" << false;
  // An edit may keep its own name or change only its letter case. It is not a duplicate of itself,
  // and the default it already holds is not a second default.
  QTest::newRow("edit without change") << 1 << "西仓" << false << "西仓"
                                       << "" << false << "仓库修改成功！" << true << "西仓" << false;
  QTest::newRow("edit to an existing name") << 1 << "西仓" << false << "东仓"
                                            << "" << false << "该仓库名称已存在！" << false << "" << false;
  QTest::newRow("edit: letter case only") << 1 << "abc" << false << "ABC"
                                          << "" << false << "仓库修改成功！" << true << "ABC" << false;
  QTest::newRow("edit: second default")
      << 1 << "西仓" << false << "西仓"
      << "" << true << "已存在默认仓库，默认仓库仅能有1个！" << false << "西仓" << false;
  QTest::newRow("edit: default stays default") << 1 << "东仓" << true << "东仓"
                                               << "张" << true << "仓库修改成功！" << true << "东仓" << true;
  QTest::newRow("edit: renamed") << 1 << "西仓" << false << "西仓二"
                                 << "" << false << "仓库修改成功！" << true << "西仓二" << false;
}

void TestFrmckgl::save() {
  QFETCH(int, mode);
  QFETCH(QString, oldName);
  QFETCH(bool, oldDefault);
  QFETCH(QString, name);
  QFETCH(QString, manager);
  QFETCH(bool, makeDefault);
  QFETCH(QString, message);
  QFETCH(bool, accepted);
  QFETCH(QString, nameAfter);
  QFETCH(bool, defaultAfter);

  Database data;
  TFrmckgl dialog(data.conn());
  dialog.FEditMode = mode;
  dialog.FOldName = oldName;
  dialog.FOldDefault = oldDefault;
  dialog.FOffersDefault = true;
  // The dialog is shown before the boxes are filled, because showing it in add mode clears them
  // (see addModeStartsEmpty).
  dialog.show();
  // The boxes stop at their columns' lengths; lifted, they stand for text that got past.
  QCOMPARE(fieldrules::columnLimit(dialog.edckmc), 20);
  QCOMPARE(fieldrules::columnLimit(dialog.edckdz), 50);
  // Lifting the length limits lets 21-character text reach the save checks.
  dialog.edckmc->setMaxLength(32767);
  dialog.edfzr->setMaxLength(32767);
  dialog.findChild<QLineEdit*>(QStringLiteral("edckmc"))->setText(name);
  dialog.findChild<QLineEdit*>(QStringLiteral("edfzr"))->setText(manager);
  dialog.findChild<QCheckBox*>(QStringLiteral("RBMrck"))->setChecked(makeDefault);

  // ModalAnswer answers the message boxes and records their texts and captions. Each click must
  // raise exactly one box.
  ModalAnswer box;
  dialog.findChild<QPushButton*>(QStringLiteral("btnsave"))->click();
  QCOMPARE(box.texts(), QStringList{message});
  QCOMPARE(box.captions(), QStringList{QStringLiteral("提示")});
  // result() is 1 only on success, and the dialog closes only then.
  QCOMPARE(dialog.result() == 1, accepted);
  QCOMPARE(dialog.isVisible(), !accepted);
  QCOMPARE(dialog.edckmc->text(), nameAfter);
  QCOMPARE(dialog.RBMrck->isChecked(), defaultAfter);
  // The dialog itself writes nothing.
  QCOMPARE(warehouseRows(data.conn()), 3);
  // The record the caller writes carries the trimmed name.
  if (accepted) QCOMPARE(dialog.record().name, nameAfter.trimmed());
}

void TestFrmckgl::nameCleanedWhenLeft() {
  Database data;
  TFrmckgl dialog(data.conn());
  dialog.show();
  dialog.edckmc->setText(QStringLiteral(" 南-仓 (2)"));
  QFocusEvent out(QEvent::FocusOut);
  // Leaving the name box strips the spaces and the special characters, and the cleaned name then
  // saves as a new warehouse.
  QApplication::sendEvent(dialog.edckmc, &out);
  QCOMPARE(dialog.edckmc->text(), QStringLiteral("南仓2"));
  ModalAnswer box;
  dialog.btnsave->click();
  QCOMPARE(box.text(), QStringLiteral("仓库增加成功！"));
  QCOMPARE(dialog.record().name, QStringLiteral("南仓2"));
}

void TestFrmckgl::keys() {
  Database data;
  TFrmckgl dialog(data.conn());
  dialog.show();
  // The window must be active before key clicks reach the focused box.
  QVERIFY(QTest::qWaitForWindowActive(&dialog));
  dialog.edfzr->setFocus();
  dialog.edckmc->setText(QStringLiteral("北仓"));
  {
    ModalAnswer box;
    // F5 in the manager box saves just as the save button does.
    QTest::keyClick(dialog.edfzr, Qt::Key_F5);
    QCOMPARE(box.text(), QStringLiteral("仓库增加成功！"));
    QCOMPARE(dialog.result(), 1);
  }
  dialog.show();
  QVERIFY(QTest::qWaitForWindowActive(&dialog));
  dialog.edckmc->setFocus();
  // Esc closes the dialog as rejected.
  QTest::keyClick(dialog.edckmc, Qt::Key_Escape);
  QVERIFY(!dialog.isVisible());
  QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TestFrmckgl::addModeStartsEmpty() {
  Database data;
  TFrmckgl dialog(data.conn());
  // Values set before show() are discarded in add mode.
  dialog.edckmc->setText(QStringLiteral("旧"));
  dialog.RBMrck->setChecked(true);
  dialog.show();
  QVERIFY(dialog.edckmc->text().isEmpty());
  QVERIFY(!dialog.RBMrck->isChecked());
  dialog.hide();
  // In edit mode show() keeps the preset name.
  dialog.FEditMode = 1;
  dialog.edckmc->setText(QStringLiteral("西仓"));
  dialog.show();
  QCOMPARE(dialog.edckmc->text(), QStringLiteral("西仓"));
}

QTEST_MAIN(TestFrmckgl)
#include "test_frmckgl.moc"
