#pragma once
// The period choice of a search panel or a statistic: the choice (按日查询, 按月查询,
// 按年查询, 按时间段查询, 所有时间, or the window's own words for them), a hint, the day, the
// month-or-year box, the year box in a panel of its own between its captions, and the range
// from .. to in a panel of its own. They are made in that order (the keyboard's order), with
// the names the window gives; the window places them in its own layout and gives the dates.

#include <QString>
#include <QStringList>
#include <vector>

class QComboBox;
class QDateEdit;
class QLabel;
class QWidget;
class RadioGroup;

struct PeriodRowNames {
  QString choice, hint, day, monthOrYear, yearPanel, year, rangePanel, from, to;
};

// Given with designated initializers.
struct PeriodRowLook {
  QString hint{};  // "请选择", "请选择(必填)"
  QString choiceTitle{};
  QStringList choiceItems{};  // empty: periodChoiceItems()
  int choiceColumns = 5;
  // The captions before and after the year box ("月" [year] "年"); empty: none.
  QString beforeYear{};
  QString afterYear = QStringLiteral("年");
  int yearStretch = 0;
  bool fromCaption = false;  // "从" before the range
  enum class Boxes {
    Typing,    // editable, typed text never added to the list
    Editable,  // editable as a plain combo box
    Fixed,     // a pick only
  } boxes = Boxes::Typing;
  int boxMinimumWidth = 0;
};

class PeriodRow {
 public:
  // The choice is made in `choiceParent`, the pickers in `pickersParent` (the same widget
  // but for a panel whose pickers stand in a column of their own).
  PeriodRow(QWidget* choiceParent, QWidget* pickersParent, const PeriodRowNames& names,
            const PeriodRowLook& look);
  PeriodRow() = default;  // none made yet

  RadioGroup* kind = nullptr;  // the choice
  QLabel* hint = nullptr;
  QDateEdit* day = nullptr;
  QComboBox* monthOrYear = nullptr;  // the month (按月查询) or the year (按年查询)
  QWidget* yearPanel = nullptr;
  QComboBox* year = nullptr;  // the year of 按月查询
  QWidget* rangePanel = nullptr;
  QDateEdit* from = nullptr;
  QDateEdit* to = nullptr;

  // hint, day, month or year, year panel, range panel: what follows the choice.
  std::vector<QWidget*> pickers() const;
};
