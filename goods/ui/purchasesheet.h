#pragma once
// The 采购进货 tab sheet (spSkinTabSheet1): goods bought from suppliers and purchase
// returns, one line at a time, with the list of recorded lines below the panel. The
// product is picked through the class, name, spec and code boxes over the purchase lines.
// What it shares with the sales sheet is goods/ui/entrysheet.

#include "goods/ui/entrysheet.h"

class PurchaseSheet : public EntrySheet {
  Q_OBJECT
 public:
  PurchaseSheet(SheetContext& context, QWidget* page);

  static const EntrySheetDesign& design();

  int& FPurchaseMode = FMode;  // 1 goods in, 2 purchase return, 0 none
  QString& FPurchaseStock = FStock;

  // The entry panel (spSkinGroupBox12 / spSkinPanel15).
  QGroupBox* spSkinGroupBox12 = nullptr;
  QWidget* spSkinPanel15 = nullptr;
  EntryCombo* Com_productClass = nullptr;
  EntryCombo* Com_product = nullptr;
  EntryCombo* Com_model = nullptr;
  EntryCombo* Com_number = nullptr;
  QLineEdit* Edit_productcount = nullptr;
  QLineEdit* Edit_productmoney = nullptr;
  QLineEdit* Edit_sum = nullptr;
  QLineEdit* Edit_sumYF = nullptr;
  QComboBox* com_ck = nullptr;
  EntryCombo* Com_Ghs = nullptr;
  QDateEdit* Edit_Date = nullptr;
  QComboBox* Com_jhr = nullptr;
  QPlainTextEdit* memo_rk = nullptr;
  QLabel* spSkinLabel3 = nullptr;             // date caption
  QLabel* spSkinLabel4 = nullptr;             // price caption
  QLabel* spSkinLabel5 = nullptr;             // quantity caption
  QLabel* spSkinLabel50 = nullptr;            // clerk caption
  QLabel* lcgyf = nullptr;                    // paid caption
  QLabel* lcgqk = nullptr;                    // owed caption
  QLabel* cgqkje = nullptr;                   // owed amount
  QLabel* Labghsqkje = nullptr;               // debt text
  QLabel* labkccg = nullptr;                  // stock
  QCheckBox* cgxskc = nullptr;                // 显示库存
  QPushButton* cgdkqk = nullptr;              // 抵扣欠款 / 不抵扣欠款
  QPushButton* spSkinSpeedButton1 = nullptr;  // 查找商品(F11)
  QPushButton* spSkinButton13 = nullptr;      // 新添供货商(F12)
  QPushButton* ADDCK = nullptr;               // 新添仓库
  QPushButton* Button_in = nullptr;           // 增加(F2)
  QPushButton* Button_del = nullptr;          // 删除(F3)
  QPushButton* BtnEditRK = nullptr;           // 修改(F4)
  // The list and its tool buttons.
  QGroupBox* GPCG = nullptr;
  grid::DBGridEh* DBGridEh1 = nullptr;
  QWidget* PLJHandTH = nullptr;
  QRadioButton* RGJJH = nullptr;
  QRadioButton* RGJHandTH = nullptr;
  QToolButton* But_findall1 = nullptr;             // 全部记录(F6), its arrow the range popup POPCGJL
  QToolButton* btnsavecgcolumn = nullptr;          // 保存列宽, its arrow SPSAVECOLUMN
  QPushButton* Button_find = nullptr;              // 查询(F5)
  QToolButton* Btn_ExcelRK = nullptr;              // 导入/出 EXCEL(F8), its arrow PopEXCEL
  QToolButton* BCGPL = nullptr;                    // 批量增加/修改, its arrow CGAddPopmenu
  QToolButton* btncghk = nullptr;                  // 还供货商款(F7), its menu: MenuItem10, MenuItem11
  QToolButton* sbcgdy = nullptr;                   // 打印(F9), its arrow MenuSpckPrint
  QPushButton* sbcgsjbb = nullptr;                 // 设计报表(F10)
  QPushButton* BTGHSGL = nullptr;                  // 供货商管理
  recordlists::TFindPanel* Panel_find1 = nullptr;  // the find panel, hidden until 查询(F5)
  QCheckBox* RBCGQK = nullptr;  // 查询尚未付清货款的欠款记录, on the find panel
  QMenu* CGAddPopmenu = nullptr;
  QAction* CGADDPLMenu = nullptr;
  QAction* CGEDITPLMenu = nullptr;

  void LoadPurchaseList(const QString& year, const QString& period) { loadList(year, period); }

  // The rules of the panel under their own names.
  void ApplySupplierDebtOffset(double debt);
  void ShowSupplierDebt();
  void ShowSupplierDebtOfRow(double rowOwed);

 public slots:
  void SBCgjhClick() { openGoods(); }
  void MenuItem1Click() { openGoods(); }
  void MenuItem2Click() { openReturns(); }
  void cgsheetinit() { initialiseSheet(); }
  void Button_inClick();
  void BtnEditRKClick();
  void Button_delClick();
  void DBGridEh1CellClick();
  void Com_productClassChange();
  void Com_productChange();
  void Com_modelChange();
  void Com_numberChange();
  void Com_numberExit();
  void Com_productClassClick();
  void Com_productClick();
  void Com_modelClick();
  void Com_productClassDropDown();
  void Com_productDropDown();
  void Com_modelDropDown();
  void com_ckChange();
  void spSkinButton13Click();
  void ADDCKClick();
  void spSkinSpeedButton1Click();
  void Button_findClick();
  void CGADDPLMenuClick() { addBatchDocument(); }
  void CGEDITPLMenuClick() { changeBatchDocument(); }
  void btncghkClick() { payBackClick(); }

 protected:
  entry::EntryHooks buildProduct(QWidget* panel) override;
  QPushButton* lookupButton() const override { return spSkinSpeedButton1; }
  void initialiseProduct() override;
  std::vector<std::pair<QLineEdit*, QString>> productColumns() const override;

 private:
  void nameWidgets();
  static void fillProductBox(EntryCombo* box, const QStringList& items);
  void pickFirst(EntryCombo* box, void (PurchaseSheet::*click)());
  void productTypeAhead(EntryCombo* box, const QStringList& matches, EntryCombo* next,
                        const std::function<QStringList()>& nextItems);
};
