#pragma once
// Starting a program with the user's desktop session: an XDG autostart entry,
// $XDG_CONFIG_HOME/autostart/<name>.desktop (~/.config when XDG_CONFIG_HOME is unset
// or not an absolute path), whose Exec line runs the given command. Each argument is
// quoted as the Desktop Entry specification says (spaces, quotes, backslashes, "$", "`"
// and "%" kept as they are), so every desktop that reads XDG autostart entries runs
// exactly that command. GLib loads an entry only when the command's first word names a
// program it finds as written, so that word should hold no "%".

#include <QString>
#include <QStringList>

namespace autostart {

QString entryPath(const QString& name);

// Writes (or rewrites) the entry; false when it could not be written.
bool install(const QString& name, const QStringList& command, const QString& title);
// Removes the entry when there is one; true when no entry is left.
bool remove(const QString& name);

}  // namespace autostart
