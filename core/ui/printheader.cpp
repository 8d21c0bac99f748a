/*
 * Copies the title and the three Sys header settings into one grid printer, then opens that
 * printer's preview.
 */
#include "core/ui/printheader.h"

void PrintGridWithHeader(print::PrintDBGridEh& printer, grid::DBGridEh* grid, const QString& title,
                         int headerFontSize, const TIniSettings& settings, const QDate& today) {
  printer.DBGridEh = grid;
  printer.Title = title;
  printer.PageHeader.LeftText.clear();
  printer.PageHeader.CenterText.clear();
  printer.BeforeGridText.clear();
  printer.AfterGridText.clear();
  // A size of zero or below keeps whatever header font size the printer already has.
  if (headerFontSize > 0) printer.PageHeader.Font.setPointSize(headerFontSize);
  printer.PageHeader.CenterText = {settings.read(setting::top1), settings.read(setting::top2)};
  // The print date is formatted as yyyy-MM-dd and follows the address line.
  printer.AfterGridText = {settings.read(setting::top3),
                           QStringLiteral("打印日期:") + today.toString(QStringLiteral("yyyy-MM-dd"))};
  printer.Preview();
}
