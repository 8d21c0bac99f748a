// The analysis filters: period conditions of the five kinds (which rows they keep, in
// both forms, and that the lines past the end are the rest), captions and titles, warehouse, product and
// party conditions with bound values, the cost rules' text and the rounding table.

#include <QTest>

#include "analysis_fixture.h"
#include "stock/analysis_filters.h"

using namespace analysis;

// Registers Period as a Qt metatype so that QTest::addColumn<Period> and QFETCH can carry it
// through the data tables in a QVariant.
Q_DECLARE_METATYPE(analysis::Period)

namespace {

// Builds a Period from only the parts a case needs; a day, from or to left out stays a null QDate
// and a month or year left out stays 0.
Period period(PeriodKind kind, const QDate& day = {}, int month = 0, int year = 0, const QDate& from = {},
              const QDate& to = {}) {
  Period p;
  p.kind = kind;
  p.day = day;
  p.month = month;
  p.year = year;
  p.from = from;
  p.to = to;
  return p;
}

// The dates of the sample lines kept by a condition on 入库日期.
QStringList keptDates(db::Connection& conn, const SqlFragment& f) {
  // Prefixes "(1=1)" so that a fragment starting with " and" appends directly. Maps a NULL date to
  // the text 'null' so the expected lists can name the undated line. Orders by ID so the result
  // follows the order the lines were written in.
  QStringList out;
  db::Query q(&conn);
  q.open(QStringLiteral("select coalesce(入库日期, 'null') from ypRk where (1=1)") + f.text +
             QStringLiteral(" order by ID"),
         f.params);
  for (q.first(); !q.eof(); q.next()) out << q.field(0).asString();
  return out;
}

}  // namespace

class TestAnalysisFilters : public QObject {
  Q_OBJECT

 private slots:
  // Each row lists the dates kept for the period, up to its end, and past its end. Except for all
  // time, the last two together are all seven lines. The day 2024-12-31 keeps "2024-12-31" but not
  // "2024-12-31 18:30:00", which it counts as past the end. December, whose end is 2025-01-01,
  // keeps the timed line within the month.
  void periodRows_data() {
    QTest::addColumn<Period>("period");
    QTest::addColumn<QStringList>("inPeriod");
    QTest::addColumn<QStringList>("upToEnd");
    QTest::addColumn<QStringList>("pastEnd");
    const QStringList all = {"2024-11-30",          "2024-12-01", "2024-12-31",
                             "2024-12-31 18:30:00", "2025-01-01", "2025-03-05"};
    QTest::newRow("day") << period(PeriodKind::Day, QDate(2024, 12, 31)) << QStringList{"2024-12-31"}
                         << QStringList{"2024-11-30", "2024-12-01", "2024-12-31"}
                         << QStringList{"2024-12-31 18:30:00", "2025-01-01", "2025-03-05", "null"};
    // December: the end bound is the first day of January of the next year.
    QTest::newRow("month december") << period(PeriodKind::Month, {}, 12, 2024)
                                    << QStringList{"2024-12-01", "2024-12-31", "2024-12-31 18:30:00"}
                                    << QStringList{"2024-11-30", "2024-12-01", "2024-12-31",
                                                   "2024-12-31 18:30:00"}
                                    << QStringList{"2025-01-01", "2025-03-05", "null"};
    QTest::newRow("month march") << period(PeriodKind::Month, {}, 3, 2025) << QStringList{"2025-03-05"} << all
                                 << QStringList{"null"};
    QTest::newRow("year") << period(PeriodKind::Year, {}, 0, 2024)
                          << QStringList{"2024-11-30", "2024-12-01", "2024-12-31", "2024-12-31 18:30:00"}
                          << QStringList{"2024-11-30", "2024-12-01", "2024-12-31", "2024-12-31 18:30:00"}
                          << QStringList{"2025-01-01", "2025-03-05", "null"};
    QTest::newRow("range") << period(PeriodKind::Range, {}, 0, 0, QDate(2024, 12, 1), QDate(2025, 1, 1))
                           << QStringList{"2024-12-01", "2024-12-31", "2024-12-31 18:30:00", "2025-01-01"}
                           << QStringList{"2024-11-30", "2024-12-01", "2024-12-31", "2024-12-31 18:30:00",
                                          "2025-01-01"}
                           << QStringList{"2025-03-05", "null"};
    // All time has no bounds, so the in-period and up-to-end lists hold every line, including the
    // undated one. Past the end still gives back the undated line.
    QTest::newRow("all time") << period(PeriodKind::AllTime) << (all + QStringList{"null"})
                              << (all + QStringList{"null"}) << QStringList{"null"};
    // Month 13 is no month: nothing is in or up to the period, and every line counts as past its
    // end.
    QTest::newRow("month out of range") << period(PeriodKind::Month, {}, 13, 2024) << QStringList{}
                                        << QStringList{} << (all + QStringList{"null"});
  }
  void periodRows() {
    QFETCH(Period, period);
    QFETCH(QStringList, inPeriod);
    QFETCH(QStringList, upToEnd);
    QFETCH(QStringList, pastEnd);
    fixture::AnalysisDatabase db;
    for (const char* d :
         {"2024-11-30", "2024-12-01", "2024-12-31", "2024-12-31 18:30:00", "2025-01-01", "2025-03-05"})
      fixture::buy(db.conn(), {.date = QString::fromUtf8(d)});
    // One line with a NULL date, so every case also shows where an undated line falls.
    fixture::buy(db.conn(), {.date = QString()});
    // Both date styles must keep exactly the same rows.
    for (DateStyle style : {DateStyle::Indexed, DateStyle::Literal}) {
      const SqlFragment in = PeriodFragment(period, kPurchaseDate, PeriodScope::InPeriod, style);
      const SqlFragment up = PeriodFragment(period, kPurchaseDate, PeriodScope::UpToEnd, style);
      QCOMPARE(keptDates(db.conn(), in), inPeriod);
      QCOMPARE(keptDates(db.conn(), up), upToEnd);
      QCOMPARE(keptDates(db.conn(), PeriodFragment(period, kPurchaseDate, PeriodScope::PastEnd, style)),
               pastEnd);
      // No year text may appear in the statement, so a date reaches the database only through the
      // bound params.
      QVERIFY(!in.text.contains(QLatin1String("2024")));  // dates are bound, never written
    }
  }

  // Month and year are written half-open, as >= start and < the next start (December 2024 ends at
  // 2025-01-01). A range is closed with <=. All time gives no text and no params.
  void periodText_data() {
    QTest::addColumn<Period>("period");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("inText");
    QTest::addColumn<db::Params>("inParams");
    QTest::addColumn<QString>("upText");
    QTest::addColumn<db::Params>("upParams");
    QTest::newRow("month december, sales")
        << period(PeriodKind::Month, {}, 12, 2024) << kSaleDate << " and 出库日期>=? and 出库日期<?"
        << db::Params{QDate(2024, 12, 1), QDate(2025, 1, 1)} << " and 出库日期<?"
        << db::Params{QDate(2025, 1, 1)};
    QTest::newRow("year, transfers") << period(PeriodKind::Year, {}, 0, 2023) << kTransferDate
                                     << " and 调拨日期>=? and 调拨日期<?"
                                     << db::Params{QDate(2023, 1, 1), QDate(2024, 1, 1)} << " and 调拨日期<?"
                                     << db::Params{QDate(2024, 1, 1)};
    QTest::newRow("range, purchases")
        << period(PeriodKind::Range, {}, 0, 0, QDate(2024, 2, 1), QDate(2024, 2, 9)) << kPurchaseDate
        << " and 入库日期>=? and 入库日期<=?" << db::Params{QDate(2024, 2, 1), QDate(2024, 2, 9)}
        << " and 入库日期<=?" << db::Params{QDate(2024, 2, 9)};
    QTest::newRow("all time") << period(PeriodKind::AllTime) << kSaleDate << "" << db::Params{} << ""
                              << db::Params{};
  }
  void periodText() {
    QFETCH(Period, period);
    QFETCH(QString, column);
    QFETCH(QString, inText);
    QFETCH(db::Params, inParams);
    QFETCH(QString, upText);
    QFETCH(db::Params, upParams);
    const SqlFragment in = PeriodFragment(period, column, PeriodScope::InPeriod);
    const SqlFragment up = PeriodFragment(period, column, PeriodScope::UpToEnd);
    QCOMPARE(in.text, inText);
    QCOMPARE(in.params, inParams);
    QCOMPARE(up.text, upText);
    QCOMPARE(up.params, upParams);
  }

  void captions_data() {
    QTest::addColumn<Period>("period");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("title");
    // A day's caption is the plain word 日期, and its title is month and day without padding, e.g.
    // 3月5日.
    QTest::newRow("day") << period(PeriodKind::Day, QDate(2024, 3, 5)) << "日期"
                         << "3月5日";
    QTest::newRow("day, two digits") << period(PeriodKind::Day, QDate(2024, 12, 31)) << "日期"
                                     << "12月31日";
    QTest::newRow("month") << period(PeriodKind::Month, {}, 7, 2024) << "7月"
                           << "7月";
    QTest::newRow("year") << period(PeriodKind::Year, {}, 0, 2024) << "2024年"
                          << "2024年";
    // A range's title joins both ends as ISO dates around 至.
    QTest::newRow("range") << period(PeriodKind::Range, {}, 0, 0, QDate(2024, 1, 2), QDate(2024, 2, 9))
                           << "时间段"
                           << "2024-01-02至2024-02-09";
    QTest::newRow("all time") << period(PeriodKind::AllTime) << "所有时间"
                              << "所有时间";
  }
  void captions() {
    QFETCH(Period, period);
    QFETCH(QString, caption);
    QFETCH(QString, title);
    QCOMPARE(PeriodCaption(period), caption);
    QCOMPARE(PeriodTitle(period), title);
  }

  // For a range, the preset moves the start back one month from today, from 2024-05-20 to
  // 2024-04-20, and leaves the current end of 2024-01-31 as it was.
  void pickersAndPresets() {
    const QDate today(2024, 5, 20);
    Period current = period(PeriodKind::Range, {}, 0, 0, QDate(2024, 1, 1), QDate(2024, 1, 31));
    QCOMPARE(PresetPeriod(PeriodKind::Day, today, current).day, today);
    const Period m = PresetPeriod(PeriodKind::Month, today, current);
    QCOMPARE(m.month, 5);
    QCOMPARE(m.year, 2024);
    QCOMPARE(PresetPeriod(PeriodKind::Year, today, current).year, 2024);
    const Period r = PresetPeriod(PeriodKind::Range, today, current);
    QCOMPARE(r.from, QDate(2024, 4, 20));
    QCOMPARE(r.to, QDate(2024, 1, 31));  // the end keeps its value
    // February 2024 ends on the 29th because 2024 is a leap year.
    QCOMPARE(PeriodEnd(period(PeriodKind::Month, {}, 2, 2024)), QDate(2024, 2, 29));
    QCOMPARE(PeriodEnd(period(PeriodKind::Year, {}, 0, 2024)), QDate(2024, 12, 31));
    // All time has no end, so PeriodEnd returns a null date.
    QVERIFY(PeriodEnd(period(PeriodKind::AllTime)).isNull());
    // The picker texts are parsed: " 12" gives month 12 despite the blank, and "x" gives year 0.
    const Period typed =
        Period::fromPickers(PeriodKind::Month, {}, QStringLiteral(" 12"), QStringLiteral("x"), {}, {});
    QCOMPARE(typed.month, 12);
    QCOMPARE(typed.year, 0);
    // With year 0 the condition becomes " and 0", which keeps no row, just as month 13 does above.
    QCOMPARE(PeriodFragment(typed, kSaleDate, PeriodScope::UpToEnd).text, QStringLiteral(" and 0"));
  }

  // The years come from both purchases and sales. The undated line adds none, a timed date counts
  // by its year, and 2022 appears once although two lines fall in it.
  void periodYears() {
    fixture::AnalysisDatabase db;
    fixture::buy(db.conn(), {.date = QStringLiteral("2022-06-01")});
    fixture::buy(db.conn(), {.date = QString()});
    fixture::sell(db.conn(), {.date = QStringLiteral("2024-01-01 09:00:00")});
    fixture::sell(db.conn(), {.date = QStringLiteral("2022-12-31")});
    QCOMPARE(PeriodYears(db.conn()), (QStringList{"2022", "2024"}));
  }

  // The text is trimmed before it is compared with 所有仓库. Only the caption drops inner blanks: " 东
  // 城 仓库 " has caption 东城仓库 but binds "东 城 仓库". An empty text names the warehouse "" unless
  // emptyMeansAll is set.
  void warehouse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("emptyMeansAll");
    QTest::addColumn<bool>("all");
    QTest::addColumn<QString>("caption");
    QTest::newRow("all") << " 所有仓库 " << false << true << "所有仓库";
    QTest::newRow("named, blanks removed") << " 东 城 仓库 " << false << false << "东城仓库";
    QTest::newRow("empty names one warehouse") << "" << false << false << "";
    QTest::newRow("empty means all where asked") << "  " << true << true << "所有仓库";
  }
  void warehouse() {
    QFETCH(QString, text);
    QFETCH(bool, emptyMeansAll);
    QFETCH(bool, all);
    QFETCH(QString, caption);
    const WarehouseFilter w(text, emptyMeansAll);
    QCOMPARE(w.all(), all);
    QCOMPARE(w.caption(), caption);
    if (all) {
      // Once all warehouses are chosen, none of the three fragments adds a condition.
      QVERIFY(w.goods().isEmpty() && w.transfersIn().isEmpty() && w.transfersOut().isEmpty());
    } else {
      QCOMPARE(w.goods().text, QStringLiteral(" and 仓库=?"));
      QCOMPARE(w.transfersOut().text, QStringLiteral(" and 调出仓库=?"));
      QCOMPARE(w.transfersIn().text, QStringLiteral(" and 调入仓库=?"));
      QCOMPARE(w.goods().params, db::Params{text.trimmed()});
    }
  }

  // Typed texts are bound: a quote matches itself and never breaks the statement; the
  // class, name and code conditions stand even when empty, so a NULL class never matches.
  void productAndParty() {
    fixture::AnalysisDatabase db;
    fixture::buy(db.conn(), {.code = QStringLiteral("Q1"), .name = QStringLiteral("O'Brien杯")});
    fixture::buy(
        db.conn(),
        {.code = QStringLiteral("Q2"), .spec = QStringLiteral("大"), .name = QStringLiteral("茶杯")});
    fixture::buy(db.conn(), {.code = QStringLiteral("Q3"), .productClass = QString()});
    auto codes = [&](const ProductText& p) {
      // With a null second argument the columns are written bare, since this query reads ypRk
      // directly. The one-argument call below prefixes them with spxx.
      const SqlFragment f = ProductFragment(p, QString());
      QStringList out;
      db::Query q(&db.conn());
      q.open(QStringLiteral("select 商品编码 from ypRk where (1=1)") + f.text +
                 QStringLiteral(" order by 商品编码"),
             f.params);
      for (q.first(); !q.eof(); q.next()) out << q.field(0).asString();
      return out;
    };
    // Empty texts still bind '%%', which matches any class except NULL, so Q3 is left out.
    QCOMPARE(codes({}), (QStringList{"Q1", "Q2"}));
    // The name is trimmed and wrapped in %, so " O'Brien " matches "O'Brien杯" with its quote
    // intact.
    QCOMPARE(codes({.name = QStringLiteral(" O'Brien ")}), QStringList{"Q1"});
    QCOMPARE(codes({.spec = QStringLiteral("大")}), QStringList{"Q2"});
    // A code that reads like a statement is only a bound value: it matches nothing, and ypRk still
    // exists afterwards.
    QCOMPARE(codes({.code = QStringLiteral("'; drop table ypRk; --")}), QStringList{});
    QVERIFY(db.conn().hasTable(QStringLiteral("ypRk")));

    const SqlFragment spxx = ProductFragment({.productClass = QStringLiteral("杯")});
    QCOMPARE(spxx.text,
             QStringLiteral(" and spxx.商品大类 like ?  and spxx.商品名称 like ? and spxx.商品编码 like ?"));
    // Class, name and code are always present, with an empty text bound as "%%". The spec adds a
    // condition only when given, as the Q2 case shows.
    QCOMPARE(spxx.params, (db::Params{"%杯%", "%%", "%%"}));

    // When both texts are blank or null, PartyFragment adds no condition at all.
    QVERIFY(PartyFragment({QStringLiteral("  "), QString()}).isEmpty());
    const SqlFragment party = PartyFragment({QStringLiteral(" 张'三 "), QStringLiteral("李")});
    QCOMPARE(party.text, QStringLiteral(" and 客户 like ? and 出库人   like ?"));
    QCOMPARE(party.params, (db::Params{"%张'三%", "%李%"}));
    // The title trims each text and joins them with no separator.
    QCOMPARE(PartyTitle({QStringLiteral(" 张三 "), QStringLiteral(" 李四")}), QStringLiteral("张三李四"));
  }

  // The cost rules read exactly as every view writes them.
  void costRuleText() {
    // Only periodSales is set, so the unit cost compares against ypck11.出库数量1 instead of the
    // default ypck1.出库数量1.
    CostSources stockView;
    stockView.periodSales = QStringLiteral("ypck11.出库数量1");
    // Each iif falls through to the next source when that source's quantity is NULL or 0. The
    // first two also fall through when the quantity is below the period sales. The order is yprk1,
    // yprk2, then the running yprk sums, yprk3, yprkALL3, and finally 0. The cost is amount
    // divided by quantity of the first usable source.
    const QString unitCost =
        QStringLiteral(
            " iif((yprk1.入库数量1 is null) or(yprk1.入库数量1=0)  or(yprk1.入库数量1<ypck11.出库数量1) ,") +
        QStringLiteral(
            " iif((yprk2.入库数量2 IS NULL)or(yprk2.入库数量2=0)or (yprk2.入库数量2<ypck11.出库数量1)  ,") +
        QStringLiteral(" iif(yprk.累计入库数量=0  or  yprk.累计入库数量 IS NULL,") +
        QStringLiteral(
            "iif(yprk3.入库数量3=0 or  yprk3.入库数量3 IS NULL,iif(yprkALL3.入库数量3=0 or  "
            "yprkALL3.入库数量3 "
            "IS NULL,0,yprkALL3.入库金额3 / yprkALL3.入库数量3),") +
        QStringLiteral("yprk3.入库金额3 / yprk3.入库数量3), yprk.累计入库金额/yprk.累计入库数量) ,") +
        QStringLiteral("yprk2.入库金额2 / yprk2.入库数量2), yprk1.入库金额1 / yprk1.入库数量1 )");
    QCOMPARE(UnitCostRule(stockView), unitCost);
    QVERIFY(UnitCostRule().contains(QStringLiteral("<ypck1.出库数量1)")));
    // The warehouse form starts at the running sums of yprk. The all-warehouses form starts at
    // those of yprkALL and skips yprk3.
    QCOMPARE(
        StockValueCost(CostForm::Warehouse),
        QStringLiteral("iif(yprk.累计入库数量=0  or  yprk.累计入库数量 IS NULL,iif(yprk3.入库数量3=0 or  "
                       "yprk3.入库数量3 IS NULL, iif(yprkALL3.入库数量3=0 or  yprkALL3.入库数量3 IS NULL,0,"
                       "yprkALL3.入库金额3 / yprkALL3.入库数量3),yprk3.入库金额3 / yprk3.入库数量3), "
                       "yprk.累计入库金额/yprk.累计入库数量)"));
    QCOMPARE(StockValueCost(CostForm::AllWarehouses),
             QStringLiteral(
                 "iif(yprkALL.累计入库数量=0  or  yprkALL.累计入库数量 IS NULL,iif(yprkALL3.入库数量3=0 or  "
                 "yprkALL3.入库数量3 IS NULL,0,yprkALL3.入库金额3 / yprkALL3.入库数量3), "
                 "yprkALL.累计入库金额/yprkALL.累计入库数量)"));
  }

  // Each view has its own flags for which quantities are rounded. Three views keep -1 per-product
  // profit decimals, while final earnings keeps 2.
  void rounding_data() {
    QTest::addColumn<int>("view");
    QTest::addColumn<bool>("periodSets");
    QTest::addColumn<bool>("warehouseSet");
    QTest::addColumn<bool>("allPositiveSet");
    QTest::addColumn<int>("profitDecimals");
    QTest::newRow("stock and profit") << int(AnalysisView::StockProfit) << true << true << true << -1;
    QTest::newRow("customer profit") << int(AnalysisView::CustomerProfit) << false << true << true << -1;
    QTest::newRow("commission") << int(AnalysisView::Commission) << false << false << false << -1;
    QTest::newRow("final earnings") << int(AnalysisView::FinalEarnings) << false << true << true << 2;
  }
  void rounding() {
    QFETCH(int, view);
    QFETCH(bool, periodSets);
    QFETCH(bool, warehouseSet);
    QFETCH(bool, allPositiveSet);
    QFETCH(int, profitDecimals);
    const QuantityRounding r = RoundingOf(AnalysisView(view));
    QCOMPARE(r.periodSets, periodSets);
    QCOMPARE(r.warehouseSet, warehouseSet);
    QCOMPARE(r.allPositiveSet, allPositiveSet);
    QCOMPARE(r.profitPerProductDecimals, profitDecimals);
    // A true flag wraps the sum in round(...,4), and a NULL sum, as from no lines, reads as 0.
    // These two checks do not depend on the row.
    QCOMPARE(QuantitySum(QStringLiteral("入库数量"), true),
             QStringLiteral("iif( sum(入库数量)is null,0,round(sum(入库数量),4))"));
    QCOMPARE(QuantitySum(QStringLiteral("出库数量"), false),
             QStringLiteral("iif( sum(出库数量)is null,0,sum(出库数量))"));
  }
};

// Runs without a GUI application, since no case here opens a window.
QTEST_GUILESS_MAIN(TestAnalysisFilters)
#include "test_analysis_filters.moc"
