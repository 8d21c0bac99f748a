// The message gateway layer: the library found by name in a folder, the GBK arguments in
// the documented order, the balance buffer, a missing library, and the result texts.

#include <QTest>

#include "platform/fakegateway/fakegateway.h"
#include "platform/gbktext.h"
#include "platform/sms/gateway.h"
#include "support/tempfolder.h"

// Each test makes its own temporary program folder and builds a gateway that searches only that
// folder, so whether a library exists depends on the test alone. The fake library installed there
// records every call it receives as one text line, which callTexts reads back.
class TestSmsGateway : public QObject {
  Q_OBJECT
 private slots:
  void missingLibraryGivesLoadFailed();
  void callsReachTheLibraryInGbk();
  void resultCodeAndBalance();
  void charactersOutsideGbk_data();
  void charactersOutsideGbk();
  void uncarriedTextNeverReachesTheLibrary();
  void resultMessages_data();
  void resultMessages();
};

// With no library in the folder, load fails and every call returns kLoadFailed at once; the
// balance string still reading "untouched" shows getBalance wrote nothing to its output argument
// on that path.
void TestSmsGateway::missingLibraryGivesLoadFailed() {
  TempProgramFolder folder;
  sms::Gateway gateway(QStringLiteral("EUCPComm"), {folder.path()});
  QVERIFY(!gateway.load());
  QString balance = QStringLiteral("untouched");
  QCOMPARE(gateway.sendSms(QStringLiteral("S"), QStringLiteral("13800000000"), QStringLiteral("x")),
           sms::kLoadFailed);
  QCOMPARE(gateway.sendScheduledSms(QStringLiteral("S"), QStringLiteral("1"), QStringLiteral("x"),
                                    QStringLiteral("20201229143000")),
           sms::kLoadFailed);
  QCOMPARE(gateway.registerAccount({}), sms::kLoadFailed);
  QCOMPARE(gateway.unregisterAccount(QStringLiteral("S")), sms::kLoadFailed);
  QCOMPARE(gateway.getBalance(QStringLiteral("S"), &balance), sms::kLoadFailed);
  QCOMPARE(balance, QStringLiteral("untouched"));

  // Put in place later, the library is taken at the next call.
  QVERIFY(fakegateway::install(folder.path()));
  // The gateway was built before the install and is not rebuilt, so a failed load is not
  // remembered: the next call loads the library. fileName then gives a path inside the searched
  // folder.
  QCOMPARE(gateway.unregisterAccount(QStringLiteral("S")), sms::kSuccess);
  QVERIFY(gateway.fileName().startsWith(folder.path()));
}

void TestSmsGateway::callsReachTheLibraryInGbk() {
  TempProgramFolder folder;
  QVERIFY(fakegateway::install(folder.path()));
  sms::Gateway gateway(QStringLiteral("EUCPComm"), {folder.path()});
  QCOMPARE(gateway.sendSms(QStringLiteral("SN-1"), QStringLiteral("13800000000,13900000000"),
                           QStringLiteral("【小店】新春愉快")),
           1);
  QCOMPARE(gateway.sendScheduledSms(QStringLiteral("SN-1"), QStringLiteral("13800000000"),
                                    QStringLiteral("晚安"), QStringLiteral("20201229143000")),
           1);
  // The recorded Register line lists the ten values in the order this initializer gives them, so
  // reordering the struct's fields changes what the library receives.
  sms::Registration r{QStringLiteral("SN-1"),  QStringLiteral("pw"),    QStringLiteral("某某公司"),
                      QStringLiteral("张三"),  QStringLiteral("010-1"), QStringLiteral("13800000000"),
                      QStringLiteral("a@b.c"), QStringLiteral("010-1"), QStringLiteral("北京"),
                      QStringLiteral("100000")};
  QCOMPARE(gateway.registerAccount(r), 1);
  QCOMPARE(gateway.unregisterAccount(QStringLiteral("SN-1")), 1);
  // Each recorded line is the call name and its arguments joined by "|". The recipients are passed
  // on as one comma-separated string, and the Chinese texts read back unchanged.
  QCOMPARE(fakegateway::callTexts(folder.path()),
           (QStringList{"SendSMS|SN-1|13800000000,13900000000|【小店】新春愉快|5",
                        "SendScheSMS|SN-1|13800000000|晚安|20201229143000",
                        "Register|SN-1|pw|某某公司|张三|010-1|13800000000|a@b.c|010-1|北京|100000",
                        "UnRegister|SN-1"}));
  // Two bytes for each of these characters: the library got GBK, not UTF-8.
  QCOMPARE(sms::gbk(QStringLiteral("晚安")).size(), 4);
}

void TestSmsGateway::resultCodeAndBalance() {
  TempProgramFolder folder;
  QVERIFY(fakegateway::install(folder.path()));
  sms::Gateway gateway(QStringLiteral("EUCPComm"), {folder.path()});
  QString balance;
  qputenv("FAKE_GATEWAY_BALANCE", "1234.5678");  // nine bytes and the zero fill up to ten
  QCOMPARE(gateway.getBalance(QStringLiteral("S"), &balance), 1);
  QCOMPARE(balance, QStringLiteral("1234.5678"));

  // With result 18 forced, getBalance leaves the cleared balance empty even though a balance value
  // is still set, and sendSms returns the library's code unchanged.
  qputenv("FAKE_GATEWAY_RESULT", "18");
  balance.clear();
  QCOMPARE(gateway.getBalance(QStringLiteral("S"), &balance), 18);
  QVERIFY(balance.isEmpty());
  QCOMPARE(gateway.sendSms(QStringLiteral("S"), QStringLiteral("1"), QStringLiteral("m")), 18);
  // Both variables are removed so later tests in this binary get the fake's default answers.
  qunsetenv("FAKE_GATEWAY_RESULT");
  qunsetenv("FAKE_GATEWAY_BALANCE");
}

// Each row gives the first character GBK has no code for, or an empty string when the whole text
// encodes. Full-width punctuation and the currency sign are carried, while emoji, a zero-width
// space and Hangul are not.
void TestSmsGateway::charactersOutsideGbk_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("first");  // the first character GBK cannot carry
  QTest::newRow("Chinese and ASCII") << QStringLiteral("【小店】新春愉快 50%off") << QString();
  QTest::newRow("full-width signs") << QStringLiteral("，。！（）￥") << QString();
  QTest::newRow("emoji") << QStringLiteral("生日快乐😀🎂") << QStringLiteral("😀");
  QTest::newRow("invisible") << QStringLiteral("满\u200b减") << QStringLiteral("\u200b");
  QTest::newRow("Korean") << QStringLiteral("안녕") << QStringLiteral("안");
}

void TestSmsGateway::charactersOutsideGbk() {
  QFETCH(QString, text);
  QFETCH(QString, first);
  // For "生日快乐😀🎂" the expected answer is the whole emoji "😀", not half of its surrogate pair.
  // encodeGbk has to fail in exactly the rows where such a character exists.
  QCOMPARE(firstCharOutsideGbk(text), first);
  QCOMPARE(encodeGbk(text).has_value(), first.isEmpty());
}

// A text the library would get with "?" in a character's place is refused by every call.
void TestSmsGateway::uncarriedTextNeverReachesTheLibrary() {
  TempProgramFolder folder;
  QVERIFY(fakegateway::install(folder.path()));
  sms::Gateway gateway(QStringLiteral("EUCPComm"), {folder.path()});
  const QString smile = QStringLiteral("生日快乐😀");
  QCOMPARE(gateway.sendSms(QStringLiteral("S"), QStringLiteral("13800000000"), smile), sms::kNotCarried);
  QCOMPARE(gateway.sendScheduledSms(QStringLiteral("S"), QStringLiteral("13800000000"), smile,
                                    QStringLiteral("20201229143000")),
           sms::kNotCarried);
  // Only the company field holds the zero-width space, so registerAccount checks every field and
  // not only the message.
  sms::Registration r;
  r.company = QStringLiteral("小店\u200b");
  QCOMPARE(gateway.registerAccount(r), sms::kNotCarried);
  QString balance;
  // The serial number is checked as well, so even a balance query with an uncarried character is
  // refused.
  QCOMPARE(gateway.getBalance(QStringLiteral("卡😀"), &balance), sms::kNotCarried);
  // Nothing recorded proves that each refusal happened before the library was called.
  QVERIFY(fakegateway::callTexts(folder.path()).isEmpty());
  QCOMPARE(sms::resultMessage(sms::kNotCarried), QStringLiteral("含有短信平台无法传送的字符，未发送"));
}

// 20 and 21 share one text, and -1 is the library load failure. Any other code without a text of
// its own, negative ones included, gets the generic message with the number appended: 5 gives
// "其它错误值: 5".
void TestSmsGateway::resultMessages_data() {
  QTest::addColumn<int>("code");
  QTest::addColumn<QString>("text");
  QTest::newRow("success") << 1 << QStringLiteral("成功!");
  QTest::newRow("failure") << 0 << QStringLiteral("失败!");
  QTest::newRow("20") << 20 << QStringLiteral("服务器返回:审核失败");
  QTest::newRow("21") << 21 << QStringLiteral("服务器返回:审核失败");
  QTest::newRow("scheduled") << 18 << QStringLiteral("服务器返回:发送定时信息失败 序列号非法或者余额不足");
  QTest::newRow("113") << 113 << QStringLiteral("定时时间为空或格式不正确");
  QTest::newRow("999") << 999 << QStringLiteral("函数调用频率过快");
  QTest::newRow("no library") << -1 << QStringLiteral("加载 EUCPComm.DLL 动态库失败");
  QTest::newRow("gap") << 5 << QStringLiteral("其它错误值: 5");
  QTest::newRow("negative") << -7 << QStringLiteral("其它错误值: -7");
}

void TestSmsGateway::resultMessages() {
  QFETCH(int, code);
  QFETCH(QString, text);
  QCOMPARE(sms::resultMessage(code), text);
}

QTEST_GUILESS_MAIN(TestSmsGateway)
#include "test_sms_gateway.moc"
