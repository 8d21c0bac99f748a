// What the 采购进货 and 销售出货 tab sheets of the main window build and do the same way:
// the panel rows below the product boxes, the buttons, the list with its find panel and
// range popup, the entry panel with its connections and keys, opening each sheet, and the
// column popup both lists share. What tells the sheets apart is a table of design names
// and captions per side (purchaseDesign, salesDesign); the product boxes, which differ in
// kind, are built by each side's own file.

#include "core/frmckgl.h"
#include "core/mainwindow.h"
#include "core/messages.h"
#include "goods/entrycombo.h"
#include "goods/entrykeys.h"
#include "goods/entrypanel.h"
#include "goods/findpanel.h"
#include "goods/numericedit.h"
#include "goods/rangemenu.h"
#include "platform/grid/dbgrideh.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

using Window = TFrm_shopmanage;

namespace {

// A widget of an entry sheet: the member that holds it and its design name.
template <typename W>
struct Part {
  // Pointer to the Window member that receives the widget, so one design table can fill either
  // side's members.
  W* Window::*member;
  // Given to the widget as its object name.
  const char* name;
};

// Names the widget, stores it in the window's member, and returns it, so a caller can build,
// register and keep a widget in one expression.
template <typename W>
W* place(Window& window, Part<W> part, W* widget) {
  widget->setObjectName(QLatin1String(part.name));
  window.*part.member = widget;
  return widget;
}

// Auto-default is turned off so the button does not take Enter as a default button; Enter moves
// through the fields through the sheet's key map instead.
QPushButton* placeButton(Window& window, Part<QPushButton> part, QWidget* parent, const QString& text) {
  auto* b = place(window, part, new QPushButton(text, parent));
  b->setAutoDefault(false);
  return b;
}

QLabel* placeLabel(Window& window, Part<QLabel> part, QWidget* parent, const QString& text) {
  return place(window, part, new QLabel(text, parent));
}

// A maxLength of 0 or below leaves the line edit's own limit in place; every amount box gets the
// numeric rule whatever its length.
QLineEdit* placeAmount(Window& window, Part<QLineEdit> part, QWidget* parent, int maxLength) {
  auto* e = place(window, part, new QLineEdit(parent));
  if (maxLength > 0) e->setMaxLength(maxLength);
  entry::applyNumericRule(e);
  return e;
}

}  // namespace

// Everything that tells the purchase sheet from the sales sheet: design names, member pointers,
// captions, handlers and a few switches; buildEntrySheet and the opening functions read only this.
struct TFrm_shopmanage::EntrySheetDesign {
  // The four fields of the third row, in the side's order.
  enum class Field { Warehouse, Partner, Date, Clerk };

  // Held by reference, so the words object must outlive the static design that holds it.
  const entry::EntryWords& words;
  recordlists::Side side;
  QWidget* Window::*sheet;
  bool UserRights::*right;  // may open the sheet
  Part<QGroupBox> group;
  Part<QWidget> panel;
  // Builds the product boxes in row 0 of the panel's grid and connects them; returns the
  // panel hooks that reach them.
  entry::EntryHooks (Window::*buildProduct)(QWidget* panel);
  QPushButton* Window::*lookup;  // 查找商品(F11), made with the product boxes

  Part<QLabel> quantityLabel, priceLabel, paidLabel, owedCaption, owedLabel;
  Part<QLineEdit> quantity, price, total, paid;
  int totalMaxLength;  // 0: no limit
  bool totalOnPriceLeft;  // leaving the price fills the total, as leaving the quantity does

  // The order of the third row's captions and fields, and also their place in the Enter order.
  std::array<Field, 4> fieldOrder;
  Part<QComboBox> warehouse, clerk;
  Part<QPushButton> addWarehouse, addPartner;
  Part<EntryCombo> partner;
  Part<QLabel> dateLabel, clerkLabel;
  Part<QDateEdit> date;

  Part<QPlainTextEdit> memo;
  Part<QLabel> stockLabel, debtLabel;
  Part<QCheckBox> showStock;
  Part<QPushButton> offset;

  Part<QPushButton> add, remove, change, find, payBack;
  Part<QToolButton> print;
  Part<QPushButton> designReport;
  Part<QToolButton> batch;  // 批量增加/修改; its menu and click belong to the batch block
  Part<QPushButton> partners;
  Part<QToolButton> findAll, excel;
  // The 全部记录, repayment and Excel button texts, which differ between the sides.
  QString findAllText, payBackText, excelText;

  Part<QGroupBox> listBox;
  Part<QWidget> kinds;
  Part<QRadioButton> goodsOnly, both;
  Part<QToolButton> saveColumns;
  Part<grid::DBGridEh> grid;
  // The list object is owned by the window through this member; buildEntrySheet creates it.
  std::unique_ptr<recordlists::RecordList> Window::*list;
  recordlists::TFindPanel* Window::*findPanel;
  QCheckBox* Window::*owedOnly;
  recordlists::RangeMenu* Window::*ranges;
  // When true (sales), the selected id is cleared before each load of the list.
  bool clearSelectionBeforeLoad;

  entry::EntryPanel* Window::*entryPanel;
  // The window's mode and stock fields, handed to the entry panel through EntryFields.
  int Window::*mode;
  QString Window::*stock;

  QToolButton* Window::*toolButton;
  // Handlers of the sheet: opening for goods and for returns, the non-spontaneous show of the
  // sheet, and the full initialisation.
  void (Window::*open)();
  void (Window::*openReturn)();
  void (Window::*shown)();
  void (Window::*initialiseSheet)();
  // Object names of the menu items connected to open (goodsItems) and to openReturn (returnItems).
  std::array<const char*, 2> goodsItems, returnItems;
  // Opening the goods screen puts the goods words on the paid and owed captions too.
  bool amountWordsOnOpen;
  // Object name given to the sheet's EntryKeyMap.
  const char* keyMap;
};

// Pairs the member pointer with the member's own name as the design name, so every widget's object
// name equals the name of the member that holds it.
#define PART(member) {&Window::member, #member}

// A function-local static built once; the lambdas in buildEntrySheet capture the design by
// reference and stay valid because of it.
const Window::EntrySheetDesign& Window::purchaseDesign() {
  using F = EntrySheetDesign::Field;
  static const EntrySheetDesign d{
      .words = entry::purchaseWords(),
      .side = recordlists::Side::Purchase,
      .sheet = &Window::spSkinTabSheet1,
      .right = &Window::FCanPurchase,
      .group = PART(spSkinGroupBox12),
      .panel = PART(spSkinPanel15),
      .buildProduct = &Window::buildPurchaseProduct,
      .lookup = &Window::spSkinSpeedButton1,
      .quantityLabel = PART(spSkinLabel5),
      .priceLabel = PART(spSkinLabel4),
      .paidLabel = PART(lcgyf),
      .owedCaption = PART(lcgqk),
      .owedLabel = PART(cgqkje),
      .quantity = PART(Edit_productcount),
      .price = PART(Edit_productmoney),
      .total = PART(Edit_sum),
      .paid = PART(Edit_sumYF),
      .totalMaxLength = 0,
      .totalOnPriceLeft = true,
      .fieldOrder = {F::Warehouse, F::Partner, F::Date, F::Clerk},
      .warehouse = PART(com_ck),
      .clerk = PART(Com_jhr),
      .addWarehouse = PART(ADDCK),
      .addPartner = PART(spSkinButton13),
      .partner = PART(Com_Ghs),
      .dateLabel = PART(spSkinLabel3),
      .clerkLabel = PART(spSkinLabel50),
      .date = PART(Edit_Date),
      .memo = PART(memo_rk),
      .stockLabel = PART(labkccg),
      .debtLabel = PART(Labghsqkje),
      .showStock = PART(cgxskc),
      .offset = PART(cgdkqk),
      .add = PART(Button_in),
      .remove = PART(Button_del),
      .change = PART(BtnEditRK),
      .find = PART(Button_find),
      .payBack = PART(btncghk),
      .print = PART(sbcgdy),
      .designReport = PART(sbcgsjbb),
      .batch = PART(BCGPL),
      .partners = PART(BTGHSGL),
      .findAll = PART(But_findall1),
      .excel = PART(Btn_ExcelRK),
      .findAllText = QStringLiteral("全部记录(F6)"),
      .payBackText = QStringLiteral("还供货商款(F7)"),
      .excelText = QStringLiteral("导入/出 EXCEL(F8)"),
      .listBox = PART(GPCG),
      .kinds = PART(PLJHandTH),
      .goodsOnly = PART(RGJJH),
      .both = PART(RGJHandTH),
      .saveColumns = PART(btnsavecgcolumn),
      .grid = PART(DBGridEh1),
      .list = &Window::purchaseList_,
      .findPanel = &Window::Panel_find1,
      .owedOnly = &Window::RBCGQK,
      .ranges = &Window::purchaseRanges_,
      .clearSelectionBeforeLoad = false,
      .entryPanel = &Window::purchasePanel_,
      .mode = &Window::FPurchaseMode,
      .stock = &Window::FPurchaseStock,
      .toolButton = &Window::SBCgjh,
      .open = &Window::SBCgjhClick,
      .openReturn = &Window::MenuItem2Click,
      .shown = &Window::spSkinTabSheet1Show,
      .initialiseSheet = &Window::cgsheetinit,
      .goodsItems = {"MenuItem1", "N9"},
      .returnItems = {"MenuItem2", "N12"},
      .amountWordsOnOpen = true,
      .keyMap = "PurchaseKeyMap"};
  // The same object on every call, so the addresses captured by the sheet's connections stay the
  // same.
  return d;
}

// Differs from the purchase design in a 20-character total, a total filled only on leaving the
// quantity, the partner first in the field row, and the selection cleared before each load.
const Window::EntrySheetDesign& Window::salesDesign() {
  using F = EntrySheetDesign::Field;
  static const EntrySheetDesign d{
      .words = entry::salesWords(),
      .side = recordlists::Side::Sales,
      .sheet = &Window::spSkinTabSheet2,
      .right = &Window::FCanSell,
      .group = PART(spSkinGroupBox13),
      .panel = PART(spSkinPanel14),
      .buildProduct = &Window::buildSalesProduct,
      .lookup = &Window::But_FCode,
      .quantityLabel = PART(spSkinLabel12),
      .priceLabel = PART(spSkinLabel11),
      .paidLabel = PART(lxsyf),
      .owedCaption = PART(lxsqk),
      .owedLabel = PART(edqkje),
      .quantity = PART(CEdit_productcount),
      .price = PART(CEdit_productmoney),
      .total = PART(CEdit_sumHJ),
      .paid = PART(CEdit_sum),
      .totalMaxLength = 20,
      .totalOnPriceLeft = false,
      .fieldOrder = {F::Partner, F::Date, F::Clerk, F::Warehouse},
      .warehouse = PART(Com_xck),
      .clerk = PART(Com_chr),
      .addWarehouse = PART(ADDCKXS),
      .addPartner = PART(spSkinButton15),
      .partner = PART(Com_Kh),
      .dateLabel = PART(spSkinLabel10),
      .clerkLabel = PART(spSkinLabel49),
      .date = PART(cEdit_Date),
      .memo = PART(memo_ck),
      .stockLabel = PART(Labkc),
      .debtLabel = PART(Labkhqkje),
      .showStock = PART(xsxskc),
      .offset = PART(xsdkqk),
      .add = PART(cButton_in),
      .remove = PART(cButton_del),
      .change = PART(BtnEditCK),
      .find = PART(cButton_find),
      .payBack = PART(btnhyhk),
      .print = PART(cButton_spint),
      .designReport = PART(sbxschsjbb),
      .batch = PART(BXSPL),
      .partners = PART(btkhgl),
      .findAll = PART(But_findall),
      .excel = PART(Btn_ExcelcK),
      .findAllText = QStringLiteral("全部记录"),
      .payBackText = QStringLiteral("客户还款(F7)"),
      .excelText = QStringLiteral("导入/出EXCEL(F8)"),
      .listBox = PART(GPXS),
      .kinds = PART(PLCHandTH),
      .goodsOnly = PART(RGJCH),
      .both = PART(RGCHandTH),
      .saveColumns = PART(btnsavexscolumn),
      .grid = PART(DBGridEh2),
      .list = &Window::salesList_,
      .findPanel = &Window::Panel_find,
      .owedOnly = &Window::RBQK,
      .ranges = &Window::salesRanges_,
      .clearSelectionBeforeLoad = true,
      .entryPanel = &Window::salesPanel_,
      .mode = &Window::FSalesMode,
      .stock = &Window::FSalesStock,
      .toolButton = &Window::SBXsch,
      .open = &Window::SBXschClick,
      .openReturn = &Window::MenuItem4Click,
      .shown = &Window::spSkinTabSheet2Show,
      .initialiseSheet = &Window::xssheetinit,
      .goodsItems = {"MenuItem3", "N14"},
      .returnItems = {"MenuItem4", "N15"},
      // The paid and owed captions are left to the initialisation.
      .amountWordsOnOpen = false,
      .keyMap = "SalesKeyMap"};
  // Static like the purchase design, for the same captured references.
  return d;
}

#undef PART

namespace {

// Calls a function when an event of one type reaches an object. Show events count only
// when the program shows the widget (a tab sheet made current, the window shown), not
// when the desktop restores a minimised window.
class EventHook : public QObject {
 public:
  // Parented to the target, so the hook is deleted together with it and needs no other owner.
  EventHook(QObject* target, QEvent::Type type, std::function<void()> handler)
      : QObject(target), type_(type), handler_(std::move(handler)) {
    target->installEventFilter(this);
  }
  // Always returns false, so the event still reaches the target after the handler ran.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == type_ && !(type_ == QEvent::Show && event->spontaneous())) handler_();
    return false;
  }

 private:
  QEvent::Type type_;
  std::function<void()> handler_;
};

}  // namespace

// The hook cannot be removed afterwards except by deleting the target.
void TFrm_shopmanage::onEvent(QObject* target, QEvent::Type type, std::function<void()> handler) {
  new EventHook(target, type, std::move(handler));
}

// Builds the side's whole sheet in a fixed order: the group with the panel grid (product row 0,
// amounts row 1, fields row 2, memo and stock row 3), the buttons, the list, then the list, find
// and range objects, the entry panel, the connections and the keys. The product boxes come first
// because their hooks give the list its first field and are passed to the panel; the print and
// column menus from buildEntryShared must exist before this runs.
void TFrm_shopmanage::buildEntrySheet(const EntrySheetDesign& d) {
  const entry::EntryWords& w = d.words;
  QWidget* sheet = this->*d.sheet;
  auto* layout = new QVBoxLayout(sheet);

  QGroupBox* group = place(*this, d.group, new QGroupBox(w.goods.group, sheet));
  auto* groupLayout = new QVBoxLayout(group);
  QWidget* p = place(*this, d.panel, new QWidget(group));
  groupLayout->addWidget(p);
  auto* grid = new QGridLayout(p);
  // The side's own function puts the product boxes in row 0 of the grid and returns the hooks that
  // reach them.
  entry::EntryHooks hooks = (this->*d.buildProduct)(p);

  // Amounts.
  QLabel* quantityLabel = placeLabel(*this, d.quantityLabel, p, w.goods.quantity);
  // Quantity and price take at most 10 characters; the quantity starts at 1.
  QLineEdit* quantity = placeAmount(*this, d.quantity, p, 10);
  quantity->setText(QStringLiteral("1"));
  QLabel* priceLabel = placeLabel(*this, d.priceLabel, p, w.goods.price);
  QLineEdit* price = placeAmount(*this, d.price, p, 10);
  QLineEdit* total = placeAmount(*this, d.total, p, d.totalMaxLength);
  QLabel* paidLabel = placeLabel(*this, d.paidLabel, p, w.goods.paid);
  QLineEdit* paid = placeAmount(*this, d.paid, p, 20);
  QLabel* owedCaption = placeLabel(*this, d.owedCaption, p, w.goods.owed);
  // Shows 0 until the panel writes an owed amount.
  QLabel* owedLabel = placeLabel(*this, d.owedLabel, p, QStringLiteral("0"));
  grid->addWidget(quantityLabel, 1, 0);
  grid->addWidget(quantity, 1, 1);
  grid->addWidget(priceLabel, 1, 2);
  grid->addWidget(price, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("合计"), p), 1, 4);
  grid->addWidget(total, 1, 5);
  grid->addWidget(paidLabel, 1, 6);
  grid->addWidget(paid, 1, 7);
  auto* owedBox = new QHBoxLayout;
  owedBox->addWidget(owedCaption);
  owedBox->addWidget(owedLabel);
  grid->addLayout(owedBox, 1, 8);

  // Warehouse, partner, date and clerk, each a caption and a field (with its quick-add
  // button) in the side's order.
  std::vector<QWidget*> fieldsInOrder;
  // Each field takes one column for its caption and one for its input, e.g. purchase: 仓库 0/1,
  // partner 2/3, date 4/5, clerk 6/7; sales: partner 0/1, date 2/3, clerk 4/5, warehouse 6/7.
  int column = 0;
  for (EntrySheetDesign::Field field : d.fieldOrder) {
    QWidget* caption = nullptr;
    QWidget* input = nullptr;
    QPushButton* quickAdd = nullptr;
    switch (field) {
      case EntrySheetDesign::Field::Warehouse: {
        QComboBox* box = place(*this, d.warehouse, new QComboBox(p));
        box->setEditable(true);
        // The warehouse can be typed, but a typed name is not added to the list.
        box->setInsertPolicy(QComboBox::NoInsert);
        quickAdd = placeButton(*this, d.addWarehouse, p, QStringLiteral("新添仓库"));
        caption = new QLabel(QStringLiteral("仓库"), p);
        input = box;
        break;
      }
      case EntrySheetDesign::Field::Partner:
        input = place(*this, d.partner, new EntryCombo(p));
        // The caption becomes 新添 plus the side's partner kind plus (F12), the key mapped to this
        // button.
        quickAdd = placeButton(*this, d.addPartner, p, QStringLiteral("新添") + w.partnerKind + QStringLiteral("(F12)"));
        caption = new QLabel(w.partnerKind, p);
        break;
      case EntrySheetDesign::Field::Date: {
        caption = placeLabel(*this, d.dateLabel, p, w.goods.date);
        // Starts on today's date, shown as year-month-day with a calendar popup.
        QDateEdit* date = place(*this, d.date, new QDateEdit(QDate::currentDate(), p));
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        date->setCalendarPopup(true);
        input = date;
        break;
      }
      case EntrySheetDesign::Field::Clerk:
        caption = placeLabel(*this, d.clerkLabel, p, w.goods.clerk);
        input = place(*this, d.clerk, new QComboBox(p));
        break;
    }
    // Kept in the side's order for the Enter order built at the end.
    fieldsInOrder.push_back(input);
    grid->addWidget(caption, 2, column++);
    if (quickAdd) {
      auto* box = new QHBoxLayout;
      box->addWidget(input, 1);
      box->addWidget(quickAdd);
      grid->addLayout(box, 2, column++);
    } else {
      grid->addWidget(input, 2, column++);
    }
  }

  QPlainTextEdit* memo = place(*this, d.memo, new QPlainTextEdit(p));
  memo->setMaximumHeight(48);
  QCheckBox* showStock = place(*this, d.showStock, new QCheckBox(QStringLiteral("显示库存"), p));
  showStock->setChecked(true);
  QLabel* stockLabel = placeLabel(*this, d.stockLabel, p, w.stockPrompt);
  QLabel* debtLabel = placeLabel(*this, d.debtLabel, p, QString());
  // The offset button starts hidden; the panel receives it as offsetButton.
  QPushButton* offset = placeButton(*this, d.offset, p, entry::kOffset);
  offset->hide();
  grid->addWidget(new QLabel(QStringLiteral("备注"), p), 3, 0);
  grid->addWidget(memo, 3, 1, 1, 3);
  grid->addWidget(showStock, 3, 4);
  grid->addWidget(stockLabel, 3, 5);
  grid->addWidget(debtLabel, 3, 6, 1, 2);
  grid->addWidget(offset, 3, 8);

  // The buttons under the panel.
  QPushButton* add = placeButton(*this, d.add, group, QStringLiteral("增加(F2)"));
  QPushButton* remove = placeButton(*this, d.remove, group, QStringLiteral("删除(F3)"));
  // Delete and change start disabled; the list receives both buttons in its controls.
  remove->setEnabled(false);
  QPushButton* change = placeButton(*this, d.change, group, QStringLiteral("修改(F4)"));
  change->setEnabled(false);
  QPushButton* find = placeButton(*this, d.find, group, QStringLiteral("查询(F5)"));
  QToolButton* findAll = place(*this, d.findAll, new QToolButton(group));
  findAll->setText(d.findAllText);
  QPushButton* payBack = placeButton(*this, d.payBack, group, d.payBackText);
  QToolButton* excel = place(*this, d.excel, new QToolButton(group));
  excel->setText(d.excelText);
  QToolButton* print = place(*this, d.print, new QToolButton(group));
  print->setText(QStringLiteral("打印(F9)"));
  // MenuSpckPrint is built by buildEntryShared, which must run first or the button gets a null
  // menu.
  print->setMenu(MenuSpckPrint);
  print->setPopupMode(QToolButton::MenuButtonPopup);
  QPushButton* designReport = placeButton(*this, d.designReport, group, QStringLiteral("设计报表(F10)"));
  QToolButton* batch = place(*this, d.batch, new QToolButton(group));
  batch->setText(QStringLiteral("批量增加/修改"));
  QPushButton* partners = placeButton(*this, d.partners, group, w.partnerKind + QStringLiteral("管理"));
  auto* buttons = new QHBoxLayout;
  for (QWidget* b : std::initializer_list<QWidget*>{add, remove, change, find, findAll, payBack, excel, print,
                                                    designReport, batch, partners})
    buttons->addWidget(b);
  buttons->addStretch(1);
  groupLayout->addLayout(buttons);
  layout->addWidget(group);

  // The list of recorded lines.
  QGroupBox* listBox = place(*this, d.listBox, new QGroupBox(sheet));
  auto* listLayout = new QVBoxLayout(listBox);
  auto* listTools = new QHBoxLayout;
  QWidget* kinds = place(*this, d.kinds, new QWidget(listBox));
  auto* kindsLayout = new QHBoxLayout(kinds);
  kindsLayout->setContentsMargins(0, 0, 0, 0);
  QRadioButton* goodsOnly = place(*this, 
      d.goodsOnly, new QRadioButton(QStringLiteral("仅显示") + w.goods.group + QStringLiteral("记录"), kinds));
  QRadioButton* both = place(*this, d.both, new QRadioButton(QStringLiteral("将") + w.goods.group + QStringLiteral("记录和") +
                                                          w.returns.group + QStringLiteral("记录一起显示"),
                                                      kinds));
  goodsOnly->setChecked(true);
  kindsLayout->addWidget(goodsOnly);
  kindsLayout->addWidget(both);
  QToolButton* saveColumns = place(*this, d.saveColumns, new QToolButton(listBox));
  saveColumns->setText(QStringLiteral("保存列宽"));
  // SPSAVECOLUMN is also built by buildEntryShared, with the same order requirement.
  saveColumns->setMenu(SPSAVECOLUMN);
  saveColumns->setPopupMode(QToolButton::MenuButtonPopup);
  listTools->addWidget(kinds);
  listTools->addStretch(1);
  listTools->addWidget(saveColumns);
  listLayout->addLayout(listTools);
  grid::DBGridEh* listGrid = place(*this, d.grid, new grid::DBGridEh(listBox));
  // Both sheets' grids show the one window query ADOQ. Multi-select gives the selected bookmarks
  // that 单据打印 prints.
  listGrid->setQuery(&ADOQ);
  listGrid->setMultiSelect(true);
  listLayout->addWidget(listGrid, 1);
  layout->addWidget(listBox, 1);

  // The first product field, given to the list and to the find panel's cancel.
  QWidget* firstField = hooks.firstField();
  // The list is stored in the side's member and also kept here for the connections below.
  recordlists::RecordList* list =
      (this->*d.list = std::make_unique<recordlists::RecordList>(
           d.side, ADOQ, listGrid,
           recordlists::ListControls{listBox, both, {remove, change}, nullptr, sheet, firstField}))
          .get();
  list->clearColumns = [this] { clearcolumns(); };
  if (d.clearSelectionBeforeLoad) list->beforeLoad = [this] { FSelectedId.clear(); };
  // The find panel is a child of the sheet at (24, 24); its 仅显示欠款 box is stored into the window's
  // member, which the opening functions show and hide.
  recordlists::TFindPanel* findPanel = this->*d.findPanel = new recordlists::TFindPanel(*list, conn_, sheet);
  findPanel->adjustSize();
  findPanel->move(24, 24);
  findPanel->focusAfterCancel = firstField;
  this->*d.owedOnly = findPanel->owedOnly;
  // The range menu reads and stores its ranges in the ini file and is the drop-down of 全部记录.
  recordlists::RangeMenu* ranges = this->*d.ranges = new recordlists::RangeMenu(*list, FIniFile, this);
  findAll->setMenu(ranges->menu());
  findAll->setPopupMode(QToolButton::MenuButtonPopup);

  // The entry panel.
  entry::EntryControls controls;
  controls.groupBox = group;
  controls.priceLabel = priceLabel;
  controls.quantityLabel = quantityLabel;
  // The date and clerk labels are read back from the window's members because they were made
  // inside the field loop.
  controls.dateLabel = this->*d.dateLabel.member;
  controls.clerkLabel = this->*d.clerkLabel.member;
  controls.paidLabel = paidLabel;
  controls.owedCaption = owedCaption;
  controls.quantity = quantity;
  controls.price = price;
  controls.total = total;
  controls.paid = paid;
  controls.warehouse = this->*d.warehouse.member;
  controls.partner = this->*d.partner.member;
  controls.date = this->*d.date.member;
  controls.clerk = this->*d.clerk.member;
  controls.memo = memo;
  controls.owedLabel = owedLabel;
  controls.debtLabel = debtLabel;
  controls.stockLabel = stockLabel;
  controls.showStock = showStock;
  controls.offsetButton = offset;
  controls.deleteButton = remove;
  controls.editButton = change;
  controls.grid = listGrid;
  controls.sheet = sheet;
  controls.findPanel = findPanel;
  // Both hooks capture the static design, so the panel can switch to return mode or re-initialise
  // the sheet through the side's own handlers.
  hooks.enterReturnMode = [this, &d] { (this->*d.openReturn)(); };
  hooks.reinitialise = [this, &d] { (this->*d.initialiseSheet)(); };
  // EntryFields carries the window's own mode, stock and selection fields to the panel; the
  // warehouse manager Frmckgl is created on first request and shared afterwards.
  entry::EntryPanel* panel = this->*d.entryPanel = new entry::EntryPanel(
      w, controls,
      entry::EntryFields{this->*d.mode, this->*d.stock, FNoNegativeStock, FAutoOffsetDebt, FPartnerOwedAfter,
                         FPartnerOwed, FSelectedId, FLoadingRow},
      entry::EntryContext{conn_, FIniFile, rights(), FUserName, this, [this] { return FrmWLDW; },
                          [this] {
                            if (!Frmckgl) Frmckgl = new TFrmckgl(conn_, this);
                            return Frmckgl;
                          },
                          [this, &d] { return (this->*d.list).get(); }},
      hooks, this);

  // Fields.
  EntryCombo* partner = controls.partner;
  connect(controls.warehouse, &QComboBox::editTextChanged, panel, &entry::EntryPanel::warehouseChanged);
  // Both boxes share one handler, told which box changed.
  connect(quantity, &QLineEdit::textChanged, panel, [=] { panel->quantityOrPriceChanged(quantity); });
  connect(price, &QLineEdit::textChanged, panel, [=] { panel->quantityOrPriceChanged(price); });
  onEvent(quantity, QEvent::FocusOut, [panel] { panel->quantityOrPriceLeft(); });
  // Leaving the price fills the total only on the purchase side; leaving the quantity does on
  // both.
  if (d.totalOnPriceLeft) onEvent(price, QEvent::FocusOut, [panel] { panel->quantityOrPriceLeft(); });
  connect(total, &QLineEdit::textChanged, panel, &entry::EntryPanel::totalChanged);
  connect(paid, &QLineEdit::textChanged, panel, &entry::EntryPanel::paidChanged);
  connect(partner, &QComboBox::editTextChanged, panel, &entry::EntryPanel::partnerChanged);
  // Choosing an entry from the partner list marks the list as filtered.
  connect(partner, &QComboBox::activated, this, [partner] { partner->listFiltered = true; });
  connect(partner, &EntryCombo::dropDown, panel, &entry::EntryPanel::partnerDropDown);
  connect(showStock, &QCheckBox::clicked, panel, &entry::EntryPanel::showStockClicked);
  connect(offset, &QPushButton::clicked, panel, &entry::EntryPanel::offsetClicked);

  // Buttons, list, toolbar and menus.
  connect(add, &QPushButton::clicked, panel, &entry::EntryPanel::add);
  connect(change, &QPushButton::clicked, panel, &entry::EntryPanel::change);
  connect(remove, &QPushButton::clicked, panel, &entry::EntryPanel::remove);
  connect(this->*d.addPartner.member, &QPushButton::clicked, panel, &entry::EntryPanel::addPartner);
  connect(this->*d.addWarehouse.member, &QPushButton::clicked, panel, &entry::EntryPanel::addWarehouse);
  connect(find, &QPushButton::clicked, findPanel, &recordlists::TFindPanel::openPanel);
  // A click on 全部记录 runs the All range; its arrow shows the stored ranges.
  connect(findAll, &QToolButton::clicked, this, [list] { list->runRangeCommand(recordlists::RangeCommand::All); });
  connect(saveColumns, &QToolButton::clicked, this, [list] { list->saveColumns(); });
  // A click on 打印(F9) itself runs the report print, the same as 报表打印 in its menu; 单据打印 is reached
  // only through the menu.
  connect(print, &QToolButton::clicked, this, &TFrm_shopmanage::cButton_spintClick);
  connect(designReport, &QPushButton::clicked, this, &TFrm_shopmanage::N27Click);
  connect(listGrid, &QAbstractItemView::clicked, panel, &entry::EntryPanel::rowClicked);
  bindTitleSort(listGrid);
  // The toolbar button and the goods menu items open the goods sheet; the return items open the
  // return sheet.
  connect(this->*d.toolButton, &QToolButton::clicked, this, d.open);
  for (const char* name : d.goodsItems)
    connect(menuItem(QLatin1String(name)), &QAction::triggered, this, d.open);
  for (const char* name : d.returnItems)
    connect(menuItem(QLatin1String(name)), &QAction::triggered, this, d.openReturn);
  // Only a show caused by the program (the tab made current, the window shown) runs the side's
  // show handler.
  onEvent(sheet, QEvent::Show, [this, &d] { (this->*d.shown)(); });

  // Keys: F2 to F12 from every control of the sheet but the find panel; Enter through the
  // fields (a locked date is passed over).
  auto* keys = new entry::EntryKeyMap(this);
  keys->setObjectName(QLatin1String(d.keyMap));
  // By position these are F2 to F12, matching the captions: 增加 F2 through 设计报表 F10, the product
  // lookup F11 and the partner quick-add F12.
  keys->functionKeys = {add,   remove,       change,        find, findAll, payBack, excel,
                        print, designReport, this->*d.lookup, this->*d.addPartner.member};
  // Only widgets that exist at this moment are watched; the find panel and its children are left
  // out so their keys stay their own.
  for (QWidget* widget : sheet->findChildren<QWidget*>())
    if (!findPanel->isAncestorOf(widget) && widget != findPanel) keys->watch(widget);
  // Enter goes through the product fields, quantity, price, total, paid, the four fields in the
  // side's order, then the memo.
  std::vector<QWidget*> enterOrder = hooks.productFields;
  enterOrder.insert(enterOrder.end(), {quantity, price, total, paid});
  enterOrder.insert(enterOrder.end(), fieldsInOrder.begin(), fieldsInOrder.end());
  enterOrder.push_back(memo);
  keys->setEnterOrder(std::move(enterOrder));
  // The repayment button gets its launcher last, once the sheet is complete.
  buildRepaymentLauncher(payBack);
}

// ---- opening the sheets ------------------------------------------------------------------

void TFrm_shopmanage::openGoodsSheet(const EntrySheetDesign& d) {
  (this->*d.kinds.member)->show();
  (this->*d.owedOnly)->show();
  // The goods sheet shows the kind buttons and the owed-only box again, which the return sheet
  // hides.
  entry::EntryPanel* panel = this->*d.entryPanel;
  panel->setMode(entry::kGoodsMode);
  // A group titled with the returns words marks the current sheet as last set up for returns; only
  // then is it loaded again for goods.
  if (pagecontrol_xz->currentWidget() == this->*d.sheet &&
      (this->*d.group.member)->title() == d.words.returns.group)
    (this->*d.initialiseSheet)();
  // The mode and captions change before the right is checked, so they are set even when the notice
  // refuses the sheet.
  panel->applyCaptions(entry::CaptionSet::Goods, d.amountWordsOnOpen);
  if (this->*d.right)
    pagecontrol_xz->setCurrentWidget(this->*d.sheet);
  else
    msg::notice(this, entry::kNoRight);
}

// Here the right is checked first, so a refused return leaves the sheet as it was.
void TFrm_shopmanage::openReturnSheet(const EntrySheetDesign& d) {
  if (!(this->*d.right)) {
    msg::notice(this, entry::kNoRight);
    return;
  }
  (this->*d.owedOnly)->hide();
  (this->*d.kinds.member)->hide();
  // The sheet is made current before the return mode is set and the sheet initialised.
  pagecontrol_xz->setCurrentWidget(this->*d.sheet);
  (this->*d.entryPanel)->setMode(entry::kReturnMode);
  (this->*d.initialiseSheet)();
  (this->*d.entryPanel)->applyCaptions(entry::CaptionSet::Return);
}

// The other side's panel goes to no mode, so only the shown sheet's panel acts on the shared
// query.
void TFrm_shopmanage::entrySheetShown(const EntrySheetDesign& d, const EntrySheetDesign& other) {
  (this->*other.entryPanel)->setMode(entry::kNoMode);
  (this->*d.entryPanel)->setMode(entry::kGoodsMode);
  (this->*d.entryPanel)->applyCaptions(entry::CaptionSet::Goods);
  // A database error while loading is swallowed; the sheet shows what it could load.
  try {
    (this->*d.initialiseSheet)();
  } catch (const db::Error&) {
  }
}

// Order: the panel's own initialisation, the side's product boxes, a full reset, captions back to
// the goods words, the own-records filter, then the stored range loads the list, and the stock and
// debt labels are reset.
void TFrm_shopmanage::initialiseEntrySheet(const EntrySheetDesign& d, const std::function<void()>& product) {
  entry::EntryPanel* panel = this->*d.entryPanel;
  panel->initialise();
  product();
  panel->resetAfterWrite(true);
  (this->*d.remove.member)->setEnabled(false);
  (this->*d.paidLabel.member)->setText(d.words.goods.paid);
  (this->*d.owedCaption.member)->setText(d.words.goods.owed);
  (this->*d.list)->setOwnRecordsOnly(FOwnRecordsOnly, FUserName);
  (this->*d.ranges)->runStoredRange();
  (this->*d.stockLabel.member)->setText(d.words.stockPrompt);
  (this->*d.debtLabel.member)->clear();
}

// ---- shared by both lists ----------------------------------------------------------------

void TFrm_shopmanage::buildEntryShared() {
  // 保存列宽 and 恢复初始列宽 act on the list of the entry sheet last shown.
  SPSAVECOLUMN = new QMenu(this);
  SPSAVECOLUMN->setObjectName(QStringLiteral("SPSAVECOLUMN"));
  QAction* save = SPSAVECOLUMN->addAction(QStringLiteral("保存列宽"));
  save->setObjectName(QStringLiteral("MenuItem26"));
  connect(save, &QAction::triggered, this,
          [this] { recordlists::saveActiveColumns(*purchaseList_, *salesList_); });
  QAction* restore = SPSAVECOLUMN->addAction(QStringLiteral("恢复初始列宽"));
  restore->setObjectName(QStringLiteral("INITCOLUMN"));
  connect(restore, &QAction::triggered, this,
          [this] { recordlists::restoreActiveColumns(*purchaseList_, *salesList_); });

  // The print popup of both 打印(F9) buttons.
  MenuSpckPrint = new QMenu(this);
  MenuSpckPrint->setObjectName(QStringLiteral("MenuSpckPrint"));
  QAction* documents = MenuSpckPrint->addAction(QStringLiteral("单据打印"));
  documents->setObjectName(QStringLiteral("MenuItem7"));
  connect(documents, &QAction::triggered, this, &TFrm_shopmanage::MenuItem7Click);
  QAction* reports = MenuSpckPrint->addAction(QStringLiteral("报表打印（可以打印月报表，年报表，商品分类表等）"));
  reports->setObjectName(QStringLiteral("N26"));
  connect(reports, &QAction::triggered, this, &TFrm_shopmanage::cButton_spintClick);
  QAction* designer =
      MenuSpckPrint->addAction(QStringLiteral("打印设计器（根据自己的需求任意调整打印后的单据样式）"));
  designer->setObjectName(QStringLiteral("N27"));
  connect(designer, &QAction::triggered, this, &TFrm_shopmanage::N27Click);
  QAction* printSettings =
      MenuSpckPrint->addAction(QStringLiteral("打印信息设置（输入贵公司名称，联系方式等，将在打印的单据上体现）"));
  printSettings->setObjectName(QStringLiteral("N33"));
  connect(printSettings, &QAction::triggered, this, &TFrm_shopmanage::N33Click);

  // Each grid is null-checked, so the hook can run before either sheet was built.
  addClearColumnsHook([this] {
    if (DBGridEh1) DBGridEh1->clearColumns();
    if (DBGridEh2) DBGridEh2->clearColumns();
  });
}

// ---- the purchase side's product boxes ----------------------------------------------------

void TFrm_shopmanage::fillProductBox(EntryCombo* box, const QStringList& items) {
  const QSignalBlocker block(box);
  box->clear();
  box->addItems(items);
  box->setCurrentIndex(-1);
}

// An empty box is left as it is. For an editable box the edit text is forced to item 0 when
// choosing it left other text; the click handler is optional.
void TFrm_shopmanage::pickFirst(EntryCombo* box, void (TFrm_shopmanage::*click)()) {
  if (box->count() == 0) return;
  box->setCurrentIndex(0);
  if (box->currentText() != box->itemText(0)) box->setEditText(box->itemText(0));
  if (click) (this->*click)();
}

// Does nothing further unless showMatches answers true.
void TFrm_shopmanage::productTypeAhead(EntryCombo* box, const QStringList& matches, EntryCombo* next,
                                       const std::function<QStringList()>& nextItems) {
  if (!box->showMatches(matches)) return;
  // An exact match: the next box gets its list with the first entry chosen.
  fillProductBox(next, nextItems());
  // The next box is chosen without a click handler, so nothing runs beyond the choice.
  pickFirst(next, nullptr);
}
