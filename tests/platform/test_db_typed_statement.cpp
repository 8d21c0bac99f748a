// Typed binding and reading on a prepared statement: every type stored and read back,
// reading after the last row, reset and cleared bindings, and bind errors.

#include <QtTest>
#include <cmath>
#include <functional>
#include <limits>
#include <string_view>

#include "platform/db/typed_statement.h"
#include "support/emptydatabase.h"

namespace {

using Bind = std::function<void(db::TypedStatement&, int)>;

// Copies a string_view into a QByteArray so QCOMPARE can compare and print it. The size is passed
// explicitly so that embedded NUL bytes survive: "a\0b" keeps all 3 bytes instead of stopping at
// 1.
QByteArray bytes(std::string_view v) { return QByteArray(v.data(), qsizetype(v.size())); }

}  // namespace

// QTest::addColumn and QFETCH can carry only registered metatypes, so the bind callback and both
// enum types must be declared here.
Q_DECLARE_METATYPE(Bind)
Q_DECLARE_METATYPE(db::ColumnType)
Q_DECLARE_METATYPE(db::Number::Type)

class TestDbTypedStatement : public QObject {
  Q_OBJECT

 private slots:
  // Each value is stored in a column without a type of its own, so the engine keeps it
  // as bound, and read back every way.
  void valuesRoundTrip_data() {
    // Each row names a way to bind one value, then the column type it must be stored as and what
    // every typed read of it must return.
    QTest::addColumn<Bind>("bind");
    QTest::addColumn<db::ColumnType>("type");
    QTest::addColumn<qint64>("int64");
    QTest::addColumn<double>("real");
    QTest::addColumn<QByteArray>("textBytes");
    QTest::addColumn<QByteArray>("blob");
    QTest::addColumn<db::Number::Type>("number");
    using T = db::ColumnType;
    using N = db::Number;
    // The int64 extremes check that no narrowing happens on the way in or out. The real column
    // expects double(max), the nearest double, because reading an integer as real converts it.
    const qint64 max = std::numeric_limits<qint64>::max();
    const qint64 min = std::numeric_limits<qint64>::min();

    QTest::newRow("largest int64") << Bind([=](auto& st, int at) { st.bindInt64(at, max); }) << T::Integer
                                   << max << double(max) << QByteArray("9223372036854775807")
                                   << QByteArray("9223372036854775807") << N::Integer;
    QTest::newRow("smallest int64") << Bind([=](auto& st, int at) { st.bindInt64(at, min); }) << T::Integer
                                    << min << double(min) << QByteArray("-9223372036854775808")
                                    << QByteArray("-9223372036854775808") << N::Integer;
    // Binding 3.0 keeps the real storage class: type() is Real and the text form is "3.0", not
    // "3".
    QTest::newRow("integral double stays real")
        << Bind([](auto& st, int at) { st.bindReal(at, 3.0); }) << T::Real << qint64(3) << 3.0
        << QByteArray("3.0") << QByteArray("3.0") << N::Real;
    // The int64 read of -2.75 truncates toward zero, giving -2; flooring would give -3.
    QTest::newRow("fraction read as int64 is truncated")
        << Bind([](auto& st, int at) { st.bindReal(at, -2.75); }) << T::Real << qint64(-2) << -2.75
        << QByteArray("-2.75") << QByteArray("-2.75") << N::Real;
    QTest::newRow("number integer") << Bind([](auto& st, int at) { st.bindNumber(at, N::integer(-7)); })
                                    << T::Integer << qint64(-7) << -7.0 << QByteArray("-7")
                                    << QByteArray("-7") << N::Integer;
    QTest::newRow("number real") << Bind([](auto& st, int at) { st.bindNumber(at, N::real(0.5)); }) << T::Real
                                 << qint64(0) << 0.5 << QByteArray("0.5") << QByteArray("0.5") << N::Real;
    // bindNumber stores NaN as NULL, so this row expects the same results as an explicit bindNull.
    QTest::newRow("number NaN is NULL")
        << Bind([](auto& st, int at) { st.bindNumber(at, N::real(std::nan(""))); }) << T::Null << qint64(0)
        << 0.0 << QByteArray() << QByteArray() << N::Null;
    QTest::newRow("null") << Bind([](auto& st, int at) { st.bindNull(at); }) << T::Null << qint64(0) << 0.0
                          << QByteArray() << QByteArray() << N::Null;
    QTest::newRow("QString text") << Bind([](auto& st, int at) { st.bindText(at, QStringLiteral("总仓库")); })
                                  << T::Text << qint64(0) << 0.0 << QByteArray("总仓库")
                                  << QByteArray("总仓库") << N::Null;
    // A null QString is bound as zero-length text, not as NULL, so type() stays Text.
    QTest::newRow("null QString is empty text")
        << Bind([](auto& st, int at) { st.bindText(at, QString()); }) << T::Text << qint64(0) << 0.0
        << QByteArray() << QByteArray() << N::Null;
    // An empty string_view also binds as empty text; only bindNull and a NaN number produce NULL
    // here.
    QTest::newRow("empty bytes are empty text, not NULL")
        << Bind([](auto& st, int at) { st.bindUtf8(at, std::string_view()); }) << T::Text << qint64(0) << 0.0
        << QByteArray() << QByteArray() << N::Null;
    // The length of 3 is given explicitly so the NUL in the middle is bound. Text and blob reads
    // must both return all three bytes.
    QTest::newRow("text with NUL inside")
        << Bind([](auto& st, int at) { st.bindUtf8(at, std::string_view("a\0b", 3), db::Bytes::Borrowed); })
        << T::Text << qint64(0) << 0.0 << QByteArray("a\0b", 3) << QByteArray("a\0b", 3) << N::Null;
    // Text "12" converts to 12 when read as int64 or real, but number() reports Null because the
    // stored value is text, not a number.
    QTest::newRow("digits as text are no number")
        << Bind([](auto& st, int at) { st.bindUtf8(at, "12"); }) << T::Text << qint64(12) << 12.0
        << QByteArray("12") << QByteArray("12") << N::Null;
    // A blob with NUL and 0xff bytes must come back byte for byte from both textBytes() and
    // blob().
    QTest::newRow("blob with NUL and high bytes")
        << Bind([](auto& st, int at) { st.bindBlob(at, std::string_view("\0\xff\x01", 3)); }) << T::Blob
        << qint64(0) << 0.0 << QByteArray("\0\xff\x01", 3) << QByteArray("\0\xff\x01", 3) << N::Null;
    QTest::newRow("empty blob") << Bind([](auto& st, int at) { st.bindBlob(at, std::string_view()); })
                                << T::Blob << qint64(0) << 0.0 << QByteArray() << QByteArray() << N::Null;
  }
  void valuesRoundTrip() {
    QFETCH(Bind, bind);
    QFETCH(db::ColumnType, type);
    QFETCH(qint64, int64);
    QFETCH(double, real);
    QFETCH(QByteArray, textBytes);
    QFETCH(QByteArray, blob);
    QFETCH(db::Number::Type, number);
    EmptyDatabase d;
    // The columns have no declared type, so no affinity conversion applies and the storage class
    // stays as bound.
    d.conn.executeNative(QStringLiteral("create table t (k, v)"));
    {
      // {QVariant(0)} gives the placeholder its initial value, which bind() then replaces at
      // parameter 1 (parameters are 1-based). An insert yields no row, so step() returns false.
      db::TypedStatement insert(d.conn, QStringLiteral("insert into t (k, v) values (1, ?)"), {QVariant(0)});
      bind(insert, 1);
      QVERIFY(!insert.step());
    }
    // Each reading from a fresh row: reading a value as another type may convert it.
    const auto read = [&](const std::function<void(const db::TypedStatement&)>& check) {
      // A new statement per check means one read's possible conversion of the value cannot affect
      // the next check.
      db::TypedStatement st(d.conn, QStringLiteral("select v from t where k = 1"));
      QVERIFY(st.step());
      check(st);
    };
    read([&](const auto& st) { QCOMPARE(st.type(0), type); });
    read([&](const auto& st) { QCOMPARE(st.isNull(0), type == db::ColumnType::Null); });
    read([&](const auto& st) { QCOMPARE(st.int64(0), int64); });
    read([&](const auto& st) { QCOMPARE(st.real(0), real); });
    read([&](const auto& st) { QCOMPARE(bytes(st.textBytes(0)), textBytes); });
    read([&](const auto& st) { QCOMPARE(bytes(st.blob(0)), blob); });
    read([&](const auto& st) { QCOMPARE(st.text(0), QString::fromUtf8(textBytes)); });
    read([&](const auto& st) {
      const db::Number n = st.number(0);
      QCOMPARE(n.type, number);
      // n.i and n.r are compared only for the kind the row expects; for a Null number neither is
      // checked.
      if (number == db::Number::Integer) QCOMPARE(n.i, int64);
      if (number == db::Number::Real) QCOMPARE(n.r, real);
    });
  }

  void readingAfterTheLastRowGivesNull() {
    EmptyDatabase d;
    // The placeholder starts as NULL and is rebound to 5 before the only row is produced.
    db::TypedStatement st(d.conn, QStringLiteral("select ?"), {QVariant()});
    st.bindInt64(1, 5);
    QVERIFY(st.step());
    QCOMPARE(st.int64(0), qint64(5));
    // Once step() returns false no row is current, and reads fall back to Null, 0 and empty views.
    QVERIFY(!st.step());
    QCOMPARE(st.type(0), db::ColumnType::Null);
    QCOMPARE(st.int64(0), qint64(0));
    QVERIFY(st.textBytes(0).empty());
    QVERIFY(st.blob(0).empty());
  }

  void resetKeepsBindingsUntilCleared() {
    EmptyDatabase d;
    db::TypedStatement st(d.conn, QStringLiteral("select ?, ?"), {QVariant(), QVariant()});
    st.bindUtf8(1, "kept");
    st.bindReal(2, 1.5);
    QVERIFY(st.step());
    // reset() is needed before stepping again. The two values bound above must still be in place
    // for the second step.
    st.reset();
    QVERIFY(st.step());
    QCOMPARE(st.text(0), QStringLiteral("kept"));
    QCOMPARE(st.real(1), 1.5);
    st.reset();
    // clearBindings() sets both parameters to NULL, so the next row reads two nulls.
    st.clearBindings();
    QVERIFY(st.step());
    QVERIFY(st.isNull(0));
    QVERIFY(st.isNull(1));
  }

  // A value that cannot be bound must not leave the previous one in its place silently.
  void bindErrorsAreThrown() {
    EmptyDatabase d;
    db::TypedStatement st(d.conn, QStringLiteral("select ?"), {QVariant(1)});
    // With a single placeholder, index 2 is too high and index 0 is below the 1-based range; both
    // must throw.
    QVERIFY_THROWS_EXCEPTION(db::Error, st.bindInt64(2, 1));
    QVERIFY_THROWS_EXCEPTION(db::Error, st.bindUtf8(0, "x"));
    QVERIFY(st.step());
    // Bound again while a row is current, without a reset.
    QVERIFY_THROWS_EXCEPTION(db::Error, st.bindInt64(1, 2));
    // The row still shows 1, the value given at construction, so the rejected bind of 2 did not
    // take effect.
    QCOMPARE(st.int64(0), qint64(1));
  }
};

// No window or event loop is needed here, so the GUI-less main is enough.
QTEST_GUILESS_MAIN(TestDbTypedStatement)
#include "test_db_typed_statement.moc"
