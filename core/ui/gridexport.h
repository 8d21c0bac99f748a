#pragma once
// Exporting a list, as its grid shows it, to a spreadsheet the user sees.

#include <QString>
#include <QStringList>

class QWidget;
namespace grid {
class DBGridEh;
}

// Refuses with a notice when the user may not export (`mayNotExport`); otherwise writes the
// grid under `title` and shows a failure as `failurePrefix` and the exporter's error.
void ExportGridToSpreadsheet(QWidget* owner, bool mayNotExport, grid::DBGridEh& grid,
                             const QStringList& title, const QString& failurePrefix = QString());
