// The rules of the message window that need no window: ticking and unticking partners,
// splitting the typed numbers into batches, the message and its length, the send time.

#include <QTest>

#include "accounts/sms_numbers.h"

namespace {
const QString A = QStringLiteral("13800000001");
const QString B = QStringLiteral("13800000002");
const QString C = QStringLiteral("13800000003");
}  // namespace

class TestSmsNumbers : public QObject {
  Q_OBJECT
 private slots:
  void ticks_data();
  void ticks();
  void collect();
  void recipientNumbers_data();
  void recipientNumbers();
  void batches_data();
  void batches();
  void messageLength();
  void sendTimeAndLogLines();
};

// Each row starts from a phones text and a duplicates text, replays the steps in order and states
// both texts after them.
void TestSmsNumbers::ticks_data() {
  QTest::addColumn<QString>("phones");
  QTest::addColumn<QString>("duplicates");
  QTest::addColumn<QStringList>("steps");  // "+m" ticks a partner with mobile m, "-m" unticks
  QTest::addColumn<QString>("phonesAfter");
  QTest::addColumn<QString>("duplicatesAfter");
  QTest::newRow("two ticked") << ""
                              << "" << QStringList{"+" + A, "+" + B} << A + "," + B << "";
  // Ticking the same mobile twice lists it once in phones and puts the second copy into
  // duplicates.
  QTest::newRow("same mobile twice") << ""
                                     << "" << QStringList{"+" + A, "+" + A} << A << A;
  // While a duplicate of A is recorded, unticking A removes that duplicate and leaves phones
  // unchanged; the next untick, in the row below, removes A from phones.
  QTest::newRow("untick takes the duplicate first")
      << ""
      << "" << QStringList{"+" + A, "+" + A, "-" + A} << A << "";
  QTest::newRow("then the number") << ""
                                   << "" << QStringList{"+" + A, "+" + A, "-" + A, "-" + A} << ""
                                   << "";
  // Each untick takes one of the duplicates: the last partner still ticked keeps the number.
  QTest::newRow("four partners, one mobile, three unticked")
      << ""
      << "" << QStringList{"+" + A, "+" + A, "+" + A, "+" + A, "-" + A, "-" + A, "-" + A} << A << "";
  // Three ticks leave A once in phones and two copies in duplicates; one untick removes one copy,
  // so duplicates still reads A.
  QTest::newRow("three partners, one mobile, one unticked")
      << ""
      << "" << QStringList{"+" + A, "+" + A, "+" + A, "-" + A} << A << A;
  // Blanks around the mobile are trimmed before it is compared or added.
  QTest::newRow("trimmed mobile") << ""
                                  << "" << QStringList{"+ " + A + " "} << A << "";
  // A ten-character mobile is dropped: neither text changes.
  QTest::newRow("10 characters") << ""
                                 << "" << QStringList{"+1380000000"} << ""
                                 << "";
  // A twelve-character mobile is neither added nor removed, so the typed A survives both steps.
  QTest::newRow("12 characters") << A << "" << QStringList{"+138000000012", "-138000000012"} << A << "";
  // Unticking removes the number and one comma next to it, wherever it stands, so no leading,
  // trailing or doubled comma is left.
  QTest::newRow("untick the first") << A + "," + B + "," + C << "" << QStringList{"-" + A} << B + "," + C
                                    << "";
  QTest::newRow("untick the middle") << A + "," + B + "," + C << "" << QStringList{"-" + B} << A + "," + C
                                     << "";
  QTest::newRow("untick the last") << A + "," + B << "" << QStringList{"-" + B} << A << "";
  QTest::newRow("untick the only one") << A << "" << QStringList{"-" + A} << ""
                                       << "";
  // Numbers typed between other separators the sending accepts: the unticked one leaves too.
  QTest::newRow("untick beside a full-width comma") << A + "，" + B << "" << QStringList{"-" + A} << B << "";
  QTest::newRow("untick after a line break") << B + "\n" + A << "" << QStringList{"-" + A} << B << "";
  QTest::newRow("untick between blanks")
      << B + " " + A + " " + C << "" << QStringList{"-" + A} << B + " " + C << "";
  // Only a whole number is removed: A followed by 9 is another, longer piece, so it stays with its
  // separator.
  QTest::newRow("part of a longer number stays")
      << A + "9；" + B << "" << QStringList{"-" + A} << A + "9；" + B << "";
  // A tick appends after what was typed, with a comma between them.
  QTest::newRow("typed number kept") << "13911112222"
                                     << "" << QStringList{"+" + A} << "13911112222," + A << "";
}

// The first character of each step picks tick or untick; everything after it, blanks included, is
// passed on as the mobile.
void TestSmsNumbers::ticks() {
  QFETCH(QString, phones);
  QFETCH(QString, duplicates);
  QFETCH(QStringList, steps);
  sms::NumberTexts texts{phones, duplicates};
  for (const QString& step : steps) {
    if (step.startsWith(QLatin1Char('+')))
      sms::tickMobile(texts, step.mid(1));
    else
      sms::untickMobile(texts, step.mid(1));
  }
  QTEST(texts.phones, "phonesAfter");
  QTEST(texts.duplicates, "duplicatesAfter");
}

// Order is kept and each number is listed once: the empty and ten-digit entries are skipped, " B"
// is trimmed, and the later A and B go into duplicates.
void TestSmsNumbers::collect() {
  QString duplicates;
  QCOMPARE(sms::collectMobiles({A, "", " " + B, "1380000000", A, C, B}, &duplicates), A + "," + B + "," + C);
  QCOMPARE(duplicates, A + "," + B);
}

// Each row gives the typed text, the numbers kept for sending and the pieces refused.
void TestSmsNumbers::recipientNumbers_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QStringList>("numbers");
  QTest::addColumn<QStringList>("refused");
  // Blanks between full eleven-digit numbers separate them, as ASCII and full-width commas do.
  QTest::newRow("full-width comma and blank")
      << A + "，" + B + " " + C << QStringList{A, B, C} << QStringList{};
  QTest::newRow("comma and blank together")
      << A + ", " + B + ",\n" + C + "," << QStringList{A, B, C} << QStringList{};
  QTest::newRow("semicolons and line breaks") << A + ";" + B + "；" + C + "\r\n"
                                              << QStringList{A, B, C} << QStringList{};
  QTest::newRow("only separators") << " ,，\n" << QStringList{} << QStringList{};
  // Blank-separated groups that together make eleven digits are read as one number.
  QTest::newRow("one number in groups") << "139 0000 0001" << QStringList{"13900000001"} << QStringList{};
  // ASCII and full-width dashes inside a number are dropped.
  QTest::newRow("dashes") << "139-0000-0001，139－0000－0002" << QStringList{"13900000001", "13900000002"}
                          << QStringList{};
  // Full-width digits become ASCII digits, and an ideographic blank joins groups as an ordinary
  // blank does.
  QTest::newRow("full-width digits and blank")
      << "１３９　００００　０００１" << QStringList{"13900000001"} << QStringList{};
  // Repeats are dropped after cleaning: A typed three times comes out once, while "139 " plus A's
  // last eight digits is a different number because it starts with 139.
  QTest::newRow("typed three times, sent once") << A + "," + A + " " + A + "," + B + ",139 " + A.mid(3)
                                                << QStringList{A, B, "139" + A.mid(3)} << QStringList{};
  // A piece that is not eleven digits after cleaning is refused as typed, and the valid numbers
  // beside it are still kept.
  QTest::newRow("letters") << A + ",1390000000x" << QStringList{A} << QStringList{"1390000000x"};
  QTest::newRow("too short") << "1390000000," + A << QStringList{A} << QStringList{"1390000000"};
  QTest::newRow("too long") << "139000000011" << QStringList{} << QStringList{"139000000011"};
  QTest::newRow("point") << "." << QStringList{} << QStringList{"."};
  // A plus sign and country code are not stripped, so the whole piece is refused.
  QTest::newRow("plus and country code")
      << "+8613900000001" << QStringList{} << QStringList{"+8613900000001"};
  // A bad piece typed twice is listed once among the refused.
  QTest::newRow("bad piece shown once") << "abc,abc" << QStringList{} << QStringList{"abc"};
}

void TestSmsNumbers::recipientNumbers() {
  QFETCH(QString, typed);
  const sms::Recipients r = sms::recipients(typed);
  QTEST(r.numbers, "numbers");
  QTEST(r.refused, "refused");
}

// Numbers are split in order into comma-joined batches of at most 200: 450 gives 200, 200 and 50,
// and 201 gives 200 and 1.
void TestSmsNumbers::batches_data() {
  QTest::addColumn<int>("count");
  QTest::addColumn<QList<int>>("sizes");
  QTest::newRow("450") << 450 << QList<int>{200, 200, 50};
  QTest::newRow("exactly 200") << 200 << QList<int>{200};
  QTest::newRow("201") << 201 << QList<int>{200, 1};
  QTest::newRow("one") << 1 << QList<int>{1};
}

void TestSmsNumbers::batches() {
  QFETCH(int, count);
  QFETCH(QList<int>, sizes);
  QStringList numbers;
  // Distinct eleven-digit numbers counting up from 13000000000; the value needs a 64-bit literal.
  for (int i = 0; i < count; ++i) numbers << QString::number(13000000000LL + i);
  const QStringList out = sms::batches(numbers);
  QCOMPARE(out.size(), sizes.size());
  QStringList rejoined;
  for (int i = 0; i < out.size(); ++i) {
    // The size of each batch is counted by splitting it on commas.
    QCOMPARE(out[i].split(QLatin1Char(',')).size(), sizes[i]);
    rejoined << out[i];
  }
  // Joining the batches again must give the input back in the same order, so no number is lost,
  // repeated or moved.
  QCOMPARE(rejoined.join(QLatin1Char(',')), numbers.join(QLatin1Char(',')));
}

void TestSmsNumbers::messageLength() {
  // Chinese characters count two bytes, Latin letters one.
  const QString sign = QStringLiteral("小店");                                       // 4 bytes
  // 497 Chinese characters are 994 bytes; with the 4-byte signature that makes 998, which fits.
  QVERIFY(sms::messageFits(QString(497, QChar(0x597D)), sign));                      // 994 + 4
  QVERIFY(!sms::messageFits(QString(497, QChar(0x597D)) + QLatin1Char('a'), sign));  // 999
  // 993 Latin letters plus one Chinese character make 995 bytes, and the 3-letter signature adds
  // 3, for 998: accepted.
  QVERIFY(sms::messageFits(QString(993, QLatin1Char('a')) + QChar(0x597D), QStringLiteral("abc")));
  // The signature is trimmed and put in brackets ahead of the content, while the content keeps its
  // leading blank.
  QCOMPARE(sms::messageText(QStringLiteral(" 小店 "), QStringLiteral(" 你好")),
           QStringLiteral("【小店】 你好"));
}

void TestSmsNumbers::sendTimeAndLogLines() {
  // The date is written as yyyyMMdd and the time with its colons removed: 2020-12-29 and 14:30:00
  // give 20201229143000.
  QCOMPARE(sms::sendTime(QDate(2020, 12, 29), QStringLiteral("14:30:00")), QStringLiteral("20201229143000"));
  // The success and failure lines differ in their spacing around the colons as well as in the
  // word; both spacings are pinned here.
  QCOMPARE(sms::sentLine(true, A, QStringLiteral("09:05:01")), "发送成功 :  " + A + " :  09:05:01");
  QCOMPARE(sms::sentLine(false, A, QStringLiteral("09:05:01")), "发送失败  : " + A + " : 09:05:01");
  // Timed-send lines carry the date with dashes and the time after it, with the same spacing for
  // success and failure.
  QCOMPARE(sms::scheduledLine(true, A, QDate(2020, 12, 29), QStringLiteral("14:30:00")),
           "发送成功 :  " + A + " :定时发送时间2020-12-29 14:30:00");
  QCOMPARE(sms::scheduledLine(false, A, QDate(2020, 12, 29), QStringLiteral("14:30:00")),
           "发送失败 :  " + A + " :定时发送时间2020-12-29 14:30:00");
}

// Only plain functions are exercised, so no widget application is created.
QTEST_GUILESS_MAIN(TestSmsNumbers)
#include "test_sms_numbers.moc"
