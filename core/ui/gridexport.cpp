/*
 * Checks the export right before anything starts, then opens the spreadsheet application visibly,
 * titles it and writes the grid. Only a failure brings a message; on success the filled
 * spreadsheet is simply left on screen.
 */
#include "core/ui/gridexport.h"

#include "core/messagetexts.h"
#include "platform/grid/dbgrideh.h"
#include "platform/ui/oleexcel.h"
#include "widgets/messages.h"

void ExportGridToSpreadsheet(QWidget* owner, bool mayNotExport, grid::DBGridEh& grid,
                             const QStringList& title, const QString& failurePrefix) {
  if (mayNotExport) {
    msg::notice(owner, texts::kNoRight);
    return;
  }
  spreadsheet::TOLEExcel excel;
  excel.StartExcel();
  excel.setVisible(true);
  excel.Title = title;
  if (!excel.ExportGrid(grid)) msg::notice(owner, failurePrefix + excel.errorString());
}
