#pragma once
// The print header of list printouts: the company name and telephone (Sys top1, top2) as
// centre lines of the page header, and the address (top3) with the print date after the
// grid.

#include <QDate>
#include <QString>

#include "core/settings.h"
#include "platform/print/gridprinter.h"

namespace grid {
class DBGridEh;
}

// Points the printer at the grid with the title, sets the header lines and the lines
// after the grid from the settings, and opens the printer's preview. The page header's
// left and centre texts and the lines before and after the grid are replaced; its right
// text and the page footer stay as they are.
void PrintGridWithHeader(print::PrintDBGridEh& printer, grid::DBGridEh* grid, const QString& title,
                         int headerFontSize, const TIniSettings& settings,
                         const QDate& today = QDate::currentDate());
