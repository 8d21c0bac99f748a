#pragma once
// The printout of one import report: a few lines of text at fixed heights on the default
// printer.

#include <QString>
#include <functional>
#include <vector>

namespace importreport {

struct PrintedText {
  int y;  // printer units from the top; every text starts at x = 1
  QString text;
};

// The lines of the report shown in the memo: its whole text, the time, the summary and
// the one detail line that is not empty.
std::vector<PrintedText> reportTexts(const QString& memoText, const QString& date, const QString& report,
                                     const QString& unknownDetail, const QString& failedDetail);

// Prints on the default printer ("Microsoft Sans Serif", 10 points); false when the
// printer cannot be used.
bool PrintTexts(const std::vector<PrintedText>& texts);

// Tests: receives the texts instead of the printer; its result is PrintTexts' result.
// An empty function restores the printer.
using PrintHook = std::function<bool(const std::vector<PrintedText>&)>;
void setPrintHook(PrintHook hook);

}  // namespace importreport
