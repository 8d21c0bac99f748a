#pragma once
// The 销售出货 tab sheet (spSkinTabSheet2): goods sold to customers and sales returns, one
// line at a time, with the list of recorded lines below the panel. The product is chosen
// by its code alone and must already have a purchase line or a transfer. What it shares
// with the purchase sheet is goods/ui/entrysheet.

#include "goods/ui/entrysheet.h"

class SalesSheet : public EntrySheet {
  Q_OBJECT
 public:
  SalesSheet(SheetContext& context, QWidget* page);

  static const EntrySheetDesign& design();

  int& FSalesMode = FMode;  // 1 goods out, 2 sales return, 0 none
  QString& FSalesStock = FStock;

  // The entry panel (spSkinGroupBox13 / spSkinPanel14).
  QGroupBox* spSkinGroupBox13 = nullptr;
  QWidget* spSkinPanel14 = nullptr;
  QLineEdit* Edit_productNumber = nullptr;
  QLabel* Edit_productClass = nullptr;
  QLabel* Edit_product = nullptr;
  QComboBox* Edit_productmodul = nullptr;
  QLineEdit* CEdit_productcount = nullptr;
  QLineEdit* CEdit_productmoney = nullptr;
  QLineEdit* CEdit_sumHJ = nullptr;
  QLineEdit* CEdit_sum = nullptr;
  EntryCombo* Com_Kh = nullptr;
  QDateEdit* cEdit_Date = nullptr;
  QComboBox* Com_chr = nullptr;
  QComboBox* Com_xck = nullptr;
  QPlainTextEdit* memo_ck = nullptr;
  QLabel* spSkinLabel10 = nullptr;        // date caption
  QLabel* spSkinLabel11 = nullptr;        // price caption
  QLabel* spSkinLabel12 = nullptr;        // quantity caption
  QLabel* spSkinLabel49 = nullptr;        // clerk caption
  QLabel* lxsyf = nullptr;                // paid caption
  QLabel* lxsqk = nullptr;                // owed caption
  QLabel* edqkje = nullptr;               // owed amount
  QLabel* Labkhqkje = nullptr;            // debt text
  QLabel* Labkc = nullptr;                // stock
  QLabel* lbxgxsrq = nullptr;             // the date lock notice
  QCheckBox* xsxskc = nullptr;            // 显示库存
  QPushButton* xsdkqk = nullptr;          // 抵扣欠款 / 不抵扣欠款
  QPushButton* But_FCode = nullptr;       // 查找商品(F11)
  QPushButton* spSkinButton15 = nullptr;  // 新添客户(F12)
  QPushButton* ADDCKXS = nullptr;         // 新添仓库
  QPushButton* cButton_in = nullptr;      // 增加(F2)
  QPushButton* cButton_del = nullptr;     // 删除(F3)
  QPushButton* BtnEditCK = nullptr;       // 修改(F4)
  // The list and its tool buttons.
  QGroupBox* GPXS = nullptr;
  grid::DBGridEh* DBGridEh2 = nullptr;
  QWidget* PLCHandTH = nullptr;
  QRadioButton* RGJCH = nullptr;
  QRadioButton* RGCHandTH = nullptr;
  QToolButton* But_findall = nullptr;      // 全部记录, its arrow the range popup POPXSJL
  QToolButton* btnsavexscolumn = nullptr;  // 保存列宽, its arrow SPSAVECOLUMN
  QPushButton* cButton_find = nullptr;     // 查询(F5)
  QToolButton* Btn_ExcelcK = nullptr;      // 导入/出EXCEL(F8), its arrow PopEXCEL
  QToolButton* BXSPL = nullptr;            // 批量增加/修改, its arrow XSAddPopmenu
  QToolButton* btnhyhk = nullptr;          // 客户还款(F7), its menu: MenuItem8, MenuItem9
  QToolButton* cButton_spint = nullptr;    // 打印(F9), its arrow MenuSpckPrint
  QPushButton* sbxschsjbb = nullptr;       // 设计报表(F10)
  QPushButton* btkhgl = nullptr;           // 客户管理
  recordlists::TFindPanel* Panel_find = nullptr;
  QCheckBox* RBQK = nullptr;
  QMenu* XSAddPopmenu = nullptr;
  QAction* XSADDPLMenu = nullptr;
  QAction* XSEDITPLMenu = nullptr;

  void LoadSalesList(const QString& year, const QString& period) { loadList(year, period); }

  // The rules of the panel under their own names.
  void ApplyCustomerDebtOffset(double debt);
  void ShowCustomerDebt();
  void ShowCustomerDebtOfRow(double rowOwed);

 public slots:
  void SBXschClick() { openGoods(); }
  void MenuItem3Click() { openGoods(); }
  void MenuItem4Click() { openReturns(); }
  void xssheetinit() { initialiseSheet(); }
  void cButton_inClick();
  void BtnEditCKClick();
  void cButton_delClick();
  void DBGridEh2CellClick();
  void Edit_productNumberChange();
  void Edit_productmodulChange();
  void Com_xckChange();
  void But_FCodeClick();
  void cButton_findClick();
  void spSkinButton15Click();
  void ADDCKXSClick();
  void XSADDPLMenuClick() { addBatchDocument(); }
  void XSEDITPLMenuClick() { changeBatchDocument(); }
  // The batch menu under 增加.
  void BtnXSPLADDClick();
  void btnhyhkClick() { payBackClick(); }

 protected:
  entry::EntryHooks buildProduct(QWidget* panel) override;
  QPushButton* lookupButton() const override { return But_FCode; }
  void initialiseProduct() override;
  std::vector<std::pair<QLineEdit*, QString>> productColumns() const override {
    return {{Edit_productNumber, QStringLiteral("商品编码")}};
  }

 private:
  void nameWidgets();
  void showSalesProduct(const QString& code);
};
