#pragma once
// A settings file in INI text form ("[section]" lines and "key=value" lines), UTF-8; a
// file in the Chinese Windows code page (GBK) is read too, and written back in UTF-8.
//
// - Section and key names are compared without regard to letter case.
// - Every write goes to the file at once, atomically (a temporary file renamed over the
//   old one); lines the writer does not touch (unknown keys, comments, order) stay.
// - Yes/no values are written as 1 and 0 and read as true for any non-zero number.
// - Every read sees the file as it is on disk, so several readers on one path agree.
// - A missing key, a missing file and a file that cannot be read all give the reader's
//   default. A file that cannot be read (a folder, over 4 MB, not text in either
//   encoding, no permission) is never overwritten: writes fail until it is set aside.
// - Write failures are returned, never thrown.

#include <QString>
#include <QStringList>
#include <memory>

class IniFile {
 public:
  explicit IniFile(QString path);
  ~IniFile();
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  const QString& path() const { return path_; }
  bool exists() const;

  // Something is at the path, but not a settings file this class can read.
  bool isUnreadable() const;
  // Renames an unreadable file (or folder) to a free name beside it ("<name>.unreadable",
  // "<name>.unreadable-2", ...) so that the settings can start afresh; the new name, or
  // empty when nothing was moved.
  QString setAside();

  bool valueExists(const QString& section, const QString& key) const;
  QString readString(const QString& section, const QString& key, const QString& fallback = {}) const;
  // A value that is no decimal integer gives the default.
  int readInteger(const QString& section, const QString& key, int fallback) const;
  bool readBool(const QString& section, const QString& key, bool fallback) const;

  // Line breaks in a value are written as spaces, so a value can never add lines (keys or
  // sections) to the file. Writing the value a key already holds leaves the file alone.
  bool writeString(const QString& section, const QString& key, const QString& value);
  bool writeInteger(const QString& section, const QString& key, int value);
  bool writeBool(const QString& section, const QString& key, bool value);

 private:
  struct Content;
  const Content& load() const;

  QString path_;
  mutable std::unique_ptr<Content> cache_;
};
