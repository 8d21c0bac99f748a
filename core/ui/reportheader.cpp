/*
 * Reads the three header settings once and writes them into the named text objects of one report
 * template. Which parts go into mcaption1 depends on which of top2 and top3 are non-blank.
 */
#include "core/ui/reportheader.h"

#include "core/settings.h"
#include "platform/report/report.h"

namespace {

void setText(report::Report& report, const char* name, const QString& text) {
  if (report::ReportObject* o = report.findObject(QLatin1String(name))) o->setText(text);
}

// Whitespace-only counts as blank, but a non-blank value is used untrimmed, so its surrounding
// spaces reach the printout.
bool blank(const QString& value) { return value.trimmed().isEmpty(); }

}  // namespace

void FillReportHeader(report::Report& report, const QString& title, const TIniSettings& settings,
                      const std::optional<QString>& userName) {
  const QString top1 = settings.read(setting::top1);
  const QString top2 = settings.read(setting::top2);
  const QString top3 = settings.read(setting::top3);

  // The title is appended with no separator: top1 "ABC" and title "销售单" give "ABC销售单".
  if (!blank(top1)) setText(report, "mcaption", top1 + title);

  if (!blank(top2) && !blank(top3))
    setText(report, "mcaption1", QStringLiteral("电话：") + top2 + QStringLiteral("   地址：") + top3);
  else if (!blank(top2))
    setText(report, "mcaption1", QStringLiteral("电话：") + top2);
  else if (!blank(top3))
    setText(report, "mcaption1", QStringLiteral(" 地址：") + top3);

  // Only nullopt leaves mkdr untouched; an empty name still writes "开单人：" with nothing after it.
  if (userName) setText(report, "mkdr", QStringLiteral("开单人：") + *userName);
}
