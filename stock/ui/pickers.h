#pragma once
// The pickers the stock and statistics windows share: refilling a choice box quietly, and
// the period choice (a day, a month of a year, a year, a date range or all time).

#include <QString>
#include <QStringList>
#include <functional>

#include "platform/widgets/comboitems.h"
#include "stock/analysis_filters.h"

class QComboBox;
class QDateEdit;
class QWidget;

namespace pickers {

using comboitems::setItems;

// The controls of one period choice.
struct PeriodControls {
  QWidget* caption;        // "请选择", hidden for all time
  QDateEdit* day;          // the day
  QComboBox* monthOrYear;  // the month, or the year of a whole year
  QWidget* yearPanel;      // holds `year`, the year of a month
  QComboBox* year;
  QWidget* rangePanel;  // holds `from` and the end of a range
  QDateEdit* from;
};

// Shows the controls `kind` uses and sets them to the preset period `p`. The years offered
// are read only when the kind needs them: `monthYears` beside a month, `yearYears` for a
// whole year. Their errors reach the caller once the controls are shown.
void showPeriod(const PeriodControls& c, analysis::PeriodKind kind, const analysis::Period& p,
                const std::function<QStringList()>& monthYears,
                const std::function<QStringList()>& yearYears);

}  // namespace pickers
