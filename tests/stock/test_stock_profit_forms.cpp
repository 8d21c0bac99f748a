// The fast form of the stock and profit statement gives the same rows and figures as
// the reference form, on a fixture with returns, transfers, empty specs, undated and
// timed lines, lines without quantity or total, products that moved only in another
// warehouse, and with the analysis indexes present or not.

#include <QTest>
#include <cmath>

#include "analysis_fixture.h"
#include "stock/goods_sums.h"
#include "stock/indexes.h"

using fixture::Line;
using stockprofit::Filters;

// Registering Filters as a metatype lets it serve as a QTest data column and be read back with
// QFETCH.
Q_DECLARE_METATYPE(stockprofit::Filters)

namespace {

// Each of the six products C0 to C5 gets nine purchases, and some of those lines also get a sale
// or a transfer. Dates, warehouses and quantities come from modulo walks over the lists below, so
// every product lands on different days and stores. For example, p = 1 and i = 4 picks months[(4 *
// 3) % 9], which is 2024-03-01.
void fill(db::Connection& c) {
  // The dates start before every fixed period and end after them. They include the leap day, the
  // first and last day of March, a timed line late on 2024-03-31, and 2025-01-01, which falls just
  // past the 2024 year and range.
  const QStringList months = {"2023-11-20",          "2024-01-15", "2024-02-29", "2024-03-01", "2024-03-10",
                              "2024-03-31 17:45:00", "2024-06-30", "2024-12-31", "2025-01-01"};
  // 总仓库 sits at two indexes, so the modulo walks pick it twice as often as the others. 西 仓 carries
  // an inner space.
  const QStringList stores = {"总仓库", "东仓", "总仓库", "西 仓"};
  // Six ordinary products, two with an empty spec and one spec shared by two codes.
  for (int p = 0; p < 6; ++p) {
    const QString code = QStringLiteral("C%1").arg(p);
    // p = 0 and p = 3 get an empty spec. p = 1 and p = 5 get 规格1, and p = 2 and p = 4 get 规格0.
    const QString spec = p % 3 == 0 ? QString("") : QStringLiteral("规格%1").arg(p % 2);
    for (int i = 0; i < months.size(); ++i) {
      const QString day = months[(i * (p + 2)) % months.size()];
      const QString store = stores[(i + p) % stores.size()];
      // Each fourth line gets half a unit. For example, p = 1 and i = 4 gives 1 + (28 + 3) % 11 +
      // 0.5 = 10.5.
      const double q = 1 + (i * 7 + p * 3) % 11 + (i % 4 == 0 ? 0.5 : 0);
      fixture::buy(c, {.code = code,
                       .quantity = q,
                       .total = q * (3 + p) + 0.01 * i,
                       .date = day,
                       .warehouse = store,
                       .spec = spec});
      // Only lines with i % 3 != 1 get a sale, which is six of the nine. The sale's date and store
      // follow their own walks, so a product can sell where or when it was not bought. The party
      // alternates with i and the clerk with p.
      if (i % 3 != 1)
        fixture::sell(c, {.code = code,
                          .quantity = q / 2 + i % 3,
                          .total = q * (5 + p) + 0.03 * i,
                          .date = months[(i * 5 + p) % months.size()],
                          .warehouse = stores[(i + 2 * p) % stores.size()],
                          .spec = spec,
                          .party = i % 2 ? "张三" : "李四",
                          .clerk = p % 2 ? "员工01" : "员工02"});
      // Only i = 2 and i = 6 transfer. The source and destination are neighbouring indexes of
      // stores, which never hold the same name, so no transfer goes into its own warehouse.
      if (i % 4 == 2)
        fixture::transfer(c, {.code = code,
                              .quantity = 1.0 + i % 3,
                              .from = store,
                              .to = stores[(i + p + 1) % stores.size()],
                              .date = months[(i + p) % months.size()],
                              .spec = spec});
    }
    // Returns: a purchase return and a sales return.
    fixture::buy(c,
                 {.code = code, .quantity = -2, .total = -2.0 * (3 + p), .date = "2024-03-12", .spec = spec});
    // Both returns fall in March 2024, inside the day-less month, year and range periods used
    // below.
    fixture::sell(c, {.code = code,
                      .quantity = -1,
                      .total = -1.0 * (5 + p),
                      .date = "2024-03-15",
                      .spec = spec,
                      .party = "张三"});
  }
  // Moved only in 东仓; only returned in 总仓库; only transferred into 总仓库; never bought.
  fixture::buy(c, {.code = "E1", .quantity = 4, .total = 44, .date = "2024-03-02", .warehouse = "东仓"});
  // E1 moves only in 东仓, so a 总仓库 view lists it only when it lists all products.
  fixture::sell(c, {.code = "E1", .quantity = 1, .total = 20, .date = "2024-03-05", .warehouse = "东仓"});
  // R1 is returned in the default warehouse without a purchase there. Its only purchase, in 东仓, is
  // dated before every fixed period.
  fixture::buy(c, {.code = "R1", .quantity = -3, .total = -36, .date = "2024-03-02"});
  fixture::buy(c, {.code = "R1", .quantity = 5, .total = 50, .date = "2023-11-20", .warehouse = "东仓"});
  // T1 enters the default warehouse by transfer only, on a March date inside the month period.
  fixture::transfer(c, {.code = "T1", .quantity = 2, .from = "东仓", .to = "总仓库", .date = "2024-03-03"});
  fixture::buy(c, {.code = "T1", .quantity = 6, .total = 30, .date = "2024-01-03", .warehouse = "东仓"});
  // S1 has a sale and no purchase anywhere.
  fixture::sell(c, {.code = "S1", .quantity = 2, .total = 18, .date = "2024-03-20", .party = "王五"});
  // Undated lines, lines without quantity or total, and a product with a NULL class.
  c.execute(
      QStringLiteral("INSERT INTO ypRk (商品大类, 商品名称, 商品规格, 商品编码, 入库数量, 合计, 仓库) "
                     "VALUES ('杯具', '茶杯', '', 'C1', 3, 9, '总仓库')"));
  // This purchase has a total but a NULL quantity.
  c.execute(QStringLiteral(
      "INSERT INTO ypRk (商品大类, 商品名称, 商品规格, 商品编码, 入库数量, 合计, 入库日期, 仓库) "
      "VALUES ('杯具', '茶杯', '', 'N1', NULL, 12, '2024-03-04', '总仓库')"));
  // This purchase has a quantity but a NULL total.
  c.execute(QStringLiteral(
      "INSERT INTO ypRk (商品大类, 商品名称, 商品规格, 商品编码, 入库数量, 合计, 入库日期, 仓库) "
      "VALUES ('杯具', '茶杯', '', 'N2', 4, NULL, '2024-03-04', '总仓库')"));
  // This sale has both its quantity and its total NULL.
  c.execute(QStringLiteral(
      "INSERT INTO ypck (商品大类, 商品名称, 商品规格, 商品编码, 出库数量, 合计, 出库日期, 仓库) "
      "VALUES ('杯具', '茶杯', '', 'N1', NULL, NULL, '2024-03-06', '总仓库')"));
  // A null QString gives the NULL class that Ready stores as '' further on.
  fixture::buy(c, {.code = "X1", .quantity = 1, .total = 1, .date = "2024-03-04", .productClass = QString()});
  // Lines dated in the future, past the end of a period that has not ended yet.
  fixture::buy(c, {.code = "C2", .quantity = 3, .total = 33, .date = "2100-01-01", .spec = "规格0"});
  // These lines are dated after 2099-12-31, the end of every not-ended period, so no period may
  // count them.
  fixture::sell(c, {.code = "C2", .quantity = 1, .total = 20, .date = "2100-01-01", .spec = "规格0"});
}

// Every case built here asks for past stock. allProducts defaults to listing every product, not
// only those that moved.
Filters filters(const QString& warehouse, const analysis::Period& period, bool allProducts = true) {
  Filters f;
  f.warehouse = warehouse;
  f.period = period;
  f.allProducts = allProducts;
  f.pastStock = true;
  return f;
}

// Periods that have ended, and (`future`) periods that have not ended yet.
analysis::Period periodOf(analysis::PeriodKind kind, bool future = false) {
  // All fields are filled whatever the kind, and the kind picks the fields that apply. A future
  // period has the same kind but ends in 2099.
  analysis::Period p;
  p.kind = kind;
  p.day = future ? QDate(2099, 12, 31) : QDate(2024, 3, 10);
  p.month = 3;
  p.year = future ? 2099 : 2024;
  // The range from 2024-02-15 to 2024-12-31 takes in the leap day and March, and leaves out
  // 2023-11-20 and 2025-01-01.
  p.from = QDate(2024, 2, 15);
  p.to = future ? QDate(2099, 12, 31) : QDate(2024, 12, 31);
  return p;
}

// An empty result means the two results agree. Otherwise the result names the first structural
// difference, or every differing cell.
QString differences(db::Query& a, db::Query& b) {
  if (a.fieldNames() != b.fieldNames()) return QStringLiteral("columns differ");
  if (a.recordCount() != b.recordCount())
    return QStringLiteral("%1 rows against %2").arg(a.recordCount()).arg(b.recordCount());
  QStringList out;
  for (int r = 0; r < a.recordCount(); ++r) {
    for (int c = 0; c < a.fieldCount(); ++c) {
      const QVariant x = a.value(r, c), y = b.value(r, c);
      // A cell matches only if both sides are NULL or both are not NULL.
      bool same = x.isNull() == y.isNull();
      if (same && !x.isNull()) {
        // A cell compares as a number unless either side is a string. Numbers may differ by 1e-9
        // times the larger of 1 and either magnitude. For example, 1000 and 1000.0000005 differ by
        // 5e-7, which is within 1e-6, so they match.
        const bool numbers = x.typeId() != QMetaType::QString && y.typeId() != QMetaType::QString;
        same = numbers ? std::abs(x.toDouble() - y.toDouble()) <=
                             1e-9 * std::max({1.0, std::abs(x.toDouble()), std::abs(y.toDouble())})
                       : x.toString() == y.toString();
      }
      if (!same)
        out << QStringLiteral("row %1 (%2) %3: %4 / %5")
                   .arg(r)
                   .arg(a.text(r, 3), a.fieldNames()[c], x.toString(), y.toString());
    }
  }
  // The differences are joined into one message, so a failure shows every differing cell at once.
  return out.join(QStringLiteral("; "));
}

}  // namespace

class TestStockProfitForms : public QObject {
  Q_OBJECT

 private slots:
  // Six warehouse choices times five periods make 30 rows. Two warehouses times four not-ended
  // periods add 8, and the named rows add 9 more. The warehouse choices include the all-warehouse
  // choice, an empty name, and a name no line uses.
  void sameRowsAndFigures_data() {
    QTest::addColumn<Filters>("filters");
    using analysis::PeriodKind;
    const QList<std::pair<const char*, PeriodKind>> periods = {{"day", PeriodKind::Day},
                                                               {"month", PeriodKind::Month},
                                                               {"year", PeriodKind::Year},
                                                               {"range", PeriodKind::Range},
                                                               {"all time", PeriodKind::AllTime}};
    for (const char* w : {"总仓库", "东仓", "西 仓", "所有仓库", "", "无此仓库"})
      for (const auto& [name, kind] : periods)
        QTest::addRow("%s, %s", w, name) << filters(QString::fromUtf8(w), periodOf(kind));
    for (const char* w : {"总仓库", "所有仓库"})
      for (const auto& [name, kind] : periods)
        if (kind != PeriodKind::AllTime)
          QTest::addRow("%s, %s not ended", w, name) << filters(QString::fromUtf8(w), periodOf(kind, true));

    // This case and the ones copied from it list only products that moved.
    Filters moved = filters(QStringLiteral("总仓库"), periodOf(PeriodKind::Month), false);
    QTest::newRow("moved in the period") << moved;
    Filters party = moved;
    // 张 occurs in the party 张三, and 员工0 begins both clerk names used in fill.
    party.party = {QStringLiteral("张"), QStringLiteral("员工0")};
    QTest::newRow("customer and clerk") << party;
    party.warehouse = QStringLiteral("所有仓库");
    party.period = periodOf(PeriodKind::AllTime);
    QTest::newRow("customer, all warehouses, all time") << party;
    Filters product = moved;
    product.product = {QStringLiteral("杯"), QStringLiteral("茶"), QStringLiteral("规格1"),
                       QStringLiteral("C")};
    QTest::newRow("product") << product;
    for (const char* w : {"总仓库", "所有仓库"}) {
      // The stock-sign cases run over all time.
      Filters signs = filters(QString::fromUtf8(w), periodOf(PeriodKind::AllTime), false);
      signs.stockAbove = true;
      QTest::addRow("stock above zero, %s", w) << signs;
      signs.stockAbove = false;
      signs.stockZero = signs.stockBelow = true;
      QTest::addRow("stock zero or below, %s", w) << signs;
    }
    Filters noPast = filters(QStringLiteral("东仓"), periodOf(PeriodKind::Year));
    // Only this case turns past stock off.
    noPast.pastStock = false;
    QTest::newRow("without past stock") << noPast;
  }
  // Each data row gets a fresh database. Both forms are compared first without the analysis
  // indexes and then with them. Indexes are added only on the second pass, because nothing here
  // removes them.
  void sameRowsAndFigures() {
    QFETCH(Filters, filters);
    fixture::AnalysisDatabase db;
    fill(db.conn());
    // As the start-up does before any view: the sums, and the NULL key parts stored as ''.
    goodssums::Ready(db.conn());
    for (bool indexed : {false, true}) {
      if (indexed) analysis::EnsureAnalysisIndexes(db.conn());
      db::Query reference(&db.conn()), fast(&db.conn());
      stockprofit::Open(reference, filters, stockprofit::Form::Reference);
      stockprofit::Open(fast, filters, stockprofit::Form::Fast);
      // Every ordinary case must yield rows, so an empty comparison cannot pass unnoticed. The
      // exceptions are the unknown warehouse and the moved-only cases.
      QVERIFY(reference.recordCount() > 0 || filters.warehouse == QLatin1String("无此仓库") ||
              !filters.allProducts);
      const QString diff = differences(reference, fast);
      QVERIFY2(diff.isEmpty(), qPrintable(diff));
      // The same as one statement that groups the sums itself.
      db::Query single(&db.conn());
      // The statement is opened directly with its parameters and must match the reference form
      // too.
      const analysis::SqlFragment statement = stockprofit::Statement(filters);
      single.open(statement.text, statement.params);
      const QString singleDiff = differences(reference, single);
      QVERIFY2(singleDiff.isEmpty(), qPrintable(singleDiff));
    }
  }

  // Each opening gathers the sums afresh: a result already open keeps its figures, and a
  // file that refuses writes (no scratch table) still gets the same figures.
  void gatheredSumsOfAnotherOpening() {
    fixture::AnalysisDatabase db;
    fill(db.conn());
    goodssums::Ready(db.conn());
    const Filters year = filters(QStringLiteral("东仓"), periodOf(analysis::PeriodKind::Year));
    const Filters month = filters(QStringLiteral("所有仓库"), periodOf(analysis::PeriodKind::Month));
    // All four results stay open together, so each fast opening runs after another opening has
    // already gathered sums.
    db::Query referenceYear(&db.conn()), referenceMonth(&db.conn()), fastYear(&db.conn()),
        fastMonth(&db.conn());
    stockprofit::Open(referenceYear, year, stockprofit::Form::Reference);
    stockprofit::Open(referenceMonth, month, stockprofit::Form::Reference);
    // Open without a form argument uses its default form.
    stockprofit::Open(fastYear, year);
    stockprofit::Open(fastMonth, month);
    // Both differences are concatenated, so one check reports either mismatch.
    QString diff = differences(referenceYear, fastYear) + differences(referenceMonth, fastMonth);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));

    // After reportDamage, the year is opened again and must still equal the reference opened
    // earlier, before the damage.
    db.conn().reportDamage();
    db::Query damaged(&db.conn());
    stockprofit::Open(damaged, year);
    diff = differences(referenceYear, damaged);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
  }
};

// The test runs without a GUI application, since it only opens queries.
QTEST_GUILESS_MAIN(TestStockProfitForms)
#include "test_stock_profit_forms.moc"
