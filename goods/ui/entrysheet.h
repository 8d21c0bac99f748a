#pragma once
// What the 采购进货 and 销售出货 sheets build and do the same way: the panel rows below the
// product boxes, the buttons, the list with its find panel and range popup, the entry
// panel (goods/ui/entrypanel) with its connections and keys, opening the sheet, printing
// (单据打印, 报表打印, the designer), 批量增加/修改, 导入/出EXCEL and the repayment launcher.
// PurchaseSheet and SalesSheet derive from it: each builds its product boxes, names its
// widgets and holds its design table (goods/ui/entrysheetdesign.h). Each sheet owns its list
// query, its list's chosen row and the fields of its panel.

#include <QEvent>
#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/db/query.h"
#include "widgets/chosenrow.h"
#include "widgets/sheet.h"

class EntryCombo;
class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TBatchDocument;
class TFrmckgl;
struct EntrySheetDesign;

namespace grid {
class DBGridEh;
}
namespace entry {
class EntryPanel;
struct EntryHooks;
}  // namespace entry
namespace recordlists {
class RangeMenu;
class RecordList;
class TFindPanel;
}  // namespace recordlists

// The widgets both sheets have, under the sheet's design names (EntrySheetDesign).
struct EntryWidgets {
  QGroupBox* group = nullptr;
  QWidget* panel = nullptr;
  QLabel* quantityLabel = nullptr;
  QLabel* priceLabel = nullptr;
  QLabel* paidLabel = nullptr;
  QLabel* owedCaption = nullptr;
  QLabel* owedLabel = nullptr;
  QLineEdit* quantity = nullptr;
  QLineEdit* price = nullptr;
  QLineEdit* total = nullptr;
  QLineEdit* paid = nullptr;
  QComboBox* warehouse = nullptr;
  QComboBox* clerk = nullptr;
  QPushButton* addWarehouse = nullptr;
  QPushButton* addPartner = nullptr;
  EntryCombo* partner = nullptr;
  QLabel* dateLabel = nullptr;
  QLabel* clerkLabel = nullptr;
  QDateEdit* date = nullptr;
  QPlainTextEdit* memo = nullptr;
  QLabel* stockLabel = nullptr;
  QLabel* debtLabel = nullptr;
  QCheckBox* showStock = nullptr;
  QPushButton* offset = nullptr;
  QPushButton* add = nullptr;
  QPushButton* remove = nullptr;
  QPushButton* change = nullptr;
  QPushButton* find = nullptr;
  QToolButton* payBack = nullptr;  // a split button: its menu holds the repayment statistics
  QToolButton* print = nullptr;
  QPushButton* designReport = nullptr;
  QToolButton* batch = nullptr;
  QPushButton* partners = nullptr;
  QToolButton* findAll = nullptr;
  QToolButton* excel = nullptr;
  QGroupBox* listBox = nullptr;
  QWidget* kinds = nullptr;
  QRadioButton* goodsOnly = nullptr;
  QRadioButton* both = nullptr;
  QToolButton* saveColumns = nullptr;
  grid::DBGridEh* grid = nullptr;
  recordlists::TFindPanel* findPanel = nullptr;
  QCheckBox* owedOnly = nullptr;
  // The menus of the list's buttons.
  QMenu* columnMenu = nullptr;  // SPSAVECOLUMN
  QMenu* printMenu = nullptr;   // MenuSpckPrint
  QMenu* excelMenu = nullptr;   // PopEXCEL
  QMenu* batchMenu = nullptr;   // CGAddPopmenu / XSAddPopmenu
  QAction* batchAdd = nullptr;
  QAction* batchChange = nullptr;
};

class EntrySheet : public Sheet {
  Q_OBJECT
 public:
  EntrySheet(SheetContext& context, const EntrySheetDesign& design, QWidget* page);
  ~EntrySheet() override;

  const EntryWidgets& widgets() const { return ui_; }
  entry::EntryPanel* panel() const { return panel_; }
  recordlists::RecordList* list() const { return list_.get(); }
  recordlists::RangeMenu* ranges() const { return ranges_; }

  // The list query, and the partner rows of the printed documents.
  db::Query ADOQ;
  db::Query ADOQfz;

  // The state of the panel (the fields of the trading rules); the sides' names for the
  // mode and the stock are references to these.
  int FMode = 0;  // 1 goods, 2 returns, 0 none
  QString FStock;
  bool FNoNegativeStock = false;
  bool FAutoOffsetDebt = false;
  double FPartnerOwedAfter = 0;
  double FPartnerOwed = 0;
  // The list row 修改 and 删除 act on: chosen by a click or a keyboard move in the list,
  // forgotten by every load of the list.
  ChosenRow FSelectedId{QStringLiteral("id")};
  bool FLoadingRow = false;

  QString FBillNumber;          // the number of the batch document last opened
  int FBatchNumberMade = 0;     // 1: 批量修改 gave the chosen row a new number
  TFrmckgl* Frmckgl = nullptr;  // the warehouse dialog of 新添仓库, made on first use

  // The list of one range: year text Y ("0" all time) and period text P ("0", a month,
  // or "month-day"): LoadPurchaseList / LoadSalesList.
  void loadList(const QString& year, const QString& period);
  // The list of the range last chosen (the stored range).
  void loadList();

  void clearColumns() override;

  // True from the sheet's show until its list and pick lists are filled, which happens
  // once the sheet has been painted; meanwhile a notice stands over the list.
  bool initialisationPending() const { return initialisePending_; }

  // Shows a batch window modally and returns its result; tests replace it to drive the
  // window without waiting on it. Empty: QDialog::exec.
  static std::function<int(TBatchDocument&)>& batchWindowRunner();

  // Prints the batch document with this 单据号 with the template of the current mode.
  void PrintBill(const QString& billNumber);

 public slots:
  // The goods screen (SBCgjhClick / SBXschClick) and the return screen (MenuItem2Click /
  // MenuItem4Click).
  void openGoods();
  void openReturns();
  // cgsheetinit / xssheetinit.
  void initialiseSheet();

  void MenuItem7Click();       // 单据打印
  void N27Click();             // 打印设计器, 设计报表(F10)
  void cButton_spintClick();   // 打印(F9), 报表打印
  void addBatchDocument();     // 批量增加
  void changeBatchDocument();  // 批量修改
  void MenuDREXECELClick();    // 导入EXCEL
  void MenuDCEXECELClick();    // 导出EXCEL and the button's click
  void payBackClick();         // 还供货商款 / 客户还款 (F7)

 protected:
  // Builds the sheet; the derived constructor calls it once its own members exist.
  void build();
  // Row 0 of the panel: the side's product boxes, connected; the hooks reaching them.
  virtual entry::EntryHooks buildProduct(QWidget* panel) = 0;
  // 查找商品(F11), made with the product boxes.
  virtual QPushButton* lookupButton() const = 0;
  // The side's own part of the initialisation.
  virtual void initialiseProduct() = 0;
  // The product boxes the user types into, with the goods column each fills.
  virtual std::vector<std::pair<QLineEdit*, QString>> productColumns() const = 0;
  bool isSales() const;
  const EntrySheetDesign& design() const { return design_; }
  // Runs `handler` on the event of that type reaching `target` (a show only when the
  // program shows it).
  void onEvent(QObject* target, QEvent::Type type, std::function<void()> handler);

  void showEvent(QShowEvent* event) override;

 private:
  void buildPanelRows(QWidget* panel, std::vector<QWidget*>& fieldsInOrder);
  void buildButtons(QWidget* sheetArea);
  void buildList();
  void buildMenus();
  void buildPanel(const entry::EntryHooks& hooks);
  void connectPanel(const std::vector<QWidget*>& enterOrder);
  void buildRepaymentLauncher();
  // Every input box bound to a column takes that column's length.
  void limitToColumns();
  // Print: the modes the document rules read (sales, purchase), one of them this sheet's.
  int salesMode() const;
  int purchaseMode() const;
  bool prepareDocument(bool forDesigner);
  void refreshAfterPrint();
  bool saveBatchDocument(TBatchDocument& window, bool replacing);
  void releaseBatchWindow();
  void buildWaitNotice();
  void initialiseWhenPainted();
  // Runs a reading of the sheet's lists; a failure is told (damage of the book once, by
  // the database layer) and the sheet keeps what it showed.
  void readOrTell(const std::function<void()>& read);
  void runPendingInitialise();
  void linesWritten();

  const EntrySheetDesign& design_;
  EntryWidgets ui_;
  entry::EntryPanel* panel_ = nullptr;
  std::unique_ptr<recordlists::RecordList> list_;
  recordlists::RangeMenu* ranges_ = nullptr;
  std::unique_ptr<entry::EntryHooks> hooks_;
  QLabel* waitNotice_ = nullptr;
  // The page is shown (its show event): the goods mode, and the panel and list made ready.
  void initialiseOnShow();
  bool deferInitialise_ = false;  // set while the show event runs initialiseOnShow
  bool initialisePending_ = false;
};
