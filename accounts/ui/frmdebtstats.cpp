/*
 * Builds and drives the two-page debt statistics dialog for one trade direction, with captions,
 * partner label and report names taken from debtstats::sideOf. On the debt page, loadDebts fills
 * MemTableEh1 with one row per partner, and followMaster keeps MemTableEh2 holding the current
 * partner's lines. It reads them again only when the partner changes; detailPartner_ and search_
 * are the state these two share. On the journal page, ADOQhkjl is opened from JournalStatement,
 * and loadJournal lays out its grid and forgets the chosen row. A deletion then filters the
 * removed rows out of the open query instead of reading it again. The period rows of both pages
 * are set up by preparePeriod and read back by periodOf.
 */
#include "accounts/ui/frmdebtstats.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>
#include <set>

#include "core/messagetexts.h"
#include "core/periodchoice.h"
#include "core/reporttemplates.h"
#include "core/ui/fpreview.h"
#include "core/ui/reportheader.h"
#include "platform/db/dates.h"
#include "platform/db/yearlist.h"
#include "platform/grid/dbgrideh.h"
#include "platform/ui/oleexcel.h"
#include "platform/ui/radiogroup.h"
#include "platform/widgets/named.h"
#include "widgets/dialogframe.h"
#include "widgets/guardedwrite.h"
#include "widgets/messages.h"
#include "widgets/periodrow.h"
#include "widgets/rowdeletion.h"

using analysis::PeriodKind;
using trade::Direction;

namespace {

// The years of the purchase lines, ascending, walked through the date index.
QStringList purchaseYears(db::Connection& conn) {
  // Only the 入库日期 dates of ypRk supply these years.
  return db::fourDigitYears(conn, {{QStringLiteral("ypRk"), QStringLiteral("入库日期")}});
}

// One column per field, with these widths (100 past them).
std::vector<grid::ColumnSpec> specsOf(const QStringList& fields, const QList<int>& widths) {
  // Widths beyond the list fall back to 100: three fields with widths {90} get 90, 100, 100.
  std::vector<grid::ColumnSpec> specs;
  for (int i = 0; i < fields.size(); ++i)
    specs.push_back({.field = fields.at(i), .width = widths.value(i, 100)});
  return specs;
}

// Column widths from weights, scaled to the grid's width.
void fitWidths(grid::DBGridEh* grid, const QList<int>& weights) {
  // Each column gets its share of the viewport width less 24, but at least 400. With a viewport of
  // 724 the width is 700, and weights {48, 48, 42, 35} (total 173) give 194, 194, 169 and 141
  // after integer division. Columns past the weights keep their width.
  int total = 0;
  for (int w : weights) total += w;
  const int width = std::max(grid->viewport()->width() - 24, 400);
  for (int i = 0; i < weights.size() && i < grid->columns()->count(); ++i)
    grid->columns()->setWidth(i, weights.at(i) * width / total);
}

}  // namespace

// Both debt queries and the journal query run on conn. The object name follows the direction: Out
// gives FrmKHqkhk, In gives FrmGHSqkhk.
TFrmDebtStats::TFrmDebtStats(Direction direction, db::Connection& conn, QWidget* parent)
    : QDialog(parent),
      MemTableEh1(&conn),
      MemTableEh2(&conn),
      ADOQhkjl(&conn),
      direction_(direction),
      conn_(conn) {
  const debtstats::Side& side = debtstats::sideOf(direction);
  setObjectName(direction == Direction::Out ? QStringLiteral("FrmKHqkhk") : QStringLiteral("FrmGHSqkhk"));
  setWindowTitle(side.caption);
  resize(980, 620);

  auto* layout = new QVBoxLayout(this);
  PageControl1 = named<QTabWidget>(this, "PageControl1");
  layout->addWidget(PageControl1);
  TabQK = buildDebtPage();
  TabHK = buildJournalPage();
  PageControl1->addTab(TabQK, QStringLiteral("欠款统计"));
  PageControl1->addTab(TabHK, QStringLiteral("还款统计"));
  // Each switch to the journal tab reloads the whole journal, so an earlier search result on that
  // page is dropped.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
    if (PageControl1->currentWidget() == TabHK) TabHKShow();
  });
  // The two period handlers need period1 and period2, which exist only once both pages are built.
  // Run here with AllTime chosen, they hide every picker of both rows.
  RB_SeltimeType1Click();
  RB_SeltimeTypeClick();
  dialogframe::apply(this);
}

PeriodRow TFrmDebtStats::buildPeriodRow(QWidget* parent, const QString& suffix) {
  // The debt page passes suffix "1" and the journal page none, so the widgets of the two rows get
  // different object names.
  const auto name = [&suffix](const char* base) { return QLatin1String(base) + suffix; };
  PeriodRow p(parent, parent,
              {name("RB_SeltimeType"), name("labselect"), name("com_Selday"), name("com_seltime"),
               name("pansely"), name("comyear"), name("PnlAsjdCx"), name("DateEditFrom"), name("DateEditTo")},
              {.hint = QStringLiteral("请选择"), .boxes = PeriodRowLook::Boxes::Editable});
  // Each row starts on AllTime, with all three date editors set to the clock's day.
  p.kind->setItemIndex(int(PeriodKind::AllTime));
  const QDate now = today();
  for (QDateEdit* e : {p.day, p.from, p.to}) e->setDate(now);
  return p;
}

QWidget* TFrmDebtStats::buildDebtPage() {
  const debtstats::Side& side = debtstats::sideOf(direction_);
  auto* page = named<QWidget>(this, "TabQK");
  auto* layout = new QVBoxLayout(page);
  labhint =
      named<QLabel>(page, "labhint", QStringLiteral("操作提示：点以下行开头的加号“+”可看到欠款明细记录"));
  layout->addWidget(labhint);
  auto* buttons = new QHBoxLayout;
  btqbhyqk = namedButton(page, "btqbhyqk", QStringLiteral("全部欠款记录"));
  spSkinButton10 = namedButton(page, "spSkinButton10", QStringLiteral("查询"));
  spSkinButton8 = namedButton(page, "spSkinButton8", QStringLiteral("打印"));
  spSkinButton6 = namedButton(page, "spSkinButton6", QStringLiteral("导出EXCEL"));
  spSkinButton9 = namedButton(page, "spSkinButton9", QStringLiteral("关闭(ESC)"));
  for (QPushButton* b : {btqbhyqk, spSkinButton10, spSkinButton8, spSkinButton6, spSkinButton9})
    buttons->addWidget(b);
  buttons->addStretch();
  layout->addLayout(buttons);

  plqkcx = named<QWidget>(page, "plqkcx");
  auto* panel = new QVBoxLayout(plqkcx);
  auto* partnerRow = new QHBoxLayout;
  labqkdx = named<QLabel>(plqkcx, "labqkdx", side.partner);
  Com_Kh1 = named<QComboBox>(plqkcx, "Com_Kh1");
  Com_Kh1->setEditable(true);
  Com_Kh1->setMinimumWidth(180);
  partnerRow->addWidget(labqkdx);
  partnerRow->addWidget(Com_Kh1);
  partnerRow->addStretch();
  panel->addLayout(partnerRow);
  period1 = buildPeriodRow(plqkcx, QStringLiteral("1"));
  panel->addWidget(period1.kind);
  auto* pickers = new QHBoxLayout;
  for (QWidget* w : period1.pickers()) pickers->addWidget(w);
  pickers->addStretch();
  panel->addLayout(pickers);
  auto* panelButtons = new QHBoxLayout;
  But_find1 = namedButton(plqkcx, "But_find1", QStringLiteral("查询"));
  spSkinButton4 = namedButton(plqkcx, "spSkinButton4", QStringLiteral("全部欠款记录"));
  spSkinButton1 = namedButton(plqkcx, "spSkinButton1", QStringLiteral("取消"));
  for (QPushButton* b : {But_find1, spSkinButton4, spSkinButton1}) panelButtons->addWidget(b);
  panelButtons->addStretch();
  panel->addLayout(panelButtons);
  plqkcx->hide();
  layout->addWidget(plqkcx);

  DBGridEh1 = named<grid::DBGridEh>(page, "DBGridEh1");
  layout->addWidget(DBGridEh1, 2);
  RowDetailPanel = named<QWidget>(page, "RowDetailPanel");
  auto* detail = new QVBoxLayout(RowDetailPanel);
  detail->setContentsMargins(24, 0, 0, 0);
  DBGridEh2 = named<grid::DBGridEh>(RowDetailPanel, "DBGridEh2");
  detail->addWidget(DBGridEh2);
  RowDetailPanel->setFixedHeight(128);
  RowDetailPanel->hide();
  layout->addWidget(RowDetailPanel, 1);
  for (grid::DBGridEh* g : {DBGridEh1, DBGridEh2})
    connect(g, &grid::DBGridEh::titleClicked, g, &grid::DBGridEh::applyTitleSort);

  connect(btqbhyqk, &QPushButton::clicked, this, &TFrmDebtStats::btqbhyqkClick);
  connect(spSkinButton4, &QPushButton::clicked, this, &TFrmDebtStats::btqbhyqkClick);
  connect(spSkinButton10, &QPushButton::clicked, this, &TFrmDebtStats::btnqkcxClick);
  connect(spSkinButton8, &QPushButton::clicked, this, &TFrmDebtStats::btqkprintClick);
  connect(spSkinButton6, &QPushButton::clicked, this, &TFrmDebtStats::bthkexcelClick);
  connect(spSkinButton9, &QPushButton::clicked, this, &QDialog::reject);
  connect(spSkinButton1, &QPushButton::clicked, this, &TFrmDebtStats::spSkinButton1Click);
  connect(But_find1, &QPushButton::clicked, this, &TFrmDebtStats::But_find1Click);
  connect(period1.kind, &RadioGroup::clicked, this, &TFrmDebtStats::RB_SeltimeType1Click);
  // Every move of the partner row goes through followMaster, which reads the detail lines again
  // only when the partner has changed.
  connect(&MemTableEh1, &db::Query::currentChanged, this, [this] { followMaster(); });
  return page;
}

QWidget* TFrmDebtStats::buildJournalPage() {
  const debtstats::Side& side = debtstats::sideOf(direction_);
  auto* page = named<QWidget>(this, "TabHK");
  auto* layout = new QVBoxLayout(page);
  auto* buttons = new QHBoxLayout;
  BTNXFALL = namedButton(page, "BTNXFALL", QStringLiteral("全部还款记录"));
  spSkinButton3 = namedButton(page, "spSkinButton3", QStringLiteral("查询"));
  btxfprint = namedButton(page, "btxfprint", QStringLiteral("打印"));
  btxfexcel = namedButton(page, "btxfexcel", QStringLiteral("导出EXCEL"));
  BTNSCHKJL = namedButton(page, "BTNSCHKJL", QStringLiteral("删除历史还款记录"));
  spSkinButton2 = namedButton(page, "spSkinButton2", QStringLiteral("关闭(ESC)"));
  for (QPushButton* b : {BTNXFALL, spSkinButton3, btxfprint, btxfexcel, BTNSCHKJL, spSkinButton2})
    buttons->addWidget(b);
  buttons->addStretch();
  layout->addLayout(buttons);

  plhkjl = named<QWidget>(page, "plhkjl");
  auto* panel = new QVBoxLayout(plhkjl);
  auto* texts = new QHBoxLayout;
  lhkdx = named<QLabel>(plhkjl, "lhkdx", QStringLiteral("    ") + side.partner);
  Com_Kh = named<QComboBox>(plhkjl, "Com_Kh");
  Com_Kh->setEditable(true);
  Com_Kh->setMinimumWidth(160);
  EDDJH = named<QLineEdit>(plhkjl, "EDDJH");
  edbz = named<QLineEdit>(plhkjl, "edbz");
  texts->addWidget(lhkdx);
  texts->addWidget(Com_Kh);
  texts->addWidget(new QLabel(QStringLiteral("  单  据  号"), plhkjl));
  texts->addWidget(EDDJH);
  texts->addWidget(new QLabel(QStringLiteral("    备    注"), plhkjl));
  texts->addWidget(edbz);
  panel->addLayout(texts);
  period2 = buildPeriodRow(plhkjl, QString());
  panel->addWidget(period2.kind);
  auto* pickers = new QHBoxLayout;
  for (QWidget* w : period2.pickers()) pickers->addWidget(w);
  pickers->addStretch();
  panel->addLayout(pickers);
  auto* panelButtons = new QHBoxLayout;
  btnczcx = namedButton(plhkjl, "btnczcx", QStringLiteral("查询"));
  BtnCZALLCX = namedButton(plhkjl, "BtnCZALLCX", QStringLiteral("全部还款记录"));
  blhkcxqx = namedButton(plhkjl, "blhkcxqx", QStringLiteral("取消"));
  for (QPushButton* b : {btnczcx, BtnCZALLCX, blhkcxqx}) panelButtons->addWidget(b);
  panelButtons->addStretch();
  panel->addLayout(panelButtons);
  plhkjl->hide();
  layout->addWidget(plhkjl);

  DBhkjl = named<grid::DBGridEh>(page, "DBhkjl");
  // Several journal rows can be selected, so BTNSCHKJLClick can delete them together.
  DBhkjl->setMultiSelect(true);
  layout->addWidget(DBhkjl, 1);
  connect(DBhkjl, &grid::DBGridEh::titleClicked, DBhkjl, &grid::DBGridEh::applyTitleSort);
  connect(DBhkjl, &QAbstractItemView::clicked, this, &TFrmDebtStats::DBhkjlCellClick);

  connect(BTNXFALL, &QPushButton::clicked, this, &TFrmDebtStats::BTNXFALLClick);
  connect(BtnCZALLCX, &QPushButton::clicked, this, &TFrmDebtStats::BTNXFALLClick);
  connect(spSkinButton3, &QPushButton::clicked, this, &TFrmDebtStats::spSkinButton3Click);
  connect(btxfprint, &QPushButton::clicked, this, &TFrmDebtStats::btxfprintClick);
  connect(btxfexcel, &QPushButton::clicked, this, &TFrmDebtStats::btxfexcelClick);
  connect(BTNSCHKJL, &QPushButton::clicked, this, &TFrmDebtStats::BTNSCHKJLClick);
  connect(spSkinButton2, &QPushButton::clicked, this, &QDialog::reject);
  connect(blhkcxqx, &QPushButton::clicked, this, &TFrmDebtStats::blhkcxqxClick);
  connect(btnczcx, &QPushButton::clicked, this, &TFrmDebtStats::btnczcxClick);
  connect(period2.kind, &RadioGroup::clicked, this, &TFrmDebtStats::RB_SeltimeTypeClick);
  return page;
}

// The clock set by setClock wins; without one, the system date is used.
QDate TFrmDebtStats::today() const { return today_ ? today_() : QDate::currentDate(); }

void TFrmDebtStats::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TFrmDebtStats::FormShow() {
  // Each program show opens on the debt page and reloads it with a default search, dropping any
  // earlier search.
  PageControl1->setCurrentWidget(TabQK);
  btqbhyqkClick();
}

// ---------------------------------------------------------------------------
// 欠款统计

void TFrmDebtStats::btqbhyqkClick() {
  RowDetailPanel->hide();
  loadDebts({});
  // Focus moves only when the page is enabled and the grid is visible.
  if (TabQK->isEnabled() && DBGridEh1->isVisible()) DBGridEh1->setFocus();
}

void TFrmDebtStats::loadDebts(const debtstats::DebtSearch& search) {
  RowDetailPanel->hide();
  // Both queries are closed, and both grids detached, before anything is opened again, so no grid
  // is bound to a query while it changes.
  MemTableEh1.close();
  MemTableEh2.close();
  DBGridEh1->setQuery(nullptr);
  DBGridEh2->setQuery(nullptr);
  const analysis::SqlFragment partners = debtstats::PartnerDebtsStatement(direction_, search);
  // search_ is kept for followMaster and the printed report, so the detail lines and the report
  // follow the same search as the rows shown.
  search_ = search;
  MemTableEh1.open(partners.text, partners.params);
  // The detail table holds the current partner's lines, read when the row is chosen.
  detailPartner_ = QString();
  DBGridEh1->setQuery(&MemTableEh1);
  // With no partner rows, the master columns keep their earlier layout.
  if (!MemTableEh1.isEmpty()) layOutMaster();
  RowDetailPanel->show();
  // Since detailPartner_ was just reset, this always loads the detail for the current partner row,
  // or an empty table when there is none.
  followMaster();
}

void TFrmDebtStats::layOutMaster() {
  grid::GridColumns* c = DBGridEh1->columns();
  // Assigned whole: emptied first, the grid would fill in the query's fields itself.
  c->assign(specsOf(MemTableEh1.fieldNames(), {}));
  fitWidths(DBGridEh1, {48, 48, 42, 35});
  c->setFooterText(0, QStringLiteral("合计"));
  // Column 0 carries the 合计 label and columns 1 to 3 carry footer sums, matching the four weights
  // above.
  for (int i = 1; i < 4; ++i) c->setFooterSum(i);
  c->setSortMarker(1, grid::SortMarker::Descending);
  DBGridEh1->setFooterVisible(true);
}

void TFrmDebtStats::layOutDetail() {
  grid::GridColumns* c = DBGridEh2->columns();
  // When the grid already has as many columns as the table and is in Custom state, its layout is
  // kept. Moving from one partner to the next therefore does not lay the columns out again.
  if (c->count() == MemTableEh2.fieldCount() && c->state() == grid::GridColumns::State::Custom) return;
  // The list gives 13 widths; any further field gets 100.
  c->assign(specsOf(MemTableEh2.fieldNames(), {90, 68, 90, 90, 60, 60, 50, 50, 50, 50, 50, 50, 100}));
  c->setFooterText(0, QStringLiteral("合计"));
  for (int i : {6, 8, 9, 10}) c->setFooterSum(i);
  c->setSortMarker(1, grid::SortMarker::Descending);
  DBGridEh2->setFooterVisible(true);
}

// The detail grid shows the open lines of the current partner row, read through the
// partial index of the open lines (a partner's lines, not all of them).
void TFrmDebtStats::followMaster() {
  if (!MemTableEh1.isOpen()) return;
  // A recNo below 0 means no current partner row. The detail table is then opened empty, with
  // LineColumns, so its grid still has columns.
  const bool any = MemTableEh1.recNo() >= 0;
  const QString partner = any ? MemTableEh1.field(0).asString() : QString();
  // The read is skipped when this partner's lines are already open. A null detailPartner_ never
  // matches, which is how loadDebts and the print forced a fresh read.
  if (partner == detailPartner_ && MemTableEh2.isOpen() && !detailPartner_.isNull()) return;
  // A null partner is stored as "", so detailPartner_ is null only after a reset.
  detailPartner_ = partner.isNull() ? QStringLiteral("") : partner;
  DBGridEh2->setQuery(nullptr);
  if (any) {
    // The lines are narrowed by search_ as well as by the partner, like the master rows.
    const analysis::SqlFragment lines = debtstats::DebtLinesStatement(direction_, search_, detailPartner_);
    MemTableEh2.open(lines.text, lines.params);
  } else {
    MemTableEh2.openEmpty(debtstats::LineColumns(direction_));
  }
  DBGridEh2->setQuery(&MemTableEh2);
  DBGridEh1RowDetailPanelShow();
}

void TFrmDebtStats::DBGridEh1RowDetailPanelShow() {
  if (!MemTableEh2.isEmpty()) layOutDetail();
}

void TFrmDebtStats::btnqkcxClick() {
  plqkcx->show();
  labqkdx->setText(debtstats::sideOf(direction_).partner);
  // Refilling the box would lose what the user typed, so the text is saved and put back.
  const QString typed = Com_Kh1->currentText();
  Com_Kh1->clear();
  Com_Kh1->addItems(debtstats::DebtorNames(conn_, direction_));
  Com_Kh1->setEditText(typed);
}

void TFrmDebtStats::spSkinButton1Click() { plqkcx->hide(); }

void TFrmDebtStats::preparePeriod(PeriodRow& p, const QStringList& monthYears, const QStringList& yearYears) {
  const int kind = p.kind->itemIndex();
  const QDate now = today();
  // AllTime hides the hint. The day editor shows only for Day, the month-or-year box for Month and
  // Year, the year panel only for Month, and the range panel only for Range.
  p.hint->setVisible(kind != int(PeriodKind::AllTime));
  p.day->setVisible(kind == int(PeriodKind::Day));
  p.monthOrYear->setVisible(kind == int(PeriodKind::Month) || kind == int(PeriodKind::Year));
  p.yearPanel->setVisible(kind == int(PeriodKind::Month));
  p.rangePanel->setVisible(kind == int(PeriodKind::Range));
  switch (PeriodKind(kind)) {
    case PeriodKind::Day:
      p.day->setDate(now);
      break;
    // For Month, the first box lists 1 to 12 and the year box lists monthYears. Both show the
    // current month and year as edit text, even when that year is not in the list.
    case PeriodKind::Month:
      p.monthOrYear->clear();
      for (int m = 1; m <= 12; ++m) p.monthOrYear->addItem(QString::number(m));
      p.monthOrYear->setEditText(QString::number(now.month()));
      p.year->clear();
      p.year->addItems(monthYears);
      p.year->setEditText(QString::number(now.year()));
      break;
    case PeriodKind::Year:
      p.monthOrYear->clear();
      // For Year, the same box lists years instead of months.
      p.monthOrYear->addItems(yearYears);
      p.monthOrYear->setEditText(QString::number(now.year()));
      break;
    case PeriodKind::Range:
      // For Range, the start moves to 30 days before the clock's day; the end keeps whatever date
      // it had.
      p.from->setDate(now.addDays(-30));
      break;
    case PeriodKind::AllTime:
      break;
  }
}

analysis::Period TFrmDebtStats::periodOf(const PeriodRow& p) const {
  // The index is clamped to 0..4, so an index out of range, such as -1 with nothing chosen, maps
  // onto the nearest of the five kinds.
  const PeriodKind kind = PeriodKind(std::clamp(p.kind->itemIndex(), 0, 4));
  const QString month = kind == PeriodKind::Month ? p.monthOrYear->currentText() : QString();
  // Only Month reads the separate year box; for every other kind, the first box's text is passed
  // as the year.
  const QString year = kind == PeriodKind::Month ? p.year->currentText() : p.monthOrYear->currentText();
  return analysis::Period::fromPickers(kind, p.day->date(), month, year, p.from->date(), p.to->date());
}

void TFrmDebtStats::RB_SeltimeType1Click() {
  const QStringList both = analysis::PeriodYears(conn_);
  // For customers, both lists come from PeriodYears. For suppliers, the Year list comes from the
  // purchase dates.
  preparePeriod(period1, both, direction_ == Direction::In ? purchaseYears(conn_) : both);
}

void TFrmDebtStats::But_find1Click() {
  debtstats::DebtSearch search;
  search.period = periodOf(period1);
  search.partner = Com_Kh1->currentText();
  plqkcx->hide();
  loadDebts(search);
}

void TFrmDebtStats::btqkprintClick() {
  const debtstats::Side& side = debtstats::sideOf(direction_);
  Tfpreview* p = fpreview();
  // The preview's document settings are cleared before this report's two tables are linked to it.
  p->SalesDocKind = 0;
  p->PurchaseDocKind = 0;
  p->DocNumber.clear();
  p->FilterPartnerPerBand = false;
  // The report links every partner to its own lines: all open lines of the search.
  const analysis::SqlFragment lines = debtstats::DebtLinesStatement(direction_, search_);
  // The detail grid is detached because its table is about to hold every open line of the search,
  // not just the current partner's.
  DBGridEh2->setQuery(nullptr);
  MemTableEh2.open(lines.text, lines.params);
  p->RMDBDataSet1.setDataSet(&MemTableEh1);
  p->RMDBDataSet2.setDataSet(&MemTableEh2);
  try {
    p->RMReport1.loadFromFile(ReportTemplateFile(side.reportFile));
    FillReportHeader(p->RMReport1, side.reportTitle, settings_, FUserName);
    p->RMReport1.showReport(this);
  } catch (const report::Error& e) {
    msg::notice(this, e.message());
  }
  // Resetting detailPartner_ makes followMaster replace the all-lines table with the current
  // partner's lines again.
  detailPartner_ = QString();
  followMaster();
}

void TFrmDebtStats::bthkexcelClick() {
  spreadsheet::TOLEExcel excel;
  excel.StartExcel();
  excel.setVisible(true);
  excel.Title = {debtstats::sideOf(direction_).reportTitle};
  // The master grid is exported as it is shown; if the export fails, its error text is shown.
  if (!excel.ExportGrid(*DBGridEh1)) msg::notice(this, excel.errorString());
}

// ---------------------------------------------------------------------------
// 还款统计

void TFrmDebtStats::TabHKShow() { BTNXFALLClick(); }

// Closes the search panel and shows every journal row of the direction.
void TFrmDebtStats::BTNXFALLClick() {
  plhkjl->hide();
  const analysis::SqlFragment s = debtstats::JournalStatement(direction_);
  ADOQhkjl.close();
  ADOQhkjl.open(s.text, s.params);
  loadJournal(false);
  if (TabHK->isEnabled() && DBhkjl->isVisible()) DBhkjl->setFocus();
}

void TFrmDebtStats::loadJournal(bool) {
  // A new list: no row is chosen until the user clicks one.
  FSelectedId.forget();
  DBhkjl->setQuery(&ADOQhkjl);
  grid::GridColumns* c = DBhkjl->columns();
  c->assign(specsOf(ADOQhkjl.fieldNames(), {}));
  // Column 0 holds the row id, which deletion and the filter read. It is hidden, and its weight of
  // 0 gives it no width.
  c->setVisible(0, false);
  fitWidths(DBhkjl, {0, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60});
  c->setSortMarker(2, grid::SortMarker::Descending);
  const bool rows = !ADOQhkjl.isEmpty();
  // The 合计 label and the sum of column 3 are set only when there are rows; an empty journal shows
  // no footer.
  if (rows) {
    c->setFooterText(1, QStringLiteral("合计"));
    c->setFooterSum(3);
  }
  DBhkjl->setFooterVisible(rows);
}

void TFrmDebtStats::spSkinButton3Click() {
  plhkjl->show();
  lhkdx->setText(QStringLiteral("    ") + debtstats::sideOf(direction_).partner);
  const QString typed = Com_Kh->currentText();
  Com_Kh->clear();
  // The partner list comes from the journal, not from the debts.
  Com_Kh->addItems(debtstats::JournalPartners(conn_, direction_));
  Com_Kh->setEditText(typed);
}

void TFrmDebtStats::blhkcxqxClick() { plhkjl->hide(); }

void TFrmDebtStats::RB_SeltimeTypeClick() {
  const QStringList years = debtstats::JournalYears(conn_);
  preparePeriod(period2, years, years);
}

void TFrmDebtStats::btnczcxClick() {
  debtstats::JournalSearch search;
  search.period = periodOf(period2);
  search.partner = Com_Kh->currentText();
  search.billNumber = EDDJH->text();
  search.remark = edbz->text();
  // All four fields go into the search, including empty ones; JournalStatement decides how each is
  // used.
  const analysis::SqlFragment s = debtstats::JournalStatement(direction_, search);
  ADOQhkjl.close();
  ADOQhkjl.open(s.text, s.params);
  loadJournal(true);
  plhkjl->hide();
}

// Remembers the clicked journal row's id, which BTNSCHKJLClick later checks against the list.
void TFrmDebtStats::DBhkjlCellClick() { FSelectedId.choose(ADOQhkjl); }

void TFrmDebtStats::BTNSCHKJLClick() {
  // The window opens only with the right of the statistics; its restriction is FNoEdit.
  gate::Actor actor{FUserName, {}, today()};
  actor.rights.FCanViewStats = true;
  actor.rights.FNoEdit = FNoEdit;
  if (ui::refusedEdit(this, BTNSCHKJL, actor)) return;
  // Only a row the user chose in this journal that it still shows.
  if (!FSelectedId.locateIn(ADOQhkjl)) {
    msg::notice(this, QStringLiteral("请指定要删除的记录。"));
    return;
  }
  std::vector<qint64> ids;
  const std::vector<db::Query::Bookmark> selected = DBhkjl->selectedBookmarks();
  // With more than one row selected, the ids come from column 0 of each selected row, skipping
  // bookmarks no longer found. Otherwise only the clicked row's id is used.
  if (selected.size() > 1) {
    for (db::Query::Bookmark b : selected) {
      const int position = ADOQhkjl.positionOf(b);
      if (position >= 0) ids.push_back(ADOQhkjl.value(position, 0).toLongLong());
    }
  } else {
    ids.push_back(FSelectedId.key().toLongLong());
  }
  // The question is worded for the number of ids to delete.
  if (!msg::ask(this, rowdeletion::question(ids.size()))) return;
  // If the write fails, the list and the chosen row stay as they were.
  if (!ui::write(this, [&] { debtstats::DeleteJournalRows(conn_, ids, actor); })) return;
  FSelectedId.forget();
  // The list is not read again: the deleted rows leave the rows shown.
  const std::set<qint64> gone(ids.begin(), ids.end());
  // Rows whose column 0 is in gone are hidden: deleting ids 5 and 9 hides exactly those two rows.
  ADOQhkjl.setFilter([gone](const db::RowView& row) { return !gone.count(qint64(row.number(0))); });
  DBhkjl->clearSelection();
}

void TFrmDebtStats::btxfprintClick() {
  PrintDBGridEh1.DBGridEh = DBhkjl;
  PrintDBGridEh1.Title = debtstats::sideOf(direction_).journalTitle;
  PrintDBGridEh1.PageHeader.LeftText.clear();
  PrintDBGridEh1.PageHeader.CenterText.clear();
  PrintDBGridEh1.BeforeGridText.clear();
  PrintDBGridEh1.AfterGridText.clear();
  PrintDBGridEh1.PageHeader.Font.setPointSize(12);
  // The print date, from the same clock as the periods, goes below the grid.
  PrintDBGridEh1.AfterGridText << QStringLiteral("打印日期:") + db::dateText(today());
  PrintDBGridEh1.Preview();
}

void TFrmDebtStats::btxfexcelClick() {
  spreadsheet::TOLEExcel excel;
  excel.StartExcel();
  excel.setVisible(true);
  excel.Title = {QStringLiteral("还款记录")};
  // The journal grid is exported as it is shown; if the export fails, its error text is shown.
  if (!excel.ExportGrid(*DBhkjl)) msg::notice(this, excel.errorString());
}

// Customers use Direction::Out, and suppliers below use Direction::In.
TFrmKHqkhk::TFrmKHqkhk(db::Connection& conn, QWidget* parent) : TFrmDebtStats(Direction::Out, conn, parent) {}

TFrmGHSqkhk::TFrmGHSqkhk(db::Connection& conn, QWidget* parent)
    : TFrmDebtStats(Direction::In, conn, parent) {}
