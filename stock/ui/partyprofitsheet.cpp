/*
 * One sheet class serves two views, customer profit and staff sales profit, with each view's
 * widget names taken from a Design table. runQuery collects the filter panel's choices and opens
 * the master grid of parties through profitviews::OpenMaster, then retitles the caption and
 * rebuilds both grids' columns. The detail grid follows the master's current row, loading only
 * that party's lines, while printTable loads every line for the report. The floating filter panel
 * is shown by findClick and hidden after a query. 全部 and 本月 query all parties with the default
 * warehouse. A sheet key map and a panel key map route the function keys.
 */
#include "stock/ui/partyprofitsheet.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSplitter>
#include <QVBoxLayout>
#include <optional>

#include "core/messagetexts.h"
#include "core/partners.h"
#include "core/reporttemplates.h"
#include "core/ui/fpreview.h"
#include "core/ui/gridexport.h"
#include "core/ui/reportheader.h"
#include "goods/cascades.h"
#include "goods/periodfilter.h"
#include "platform/grid/dbgrideh.h"
#include "platform/ui/oleexcel.h"
#include "platform/ui/radiogroup.h"
#include "platform/widgets/named.h"
#include "stock/analysis_filters.h"
#include "stock/customer_profit.h"
#include "stock/ui/keymap.h"
#include "stock/ui/pickers.h"
#include "widgets/frmkcdd.h"
#include "widgets/guardedwrite.h"
#include "widgets/messages.h"
#include "widgets/periodrow.h"
#include "widgets/productpicker.h"

using profitviews::View;

using pickers::setItems;

namespace {

// This is the shared two-decimal format for the numeric columns of both grids.
const QString kTwoDecimals = QStringLiteral("#0.##");

// Clearing the edit text as well as the index also removes a value that was typed in rather than
// picked.
void clearText(QComboBox* box) {
  box->setCurrentIndex(-1);
  box->setEditText(QString());
}

// The design names of one view.
struct Design {
  View view;
  const char* caption;  // design text of the caption label
  const char *sheet, *label, *master, *detail;
  // In the customer view commission is null, so the code checks it before building or connecting a
  // button.
  const char *find, *all, *month, *excel, *print, *commission;
  const char *allCaption, *monthCaption;
  const char *productProfit, *customerProfit, *staffProfit, *staffCommission;
  const char *panel, *period, *choose, *day, *monthOrYear, *yearPanel, *year, *rangePanel, *from, *to;
  const char *customer, *clerk, *warehouse, *pClass, *pName, *pSpec, *pCode;
  const char *panelFind, *panelCancel, *panelAll, *panelMonth;
  const char* menuItem;
};

// Aggregate initialisation is positional, so these values must follow the order of Design's
// members.
const Design kCustomer{View::Customer,     "客户利润",
                       "TabSheetKHLR",     "LabKHLR",
                       "DGkhlr",           "DGkhlrmx",
                       "BTFindKHLR",       "BTQBKHLR",
                       "BTBykhlr",         "EXCkhlr",
                       "BTPrintKHLR",      nullptr,
                       "全部客户利润(F6)", "本月客户利润统计(F7)",
                       "btSPLR",           "BTKHKHLR",
                       "spSkinButton38",   "btKHygTC",
                       "PaneLfindKHLR",    "RB_SeltimeTypeKHLR",
                       "LABQXZKHLR",       "com_SeldayKHLR",
                       "com_seltimeKHLR",  "xspankhlr",
                       "cbbcomyearKHLR",   "PnlAsjdkhlr",
                       "DateEditFromKHLR", "DateEditToKHLR",
                       "Com_KhKHLR",       "Com_CHRKHLR",
                       "comckKH",          "Com_productClassKHLR",
                       "Com_productKHLR",  "Com_modelKHLR",
                       "Com_numberKHLR",   "btnCXKHLR",
                       "Btnkhlrcancel",    "btnallkhlr",
                       "btnbykhlr",        "MenuKHLR"};
const Design kStaff{View::Staff,
                    "员工业绩(利润)",
                    "TabSheetYGLR",
                    "LabYGLR",
                    "DGYGLR",
                    "DGYGlrmx",
                    "BTFindYGLR",
                    "BTQBYGLR",
                    "BTByYGlr",
                    "EXCYGlr",
                    "BTPrintYGLR",
                    "BTYGTC",
                    "全部员工销售业绩(F6)",
                    "本月员工销售业绩(F7)",
                    "btygsplr",
                    "btygkhlr",
                    "BTYGLR",
                    "BTYGYGTC",
                    "PaneLfindYGLR",
                    "RB_SeltimeTypeYGLR",
                    "LABQXZYGLR",
                    "com_seldayYGLR",
                    "com_seltimeYGLR",
                    "xspanYGlr",
                    "cbbcomyearYGLR",
                    "PnlAsjdYGlr",
                    "DateEditFromYGLR",
                    "DateEditToYGLR",
                    "Com_KhYGLR",
                    "Com_chrYGLR",
                    "comckYG",
                    "Com_productClassYGLR",
                    "Com_productYGLR",
                    "Com_modelYGLR",
                    "Com_numberYGLR",
                    "btnCXYGLR",
                    "BtnYGlrcancel",
                    "BTCXQBYGLR",
                    "BTCXByYGlr",
                    "MenuYGLR"};

QString n(const char* name) { return QString::fromLatin1(name); }

// Any view other than Customer gets the staff design.
const Design& designOf(View view) { return view == View::Customer ? kCustomer : kStaff; }

}  // namespace

// All three queries share the sheet's connection. build and buildPanel create every widget before
// the connections and key maps below refer to them.
PartyProfitSheet::PartyProfitSheet(SheetContext& ctx, View view, QWidget* page)
    : Sheet(
          ctx,
          view == View::Customer ? QStringLiteral("CustomerProfitSheet") : QStringLiteral("StaffProfitSheet"),
          page),
      masterTable(&ctx.connection()),
      detailTable(&ctx.connection()),
      printTable(&ctx.connection()),
      view_(view),
      today_(systemToday) {
  build();
  buildPanel();

  const Design& d = designOf(view_);
  menuItem = new QAction(
      view_ == View::Customer ? QStringLiteral("客户利润") : QStringLiteral("员工销售业绩"), this);
  // Triggering the menu item opens the view through openView.
  menuItem->setObjectName(n(d.menuItem));
  connect(menuItem, &QAction::triggered, this, &PartyProfitSheet::openView);

  // The other views and the commission window are reached through the frame's commands.
  const auto command = [this](const char* name) {
    return [this, name] { context().runCommand(QString::fromLatin1(name)); };
  };
  connect(productProfit, &QPushButton::clicked, this, command("SBKCLR"));
  connect(customerProfit, &QPushButton::clicked, this, command("N41"));
  connect(staffProfit, &QPushButton::clicked, this, command("NYGXSYJ"));
  connect(staffCommission, &QPushButton::clicked, this, command("NYGTC"));
  // Only the staff view has this button; it runs the same command as staffCommission.
  if (commission) connect(commission, &QPushButton::clicked, this, command("NYGTC"));

  connect(find, &QPushButton::clicked, this, &PartyProfitSheet::findClick);
  connect(period, &RadioGroup::clicked, this, &PartyProfitSheet::periodClick);
  connect(panelFind, &QPushButton::clicked, this, &PartyProfitSheet::panelFindClick);
  connect(panelCancel, &QPushButton::clicked, this, &PartyProfitSheet::panelCancelClick);
  // The toolbar buttons and the panel's copies share the same 全部 and 本月 slots.
  for (QPushButton* b : {all, panelAll}) connect(b, &QPushButton::clicked, this, &PartyProfitSheet::allClick);
  for (QPushButton* b : {month, panelMonth})
    connect(b, &QPushButton::clicked, this, &PartyProfitSheet::monthClick);
  connect(print, &QPushButton::clicked, this, &PartyProfitSheet::printClick);
  connect(excel, &QPushButton::clicked, this, &PartyProfitSheet::excelClick);
  bindTitleSort(master);
  bindTitleSort(detail);

  mapKeys();
}

// keys_ serves the toolbar and master grid, while panelKeys_ serves the filter panel. This way F5
// and Escape act on the panel's own buttons there.
void PartyProfitSheet::mapKeys() {
  const bool customerView = view_ == View::Customer;
  const auto click = [](QAbstractButton* b) { return [b] { b->click(); }; };
  const auto command = [this](const char* name) {
    return [this, name] { context().runCommand(QString::fromLatin1(name)); };
  };
  keys_ = new stocktab::KeyMap(this);
  // Both branches end in the SBKCLR command; the customer view gets there by clicking its own
  // button.
  if (customerView)
    keys_->map(Qt::Key_F2, click(productProfit));
  else
    keys_->map(Qt::Key_F2, command("SBKCLR"));
  keys_->map(Qt::Key_F3, command("N41"));
  keys_->map(Qt::Key_F4, command("NYGXSYJ"));
  keys_->map(Qt::Key_F5, click(find));
  keys_->map(Qt::Key_F6, click(all));
  keys_->map(Qt::Key_F7, click(month));
  keys_->map(Qt::Key_F8, click(excel));
  keys_->map(Qt::Key_F9, click(print));
  // F10 runs the commission command in both views, even where no commission button exists.
  keys_->map(Qt::Key_F10, command("NYGTC"));
  for (QWidget* w : std::initializer_list<QWidget*>{master, find, all, month, excel, print, productProfit,
                                                    customerProfit, staffProfit, staffCommission})
    keys_->watch(w);
  if (commission) keys_->watch(commission);

  panelKeys_ = new stocktab::KeyMap(this);
  panelKeys_->map(Qt::Key_F5, click(panelFind));
  panelKeys_->map(Qt::Key_Escape, click(panelCancel));
  // In the panel, F6 and F7 click the toolbar buttons, which reach the same slots as the panel
  // copies.
  panelKeys_->map(Qt::Key_F6, click(all));
  panelKeys_->map(Qt::Key_F7, click(month));
  for (QWidget* w :
       std::initializer_list<QWidget*>{year, from, to, customer, clerk, warehouse, pClass, pName, pSpec,
                                       pCode, panelFind, panelCancel, panelAll, panelMonth})
    panelKeys_->watch(w);
  // day and monthOrYear are watched only in the staff view; in the customer view keys there go to
  // the controls.
  if (!customerView) {
    panelKeys_->watch(day);
    panelKeys_->watch(monthOrYear);
  }
}

void PartyProfitSheet::build() {
  const Design& d = designOf(view_);
  QWidget* sheet = this;
  auto* layout = new QVBoxLayout(sheet);
  auto* bar = new QHBoxLayout;
  caption = new QLabel(QString::fromUtf8(d.caption), sheet);
  caption->setObjectName(n(d.label));
  QFont bold = caption->font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 2);
  caption->setFont(bold);
  bar->addWidget(caption);
  bar->addStretch(1);
  // An icon button shows its hint both as its text and as its tooltip.
  const auto iconButton = [&](const char* name, const QString& hint) {
    QPushButton* b = named<QPushButton>(sheet, n(name), hint);
    b->setToolTip(hint);
    bar->addWidget(b);
    return b;
  };
  productProfit = iconButton(d.productProfit, QStringLiteral("按商品统计利润"));
  customerProfit = iconButton(d.customerProfit, QStringLiteral("按客户统计利润"));
  staffProfit = iconButton(d.staffProfit, QStringLiteral("按员工统计利润"));
  staffCommission = iconButton(d.staffCommission, QStringLiteral("按员工销售提成"));
  const auto toolButton = [&](const char* name, const QString& caption) {
    QPushButton* b = named<QPushButton>(sheet, n(name), caption);
    bar->addWidget(b);
    return b;
  };
  find = toolButton(d.find, QStringLiteral("查询(F5)"));
  all = toolButton(d.all, QString::fromUtf8(d.allCaption));
  month = toolButton(d.month, QString::fromUtf8(d.monthCaption));
  excel = toolButton(d.excel, QStringLiteral("导出EXCEL(F8)"));
  print = toolButton(d.print, QStringLiteral("打印(F9)"));
  if (d.commission) commission = toolButton(d.commission, QStringLiteral("员工提成(F10)"));
  layout->addLayout(bar);

  // The master grid, and under it the lines of its current row.
  auto* split = new QSplitter(Qt::Vertical, sheet);
  master = new grid::DBGridEh(split);
  master->setObjectName(n(d.master));
  master->setQuery(&masterTable);
  master->setFooterVisible(true);
  detail = new grid::DBGridEh(split);
  detail->setObjectName(n(d.detail));
  detail->setQuery(&detailTable);
  detail->setFooterVisible(true);
  detail->setMinimumHeight(120);
  split->addWidget(master);
  split->addWidget(detail);
  // The master grid starts at 400 pixels and the detail grid at 288, with the detail kept at least
  // 120 high.
  split->setSizes({400, 288});
  layout->addWidget(split, 1);
  // A row change and a layout reset of the master both refresh the detail for the current party.
  connect(&masterTable, &db::Query::currentChanged, this, &PartyProfitSheet::followMasterRow);
  connect(&masterTable, &db::Query::layoutReset, this, &PartyProfitSheet::followMasterRow);
}

void PartyProfitSheet::buildPanel() {
  const Design& d = designOf(view_);
  // The panel is a child of the sheet but sits in no layout. It floats over the master grid when
  // findClick moves it there, and stays hidden until then.
  auto* panel = new QFrame(this);
  panel->setObjectName(n(d.panel));
  panel->setFrameShape(QFrame::StyledPanel);
  panel->setAutoFillBackground(true);
  // The local panel shadows the member, so the member is set through this.
  this->panel = panel;
  const bool customerView = view_ == View::Customer;
  auto* products = new cascade::PickerGroup(
      context().connection(), QStringLiteral("按商品查询"), {n(d.pClass), n(d.pName), n(d.pSpec), n(d.pCode)},
      {.style = cascade::Style::ClearBelow, .emptySpecListsAllCodes = true, .codeFillsProduct = customerView},
      120, panel);
  pClass = products->productClass;
  pName = products->name;
  pSpec = products->spec;
  pCode = products->code;

  auto* parties = new QGroupBox(QStringLiteral("按人员和仓库查询"), panel);
  auto* partyGrid = new QGridLayout(parties);
  // All three combo boxes are filled only when findClick opens the panel.
  customer = namedTypingCombo(parties, n(d.customer), 120);
  clerk = namedTypingCombo(parties, n(d.clerk), 120);
  warehouse = namedTypingCombo(parties, n(d.warehouse), 120);
  partyGrid->addWidget(new QLabel(QStringLiteral("客户"), parties), 0, 0);
  partyGrid->addWidget(customer, 0, 1);
  partyGrid->addWidget(new QLabel(QStringLiteral("出货人"), parties), 1, 0);
  partyGrid->addWidget(clerk, 1, 1);
  partyGrid->addWidget(new QLabel(QStringLiteral("仓库"), parties), 2, 0);
  partyGrid->addWidget(warehouse, 2, 1);

  auto* time = new QGroupBox(QStringLiteral("按时间查询"), panel);
  const QDate today = today_();
  const PeriodRow row(time, time,
                      {n(d.period), n(d.choose), n(d.day), n(d.monthOrYear), n(d.yearPanel), n(d.year),
                       n(d.rangePanel), n(d.from), n(d.to)},
                      {.hint = QStringLiteral("请选择"),
                       .beforeYear = QStringLiteral("月"),
                       .fromCaption = true,
                       .boxMinimumWidth = 120});
  period = row.kind;
  choose = row.hint;
  day = row.day;
  monthOrYear = row.monthOrYear;
  yearPanel = row.yearPanel;
  year = row.year;
  rangePanel = row.rangePanel;
  from = row.from;
  to = row.to;
  for (QDateEdit* e : {day, from, to}) e->setDate(today);
  auto* pickers = new QHBoxLayout;
  for (QWidget* w : row.pickers()) pickers->addWidget(w);
  pickers->addStretch(1);
  auto* timeLayout = new QVBoxLayout(time);
  timeLayout->addWidget(period);
  timeLayout->addLayout(pickers);
  // The period starts at item 0 with its pickers preset before any query runs.
  period->setItemIndex(0);
  presetPeriod();

  panelFind = named<QPushButton>(panel, n(d.panelFind), QStringLiteral("查询(F5)"));
  panelCancel = named<QPushButton>(panel, n(d.panelCancel), QStringLiteral("取消(ESC)"));
  panelAll = named<QPushButton>(panel, n(d.panelAll), QString::fromUtf8(d.allCaption));
  panelMonth = named<QPushButton>(panel, n(d.panelMonth), QString::fromUtf8(d.monthCaption));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {panelFind, panelAll, panelMonth, panelCancel}) buttons->addWidget(b);

  auto* top = new QHBoxLayout;
  top->addWidget(products);
  top->addWidget(parties);
  auto* panelLayout = new QVBoxLayout(panel);
  panelLayout->addLayout(top);
  panelLayout->addWidget(time);
  panelLayout->addLayout(buttons);
  panel->hide();
}

// ---- opening the view ----------------------------------------------------------------

void PartyProfitSheet::openView() {
  // Without the profit right, the view is not shown and no query runs.
  if (!context().rights().FCanViewProfit) {
    msg::notice(this, texts::kNoRight);
    return;
  }
  context().showSheet(this);
  // Customer and clerk are emptied so that the opening month query and its caption carry no party
  // from an earlier use.
  clearText(customer);
  clearText(clerk);
  runAllParties(false);
}

// ---- the filter panel ------------------------------------------------------------------

void PartyProfitSheet::findClick() {
  // An already open panel is left alone, so the lists are not refilled under the user's typing.
  if (panel->isVisible()) return;
  db::Connection& conn = context().connection();
  // Each list is refilled from the database while keeping the text currently in it.
  setItems(warehouse, warehouses::searchList(conn), warehouse->currentText());
  cascade::fillBox(pClass, cascade::classes(conn));
  // The customer list is the union of codes with peotype '1' in khghs and the customers found in
  // ypCk.
  setItems(customer,
           conn.textColumn(
               QStringLiteral("select peocode as  客户  from khghs where  peotype='1' union select 客户 "
                              "from ypCk where  (1=1)  group by 客户"),
               {}, db::Connection::Blanks::Skip),
           customer->currentText());
  // kSuperUserName heads the clerk list, ahead of every user name.
  setItems(clerk,
           QStringList{kSuperUserName} + conn.textColumn(QStringLiteral("select userName from userinfo"), {},
                                                         db::Connection::Blanks::Skip),
           clerk->currentText());
  panel->adjustSize();
  // The panel is placed 10 pixels inside the master grid's top-left corner, mapped into sheet
  // coordinates.
  panel->move(master->mapTo(this, QPoint(10, 10)));
  panel->show();
  panel->raise();
  // Only the staff view moves focus to the panel's find button.
  if (view_ == View::Staff) panelFind->setFocus();
}

void PartyProfitSheet::panelCancelClick() {
  panel->hide();
  find->setFocus();
}

void PartyProfitSheet::periodClick() { presetPeriod(); }

// Presets the pickers for the chosen kind counting from today_, and reads both year lists from the
// sheet's connection.
void PartyProfitSheet::presetPeriod() {
  using K = analysis::PeriodKind;
  const auto kind = K(period->itemIndex());
  const analysis::Period p = analysis::PresetPeriod(kind, today_());
  db::Connection& conn = context().connection();
  pickers::showPeriod(
      {choose, day, monthOrYear, yearPanel, year, rangePanel, from}, kind, p,
      [&conn] { return analysis::PeriodYears(conn); }, [&conn] { return analysis::PeriodYears(conn); });
}

// ---- the query -------------------------------------------------------------------------

void PartyProfitSheet::panelFindClick() { runQuery(); }

// showWait shows a wait notice for the length of the query; only the 全部 path asks for it.
void PartyProfitSheet::runQuery(bool showWait) {
  const auto kind = analysis::PeriodKind(period->itemIndex());
  const bool yearPicker = kind == analysis::PeriodKind::Year;
  profitviews::Filters f;
  f.period = analysis::Period::fromPickers(
      kind, day->date(), yearPicker ? QString() : monthOrYear->currentText(),
      yearPicker ? monthOrYear->currentText() : year->currentText(), from->date(), to->date());
  f.warehouse = warehouse->currentText();
  f.product = {pClass->currentText(), pName->currentText(), pSpec->currentText(), pCode->currentText()};
  f.party = {customer->currentText(), clerk->currentText()};
  // FAllParties is 1 only while runAllParties is running this query.
  f.allParties = FAllParties == 1;

  try {
    std::optional<WaitNotice> wait;
    if (showWait) wait.emplace(this);
    {
      // querying_ stays true while the master reopens, so followMasterRow ignores the signals this
      // raises. The rollback clears it again even when OpenMaster throws.
      const QScopedValueRollback querying(querying_, true);
      masterTable.close();
      detailTable.close();
      printTable.close();
      // Forgetting the shown party forces the detail to reload even for the same party.
      shownParty_.reset();
      filters_ = f;
      profitviews::OpenMaster(masterTable, view_, f);
    }
    // With querying_ cleared, the detail for the new current row loads here, starting from the
    // statement's order.
    showPartyLines(currentParty(), false);
  } catch (const db::Error& e) {
    // The wait notice is gone by now.
    msg::plain(this, e.message());
    return;
  }
  // The caption, titles and columns change only after a successful query; after an error they keep
  // the previous result.
  FPeriodCaption = analysis::PeriodCaption(f.period);
  FPeriodTitle = analysis::PeriodTitle(f.period);
  caption->setText(profitviews::ViewCaption(view_, warehouse->currentText(), FPeriodTitle,
                                            customer->currentText(), clerk->currentText()));
  applyColumns();
  panel->hide();
  // Focus goes to the master only while the sheet is enabled.
  if (isEnabled()) master->setFocus();
}

// The detail grid shows the lines of the party of the master grid's current row, read
// for that party alone (in steps: the newest show at once).
void PartyProfitSheet::followMasterRow() {
  // Nothing loads before the first query has set filters_.
  if (querying_ || !filters_) return;
  const std::optional<QString> party = currentParty();
  // If the party is unchanged and the detail is open, nothing is reloaded; for example, a re-sort
  // of the master that keeps the same current party.
  if (detailTable.isOpen() && party == shownParty_) return;
  ui::run(this, ui::Box::Plain, [&] { showPartyLines(party, true); });
}

std::optional<QString> PartyProfitSheet::currentParty() {
  // Without an open, non-empty master and a current record, there is no party, and the detail
  // shows empty.
  if (!masterTable.isOpen() || masterTable.isEmpty() || masterTable.recNo() < 0) return std::nullopt;
  return masterTable.field(profitviews::PartyField(view_)).asString();
}

// A title-click order of the lines stays when another party is shown; a new query
// starts from the statement's order.
void PartyProfitSheet::showPartyLines(const std::optional<QString>& party, bool keepSort) {
  // The sort is read before the detail reopens, since reopening loses it.
  const QString order = keepSort && detailTable.isOpen() ? detailTable.sortSpec() : QString();
  shownParty_ = party;
  if (!party) {
    // An empty detail opened with the view's columns keeps the grid's column layout.
    detailTable.openEmpty(profitviews::DetailColumns(view_));
    return;
  }
  try {
    profitviews::OpenPartyDetail(detailTable, view_, *filters_, *party);
  } catch (const db::Error&) {
    // On failure the detail is emptied and the error is rethrown, so the caller reports it.
    detailTable.openEmpty(profitviews::DetailColumns(view_));
    throw;
  }
  if (!order.isEmpty()) detailTable.sort(order);
}

void PartyProfitSheet::applyColumns() {
  const bool customerView = view_ == View::Customer;
  const QString profitField = customerView ? QStringLiteral("客户利润") : QStringLiteral("员工利润");
  // build remakes one grid's columns. Only positive widths are set, so a 0 leaves the grid's
  // default; with no rows, the footers and formats are copied as in the commission dialog.
  const auto build = [](grid::DBGridEh* g, const QStringList& fields, const std::vector<int>& widths,
                        bool withRows, const std::function<void(int, grid::ColumnSpec&)>& withRowsSpec,
                        const std::function<QString(const QString&)>& title) {
    std::vector<grid::ColumnSpec> columns;
    const std::vector<grid::ColumnSpec> old = g->columns()->all();
    for (int i = 0; i < fields.size(); ++i) {
      grid::ColumnSpec c;
      c.field = fields[i];
      c.title = title(fields[i]);
      if (i < int(widths.size()) && widths[size_t(i)] > 0) c.width = widths[size_t(i)];
      if (withRows) {
        withRowsSpec(i, c);
      } else if (int(old.size()) == fields.size()) {
        // With no rows the footers and formats stay as they were.
        c.footer = old[size_t(i)].footer;
        c.displayFormat = old[size_t(i)].displayFormat;
        c.sortMarker = old[size_t(i)].sortMarker;
      }
      columns.push_back(c);
    }
    g->columns()->assign(columns);
  };

  const QString periodTitle = FPeriodTitle;
  build(
      master, profitviews::MasterColumns(view_),
      customerView ? std::vector<int>{70, 50, 50, 50, 50, 35, 35, 60, 90}
                   : std::vector<int>{70, 50, 50, 50, 50, 35},
      !masterTable.isEmpty(),
      [](int i, grid::ColumnSpec& c) {
        // Master: column 0 reads 合计, columns 1 to 4 sum, columns 3 and 4 show two decimals at
        // most, and column 4 is marked descending.
        if (i == 0) c.footer = {grid::FooterKind::Text, QStringLiteral("合计"), {}};
        if (i >= 3 && i <= 4) c.displayFormat = kTwoDecimals;
        if (i >= 1 && i <= 4) c.footer = {grid::FooterKind::Sum, {}, c.displayFormat};
        if (i == 4) c.sortMarker = grid::SortMarker::Descending;
      },
      [&](const QString& field) {
        // The profit field and the three sales totals get the period title in front; for example,
        // 销售成本 becomes the period title followed by 销售成本. Every other field gets an empty title.
        if (field == profitField)
          return periodTitle + (customerView ? QStringLiteral("客户利润") : QStringLiteral("员工业绩(利润)"));
        if (field == QStringLiteral("销售数量合计") || field == QStringLiteral("销售金额合计") ||
            field == QStringLiteral("销售成本"))
          return periodTitle + field;
        return QString();
      });
  // This gives fourteen widths: six listed and eight of 50. The staff view widens the last to 100,
  // and in the customer view the third column keeps its default.
  std::vector<int> detailWidths = {70, 90, customerView ? 0 : 120, 90, 73, 62};
  for (int i = 6; i <= 13; ++i) detailWidths.push_back(50);
  if (!customerView) detailWidths.back() = 100;
  build(
      detail, profitviews::DetailColumns(view_), detailWidths, !detailTable.isEmpty(),
      [](int i, grid::ColumnSpec& c) {
        // Detail: column 0 reads 合计, columns 6 and 8 to 12 sum, columns 9 and 10 show two decimals
        // at most, and column 5 is marked descending.
        if (i == 0) c.footer = {grid::FooterKind::Text, QStringLiteral("合计"), {}};
        if (i == 9 || i == 10) c.displayFormat = kTwoDecimals;
        if (i == 6 || (i >= 8 && i <= 12)) c.footer = {grid::FooterKind::Sum, {}, c.displayFormat};
        if (i == 5) c.sortMarker = grid::SortMarker::Descending;
      },
      [](const QString&) { return QString(); });
}

// ---- 全部 and 本月 ----------------------------------------------------------------------

void PartyProfitSheet::runAllParties(bool allTime) {
  const QString chosen = warehouses::defaultWarehouse(context().connection());
  {
    // The warehouse is reset to the default with signals blocked. When findText finds nothing, the
    // index is -1 and the edit text still shows the default.
    const QSignalBlocker block(warehouse);
    warehouse->setCurrentIndex(warehouse->findText(chosen));
    warehouse->setEditText(chosen);
  }
  FAllParties = 1;
  // A change of the period kind presets its pickers; 本月 on a month already chosen keeps it.
  period->setItemIndex(int(allTime ? analysis::PeriodKind::AllTime : analysis::PeriodKind::Month));
  runQuery(allTime);
  // runQuery catches database errors itself, so this reset is always reached after the query.
  FAllParties = 0;
}

void PartyProfitSheet::allClick() { runAllParties(true); }

void PartyProfitSheet::monthClick() { runAllParties(false); }

// ---- printing and export -------------------------------------------------------------------

void PartyProfitSheet::printClick() {
  Tfpreview* p = fpreview();
  p->SalesDocKind = 0;
  p->PurchaseDocKind = 0;
  const QString name = view_ == View::Customer ? QStringLiteral("KHLR.chm") : QStringLiteral("YGLR.chm");
  // The report links each party's lines to it by itself: it reads every line of the
  // query, in the order chosen for the grid's lines.
  if (!ui::run(this, ui::Box::Plain, [&] {
        printTable.close();
        // Before any query the report gets an empty line set with the detail columns.
        if (filters_ && masterTable.isOpen()) {
          profitviews::OpenDetail(printTable, view_, *filters_);
          // The report lines follow the sort the user gave the detail grid.
          if (detailTable.isOpen() && !detailTable.sortSpec().isEmpty())
            printTable.sort(detailTable.sortSpec());
        } else {
          printTable.openEmpty(profitviews::DetailColumns(view_));
        }
      }))
    return;
  p->RMDBDataSet1.setDataSet(&masterTable);
  p->RMDBDataSet2.setDataSet(&printTable);
  try {
    p->RMReport1.loadFromFile(ReportTemplateFile(name));
    FillReportHeader(p->RMReport1, caption->text(), context().settings(), context().userName());
    p->RMReport1.showReport(this);
  } catch (const report::Error& e) {
    msg::notice(this, e.message());
  }
  // The second data set is pointed back at detailTable before printTable closes.
  p->RMDBDataSet2.setDataSet(&detailTable);
  printTable.close();
}

void PartyProfitSheet::excelClick() {
  // Only the master grid is exported, with the caption as its heading, and export is refused when
  // the user lacks that right.
  ExportGridToSpreadsheet(this, context().rights().FNoExportExcel, *master, {caption->text()});
}
