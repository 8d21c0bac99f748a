/*
 * Builds the 各仓库库存 sheet: a toolbar with query, shortcut, export and print buttons and a low-stock
 * alarm switch, a grid on ADOCKTJ that lists stock per warehouse, and a hidden find panel holding
 * a product cascade and one tick per warehouse. BGGCKKCClick opens the sheet, refills the
 * warehouse ticks and runs the all-products shortcut. btfindckkcClick turns the ticked warehouses
 * and the product fields into a request, opens the statement under a wait notice, lays out the
 * columns and reapplies the saved alarm settings. FAllProducts is 1 only while BTSYSPKCClick runs
 * that query. Ticks are found by the object names RCGcklb_0, RCGcklb_1 and so on, so their
 * numbering must stay contiguous.
 */
#include "stock/ui/warehousestocksheet.h"

#include <QCheckBox>
#include <QComboBox>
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
#include "core/ui/gridexport.h"
#include "goods/cascades.h"
#include "platform/grid/dbgrideh.h"
#include "platform/print/gridprinter.h"
#include "platform/ui/oleexcel.h"
#include "platform/widgets/named.h"
#include "stock/lowstockalarm.h"
#include "stock/ui/alarmsettings.h"
#include "stock/ui/keymap.h"
#include "stock/ui/lowstockdelegate.h"
#include "stock/warehouse_stock.h"
#include "stock/warehouse_stock_alarm.h"
#include "widgets/frmkcdd.h"
#include "widgets/guardedwrite.h"
#include "widgets/messages.h"
#include "widgets/productpicker.h"

namespace {

const QString kTitle = QStringLiteral("各仓库库存");
// Ticks per row of the warehouse grid: tick 23 goes to row 23 / 10 = 2, column 23 % 10 = 3.
const int kTickColumns = 10;

// Two buttons at the right of a row.
QHBoxLayout* buttonRow(QPushButton* first, QPushButton* second) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(first);
  row->addWidget(second);
  return row;
}

// Fewer than 14 chosen warehouses get the short text. At 14 or more, for example 20, the longer
// warning is shown with 20 put into %1.
QString waitText(int warehouses) {
  if (warehouses < 14) return QStringLiteral("正在计算中，请等待.......");
  return QStringLiteral(
             "由于涉及的仓库较多(累计共%1个仓库)"
             "，计算时间需要久些，请中途不要做其他操作，耐心等待\r正在计算中.......")
      .arg(warehouses);
}

}  // namespace

// ADOCKTJ runs on the context's connection, and the grid reads its fields from it.
WarehouseStockSheet::WarehouseStockSheet(SheetContext& ctx, QWidget* page)
    : Sheet(ctx, QStringLiteral("WarehouseStockSheet"), page), ADOCKTJ(&ctx.connection()) {
  QWidget* sheet = this;
  auto* layout = new QVBoxLayout(sheet);

  auto* bar = new QGroupBox(kTitle, sheet);
  bar->setObjectName(QStringLiteral("spSkinGroupBoxGCKKC"));
  auto* first = new QHBoxLayout;
  auto* second = new QHBoxLayout;
  auto* barLayout = new QVBoxLayout(bar);
  barLayout->addLayout(first);
  barLayout->addLayout(second);
  BTCXGCKkc = named<QPushButton>(bar, "BTCXGCKkc", QStringLiteral("查询(F5)"));
  BTALLCKKC = named<QPushButton>(bar, "BTALLCKKC", QStringLiteral("显示所有仓库库存(F6)"));
  BTSYSPKC = named<QPushButton>(bar, "BTSYSPKC", QStringLiteral("显示所有商品库存(F7)"));
  btGckkcexcel = named<QPushButton>(bar, "btGckkcexcel", QStringLiteral("导出EXCEL(F8)"));
  BtprintGCKKC = named<QPushButton>(bar, "BtprintGCKKC", QStringLiteral("打印(F9)"));
  bGCKkc = named<QPushButton>(bar, "bGCKkc", QStringLiteral("各仓库库存(F2)"));
  bGspkc = named<QPushButton>(bar, "bGspkc", QStringLiteral("商品库存(F11)"));
  for (QWidget* w :
       std::initializer_list<QWidget*>{BTCXGCKkc, BTALLCKKC, BTSYSPKC, btGckkcexcel, BtprintGCKKC})
    first->addWidget(w);
  first->addStretch(1);
  first->addWidget(bGCKkc);
  first->addWidget(bGspkc);

  RbCKkcbj = named<QCheckBox>(bar, "RbCKkcbj", QStringLiteral("是否设置库存报警数量"));
  plGCKkcbj = named<QWidget>(bar, "plGCKkcbj");
  EDGCKKCSL = named<QLineEdit>(plGCKkcbj, "EDGCKKCSL", QStringLiteral("1"));
  EDGCKKCSL->setMaxLength(10);
  EDGCKKCSL->setMaximumWidth(60);
  auto* alarm = new QHBoxLayout(plGCKkcbj);
  alarm->setContentsMargins(0, 0, 0, 0);
  alarm->addWidget(new QLabel(QStringLiteral("当库存数量小于"), plGCKkcbj));
  alarm->addWidget(EDGCKKCSL);
  alarm->addWidget(new QLabel(QStringLiteral("时，商品记录将显示红色报警"), plGCKkcbj));
  // Stays disabled until RbCKkcbj is checked; RbCKkcbjClick switches it on and off.
  plGCKkcbj->setEnabled(false);
  second->addWidget(RbCKkcbj);
  second->addWidget(plGCKkcbj);
  second->addStretch(1);
  layout->addWidget(bar);

  DGCK = named<grid::DBGridEh>(sheet, "DGCK");
  DGCK->setQuery(&ADOCKTJ);
  DGCK->setMultiSelect(true);
  DGCK->setFooterVisible(true);
  // The delegate colours the alarm columns. refreshWarehouseAlarm gives it the switch and the
  // quantity.
  warehouseAlarm_ = new warehousestock::LowStockDelegate(DGCK, warehousestock::alarmColumns());
  DGCK->setItemDelegate(warehouseAlarm_);
  bindTitleSort(DGCK);
  layout->addWidget(DGCK, 1);

  // The find panel.
  auto* panel = new QFrame(sheet);
  panel->setObjectName(QStringLiteral("PaneLfindck"));
  panel->setFrameShape(QFrame::StyledPanel);
  panel->setAutoFillBackground(true);
  PaneLfindck = panel;
  auto* productGroup =
      new cascade::PickerGroup(context().connection(), QStringLiteral("按商品内容查询"),
                               {QStringLiteral("Com_productClassGckkc"), QStringLiteral("Com_productGCKKC"),
                                QStringLiteral("Com_modelGCKKC"), QStringLiteral("Com_numberGCKKC")},
                               {.style = cascade::Style::ClearBelow, .codeFillsProduct = true}, 160, panel);
  productGroup->setObjectName(QStringLiteral("RGSPXXCX"));
  RGSPXXCX = productGroup;
  Com_productClassGckkc = productGroup->productClass;
  Com_productGCKKC = productGroup->name;
  Com_modelGCKKC = productGroup->spec;
  Com_numberGCKKC = productGroup->code;
  // Kept for the product cascade; the four combo pointers above point at the picker's own boxes.
  warehouseCascade_ = productGroup->cascade;

  RGACKCX = named<QGroupBox>(panel, "RGACKCX", QStringLiteral("按仓库查询"));
  RCGcklb = named<QWidget>(RGACKCX, "RCGcklb");
  // The layout is reached later only through RCGcklb->layout() with a static_cast in
  // fillWarehouseTicks, so RCGcklb must keep a QGridLayout.
  new QGridLayout(RCGcklb);
  DCKQBxz = named<QPushButton>(RGACKCX, "DCKQBxz", QStringLiteral("选中全部仓库(F2)"));
  DCKQBbx = named<QPushButton>(RGACKCX, "DCKQBbx", QStringLiteral("取消全部仓库(F3)"));
  auto* warehouseLayout = new QVBoxLayout(RGACKCX);
  warehouseLayout->addWidget(RCGcklb, 1);
  warehouseLayout->addLayout(buttonRow(DCKQBxz, DCKQBbx));

  btfindckkc = named<QPushButton>(panel, "btfindckkc", QStringLiteral("查询(F5)"));
  BtnESCCKKC = named<QPushButton>(panel, "BtnESCCKKC", QStringLiteral("取消(ESC)"));
  auto* panelLayout = new QVBoxLayout(panel);
  panelLayout->addWidget(RGSPXXCX);
  panelLayout->addWidget(RGACKCX);
  panelLayout->addLayout(buttonRow(btfindckkc, BtnESCCKKC));
  // Hidden until BTCXGCKkcClick places it over the grid.
  panel->hide();

  connect(bGCKkc, &QPushButton::clicked, this, &WarehouseStockSheet::BGGCKKCClick);
  // The stock view is the 库存利润 sheet's: reached through the frame's command.
  connect(bGspkc, &QPushButton::clicked, this, [this] { context().runCommand(QStringLiteral("sbkcck")); });
  connect(BTCXGCKkc, &QPushButton::clicked, this, &WarehouseStockSheet::BTCXGCKkcClick);
  connect(BTALLCKKC, &QPushButton::clicked, this, &WarehouseStockSheet::BTALLCKKCClick);
  connect(BTSYSPKC, &QPushButton::clicked, this, &WarehouseStockSheet::BTSYSPKCClick);
  connect(btGckkcexcel, &QPushButton::clicked, this, &WarehouseStockSheet::btGckkcexcelClick);
  connect(BtprintGCKKC, &QPushButton::clicked, this, &WarehouseStockSheet::BtprintGCKKCClick);
  connect(RbCKkcbj, &QCheckBox::clicked, this, &WarehouseStockSheet::RbCKkcbjClick);
  connect(EDGCKKCSL, &QLineEdit::textChanged, this, &WarehouseStockSheet::EDGCKKCSLChange);
  connect(EDGCKKCSL, &QLineEdit::editingFinished, this, &WarehouseStockSheet::EDGCKKCSLExit);
  connect(DCKQBxz, &QPushButton::clicked, this, &WarehouseStockSheet::DCKQBxzClick);
  connect(DCKQBbx, &QPushButton::clicked, this, &WarehouseStockSheet::DCKQBbxClick);
  connect(btfindckkc, &QPushButton::clicked, this, &WarehouseStockSheet::btfindckkcClick);
  connect(BtnESCCKKC, &QPushButton::clicked, this, &WarehouseStockSheet::BtnESCCKKCClick);

  // Each key presses its button, so a shortcut goes through the same clicked signal and connected
  // slot as a mouse press.
  const auto click = [](QAbstractButton* b) { return [b] { b->click(); }; };
  auto* keys = new stocktab::KeyMap(this);
  keys->map(Qt::Key_F2, click(bGCKkc));
  keys->map(Qt::Key_F5, click(BTCXGCKkc));
  keys->map(Qt::Key_F6, click(BTALLCKKC));
  keys->map(Qt::Key_F7, click(BTSYSPKC));
  keys->map(Qt::Key_F8, click(btGckkcexcel));
  keys->map(Qt::Key_F9, click(BtprintGCKKC));
  keys->map(Qt::Key_F11, click(bGspkc));
  for (QWidget* w : std::initializer_list<QWidget*>{BTCXGCKkc, btGckkcexcel, BTSYSPKC, BtprintGCKKC, RbCKkcbj,
                                                    EDGCKKCSL, bGCKkc, bGspkc, BTALLCKKC, DGCK})
    keys->watch(w);
  // A second map for the find panel's widgets. F2 and F5 press different buttons depending on
  // focus: bGCKkc or DCKQBxz, BTCXGCKkc or btfindckkc.
  auto* findKeys = new stocktab::KeyMap(this);
  findKeys->map(Qt::Key_F2, click(DCKQBxz));
  findKeys->map(Qt::Key_F3, click(DCKQBbx));
  findKeys->map(Qt::Key_F5, click(btfindckkc));
  findKeys->map(Qt::Key_Escape, click(BtnESCCKKC));
  for (QWidget* w :
       std::initializer_list<QWidget*>{Com_productClassGckkc, Com_productGCKKC, Com_modelGCKKC,
                                       Com_numberGCKKC, btfindckkc, BtnESCCKKC, DCKQBxz, DCKQBbx})
    findKeys->watch(w);
}

QList<QCheckBox*> WarehouseStockSheet::warehouseTicks() const {
  QList<QCheckBox*> ticks;
  // The search stops at the first missing index, so a gap in the numbering would hide every later
  // tick.
  for (int i = 0;; ++i) {
    auto* box = RCGcklb->findChild<QCheckBox*>(QStringLiteral("RCGcklb_%1").arg(i));
    if (!box) return ticks;
    ticks << box;
  }
}

void WarehouseStockSheet::fillWarehouseTicks(const QStringList& names) {
  // Old ticks are deleted first so warehouseTicks finds no stale boxes. Every new tick starts
  // checked.
  qDeleteAll(warehouseTicks());
  auto* grid = static_cast<QGridLayout*>(RCGcklb->layout());
  for (int i = 0; i < names.size(); ++i) {
    auto* box = new QCheckBox(names[i], RCGcklb);
    box->setObjectName(QStringLiteral("RCGcklb_%1").arg(i));
    box->setChecked(true);
    grid->addWidget(box, i / kTickColumns, i % kTickColumns);
  }
}

void WarehouseStockSheet::BGGCKKCClick() {
  // Without the stock-view right, the sheet is not shown at all.
  if (!context().rights().FCanViewStock) {
    msg::notice(this, texts::kNoRight);
    return;
  }
  context().showSheet(this);
  fillWarehouseTicks(warehousestock::WarehouseNames(context().connection()));
  // All ticks were just checked, so opening the sheet lists all products in every warehouse.
  BTSYSPKC->click();
}

void WarehouseStockSheet::BTSYSPKCClick() {
  // request.allProducts reads this flag. It is reset right after the call, so later queries use
  // the product fields again.
  FAllProducts = 1;
  btfindckkcClick();
  FAllProducts = 0;
  BTCXGCKkc->setFocus();
}

void WarehouseStockSheet::BTALLCKKCClick() {
  // Every warehouse is ticked, but FAllProducts stays 0, so the product fields still filter.
  DCKQBxzClick();
  btfindckkcClick();
  BTCXGCKkc->setFocus();
}

void WarehouseStockSheet::BTCXGCKkcClick() {
  // A second F5 while the panel is open does nothing, so the filled fields are kept.
  if (PaneLfindck->isVisible()) return;
  {
    // Signals are blocked so refilling the class list does not fire the cascade. findText gives -1
    // for a typed class that is not listed, which clears the selection, and setEditText then puts
    // the typed text back.
    const QSignalBlocker block(Com_productClassGckkc);
    const QString typed = Com_productClassGckkc->currentText();
    Com_productClassGckkc->clear();
    Com_productClassGckkc->addItems(cascade::namedClasses(context().connection()));
    Com_productClassGckkc->setCurrentIndex(Com_productClassGckkc->findText(typed));
    Com_productClassGckkc->setEditText(typed);
  }
  // With fewer than two warehouses there is nothing to choose, so the warehouse group is hidden
  // and the panel is made smaller.
  const bool fewWarehouses = warehouseTicks().size() < 2;
  RGACKCX->setVisible(!fewWarehouses);
  PaneLfindck->resize(fewWarehouses ? QSize(500, 168) : QSize(880, 355));
  PaneLfindck->adjustSize();
  // Placed 10 pixels inside the grid's top-left corner and raised so it sits above the grid.
  PaneLfindck->move(DGCK->geometry().topLeft() + QPoint(10, 10));
  PaneLfindck->show();
  PaneLfindck->raise();
  btfindckkc->setFocus();
}

void WarehouseStockSheet::DCKQBxzClick() {
  for (QCheckBox* box : warehouseTicks()) box->setChecked(true);
}

void WarehouseStockSheet::DCKQBbxClick() {
  for (QCheckBox* box : warehouseTicks()) box->setChecked(false);
}

void WarehouseStockSheet::BtnESCCKKCClick() { PaneLfindck->hide(); }

void WarehouseStockSheet::btfindckkcClick() {
  // Columns are cleared before the query so the previous layout is never applied to a new set of
  // fields.
  DGCK->clearColumns();
  PaneLfindck->hide();

  warehousestock::Request request;
  const QList<QCheckBox*> ticks = warehouseTicks();
  // listed counts every tick; chosen holds only the checked names, in tick order.
  request.listed = int(ticks.size());
  for (QCheckBox* box : ticks)
    if (box->isChecked()) request.chosen << box->text();
  request.allProducts = FAllProducts == 1;
  request.product = {Com_productClassGckkc->currentText(), Com_productGCKKC->currentText(),
                     Com_modelGCKKC->currentText(), Com_numberGCKKC->currentText()};
  // The caption comes from the last chosen warehouse. With nothing ticked it keeps its previous
  // value.
  if (!request.chosen.isEmpty())
    FWarehouseCaption = warehousestock::WarehouseColumnName(request.chosen.last());

  warehousestock::Statement st;
  // If ui::run reports failure, the sheet returns before formatting the grid or reapplying the
  // alarm.
  if (!ui::run(this, ui::Box::Plain, [&] {
        // The notice lives only while Open runs, and its text depends on how many warehouses are
        // chosen.
        WaitNotice wait(this, waitText(int(request.chosen.size())));
        st = warehousestock::Open(ADOCKTJ, request);
      }))
    return;
  formatWarehouseStockGrid(st);

  // setChecked does not emit clicked, so RbCKkcbjClick is called directly to enable the panel and
  // repaint. It also writes the switch back to the settings.
  RbCKkcbj->setChecked(context().settings().read(setting::GCKkcbj));
  RbCKkcbjClick();
  EDGCKKCSL->setText(context().settings().read(setting::GCKkcsl));
  refreshWarehouseAlarm();
  // Focus goes to the grid only when the sheet itself is enabled.
  if (isEnabled()) DGCK->setFocus();
}

void WarehouseStockSheet::formatWarehouseStockGrid(const warehousestock::Statement& st) {
  // The first four fields are key columns with fixed widths, and 合计 goes in the first footer.
  // Every later field gets a sum footer. Warehouse columns are narrowed to 50 and titled on two
  // lines; total columns keep their default width and title. kChosenTotal counts as a total only
  // when st.chosenTotal is set.
  const int keyWidths[] = {120, 150, 120, 120};
  std::vector<grid::ColumnSpec> columns;
  const QStringList fields = ADOCKTJ.fieldNames();
  for (int i = 0; i < fields.size(); ++i) {
    grid::ColumnSpec c;
    c.field = fields[i];
    c.checkBoxes = grid::CheckBoxes::No;
    if (i < 4) {
      c.width = keyWidths[i];
      if (i == 0) c.footer = {grid::FooterKind::Text, QStringLiteral("合计"), {}};
    } else {
      c.footer = {grid::FooterKind::Sum, {}, {}};
      const bool total =
          c.field == warehousestock::kAllTotal || (st.chosenTotal && c.field == warehousestock::kChosenTotal);
      if (!total) {
        c.width = 50;
        c.title = QStringLiteral("各仓库库存数\n") + warehousestock::WarehouseColumnTitle(st, c.field);
      }
    }
    columns.push_back(c);
  }
  DGCK->columns()->assign(columns);
}

void WarehouseStockSheet::refreshWarehouseAlarm() {
  // The quantity comes from the saved setting, not from the edit's text.
  warehouseAlarm_->setAlarm(RbCKkcbj->isChecked(),
                            stocktab::alarmQuantity(context().settings().read(setting::GCKkcsl)));
  // The viewport is repainted so the delegate's colours change without running the query again.
  DGCK->viewport()->update();
}

void WarehouseStockSheet::RbCKkcbjClick() {
  const bool on = RbCKkcbj->isChecked();
  plGCKkcbj->setEnabled(on);
  // The switch's state is saved on every click.
  stocktab::keepSwitch(context().settings(), setting::GCKkcbj, on);
  refreshWarehouseAlarm();
}

void WarehouseStockSheet::EDGCKKCSLChange() {
  // The grid is repainted only when keepAlarmQuantity accepts the text and the alarm is switched
  // on.
  if (stocktab::keepAlarmQuantity(this, context().settings(), setting::GCKkcsl, EDGCKKCSL->text()) &&
      RbCKkcbj->isChecked())
    refreshWarehouseAlarm();
}

void WarehouseStockSheet::EDGCKKCSLExit() {
  // An empty quantity returns to 1 when editing ends, the same default the constructor sets.
  if (EDGCKKCSL->text().isEmpty()) EDGCKKCSL->setText(QStringLiteral("1"));
}

void WarehouseStockSheet::BtprintGCKKCClick() {
  print::PrintDBGridEh& printer = context().gridPrinter();
  printer.DBGridEh = DGCK;
  printer.Title = kTitle;
  // The header and the texts around the grid are cleared, so only this sheet's title, the print
  // date and the page count are printed.
  printer.PageHeader.LeftText.clear();
  printer.PageHeader.CenterText.clear();
  printer.BeforeGridText.clear();
  printer.AfterGridText.clear();
  printer.PageFooter.LeftText = {QStringLiteral(" 打印日期:&[Date]")};
  printer.PageFooter.RightText = {QStringLiteral("&[Page]/&[Pages]")};
  printer.Preview();
}

void WarehouseStockSheet::btGckkcexcelClick() {
  // The export is refused when the user's rights set FNoExportExcel. The sheet title is the only
  // heading line.
  ExportGridToSpreadsheet(this, context().rights().FNoExportExcel, *DGCK, {kTitle}, texts::kExportFailed);
}
