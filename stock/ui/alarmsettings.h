#pragma once
// The settings behind the low-stock alarms of the stock lists: the alarm switch and the
// typed alarm quantity, each written only when it changed (or while there is no settings
// file yet).

#include <QString>

#include "core/settings.h"

class QWidget;

namespace stocktab {

void keepSwitch(TIniSettings& settings, const setting::BoolKey& key, bool on);

// Keeps a typed alarm quantity under `key`; a text that is no number is refused with a
// notice. Gives whether it was a quantity; an empty text is neither kept nor refused.
bool keepAlarmQuantity(QWidget* owner, TIniSettings& settings, const setting::TextKey& key,
                       const QString& text);

}  // namespace stocktab
