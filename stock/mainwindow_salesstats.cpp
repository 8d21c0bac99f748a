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

#include "core/mainwindow.h"
#include "core/messages.h"
#include "core/partners.h"
#include "platform/grid/dbgrideh.h"
#include "platform/radiogroup.h"
#include "platform/spreadsheet/oleexcel.h"
#include "platform/widgets/named.h"
#include "stock/sales_stats.h"

namespace {

const QString kNoRight = QStringLiteral("对不起，您无此权限");
const QString kContents[3] = {QStringLiteral("实际销售金额"), QStringLiteral("销售出货金额"),
                              QStringLiteral("销售退货金额")};
const QColor kContentColours[3] = {Qt::blue, Qt::yellow, Qt::red};
const QString kUnknownCustomer = QStringLiteral("未知客户");

QComboBox* makeBox(QWidget* parent, const char* name) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setMinimumWidth(90);
  return box;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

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

QCheckBox* contentItem(QGroupBox* group, int index) {
  return group->findChild<QCheckBox*>(QStringLiteral("%1_%2").arg(group->objectName()).arg(index));
}

// Replaces a box's entries and shows `text`, without running its handlers.
void setItems(QComboBox* box, const QStringList& items, const QString& text) {
  const QSignalBlocker block(box);
  box->clear();
  box->addItems(items);
  box->setCurrentIndex(box->findText(text));
  box->setEditText(text);
}

QStringList salesYears(db::Connection& conn) {
  return conn.textColumn(
      QStringLiteral(
          "select substr(出库日期,1,4) as syear from ypck where 出库日期 is not null and 出库日期<>'' "
          "group by substr(出库日期,1,4) order by syear"),
      {}, db::Connection::Blanks::Skip);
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
  const QList<QAbstractSeries*> all = view->chart()->series();
  return all.isEmpty() ? nullptr : qobject_cast<QBarSeries*>(all.first());
}

QLineSeries* lineSeries(QChartView* view, int content) {
  return qobject_cast<QLineSeries*>(view->chart()->series().value(content + 1));
}

void clearAxes(QChart* chart) {
  for (QAbstractAxis* axis : chart->axes()) {
    chart->removeAxis(axis);
    delete axis;
  }
}

}  // namespace

void TFrm_shopmanage::buildSalesStatsSheets() {
  statsToday_ = [] { return QDate::currentDate(); };

  // Left-hand navigation of each sheet.
  const auto navigation = [this](QWidget* sheet) {
    auto* column = new QVBoxLayout;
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
  const auto displayKind = [](QWidget* parent, const char* name, const QString& second) {
    auto* g = new RadioGroup(QStringLiteral("显示方式"), {QStringLiteral("柱状显示"), second}, 2, parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setItemIndex(0);
    return g;
  };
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

  // 月销售统计
  {
    QWidget* s = spSkinTabSheet6;
    const Parts p = frame(s);
    Com_year = makeBox(s, "Com_year");
    comcktj = makeBox(s, "comcktj");
    label(p.pickers, s, "选择年度:", Com_year);
    label(p.pickers, s, "仓库:", comcktj);
    RBXSFS = displayKind(s, "RBXSFS", QStringLiteral("曲线显示"));
    CGXSNR = makeContentGroup(s, "CGXSNR");
    spSkinButton2 = makeButton(s, "spSkinButton2", QStringLiteral("导出EXCEL"));
    spSkinButton12 = makeButton(s, "spSkinButton12", QStringLiteral("打印"));
    for (QWidget* w : std::initializer_list<QWidget*>{RBXSFS, CGXSNR, spSkinButton2, spSkinButton12})
      p.pickers->addWidget(w);
    p.pickers->addStretch(1);
    DBGridEh9 = makeGrid(s, "DBGridEh9", &ADOQ);
    bindTitleSort(DBGridEh9);
    Chart1 = makeChart(s, "Chart1");
    amountsChart(Chart1, monthBars_);
    p.body->addWidget(DBGridEh9, 1);
    p.body->addWidget(Chart1, 2);
    connect(Com_year, &QComboBox::currentTextChanged, this, &TFrm_shopmanage::Com_yearChange);
    connect(comcktj, &QComboBox::currentTextChanged, this, &TFrm_shopmanage::Com_yearChange);
    connect(RBXSFS, &RadioGroup::clicked, this, &TFrm_shopmanage::RBXSFSClick);
    for (int i = 0; i < 3; ++i)
      connect(contentItem(CGXSNR, i), &QCheckBox::clicked, this, &TFrm_shopmanage::RBXSFSClick);
    connect(spSkinButton12, &QPushButton::clicked, this, &TFrm_shopmanage::spSkinButton12Click);
    connect(spSkinButton2, &QPushButton::clicked, this, [this] { exportStats(DBGridEh9, Chart1); });
  }
  // 日销售统计
  {
    QWidget* s = spSkinTabSheet10;
    const Parts p = frame(s);
    comdayyear = makeBox(s, "comdayyear");
    comdaymonth = makeBox(s, "comdaymonth");
    comdaymonth->addItems(monthNumbers());
    comdaycktj = makeBox(s, "comdaycktj");
    label(p.pickers, s, "选择年度:", comdayyear);
    label(p.pickers, s, "选择月:", comdaymonth);
    label(p.pickers, s, "选择仓库:", comdaycktj);
    RBDAYXSFS = displayKind(s, "RBDAYXSFS", QStringLiteral("曲线显示"));
    CGDAYXSNR = makeContentGroup(s, "CGDAYXSNR");
    spSkinButton42 = makeButton(s, "spSkinButton42", QStringLiteral("导出EXCEL"));
    BTDAYTJPRINT = makeButton(s, "BTDAYTJPRINT", QStringLiteral("打印"));
    for (QWidget* w : std::initializer_list<QWidget*>{RBDAYXSFS, CGDAYXSNR, spSkinButton42, BTDAYTJPRINT})
      p.pickers->addWidget(w);
    p.pickers->addStretch(1);
    DBGridEh11 = makeGrid(s, "DBGridEh11", &ADOQ);
    bindTitleSort(DBGridEh11);
    Chart4 = makeChart(s, "Chart4");
    amountsChart(Chart4, dayBars_);
    p.body->addWidget(DBGridEh11, 1);
    p.body->addWidget(Chart4, 2);
    for (QComboBox* box : {comdayyear, comdaymonth, comdaycktj})
      connect(box, &QComboBox::activated, this, &TFrm_shopmanage::comdayyearClick);
    connect(RBDAYXSFS, &RadioGroup::clicked, this, &TFrm_shopmanage::RBDAYXSFSClick);
    for (int i = 0; i < 3; ++i)
      connect(contentItem(CGDAYXSNR, i), &QCheckBox::clicked, this, &TFrm_shopmanage::RBDAYXSFSClick);
    connect(BTDAYTJPRINT, &QPushButton::clicked, this, &TFrm_shopmanage::BTDAYTJPRINTClick);
    connect(spSkinButton42, &QPushButton::clicked, this, [this] { exportStats(DBGridEh11, Chart4); });
  }
  // 员工销售统计
  {
    QWidget* s = spSkinTabSheet5;
    const Parts p = frame(s);
    Com_peryear = makeBox(s, "Com_peryear");
    Com_permonth = makeBox(s, "Com_permonth");
    COMCKYGTJ = makeBox(s, "COMCKYGTJ");
    label(p.pickers, s, "选择年度:", Com_peryear);
    label(p.pickers, s, "选择月份:", Com_permonth);
    label(p.pickers, s, "仓库:", COMCKYGTJ);
    spSkinButton3 = makeButton(s, "spSkinButton3", QStringLiteral("导出EXCEL"));
    spSkinButton6 = makeButton(s, "spSkinButton6", QStringLiteral("打印"));
    p.pickers->addWidget(spSkinButton3);
    p.pickers->addWidget(spSkinButton6);
    p.pickers->addStretch(1);
    DBGridEh8 = makeGrid(s, "DBGridEh8", &ADOQ);
    bindTitleSort(DBGridEh8);
    Chart2 = makeChart(s, "Chart2");
    auto* pie = new QPieSeries(Chart2);
    Chart2->chart()->addSeries(pie);
    p.body->addWidget(DBGridEh8, 1);
    p.body->addWidget(Chart2, 2);
    for (QComboBox* box : {Com_peryear, Com_permonth, COMCKYGTJ})
      connect(box, &QComboBox::currentTextChanged, this, &TFrm_shopmanage::Com_peryearChange);
    connect(spSkinButton6, &QPushButton::clicked, this, &TFrm_shopmanage::spSkinButton6Click);
    connect(spSkinButton3, &QPushButton::clicked, this, [this] { exportStats(DBGridEh8, Chart2); });
  }
  // 客户销售统计
  {
    QWidget* s = spSkinTabSheet9;
    const Parts p = frame(s);
    comkhtjyear = makeBox(s, "comkhtjyear");
    comkhtjmonth = makeBox(s, "comkhtjmonth");
    comckkhtj = makeBox(s, "comckkhtj");
    label(p.pickers, s, "选择年度:", comkhtjyear);
    label(p.pickers, s, "选择月份:", comkhtjmonth);
    label(p.pickers, s, "仓库:", comckkhtj);
    SBKhxstjxsfs = displayKind(s, "SBKhxstjxsfs", QStringLiteral("饼状显示"));
    spSkinButton18 = makeButton(s, "spSkinButton18", QStringLiteral("导出EXCEL"));
    spSkinButton19 = makeButton(s, "spSkinButton19", QStringLiteral("打印"));
    for (QWidget* w : std::initializer_list<QWidget*>{SBKhxstjxsfs, spSkinButton18, spSkinButton19})
      p.pickers->addWidget(w);
    p.pickers->addStretch(1);
    DBGridEh10 = makeGrid(s, "DBGridEh10", &ADOQ);
    bindTitleSort(DBGridEh10);
    Chart3 = makeChart(s, "Chart3");
    auto* pie = new QPieSeries(Chart3);
    pie->setName(QStringLiteral("SPie"));
    Chart3->chart()->addSeries(pie);
    auto* bars = new QBarSeries(Chart3);
    bars->setName(QStringLiteral("Sbar"));
    bars->setLabelsVisible(true);
    bars->setLabelsPrecision(15);
    Chart3->chart()->addSeries(bars);
    p.body->addWidget(DBGridEh10, 1);
    p.body->addWidget(Chart3, 2);
    for (QComboBox* box : {comkhtjyear, comkhtjmonth, comckkhtj})
      connect(box, &QComboBox::currentTextChanged, this, &TFrm_shopmanage::comkhtjyearChange);
    connect(SBKhxstjxsfs, &RadioGroup::clicked, this, &TFrm_shopmanage::SBKhxstjxsfsClick);
    connect(spSkinButton19, &QPushButton::clicked, this, &TFrm_shopmanage::spSkinButton19Click);
    connect(spSkinButton18, &QPushButton::clicked, this, [this] { exportStats(DBGridEh10, Chart3); });
  }

  connect(SBXSTJ, &QToolButton::clicked, this, &TFrm_shopmanage::N1Click);
  const std::pair<const char*, void (TFrm_shopmanage::*)()> items[] = {
      {"N1", &TFrm_shopmanage::N1Click},      {"N21", &TFrm_shopmanage::N1Click},
      {"N2", &TFrm_shopmanage::N2Click},      {"N22", &TFrm_shopmanage::N2Click},
      {"N42", &TFrm_shopmanage::NRXSTJClick}, {"NRXSTJ", &TFrm_shopmanage::NRXSTJClick},
      {"N3", &TFrm_shopmanage::NKHXSTJClick}, {"NKHXSTJ", &TFrm_shopmanage::NKHXSTJClick}};
  for (const auto& [name, handler] : items)
    connect(menuItem(QString::fromLatin1(name)), &QAction::triggered, this, handler);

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
  setItems(Com_year, salesYears(conn_), QString::number(statsToday_().year()));
  fillWarehouses(conn_, comcktj);
  TIniSettings settings;  // read afresh: another window may have written the file
  RBXSFS->setItemIndex(settings.read(setting::XSFS));
  const setting::BoolKey* keys[] = {&setting::XSNR1, &setting::XSNR2, &setting::XSNR3};
  for (int i = 0; i < 3; ++i) contentItem(CGXSNR, i)->setChecked(settings.read(*keys[i]));
  if (!contentItem(CGXSNR, 0)->isChecked() && !contentItem(CGXSNR, 1)->isChecked() &&
      !contentItem(CGXSNR, 2)->isChecked())
    contentItem(CGXSNR, 0)->setChecked(true);
  Com_yearChange();
}

void TFrm_shopmanage::Com_yearChange() {
  const salesstats::Statement st =
      salesstats::MonthlyStatement(Com_year->currentText(), comcktj->currentText());
  try {
    ADOQ.close();
    ADOQ.open(st.sql, st.params);
  } catch (const db::Error& e) {
    msg::plain(this, e.message());
    return;
  }
  std::vector<grid::ColumnSpec> columns;
  const int widths[] = {40, 80, 80, 80};
  const QStringList fields = ADOQ.fieldNames();
  for (int i = 0; i < fields.size(); ++i) {
    grid::ColumnSpec c;
    c.field = fields[i];
    c.width = widths[i];
    if (ADOQ.recordCount() > 0)
      c.footer = i == 0 ? grid::FooterSpec{grid::FooterKind::Text, QStringLiteral("合计"), {}}
                        : grid::FooterSpec{grid::FooterKind::Sum, {}, {}};
    columns.push_back(c);
  }
  DBGridEh9->columns()->assign(columns);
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
  auto* x = new QBarCategoryAxis(chart);
  x->append(categories);
  auto* y = new QValueAxis(chart);
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  for (QAbstractSeries* s : chart->series()) {
    s->attachAxis(x);
    s->attachAxis(y);
    s->setVisible(false);
  }
}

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

void TFrm_shopmanage::spSkinTabSheet6Exit() {
  TIniSettings settings;  // read afresh: another window may have written the file
  if (settings.read(setting::XSFS) != RBXSFS->itemIndex()) settings.write(setting::XSFS, RBXSFS->itemIndex());
  const setting::BoolKey* keys[] = {&setting::XSNR1, &setting::XSNR2, &setting::XSNR3};
  for (int i = 0; i < 3; ++i) {
    const bool on = contentItem(CGXSNR, i)->isChecked();
    if (settings.read(*keys[i]) != on) settings.write(*keys[i], on);
  }
}

// ---- daily -------------------------------------------------------------------------------

void TFrm_shopmanage::spSkinTabSheet10Show() {
  clearcolumns();
  const QDate today = statsToday_();
  setItems(comdayyear, salesYears(conn_), QString::number(today.year()));
  setItems(comdaymonth, monthNumbers(), QString::number(today.month()));
  fillWarehouses(conn_, comdaycktj);
  TIniSettings settings;  // read afresh: another window may have written the file
  RBDAYXSFS->setItemIndex(settings.read(setting::DAYXSFS));
  const setting::BoolKey* keys[] = {&setting::DAYXSNR1, &setting::DAYXSNR2, &setting::DAYXSNR3};
  for (int i = 0; i < 3; ++i) contentItem(CGDAYXSNR, i)->setChecked(settings.read(*keys[i]));
  if (!contentItem(CGDAYXSNR, 0)->isChecked() && !contentItem(CGDAYXSNR, 1)->isChecked() &&
      !contentItem(CGDAYXSNR, 2)->isChecked())
    contentItem(CGDAYXSNR, 0)->setChecked(true);
  comdayyearClick();
}

void TFrm_shopmanage::comdayyearClick() {
  const QString year = comdayyear->currentText();
  const QString month = comdaymonth->currentText();
  if (year.isEmpty() || month.isEmpty()) return;
  const salesstats::Statement st = salesstats::DailyStatement(year, month, comdaycktj->currentText());
  try {
    ADOQ.close();
    ADOQ.open(st.sql, st.params);
  } catch (const db::Error& e) {
    msg::plain(this, e.message());
    return;
  }
  std::vector<grid::ColumnSpec> columns;
  const int widths[] = {40, 80, 80, 80};
  const QStringList fields = ADOQ.fieldNames();
  const bool rows = ADOQ.recordCount() > 0;
  for (int i = 0; i < fields.size(); ++i) {
    grid::ColumnSpec c;
    c.field = fields[i];
    c.width = widths[i];
    if (rows && i > 0) c.displayFormat = QStringLiteral("#0.##");
    if (rows)
      c.footer = i == 0 ? grid::FooterSpec{grid::FooterKind::Text, QStringLiteral("合计"), {}}
                        : grid::FooterSpec{grid::FooterKind::Sum, {}, QStringLiteral("#0.##")};
    columns.push_back(c);
  }
  DBGridEh11->columns()->assign(columns);
  showAmountsChart(Chart4, dayBars_, salesstats::DailyTitle(year, month), QStringLiteral("日"));
  if (rows) RBDAYXSFSClick();
}

void TFrm_shopmanage::spSkinTabSheet10Exit() {
  TIniSettings settings;  // read afresh: another window may have written the file
  if (settings.read(setting::DAYXSFS) != RBDAYXSFS->itemIndex())
    settings.write(setting::DAYXSFS, RBDAYXSFS->itemIndex());
  const setting::BoolKey* keys[] = {&setting::DAYXSNR1, &setting::DAYXSNR2, &setting::DAYXSNR3};
  for (int i = 0; i < 3; ++i) {
    const bool on = contentItem(CGDAYXSNR, i)->isChecked();
    if (settings.read(*keys[i]) != on) settings.write(*keys[i], on);
  }
}

// ---- employees and customers -------------------------------------------------------------

void TFrm_shopmanage::spSkinTabSheet5Show() {
  clearcolumns();
  const QDate today = statsToday_();
  setItems(Com_peryear, salesYears(conn_) << salesstats::kAllYears, QString::number(today.year()));
  setItems(Com_permonth, monthNumbers() << salesstats::kAllMonths, QString::number(today.month()));
  fillWarehouses(conn_, COMCKYGTJ);
  Com_peryearChange();
}

void TFrm_shopmanage::spSkinTabSheet9Show() {
  clearcolumns();
  const QDate today = statsToday_();
  setItems(comkhtjyear, salesYears(conn_) << salesstats::kAllYears, QString::number(today.year()));
  setItems(comkhtjmonth, monthNumbers() << salesstats::kAllMonths, QString::number(today.month()));
  fillWarehouses(conn_, comckkhtj);
  comkhtjyearChange();
}

void TFrm_shopmanage::Com_peryearChange() { partyStatistics(true); }

void TFrm_shopmanage::comkhtjyearChange() { partyStatistics(false); }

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
  try {
    ADOQ.close();
    ADOQ.open(st.sql, st.params);
  } catch (const db::Error& e) {
    msg::plain(this, e.message());
    return;
  }
  const bool rows = ADOQ.recordCount() > 0;
  std::vector<grid::ColumnSpec> columns;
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
  auto* pie = qobject_cast<QPieSeries*>(chart->series().value(0));
  pie->clear();
  QBarSeries* bars = employee ? nullptr : qobject_cast<QBarSeries*>(chart->series().value(1));
  if (bars) {
    bars->clear();
    clearAxes(chart);
  }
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
    SBKhxstjxsfsClick();
  }
}

void TFrm_shopmanage::SBKhxstjxsfsClick() {
  const bool asBars = SBKhxstjxsfs->itemIndex() != 1;
  QChart* chart = Chart3->chart();
  chart->series().value(0)->setVisible(!asBars);
  chart->series().value(1)->setVisible(asBars);
  for (QAbstractAxis* axis : chart->axes()) axis->setVisible(asBars);
}

// ---- printing and export -----------------------------------------------------------------

void TFrm_shopmanage::printStats(grid::DBGridEh* list, QChartView* chart, const QString& caption) {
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

void TFrm_shopmanage::spSkinButton12Click() { printStats(DBGridEh9, Chart1, QStringLiteral("月销售统计")); }
void TFrm_shopmanage::BTDAYTJPRINTClick() { printStats(DBGridEh11, Chart4, QStringLiteral("日销售统计")); }
void TFrm_shopmanage::spSkinButton6Click() { printStats(DBGridEh8, Chart2, QStringLiteral("员工销售统计")); }
void TFrm_shopmanage::spSkinButton19Click() {
  printStats(DBGridEh10, Chart3, QStringLiteral("客户销售统计"));
}

void TFrm_shopmanage::exportStats(grid::DBGridEh* list, QChartView* chart) {
  if (FNoExportExcel) {
    msg::notice(this, kNoRight);
    return;
  }
  spreadsheet::TOLEExcel excel;
  excel.StartExcel();
  excel.setVisible(true);
  excel.Title = {chart->chart()->title()};
  if (!excel.ExportGrid(*list)) msg::notice(this, QStringLiteral("导出EXCEL失败！\n") + excel.errorString());
}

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
