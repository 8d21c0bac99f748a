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

#include "core/database.h"
#include "gen/benchutil.h"
#include "core/dataconn.h"
#include "core/mainwindow.h"
#include "platform/radiogroup.h"
#include "stock/analysis_filters.h"
#include "stock/stock_profit_query.h"

namespace {

constexpr int kRuns = 5;

using benchgen::millisecondsOf;

void report(const char* name, const std::function<void()>& step, TFrm_shopmanage& w) {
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

  const double first = millisecondsOf([&] { w.sbkcck->click(); });
  std::printf("first stock view (with finding or building the indexes): %.1f ms, %d rows\n", first,
              w.ADOQkc.recordCount());

  report(
      "the years of the year pickers (PeriodYears)", [&] { analysis::PeriodYears(conn); }, w);
  {
    stockprofit::Filters f;
    f.warehouse = w.ckkc->itemText(2);
    f.allProducts = true;
    f.period = analysis::PresetPeriod(analysis::PeriodKind::Month, QDate::currentDate());
    db::Query q(&conn);
    report(
        "the statement alone, this month, one warehouse", [&] { stockprofit::Open(q, f); }, w);
  }
  const QString one = w.ckkc->itemText(2);  // the first branch warehouse
  w.ckkc->setEditText(one);
  report(
      "stock view, 全部商品本月统计, one warehouse", [&] { w.sbqbspbytj->click(); }, w);
  report(
      "stock view, 全部商品本年统计, one warehouse", [&] { w.SBKCALL->click(); }, w);
  w.ckkc->setEditText(QStringLiteral("所有仓库"));
  report(
      "stock view, 全部商品本月统计, all warehouses", [&] { w.sbqbspbytj->click(); }, w);
  report(
      "opening the stock view (toolbar)", [&] { w.sbkcck->click(); }, w);
  report(
      "opening the product-profit view (toolbar)", [&] { w.SBKCLR->click(); }, w);
  report(
      "open the find panel (warehouse, class, customer, clerk lists)",
      [&] {
        w.PanelFind->hide();
        w.BtnFindXSTJ->click();
      },
      w);
  report(
      "find panel search, this month, default warehouse", [&] { w.ButXstjFind->click(); }, w);
  w.rgwqkc->setChecked(true);
  report(
      "find panel search with past stock", [&] { w.ButXstjFind->click(); }, w);
  return 0;
}
