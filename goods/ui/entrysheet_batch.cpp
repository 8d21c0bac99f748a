// 批量增加 and 批量修改 of an entry sheet: the batch window opened for a new document or
// for the document of the chosen list row, and what it staged saved into ypRk / ypck in
// one transaction (goods/batchcheckout.h), the list shown again and a new document
// printed when the window's print setting asks for it.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "core/messagetexts.h"
#include "core/settings.h"
#include "goods/batchcheckout.h"
#include "goods/entrywords.h"
#include "goods/linegate.h"
#include "goods/traderules.h"
#include "goods/ui/batchpurchase.h"
#include "goods/ui/batchsales.h"
#include "goods/ui/docprint.h"
#include "goods/ui/entrypanel.h"
#include "goods/ui/entrysheet.h"
#include "goods/ui/entrysheetdesign.h"
#include "widgets/entrycombo.h"
#include "widgets/guardedwrite.h"
#include "widgets/messages.h"

namespace {

trade::Direction directionOf(bool sales) { return sales ? trade::Direction::Out : trade::Direction::In; }

// The window of the side: the one left from an earlier document, or a new one.
TBatchDocument* existingWindow(bool sales) {
  return sales ? static_cast<TBatchDocument*>(Fplch) : static_cast<TBatchDocument*>(Fpljh);
}

TBatchDocument* makeWindow(bool sales, db::Connection& conn) {
  if (sales) return Fplch = new TFplch(conn);
  return Fpljh = new TFpljh(conn);
}

void freeWindow(bool sales) {
  if (sales) {
    delete Fplch;
    Fplch = nullptr;
  } else {
    delete Fpljh;
    Fpljh = nullptr;
  }
}

int runModal(TBatchDocument& w) {
  const auto& runner = EntrySheet::batchWindowRunner();
  return runner ? runner(w) : w.exec();
}

}  // namespace

// The batch windows have no owner; each goes with its sheet.
void EntrySheet::releaseBatchWindow() { freeWindow(isSales()); }

std::function<int(TBatchDocument&)>& EntrySheet::batchWindowRunner() {
  static std::function<int(TBatchDocument&)> runner;
  return runner;
}

void EntrySheet::addBatchDocument() {
  const bool sales = isSales();
  db::Connection& conn = context().connection();
  const trade::Direction direction = directionOf(sales);
  freeWindow(sales);
  TBatchDocument* w = makeWindow(sales, conn);
  w->DocKind = FMode == recordlists::kReturnMode ? batch::kReturnDocument : batch::kGoodsDocument;
  w->CurrentUser = context().userName();
  w->NoHandlerChange = context().rights().FFixedHandler;
  w->TodayOnly = sales && context().rights().FTodayOnly;
  w->Rights = context().rights();
  w->EditMode = false;
  const trade::BillNumberResult number = trade::NewBillNumber(conn, direction);
  if (!number.ok()) {
    msg::notice(context().window(), number.message);
    return;
  }
  FBillNumber = number.number;
  w->posdjh->setText(FBillNumber);
  w->ckdkqk->setVisible(FMode == recordlists::kReturnMode);

  if (RunUntilSaved(*w, runModal, [&] { return saveBatchDocument(*w, false); }) != QDialog::Accepted) {
    // A cancelled sales document frees its number; a purchase document keeps it taken by
    // its staged lines.
    if (sales) {
      ui::write(context().window(), [&] { batch::dropStagedDocument(conn, direction, w->documentNumber()); });
    }
    return;
  }
  list()->reopen();
  if (!context().settings().read(w->words().printSetting)) return;
  // The document is saved by now: a printing that fails says why and ends there.
  try {
    PrintBill(FBillNumber);
  } catch (const std::exception& e) {
    msg::notice(context().window(), docprint::PrintFailureMessage(e));
  }
}

void EntrySheet::changeBatchDocument() {
  // The save refuses it too; the window is not opened for nothing.
  const gate::Actor actor{context().userName(), context().rights(), QDate::currentDate()};
  if (const QString refusal =
          linegate::rightsRefusal(actor, directionOf(isSales()), linegate::Action::Change);
      !refusal.isEmpty()) {
    msg::notice(context().window(), refusal);
    return;
  }
  // The document of the row the user chose in this list, which the list still shows; the
  // cursor alone (the first row after a load) is no choice.
  if (!FSelectedId.locateIn(ADOQ)) {
    msg::notice(context().window(), texts::kNoRow);
    return;
  }

  const bool sales = isSales();
  db::Connection& conn = context().connection();
  const trade::Direction direction = directionOf(sales);
  const trade::GoodsTable& table = trade::goodsTable(direction);
  const bool returnMode = FMode == recordlists::kReturnMode;
  TBatchDocument* w = existingWindow(sales);
  if (!w) w = makeWindow(sales, conn);

  const QString quantityColumn = sales ? QStringLiteral("出货数量") : QStringLiteral("进货数量");
  if (returnMode)
    w->DocKind = batch::kReturnDocument;
  else
    w->DocKind = ADOQ.field(quantityColumn).asFloat() >= 0 ? batch::kGoodsDocument : batch::kReturnDocument;
  w->CurrentUser = context().userName();
  w->NoHandlerChange = context().rights().FFixedHandler;
  w->TodayOnly = sales && context().rights().FTodayOnly;
  w->Rights = context().rights();
  w->EditMode = true;
  w->posdjh->clear();
  FBatchNumberMade = 0;

  const qint64 rowId = ADOQ.field(QStringLiteral("id")).asInteger();
  const QVariant storedNumber = ADOQ.field(QStringLiteral("单据号")).value();
  QString number = storedNumber.toString().trimmed();
  if (number.isEmpty()) {
    // A single record becomes a one-line document under a new number.
    const trade::BillNumberResult made = trade::NewBillNumber(conn, direction);
    if (!made.ok()) {
      msg::notice(context().window(), made.message);
      return;
    }
    if (!ui::write(context().window(), [&] {
          conn.execute(QStringLiteral("UPDATE %1 SET 单据号 = ? WHERE ID = ?").arg(table.table),
                       {made.number, rowId});
        }))
      return;
    FBillNumber = made.number;
    FBatchNumberMade = 1;
    number = made.number;
  }
  w->posdjh->setText(number);
  w->EditPartner = ADOQ.field(table.partner).asString();
  w->EditRemark = ADOQ.field(QStringLiteral("备注")).asString();
  w->EditWarehouse = ADOQ.field(QStringLiteral("仓库")).asString();
  const QString dateColumn = returnMode ? QStringLiteral("退货日期")
                                        : (sales ? QStringLiteral("出货日期") : QStringLiteral("进货日期"));
  w->EditDate = ADOQ.field(dateColumn).asString();
  w->ckdkqk->setVisible(w->DocKind == batch::kReturnDocument);

  if (RunUntilSaved(*w, runModal, [&] { return saveBatchDocument(*w, true); }) == QDialog::Accepted) {
    list()->reopen();
  } else if (FBatchNumberMade == 1) {
    ui::write(context().window(), [&] {
      conn.execute(QStringLiteral("UPDATE %1 SET 单据号 = ? WHERE ID = ?").arg(table.table),
                   {storedNumber, rowId});
    });
  }

  panel()->resetAfterWrite(panel()->words().resetsEmptyPartner);
}

bool EntrySheet::saveBatchDocument(TBatchDocument& w, bool replacing) {
  const batch::DocumentCheckOut doc = w.checkOut(replacing);
  if (!ui::run(context().window(), [&] { batch::CheckOutDocument(context().connection(), doc); }))
    return false;
  linesWritten();
  return true;
}
