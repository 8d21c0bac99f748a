/*
 * TIniSettings turns each typed key into a call on its IniFile: the key's section and name become
 * QStrings and go straight to file_, so no read or write is held in the object. Fixed-default keys
 * bring their own fallback, while control keys take the caller's current state as the fallback.
 * recordRange narrows a stored integer to the four RecordRange values. storeSwitch chooses between
 * the state and the default depending on whether the file exists. SetAsideUnreadableSettingsFile
 * checks the file through its own IniFile and, if it is unreadable, renames it and words the
 * message for the user.
 */
#include "core/settings.h"

#include <QDir>

#include "core/programfolder.h"

namespace {

// Section and key names are read as Latin-1; the text fallbacks are read as UTF-8 at each call
// site instead.
QString text(const char* ascii) { return QString::fromLatin1(ascii); }

}  // namespace

// The path is worked out once, here, so a reader keeps its file even if programFile would later
// give another path.
TIniSettings::TIniSettings() : TIniSettings(programFile(text(setting::kFileName))) {}

TIniSettings::TIniSettings(const QString& path) : file_(path) {}

QString TIniSettings::read(const setting::TextKey& key) const {
  return file_.readString(text(key.section), text(key.name), QString::fromUtf8(key.fallback));
}

int TIniSettings::read(const setting::IntegerKey& key) const {
  return file_.readInteger(text(key.section), text(key.name), key.fallback);
}

bool TIniSettings::read(const setting::BoolKey& key) const {
  return file_.readBool(text(key.section), text(key.name), key.fallback);
}

// With no stored value, the control's current state comes back unchanged.
bool TIniSettings::read(const setting::ControlBoolKey& key, bool current) const {
  return file_.readBool(text(key.section), text(key.name), current);
}

QString TIniSettings::read(const setting::ControlTextKey& key, const QString& current) const {
  return file_.readString(text(key.section), text(key.name), current);
}

RecordRange TIniSettings::recordRange(const setting::IntegerKey& key) const {
  // The raw integer goes through read first, so a missing key gives the key's fallback (0, All)
  // before the range check.
  const int value = read(key);
  // For example, a stored 5 or -1 gives All, and a stored 2 gives ThisMonth.
  if (value < int(RecordRange::All) || value > int(RecordRange::ThisYear)) return RecordRange::All;
  return RecordRange(value);
}

bool TIniSettings::write(const setting::TextKey& key, const QString& value) {
  return file_.writeString(text(key.section), text(key.name), value);
}

bool TIniSettings::write(const setting::IntegerKey& key, int value) {
  return file_.writeInteger(text(key.section), text(key.name), value);
}

bool TIniSettings::write(const setting::BoolKey& key, bool value) {
  return file_.writeBool(text(key.section), text(key.name), value);
}

bool TIniSettings::write(const setting::ControlBoolKey& key, bool value) {
  return file_.writeBool(text(key.section), text(key.name), value);
}

bool TIniSettings::write(const setting::ControlTextKey& key, const QString& value) {
  return file_.writeString(text(key.section), text(key.name), value);
}

bool TIniSettings::storeSwitch(const setting::BoolKey& key, bool state) {
  // When no file exists, the key's default is written whatever the state is, and that write
  // creates the file.
  return write(key, fileExists() ? state : key.fallback);
}

bool TIniSettings::storeSwitch(const setting::TextKey& key, const QString& state) {
  return write(key, fileExists() ? state : QString::fromUtf8(key.fallback));
}

QString SetAsideUnreadableSettingsFile(const QString& path) {
  IniFile file(path);
  // A readable file needs no message, so the result is empty.
  if (!file.isUnreadable()) return {};
  const QString shown = QDir::toNativeSeparators(path);
  const QString aside = file.setAside();
  // The rename failed, so the file stays in place, and the message says it will not be rewritten.
  if (aside.isEmpty())
    return QStringLiteral("设置文件 %1 无法读取，程序使用默认设置，也不会改写它。").arg(shown);
  return QStringLiteral("设置文件 %1 无法读取，已改名为 %2 保留下来；程序使用默认设置。")
      .arg(shown, QDir::toNativeSeparators(aside));
}
