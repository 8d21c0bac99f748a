// The 采购进货 tab sheet of the main window: goods bought from suppliers and purchase
// returns, one line at a time, with the list of recorded lines below the panel. The
// product is picked through the class, name, spec and code boxes over the purchase lines.

#include "core/frmckgl.h"
#include "core/mainwindow.h"
#include "core/messages.h"
#include "goods/cascades.h"
#include "goods/entrycombo.h"
#include "goods/entrykeys.h"
#include "goods/entrypanel.h"
#include "goods/findpanel.h"
#include "goods/jh_findcode.h"
#include "goods/numericedit.h"
#include "goods/rangemenu.h"
#include "goods/traderules.h"
#include "platform/grid/dbgrideh.h"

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
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

template <typename W>
W* named(W* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

QLabel* caption(QWidget* parent, const char* name, const QString& text) {
  return named(new QLabel(text, parent), name);
}

QPushButton* button(QWidget* parent, const char* name, const QString& text) {
  auto* b = named(new QPushButton(text, parent), name);
  b->setAutoDefault(false);
  return b;
}

QLineEdit* amountEdit(QWidget* parent, const char* name, int maxLength) {
  auto* e = named(new QLineEdit(parent), name);
  if (maxLength > 0) e->setMaxLength(maxLength);
  entry::applyNumericRule(e);
  return e;
}

}  // namespace

void TFrm_shopmanage::buildPurchaseSheet() {
  QWidget* sheet = spSkinTabSheet1;
  auto* layout = new QVBoxLayout(sheet);

  spSkinGroupBox12 = named(new QGroupBox(QStringLiteral("采购进货"), sheet), "spSkinGroupBox12");
  auto* groupLayout = new QVBoxLayout(spSkinGroupBox12);
  spSkinPanel15 = named(new QWidget(spSkinGroupBox12), "spSkinPanel15");
  groupLayout->addWidget(spSkinPanel15);
  QWidget* p = spSkinPanel15;
  auto* grid = new QGridLayout(p);

  Com_productClass = named(new EntryCombo(p), "Com_productClass");
  Com_productClass->setMaxVisibleItems(20);
  Com_product = named(new EntryCombo(p), "Com_product");
  Com_product->setMaxVisibleItems(20);
  Com_model = named(new EntryCombo(p), "Com_model");
  Com_number = named(new EntryCombo(p), "Com_number");
  Com_number->setToolTip(QStringLiteral("商品编码按易记的方式录入 如电视机 编码“DSJ”"));
  spSkinSpeedButton1 = button(p, "spSkinSpeedButton1", QStringLiteral("查找商品(F11)"));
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

  spSkinLabel5 = caption(p, "spSkinLabel5", QStringLiteral("进货数量"));
  Edit_productcount = amountEdit(p, "Edit_productcount", 10);
  Edit_productcount->setText(QStringLiteral("1"));
  spSkinLabel4 = caption(p, "spSkinLabel4", QStringLiteral("进货单价"));
  Edit_productmoney = amountEdit(p, "Edit_productmoney", 10);
  Edit_sum = amountEdit(p, "Edit_sum", 0);
  lcgyf = caption(p, "lcgyf", QStringLiteral("已付金额"));
  Edit_sumYF = amountEdit(p, "Edit_sumYF", 20);
  lcgqk = caption(p, "lcgqk", QStringLiteral("欠款金额"));
  cgqkje = caption(p, "cgqkje", QStringLiteral("0"));
  grid->addWidget(spSkinLabel5, 1, 0);
  grid->addWidget(Edit_productcount, 1, 1);
  grid->addWidget(spSkinLabel4, 1, 2);
  grid->addWidget(Edit_productmoney, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("合计"), p), 1, 4);
  grid->addWidget(Edit_sum, 1, 5);
  grid->addWidget(lcgyf, 1, 6);
  grid->addWidget(Edit_sumYF, 1, 7);
  auto* owedBox = new QHBoxLayout;
  owedBox->addWidget(lcgqk);
  owedBox->addWidget(cgqkje);
  grid->addLayout(owedBox, 1, 8);

  com_ck = named(new QComboBox(p), "com_ck");
  com_ck->setEditable(true);
  com_ck->setInsertPolicy(QComboBox::NoInsert);
  ADDCK = button(p, "ADDCK", QStringLiteral("新添仓库"));
  Com_Ghs = named(new EntryCombo(p), "Com_Ghs");
  spSkinButton13 = button(p, "spSkinButton13", QStringLiteral("新添供货商(F12)"));
  spSkinLabel3 = caption(p, "spSkinLabel3", QStringLiteral("进货日期"));
  Edit_Date = named(new QDateEdit(QDate::currentDate(), p), "Edit_Date");
  Edit_Date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  Edit_Date->setCalendarPopup(true);
  spSkinLabel50 = caption(p, "spSkinLabel50", QStringLiteral("进货人"));
  Com_jhr = named(new QComboBox(p), "Com_jhr");
  grid->addWidget(new QLabel(QStringLiteral("仓库"), p), 2, 0);
  auto* warehouseBox = new QHBoxLayout;
  warehouseBox->addWidget(com_ck, 1);
  warehouseBox->addWidget(ADDCK);
  grid->addLayout(warehouseBox, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("供货商"), p), 2, 2);
  auto* supplierBox = new QHBoxLayout;
  supplierBox->addWidget(Com_Ghs, 1);
  supplierBox->addWidget(spSkinButton13);
  grid->addLayout(supplierBox, 2, 3);
  grid->addWidget(spSkinLabel3, 2, 4);
  grid->addWidget(Edit_Date, 2, 5);
  grid->addWidget(spSkinLabel50, 2, 6);
  grid->addWidget(Com_jhr, 2, 7);

  memo_rk = named(new QPlainTextEdit(p), "memo_rk");
  memo_rk->setMaximumHeight(48);
  labkccg = caption(p, "labkccg", QString());
  cgxskc = named(new QCheckBox(QStringLiteral("显示库存"), p), "cgxskc");
  cgxskc->setChecked(true);
  Labghsqkje = caption(p, "Labghsqkje", QString());
  cgdkqk = button(p, "cgdkqk", entry::kOffset);
  cgdkqk->hide();
  grid->addWidget(new QLabel(QStringLiteral("备注"), p), 3, 0);
  grid->addWidget(memo_rk, 3, 1, 1, 3);
  grid->addWidget(cgxskc, 3, 4);
  grid->addWidget(labkccg, 3, 5);
  grid->addWidget(Labghsqkje, 3, 6, 1, 2);
  grid->addWidget(cgdkqk, 3, 8);

  auto* buttons = new QHBoxLayout;
  Button_in = button(spSkinGroupBox12, "Button_in", QStringLiteral("增加(F2)"));
  Button_del = button(spSkinGroupBox12, "Button_del", QStringLiteral("删除(F3)"));
  Button_del->setEnabled(false);
  BtnEditRK = button(spSkinGroupBox12, "BtnEditRK", QStringLiteral("修改(F4)"));
  BtnEditRK->setEnabled(false);
  Button_find = button(spSkinGroupBox12, "Button_find", QStringLiteral("查询(F5)"));
  But_findall1 = named(new QToolButton(spSkinGroupBox12), "But_findall1");
  But_findall1->setText(QStringLiteral("全部记录(F6)"));
  btncghk = button(spSkinGroupBox12, "btncghk", QStringLiteral("还供货商款(F7)"));
  Btn_ExcelRK = named(new QToolButton(spSkinGroupBox12), "Btn_ExcelRK");
  Btn_ExcelRK->setText(QStringLiteral("导入/出 EXCEL(F8)"));
  sbcgdy = button(spSkinGroupBox12, "sbcgdy", QStringLiteral("打印(F9)"));
  sbcgsjbb = button(spSkinGroupBox12, "sbcgsjbb", QStringLiteral("设计报表(F10)"));
  BCGPL = button(spSkinGroupBox12, "BCGPL", QStringLiteral("批量增加/修改"));
  BTGHSGL = button(spSkinGroupBox12, "BTGHSGL", QStringLiteral("供货商管理"));
  for (QWidget* b :
       std::initializer_list<QWidget*>{Button_in, Button_del, BtnEditRK, Button_find, But_findall1, btncghk,
                                       Btn_ExcelRK, sbcgdy, sbcgsjbb, BCGPL, BTGHSGL})
    buttons->addWidget(b);
  buttons->addStretch(1);
  groupLayout->addLayout(buttons);
  layout->addWidget(spSkinGroupBox12);

  GPCG = named(new QGroupBox(sheet), "GPCG");
  auto* listLayout = new QVBoxLayout(GPCG);
  auto* listTools = new QHBoxLayout;
  PLJHandTH = named(new QWidget(GPCG), "PLJHandTH");
  auto* kinds = new QHBoxLayout(PLJHandTH);
  kinds->setContentsMargins(0, 0, 0, 0);
  RGJJH = named(new QRadioButton(QStringLiteral("仅显示采购进货记录"), PLJHandTH), "RGJJH");
  RGJHandTH =
      named(new QRadioButton(QStringLiteral("将采购进货记录和采购退货记录一起显示"), PLJHandTH), "RGJHandTH");
  RGJJH->setChecked(true);
  kinds->addWidget(RGJJH);
  kinds->addWidget(RGJHandTH);
  btnsavecgcolumn = named(new QToolButton(GPCG), "btnsavecgcolumn");
  btnsavecgcolumn->setText(QStringLiteral("保存列宽"));
  btnsavecgcolumn->setMenu(SPSAVECOLUMN);
  btnsavecgcolumn->setPopupMode(QToolButton::MenuButtonPopup);
  listTools->addWidget(PLJHandTH);
  listTools->addStretch(1);
  listTools->addWidget(btnsavecgcolumn);
  listLayout->addLayout(listTools);
  DBGridEh1 = named(new grid::DBGridEh(GPCG), "DBGridEh1");
  DBGridEh1->setQuery(&ADOQ);
  DBGridEh1->setMultiSelect(true);
  listLayout->addWidget(DBGridEh1, 1);
  layout->addWidget(GPCG, 1);

  purchaseList_ = std::make_unique<recordlists::RecordList>(
      recordlists::Side::Purchase, ADOQ, DBGridEh1,
      recordlists::ListControls{
          GPCG, RGJHandTH, {Button_del, BtnEditRK}, nullptr, spSkinTabSheet1, Com_productClass});
  purchaseList_->clearColumns = [this] { clearcolumns(); };
  Panel_find1 = new recordlists::TFindPanel(*purchaseList_, conn_, sheet);
  Panel_find1->adjustSize();
  Panel_find1->move(24, 24);
  RBCGQK = Panel_find1->owedOnly;
  purchaseRanges_ = new recordlists::RangeMenu(*purchaseList_, FIniFile, this);
  But_findall1->setMenu(purchaseRanges_->menu());
  But_findall1->setPopupMode(QToolButton::MenuButtonPopup);

  entry::EntryControls controls;
  controls.groupBox = spSkinGroupBox12;
  controls.priceLabel = spSkinLabel4;
  controls.quantityLabel = spSkinLabel5;
  controls.dateLabel = spSkinLabel3;
  controls.clerkLabel = spSkinLabel50;
  controls.paidLabel = lcgyf;
  controls.owedCaption = lcgqk;
  controls.quantity = Edit_productcount;
  controls.price = Edit_productmoney;
  controls.total = Edit_sum;
  controls.paid = Edit_sumYF;
  controls.warehouse = com_ck;
  controls.partner = Com_Ghs;
  controls.date = Edit_Date;
  controls.clerk = Com_jhr;
  controls.memo = memo_rk;
  controls.owedLabel = cgqkje;
  controls.debtLabel = Labghsqkje;
  controls.stockLabel = labkccg;
  controls.showStock = cgxskc;
  controls.offsetButton = cgdkqk;
  controls.deleteButton = Button_del;
  controls.editButton = BtnEditRK;
  controls.grid = DBGridEh1;
  controls.sheet = spSkinTabSheet1;
  controls.findPanel = Panel_find1;

  entry::EntryHooks hooks;
  hooks.product = [this] {
    return trade::ProductKey{Com_productClass->currentText(), Com_product->currentText(),
                             Com_model->currentText(), Com_number->currentText()};
  };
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
  hooks.showProductOfLine = [this](const entry::StoredLine& line) {
    Com_productClass->setEditText(line.key.productClass);
    Com_productClassClick();
    Com_product->setEditText(line.key.name);
    Com_productClick();
    Com_model->setEditText(line.key.spec);
    Com_modelClick();
    Com_number->setEditText(line.key.code);
  };
  hooks.enterReturnMode = [this] { MenuItem2Click(); };
  hooks.reinitialise = [this] { cgsheetinit(); };
  hooks.firstField = [this] { return Com_productClass; };

  purchasePanel_ = new entry::EntryPanel(
      entry::purchaseWords(), controls,
      entry::EntryFields{FPurchaseMode, FPurchaseStock, FNoNegativeStock, FAutoOffsetDebt, FPartnerOwedAfter,
                         FPartnerOwed, FSelectedId, FLoadingRow},
      entryContext([this] { return purchaseList_.get(); }), hooks, this);
  entry::EntryPanel* panel = purchasePanel_;

  // Product boxes.
  connect(Com_productClass, &QComboBox::editTextChanged, this, &TFrm_shopmanage::Com_productClassChange);
  connect(Com_product, &QComboBox::editTextChanged, this, &TFrm_shopmanage::Com_productChange);
  connect(Com_model, &QComboBox::editTextChanged, this, &TFrm_shopmanage::Com_modelChange);
  connect(Com_number, &QComboBox::editTextChanged, this, &TFrm_shopmanage::Com_numberChange);
  connect(Com_productClass, &QComboBox::activated, this, &TFrm_shopmanage::Com_productClassClick);
  connect(Com_product, &QComboBox::activated, this, &TFrm_shopmanage::Com_productClick);
  connect(Com_model, &QComboBox::activated, this, &TFrm_shopmanage::Com_modelClick);
  connect(Com_productClass, &EntryCombo::dropDown, this, &TFrm_shopmanage::Com_productClassDropDown);
  connect(Com_product, &EntryCombo::dropDown, this, &TFrm_shopmanage::Com_productDropDown);
  connect(Com_model, &EntryCombo::dropDown, this, &TFrm_shopmanage::Com_modelDropDown);
  onEvent(Com_number->lineEdit(), QEvent::FocusOut, [this] { Com_numberExit(); });
  connect(com_ck, &QComboBox::editTextChanged, this, &TFrm_shopmanage::com_ckChange);

  // Amounts, partner, stock and offset.
  connect(Edit_productcount, &QLineEdit::textChanged, panel,
          [=] { panel->quantityOrPriceChanged(Edit_productcount); });
  connect(Edit_productmoney, &QLineEdit::textChanged, panel,
          [=] { panel->quantityOrPriceChanged(Edit_productmoney); });
  onEvent(Edit_productcount, QEvent::FocusOut, [panel] { panel->quantityOrPriceLeft(); });
  onEvent(Edit_productmoney, QEvent::FocusOut, [panel] { panel->quantityOrPriceLeft(); });
  connect(Edit_sum, &QLineEdit::textChanged, panel, &entry::EntryPanel::totalChanged);
  connect(Edit_sumYF, &QLineEdit::textChanged, panel, &entry::EntryPanel::paidChanged);
  connect(Com_Ghs, &QComboBox::editTextChanged, panel, &entry::EntryPanel::partnerChanged);
  connect(Com_Ghs, &QComboBox::activated, this, [this] { Com_Ghs->listFiltered = true; });
  connect(Com_Ghs, &EntryCombo::dropDown, panel, &entry::EntryPanel::partnerDropDown);
  connect(cgxskc, &QCheckBox::clicked, panel, &entry::EntryPanel::showStockClicked);
  connect(cgdkqk, &QPushButton::clicked, panel, &entry::EntryPanel::offsetClicked);

  // Buttons, list, toolbar and menus.
  connect(Button_in, &QPushButton::clicked, this, &TFrm_shopmanage::Button_inClick);
  connect(BtnEditRK, &QPushButton::clicked, this, &TFrm_shopmanage::BtnEditRKClick);
  connect(Button_del, &QPushButton::clicked, this, &TFrm_shopmanage::Button_delClick);
  connect(spSkinButton13, &QPushButton::clicked, this, &TFrm_shopmanage::spSkinButton13Click);
  connect(ADDCK, &QPushButton::clicked, this, &TFrm_shopmanage::ADDCKClick);
  connect(spSkinSpeedButton1, &QPushButton::clicked, this, &TFrm_shopmanage::spSkinSpeedButton1Click);
  connect(Button_find, &QPushButton::clicked, this, &TFrm_shopmanage::Button_findClick);
  connect(But_findall1, &QToolButton::clicked, this,
          [this] { purchaseList_->runRangeCommand(recordlists::RangeCommand::All); });
  connect(btnsavecgcolumn, &QToolButton::clicked, this, [this] { purchaseList_->saveColumns(); });
  connect(DBGridEh1, &QAbstractItemView::clicked, this, &TFrm_shopmanage::DBGridEh1CellClick);
  bindTitleSort(DBGridEh1);
  connect(SBCgjh, &QToolButton::clicked, this, &TFrm_shopmanage::SBCgjhClick);
  for (const char* name : {"MenuItem1", "N9"})
    connect(menuItem(QLatin1String(name)), &QAction::triggered, this, &TFrm_shopmanage::MenuItem1Click);
  for (const char* name : {"MenuItem2", "N12"})
    connect(menuItem(QLatin1String(name)), &QAction::triggered, this, &TFrm_shopmanage::MenuItem2Click);
  onEvent(spSkinTabSheet1, QEvent::Show, [this] { spSkinTabSheet1Show(); });

  // Keys: F2 to F12 from every control of the sheet but the find panel; Enter through the
  // panel.
  auto* keys = new entry::EntryKeyMap(this);
  keys->setObjectName(QStringLiteral("PurchaseKeyMap"));
  keys->functionKeys = {Button_in,   Button_del, BtnEditRK, Button_find,        But_findall1,  btncghk,
                        Btn_ExcelRK, sbcgdy,     sbcgsjbb,  spSkinSpeedButton1, spSkinButton13};
  for (QWidget* w : sheet->findChildren<QWidget*>())
    if (!Panel_find1->isAncestorOf(w) && w != Panel_find1) keys->watch(w);
  keys->setEnterOrder({Com_productClass, Com_product, Com_model, Com_number, Edit_productcount,
                       Edit_productmoney, Edit_sum, Edit_sumYF, com_ck, Com_Ghs, Edit_Date, Com_jhr,
                       memo_rk});
}

void TFrm_shopmanage::LoadPurchaseList(const QString& year, const QString& period) {
  purchaseList_->load({year, period});
}

// ---- opening the tab -------------------------------------------------------------------

void TFrm_shopmanage::SBCgjhClick() {
  PLJHandTH->show();
  RBCGQK->show();
  purchasePanel_->setMode(entry::kGoodsMode);
  if (pagecontrol_xz->currentWidget() == spSkinTabSheet1 &&
      spSkinGroupBox12->title() == entry::purchaseWords().returns.group)
    cgsheetinit();
  purchasePanel_->applyCaptions(entry::CaptionSet::Goods);
  if (FCanPurchase)
    pagecontrol_xz->setCurrentWidget(spSkinTabSheet1);
  else
    msg::notice(this, entry::kNoRight);
}

void TFrm_shopmanage::MenuItem1Click() {
  PLJHandTH->show();
  RBCGQK->show();
  SBCgjhClick();
}

void TFrm_shopmanage::MenuItem2Click() {
  if (!FCanPurchase) {
    msg::notice(this, entry::kNoRight);
    return;
  }
  RBCGQK->hide();
  PLJHandTH->hide();
  pagecontrol_xz->setCurrentWidget(spSkinTabSheet1);
  purchasePanel_->setMode(entry::kReturnMode);
  cgsheetinit();
  purchasePanel_->applyCaptions(entry::CaptionSet::Return);
}

void TFrm_shopmanage::spSkinTabSheet1Show() {
  salesPanel_->setMode(entry::kNoMode);
  purchasePanel_->setMode(entry::kGoodsMode);
  purchasePanel_->applyCaptions(entry::CaptionSet::Goods);
  try {
    cgsheetinit();
  } catch (const db::Error&) {
  }
}

void TFrm_shopmanage::cgsheetinit() {
  purchasePanel_->initialise();
  fillProductBox(Com_productClass, cascade::classes(conn_));
  purchasePanel_->resetAfterWrite(true);
  purchasePanel_->clearPartner();
  lcgyf->setText(entry::purchaseWords().goods.paid);
  lcgqk->setText(entry::purchaseWords().goods.owed);
  purchaseList_->setOwnRecordsOnly(FOwnRecordsOnly, FUserName);
  purchaseRanges_->runStoredRange();
  labkccg->clear();
}

// ---- product boxes -----------------------------------------------------------------------

void TFrm_shopmanage::Com_productClassChange() {
  Com_product->clearAll();
  Com_model->clearAll();
  Com_number->clearAll();
  if (!Com_productClass->typedByUser()) return;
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
  purchasePanel_->computeStock();
  const QString code = Com_number->currentText();
  if (!code.trimmed().isEmpty()) {
    if (const std::optional<QString> price = trade::DefaultUnitPrice(
            conn_, trade::Direction::In, code, Com_model->currentText(), Com_Ghs->currentText()))
      Edit_productmoney->setText(*price);
  }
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
  if (code.trimmed().isEmpty()) return;
  purchasePanel_->clearAmounts();
  if (Com_product->currentText().trimmed().isEmpty()) return;
  purchasePanel_->computeStock();
  if (const std::optional<QString> price = trade::DefaultUnitPrice(
          conn_, trade::Direction::In, code, Com_model->currentText(), Com_Ghs->currentText()))
    Edit_productmoney->setText(*price);
}

void TFrm_shopmanage::Com_numberExit() {
  const trade::ProductKey key{Com_productClass->currentText(), Com_product->currentText(),
                              Com_model->currentText(), Com_number->currentText()};
  if (key.code.trimmed().isEmpty()) return;
  if (!entry::codeUsedByOtherProduct(conn_, key.code, key.productClass, key.name)) return;
  msg::plain(this, entry::kCodeClash);
  Com_number->setEditText(QString());
}

void TFrm_shopmanage::Com_productClassClick() {
  Com_productClass->listFiltered = true;
  fillProductBox(Com_product, cascade::names(conn_, Com_productClass->currentText()));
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
  pickFirst(Com_number, nullptr);
}

void TFrm_shopmanage::Com_productClassDropDown() {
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

void TFrm_shopmanage::com_ckChange() {
  if (!Com_number->currentText().trimmed().isEmpty()) purchasePanel_->computeStock();
}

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
  form.Settings = &FIniFile;
  form.PurchasePanel = {Com_productClass, Com_product, Com_model, Com_number};
  form.exec();
}

void TFrm_shopmanage::Button_findClick() { Panel_find1->openPanel(); }
