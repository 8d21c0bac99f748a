#pragma once
// Column layout files: a grid's column collection as UTF-8 text, one "key=value" line
// per setting, one block per column in the order shown:
//
//   tallywick-grid-layout 1
//   [column]
//   field=合计
//   title=合计
//   visible=1
//   width=55
//   sizing=user           (user: shown as saved; fit: fitted to the content. A file
//                          without the key was saved before fitting: user)
//   align=auto            (auto, left, right or center)
//   format=#0.##
//   checkbox=auto         (auto, yes or no)
//   footer=sum            (none, text or sum)
//   footer-text=
//   footer-format=#0.##
//   end 1                 (the number of columns: a cut-off file is refused)
//
// Widths run from 0 to 4000 pixels; a wider column is taken for a broken file.
// Values escape "\" "\n" "\r" "\t" with a backslash. Unknown keys are skipped, so
// later releases may add settings under the same version. A file that cannot be read,
// is not valid UTF-8, has another version or breaks these rules gives no layout.

#include <QByteArray>
#include <QStringList>
#include <optional>
#include <vector>

#include "platform/grid/gridcolumns.h"

namespace grid {

QByteArray layoutText(const std::vector<ColumnSpec>& columns);
std::optional<std::vector<ColumnSpec>> parseLayout(const QByteArray& text);

// Whether a layout fits a list of these fields: every column shows one of them (letter
// case ignored) and at least one column is visible.
bool layoutFitsFields(const std::vector<ColumnSpec>& columns, const QStringList& fields);

// Writes the whole file or nothing (an old file stays as it was on failure).
bool writeLayoutFile(const QString& path, const std::vector<ColumnSpec>& columns);
std::optional<std::vector<ColumnSpec>> readLayoutFile(const QString& path);

}  // namespace grid
