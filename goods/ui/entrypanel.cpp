/*
 * Drives one goods entry panel. It keeps the quantity, price, total, paid and owed boxes in step
 * as they are typed, looks up the partner's debt, default price and stock, and sends add, change
 * and delete through linegate, showing any refusal. State shared by the handlers lives in f_
 * (mode, chosen row, partnerOwed and partnerOwedAfter, stock). The quiet_ and applyingOffset_
 * flags stop the change handlers from reacting to text the panel sets itself. After each write,
 * linesWritten is called, the record list reopens and the boxes reset. initialise fills the
 * warehouse, partner and clerk lists from the database.
 */
#include "goods/ui/entrypanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <algorithm>
#include <cmath>

#include "core/fieldrules.h"
#include "core/messagetexts.h"
#include "core/settings.h"
#include "core/ui/frmwldw.h"
#include "core/ui/warehouse_quickadd.h"
#include "goods/linegate.h"
#include "goods/traderules.h"
#include "goods/ui/recordlists.h"
#include "platform/grid/dbgrideh.h"
#include "widgets/entrycombo.h"
#include "widgets/guardedwrite.h"
#include "widgets/messages.h"
#include "widgets/rowdeletion.h"

namespace entry {

namespace {

// An editable box just takes the text. A fixed box selects an exact match, first adding the text
// as an item when it is missing. An empty text that is not in the list gives index -1, which shows
// no selection.
void setComboText(QComboBox* box, const QString& text) {
  if (box->isEditable()) {
    box->setEditText(text);
    return;
  }
  int i = box->findText(text, Qt::MatchExactly);
  if (i < 0 && !text.isEmpty()) {
    box->addItem(text);
    i = box->findText(text, Qt::MatchExactly);
  }
  box->setCurrentIndex(i);
}

// Both WindowText and Text are set, so labels and edit fields alike turn red or black.
void setColour(QWidget* w, bool red) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, red ? QColor(255, 0, 0) : QColor(Qt::black));
  p.setColor(QPalette::Text, red ? QColor(255, 0, 0) : QColor(Qt::black));
  w->setPalette(p);
}

}  // namespace

// Empty or unparsable text gives nullopt. quantityOrPriceChanged reports only non-blank text that
// fails.
std::optional<double> amount(const QString& text) { return linegate::boxNumber(text); }

EntryPanel::EntryPanel(const EntryWords& words, EntryControls controls, EntryFields fields,
                       EntryContext context, EntryHooks hooks, QObject* parent)
    : QObject(parent),
      words_(words),
      c_(std::move(controls)),
      f_(fields),
      x_(std::move(context)),
      h_(std::move(hooks)) {}

void EntryPanel::setMode(int mode) {
  f_.mode = mode;
  // The record list, when there is one, follows the mode as well.
  if (recordlists::RecordList* l = list()) l->setMode(mode);
}

// Return and ReturnRow both use the return words. ReturnRow keeps the group title and, with
// amountWords, uses its own paid and owed captions. With amountWords false, the paid and owed
// captions are left as they are.
void EntryPanel::applyCaptions(CaptionSet set, bool amountWords) {
  const Captions& cap = set == CaptionSet::Goods ? words_.goods : words_.returns;
  if (set != CaptionSet::ReturnRow) c_.groupBox->setTitle(cap.group);
  c_.priceLabel->setText(cap.price);
  c_.quantityLabel->setText(cap.quantity);
  c_.dateLabel->setText(cap.date);
  c_.clerkLabel->setText(cap.clerk);
  if (c_.searchClerkLabel) c_.searchClerkLabel->setText(cap.clerk);
  if (!amountWords) return;
  c_.paidLabel->setText(set == CaptionSet::ReturnRow ? words_.returnRowPaid : cap.paid);
  c_.owedCaption->setText(set == CaptionSet::ReturnRow ? words_.returnRowOwed : cap.owed);
}

void EntryPanel::initialise() {
  c_.offsetButton->hide();
  f_.autoOffsetDebt = x_.settings.read(setting::zddkqk);
  f_.noNegativeStock = shopForbidsNegativeStock(x_.conn);
  // The default warehouse is kept in givenDefault_ so followWarehouses can tell whether the user
  // moved off it.
  givenDefault_ = warehouses::defaultWarehouse(x_.conn);
  fillWarehouses(givenDefault_);
  fillPartners();
  c_.clerk->clear();
  c_.clerk->addItems(clerkNames(x_.conn));
  // The current user is chosen in the clerk box, and added to a fixed box when missing. The box is
  // locked when the user's rights fix the handler.
  setComboText(c_.clerk, x_.userName());
  c_.clerk->setEnabled(!x_.rights.FFixedHandler);
}

void EntryPanel::fillWarehouses(const QString& chosen) {
  // Signals are blocked while the box is refilled, so its change handlers do not run for the clear
  // or the items being added.
  const QSignalBlocker block(c_.warehouse);
  c_.warehouse->clear();
  c_.warehouse->addItems(warehouses::entryList(x_.conn));
  setComboText(c_.warehouse, chosen);
}

void EntryPanel::followWarehouses() {
  const QString newDefault = warehouses::defaultWarehouse(x_.conn);
  const QString shown = c_.warehouse->currentText();
  // A warehouse the user picked is kept; only an empty choice or the old default moves to the new
  // default. For example, with old default A and new default B, a shown A becomes B, while a shown
  // C stays C.
  fillWarehouses(shown.isEmpty() || shown == givenDefault_ ? newDefault : shown);
  givenDefault_ = newDefault;
}

void EntryPanel::fillPartners() {
  c_.partner->setItemsKeepingText(partnerNames(x_.conn, words_.partnerType));
}

// ---- amounts -------------------------------------------------------------------------

void EntryPanel::quantityOrPriceChanged(QLineEdit* changed) {
  // Invalid text shows a notice and puts the focus back, leaving the total alone.
  if (quiet()) return;
  const QString text = changed->text();
  if (!text.trimmed().isEmpty() && !amount(text)) {
    msg::notice(x_.window, words_.notAValidNumber(f_.mode, changed == c_.quantity ? QStringLiteral("数量")
                                                                                  : QStringLiteral("单价")));
    changed->setFocus();
    return;
  }
  // A total is computed only when both boxes hold text and lineTotal succeeds. Outside return
  // mode, paid then follows the total.
  if (c_.quantity->text().trimmed().isEmpty() || c_.price->text().trimmed().isEmpty()) return;
  const std::optional<QString> total = money::lineTotal(c_.price->text(), c_.quantity->text());
  if (!total) return;
  c_.total->setText(*total);
  if (!isReturnMode()) c_.paid->setText(c_.total->text());
}

void EntryPanel::quantityOrPriceLeft() {
  if (quiet()) return;
  // On leaving a box the total is recomputed, without the number check and without copying it to
  // paid.
  if (const std::optional<QString> total = money::lineTotal(c_.price->text(), c_.quantity->text()))
    c_.total->setText(*total);
}

void EntryPanel::totalChanged() {
  // applyingOffset_ stops this handler from acting while applyOffset or a refusal writes the
  // boxes.
  if (quiet() || applyingOffset_) return;
  // In return mode with automatic offset, the new total goes through applyOffset. Otherwise paid
  // resets to the total and nothing is owed.
  if (isReturnMode() && f_.autoOffsetDebt) {
    applyOffset();
    return;
  }
  c_.paid->setText(c_.total->text());
  c_.owedLabel->setText(QStringLiteral("0"));
  if (!c_.total->text().trimmed().isEmpty()) refreshDebtText();
}

void EntryPanel::paidChanged() {
  if (quiet()) return;
  if (c_.total->text().trimmed().isEmpty() || c_.paid->text().trimmed().isEmpty()) return;
  // LineOwedAmount works out owed from the normalised total and paid. When it gives nothing, the
  // owed label keeps its old text, but the debt text is still refreshed.
  const std::optional<QString> owed = trade::LineOwedAmount(money::normaliseDecimalPoint(c_.total->text()),
                                                            money::normaliseDecimalPoint(c_.paid->text()));
  if (owed) c_.owedLabel->setText(*owed);
  refreshDebtText();
}

void EntryPanel::refreshDebtText() {
  if (c_.partner->currentText().trimmed().isEmpty())
    c_.debtLabel->clear();
  else
    showDebt();
}

// ---- debts and the offset of returns --------------------------------------------------

void EntryPanel::applyOffset() { applyOffset(f_.partnerOwedAfter); }

void EntryPanel::applyOffset(double debt) {
  // DebtOffset splits the total against the debt. The flag is set only while total and paid are
  // written. The button then reads kNoOffset, offering to undo the offset.
  const trade::OffsetAmounts a = trade::DebtOffset(c_.total->text(), debt);
  applyingOffset_ = true;
  c_.total->setText(a.total);
  c_.paid->setText(a.paid);
  applyingOffset_ = false;
  c_.owedLabel->setText(a.owed);
  c_.offsetButton->setText(kNoOffset);
  refreshDebtText();
}

void EntryPanel::offsetClicked() {
  // The button text holds the state. kNoOffset means an offset is applied, so pressing it restores
  // paid through NoDebtOffset and switches to kOffset. Any other text applies the offset from
  // partnerOwedAfter.
  if (c_.offsetButton->text() == kNoOffset) {
    const trade::OffsetAmounts a = trade::NoDebtOffset(c_.total->text());
    applyingOffset_ = true;
    c_.paid->setText(a.paid);
    applyingOffset_ = false;
    c_.owedLabel->setText(a.owed);
    c_.offsetButton->setText(kOffset);
    refreshDebtText();
  } else {
    applyOffset();
  }
}

void EntryPanel::showDebt() {
  // partnerOwedAfter is rounded to 6 places, but the text is built from partnerOwed. The offset
  // button shows only in return mode.
  f_.partnerOwedAfter = money::round6(f_.partnerOwedAfter);
  c_.debtLabel->setText(
      trade::DebtText(words_.direction, isReturnMode(), c_.owedLabel->text(), f_.partnerOwed));
  c_.offsetButton->setVisible(isReturnMode());
}

void EntryPanel::showDebtOfRow(double rowOwed) {
  // For a clicked row, partnerOwed is replaced by the total that DebtTextOfRow works out from the
  // row's owed amount and partnerOwedAfter.
  const trade::RowDebtText r =
      trade::DebtTextOfRow(words_.direction, rowOwed, c_.owedLabel->text(), f_.partnerOwedAfter);
  f_.partnerOwed = r.total;
  c_.debtLabel->setText(r.text);
  c_.offsetButton->setVisible(r.offsetButtonVisible);
}

void EntryPanel::setPartnerRed(bool red) {
  setColour(c_.partner, red);
  if (c_.partner->lineEdit()) setColour(c_.partner->lineEdit(), red);
}

void EntryPanel::clearPartner() {
  c_.partner->setEditText(QString());
  // Both debt figures go to 0, so no debt of the cleared partner carries into the next line.
  f_.partnerOwedAfter = 0;
  f_.partnerOwed = 0;
  setPartnerRed(false);
}

void EntryPanel::partnerChanged() {
  if (quiet()) return;
  const QString name = c_.partner->currentText().trimmed();
  // Typed text first looks up matching names. A name with no match is treated as new and handling
  // stops there.
  if (c_.partner->typedByUser()) {
    const QStringList found = partnerNamesLike(x_.conn, words_.partnerType, name);
    c_.partner->showMatches(found);
    if (found.isEmpty()) {
      // A new name: no price and no debt are looked up, and none of another partner stays.
      setPartnerRed(false);
      f_.partnerOwedAfter = 0;
      f_.partnerOwed = 0;
      c_.debtLabel->clear();
      return;
    }
  }
  const trade::ProductKey key = h_.product();
  // With a product chosen, the default price for this partner replaces the price box only when
  // there is one.
  if (!key.code.trimmed().isEmpty()) {
    if (const std::optional<QString> price =
            trade::DefaultUnitPrice(x_.conn, words_.direction, key.code, key.spec, name))
      c_.price->setText(*price);
  }
  setPartnerRed(false);
  f_.partnerOwedAfter = 0;
  c_.debtLabel->clear();
  if (name.isEmpty()) {
    f_.partnerOwed = 0;
    return;
  }
  const double debt = trade::PartnerDebt(x_.conn, words_.direction, name);
  f_.partnerOwedAfter = debt;
  f_.partnerOwed = debt;
  // Debt is compared at 6 places, so tiny floating remainders count as none. A debt turns the
  // partner red; in return mode it also shows the offset button and applies the offset when
  // automatic. With no debt, a return pays its whole total.
  if (money::compare6(debt, 0) != 0) {
    c_.debtLabel->setText(trade::PartnerDebtText(words_.direction, debt));
    setPartnerRed(true);
    if (isReturnMode()) {
      c_.offsetButton->show();
      if (f_.autoOffsetDebt) applyOffset();
    }
  } else if (isReturnMode()) {
    c_.offsetButton->hide();
    c_.paid->setText(c_.total->text());
  }
}

void EntryPanel::partnerDropDown() {
  // The partners are refilled in full only when the list is marked filtered (rowClicked sets the
  // mark), and the mark is then dropped.
  if (!c_.partner->listFiltered) return;
  c_.partner->listFiltered = false;
  fillPartners();
}

void EntryPanel::clearAmounts() {
  // quiet_ keeps the change handlers from recomputing while the boxes empty. The quantity is kept.
  quiet_ = true;
  c_.price->clear();
  c_.total->clear();
  c_.paid->clear();
  c_.owedLabel->clear();
  quiet_ = false;
}

// ---- stock ---------------------------------------------------------------------------

void EntryPanel::computeStock() {
  // Nothing happens while the box is unchecked. A blank product code gives an empty stock, which
  // stockLabel turns into its own text and colour.
  if (!c_.showStock->isChecked()) return;
  const trade::ProductKey key = h_.product();
  const QString value = key.code.trimmed().isEmpty()
                            ? QString()
                            : trade::StockOnHand(x_.conn, key.code, key.spec, c_.warehouse->currentText());
  f_.stock = value.trimmed();
  const trade::StockLabel label = trade::stockLabel(words_.direction, f_.stock);
  c_.stockLabel->setText(label.text);
  setColour(c_.stockLabel, label.red);
}

void EntryPanel::warehouseChanged() {
  if (!h_.product().code.trimmed().isEmpty()) computeStock();
}

void EntryPanel::proposePrice(bool emptyWhenNone) {
  const trade::ProductKey key = h_.product();
  if (key.code.trimmed().isEmpty()) return;
  const std::optional<QString> price =
      trade::DefaultUnitPrice(x_.conn, words_.direction, key.code, key.spec, c_.partner->currentText());
  // emptyWhenNone decides whether a product without a default price clears the price box or keeps
  // what was typed.
  if (price || emptyWhenNone) c_.price->setText(price.value_or(QString()));
}

void EntryPanel::showStockClicked() {
  if (c_.showStock->isChecked())
    computeStock();
  else
    c_.stockLabel->clear();
}

// ---- writes ----------------------------------------------------------------------------

gate::Actor EntryPanel::actor() const { return gate::Actor{x_.userName(), x_.rights, QDate::currentDate()}; }

linegate::TypedLine EntryPanel::typedLine() const {
  // The boxes' raw texts go to linegate, which parses and checks them; nothing is validated here.
  linegate::TypedLine line;
  line.key = h_.product();
  line.quantity = c_.quantity->text();
  line.price = c_.price->text();
  line.total = c_.total->text();
  line.paid = c_.paid->text();
  // An empty paid amount is the total while the panel shows nothing owed.
  line.paidInFullWhenEmpty = c_.owedLabel->text().trimmed() == QStringLiteral("0");
  line.clerk = c_.clerk->currentText();
  line.date = c_.date->date();
  line.warehouse = c_.warehouse->currentText();
  line.partner = c_.partner->currentText();
  line.memo = c_.memo->toPlainText();
  return line;
}

bool EntryPanel::returnRowQuestionAsked(bool change) {
  // Acts only in goods mode while the quantity caption shows the return words, as after a return
  // row is clicked. Adding asks whether to switch to return mode and otherwise resets to goods;
  // changing switches only on yes. Either way it returns true, and the caller stops without
  // writing this time.
  if (f_.mode != kGoodsMode || c_.quantityLabel->text() != words_.returns.quantity) return false;
  if (!change) {
    if (msg::ask(x_.window, words_.returnRowQuestionOnAdd))
      h_.enterReturnMode();
    else
      resetToGoods();
  } else if (msg::ask(x_.window, words_.returnRowQuestionOnEdit)) {
    h_.enterReturnMode();
  }
  return true;
}

void EntryPanel::showRefusal(const linegate::Refused& refused) {
  const linegate::Refusal& r = refused.refusal();
  ui::showRefusal(x_.window, refused);
  // A refusal may carry the partner's debt and a corrected paid and owed pair.
  if (r.partnerDebt) f_.partnerOwed = *r.partnerDebt;
  if (r.corrected) {
    // The offset the return may carry, shown in the boxes: the user presses 增加 again.
    applyingOffset_ = true;
    c_.paid->setText(r.corrected->paid);
    applyingOffset_ = false;
    c_.owedLabel->setText(r.corrected->owed);
    refreshDebtText();
  }
  // Focus goes to the field the refusal names, or the product code is cleared.
  switch (r.field) {
    case linegate::Field::Code:
      h_.clearCode();
      break;
    case linegate::Field::Paid:
      c_.paid->setFocus();
      break;
    case linegate::Field::Quantity:
      c_.quantity->setFocus();
      break;
    case linegate::Field::None:
      break;
  }
}

bool EntryPanel::writeThroughGate(const ui::Work& work) {
  // Only these three exception types are caught; any other passes to the caller. False means a
  // notice has already been shown.
  try {
    work();
    return true;
  } catch (const linegate::Refused& r) {
    showRefusal(r);
  } catch (const gate::Refused& r) {
    ui::showRefusal(x_.window, r);
  } catch (const db::Error& e) {
    msg::notice(x_.window, texts::failureText(texts::kWriteFailed, e));
  }
  return false;
}

void EntryPanel::add() {
  if (returnRowQuestionAsked(false)) return;
  // The return flag is read before the write, so the debt arithmetic below matches what was
  // written.
  const bool isReturn = isReturnMode();
  linegate::Written written;
  if (!writeThroughGate(
          [&] { written = linegate::addLine(x_.conn, actor(), words_.direction, isReturn, typedLine()); }))
    return;
  if (x_.linesWritten) x_.linesWritten();
  msg::notice(x_.window, words_.done(f_.mode));
  if (written.partnerDebt) f_.partnerOwed = *written.partnerDebt;
  const EntryLine& line = written.line;
  // A debt returned by the gate first replaces partnerOwed. The line's owed amount is then taken
  // off for a return and added otherwise: with a debt of 100 and a line owing 30, a return gives
  // 70 and a sale gives 130.
  f_.partnerOwedAfter =
      isReturn ? money::round6(f_.partnerOwed - money::round6(line.owed)) : f_.partnerOwed + line.owed;
  f_.partnerOwed = f_.partnerOwedAfter;
  if (recordlists::RecordList* l = list()) l->reopen();
  resetAfterWrite(false);
  c_.deleteButton->setEnabled(false);
  c_.editButton->setEnabled(false);
}

db::Query* EntryPanel::chosenRowFor(QAbstractButton* button) {
  // The gate refuses it too; the button is greyed at once.
  if (const QString refusal = linegate::rightsRefusal(actor(), words_.direction, linegate::Action::Change);
      !refusal.isEmpty()) {
    if (refusal == texts::kNoEditRight) button->setEnabled(false);
    msg::notice(x_.window, refusal);
    return nullptr;
  }
  db::Query* q = c_.grid ? c_.grid->query() : nullptr;
  // The chosen key must still be found in the grid's query; otherwise a notice is shown.
  if (!q || !f_.chosen.locateIn(*q)) {
    msg::notice(x_.window, texts::kNoRow);
    return nullptr;
  }
  return q;
}

void EntryPanel::change() {
  db::Query* q = chosenRowFor(c_.editButton);
  if (!q) return;
  const qint64 id = f_.chosen.key().toLongLong();
  if (returnRowQuestionAsked(true)) return;
  if (!writeThroughGate(
          [&] { linegate::changeLine(x_.conn, actor(), words_.direction, id, isReturnMode(), typedLine()); }))
    return;
  if (x_.linesWritten) x_.linesWritten();
  // In return mode with a reinitialise hook the panel is rebuilt; otherwise the list reopens.
  if (isReturnMode() && h_.reinitialise) {
    h_.reinitialise();
    applyCaptions(CaptionSet::Return);  // the initialisation puts the goods words on the amounts
  } else if (recordlists::RecordList* l = list()) {
    l->reopen();
  }
  // The changed line stays the chosen one, with the list on it.
  f_.chosen.chooseKey(id);
  f_.chosen.locateIn(*q);
  msg::notice(x_.window, texts::kChanged);
  resetAfterWrite(words_.resetsEmptyPartner);
  c_.deleteButton->setEnabled(true);
  c_.editButton->setEnabled(true);
}

std::vector<qint64> EntryPanel::chosenIds(db::Query& q) const {
  std::vector<qint64> ids;
  const int idField = q.fieldIndex(QStringLiteral("id"));
  if (idField < 0) return ids;
  // Each chosen row's id is read by position, and bookmarks whose rows are gone are skipped.
  for (db::Query::Bookmark b : rowdeletion::chosenRows(q, c_.grid))
    if (const int p = q.positionOf(b); p >= 0) ids.push_back(q.value(p, idField).toLongLong());
  return ids;
}

void EntryPanel::remove() {
  db::Query* q = chosenRowFor(c_.deleteButton);
  if (!q) return;
  const std::vector<qint64> ids = chosenIds(*q);
  // What the gate will refuse is told before the question.
  linegate::Refusal early;
  // deletionRefusal only reports. A refusal is shown before the confirmation question, and nothing
  // is deleted.
  if (!writeThroughGate([&] { early = linegate::deletionRefusal(x_.conn, actor(), words_.direction, ids); }))
    return;
  if (early.refuses()) {
    msg::notice(x_.window, early.message);
    return;
  }
  if (!msg::ask(x_.window, rowdeletion::question(ids.size()))) return;
  // The lines are deleted only after the user answers yes.
  if (!writeThroughGate([&] { linegate::deleteLines(x_.conn, actor(), words_.direction, ids); })) return;
  if (x_.linesWritten) x_.linesWritten();
  if (recordlists::RecordList* l = list()) l->reopen();
  msg::notice(x_.window, words_.deleteDone);
  c_.debtLabel->clear();
  // The panel still shows a line that is gone: nothing may be changed or deleted through
  // it until another row is clicked.
  f_.chosen.forget();
  c_.deleteButton->setEnabled(false);
  c_.editButton->setEnabled(false);
}

void EntryPanel::rowClicked() {
  db::Query* q = c_.grid ? c_.grid->query() : nullptr;
  // Nothing loads without a current row that has an id, or when readLine finds no stored line.
  if (!q || q->isEmpty() || q->recNo() < 0 || q->fieldIndex(QStringLiteral("id")) < 0) return;
  const qint64 id = q->field(QStringLiteral("id")).asInteger();
  const std::optional<StoredLine> line = readLine(x_.conn, words_.direction, id);
  if (!line) return;
  // loadingRow stays true for the whole fill and is restored when the function ends.
  const QScopedValueRollback loading(f_.loadingRow, true);
  if (!line->key.code.isEmpty()) h_.showProductOfLine(*line);
  setComboText(c_.warehouse, line->warehouse);
  c_.partner->setEditText(line->partner);
  // The partner list is marked filtered, so the next drop-down refills it in full.
  c_.partner->listFiltered = true;
  const trade::LineAmounts shown =
      trade::shownLine({line->quantity, line->price, line->total, line->paid, line->owed});
  c_.price->setText(money::shown(shown.unitPrice));
  c_.quantity->setText(money::shown(shown.quantity));
  c_.total->setText(money::shown(shown.total));
  c_.paid->setText(money::shown(shown.paid));
  c_.owedLabel->setText(money::shown(shown.owed));
  // Outside return mode the captions follow the row. A stored return row shows the ReturnRow
  // words, which returnRowQuestionAsked later detects.
  if (!isReturnMode()) applyCaptions(line->isReturn() ? CaptionSet::ReturnRow : CaptionSet::Goods);
  setComboText(c_.clerk, line->clerk);
  c_.date->setDate(line->date.isValid() ? line->date : QDate::currentDate());
  c_.memo->setPlainText(line->memo);
  computeStock();
  f_.chosen.chooseKey(id);
  if (!line->partner.trimmed().isEmpty()) {
    // The debt is read with the row's id and rounded to 6 places before showDebtOfRow combines it
    // with the row's owed amount.
    f_.partnerOwedAfter = money::round6(trade::PartnerDebt(x_.conn, words_.direction, line->partner, id));
    showDebtOfRow(line->owed);
  } else {
    c_.debtLabel->clear();
  }
  // In return mode the offset button offers the undo whenever the row owes anything other than 0.
  if (isReturnMode())
    c_.offsetButton->setText(c_.owedLabel->text() != QStringLiteral("0") ? kNoOffset : kOffset);
  c_.deleteButton->setEnabled(true);
  c_.editButton->setEnabled(true);
}

// ---- resets ------------------------------------------------------------------------------

void EntryPanel::resetAfterWrite(bool emptyPartner) {
  // quiet_ covers the clears and the default quantity of 1, so no total, paid or debt is
  // recomputed.
  quiet_ = true;
  h_.clearProduct();
  c_.price->clear();
  c_.total->clear();
  c_.paid->clear();
  c_.memo->clear();
  c_.quantity->setText(QStringLiteral("1"));
  c_.date->setDate(QDate::currentDate());
  c_.owedLabel->setText(words_.owedAfterReset);
  c_.debtLabel->clear();
  if (emptyPartner) clearPartner();
  quiet_ = false;
  if (c_.findPanel) c_.findPanel->hide();
  // Focus goes to the first field only when the sheet is enabled and the hook gives a field.
  if (c_.sheet && c_.sheet->isEnabled() && h_.firstField)
    if (QWidget* first = h_.firstField()) first->setFocus();
}

void EntryPanel::resetToGoods() {
  resetAfterWrite(words_.resetsEmptyPartner);
  // After the reset the owed and stock labels read 0 and the goods captions are back.
  c_.owedLabel->setText(QStringLiteral("0"));
  c_.stockLabel->setText(QStringLiteral("0"));
  applyCaptions(CaptionSet::Goods);
}

// ---- quick adds ---------------------------------------------------------------------------

void EntryPanel::addPartner() {
  TFrmWLDW* dialog = x_.partnerDialog();
  dialog->setWindowTitle(QStringLiteral("新添") + words_.partnerKind);
  dialog->FPartnerType = int(words_.partnerType);
  dialog->FUserName = x_.userName();
  dialog->FPartnerKind = words_.partnerKind;
  // Only an accepted dialog (exec returning 1) puts the new trimmed name in the partner box and
  // refreshes the list through ui::write.
  if (dialog->exec() != 1) return;
  if (x_.partnerAdded) x_.partnerAdded();
  c_.partner->setEditText(dialog->EdPeoName->text().trimmed());
  ui::write(x_.window, [&] { fillPartners(); });
}

void EntryPanel::addWarehouse() {
  // The warehouse list is refilled with the warehouse the dialog returns as the choice, and the
  // stock is then recomputed for it.
  fillWarehouses(
      addWarehouseThroughDialog(*x_.warehouseDialog(), x_.conn, x_.window, c_.warehouse->currentText()));
  if (x_.warehouseAdded) x_.warehouseAdded();
  computeStock();
}

}  // namespace entry
