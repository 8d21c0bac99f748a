/*
 * Builds the product row of the 销售出货 entry sheet and forwards the sheet's handlers to the shared
 * entry panel. design() gives the widget names and layout choices the shared EntrySheet works
 * from. The constructor builds the sheet and copies its widgets into the named fields.
 * buildProduct adds the code-driven product row and returns the hooks the panel uses to read,
 * clear and show a product. Typing a code fills class, name and specs through the connection, then
 * proposes a price and computes stock; the spec combo's signals are blocked while it is refilled,
 * so each change runs that pair once. Add, change, delete, debts and quick adds all go to panel().
 */
#include "goods/ui/salessheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>

#include "goods/traderules.h"
#include "goods/ui/entrypanel.h"
#include "goods/ui/entrysheetdesign.h"
#include "goods/ui/findpanel.h"
#include "goods/ui/frm_findcode.h"
#include "widgets/entrycombo.h"

const EntrySheetDesign& SalesSheet::design() {
  using F = EntrySheetDesign::Field;
  // A function-local static, built on the first call and shared by every SalesSheet; the
  // constructor hands it to EntrySheet before build() runs.
  static const EntrySheetDesign d{.words = entry::salesWords(),
                                  .side = recordlists::Side::Sales,
                                  .sheetName = "SalesSheet",
                                  .right = &UserRights::FCanSell,
                                  .group = "spSkinGroupBox13",
                                  .panel = "spSkinPanel14",
                                  .quantityLabel = "spSkinLabel12",
                                  .priceLabel = "spSkinLabel11",
                                  .paidLabel = "lxsyf",
                                  .owedCaption = "lxsqk",
                                  .owedLabel = "edqkje",
                                  .quantity = "CEdit_productcount",
                                  .price = "CEdit_productmoney",
                                  .total = "CEdit_sumHJ",
                                  .paid = "CEdit_sum",
                                  .totalMaxLength = 20,
                                  .totalOnPriceLeft = false,
                                  .fieldOrder = {F::Partner, F::Date, F::Clerk, F::Warehouse},
                                  .warehouse = "Com_xck",
                                  .clerk = "Com_chr",
                                  .addWarehouse = "ADDCKXS",
                                  .addPartner = "spSkinButton15",
                                  .partner = "Com_Kh",
                                  .dateLabel = "spSkinLabel10",
                                  .clerkLabel = "spSkinLabel49",
                                  .date = "cEdit_Date",
                                  .memo = "memo_ck",
                                  .stockLabel = "Labkc",
                                  .debtLabel = "Labkhqkje",
                                  .showStock = "xsxskc",
                                  .offset = "xsdkqk",
                                  .add = "cButton_in",
                                  .remove = "cButton_del",
                                  .change = "BtnEditCK",
                                  .find = "cButton_find",
                                  .payBack = "btnhyhk",
                                  .print = "cButton_spint",
                                  .designReport = "sbxschsjbb",
                                  .batch = "BXSPL",
                                  .partners = "btkhgl",
                                  .findAll = "But_findall",
                                  .excel = "Btn_ExcelcK",
                                  .findAllText = QStringLiteral("全部记录"),
                                  .payBackText = QStringLiteral("客户还款(F7)"),
                                  .excelText = QStringLiteral("导入/出EXCEL(F8)"),
                                  .listBox = "GPXS",
                                  .kinds = "PLCHandTH",
                                  .goodsOnly = "RGJCH",
                                  .both = "RGCHandTH",
                                  .saveColumns = "btnsavexscolumn",
                                  .grid = "DBGridEh2",
                                  .batchMenu = "XSAddPopmenu",
                                  .batchAdd = "XSADDPLMenu",
                                  .batchChange = "XSEDITPLMenu",
                                  .payBackMenu = "btnhyhkMenu",
                                  .repayItem = "MenuItem8",
                                  .repayStatsItem = "MenuItem9",
                                  .repayStatsText = QStringLiteral("客户欠款还款统计"),
                                  // The paid and owed captions are left to the initialisation.
                                  .amountWordsOnOpen = false,
                                  .keyMap = "SalesKeyMap"};
  return d;
}

SalesSheet::SalesSheet(SheetContext& context, QWidget* page) : EntrySheet(context, design(), page) {
  // nameWidgets copies the pointers widgets() holds at that moment, so it must follow build();
  // until then every named field stays null.
  build();
  nameWidgets();
}

void SalesSheet::nameWidgets() {
  const EntryWidgets& w = widgets();
  spSkinGroupBox13 = w.group;
  spSkinPanel14 = w.panel;
  CEdit_productcount = w.quantity;
  CEdit_productmoney = w.price;
  CEdit_sumHJ = w.total;
  CEdit_sum = w.paid;
  Com_Kh = w.partner;
  cEdit_Date = w.date;
  Com_chr = w.clerk;
  Com_xck = w.warehouse;
  memo_ck = w.memo;
  spSkinLabel10 = w.dateLabel;
  spSkinLabel11 = w.priceLabel;
  spSkinLabel12 = w.quantityLabel;
  spSkinLabel49 = w.clerkLabel;
  lxsyf = w.paidLabel;
  lxsqk = w.owedCaption;
  edqkje = w.owedLabel;
  Labkhqkje = w.debtLabel;
  Labkc = w.stockLabel;
  xsxskc = w.showStock;
  xsdkqk = w.offset;
  spSkinButton15 = w.addPartner;
  ADDCKXS = w.addWarehouse;
  cButton_in = w.add;
  cButton_del = w.remove;
  BtnEditCK = w.change;
  GPXS = w.listBox;
  DBGridEh2 = w.grid;
  PLCHandTH = w.kinds;
  RGJCH = w.goodsOnly;
  RGCHandTH = w.both;
  But_findall = w.findAll;
  btnsavexscolumn = w.saveColumns;
  cButton_find = w.find;
  Btn_ExcelcK = w.excel;
  BXSPL = w.batch;
  btnhyhk = w.payBack;
  cButton_spint = w.print;
  sbxschsjbb = w.designReport;
  btkhgl = w.partners;
  Panel_find = w.findPanel;
  RBQK = w.owedOnly;
  XSAddPopmenu = w.batchMenu;
  XSADDPLMenu = w.batchAdd;
  XSEDITPLMenu = w.batchChange;
}

entry::EntryHooks SalesSheet::buildProduct(QWidget* p) {
  // The static_cast takes for granted that the panel already carries a QGridLayout; any other
  // layout would be used through a wrong pointer.
  auto* grid = static_cast<QGridLayout*>(p->layout());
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
  Edit_productmodul = new WideListCombo(p);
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
  // The date lock notice, on a line of its own under the panel while it applies.
  lbxgxsrq = new QLabel(p);
  lbxgxsrq->setObjectName(QStringLiteral("lbxgxsrq"));
  lbxgxsrq->hide();
  // Row 4, spanning nine columns, keeps the notice below the product, quantity and amount rows
  // rather than squeezing it into row 0.
  grid->addWidget(lbxgxsrq, 4, 0, 1, 9);

  // Every keystroke in the code field reloads the product, so a half-typed code clears class, name
  // and specs until it matches.
  connect(Edit_productNumber, &QLineEdit::textChanged, this, &SalesSheet::Edit_productNumberChange);
  connect(Edit_productmodul, &QComboBox::currentIndexChanged, this, &SalesSheet::Edit_productmodulChange);
  onEvent(Edit_productNumber, QEvent::MouseButtonDblClick, [this] { But_FCodeClick(); });
  connect(But_FCode, &QPushButton::clicked, this, &SalesSheet::But_FCodeClick);

  entry::EntryHooks hooks;
  hooks.product = [this] {
    return trade::ProductKey{Edit_productClass->text(), Edit_product->text(),
                             Edit_productmodul->currentText(), Edit_productNumber->text()};
  };
  hooks.clearProduct = [this] {
    Edit_productNumber->clear();
    Edit_productClass->clear();
    Edit_product->clear();
    // Clearing the code above already fires Edit_productNumberChange; blocking here keeps the spec
    // clear from proposing a price and computing stock a second time.
    const QSignalBlocker block(Edit_productmodul);
    Edit_productmodul->clear();
  };
  hooks.clearCode = [this] { Edit_productNumber->clear(); };
  hooks.showProductOfLine = [this](const entry::StoredLine& line) {
    // setText fires Edit_productNumberChange, which refills class, name and specs and proposes a
    // price; the lines after it then put back the stored line's own class, name and spec.
    Edit_productNumber->setText(line.key.code);
    Edit_productClass->setText(line.key.productClass);
    Edit_product->setText(line.key.name);
    const QSignalBlocker block(Edit_productmodul);
    int spec = Edit_productmodul->findText(line.key.spec, Qt::MatchExactly);
    if (spec < 0) {
      // A spec no longer among the code's: offered so that a change keeps the line's spec.
      Edit_productmodul->addItem(line.key.spec);
      // For example, with specs 红 and 蓝 and a stored spec 绿, 绿 is appended at index 2 and
      // selected.
      spec = Edit_productmodul->count() - 1;
    }
    // The blocker is still in force, so picking the spec does not propose a new price over the one
    // the line change just made.
    Edit_productmodul->setCurrentIndex(spec);
  };
  hooks.firstField = [this] { return Edit_productNumber; };
  hooks.productFields = {Edit_productNumber, Edit_productmodul};
  return hooks;
}

void SalesSheet::initialiseProduct() {
  const UserRights& rights = context().rights();
  // With FTodayOnly set, the notice reads "用户: " plus the user name plus " 仅允许销售当天货物", is shown,
  // and the date edit is locked; otherwise the notice is emptied and hidden and the date is
  // editable again.
  lbxgxsrq->setText(rights.FTodayOnly ? QStringLiteral("用户: ") + context().userName() +
                                            QStringLiteral(" 仅允许销售当天货物")
                                      : QString());
  lbxgxsrq->setVisible(rights.FTodayOnly);
  widgets().date->setEnabled(!rights.FTodayOnly);
}

// ---- product by code -------------------------------------------------------------------

void SalesSheet::Edit_productNumberChange() {
  // Amounts, class and name are emptied first, so a code that no longer matches leaves nothing of
  // the previous product on the panel.
  panel()->clearAmounts();
  Edit_productClass->clear();
  Edit_product->clear();
  showSalesProduct(Edit_productNumber->text());
}

void SalesSheet::showSalesProduct(const QString& code) {
  {
    // The blocker lives only inside this scope, so clearing and refilling the spec combo fires no
    // index change; price and stock are computed once, explicitly, below.
    const QSignalBlocker block(Edit_productmodul);
    Edit_productmodul->clear();
    // A blank or whitespace-only code skips the look-up; an unknown code leaves class, name and
    // specs empty.
    if (!code.trimmed().isEmpty()) {
      const entry::ProductOfCode product = entry::productOfCode(context().connection(), code);
      if (product.found) {
        Edit_productClass->setText(product.productClass);
        Edit_product->setText(product.name);
        Edit_productmodul->addItems(product.specs);
        Edit_productmodul->setCurrentIndex(0);
      }
    }
  }
  if (code.trimmed().isEmpty()) {
    // With no code there is no price to propose; the stock label shows the prompt only while 显示库存
    // is checked.
    if (widgets().showStock->isChecked()) widgets().stockLabel->setText(entry::salesWords().stockPrompt);
    return;
  }
  // No price found empties the price.
  panel()->proposePrice(true);
  // An unknown code still reaches here, so price and stock are computed with an empty class, name
  // and spec.
  panel()->computeStock();
}

void SalesSheet::Edit_productmodulChange() {
  // Choosing another spec of the same code changes both the price proposal and the stock shown.
  panel()->proposePrice(true);
  panel()->computeStock();
}

// Every handler from here on keeps no rule of its own and forwards to the shared entry panel.
void SalesSheet::Com_xckChange() { panel()->warehouseChanged(); }

// ---- debts -----------------------------------------------------------------------------

void SalesSheet::ApplyCustomerDebtOffset(double debt) { panel()->applyOffset(debt); }
void SalesSheet::ShowCustomerDebt() { panel()->showDebt(); }
void SalesSheet::ShowCustomerDebtOfRow(double rowOwed) { panel()->showDebtOfRow(rowOwed); }

// ---- add, change, delete, row click ------------------------------------------------------

void SalesSheet::cButton_inClick() { panel()->add(); }
void SalesSheet::BtnEditCKClick() { panel()->change(); }
void SalesSheet::cButton_delClick() { panel()->remove(); }
void SalesSheet::DBGridEh2CellClick() { panel()->rowClicked(); }

void SalesSheet::BtnXSPLADDClick() {
  // The bottom-left corner of 增加, mapped to screen coordinates, opens the batch menu just below
  // the button.
  XSAddPopmenu->popup(cButton_in->mapToGlobal(QPoint(0, cButton_in->height())));
}

// ---- quick adds and the look-up ----------------------------------------------------------

void SalesSheet::spSkinButton15Click() { panel()->addPartner(); }
void SalesSheet::ADDCKXSClick() { panel()->addWarehouse(); }

void SalesSheet::But_FCodeClick() {
  // The look-up writes the chosen code into Edit_productNumber itself, whose change
  // handler fills the panel, and then picks the product's spec.
  TFrm_findcode& lookup = Frm_findcode();
  // Frm_findcode() returns a reference to one look-up object reused across calls, so each field it
  // reads is set or cleared here before every use.
  lookup.Settings = &context().settings();
  // Clearing CallerMark and DocNumber keeps another caller's values from steering this look-up.
  lookup.CallerMark.clear();
  lookup.DocNumber.clear();
  // The four widgets the look-up fills: code, name, class and spec.
  lookup.SalesPanel = {Edit_productNumber, Edit_product, Edit_productClass, Edit_productmodul};
  // Modal; when it returns, the code's change handler has already filled the panel.
  lookup.exec();
}

// Opening the find panel runs no search; the search runs from the panel's own button.
void SalesSheet::cButton_findClick() { Panel_find->openPanel(); }
