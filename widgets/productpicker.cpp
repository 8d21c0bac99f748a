/*
 * Joins a panel's four product combo boxes so that a pick in one fills the boxes below it from the
 * goods/cascades lists, and a typed code fills the boxes above. ProductCascade holds the boxes as
 * QPointers, so a box that is missing or already destroyed is skipped. A user's pick arrives
 * through activated; the code box's text change reaches codeChanged only when the options ask for
 * it. In select-first style each member calls the next one, so a class pick runs name, spec and
 * code in turn.
 */
#include "widgets/productpicker.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>

#include "goods/cascades.h"
#include "platform/widgets/named.h"

namespace cascade {
namespace {

// A missing box reads as empty text, which the list queries receive as it stands.
QString text(const QPointer<QComboBox>& box) { return box ? box->currentText() : QString(); }

}  // namespace

void fillBox(QComboBox* box, const QStringList& items) {
  if (!box) return;
  // The blocker keeps clear, addItems and the index reset from emitting currentTextChanged, so
  // refilling the code box does not run codeChanged.
  const QSignalBlocker block(box);
  box->clear();
  box->addItems(items);
  box->setCurrentIndex(-1);
  // The edit text is emptied as well, so an editable box shows no leftover typed text.
  if (box->isEditable()) box->setEditText(QString());
}

ProductCascade::ProductCascade(db::Connection& conn, Boxes boxes, Options options, QObject* parent)
    : QObject(parent), conn_(conn), boxes_(std::move(boxes)), options_(options) {
  // activated fires only on a user's pick, not when code sets an index, so members that fill a box
  // call the next member themselves.
  if (boxes_.productClass)
    connect(boxes_.productClass, &QComboBox::activated, this, &ProductCascade::classPicked);
  if (boxes_.name) connect(boxes_.name, &QComboBox::activated, this, &ProductCascade::namePicked);
  if (boxes_.spec) connect(boxes_.spec, &QComboBox::activated, this, &ProductCascade::specPicked);
  if (options_.codeFillsProduct && boxes_.code)
    connect(boxes_.code, &QComboBox::currentTextChanged, this, &ProductCascade::codeChanged);
}

// On an empty list or a missing box nothing is picked, and the box stays empty as fillBox left it.
void ProductCascade::pickFirst(QComboBox* box) {
  // Putting the entry into the text runs the box's change handler (the code box's own).
  if (box && box->count() > 0) box->setCurrentIndex(0);
}

void ProductCascade::classPicked() {
  const QStringList list = names(conn_, text(boxes_.productClass));
  // Select-first: fill and pick the first name, then go on to namePicked. That refills spec and,
  // through specPicked, code, so those two need no clearing here.
  if (options_.style == Style::SelectFirst) {
    FClassFiltered = 1;
    fillBox(boxes_.name, list);
    pickFirst(boxes_.name);
    namePicked();
    return;
  }
  // Clear-below: only the name list is filled, and spec and code are emptied so no pick from the
  // old class remains.
  fillBox(boxes_.name, list);
  fillBox(boxes_.spec, {});
  fillBox(boxes_.code, {});
}

void ProductCascade::namePicked() {
  const QStringList list = specs(conn_, text(boxes_.productClass), text(boxes_.name));
  if (options_.style == Style::SelectFirst) {
    FNameFiltered = 1;
    fillBox(boxes_.spec, list);
    pickFirst(boxes_.spec);
    specPicked();
    return;
  }
  fillBox(boxes_.spec, list);
  fillBox(boxes_.code, {});
  // A name whose only spec is empty: its codes are offered at once, none is picked.
  if (list.size() == 1 && list.first().isEmpty()) {
    specPicked();
    if (boxes_.code) {
      const QSignalBlocker block(boxes_.code);
      boxes_.code->setCurrentIndex(-1);
      if (boxes_.code->isEditable()) boxes_.code->setEditText(QString());
    }
  }
}

void ProductCascade::specPicked() {
  const QString cls = text(boxes_.productClass);
  const QString name = text(boxes_.name);
  const QString spec = text(boxes_.spec);
  // With emptySpecListsAllCodes and an empty spec, codes come from class and name alone; otherwise
  // the spec, even empty, narrows them.
  const QStringList list = options_.emptySpecListsAllCodes && spec.isEmpty() ? codesOfName(conn_, cls, name)
                                                                             : codes(conn_, cls, name, spec);
  if (options_.style == Style::SelectFirst) FSpecFiltered = 1;
  fillBox(boxes_.code, list);
  // pickFirst emits currentTextChanged, so with codeFillsProduct connected the first code also
  // runs codeChanged.
  pickFirst(boxes_.code);
}

void ProductCascade::codeChanged() {
  const QString code = text(boxes_.code);
  // Empty text, as fillBox leaves it, does nothing, so clearing the code box never clears the
  // boxes above.
  if (code.isEmpty()) return;
  const std::vector<trade::ProductKey> found = productsOfCode(conn_, code);
  // Only the first product of a code is used; a code with no product gives an empty key.
  const trade::ProductKey p = found.empty() ? trade::ProductKey{} : found.front();
  // After a pick walks down to the code, the boxes already show its product, and nothing is
  // rewritten.
  if (p.productClass == text(boxes_.productClass) && p.name == text(boxes_.name) &&
      p.spec == text(boxes_.spec))
    return;
  // Signals are blocked so that writing class and name does not refill lists. An editable box
  // takes the text even if its list lacks it; a fixed box gets the found index, -1 when absent.
  auto setText = [](QComboBox* box, const QString& value) {
    if (!box) return;
    const QSignalBlocker block(box);
    const int i = box->findText(value);
    if (box->isEditable())
      box->setEditText(value);
    else
      box->setCurrentIndex(i);
  };
  setText(boxes_.productClass, p.productClass);
  setText(boxes_.name, p.name);
  // Name and spec lists are reloaded for the code's product when its spec is not in the spec list.
  // Because fillBox empties a box's text, name and spec are set again after their lists are
  // refilled.
  if (boxes_.spec && boxes_.spec->findText(p.spec) < 0) {
    setText(boxes_.spec, p.spec);
    fillBox(boxes_.name, names(conn_, p.productClass));
    setText(boxes_.name, p.name);
    fillBox(boxes_.spec, specs(conn_, p.productClass, p.name));
    setText(boxes_.spec, p.spec);
  }
}

PickerGroup::PickerGroup(db::Connection& conn, const QString& title, const Names& names, Options options,
                         int minimumBoxWidth, QWidget* parent)
    : QGroupBox(title, parent) {
  // Each box is a typing combo under the panel's name for it; a minimumBoxWidth of 0 or less
  // leaves the width to the contents.
  const auto box = [&](const QString& boxName) {
    QComboBox* b = namedTypingCombo(this, boxName);
    if (minimumBoxWidth > 0) b->setMinimumWidth(minimumBoxWidth);
    return b;
  };
  productClass = box(names.productClass);
  name = box(names.name);
  spec = box(names.spec);
  code = box(names.code);
  auto* layout = new QGridLayout(this);
  const std::pair<QString, QComboBox*> rows[] = {{QStringLiteral("商品大类"), productClass},
                                                 {QStringLiteral("商品名称"), name},
                                                 {QStringLiteral("规格(型号颜色)"), spec},
                                                 {QStringLiteral("商品编码"), code}};
  int row = 0;
  for (const auto& [caption, b] : rows) {
    layout->addWidget(new QLabel(caption, this), row, 0);
    layout->addWidget(b, row++, 1);
  }
  // The cascade is a child of the group and goes with it; it gets the four boxes just made, in
  // class, name, spec, code order.
  cascade = new ProductCascade(conn, {productClass, name, spec, code}, options, this);
}

}  // namespace cascade
