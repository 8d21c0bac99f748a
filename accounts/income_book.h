#pragma once
// The income and expense book (zjsz) apart from its widgets: activity labels and their
// sign rule, the entry checks, the writes of one entry together with its new partner,
// and the list and search statements with their bound values.
//
// A book row keeps the activity as text ("员工工资(经营支出)"), never a reference to the
// item list hdmc. An activity whose text contains "支出" is an expense and its amount is
// stored negated, so the sum of 金额 is income minus expenses.

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/db/connection.h"
#include "stock/analysis_filters.h"

namespace incomebook {

// The six item categories, in the order of the item windows' trees.
const QStringList& activityTypes();

// name + "(" + type + ")".
QString activityLabel(const QString& name, const QString& type);
// One label per hdmc row, in the table's order.
QStringList activityLabels(db::Connection& conn);
// The categories in use ("select 活动类型 from hdmc group by 活动类型").
QStringList usedCategories(db::Connection& conn);

// The trimmed activity text contains "支出".
bool isExpense(const QString& activity);
// The amount as stored for this activity (negated for an expense), and the amount the
// entry panel shows for a stored one (always as typed).
double storedAmount(double typed, const QString& activity);
double shownAmount(double stored, const QString& activity);

// The typed amount taken to 4 decimals (halves to even); the full-width digits and points
// of a Chinese input method count as their half-width forms. Nothing when the text is no
// plain number.
std::optional<double> parseAmount(const QString& text);

// The entry panel's texts as typed.
struct Entry {
  QString activity;
  QString partner;
  QString amount;
  QString handler;
  QString warehouse;
  QString dateText;  // the date edit's text
  QDate date;
  QString memo;
};

enum class EntryProblem { None, NoActivity, NoDate, BadAmount };
// The checks of 增加 and 修改, in their order.
EntryProblem check(const Entry& entry);
// "活动名称不能为空！", "日期不能为空！", "金额有误,应为数字！"; empty for None.
QString problemText(EntryProblem problem);

// Everything 增加 and 修改 check before a write: check() first, then each text against
// its column ("备注不能超过35个字符"; a new partner's name against KhGHS as well). Empty
// when the entry may be written.
QString refusal(db::Connection& conn, const Entry& entry);

// Adds the book row and, when the trimmed partner is new as a type 3 partner, its KhGHS
// row, in one transaction. The entry must pass check(). Returns the row's ID; engine
// errors (a text longer than its column) are thrown as db::Error with nothing written.
qint64 addEntry(db::Connection& conn, const Entry& entry);
// Rewrites book row `id` the same way. Throws db::Error, with nothing written, when the
// row is no longer there.
void changeEntry(db::Connection& conn, qint64 id, const Entry& entry);

struct Statement {
  QString sql;
  db::Params params;
};

// The whole book, newest first; with `ownUser` only the rows that user handled.
Statement listStatement(const std::optional<QString>& ownUser);

// The kinds of the search's kind group, in item order.
enum class SearchKind { Income = 0, Expense = 1, Both = 2, Activity = 3, Category = 4 };

struct Search {
  analysis::Period period;
  SearchKind kind = SearchKind::Both;
  bool grouped = false;  // 归类统计; only for the kinds Income, Expense and Both
  QString activity;      // the item box (kind Activity)
  QString category;      // the category box (kind Category)
  QString partner;       // contained in 往来单位; empty: any
  QString handler;       // contained in 经手人; empty: any
  QString warehouse = QStringLiteral("所有仓库");  // any warehouse
  std::optional<QString> ownUser;
};

// True when the search lists sums per activity instead of rows.
bool isGrouped(const Search& search);
// The period word: "日期", "<M>月", "<Y>年", "时间段" or empty for all time (the month or
// year as typed, trimmed).
QString periodWord(analysis::PeriodKind kind, const QString& monthText, const QString& yearText);
// The rows of the search, newest first; grouped, one row per activity with its sum under
// the name `sumField`.
Statement searchStatement(const Search& search, const QString& sumField);
// Title of the sum column of a grouped search.
QString groupedSumTitle(const analysis::Period& period, const QString& word);

// Partners of the search panel's box: the type 3 partners and every partner named in the
// book.
QStringList searchPartners(db::Connection& conn);
// Type 3 partners whose short name contains the trimmed text (all for an empty text).
QStringList otherPartners(db::Connection& conn, const QString& containing = {});

// Years of the month search (sales and purchases) and of the year search (purchases).
QStringList yearsOfMonthSearch(db::Connection& conn);
QStringList yearsOfYearSearch(db::Connection& conn);

}  // namespace incomebook
