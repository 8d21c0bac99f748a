/*
 * Builds the purchase batch window on top of TBatchDocument. It gives this window's names to the
 * base's shared boxes, and adds a row of class, name, spec and code boxes bound to a
 * ProductCascade. Each edit clears the boxes below it, runs type-ahead while the user types, and
 * walks the cascade down on an exact match. The spec and code boxes also recompute stock and
 * propose a price. The base reads and fills these boxes through product, loadProduct, takeLookup
 * and the clear hooks.
 */
#include "goods/ui/batchpurchase.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "core/messagetexts.h"
#include "goods/batchstore.h"
#include "goods/cascades.h"
#include "goods/entrystore.h"
#include "goods/entrywords.h"
#include "platform/db/error.h"
#include "platform/grid/dbgrideh.h"
#include "platform/widgets/named.h"
#include "widgets/entrycombo.h"
#include "widgets/fieldwidgets.h"
#include "widgets/guardedwrite.h"
#include "widgets/messages.h"
#include "widgets/productpicker.h"

TFpljh* Fpljh = nullptr;

namespace {

// Items and text are cleared with signals blocked, so no change handler runs for the emptied box.
void emptyBox(EntryCombo* box) {
  const QSignalBlocker block(box);
  box->clear();
  box->setEditText(QString());
}

}  // namespace

TFpljh::TFpljh(db::Connection& conn, QWidget* parent)
    : TBatchDocument(batch::purchaseBatchWords(), conn, parent) {
  // These names point at the same widgets as the base's members.
  Com_Ghs = partnerBox;
  Com_ck = warehouseBox;
  Com_jhr = clerkBox;
  cgxskc = showStockBox;
  Labkccg = stockLabel;
  RBCGDJDY = printAfterBox;

  auto* row = new QWidget(this);
  Com_productClass = named<EntryCombo>(row, "Com_productClass");
  Com_product = named<EntryCombo>(row, "Com_product");
  Com_model = named<EntryCombo>(row, "Com_model");
  Com_number = named<EntryCombo>(row, "Com_number");
  Com_number->setToolTip(QStringLiteral("商品编码按易记的方式录入 如电视机 编码“DSJ”"));
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  // Each caption is both the label and the ypRk column whose width limits the box.
  const std::pair<const char*, EntryCombo*> boxes[] = {{"商品大类", Com_productClass},
                                                       {"商品名称", Com_product},
                                                       {"商品规格", Com_model},
                                                       {"商品编码", Com_number}};
  for (const auto& [caption, box] : boxes) {
    layout->addWidget(new QLabel(QString::fromUtf8(caption), row));
    layout->addWidget(box, 1);
  }
  layout->addWidget(But_FCode);
  finishLayout(row);
  // As on the entry panel: no box takes more than its column does.
  for (const auto& [caption, box] : boxes)
    fieldrules::limitToColumn(box, conn, QStringLiteral("ypRk"), QString::fromUtf8(caption));

  cascade_ = new cascade::ProductCascade(conn, {Com_productClass, Com_product, Com_model, Com_number},
                                         {cascade::Style::SelectFirst, false, false}, this);
  connect(Com_productClass, &QComboBox::editTextChanged, this, &TFpljh::Com_productClassChange);
  connect(Com_product, &QComboBox::editTextChanged, this, &TFpljh::Com_productChange);
  connect(Com_model, &QComboBox::editTextChanged, this, &TFpljh::Com_modelChange);
  connect(Com_number, &QComboBox::editTextChanged, this, &TFpljh::Com_numberChange);
  // A drop-down after a type-ahead or a pick shows the box's full list again.
  connect(Com_productClass, &EntryCombo::dropDown, this, [this] {
    // The full class list reloads only when the cascade or the box marked it filtered, and both
    // marks are then reset. Names and specs below reload for the class, and the name, now in the
    // boxes above them.
    if (cascade_->FClassFiltered || Com_productClass->listFiltered)
      cascade::fillBox(Com_productClass, cascade::classes(conn_));
    cascade_->FClassFiltered = 0;
    Com_productClass->listFiltered = false;
  });
  connect(Com_product, &EntryCombo::dropDown, this, [this] {
    if (cascade_->FNameFiltered || Com_product->listFiltered)
      Com_product->setItemsKeepingText(cascade::names(conn_, Com_productClass->currentText()));
    cascade_->FNameFiltered = 0;
    Com_product->listFiltered = false;
  });
  connect(Com_model, &EntryCombo::dropDown, this, [this] {
    if (cascade_->FSpecFiltered || Com_model->listFiltered)
      Com_model->setItemsKeepingText(
          cascade::specs(conn_, Com_productClass->currentText(), Com_product->currentText()));
    cascade_->FSpecFiltered = 0;
    Com_model->listFiltered = false;
  });
  // The box is watched for focus-out and its line edit for Enter, and the base filter still
  // decides whether each event passes.
  Com_number->installEventFilter(this);
  Com_number->lineEdit()->installEventFilter(this);
}

bool TFpljh::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Com_number && event->type() == QEvent::FocusOut) Com_numberExit();
  // Enter in the code box takes the code's product at once.
  if (watched == Com_number->lineEdit() && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) Com_numberExit();
  }
  return TBatchDocument::eventFilter(watched, event);
}

bool TFpljh::takesWindowKeys(QWidget* w) const {
  // Keys in these widgets, or in any child of them, are not treated as window keys.
  for (QWidget* product : std::initializer_list<QWidget*>{Com_productClass, Com_product, Com_model,
                                                          Com_number, btnPLXZSP, DBGridEh2})
    if (w == product || product->isAncestorOf(w)) return false;
  return true;
}

// While the user types into a product box: its list holds the matches; an exact match
// walks the cascade down from it.
bool TFpljh::typing(EntryCombo* box) const { return box->hasFocus() && box->typedByUser(); }

void TFpljh::Com_numberExit() {
  // A code alone that matches known products loads the first of them. A code with a class or name,
  // or an unknown code alone, is checked against other products; a free code stays, and a used one
  // is refused and emptied.
  const trade::ProductKey key = product().trimmed();
  if (key.code.isEmpty()) return;
  try {
    // A known code typed without its class and name takes its product, as a pick in the
    // cascade would.
    if (key.productClass.isEmpty() && key.name.isEmpty()) {
      const std::vector<trade::ProductKey> products = cascade::productsOfCode(conn_, key.code);
      if (!products.empty()) {
        loadProduct(products.front());
        return;
      }
    }
    if (!entry::codeUsedByOtherProduct(conn_, key.code, key.productClass, key.name)) return;
  } catch (const db::Error& e) {
    // A code that cannot be checked is not taken as free.
    msg::notice(this, texts::failureText(texts::kWriteFailed, e));
    emptyBox(Com_number);
    return;
  }
  msg::plain(this, entry::kCodeClash);
  emptyBox(Com_number);
}

trade::ProductKey TFpljh::product() const {
  return {Com_productClass->currentText(), Com_product->currentText(), Com_model->currentText(),
          Com_number->currentText()};
}

QString TFpljh::productName() const { return Com_product->currentText(); }

QWidget* TFpljh::productFocus() const { return Com_productClass; }

void TFpljh::resetProductOnShow() {
  // Class, name and code are emptied with signals blocked; the spec box keeps its text.
  for (EntryCombo* box : {Com_productClass, Com_product, Com_number}) {
    const QSignalBlocker block(box);
    box->setEditText(QString());
  }
  try {
    cascade::fillBox(Com_productClass, cascade::classes(conn_));
  } catch (const db::Error&) {
    // The class list is a convenience: the classes are typed as well, and every write
    // reads the lines anew.
  }
}

void TFpljh::clearProductAfterWrite() { emptyBox(Com_number); }

void TFpljh::Com_productClassChange() {
  // Any class change, typed or set, empties name, spec and code. Type-ahead and the cascade step
  // run only for the user's own typing.
  for (EntryCombo* box : {Com_product, Com_model, Com_number}) emptyBox(box);
  if (!typing(Com_productClass)) return;
  ui::write(this, [&] {
    if (Com_productClass->showMatches(cascade::classesLike(conn_, Com_productClass->currentText().trimmed())))
      cascade_->classPicked();
  });
}

void TFpljh::Com_productChange() {
  {
    // A name change empties only the code box, leaving the spec as it is.
    const QSignalBlocker block(Com_number);
    Com_number->clear();
  }
  if (!typing(Com_product)) return;
  ui::write(this, [&] {
    if (Com_product->showMatches(
            cascade::namesLike(conn_, Com_productClass->currentText(), Com_product->currentText().trimmed())))
      cascade_->namePicked();
  });
}

void TFpljh::Com_modelChange() {
  ui::write(this, [&] {
    // With stock shown and no stock text, the spec matches no product, so no price is proposed and
    // no type-ahead runs.
    computeStock();
    // The spec of no product: the stock label empties and nothing else happens.
    if (cgxskc->isChecked() && CurrentStock.isEmpty()) return;
    proposePrice(false);
    if (typing(Com_model) && Com_model->showMatches(cascade::specsLike(conn_, Com_productClass->currentText(),
                                                                       Com_product->currentText(),
                                                                       Com_model->currentText().trimmed())))
      cascade_->specPicked();
  });
}

void TFpljh::Com_numberChange() {
  // An empty code does nothing. Otherwise price and total clear, and stock and price refresh only
  // when a name is present.
  if (Com_number->currentText().trimmed().isEmpty()) return;
  CEdit_productmoney->clear();
  cEdit_sum->clear();
  if (Com_product->currentText().isEmpty()) return;
  ui::write(this, [&] {
    computeStock();
    proposePrice(false);
  });
}

void TFpljh::loadProduct(const trade::ProductKey& key) {
  // Boxes are set from the top down, because each change handler empties the boxes below it. Each
  // list is refilled for the key above it before its text is set; the class list is not refilled.
  Com_productClass->setEditText(key.productClass);
  cascade::fillBox(Com_product, cascade::names(conn_, key.productClass));
  Com_product->setEditText(key.name);
  cascade::fillBox(Com_model, cascade::specs(conn_, key.productClass, key.name));
  Com_model->setEditText(key.spec);
  cascade::fillBox(Com_number, cascade::codes(conn_, key.productClass, key.name, key.spec));
  Com_number->setEditText(key.code);
}

void TFpljh::takeLookup(const trade::ProductKey& key) {
  // Only the texts are set, from the top down for the same reason, and the lists are left as they
  // are.
  Com_productClass->setEditText(key.productClass);
  Com_product->setEditText(key.name);
  Com_model->setEditText(key.spec);
  Com_number->setEditText(key.code);
}

void TFpljh::clearCodeAfterClash() { emptyBox(Com_number); }
