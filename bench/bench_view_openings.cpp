// Times what a user waits for when opening the analysis views through the main window,
// from the click to the figures painted: the first opening in the process (with what a
// first opening adds: year lists, pick lists, column fitting, charts) and the later ones,
// in every period form the view offers.
//   bench_bench_view_openings FOLDER [VIEW [FORM]]
// FOLDER holds a dbOffice.db made by bench_generate_db whose sums are current (start the
// program, or bench_bench_main_window, on it once). Without VIEW every view and form runs
// in this one process, so only the first case of each view is its first opening; run one
// VIEW and FORM per process for the first opening of each form (the README's loop).
// Run with QT_QPA_PLATFORM=offscreen on a machine without a display.

#include <sqlite3.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

#include "app/mainwindow.h"
#include "core/database.h"
#include "core/dataconn.h"
#include "gen/benchutil.h"
#include "platform/ui/radiogroup.h"
#include "stock/analysis_startup.h"

namespace {

constexpr int kLaterRuns = 3;

QWidget* find(QWidget* root, const char* name) {
  QWidget* w = root->findChild<QWidget*>(QString::fromLatin1(name));
  if (!w) std::fprintf(stderr, "no widget %s\n", name);
  return w;
}

void click(QWidget* root, const char* name) {
  if (auto* b = qobject_cast<QAbstractButton*>(find(root, name))) b->click();
}

void chooseForm(QWidget* root, const char* group, int form) {
  if (auto* g = qobject_cast<RadioGroup*>(find(root, group))) g->button(form)->click();
}

// Processor time of the whole process, in ms: on a shared machine the wall clock waits
// for other programs too.
double cpuNow() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}
double gCpu = 0;  // the processor time of the last timed step

// The step, then the calls it queued and the window painted. Timers are left alone: a grid
// that reads the rest of its rows in slices after the first screen goes on doing so.
double clickToPainted(QWidget* window, const std::function<void()>& step) {
  QElapsedTimer clock;
  const double cpuFrom = cpuNow();
  clock.start();
  step();
  QApplication::sendPostedEvents();
  window->repaint();
  gCpu = cpuNow() - cpuFrom;
  return double(clock.nsecsElapsed()) / 1e6;
}

// A view that opens as a modal dialog: `open` shows it; once it is on screen `inside`
// runs the timed steps, then the dialog is closed.
double modalToPainted(const char* dialogName, const std::function<void()>& open,
                      const std::function<void(QDialog&)>& inside) {
  QElapsedTimer clock;
  double shown = -1;
  double cpuFrom = 0;
  QTimer poll;
  poll.setInterval(0);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!d || d->objectName() != QLatin1String(dialogName) || !d->isVisible()) return;
    poll.stop();
    d->repaint();
    shown = double(clock.nsecsElapsed()) / 1e6;
    gCpu = cpuNow() - cpuFrom;
    inside(*d);
    d->reject();
  });
  poll.start();
  cpuFrom = cpuNow();
  clock.start();
  open();
  return shown;
}

// With BENCH_SQL_TRACE set: every statement that runs 20 ms or more, on stderr.
int traceSlow(unsigned, void*, void* statement, void* nanoseconds) {
  const double ms = double(*static_cast<sqlite3_int64*>(nanoseconds)) / 1e6;
  if (ms >= 20)
    std::fprintf(stderr, "  sql %.1f ms: %.20000s\n", ms,
                 sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement)));
  return 0;
}

struct Case {
  const char* view;
  const char* form;
  std::function<double()> run;      // one timed opening, in ms
  std::function<void()> prepare{};  // run once before, untimed: what the user did first
};

// A user's pause before the next click: the event loop runs meanwhile, so work the
// program does between clicks (a long list reading the rest of its rows) is done by then.
// BENCH_PAUSE_MS (default 0: clicks follow one another at once).
void pause() {
  static const int ms = qEnvironmentVariableIntValue("BENCH_PAUSE_MS");
  if (ms <= 0) return;
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

void report(const Case& c) {
  if (c.prepare) c.prepare();
  pause();
  const double first = c.run();
  const double firstCpu = gCpu;
  std::vector<double> later, laterCpu;
  for (int i = 0; i < kLaterRuns; ++i) {
    pause();
    later.push_back(c.run());
    laterCpu.push_back(gCpu);
  }
  const benchgen::Timings t = benchgen::summarize(later);
  const benchgen::Timings cpu = benchgen::summarize(laterCpu);
  std::printf(
      "%-14s %-10s first %8.1f ms (cpu %6.1f)   later median %8.1f (cpu %6.1f)  min %8.1f  max %8.1f\n",
      c.view, c.form, first, firstCpu, t.median, cpu.median, t.min, t.max);
  std::fflush(stdout);
}

const char* const kForms[] = {"按日", "按月", "按年", "时间段", "所有时间"};

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  if (argc < 2 || !QFileInfo(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/dbOffice.db")).isFile()) {
    std::fprintf(stderr, "usage: bench_bench_view_openings FOLDER [VIEW [FORM]]\n");
    return 2;
  }
  const QString onlyView = argc > 2 ? QString::fromUtf8(argv[2]) : QString();
  const QString onlyForm = argc > 3 ? QString::fromUtf8(argv[3]) : QString();
  qputenv("TALLYWICK_HOME", argv[1]);
  qunsetenv("TALLYWICK_NEWS_URL");
  resetFrmdataconn();
  PrepareDatabase();
  db::Connection& conn = Frmdataconn->adoConn;
  // As the program's start does before its login window: checks the sums once.
  if (analysis::AnalysisDataNeeded(conn))
    std::fprintf(stderr, "the sums are not current: start the program first\n");

  if (qEnvironmentVariableIsSet("BENCH_SQL_TRACE"))
    sqlite3_trace_v2(conn.handle(), SQLITE_TRACE_PROFILE, traceSlow, nullptr);
  TFrm_shopmanage w(conn, QStringLiteral("超级用户"));
  w.show();
  QApplication::processEvents();
  w.repaint();

  std::vector<Case> cases;
  // 客户利润 and 员工销售业绩: the menu opens the view (本月, all parties); then each
  // period form through the find panel's 查询.
  struct Party {
    const char* view;
    const char* menu;
    const char* period;
    const char* query;
  };
  for (const Party& p : {Party{"客户利润", "N41", "RB_SeltimeTypeKHLR", "btnCXKHLR"},
                         Party{"员工销售业绩", "NYGXSYJ", "RB_SeltimeTypeYGLR", "btnCXYGLR"}}) {
    cases.push_back({p.view, "打开(本月)", [&w, p] {
                       return clickToPainted(&w, [&] { w.menuItem(QString::fromLatin1(p.menu))->trigger(); });
                     }});
    // Each form after the view was opened (as the user reaches the find panel); run alone
    // (VIEW FORM), the form's first query is timed.
    for (int form = 0; form < 5; ++form)
      cases.push_back({p.view, kForms[form],
                       [&w, p, form] {
                         return clickToPainted(&w, [&] {
                           chooseForm(&w, p.period, form);
                           click(&w, p.query);
                         });
                       },
                       [&w, p] {
                         w.menuItem(QString::fromLatin1(p.menu))->trigger();
                         QApplication::sendPostedEvents();
                       }});
  }
  // The sales statistics: the menu opens the page with its year (and month) of today.
  for (const auto& [view, menu] : {std::pair{"月销售统计", "N1"}, std::pair{"日销售统计", "N42"},
                                   std::pair{"员工销售统计", "N2"}, std::pair{"客户销售统计", "N3"}})
    cases.push_back({view, "打开", [&w, menu = menu] {
                       return clickToPainted(&w, [&] { w.menuItem(QString::fromLatin1(menu))->trigger(); });
                     }});
  cases.push_back({"库存查看", "打开", [&w] { return clickToPainted(&w, [&] { click(&w, "sbkcck"); }); }});
  cases.push_back({"各仓库库存", "打开", [&w] {
                     return clickToPainted(&w, [&] { w.menuItem(QStringLiteral("N34"))->trigger(); });
                   }});
  // 员工提成: a dialog; 产生提成 in each period form.
  cases.push_back({"员工提成", "打开", [&w] {
                     return modalToPainted(
                         "FrmYGTC", [&] { w.menuItem(QStringLiteral("NYGTC"))->trigger(); }, [](QDialog&) {});
                   }});
  for (int form = 0; form < 5; ++form)
    cases.push_back({"员工提成", kForms[form], [&w, form] {
                       double ms = -1;
                       modalToPainted(
                           "FrmYGTC", [&] { w.menuItem(QStringLiteral("NYGTC"))->trigger(); },
                           [&](QDialog& d) {
                             ms = clickToPainted(&d, [&] {
                               chooseForm(&d, "RBYGTCSJD", form);
                               click(&d, "BTCSTC");
                             });
                           });
                       return ms;
                     }});
  cases.push_back({"客户欠款还款统计", "打开", [&w] {
                     return modalToPainted(
                         "FrmKHqkhk", [&] { w.menuItem(QStringLiteral("N36"))->trigger(); }, [](QDialog&) {});
                   }});

  for (const Case& c : cases) {
    if (!onlyView.isEmpty() && onlyView != QString::fromUtf8(c.view)) continue;
    if (!onlyForm.isEmpty() && onlyForm != QString::fromUtf8(c.form)) continue;
    report(c);
  }
  return 0;
}
