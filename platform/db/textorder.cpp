#include "platform/db/textorder.h"

#include <QCollator>
#include <QLocale>
#include <QString>
#include <algorithm>
#include <numeric>

#include "platform/db/resultset.h"

namespace db {

namespace {

bool isAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

template <typename Compare>
std::vector<uint32_t> ranksBy(size_t count, Compare compare) {
  std::vector<uint32_t> order(count);
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return compare(a, b) < 0; });
  std::vector<uint32_t> rank(count, 0);
  uint32_t r = 0;
  for (size_t i = 0; i < order.size(); ++i) {
    if (i > 0 && compare(order[i - 1], order[i]) != 0) ++r;
    rank[order[i]] = r;
  }
  return rank;
}

}  // namespace

std::vector<uint32_t> textRanks(const std::vector<std::string_view>& texts) {
  // Letters and digits alone: the stored text collation is already the users' order.
  if (std::all_of(texts.begin(), texts.end(), isAscii))
    return ranksBy(texts.size(), [&](uint32_t a, uint32_t b) { return compareNoCase(texts[a], texts[b]); });
  QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::vector<QCollatorSortKey> keys;
  keys.reserve(texts.size());
  for (std::string_view t : texts)
    keys.push_back(collator.sortKey(QString::fromUtf8(t.data(), qsizetype(t.size()))));
  return ranksBy(texts.size(), [&](uint32_t a, uint32_t b) {
    const int r = keys[a].compare(keys[b]);
    // The collation may call different texts equal (full and half width); the stored
    // collation tells them apart, so that the order does not depend on the rows' order.
    return r != 0 ? r : compareNoCase(texts[a], texts[b]);
  });
}

}  // namespace db
