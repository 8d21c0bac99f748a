#pragma once
// The status line of the main window and its news ticker. The news page is any text
// holding "TOPCNT", the item count, "ENDCNT" and the items, each starting after its
// number and a "." (1., 2., ...). Every fifth second of the one-second timer the next
// item is shown, cycling through 1 to the count.

#include <QDateTime>
#include <QString>

// The characters between the first occurrence of `startMarker` and the first
// occurrence of `endMarker`. Positions count from 1 and are 0 for a marker that is not
// found (so a missing start marker counts from its own length); a start before the
// first character counts from the first character, and a count below 1 gives "".
QString ExtractBetween(const QString& text, const QString& startMarker, const QString& endMarker);

struct NewsTicker {
  QString FNewsPage;   // the whole page as fetched
  int FNewsCount = 0;  // items the page announces
  int FNewsIndex = 0;  // item shown now
  int FTick = 0;       // timer ticks, 1 to 100
  QString FNewsItem;   // text of the item shown now

  // Keeps a fetched page and reads its item count. A count that is no integer leaves
  // the count as it was.
  void takePage(const QString& page);
  // One second of the timer.
  void tick();
};

// Dates and times as the program writes them: yyyy-MM-dd HH:mm:ss.
QString clockText(const QDateTime& moment);

QString statusLineText(const QString& userId, const QString& userName, const QDateTime& now,
                       const QString& newsItem);
