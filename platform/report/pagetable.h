#pragma once
// A laid-out page read back as a table: the memo texts grouped into rows (objects whose
// heights overlap by at least half stand in one row) and into columns (one column per
// distinct left edge on the page, to the millimetre), top to bottom and left to right.
// The spreadsheet copy of a previewed report is made from these tables.

#include <QStringList>
#include <vector>

#include "platform/report/report.h"

namespace report {

std::vector<QStringList> PageTable(const Page& page);

}  // namespace report
