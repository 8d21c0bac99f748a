/*
 * Splits a fetched news page into a count and numbered items, steps through the items on a
 * one-second tick, and builds the status line from user, clock and current item.
 */
#include "core/news.h"

namespace {

// Position from 1 of the first occurrence, 0 when absent (an empty marker is absent).
int positionOf(const QString& text, const QString& marker) {
  if (marker.isEmpty()) return 0;
  return int(text.indexOf(marker)) + 1;
}

}  // namespace

QString ExtractBetween(const QString& text, const QString& startMarker, const QString& endMarker) {
  // Example: text "1.abc2." with markers "1." and "2." gives from = 1 + 2 = 3, end position 6,
  // count 3, so mid(2, 3) is "abc"; an end marker found before the start gives "".
  int from = positionOf(text, startMarker) + int(startMarker.size());
  const int count = positionOf(text, endMarker) - from;
  if (from < 1) from = 1;
  if (count < 1) return {};
  return text.mid(from - 1, count);
}

void NewsTicker::takePage(const QString& page) {
  FNewsPage = page;
  bool ok = false;
  const int count =
      ExtractBetween(page, QStringLiteral("TOPCNT"), QStringLiteral("ENDCNT")).trimmed().toInt(&ok);
  if (ok) FNewsCount = count;
}

void NewsTicker::tick() {
  ++FTick;
  if (FTick > 100) FTick = 1;
  // Ticks run 1 to 100, and 100 is a multiple of 5, so the item advances every fifth tick, even
  // across the wrap.
  if (FTick % 5 != 0 || FNewsPage.isEmpty()) return;
  ++FNewsIndex;
  if (FNewsIndex > FNewsCount) FNewsIndex = 1;
  // Item n ends where "n+1." begins. With a count of 3 the index runs 1, 2, 3, 1, so item 3 is
  // empty unless a "4." follows it.
  FNewsItem = ExtractBetween(FNewsPage, QString::number(FNewsIndex) + QLatin1Char('.'),
                             QString::number(FNewsIndex + 1) + QLatin1Char('.'));
}

QString clockText(const QDateTime& moment) { return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

QString statusLineText(const QString& userId, const QString& userName, const QDateTime& now,
                       const QString& newsItem) {
  QString line = QStringLiteral("用户:  ") + userId + QStringLiteral("  姓名:  ") + userName +
                 QStringLiteral("  时间:  ") + clockText(now) + QStringLiteral("      欢迎使用!");
  if (!newsItem.isEmpty()) line += QStringLiteral("       新闻中心: ") + newsItem;
  return line;
}
