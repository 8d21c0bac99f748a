// The four sales-statistics tab sheets of the main window: 月销售统计 (the twelve months
// of a year), 日销售统计 (the days of a month), 员工销售统计 and 客户销售统计 (per clerk and
// per customer with their shares). Each lists on ADOQ, draws the same figures as a chart,
// runs again whenever a picker changes, prints and exports its grid. The statements are
// stock/sales_stats.h.

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>
#include <array>

#include "core/gridexport.h"
#include "core/mainwindow.h"
#include "core/messages.h"
#include "core/partners.h"
#include "platform/grid/dbgrideh.h"
#include "platform/radiogroup.h"
#include "platform/spreadsheet/oleexcel.h"
#include "platform/widgets/named.h"
#include "stock/pickers.h"
#include "stock/sales_stats.h"

using pickers::setItems;

namespace {

// Shown by openStatsSheet when the window's statistics right is off; the tab is then left
// unchanged.
const QString kNoRight = QStringLiteral("对不起，您无此权限");
// Index k is one content throughout: amount column k+1 of the monthly and daily statements, bar
// set k, line series k+1, check box k and content setting k.
const QString kContents[3] = {QStringLiteral("实际销售金额"), QStringLiteral("销售出货金额"),
                              QStringLiteral("销售退货金额")};
// A content's bars and its line share the colour at the same index.
const QColor kContentColours[3] = {Qt::blue, Qt::yellow, Qt::red};
// Put in place of an empty customer name, both as the pie slice label and as the bar category.
const QString kUnknownCustomer = QStringLiteral("未知客户");

// A typing combo under its design name, wide enough to show a year, month or warehouse.
QComboBox* makeBox(QWidget* parent, const char* name) {
  auto* box = namedTypingCombo(parent, name);
  box->setMinimumWidth(90);
  return box;
}

// A member a sheet's builder fills, with the design name of its control.
template <class W>
struct Slot {
  // Points at the window member the builder assigns; a null member means the sheet has no such
  // control, which sheetParts checks only for the display choice and the content group.
  W** member = nullptr;
  const char* name = nullptr;
};

// The builder assigns the new combo through box, and caption becomes the label placed before it in
// the top row.
struct StatsPicker {
  QComboBox** box;
  const char* name;
  const char* caption;
};

// What sets one statistics sheet apart: the names of its controls and its handlers. A sheet
// without a display choice or content choice leaves that slot empty.
struct StatsSheetSpec {
  QWidget* sheet;
  std::vector<StatsPicker> pickers;
  Slot<RadioGroup> kind;
  QString secondKind;
  Slot<QGroupBox> content;
  Slot<QPushButton> exportButton;
  Slot<QPushButton> printButton;
  Slot<grid::DBGridEh> grid;
  Slot<QChartView> chart;
  // onPrint is connected to the print button; onKind is connected to the display choice and to
  // each content check box, and is null only on the clerk sheet, which has neither.
  void (TFrm_shopmanage::*onPrint)();
  void (TFrm_shopmanage::*onKind)();
};

// The grid is bound to the given query, and its footer is shown so the 合计 and sum footers set by
// the column specs appear.
grid::DBGridEh* makeGrid(QWidget* parent, const char* name, db::Query* query) {
  auto* g = new grid::DBGridEh(parent);
  g->setObjectName(QString::fromLatin1(name));
  g->setQuery(query);
  g->setFooterVisible(true);
  return g;
}

QChartView* makeChart(QWidget* parent, const char* name) {
  auto* view = new QChartView(parent);
  view->setObjectName(QString::fromLatin1(name));
  view->setRenderHint(QPainter::Antialiasing);
  view->chart()->legend()->setAlignment(Qt::AlignBottom);
  view->setMinimumHeight(220);
  return view;
}

// Each check box is named "<group name>_<index>", so contentItem can find it again by index; the
// group's object name must not change after this.
QGroupBox* makeContentGroup(QWidget* parent, const char* name) {
  auto* group = new QGroupBox(QStringLiteral("显示内容"), parent);
  group->setObjectName(QString::fromLatin1(name));
  auto* l = new QHBoxLayout(group);
  for (int i = 0; i < 3; ++i) {
    auto* box = new QCheckBox(kContents[i], group);
    box->setObjectName(QStringLiteral("%1_%2").arg(QString::fromLatin1(name)).arg(i));
    l->addWidget(box);
  }
  return group;
}

// Gives null for an index with no check box (anything but 0, 1 or 2).
QCheckBox* contentItem(QGroupBox* group, int index) {
  return group->findChild<QCheckBox*>(QStringLiteral("%1_%2").arg(group->objectName()).arg(index));
}

// Distinct four-character year prefixes of 出库日期 in ypck, in ascending order; null and empty dates
// are filtered in SQL and blank results are skipped.
QStringList salesYears(db::Connection& conn) {
  return conn.textColumn(
      QStringLiteral(
          "select substr(出库日期,1,4) as syear from ypck where 出库日期 is not null and 出库日期<>'' "
          "group by substr(出库日期,1,4) order by syear"),
      {}, db::Connection::Blanks::Skip);
}

// "1" to "12" without leading zeros, in the form the pickers pass on to the statements.
QStringList monthNumbers() {
  QStringList months;
  for (int m = 1; m <= 12; ++m) months << QString::number(m);
  return months;
}

// Lists the warehouses and selects the default one.
void fillWarehouses(db::Connection& conn, QComboBox* box) {
  setItems(box, warehouses::searchList(conn), warehouses::defaultWarehouse(conn));
}

// The chart's first series holds the bars of the ticked contents; the next three are the
// lines of the three contents.
QBarSeries* barSeries(QChartView* view) {
  // Null when the chart has no series, or when its first series is not a bar series.
  const QList<QAbstractSeries*> all = view->chart()->series();
  return all.isEmpty() ? nullptr : qobject_cast<QBarSeries*>(all.first());
}

// Content 0..2 maps to series 1..3; QList::value gives null past the end, so on a chart not built
// by amountsChart this is null.
QLineSeries* lineSeries(QChartView* view, int content) {
  return qobject_cast<QLineSeries*>(view->chart()->series().value(content + 1));
}

// The pickers of the clerk and customer sheets, on this year and month.
void fillPartyPickers(db::Connection& conn, const QDate& today, QComboBox* year, QComboBox* month,
                      QComboBox* warehouse) {
  // Only these two sheets offer the "all" entries; the monthly and daily year and month lists do
  // not.
  setItems(year, salesYears(conn) << salesstats::kAllYears, QString::number(today.year()));
  setItems(month, monthNumbers() << salesstats::kAllMonths, QString::number(today.month()));
  fillWarehouses(conn, warehouse);
}

// The settings that keep a chart's display choice and its three ticked contents.
struct ChartChoiceKeys {
  // kind keeps the radio index, and contents keep the ticked state of check boxes 0..2.
  const setting::IntegerKey* kind;
  std::array<const setting::BoolKey*, 3> contents;
};
const ChartChoiceKeys kMonthlyChoices{&setting::XSFS, {&setting::XSNR1, &setting::XSNR2, &setting::XSNR3}};
const ChartChoiceKeys kDailyChoices{&setting::DAYXSFS,
                                    {&setting::DAYXSNR1, &setting::DAYXSNR2, &setting::DAYXSNR3}};

// At least the first content stays ticked.
void loadChartChoices(const ChartChoiceKeys& keys, RadioGroup* kind, QGroupBox* content) {
  TIniSettings settings;  // read afresh: another window may have written the file
  kind->setItemIndex(settings.read(*keys.kind));
  // Each check box takes its own saved state, in content order.
  for (int i = 0; i < 3; ++i) contentItem(content, i)->setChecked(settings.read(*keys.contents[size_t(i)]));
  // With nothing ticked, the chart would show no series at all.
  if (!contentItem(content, 0)->isChecked() && !contentItem(content, 1)->isChecked() &&
      !contentItem(content, 2)->isChecked())
    contentItem(content, 0)->setChecked(true);
}

// Writes only what changed.
void saveChartChoices(const ChartChoiceKeys& keys, RadioGroup* kind, QGroupBox* content) {
  TIniSettings settings;  // read afresh: another window may have written the file
  // Each value is compared with the file first, so leaving a sheet unchanged writes nothing.
  if (settings.read(*keys.kind) != kind->itemIndex()) settings.write(*keys.kind, kind->itemIndex());
  for (int i = 0; i < 3; ++i) {
    const bool on = contentItem(content, i)->isChecked();
    if (settings.read(*keys.contents[size_t(i)]) != on) settings.write(*keys.contents[size_t(i)], on);
  }
}

// Opens a statistics statement on the list query; an engine error is shown and gives false.
bool openStatement(QWidget* owner, db::Query& query, const salesstats::Statement& st) {
  try {
    // Closing first means a failed open leaves the query closed; callers then return at once, so
    // grid columns and chart keep their previous state.
    query.close();
    query.open(st.sql, st.params);
  } catch (const db::Error& e) {
    msg::plain(owner, e.message());
    return false;
  }
  return true;
}

// The columns of the monthly and daily lists: the period, then three amounts summed in the
// footer; `format` shows the amounts and their sums.
std::vector<grid::ColumnSpec> amountColumns(const QStringList& fields, bool rows, const QString& format) {
  std::vector<grid::ColumnSpec> columns;
  const int widths[] = {40, 80, 80, 80};
  for (int i = 0; i < fields.size(); ++i) {
    grid::ColumnSpec c;
    c.field = fields[i];
    c.width = widths[i];
    if (rows && i > 0) c.displayFormat = format;
    if (rows)
      c.footer = i == 0 ? grid::FooterSpec{grid::FooterKind::Text, QStringLiteral("合计"), {}}
                        : grid::FooterSpec{grid::FooterKind::Sum, {}, format};
    columns.push_back(c);
  }
  return columns;
}

// chart->axes() returns a copy, so removing during the loop is fine. Each axis is detached from
// its series and deleted before new axes are made.
void clearAxes(QChart* chart) {
  for (QAbstractAxis* axis : chart->axes()) {
    chart->removeAxis(axis);
    delete axis;
  }
}

}  // namespace

void TFrm_shopmanage::buildSalesStatsSheets() {
  // Every Show handler reads the default year and month through this function rather than the
  // clock directly.
  statsToday_ = [] { return QDate::currentDate(); };

  // Left-hand navigation of each sheet.
  const auto navigation = [this](QWidget* sheet) {
    auto* column = new QVBoxLayout;
    // Each sheet gets its own four buttons. They go through openStatsSheet, so the right check
    // applies to them as well as to the menus.
    const std::pair<const char*, void (TFrm_shopmanage::*)()> views[] = {
        {"月销售统计", &TFrm_shopmanage::N1Click},
        {"日销售统计", &TFrm_shopmanage::NRXSTJClick},
        {"员工销售统计", &TFrm_shopmanage::N2Click},
        {"客户销售统计", &TFrm_shopmanage::NKHXSTJClick}};
    for (const auto& [caption, handler] : views) {
      auto* b = new QPushButton(QString::fromUtf8(caption), sheet);
      connect(b, &QPushButton::clicked, this, handler);
      column->addWidget(b);
    }
    // The debt statistics windows, through their buttons of this sheet.
    const std::pair<QWidget*, std::array<const char*, 2>> debtButtons[] = {
        {spSkinTabSheet6, {"KHQKTJ", "GHSQKTJ"}},
        {spSkinTabSheet5, {"spSkinButton16", "spSkinButton7"}},
        {spSkinTabSheet9, {"spSkinButton32", "spSkinButton17"}},
        {spSkinTabSheet10, {"spSkinButton40", "spSkinButton41"}}};
    // Only the entry for this sheet is used. Its two debt buttons, found by design name, are
    // connected and then moved into the navigation column under the view buttons.
    for (const auto& [owner, names] : debtButtons) {
      if (owner != sheet) continue;
      connect(named<QPushButton>(sheet, names[0], QStringLiteral("客户欠款统计")), &QPushButton::clicked,
              this, &TFrm_shopmanage::KHQKTJClick);
      connect(named<QPushButton>(sheet, names[1], QStringLiteral("供货商欠款统计")), &QPushButton::clicked,
              this, &TFrm_shopmanage::GHSQKTJClick);
      column->addWidget(sheet->findChild<QPushButton*>(QLatin1String(names[0])));
      column->addWidget(sheet->findChild<QPushButton*>(QLatin1String(names[1])));
    }
    column->addStretch(1);
    return column;
  };
  // A sheet: navigation on the left; pickers, display choices and buttons on top; grid
  // beside the chart.
  struct Parts {
    QHBoxLayout* pickers;
    QHBoxLayout* body;
  };
  // The outer layout is installed on the sheet. The right column stacks the top row of pickers
  // over the body, and the body takes all the extra height.
  const auto frame = [&](QWidget* sheet) {
    auto* outer = new QHBoxLayout(sheet);
    outer->addLayout(navigation(sheet));
    auto* right = new QVBoxLayout;
    auto* pickers = new QHBoxLayout;
    auto* body = new QHBoxLayout;
    right->addLayout(pickers);
    right->addLayout(body, 1);
    outer->addLayout(right, 1);
    return Parts{pickers, body};
  };
  const auto label = [](QHBoxLayout* l, QWidget* parent, const char* text, QWidget* w) {
    l->addWidget(new QLabel(QString::fromUtf8(text), parent));
    l->addWidget(w);
  };
  // Index 0 is bars and index 1 is the second form; the handlers treat any index other than 1 as
  // bars.
  const auto displayKind = [](QWidget* parent, const char* name, const QString& second) {
    auto* g = new RadioGroup(QStringLiteral("显示方式"), {QStringLiteral("柱状显示"), second}, 2, parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setItemIndex(0);
    return g;
  };
  // The order of addSeries matters: the bar series first, then the lines of contents 0..2, which
  // barSeries and lineSeries rely on. The bar sets are only created here; showChosenSeries appends
  // the ticked ones to the series.
  const auto amountsChart = [](QChartView* view, std::array<QBarSet*, 3>& bars) {
    auto* series = new QBarSeries(view);
    view->chart()->addSeries(series);
    for (int k = 0; k < 3; ++k) {
      bars[size_t(k)] = new QBarSet(kContents[k], view);
      bars[size_t(k)]->setColor(kContentColours[k]);
      bars[size_t(k)]->setLabelColor(Qt::black);
      auto* line = new QLineSeries(view);
      line->setName(kContents[k]);
      line->setColor(kContentColours[k]);
      view->chart()->addSeries(line);
    }
    series->setLabelsVisible(true);
    series->setLabelsPrecision(15);  // whole amounts, not in exponent form
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
  };

  // The parts every sheet has, made from its names; its chart series and the handlers of its
  // pickers follow at each sheet.
  const auto sheetParts = [&](const StatsSheetSpec& spec) {
    QWidget* s = spec.sheet;
    const Parts p = frame(s);
    // All combos are made before any label is added, so the top row keeps the picker order of the
    // spec.
    for (const StatsPicker& picker : spec.pickers) *picker.box = makeBox(s, picker.name);
    for (const StatsPicker& picker : spec.pickers) label(p.pickers, s, picker.caption, *picker.box);
    if (spec.kind.member) {
      *spec.kind.member = displayKind(s, spec.kind.name, spec.secondKind);
      p.pickers->addWidget(*spec.kind.member);
      connect(*spec.kind.member, &RadioGroup::clicked, this, spec.onKind);
    }
    if (spec.content.member) {
      *spec.content.member = makeContentGroup(s, spec.content.name);
      p.pickers->addWidget(*spec.content.member);
      // Ticking or clearing any content redraws the chart through the same handler as the display
      // choice.
      for (int i = 0; i < 3; ++i)
        connect(contentItem(*spec.content.member, i), &QCheckBox::clicked, this, spec.onKind);
    }
    *spec.exportButton.member = named<QPushButton>(s, spec.exportButton.name, QStringLiteral("导出EXCEL"));
    *spec.printButton.member = named<QPushButton>(s, spec.printButton.name, QStringLiteral("打印"));
    p.pickers->addWidget(*spec.exportButton.member);
    p.pickers->addWidget(*spec.printButton.member);
    p.pickers->addStretch(1);
    // All four grids share the query ADOQ. Each run of a sheet reopens it, so a grid shows current
    // rows only on the sheet that ran last.
    grid::DBGridEh* list = *spec.grid.member = makeGrid(s, spec.grid.name, &ADOQ);
    bindTitleSort(list);
    QChartView* chart = *spec.chart.member = makeChart(s, spec.chart.name);
    p.body->addWidget(list, 1);
    p.body->addWidget(chart, 2);
    connect(*spec.printButton.member, &QPushButton::clicked, this, spec.onPrint);
    // The lambda captures the grid and chart, so export needs no handler per sheet.
    connect(*spec.exportButton.member, &QPushButton::clicked, this,
            [this, list, chart] { exportStats(list, chart); });
  };

  // 月销售统计
  sheetParts({spSkinTabSheet6,
              {{&Com_year, "Com_year", "选择年度:"}, {&comcktj, "comcktj", "仓库:"}},
              {&RBXSFS, "RBXSFS"},
              QStringLiteral("曲线显示"),
              {&CGXSNR, "CGXSNR"},
              {&spSkinButton2, "spSkinButton2"},
              {&spSkinButton12, "spSkinButton12"},
              {&DBGridEh9, "DBGridEh9"},
              {&Chart1, "Chart1"},
              &TFrm_shopmanage::spSkinButton12Click,
              &TFrm_shopmanage::RBXSFSClick});
  // monthBars_ keeps the three bar sets for the monthly chart.
  amountsChart(Chart1, monthBars_);
  // Either picker reruns the whole monthly statement.
  for (QComboBox* box : {Com_year, comcktj})
    connect(box, &QComboBox::currentTextChanged, this, &TFrm_shopmanage::Com_yearChange);

  // 日销售统计
  sheetParts({spSkinTabSheet10,
              {{&comdayyear, "comdayyear", "选择年度:"},
               {&comdaymonth, "comdaymonth", "选择月:"},
               {&comdaycktj, "comdaycktj", "选择仓库:"}},
              {&RBDAYXSFS, "RBDAYXSFS"},
              QStringLiteral("曲线显示"),
              {&CGDAYXSNR, "CGDAYXSNR"},
              {&spSkinButton42, "spSkinButton42"},
              {&BTDAYTJPRINT, "BTDAYTJPRINT"},
              {&DBGridEh11, "DBGridEh11"},
              {&Chart4, "Chart4"},
              &TFrm_shopmanage::BTDAYTJPRINTClick,
              &TFrm_shopmanage::RBDAYXSFSClick});
  // Show refills this list with setItems; this first fill only gives the box its months before
  // that.
  comdaymonth->addItems(monthNumbers());
  // dayBars_ holds the daily chart's bar sets in the same order as the monthly ones.
  amountsChart(Chart4, dayBars_);
  // activated fires only on a user's choice, not when Show refills the boxes, so Show runs
  // comdayyearClick itself.
  for (QComboBox* box : {comdayyear, comdaymonth, comdaycktj})
    connect(box, &QComboBox::activated, this, &TFrm_shopmanage::comdayyearClick);

  // 员工销售统计
  sheetParts({spSkinTabSheet5,
              {{&Com_peryear, "Com_peryear", "选择年度:"},
               {&Com_permonth, "Com_permonth", "选择月份:"},
               {&COMCKYGTJ, "COMCKYGTJ", "仓库:"}},
              {},
              {},
              {},
              {&spSkinButton3, "spSkinButton3"},
              {&spSkinButton6, "spSkinButton6"},
              {&DBGridEh8, "DBGridEh8"},
              {&Chart2, "Chart2"},
              &TFrm_shopmanage::spSkinButton6Click,
              nullptr});
  // The clerk chart holds only a pie at index 0, and partyStatistics reads no bars for employees.
  Chart2->chart()->addSeries(new QPieSeries(Chart2));
  for (QComboBox* box : {Com_peryear, Com_permonth, COMCKYGTJ})
    connect(box, &QComboBox::currentTextChanged, this, &TFrm_shopmanage::Com_peryearChange);

  // 客户销售统计
  sheetParts({spSkinTabSheet9,
              {{&comkhtjyear, "comkhtjyear", "选择年度:"},
               {&comkhtjmonth, "comkhtjmonth", "选择月份:"},
               {&comckkhtj, "comckkhtj", "仓库:"}},
              {&SBKhxstjxsfs, "SBKhxstjxsfs"},
              QStringLiteral("饼状显示"),
              {},
              {&spSkinButton18, "spSkinButton18"},
              {&spSkinButton19, "spSkinButton19"},
              {&DBGridEh10, "DBGridEh10"},
              {&Chart3, "Chart3"},
              &TFrm_shopmanage::spSkinButton19Click,
              &TFrm_shopmanage::SBKhxstjxsfsClick});
  {
    // Pie at index 0 and bars at index 1; partyStatistics and SBKhxstjxsfsClick find them by these
    // indexes.
    auto* pie = new QPieSeries(Chart3);
    pie->setName(QStringLiteral("SPie"));
    Chart3->chart()->addSeries(pie);
    auto* bars = new QBarSeries(Chart3);
    bars->setName(QStringLiteral("Sbar"));
    bars->setLabelsVisible(true);
    bars->setLabelsPrecision(15);
    Chart3->chart()->addSeries(bars);
  }
  for (QComboBox* box : {comkhtjyear, comkhtjmonth, comckkhtj})
    connect(box, &QComboBox::currentTextChanged, this, &TFrm_shopmanage::comkhtjyearChange);

  // The toolbar button and the two menu items per sheet go through the same handlers, and so the
  // same right check.
  connect(SBXSTJ, &QToolButton::clicked, this, &TFrm_shopmanage::N1Click);
  const std::pair<const char*, void (TFrm_shopmanage::*)()> items[] = {
      {"N1", &TFrm_shopmanage::N1Click},      {"N21", &TFrm_shopmanage::N1Click},
      {"N2", &TFrm_shopmanage::N2Click},      {"N22", &TFrm_shopmanage::N2Click},
      {"N42", &TFrm_shopmanage::NRXSTJClick}, {"NRXSTJ", &TFrm_shopmanage::NRXSTJClick},
      {"N3", &TFrm_shopmanage::NKHXSTJClick}, {"NKHXSTJ", &TFrm_shopmanage::NKHXSTJClick}};
  for (const auto& [name, handler] : items)
    connect(menuItem(QString::fromLatin1(name)), &QAction::triggered, this, handler);

  // currentChanged gives only the new tab, so statsSheetShown_ remembers the previous one. A
  // monthly or daily sheet being left saves its chart choices before the newly shown sheet is
  // refilled and run.
  connect(pagecontrol_xz, &QTabWidget::currentChanged, this, [this] {
    QWidget* now = pagecontrol_xz->currentWidget();
    if (statsSheetShown_ == spSkinTabSheet6 && now != spSkinTabSheet6) spSkinTabSheet6Exit();
    if (statsSheetShown_ == spSkinTabSheet10 && now != spSkinTabSheet10) spSkinTabSheet10Exit();
    statsSheetShown_ = now;
    if (now == spSkinTabSheet6) spSkinTabSheet6Show();
    if (now == spSkinTabSheet10) spSkinTabSheet10Show();
    if (now == spSkinTabSheet5) spSkinTabSheet5Show();
    if (now == spSkinTabSheet9) spSkinTabSheet9Show();
  });
}

// ---- opening ---------------------------------------------------------------------------

void TFrm_shopmanage::openStatsSheet(QWidget* sheet) {
  // Without the right, a notice is shown and the current tab stays. Choosing the sheet already
  // shown emits no currentChanged, so its statement is not run again.
  if (!FCanViewStats) {
    msg::notice(this, kNoRight);
    return;
  }
  pagecontrol_xz->setCurrentWidget(sheet);
}

void TFrm_shopmanage::N1Click() { openStatsSheet(spSkinTabSheet6); }
void TFrm_shopmanage::N2Click() { openStatsSheet(spSkinTabSheet5); }
void TFrm_shopmanage::NRXSTJClick() { openStatsSheet(spSkinTabSheet10); }
void TFrm_shopmanage::NKHXSTJClick() { openStatsSheet(spSkinTabSheet9); }

// ---- monthly -----------------------------------------------------------------------------

void TFrm_shopmanage::spSkinTabSheet6Show() {
  clearcolumns();
  // The year list holds only years with sales, with the current year proposed.
  setItems(Com_year, salesYears(conn_), QString::number(statsToday_().year()));
  fillWarehouses(conn_, comcktj);
  // The choices are loaded before the statement runs, so the first draw already uses them.
  loadChartChoices(kMonthlyChoices, RBXSFS, CGXSNR);
  Com_yearChange();
}

// The columns are rebuilt from the statement's own field names. The chart is rebuilt with every
// series hidden, and only a year with rows reveals the chosen ones; an empty year leaves a blank
// chart.
void TFrm_shopmanage::Com_yearChange() {
  const salesstats::Statement st =
      salesstats::MonthlyStatement(Com_year->currentText(), comcktj->currentText());
  if (!openStatement(this, ADOQ, st)) return;
  DBGridEh9->columns()->assign(amountColumns(ADOQ.fieldNames(), ADOQ.recordCount() > 0, {}));
  showAmountsChart(Chart1, monthBars_, salesstats::MonthlyTitle(Com_year->currentText()),
                   QStringLiteral("月"));
  if (ADOQ.recordCount() > 0) RBXSFSClick();
}

void TFrm_shopmanage::showAmountsChart(QChartView* view, const std::array<QBarSet*, 3>& bars,
                                       const QString& title, const QString& labelSuffix) {
  QChart* chart = view->chart();
  chart->setTitle(title);
  QBarSeries* series = barSeries(view);
  for (QBarSet* set : bars) {
    series->take(set);
    set->remove(0, set->count());
  }
  clearAxes(chart);
  QStringList categories;
  for (int k = 0; k < 3; ++k) lineSeries(view, k)->clear();
  for (int r = 0; r < ADOQ.recordCount(); ++r) {
    categories << ADOQ.text(r, 0) + labelSuffix;
    for (int k = 0; k < 3; ++k) {
      const double v = ADOQ.number(r, k + 1);
      bars[size_t(k)]->append(v);
      lineSeries(view, k)->append(r, v);
    }
  }
  // New axes are made on each run because clearAxes deleted the old ones.
  auto* x = new QBarCategoryAxis(chart);
  x->append(categories);
  auto* y = new QValueAxis(chart);
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  // The bar series is attached even when it holds no sets, so later appends already follow these
  // axes.
  for (QAbstractSeries* s : chart->series()) {
    s->attachAxis(x);
    s->attachAxis(y);
    s->setVisible(false);
  }
}

// Only ticked contents become visible: as bar sets in the bar series, or as their lines. The value
// axis is then fitted to the ticked values, whichever form is chosen.
void TFrm_shopmanage::showChosenSeries(QChartView* view, const std::array<QBarSet*, 3>& bars,
                                       RadioGroup* kind, QGroupBox* content) {
  QBarSeries* series = barSeries(view);
  for (QBarSet* set : bars) series->take(set);
  for (int k = 0; k < 3; ++k) lineSeries(view, k)->setVisible(false);
  const bool asBars = kind->itemIndex() != 1;
  for (int k = 0; k < 3; ++k) {
    if (!contentItem(content, k)->isChecked()) continue;
    if (asBars)
      series->append(bars[size_t(k)]);
    else
      lineSeries(view, k)->setVisible(true);
  }
  // The bar series is hidden when line display is chosen or when no set was appended.
  series->setVisible(asBars && !series->barSets().isEmpty());
  // Values of every shown series decide the value axis.
  double low = 0, high = 0;
  for (int k = 0; k < 3; ++k) {
    if (!contentItem(content, k)->isChecked()) continue;
    for (int i = 0; i < bars[size_t(k)]->count(); ++i) {
      low = std::min(low, bars[size_t(k)]->at(i));
      high = std::max(high, bars[size_t(k)]->at(i));
    }
  }
  for (QAbstractAxis* axis : view->chart()->axes(Qt::Vertical))
    if (auto* y = qobject_cast<QValueAxis*>(axis)) {
      // Room above and below the bars for their value labels.
      const double margin = (high > low ? high - low : 1) * 0.1;
      y->setRange(low < 0 ? low - margin : 0, high + margin);
    }
}

void TFrm_shopmanage::RBXSFSClick() { showChosenSeries(Chart1, monthBars_, RBXSFS, CGXSNR); }

void TFrm_shopmanage::RBDAYXSFSClick() { showChosenSeries(Chart4, dayBars_, RBDAYXSFS, CGDAYXSNR); }

// Only the monthly and daily sheets keep chart choices, so only they have exit handlers.
void TFrm_shopmanage::spSkinTabSheet6Exit() { saveChartChoices(kMonthlyChoices, RBXSFS, CGXSNR); }

// ---- daily -------------------------------------------------------------------------------

void TFrm_shopmanage::spSkinTabSheet10Show() {
  clearcolumns();
  const QDate today = statsToday_();
  // Same defaults as the monthly sheet, plus the current month.
  setItems(comdayyear, salesYears(conn_), QString::number(today.year()));
  setItems(comdaymonth, monthNumbers(), QString::number(today.month()));
  fillWarehouses(conn_, comdaycktj);
  loadChartChoices(kDailyChoices, RBDAYXSFS, CGDAYXSNR);
  comdayyearClick();
}

void TFrm_shopmanage::comdayyearClick() {
  const QString year = comdayyear->currentText();
  const QString month = comdaymonth->currentText();
  // With no sales years the year box is empty; nothing runs, and the grid and chart keep what they
  // had.
  if (year.isEmpty() || month.isEmpty()) return;
  const salesstats::Statement st = salesstats::DailyStatement(year, month, comdaycktj->currentText());
  if (!openStatement(this, ADOQ, st)) return;
  const bool rows = ADOQ.recordCount() > 0;
  DBGridEh11->columns()->assign(amountColumns(ADOQ.fieldNames(), rows, QStringLiteral("#0.##")));
  showAmountsChart(Chart4, dayBars_, salesstats::DailyTitle(year, month), QStringLiteral("日"));
  // As on the monthly sheet, an empty month leaves every series hidden.
  if (rows) RBDAYXSFSClick();
}

void TFrm_shopmanage::spSkinTabSheet10Exit() { saveChartChoices(kDailyChoices, RBDAYXSFS, CGDAYXSNR); }

// ---- employees and customers -------------------------------------------------------------

void TFrm_shopmanage::spSkinTabSheet5Show() {
  clearcolumns();
  // Both party sheets fill their pickers the same way and then run at once.
  fillPartyPickers(conn_, statsToday_(), Com_peryear, Com_permonth, COMCKYGTJ);
  Com_peryearChange();
}

void TFrm_shopmanage::spSkinTabSheet9Show() {
  clearcolumns();
  fillPartyPickers(conn_, statsToday_(), comkhtjyear, comkhtjmonth, comckkhtj);
  comkhtjyearChange();
}

void TFrm_shopmanage::Com_peryearChange() { partyStatistics(true); }

void TFrm_shopmanage::comkhtjyearChange() { partyStatistics(false); }

// One body serves both sheets, choosing its controls and party by the flag. When all years are
// chosen, the month is forced to all months and disabled, since a month without a year is not
// offered.
void TFrm_shopmanage::partyStatistics(bool employee) {
  QComboBox* year = employee ? Com_peryear : comkhtjyear;
  QComboBox* month = employee ? Com_permonth : comkhtjmonth;
  QComboBox* warehouse = employee ? COMCKYGTJ : comckkhtj;
  grid::DBGridEh* list = employee ? DBGridEh8 : DBGridEh10;
  QChartView* view = employee ? Chart2 : Chart3;
  const auto party = employee ? salesstats::Party::Employee : salesstats::Party::Customer;

  if (year->currentText() == salesstats::kAllYears) {
    setItems(month, monthNumbers() << salesstats::kAllMonths, salesstats::kAllMonths);
    month->setEnabled(false);
  } else {
    month->setEnabled(true);
  }
  const salesstats::Statement st =
      salesstats::PartyStatement(party, year->currentText(), month->currentText(), warehouse->currentText());
  if (!openStatement(this, ADOQ, st)) return;
  const bool rows = ADOQ.recordCount() > 0;
  std::vector<grid::ColumnSpec> columns;
  // Name, amount and a third column; only the amount column gets a footer sum, with no format.
  const int widths[] = {80, 80, 100};
  const QStringList fields = ADOQ.fieldNames();
  for (int i = 0; i < fields.size(); ++i) {
    grid::ColumnSpec c;
    c.field = fields[i];
    c.width = widths[i];
    if (rows && i == 0) c.footer = {grid::FooterKind::Text, QStringLiteral("合计"), {}};
    if (rows && i == 1) c.footer = {grid::FooterKind::Sum, {}, {}};
    columns.push_back(c);
  }
  list->columns()->assign(columns);

  QChart* chart = view->chart();
  chart->setTitle(
      salesstats::PartyTitle(party, year->currentText(), month->currentText(), warehouse->currentText()));
  // Both party charts hold their pie at index 0.
  auto* pie = qobject_cast<QPieSeries*>(chart->series().value(0));
  pie->clear();
  // QBarSeries::clear deletes the old sets. The customer chart's axes are deleted too, since they
  // are remade below with the new categories.
  QBarSeries* bars = employee ? nullptr : qobject_cast<QBarSeries*>(chart->series().value(1));
  if (bars) {
    bars->clear();
    clearAxes(chart);
  }
  // The set has no parent; appending it to the series below hands it over.
  auto* set = bars ? new QBarSet(QStringLiteral("Sbar")) : nullptr;
  if (set) set->setColor(Qt::green);
  QStringList categories;
  for (int r = 0; r < ADOQ.recordCount(); ++r) {
    QString name = ADOQ.text(r, 0);
    if (!employee && name.isEmpty()) name = kUnknownCustomer;
    const double amount = ADOQ.number(r, 1);
    pie->append(name, amount);
    if (set) {
      set->append(amount);
      categories << name;
    }
  }
  // percentage() is a fraction of the slice total: amounts 300 and 100 become labels "A 75.00%"
  // and "B 25.00%".
  for (QPieSlice* slice : pie->slices()) {
    slice->setLabel(QStringLiteral("%1 %2%").arg(slice->label()).arg(slice->percentage() * 100, 0, 'f', 2));
    slice->setLabelVisible(true);
  }
  if (bars) {
    bars->append(set);
    auto* x = new QBarCategoryAxis(chart);
    x->append(categories);
    auto* y = new QValueAxis(chart);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    bars->attachAxis(x);
    bars->attachAxis(y);
    // Applies the current display choice to the freshly built series and axes.
    SBKhxstjxsfsClick();
  }
}

// Shows either the pie or the bars, by index. Axes are hidden along with the bars, because the pie
// uses none.
void TFrm_shopmanage::SBKhxstjxsfsClick() {
  const bool asBars = SBKhxstjxsfs->itemIndex() != 1;
  QChart* chart = Chart3->chart();
  chart->series().value(0)->setVisible(!asBars);
  chart->series().value(1)->setVisible(asBars);
  for (QAbstractAxis* axis : chart->axes()) axis->setVisible(asBars);
}

// ---- printing and export -----------------------------------------------------------------

void TFrm_shopmanage::printStats(grid::DBGridEh* list, QChartView* chart, const QString& caption) {
  // One shared print component is reassigned on every call. The chart's title, which names the
  // period and warehouse set by each statement, is printed above the grid, and the page header
  // text is emptied.
  PrintDBGridEh1.DBGridEh = list;
  PrintDBGridEh1.Title = caption;
  PrintDBGridEh1.BeforeGridText = {chart->chart()->title()};
  PrintDBGridEh1.AfterGridText.clear();
  PrintDBGridEh1.PageHeader.LeftText.clear();
  PrintDBGridEh1.PageHeader.CenterText.clear();
  PrintDBGridEh1.PageFooter.LeftText = {QStringLiteral(" 打印日期:&[Date]")};
  PrintDBGridEh1.PageFooter.RightText = {QStringLiteral("&[Page]/&[Pages]")};
  PrintDBGridEh1.Preview();
}

// The four print buttons differ only in grid, chart and caption.
void TFrm_shopmanage::spSkinButton12Click() { printStats(DBGridEh9, Chart1, QStringLiteral("月销售统计")); }
void TFrm_shopmanage::BTDAYTJPRINTClick() { printStats(DBGridEh11, Chart4, QStringLiteral("日销售统计")); }
void TFrm_shopmanage::spSkinButton6Click() { printStats(DBGridEh8, Chart2, QStringLiteral("员工销售统计")); }
void TFrm_shopmanage::spSkinButton19Click() {
  printStats(DBGridEh10, Chart3, QStringLiteral("客户销售统计"));
}

void TFrm_shopmanage::exportStats(grid::DBGridEh* list, QChartView* chart) {
  // The chart title is passed as the exported heading, so the sheet records the period it covers.
  ExportGridToSpreadsheet(this, FNoExportExcel, *list, {chart->chart()->title()},
                          QStringLiteral("导出EXCEL失败！\n"));
}

// Lists the visible series, one entry per bar set a visible bar series holds. For example, monthly
// bars with contents 0 and 2 ticked give "柱:实际销售金额" and "柱:销售退货金额". The customer chart's pie gives
// "饼:SPie", the clerk pie, having no name, gives "饼:", and a visible bar series with no sets adds
// nothing.
QStringList TFrm_shopmanage::statsChartShown(QChartView* view) const {
  QStringList shown;
  for (QAbstractSeries* s : view->chart()->series()) {
    if (!s->isVisible()) continue;
    if (auto* bars = qobject_cast<QBarSeries*>(s)) {
      for (QBarSet* set : bars->barSets()) shown << QStringLiteral("柱:") + set->label();
    } else if (qobject_cast<QLineSeries*>(s)) {
      shown << QStringLiteral("线:") + s->name();
    } else if (qobject_cast<QPieSeries*>(s)) {
      shown << QStringLiteral("饼:") + s->name();
    }
  }
  return shown;
}
