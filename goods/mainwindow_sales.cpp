// The 销售出货 tab sheet of the main window: goods sold to customers and sales returns,
// one line at a time, with the list of recorded lines below the panel. The product is
// chosen by its code alone and must already have a purchase line or a transfer.

#include "core/mainwindow.h"
#include "core/messages.h"
#include "goods/entrycombo.h"
#include "goods/entrykeys.h"
#include "goods/entrypanel.h"
#include "goods/findpanel.h"
#include "goods/frm_findcode.h"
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
#include <QSignalBlocker>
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
  e->setMaxLength(maxLength);
  entry::applyNumericRule(e);
  return e;
}

const QString kCodePrompt = QStringLiteral("输入商品编码自动显示库存数");

}  // namespace

void TFrm_shopmanage::buildSalesSheet() {
  QWidget* sheet = spSkinTabSheet2;
  auto* layout = new QVBoxLayout(sheet);

  spSkinGroupBox13 = named(new QGroupBox(QStringLiteral("销售出货"), sheet), "spSkinGroupBox13");
  auto* groupLayout = new QVBoxLayout(spSkinGroupBox13);
  spSkinPanel14 = named(new QWidget(spSkinGroupBox13), "spSkinPanel14");
  groupLayout->addWidget(spSkinPanel14);
  QWidget* p = spSkinPanel14;
  auto* grid = new QGridLayout(p);

  Edit_productNumber = named(new QLineEdit(p), "Edit_productNumber");
  Edit_productNumber->setToolTip(QStringLiteral("按右方小图标查询商品编码"));
  But_FCode = button(p, "But_FCode", QStringLiteral("查找商品(F11)"));
  But_FCode->setToolTip(QStringLiteral("按该图标查询商品编码"));
  Edit_productClass = caption(p, "Edit_productClass", QString());
  Edit_productClass->setToolTip(QStringLiteral("按上方小图标查询商品编码"));
  Edit_product = caption(p, "Edit_product", QString());
  Edit_product->setToolTip(QStringLiteral("按上方小图标查询商品编码"));
  Edit_productmodul = named(new QComboBox(p), "Edit_productmodul");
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

  spSkinLabel12 = caption(p, "spSkinLabel12", QStringLiteral("出货数量"));
  CEdit_productcount = amountEdit(p, "CEdit_productcount", 10);
  CEdit_productcount->setText(QStringLiteral("1"));
  spSkinLabel11 = caption(p, "spSkinLabel11", QStringLiteral("销售单价"));
  CEdit_productmoney = amountEdit(p, "CEdit_productmoney", 10);
  CEdit_sumHJ = amountEdit(p, "CEdit_sumHJ", 20);
  lxsyf = caption(p, "lxsyf", QStringLiteral("已付金额"));
  CEdit_sum = amountEdit(p, "CEdit_sum", 20);
  lxsqk = caption(p, "lxsqk", QStringLiteral("欠款金额"));
  edqkje = caption(p, "edqkje", QStringLiteral("0"));
  grid->addWidget(spSkinLabel12, 1, 0);
  grid->addWidget(CEdit_productcount, 1, 1);
  grid->addWidget(spSkinLabel11, 1, 2);
  grid->addWidget(CEdit_productmoney, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("合计"), p), 1, 4);
  grid->addWidget(CEdit_sumHJ, 1, 5);
  grid->addWidget(lxsyf, 1, 6);
  grid->addWidget(CEdit_sum, 1, 7);
  auto* owedBox = new QHBoxLayout;
  owedBox->addWidget(lxsqk);
  owedBox->addWidget(edqkje);
  grid->addLayout(owedBox, 1, 8);

  Com_Kh = named(new EntryCombo(p), "Com_Kh");
  spSkinButton15 = button(p, "spSkinButton15", QStringLiteral("新添客户(F12)"));
  spSkinLabel10 = caption(p, "spSkinLabel10", QStringLiteral("出货日期"));
  cEdit_Date = named(new QDateEdit(QDate::currentDate(), p), "cEdit_Date");
  cEdit_Date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  cEdit_Date->setCalendarPopup(true);
  lbxgxsrq = caption(p, "lbxgxsrq", QString());
  spSkinLabel49 = caption(p, "spSkinLabel49", QStringLiteral("出货人"));
  Com_chr = named(new QComboBox(p), "Com_chr");
  Com_xck = named(new QComboBox(p), "Com_xck");
  Com_xck->setEditable(true);
  Com_xck->setInsertPolicy(QComboBox::NoInsert);
  ADDCKXS = button(p, "ADDCKXS", QStringLiteral("新添仓库"));
  grid->addWidget(new QLabel(QStringLiteral("客户"), p), 2, 0);
  auto* customerBox = new QHBoxLayout;
  customerBox->addWidget(Com_Kh, 1);
  customerBox->addWidget(spSkinButton15);
  grid->addLayout(customerBox, 2, 1);
  grid->addWidget(spSkinLabel10, 2, 2);
  grid->addWidget(cEdit_Date, 2, 3);
  grid->addWidget(spSkinLabel49, 2, 4);
  grid->addWidget(Com_chr, 2, 5);
  grid->addWidget(new QLabel(QStringLiteral("仓库"), p), 2, 6);
  auto* warehouseBox = new QHBoxLayout;
  warehouseBox->addWidget(Com_xck, 1);
  warehouseBox->addWidget(ADDCKXS);
  grid->addLayout(warehouseBox, 2, 7);
  grid->addWidget(lbxgxsrq, 2, 8);

  memo_ck = named(new QPlainTextEdit(p), "memo_ck");
  memo_ck->setMaximumHeight(48);
  xsxskc = named(new QCheckBox(QStringLiteral("显示库存"), p), "xsxskc");
  xsxskc->setChecked(true);
  Labkc = caption(p, "Labkc", kCodePrompt);
  Labkhqkje = caption(p, "Labkhqkje", QString());
  xsdkqk = button(p, "xsdkqk", entry::kOffset);
  xsdkqk->hide();
  grid->addWidget(new QLabel(QStringLiteral("备注"), p), 3, 0);
  grid->addWidget(memo_ck, 3, 1, 1, 3);
  grid->addWidget(xsxskc, 3, 4);
  grid->addWidget(Labkc, 3, 5);
  grid->addWidget(Labkhqkje, 3, 6, 1, 2);
  grid->addWidget(xsdkqk, 3, 8);

  auto* buttons = new QHBoxLayout;
  QWidget* g = spSkinGroupBox13;
  cButton_in = button(g, "cButton_in", QStringLiteral("增加(F2)"));
  cButton_del = button(g, "cButton_del", QStringLiteral("删除(F3)"));
  cButton_del->setEnabled(false);
  BtnEditCK = button(g, "BtnEditCK", QStringLiteral("修改(F4)"));
  BtnEditCK->setEnabled(false);
  cButton_find = button(g, "cButton_find", QStringLiteral("查询(F5)"));
  But_findall = named(new QToolButton(g), "But_findall");
  But_findall->setText(QStringLiteral("全部记录"));
  btnhyhk = button(g, "btnhyhk", QStringLiteral("客户还款(F7)"));
  Btn_ExcelcK = named(new QToolButton(g), "Btn_ExcelcK");
  Btn_ExcelcK->setText(QStringLiteral("导入/出EXCEL(F8)"));
  cButton_spint = button(g, "cButton_spint", QStringLiteral("打印(F9)"));
  sbxschsjbb = button(g, "sbxschsjbb", QStringLiteral("设计报表(F10)"));
  BXSPL = button(g, "BXSPL", QStringLiteral("批量增加/修改"));
  btkhgl = button(g, "btkhgl", QStringLiteral("客户管理"));
  for (QWidget* b :
       std::initializer_list<QWidget*>{cButton_in, cButton_del, BtnEditCK, cButton_find, But_findall, btnhyhk,
                                       Btn_ExcelcK, cButton_spint, sbxschsjbb, BXSPL, btkhgl})
    buttons->addWidget(b);
  buttons->addStretch(1);
  groupLayout->addLayout(buttons);
  layout->addWidget(spSkinGroupBox13);

  GPXS = named(new QGroupBox(sheet), "GPXS");
  auto* listLayout = new QVBoxLayout(GPXS);
  auto* listTools = new QHBoxLayout;
  PLCHandTH = named(new QWidget(GPXS), "PLCHandTH");
  auto* kinds = new QHBoxLayout(PLCHandTH);
  kinds->setContentsMargins(0, 0, 0, 0);
  RGJCH = named(new QRadioButton(QStringLiteral("仅显示销售出货记录"), PLCHandTH), "RGJCH");
  RGCHandTH =
      named(new QRadioButton(QStringLiteral("将销售出货记录和销售退货记录一起显示"), PLCHandTH), "RGCHandTH");
  RGJCH->setChecked(true);
  kinds->addWidget(RGJCH);
  kinds->addWidget(RGCHandTH);
  btnsavexscolumn = named(new QToolButton(GPXS), "btnsavexscolumn");
  btnsavexscolumn->setText(QStringLiteral("保存列宽"));
  btnsavexscolumn->setMenu(SPSAVECOLUMN);
  btnsavexscolumn->setPopupMode(QToolButton::MenuButtonPopup);
  listTools->addWidget(PLCHandTH);
  listTools->addStretch(1);
  listTools->addWidget(btnsavexscolumn);
  listLayout->addLayout(listTools);
  DBGridEh2 = named(new grid::DBGridEh(GPXS), "DBGridEh2");
  DBGridEh2->setQuery(&ADOQ);
  DBGridEh2->setMultiSelect(true);
  listLayout->addWidget(DBGridEh2, 1);
  layout->addWidget(GPXS, 1);

  salesList_ = std::make_unique<recordlists::RecordList>(
      recordlists::Side::Sales, ADOQ, DBGridEh2,
      recordlists::ListControls{
          GPXS, RGCHandTH, {BtnEditCK, cButton_del}, nullptr, spSkinTabSheet2, Edit_productNumber});
  salesList_->clearColumns = [this] { clearcolumns(); };
  salesList_->beforeLoad = [this] { FSelectedId.clear(); };
  Panel_find = new recordlists::TFindPanel(*salesList_, conn_, sheet);
  Panel_find->adjustSize();
  Panel_find->move(24, 24);
  Panel_find->focusAfterCancel = Edit_productNumber;
  RBQK = Panel_find->owedOnly;
  salesRanges_ = new recordlists::RangeMenu(*salesList_, FIniFile, this);
  But_findall->setMenu(salesRanges_->menu());
  But_findall->setPopupMode(QToolButton::MenuButtonPopup);

  entry::EntryControls controls;
  controls.groupBox = spSkinGroupBox13;
  controls.priceLabel = spSkinLabel11;
  controls.quantityLabel = spSkinLabel12;
  controls.dateLabel = spSkinLabel10;
  controls.clerkLabel = spSkinLabel49;
  controls.paidLabel = lxsyf;
  controls.owedCaption = lxsqk;
  controls.quantity = CEdit_productcount;
  controls.price = CEdit_productmoney;
  controls.total = CEdit_sumHJ;
  controls.paid = CEdit_sum;
  controls.warehouse = Com_xck;
  controls.partner = Com_Kh;
  controls.date = cEdit_Date;
  controls.clerk = Com_chr;
  controls.memo = memo_ck;
  controls.owedLabel = edqkje;
  controls.debtLabel = Labkhqkje;
  controls.stockLabel = Labkc;
  controls.showStock = xsxskc;
  controls.offsetButton = xsdkqk;
  controls.deleteButton = cButton_del;
  controls.editButton = BtnEditCK;
  controls.grid = DBGridEh2;
  controls.sheet = spSkinTabSheet2;
  controls.findPanel = Panel_find;

  entry::EntryHooks hooks;
  hooks.product = [this] {
    return trade::ProductKey{Edit_productClass->text(), Edit_product->text(),
                             Edit_productmodul->currentText(), Edit_productNumber->text()};
  };
  hooks.clearProduct = [this] {
    Edit_productNumber->clear();
    Edit_productClass->clear();
    Edit_product->clear();
    const QSignalBlocker block(Edit_productmodul);
    Edit_productmodul->clear();
  };
  hooks.clearCode = [this] { Edit_productNumber->clear(); };
  hooks.showProductOfLine = [this](const entry::StoredLine& line) {
    Edit_productNumber->setText(line.key.code);
    Edit_productClass->setText(line.key.productClass);
    Edit_product->setText(line.key.name);
    const QSignalBlocker block(Edit_productmodul);
    int spec = Edit_productmodul->findText(line.key.spec, Qt::MatchExactly);
    if (spec < 0) {
      // A spec no longer among the code's: offered so that a change keeps the line's spec.
      Edit_productmodul->addItem(line.key.spec);
      spec = Edit_productmodul->count() - 1;
    }
    Edit_productmodul->setCurrentIndex(spec);
  };
  hooks.enterReturnMode = [this] { MenuItem4Click(); };
  hooks.reinitialise = [this] { xssheetinit(); };
  hooks.firstField = [this] { return Edit_productNumber; };

  salesPanel_ =
      new entry::EntryPanel(entry::salesWords(), controls,
                            entry::EntryFields{FSalesMode, FSalesStock, FNoNegativeStock, FAutoOffsetDebt,
                                               FPartnerOwedAfter, FPartnerOwed, FSelectedId, FLoadingRow},
                            entryContext([this] { return salesList_.get(); }), hooks, this);
  entry::EntryPanel* panel = salesPanel_;

  connect(Edit_productNumber, &QLineEdit::textChanged, this, &TFrm_shopmanage::Edit_productNumberChange);
  connect(Edit_productmodul, &QComboBox::currentIndexChanged, this,
          &TFrm_shopmanage::Edit_productmodulChange);
  connect(Com_xck, &QComboBox::editTextChanged, this, &TFrm_shopmanage::Com_xckChange);
  onEvent(Edit_productNumber, QEvent::MouseButtonDblClick, [this] { But_FCodeClick(); });

  connect(CEdit_productcount, &QLineEdit::textChanged, panel,
          [=] { panel->quantityOrPriceChanged(CEdit_productcount); });
  connect(CEdit_productmoney, &QLineEdit::textChanged, panel,
          [=] { panel->quantityOrPriceChanged(CEdit_productmoney); });
  onEvent(CEdit_productcount, QEvent::FocusOut, [panel] { panel->quantityOrPriceLeft(); });
  connect(CEdit_sumHJ, &QLineEdit::textChanged, panel, &entry::EntryPanel::totalChanged);
  connect(CEdit_sum, &QLineEdit::textChanged, panel, &entry::EntryPanel::paidChanged);
  connect(Com_Kh, &QComboBox::editTextChanged, panel, &entry::EntryPanel::partnerChanged);
  connect(Com_Kh, &QComboBox::activated, this, [this] { Com_Kh->listFiltered = true; });
  connect(Com_Kh, &EntryCombo::dropDown, panel, &entry::EntryPanel::partnerDropDown);
  connect(xsxskc, &QCheckBox::clicked, panel, &entry::EntryPanel::showStockClicked);
  connect(xsdkqk, &QPushButton::clicked, panel, &entry::EntryPanel::offsetClicked);

  connect(cButton_in, &QPushButton::clicked, this, &TFrm_shopmanage::cButton_inClick);
  connect(BtnEditCK, &QPushButton::clicked, this, &TFrm_shopmanage::BtnEditCKClick);
  connect(cButton_del, &QPushButton::clicked, this, &TFrm_shopmanage::cButton_delClick);
  connect(spSkinButton15, &QPushButton::clicked, this, &TFrm_shopmanage::spSkinButton15Click);
  connect(ADDCKXS, &QPushButton::clicked, this, &TFrm_shopmanage::ADDCKXSClick);
  connect(But_FCode, &QPushButton::clicked, this, &TFrm_shopmanage::But_FCodeClick);
  connect(cButton_find, &QPushButton::clicked, this, &TFrm_shopmanage::cButton_findClick);
  connect(But_findall, &QToolButton::clicked, this,
          [this] { salesList_->runRangeCommand(recordlists::RangeCommand::All); });
  connect(btnsavexscolumn, &QToolButton::clicked, this, [this] { salesList_->saveColumns(); });
  connect(DBGridEh2, &QAbstractItemView::clicked, this, &TFrm_shopmanage::DBGridEh2CellClick);
  bindTitleSort(DBGridEh2);
  connect(SBXsch, &QToolButton::clicked, this, &TFrm_shopmanage::SBXschClick);
  for (const char* name : {"MenuItem3", "N14"})
    connect(menuItem(QLatin1String(name)), &QAction::triggered, this, &TFrm_shopmanage::MenuItem3Click);
  for (const char* name : {"MenuItem4", "N15"})
    connect(menuItem(QLatin1String(name)), &QAction::triggered, this, &TFrm_shopmanage::MenuItem4Click);
  onEvent(spSkinTabSheet2, QEvent::Show, [this] { spSkinTabSheet2Show(); });

  auto* keys = new entry::EntryKeyMap(this);
  keys->setObjectName(QStringLiteral("SalesKeyMap"));
  keys->functionKeys = {cButton_in,  cButton_del,   BtnEditCK,  cButton_find, But_findall,   btnhyhk,
                        Btn_ExcelcK, cButton_spint, sbxschsjbb, But_FCode,    spSkinButton15};
  for (QWidget* w : sheet->findChildren<QWidget*>())
    if (!Panel_find->isAncestorOf(w) && w != Panel_find) keys->watch(w);
  // The date is passed over while it is locked.
  keys->setEnterOrder({Edit_productNumber, Edit_productmodul, CEdit_productcount, CEdit_productmoney,
                       CEdit_sumHJ, CEdit_sum, Com_Kh, cEdit_Date, Com_chr, Com_xck, memo_ck});
}

void TFrm_shopmanage::LoadSalesList(const QString& year, const QString& period) {
  salesList_->load({year, period});
}

// ---- opening the tab -------------------------------------------------------------------

void TFrm_shopmanage::SBXschClick() {
  PLCHandTH->show();
  RBQK->show();
  salesPanel_->setMode(entry::kGoodsMode);
  if (pagecontrol_xz->currentWidget() == spSkinTabSheet2 &&
      spSkinGroupBox13->title() == entry::salesWords().returns.group)
    xssheetinit();
  // The paid and owed captions are left to the initialisation.
  salesPanel_->applyCaptions(entry::CaptionSet::Goods, false);
  if (FCanSell)
    pagecontrol_xz->setCurrentWidget(spSkinTabSheet2);
  else
    msg::notice(this, entry::kNoRight);
}

void TFrm_shopmanage::MenuItem3Click() {
  RBQK->show();
  PLCHandTH->show();
  SBXschClick();
}

void TFrm_shopmanage::MenuItem4Click() {
  if (!FCanSell) {
    msg::notice(this, entry::kNoRight);
    return;
  }
  RBQK->hide();
  PLCHandTH->hide();
  pagecontrol_xz->setCurrentWidget(spSkinTabSheet2);
  salesPanel_->setMode(entry::kReturnMode);
  xssheetinit();
  salesPanel_->applyCaptions(entry::CaptionSet::Return);
}

void TFrm_shopmanage::spSkinTabSheet2Show() {
  purchasePanel_->setMode(entry::kNoMode);
  salesPanel_->setMode(entry::kGoodsMode);
  salesPanel_->applyCaptions(entry::CaptionSet::Goods);
  try {
    xssheetinit();
  } catch (const db::Error&) {
  }
}

void TFrm_shopmanage::xssheetinit() {
  salesPanel_->initialise();
  if (FTodayOnly) {
    lbxgxsrq->setText(QStringLiteral("用户: ") + FUserName + QStringLiteral(" 仅允许销售当天货物"));
    cEdit_Date->setEnabled(false);
  } else {
    lbxgxsrq->clear();
    cEdit_Date->setEnabled(true);
  }
  salesPanel_->clearPartner();
  salesPanel_->resetAfterWrite(true);
  cButton_del->setEnabled(false);
  lxsyf->setText(entry::salesWords().goods.paid);
  lxsqk->setText(entry::salesWords().goods.owed);
  salesList_->setOwnRecordsOnly(FOwnRecordsOnly, FUserName);
  salesRanges_->runStoredRange();
  Labkc->setText(kCodePrompt);
  Labkhqkje->clear();
}

// ---- product by code -------------------------------------------------------------------

void TFrm_shopmanage::Edit_productNumberChange() {
  salesPanel_->clearAmounts();
  Edit_productClass->clear();
  Edit_product->clear();
  showSalesProduct(Edit_productNumber->text());
}

void TFrm_shopmanage::showSalesProduct(const QString& code) {
  {
    const QSignalBlocker block(Edit_productmodul);
    Edit_productmodul->clear();
    if (!code.trimmed().isEmpty()) {
      const entry::ProductOfCode product = entry::productOfCode(conn_, code);
      if (product.found) {
        Edit_productClass->setText(product.productClass);
        Edit_product->setText(product.name);
        Edit_productmodul->addItems(product.specs);
        Edit_productmodul->setCurrentIndex(0);
      }
    }
  }
  if (code.trimmed().isEmpty()) {
    if (xsxskc->isChecked()) Labkc->setText(kCodePrompt);
    return;
  }
  // No price found empties the price.
  CEdit_productmoney->setText(trade::DefaultUnitPrice(conn_, trade::Direction::Out, code,
                                                      Edit_productmodul->currentText(), Com_Kh->currentText())
                                  .value_or(QString()));
  salesPanel_->computeStock();
}

void TFrm_shopmanage::Edit_productmodulChange() {
  const QString code = Edit_productNumber->text();
  if (!code.trimmed().isEmpty())
    CEdit_productmoney->setText(trade::DefaultUnitPrice(conn_, trade::Direction::Out, code,
                                                        Edit_productmodul->currentText(),
                                                        Com_Kh->currentText())
                                    .value_or(QString()));
  salesPanel_->computeStock();
}

void TFrm_shopmanage::Com_xckChange() {
  if (!Edit_productNumber->text().trimmed().isEmpty()) salesPanel_->computeStock();
}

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
  lookup.CallerMark.clear();
  lookup.DocNumber.clear();
  lookup.SalesPanel = {Edit_productNumber, Edit_product, Edit_productClass, Edit_productmodul};
  lookup.exec();
}

void TFrm_shopmanage::cButton_findClick() { Panel_find->openPanel(); }
