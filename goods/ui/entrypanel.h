#pragma once
// The logic the purchase and the sales entry panel share: quantities, prices and totals,
// the owed amount and the partner's debt, the offset of returns, the stock display, 增加,
// 修改 and 删除 through the goods-line gate (goods/linegate.h: the panel gathers the boxes
// and shows the gate's answer), loading a clicked list row, and the quick adds of a
// partner and a warehouse.
// The entry sheet (goods/ui/entrysheet) builds each panel's controls and hands them in with
// the side's words (goods/entrywords.h); the product boxes, which differ in kind, stay
// with the sheet and are reached through the hooks.

#include <QObject>
#include <QPointer>
#include <functional>

#include "core/gate.h"
#include "core/rights.h"
#include "goods/entrystore.h"
#include "goods/entrywords.h"
#include "widgets/chosenrow.h"

class EntryCombo;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class TFrmWLDW;
class TFrmckgl;
class TIniSettings;

namespace linegate {
class Refused;
struct TypedLine;
}  // namespace linegate

namespace grid {
class DBGridEh;
}
namespace recordlists {
class RecordList;
}

namespace entry {

struct EntryControls {
  QGroupBox* groupBox = nullptr;
  QLabel* priceLabel = nullptr;
  QLabel* quantityLabel = nullptr;
  QLabel* dateLabel = nullptr;
  QLabel* clerkLabel = nullptr;
  QPointer<QLabel> searchClerkLabel;  // the find panel's clerk label, when there is one
  QLabel* paidLabel = nullptr;
  QLabel* owedCaption = nullptr;
  QLineEdit* quantity = nullptr;
  QLineEdit* price = nullptr;
  QLineEdit* total = nullptr;
  QLineEdit* paid = nullptr;
  QComboBox* warehouse = nullptr;
  EntryCombo* partner = nullptr;
  QDateEdit* date = nullptr;
  QComboBox* clerk = nullptr;
  QPlainTextEdit* memo = nullptr;
  QLabel* owedLabel = nullptr;
  QLabel* debtLabel = nullptr;
  QLabel* stockLabel = nullptr;
  QCheckBox* showStock = nullptr;
  QPushButton* offsetButton = nullptr;
  QAbstractButton* deleteButton = nullptr;
  QAbstractButton* editButton = nullptr;
  grid::DBGridEh* grid = nullptr;
  QWidget* sheet = nullptr;
  QWidget* findPanel = nullptr;
};

// The fields of the entry sheet the panel reads and writes.
struct EntryFields {
  int& mode;                 // FPurchaseMode / FSalesMode
  QString& stock;            // FPurchaseStock / FSalesStock
  bool& noNegativeStock;     // FNoNegativeStock
  bool& autoOffsetDebt;      // FAutoOffsetDebt
  double& partnerOwedAfter;  // FPartnerOwedAfter
  double& partnerOwed;       // FPartnerOwed
  ChosenRow& chosen;         // FSelectedId: the list row 修改 and 删除 act on
  bool& loadingRow;          // FLoadingRow
};

// What the panel needs from the sheet around it.
struct EntryContext {
  db::Connection& conn;
  TIniSettings& settings;
  const UserRights& rights;
  std::function<QString()> userName;
  QWidget* window;  // parent of the message boxes
  std::function<TFrmWLDW*()> partnerDialog;
  std::function<TFrmckgl*()> warehouseDialog;
  std::function<recordlists::RecordList*()> list;
  // Run after the panel wrote goods lines (with any partner they add), and after it
  // added a partner or a warehouse.
  std::function<void()> linesWritten;
  std::function<void()> partnerAdded;
  std::function<void()> warehouseAdded;
};

struct EntryHooks {
  // The product on the panel, as typed.
  std::function<trade::ProductKey()> product;
  // Empties the product boxes (and the find panel's, on the purchase side).
  std::function<void()> clearProduct;
  // Empties the code after a code clash.
  std::function<void()> clearCode;
  // Puts the product of a clicked line into the product boxes.
  std::function<void(const StoredLine&)> showProductOfLine;
  // The return menu item of the side (采购退货 / 销售退货).
  std::function<void()> enterReturnMode;
  // cgsheetinit / xssheetinit.
  std::function<void()> reinitialise;
  // The field focused after a write.
  std::function<QWidget*()> firstField;
  // The product fields, in the order Enter moves through them.
  std::vector<QWidget*> productFields;
};

// Which captions the panel shows.
enum class CaptionSet { Goods, Return, ReturnRow };

class EntryPanel : public QObject {
  Q_OBJECT
 public:
  EntryPanel(const EntryWords& words, EntryControls controls, EntryFields fields, EntryContext context,
             EntryHooks hooks, QObject* parent = nullptr);

  const EntryWords& words() const { return words_; }
  const EntryControls& controls() const { return c_; }
  bool isReturnMode() const { return f_.mode == kReturnMode; }
  // FPurchaseMode / FSalesMode, and the mode of the side's record list.
  void setMode(int mode);
  // `amountWords`: the paid and owed captions too.
  void applyCaptions(CaptionSet set, bool amountWords = true);

  // The part of cgsheetinit / xssheetinit both sides share: the offset button hidden, the
  // two switches read, the warehouse (default preselected), partner and clerk lists.
  void initialise();
  void fillWarehouses(const QString& chosen);
  // After the warehouses changed: the list again; a panel still on the default it was
  // given takes the new default, one on a warehouse the user chose keeps it.
  void followWarehouses();
  void fillPartners();

  // Field handlers.
  void quantityOrPriceChanged(QLineEdit* changed);
  void quantityOrPriceLeft();
  void totalChanged();
  void paidChanged();
  void partnerChanged();
  void partnerDropDown();
  void showStockClicked();
  void offsetClicked();
  // Price, total, paid and the owed label emptied, without the handlers of those fields.
  void clearAmounts();
  // The stock of the product on the panel, while 显示库存 is ticked.
  void computeStock();
  // Another warehouse: the stock again, once a code is given.
  void warehouseChanged();
  // The partner's default unit price of the product into the price field, once a code is
  // given; `emptyWhenNone`: no price found empties the field, else it keeps its text.
  void proposePrice(bool emptyWhenNone);

  // ApplySupplierDebtOffset / ApplyCustomerDebtOffset with FPartnerOwedAfter, or with
  // another debt.
  void applyOffset();
  void applyOffset(double debt);
  // ShowSupplierDebt / ShowCustomerDebt.
  void showDebt();
  // The debt text after the owed amount changed: ShowSupplierDebt while a partner is
  // chosen, else nothing.
  void refreshDebtText();
  // ShowSupplierDebtOfRow / ShowCustomerDebtOfRow.
  void showDebtOfRow(double rowOwed);

  // 增加, 修改, 删除 and the click on a list row.
  void add();
  void change();
  void remove();
  void rowClicked();

  // 新添供货商 / 新添客户 and 新添仓库.
  void addPartner();
  void addWarehouse();

  // The panel after a write: product, amounts and memo emptied, quantity 1, date today.
  void resetAfterWrite(bool emptyPartner);
  // The "no" to the return-row question of an add: back to goods mode.
  void resetToGoods();
  // Empties the partner and forgets its debt.
  void clearPartner();

 private:
  // Who acts, for the gate.
  gate::Actor actor() const;
  // The line as the boxes hold it, for the gate.
  linegate::TypedLine typedLine() const;
  // A return row loaded in goods mode: the question to go to the return screen, answered;
  // true when it was asked (nothing is written then).
  bool returnRowQuestionAsked(bool change);
  // Runs a write through the gate: a refusal is shown as the gate worded it, with what
  // the panel does about it (the offset the return may carry, the focus, the code
  // emptied); an engine error says "数据处理失败！". False when nothing was written.
  bool writeThroughGate(const std::function<void()>& work);
  void showRefusal(const linegate::Refused& refused);
  // The list standing on the chosen row, for a change or a delete through `button`; null
  // (told) without the right to edit or without a chosen row.
  db::Query* chosenRowFor(QAbstractButton* button);
  // The ids of the rows 删除 takes: two or more selected rows, else the chosen row.
  std::vector<qint64> chosenIds(db::Query& q) const;
  void setPartnerRed(bool red);
  recordlists::RecordList* list() const { return x_.list ? x_.list() : nullptr; }
  bool quiet() const { return f_.loadingRow || quiet_; }

  const EntryWords& words_;
  EntryControls c_;
  EntryFields f_;
  EntryContext x_;
  EntryHooks h_;
  QString givenDefault_;         // the default warehouse the list was last filled with
  bool quiet_ = false;           // the panel is being reset: the field handlers wait
  bool applyingOffset_ = false;  // the offset writes total and paid itself
};

// A typed amount while the user types: a number without a sign (full-width digits and
// points taken as their half-width forms); nothing for any other text.
std::optional<double> amount(const QString& text);

}  // namespace entry
