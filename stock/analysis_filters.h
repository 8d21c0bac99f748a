#pragma once
// What every analysis view (stock and profit, customer profit, commission, final
// earnings) builds its one statement from: the period of five kinds on any date column,
// the warehouse, product and party conditions, the unit cost of sold goods and the cost
// that values stock, the rounding each view gives its quantity sums, and the words the
// views put into their titles. Typed texts and dates reach SQL only as bound values.

#include <QDate>
#include <QString>
#include <QStringList>

#include "platform/db/connection.h"

namespace analysis {

// SQL text with the values of its '?' marks, in order. Conditions start with " and ".
struct SqlFragment {
  QString text;
  db::Params params;
  bool isEmpty() const { return text.isEmpty(); }
  SqlFragment& operator+=(const SqlFragment& other);
};
SqlFragment operator+(SqlFragment a, const SqlFragment& b);

// ---------------------------------------------------------------------------
// Period

// The items of the period radio group, in their order.
enum class PeriodKind { Day = 0, Month = 1, Year = 2, Range = 3, AllTime = 4 };

struct Period {
  PeriodKind kind = PeriodKind::AllTime;
  QDate day;      // 按日查询
  int month = 0;  // 按月查询: 1 to 12
  int year = 0;   // 按月查询 and 按年查询
  QDate from{};   // 按时间段查询
  QDate to{};

  // The pickers' texts: the month combo ("1" to "12") and the year combo. A text that is
  // no number leaves 0, and a period with a month or year out of range matches no row.
  static Period fromPickers(PeriodKind kind, const QDate& day, const QString& monthText,
                            const QString& yearText, const QDate& from, const QDate& to);
};

// The date columns of the goods lines and transfers.
extern const QString kPurchaseDate;  // 入库日期
extern const QString kSaleDate;      // 出库日期
extern const QString kTransferDate;  // 调拨日期

// The lines of the period, those up to its end, and the rest: those dated after the
// end or not dated at all.
enum class PeriodScope { InPeriod, UpToEnd, PastEnd };

// Indexed: bounds on the stored date text (a month or year is a range from its first day
// to the first day of the next, exclusive), so an index on the date serves them.
// Literal: the month and year compared as numbers taken from the date, as the views'
// statements always wrote them; the same rows, kept as the reference form.
enum class DateStyle { Indexed, Literal };

// " and <column> ..." for the period, or empty for 所有时间. Each date appears as a bound
// "yyyy-MM-dd" value; the end of a month is the first day of the following month.
SqlFragment PeriodFragment(const Period& period, const QString& dateColumn, PeriodScope scope,
                           DateStyle style = DateStyle::Indexed);

// Whether the period names a calendar value: a day or range of real dates, a month 1 to
// 12 of a year 1 to 9998, a year 1 to 9998 (all time always).
bool PeriodIsValid(const Period& period);

// The last day of the period (null for all time or a period that is no calendar value).
QDate PeriodEnd(const Period& period);

// The period word `FPeriodCaption`: "日期", "<M>月", "<Y>年", "时间段" or "所有时间".
QString PeriodCaption(const Period& period);
// The period title `FPeriodTitle`: "<month>月<day>日" without leading zeros for a day,
// "<from>至<to>" for a range, otherwise the caption.
QString PeriodTitle(const Period& period);

// Choosing a kind presets its pickers: the day is today, the month and year are the
// current ones, a range starts 30 days before today and keeps its end.
Period PresetPeriod(PeriodKind kind, const QDate& today, const Period& current = {});

// The years of the year combos: every year that has a sales or purchase line, ascending.
QStringList PeriodYears(db::Connection& conn);

// ---------------------------------------------------------------------------
// Warehouse, product, party

// The warehouse combo's text, trimmed. "所有仓库" filters nothing; any other text, even
// an empty one, names one warehouse (an empty name matches no named warehouse), except
// where a view lets an empty text mean all warehouses.
class WarehouseFilter {
 public:
  explicit WarehouseFilter(const QString& comboText, bool emptyMeansAll = false);
  bool all() const { return all_; }
  QString name() const { return name_; }
  SqlFragment goods() const;         // " and 仓库=?"
  SqlFragment transfersOut() const;  // " and 调出仓库=?"
  SqlFragment transfersIn() const;   // " and 调入仓库=?"
  // `FWarehouseCaption`: the name without any blank, or "所有仓库".
  QString caption() const;

 private:
  QString name_;
  bool all_ = false;
};

struct ProductText {
  QString productClass{};  // 商品大类
  QString name{};          // 商品名称
  QString spec{};          // 商品规格
  QString code{};          // 商品编码
};

// LIKE '%text%' on class, name, (spec only when typed) and code, each text trimmed. The
// class, name and code conditions stand even for an empty text, so a product whose class,
// name or code is NULL never matches. `qualifier` is "spxx." for the product list, empty
// for the sales rows themselves.
SqlFragment ProductFragment(const ProductText& product, const QString& qualifier = QStringLiteral("spxx."));

struct PartyText {
  QString customer;  // 客户
  QString clerk;     // 出库人
};

// LIKE '%text%' on 客户 and on 出库人, each only when its trimmed text is not empty.
SqlFragment PartyFragment(const PartyText& party);
// `FPartyTitle`: the trimmed customer text followed by the trimmed clerk text.
QString PartyTitle(const PartyText& party);

// ---------------------------------------------------------------------------
// Costs

// SQL expressions of the purchase sets the cost rules read. The defaults are the names
// of the sets every view joins; a view that computes them otherwise maps them here.
struct CostSources {
  QString periodQuantity = QStringLiteral("yprk1.入库数量1");
  QString periodAmount = QStringLiteral("yprk1.入库金额1");
  QString upToEndQuantity = QStringLiteral("yprk2.入库数量2");
  QString upToEndAmount = QStringLiteral("yprk2.入库金额2");
  QString warehouseQuantity = QStringLiteral("yprk.累计入库数量");
  QString warehouseAmount = QStringLiteral("yprk.累计入库金额");
  QString warehousePositiveQuantity = QStringLiteral("yprk3.入库数量3");
  QString warehousePositiveAmount = QStringLiteral("yprk3.入库金额3");
  QString allPositiveQuantity = QStringLiteral("yprkALL3.入库数量3");
  QString allPositiveAmount = QStringLiteral("yprkALL3.入库金额3");
  QString allQuantity = QStringLiteral("yprkALL.累计入库数量");
  QString allAmount = QStringLiteral("yprkALL.累计入库金额");
  // The period's sales the period sets must cover (`ypck1`, or `ypck11` in 库存利润).
  QString periodSales = QStringLiteral("ypck1.出库数量1");
};

// `UnitCostRule`: the average purchase price of the first usable set of the chain:
// period purchases (unless none, 0 or fewer than the period's sales), purchases up to the
// period end (the same test), all purchases of the warehouse, its positive lines, the
// positive lines of all warehouses, else 0. The expression without its alias.
QString UnitCostRule(const CostSources& sources = {});

enum class CostForm { Warehouse, AllWarehouses };

// `StockValueCost`: all purchases of the warehouse, its positive lines, the positive
// lines of all warehouses, else 0 (warehouse form); all purchases of all warehouses, their
// positive lines, else 0 (all-warehouse form).
QString StockValueCost(CostForm form, const CostSources& sources = {});

// ---------------------------------------------------------------------------
// Rounding of the quantity sums, per view

enum class AnalysisView { StockProfit, CustomerProfit, Commission, FinalEarnings };

struct QuantityRounding {
  bool periodSets = false;            // yprk1, yprk2, yprk3 and the period's sales
  bool warehouseSet = false;          // yprk
  bool allPositiveSet = false;        // yprkALL3
  int profitPerProductDecimals = -1;  // -1: the profit is not rounded per product
};
QuantityRounding RoundingOf(AnalysisView view);

// A quantity column of a set: "iif( sum(C)is null,0,round(sum(C),4))" or, not rounded,
// "iif( sum(C)is null,0,sum(C))".
QString QuantitySum(const QString& column, bool rounded);

}  // namespace analysis
