/*
 * Runs the purchase entry tab. The constructor builds the shared entry panel from a static design
 * table of widget names and captions, then copies each built widget into a member of its own name.
 * The product is picked through four cascading boxes: class, name, spec and code. Choosing an
 * entry, or typing an exact match, fills the next box from the cascade queries and picks its first
 * entry, and that choice cascades further down the chain. Changes to spec, code and warehouse make
 * the entry panel recompute stock and propose a price. Adding, changing, deleting, debts and quick
 * adds are passed straight to the entry panel. The hooks that buildProduct returns let the shared
 * sheet read, clear and show the product.
 */
#include "goods/ui/purchasesheet.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>

#include "core/messagetexts.h"
#include "goods/cascades.h"
#include "goods/traderules.h"
#include "goods/ui/entrypanel.h"
#include "goods/ui/entrysheetdesign.h"
#include "goods/ui/findpanel.h"
#include "goods/ui/jh_findcode.h"
#include "platform/widgets/named.h"
#include "widgets/entrycombo.h"
#include "widgets/messages.h"

const EntrySheetDesign& PurchaseSheet::design() {
  using F = EntrySheetDesign::Field;
  // Built once, on the first call, and returned by reference for the rest of the program. Its
  // quoted names are the object names of the widgets that nameWidgets later copies into the
  // members of the same name. fieldOrder sets the order of warehouse, partner, date and clerk.
  static const EntrySheetDesign d{.words = entry::purchaseWords(),
                                  .side = recordlists::Side::Purchase,
                                  .sheetName = "PurchaseSheet",
                                  .right = &UserRights::FCanPurchase,
                                  .group = "spSkinGroupBox12",
                                  .panel = "spSkinPanel15",
                                  .quantityLabel = "spSkinLabel5",
                                  .priceLabel = "spSkinLabel4",
                                  .paidLabel = "lcgyf",
                                  .owedCaption = "lcgqk",
                                  .owedLabel = "cgqkje",
                                  .quantity = "Edit_productcount",
                                  .price = "Edit_productmoney",
                                  .total = "Edit_sum",
                                  .paid = "Edit_sumYF",
                                  .totalMaxLength = 0,
                                  .totalOnPriceLeft = true,
                                  .fieldOrder = {F::Warehouse, F::Partner, F::Date, F::Clerk},
                                  .warehouse = "com_ck",
                                  .clerk = "Com_jhr",
                                  .addWarehouse = "ADDCK",
                                  .addPartner = "spSkinButton13",
                                  .partner = "Com_Ghs",
                                  .dateLabel = "spSkinLabel3",
                                  .clerkLabel = "spSkinLabel50",
                                  .date = "Edit_Date",
                                  .memo = "memo_rk",
                                  .stockLabel = "labkccg",
                                  .debtLabel = "Labghsqkje",
                                  .showStock = "cgxskc",
                                  .offset = "cgdkqk",
                                  .add = "Button_in",
                                  .remove = "Button_del",
                                  .change = "BtnEditRK",
                                  .find = "Button_find",
                                  .payBack = "btncghk",
                                  .print = "sbcgdy",
                                  .designReport = "sbcgsjbb",
                                  .batch = "BCGPL",
                                  .partners = "BTGHSGL",
                                  .findAll = "But_findall1",
                                  .excel = "Btn_ExcelRK",
                                  .findAllText = QStringLiteral("全部记录(F6)"),
                                  .payBackText = QStringLiteral("还供货商款(F7)"),
                                  .excelText = QStringLiteral("导入/出 EXCEL(F8)"),
                                  .listBox = "GPCG",
                                  .kinds = "PLJHandTH",
                                  .goodsOnly = "RGJJH",
                                  .both = "RGJHandTH",
                                  .saveColumns = "btnsavecgcolumn",
                                  .grid = "DBGridEh1",
                                  .batchMenu = "CGAddPopmenu",
                                  .batchAdd = "CGADDPLMenu",
                                  .batchChange = "CGEDITPLMenu",
                                  .payBackMenu = "btncghkMenu",
                                  .repayItem = "MenuItem10",
                                  .repayStatsItem = "MenuItem11",
                                  .repayStatsText = QStringLiteral("供货商欠款还款统计"),
                                  .amountWordsOnOpen = true,
                                  .keyMap = "PurchaseKeyMap"};
  return d;
}

// build() has to come first, because nameWidgets only copies pointers that widgets() already
// holds. Until nameWidgets runs, every member keeps its null default from the header.
PurchaseSheet::PurchaseSheet(SheetContext& context, QWidget* page) : EntrySheet(context, design(), page) {
  build();
  nameWidgets();
}

// Creates nothing. It only gives the panel's widgets their member names, so the slots and outside
// callers can reach them. The four product boxes are not set here; buildProduct sets them.
void PurchaseSheet::nameWidgets() {
  const EntryWidgets& w = widgets();
  spSkinGroupBox12 = w.group;
  spSkinPanel15 = w.panel;
  Edit_productcount = w.quantity;
  Edit_productmoney = w.price;
  Edit_sum = w.total;
  Edit_sumYF = w.paid;
  com_ck = w.warehouse;
  Com_Ghs = w.partner;
  Edit_Date = w.date;
  Com_jhr = w.clerk;
  memo_rk = w.memo;
  spSkinLabel3 = w.dateLabel;
  spSkinLabel4 = w.priceLabel;
  spSkinLabel5 = w.quantityLabel;
  spSkinLabel50 = w.clerkLabel;
  lcgyf = w.paidLabel;
  lcgqk = w.owedCaption;
  cgqkje = w.owedLabel;
  Labghsqkje = w.debtLabel;
  labkccg = w.stockLabel;
  cgxskc = w.showStock;
  cgdkqk = w.offset;
  spSkinButton13 = w.addPartner;
  ADDCK = w.addWarehouse;
  Button_in = w.add;
  Button_del = w.remove;
  BtnEditRK = w.change;
  GPCG = w.listBox;
  DBGridEh1 = w.grid;
  PLJHandTH = w.kinds;
  RGJJH = w.goodsOnly;
  RGJHandTH = w.both;
  But_findall1 = w.findAll;
  btnsavecgcolumn = w.saveColumns;
  Button_find = w.find;
  Btn_ExcelRK = w.excel;
  BCGPL = w.batch;
  btncghk = w.payBack;
  sbcgdy = w.print;
  sbcgsjbb = w.designReport;
  BTGHSGL = w.partners;
  Panel_find1 = w.findPanel;
  RBCGQK = w.owedOnly;
  CGAddPopmenu = w.batchMenu;
  CGADDPLMenu = w.batchAdd;
  CGEDITPLMenu = w.batchChange;
}

// The static_cast relies on the panel's layout being a QGridLayout. The boxes are found by object
// name and placed on row 0, with captions in the even columns, boxes in the odd ones and the find
// button in column 8. Typing drives the type-ahead, choosing from a list drives the cascade,
// opening a list restores its full contents, and leaving the code box checks the code against
// other products.
entry::EntryHooks PurchaseSheet::buildProduct(QWidget* p) {
  auto* grid = static_cast<QGridLayout*>(p->layout());
  Com_productClass = named<EntryCombo>(p, "Com_productClass");
  Com_productClass->setMaxVisibleItems(20);
  Com_product = named<EntryCombo>(p, "Com_product");
  Com_product->setMaxVisibleItems(20);
  Com_model = named<EntryCombo>(p, "Com_model");
  Com_number = named<EntryCombo>(p, "Com_number");
  Com_number->setToolTip(QStringLiteral("商品编码按易记的方式录入 如电视机 编码“DSJ”"));
  spSkinSpeedButton1 = new QPushButton(QStringLiteral("查找商品(F11)"), p);
  spSkinSpeedButton1->setObjectName(QStringLiteral("spSkinSpeedButton1"));
  spSkinSpeedButton1->setAutoDefault(false);
  spSkinSpeedButton1->setToolTip(QStringLiteral("已登记商品添加"));
  grid->addWidget(new QLabel(QStringLiteral("商品大类（必填）"), p), 0, 0);
  grid->addWidget(Com_productClass, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("商品名称（必填）"), p), 0, 2);
  grid->addWidget(Com_product, 0, 3);
  grid->addWidget(new QLabel(QStringLiteral("规格(型号颜色)"), p), 0, 4);
  grid->addWidget(Com_model, 0, 5);
  grid->addWidget(new QLabel(QStringLiteral("商品编码（必填）"), p), 0, 6);
  grid->addWidget(Com_number, 0, 7);
  grid->addWidget(spSkinSpeedButton1, 0, 8);

  // editTextChanged fires both for typing and for setEditText calls in code. The handlers use
  // typedByUser to tell the two apart.
  connect(Com_productClass, &QComboBox::editTextChanged, this, &PurchaseSheet::Com_productClassChange);
  connect(Com_product, &QComboBox::editTextChanged, this, &PurchaseSheet::Com_productChange);
  connect(Com_model, &QComboBox::editTextChanged, this, &PurchaseSheet::Com_modelChange);
  connect(Com_number, &QComboBox::editTextChanged, this, &PurchaseSheet::Com_numberChange);
  connect(Com_productClass, &QComboBox::activated, this, &PurchaseSheet::Com_productClassClick);
  connect(Com_product, &QComboBox::activated, this, &PurchaseSheet::Com_productClick);
  connect(Com_model, &QComboBox::activated, this, &PurchaseSheet::Com_modelClick);
  connect(Com_productClass, &EntryCombo::dropDown, this, &PurchaseSheet::Com_productClassDropDown);
  connect(Com_product, &EntryCombo::dropDown, this, &PurchaseSheet::Com_productDropDown);
  connect(Com_model, &EntryCombo::dropDown, this, &PurchaseSheet::Com_modelDropDown);
  onEvent(Com_number->lineEdit(), QEvent::FocusOut, [this] { Com_numberExit(); });
  connect(spSkinSpeedButton1, &QPushButton::clicked, this, &PurchaseSheet::spSkinSpeedButton1Click);

  entry::EntryHooks hooks;
  // The product key is simply the current text of the four boxes, whether or not that text is one
  // of their entries.
  hooks.product = [this] {
    return trade::ProductKey{Com_productClass->currentText(), Com_product->currentText(),
                             Com_model->currentText(), Com_number->currentText()};
  };
  // The class box only loses its text and keeps its list of classes. The other three are emptied
  // completely, because their lists depend on the class.
  hooks.clearProduct = [this] {
    Com_productClass->setEditText(QString());
    Com_product->clearAll();
    Com_model->clearAll();
    Com_number->clearAll();
    // The find panel's product boxes are emptied with the panel's.
    if (recordlists::TFindPanel* find = widgets().findPanel)
      for (QComboBox* box : {find->productClass, find->productName, find->productSpec})
        box->setEditText(QString());
  };
  hooks.clearCode = [this] { Com_number->setEditText(QString()); };
  // Each text is set before its Click runs, and the Click fills the next box before that box's
  // text is set. Example: class A then name B. Com_productClassClick fills the names of A and
  // picks the first one, then setEditText(B) replaces it, and Com_productClick lists the specs of
  // A/B.
  hooks.showProductOfLine = [this](const entry::StoredLine& line) {
    Com_productClass->setEditText(line.key.productClass);
    Com_productClassClick();
    Com_product->setEditText(line.key.name);
    Com_productClick();
    Com_model->setEditText(line.key.spec);
    Com_modelClick();
    Com_number->setEditText(line.key.code);
  };
  hooks.firstField = [this] { return Com_productClass; };
  hooks.productFields = {Com_productClass, Com_product, Com_model, Com_number};
  return hooks;
}

// Pairs each product box's line edit with the column name of the stored lines that it stands for.
std::vector<std::pair<QLineEdit*, QString>> PurchaseSheet::productColumns() const {
  return {{Com_productClass->lineEdit(), QStringLiteral("商品大类")},
          {Com_product->lineEdit(), QStringLiteral("商品名称")},
          {Com_model->lineEdit(), QStringLiteral("商品规格")},
          {Com_number->lineEdit(), QStringLiteral("商品编码")}};
}

// Only the class list is loaded at start. The name, spec and code lists are filled later through
// the cascade.
void PurchaseSheet::initialiseProduct() {
  fillProductBox(Com_productClass, cascade::classes(context().connection()));
}

// ---- product boxes -----------------------------------------------------------------------

void PurchaseSheet::fillProductBox(EntryCombo* box, const QStringList& items) {
  // Signals are blocked so that clearing and refilling does not run the box's change handler,
  // which would empty the boxes below and query again. Index -1 leaves no entry chosen.
  const QSignalBlocker block(box);
  box->clear();
  box->addItems(items);
  box->setCurrentIndex(-1);
}

// An empty list leaves the box untouched and skips click, so the cascade stops there. Signals are
// not blocked here, so the box's own change handler does run. The text is forced to the first
// entry in case the edit text did not follow the index.
void PurchaseSheet::pickFirst(EntryCombo* box, void (PurchaseSheet::*click)()) {
  if (box->count() == 0) return;
  box->setCurrentIndex(0);
  if (box->currentText() != box->itemText(0)) box->setEditText(box->itemText(0));
  if (click) (this->*click)();
}

// With no click passed to pickFirst, the type-ahead fills only the one box below. The boxes
// further down are filled only by a later choice or exact match.
void PurchaseSheet::productTypeAhead(EntryCombo* box, const QStringList& matches, EntryCombo* next,
                                     const std::function<QStringList()>& nextItems) {
  if (!box->showMatches(matches)) return;
  // An exact match: the next box gets its list with the first entry chosen.
  fillProductBox(next, nextItems());
  pickFirst(next, nullptr);
}

// Any change of the class text, including one made in code, first empties the three boxes below.
// Only the user's own typing runs the type-ahead. The lambda runs inside productTypeAhead, so the
// local conn that it captures by reference is still alive when it is called.
void PurchaseSheet::Com_productClassChange() {
  Com_product->clearAll();
  Com_model->clearAll();
  Com_number->clearAll();
  if (!Com_productClass->typedByUser()) return;
  db::Connection& conn = context().connection();
  productTypeAhead(Com_productClass, cascade::classesLike(conn, Com_productClass->currentText()), Com_product,
                   [this, &conn] { return cascade::names(conn, Com_productClass->currentText()); });
}

// The code box loses its list but keeps its text. Signals are blocked so that Com_numberChange
// does not clear the amounts meanwhile. The spec box is left as it is.
void PurchaseSheet::Com_productChange() {
  {
    const QSignalBlocker block(Com_number);
    const QString code = Com_number->currentText();
    Com_number->clear();
    Com_number->setEditText(code);
  }
  if (!Com_product->typedByUser()) return;
  db::Connection& conn = context().connection();
  productTypeAhead(Com_product,
                   cascade::namesLike(conn, Com_productClass->currentText(), Com_product->currentText()),
                   Com_model, [this, &conn] {
                     return cascade::specs(conn, Com_productClass->currentText(), Com_product->currentText());
                   });
}

// Stock and price are recomputed before the typedByUser check, so a spec set by the cascade or by
// showProductOfLine updates them too.
void PurchaseSheet::Com_modelChange() {
  panel()->computeStock();
  panel()->proposePrice(false);
  if (!Com_model->typedByUser()) return;
  db::Connection& conn = context().connection();
  productTypeAhead(Com_model,
                   cascade::specsLike(conn, Com_productClass->currentText(), Com_product->currentText(),
                                      Com_model->currentText()),
                   Com_number, [this, &conn] {
                     return cascade::codes(conn, Com_productClass->currentText(), Com_product->currentText(),
                                           Com_model->currentText());
                   });
}

// A blank code changes nothing. A non-blank code clears the amounts, but stock and price are
// recomputed only once a name is present. Example: code "DSJ" with an empty name gives cleared
// amounts and no stock.
void PurchaseSheet::Com_numberChange() {
  const QString code = Com_number->currentText();
  if (code.trimmed().isEmpty()) return;
  panel()->clearAmounts();
  if (Com_product->currentText().trimmed().isEmpty()) return;
  panel()->computeStock();
  panel()->proposePrice(false);
}

// The spec is not part of this check; only class and name are compared. A clash, or a database
// error during the check, empties the code box, so the product cannot keep an unchecked code.
void PurchaseSheet::Com_numberExit() {
  const trade::ProductKey key{Com_productClass->currentText(), Com_product->currentText(),
                              Com_model->currentText(), Com_number->currentText()};
  if (key.code.trimmed().isEmpty()) return;
  try {
    if (!entry::codeUsedByOtherProduct(context().connection(), key.code, key.productClass, key.name)) return;
  } catch (const db::Error& e) {
    // A code that cannot be checked is not taken as free.
    msg::notice(context().window(), texts::failureText(texts::kWriteFailed, e));
    Com_number->setEditText(QString());
    return;
  }
  msg::plain(context().window(), entry::kCodeClash);
  Com_number->setEditText(QString());
}

// Marks the class list as filtered so the next drop-down reloads all classes. Picking the first
// name runs Com_productClick, which in turn fills specs and codes. One choice of class therefore
// fills all four boxes.
void PurchaseSheet::Com_productClassClick() {
  Com_productClass->listFiltered = true;
  fillProductBox(Com_product, cascade::names(context().connection(), Com_productClass->currentText()));
  pickFirst(Com_product, &PurchaseSheet::Com_productClick);
}

void PurchaseSheet::Com_productClick() {
  Com_product->listFiltered = true;
  fillProductBox(Com_model, cascade::specs(context().connection(), Com_productClass->currentText(),
                                           Com_product->currentText()));
  pickFirst(Com_model, &PurchaseSheet::Com_modelClick);
}

void PurchaseSheet::Com_modelClick() {
  Com_model->listFiltered = true;
  fillProductBox(Com_number, cascade::codes(context().connection(), Com_productClass->currentText(),
                                            Com_product->currentText(), Com_model->currentText()));
  pickFirst(Com_number, nullptr);
}

// Reloads only when a choice or type-ahead has marked the list. Clearing the mark first stops
// repeated drop-downs from querying again. The typed text is kept.
void PurchaseSheet::Com_productClassDropDown() {
  if (!Com_productClass->listFiltered) return;
  Com_productClass->listFiltered = false;
  Com_productClass->setItemsKeepingText(cascade::classes(context().connection()));
}

void PurchaseSheet::Com_productDropDown() {
  if (!Com_product->listFiltered) return;
  Com_product->listFiltered = false;
  Com_product->setItemsKeepingText(cascade::names(context().connection(), Com_productClass->currentText()));
}

void PurchaseSheet::Com_modelDropDown() {
  if (!Com_model->listFiltered) return;
  Com_model->listFiltered = false;
  Com_model->setItemsKeepingText(
      cascade::specs(context().connection(), Com_productClass->currentText(), Com_product->currentText()));
}

// Changing the warehouse makes the entry panel recompute from the new warehouse.
void PurchaseSheet::com_ckChange() { panel()->warehouseChanged(); }

// ---- debts -----------------------------------------------------------------------------

void PurchaseSheet::ApplySupplierDebtOffset(double debt) { panel()->applyOffset(debt); }
void PurchaseSheet::ShowSupplierDebt() { panel()->showDebt(); }
void PurchaseSheet::ShowSupplierDebtOfRow(double rowOwed) { panel()->showDebtOfRow(rowOwed); }

// ---- add, change, delete, row click ------------------------------------------------------

void PurchaseSheet::Button_inClick() { panel()->add(); }
// Changing, deleting and the row click are all handled by the entry panel; this sheet only routes
// the signals.
void PurchaseSheet::BtnEditRKClick() { panel()->change(); }
void PurchaseSheet::Button_delClick() { panel()->remove(); }
void PurchaseSheet::DBGridEh1CellClick() { panel()->rowClicked(); }

// ---- quick adds and the look-up ----------------------------------------------------------

void PurchaseSheet::spSkinButton13Click() { panel()->addPartner(); }
void PurchaseSheet::ADDCKClick() { panel()->addWarehouse(); }

void PurchaseSheet::spSkinSpeedButton1Click() {
  // The form writes class, name, spec and code into the product boxes itself; the code
  // box's change handler then sets price and stock.
  TJH_findcode& form = JH_findcode();
  // Settings and the four boxes are handed over before every exec, so the modal form always works
  // on this sheet's boxes and the caller's settings.
  form.Settings = &context().settings();
  form.PurchasePanel = {Com_productClass, Com_product, Com_model, Com_number};
  form.exec();
}

// Only shows the find panel; the search runs from the panel itself.
void PurchaseSheet::Button_findClick() { Panel_find1->openPanel(); }
