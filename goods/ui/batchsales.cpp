/*
 * Builds the sales window's product row (a typed code, class and name shown as labels, and a spec
 * list) and plugs it into the shared batch document through its product hooks. A change to the
 * code looks the product up, fills class, name and specs, then proposes a price and reads the
 * stock. A change to the spec proposes the price and reads the stock again. Hooks that reset or
 * load a line block the spec list's signals, so the line's stored spec is picked without a second
 * price and stock round.
 */
#include "goods/ui/batchsales.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "core/messagetexts.h"
#include "goods/entrystore.h"
#include "goods/ui/frm_findcode.h"
#include "platform/db/error.h"
#include "widgets/entrycombo.h"
#include "widgets/guardedwrite.h"
#include "widgets/messages.h"

TFplch* Fplch = nullptr;

TFplch::TFplch(db::Connection& conn, QWidget* parent)
    : TBatchDocument(batch::salesBatchWords(), conn, parent) {
  // The design names are the shared controls the base constructor made, seen under the sales
  // window's own names; they point at the same widgets.
  Com_Kh = partnerBox;
  Com_xck = warehouseBox;
  Com_chr = clerkBox;
  xsxskc = showStockBox;
  Labkc = stockLabel;
  RBxsDJDY = printAfterBox;

  // The shared But_FCode button is moved into this row by addWidget. The row must be complete
  // before finishLayout, which installs the window's key filter only on the children that exist at
  // that moment.
  auto* row = new QWidget(this);
  Edit_productNumber = new QLineEdit(row);
  Edit_productNumber->setObjectName(QStringLiteral("Edit_productNumber"));
  Edit_productClass = new QLabel(row);
  Edit_productClass->setObjectName(QStringLiteral("Edit_productClass"));
  Edit_product = new QLabel(row);
  Edit_product->setObjectName(QStringLiteral("Edit_product"));
  Edit_productmodul = new QComboBox(row);
  Edit_productmodul->setObjectName(QStringLiteral("Edit_productmodul"));
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel(QStringLiteral("商品编码"), row));
  layout->addWidget(Edit_productNumber, 1);
  layout->addWidget(But_FCode);
  layout->addWidget(new QLabel(QStringLiteral("商品大类"), row));
  layout->addWidget(Edit_productClass, 1);
  layout->addWidget(new QLabel(QStringLiteral("商品名称"), row));
  layout->addWidget(Edit_product, 1);
  layout->addWidget(new QLabel(QStringLiteral("商品规格"), row));
  layout->addWidget(Edit_productmodul, 1);
  finishLayout(row);

  // textChanged fires on programmatic setText as well as on typing, so loadProduct and takeLookup
  // also start the code look-up.
  connect(Edit_productNumber, &QLineEdit::textChanged, this, &TFplch::Edit_productNumberChange);
  connect(Edit_productmodul, &QComboBox::currentIndexChanged, this, &TFplch::Edit_productmodulChange);
}

// The key is built from the four fields as they stand, in the order class, name, spec, code; an
// unknown code gives empty class and name.
trade::ProductKey TFplch::product() const {
  return {Edit_productClass->text(), Edit_product->text(), Edit_productmodul->currentText(),
          Edit_productNumber->text()};
}

QString TFplch::productName() const { return Edit_product->text(); }

QWidget* TFplch::productFocus() const { return Edit_productNumber; }

// Both signal sources are blocked, so emptying the fields on show starts no look-up, price or
// stock work.
void TFplch::resetProductOnShow() {
  const QSignalBlocker block(Edit_productNumber);
  Edit_productNumber->clear();
  Edit_productClass->clear();
  Edit_product->clear();
  const QSignalBlocker blockSpec(Edit_productmodul);
  Edit_productmodul->clear();
}

// Only the spec list is blocked: clearing the code runs Edit_productNumberChange, which empties
// class, name, price and 合计 and looks up the empty code.
void TFplch::clearProductAfterWrite() {
  Edit_productNumber->clear();
  const QSignalBlocker block(Edit_productmodul);
  Edit_productmodul->clear();
}

// Everything that depends on the code is emptied first, so a code with no product leaves class,
// name, price and 合计 blank. Each keystroke repeats the look-up: typing "12" looks up "1", then
// "12".
void TFplch::Edit_productNumberChange() {
  Edit_productClass->clear();
  Edit_product->clear();
  {
    const QSignalBlocker block(Edit_productmodul);
    Edit_productmodul->setCurrentIndex(-1);
  }
  CEdit_productmoney->clear();
  cEdit_sum->clear();
  ui::write(this, [&] {
    const entry::ProductOfCode p = entry::productOfCode(conn_, Edit_productNumber->text());
    if (!p.found) return;
    Edit_productClass->setText(p.productClass);
    Edit_product->setText(p.name);
    {
      const QSignalBlocker block(Edit_productmodul);
      Edit_productmodul->clear();
      Edit_productmodul->addItems(p.specs);
      Edit_productmodul->setCurrentIndex(0);
    }
    proposePrice(true);
    computeStock();
  });
}

void TFplch::Edit_productmodulChange() {
  ui::write(this, [&] {
    proposePrice(true);
    computeStock();
  });
}

// The code's textChanged is not blocked, so the look-up refills the specs before the stored spec
// is chosen; a spec missing from the list leaves none chosen.
void TFplch::loadProduct(const trade::ProductKey& key) {
  Edit_productNumber->setText(key.code);
  Edit_productClass->setText(key.productClass);
  Edit_product->setText(key.name);
  const QSignalBlocker block(Edit_productmodul);
  Edit_productmodul->setCurrentIndex(Edit_productmodul->findText(key.spec, Qt::MatchExactly));
}

// Unlike loadProduct, the spec pick is not blocked, so choosing it proposes the price again; a
// spec not in the list keeps the first one the code look-up chose.
void TFplch::takeLookup(const trade::ProductKey& key) {
  Edit_productNumber->setText(key.code);
  Edit_productClass->setText(key.productClass);
  Edit_product->setText(key.name);
  const int i = Edit_productmodul->findText(key.spec, Qt::MatchExactly);
  if (i >= 0) Edit_productmodul->setCurrentIndex(i);
}
