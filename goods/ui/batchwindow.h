#pragma once
// The logic the batch sales window TFplch and the batch purchase window TFpljh share:
// the document's lines staged under its number (goods/batchstore.h), the line fields
// with stock and default price, the partner with its debt, the document's total, paid
// and owed amounts with the offset of a return, adding, changing and deleting lines,
// several products at once, and the check-out with the discount spread. What differs in
// data is goods/batchwords.h; the product fields, which differ in kind, are each
// window's own (goods/ui/batchsales.h, goods/ui/batchpurchase.h).
//
// Caller contract: make the window, set DocKind, EditMode, CurrentUser, NoHandlerChange,
// (in EditMode) EditPartner, EditRemark, EditWarehouse, EditDate, the number into posdjh,
// ckdkqk visible for a return document; show it modally. The result QDialog::Accepted
// (only by 结帐) means: the lines are staged under the number, Edhjje holds the paid
// amount (on a return the amount paid back), HasDebt says whether it is below the total,
// the partner box, memo_ck and the warehouse box hold partner, remark and warehouse, and
// ADOQ is open on the lines with the placeholder line last.

#include <QDialog>
#include <functional>
#include <optional>

#include "core/gate.h"
#include "core/rights.h"
#include "core/settings.h"
#include "goods/batchcheckout.h"
#include "goods/batchgate.h"
#include "goods/batchrules.h"
#include "goods/batchwords.h"
#include "platform/db/query.h"
#include "widgets/guardedwrite.h"

class EntryCombo;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TFrmWLDW;
class TFrmckgl;

namespace grid {
class DBGridEh;
}

class TBatchDocument : public QDialog {
  Q_OBJECT
 public:
  TBatchDocument(const batch::BatchWords& words, db::Connection& conn, QWidget* parent = nullptr);
  ~TBatchDocument() override;

  const batch::BatchWords& words() const { return words_; }

  // Set by the caller.
  int DocKind = batch::kGoodsDocument;
  bool EditMode = false;
  QString CurrentUser;
  bool NoHandlerChange = false;
  // The user may sell only on today's date (ggrqright): the date box is locked to today
  // and the grid's date column takes no typing. The sales window only.
  bool TodayOnly = false;
  // The user's other rights (the granting rights, 不允许删除修改, own records only); the
  // window's lines and the save are judged with them.
  UserRights Rights = superUserRights();
  QString EditPartner, EditRemark, EditWarehouse, EditDate;

  // Kept by the window.
  bool NoNegativeStock = false;
  bool Loading = false;
  double PartnerPastDebt = 0;
  QString CurrentStock;
  bool HasDebt = false;
  QString SelectedLineId;
  bool PartnerTyping = false;
  bool PartnerListFiltered = false;
  // The next show keeps the document as it stands (its save failed): the lines are
  // listed again, nothing is reset.
  bool Resume = false;

  // The settings reader of filename.ini in the program folder.
  TIniSettings settings;

  db::Query ADOQ;
  db::Query ADOQRK;

  // Controls shared by both windows; the design names of those that differ come from
  // the words (Com_Kh / Com_Ghs ...).
  EntryCombo* partnerBox;
  QPushButton* spSkinButton15;  // 新添客户 / 新添供货商
  QComboBox* warehouseBox;
  QPushButton* ADDCKXS;
  QPushButton* btnPLXZSP;
  QPushButton* But_FCode;
  QLineEdit* CEdit_productcount;
  QLineEdit* CEdit_productmoney;
  QLineEdit* cEdit_sum;
  QDateEdit* cEdit_Date;
  QComboBox* clerkBox;
  QCheckBox* showStockBox;
  QLabel* stockLabel;
  QLabel* posdjh;
  QPushButton* ADDJL;
  QPushButton* BtnEditCK;
  QPushButton* cButton_del;
  grid::DBGridEh* DBGridEh2;
  QLineEdit* EDZJE;
  QLineEdit* Edhjje;
  QLineEdit* edqkje;
  QLabel* Labkhqkje;
  QPlainTextEdit* memo_ck;
  QCheckBox* ckdkqk;
  QCheckBox* printAfterBox;
  QPushButton* SBSure;
  QPushButton* But_cancel;
  QLabel* dateLabel;
  QLabel* quantityLabel;
  QLabel* priceLabel;
  QLabel* clerkLabel;
  QLabel* LYFJE;
  QLabel* LQKJE;

  QString documentNumber() const;
  // The ids of the document's lines in the grid's order (the placeholder left out).
  std::vector<qint64> lineOrder() const;
  bool isReturn() const { return DocKind == batch::kReturnDocument; }
  // The staged placeholder line's id.
  qint64 placeholderId() const { return placeholderId_; }
  // Who enters the document: CurrentUser with Rights, NoHandlerChange and TodayOnly.
  gate::Actor actor() const;
  // The document being entered, for the gate of its lines.
  batch::Entering entering() const;
  // The save 结帐 asks for: the document as the window holds it (`replacing`: 批量修改).
  batch::DocumentCheckOut checkOut(bool replacing) const;

  // Handlers.
  void FormShow();
  void ADDJLClick();
  void BtnEditCKClick();
  void cButton_delClick();
  void btnPLXZSPClick();
  void But_FCodeClick();
  void spSkinButton15Click();
  void ADDCKXSClick();
  void SBSureClick();
  void But_cancelClick();
  void quantityOrPriceChanged();
  void EDZJEChange();
  void EdhjjeChange();
  void partnerChanged();
  void partnerDropDown();
  void warehouseChanged();
  void ckdkqkClick();
  void printAfterClick();
  void DBGridEh2CellClick();

  // A value typed over a cell of the grid (DBGridEh2KeyUp / ColExit): written into the
  // line with the amounts that follow from it, and the document total moved with it.
  void gridCellEdited(int row, int field, const QString& text);
  // Whether a column takes typing: quantity, price, 合计, the date, and on a sales
  // return the handler.
  bool gridFieldEditable(int field) const;

  // The products ticked in the multi-select look-up, each added as one line.
  void addProducts(const std::vector<trade::ProductKey>& products);
  // The product taken from the single look-up.
  virtual void takeLookup(const trade::ProductKey& key) = 0;

  // ShowCustomerDebt / ShowSupplierDebt and ApplyDebtOffset.
  void ShowPartnerDebt();
  void ApplyDebtOffset(double debt);

  // The stock of the product in the fields (while 显示库存 is ticked) and its default
  // price for the partner (`emptyWhenNone`: no price found empties the field).
  void computeStock();
  void proposePrice(bool emptyWhenNone);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  // The product part of each window.
  virtual trade::ProductKey product() const = 0;
  // The name field: the stock is computed only once it holds a name.
  virtual QString productName() const = 0;
  virtual void resetProductOnShow() = 0;
  virtual void clearProductAfterWrite() = 0;
  virtual void loadProduct(const trade::ProductKey& key) = 0;
  // The code after the gate refused it as another product's.
  virtual void clearCodeAfterClash() {}
  virtual QWidget* productFocus() const = 0;
  // Whether F5 and F11 pressed in this control run 结帐 and 查找商品.
  virtual bool takesWindowKeys(QWidget* w) const {
    (void)w;
    return true;
  }

  // Lays the shared controls out around the window's product row and wires them.
  void finishLayout(QWidget* productRow);
  void watchKeys(QWidget* w);

  db::Connection& conn_;

 private:
  void applyCaptions();
  void fillWarehouses();
  void fillPartners();
  void openLines(qint64 currentId = 0);
  void setupColumns();
  double linesTotal() const;
  std::vector<batch::LineTotal> lineTotals() const;
  void showDocumentTotal(bool alsoPaid);
  batch::FieldsLine fieldsLine() const;
  bool currentIsPlaceholder();
  // Runs work; an engine error says "数据处理失败！" and reads the lines again: false.
  bool workOnLines(const ui::Work& work);
  // Runs a write through the gate of the lines: a refusal is shown as the gate worded it
  // (the code emptied after a clash, the focus on the quantity; the grid stays on its
  // line), an engine error as workOnLines reports it. False when nothing was written.
  bool throughGate(const ui::Work& work);
  void reopenLinesQuietly();
  void setText(QLineEdit* edit, const QString& text);
  bool gridKey(QKeyEvent* key);

  const batch::BatchWords& words_;
  qint64 placeholderId_ = 0;
  TFrmWLDW* partnerDialog_ = nullptr;
  TFrmckgl* warehouseDialog_ = nullptr;
};

// Runs the window (through `run`) until `save` keeps its document or the user closes it
// without 结帐: after a failed save (which says why) the window shows the same document
// under the same number again. QDialog::Accepted only once saved.
int RunUntilSaved(TBatchDocument& window, const std::function<int(TBatchDocument&)>& run,
                  const std::function<bool()>& save);
