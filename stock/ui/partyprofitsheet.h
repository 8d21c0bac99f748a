#pragma once
// The 客户利润 (TabSheetKHLR) and 员工销售业绩 (TabSheetYGLR) tab sheets, one class in two
// views: one row per customer (or per clerk) with the quantity and amount sold, the cost
// and the profit, and under it that party's sales lines; a filter panel for period,
// warehouse, party and product; the shortcuts for all parties of all time or of this
// month; title sorting, printing and export. The statements are stock/customer_profit.h.
//
// Each view's controls carry its design names (the customer view's first, the employee
// view's second in the comments); so do the handlers' names in the comments.

#include <QDate>
#include <functional>
#include <optional>

#include "platform/db/query.h"
#include "stock/customer_profit.h"
#include "widgets/sheet.h"

class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class RadioGroup;
namespace stocktab {
class KeyMap;
}

class PartyProfitSheet : public Sheet {
  Q_OBJECT
 public:
  PartyProfitSheet(SheetContext& context, profitviews::View view, QWidget* page);

  profitviews::View view() const { return view_; }

  db::Query masterTable;  // MemMastrkh / MemMastrYG: one row per party
  // MemMXkh / MemMXYG: the sales lines of the master's current party, read again from
  // the file when the current party changes.
  db::Query detailTable;
  // Every party's lines, read only for the printout.
  db::Query printTable;

  QLabel* caption = nullptr;               // LabKHLR / LabYGLR
  grid::DBGridEh* master = nullptr;        // DGkhlr / DGYGLR
  grid::DBGridEh* detail = nullptr;        // DGkhlrmx / DGYGlrmx: the lines of the current party
  QPushButton* find = nullptr;             // BTFindKHLR / BTFindYGLR: 查询(F5)
  QPushButton* all = nullptr;              // BTQBKHLR / BTQBYGLR: 全部…(F6)
  QPushButton* month = nullptr;            // BTBykhlr / BTByYGlr: 本月…(F7)
  QPushButton* excel = nullptr;            // EXCkhlr / EXCYGlr: 导出EXCEL(F8)
  QPushButton* print = nullptr;            // BTPrintKHLR / BTPrintYGLR: 打印(F9)
  QPushButton* commission = nullptr;       // employee view only: BTYGTC 员工提成(F10)
  QPushButton* productProfit = nullptr;    // btSPLR / btygsplr: 按商品统计利润
  QPushButton* customerProfit = nullptr;   // BTKHKHLR / btygkhlr: 按客户统计利润
  QPushButton* staffProfit = nullptr;      // spSkinButton38 / BTYGLR: 按员工统计利润
  QPushButton* staffCommission = nullptr;  // btKHygTC / BTYGYGTC: 按员工销售提成
  QWidget* panel = nullptr;                // PaneLfindKHLR / PaneLfindYGLR, hidden until 查询(F5)
  RadioGroup* period = nullptr;            // RB_SeltimeTypeKHLR / RB_SeltimeTypeYGLR
  QLabel* choose = nullptr;                // LABQXZKHLR / LABQXZYGLR
  QDateEdit* day = nullptr;                // com_SeldayKHLR / com_seldayYGLR
  QComboBox* monthOrYear = nullptr;        // com_seltimeKHLR / com_seltimeYGLR
  QWidget* yearPanel = nullptr;            // xspankhlr / xspanYGlr
  QComboBox* year = nullptr;               // cbbcomyearKHLR / cbbcomyearYGLR
  QWidget* rangePanel = nullptr;           // PnlAsjdkhlr / PnlAsjdYGlr
  QDateEdit* from = nullptr;               // DateEditFromKHLR / DateEditFromYGLR
  QDateEdit* to = nullptr;                 // DateEditToKHLR / DateEditToYGLR
  QComboBox* customer = nullptr;           // Com_KhKHLR / Com_KhYGLR
  QComboBox* clerk = nullptr;              // Com_CHRKHLR / Com_chrYGLR
  QComboBox* warehouse = nullptr;          // comckKH / comckYG
  QComboBox* pClass = nullptr;             // Com_productClassKHLR / Com_productClassYGLR
  QComboBox* pName = nullptr;              // Com_productKHLR / Com_productYGLR
  QComboBox* pSpec = nullptr;              // Com_modelKHLR / Com_modelYGLR
  QComboBox* pCode = nullptr;              // Com_numberKHLR / Com_numberYGLR
  QPushButton* panelFind = nullptr;        // btnCXKHLR / btnCXYGLR
  QPushButton* panelCancel = nullptr;      // Btnkhlrcancel / BtnYGlrcancel
  QPushButton* panelAll = nullptr;         // btnallkhlr / BTCXQBYGLR
  QPushButton* panelMonth = nullptr;       // btnbykhlr / BTCXByYGlr
  // The item without a place in the menus, reached by the function keys: MenuKHLR / MenuYGLR.
  QAction* menuItem = nullptr;

  // 1 only while 全部 or 本月 run the query: the party boxes are left out
  // (FCustProfitAllParties / FStaffPerfAllParties).
  int FAllParties = 0;
  // Words of the last query.
  QString FPeriodCaption;
  QString FPeriodTitle;

  // The day the period presets count from; the system date unless a test sets one.
  void setProfitViewClock(std::function<QDate()> today) { today_ = std::move(today); }

  // Shown: the layout-file columns of the other lists emptied.
  void aboutToShow() override { context().clearColumns(); }

 public slots:
  void openView();          // MenuKHLRClick / MenuYGLRClick
  void findClick();         // BTFindKHLRClick / BTFindYGLRClick: the filter panel
  void panelCancelClick();  // BtnkhlrcancelClick / BtnYGlrcancelClick
  void periodClick();       // RB_SeltimeTypeKHLRClick / RB_SeltimeTypeYGLRClick
  void panelFindClick();    // btnCXKHLRClick / btnCXYGLRClick
  void allClick();          // BTQBKHLRClick / BTQBYGLRClick
  void monthClick();        // BTBykhlrClick / BTByYGlrClick
  void printClick();        // BTPrintKHLRClick / BTPrintYGLRClick
  void excelClick();        // EXCkhlrClick / EXCYGlrClick

 private:
  void build();
  void buildPanel();
  void mapKeys();
  void presetPeriod();
  void runQuery(bool showWait = false);
  void runAllParties(bool allTime);
  void applyColumns();
  void followMasterRow();
  std::optional<QString> currentParty();
  void showPartyLines(const std::optional<QString>& party, bool keepSort);
  profitviews::View view_;
  // The conditions of the last query: the lines of each party are read under them.
  std::optional<profitviews::Filters> filters_;
  // The party whose lines the detail holds (none: the master has no current row).
  std::optional<QString> shownParty_;
  bool querying_ = false;
  std::function<QDate()> today_;
  stocktab::KeyMap* keys_ = nullptr;
  stocktab::KeyMap* panelKeys_ = nullptr;
};
