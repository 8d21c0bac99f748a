// The 销售出货 tab sheet of the main window: goods sold to customers and sales returns,
// one line at a time, with the list of recorded lines below the panel. The product is
// chosen by its code alone and must already have a purchase line or a transfer.

#include "core/mainwindow.h"
#include "core/messages.h"
#include "goods/entrycombo.h"
#include "goods/entrypanel.h"
#include "goods/findpanel.h"
#include "goods/frm_findcode.h"
#include "goods/traderules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

// Builds the sales tab's product row, where a line edit for the code is the only way to pick a
// product. Each change of the code looks the code up with productOfCode. The lookup fills
// read-only labels for class and name and a combo of the code's specs, then sets price and stock.
// Signal blockers around the spec combo make sure price and stock are worked out once per change
// and not for each list edit. The generic entry panel works through the returned hooks. The add,
// change, delete, debt and warehouse slots pass to salesPanel_, and the date lock depends on
// FTodayOnly.
void TFrm_shopmanage::buildSalesSheet() { buildEntrySheet(salesDesign()); }

// p's layout must be a QGridLayout, because the cast is unchecked; the code edit and its button
// share a nested row in column 1, and class and name are labels that the user cannot edit.
entry::EntryHooks TFrm_shopmanage::buildSalesProduct(QWidget* p) {
  auto* grid = static_cast<QGridLayout*>(p->layout());
  // One tooltip is shared by the class and name labels.
  const QString lookUpHint = QStringLiteral("按上方小图标查询商品编码");
  Edit_productNumber = new QLineEdit(p);
  Edit_productNumber->setObjectName(QStringLiteral("Edit_productNumber"));
  Edit_productNumber->setToolTip(QStringLiteral("按右方小图标查询商品编码"));
  But_FCode = new QPushButton(QStringLiteral("查找商品(F11)"), p);
  But_FCode->setObjectName(QStringLiteral("But_FCode"));
  But_FCode->setAutoDefault(false);
  But_FCode->setToolTip(QStringLiteral("按该图标查询商品编码"));
  Edit_productClass = new QLabel(p);
  Edit_productClass->setObjectName(QStringLiteral("Edit_productClass"));
  Edit_productClass->setToolTip(lookUpHint);
  Edit_product = new QLabel(p);
  Edit_product->setObjectName(QStringLiteral("Edit_product"));
  Edit_product->setToolTip(lookUpHint);
  Edit_productmodul = new QComboBox(p);
  Edit_productmodul->setObjectName(QStringLiteral("Edit_productmodul"));
  grid->addWidget(new QLabel(QStringLiteral("商品编码(必填)"), p), 0, 0);
  auto* codeBox = new QHBoxLayout;
  codeBox->addWidget(Edit_productNumber, 1);
  codeBox->addWidget(But_FCode);
  grid->addLayout(codeBox, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("商品大类"), p), 0, 2);
  grid->addWidget(Edit_productClass, 0, 3);
  grid->addWidget(new QLabel(QStringLiteral("商品名称"), p), 0, 4);
  grid->addWidget(Edit_product, 0, 5);
  grid->addWidget(new QLabel(QStringLiteral("规格(型号颜色)"), p), 0, 6);
  grid->addWidget(Edit_productmodul, 0, 7);
  // The date lock notice, at the end of the row of the date.
  lbxgxsrq = new QLabel(p);
  lbxgxsrq->setObjectName(QStringLiteral("lbxgxsrq"));
  // Row 2, column 8 of the same grid.
  grid->addWidget(lbxgxsrq, 2, 8);

  // textChanged fires for setText too, so a code set by the look-up or by showProductOfLine
  // refills the row just as typing does.
  connect(Edit_productNumber, &QLineEdit::textChanged, this, &TFrm_shopmanage::Edit_productNumberChange);
  connect(Edit_productmodul, &QComboBox::currentIndexChanged, this,
          &TFrm_shopmanage::Edit_productmodulChange);
  // Double-clicking the code opens the same look-up as the button.
  onEvent(Edit_productNumber, QEvent::MouseButtonDblClick, [this] { But_FCodeClick(); });
  connect(But_FCode, &QPushButton::clicked, this, &TFrm_shopmanage::But_FCodeClick);

  entry::EntryHooks hooks;
  // The key takes class and name from the labels and the spec from the combo's current text.
  hooks.product = [this] {
    return trade::ProductKey{Edit_productClass->text(), Edit_product->text(),
                             Edit_productmodul->currentText(), Edit_productNumber->text()};
  };
  hooks.clearProduct = [this] {
    Edit_productNumber->clear();
    Edit_productClass->clear();
    Edit_product->clear();
    // Blocked so that emptying the spec list does not run Edit_productmodulChange, which would
    // price a product that no longer exists.
    const QSignalBlocker block(Edit_productmodul);
    Edit_productmodul->clear();
  };
  hooks.clearCode = [this] { Edit_productNumber->clear(); };
  hooks.showProductOfLine = [this](const entry::StoredLine& line) {
    // Setting the code runs Edit_productNumberChange first, which fills the spec list for that
    // code; the class and name from the line then overwrite the labels.
    Edit_productNumber->setText(line.key.code);
    Edit_productClass->setText(line.key.productClass);
    Edit_product->setText(line.key.name);
    const QSignalBlocker block(Edit_productmodul);
    int spec = Edit_productmodul->findText(line.key.spec, Qt::MatchExactly);
    if (spec < 0) {
      // A spec no longer among the code's: offered so that a change keeps the line's spec.
      Edit_productmodul->addItem(line.key.spec);
      // The appended spec is last, so with two specs already listed it gets index 2.
      spec = Edit_productmodul->count() - 1;
    }
    Edit_productmodul->setCurrentIndex(spec);
  };
  hooks.firstField = [this] { return Edit_productNumber; };
  // Only the code and spec are product fields, because the labels cannot take input.
  hooks.productFields = {Edit_productNumber, Edit_productmodul};
  return hooks;
}

void TFrm_shopmanage::LoadSalesList(const QString& year, const QString& period) {
  salesList_->load({year, period});
}

// ---- opening the tab -------------------------------------------------------------------

void TFrm_shopmanage::SBXschClick() { openGoodsSheet(salesDesign()); }
void TFrm_shopmanage::MenuItem3Click() { SBXschClick(); }
void TFrm_shopmanage::MenuItem4Click() { openReturnSheet(salesDesign()); }
// Sales is the sheet shown and purchase the other.
void TFrm_shopmanage::spSkinTabSheet2Show() { entrySheetShown(salesDesign(), purchaseDesign()); }

void TFrm_shopmanage::xssheetinit() {
  initialiseEntrySheet(salesDesign(), [this] {
    // With FTodayOnly set, the notice names the user and the date edit is disabled; otherwise the
    // notice is empty and the date can be changed.
    lbxgxsrq->setText(FTodayOnly ? QStringLiteral("用户: ") + FUserName + QStringLiteral(" 仅允许销售当天货物")
                                 : QString());
    cEdit_Date->setEnabled(!FTodayOnly);
  });
}

// ---- product by code -------------------------------------------------------------------

void TFrm_shopmanage::Edit_productNumberChange() {
  // Amounts and labels are emptied on every code change before the new lookup, so a code that is
  // not found leaves nothing from the previous product.
  salesPanel_->clearAmounts();
  Edit_productClass->clear();
  Edit_product->clear();
  showSalesProduct(Edit_productNumber->text());
}

void TFrm_shopmanage::showSalesProduct(const QString& code) {
  {
    // The blocker keeps clear, addItems and setCurrentIndex from each running
    // Edit_productmodulChange; price and stock are worked out once, after the block ends.
    const QSignalBlocker block(Edit_productmodul);
    Edit_productmodul->clear();
    if (!code.trimmed().isEmpty()) {
      const entry::ProductOfCode product = entry::productOfCode(conn_, code);
      // If the code is not found, the labels and spec list stay empty.
      if (product.found) {
        Edit_productClass->setText(product.productClass);
        Edit_product->setText(product.name);
        Edit_productmodul->addItems(product.specs);
        Edit_productmodul->setCurrentIndex(0);
      }
    }
  }
  // A blank code gets no price or stock; the stock prompt is shown only when xsxskc is checked.
  if (code.trimmed().isEmpty()) {
    if (xsxskc->isChecked()) Labkc->setText(entry::salesWords().stockPrompt);
    return;
  }
  // No price found empties the price.
  salesPanel_->proposePrice(true);
  salesPanel_->computeStock();
}

void TFrm_shopmanage::Edit_productmodulChange() {
  // Picking another spec reprices and recounts stock for it.
  salesPanel_->proposePrice(true);
  salesPanel_->computeStock();
}

void TFrm_shopmanage::Com_xckChange() { salesPanel_->warehouseChanged(); }

// ---- debts -----------------------------------------------------------------------------

void TFrm_shopmanage::ApplyCustomerDebtOffset(double debt) { salesPanel_->applyOffset(debt); }
void TFrm_shopmanage::ShowCustomerDebt() { salesPanel_->showDebt(); }
void TFrm_shopmanage::ShowCustomerDebtOfRow(double rowOwed) { salesPanel_->showDebtOfRow(rowOwed); }

// ---- add, change, delete, row click ------------------------------------------------------

void TFrm_shopmanage::cButton_inClick() { salesPanel_->add(); }
void TFrm_shopmanage::BtnEditCKClick() { salesPanel_->change(); }
void TFrm_shopmanage::cButton_delClick() { salesPanel_->remove(); }
void TFrm_shopmanage::DBGridEh2CellClick() { salesPanel_->rowClicked(); }

// ---- quick adds and the look-up ----------------------------------------------------------

void TFrm_shopmanage::spSkinButton15Click() { salesPanel_->addPartner(); }
void TFrm_shopmanage::ADDCKXSClick() { salesPanel_->addWarehouse(); }

void TFrm_shopmanage::But_FCodeClick() {
  // The look-up writes the chosen code into Edit_productNumber itself, whose change
  // handler fills the panel, and then picks the product's spec.
  TFrm_findcode& lookup = Frm_findcode();
  lookup.Settings = &FIniFile;
  // The look-up form is shared, so CallerMark and DocNumber are cleared on each open; the target
  // widgets are passed in the order code, name, class, spec.
  lookup.CallerMark.clear();
  lookup.DocNumber.clear();
  lookup.SalesPanel = {Edit_productNumber, Edit_product, Edit_productClass, Edit_productmodul};
  lookup.exec();
}

// Opens the sales find panel.
void TFrm_shopmanage::cButton_findClick() { Panel_find->openPanel(); }
