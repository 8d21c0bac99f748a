#pragma once
// Refilling a choice box from code.

#include <QString>
#include <QStringList>

class QComboBox;

namespace comboitems {

// Replaces a box's entries and shows `text`, without running its handlers.
void setItems(QComboBox* box, const QStringList& items, const QString& text);

}  // namespace comboitems
