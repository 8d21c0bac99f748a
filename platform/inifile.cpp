#include "platform/inifile.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <optional>
#include <vector>

#include "platform/gbktext.h"

namespace {

// Larger files are not settings files; they are treated as unreadable.
constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;

struct Line {
  enum Kind { Other, Section, Entry };
  Kind kind = Other;
  QString text;   // the line as read (or as last written)
  QString name;   // section or key name, trimmed
  QString value;  // entry value, trimmed
};

// What identifies one version of the file on disk; a rename or a rewrite changes it.
struct Stamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = -1;
  timespec modified{};
  bool operator==(const Stamp& o) const {
    return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
           modified.tv_nsec == o.modified.tv_nsec;
  }
};

std::optional<Stamp> stampOf(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
  return Stamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

Line parseLine(const QString& text) {
  Line line;
  line.text = text;
  const QString t = text.trimmed();
  if (t.startsWith(QLatin1Char('['))) {
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    line.kind = Line::Section;
    line.name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
  } else if (!t.startsWith(QLatin1Char(';')) && !t.startsWith(QLatin1Char('#'))) {
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq > 0) {
      line.kind = Line::Entry;
      line.name = t.left(eq).trimmed();
      line.value = t.mid(eq + 1).trimmed();
    }
  }
  return line;
}

// Decodes the file: UTF-8, else GBK (a file from a program on Chinese Windows); nothing
// when it is neither.
std::optional<QString> decode(const QByteArray& bytes) {
  if (bytes.contains('\0')) return std::nullopt;
  QStringDecoder decoder(QStringDecoder::Utf8);  // drops a leading byte-order mark
  QString text = decoder(bytes);
  if (!decoder.hasError()) return text;
  return decodeGbk(bytes);
}

}  // namespace

struct IniFile::Content {
  std::optional<Stamp> stamp;  // none: the file was missing or unreadable
  bool unreadable = false;     // something is there that cannot be read (kept as it is by writes)
  std::vector<Line> lines;
  QString lineEnd = QStringLiteral("\n");

  // Index of the section's header line, or -1.
  qsizetype findSection(const QString& section) const {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].kind == Line::Section && sameName(lines[i].name, section)) return qsizetype(i);
    return -1;
  }
  // Index of the key's line within the section, or -1.
  qsizetype findEntry(const QString& section, const QString& key) const {
    const qsizetype start = findSection(section);
    if (start < 0) return -1;
    for (size_t i = size_t(start) + 1; i < lines.size() && lines[i].kind != Line::Section; ++i)
      if (lines[i].kind == Line::Entry && sameName(lines[i].name, key)) return qsizetype(i);
    return -1;
  }
};

IniFile::IniFile(QString path) : path_(std::move(path)) {}
IniFile::~IniFile() = default;

bool IniFile::exists() const { return QFileInfo(path_).isFile(); }

bool IniFile::isUnreadable() const { return load().unreadable; }

QString IniFile::setAside() {
  if (!isUnreadable()) return {};
  QString target = path_ + QStringLiteral(".unreadable");
  for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
    target = path_ + QStringLiteral(".unreadable-%1").arg(n);
  const bool moved = QFile::rename(path_, target) || QDir().rename(path_, target);
  cache_.reset();
  return moved ? target : QString();
}

const IniFile::Content& IniFile::load() const {
  const std::optional<Stamp> stamp = stampOf(path_);
  if (cache_ && stamp && cache_->stamp == stamp) return *cache_;

  auto content = std::make_unique<Content>();
  if (stamp) {
    QFile file(path_);
    content->unreadable = true;  // until it is read
    if (QFileInfo(path_).isFile() && file.open(QIODevice::ReadOnly) && file.size() <= kMaxFileSize) {
      if (const std::optional<QString> text = decode(file.readAll())) {
        content->unreadable = false;
        content->stamp = stamp;
        if (text->contains(QLatin1String("\r\n"))) content->lineEnd = QStringLiteral("\r\n");
        QStringList rows = text->split(QLatin1Char('\n'));
        if (!rows.isEmpty() && rows.last().isEmpty()) rows.removeLast();
        for (QString& row : rows) {
          if (row.endsWith(QLatin1Char('\r'))) row.chop(1);
          content->lines.push_back(parseLine(row));
        }
      }
    }
  }
  cache_ = std::move(content);
  return *cache_;
}

bool IniFile::valueExists(const QString& section, const QString& key) const {
  return load().findEntry(section, key) >= 0;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& fallback) const {
  const Content& content = load();
  const qsizetype i = content.findEntry(section, key);
  return i < 0 ? fallback : content.lines[size_t(i)].value;
}

int IniFile::readInteger(const QString& section, const QString& key, int fallback) const {
  bool ok = false;
  const int value = readString(section, key).toInt(&ok, 10);
  return ok ? value : fallback;
}

bool IniFile::readBool(const QString& section, const QString& key, bool fallback) const {
  return readInteger(section, key, fallback ? 1 : 0) != 0;
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value) {
  QString clean = value;
  clean.replace(QLatin1String("\r\n"), QLatin1String(" "));
  clean.replace(QLatin1Char('\r'), QLatin1Char(' '));
  clean.replace(QLatin1Char('\n'), QLatin1Char(' '));
  clean = clean.trimmed();

  load();
  Content& content = *cache_;
  if (content.unreadable) return false;

  const QString entryText = key + QLatin1Char('=') + clean;
  const qsizetype existing = content.findEntry(section, key);
  if (existing >= 0) {
    Line& line = content.lines[size_t(existing)];
    if (line.value == clean) return true;
    // Keep the key as the file spells it.
    line = parseLine(line.name + QLatin1Char('=') + clean);
  } else {
    const qsizetype header = content.findSection(section);
    if (header < 0) {
      content.lines.push_back(parseLine(QLatin1Char('[') + section + QLatin1Char(']')));
      content.lines.push_back(parseLine(entryText));
    } else {
      // After the section's last non-blank line, before the blank lines ahead of the next one.
      size_t at = size_t(header) + 1;
      for (size_t i = at; i < content.lines.size() && content.lines[i].kind != Line::Section; ++i)
        if (!content.lines[i].text.trimmed().isEmpty()) at = i + 1;
      content.lines.insert(content.lines.begin() + qsizetype(at), parseLine(entryText));
    }
  }

  QString text;
  for (const Line& line : content.lines) text += line.text + content.lineEnd;
  QSaveFile file(path_);
  const QByteArray bytes = text.toUtf8();
  const bool saved = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
  // Either way the next read looks at the disk again.
  cache_.reset();
  return saved;
}

bool IniFile::writeInteger(const QString& section, const QString& key, int value) {
  return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString& section, const QString& key, bool value) {
  return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}
