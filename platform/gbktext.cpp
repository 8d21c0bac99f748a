#include "platform/gbktext.h"

#include <iconv.h>

#include <QStringDecoder>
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

}  // namespace

std::optional<QString> decodeGbk(const QByteArray& bytes) {
  QStringDecoder decoder("GBK", QStringDecoder::Flag::Stateless);
  if (!decoder.isValid()) return decodeWithIconv(bytes);
  QString text = decoder(bytes);
  if (decoder.hasError()) return std::nullopt;
  return text;
}
