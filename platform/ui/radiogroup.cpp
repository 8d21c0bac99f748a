/*
 * Lays the items out as radio buttons in a grid and registers each in a QButtonGroup under its
 * item index. The chosen index is kept in index_, which clicks and setItemIndex both update. Each
 * emits clicked() only when the index really changes.
 */
#include "platform/ui/radiogroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, int columns, QWidget* parent)
    : QGroupBox(caption, parent), buttons_(new QButtonGroup(this)) {
  auto* layout = new QGridLayout(this);
  // Clamped so that i / columns never divides by zero. For example, 5 items in 2 columns land at
  // (0,0), (0,1), (1,0), (1,1) and (2,0).
  columns = qMax(1, columns);
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], this);
    button->setObjectName(QStringLiteral("item%1").arg(i));
    buttons_->addButton(button, i);
    layout->addWidget(button, i / columns, i % columns);
  }
  connect(buttons_, &QButtonGroup::idClicked, this, [this](int id) {
    // A click on the button already chosen emits nothing.
    if (id == index_) return;
    index_ = id;
    emit clicked();
  });
}

int RadioGroup::count() const { return int(buttons_->buttons().size()); }

int RadioGroup::itemIndex() const { return index_; }

void RadioGroup::setItemIndex(int index) {
  // Any index out of range becomes -1, so it clears the choice like -1 does. If nothing was
  // chosen, the next line returns.
  if (index < 0 || index >= count()) index = -1;
  if (index == index_) return;
  if (index < 0) {
    // A button group keeps one button checked unless exclusivity is lifted for a moment.
    buttons_->setExclusive(false);
    if (QAbstractButton* checked = buttons_->checkedButton()) checked->setChecked(false);
    buttons_->setExclusive(true);
  } else {
    buttons_->button(index)->setChecked(true);
  }
  index_ = index;
  emit clicked();
}

QRadioButton* RadioGroup::button(int index) const {
  return qobject_cast<QRadioButton*>(buttons_->button(index));
}
