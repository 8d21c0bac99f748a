/*
 * Runs the goods-profit list and the stock-view list over one grid, DBGridEh3 on ADOQkc, with
 * FStockViewMode choosing the view; openStockView switches the mode, checks rights and starts with
 * this month's list for all products. The toolbar shortcuts and the hidden find panel both end in
 * ButXstjFindClick. It gathers stockprofit::Filters from the panel's pickers, opens the query,
 * rebuilds the columns with titles from the TitleWords it keeps in the F members, and restores the
 * alarm and sales-cost switches from settings. Two key maps route the function keys: one watched
 * on the toolbar and grid, one on the find panel. Printing fills a list report from the same words
 * and then runs this month's list again.
 */
#include "stock/ui/stockprofitsheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/messagetexts.h"
#include "core/partners.h"
#include "core/periodchoice.h"
#include "core/reporttemplates.h"
#include "core/ui/fpreview.h"
#include "core/ui/gridexport.h"
#include "core/ui/reportheader.h"
#include "goods/cascades.h"
#include "goods/periodfilter.h"
#include "goods/ui/docprint.h"
#include "platform/grid/dbgrideh.h"
#include "platform/ui/radiogroup.h"
#include "platform/widgets/named.h"
#include "stock/analysis_filters.h"
#include "stock/lowstockalarm.h"
#include "stock/stock_profit_query.h"
#include "stock/stocktab_layout.h"
#include "stock/ui/alarmsettings.h"
#include "stock/ui/keymap.h"
#include "stock/ui/lowstockdelegate.h"
#include "stock/ui/pickers.h"
#include "stock/ui/stockprofitreport.h"
#include "widgets/frmkcdd.h"
#include "widgets/messages.h"
#include "widgets/periodrow.h"
#include "widgets/productpicker.h"
#include "widgets/unreadable.h"

using pickers::setItems;

namespace {

const QString kWaitPastStock =
    QStringLiteral("您选择了查往期库存,计算时间较长,中途请不要做其他操作,耐心等待.......");
const QString kWait = QStringLiteral("正在计算中,中途请不要做其他操作,耐心等待.......");
const QString kTwoDecimals = QStringLiteral("#0.##");

// Shows `text` (the matching entry when there is one) without running the box's handlers.
void showText(QComboBox* box, const QString& text) {
  // The blocker keeps the box's change handlers from running; the edit text is set last so it
  // shows even when the text is not an entry and findText gives -1.
  const QSignalBlocker block(box);
  box->setCurrentIndex(box->findText(text));
  box->setEditText(text);
}

// Unlike showText, no signals are blocked here, so the box's own handlers run on the change.
void clearText(QComboBox* box) {
  box->setCurrentIndex(-1);
  box->setEditText(QString());
}

}  // namespace

// mapKeys is called last: its click lambdas and watch lists copy widget pointers made above and in
// buildFindPanel, which are still null before that.
StockProfitSheet::StockProfitSheet(SheetContext& ctx, QWidget* page)
    : Sheet(ctx, QStringLiteral("StockProfitSheet"), page),
      ADOQkc(&ctx.connection()),
      ADOQfz(&ctx.connection()),
      stockToday_(systemToday) {
  QWidget* sheet = this;
  auto* layout = new QVBoxLayout(sheet);

  spSkinGroupBox19 = new QGroupBox(QStringLiteral("商品利润"), sheet);
  spSkinGroupBox19->setObjectName(QStringLiteral("spSkinGroupBox19"));
  auto* bar = new QVBoxLayout(spSkinGroupBox19);
  auto* first = new QHBoxLayout;
  auto* second = new QHBoxLayout;
  bar->addLayout(first);
  bar->addLayout(second);

  QWidget* g = spSkinGroupBox19;
  ckkc = namedTypingCombo(g, "ckkc");
  ckkc->setToolTip(QStringLiteral("选择您要查询的仓库"));
  BFindCKCX = named<QPushButton>(g, "BFindCKCX", QStringLiteral("确定(Enter)"));
  SBKCALL = named<QPushButton>(g, "SBKCALL", QStringLiteral("全部商品本年统计(F6)"));
  sbqbspbytj = named<QPushButton>(g, "sbqbspbytj", QStringLiteral("全部商品本月统计(F7)"));
  BtnFindXSTJ = named<QPushButton>(g, "BtnFindXSTJ", QStringLiteral("查询(F5)"));
  first->addWidget(new QLabel(QStringLiteral("选择您要查询的仓库"), g));
  for (QWidget* w : std::initializer_list<QWidget*>{ckkc, BFindCKCX, SBKCALL, sbqbspbytj, BtnFindXSTJ})
    first->addWidget(w);

  const auto viewButton = [g](const char* name, const QString& caption) {
    QPushButton* b = named<QPushButton>(g, name, caption);
    b->setToolTip(caption);
    return b;
  };
  BTKCSPLR = viewButton("BTKCSPLR", QStringLiteral("按商品统计利润"));
  btKHLR = viewButton("btKHLR", QStringLiteral("按客户统计利润"));
  btspyglr = viewButton("btspyglr", QStringLiteral("按员工统计利润"));
  btspygTC = viewButton("btspygTC", QStringLiteral("按员工销售提成"));
  BGGSPKC = viewButton("BGGSPKC", QStringLiteral("商品库存"));
  BGGCKKC = viewButton("BGGCKKC", QStringLiteral("各仓库库存"));
  for (QWidget* w : std::initializer_list<QWidget*>{BTKCSPLR, btKHLR, btspyglr, btspygTC, BGGSPKC, BGGCKKC})
    first->addWidget(w);
  first->addStretch(1);

  RBXSCB = named<QCheckBox>(g, "RBXSCB", QStringLiteral("显示销售成本统计"));
  Rbkcbj = named<QCheckBox>(g, "Rbkcbj", QStringLiteral("是否设置库存报警数量"));
  plkcbj = new QWidget(g);
  plkcbj->setObjectName(QStringLiteral("plkcbj"));
  EDKCSL = new QLineEdit(QStringLiteral("1"), plkcbj);
  EDKCSL->setObjectName(QStringLiteral("EDKCSL"));
  EDKCSL->setMaxLength(10);
  EDKCSL->setMaximumWidth(60);
  auto* alarm = new QHBoxLayout(plkcbj);
  alarm->setContentsMargins(0, 0, 0, 0);
  alarm->addWidget(new QLabel(QStringLiteral("当库存数量小于"), plkcbj));
  alarm->addWidget(EDKCSL);
  alarm->addWidget(new QLabel(QStringLiteral("时，商品记录将显示红色报警"), plkcbj));
  // The quantity row stays disabled until RbkcbjClick sees the alarm switch on.
  plkcbj->setEnabled(false);
  spSkinButton10 = named<QPushButton>(g, "spSkinButton10", QStringLiteral("导出EXCEL(F8)"));
  spSkinButton9 = named<QPushButton>(g, "spSkinButton9", QStringLiteral("打印(F9)"));
  connect(spSkinButton9, &QPushButton::clicked, this, &StockProfitSheet::cButton_spintClick);
  connect(spSkinButton10, &QPushButton::clicked, this, &StockProfitSheet::spSkinButton10Click);
  for (QWidget* w : std::initializer_list<QWidget*>{RBXSCB, Rbkcbj, plkcbj}) second->addWidget(w);
  second->addStretch(1);
  second->addWidget(spSkinButton10);
  second->addWidget(spSkinButton9);
  layout->addWidget(spSkinGroupBox19);

  DBGridEh3 = new grid::DBGridEh(sheet);
  DBGridEh3->setObjectName(QStringLiteral("DBGridEh3"));
  DBGridEh3->setQuery(&ADOQkc);
  // cButton_spintClick reads this multiple selection to print only the chosen products.
  DBGridEh3->setMultiSelect(true);
  DBGridEh3->setFooterVisible(true);
  // The answer columns (stock, profit) lie far right: the product stays beside them.
  DBGridEh3->setFrozenFields({QStringLiteral("商品大类"), QStringLiteral("商品名称"),
                              QStringLiteral("商品规格"), QStringLiteral("商品编码")});
  DBGridEh3->setToolTip(QStringLiteral("按 CTRL 或 SHIFT 键实现隔行选取多条记录"));
  // The delegate marks low-stock rows; refreshLowStockAlarm and RbkcbjClick set its switch and
  // quantity and then repaint the viewport.
  lowStockAlarm_ = new stocktab::LowStockDelegate(DBGridEh3);
  DBGridEh3->setItemDelegate(lowStockAlarm_);
  bindTitleSort(DBGridEh3);
  layout->addWidget(DBGridEh3, 1);

  buildFindPanel();

  connect(BGGSPKC, &QPushButton::clicked, this, &StockProfitSheet::sbkcckClick);
  connect(BTKCSPLR, &QPushButton::clicked, this, &StockProfitSheet::SBKCLRClick);
  // The other views are other sheets: reached through the frame's commands.
  const auto command = [this](const char* name) {
    // name points at a string literal, which lasts for the whole run, so the returned lambda may
    // keep the pointer.
    return [this, name] { context().runCommand(QString::fromLatin1(name)); };
  };
  connect(BGGCKKC, &QPushButton::clicked, this, command("N34"));
  connect(btKHLR, &QPushButton::clicked, this, command("N41"));
  connect(btspyglr, &QPushButton::clicked, this, command("NYGXSYJ"));
  connect(btspygTC, &QPushButton::clicked, this, command("NYGTC"));
  // Only the panel's warehouse box is filled again on this signal; the toolbar's ckkc is filled
  // when a view opens.
  connect(&ctx, &SheetContext::warehousesChanged, this, &StockProfitSheet::refillWarehouses);
  connect(BFindCKCX, &QPushButton::clicked, this, &StockProfitSheet::BFindCKCXClick);
  connect(SBKCALL, &QPushButton::clicked, this, &StockProfitSheet::SBKCALLClick);
  connect(sbqbspbytj, &QPushButton::clicked, this, &StockProfitSheet::sbqbspbytjClick);
  connect(BtnFindXSTJ, &QPushButton::clicked, this, &StockProfitSheet::BtnFindXSTJClick);
  connect(RBXSCB, &QCheckBox::clicked, this, &StockProfitSheet::RBXSCBClick);
  connect(Rbkcbj, &QCheckBox::clicked, this, &StockProfitSheet::RbkcbjClick);
  connect(EDKCSL, &QLineEdit::textChanged, this, &StockProfitSheet::EDKCSLChange);
  // Enter belongs to the key map, so this is the leaving of the box.
  connect(EDKCSL, &QLineEdit::editingFinished, this, &StockProfitSheet::EDKCSLExit);

  mapKeys();
}

void StockProfitSheet::buildFindPanel() {
  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("PanelFind"));
  panel->setFrameShape(QFrame::StyledPanel);
  panel->setAutoFillBackground(true);
  PanelFind = panel;

  auto* productGroup =
      new cascade::PickerGroup(context().connection(), QStringLiteral("按商品查询"),
                               {QStringLiteral("Com_productClassXSTJ"), QStringLiteral("Com_productXSTJ"),
                                QStringLiteral("Com_modelXSTJ"), QStringLiteral("Com_numberXSTJ")},
                               {.style = cascade::Style::ClearBelow, .codeFillsProduct = true}, 160, panel);
  Com_productClassXSTJ = productGroup->productClass;
  Com_productXSTJ = productGroup->name;
  Com_modelXSTJ = productGroup->spec;
  Com_numberXSTJ = productGroup->code;
  stockCascade_ = productGroup->cascade;

  auto* partyGroup = new QGroupBox(QStringLiteral("按人员查询"), panel);
  Com_kh2 = namedTypingCombo(partyGroup, "Com_kh2");
  Com_chr2 = namedTypingCombo(partyGroup, "Com_chr2");
  auto* partyLayout = new QGridLayout(partyGroup);
  partyLayout->addWidget(new QLabel(QStringLiteral("客户"), partyGroup), 0, 0);
  partyLayout->addWidget(Com_kh2, 0, 1);
  partyLayout->addWidget(new QLabel(QStringLiteral("出货人"), partyGroup), 1, 0);
  partyLayout->addWidget(Com_chr2, 1, 1);

  auto* warehouseGroup = new QGroupBox(QStringLiteral("按仓库查询"), panel);
  comckkc = namedTypingCombo(warehouseGroup, "comckkc");
  RGCKIFALL = new RadioGroup(
      QString(),
      {QStringLiteral("只显示该仓库情况"), QStringLiteral("显示所有仓库汇总和该仓库情况(以便比对)")}, 1,
      warehouseGroup);
  RGCKIFALL->setObjectName(QStringLiteral("RGCKIFALL"));
  // Index 0 shows only the chosen warehouse; index 1 turns on the comparison columns through the
  // LayoutSwitches built in applyStockColumns and RBXSCBClick.
  RGCKIFALL->setItemIndex(0);
  auto* warehouseLayout = new QGridLayout(warehouseGroup);
  warehouseLayout->addWidget(new QLabel(QStringLiteral("仓库"), warehouseGroup), 0, 0);
  warehouseLayout->addWidget(comckkc, 0, 1);
  warehouseLayout->addWidget(RGCKIFALL, 1, 0, 1, 2);

  AKCCX = new QGroupBox(QStringLiteral("按库存数量查询(以下3个全勾上将显示所有商品)"), panel);
  AKCCX->setObjectName(QStringLiteral("AKCCX"));
  auto* signLayout = new QVBoxLayout(AKCCX);
  const QString signCaptions[] = {QStringLiteral("查询库存数量大于零的所有商品"),
                                  QStringLiteral("查询库存数量为零的所有商品"),
                                  QStringLiteral("查询库存数量小于零的所有商品")};
  // stockSignBox finds these boxes by the names AKCCX_0..2, so the names must keep the order above
  // zero, zero, below zero, which is the order ButXstjFindClick and AKCCXClick read them in.
  for (int i = 0; i < 3; ++i) {
    auto* box = new QCheckBox(signCaptions[i], AKCCX);
    box->setObjectName(QStringLiteral("AKCCX_%1").arg(i));
    signLayout->addWidget(box);
    connect(box, &QCheckBox::clicked, this, &StockProfitSheet::AKCCXClick);
  }

  auto* timeGroup = new QGroupBox(QStringLiteral("按时间查询"), panel);
  const PeriodRow row(
      timeGroup, timeGroup,
      {QStringLiteral("RB_SeltimeTypeXstj"), QStringLiteral("spSkinLabel15"),
       QStringLiteral("com_seldayXSTJ"), QStringLiteral("com_seltimeXSTJ"), QStringLiteral("pansely"),
       QStringLiteral("cbbcomyear"), QStringLiteral("PnlAsjdCx"), QStringLiteral("DateEditFrom"),
       QStringLiteral("DateEditTo")},
      {.hint = QStringLiteral("请选择(必填)"), .beforeYear = QStringLiteral("月"), .fromCaption = true});
  RB_SeltimeTypeXstj = row.kind;
  spSkinLabel15 = row.hint;
  com_seldayXSTJ = row.day;
  com_seltimeXSTJ = row.monthOrYear;
  pansely = row.yearPanel;
  cbbcomyear = row.year;
  PnlAsjdCx = row.rangePanel;
  DateEditFrom = row.from;
  DateEditTo = row.to;
  // Both ends of the range start at stockToday_, which is set in the initializer list before this
  // body runs.
  DateEditFrom->setDate(stockToday_());
  DateEditTo->setDate(stockToday_());
  auto* pickers = new QHBoxLayout;
  for (QWidget* w : row.pickers()) pickers->addWidget(w);
  pickers->addStretch(1);
  rgwqkc =
      named<QCheckBox>(timeGroup, "rgwqkc", QStringLiteral("打此勾可查往期库存，查询结果将显示在表格最后列"));
  auto* timeLayout = new QVBoxLayout(timeGroup);
  timeLayout->addWidget(RB_SeltimeTypeXstj);
  timeLayout->addLayout(pickers);
  timeLayout->addWidget(rgwqkc);
  connect(RB_SeltimeTypeXstj, &RadioGroup::clicked, this, &StockProfitSheet::RB_SeltimeTypeXstjClick);
  RB_SeltimeTypeXstj->setItemIndex(0);

  ButXstjFind = named<QPushButton>(panel, "ButXstjFind", QStringLiteral("查询(F6)"));
  SBbykc = named<QPushButton>(panel, "SBbykc", QStringLiteral("全部商品本月统计(F2)"));
  spSkinButton11 = named<QPushButton>(panel, "spSkinButton11", QStringLiteral("取消(ESC)"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {ButXstjFind, SBbykc, spSkinButton11}) buttons->addWidget(b);
  connect(ButXstjFind, &QPushButton::clicked, this, &StockProfitSheet::ButXstjFindClick);
  connect(SBbykc, &QPushButton::clicked, this, &StockProfitSheet::SBbykcClick);
  connect(spSkinButton11, &QPushButton::clicked, this, &StockProfitSheet::spSkinButton11Click);

  auto* top = new QHBoxLayout;
  top->addWidget(productGroup);
  auto* middle = new QVBoxLayout;
  middle->addWidget(partyGroup);
  middle->addWidget(warehouseGroup);
  top->addLayout(middle);
  top->addWidget(AKCCX);
  auto* panelLayout = new QVBoxLayout(panel);
  panelLayout->addLayout(top);
  panelLayout->addWidget(timeGroup);
  panelLayout->addLayout(buttons);
  // Hidden until BtnFindXSTJClick fills its lists and shows it over the grid.
  panel->hide();
}

void StockProfitSheet::mapKeys() {
  stockKeys_ = new stocktab::KeyMap(this);
  const auto click = [](QAbstractButton* b) { return [b] { b->click(); }; };
  // F2, F3, F4 and F11 depend on the view. In the stock view F2 clicks 各仓库库存 and F11 clicks 商品库存.
  // In the profit view F2 opens the profit view again, and F3 and F4 run the customer and employee
  // profit commands. F3 and F4 do nothing in the stock view, and F11 does nothing in the profit
  // view.
  stockKeys_->map(Qt::Key_F2, [this] {
    if (FStockViewMode)
      BGGCKKC->click();
    else
      SBKCLRClick();
  });
  stockKeys_->map(Qt::Key_F3, [this] {
    if (!FStockViewMode) btKHLR->click();
  });
  stockKeys_->map(Qt::Key_F4, [this] {
    if (!FStockViewMode) context().runCommand(QStringLiteral("NYGXSYJ"));
  });
  // Enter on the toolbar runs this month's list for the chosen warehouse, the same as BFindCKCX.
  stockKeys_->map(Qt::Key_Return, click(BFindCKCX));
  stockKeys_->map(Qt::Key_F5, click(BtnFindXSTJ));
  stockKeys_->map(Qt::Key_F6, click(SBKCALL));
  stockKeys_->map(Qt::Key_F7, click(sbqbspbytj));
  stockKeys_->map(Qt::Key_F8, click(spSkinButton10));
  stockKeys_->map(Qt::Key_F9, click(spSkinButton9));
  stockKeys_->map(Qt::Key_F10, [this] { context().runCommand(QStringLiteral("NYGTC")); });
  stockKeys_->map(Qt::Key_F11, [this] {
    if (FStockViewMode) BGGSPKC->click();
  });
  // Keys reach this map only from the watched widgets, so the same key can mean something else in
  // the find panel: here F6 runs the year list for all products, while in the panel it runs the
  // panel's query.
  for (QWidget* w : std::initializer_list<QWidget*>{
           DBGridEh3, BGGSPKC, BGGCKKC, spSkinButton10, spSkinButton9, Rbkcbj, EDKCSL, BTKCSPLR, btKHLR,
           btspyglr, btspygTC, ckkc, BFindCKCX, SBKCALL, sbqbspbytj, BtnFindXSTJ})
    stockKeys_->watch(w);

  stockFindKeys_ = new stocktab::KeyMap(this);
  stockFindKeys_->map(Qt::Key_F2, click(SBbykc));
  stockFindKeys_->map(Qt::Key_F6, click(ButXstjFind));
  stockFindKeys_->map(Qt::Key_Escape, click(spSkinButton11));
  for (QWidget* w :
       std::initializer_list<QWidget*>{comckkc, com_seldayXSTJ, com_seltimeXSTJ, cbbcomyear, DateEditFrom,
                                       DateEditTo, ButXstjFind, SBbykc, spSkinButton11, Com_chr2, Com_kh2,
                                       Com_modelXSTJ, Com_numberXSTJ, Com_productClassXSTJ, Com_productXSTJ})
    stockFindKeys_->watch(w);
}

// Returns null for an index outside 0..2, since no box has that name.
QCheckBox* StockProfitSheet::stockSignBox(int index) const {
  return AKCCX->findChild<QCheckBox*>(QStringLiteral("AKCCX_%1").arg(index));
}

// ---- opening a view ----------------------------------------------------------------

void StockProfitSheet::SBKCLRClick() { openStockView(false); }

void StockProfitSheet::sbkcckClick() { openStockView(true); }

void StockProfitSheet::openStockView(bool stockView) {
  // The past-stock box is unchecked before the rights check, so even a refused opening clears it.
  rgwqkc->setChecked(false);
  if (!(stockView ? context().rights().FCanViewStock : context().rights().FCanViewProfit)) {
    msg::notice(this, texts::kNoRight);
    return;
  }
  // The toolbar warehouse box is refilled at each opening, showing the default warehouse.
  setItems(ckkc, warehouses::searchList(context().connection()),
           warehouses::defaultWarehouse(context().connection()));
  // The mode is set before the buttons change and before the query runs, because applyStockColumns
  // and the key map read it.
  FStockViewMode = stockView;
  for (QWidget* w : std::initializer_list<QWidget*>{btspygTC, btspyglr, btKHLR, BTKCSPLR})
    w->setVisible(!stockView);
  BGGSPKC->setVisible(stockView);
  BGGCKKC->setVisible(stockView);
  spSkinGroupBox19->setTitle(stockView ? QStringLiteral("库存查看") : QStringLiteral("商品利润"));
  RBXSCB->setVisible(!stockView);
  context().showSheet(this);
  // Party and product pickers are emptied and the warehouse choice is reset to one warehouse. The
  // this-month button then runs the list with ckkc's warehouse and no party or product filter.
  for (QComboBox* box :
       {Com_kh2, Com_chr2, Com_numberXSTJ, Com_productClassXSTJ, Com_productXSTJ, Com_modelXSTJ})
    clearText(box);
  RGCKIFALL->setItemIndex(0);
  sbqbspbytj->click();
}

// ---- shortcuts -----------------------------------------------------------------------

void StockProfitSheet::runAllProducts(int periodKind, bool warehouseFromShortcut) {
  // Only the toolbar shortcuts copy ckkc's warehouse into the panel; SBbykc, pressed in the panel,
  // keeps the panel's own choice.
  if (warehouseFromShortcut) comckkc->setEditText(ckkc->currentText());
  // The buttons promise this month or this year: the pickers are preset even when the
  // kind is already chosen and shows another month or year. Only a change of kind fills
  // the year lists again (that reads every goods line).
  const auto kind = analysis::PeriodKind(periodKind);
  if (RB_SeltimeTypeXstj->itemIndex() == periodKind) {
    const analysis::Period p = analysis::PresetPeriod(kind, stockToday_());
    // For Year the month-or-year box carries the year itself, which is where ButXstjFindClick
    // reads it back; for Month it carries the month and cbbcomyear the year.
    if (kind == analysis::PeriodKind::Month) {
      showText(com_seltimeXSTJ, QString::number(p.month));
      showText(cbbcomyear, QString::number(p.year));
    } else {
      showText(com_seltimeXSTJ, QString::number(p.year));
    }
  } else {
    RB_SeltimeTypeXstj->setItemIndex(periodKind);
  }
  // FAllProducts is 1 only for this one query, so a query from the panel's own button runs with
  // allProducts false.
  FAllProducts = 1;
  ButXstjFindClick();
  FAllProducts = 0;
}

void StockProfitSheet::sbqbspbytjClick() { runAllProducts(int(analysis::PeriodKind::Month), true); }

void StockProfitSheet::BFindCKCXClick() { runAllProducts(int(analysis::PeriodKind::Month), true); }

void StockProfitSheet::SBKCALLClick() {
  runAllProducts(int(analysis::PeriodKind::Year), true);
  // Focus then goes to the toolbar query button, where F5 opens the find panel.
  BtnFindXSTJ->setFocus();
}

void StockProfitSheet::SBbykcClick() {
  runAllProducts(int(analysis::PeriodKind::Month), false);
  BtnFindXSTJ->setFocus();
}

// ---- the find panel ------------------------------------------------------------------

void StockProfitSheet::BtnFindXSTJClick() {
  // A second press while the panel is open changes nothing, so the picks made there are not
  // refilled away.
  if (PanelFind->isVisible()) return;
  // Each opening reads the lists from the database again, keeping what each box shows.
  setItems(comckkc, warehouses::searchList(context().connection()), comckkc->currentText());
  setItems(Com_productClassXSTJ, cascade::namedClasses(context().connection()),
           Com_productClassXSTJ->currentText());
  // Customers are the codes of khghs rows with peotype '1', together with every customer already
  // on a ypCk line; blank values are skipped.
  setItems(Com_kh2,
           context().connection().textColumn(
               QStringLiteral("select peocode as  客户  from khghs where  peotype='1' union select 客户 "
                              "from ypCk where  (1=1)  group by 客户"),
               {}, db::Connection::Blanks::Skip),
           Com_kh2->currentText());
  // kSuperUserName heads the clerk list, ahead of every user in userinfo.
  setItems(Com_chr2,
           QStringList{kSuperUserName} +
               context().connection().textColumn(QStringLiteral("select userName from userinfo"), {},
                                                 db::Connection::Blanks::Skip),
           Com_chr2->currentText());
  PanelFind->adjustSize();
  // The panel is a child of the sheet outside any layout, so it is placed 10 pixels in from the
  // grid's top-left corner and raised over it.
  PanelFind->move(DBGridEh3->geometry().topLeft() + QPoint(10, 10));
  PanelFind->show();
  PanelFind->raise();
  ButXstjFind->setFocus();
}

void StockProfitSheet::spSkinButton11Click() { PanelFind->hide(); }

void StockProfitSheet::RB_SeltimeTypeXstjClick() {
  const auto kind = analysis::PeriodKind(RB_SeltimeTypeXstj->itemIndex());
  // A change of kind presets the pickers to today's period; both year-list callbacks give
  // analysis::PeriodYears of the connection.
  const analysis::Period p = analysis::PresetPeriod(kind, stockToday_());
  pickers::showPeriod(
      {spSkinLabel15, com_seldayXSTJ, com_seltimeXSTJ, pansely, cbbcomyear, PnlAsjdCx, DateEditFrom}, kind, p,
      [this] { return analysis::PeriodYears(context().connection()); },
      [this] { return analysis::PeriodYears(context().connection()); });
}

// The boxes may call for a different period kind, so the radio group is set to whatever kind f
// carries after stockprofit::ApplyStockSignBoxes.
void StockProfitSheet::AKCCXClick() {
  stockprofit::Filters f;
  f.period.kind = analysis::PeriodKind(RB_SeltimeTypeXstj->itemIndex());
  f.stockAbove = stockSignBox(0)->isChecked();
  f.stockZero = stockSignBox(1)->isChecked();
  f.stockBelow = stockSignBox(2)->isChecked();
  stockprofit::ApplyStockSignBoxes(f);
  RB_SeltimeTypeXstj->setItemIndex(int(f.period.kind));
}

// ---- the query -------------------------------------------------------------------------

void StockProfitSheet::ButXstjFindClick() {
  stockprofit::Filters f;
  const auto kind = analysis::PeriodKind(RB_SeltimeTypeXstj->itemIndex());
  const bool yearPicker = kind == analysis::PeriodKind::Year;
  // For Year the month-or-year box is read as the year and the month is left empty; otherwise it
  // gives the month and cbbcomyear gives the year. The single day and both range ends are passed
  // for every kind.
  f.period = analysis::Period::fromPickers(
      kind, com_seldayXSTJ->date(), yearPicker ? QString() : com_seltimeXSTJ->currentText(),
      yearPicker ? com_seltimeXSTJ->currentText() : cbbcomyear->currentText(), DateEditFrom->date(),
      DateEditTo->date());
  f.warehouse = comckkc->currentText();
  f.product = {Com_productClassXSTJ->currentText(), Com_productXSTJ->currentText(),
               Com_modelXSTJ->currentText(), Com_numberXSTJ->currentText()};
  f.party = {Com_kh2->currentText(), Com_chr2->currentText()};
  f.allProducts = FAllProducts == 1;
  f.stockAbove = stockSignBox(0)->isChecked();
  f.stockZero = stockSignBox(1)->isChecked();
  f.stockBelow = stockSignBox(2)->isChecked();
  f.pastStock = rgwqkc->isChecked();

  // The words are kept in members so applyStockColumns and printing title the columns after the
  // last query, even if the pickers change afterwards.
  const stockprofit::TitleWords words = stockprofit::WordsOf(f);
  FPeriodCaption = words.periodCaption;
  FPeriodTitle = words.periodTitle;
  FPartyTitle = words.partyTitle;
  FSalesPeriodTitle = words.salesPeriodTitle;
  FWarehouseCaption = words.warehouseCaption;

  // The panel is hidden before the query, so it stays closed even when the query fails.
  PanelFind->hide();
  try {
    // The wait notice lives only for this try block; the longer text is used for past stock.
    WaitNotice wait(this, f.pastStock ? kWaitPastStock : kWait);
    ADOQkc.close();
    stockprofit::Open(ADOQkc, f);
    // An empty result gets no footers and no sort marker.
    applyStockColumns(ADOQkc.recordCount() > 0);
    // A successful query removes any damage notice an earlier one left over the grid.
    unreadable::clear(DBGridEh3);
  } catch (const db::Error& e) {
    // The wait notice is gone by now. Damage, told once by the connection, is said in
    // the list's place at every query.
    if (e.isDamage())
      unreadable::sayOver(DBGridEh3, e);
    else
      msg::plain(this, e.message());
    return;
  }

  // setChecked does not emit clicked, so the two handlers are called by hand to bring the quantity
  // row, the delegate and the stored switches in line. setText on EDKCSL does emit textChanged,
  // which runs EDKCSLChange. Only a successful query gets here.
  Rbkcbj->setChecked(context().settings().read(setting::kcbj));
  RbkcbjClick();
  EDKCSL->setText(context().settings().read(setting::kcsl));
  RBXSCB->setChecked(context().settings().read(setting::XSCB));
  RBXSCBClick();
  refreshLowStockAlarm();
  if (isEnabled()) DBGridEh3->setFocus();
}

void StockProfitSheet::applyStockColumns(bool withRows) {
  const stocktab::View view = FStockViewMode ? stocktab::View::Stock : stocktab::View::ProductProfit;
  const stocktab::LayoutSwitches switches{RGCKIFALL->itemIndex() == 1, rgwqkc->isChecked(),
                                          RBXSCB->isChecked()};
  const stockprofit::TitleWords words{FPeriodCaption, FPeriodTitle, FPartyTitle, FSalesPeriodTitle,
                                      FWarehouseCaption};
  const QStringList& names = stockprofit::ColumnNames();
  std::vector<grid::ColumnSpec> columns;
  // Every name of stockprofit::ColumnNames becomes a column, in that order; its position i picks
  // visibility and width for the view and switches, and a '|' in a title becomes a line break.
  for (int i = 0; i < names.size(); ++i) {
    const QString& name = names[i];
    grid::ColumnSpec c;
    c.field = name;
    c.title = stockprofit::ColumnTitle(name, words, comckkc->currentText())
                  .replace(QLatin1Char('|'), QLatin1Char('\n'));
    c.checkBoxes = grid::CheckBoxes::No;
    c.visible = stocktab::columnShown(view, i, switches);
    if (const std::optional<int> width = stocktab::columnWidth(view, i, switches.salesCost)) c.width = *width;
    if (stocktab::isTwoDecimalColumn(name)) c.displayFormat = kTwoDecimals;
    if (withRows) {
      // With rows, column 0 shows 合计 and a descending sort marker. Each column from
      // stocktab::kKeyColumns on that is not a text column sums in its own display format, so a
      // two-decimal column also sums to two decimals.
      if (i == 0) {
        c.footer = {grid::FooterKind::Text, QStringLiteral("合计"), {}};
        c.sortMarker = grid::SortMarker::Descending;
      } else if (i >= stocktab::kKeyColumns && !stocktab::isTextColumn(name)) {
        c.footer = {grid::FooterKind::Sum, {}, c.displayFormat};
      }
    }
    columns.push_back(c);
  }
  DBGridEh3->columns()->assign(columns);
}

// ---- alarm and cost switches -----------------------------------------------------------

void StockProfitSheet::refreshLowStockAlarm() {
  // The quantity comes from the stored setting kcsl, not from the text in EDKCSL.
  lowStockAlarm_->setAlarm(Rbkcbj->isChecked(),
                           stocktab::alarmQuantity(context().settings().read(setting::kcsl)));
  DBGridEh3->viewport()->update();
}

void StockProfitSheet::RbkcbjClick() {
  const bool on = Rbkcbj->isChecked();
  plkcbj->setEnabled(on);
  // The switch is stored at each click, so the next query restores it.
  stocktab::keepSwitch(context().settings(), setting::kcbj, on);
  lowStockAlarm_->setOn(on);
  DBGridEh3->viewport()->update();
}

void StockProfitSheet::EDKCSLChange() {
  // The delegate is refreshed only when stocktab::keepAlarmQuantity returns true and the alarm is
  // on.
  if (stocktab::keepAlarmQuantity(this, context().settings(), setting::kcsl, EDKCSL->text()) &&
      Rbkcbj->isChecked())
    refreshLowStockAlarm();
}

void StockProfitSheet::EDKCSLExit() {
  // An empty box gets its starting value 1 back when left; the textChanged this emits stores it.
  if (EDKCSL->text().isEmpty()) EDKCSL->setText(QStringLiteral("1"));
}

void StockProfitSheet::RBXSCBClick() {
  const bool on = RBXSCB->isChecked();
  // The choice is stored in every mode; columns change only in the profit view, and only once a
  // query has given the grid at least stocktab::kColumnCount columns.
  stocktab::keepSwitch(context().settings(), setting::XSCB, on);
  if (FStockViewMode || DBGridEh3->columns()->count() < stocktab::kColumnCount) return;
  const stocktab::LayoutSwitches switches{RGCKIFALL->itemIndex() == 1, rgwqkc->isChecked(), on};
  grid::GridColumns* columns = DBGridEh3->columns();
  // Widths of columns 0 to 26 follow the sales-cost switch wherever columnWidth gives one; only
  // columns 20 to 22 change visibility.
  for (int i = 0; i <= 26; ++i)
    if (const std::optional<int> width = stocktab::columnWidth(stocktab::View::ProductProfit, i, on))
      columns->setWidth(i, *width);
  for (int i = 20; i <= 22; ++i)
    columns->setVisible(i, stocktab::columnShown(stocktab::View::ProductProfit, i, switches));
}

// ---- the warehouse lists -----------------------------------------------------------------

void StockProfitSheet::refillWarehouses() {
  QStringList names;
  try {
    // When the read fails, the box keeps its old list and no message is shown.
    names = warehouses::entryList(context().connection());
  } catch (const db::Error&) {
    return;
  }
  // The list loses "所有仓库" here until the find panel fills it again; what the box shows
  // does not change, and no handler runs.
  const QSignalBlocker block(comckkc);
  const QString text = comckkc->currentText();
  comckkc->clear();
  comckkc->addItems(names);
  comckkc->setCurrentIndex(comckkc->findText(text));
  comckkc->setEditText(text);
}

// ---- report printing ---------------------------------------------------------------------

// The selected rows of the list, or all of them, with column titles that repeat the filter
// of the query; after a printout the list of all products of this month.
void StockProfitSheet::cButton_spintClick() {
  Tfpreview* p = fpreview();
  // List reports neither number rows nor filter the partner rows.
  p->PurchaseDocKind = 0;
  p->SalesDocKind = 0;
  bool shown = false;
  {
    // clear lives to the end of this block, so whatever it does there happens before the rerun
    // below, after success or a caught error alike.
    docprint::ClearFiltersAtEnd clear{&ADOQkc, &ADOQfz};
    try {
      p->RMDBDataSet1.setDataSet(&ADOQkc);
      p->RMDBDataSet2.setDataSet(&ADOQfz);
      const docprint::TemplateChoice choice =
          docprint::ListReportTemplate(0, 0, FStockViewMode, rgwqkc->isChecked(), RBXSCB->isChecked());
      // With rows selected, ADOQkc is filtered to the products whose code and spec pairs match
      // them; with none selected, every row prints.
      const docprint::Bookmarks selected = DBGridEh3->selectedBookmarks();
      if (!selected.empty()) {
        QStringList codes, specs;
        docprint::CollectSelectedPairs(ADOQkc, QStringLiteral("商品编码"), QStringLiteral("商品规格"),
                                       selected, &codes, &specs);
        ADOQkc.setFilter(docprint::ProductFilter(ADOQkc, codes, specs));
      }
      report::Report& r = p->RMReport1;
      // A template that does not load shows nothing and skips the rerun.
      if (r.loadFromFile(ReportTemplateFile(choice.file))) {
        // The column titles reuse the words of the last query, the same ones the grid shows.
        stockprofit::FillColumnFamilies(
            r, {FPeriodCaption, FPeriodTitle, FPartyTitle, FSalesPeriodTitle, FWarehouseCaption});
        FillReportHeader(r, choice.title, context().settings(), context().userName());
        r.showReport(this);
        shown = true;
      }
    } catch (const db::Error& e) {
      msg::notice(this, e.message());
    } catch (const report::Error& e) {
      msg::notice(this, e.message());
    }
  }
  if (shown) {
    try {
      // The rerun is this month's list for all products with the panel's warehouse, since SBbykc
      // does not copy ckkc.
      SBbykcClick();
    } catch (const db::Error& e) {
      // The printout stands; the list that cannot be read again says so in its place.
      unreadable::sayOver(this, e);
    }
  }
}

void StockProfitSheet::spSkinButton10Click() {
  // The group box title, 库存查看 or 商品利润, heads the export; FNoExportExcel is passed for the export
  // routine to judge.
  ExportGridToSpreadsheet(this, context().rights().FNoExportExcel, *DBGridEh3, {spSkinGroupBox19->title()},
                          texts::kExportFailed);
}
