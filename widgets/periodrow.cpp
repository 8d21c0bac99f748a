/*
 * Builds the widgets of a period choice and hands them to the window as PeriodRow's public
 * members; the window places them. makeBox chooses the combo kind from PeriodRowLook. makeDate
 * gives each date edit a yyyy-MM-dd display and a calendar popup. panelRow lays the year and range
 * panels out without margins, so they line up with the widgets beside them.
 */
#include "widgets/periodrow.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>

#include "core/periodchoice.h"
#include "platform/ui/radiogroup.h"
#include "platform/widgets/named.h"

namespace {

QComboBox* makeBox(QWidget* parent, const QString& name, const PeriodRowLook& look) {
  QComboBox* box = nullptr;
  // Typing boxes come from namedTypingCombo; Editable and Fixed differ only in setEditable, which
  // is true only for Editable.
  if (look.boxes == PeriodRowLook::Boxes::Typing) {
    box = namedTypingCombo(parent, name);
  } else {
    box = named<QComboBox>(parent, name);
    box->setEditable(look.boxes == PeriodRowLook::Boxes::Editable);
  }
  // A width of 0 or less keeps the box's own size hint.
  if (look.boxMinimumWidth > 0) box->setMinimumWidth(look.boxMinimumWidth);
  return box;
}

QDateEdit* makeDate(QWidget* parent, const QString& name) {
  auto* edit = named<QDateEdit>(parent, name);
  edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  edit->setCalendarPopup(true);
  return edit;
}

QHBoxLayout* panelRow(QWidget* panel) {
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(0, 0, 0, 0);
  return row;
}

}  // namespace

PeriodRow::PeriodRow(QWidget* choiceParent, QWidget* pickersParent, const PeriodRowNames& names,
                     const PeriodRowLook& look) {
  kind = named<RadioGroup>(choiceParent, names.choice, look.choiceTitle,
                           look.choiceItems.isEmpty() ? periodChoiceItems() : look.choiceItems,
                           look.choiceColumns);
  hint = named<QLabel>(pickersParent, names.hint, look.hint);
  day = makeDate(pickersParent, names.day);
  monthOrYear = makeBox(pickersParent, names.monthOrYear, look);
  yearPanel = named<QWidget>(pickersParent, names.yearPanel);
  // The year box is a child of yearPanel, not pickersParent, so showing or hiding the panel shows
  // or hides the box with its captions.
  year = makeBox(yearPanel, names.year, look);
  QHBoxLayout* yearRow = panelRow(yearPanel);
  if (!look.beforeYear.isEmpty()) yearRow->addWidget(new QLabel(look.beforeYear, yearPanel));
  // With the defaults (no beforeYear, afterYear "年", stretch 0) the panel reads: [year] 年.
  yearRow->addWidget(year, look.yearStretch);
  if (!look.afterYear.isEmpty()) yearRow->addWidget(new QLabel(look.afterYear, yearPanel));
  rangePanel = named<QWidget>(pickersParent, names.rangePanel);
  from = makeDate(rangePanel, names.from);
  to = makeDate(rangePanel, names.to);
  QHBoxLayout* rangeRow = panelRow(rangePanel);
  // "至" is always there; with fromCaption set, the row reads 从 [from] 至 [to].
  if (look.fromCaption) rangeRow->addWidget(new QLabel(QStringLiteral("从"), rangePanel));
  rangeRow->addWidget(from);
  rangeRow->addWidget(new QLabel(QStringLiteral("至"), rangePanel));
  rangeRow->addWidget(to);
}

// The year box and the two dates are not listed on their own: they come with yearPanel and
// rangePanel.
std::vector<QWidget*> PeriodRow::pickers() const { return {hint, day, monthOrYear, yearPanel, rangePanel}; }
