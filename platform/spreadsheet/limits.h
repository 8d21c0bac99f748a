#pragma once
// What the workbook readers accept before they refuse a file as too big or damaged. None
// of these is taken from the file: a size the file declares is never believed, the bytes
// actually unpacked are counted instead.

#include <QtGlobal>

namespace spreadsheet {

struct Limits {
  qint64 maxFileBytes = 200ll << 20;     // the file on disk
  qint64 maxSheetBytes = 4ll << 30;      // the worksheet, unpacked (a million rows of a
                                         // sixteen-column list are about 0.5 GB)
  qint64 maxStringsBytes = 256ll << 20;  // the shared strings, unpacked (kept in memory)
  qint64 maxPartBytes = 16ll << 20;      // workbook, relations, styles, unpacked
  // A part may unpack to at most this many times the whole file's size (plus the slack
  // below): ordinary sheets pack 5 to 20 times, a "zip bomb" a thousand times.
  qint64 maxPackRatio = 100;
  qint64 packSlackBytes = 10ll << 20;
};

// The sheet's own limits, the same in every spreadsheet program of today.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;  // column XFD
constexpr int kMaxCellChars = 32767;

}  // namespace spreadsheet
