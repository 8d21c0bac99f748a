// The 采购进货 tab sheet of the main window: goods bought from suppliers and purchase
// returns, one line at a time, with the list of recorded lines below the panel. The
// product is picked through the class, name, spec and code boxes over the purchase lines.

#include "core/mainwindow.h"
#include "core/messages.h"
#include "goods/cascades.h"
#include "goods/entrycombo.h"
#include "goods/entrypanel.h"
#include "goods/findpanel.h"
#include "goods/jh_findcode.h"
#include "goods/traderules.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Builds the purchase tab's product row and handles its boxes, which form a chain from class to
// name to spec to code. Each box's list is drawn from the database, filtered by the boxes above
// it. Typing in a box runs a type-ahead. Picking from a list fills the next box and selects its
// first entry, which chains down to the code. Changing a box upstream empties the boxes below it.
// The generic entry panel reaches these boxes only through the returned hooks. The add, change,
// delete, debt and warehouse slots pass straight to purchasePanel_.
void TFrm_shopmanage::buildPurchaseSheet() { buildEntrySheet(purchaseDesign()); }

// p's layout must already be a QGridLayout, because the static_cast does no check; all widgets go
// on grid row 0, with a label before each box and the find button in column 8.
entry::EntryHooks TFrm_shopmanage::buildPurchaseProduct(QWidget* p) {
  auto* grid = static_cast<QGridLayout*>(p->layout());
  // Creates each EntryCombo parented to p and named, so the panel owns and deletes it.
  auto box = [p](const char* name) {
    auto* b = new EntryCombo(p);
    b->setObjectName(QLatin1String(name));
    return b;
  };
  Com_productClass = box("Com_productClass");
  Com_productClass->setMaxVisibleItems(20);
  Com_product = box("Com_product");
  Com_product->setMaxVisibleItems(20);
  Com_model = box("Com_model");
  Com_number = box("Com_number");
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

  // editTextChanged fires for programmatic setEditText as well as typing, so the Change handlers
  // test typedByUser before running the type-ahead; activated fires only when an entry is picked
  // from the list.
  connect(Com_productClass, &QComboBox::editTextChanged, this, &TFrm_shopmanage::Com_productClassChange);
  connect(Com_product, &QComboBox::editTextChanged, this, &TFrm_shopmanage::Com_productChange);
  connect(Com_model, &QComboBox::editTextChanged, this, &TFrm_shopmanage::Com_modelChange);
  connect(Com_number, &QComboBox::editTextChanged, this, &TFrm_shopmanage::Com_numberChange);
  connect(Com_productClass, &QComboBox::activated, this, &TFrm_shopmanage::Com_productClassClick);
  connect(Com_product, &QComboBox::activated, this, &TFrm_shopmanage::Com_productClick);
  connect(Com_model, &QComboBox::activated, this, &TFrm_shopmanage::Com_modelClick);
  // dropDown is EntryCombo's own signal, used to swap a filtered list back to the full one when
  // the list opens.
  connect(Com_productClass, &EntryCombo::dropDown, this, &TFrm_shopmanage::Com_productClassDropDown);
  connect(Com_product, &EntryCombo::dropDown, this, &TFrm_shopmanage::Com_productDropDown);
  connect(Com_model, &EntryCombo::dropDown, this, &TFrm_shopmanage::Com_modelDropDown);
  // The code is checked for a clash only when its line edit loses focus, not on every keystroke.
  onEvent(Com_number->lineEdit(), QEvent::FocusOut, [this] { Com_numberExit(); });
  connect(spSkinSpeedButton1, &QPushButton::clicked, this, &TFrm_shopmanage::spSkinSpeedButton1Click);

  entry::EntryHooks hooks;
  // The key is read straight from the four boxes' current text, in the order class, name, spec,
  // code.
  hooks.product = [this] {
    return trade::ProductKey{Com_productClass->currentText(), Com_product->currentText(),
                             Com_model->currentText(), Com_number->currentText()};
  };
  // The class box only loses its text and keeps its list, so it can still be dropped down; the
  // three lower boxes are fully cleared.
  hooks.clearProduct = [this] {
    Com_productClass->setEditText(QString());
    Com_product->clearAll();
    Com_model->clearAll();
    Com_number->clearAll();
    // The find panel's product boxes are emptied with the panel's.
    for (QComboBox* box : {Panel_find1->productClass, Panel_find1->productName, Panel_find1->productSpec})
      box->setEditText(QString());
  };
  hooks.clearCode = [this] { Com_number->setEditText(QString()); };
  // Each box is set and then its Click handler runs, so the next box's list is loaded for this
  // value before that box is set; setting the class first matters, because the class change
  // handler empties the lower boxes and would wipe values set earlier. A Click also picks the
  // first entry below, which the following setEditText then overwrites.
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
  // All four boxes count as product fields here, the code box included.
  hooks.productFields = {Com_productClass, Com_product, Com_model, Com_number};
  return hooks;
}

void TFrm_shopmanage::LoadPurchaseList(const QString& year, const QString& period) {
  purchaseList_->load({year, period});
}

// ---- opening the tab -------------------------------------------------------------------

void TFrm_shopmanage::SBCgjhClick() { openGoodsSheet(purchaseDesign()); }
void TFrm_shopmanage::MenuItem1Click() { SBCgjhClick(); }
void TFrm_shopmanage::MenuItem2Click() { openReturnSheet(purchaseDesign()); }
// The purchase design is the one shown; the sales design is passed as the other sheet.
void TFrm_shopmanage::spSkinTabSheet1Show() { entrySheetShown(purchaseDesign(), salesDesign()); }

void TFrm_shopmanage::cgsheetinit() {
  // At sheet setup the class box is filled with every class.
  initialiseEntrySheet(purchaseDesign(), [this] { fillProductBox(Com_productClass, cascade::classes(conn_)); });
}

// ---- product boxes -----------------------------------------------------------------------

void TFrm_shopmanage::Com_productClassChange() {
  // Any class edit, typed or set by code, empties name, spec and code before anything else, so no
  // stale lower value survives a new class.
  Com_product->clearAll();
  Com_model->clearAll();
  Com_number->clearAll();
  if (!Com_productClass->typedByUser()) return;
  // Passes the classes matching the typed text, plus a deferred query for the names under the
  // current class, used for the name box.
  productTypeAhead(Com_productClass, cascade::classesLike(conn_, Com_productClass->currentText()),
                   Com_product, [this] { return cascade::names(conn_, Com_productClass->currentText()); });
}

void TFrm_shopmanage::Com_productChange() {
  {
    const QSignalBlocker block(Com_number);
    const QString code = Com_number->currentText();
    Com_number->clear();
    Com_number->setEditText(code);
  }
  if (!Com_product->typedByUser()) return;
  productTypeAhead(
      Com_product, cascade::namesLike(conn_, Com_productClass->currentText(), Com_product->currentText()),
      Com_model,
      [this] { return cascade::specs(conn_, Com_productClass->currentText(), Com_product->currentText()); });
}

void TFrm_shopmanage::Com_modelChange() {
  // Stock and price are refreshed on every spec change, set by code as well as typed, before the
  // typedByUser test.
  purchasePanel_->computeStock();
  purchasePanel_->proposePrice(false);
  if (!Com_model->typedByUser()) return;
  productTypeAhead(Com_model,
                   cascade::specsLike(conn_, Com_productClass->currentText(), Com_product->currentText(),
                                      Com_model->currentText()),
                   Com_number, [this] {
                     return cascade::codes(conn_, Com_productClass->currentText(), Com_product->currentText(),
                                           Com_model->currentText());
                   });
}

void TFrm_shopmanage::Com_numberChange() {
  const QString code = Com_number->currentText();
  // A blank or whitespace-only code does nothing, so the amounts already entered stay.
  if (code.trimmed().isEmpty()) return;
  purchasePanel_->clearAmounts();
  // Once a code is present the amounts are cleared, but stock and price are only worked out when a
  // name is also given.
  if (Com_product->currentText().trimmed().isEmpty()) return;
  purchasePanel_->computeStock();
  purchasePanel_->proposePrice(false);
}

void TFrm_shopmanage::Com_numberExit() {
  const trade::ProductKey key{Com_productClass->currentText(), Com_product->currentText(),
                              Com_model->currentText(), Com_number->currentText()};
  if (key.code.trimmed().isEmpty()) return;
  // Only a code that codeUsedByOtherProduct reports for this class and name is refused: a message
  // is shown and the code box is emptied.
  if (!entry::codeUsedByOtherProduct(conn_, key.code, key.productClass, key.name)) return;
  msg::plain(this, entry::kCodeClash);
  Com_number->setEditText(QString());
}

void TFrm_shopmanage::Com_productClassClick() {
  // Marks the class list as filtered, so its next drop-down reloads the full class list.
  Com_productClass->listFiltered = true;
  fillProductBox(Com_product, cascade::names(conn_, Com_productClass->currentText()));
  // pickFirst receives the name box's Click handler, so picking a class runs down through name and
  // spec to the code.
  pickFirst(Com_product, &TFrm_shopmanage::Com_productClick);
}

void TFrm_shopmanage::Com_productClick() {
  Com_product->listFiltered = true;
  fillProductBox(Com_model,
                 cascade::specs(conn_, Com_productClass->currentText(), Com_product->currentText()));
  pickFirst(Com_model, &TFrm_shopmanage::Com_modelClick);
}

void TFrm_shopmanage::Com_modelClick() {
  Com_model->listFiltered = true;
  fillProductBox(Com_number, cascade::codes(conn_, Com_productClass->currentText(),
                                            Com_product->currentText(), Com_model->currentText()));
  // The code is the last box, so no further handler follows.
  pickFirst(Com_number, nullptr);
}

void TFrm_shopmanage::Com_productClassDropDown() {
  // Reloads only after a filter, and resets the flag, so repeated drop-downs query the database
  // once.
  if (!Com_productClass->listFiltered) return;
  Com_productClass->listFiltered = false;
  Com_productClass->setItemsKeepingText(cascade::classes(conn_));
}

void TFrm_shopmanage::Com_productDropDown() {
  if (!Com_product->listFiltered) return;
  Com_product->listFiltered = false;
  Com_product->setItemsKeepingText(cascade::names(conn_, Com_productClass->currentText()));
}

void TFrm_shopmanage::Com_modelDropDown() {
  if (!Com_model->listFiltered) return;
  Com_model->listFiltered = false;
  Com_model->setItemsKeepingText(
      cascade::specs(conn_, Com_productClass->currentText(), Com_product->currentText()));
}

void TFrm_shopmanage::com_ckChange() { purchasePanel_->warehouseChanged(); }

// ---- debts -----------------------------------------------------------------------------

void TFrm_shopmanage::ApplySupplierDebtOffset(double debt) { purchasePanel_->applyOffset(debt); }
void TFrm_shopmanage::ShowSupplierDebt() { purchasePanel_->showDebt(); }
void TFrm_shopmanage::ShowSupplierDebtOfRow(double rowOwed) { purchasePanel_->showDebtOfRow(rowOwed); }

// ---- add, change, delete, row click ------------------------------------------------------

void TFrm_shopmanage::Button_inClick() { purchasePanel_->add(); }
void TFrm_shopmanage::BtnEditRKClick() { purchasePanel_->change(); }
void TFrm_shopmanage::Button_delClick() { purchasePanel_->remove(); }
void TFrm_shopmanage::DBGridEh1CellClick() { purchasePanel_->rowClicked(); }

// ---- quick adds and the look-up ----------------------------------------------------------

void TFrm_shopmanage::spSkinButton13Click() { purchasePanel_->addPartner(); }
void TFrm_shopmanage::ADDCKClick() { purchasePanel_->addWarehouse(); }

void TFrm_shopmanage::spSkinSpeedButton1Click() {
  // The form writes class, name, spec and code into the product boxes itself; the code
  // box's change handler then sets price and stock.
  TJH_findcode& form = JH_findcode();
  // JH_findcode() returns a form reference that is reused, so its settings and target boxes are
  // set again before each exec.
  form.Settings = &FIniFile;
  form.PurchasePanel = {Com_productClass, Com_product, Com_model, Com_number};
  // Runs modally; this returns only after the form has closed.
  form.exec();
}

// Opens the find panel, whose product boxes clearProduct also empties.
void TFrm_shopmanage::Button_findClick() { Panel_find1->openPanel(); }
