// 批量增加 and 批量修改 of the 采购进货 and 销售出货 tab sheets: the batch window opened for a
// new document or for the document of the selected list row, and what it staged saved
// into ypRk / ypck in one transaction (goods/batchcheckout.h), the list shown again and a
// new document printed when the window's print setting asks for it.

#include "core/mainwindow.h"
#include "core/messages.h"
#include "goods/batchcheckout.h"
#include "goods/batchpurchase.h"
#include "goods/batchsales.h"
#include "goods/entrycombo.h"
#include "goods/entrypanel.h"
#include "goods/traderules.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <tuple>

using Window = TFrm_shopmanage;

namespace {

// Sales lines are written out of stock (Out) and purchase lines into it (In); every other function
// here gets its direction from this.
trade::Direction directionOf(bool sales) { return sales ? trade::Direction::Out : trade::Direction::In; }

// The window of the side: the one left from an earlier document, or a new one.
TBatchDocument* existingWindow(bool sales) {
  // Returns the side's global window pointer as it stands, which is null when no window was made
  // yet or freeWindow ran last; changeBatchDocument then makes one.
  return sales ? static_cast<TBatchDocument*>(Fplch) : static_cast<TBatchDocument*>(Fpljh);
}

// Overwrites the side's global pointer with the new window, so the previous one must be freed or
// reused before this is called; addBatchDocument frees it first.
TBatchDocument* makeWindow(bool sales, db::Connection& conn) {
  if (sales) return Fplch = new TFplch(conn);
  return Fpljh = new TFpljh(conn);
}

// Deleting a null pointer does nothing, so this also runs when the side has no window; the pointer
// is nulled so existingWindow reports none afterwards.
void freeWindow(bool sales) {
  if (sales) {
    delete Fplch;
    Fplch = nullptr;
  } else {
    delete Fpljh;
    Fpljh = nullptr;
  }
}

}  // namespace

// One function shared by every main window, empty unless something sets it; when set, runModal
// hands it the batch window in place of exec and takes its result as the dialog's.
std::function<int(TBatchDocument&)>& Window::batchWindowRunner() {
  static std::function<int(TBatchDocument&)> runner;
  return runner;
}

void Window::buildBatchSave() {
  // Builds one side's popup with 批量增加 and 批量修改 and writes both actions into the members passed by
  // reference, so they can be connected after the call.
  const auto menu = [this](const char* name, const char* addName, const char* changeName, QAction*& add,
                           QAction*& change) {
    auto* m = new QMenu(this);
    m->setObjectName(QLatin1String(name));
    add = m->addAction(QStringLiteral("批量增加"));
    add->setObjectName(QLatin1String(addName));
    change = m->addAction(QStringLiteral("批量修改"));
    change->setObjectName(QLatin1String(changeName));
    return m;
  };
  XSAddPopmenu = menu("XSAddPopmenu", "XSADDPLMenu", "XSEDITPLMenu", XSADDPLMenu, XSEDITPLMenu);
  CGAddPopmenu = menu("CGAddPopmenu", "CGADDPLMenu", "CGEDITPLMenu", CGADDPLMenu, CGEDITPLMenu);
  connect(XSADDPLMenu, &QAction::triggered, this, &Window::XSADDPLMenuClick);
  connect(XSEDITPLMenu, &QAction::triggered, this, &Window::XSEDITPLMenuClick);
  connect(CGADDPLMenu, &QAction::triggered, this, &Window::CGADDPLMenuClick);
  connect(CGEDITPLMenu, &QAction::triggered, this, &Window::CGEDITPLMenuClick);
  // The toolbar button's arrow drops the side's menu, while a click on the button itself runs 批量增加
  // directly.
  for (auto [button, m, click] : {std::tuple{BXSPL, XSAddPopmenu, &Window::XSADDPLMenuClick},
                                  std::tuple{BCGPL, CGAddPopmenu, &Window::CGADDPLMenuClick}}) {
    button->setMenu(m);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    connect(button, &QToolButton::clicked, this, click);
  }
  // The batch windows have no owner; they go with the main window.
  connect(this, &QObject::destroyed, [] {
    freeWindow(true);
    freeWindow(false);
  });
}

// Drops the sales popup just below the sales 增加(F2) button, at its bottom-left corner.
void Window::BtnXSPLADDClick() {
  XSAddPopmenu->popup(cButton_in->mapToGlobal(QPoint(0, cButton_in->height())));
}

void Window::XSADDPLMenuClick() { addBatchDocument(true); }
void Window::CGADDPLMenuClick() { addBatchDocument(false); }
void Window::XSEDITPLMenuClick() { changeBatchDocument(true); }
void Window::CGEDITPLMenuClick() { changeBatchDocument(false); }

namespace {

// The result is compared with QDialog::Accepted by the callers, so a runner must answer in the
// same terms as exec.
int runModal(TBatchDocument& w) {
  const auto& runner = TFrm_shopmanage::batchWindowRunner();
  return runner ? runner(w) : w.exec();
}

}  // namespace

// A new document always gets a fresh window: the old one is freed first, so nothing staged or
// typed for an earlier document carries over.
void Window::addBatchDocument(bool sales) {
  const trade::Direction direction = directionOf(sales);
  const int mode = sales ? FSalesMode : FPurchaseMode;
  freeWindow(sales);
  TBatchDocument* w = makeWindow(sales, conn_);
  w->DocKind = mode == recordlists::kReturnMode ? batch::kReturnDocument : batch::kGoodsDocument;
  w->CurrentUser = FUserName;
  w->NoHandlerChange = FFixedHandler;
  w->EditMode = false;
  // The number is drawn before the window runs; on failure the notice is shown and the fresh
  // window stays made but is never shown. FBillNumber keeps it for PrintBill after the save.
  const trade::BillNumberResult number = trade::NewBillNumber(conn_, direction);
  if (!number.ok()) {
    msg::notice(this, number.message);
    return;
  }
  FBillNumber = number.number;
  w->posdjh->setText(FBillNumber);
  // The offset box is shown only for a return document.
  w->ckdkqk->setVisible(mode == recordlists::kReturnMode);

  // The save callback passes replacing = false, since no stored lines carry this number yet.
  if (RunUntilSaved(*w, runModal, [&] { return saveBatchDocument(*w, false); }) != QDialog::Accepted) {
    // A cancelled sales document frees its number; a purchase document keeps it taken by
    // its staged lines.
    if (sales) {
      try {
        batch::dropStagedDocument(conn_, direction, w->documentNumber());
      } catch (const db::Error&) {
        msg::notice(this, QStringLiteral("数据处理失败！"));
      }
    }
    return;
  }
  if (recordlists::RecordList* list = sales ? salesList_.get() : purchaseList_.get()) list->reopen();
  // Only a saved document reaches this point; it is printed when the ini file holds the print
  // setting named by the window's words.
  if (FIniFile.read(w->words().printSetting)) PrintBill(FBillNumber);
}

void Window::changeBatchDocument(bool sales) {
  if (FNoEdit) {
    msg::notice(this, QStringLiteral("您无此权限。"));
    return;
  }
  // The tab's list must show a row to change.
  if (!ADOQ.isOpen() || ADOQ.recordCount() == 0 || ADOQ.recNo() < 0) return;

  const trade::Direction direction = directionOf(sales);
  const trade::GoodsTable& table = trade::goodsTable(direction);
  const int mode = sales ? FSalesMode : FPurchaseMode;
  const bool returnMode = mode == recordlists::kReturnMode;
  // Unlike 批量增加, a change reuses the window left from the side's last document when there is one.
  TBatchDocument* w = existingWindow(sales);
  if (!w) w = makeWindow(sales, conn_);

  const QString quantityColumn = sales ? QStringLiteral("出货数量") : QStringLiteral("进货数量");
  // In return mode the document is always a return; otherwise the sign of the current row's
  // quantity decides, e.g. 进货数量 -3 gives kReturnDocument and 0 or 5 gives kGoodsDocument.
  if (returnMode)
    w->DocKind = batch::kReturnDocument;
  else
    w->DocKind = ADOQ.field(quantityColumn).asFloat() >= 0 ? batch::kGoodsDocument : batch::kReturnDocument;
  w->CurrentUser = FUserName;
  w->NoHandlerChange = FFixedHandler;
  w->EditMode = true;
  w->posdjh->clear();
  // Reset here and set to 1 only when this call gives the row a number, so a cancel restores just
  // a number made here.
  FBatchNumberMade = 0;

  const qint64 rowId = ADOQ.field(QStringLiteral("id")).asInteger();
  const QVariant storedNumber = ADOQ.field(QStringLiteral("单据号")).value();
  QString number = storedNumber.toString().trimmed();
  if (number.isEmpty()) {
    // A single record becomes a one-line document under a new number.
    const trade::BillNumberResult made = trade::NewBillNumber(conn_, direction);
    if (!made.ok()) {
      msg::notice(this, made.message);
      return;
    }
    try {
      // The new number is written onto the row at once, before the window runs, so the row already
      // belongs to the one-line document the window is given.
      conn_.execute(QStringLiteral("UPDATE %1 SET 单据号 = ? WHERE ID = ?").arg(table.table), {made.number, rowId});
    } catch (const db::Error&) {
      msg::notice(this, QStringLiteral("数据处理失败！"));
      return;
    }
    FBillNumber = made.number;
    FBatchNumberMade = 1;
    number = made.number;
  }
  w->posdjh->setText(number);
  w->EditPartner = ADOQ.field(table.partner).asString();
  w->EditRemark = ADOQ.field(QStringLiteral("备注")).asString();
  w->EditWarehouse = ADOQ.field(QStringLiteral("仓库")).asString();
  // The date column depends on return mode first, then on the side: 退货日期 for any return list, else
  // 出货日期 or 进货日期.
  const QString dateColumn =
      returnMode ? QStringLiteral("退货日期") : (sales ? QStringLiteral("出货日期") : QStringLiteral("进货日期"));
  w->EditDate = ADOQ.field(dateColumn).asString();
  w->ckdkqk->setVisible(w->DocKind == batch::kReturnDocument);

  // replacing = true: the save stands in for the document's stored lines rather than adding to
  // them.
  if (RunUntilSaved(*w, runModal, [&] { return saveBatchDocument(*w, true); }) == QDialog::Accepted) {
    if (recordlists::RecordList* list = sales ? salesList_.get() : purchaseList_.get()) list->reopen();
  } else if (FBatchNumberMade == 1) {
    try {
      conn_.execute(QStringLiteral("UPDATE %1 SET 单据号 = ? WHERE ID = ?").arg(table.table),
                    {storedNumber, rowId});
    } catch (const db::Error&) {
      msg::notice(this, QStringLiteral("数据处理失败！"));
    }
  }

  // The panel is reset whether the document was saved or cancelled.
  if (entry::EntryPanel* panel = sales ? salesPanel_ : purchasePanel_)
    panel->resetAfterWrite(panel->words().resetsEmptyPartner);
}

// Returns false after showing the database message, and true once the check-out succeeded; the
// window is run again or closed on that answer.
bool Window::saveBatchDocument(TBatchDocument& w, bool replacing) {
  const bool sales = w.words().direction == trade::Direction::Out;
  batch::DocumentCheckOut doc;
  doc.direction = w.words().direction;
  doc.number = w.documentNumber();
  doc.isReturn = w.isReturn();
  doc.replacing = replacing;
  // A paid text that is no amount counts as 0.
  doc.paidAmount = batch::amount(w.Edhjje->text()).value_or(0);
  doc.hasDebt = w.HasDebt;
  doc.partner = w.partnerBox->currentText().trimmed();
  doc.memo = w.memo_ck->toPlainText().trimmed();
  doc.warehouse = w.warehouseBox->currentText();
  // Set before the check-out: 1 for a customer (sales), 2 for a supplier (purchase).
  FPartnerType = sales ? 1 : 2;
  try {
    batch::CheckOutDocument(conn_, doc);
  } catch (const db::Error& e) {
    msg::notice(this, e.message());
    return false;
  }
  return true;
}
