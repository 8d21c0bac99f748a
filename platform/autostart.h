#pragma once
// Starting a program with the user's desktop session: an XDG autostart entry,
// $XDG_CONFIG_HOME/autostart/<name>.desktop (~/.config when XDG_CONFIG_HOME is unset
// or not an absolute path), whose Exec line runs the given executable.

#include <QString>

namespace autostart {

QString entryPath(const QString& name);

// Writes (or rewrites) the entry; false when it could not be written.
bool install(const QString& name, const QString& executable, const QString& title);
// Removes the entry when there is one; true when no entry is left.
bool remove(const QString& name);

}  // namespace autostart
