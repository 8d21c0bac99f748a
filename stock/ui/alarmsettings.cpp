/*
 * Stores the low-stock alarm switch and alarm quantity in the ini settings, writing a value only
 * when it differs from the one read back or when no settings file exists yet.
 */
#include "stock/ui/alarmsettings.h"

#include "stock/lowstockalarm.h"
#include "widgets/messages.h"

namespace stocktab {

void keepSwitch(TIniSettings& settings, const setting::BoolKey& key, bool on) {
  if (!settings.fileExists() || settings.read(key) != on) settings.storeSwitch(key, on);
}

bool keepAlarmQuantity(QWidget* owner, TIniSettings& settings, const setting::TextKey& key,
                       const QString& text) {
  if (text.isEmpty()) return false;
  const std::optional<double> quantity = alarmQuantity(text);
  if (!quantity) {
    msg::notice(owner, QStringLiteral("库存报警数量输入有误,应为数字！"));
    return false;
  }
  QString value = text.trimmed();
  // A single non-digit character that alarmQuantity reads as zero is stored as "0" instead.
  if (value.size() == 1 && *quantity == 0 && !value[0].isDigit()) value = QStringLiteral("0");
  if (!settings.fileExists() || settings.read(key) != value) settings.storeSwitch(key, value);
  return true;
}

}  // namespace stocktab
