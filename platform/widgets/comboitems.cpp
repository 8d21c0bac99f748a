/*
 * Refills a combo box while its signals are blocked, choosing the entry equal to `text` (index -1
 * if none) and showing `text`.
 */
#include "platform/widgets/comboitems.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace comboitems {

void setItems(QComboBox* box, const QStringList& items, const QString& text) {
  const QSignalBlocker block(box);
  box->clear();
  box->addItems(items);
  box->setCurrentIndex(box->findText(text));
  box->setEditText(text);
}

}  // namespace comboitems
