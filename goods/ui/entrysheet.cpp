/*
 * Builds the purchase or sales entry screen and connects it to an EntryPanel, which holds the
 * logic. The build order matters. The product boxes come first, then the panel rows, the menus,
 * the buttons and the list with its find panel and range menu. The EntryPanel is then handed
 * pointers to all these controls and references to the sheet's F-fields, and `connectPanel` wires
 * signals, Enter order and function keys. A program-driven show shows a wait notice over the list
 * and fills the sheet once that notice has painted. Every read that can fail on the database goes
 * through `readOrTell`. The context's change signals keep the warehouse and partner lists in step
 * with other sheets.
 */
#include "goods/ui/entrysheet.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/messagetexts.h"
#include "core/partners.h"
#include "core/settings.h"
#include "core/ui/frmckgl.h"
#include "goods/rules_product.h"
#include "goods/ui/entrykeys.h"
#include "goods/ui/entrypanel.h"
#include "goods/ui/entrysheetdesign.h"
#include "goods/ui/findpanel.h"
#include "goods/ui/rangemenu.h"
#include "platform/grid/dbgrideh.h"
#include "widgets/entrycombo.h"
#include "widgets/fieldwidgets.h"
#include "widgets/messages.h"
#include "widgets/numericedit.h"
#include "widgets/unreadable.h"

namespace {

// Sets the object name and returns the same pointer with its own type, so a widget can be created,
// named and stored in one expression.
template <typename W>
W* named(W* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

// Auto-default is turned off so that, inside a dialog, a focused button does not become the
// default button that Enter presses.
QPushButton* button(const char* name, QWidget* parent, const QString& text) {
  auto* b = named(new QPushButton(text, parent), name);
  b->setAutoDefault(false);
  return b;
}

QLabel* label(const char* name, QWidget* parent, const QString& text) {
  return named(new QLabel(text, parent), name);
}

// A `maxLength` of zero or less leaves Qt's own length limit in place; totals pass the design's
// length, quantity and price pass 10, paid passes 20.
QLineEdit* amountBox(const char* name, QWidget* parent, int maxLength) {
  auto* e = named(new QLineEdit(parent), name);
  if (maxLength > 0) e->setMaxLength(maxLength);
  entry::applyNumericRule(e);
  return e;
}

// Calls a function when an event of one type reaches an object. Show events count only
// when the program shows the widget (a tab sheet made current, the window shown), not
// when the desktop restores a minimised window.
class EventHook : public QObject {
 public:
  // The hook is a child of `target`, so it is deleted with `target`; the `new` in `onEvent` needs
  // no owner of its own.
  EventHook(QObject* target, QEvent::Type type, std::function<void()> handler)
      : QObject(target), type_(type), handler_(std::move(handler)) {
    target->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    // Only Show events are filtered for spontaneity; every other type calls the handler whenever
    // it arrives. Returning false lets the event go on to the target unchanged.
    if (event->type() == type_ && !(type_ == QEvent::Show && event->spontaneous())) handler_();
    return false;
  }

 private:
  QEvent::Type type_;
  std::function<void()> handler_;
};

// Runs a function after a key moved the cursor of a list: the grid has moved its query
// by the time the key is released.
class RowKeyHook : public QObject {
 public:
  // Also a child of its target; the handler runs for each event `movesListRow` accepts, and the
  // event still reaches the grid.
  RowKeyHook(QObject* target, std::function<void()> handler) : QObject(target), handler_(std::move(handler)) {
    target->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (movesListRow(event)) handler_();
    return false;
  }

 private:
  std::function<void()> handler_;
};

// Shown centred over the list while the first read of a show is waiting for the notice to be
// painted.
const QString kWaitText = QStringLiteral("正在读取，请等待.......");

}  // namespace

// `ADOQ` is the query the list grid reads (set in `buildList`); both queries use the context's
// connection.
EntrySheet::EntrySheet(SheetContext& context, const EntrySheetDesign& design, QWidget* page)
    : Sheet(context, QLatin1String(design.sheetName), page),
      ADOQ(&context.connection()),
      ADOQfz(&context.connection()),
      design_(design) {}

EntrySheet::~EntrySheet() { releaseBatchWindow(); }

bool EntrySheet::isSales() const { return design_.side == recordlists::Side::Sales; }

// The hook belongs to `target` and lives as long as it does; there is no way to remove it short of
// deleting the target.
void EntrySheet::onEvent(QObject* target, QEvent::Type type, std::function<void()> handler) {
  new EventHook(target, type, std::move(handler));
}

void EntrySheet::showEvent(QShowEvent* event) {
  Sheet::showEvent(event);
  // A window restored by the desktop does not reload anything; only shows the program makes reach
  // `initialiseOnShow`.
  if (event->spontaneous()) return;
  // The sheet goes on screen first; what reads the goods lines (the list, the pick lists)
  // follows once it has been painted.
  const QScopedValueRollback deferring(deferInitialise_, true);
  initialiseOnShow();
}

void EntrySheet::buildWaitNotice() {
  // The notice is a child of the grid and lets mouse events through, so it can lie over the list
  // without taking clicks.
  waitNotice_ = new QLabel(kWaitText, ui_.grid);
  waitNotice_->setObjectName(QStringLiteral("listWaitNotice"));
  waitNotice_->setAlignment(Qt::AlignCenter);
  waitNotice_->setAttribute(Qt::WA_TransparentForMouseEvents);
  waitNotice_->hide();
  // Each resize of the grid stretches the notice over the grid's whole area again.
  onEvent(ui_.grid, QEvent::Resize, [this] { waitNotice_->setGeometry(ui_.grid->rect()); });
  // The queued call runs after the painting pass has put the notice on screen.
  onEvent(waitNotice_, QEvent::Paint, [this] {
    // Every paint while a fill is pending queues a zero-delay call. The first queued call does the
    // work and clears `initialisePending_`, so later ones return at once.
    if (initialisePending_) QTimer::singleShot(0, this, &EntrySheet::runPendingInitialise);
  });
}

void EntrySheet::initialiseWhenPainted() {
  // The fill is marked pending before the notice is shown, so the Paint hook of `buildWaitNotice`
  // sees the flag on the first paint.
  initialisePending_ = true;
  waitNotice_->setGeometry(ui_.grid->rect());
  waitNotice_->show();
  waitNotice_->raise();
  // Should nothing paint (a window kept off screen), the sheet is filled all the same.
  QTimer::singleShot(1000, this, &EntrySheet::runPendingInitialise);
}

void EntrySheet::runPendingInitialise() {
  // Guards against the second of the two triggers and against a show that was already handled.
  if (!initialisePending_) return;
  if (!isVisible()) {
    // Left before it was painted: its next show initialises it.
    initialisePending_ = false;
    waitNotice_->hide();
    return;
  }
  // `runPendingInitialise` is outside the `showEvent` scope, so `deferInitialise_` is false here
  // and `initialiseSheet` reads for real. It clears the pending flag before reading, so a database
  // error does not leave a fill pending.
  readOrTell([this] { initialiseSheet(); });
}

void EntrySheet::clearColumns() {
  // The grid pointer is checked, so this may be called before `build` has made the list.
  if (ui_.grid) ui_.grid->clearColumns();
}

// ---- building ------------------------------------------------------------------------------

void EntrySheet::build() {
  // The order is required. `buildProduct` must come before `buildList`, which asks
  // `hooks_->firstField()`. `buildMenus` must come before `buildButtons`, which attaches the
  // menus. `buildList` must come before `buildPanel`, which takes the grid and find panel.
  // `connectPanel` comes last so its `findChildren` sees every widget.
  const entry::EntryWords& w = design_.words;
  auto* layout = new QVBoxLayout(this);

  ui_.group = named(new QGroupBox(w.goods.group, this), design_.group);
  auto* groupLayout = new QVBoxLayout(ui_.group);
  ui_.panel = named(new QWidget(ui_.group), design_.panel);
  groupLayout->addWidget(ui_.panel);
  // The grid layout is owned by the panel widget. `buildPanelRows` fetches it back through
  // `p->layout()` with a static cast that depends on this line.
  new QGridLayout(ui_.panel);
  hooks_ = std::make_unique<entry::EntryHooks>(buildProduct(ui_.panel));
  std::vector<QWidget*> fieldsInOrder;
  buildPanelRows(ui_.panel, fieldsInOrder);
  buildMenus();
  buildButtons(ui_.group);
  layout->addWidget(ui_.group);
  buildList();
  layout->addWidget(ui_.listBox, 1);
  buildPanel(*hooks_);

  // Enter moves through the product fields, then quantity, price, total and paid, then warehouse,
  // partner, date and clerk in the side's order, and ends at the memo.
  std::vector<QWidget*> enterOrder = hooks_->productFields;
  enterOrder.insert(enterOrder.end(), {ui_.quantity, ui_.price, ui_.total, ui_.paid});
  enterOrder.insert(enterOrder.end(), fieldsInOrder.begin(), fieldsInOrder.end());
  enterOrder.push_back(ui_.memo);
  connectPanel(enterOrder);
  buildRepaymentLauncher();
  limitToColumns();

  // What other sheets write: the panel's lists follow.
  // A list that cannot be read again says so and keeps what it showed.
  connect(&context(), &SheetContext::warehousesChanged, this, [this] {
    readOrTell([this] {
      panel_->followWarehouses();
      QComboBox* search = ui_.findPanel->warehouse;
      const QSignalBlocker block(search);
      const QString text = search->currentText();
      search->clear();
      search->addItems(warehouses::searchList(context().connection()));
      search->setCurrentIndex(search->findText(text));
      if (search->isEditable()) search->setEditText(text);
    });
  });
  connect(&context(), &SheetContext::partnersChanged, this,
          [this] { readOrTell([this] { panel_->fillPartners(); }); });
}

// Ties each box to a column of the goods table that the side's direction selects: partner,
// warehouse, clerk and every product box.
void EntrySheet::limitToColumns() {
  db::Connection& conn = context().connection();
  const trade::GoodsTable& t = trade::goodsTable(design_.words.direction);
  fieldrules::limitToColumn(ui_.partner, conn, t.table, t.partner);
  fieldrules::limitToColumn(ui_.warehouse, conn, t.table, QStringLiteral("仓库"));
  fieldrules::limitToColumn(ui_.clerk, conn, t.table, t.clerk);
  for (const auto& [box, column] : productColumns()) fieldrules::limitToColumn(box, conn, t.table, column);
}

void EntrySheet::buildPanelRows(QWidget* p, std::vector<QWidget*>& fieldsInOrder) {
  const entry::EntryWords& w = design_.words;
  const EntrySheetDesign& d = design_;
  auto* grid = static_cast<QGridLayout*>(p->layout());

  // Amounts.
  ui_.quantityLabel = label(d.quantityLabel, p, w.goods.quantity);
  // Quantity starts at "1", as it does again after each write.
  ui_.quantity = amountBox(d.quantity, p, 10);
  ui_.quantity->setText(QStringLiteral("1"));
  ui_.priceLabel = label(d.priceLabel, p, w.goods.price);
  ui_.price = amountBox(d.price, p, 10);
  ui_.total = amountBox(d.total, p, d.totalMaxLength);
  ui_.paidLabel = label(d.paidLabel, p, w.goods.paid);
  ui_.paid = amountBox(d.paid, p, 20);
  ui_.owedCaption = label(d.owedCaption, p, w.goods.owed);
  // Row 1 holds quantity, price, total and paid in columns 0 to 7; the owed caption and its value
  // share column 8, and only the value stretches.
  ui_.owedLabel = label(d.owedLabel, p, QStringLiteral("0"));
  grid->addWidget(ui_.quantityLabel, 1, 0);
  grid->addWidget(ui_.quantity, 1, 1);
  grid->addWidget(ui_.priceLabel, 1, 2);
  grid->addWidget(ui_.price, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("合计"), p), 1, 4);
  grid->addWidget(ui_.total, 1, 5);
  grid->addWidget(ui_.paidLabel, 1, 6);
  grid->addWidget(ui_.paid, 1, 7);
  auto* owedBox = new QHBoxLayout;
  owedBox->addWidget(ui_.owedCaption);
  owedBox->addWidget(ui_.owedLabel, 1);
  grid->addLayout(owedBox, 1, 8);

  // Warehouse, partner, date and clerk, each a caption and a field in the side's order;
  // every field as wide as the other boxes of its column, the quick-add buttons together
  // at the end of the row.
  auto* quickAdds = new QHBoxLayout;
  // Each field takes two grid columns, caption then input. With four fields the captions fall on
  // columns 0, 2, 4 and 6, the inputs on 1, 3, 5 and 7, and the quick-add buttons on column 8.
  int column = 0;
  for (EntrySheetDesign::Field field : d.fieldOrder) {
    QWidget* caption = nullptr;
    QWidget* input = nullptr;
    switch (field) {
      case EntrySheetDesign::Field::Warehouse: {
        ui_.warehouse = named(new WideListCombo(p), d.warehouse);
        // Editable but with `NoInsert`, so a typed warehouse name is never added to the drop-down
        // list.
        ui_.warehouse->setEditable(true);
        ui_.warehouse->setInsertPolicy(QComboBox::NoInsert);
        ui_.addWarehouse = button(d.addWarehouse, p, QStringLiteral("新添仓库"));
        quickAdds->addWidget(ui_.addWarehouse);
        caption = new QLabel(QStringLiteral("仓库"), p);
        input = ui_.warehouse;
        break;
      }
      case EntrySheetDesign::Field::Partner:
        input = ui_.partner = named(new EntryCombo(p), d.partner);
        // The "(F12)" in the caption matches the last of the function-key buttons in
        // `connectPanel`.
        ui_.addPartner =
            button(d.addPartner, p, QStringLiteral("新添") + w.partnerKind + QStringLiteral("(F12)"));
        quickAdds->addWidget(ui_.addPartner);
        caption = new QLabel(w.partnerKind, p);
        break;
      case EntrySheetDesign::Field::Date:
        caption = ui_.dateLabel = label(d.dateLabel, p, w.goods.date);
        // The date starts at today; `resetAfterWrite` puts today back after each write.
        ui_.date = named(new QDateEdit(QDate::currentDate(), p), d.date);
        ui_.date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        ui_.date->setCalendarPopup(true);
        input = ui_.date;
        break;
      case EntrySheetDesign::Field::Clerk:
        caption = ui_.clerkLabel = label(d.clerkLabel, p, w.goods.clerk);
        input = ui_.clerk = named(new WideListCombo(p), d.clerk);
        break;
    }
    // Collected in the side's order so the Enter order follows the same left-to-right layout.
    fieldsInOrder.push_back(input);
    grid->addWidget(caption, 2, column++);
    grid->addWidget(input, 2, column++);
  }
  grid->addLayout(quickAdds, 2, 8);

  ui_.memo = named(new QPlainTextEdit(p), d.memo);
  ui_.memo->setMaximumHeight(48);
  ui_.showStock = named(new QCheckBox(QStringLiteral("显示库存"), p), d.showStock);
  // Stock is shown by default; the panel computes it only while this box is ticked.
  ui_.showStock->setChecked(true);
  ui_.stockLabel = label(d.stockLabel, p, w.stockPrompt);
  ui_.debtLabel = label(d.debtLabel, p, QString());
  ui_.offset = button(d.offset, p, entry::kOffset);
  // Hidden at build; `initialise` hides it again, and the panel shows it when an offset applies.
  ui_.offset->hide();
  // The labels that change while the user types keep their width: the panel never moves.
  const QFontMetrics metrics(p->font());
  const auto fixedWidth = [](QLabel* l, int width) {
    // With an Ignored horizontal policy the label's text no longer sets its width. The fixed
    // minimum comes from the widest text each label holds, for example a negative nine-digit
    // amount with two decimals.
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    l->setMinimumWidth(width);
  };
  fixedWidth(ui_.owedLabel, metrics.horizontalAdvance(QStringLiteral("-000000000.00")));
  fixedWidth(ui_.stockLabel, metrics.horizontalAdvance(QStringLiteral("输入商品编码自动显示库存数")));
  fixedWidth(ui_.debtLabel, metrics.horizontalAdvance(QStringLiteral("该供货商欠款:-000000000.00")));
  grid->addWidget(new QLabel(QStringLiteral("备注"), p), 3, 0);
  // The memo spans columns 1 to 3 of row 3; the debt label takes two columns, 6 and 7.
  grid->addWidget(ui_.memo, 3, 1, 1, 3);
  grid->addWidget(ui_.showStock, 3, 4);
  grid->addWidget(ui_.stockLabel, 3, 5);
  grid->addWidget(ui_.debtLabel, 3, 6, 1, 2);
  grid->addWidget(ui_.offset, 3, 8);
}

void EntrySheet::buildMenus() {
  const EntrySheetDesign& d = design_;
  // 保存列宽 and 恢复初始列宽 of this sheet's list.
  ui_.columnMenu = named(new QMenu(this), "SPSAVECOLUMN");
  // The two column actions are found by position (0 save, 1 restore) in `connectPanel`, so their
  // order here matters.
  named(ui_.columnMenu->addAction(QStringLiteral("保存列宽")), "MenuItem26");
  named(ui_.columnMenu->addAction(QStringLiteral("恢复初始列宽")), "INITCOLUMN");

  // The print popup of 打印(F9). 打印信息设置 is the frame's item, routed by the frame.
  ui_.printMenu = named(new QMenu(this), "MenuSpckPrint");
  QAction* documents = named(ui_.printMenu->addAction(QStringLiteral("单据打印")), "MenuItem7");
  // The report item and the 打印 button's own click both run `cButton_spintClick`; the designer item
  // and 设计报表 both run `N27Click`.
  connect(documents, &QAction::triggered, this, &EntrySheet::MenuItem7Click);
  QAction* reports = named(
      ui_.printMenu->addAction(QStringLiteral("报表打印（可以打印月报表，年报表，商品分类表等）")), "N26");
  connect(reports, &QAction::triggered, this, &EntrySheet::cButton_spintClick);
  QAction* designer =
      named(ui_.printMenu->addAction(QStringLiteral("打印设计器（根据自己的需求任意调整打印后的单据样式）")),
            "N27");
  connect(designer, &QAction::triggered, this, &EntrySheet::N27Click);
  // This item has no connection on the sheet.
  named(ui_.printMenu->addAction(
            QStringLiteral("打印信息设置（输入贵公司名称，联系方式等，将在打印的单据上体现）")),
        "N33");

  // 导出EXCEL and 导入EXCEL.
  ui_.excelMenu = named(new QMenu(this), "PopEXCEL");
  QAction* exportItem = named(ui_.excelMenu->addAction(QStringLiteral("导出EXCEL")), "MenuDCEXECEL");
  QAction* importItem = named(ui_.excelMenu->addAction(QStringLiteral("导入EXCEL")), "MenuDREXECEL");
  connect(exportItem, &QAction::triggered, this, &EntrySheet::MenuDCEXECELClick);
  connect(importItem, &QAction::triggered, this, &EntrySheet::MenuDREXECELClick);

  // 批量增加 and 批量修改.
  ui_.batchMenu = named(new QMenu(this), d.batchMenu);
  ui_.batchAdd = named(ui_.batchMenu->addAction(QStringLiteral("批量增加")), d.batchAdd);
  ui_.batchChange = named(ui_.batchMenu->addAction(QStringLiteral("批量修改")), d.batchChange);
  // A plain click on the 批量 button also runs `addBatchDocument`, the same as the 批量增加 item.
  connect(ui_.batchAdd, &QAction::triggered, this, &EntrySheet::addBatchDocument);
  connect(ui_.batchChange, &QAction::triggered, this, &EntrySheet::changeBatchDocument);
}

void EntrySheet::buildButtons(QWidget* group) {
  const EntrySheetDesign& d = design_;
  const entry::EntryWords& w = d.words;
  ui_.add = button(d.add, group, QStringLiteral("增加(F2)"));
  ui_.remove = button(d.remove, group, QStringLiteral("删除(F3)"));
  // 删除 and 修改 start disabled. The list receives both buttons in `buildList`, and `initialiseSheet`
  // disables 删除 again on each fill.
  ui_.remove->setEnabled(false);
  ui_.change = button(d.change, group, QStringLiteral("修改(F4)"));
  ui_.change->setEnabled(false);
  ui_.find = button(d.find, group, QStringLiteral("查询(F5)"));
  ui_.findAll = named(new QToolButton(group), d.findAll);
  ui_.findAll->setText(d.findAllText);
  ui_.payBack = named(new QToolButton(group), d.payBack);
  ui_.payBack->setText(d.payBackText);
  ui_.excel = named(new QToolButton(group), d.excel);
  ui_.excel->setText(d.excelText);
  ui_.excel->setMenu(ui_.excelMenu);
  // In MenuButtonPopup mode a click on the button runs its own slot, and only the arrow opens the
  // menu.
  ui_.excel->setPopupMode(QToolButton::MenuButtonPopup);
  ui_.print = named(new QToolButton(group), d.print);
  ui_.print->setText(QStringLiteral("打印(F9)"));
  ui_.print->setMenu(ui_.printMenu);
  ui_.print->setPopupMode(QToolButton::MenuButtonPopup);
  ui_.designReport = button(d.designReport, group, QStringLiteral("设计报表(F10)"));
  ui_.batch = named(new QToolButton(group), d.batch);
  ui_.batch->setText(QStringLiteral("批量增加/修改"));
  ui_.batch->setMenu(ui_.batchMenu);
  ui_.batch->setPopupMode(QToolButton::MenuButtonPopup);
  ui_.partners = button(d.partners, group, w.partnerKind + QStringLiteral("管理"));
  auto* buttons = new QHBoxLayout;
  for (QWidget* b :
       std::initializer_list<QWidget*>{ui_.add, ui_.remove, ui_.change, ui_.find, ui_.findAll, ui_.payBack,
                                       ui_.excel, ui_.print, ui_.designReport, ui_.batch, ui_.partners})
    buttons->addWidget(b);
  buttons->addStretch(1);
  // This cast depends on `build` having given the group a QVBoxLayout before calling this.
  static_cast<QVBoxLayout*>(group->layout())->addLayout(buttons);
}

void EntrySheet::buildList() {
  const EntrySheetDesign& d = design_;
  const entry::EntryWords& w = d.words;
  ui_.listBox = named(new QGroupBox(this), d.listBox);
  auto* listLayout = new QVBoxLayout(ui_.listBox);
  auto* listTools = new QHBoxLayout;
  ui_.kinds = named(new QWidget(ui_.listBox), d.kinds);
  auto* kindsLayout = new QHBoxLayout(ui_.kinds);
  kindsLayout->setContentsMargins(0, 0, 0, 0);
  ui_.goodsOnly =
      named(new QRadioButton(QStringLiteral("仅显示") + w.goods.group + QStringLiteral("记录"), ui_.kinds),
            d.goodsOnly);
  ui_.both = named(new QRadioButton(QStringLiteral("将") + w.goods.group + QStringLiteral("记录和") +
                                        w.returns.group + QStringLiteral("记录一起显示"),
                                    ui_.kinds),
                   d.both);
  // The list starts with goods records only; the return records join only through the second radio
  // button.
  ui_.goodsOnly->setChecked(true);
  kindsLayout->addWidget(ui_.goodsOnly);
  kindsLayout->addWidget(ui_.both);
  ui_.saveColumns = named(new QToolButton(ui_.listBox), d.saveColumns);
  ui_.saveColumns->setText(QStringLiteral("保存列宽"));
  ui_.saveColumns->setMenu(ui_.columnMenu);
  ui_.saveColumns->setPopupMode(QToolButton::MenuButtonPopup);
  listTools->addWidget(ui_.kinds);
  listTools->addStretch(1);
  listTools->addWidget(ui_.saveColumns);
  listLayout->addLayout(listTools);
  ui_.grid = named(new grid::DBGridEh(ui_.listBox), d.grid);
  ui_.grid->setQuery(&ADOQ);
  // Multi-selection is what lets 删除 take two or more selected rows at once.
  ui_.grid->setMultiSelect(true);
  listLayout->addWidget(ui_.grid, 1);
  // The notice needs the grid as its parent, so it is made only once the grid exists.
  buildWaitNotice();

  // This reads the product hooks, so `build` must have created `hooks_` before this runs.
  QWidget* firstField = hooks_->firstField();
  list_ = std::make_unique<recordlists::RecordList>(
      d.side, ADOQ, ui_.grid,
      recordlists::ListControls{ui_.listBox, ui_.both, {ui_.remove, ui_.change}, nullptr, this, firstField});
  list_->clearColumns = [this] { context().clearColumns(); };
  // Each load forgets the chosen row, so 修改 and 删除 never act on a row from an earlier load.
  list_->beforeLoad = [this] { FSelectedId.forget(); };
  // The find panel floats over the sheet at (24, 24). Cancelling it returns focus to the first
  // product field.
  ui_.findPanel = new recordlists::TFindPanel(*list_, context().connection(), this);
  ui_.findPanel->adjustSize();
  ui_.findPanel->move(24, 24);
  ui_.findPanel->focusAfterCancel = firstField;
  // Kept so `openGoods` and `openReturns` can show and hide the find panel's owed-only box.
  ui_.owedOnly = ui_.findPanel->owedOnly;
  ranges_ = new recordlists::RangeMenu(*list_, context().settings(), this);
  // The arrow of 全部 opens the range menu; a plain click runs the All range in `connectPanel`.
  ui_.findAll->setMenu(ranges_->menu());
  ui_.findAll->setPopupMode(QToolButton::MenuButtonPopup);
}

void EntrySheet::buildPanel(const entry::EntryHooks& productHooks) {
  // The panel gets copies of the control pointers but references to the sheet's F-fields, so the
  // mode, stock, switches, debts, chosen row and loading flag it writes are the sheet's own.
  entry::EntryControls c;
  c.groupBox = ui_.group;
  c.priceLabel = ui_.priceLabel;
  c.quantityLabel = ui_.quantityLabel;
  c.dateLabel = ui_.dateLabel;
  c.clerkLabel = ui_.clerkLabel;
  c.paidLabel = ui_.paidLabel;
  c.owedCaption = ui_.owedCaption;
  c.quantity = ui_.quantity;
  c.price = ui_.price;
  c.total = ui_.total;
  c.paid = ui_.paid;
  c.warehouse = ui_.warehouse;
  c.partner = ui_.partner;
  c.date = ui_.date;
  c.clerk = ui_.clerk;
  c.memo = ui_.memo;
  c.owedLabel = ui_.owedLabel;
  c.debtLabel = ui_.debtLabel;
  c.stockLabel = ui_.stockLabel;
  c.showStock = ui_.showStock;
  c.offsetButton = ui_.offset;
  c.deleteButton = ui_.remove;
  c.editButton = ui_.change;
  c.grid = ui_.grid;
  c.sheet = this;
  c.findPanel = ui_.findPanel;
  entry::EntryHooks hooks = productHooks;
  hooks.enterReturnMode = [this] { openReturns(); };
  hooks.reinitialise = [this] { initialiseSheet(); };
  SheetContext& ctx = context();
  panel_ = new entry::EntryPanel(
      design_.words, c,
      entry::EntryFields{FMode, FStock, FNoNegativeStock, FAutoOffsetDebt, FPartnerOwedAfter, FPartnerOwed,
                         FSelectedId, FLoadingRow},
      entry::EntryContext{ctx.connection(), ctx.settings(), ctx.rights(), [&ctx] { return ctx.userName(); },
                          ctx.window(), [&ctx] { return ctx.partnerDialog(); },
                          [this] {
                            // The warehouse dialog is created on first use and kept in `Frmckgl`
                            // for later calls.
                            if (!Frmckgl) Frmckgl = new TFrmckgl(context().connection(), context().window());
                            return Frmckgl;
                          },
                          [this] { return list_.get(); }, [this] { linesWritten(); },
                          [&ctx] { emit ctx.partnersChanged(); }, [&ctx] { emit ctx.warehousesChanged(); }},
      hooks, this);
}

void EntrySheet::linesWritten() {
  // A line may name a partner the write added.
  emit context().goodsLinesChanged();
  emit context().partnersChanged();
}

void EntrySheet::connectPanel(const std::vector<QWidget*>& enterOrder) {
  entry::EntryPanel* panel = panel_;
  EntryCombo* partner = ui_.partner;
  QLineEdit* quantity = ui_.quantity;
  QLineEdit* price = ui_.price;
  // Another warehouse text makes the panel recompute the stock.
  connect(ui_.warehouse, &QComboBox::editTextChanged, panel, &entry::EntryPanel::warehouseChanged);
  // Each lambda passes the box that changed, so the panel can tell a quantity edit from a price
  // edit.
  connect(quantity, &QLineEdit::textChanged, panel, [=] { panel->quantityOrPriceChanged(quantity); });
  connect(price, &QLineEdit::textChanged, panel, [=] { panel->quantityOrPriceChanged(price); });
  onEvent(quantity, QEvent::FocusOut, [panel] { panel->quantityOrPriceLeft(); });
  // Leaving quantity always triggers the panel's handler; leaving price does so only on designs
  // that set `totalOnPriceLeft`.
  if (design_.totalOnPriceLeft) onEvent(price, QEvent::FocusOut, [panel] { panel->quantityOrPriceLeft(); });
  connect(ui_.total, &QLineEdit::textChanged, panel, &entry::EntryPanel::totalChanged);
  connect(ui_.paid, &QLineEdit::textChanged, panel, &entry::EntryPanel::paidChanged);
  connect(partner, &QComboBox::editTextChanged, panel, &entry::EntryPanel::partnerChanged);
  connect(partner, &QComboBox::activated, this, [partner] { partner->listFiltered = true; });
  connect(partner, &EntryCombo::dropDown, panel, &entry::EntryPanel::partnerDropDown);
  connect(ui_.showStock, &QCheckBox::clicked, panel, &entry::EntryPanel::showStockClicked);
  connect(ui_.offset, &QPushButton::clicked, panel, &entry::EntryPanel::offsetClicked);

  // Buttons and the list.
  recordlists::RecordList* list = list_.get();
  connect(ui_.add, &QPushButton::clicked, panel, &entry::EntryPanel::add);
  connect(ui_.change, &QPushButton::clicked, panel, &entry::EntryPanel::change);
  connect(ui_.remove, &QPushButton::clicked, panel, &entry::EntryPanel::remove);
  connect(ui_.addPartner, &QPushButton::clicked, panel, &entry::EntryPanel::addPartner);
  connect(ui_.addWarehouse, &QPushButton::clicked, panel, &entry::EntryPanel::addWarehouse);
  connect(ui_.find, &QPushButton::clicked, ui_.findPanel, &recordlists::TFindPanel::openPanel);
  connect(ui_.findAll, &QToolButton::clicked, this,
          [list] { list->runRangeCommand(recordlists::RangeCommand::All); });
  connect(ui_.saveColumns, &QToolButton::clicked, this, [list] { list->saveColumns(); });
  connect(ui_.columnMenu->actions().at(0), &QAction::triggered, this, [list] { list->saveColumns(); });
  connect(ui_.columnMenu->actions().at(1), &QAction::triggered, this,
          [list] { list->restoreInitialColumns(); });
  connect(ui_.print, &QToolButton::clicked, this, &EntrySheet::cButton_spintClick);
  connect(ui_.designReport, &QPushButton::clicked, this, &EntrySheet::N27Click);
  connect(ui_.excel, &QToolButton::clicked, this, &EntrySheet::MenuDCEXECELClick);
  connect(ui_.batch, &QToolButton::clicked, this, &EntrySheet::addBatchDocument);
  // A mouse click and a key that moves the cursor both go to `rowClicked`. The key hook fires on
  // release, after the grid has moved `ADOQ`.
  connect(ui_.grid, &QAbstractItemView::clicked, panel, &entry::EntryPanel::rowClicked);
  // A row reached by the keyboard is loaded into the panel as a click loads it.
  new RowKeyHook(ui_.grid, [panel] { panel->rowClicked(); });
  bindTitleSort(ui_.grid);

  // Keys: F2 to F12 from every control of the sheet but the find panel; Enter through the
  // fields (a locked date is passed over).
  auto* keys = new entry::EntryKeyMap(this);
  keys->setObjectName(QLatin1String(design_.keyMap));
  // The eleven buttons line up with F2 to F12 in turn, as their captions show: 增加 F2, 删除 F3, 修改
  // F4, 查询 F5, 打印 F9, 设计报表 F10, and the partner quick add F12.
  keys->functionKeys = {ui_.add,   ui_.remove, ui_.change,       ui_.find,       ui_.findAll,   ui_.payBack,
                        ui_.excel, ui_.print,  ui_.designReport, lookupButton(), ui_.addPartner};
  // Only widgets that exist at this point are watched, and the find panel and everything inside it
  // are skipped.
  for (QWidget* widget : findChildren<QWidget*>())
    if (!ui_.findPanel->isAncestorOf(widget) && widget != ui_.findPanel) keys->watch(widget);
  keys->setEnterOrder(enterOrder);
}

// ---- opening the sheet ---------------------------------------------------------------------

void EntrySheet::openGoods() {
  // These were hidden by `openReturns`; the goods view shows them again.
  ui_.kinds->show();
  ui_.owedOnly->show();
  panel_->setMode(entry::kGoodsMode);
  // A visible group still titled with the return caption was last in return mode, so the sheet is
  // filled again for goods.
  if (isVisibleTo(window()) && ui_.group->title() == design_.words.returns.group) initialiseSheet();
  panel_->applyCaptions(entry::CaptionSet::Goods, design_.amountWordsOnOpen);
  // `design_.right` is a pointer to a member of the rights, picking the side's own right. The mode
  // and captions above have already changed before this check.
  if (context().rights().*design_.right)
    context().showSheet(this);
  else
    msg::notice(context().window(), texts::kNoRight);
}

void EntrySheet::openReturns() {
  // Unlike `openGoods`, the right is checked first, and without it nothing on the sheet changes.
  if (!(context().rights().*design_.right)) {
    msg::notice(context().window(), texts::kNoRight);
    return;
  }
  ui_.owedOnly->hide();
  ui_.kinds->hide();
  context().showSheet(this);
  panel_->setMode(entry::kReturnMode);
  // `deferInitialise_` is false here, so this fills the sheet at once. The return captions are
  // applied after the fill, over the goods captions that `initialiseSheet` writes.
  initialiseSheet();
  panel_->applyCaptions(entry::CaptionSet::Return);
}

void EntrySheet::initialiseOnShow() {
  // Every program-driven show resets the sheet to goods mode and goods captions before filling it.
  panel_->setMode(entry::kGoodsMode);
  panel_->applyCaptions(entry::CaptionSet::Goods);
  readOrTell([this] { initialiseSheet(); });
}

void EntrySheet::readOrTell(const std::function<void()>& read) {
  // Only `db::Error` is caught and shown over the sheet; the list keeps what it showed. Any other
  // exception propagates.
  try {
    read();
  } catch (const db::Error& e) {
    unreadable::sayOver(this, e);
  }
}

void EntrySheet::initialiseSheet() {
  // Inside a show the fill is put off until the wait notice has painted.
  if (deferInitialise_) {
    initialiseWhenPainted();
    return;
  }
  initialisePending_ = false;
  waitNotice_->hide();
  const entry::EntryWords& w = design_.words;
  panel_->initialise();
  initialiseProduct();
  // True: the partner is emptied as well, and its debt forgotten.
  panel_->resetAfterWrite(true);
  ui_.remove->setEnabled(false);
  // The paid and owed captions go back to the goods words; callers in return mode apply their
  // captions afterwards.
  ui_.paidLabel->setText(w.goods.paid);
  ui_.owedCaption->setText(w.goods.owed);
  // With the own-records-only right, the list keeps only the current user's rows.
  list_->setOwnRecordsOnly(context().rights().FOwnRecordsOnly, context().userName());
  loadList();
  ui_.stockLabel->setText(w.stockPrompt);
  ui_.debtLabel->clear();
}

// Loads the range stored by the range menu, as the user last chose it.
void EntrySheet::loadList() { ranges_->runStoredRange(); }

// Loads one given year and period directly, bypassing the stored range.
void EntrySheet::loadList(const QString& year, const QString& period) { list_->load({year, period}); }
