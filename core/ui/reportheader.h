#pragma once
// The print header of report printouts: the objects mcaption (company name + title),
// mcaption1 (telephone and address) and mkdr (who made the document), from the settings
// Sys/top1, top2 and top3. A setting counts as empty when it is blank, and is used as
// stored otherwise. Objects the template lacks are skipped; an object whose setting is
// empty keeps the template's own text.

#include <QString>
#include <optional>

class TIniSettings;

namespace report {
class Report;
}

// mcaption := top1 + title; mcaption1 := "电话：" + top2 + "   地址：" + top3 (each part
// only when set; only top3 gives " 地址：" + top3); mkdr := "开单人：" + userName when a
// user name is given.
void FillReportHeader(report::Report& report, const QString& title, const TIniSettings& settings,
                      const std::optional<QString>& userName = std::nullopt);
