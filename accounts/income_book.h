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

#include "core/gate.h"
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

// The gate of every write of a book row (zjsz): 收入支出's 增加, 修改 and 删除 and the
// spreadsheet import's book rows call these, and nothing else writes zjsz rows. Each
// refuses (gate::Refused, nothing written), in this order:
//   - rights: 其他收支 (FCanUseIncomeBook) "对不起，您无此权限"; changing and deleting not
//     under the no-edit restriction, and with own records only the row's 经手人 must be
//     the user ("您无此权限。");
//   - the fixed clerk: the 经手人 is the user (on a change, or the one stored);
//   - the panel's checks: "活动名称不能为空！", "日期不能为空！", "金额有误,应为数字！";
//   - the amount with at most 4 decimals and below 10^10 in magnitude (a fifth decimal is
//     refused, never dropped): "金额最多只能有4位小数！";
//   - the name rules: no invisible or format character in the partner or the handler, the
//     warehouse one a record may name;
//   - each text within its column ("备注不能超过35个字符"; a new partner's name against
//     KhGHS as well).
// An add or change writes the row and, when the trimmed partner is new as a type 3
// partner, its KhGHS row, in one transaction. The amount is stored under the sign rule.

// 增加: the row's ID.
qint64 addEntry(db::Connection& conn, const Entry& entry, const gate::Actor& actor);
// 修改 of the row `id`.
void changeEntry(db::Connection& conn, qint64 id, const Entry& entry, const gate::Actor& actor);
// 删除: all the rows or none.
void deleteEntries(db::Connection& conn, const QList<qint64>& ids, const gate::Actor& actor);

// A book row of a spreadsheet import, judged by the same rules but those of the panel:
// every cell may be empty (the import dates an empty date today before), the amount is
// taken as it stands (an expense comes negative) and the partner is not added.
qint64 importEntry(db::Connection& conn, const Entry& entry, const gate::Actor& actor);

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
