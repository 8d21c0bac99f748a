#include "platform/gbktext.h"

#include <iconv.h>

#include <QStringDecoder>
#include <QStringEncoder>
#include <cerrno>
#include <vector>

namespace {

// Without ICU, Qt knows no GBK; the C library's converter does.
std::optional<QString> decodeWithIconv(const QByteArray& bytes) {
  iconv_t cd = iconv_open("UTF-8", "GBK");
  if (cd == iconv_t(-1)) return std::nullopt;
  std::vector<char> out(size_t(bytes.size()) * 2 + 16);
  char* in = const_cast<char*>(bytes.constData());
  size_t inLeft = size_t(bytes.size());
  char* outPtr = out.data();
  size_t outLeft = out.size();
  const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  if (rc == size_t(-1) || inLeft != 0) return std::nullopt;
  return QString::fromUtf8(out.data(), qsizetype(out.size() - outLeft));
}

// One code point's GBK bytes through the C library; empty when it has none.
QByteArray encodeWithIconv(const QString& character) {
  iconv_t cd = iconv_open("GBK", "UTF-8");
  if (cd == iconv_t(-1)) return {};
  QByteArray utf8 = character.toUtf8();
  char out[16];
  char* in = utf8.data();
  size_t inLeft = size_t(utf8.size());
  char* outPtr = out;
  size_t outLeft = sizeof out;
  const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  if (rc == size_t(-1) || inLeft != 0) return {};
  return QByteArray(out, qsizetype(sizeof out - outLeft));
}

// Whether GBK has bytes for the one code point: the converter neither fails on it nor
// drops it (ICU drops the invisible format characters without an error).
bool carried(const QString& character) {
  QStringEncoder encoder("GBK", QStringEncoder::Flag::Stateless);
  if (!encoder.isValid()) return !encodeWithIconv(character).isEmpty();
  const QByteArray bytes = encoder.encode(character);
  return !encoder.hasError() && !bytes.isEmpty();
}

}  // namespace

QString firstCharOutsideGbk(const QString& text) {
  for (qsizetype i = 0; i < text.size();) {
    const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    const QString character = text.mid(i, length);
    // Plain ASCII is the same in GBK; only the rest is asked of the converter.
    if (character.at(0).unicode() >= 0x80 && !carried(character)) return character;
    i += length;
  }
  return {};
}

std::optional<QByteArray> encodeGbk(const QString& text) {
  if (!firstCharOutsideGbk(text).isEmpty()) return std::nullopt;
  QStringEncoder encoder("GBK", QStringEncoder::Flag::Stateless);
  if (encoder.isValid()) return QByteArray(encoder.encode(text));
  QByteArray bytes;
  for (qsizetype i = 0; i < text.size();) {
    const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    bytes += text.at(i).unicode() < 0x80 ? text.mid(i, 1).toLatin1() : encodeWithIconv(text.mid(i, length));
    i += length;
  }
  return bytes;
}

std::optional<QString> decodeGbk(const QByteArray& bytes) {
  QStringDecoder decoder("GBK", QStringDecoder::Flag::Stateless);
  if (!decoder.isValid()) return decodeWithIconv(bytes);
  QString text = decoder(bytes);
  if (decoder.hasError()) return std::nullopt;
  return text;
}
