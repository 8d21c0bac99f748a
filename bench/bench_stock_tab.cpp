// Times what a user of the 库存利润 tab waits for on a large file, through the main window:
// opening each view (its first query), the shortcuts for one warehouse and for all
// warehouses, opening the find panel (its lists) and a find-panel search.
//   bench_bench_stock_tab FOLDER
// FOLDER holds a dbOffice.db made by bench_generate_db; the analysis indexes are added to
// it by the first query. Run with QT_QPA_PLATFORM=offscreen on a machine without a display.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "app/mainwindow.h"
#include "core/database.h"
#include "core/dataconn.h"
#include "gen/benchutil.h"
#include "platform/ui/radiogroup.h"
#include "stock/analysis_filters.h"
#include "stock/stock_profit_query.h"
#include "stock/ui/stockprofitsheet.h"

namespace {

constexpr int kRuns = 5;

using benchgen::millisecondsOf;

void report(const char* name, const std::function<void()>& step, StockProfitSheet& w) {
  const benchgen::Timings t = benchgen::summarize(benchgen::repeat(kRuns, step));
  std::printf("%-52s median %7.1f ms  min %7.1f  max %7.1f  (%d rows)\n", name, t.median, t.min, t.max,
              w.ADOQkc.recordCount());
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  if (argc < 2 || !QFileInfo(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/dbOffice.db")).isFile()) {
    std::fprintf(stderr, "usage: bench_bench_stock_tab FOLDER (with a dbOffice.db from bench_generate_db)\n");
    return 2;
  }
  qputenv("TALLYWICK_HOME", argv[1]);
  qunsetenv("TALLYWICK_NEWS_URL");
  resetFrmdataconn();
  PrepareDatabase();
  db::Connection& conn = Frmdataconn->adoConn;

  TFrm_shopmanage w(conn, QStringLiteral("超级用户"));
  w.show();
  QApplication::processEvents();
  StockProfitSheet& sheet = *w.stockProfitSheet();

  const double first = millisecondsOf([&] { w.sbkcck->click(); });
  std::printf("first stock view (with finding or building the indexes): %.1f ms, %d rows\n", first,
              sheet.ADOQkc.recordCount());

  report(
      "the years of the year pickers (PeriodYears)", [&] { analysis::PeriodYears(conn); }, sheet);
  {
    stockprofit::Filters f;
    f.warehouse = sheet.ckkc->itemText(2);
    f.allProducts = true;
    f.period = analysis::PresetPeriod(analysis::PeriodKind::Month, QDate::currentDate());
    db::Query q(&conn);
    report(
        "the statement alone, this month, one warehouse", [&] { stockprofit::Open(q, f); }, sheet);
  }
  const QString one = sheet.ckkc->itemText(2);  // the first branch warehouse
  sheet.ckkc->setEditText(one);
  report(
      "stock view, 全部商品本月统计, one warehouse", [&] { sheet.sbqbspbytj->click(); }, sheet);
  report(
      "stock view, 全部商品本年统计, one warehouse", [&] { sheet.SBKCALL->click(); }, sheet);
  sheet.ckkc->setEditText(QStringLiteral("所有仓库"));
  report(
      "stock view, 全部商品本月统计, all warehouses", [&] { sheet.sbqbspbytj->click(); }, sheet);
  report(
      "opening the stock view (toolbar)", [&] { w.sbkcck->click(); }, sheet);
  report(
      "opening the product-profit view (toolbar)", [&] { w.SBKCLR->click(); }, sheet);
  report(
      "open the find panel (warehouse, class, customer, clerk lists)",
      [&] {
        sheet.PanelFind->hide();
        sheet.BtnFindXSTJ->click();
      },
      sheet);
  report(
      "find panel search, this month, default warehouse", [&] { sheet.ButXstjFind->click(); }, sheet);
  sheet.rgwqkc->setChecked(true);
  report(
      "find panel search with past stock", [&] { sheet.ButXstjFind->click(); }, sheet);
  return 0;
}
