/*
 * Turns the analysis pickers into SQL pieces. Each condition is a SqlFragment whose '?' values
 * ride in params in mark order, so fragments can be joined with + in any order. The period
 * functions share isValid. PeriodFragment relies on PeriodEnd for the past-end scope and on
 * db::monthEnd for month bounds. The cost and quantity functions instead return expressions
 * spliced together from column names.
 */
#include "stock/analysis_filters.h"

#include <QRegularExpression>

#include "core/partners.h"
#include "platform/db/dates.h"
#include "platform/db/query.h"
#include "platform/db/yearlist.h"

namespace analysis {

// Text and params grow together: the other's marks follow this one's, so its values are appended
// after this one's.
SqlFragment& SqlFragment::operator+=(const SqlFragment& other) {
  text += other.text;
  params += other.params;
  return *this;
}

// `a` is taken by value, so the sum is built on a copy and neither operand changes.
SqlFragment operator+(SqlFragment a, const SqlFragment& b) {
  a += b;
  return a;
}

const QString kPurchaseDate = QStringLiteral("入库日期");
const QString kSaleDate = QStringLiteral("出库日期");
const QString kTransferDate = QStringLiteral("调拨日期");

namespace {

// Blank or non-numeric text gives 0, which validYear and the month range then reject.
int numberOr0(const QString& text) {
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  return ok ? n : 0;
}

// A year of 0, as left by an unreadable picker text, fails here.
bool validYear(int year) { return year >= 1 && year <= 9998; }

// Checks only the fields the kind uses: a Month period ignores day, from and to.
bool isValid(const Period& p) {
  switch (p.kind) {
    case PeriodKind::Day:
      return p.day.isValid();
    case PeriodKind::Month:
      return validYear(p.year) && p.month >= 1 && p.month <= 12;
    case PeriodKind::Year:
      return validYear(p.year);
    case PeriodKind::Range:
      return p.from.isValid() && p.to.isValid();
    case PeriodKind::AllTime:
      return true;
  }
  // Reached only for a value outside the enum.
  return false;
}

// For example, ("%m", "出库日期") gives cast(strftime('%m',出库日期) as integer), the month as a number.
QString numberOfDate(const QString& format, const QString& column) {
  return QStringLiteral("cast(strftime('%1',%2) as integer)").arg(format, column);
}

}  // namespace

// Month and year are parsed whatever the kind, so switching kinds later keeps them.
Period Period::fromPickers(PeriodKind kind, const QDate& day, const QString& monthText,
                           const QString& yearText, const QDate& from, const QDate& to) {
  Period p;
  p.kind = kind;
  p.day = day;
  p.month = numberOr0(monthText);
  p.year = numberOr0(yearText);
  p.from = from;
  p.to = to;
  return p;
}

bool PeriodIsValid(const Period& period) { return isValid(period); }

SqlFragment PeriodFragment(const Period& p, const QString& c, PeriodScope scope, DateStyle style) {
  // PastEnd for all time leaves only undated rows. For a period that is not valid, no condition is
  // added at all.
  if (scope == PeriodScope::PastEnd) {
    if (p.kind == PeriodKind::AllTime) return {QStringLiteral(" and %1 is null").arg(c), {}};
    if (!isValid(p)) return {};
    // Past a day or a range: after its last day's date text; past a month or a year:
    // from the next first day on, so lines with a time on the last day stay inside.
    const bool dayBound = p.kind == PeriodKind::Day || p.kind == PeriodKind::Range;
    // For example, month 2024-02 gives PeriodEnd 2024-02-29, plus one day is 2024-03-01, so the
    // condition is c>=2024-03-01. Day 2024-02-10 gives c>2024-02-10.
    const QDate end = dayBound ? PeriodEnd(p) : PeriodEnd(p).addDays(1);
    return {QStringLiteral(" and (%1 is null or %1%2?)")
                .arg(c, dayBound ? QStringLiteral(">") : QStringLiteral(">=")),
            {end}};
  }
  if (p.kind == PeriodKind::AllTime) return {};
  // A month or year that is no calendar value has no rows (the pickers offer none).
  if (!isValid(p)) return {QStringLiteral(" and 0"), {}};
  // Here `in` being false means UpToEnd, since PastEnd has already returned.
  const bool in = scope == PeriodScope::InPeriod;
  const bool literal = style == DateStyle::Literal;
  switch (p.kind) {
    case PeriodKind::Day:
      // Day and Range ignore the style: both forms are plain date comparisons.
      return {QStringLiteral(" and %1%2?").arg(c, in ? QStringLiteral("=") : QStringLiteral("<=")), {p.day}};
    case PeriodKind::Month: {
      const QDate first(p.year, p.month, 1);
      // monthEnd is the first day of the next month, used as an exclusive bound. For example,
      // 2024-02 gives c>=2024-02-01 and c<2024-03-01.
      const QDate end = db::monthEnd(p.year, p.month);
      if (!in) return {QStringLiteral(" and %1<?").arg(c), {end}};
      // The values are bound month first, then year, to match the order of the %m and %Y marks.
      if (literal)
        return {QStringLiteral(" and %1=? and %2=?")
                    .arg(numberOfDate(QStringLiteral("%m"), c), numberOfDate(QStringLiteral("%Y"), c)),
                {p.month, p.year}};
      return {QStringLiteral(" and %1>=? and %1<?").arg(c), {first, end}};
    }
    case PeriodKind::Year: {
      const QDate first(p.year, 1, 1);
      const QDate end(p.year + 1, 1, 1);
      // The Literal year compares the year number; for UpToEnd, year<=Y selects the same rows as
      // c<Jan 1 of Y+1.
      if (literal)
        return {
            QStringLiteral(" and %1%2?")
                .arg(numberOfDate(QStringLiteral("%Y"), c), in ? QStringLiteral("=") : QStringLiteral("<=")),
            {p.year}};
      if (!in) return {QStringLiteral(" and %1<?").arg(c), {end}};
      return {QStringLiteral(" and %1>=? and %1<?").arg(c), {first, end}};
    }
    case PeriodKind::Range:
      // Both ends are inclusive; UpToEnd uses only `to`, and `from` plays no part.
      if (!in) return {QStringLiteral(" and %1<=?").arg(c), {p.to}};
      return {QStringLiteral(" and %1>=? and %1<=?").arg(c), {p.from, p.to}};
    case PeriodKind::AllTime:
      break;
  }
  // Reached only through the AllTime case, which the early return already covers.
  return {};
}

// For example, month 2024-02 takes monthEnd 2024-03-01 minus one day, giving 2024-02-29.
QDate PeriodEnd(const Period& p) {
  if (p.kind == PeriodKind::AllTime || !isValid(p)) return {};
  switch (p.kind) {
    case PeriodKind::Day:
      return p.day;
    case PeriodKind::Month:
      return db::monthEnd(p.year, p.month).addDays(-1);
    case PeriodKind::Year:
      return QDate(p.year, 12, 31);
    case PeriodKind::Range:
      return p.to;
    case PeriodKind::AllTime:
      break;
  }
  return {};
}

QString PeriodCaption(const Period& p) {
  switch (p.kind) {
    case PeriodKind::Day:
      return QStringLiteral("日期");
    case PeriodKind::Month:
      // A Month caption carries only the month number, not its year.
      return QString::number(p.month) + QStringLiteral("月");
    case PeriodKind::Year:
      return QString::number(p.year) + QStringLiteral("年");
    case PeriodKind::Range:
      return QStringLiteral("时间段");
    case PeriodKind::AllTime:
      return QStringLiteral("所有时间");
  }
  return {};
}

// QString::number adds no zero padding, so the day 2024-03-05 reads "3月5日".
QString PeriodTitle(const Period& p) {
  if (p.kind == PeriodKind::Day)
    return QString::number(p.day.month()) + QStringLiteral("月") + QString::number(p.day.day()) +
           QStringLiteral("日");
  if (p.kind == PeriodKind::Range) return db::dateText(p.from) + QStringLiteral("至") + db::dateText(p.to);
  return PeriodCaption(p);
}

// Starts from `current`, so the fields of other kinds survive. For example, Range with today
// 2024-03-31 sets from to 2024-03-01 and keeps the caller's `to`.
Period PresetPeriod(PeriodKind kind, const QDate& today, const Period& current) {
  Period p = current;
  p.kind = kind;
  switch (kind) {
    case PeriodKind::Day:
      p.day = today;
      break;
    case PeriodKind::Month:
      p.month = today.month();
      p.year = today.year();
      break;
    case PeriodKind::Year:
      p.year = today.year();
      break;
    case PeriodKind::Range:
      p.from = today.addDays(-30);
      break;
    case PeriodKind::AllTime:
      break;
  }
  return p;
}

QStringList PeriodYears(db::Connection& conn) {
  // Stored dates begin with their four-digit year; walked through the date indexes.
  return db::fourDigitYears(conn, {{QStringLiteral("ypck"), QStringLiteral("出库日期")},
                                   {QStringLiteral("ypRk"), QStringLiteral("入库日期")}});
}

// ---------------------------------------------------------------------------

WarehouseFilter::WarehouseFilter(const QString& comboText, bool emptyMeansAll)
    : name_(comboText.trimmed()), all_(warehouses::isAll(name_) || (emptyMeansAll && name_.isEmpty())) {}

// Unless all_ is set, an empty name_ is still bound as '' here.
SqlFragment WarehouseFilter::goods() const {
  if (all_) return {};
  return {QStringLiteral(" and 仓库=?"), {name_}};
}

SqlFragment WarehouseFilter::transfersOut() const {
  if (all_) return {};
  return {QStringLiteral(" and 调出仓库=?"), {name_}};
}

SqlFragment WarehouseFilter::transfersIn() const {
  if (all_) return {};
  return {QStringLiteral(" and 调入仓库=?"), {name_}};
}

QString WarehouseFilter::caption() const {
  if (all_) return warehouses::kAll;
  // Static, so the pattern is compiled once; \s removes inner blanks too, turning "A 1" into "A1".
  // The copy is needed because remove changes its string and caption is const.
  static const QRegularExpression blanks(QStringLiteral("\\s"));
  return QString(name_).remove(blanks);
}

SqlFragment ProductFragment(const ProductText& product, const QString& qualifier) {
  // The qualifier goes before each column, so with the default the first condition reads " and
  // spxx.商品大类 like ?".
  auto like = [&](const QString& lead, const QString& column, const QString& text) {
    return SqlFragment{lead + qualifier + column + QStringLiteral(" like ?"),
                       {QStringLiteral("%") + text.trimmed() + QStringLiteral("%")}};
  };
  SqlFragment f = like(QStringLiteral(" and "), QStringLiteral("商品大类"), product.productClass);
  f += like(QStringLiteral("  and "), QStringLiteral("商品名称"), product.name);
  // The only optional product condition; params follow the order class, name, [spec], code.
  if (!product.spec.trimmed().isEmpty())
    f += like(QStringLiteral(" and "), QStringLiteral("商品规格"), product.spec);
  f += like(QStringLiteral(" and "), QStringLiteral("商品编码"), product.code);
  return f;
}

SqlFragment PartyFragment(const PartyText& party) {
  SqlFragment f;
  const QString customer = party.customer.trimmed();
  const QString clerk = party.clerk.trimmed();
  // With both texts blank the fragment is empty; when both are present, customer comes before
  // clerk, in text and params alike.
  if (!customer.isEmpty())
    f += {QStringLiteral(" and 客户 like ?"), {QStringLiteral("%") + customer + QStringLiteral("%")}};
  if (!clerk.isEmpty())
    f += {QStringLiteral(" and 出库人   like ?"), {QStringLiteral("%") + clerk + QStringLiteral("%")}};
  return f;
}

QString PartyTitle(const PartyText& party) { return party.customer.trimmed() + party.clerk.trimmed(); }

// ---------------------------------------------------------------------------

QString UnitCostRule(const CostSources& s) {
  // Each nested iif tests its quantity for NULL or 0 before dividing by it, and the two period
  // levels also test against sales. For example, period quantity 10 against sales of 12 falls
  // through to the up-to-end set.
  const QString& p1q = s.periodQuantity;
  const QString& p2q = s.upToEndQuantity;
  const QString& wq = s.warehouseQuantity;
  const QString& w3q = s.warehousePositiveQuantity;
  const QString& a3q = s.allPositiveQuantity;
  const QString& sales = s.periodSales;
  return QStringLiteral(" iif((") + p1q + QStringLiteral(" is null) or(") + p1q + QStringLiteral("=0)  or(") +
         p1q + QStringLiteral("<") + sales + QStringLiteral(") ,") + QStringLiteral(" iif((") + p2q +
         QStringLiteral(" IS NULL)or(") + p2q + QStringLiteral("=0)or (") + p2q + QStringLiteral("<") +
         sales + QStringLiteral(")  ,") + QStringLiteral(" iif(") + wq + QStringLiteral("=0  or  ") + wq +
         QStringLiteral(" IS NULL,") + QStringLiteral("iif(") + w3q + QStringLiteral("=0 or  ") + w3q +
         QStringLiteral(" IS NULL,iif(") + a3q + QStringLiteral("=0 or  ") + a3q +
         QStringLiteral(" IS NULL,0,") + s.allPositiveAmount + QStringLiteral(" / ") + a3q +
         QStringLiteral("),") + s.warehousePositiveAmount + QStringLiteral(" / ") + w3q +
         QStringLiteral("), ") + s.warehouseAmount + QStringLiteral("/") + wq + QStringLiteral(") ,") +
         s.upToEndAmount + QStringLiteral(" / ") + p2q + QStringLiteral("), ") + s.periodAmount +
         QStringLiteral(" / ") + p1q + QStringLiteral(" )");
}

QString StockValueCost(CostForm form, const CostSources& s) {
  const QString& a3q = s.allPositiveQuantity;
  // Built once and used as the last fallback in both forms.
  const QString allPositive = QStringLiteral("iif(") + a3q + QStringLiteral("=0 or  ") + a3q +
                              QStringLiteral(" IS NULL,0,") + s.allPositiveAmount + QStringLiteral(" / ") +
                              a3q + QStringLiteral(")");
  // All-warehouse form: allAmount/allQuantity unless that quantity is 0 or NULL, then allPositive.
  if (form == CostForm::AllWarehouses) {
    const QString& q = s.allQuantity;
    return QStringLiteral("iif(") + q + QStringLiteral("=0  or  ") + q + QStringLiteral(" IS NULL,") +
           allPositive + QStringLiteral(",") + QStringLiteral(" ") + s.allAmount + QStringLiteral("/") + q +
           QStringLiteral(")");
  }
  const QString& q = s.warehouseQuantity;
  const QString& w3q = s.warehousePositiveQuantity;
  return QStringLiteral("iif(") + q + QStringLiteral("=0  or  ") + q + QStringLiteral(" IS NULL,iif(") + w3q +
         QStringLiteral("=0 or  ") + w3q + QStringLiteral(" IS NULL,") + QStringLiteral(" ") + allPositive +
         QStringLiteral(",") + s.warehousePositiveAmount + QStringLiteral(" / ") + w3q +
         QStringLiteral("),") + QStringLiteral(" ") + s.warehouseAmount + QStringLiteral("/") + q +
         QStringLiteral(")");
}

// The fields are periodSets, warehouseSet, allPositiveSet and decimals. Commission rounds no set,
// and only FinalEarnings rounds profit per product, to 2 decimals.
QuantityRounding RoundingOf(AnalysisView view) {
  switch (view) {
    case AnalysisView::StockProfit:
      return {true, true, true, -1};
    case AnalysisView::CustomerProfit:
      return {false, true, true, -1};
    case AnalysisView::Commission:
      return {false, false, false, -1};
    case AnalysisView::FinalEarnings:
      return {false, true, true, 2};
  }
  // Reached only for a value outside the enum; it gives the member defaults: nothing rounded and
  // -1.
  return {};
}

QString QuantitySum(const QString& column, bool rounded) {
  const QString sum = QStringLiteral("sum(") + column + QStringLiteral(")");
  // A sum over no rows is NULL, and this turns it into 0; rounding to 4 decimals is applied only
  // when asked.
  return QStringLiteral("iif( ") + sum + QStringLiteral("is null,0,") +
         (rounded ? QStringLiteral("round(") + sum + QStringLiteral(",4)") : sum) + QStringLiteral(")");
}

}  // namespace analysis
