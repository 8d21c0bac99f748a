/*
 * Checks the decimal helpers against fixed tables and a seeded random run. The cases expect
 * shortest to write a double as its shortest decimal text, roundHalfEven and roundHalfAway to
 * round a double to a count of places, and scaledFromText to read decimal text into an integer
 * scaled by a power of ten, with a flag for bad text. The rounding cases take the decimal as
 * written as the exact value, so 1.005 counts as a tie even though its nearest double lies just
 * below it. The random run holds roundHalfEven to the answers of detail::roundHalfEvenByDigits on
 * every value it draws.
 */
#include <QtTest>
#include <cmath>
#include <limits>
#include <random>

#include "platform/decimal.h"

class TestDecimal : public QObject {
  Q_OBJECT

 private slots:
  // The expected texts keep at most 15 significant digits and never an exponent: 1/3 gives fifteen
  // threes, 2/3 rounds its last digit up to 7, and 99999999999999.99 has 16 digits, so rounding to
  // 15 carries into 100000000000000.
  void shortest_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole number") << 10.0 << "10";
    // As a double 0.1 + 0.2 is 0.30000000000000004; cut to 15 digits it reads 0.3.
    QTest::newRow("binary sum") << 0.1 + 0.2 << "0.3";
    QTest::newRow("product") << 0.1 * 3 << "0.3";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative") << -2.5 << "-2.5";
    QTest::newRow("trailing zeros") << 100.10 << "100.1";
    QTest::newRow("third") << 1.0 / 3 << "0.333333333333333";
    QTest::newRow("two thirds rounds") << 2.0 / 3 << "0.666666666666667";
    QTest::newRow("16 digits carry") << 99999999999999.99 << "100000000000000";
    QTest::newRow("large") << 123456789012345678.0 << "123456789012346000";
    QTest::newRow("1e20 without exponent") << 1e20 << "100000000000000000000";
    QTest::newRow("tiny") << 1.5e-10 << "0.00000000015";
    QTest::newRow("tiny negative") << -1e-7 << "-0.0000001";
    QTest::newRow("money") << 1234.5678 << "1234.5678";
    QTest::newRow("sum artefact") << 1230.0000000000002 << "1230";
  }
  void shortest() {
    QFETCH(double, x);
    QFETCH(QString, text);
    QCOMPARE(decimal::shortest(x), text);
  }

  // Rounding a small negative value to zero can give -0.0; the text must still be "0" with no
  // sign.
  void neverNegativeZeroAfterRounding() {
    QCOMPARE(decimal::shortest(decimal::roundHalfEven(-0.4, 0)), QStringLiteral("0"));
    QCOMPARE(decimal::shortest(decimal::roundHalfEven(-0.00004, 4)), QStringLiteral("0"));
    QCOMPARE(decimal::shortest(decimal::roundHalfAway(-0.004, 2)), QStringLiteral("0"));
  }

  // Negative places round left of the point: -2 rounds 1250 to hundreds, a tie between 1200 and
  // 1300. A row such as 1.005 is a tie on its written digits, so half-even gives 1.0 (0 is even)
  // and half-away gives 1.01.
  void rounding_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("places");
    QTest::addColumn<double>("halfEven");
    QTest::addColumn<double>("halfAway");
    QTest::newRow("2.5") << 2.5 << 0 << 2.0 << 3.0;
    QTest::newRow("3.5") << 3.5 << 0 << 4.0 << 4.0;
    QTest::newRow("0.5") << 0.5 << 0 << 0.0 << 1.0;
    QTest::newRow("-2.5") << -2.5 << 0 << -2.0 << -3.0;
    // The kept digit 7 is odd, so half-even goes up just as half-away does: 2.68 both ways.
    QTest::newRow("2.675 is a decimal half") << 2.675 << 2 << 2.68 << 2.68;
    QTest::newRow("0.125") << 0.125 << 2 << 0.12 << 0.13;
    QTest::newRow("-0.125") << -0.125 << 2 << -0.12 << -0.13;
    QTest::newRow("1.005") << 1.005 << 2 << 1.0 << 1.01;
    QTest::newRow("0.25 one place") << 0.25 << 1 << 0.2 << 0.3;
    QTest::newRow("0.35 one place") << 0.35 << 1 << 0.4 << 0.4;
    QTest::newRow("2.0005 three places") << 2.0005 << 3 << 2.0 << 2.001;
    QTest::newRow("2.0015 three places") << 2.0015 << 3 << 2.002 << 2.002;
    QTest::newRow("1.23455 four places") << 1.23455 << 4 << 1.2346 << 1.2346;
    QTest::newRow("1.23465 four places") << 1.23465 << 4 << 1.2346 << 1.2347;
    QTest::newRow("above half") << 1.23456 << 4 << 1.2346 << 1.2346;
    // 9.995 to two places rounds 9.99 up and carries into a new digit, giving 10.00.
    QTest::newRow("carry into new digit") << 9.995 << 2 << 10.0 << 10.0;
    QTest::newRow("far below the position") << 0.0004 << 2 << 0.0 << 0.0;
    QTest::newRow("half at first digit") << 0.05 << 1 << 0.0 << 0.1;
    QTest::newRow("tens") << 1250.0 << -2 << 1200.0 << 1300.0;
    QTest::newRow("already short") << 12.5 << 4 << 12.5 << 12.5;
    QTest::newRow("sum artefact") << 0.1 + 0.2 << 1 << 0.3 << 0.3;
  }
  void rounding() {
    QFETCH(double, x);
    QFETCH(int, places);
    QFETCH(double, halfEven);
    QFETCH(double, halfAway);
    // Exact comparison: the result is the double nearest the decimal value.
    QCOMPARE(decimal::shortest(decimal::roundHalfEven(x, places)), decimal::shortest(halfEven));
    // The text comparison above gives a readable message on failure; these two require the very
    // same double.
    QVERIFY(decimal::roundHalfEven(x, places) == halfEven);
    QVERIFY(decimal::roundHalfAway(x, places) == halfAway);
  }

  // The quick path for values far from a half must agree with rounding the digits, also
  // right next to the halves and for amounts of every size.
  void quickPathAgreesWithTheDigits() {
    // The fixed seed draws the same 200000 values on every run, so a failure can be repeated.
    std::mt19937_64 random(42);
    std::uniform_int_distribution<qint64> cents(-100'000'000'000LL, 100'000'000'000LL);
    std::uniform_int_distribution<int> placesOf(0, 6);
    std::uniform_real_distribution<double> unit(-1e6, 1e6);
    int checked = 0;
    for (int i = 0; i < 200'000; ++i) {
      const int places = placesOf(random);
      double x;
      // The four kinds take turns by i % 4, 50000 values each.
      switch (i % 4) {
        case 0:
          x = unit(random);
          break;  // anything
        case 1:
          x = double(cents(random)) / 1e4;
          break;  // four-decimal amounts
        case 2:
          // n + 0.5 divided by 10^places lies on a decimal half at the chosen places, e.g. n = 12
          // and places = 1 give 1.25.
          x = (double(cents(random)) + 0.5) / std::pow(10.0, places);
          break;  // decimal halves
        default:
          // The double next to that half, toward zero, lies just inside it, where a quick
          // judgement of the distance to the half could go the wrong way.
          x = std::nextafter((double(cents(random)) + 0.5) / std::pow(10.0, places), 0.0);
          break;
      }
      const double quick = decimal::roundHalfEven(x, places);
      const double digits = decimal::detail::roundHalfEvenByDigits(x, places);
      // 17 significant digits write any double so that it reads back exactly, so the message shows
      // the failing x itself.
      if (quick != digits)
        QFAIL(qPrintable(QStringLiteral("x=%1 places=%2: %3 vs %4")
                             .arg(x, 0, 'g', 17)
                             .arg(places)
                             .arg(quick, 0, 'g', 17)
                             .arg(digits, 0, 'g', 17)));
      ++checked;
    }
    // Confirms that every draw was compared.
    QCOMPARE(checked, 200'000);
  }

  // value is the text times 10^places, rounded half-even on its decimal digits, and 0 when ok is
  // false: "0.00015" at 4 places is 1.5, a tie whose odd 1 goes to 2, and "-0.00005" is -0.5,
  // which goes to 0.
  void scaledFromText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("places");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("value");
    QTest::newRow("half rounds to even, up") << "0.00015" << 4 << true << qint64(2);
    QTest::newRow("half rounds to even, down") << "1.00005" << 4 << true << qint64(10000);
    QTest::newRow("half from odd") << "1.00015" << 4 << true << qint64(10002);
    QTest::newRow("negative half to zero") << "-0.00005" << 4 << true << qint64(0);
    QTest::newRow("above half") << "1.000051" << 4 << true << qint64(10001);
    QTest::newRow("short fraction padded") << "12.5" << 2 << true << qint64(1250);
    QTest::newRow("plus sign") << "+3" << 0 << true << qint64(3);
    QTest::newRow("negative half even") << "-2.5" << 0 << true << qint64(-2);
    QTest::newRow("negative half odd") << "-1.5" << 0 << true << qint64(-2);
    QTest::newRow("leading point") << ".5" << 1 << true << qint64(5);
    QTest::newRow("trailing point") << "5." << 0 << true << qint64(5);
    QTest::newRow("blanks around") << " 7 " << 2 << true << qint64(700);
    QTest::newRow("empty") << "" << 2 << false << qint64(0);
    QTest::newRow("letters") << "abc" << 2 << false << qint64(0);
    QTest::newRow("two points") << "1.2.3" << 2 << false << qint64(0);
    QTest::newRow("sign only") << "-" << 2 << false << qint64(0);
    QTest::newRow("point only") << "." << 2 << false << qint64(0);
    QTest::newRow("exponent") << "1e5" << 0 << false << qint64(0);
    QTest::newRow("inner blank") << "1 000" << 0 << false << qint64(0);
    // Refused for its 19 digits, although this value lies below the largest qint64.
    QTest::newRow("too many digits") << "1234567890123456789" << 0 << false << qint64(0);
    QTest::newRow("negative places") << "12" << -1 << false << qint64(0);
  }
  void scaledFromText() {
    QFETCH(QString, text);
    QFETCH(int, places);
    QFETCH(bool, ok);
    QFETCH(qint64, value);
    // good starts opposite to the expected flag, so the case passes only if scaledFromText writes
    // the flag.
    bool good = !ok;
    QCOMPARE(decimal::scaledFromText(text, places, &good), value);
    QCOMPARE(good, ok);
  }
};

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestDecimal)
#include "test_decimal.moc"
