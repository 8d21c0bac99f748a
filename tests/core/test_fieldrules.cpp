// Field rules: column length limits from the schema and from the open file, the messages
// that name the field, the number check, and the limit given to input boxes.

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <limits>

#include "core/fieldrules.h"
#include "support/newdatabase.h"
#include "support/typing.h"
#include "widgets/fieldwidgets.h"

// Qt Test runs each private slot below as a test, and a slot named with the suffix _data fills the
// table of rows that its namesake then runs once per row, reading each column with QFETCH.
class TestFieldRules : public QObject {
  Q_OBJECT
 private slots:
  // A limit of 0 in these rows means the column has no length limit: numbers, dates, the memo
  // column, and any table or column the schema does not know.
  void schemaLengths_data();
  void schemaLengths();
  void fileLimitsWin();
  void lengthErrors_data();
  void lengthErrors();
  void numbers_data();
  void numbers();
  void checkedNumbers_data();
  void checkedNumbers();
  void numberValues_data();
  void numberValues();
  void reservedLookAlikes_data();
  void reservedLookAlikes();
  void inputBoxes();
  void boxesCountCharacters_data();
  void boxesCountCharacters();
  void messageStaysUntilTheUserActs();
};

// The "letter case ignored" row looks up khghs and PEOCODE and still expects Peocode's 20, so
// table and column names match without regard to case.
void TestFieldRules::schemaLengths_data() {
  QTest::addColumn<QString>("table");
  QTest::addColumn<QString>("column");
  QTest::addColumn<int>("limit");
  QTest::newRow("main contact") << "KhGHS"
                                << "PeoContPeoname" << 10;
  QTest::newRow("short name") << "KhGHS"
                              << "Peocode" << 20;
  QTest::newRow("letter case ignored") << "khghs"
                                       << "PEOCODE" << 20;
  QTest::newRow("product name") << "ypck"
                                << "商品名称" << 30;
  QTest::newRow("customer") << "ypcktemp"
                            << "客户" << 20;
  QTest::newRow("transfer remark") << "ckdb"
                                   << "备注" << 50;
  QTest::newRow("transfer handler") << "ckdb"
                                    << "经手人" << 50;
  QTest::newRow("book remark") << "zjsz"
                               << "备注" << 35;
  QTest::newRow("message text") << "cydx"
                                << "短信内容" << 255;
  QTest::newRow("number column") << "ckdb"
                                 << "调拨数量" << 0;
  QTest::newRow("date column") << "ckdb"
                               << "调拨日期" << 0;
  QTest::newRow("memo column") << "DRBG"
                               << "未知详情" << 0;
  QTest::newRow("unknown column") << "ckdb"
                                  << "nope" << 0;
  QTest::newRow("unknown table") << "nope"
                                 << "备注" << 0;
}

// Each row is checked twice: once against the schema alone, and once against a fresh file's
// connection. The two must agree because a new file is made from that schema.
void TestFieldRules::schemaLengths() {
  QFETCH(QString, table);
  QFETCH(QString, column);
  QFETCH(int, limit);
  QCOMPARE(fieldrules::maxLength(table, column), limit);
  // The second check reads the limit from the open file rather than from the schema.
  NewDatabase data;  // a new file has exactly the schema's limits
  QCOMPARE(fieldrules::maxLength(data.conn(), table, column), limit);
}

// A file brought up from an older release got KhGHS.Peomobil as varchar(20); the limit
// the user meets is the file's, not the new schema's 60.
void TestFieldRules::fileLimitsWin() {
  // The file's KhGHS is dropped and rebuilt with only three columns, then Peomobil is added as
  // varchar(20). The schema, asked without a connection, still answers 60.
  NewDatabase data;
  db::Connection& conn = data.conn();
  conn.execute(QStringLiteral("drop table KhGHS"));
  conn.execute(QStringLiteral(
      "create table KhGHS (PeoId counter primary key, Peocode varchar(20), Peotype varchar(2))"));
  conn.execute(QStringLiteral("alter table KhGHS add Peomobil varchar(20)"));
  QCOMPARE(fieldrules::maxLength(QStringLiteral("KhGHS"), QStringLiteral("Peomobil")), 60);
  // With the connection, the limit comes from the file's own column definition: 20, not 60.
  QCOMPARE(fieldrules::maxLength(conn, QStringLiteral("KhGHS"), QStringLiteral("Peomobil")), 20);
  // A column the old file lacks falls back to the schema.
  QCOMPARE(fieldrules::maxLength(conn, QStringLiteral("KhGHS"), QStringLiteral("PeoContPeoname")), 10);
  // The check agrees with what the engine accepts.
  const QString twenty(20, u'1');
  // Twenty characters pass the check and the engine stores them. Twenty-one get the message and
  // make the engine throw db::Error, so the check's boundary is the engine's boundary.
  QVERIFY(fieldrules::lengthError(conn, "KhGHS", "Peomobil", "手机", twenty).isEmpty());
  conn.execute(QStringLiteral("insert into KhGHS (Peomobil) values (?)"), {twenty});
  QCOMPARE(fieldrules::lengthError(conn, "KhGHS", "Peomobil", "手机", twenty + u'1'),
           QStringLiteral("手机不能超过20个字符"));
  QVERIFY_THROWS_EXCEPTION(
      db::Error, conn.execute(QStringLiteral("insert into KhGHS (Peomobil) values (?)"), {twenty + u'1'}));
}

// Each row names the table and column, the field label used in the message, the text, and the
// expected message. An empty message means the text is taken.
void TestFieldRules::lengthErrors_data() {
  QTest::addColumn<QString>("table");
  QTest::addColumn<QString>("column");
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("message");
  // Ten Han characters, exactly PeoContPeoname's limit of 10. Adding 八 makes eleven, which is one
  // over.
  const QString ten = QStringLiteral("张三李四王五赵六钱七");
  QTest::newRow("at the limit") << "KhGHS"
                                << "PeoContPeoname"
                                << "客户姓名" << ten << "";
  QTest::newRow("one over") << "KhGHS"
                            << "PeoContPeoname"
                            << "客户姓名" << ten + u'八' << "客户姓名不能超过10个字符";
  // Eleven digits in a 10-character column are refused like any other text.
  QTest::newRow("phone number in the name box") << "KhGHS"
                                                << "PeoContPeoname"
                                                << "客户姓名"
                                                << "13900000001"
                                                << "客户姓名不能超过10个字符";
  QTest::newRow("remark 51") << "ypRk"
                             << "备注"
                             << "备注" << QString(51, u'备') << "备注不能超过50个字符";
  QTest::newRow("empty fits") << "ckdb"
                              << "备注"
                              << "备注"
                              << ""
                              << "";
  // One character outside the BMP is one character for the engine too.
  QTest::newRow("wide characters") << "KhGHS"
                                   << "PeoContPeoname"
                                   << "客户姓名"
                                   << QString::fromUcs4(
                                          U"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600"
                                          U"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600")
                                   << "";
  // 调拨数量 has limit 0, so even 400 characters raise no length message.
  QTest::newRow("no limit on numbers") << "ckdb"
                                       << "调拨数量"
                                       << "调拨数量" << QString(400, u'1') << "";
}

void TestFieldRules::lengthErrors() {
  QFETCH(QString, table);
  QFETCH(QString, column);
  QFETCH(QString, field);
  QFETCH(QString, text);
  QFETCH(QString, message);
  NewDatabase data;
  QCOMPARE(fieldrules::lengthError(data.conn(), table, column, field, text), message);
  // When the check passes, the text is also inserted, to show the engine accepts it. The
  // number-column row is left out of this insert.
  if (message.isEmpty() && column != QLatin1String("调拨数量")) {
    // What the check lets through, the engine stores.
    data.conn().execute(QStringLiteral("insert into %1 (%2) values (?)").arg(table, column), {text});
  }
}

// Surrounding blanks are trimmed, and a point may lead or trail. Full-width digits and 。 count as
// a digit and a point. Exponents, decimal commas, inner blanks, a lone sign or a lone point are
// refused.
void TestFieldRules::numbers_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<double>("value");
  QTest::newRow("whole") << "5" << true << 5.0;
  QTest::newRow("decimal") << " 12.50 " << true << 12.5;
  QTest::newRow("leading point") << ".5" << true << 0.5;
  QTest::newRow("trailing point") << "5." << true << 5.0;
  QTest::newRow("zero") << "0" << true << 0.0;
  QTest::newRow("negative") << "-3" << true << -3.0;
  QTest::newRow("full-width digits") << "１２" << true << 12.0;
  QTest::newRow("full-width point") << "1。5" << true << 1.5;
  QTest::newRow("empty") << "" << false << 0.0;
  QTest::newRow("blank") << "   " << false << 0.0;
  QTest::newRow("point") << "." << false << 0.0;
  QTest::newRow("letters") << "abc" << false << 0.0;
  QTest::newRow("two points") << "1.2.3" << false << 0.0;
  QTest::newRow("exponent") << "1e5" << false << 0.0;
  QTest::newRow("decimal comma") << "1,5" << false << 0.0;
  QTest::newRow("sign only") << "-" << false << 0.0;
  QTest::newRow("inner blank") << "1 000" << false << 0.0;
}

void TestFieldRules::numbers() {
  QFETCH(QString, text);
  QFETCH(bool, ok);
  QFETCH(double, value);
  // The result has a value only for accepted text; a refused text gives an empty optional, so the
  // value column is compared only when ok is true.
  const std::optional<double> n = fieldrules::number(text);
  QCOMPARE(n.has_value(), ok);
  if (ok) QCOMPARE(*n, value);
  QCOMPARE(fieldrules::numberMessage(QStringLiteral("已付金额")),
           QStringLiteral("已付金额输入有误,应为数字！"));
}

// What every write takes as a quantity, price or amount: a number, 4 decimals at the most
// (a fifth is refused, never dropped), below 10^10.
void TestFieldRules::checkedNumbers_data() {
  // A row whose message is empty must yield its value; any other row must yield exactly that
  // message and no value.
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("message");  // empty: taken
  QTest::addColumn<double>("value");
  const QString notANumber = QStringLiteral("调拨数量输入有误,应为数字！");
  const QString decimals = QStringLiteral("调拨数量最多只能有4位小数！");
  const QString tooLarge = QStringLiteral("调拨数量的数值太大，绝对值应小于10000000000！");
  QTest::newRow("four decimals") << "0.1234"
                                 << "" << 0.1234;
  QTest::newRow("fifth decimal") << "0.12345" << decimals << 0.0;
  QTest::newRow("tiny") << "0.00001" << decimals << 0.0;
  // Trailing zeros do not count as decimals: 0.10000 is 0.1 and is taken, while 0.00001 has a
  // significant fifth decimal and is refused.
  QTest::newRow("trailing zeros") << "0.10000"
                                  << "" << 0.1;
  QTest::newRow("full-width fifth decimal") << "０。１２３４５" << decimals << 0.0;
  // The bound is exclusive. 9999999999.9999 is the largest text taken, and 10000000000 itself, or
  // -10000000000, gets the too-large message.
  QTest::newRow("largest") << "9999999999.9999"
                           << "" << 9999999999.9999;
  QTest::newRow("at the bound") << "10000000000" << tooLarge << 0.0;
  QTest::newRow("far past") << "99999999999" << tooLarge << 0.0;
  QTest::newRow("negative past") << "-10000000000" << tooLarge << 0.0;
  QTest::newRow("negative") << "-2.5"
                            << "" << -2.5;
  // 1e5 fails as not a number before any decimal or size check, since exponents are not accepted.
  QTest::newRow("not a number") << "1e5" << notANumber << 0.0;
  QTest::newRow("empty") << "" << notANumber << 0.0;
}

void TestFieldRules::checkedNumbers() {
  QFETCH(QString, text);
  QFETCH(QString, message);
  QFETCH(double, value);
  const fieldrules::CheckedNumber n = fieldrules::checkedNumber(QStringLiteral("调拨数量"), text);
  QCOMPARE(n.error, message);
  // Error and value exclude each other: a value exists exactly when the error is empty.
  QCOMPARE(n.value.has_value(), message.isEmpty());
  if (n.value) QCOMPARE(*n.value, value);
}

void TestFieldRules::numberValues_data() {
  QTest::addColumn<double>("value");
  QTest::addColumn<QString>("message");
  // 0.1 + 0.2 is 0.30000000000000004 in binary doubles, yet it counts as having no fifth decimal.
  // The check tolerates the noise of binary arithmetic, while 12.34567 is a real fifth decimal and
  // is refused.
  QTest::newRow("binary noise of 0.3") << 0.1 + 0.2 << "";
  QTest::newRow("four decimals") << 12.3456 << "";
  QTest::newRow("fifth decimal") << 12.34567 << "合计最多只能有4位小数！";
  QTest::newRow("past the bound") << 1e10 << "合计的数值太大，绝对值应小于10000000000！";
  // Infinity and NaN both get the not-a-number message rather than the too-large one.
  QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "合计输入有误,应为数字！";
  QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "合计输入有误,应为数字！";
}

void TestFieldRules::numberValues() {
  QFETCH(double, value);
  QFETCH(QString, message);
  QCOMPARE(fieldrules::numberValueError(QStringLiteral("合计"), value), message);
}

// A name that shows as a reserved word is that word, whatever draws nothing in it.
void TestFieldRules::reservedLookAlikes_data() {
  // Each look-alike inserts a character that draws nothing, or only a blank, into 超级用户. All of
  // them are still reserved. A longer name such as 超级用户2 or a shorter part such as 超级 is not.
  QTest::addColumn<QString>("id");
  QTest::addColumn<bool>("reserved");
  QTest::newRow("the word") << QStringLiteral("超级用户") << true;
  QTest::newRow("variation selector") << QStringLiteral("超级用户\uFE0F") << true;
  QTest::newRow("grapheme joiner") << QStringLiteral("超级\u034F用户") << true;
  QTest::newRow("combining mark") << QStringLiteral("超级用户\u0301") << true;
  QTest::newRow("zero-width space") << QStringLiteral("超\u200B级用户") << true;
  QTest::newRow("ideographic space") << QStringLiteral("超级\u3000用户") << true;
  QTest::newRow("another name") << QStringLiteral("超级用户2") << false;
  QTest::newRow("a part of it") << QStringLiteral("超级") << false;
}

void TestFieldRules::reservedLookAlikes() {
  QFETCH(QString, id);
  QFETCH(bool, reserved);
  const QString message = fieldrules::reservedUserIdError(QStringLiteral("用户ID"), id);
  QCOMPARE(message.isEmpty(), !reserved);
  // nameError with NameKind::UserId must reach the same verdict as reservedUserIdError for every
  // row.
  QCOMPARE(fieldrules::nameError(fieldrules::NameKind::UserId, QStringLiteral("用户ID"), id).isEmpty(),
           !reserved);
  // The warehouse words too: "总仓库" with a variation selector is the main warehouse.
  QVERIFY(!fieldrules::reservedWarehouseNameError(QStringLiteral("仓库名称"), QStringLiteral("总仓库\uFE0F"))
               .isEmpty());
}

void TestFieldRules::inputBoxes() {
  NewDatabase data;
  QLineEdit edit;
  // Given no field label, the message names the column itself, as the PeoContPeoname text below
  // shows.
  fieldrules::limitToColumn(&edit, data.conn(), QStringLiteral("KhGHS"), QStringLiteral("PeoContPeoname"));
  QCOMPARE(fieldrules::columnLimit(&edit), 10);
  QTest::keyClicks(&edit, QStringLiteral("13900000001"));
  // The eleventh digit is refused, and the field says so.
  QCOMPARE(edit.text(), QStringLiteral("1390000000"));
  QCOMPARE(fieldrules::lastLengthMessage(), QStringLiteral("PeoContPeoname不能超过10个字符"));

  QLineEdit number;
  fieldrules::limitToColumn(&number, data.conn(), QStringLiteral("ckdb"), QStringLiteral("调拨数量"));
  // A column with no length limit gives the box a limit of 0.
  QCOMPARE(fieldrules::columnLimit(&number), 0);

  QComboBox editable;
  editable.setEditable(true);
  fieldrules::limitToColumn(&editable, data.conn(), QStringLiteral("ckdb"), QStringLiteral("调出仓库"));
  // An editable combo box is limited through its text, here 20 for 调出仓库.
  QCOMPARE(fieldrules::columnLimit(&editable), 20);
  QComboBox pickOnly;
  // A pick-only combo box has no text to limit; the test asks only that the call returns.
  fieldrules::limitToColumn(&pickOnly, data.conn(), QStringLiteral("ckdb"),
                            QStringLiteral("调出仓库"));  // no crash
}

namespace {

// Both are single code points outside the basic plane, so each is two QChar units in a QString.
const QString kEmoji = QStringLiteral("\U0001F600");
const QString kExtB = QStringLiteral("\U00020000");

}  // namespace

// A character outside the basic plane is one character, as the column counts it: a name at
// the limit ending in one is kept whole, one more is refused whole, at every door.
void TestFieldRules::boxesCountCharacters_data() {
  QTest::addColumn<typing::Door>("door");
  QTest::addColumn<QString>("before");
  QTest::addColumn<QString>("entered");
  QTest::addColumn<QString>("kept");
  // Nineteen copies of one basic-plane character leave room for exactly one more within Peocode's
  // 20.
  const QString nineteen(19, QChar(0x540D));
  // Every case runs through keys, the input method and paste, so all three ways of entering text
  // obey one count.
  for (const typing::Door door : {typing::Door::Keys, typing::Door::InputMethod, typing::Door::Paste}) {
    QTest::addRow("%s: the twentieth is an emoji", typing::doorName(door))
        << door << nineteen << kEmoji << nineteen + kEmoji;
    QTest::addRow("%s: the twentieth is U+20000", typing::doorName(door))
        << door << nineteen << kExtB << nineteen + kExtB;
    QTest::addRow("%s: a twenty-first is refused", typing::doorName(door))
        << door << nineteen + kEmoji << kEmoji << nineteen + kEmoji;
  }
  // Eleven are eleven characters, not twenty-two units.
  QTest::addRow("eleven emoji at once")
      << typing::Door::InputMethod << QString() << kEmoji.repeated(11) << kEmoji.repeated(11);
  // Twenty wide characters in one paste fit exactly. Twenty-one are refused whole, leaving the box
  // empty rather than cut to twenty.
  QTest::addRow("twenty at once") << typing::Door::Paste << QString() << kExtB.repeated(20)
                                  << kExtB.repeated(20);
  QTest::addRow("twenty-one at once") << typing::Door::Paste << QString() << kExtB.repeated(21) << QString();
  // A paste of a, line break and b after nineteen characters would make 22. The whole paste is
  // refused and the nineteen stay as they were.
  QTest::addRow("a pasted line break counts")
      << typing::Door::Paste << nineteen << QStringLiteral("a\nb") << nineteen;
}

void TestFieldRules::boxesCountCharacters() {
  QFETCH(typing::Door, door);
  QFETCH(QString, before);
  QFETCH(QString, entered);
  QFETCH(QString, kept);
  NewDatabase data;
  QLineEdit edit;
  // KhGHS.Peocode: 20 characters.
  fieldrules::limitToColumn(&edit, data.conn(), QStringLiteral("KhGHS"), QStringLiteral("Peocode"),
                            QStringLiteral("客户简称"));
  edit.setText(before);
  edit.setCursorPosition(int(before.size()));
  // A case counts as refused when the box must end with the text it had before. Only then must the
  // message show, with the label given to limitToColumn.
  const bool refused = kept == before;
  typing::enter(&edit, door, entered);
  QCOMPARE(edit.text(), kept);
  // No half of a surrogate pair may be left behind when text is cut or refused.
  QVERIFY(!edit.text().contains(QChar::ReplacementCharacter));
  QCOMPARE(fieldrules::shownLengthMessage(&edit).isEmpty(), !refused);
  if (refused) QCOMPARE(fieldrules::shownLengthMessage(&edit), QStringLiteral("客户简称不能超过20个字符"));
  // A text a program puts in is not cut either: the write's gate judges it.
  edit.setText(kEmoji.repeated(25));
  QCOMPARE(edit.text(), kEmoji.repeated(25));
}

// The refusal's message stays under the box while the box keeps its text, until the user
// types again or leaves the box.
void TestFieldRules::messageStaysUntilTheUserActs() {
  NewDatabase data;
  QWidget window;
  auto* layout = new QHBoxLayout(&window);
  auto* edit = new QLineEdit(&window);
  auto* other = new QLineEdit(&window);
  layout->addWidget(edit);
  layout->addWidget(other);
  // The message 电子邮箱不能超过20个字符 below shows PeoEmail's limit is 20.
  fieldrules::limitToColumn(edit, data.conn(), QStringLiteral("KhGHS"), QStringLiteral("PeoEmail"),
                            QStringLiteral("电子邮箱"));
  window.show();
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  edit->setFocus();
  const QString full = QString(20, u'a');
  // Twenty a's fill the box, so the b is refused and the message appears. It is read after a hover
  // and a short wait.
  QTest::keyClicks(edit, full + QStringLiteral("b"));
  QCOMPARE(edit->text(), full);
  const QString message = QStringLiteral("电子邮箱不能超过20个字符");
  QTest::mouseMove(edit, QPoint(2, 2));
  QTest::qWait(50);
  QCOMPARE(fieldrules::shownLengthMessage(edit), message);
  // Backspace leaves 19 characters and clears the message. Typing cd then fits c as the twentieth
  // and refuses d, which brings the message back.
  QTest::keyClick(edit, Qt::Key_Backspace);
  QCOMPARE(fieldrules::shownLengthMessage(edit), QString());
  QTest::keyClicks(edit, QStringLiteral("cd"));
  QCOMPARE(fieldrules::shownLengthMessage(edit), message);
  // Moving focus to the other box clears the message.
  other->setFocus();
  QCOMPARE(fieldrules::shownLengthMessage(edit), QString());
}

QTEST_MAIN(TestFieldRules)
#include "test_fieldrules.moc"
