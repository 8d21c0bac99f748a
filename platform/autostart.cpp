/*
 * Builds, writes and deletes an XDG autostart desktop entry. install makes the entry text from a
 * title and a command list. execLine flattens each argument to one line with singleLine, quotes it
 * with execArgument and joins the results with spaces. QSaveFile replaces the file only when the
 * write commits. entryPath gives the location that install and remove both use.
 */
#include "platform/autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace autostart {

namespace {

// One argument of an Exec line: quoted, with the characters that are special inside the
// quotes escaped, then escaped once more as a desktop-entry string value.
QString execArgument(const QString& argument) {
  QString quoted;
  // Characters that stay special inside double quotes get a backslash: a$b becomes a\$b, and then
  // "a\$b" once quoted.
  for (const QChar c : argument) {
    if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
      quoted += QLatin1Char('\\');
    quoted += c;
  }
  quoted = QLatin1Char('"') + quoted + QLatin1Char('"');
  // Second level, the string value: every backslash is doubled, the added ones too, so "a\$b" is
  // written "a\\$b".
  quoted.replace(QLatin1String("\\"), QLatin1String("\\\\"));
  // A % starts a field code in Exec, so a literal one is written %%.
  quoted.replace(QLatin1String("%"), QLatin1String("%%"));
  return quoted;
}

QString singleLine(QString text) {
  // A line break would end the key=value line early, so CR and LF become spaces.
  text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return text;
}

QString execLine(const QStringList& command) {
  QStringList arguments;
  for (const QString& a : command) arguments << execArgument(singleLine(a));
  return arguments.join(QLatin1Char(' '));
}

}  // namespace

QString entryPath(const QString& name) {
  QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored, like an unset one.
  if (config.isEmpty() || QDir::isRelativePath(config))
    config = QDir::homePath() + QStringLiteral("/.config");
  return QDir(config).filePath(QStringLiteral("autostart/") + name + QStringLiteral(".desktop"));
}

bool install(const QString& name, const QStringList& command, const QString& title) {
  const QString path = entryPath(name);
  // mkpath also succeeds when the folder already exists.
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
  const QString text = QStringLiteral(
                           "[Desktop Entry]\n"
                           "Type=Application\n"
                           "Name=%1\n"
                           "Exec=%2\n"
                           "Terminal=false\n"
                           "X-GNOME-Autostart-enabled=true\n")
                           .arg(singleLine(title), execLine(command));
  QSaveFile file(path);
  const QByteArray bytes = text.toUtf8();
  // A short write skips commit, so QSaveFile discards its temporary file and any earlier entry
  // stays as it was.
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

bool remove(const QString& name) {
  const QString path = entryPath(name);
  // A dangling symlink fails exists() but is still an entry to delete.
  if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) return true;
  return QFile::remove(path);
}

}  // namespace autostart
