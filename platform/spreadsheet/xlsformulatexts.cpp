#include "platform/spreadsheet/xlsformulatexts.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace spreadsheet {
namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kMaxRegularSector = 0xFFFFFFFA;
constexpr int kXlsMaxRows = 65536;
constexpr int kXlsMaxColumns = 256;

quint16 u16(const char* p) { return qFromLittleEndian<quint16>(p); }
quint32 u32(const char* p) { return qFromLittleEndian<quint32>(p); }

// The sectors of a compound document file, read from disk one at a time.
class CompoundFile {
 public:
  bool open(const QString& path) {
    file_.setFileName(path);
    if (!file_.open(QIODevice::ReadOnly)) return false;
    const QByteArray h = file_.read(512);
    if (h.size() < 512 || !h.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1"))) return false;
    const quint16 shift = u16(h.constData() + 0x1E);
    const quint16 miniShift = u16(h.constData() + 0x20);
    if ((shift != 9 && shift != 12) || miniShift != 6) return false;
    sectorSize_ = 1u << shift;
    sectors_ = quint32((file_.size() + sectorSize_ - 1) / sectorSize_);  // never more than the file holds
    const quint32 fatSectors = u32(h.constData() + 0x2C);
    directoryStart_ = u32(h.constData() + 0x30);
    miniCutoff_ = u32(h.constData() + 0x38);
    miniFatStart_ = u32(h.constData() + 0x3C);
    if (fatSectors > sectors_) return false;
    // Where the allocation table lies: 109 entries in the header, the rest in a chain.
    std::vector<quint32> fatList;
    for (int i = 0; i < 109 && fatList.size() < fatSectors; ++i)
      fatList.push_back(u32(h.constData() + 0x4C + 4 * i));
    quint32 difat = u32(h.constData() + 0x44);
    quint32 guard = 0;
    while (fatList.size() < fatSectors && difat <= kMaxRegularSector) {
      const QByteArray s = sector(difat);
      if (s.isEmpty() || ++guard > sectors_) return false;
      const quint32 per = sectorSize_ / 4 - 1;
      for (quint32 i = 0; i < per && fatList.size() < fatSectors; ++i)
        fatList.push_back(u32(s.constData() + 4 * i));
      difat = u32(s.constData() + 4 * per);
    }
    for (quint32 f : fatList) {
      const QByteArray s = sector(f);
      if (s.isEmpty()) return false;
      for (quint32 i = 0; i < sectorSize_ / 4; ++i) fat_.push_back(u32(s.constData() + 4 * i));
    }
    return true;
  }

  // The sector chain from `start`, checked against loops and the file's end.
  std::optional<std::vector<quint32>> chain(quint32 start, const std::vector<quint32>& table,
                                            quint32 limit) const {
    std::vector<quint32> out;
    for (quint32 s = start; s != kEndOfChain;) {
      if (s >= table.size() || s >= limit || out.size() >= limit) return std::nullopt;
      out.push_back(s);
      s = table[s];
    }
    return out;
  }
  std::optional<std::vector<quint32>> chain(quint32 start) const { return chain(start, fat_, sectors_); }

  QByteArray sector(quint32 s) {
    if (s >= sectors_ || !file_.seek(qint64(s + 1) * sectorSize_)) return {};
    QByteArray b = file_.read(sectorSize_);
    if (b.size() < qsizetype(sectorSize_)) b.append(QByteArray(sectorSize_ - b.size(), '\0'));
    return b;
  }

  quint32 sectorSize() const { return sectorSize_; }
  quint32 directoryStart() const { return directoryStart_; }
  quint32 miniCutoff() const { return miniCutoff_; }
  quint32 miniFatStart() const { return miniFatStart_; }
  quint32 sectorCount() const { return sectors_; }

 private:
  QFile file_;
  quint32 sectorSize_ = 512;
  quint32 sectors_ = 0;
  quint32 directoryStart_ = 0;
  quint32 miniCutoff_ = 4096;
  quint32 miniFatStart_ = kEndOfChain;
  std::vector<quint32> fat_;
};

// The bytes of one stream, read on as they are asked for.
class StreamReader {
 public:
  StreamReader(CompoundFile& cf, std::vector<quint32> sectors, quint64 size)
      : cf_(&cf), sectors_(std::move(sectors)), size_(size) {}
  explicit StreamReader(QByteArray whole) : buffer_(std::move(whole)), inMemory_(true) {
    size_ = quint64(buffer_.size());
  }
  // `n` bytes from the current place; empty at the end.
  QByteArray read(quint32 n) {
    QByteArray out;
    while (out.size() < qsizetype(n) && pos_ < size_) {
      if (inMemory_) {
        const quint64 take = std::min<quint64>(n - quint64(out.size()), size_ - pos_);
        out.append(buffer_.constData() + pos_, qsizetype(take));
        pos_ += take;
        continue;
      }
      const quint32 ss = cf_->sectorSize();
      const quint64 index = pos_ / ss;
      if (index >= sectors_.size()) break;
      if (index != loaded_) {
        buffer_ = cf_->sector(sectors_[index]);
        loaded_ = index;
        if (buffer_.isEmpty()) break;
      }
      const quint64 at = pos_ % ss;
      const quint64 take = std::min<quint64>({n - quint64(out.size()), ss - at, size_ - pos_});
      out.append(buffer_.constData() + at, qsizetype(take));
      pos_ += take;
    }
    return out;
  }
  void skipTo(quint64 pos) { pos_ = pos; }
  quint64 pos() const { return pos_; }

 private:
  CompoundFile* cf_ = nullptr;
  std::vector<quint32> sectors_;
  quint64 size_ = 0;
  quint64 pos_ = 0;
  QByteArray buffer_;
  quint64 loaded_ = ~quint64(0);
  bool inMemory_ = false;
};

// The characters of a BIFF8 string body: `count` characters from `data` at `at`, with
// the continuation records of `more` where it is split.
QString unicodeChars(QByteArray data, int at, int count, bool wide, const std::function<QByteArray()>& more) {
  QString out;
  while (out.size() < count) {
    if (at >= data.size()) {
      data = more();
      if (data.isEmpty()) break;
      wide = (data[0] & 1) != 0;  // each continuation starts with its own flags byte
      at = 1;
      continue;
    }
    if (wide) {
      if (at + 1 >= data.size()) break;
      out += QChar(u16(data.constData() + at));
      at += 2;
    } else {
      out += QChar(uchar(data[at]));
      at += 1;
    }
  }
  return out;
}

// A BIFF8 string of a record: the character count at `countAt`, the flags byte at
// `flagsAt`, the optional run and extension sizes after it, then the characters; true when
// the characters end within the record.
bool unicodeFits(const QByteArray& data, int countAt, int flagsAt) {
  if (data.size() < flagsAt + 1 || data.size() < countAt + 2) return false;
  const int flags = uchar(data[flagsAt]);
  const int start = flagsAt + 1 + ((flags & 0x08) ? 2 : 0) + ((flags & 0x04) ? 4 : 0);
  return start + qint64(u16(data.constData() + countAt)) * ((flags & 0x01) ? 2 : 1) <= data.size();
}

// The records whose text freexl copies by the length they declare, without holding it to
// the record (FORMAT, LABEL, BOUNDSHEET): false when the text runs past the record.
bool textFits(quint16 type, const QByteArray& data, bool biff8) {
  const int n = int(data.size());
  switch (type) {
    case 0x041E:  // FORMAT
      return biff8 ? unicodeFits(data, 2, 4) : n >= 3 && 3 + uchar(data[2]) <= n;
    case 0x0204:  // LABEL
      return biff8 ? unicodeFits(data, 6, 8) : n >= 8 && 8 + u16(data.constData() + 6) <= n;
    case 0x0085:  // BOUNDSHEET: a count of one byte
      if (n < 8) return false;
      return biff8 ? 8 + uchar(data[6]) * ((data[7] & 1) ? 2 : 1) <= n : 7 + uchar(data[6]) <= n;
    default:
      return true;
  }
}

}  // namespace

bool XlsFormulaTexts::read(const QString& path, const Limits& limits) {
  texts_.clear();
  error_.clear();
  const QString file = QStringLiteral("“") + QDir::toNativeSeparators(path) + QStringLiteral("”");
  CompoundFile cf;
  if (!cf.open(path)) return false;

  // Find the workbook stream in the directory.
  const auto dirChain = cf.chain(cf.directoryStart());
  if (!dirChain) return false;
  quint32 bookStart = kEndOfChain, rootStart = kEndOfChain;
  quint64 bookSize = 0, rootSize = 0;
  bool found = false;
  for (quint32 s : *dirChain) {
    const QByteArray sector = cf.sector(s);
    for (quint32 e = 0; e + 128 <= quint32(sector.size()); e += 128) {
      const char* d = sector.constData() + e;
      // A name is at most 32 UTF-16 units, its end included; a longer one is damage.
      if (u16(d + 0x40) > 64) {
        error_ = QStringLiteral("EXCEL文件%1已损坏（目录中的名称过长），不能读取").arg(file);
        return false;
      }
      const int nameBytes = u16(d + 0x40);
      const QString name =
          QString::fromUtf16(reinterpret_cast<const char16_t*>(d), std::max(0, nameBytes / 2 - 1));
      const quint8 type = quint8(d[0x42]);
      if (type == 5) {
        rootStart = u32(d + 0x74);
        rootSize = u32(d + 0x78);
      } else if (type == 2 && !found &&
                 (name.compare(QLatin1String("Workbook"), Qt::CaseInsensitive) == 0 ||
                  name.compare(QLatin1String("Book"), Qt::CaseInsensitive) == 0)) {
        bookStart = u32(d + 0x74);
        bookSize = u32(d + 0x78);
        found = true;
      }
    }
  }
  if (!found) return false;
  if (bookSize > quint64(limits.maxFileBytes)) return false;

  std::unique_ptr<StreamReader> stream;
  if (bookSize < cf.miniCutoff()) {
    // A small stream lives in the mini stream, itself a stream of the root entry.
    const auto rootChain = cf.chain(rootStart);
    const auto miniFatChain = cf.chain(cf.miniFatStart());
    if (!rootChain || !miniFatChain) return false;
    std::vector<quint32> miniFat;
    for (quint32 s : *miniFatChain) {
      const QByteArray b = cf.sector(s);
      for (quint32 i = 0; i + 4 <= quint32(b.size()); i += 4) miniFat.push_back(u32(b.constData() + i));
    }
    const quint32 miniSectors =
        quint32(std::min<quint64>(rootSize / 64 + 1, quint64(rootChain->size()) * (cf.sectorSize() / 64)));
    const auto bookChain = cf.chain(bookStart, miniFat, miniSectors);
    if (!bookChain) return false;
    StreamReader root(cf, *rootChain, quint64(rootChain->size()) * cf.sectorSize());
    QByteArray whole;
    for (quint32 m : *bookChain) {
      root.skipTo(quint64(m) * 64);
      whole += root.read(64);
    }
    whole.truncate(qsizetype(bookSize));
    stream = std::make_unique<StreamReader>(whole);
  } else {
    const auto bookChain = cf.chain(bookStart);
    if (!bookChain || quint64(bookChain->size()) * cf.sectorSize() < bookSize) return false;
    stream = std::make_unique<StreamReader>(cf, *bookChain, bookSize);
  }

  struct Record {
    quint16 type = 0;
    QByteArray data;
  };
  auto next = [&](Record& r) {
    const QByteArray head = stream->read(4);
    if (head.size() < 4) return false;
    r.type = u16(head.constData());
    const quint16 length = u16(head.constData() + 2);
    r.data = stream->read(length);
    return r.data.size() == length;
  };

  // Every record of the stream, sheets after the first included, is held to its bounds
  // before the library reads it.
  Record r;
  if (!next(r) || r.type != 0x0809 || r.data.size() < 2) return false;
  const bool biff8 = u16(r.data.constData()) == 0x0600;
  while (next(r))
    if (!textFits(r.type, r.data, biff8)) {
      error_ = QStringLiteral("EXCEL文件%1已损坏（记录中的文字超出了记录），不能读取").arg(file);
      return false;
    }
  stream->skipTo(0);

  // The globals: where the first sheet's records begin.
  if (!next(r) || r.type != 0x0809) return false;
  std::optional<quint32> firstSheet;
  while (next(r) && r.type != 0x000A)
    if (r.type == 0x0085 && r.data.size() >= 4 && !firstSheet) firstSheet = u32(r.data.constData());
  if (!firstSheet) return true;
  stream->skipTo(*firstSheet);
  if (!next(r) || r.type != 0x0809) return true;

  std::optional<std::pair<int, int>> pending;  // a formula whose text comes in the next STRING record
  while (next(r) && r.type != 0x000A) {
    const char* d = r.data.constData();
    if (r.type == 0x0200 && r.data.size() >= 12) {  // DIMENSIONS
      if (u32(d + 4) > quint32(kXlsMaxRows) || u16(d + 10) > kXlsMaxColumns) {
        error_ =
            QStringLiteral("EXCEL文件%1中工作表的大小超出了范围（最多%2行、%3列），文件可能已损坏，不能读取")
                .arg(file)
                .arg(kXlsMaxRows)
                .arg(kXlsMaxColumns);
        return false;
      }
    } else if (r.type == 0x0006 && r.data.size() >= 14) {  // FORMULA
      const int row = u16(d) + 1, col = u16(d + 2) + 1;
      pending.reset();
      if (u16(d + 12) == 0xFFFF) {
        if (d[6] == 0) pending = std::pair{row, col};
      }
    } else if (r.type == 0x0207 && pending && r.data.size() >= 3) {  // STRING
      const int count = u16(d);
      const bool wide = (d[2] & 1) != 0;
      const QString text = unicodeChars(r.data, 3, std::min(count, kMaxCellChars), wide, [&]() -> QByteArray {
        Record c;
        const quint64 at = stream->pos();
        if (next(c) && c.type == 0x003C) return c.data;
        stream->skipTo(at);
        return {};
      });
      texts_[*pending] = text;
      pending.reset();
    }
  }
  return true;
}

}  // namespace spreadsheet
