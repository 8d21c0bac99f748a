/*
 * Builds the import report as text lines at fixed heights and prints them on the default printer,
 * unless a hook set by setPrintHook takes the lines instead.
 */
#include "accounts/ui/excel_import_print.h"

#include <QFont>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace importreport {
namespace {
// A function-local static, so setPrintHook and PrintTexts share one hook, made on first use.
PrintHook& hook() {
  static PrintHook h;
  return h;
}
}  // namespace

std::vector<PrintedText> reportTexts(const QString& memoText, const QString& date, const QString& report,
                                     const QString& unknownDetail, const QString& failedDetail) {
  QString flatMemo = memoText;
  flatMemo.replace(QLatin1Char('\n'), QLatin1Char(' '));
  // The unknown-detail line wins over the failed one; with both empty the last line is an empty
  // string, still drawn.
  const QString detail = !unknownDetail.isEmpty()  ? QStringLiteral("导入不成功原因:") + unknownDetail
                         : !failedDetail.isEmpty() ? QStringLiteral("失败记录原因:") + failedDetail
                                                   : QString();
  return {{20, QStringLiteral("-----------导入报告------------------------")},
          {50, flatMemo},
          {80, QStringLiteral("导入时间:") + date},
          {110, report},
          {140, detail}};
}

bool PrintTexts(const std::vector<PrintedText>& texts) {
  if (hook()) return hook()(texts);
  if (QPrinterInfo::defaultPrinter().isNull()) return false;
  QPrinter printer(QPrinterInfo::defaultPrinter());
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  painter.setFont(QFont(QStringLiteral("Microsoft Sans Serif"), 10));
  // drawText takes the baseline, so adding the ascent makes each y the line's top: y 20 with
  // ascent 12 draws at baseline 32.
  const int ascent = painter.fontMetrics().ascent();
  for (const PrintedText& t : texts) painter.drawText(1, t.y + ascent, t.text);
  return painter.end();
}

void setPrintHook(PrintHook h) { hook() = std::move(h); }

}  // namespace importreport
