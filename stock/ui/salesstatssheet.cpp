/*
 * Builds one of four sales statistics pages (monthly, daily, per employee, per customer) from a
 * design table, each with a list grid beside a chart. Showing a page refills its year, month and
 * warehouse pickers and calls `pickerChange`, which opens a statement into the shared `ADOQ`
 * query, rebuilds the grid columns from its fields and redraws the chart. The display choice and
 * content boxes pick which prepared series are visible, and only the monthly and daily pages store
 * those choices when left. Label fitting reruns whenever the chart's plot area changes, and the
 * chart's title heads both the printout and the export.
 */
#include "stock/ui/salesstatssheet.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QValueAxis>
#include <array>

#include "core/messagetexts.h"
#include "core/partners.h"
#include "core/settings.h"
#include "core/ui/gridexport.h"
#include "platform/db/yearlist.h"
#include "platform/grid/dbgrideh.h"
#include "platform/print/gridprinter.h"
#include "platform/ui/oleexcel.h"
#include "platform/ui/radiogroup.h"
#include "platform/widgets/named.h"
#include "stock/sales_stats.h"
#include "stock/ui/pickers.h"
#include "widgets/guardedwrite.h"
#include "widgets/messages.h"

using pickers::setItems;

namespace {

// Index k here is also the statement column k+1 read in `showAmountsChart`, the content box `_k`
// and the colour at k below, so these three arrays must stay in the same order.
const QString kContents[3] = {QStringLiteral("实际销售金额"), QStringLiteral("销售出货金额"),
                              QStringLiteral("销售退货金额")};
// Colour k paints both bar set k and line k, so a content looks the same as bars or as a curve.
const QColor kContentColours[3] = {Qt::blue, Qt::yellow, Qt::red};
// Stands in only on the customer page, for a row whose name is empty; the employee page keeps the
// empty name.
const QString kUnknownCustomer = QStringLiteral("未知客户");

// The footer is switched on for every grid so that the 合计 text and the sums set in the column
// specs have a row to appear in.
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

// Each box is named "<group name>_<i>", and `contentItem` finds the boxes by that name alone, so
// the naming scheme here and there must match.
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

// Gives null for an index without a box; the callers only ask for 0 to 2.
QCheckBox* contentItem(QGroupBox* group, int index) {
  return group->findChild<QCheckBox*>(QStringLiteral("%1_%2").arg(group->objectName()).arg(index));
}

// The years of the sales dates, walked through the date index (one seek a year).
QStringList salesYears(db::Connection& conn) {
  // Empty texts are removed from the distinct years of `ypck`.`出库日期`, so no blank year is offered
  // in the year pickers.
  QStringList years = db::distinctYearTexts(conn, {{QStringLiteral("ypck"), QStringLiteral("出库日期")}});
  years.removeAll(QString());
  return years;
}

QStringList monthNumbers() {
  QStringList months;
  for (int m = 1; m <= 12; ++m) months << QString::number(m);
  return months;
}

void fillWarehouses(db::Connection& conn, QComboBox* box) {
  setItems(box, warehouses::searchList(conn), warehouses::defaultWarehouse(conn));
}

// The chart's first series holds the bars of the ticked contents; the next three are the
// lines of the three contents.
QBarSeries* barSeries(QChartView* view) {
  // Relies on the series order set up in `build`: for the monthly and daily pages index 0 is the
  // bar series, while on the customer page it is the pie, so the cast then gives null.
  const QList<QAbstractSeries*> all = view->chart()->series();
  return all.isEmpty() ? nullptr : qobject_cast<QBarSeries*>(all.first());
}

QLineSeries* lineSeries(QChartView* view, int content) {
  // `QList::value` gives null past the end, so an index without a line series yields null rather
  // than reading outside the list.
  return qobject_cast<QLineSeries*>(view->chart()->series().value(content + 1));
}

// The pickers of the clerk and customer sheets, on this year and month.
void fillPartyPickers(db::Connection& conn, const QDate& today, QComboBox* year, QComboBox* month,
                      QComboBox* warehouse) {
  // The "all years" and "all months" entries are appended after the real years and months, and
  // today's year and month are preselected.
  setItems(year, salesYears(conn) << salesstats::kAllYears, QString::number(today.year()));
  setItems(month, monthNumbers() << salesstats::kAllMonths, QString::number(today.month()));
  fillWarehouses(conn, warehouse);
}

// The settings that keep a chart's display choice and its three ticked contents.
struct ChartChoiceKeys {
  const setting::IntegerKey* kind;
  std::array<const setting::BoolKey*, 3> contents;
};
// The monthly and daily pages keep their choices under separate keys, so changing one page's
// display leaves the other's untouched.
const ChartChoiceKeys kMonthlyChoices{&setting::XSFS, {&setting::XSNR1, &setting::XSNR2, &setting::XSNR3}};
const ChartChoiceKeys kDailyChoices{&setting::DAYXSFS,
                                    {&setting::DAYXSNR1, &setting::DAYXSNR2, &setting::DAYXSNR3}};

// At least the first content stays ticked.
void loadChartChoices(const ChartChoiceKeys& keys, RadioGroup* kind, QGroupBox* content) {
  TIniSettings settings;  // read afresh: another window may have written the file
  kind->setItemIndex(settings.read(*keys.kind));
  for (int i = 0; i < 3; ++i) contentItem(content, i)->setChecked(settings.read(*keys.contents[size_t(i)]));
  // With all three boxes saved unticked, the first is ticked so that `showChosenSeries` has at
  // least one content to show when the page opens.
  if (!contentItem(content, 0)->isChecked() && !contentItem(content, 1)->isChecked() &&
      !contentItem(content, 2)->isChecked())
    contentItem(content, 0)->setChecked(true);
}

// Writes only what changed.
void saveChartChoices(const ChartChoiceKeys& keys, RadioGroup* kind, QGroupBox* content) {
  TIniSettings settings;  // read afresh: another window may have written the file
  if (settings.read(*keys.kind) != kind->itemIndex()) settings.write(*keys.kind, kind->itemIndex());
  for (int i = 0; i < 3; ++i) {
    const bool on = contentItem(content, i)->isChecked();
    if (settings.read(*keys.contents[size_t(i)]) != on) settings.write(*keys.contents[size_t(i)], on);
  }
}

// Opens a statistics statement on the list query; an engine error is shown and gives false.
bool openStatement(QWidget* owner, db::Query& query, const salesstats::Statement& st) {
  // The old result is closed before the new statement runs, so the list never goes on showing rows
  // of a previous filter under a new one.
  if (!ui::run(owner, ui::Box::Plain, [&] {
        query.close();
        query.open(st.sql, st.params);
      }))
    return false;
  return true;
}

// The columns of the monthly and daily lists: the period, then three amounts summed in the
// footer; `format` shows the amounts and their sums.
std::vector<grid::ColumnSpec> amountColumns(const QStringList& fields, bool rows, const QString& format) {
  std::vector<grid::ColumnSpec> columns;
  // Widths are matched to field positions: 40 for the period, 80 for each of the three amounts.
  const int widths[] = {40, 80, 80, 80};
  for (int i = 0; i < fields.size(); ++i) {
    grid::ColumnSpec c;
    c.field = fields[i];
    c.width = widths[i];
    // Formats and footers are set only when rows came back; an empty result gets bare columns with
    // no 合计 row. The daily page passes "#0.##", while the monthly page passes an empty format.
    if (rows && i > 0) c.displayFormat = format;
    if (rows)
      c.footer = i == 0 ? grid::FooterSpec{grid::FooterKind::Text, QStringLiteral("合计"), {}}
                        : grid::FooterSpec{grid::FooterKind::Sum, {}, format};
    columns.push_back(c);
  }
  return columns;
}

// Each result builds a fresh pair of axes, so the old ones are removed and deleted here rather
// than left piling up on the chart.
void clearAxes(QChart* chart) {
  for (QAbstractAxis* axis : chart->axes()) {
    chart->removeAxis(axis);
    delete axis;
  }
}

// The design names of one page and where it keeps its chart choices.
struct Design {
  const char* caption;
  const char* objectName;
  const char* year;
  const char* yearCaption;
  const char* month;  // null: no month picker
  const char* monthCaption;
  const char* warehouse;
  const char* warehouseCaption;
  const char* display;  // null: no display choice
  const char* content;  // null: no content choice
  const char* exportButton;
  const char* printButton;
  const char* grid;
  const char* chart;
  const char* customerDebts;  // the buttons of the debt statistics windows
  const char* supplierDebts;
  const ChartChoiceKeys* choices;  // null: the choices are not kept
};

// Indexed by `int(kind)` in `designOf`, so the rows must follow the order of
// `SalesStatsSheet::Kind`: monthly, daily, employee, customer. The employee row has no display,
// content or stored choices, and the customer row has a display choice but no content boxes.
const Design kDesigns[] = {
    {"月销售统计", "MonthlySalesSheet", "Com_year", "选择年度:", nullptr, nullptr, "comcktj",
     "仓库:", "RBXSFS", "CGXSNR", "spSkinButton2", "spSkinButton12", "DBGridEh9", "Chart1", "KHQKTJ",
     "GHSQKTJ", &kMonthlyChoices},
    {"日销售统计", "DailySalesSheet", "comdayyear", "选择年度:", "comdaymonth", "选择月:", "comdaycktj",
     "选择仓库:", "RBDAYXSFS", "CGDAYXSNR", "spSkinButton42", "BTDAYTJPRINT", "DBGridEh11", "Chart4",
     "spSkinButton40", "spSkinButton41", &kDailyChoices},
    {"员工销售统计", "EmployeeSalesSheet", "Com_peryear", "选择年度:", "Com_permonth",
     "选择月份:", "COMCKYGTJ", "仓库:", nullptr, nullptr, "spSkinButton3", "spSkinButton6", "DBGridEh8",
     "Chart2", "spSkinButton16", "spSkinButton7", nullptr},
    {"客户销售统计", "CustomerSalesSheet", "comkhtjyear", "选择年度:", "comkhtjmonth",
     "选择月份:", "comckkhtj", "仓库:", "SBKhxstjxsfs", nullptr, "spSkinButton18", "spSkinButton19",
     "DBGridEh10", "Chart3", "spSkinButton32", "spSkinButton17", nullptr},
};

const Design& designOf(SalesStatsSheet::Kind kind) { return kDesigns[int(kind)]; }

}  // namespace

// The clock defaults to the system date, and `build` creates every control before the change
// signal is connected, so the handler below never meets a missing widget.
SalesStatsSheet::SalesStatsSheet(SheetContext& ctx, Kind kind, QWidget* page)
    : Sheet(ctx, QString::fromLatin1(designOf(kind).objectName), page),
      ADOQ(&ctx.connection()),
      kind_(kind),
      today_([] { return QDate::currentDate(); }) {
  build();
  // Figures shown are figures of the goods lines: they follow a change at once.
  connect(&ctx, &SheetContext::goodsLinesChanged, this, [this] {
    // A hidden page skips the recompute; it catches up when shown, since `aboutToShow` ends with
    // `pickerChange`.
    if (isVisible()) pickerChange();
  });
}

void SalesStatsSheet::build() {
  const Design& d = designOf(kind_);
  // Turns a frame command name into a click handler; for example the 日销售统计 button runs "N42".
  const auto command = [this](const char* name) {
    return [this, name] { context().runCommand(QString::fromLatin1(name)); };
  };

  // Left-hand navigation: the other statistics and the debt statistics windows, all
  // through the frame's commands.
  auto* outer = new QHBoxLayout(this);
  auto* column = new QVBoxLayout;
  const std::pair<const char*, const char*> views[] = {
      {"月销售统计", "N1"}, {"日销售统计", "N42"}, {"员工销售统计", "N2"}, {"客户销售统计", "N3"}};
  for (const auto& [caption, item] : views) {
    auto* b = new QPushButton(QString::fromUtf8(caption), this);
    connect(b, &QPushButton::clicked, this, command(item));
    column->addWidget(b);
  }
  QPushButton* customerDebts = named<QPushButton>(this, d.customerDebts, QStringLiteral("客户欠款统计"));
  QPushButton* supplierDebts = named<QPushButton>(this, d.supplierDebts, QStringLiteral("供货商欠款统计"));
  connect(customerDebts, &QPushButton::clicked, this, command("N39"));
  connect(supplierDebts, &QPushButton::clicked, this, command("N40"));
  column->addWidget(customerDebts);
  column->addWidget(supplierDebts);
  column->addStretch(1);
  outer->addLayout(column);

  // Pickers, display choices and buttons on top; the grid beside the chart.
  auto* right = new QVBoxLayout;
  auto* pickers = new QHBoxLayout;
  auto* body = new QHBoxLayout;
  right->addLayout(pickers);
  right->addLayout(body, 1);
  outer->addLayout(right, 1);
  const auto picker = [&](const char* name, const char* caption) {
    QComboBox* box = namedTypingCombo(this, name, 90);
    pickers->addWidget(new QLabel(QString::fromUtf8(caption), this));
    pickers->addWidget(box);
    return box;
  };
  year = picker(d.year, d.yearCaption);
  if (d.month) month = picker(d.month, d.monthCaption);
  warehouse = picker(d.warehouse, d.warehouseCaption);
  if (d.display) {
    // The customer page offers a pie as its second display, the monthly and daily pages a curve;
    // the employee page has no display choice at all.
    const QString second = kind_ == Kind::Customer ? QStringLiteral("饼状显示") : QStringLiteral("曲线显示");
    display = new RadioGroup(QStringLiteral("显示方式"), {QStringLiteral("柱状显示"), second}, 2, this);
    display->setObjectName(QString::fromLatin1(d.display));
    display->setItemIndex(0);
    pickers->addWidget(display);
    connect(display, &RadioGroup::clicked, this, &SalesStatsSheet::displayClick);
  }
  if (d.content) {
    content = makeContentGroup(this, d.content);
    pickers->addWidget(content);
    // Ticking or unticking a content redraws through the same handler as a change of display.
    for (int i = 0; i < 3; ++i)
      connect(contentItem(content, i), &QCheckBox::clicked, this, &SalesStatsSheet::displayClick);
  }
  exportButton = named<QPushButton>(this, d.exportButton, QStringLiteral("导出EXCEL"));
  printButton = named<QPushButton>(this, d.printButton, QStringLiteral("打印"));
  pickers->addWidget(exportButton);
  pickers->addWidget(printButton);
  pickers->addStretch(1);
  list = makeGrid(this, d.grid, &ADOQ);
  bindTitleSort(list);
  chart = makeChart(this, d.chart);
  // The room the category labels get is known only once the chart is laid out.
  connect(chart->chart(), &QChart::plotAreaChanged, this, [this] {
    fitCategoryLabels();
    fitValueLabels();
  });
  body->addWidget(list, 1);
  body->addWidget(chart, 2);
  connect(printButton, &QPushButton::clicked, this, &SalesStatsSheet::printClick);
  connect(exportButton, &QPushButton::clicked, this, &SalesStatsSheet::exportClick);

  // The series order set up here is relied on by index elsewhere. Monthly and daily pages get the
  // bar series at 0 and the three lines at 1 to 3; the customer page gets the pie at 0 and the
  // bars at 1; the employee page gets only a pie.
  switch (kind_) {
    case Kind::Monthly:
    case Kind::Daily: {
      auto* series = new QBarSeries(chart);
      chart->chart()->addSeries(series);
      for (int k = 0; k < 3; ++k) {
        // The bar sets are parented to the chart view and not appended to the series yet, so they
        // stay alive while taken out of the series; `showChosenSeries` appends the ticked ones.
        bars_[size_t(k)] = new QBarSet(kContents[k], chart);
        bars_[size_t(k)]->setColor(kContentColours[k]);
        bars_[size_t(k)]->setLabelColor(Qt::black);
        auto* line = new QLineSeries(chart);
        line->setName(kContents[k]);
        line->setColor(kContentColours[k]);
        chart->chart()->addSeries(line);
      }
      series->setLabelsVisible(true);
      series->setLabelsPrecision(15);  // whole amounts, not in exponent form
      series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
      break;
    }
    case Kind::Employee:
      chart->chart()->addSeries(new QPieSeries(chart));
      break;
    case Kind::Customer: {
      auto* pie = new QPieSeries(chart);
      pie->setName(QStringLiteral("SPie"));
      chart->chart()->addSeries(pie);
      auto* barsSeries = new QBarSeries(chart);
      barsSeries->setName(QStringLiteral("Sbar"));
      barsSeries->setLabelsVisible(true);
      barsSeries->setLabelsPrecision(15);
      barsSeries->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
      chart->chart()->addSeries(barsSeries);
      break;
    }
  }

  // The daily month box gets its fixed 1 to 12 once here. Daily pickers react to `activated`,
  // which fires only on a user's choice, so the refilling in `aboutToShow` does not start the
  // statement itself.
  if (kind_ == Kind::Daily) {
    month->addItems(monthNumbers());
    for (QComboBox* box : {year, month, warehouse})
      connect(box, &QComboBox::activated, this, &SalesStatsSheet::pickerChange);
  } else {
    for (QComboBox* box : {year, month, warehouse})
      if (box) connect(box, &QComboBox::currentTextChanged, this, &SalesStatsSheet::pickerChange);
  }
}

// ---- opening -------------------------------------------------------------------------------

void SalesStatsSheet::openSheet() {
  // Without the statistics right the page is never shown, so none of its statements run.
  if (!context().rights().FCanViewStats) {
    msg::notice(this, texts::kNoRight);
    return;
  }
  context().showSheet(this);
}

// Clears the layout-file columns, refills the pickers on today's year (and month where there is
// one) and the default warehouse, restores stored chart choices for monthly and daily, then runs
// the statement once.
void SalesStatsSheet::aboutToShow() {
  context().clearColumns();
  db::Connection& conn = context().connection();
  const QDate today = today_();
  switch (kind_) {
    case Kind::Monthly:
      setItems(year, salesYears(conn), QString::number(today.year()));
      fillWarehouses(conn, warehouse);
      loadChartChoices(kMonthlyChoices, display, content);
      break;
    case Kind::Daily:
      setItems(year, salesYears(conn), QString::number(today.year()));
      setItems(month, monthNumbers(), QString::number(today.month()));
      fillWarehouses(conn, warehouse);
      loadChartChoices(kDailyChoices, display, content);
      break;
    case Kind::Employee:
    case Kind::Customer:
      fillPartyPickers(conn, today, year, month, warehouse);
      break;
  }
  pickerChange();
}

void SalesStatsSheet::left() {
  // Only the monthly and daily designs carry stored chart choices; the employee and customer pages
  // keep nothing.
  if (const ChartChoiceKeys* keys = designOf(kind_).choices) saveChartChoices(*keys, display, content);
}

void SalesStatsSheet::pickerChange() {
  if (kind_ == Kind::Monthly || kind_ == Kind::Daily)
    amountsStatement();
  else
    partyStatement();
}

// ---- monthly and daily -----------------------------------------------------------------------

void SalesStatsSheet::amountsStatement() {
  if (kind_ == Kind::Monthly) {
    const salesstats::Statement st =
        salesstats::MonthlyStatement(year->currentText(), warehouse->currentText());
    // When the statement fails, the grid columns and chart are left as they were.
    if (!openStatement(this, ADOQ, st)) return;
    list->columns()->assign(amountColumns(ADOQ.fieldNames(), ADOQ.recordCount() > 0, {}));
    showAmountsChart(salesstats::MonthlyTitle(year->currentText()), QStringLiteral("月"));
    // `showAmountsChart` hides every series; only with rows does `displayClick` reveal the ticked
    // ones, so an empty result leaves an empty chart with its title.
    if (ADOQ.recordCount() > 0) displayClick();
    return;
  }
  const QString y = year->currentText();
  const QString m = month->currentText();
  // Without a year or a month, for instance when there are no sales years to offer, nothing runs
  // and the previous result stays shown.
  if (y.isEmpty() || m.isEmpty()) return;
  const salesstats::Statement st = salesstats::DailyStatement(y, m, warehouse->currentText());
  if (!openStatement(this, ADOQ, st)) return;
  const bool rows = ADOQ.recordCount() > 0;
  list->columns()->assign(amountColumns(ADOQ.fieldNames(), rows, QStringLiteral("#0.##")));
  showAmountsChart(salesstats::DailyTitle(y, m), QStringLiteral("日"));
  if (rows) displayClick();
}

// Rebuilds the amount chart from `ADOQ`: one category per row, made of the period text plus
// `labelSuffix`, so a row "3" on the monthly page becomes "3月". Each of the three amount columns
// feeds both its bar set and its line.
void SalesStatsSheet::showAmountsChart(const QString& title, const QString& labelSuffix) {
  QChartView* view = chart;
  const std::array<QBarSet*, 3>& bars = bars_;
  QChart* c = view->chart();
  c->setTitle(title);
  QBarSeries* series = barSeries(view);
  for (QBarSet* set : bars) {
    // Sets are taken out of the series before being emptied; they stay out until
    // `showChosenSeries` appends the ticked ones again.
    series->take(set);
    set->remove(0, set->count());
  }
  clearAxes(c);
  QStringList categories;
  for (int k = 0; k < 3; ++k) lineSeries(view, k)->clear();
  for (int r = 0; r < ADOQ.recordCount(); ++r) {
    categories << ADOQ.text(r, 0) + labelSuffix;
    for (int k = 0; k < 3; ++k) {
      const double v = ADOQ.number(r, k + 1);
      bars[size_t(k)]->append(v);
      // Line points use the row number as x, which is where category r sits on the shared category
      // axis, so curves line up with the bars.
      lineSeries(view, k)->append(r, v);
    }
  }
  auto* x = new QBarCategoryAxis(c);
  x->append(categories);
  auto* y = new QValueAxis(c);
  c->addAxis(x, Qt::AlignBottom);
  c->addAxis(y, Qt::AlignLeft);
  setCategoryLabels(categories);
  for (QAbstractSeries* s : c->series()) {
    s->attachAxis(x);
    s->attachAxis(y);
    // Every series starts hidden; the visible ones are decided only in `showChosenSeries`.
    s->setVisible(false);
  }
}

void SalesStatsSheet::showChosenSeries() {
  QChartView* view = chart;
  const std::array<QBarSet*, 3>& bars = bars_;
  RadioGroup* kind = display;
  QBarSeries* series = barSeries(view);
  for (QBarSet* set : bars) series->take(set);
  for (int k = 0; k < 3; ++k) lineSeries(view, k)->setVisible(false);
  // Item 1 is the curve display; any other index shows bars.
  const bool asBars = kind->itemIndex() != 1;
  for (int k = 0; k < 3; ++k) {
    if (!contentItem(content, k)->isChecked()) continue;
    if (asBars)
      series->append(bars[size_t(k)]);
    else
      lineSeries(view, k)->setVisible(true);
  }
  // The bar series is hidden when curves are chosen, or when no content is ticked and so no set
  // was appended.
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
  // Room above and below the bars for their value labels.
  const double margin = (high > low ? high - low : 1) * 0.1;
  setValueRange(low < 0 ? low - margin : 0, high + margin);
  fitValueLabels();
}

// Hides the bar value labels unless they fit. Each label must fit its bar's width, and the top of
// the axis must leave a label's height above the highest value and below the lowest negative one.
void SalesStatsSheet::fitValueLabels() {
  QBarSeries* series = nullptr;
  for (QAbstractSeries* s : chart->chart()->series())
    if ((series = qobject_cast<QBarSeries*>(s))) break;
  QValueAxis* y = nullptr;
  for (QAbstractAxis* axis : chart->chart()->axes(Qt::Vertical))
    if ((y = qobject_cast<QValueAxis*>(axis))) break;
  if (!series || !y || series->barSets().isEmpty()) return;
  int widest = 0, height = 0;
  double low = 0, high = 0;
  for (const QBarSet* set : series->barSets()) {
    const QFontMetrics metrics(set->labelFont());
    height = std::max(height, metrics.height());
    for (int i = 0; i < set->count(); ++i) {
      const double v = set->at(i);
      // Each label is measured as it is printed, at the series' precision, plus one average
      // character of air.
      widest =
          std::max(widest, metrics.horizontalAdvance(QString::number(v, 'g', series->labelsPrecision())) +
                               metrics.averageCharWidth());
      low = std::min(low, v);
      high = std::max(high, v);
    }
  }
  const QRectF plot = chart->chart()->plotArea();
  const double span = y->max() - y->min();
  // Converts a value gap into pixels: a gap of 60 on a 600-wide axis with a 300-pixel plot leaves
  // 30 pixels.
  const auto room = [&](double values) { return span > 0 ? values / span * plot.height() : 0; };
  const bool fits = chartaxis::barLabelsFit(int(categoryLabels_.size()), int(series->count()),
                                            series->barWidth(), plot.width(), widest) &&
                    (high <= 0 || room(y->max() - high) >= height) &&
                    (low >= 0 || room(low - y->min()) >= height);
  // Visibility is written only on a change, since this runs on every plot-area change.
  if (series->isLabelsVisible() != fits) series->setLabelsVisible(fits);
}

// Fixed ticks make the rounded tick count apply as given, and the label format follows the rounded
// step: 0 decimals gives "%.0f".
void SalesStatsSheet::setValueRange(double low, double high) {
  const chartaxis::ValueTicks ticks = chartaxis::roundTicks(low, high);
  for (QAbstractAxis* axis : chart->chart()->axes(Qt::Vertical))
    if (auto* y = qobject_cast<QValueAxis*>(axis)) {
      y->setTickType(QValueAxis::TicksFixed);
      y->setRange(ticks.low, ticks.high);
      y->setTickCount(ticks.count);
      y->setMinorTickCount(0);
      y->setLabelFormat(QStringLiteral("%.") + QString::number(ticks.decimals) + u'f');
    }
}

void SalesStatsSheet::setCategoryLabels(const QStringList& labels) {
  categoryLabels_ = labels;
  // Dropping the old plan forces the next fit to apply. Otherwise new categories with an unchanged
  // plan would return early in `fitCategoryLabels`, and the axis would keep the full labels its
  // caller appended, neither thinned nor turned.
  labelPlan_.reset();
  fitCategoryLabels();
}

void SalesStatsSheet::fitCategoryLabels() {
  QBarCategoryAxis* x = nullptr;
  for (QAbstractAxis* axis : chart->chart()->axes(Qt::Horizontal))
    if ((x = qobject_cast<QBarCategoryAxis*>(axis))) break;
  if (!x || categoryLabels_.isEmpty()) return;
  const QFontMetrics metrics(x->labelsFont());
  int widest = 0;
  for (const QString& label : categoryLabels_) widest = std::max(widest, metrics.horizontalAdvance(label));
  // A little air between neighbouring labels.
  const chartaxis::LabelPlan plan =
      chartaxis::planLabels(int(categoryLabels_.size()), chart->chart()->plotArea().width(),
                            widest + metrics.averageCharWidth(), metrics.height() + 2);
  // Turning the labels changes the plot area, which calls this again: act only on a change.
  if (labelPlan_ && labelPlan_->upright == plan.upright && labelPlan_->stride == plan.stride) return;
  labelPlan_ = plan;
  // The chart would cut each label to its category's width ("…") even where the plan
  // gave it room: turned labels, and thinned ones whose neighbours are blank.
  x->setTruncateLabels(false);
  // Upright labels are turned a quarter turn to read from bottom to top.
  x->setLabelsAngle(plan.upright ? -90 : 0);
  const QStringList shown = chartaxis::thinnedLabels(categoryLabels_, plan.stride);
  // The categories are replaced only when the thinned list differs, so an unchanged plan does not
  // rebuild the axis.
  if (x->categories() != shown) {
    x->clear();
    x->append(shown);
  }
}

void SalesStatsSheet::partyStatement() {
  const bool employee = kind_ == Kind::Employee;
  QChartView* view = chart;
  const auto party = employee ? salesstats::Party::Employee : salesstats::Party::Customer;

  // Choosing all years forces the month to all months and locks it; choosing a real year unlocks
  // the month but keeps its current items.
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
  // Widths go by field position: the party name, its amount, then 100 for a third field.
  const int widths[] = {80, 80, 100};
  const QStringList fields = ADOQ.fieldNames();
  for (int i = 0; i < fields.size(); ++i) {
    grid::ColumnSpec c;
    c.field = fields[i];
    c.width = widths[i];
    // Only the name column carries 合计, and only the amount column is summed.
    if (rows && i == 0) c.footer = {grid::FooterKind::Text, QStringLiteral("合计"), {}};
    if (rows && i == 1) c.footer = {grid::FooterKind::Sum, {}, {}};
    columns.push_back(c);
  }
  list->columns()->assign(columns);

  QChart* c = view->chart();
  c->setTitle(
      salesstats::PartyTitle(party, year->currentText(), month->currentText(), warehouse->currentText()));
  // Index 0 is the pie on both party pages, as set up in `build`.
  auto* pie = qobject_cast<QPieSeries*>(c->series().value(0));
  pie->clear();
  // The employee page has no bar series, and only the customer page rebuilds axes on each run; the
  // pie needs none.
  QBarSeries* bars = employee ? nullptr : qobject_cast<QBarSeries*>(c->series().value(1));
  if (bars) {
    bars->clear();
    clearAxes(c);
  }
  // The legend names the bars by what they show.
  auto* set = bars ? new QBarSet(ADOQ.fieldNames().value(1, QStringLiteral("销售金额"))) : nullptr;
  if (set) {
    set->setColor(Qt::green);
    set->setLabelColor(Qt::black);  // white on green is hard to read
  }
  QStringList categories;
  for (int r = 0; r < ADOQ.recordCount(); ++r) {
    QString name = ADOQ.text(r, 0);
    // A blank customer appears as 未知客户 in the pie, the bars and the category labels, while the
    // list keeps the empty cell.
    if (!employee && name.isEmpty()) name = kUnknownCustomer;
    const double amount = ADOQ.number(r, 1);
    pie->append(name, amount);
    if (set) {
      set->append(amount);
      categories << name;
    }
  }
  for (QPieSlice* slice : pie->slices()) {
    // `percentage` is a fraction, so a slice "A" with 0.25 is labelled "A 25.00%".
    slice->setLabel(QStringLiteral("%1 %2%").arg(slice->label()).arg(slice->percentage() * 100, 0, 'f', 2));
    slice->setLabelVisible(true);
  }
  if (bars) {
    bars->append(set);
    auto* x = new QBarCategoryAxis(c);
    x->append(categories);
    auto* y = new QValueAxis(c);
    c->addAxis(x, Qt::AlignBottom);
    c->addAxis(y, Qt::AlignLeft);
    bars->attachAxis(x);
    bars->attachAxis(y);
    double low = 0, high = 0;
    for (int i = 0; i < set->count(); ++i) {
      low = std::min(low, set->at(i));
      high = std::max(high, set->at(i));
    }
    const double margin = (high > low ? high - low : 1) * 0.1;
    setValueRange(low < 0 ? low - margin : 0, high + margin);
    setCategoryLabels(categories);
    // Shows the pie or the bars according to the display choice, then the value labels are checked
    // against the new range.
    displayClick();
    fitValueLabels();
  }
}

// Applies the display choice. The employee page has only its pie, which is never hidden. On the
// customer page item 1 (饼状显示) shows the pie and hides the bars and both axes; any other index does
// the reverse.
void SalesStatsSheet::displayClick() {
  switch (kind_) {
    case Kind::Monthly:
    case Kind::Daily:
      showChosenSeries();
      break;
    case Kind::Employee:
      break;
    case Kind::Customer: {
      const bool asBars = display->itemIndex() != 1;
      QChart* c = chart->chart();
      c->series().value(0)->setVisible(!asBars);
      c->series().value(1)->setVisible(asBars);
      for (QAbstractAxis* axis : c->axes()) axis->setVisible(asBars);
      break;
    }
  }
}

// ---- printing and export -----------------------------------------------------------------

void SalesStatsSheet::printClick() {
  // The frame's printer is shared by other sheets, so every text is set or cleared here rather
  // than kept from an earlier printout.
  print::PrintDBGridEh& printer = context().gridPrinter();
  printer.DBGridEh = list;
  printer.Title = QString::fromUtf8(designOf(kind_).caption);
  // The chart's title, which names the year, month or warehouse chosen, is printed above the grid.
  printer.BeforeGridText = {chart->chart()->title()};
  printer.AfterGridText.clear();
  printer.PageHeader.LeftText.clear();
  printer.PageHeader.CenterText.clear();
  printer.PageFooter.LeftText = {QStringLiteral(" 打印日期:&[Date]")};
  printer.PageFooter.RightText = {QStringLiteral("&[Page]/&[Pages]")};
  printer.Preview();
}

void SalesStatsSheet::exportClick() {
  // The export respects the user's no-export right and carries the chart title as its heading.
  ExportGridToSpreadsheet(this, context().rights().FNoExportExcel, *list, {chart->chart()->title()},
                          texts::kExportFailed);
}

// Describes the visible series as text: each bar set as "柱:" with its label, each line as "线:"
// with its name, and the pie as "饼:" with its name, for instance "饼:SPie" on the customer page.
QStringList SalesStatsSheet::chartShown() const {
  QStringList shown;
  for (QAbstractSeries* s : chart->chart()->series()) {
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
