/*
 * Shows only the controls a period kind uses and fills them from a preset: the caption for all but
 * all time, the day edit, the shared month-or-year box (with the year box beside it only for a
 * month), or the range panel. The year lists are fetched inside their own cases, so a day, range
 * or all-time choice never reads them. A month is offered as the texts "1" to "12", and the box is
 * set to the text of `p.month`; a month of 3 selects "3".
 */
#include "stock/ui/pickers.h"

#include <QComboBox>
#include <QDateEdit>

namespace pickers {

void showPeriod(const PeriodControls& c, analysis::PeriodKind kind, const analysis::Period& p,
                const std::function<QStringList()>& monthYears,
                const std::function<QStringList()>& yearYears) {
  using K = analysis::PeriodKind;
  c.caption->setVisible(kind != K::AllTime);
  c.day->setVisible(kind == K::Day);
  c.monthOrYear->setVisible(kind == K::Month || kind == K::Year);
  c.yearPanel->setVisible(kind == K::Month);
  c.rangePanel->setVisible(kind == K::Range);
  switch (kind) {
    case K::Day:
      c.day->setDate(p.day);
      break;
    case K::Month: {
      QStringList months;
      for (int m = 1; m <= 12; ++m) months << QString::number(m);
      setItems(c.monthOrYear, months, QString::number(p.month));
      setItems(c.year, monthYears(), QString::number(p.year));
      break;
    }
    case K::Year:
      setItems(c.monthOrYear, yearYears(), QString::number(p.year));
      break;
    case K::Range:
      c.from->setDate(p.from);
      break;
    case K::AllTime:
      break;
  }
}

}  // namespace pickers
