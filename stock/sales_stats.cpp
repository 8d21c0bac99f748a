/*
 * Builds the bound SQL and the chart titles of the sales statistics from the pickers' raw texts.
 * Each statement groups the ypck lines in a subquery whose text opens with "where (1=1)", and the
 * append helpers add each condition and its parameters to a Statement together, so sql and params
 * stay in the same order. The monthly and daily forms left-join those sums to a recursive
 * numbering, which gives one row per month or day, empty ones included.
 */
#include "stock/sales_stats.h"

#include <QDate>
#include <optional>

#include "platform/db/dates.h"
#include "stock/party_names.h"

namespace salesstats {

const QString kAllYears = QStringLiteral("所有年");
const QString kAllMonths = QStringLiteral("所有月份");
const QString kAllWarehouses = QStringLiteral("所有仓库");

namespace {

// A condition that no line meets: the picker holds no year or month.
const QString kNoLine = QStringLiteral(" and 0=1");

// Only trimmed text that is a whole number in [low, high] gives a value.
std::optional<int> numberIn(const QString& text, int low, int high) {
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  if (!ok || n < low || n > high) return std::nullopt;
  return n;
}

// The upper bound keeps year + 1 in appendYear at 9999 at most.
std::optional<int> yearOf(const QString& text) { return numberIn(text, 1, 9998); }
std::optional<int> monthOf(const QString& text) { return numberIn(text, 1, 12); }

// " and 出库日期>=? and 出库日期<?" on the stored date text, so an index on the date serves.
void appendRange(Statement& s, const QDate& from, const QDate& to) {
  // Half-open range, so March 2024 runs from QDate(2024,3,1) up to but not including
  // QDate(2024,4,1).
  s.sql += QStringLiteral(" and 出库日期>=? and 出库日期<?");
  s.params << db::dateText(from) << db::dateText(to);
}

// The warehouse text as typed: any text but "所有仓库" names one warehouse.
void appendWarehouse(Statement& s, const QString& warehouseText) {
  // Compared untrimmed: only the exact picker word skips the condition.
  if (warehouseText == kAllWarehouses) return;
  s.sql += QStringLiteral(" and 仓库=?");
  s.params << warehouseText;
}

void appendYear(Statement& s, const QString& yearText) {
  if (const auto year = yearOf(yearText))
    appendRange(s, QDate(*year, 1, 1), QDate(*year + 1, 1, 1));
  else
    s.sql += kNoLine;
}

void appendMonth(Statement& s, const QString& yearText, const QString& monthText) {
  const auto year = yearOf(yearText);
  const auto month = monthOf(monthText);
  if (!year || !month) {
    s.sql += kNoLine;
    return;
  }
  const QDate first(*year, *month, 1);
  // addMonths rolls December into the next year: QDate(2024,12,1) gives an end of QDate(2025,1,1).
  appendRange(s, first, first.addMonths(1));
}

// The period amounts of one grouping over the lines of the period: outgoing (quantity of
// 0 or more) and returned (below 0), each rounded to 4 as summed.
QString amountsBy(const QString& groupExpression) {
  // SQLite's total() gives 0.0 rather than NULL when a group has no matching value, so a month of
  // returns only still shows 0 outgoing.
  return QStringLiteral(
             "select %1 as b, round(total(case when 出库数量>=0 then 合计 end),4) as summoney, "
             "round(total(case when 出库数量<0 then 合计 end),4) as tkmoney from ypck where (1=1)")
      .arg(groupExpression);
}

// The three amount columns at `decimals`.
QString amountColumns(int decimals) {
  // coalesce covers numbers with no ypck group, which the left join leaves NULL.
  const QString out = QStringLiteral("round(coalesce(ypck.summoney,0),%1)").arg(decimals);
  const QString back = QStringLiteral("round(coalesce(ypck.tkmoney,0),%1)").arg(decimals);
  return QStringLiteral("round(%1+%2,%3) as 实际销售金额, %1 as 销售出货金额, %2 as 销售退货金额")
      .arg(out, back)
      .arg(decimals);
}

// Rows 1..count, none while ypck is empty.
QString numberTable(const QString& count) {
  // The seed row exists only for a count of 1 or more and a non-empty ypck, so a count of 0 yields
  // no rows at all.
  return QStringLiteral(
             "with recursive tabmonth(a) as (select 1 where %1>=1 and exists (select 1 from ypck) "
             "union all select a+1 from tabmonth where a<%1) ")
      .arg(count);
}

}  // namespace

int DaysOfMonth(int year, int month) {
  if (month < 1 || month > 12) return 0;
  return QDate(year, month, 1).daysInMonth();
}

Statement MonthlyStatement(const QString& yearText, const QString& warehouseText) {
  Statement s;
  // The month is characters 6 and 7 of the stored date text, matched to the numbering 1 to 12.
  s.sql = numberTable(QStringLiteral("12")) + QStringLiteral("select tabmonth.a as 月份, ") +
          amountColumns(2) + QStringLiteral(" from tabmonth left join (") +
          amountsBy(QStringLiteral("cast(substr(出库日期,6,2) as integer)"));
  // The year and warehouse conditions land inside the subquery, before the group by that the
  // closing text adds.
  appendYear(s, yearText);
  appendWarehouse(s, warehouseText);
  s.sql += QStringLiteral(" group by b) as ypck on tabmonth.a=ypck.b order by tabmonth.a");
  return s;
}

Statement DailyStatement(const QString& yearText, const QString& monthText, const QString& warehouseText) {
  const auto year = yearOf(yearText);
  const auto month = monthOf(monthText);
  // An invalid year or month numbers 0 days, and appendMonth adds the no-line condition as well.
  const int days = year && month ? DaysOfMonth(*year, *month) : 0;
  Statement s;
  s.sql = numberTable(QString::number(days)) + QStringLiteral("select tabmonth.a as 日, ") +
          amountColumns(3) + QStringLiteral(" from tabmonth left join (") +
          amountsBy(QStringLiteral("cast(substr(出库日期,9,2) as integer)"));
  appendMonth(s, yearText, monthText);
  appendWarehouse(s, warehouseText);
  s.sql += QStringLiteral(" group by b) as ypck on tabmonth.a=ypck.b order by tabmonth.a");
  return s;
}

Statement PartyStatement(Party party, const QString& yearText, const QString& monthText,
                         const QString& warehouseText) {
  const bool employee = party == Party::Employee;
  const QString column = employee ? QStringLiteral("出库人") : QStringLiteral("客户");
  const QString title = employee ? QStringLiteral("员工") : QStringLiteral("客户");

  // The conditions of the period and warehouse, written once for the parties and once for
  // the total.
  Statement where;
  const bool allYears = yearText == kAllYears;
  const bool allMonths = monthText == kAllMonths;
  // Both picked: one month's date range. Otherwise a typed year bounds by year, and a typed month
  // matches that month in every year by its two-digit text, 3 becoming "03".
  if (!allMonths && !allYears) {
    appendMonth(where, yearText, monthText);
  } else {
    if (!allYears) appendYear(where, yearText);
    if (!allMonths) {
      if (const auto month = monthOf(monthText)) {
        where.sql += QStringLiteral(" and substr(出库日期,6,2)=?");
        where.params << QStringLiteral("%1").arg(*month, 2, 10, QLatin1Char('0'));
      } else {
        where.sql += kNoLine;
      }
    }
  }
  appendWarehouse(where, warehouseText);

  Statement s;
  // The total subquery a has one row, so the cross join pairs it with every party row of b.
  s.sql =
      QStringLiteral(
          "select %4 as %1, b.金额 as 销售金额, "
          "case when a.合计1=0 then '100.00%' else printf('%.2f%%', b.金额*100.0/a.合计1) end as 所占百分比 "
          "from (select %2 as party, round(total(合计),4) as 金额 from ypck where (1=1)%3 group by %2) as b, "
          "(select round(total(合计),4) as 合计1 from ypck where (1=1)%3) as a order by 1")
          .arg(title, column, where.sql,
               partynames::Shown(employee ? partynames::Kind::Clerk : partynames::Kind::Customer,
                                 QStringLiteral("b.party")));
  // where.sql is inserted twice (%3 in both subqueries), so its parameters are bound twice, in
  // that order.
  s.params = where.params + where.params;
  return s;
}

QString MonthlyTitle(const QString& yearText) { return yearText + QStringLiteral("年各月销售额统计"); }

QString DailyTitle(const QString& yearText, const QString& monthText) {
  return yearText + QStringLiteral("年") + monthText + QStringLiteral("月各日销售额统计");
}

QString PartyTitle(Party party, const QString& yearText, const QString& monthText,
                   const QString& warehouseText) {
  // kAllMonths stands as it is; a month number gets 月 appended.
  const QString month = monthText == kAllMonths ? monthText : monthText + QStringLiteral("月");
  return yearText + QStringLiteral("年") + month + warehouseText +
         (party == Party::Employee ? QStringLiteral("各员工销售成绩统计") : QStringLiteral("客户销售统计"));
}

}  // namespace salesstats
