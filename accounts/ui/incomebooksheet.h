#pragma once
// The 收入支出 tab sheet: the book of other income and expenses (zjsz) with its entry
// panel, list, search panel, printing and spreadsheet import and export, and below it the
// 最终收益 statement, recomputed at every show of the sheet. The rules and statements are
// accounts/income_book and accounts/final_earnings, the item windows accounts/ui/frmhdlx.

#include <QDate>
#include <functional>

#include "platform/db/query.h"
#include "widgets/chosenrow.h"
#include "widgets/sheet.h"

class EntryCombo;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class RadioGroup;
class TFrmHdlx;
class TFrmHdmc;

class IncomeBookSheet : public Sheet {
  Q_OBJECT
 public:
  IncomeBookSheet(SheetContext& context, QWidget* parent = nullptr);

  db::Query ADOQ;    // the book, or its sums per activity
  db::Query ADOQLR;  // the final-earnings statement

  QGroupBox* GroupIncomeBook = nullptr;       // the entry panel with its explanation
  QComboBox* ComHdmc = nullptr;               // 活动名称 (ActivityLabel or any text)
  QPushButton* spSkinSpeedButton3 = nullptr;  // 新增活动名称: the item picker
  EntryCombo* comwldw = nullptr;              // 往来单位 (type 3 partners), type-ahead
  QPushButton* BTADDWLDW = nullptr;           // 新添往来单位
  QPushButton* WLDWGL = nullptr;              // 往来单位管理: the frame's command Menuwldw
  QLineEdit* SZje = nullptr;                  // 金额
  QComboBox* szjsr = nullptr;                 // 经手人员
  QComboBox* Com_zjck = nullptr;              // 仓库
  QDateEdit* SZDate = nullptr;                // 日期
  QPlainTextEdit* szmm = nullptr;             // 备注
  QPushButton* szADDbtn = nullptr;            // 增加(F2)
  QPushButton* szdelbtn = nullptr;            // 删除(F3)
  QPushButton* szeditbtn = nullptr;           // 修改(F4)
  QPushButton* szallbtn = nullptr;            // 全部记录(F5)
  QPushButton* szfindbtn = nullptr;           // 查询(F6)
  QToolButton* szexcelbtn = nullptr;          // 导入/出EXCEL(F7), its menu PopEXCEL
  QPushButton* szprintbtn = nullptr;          // 打印(F8)
  grid::DBGridEh* DBGridEh6 = nullptr;        // the book, on ADOQ
  // The search panel, hidden until 查询(F6).
  QWidget* Panelsz = nullptr;
  RadioGroup* RB_SeltimeTypesz = nullptr;  // period kind
  QLabel* LabSeltimesz = nullptr;          // 请选择(必填)
  QDateEdit* com_Seldaysz = nullptr;
  QComboBox* com_seltimesz = nullptr;  // month (按月查询) or year (按年查询)
  QWidget* jypansely = nullptr;
  QComboBox* jycomyear = nullptr;  // year of 按月查询
  QWidget* PnlAsjdCxSZ = nullptr;
  QDateEdit* DateEditFromsz = nullptr;
  QDateEdit* DateEditTosz = nullptr;
  RadioGroup* RBSZZL = nullptr;  // kind: income, expense, both, item, category
  RadioGroup* RBmx = nullptr;    // 列出明细 / 归类统计
  QLabel* labHdmc = nullptr;
  QComboBox* Comcxhdmc = nullptr;  // item of the search
  QLabel* LABhdlb = nullptr;
  QComboBox* Comhdlb = nullptr;  // category of the search
  QComboBox* Comwldw1 = nullptr;
  QComboBox* Comjsr1 = nullptr;
  QComboBox* Com_zjck1 = nullptr;
  QPushButton* spSkinButton8 = nullptr;   // 查询(F6)
  QPushButton* spSkinButton4 = nullptr;   // 取消(ESC)
  QPushButton* spSkinButton14 = nullptr;  // 全部记录(F5)
  // Key maps (partnerlist::KeyMap): the entry panel and its buttons; the search panel.
  QObject* FinanceKeyMap = nullptr;
  QObject* FinanceSearchKeyMap = nullptr;
  TFrmHdmc* FrmHdmc = nullptr;  // the item windows, made on first use, kept for the run
  TFrmHdlx* FrmHdlx = nullptr;

  // 最终收益: the statement's group box and its controls.
  QGroupBox* GroupZZSY = nullptr;
  RadioGroup* RB_SeltimeTypeLR = nullptr;  // period kind, starts at 按月查询
  QLabel* spSkinLabel76 = nullptr;         // 请选择(必填)
  QDateEdit* com_SeldayLR = nullptr;
  QComboBox* com_seltimeLR = nullptr;  // month (按月查询) or year (按年查询)
  QWidget* szpansely = nullptr;
  QComboBox* lrcomyear = nullptr;  // year of 按月查询
  QWidget* PnlAsjdLR = nullptr;
  QDateEdit* DateEditFromLR = nullptr;
  QDateEdit* DateEditToLR = nullptr;
  QComboBox* CBZZSYCK = nullptr;        // 所有仓库, 总仓库 and the warehouses
  QPushButton* btncxsz = nullptr;       // 查询
  QPushButton* SBPrintZZSY = nullptr;   // 打印
  QPushButton* SBZZSYEXC = nullptr;     // 导出EXCEL
  grid::DBGridEh* DBGridEh7 = nullptr;  // the statement, on ADOQLR

  // 1 while comwldw has the focus; 1 while its list may hold only some of the partners.
  unsigned char FIncomePartnerTyping = 0;
  unsigned char FIncomePartnerFiltered = 0;

  // ID of the book row the user chose in the list: the row 修改 and 删除 act on.
  // Forgotten by every load of the list and every search.
  const ChosenRow& selectedEntry() const { return FSelectedEntry; }

  // The day the date edits and period presets start from; the system date unless a test
  // sets one.
  void setIncomeClock(std::function<QDate()> today) { incomeToday_ = std::move(today); }
  void setFinalEarningsClock(std::function<QDate()> today) { finalEarningsToday_ = std::move(today); }

  // Shown: the layout-file columns emptied, the boxes filled, the list reopened.
  void aboutToShow() override;

 public slots:
  void SBSZClick();  // the toolbar button and the menu item: opens the sheet
  void szallbtnClick();
  void szADDbtnClick();
  void szeditbtnClick();
  void szdelbtnClick();
  void DBGridEh6CellClick();
  void szfindbtnClick();
  void spSkinButton8Click();
  void spSkinButton14Click();
  void spSkinButton4Click();
  void RB_SeltimeTypeszClick();
  void RBSZZLClick();
  void szprintbtnClick();
  void spSkinSpeedButton3Click();
  void BTADDWLDWClick();
  void comwldwEnter();
  void comwldwExit();
  void comwldwChange();
  void comwldwDropDown();
  void comwldwClick();
  void MenuDREXECELClick();  // 导入EXCEL: book rows
  void MenuDCEXECELClick();  // 导出EXCEL and the button's own click: the list as shown
  // The warehouse register changed ckxx: the two warehouse boxes get the new names.
  void refillWarehouseBoxes();

  void RB_SeltimeTypeLRClick();
  void btncxszClick();
  void SBPrintZZSYClick();
  void SBZZSYEXCClick();
  // What a show of the sheet does for the statement; a failure is said in the
  // statement's place.
  void FinalEarningsSheetShow();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  void buildIncomeEntryPanel();
  void buildIncomeSearchPanel();
  void buildFinalEarnings();
  void mapIncomeKeys();
  // The book's list columns (ID hidden, widths, footer, marker) on ADOQ as opened.
  void applyIncomeListColumns();
  // Opens the whole book; the choice is forgotten.
  void openIncomeList();
  void fillActivityBoxes();
  // The statement of the chosen period into ADOQLR; throws db::Error.
  void computeFinalEarnings();
  // The years of the goods lines for the period pickers; none when they cannot be read.
  QStringList statementYears();
  // The user as the book's gates judge him.
  gate::Actor actor() const;
  QDate incomeToday() const;
  QDate finalEarningsToday() const;
  std::function<QDate()> incomeToday_;
  std::function<QDate()> finalEarningsToday_;
  ChosenRow FSelectedEntry{QStringLiteral("ID")};
};
