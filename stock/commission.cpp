/*
 * Builds and opens the SQL of the clerks' commission table. A WITH chain gives each clerk's sales
 * figures (zb), taken from the party sums or the sale lines. It adds customer repayments per clerk
 * (hk) and every clerk who sold or took a repayment (ckr, then ckn with one shown spelling). The
 * final select joins them ignoring case and multiplies the chosen basis column by the rate.
 */
#include "stock/commission.h"

#include "core/fieldrules.h"
#include "goods/money.h"
#include "stock/customer_profit.h"
#include "stock/goods_sums.h"
#include "stock/party_names.h"
#include "stock/party_sums_figures.h"

namespace commission {

using analysis::PeriodFragment;
using analysis::PeriodScope;
using analysis::SqlFragment;

namespace {

SqlFragment text(const QString& t) { return {t, {}}; }

// Names a column of the zb or hk members that Statement builds, so these names must match those
// aliases; the NULL only covers a value outside the enum.
QString basisExpression(Basis basis) {
  switch (basis) {
    case Basis::SalesAmount:
      return QStringLiteral("zb.销售金额合计");
    case Basis::PaidAmount:
      return QStringLiteral("zb.已付金额合计");
    case Basis::Profit:
      return QStringLiteral("zb.员工利润");
    case Basis::Quantity:
      return QStringLiteral("zb.销售数量合计");
    case Basis::Repayments:
      return QStringLiteral("hk.还款金额");
  }
  return QStringLiteral("NULL");
}

}  // namespace

std::optional<double> ParseRate(const QString& text) { return fieldrules::number(text); }

QString RateRefusal() { return fieldrules::numberMessage(QStringLiteral("提成比例")); }

namespace {

// The sales figures per clerk: "WITH ..., zb AS (clerk, 销售数量合计, 销售金额合计, 已付金额合计,
// 员工利润)" and the member the clerks who sold are selected from (as "clerk").
struct SalesFigures {
  SqlFragment sql;
  QString clerks;
};

// All time, in all warehouses or one, from the party sums.
SalesFigures figuresOfSums(const Filters& f) {
  // The sums are divided by goodssums::kUnitsPerOne with .0 appended, which makes the divisor real
  // so SQLite does not truncate as integer division would; quantity and amount stay NULL when
  // sum(nq) or sum(na) is not above 0.
  const analysis::WarehouseFilter warehouse(f.warehouse);
  SqlFragment sql = text(QStringLiteral("WITH "));
  sql += partysums::CostMembers(f.period, warehouse, analysis::RoundingOf(analysis::AnalysisView::Commission),
                                std::nullopt);
  // Summed per spelling in the order the sums keep, then the spellings of one clerk
  // together: a handful of rows.
  sql.text += QStringLiteral(
      ",\nzs AS (SELECT sp.party AS party, sum(sp.nq) AS nq, sum(sp.q) AS q, sum(sp.na) AS na, sum(sp.a) AS "
      "a, "
      "sum(sp.f) AS f, sum(iif(sp.nb>0, (sp.a-sp.ax)-(sp.q-sp.qx)*kf.单件成本, NULL)) AS profit FROM ");
  sql += partysums::PartyRows(goodssums::Clerk, warehouse);
  sql.text += QStringLiteral(
                  " GROUP BY sp.party),\nzb AS (SELECT min(party) AS clerk, ROUND(iif(sum(nq)>0, sum(q)/%1, "
                  "NULL),3) AS 销售数量合计, ROUND(iif(sum(na)>0, sum(a)/%1, NULL),3) AS 销售金额合计, "
                  "ROUND(sum(f)/%1,3) AS 已付金额合计, sum(profit)/%1 AS 员工利润 FROM zs GROUP BY %2)")
                  .arg(QString::number(goodssums::kUnitsPerOne) + QStringLiteral(".0"),
                       partynames::Grouped(QStringLiteral("party")));
  return {sql, QStringLiteral("zb")};
}

SalesFigures figuresOfLines(const Filters& f) {
  const analysis::WarehouseFilter warehouse(f.warehouse);
  const SqlFragment sales = PeriodFragment(f.period, analysis::kSaleDate, PeriodScope::InPeriod) +
                            profitviews::SalesWarehouse(warehouse);
  // A missing clerk becomes the empty name, so those lines group and join as one clerk; WHERE 1
  // lets the period and warehouse fragment append its conditions as they stand.
  SqlFragment sql =
      text(QStringLiteral("WITH s AS MATERIALIZED (SELECT iif(出库人 is null,'',出库人) AS clerk, 商品大类, "
                          "商品名称, 商品规格, 商品编码, "
                          "出库数量, 合计, 已付金额 FROM ypck WHERE 1"));
  sql += sales;
  // k holds each complete goods key sold in the period and warehouse, so unit costs are worked out
  // only for those goods.
  sql.text += QStringLiteral(
      "),\nk AS MATERIALIZED (SELECT DISTINCT 商品大类, 商品名称, 商品规格, 商品编码 FROM s WHERE 商品大类 "
      "IS NOT NULL "
      "AND 商品名称 IS NOT NULL AND 商品规格 IS NOT NULL AND 商品编码 IS NOT NULL)");
  // spcb is joined with LEFT JOIN below, so a sold good without a cost row gives that line a NULL
  // profit, which sum leaves out.
  sql += profitviews::UnitCostMembers(QStringLiteral("k"), f.period, warehouse,
                                      analysis::RoundingOf(analysis::AnalysisView::Commission));
  // Sales figures per clerk; the profit is not rounded (the grid's format rounds it).
  sql.text += QStringLiteral(
                  ",\nzb AS (SELECT min(s.clerk) AS clerk, ROUND(sum(s.出库数量),3) AS 销售数量合计, "
                  "ROUND(sum(s.合计),3) AS "
                  "销售金额合计, ROUND(iif(sum(s.已付金额) is null,0,sum(s.已付金额)),3) AS 已付金额合计, "
                  "sum(s.合计-s.出库数量*spcb.单件成本) AS 员工利润 FROM s LEFT JOIN spcb ON ") +
              profitviews::KeyJoin(QStringLiteral("s"), QStringLiteral("spcb")) +
              QStringLiteral(" GROUP BY ") + partynames::Grouped(QStringLiteral("s.clerk")) + u')';
  return {sql, QStringLiteral("s")};
}

}  // namespace

// The sums serve only periods that partysums::Serve accepts; any other period, or Form::Lines,
// reads the sale lines.
SqlFragment Statement(const Filters& f, Form form) {
  const SalesFigures figures =
      form == Form::Fast && partysums::Serve(f.period) ? figuresOfSums(f) : figuresOfLines(f);
  SqlFragment sql = figures.sql;
  // One fragment on the repayment date HKRQ serves both hk and ckr; repayments have no warehouse
  // filter, so a clerk's repayments count in every warehouse's table.
  const SqlFragment repayments = PeriodFragment(f.period, QStringLiteral("HKRQ"), PeriodScope::InPeriod);
  // Customer repayments each clerk took in, over all warehouses.
  sql.text += QStringLiteral(
      ",\nhk AS (SELECT iif(JSR is null,'',JSR) AS clerk, round(iif(sum(HKJE) is null,0,sum(HKJE)),3) AS "
      "还款金额 "
      "FROM hkjl WHERE HDLX='客户还款'");
  sql += repayments;
  sql.text +=
      QStringLiteral(" GROUP BY ") + partynames::Grouped(QStringLiteral("iif(JSR is null,'',JSR)")) + u')';
  // Everyone who sold in the period and warehouse, and everyone who took a repayment of
  // any kind in the period, each once whatever the letter case of the name.
  sql.text +=
      QStringLiteral(
          ",\nckr AS (SELECT clerk FROM (SELECT clerk FROM %1 UNION ALL SELECT iif(JSR is null,'',JSR) "
          "FROM hkjl WHERE 1")
          .arg(figures.clerks);
  // Unlike hk, this part takes repayments of any kind, so a clerk with only other repayments still
  // gets a row with a NULL 还款金额.
  sql += repayments;
  sql.text += QStringLiteral(") GROUP BY ") + partynames::Grouped(QStringLiteral("clerk")) +
              QStringLiteral("),\nckn AS (SELECT ") +
              partynames::Shown(partynames::Kind::Clerk, QStringLiteral("clerk")) +
              QStringLiteral(" AS clerk FROM ckr)\n");

  // userinfo is grouped by userName first, so a name held more than once cannot double a clerk's
  // row; 提成金额 is the basis times the rate to 5 decimals, NULL where the basis is NULL.
  sql.text +=
      QStringLiteral(
          "SELECT ckn.clerk AS 员工, userinfo.userName AS 员工名, zb.销售数量合计, zb.销售金额合计, "
          "zb.已付金额合计, "
          "zb.员工利润, hk.还款金额, ROUND(") +
      basisExpression(f.basis) +
      QStringLiteral(
          "*?,5) AS 提成金额 FROM ckn LEFT JOIN zb ON zb.clerk = ckn.clerk COLLATE NOCASE LEFT JOIN (SELECT "
          "userName FROM userinfo GROUP BY userName) AS userinfo ON userinfo.userName = ckn.clerk COLLATE "
          "NOCASE LEFT JOIN hk ON hk.clerk = ckn.clerk COLLATE NOCASE ORDER BY ckn.clerk DESC");
  // The rate's placeholder comes after every fragment's in the text, so its value has to be
  // appended last.
  sql.params << f.rate;
  return sql;
}

void Open(db::Query& query, const Filters& filters, Form form) {
  goodssums::Ready(*query.connection());
  // Sums past 64 bits of units are not exact: the lines give the figures then.
  if (form == Form::Fast && goodssums::Overflowed(*query.connection())) form = Form::Lines;
  const SqlFragment s = Statement(filters, form);
  query.open(s.text, s.params);
}

// In the order of the final select's aliases.
const QStringList& Columns() {
  static const QStringList columns = {QStringLiteral("员工"),         QStringLiteral("员工名"),
                                      QStringLiteral("销售数量合计"), QStringLiteral("销售金额合计"),
                                      QStringLiteral("已付金额合计"), QStringLiteral("员工利润"),
                                      QStringLiteral("还款金额"),     QStringLiteral("提成金额")};
  return columns;
}

QString BasisWord(Basis basis) {
  switch (basis) {
    case Basis::SalesAmount:
      return QStringLiteral("按销售额");
    case Basis::PaidAmount:
      return QStringLiteral("按已付金额");
    case Basis::Profit:
      return QStringLiteral("按利润");
    case Basis::Quantity:
      return QStringLiteral("按销售数量");
    case Basis::Repayments:
      return QStringLiteral("按还款金额");
  }
  return {};
}

QString TableTitle(const QString& periodTitle) { return periodTitle + QStringLiteral("员工销售业绩提成表"); }

// With period title T, 员工利润 gets its own wording and 提成金额 gets the basis word (T按利润提成金额 for
// Basis::Profit). The two name columns stay bare, and every other column is prefixed with T.
QString ColumnTitle(const QString& column, const QString& periodTitle, Basis basis) {
  if (column == QStringLiteral("员工利润")) return periodTitle + QStringLiteral("员工业绩(利润)");
  if (column == QStringLiteral("提成金额"))
    return periodTitle + BasisWord(basis) + QStringLiteral("提成金额");
  if (column == QStringLiteral("员工") || column == QStringLiteral("员工名")) return column;
  return periodTitle + column;
}

}  // namespace commission
