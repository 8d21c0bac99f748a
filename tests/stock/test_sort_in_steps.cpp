// The sort in steps gives std::sort's order (std::stable_sort's when asked), whatever
// the length against the slice, and lets the caller in between the steps.

#include <QtTest>
#include <random>
#include <utility>

#include "stock/sort_in_steps.h"

class TestSortInSteps : public QObject {
  Q_OBJECT

 private slots:
  void sameOrderAsTheStandardSorts_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("slice");
    QTest::newRow("empty") << 0 << 4;
    QTest::newRow("shorter than a slice") << 3 << 4;
    QTest::newRow("exactly one slice") << 4 << 4;
    QTest::newRow("slices and a short rest") << 37 << 4;
    QTest::newRow("a power of two of slices") << 64 << 4;
    QTest::newRow("many slices") << 5003 << 16;
  }
  void sameOrderAsTheStandardSorts() {
    QFETCH(int, length);
    QFETCH(int, slice);
    std::mt19937 random(length);
    // Few distinct keys, so equal keys are many and stability shows; the second member
    // tells the original position.
    std::vector<std::pair<int, int>> v;
    for (int i = 0; i < length; ++i) v.push_back({int(random() % 7), i});
    const auto byKey = [](const auto& x, const auto& y) { return x.first < y.first; };

    auto stable = v;
    std::stable_sort(stable.begin(), stable.end(), byKey);
    auto inSteps = v;
    int calls = 0;
    sortInSteps(
        inSteps, byKey, [&] { ++calls; }, true, size_t(slice));
    QCOMPARE(inSteps, stable);
    if (length > slice) QVERIFY(calls >= (length + slice - 1) / slice);

    auto plain = v;
    sortInSteps(
        plain, byKey, [] {}, false, size_t(slice));
    QVERIFY(std::is_sorted(plain.begin(), plain.end(), byKey));
    std::sort(plain.begin(), plain.end());
    auto all = v;
    std::sort(all.begin(), all.end());
    QCOMPARE(plain, all);  // the same elements, none lost or doubled
  }

  // A stop thrown from between the steps leaves the caller's vector with every element.
  void aThrowBetweenStepsLosesNothing() {
    std::vector<int> v;
    for (int i = 0; i < 100; ++i) v.push_back(100 - i);
    int calls = 0;
    QVERIFY_THROWS_EXCEPTION(int, sortInSteps(
                                      v, std::less<int>(),
                                      [&] {
                                        if (++calls == 3) throw 1;
                                      },
                                      false, 8));
    std::sort(v.begin(), v.end());
    for (int i = 0; i < 100; ++i) QCOMPARE(v[size_t(i)], i + 1);
  }
};

QTEST_MAIN(TestSortInSteps)
#include "test_sort_in_steps.moc"
