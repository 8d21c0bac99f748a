// Every figure of the analysis views equals the statement over the stored lines, as
// shown: after a seeded history of writes through the rules the windows call (purchases,
// sales and both kinds of returns with 4-decimal prices and quantities, edits, deletes,
// transfers, repayments, lines written by another program with NULL key parts, key parts
// and party names in several letter cases), and on the few lines of each fault once met.

#include <QTest>
#include <algorithm>
#include <cmath>
#include <random>

#include "accounts/debt_stats.h"
#include "accounts/final_earnings.h"
#include "analysis_fixture.h"
#include "core/partners.h"
#include "goods/entrystore.h"
#include "goods/linegate.h"
#include "goods/money.h"
#include "goods/rules_repayment.h"
#include "platform/decimal.h"
#include "stock/commission.h"
#include "stock/customer_profit.h"
#include "stock/goods_sums.h"
#include "stock/sales_stats.h"
#include "stock/stock_profit_query.h"
#include "stock/transfer_rules.h"
#include "stock/warehouse_stock.h"

using analysis::Period;
using analysis::PeriodKind;
using trade::Direction;

namespace {

// The two warehouses every written line, transfer and book row goes to; addTransfer takes one as
// the source and the other as the destination, so each transfer moves stock between them.
const QStringList kWarehouses = {QStringLiteral("总仓库"), QStringLiteral("北库")};

// The columns the grids show with "#0.##": compared as shown, to the cent.
const QStringList kCentColumns = {QStringLiteral("累计利润"),     QStringLiteral("仓库利润"),
                                  QStringLiteral("利润"),         QStringLiteral("销售成本"),
                                  QStringLiteral("累计销售成本"), QStringLiteral("仓库销售成本"),
                                  QStringLiteral("客户利润"),     QStringLiteral("员工利润")};

// The product key's columns: the statements show a product under whichever spelling of
// its key the engine meets first, so these compare without letter case.
const QStringList kKeyColumns = {QStringLiteral("商品大类"), QStringLiteral("商品名称"),
                                 QStringLiteral("商品规格"), QStringLiteral("商品编码")};

// Turns a cell into the text the comparisons use. NULL or invalid cells become "NULL". Product-key
// columns are lowered, so "Red" and "RED" match. Cells that are not numbers, or arrive as strings,
// keep their exact text. Cent columns are rounded half away from zero to 2 decimals, and other
// numbers get the shortest text of their double. Example: 10.01499 under 销售成本 gives
// roundHalfAway(10.01499, 2) = 10.01, shown as "10.01".
QString shown(const QString& column, const QVariant& v) {
  if (v.isNull() || !v.isValid()) return QStringLiteral("NULL");
  if (kKeyColumns.contains(column)) return v.toString().toLower();
  bool number = false;
  const double x = v.toDouble(&number);
  // A string-typed cell is compared as written even when it parses as a number, so a stored text
  // "3.0" does not match a number 3, which shows as "3".
  if (!number || v.typeId() == QMetaType::QString) return v.toString();
  // Callers that pass an empty column name never get here, so their amounts compare at full
  // precision.
  if (kCentColumns.contains(column)) return decimal::shortest(decimal::roundHalfAway(x, 2));
  return decimal::shortest(x);
}

// The cells of `a` and `b` that show differently, "row column: a / b"; their shapes first.
QStringList differences(db::Query& a, db::Query& b) {
  // Shapes are checked first and reported as one line, because the cell loop indexes `b` with
  // `a`'s rows and columns and needs them to agree.
  if (a.fieldNames() != b.fieldNames())
    return {QStringLiteral("columns %1 / %2").arg(a.fieldNames().join(u','), b.fieldNames().join(u','))};
  if (a.recordCount() != b.recordCount())
    return {QStringLiteral("%1 rows / %2 rows").arg(a.recordCount()).arg(b.recordCount())};
  QStringList out;
  for (int r = 0; r < a.recordCount(); ++r)
    for (int c = 0; c < a.fieldCount(); ++c) {
      // The names are known to be equal at this point, so `a`'s name gives both cells the same
      // display rule.
      const QString column = a.fieldNames().at(c);
      const QString x = shown(column, a.value(r, c)), y = shown(column, b.value(r, c));
      if (x != y) out << QStringLiteral("row %1 %2: %3 / %4").arg(r).arg(column, x, y);
    }
  return out;
}

// ---------------------------------------------------------------------------
// The final-earnings statement as its specification writes it, in SQLite's words, for
// all time or one month.

QString finalEarningsStatement(const QString& warehouse, int year, int month) {
  // Year 0 means all time. Every month filter and the cumulative filter `e` are then empty.
  const bool allTime = year == 0;
  // A zero-padded "2024-03" that matches substr(date,1,7) of ISO dates.
  const QString ym =
      QStringLiteral("%1-%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
  // The first day of the next month is the exclusive upper bound for purchases "up to the month's
  // end"; for example, 2024-12 gives 2025-01-01. When year is 0, 2000-01 only keeps the QDate
  // valid, and `e` ignores it.
  const QDate next = QDate(year ? year : 2000, month ? month : 1, 1).addMonths(1);
  const auto inMonth = [&](const QString& column) {
    return allTime ? QString() : QStringLiteral(" and substr(%1,1,7)='%2'").arg(column, ym);
  };
  // "所有仓库" drops the warehouse filter. Any other name is quoted into the SQL text, and only the
  // fixed names of kChoices reach here.
  const QString w =
      warehouse == QStringLiteral("所有仓库") ? QString() : QStringLiteral(" and 仓库='%1'").arg(warehouse);
  // b filters book rows by 日期, p filters purchases by the month, e filters purchases up to the
  // month's end, and s filters sales by the month; each also carries the warehouse filter.
  const QString b = inMonth(QStringLiteral("日期")) + w;
  const QString p = inMonth(QStringLiteral("入库日期")) + w;
  const QString e =
      (allTime ? QString() : QStringLiteral(" and 入库日期<'%1'").arg(next.toString(Qt::ISODate))) + w;
  const QString s = inMonth(QStringLiteral("出库日期")) + w;
  // %1 is the joined alias. Each key part is matched with plain `=`, so under SQL rules a NULL
  // part matches nothing.
  const QString join = QStringLiteral(
      " on spxx.商品大类 = %1.商品大类 and spxx.商品名称 = %1.商品名称 and spxx.商品规格 = %1.商品规格 and "
      "spxx.商品编码 = %1.商品编码");
  // Sub-selects a to f each yield one row holding a sum, or 0 when there are no rows. g sums each
  // product's profit as the sale amount minus unit cost times quantity sold, rounded to 2 places.
  // The unit cost is taken from the first of these that fits: the month's purchases, then
  // purchases to the month's end, while their quantity is nonzero and not below the quantity sold;
  // then the all-time average; then positive purchases in the warehouse; then positive purchases
  // anywhere; else 0. Example: buy 3 for 3 and sell 1 for 2 gives 2 − 1×1 = 1.
  return QStringLiteral(
             "select round(a.经营收入,4) as 经营收入, round(b.经营支出,4) as 经营支出, round(c.采购进货,4) "
             "as "
             "采购进货, round(d.采购退货,4) as 采购退货, round(e.销售出货,4) as 销售出货, "
             "round(f.销售退货,4) as "
             "销售退货, round(g.累计利润,4) as 商品利润, round((g.累计利润+a.经营收入-b.经营支出),4) as "
             "经营利润, "
             "round((a.经营收入+e.销售出货+d.采购退货),4) as 累计收入, "
             "round((b.经营支出+c.采购进货+f.销售退货),4) "
             "as 累计支出, round((a.经营收入+e.销售出货+d.采购退货-b.经营支出-c.采购进货-f.销售退货),4) as "
             "最终收益 "
             "from (select iif(sum(金额) is null,0,sum(金额)) as 经营收入 from zjsz where 活动名称 like "
             "'%经营收入%'") +
         b +
         QStringLiteral(
             ") as a, (select iif(abs(sum(金额)) is null,0,abs(sum(金额))) as 经营支出 from zjsz where "
             "活动名称 like '%经营支出%'") +
         b +
         QStringLiteral(
             ") as b, (select iif(sum(已付金额) is null,0,sum(已付金额)) as 采购进货 from yprk where "
             "合计>=0") +
         p +
         QStringLiteral(
             ") as c, (select iif(abs(sum(已付金额)) is null,0,abs(sum(已付金额))) as 采购退货 from "
             "ypRk where 合计<0") +
         p +
         QStringLiteral(
             ") as d, (select iif(sum(已付金额) is null,0,sum(已付金额)) as 销售出货 from ypck where "
             "合计>=0") +
         s +
         QStringLiteral(
             ") as e, (select iif(abs(sum(已付金额)) is null,0,abs(sum(已付金额))) as 销售退货 from ypck "
             "where 合计<0") +
         s +
         QStringLiteral(
             ") as f, (select iif(sum(ff.利润) is null,0,sum(ff.利润)) as 累计利润 from (select "
             "ROUND(ypck1.出库金额1 "
             "- iif((yprk1.入库数量1 is null) or (yprk1.入库数量1=0) or (yprk1.入库数量1<ypck1.出库数量1), "
             "iif((yprk2.入库数量2 is null) or (yprk2.入库数量2=0) or (yprk2.入库数量2<ypck1.出库数量1), "
             "iif(yprk.累计入库数量=0 or yprk.累计入库数量 is null, iif(yprk3.入库数量3=0 or yprk3.入库数量3 "
             "is null, "
             "iif(yprkALL3.入库数量3=0 or yprkALL3.入库数量3 is null, 0, yprkALL3.入库金额3 / "
             "yprkALL3.入库数量3), "
             "yprk3.入库金额3 / yprk3.入库数量3), yprk.累计入库金额/yprk.累计入库数量), yprk2.入库金额2 / "
             "yprk2.入库数量2), yprk1.入库金额1 / yprk1.入库数量1) * ypck1.出库数量1, 2) as 利润 from "
             "(select "
             "商品大类, 商品名称, 商品规格, 商品编码 from yprk where (1=1)") +
         w +
         QStringLiteral(
             " group by 商品大类, 商品名称, 商品规格, 商品编码 union select 商品大类, 商品名称, 商品规格, "
             "商品编码 "
             "from ypck where (1=1)") +
         w +
         QStringLiteral(
             " group by 商品大类, 商品名称, 商品规格, 商品编码) as spxx left join (select 商品大类, "
             "商品名称, "
             "商品规格, 商品编码, round(sum(入库数量),4) as 累计入库数量, sum(合计) as 累计入库金额 from "
             "yprk "
             "where (1=1)") +
         w + QStringLiteral(" group by 商品大类, 商品名称, 商品规格, 商品编码) as yprk") +
         join.arg(QStringLiteral("yprk")) +
         QStringLiteral(
             " left join (select * from (select 商品大类, 商品名称, 商品规格, 商品编码, iif(sum(入库数量) "
             "is null,0,round(sum(入库数量),4)) as 入库数量3, sum(合计) as 入库金额3 from yprk where "
             "入库数量>0 group by 商品大类, 商品名称, 商品规格, 商品编码) where 入库数量3>0) as yprkALL3") +
         join.arg(QStringLiteral("yprkALL3")) +
         QStringLiteral(
             " left join (select 商品大类, 商品名称, 商品规格, 商品编码, sum(入库数量) as 入库数量1, "
             "sum(合计) as 入库金额1 from yprk where (1=1)") +
         p + QStringLiteral(" group by 商品大类, 商品名称, 商品规格, 商品编码) as yprk1") +
         join.arg(QStringLiteral("yprk1")) +
         QStringLiteral(
             " left join (select 商品大类, 商品名称, 商品规格, 商品编码, sum(入库数量) as 入库数量2, "
             "sum(合计) as 入库金额2 from yprk where (1=1)") +
         e + QStringLiteral(" group by 商品大类, 商品名称, 商品规格, 商品编码) as yprk2") +
         join.arg(QStringLiteral("yprk2")) +
         QStringLiteral(
             " left join (select * from (select 商品大类, 商品名称, 商品规格, 商品编码, sum(入库数量) as "
             "入库数量3, sum(合计) as 入库金额3 from yprk where (1=1)") +
         w +
         QStringLiteral(
             " and 入库数量>0 group by 商品大类, 商品名称, 商品规格, 商品编码) where 入库数量3>0) as yprk3") +
         join.arg(QStringLiteral("yprk3")) +
         QStringLiteral(
             " left join (select 商品大类, 商品名称, 商品规格, 商品编码, sum(出库数量) as 出库数量1, "
             "sum(合计) as 出库金额1 from ypck where (1=1)") +
         s + QStringLiteral(" group by 商品大类, 商品名称, 商品规格, 商品编码) as ypck1") +
         join.arg(QStringLiteral("ypck1")) + QStringLiteral(") as ff) as g");
}

// The statement's row as the amounts' texts, in the order of finalearnings::ColumnNames().
QStringList finalEarningsOfStatement(db::Connection& conn, const QString& warehouse, int year, int month) {
  // The statement always returns one row; an empty column name shows every amount at full shortest
  // precision.
  db::Query q(&conn);
  q.open(finalEarningsStatement(warehouse, year, month));
  QStringList out;
  for (int c = 0; c < q.fieldCount(); ++c) out << shown(QString(), q.value(0, c));
  return out;
}

// The module's amounts are whole ten-thousandths, so 125 units prints as "0.0125". Year 0 keeps
// the filter's default period, matching the all-time statement.
QStringList finalEarningsShown(db::Connection& conn, const QString& warehouse, int year, int month) {
  finalearnings::Filter f;
  f.warehouse = warehouse;
  if (year)
    f.period =
        Period::fromPickers(PeriodKind::Month, {}, QString::number(month), QString::number(year), {}, {});
  QStringList out;
  for (qint64 amount : finalearnings::Amounts(finalearnings::Compute(conn, f)))
    out << decimal::shortest(double(amount) / 10000.0);
  return out;
}

// ---------------------------------------------------------------------------
// 各仓库库存 against the stock of each warehouse summed over the lines of the product.

QStringList warehouseStockDifferences(db::Connection& conn) {
  // Lists every warehouse the database names and every product, then checks each product row cell
  // by cell.
  warehousestock::Request r;
  r.chosen = warehousestock::WarehouseNames(conn);
  r.listed = int(r.chosen.size());
  r.allProducts = true;
  db::Query q(&conn);
  const warehousestock::Statement st = warehousestock::Open(q, r);
  QStringList out;
  const QString key = QStringLiteral("商品大类=? and 商品名称=? and 商品规格=? and 商品编码=?");
  // For each warehouse, the expected stock is purchases plus transfers in, minus sales and
  // transfers out. Warehouses match trimmed and without letter case, and the result is rounded to
  // 4 places.
  for (int row = 0; row < q.recordCount(); ++row) {
    db::Params k;
    for (const char* part : {"商品大类", "商品名称", "商品规格", "商品编码"})
      k << q.value(row, q.fieldIndex(QString::fromUtf8(part)));
    for (int i = 0; i < st.warehouseColumns.size(); ++i) {
      const QString name = st.warehouseNames.at(i);
      db::Params params;
      // Each of the four sub-selects takes the four key parts and then the warehouse name, so the
      // list repeats that group four times, for 20 parameters in all.
      for (int t = 0; t < 4; ++t) params << k << name;
      const QString want = shown(
          QString(),
          conn.scalar(QStringLiteral("select round(coalesce((select round(sum(入库数量),4) from yprk "
                                     "where %1 and trim(仓库)=? collate nocase),0) + "
                                     "coalesce((select sum(调拨数量) from ckdb where %1 and trim(调入仓库)=? "
                                     "collate nocase),0) - coalesce((select round(sum(出库数量),4) from ypck "
                                     "where %1 and trim(仓库)=? collate nocase),0) - coalesce((select "
                                     "sum(调拨数量) from ckdb where %1 and trim(调出仓库)=? collate "
                                     "nocase),0), 4)")
                          .arg(key),
                      params));
      // The view's cell, found by the column name the statement reports for warehouse i.
      const QString got = shown(QString(), q.value(row, q.fieldIndex(st.warehouseColumns.at(i))));
      if (want != got)
        out << QStringLiteral("%1 %2: %3 / %4")
                   .arg(k.last().toString(), st.warehouseColumns.at(i), got, want);
    }
    // The all-warehouse total counts purchases minus sales only: each transfer subtracts from one
    // warehouse and adds the same quantity to the other, so transfers add nothing over all
    // warehouses.
    db::Params twice = k + k;
    const QString want = shown(
        QString(),
        conn.scalar(QStringLiteral("select round(coalesce((select round(sum(入库数量),4) from yprk where "
                                   "%1),0) - coalesce((select round(sum(出库数量),4) from ypck where "
                                   "%1),0), 4)")
                        .arg(key),
                    twice));
    const QString got = shown(QString(), q.value(row, q.fieldIndex(warehousestock::kAllTotal)));
    if (want != got) out << QStringLiteral("%1 all: %2 / %3").arg(k.last().toString(), got, want);
  }
  return out;
}

// ---------------------------------------------------------------------------
// The history.

struct Product {
  // The four parts that key a product in every goods table.
  QString productClass, name, spec, code;
};

// Writes a seeded random history through the same rules the windows call. ids_ keeps the IDs of
// the lines written, per direction, for later edits and deletes, and transfers_ keeps the
// transfers made, for later deletes. The same seed gives the same history.
class History {
 public:
  History(db::Connection& conn, unsigned seed) : conn_(conn), random_(seed) {}

  // Every write runs in one transaction, committed after the last. Picks out of 100: 30 purchases
  // (1 in 10 a return), 32 sales (1 in 8 a return), 8 edits, 5 deletes, 8 transfers, 3 transfer
  // deletes, 5 repayments, 4 raw lines and 5 book rows.
  void run(int writes) {
    db::Transaction tx(conn_);
    for (int i = 0; i < writes; ++i) {
      const int pick = below(100);
      if (pick < 30)
        addLine(Direction::In, below(10) == 0);
      else if (pick < 62)
        addLine(Direction::Out, below(8) == 0);
      else if (pick < 70)
        editLine();
      else if (pick < 75)
        deleteLine();
      else if (pick < 83)
        addTransfer();
      else if (pick < 86)
        deleteTransfer();
      else if (pick < 91)
        repay();
      else if (pick < 95)
        lineOfAnotherProgram();
      else
        bookRow();
    }
    tx.commit();
  }

 private:
  // Uniform over 0 … n−1; n must be at least 1.
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  template <typename T>
  const T& oneOf(const QList<T>& list) {
    return list.at(below(int(list.size())));
  }
  // A 4-decimal number from 0.0001 to `max`, mostly with fewer decimals, as typed.
  QString typed(int max) {
    // Between 0 and 4 decimals, so four picks in five have fewer than 4. Example: max 40 with 2
    // decimals draws units 1…4000, which is 0.01…40.
    const int decimals = below(5);
    qint64 scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    const qint64 units = 1 + std::uniform_int_distribution<qint64>(0, qint64(max) * scale - 1)(random_);
    return decimal::shortest(double(units) / double(scale));
  }
  // Days from 2024-01-01 through 199 days later, so lines fall both in March and in June, the
  // months that finalEarnings checks.
  QDate day() { return QDate(2024, 1, 1).addDays(below(200)); }

  const Product& product() {
    // Several keys differ only by letter case (Red/RED, Cups/CUPS, b2/B2, a4/A4), and some specs
    // are empty. This exercises the case-blind key columns and the empty spec.
    static const QList<Product> products = {
        {"杯具", "茶杯", "", "A1"},   {"杯具", "茶杯", "Red", "A1"}, {"杯具", "茶杯", "RED", "A1"},
        {"Cups", "Mug", "", "b2"},    {"CUPS", "mug", "", "B2"},     {"杯具", "水壶", "1L", "C3"},
        {"杯具", "水壶", "2L", "C3"}, {"文具", "笔", "", "D4"},      {"文具", "纸", "A4", "E5"},
        {"文具", "纸", "a4", "E5"},   {"零食", "糖", "", "F6"},      {"零食", "盐", "", "G7"}};
    // Returns a reference into the static list, so it stays valid after the call.
    return oneOf(products);
  }
  // Parties come in case variants and include an empty name, which the debt check matches through
  // coalesce.
  QString customer() { return oneOf(QList<QString>{"abc", "ABC", "Abc", "lee", "LEE", "王五", ""}); }
  QString supplier() { return oneOf(QList<QString>{"sup", "SUP", "华丰", ""}); }
  QString clerk() { return oneOf(QList<QString>{"wang", "WANG", "zhao", "超级用户"}); }

  // The price goes up to 2 one time in four, else up to 300. The quantity goes up to 1 one time in
  // three, else up to 40. The total comes from money::lineTotal of the typed texts, not from
  // multiplying doubles.
  entry::EntryLine line(Direction direction) {
    const Product& p = product();
    entry::EntryLine l;
    l.key = {p.productClass, p.name, p.spec, p.code};
    const QString price = typed(below(4) == 0 ? 2 : 300);
    const QString quantity = typed(below(3) == 0 ? 1 : 40);
    l.price = price.toDouble();
    l.quantity = quantity.toDouble();
    l.total = money::lineTotal(price, quantity)->toDouble();
    // Paid: all, nothing, or a typed part.
    const int how = below(4);
    // how 0 pays nothing, how 1 pays a typed part capped at the total, and how 2 or 3 pays all.
    l.paid = how == 0 ? 0 : how == 1 ? std::min(l.total, typed(50).toDouble()) : l.total;
    // The amount owed is taken in money units, so no double subtraction leaves residue; a result
    // that is not positive stores 0.
    const qint64 owed = money::unitsOf(l.total) - money::unitsOf(l.paid);
    l.owed = owed > 0 ? money::fromUnits(owed) : 0;
    l.clerk = clerk();
    l.date = day();
    l.warehouse = oneOf(kWarehouses);
    l.partner = direction == Direction::In ? supplier() : customer();
    return l;
  }

  // The line as a panel's boxes would hold it.
  static linegate::TypedLine typed(const entry::EntryLine& l) {
    return {l.key,
            decimal::shortest(l.quantity),
            decimal::shortest(l.price),
            decimal::shortest(l.total),
            decimal::shortest(l.paid),
            true,
            l.clerk,
            l.date,
            l.warehouse,
            l.partner,
            l.memo};
  }

  // A line the gate refuses (a return offset beyond the partner's debt) is not written.
  void addLine(Direction direction, bool isReturn) {
    try {
      // Only a line the gate accepts has its ID recorded; a refused one leaves ids_ untouched.
      const qint64 id =
          linegate::addLine(conn_, gate::superUser(), direction, isReturn, typed(line(direction))).id;
      ids_[int(direction)].push_back(id);
    } catch (const linegate::Refused&) {
    }
  }

  // Chooses the direction at random and hands it back through the reference, so the caller knows
  // which table the ID belongs to. It returns nullopt when that direction has no lines yet.
  std::optional<qint64> someLine(Direction& direction) {
    direction = below(2) ? Direction::In : Direction::Out;
    std::vector<qint64>& ids = ids_[int(direction)];
    if (ids.empty()) return std::nullopt;
    return ids[size_t(below(int(ids.size())))];
  }

  void editLine() {
    Direction direction;
    const std::optional<qint64> id = someLine(direction);
    if (!id) return;
    // Skips the edit when no stored line is found for the ID.
    const auto stored = entry::readLine(conn_, direction, *id);
    if (!stored) return;
    entry::EntryLine l = line(direction);
    // Half the edits keep the stored key and change only the amounts; the others move the line to
    // another product too.
    if (below(2)) l.key = stored->key;  // the amounts alone, or the product too
    try {
      // Passes the stored line's return flag, so an edit never turns a sale into a return or back.
      linegate::changeLine(conn_, gate::superUser(), direction, *id, stored->isReturn(), typed(l));
    } catch (const linegate::Refused&) {
    }
  }

  void deleteLine() {
    Direction direction;
    const std::optional<qint64> id = someLine(direction);
    if (!id) return;
    // Deletes with plain SQL, past the gate. The ID leaves the list, so no later edit or delete
    // picks it.
    conn_.execute(QStringLiteral("delete from %1 where ID=?").arg(trade::goodsTable(direction).table), {*id});
    std::vector<qint64>& ids = ids_[int(direction)];
    ids.erase(std::remove(ids.begin(), ids.end(), *id), ids.end());
  }

  void addTransfer() {
    const Product& p = product();
    transfer::TransferInput t;
    t.source = oneOf(kWarehouses);
    // Always the other warehouse, never the source itself.
    t.destination = t.source == kWarehouses[0] ? kWarehouses[1] : kWarehouses[0];
    t.date = day();
    t.quantity = typed(10);
    t.productClass = p.productClass;
    t.name = p.name;
    t.spec = p.spec;
    t.code = p.code;
    t.handler = clerk();
    try {
      // The returned handle is kept, so deleteTransfer can remove this very transfer.
      transfers_.push_back(transfer::addTransfer(conn_, t, gate::superUser()));
    } catch (const gate::Refused&) {
      // A transfer the gate refuses is not made; the history goes on without it.
    }
  }

  void deleteTransfer() {
    if (transfers_.empty()) return;
    const size_t at = size_t(below(int(transfers_.size())));
    // Removes one transfer through the rules and then from transfers_, keeping the two in step.
    transfer::deleteTransfers(conn_, {transfers_[at]}, gate::superUser());
    transfers_.erase(transfers_.begin() + qsizetype(at));
  }

  // A partner's owing lines repaid in part, as the repayment window writes them.
  void repay() {
    // Loads the partner's owing lines in ID order. An empty name matches lines stored with an
    // empty partner. A refused plan writes nothing; otherwise each payment adds a hkjl row and
    // updates that line's paid and owed amounts.
    const Direction direction = below(2) ? Direction::In : Direction::Out;
    const trade::GoodsTable& t = trade::goodsTable(direction);
    const QString partner = direction == Direction::In ? supplier() : customer();
    db::Query q(&conn_);
    q.open(QStringLiteral("select ID, 欠款金额, 已付金额 from %1 where %2=? and 欠款金额<>0 order by ID")
               .arg(t.table, t.partner),
           {partner});
    std::vector<trade::RepaymentLine> lines;
    for (int r = 0; r < q.recordCount(); ++r)
      lines.push_back({q.value(r, 0).toLongLong(), true, q.value(r, 1).toDouble(), q.value(r, 2).toDouble()});
    const trade::RepaymentPlan plan = trade::PlanRepayment(direction, !lines.empty(), lines, typed(80));
    if (plan.refused()) return;
    for (const trade::LinePayment& p : plan.payments) {
      conn_.execute(
          QStringLiteral("insert into hkjl (PeoHYcode, HKRQ, HKJE, HDLX, JSR) values (?, ?, ?, ?, ?)"),
          {partner, day().toString(Qt::ISODate), p.appliedText(),
           direction == Direction::In ? QStringLiteral("还供货商款") : QStringLiteral("客户还款"), clerk()});
      conn_.execute(QStringLiteral("update %1 set 已付金额=?, 欠款金额=? where ID=?").arg(t.table),
                    {p.paid(), p.owed(), p.id});
    }
  }

  // A line written by another program: a NULL spec and a total of more decimals.
  void lineOfAnotherProgram() {
    // Raw SQL with a NULL spec, a total of price × quantity as a plain double, everything paid and
    // nothing owed. The check after the run expects no NULL spec left in ypRk.
    const Product& p = product();
    const Direction direction = below(2) ? Direction::In : Direction::Out;
    const trade::GoodsTable& t = trade::goodsTable(direction);
    const double q = typed(5).toDouble(), price = typed(20).toDouble();
    conn_.execute(
        QStringLiteral("insert into %1 (商品大类, 商品名称, 商品规格, 商品编码, %2, %3, 合计, 已付金额, "
                       "欠款金额, %4, 仓库, %5, %6) values (?, ?, NULL, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?)")
            .arg(t.table, t.unitPrice, t.quantity, t.date, t.partner, t.clerk),
        {p.productClass, p.name, p.code, price, q, price * q, price * q, day().toString(Qt::ISODate),
         oneOf(kWarehouses), direction == Direction::In ? supplier() : customer(), clerk()});
  }

  void bookRow() {
    const QString activity =
        oneOf(QList<QString>{"员工工资(经营支出)", "经营鼓励资金(经营收入)", "车辆交通(日常支出)"});
    // Activities containing 支出 are stored negative. 车辆交通(日常支出) matches neither '%经营收入%' nor
    // '%经营支出%', so it falls outside both sums of the final-earnings statement.
    const double amount = typed(500).toDouble() * (activity.contains(QStringLiteral("支出")) ? -1 : 1);
    conn_.execute(QStringLiteral("insert into zjsz (日期, 活动名称, 金额, 仓库) values (?, ?, ?, ?)"),
                  {day().toString(Qt::ISODate), activity, amount, oneOf(kWarehouses)});
  }

  db::Connection& conn_;
  std::mt19937 random_;
  // Indexed by int(direction); the history uses only In and Out.
  std::vector<qint64> ids_[3];
  std::vector<qint64> transfers_;
};

// The differences found, named by view; a few of each.
struct Found {
  // Each note keeps at most the first five differences, prefixed by the view's name, so a failure
  // message stays short.
  QStringList lines;
  void note(const QString& view, const QStringList& found) {
    for (const QString& f : found.mid(0, 5)) lines << view + QStringLiteral(": ") + f;
  }
};

// The periods every view is checked over: the default Period, March 2024, the year 2024, and
// 2024-02-10 to 2024-05-20. The list is built once.
const QList<Period>& periods() {
  static const QList<Period> p = {
      Period{},
      Period::fromPickers(PeriodKind::Month, {}, QStringLiteral("3"), QStringLiteral("2024"), {}, {}),
      Period::fromPickers(PeriodKind::Year, {}, QStringLiteral("2024"), QStringLiteral("2024"), {}, {}),
      Period::fromPickers(PeriodKind::Range, {}, {}, {}, QDate(2024, 2, 10), QDate(2024, 5, 20))};
  return p;
}

// No warehouse filter, then each warehouse alone.
const QStringList kChoices = {QStringLiteral("所有仓库"), QStringLiteral("总仓库"), QStringLiteral("北库")};

// 4 periods × 3 warehouse choices × 3 searches (all products, product code "a", customer "abc"):
// each Fast result must show exactly as the Reference one.
void stockProfit(db::Connection& conn, Found& found) {
  for (const Period& p : periods())
    for (const QString& w : kChoices)
      for (int search = 0; search < 3; ++search) {
        stockprofit::Filters f;
        f.period = p;
        f.warehouse = w;
        f.pastStock = true;
        f.allProducts = search == 0;
        if (search == 1) f.product.code = QStringLiteral("a");
        if (search == 2) f.party.customer = QStringLiteral("abc");
        db::Query fast(&conn), reference(&conn);
        stockprofit::Open(fast, f, stockprofit::Form::Fast);
        stockprofit::Open(reference, f, stockprofit::Form::Reference);
        found.note(QStringLiteral("库存利润 %1 %2 %3").arg(int(p.kind)).arg(w).arg(search),
                   differences(fast, reference));
      }
}

// 客户利润 and 员工销售业绩: the master, and the lines of each party adding up to its row.
void partyProfit(db::Connection& conn, Found& found) {
  // The Fast master must match the Lines master. Then, for each party row, the summed 出货合计 of its
  // detail lines must equal the master's column 2.
  for (const Period& p : periods())
    for (const QString& w : kChoices)
      for (auto view : {profitviews::View::Customer, profitviews::View::Staff}) {
        profitviews::Filters f;
        f.period = p;
        f.warehouse = w;
        f.allParties = true;
        db::Query fast(&conn), lines(&conn);
        profitviews::OpenMaster(fast, view, f, profitviews::Form::Fast);
        profitviews::OpenMaster(lines, view, f, profitviews::Form::Lines);
        const QString name = QStringLiteral("%1 %2 %3")
                                 .arg(view == profitviews::View::Customer ? QStringLiteral("客户利润")
                                                                          : QStringLiteral("员工业绩"))
                                 .arg(int(p.kind))
                                 .arg(w);
        found.note(name, differences(fast, lines));
        for (int r = 0; r < fast.recordCount(); ++r) {
          db::Query detail(&conn);
          profitviews::OpenPartyDetail(detail, view, f, fast.value(r, 0).toString());
          double amount = 0;
          for (int d = 0; d < detail.recordCount(); ++d)
            amount += detail.value(d, detail.fieldIndex(QStringLiteral("出货合计"))).toDouble();
          const QString want = shown(QString(), fast.value(r, 2));
          // The summed doubles are rounded half-to-even at 3 places before shortest, so float
          // residue such as 59.99999999 shows as 60.
          if (decimal::shortest(decimal::roundHalfEven(amount, 3)) != want)
            found.lines << name + QStringLiteral(" lines of %1: %2 / %3")
                                      .arg(fast.value(r, 0).toString())
                                      .arg(amount)
                                      .arg(want);
        }
      }
}

// The Profit and Repayments bases are each compared Fast against Lines; the note's name does not
// include the basis.
void commissions(db::Connection& conn, Found& found) {
  for (const Period& p : periods())
    for (const QString& w : kChoices)
      for (auto basis : {commission::Basis::Profit, commission::Basis::Repayments}) {
        commission::Filters f;
        f.period = p;
        f.warehouse = w;
        f.basis = basis;
        db::Query fast(&conn), lines(&conn);
        commission::Open(fast, f, commission::Form::Fast);
        commission::Open(lines, f, commission::Form::Lines);
        found.note(QStringLiteral("员工提成 %1 %2").arg(int(p.kind)).arg(w), differences(fast, lines));
      }
}

// Each of the 3 warehouse choices over all time, March 2024 and June 2024, with the module's texts
// compared as a whole to the statement's.
void finalEarnings(db::Connection& conn, Found& found) {
  for (const QString& w : kChoices)
    for (const auto& [year, month] : {std::pair{0, 0}, std::pair{2024, 3}, std::pair{2024, 6}}) {
      const QStringList got = finalEarningsShown(conn, w, year, month);
      const QStringList want = finalEarningsOfStatement(conn, w, year, month);
      if (got != want)
        found.lines << QStringLiteral("最终收益 %1 %2-%3: %4 / %5")
                           .arg(w)
                           .arg(year)
                           .arg(month)
                           .arg(got.join(u' '), want.join(u' '));
    }
}

// The sales statistics per party, and the debt statistics: one row per party.
void statistics(db::Connection& conn, Found& found) {
  // There must be one row per party. count(*) > count(col) adds 1 when any sale has a NULL party;
  // for example, abc, ABC, lee and NULL give 2 distinct names plus 1, so 3 rows.
  for (auto party : {salesstats::Party::Customer, salesstats::Party::Employee}) {
    const salesstats::Statement s = salesstats::PartyStatement(
        party, QStringLiteral("2024"), QStringLiteral("所有月份"), QStringLiteral("所有仓库"));
    db::Query q(&conn);
    q.open(s.sql, s.params);
    const QString column =
        party == salesstats::Party::Customer ? QStringLiteral("客户") : QStringLiteral("出库人");
    const QVariant parties = conn.scalar(
        QStringLiteral("select count(distinct %1 collate nocase) + (count(*) > count(%1)) from ypck where "
                       "substr(出库日期,1,4)='2024'")
            .arg(column));
    if (q.recordCount() != parties.toInt())
      found.lines << QStringLiteral("销售统计 %1: %2 rows / %3 parties")
                         .arg(column)
                         .arg(q.recordCount())
                         .arg(parties.toInt());
  }
  // Each debt row's column 3 must be the rounded sum owed on the partner's lines, with a NULL
  // partner matched as '' and letter case ignored.
  for (Direction d : {Direction::In, Direction::Out}) {
    db::Query q(&conn);
    const analysis::SqlFragment s = debtstats::PartnerDebtsStatement(d);
    q.open(s.text, s.params);
    const trade::GoodsTable& t = trade::goodsTable(d);
    for (int r = 0; r < q.recordCount(); ++r) {
      const QString partner = q.value(r, 0).toString();
      const QString want = shown(
          QString(), conn.scalar(QStringLiteral("select round(sum(欠款金额),4) from %1 where 欠款金额<>0 and "
                                                "coalesce(%2,'')=? collate nocase")
                                     .arg(t.table, t.partner),
                                 {partner}));
      const QString got = shown(QString(), q.value(r, 3));
      if (want != got) found.lines << QStringLiteral("欠款统计 %1: %2 / %3").arg(partner, got, want);
    }
  }
}

// Every view against its statement over the lines; the differences found, named.
QStringList viewDifferences(db::Connection& conn) {
  // Runs every check and returns all differences in the order the views are checked; an empty list
  // means every view agrees.
  Found found;
  stockProfit(conn, found);
  found.note(QStringLiteral("各仓库库存"), warehouseStockDifferences(conn));
  partyProfit(conn, found);
  commissions(conn, found);
  finalEarnings(conn, found);
  statistics(conn, found);
  return found.lines;
}

}  // namespace

// Test slots: the seeded history, each case once met, NULL key parts written outside the rules,
// and party names in several letter cases.
class TestFiguresHistory : public QObject {
  Q_OBJECT
 private slots:
  void everyViewEqualsItsStatement_data();
  void everyViewEqualsItsStatement();
  void faultsOnceMet_data();
  void faultsOnceMet();
  void keyPartsWrittenNullByAnotherProgram();
  void partiesWhateverTheLetterCase();
};

void TestFiguresHistory::everyViewEqualsItsStatement_data() {
  QTest::addColumn<unsigned>("seed");
  // Two seeds give two different histories of the same mix.
  QTest::newRow("seed 1") << 1u;
  QTest::newRow("seed 2024") << 2024u;
}

void TestFiguresHistory::everyViewEqualsItsStatement() {
  QFETCH(unsigned, seed);
  fixture::AnalysisDatabase d;
  db::Connection& conn = d.conn();
  // Ready runs before the history, so the sums the triggers keep cover every write that follows.
  goodssums::Ready(conn);
  History(conn, seed).run(1500);
  // The sums the triggers kept are the sums taken anew, and no NULL key part is left.
  QCOMPARE(goodssums::Differences(conn), qint64(0));
  // Raw lines went in with NULL specs; none may remain in ypRk.
  QCOMPARE(conn.scalar(QStringLiteral("select count(*) from ypRk where 商品规格 is null")).toInt(), 0);
  const QStringList found = viewDifferences(conn);
  QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
}

// The lines of each fault once met: the view's figure, then the statement's.
void TestFiguresHistory::faultsOnceMet_data() {
  // Each line reads "in A1 0.013 0.00624": in or out, product code, quantity, total.
  QTest::addColumn<QString>("lines");  // ";"-separated: in or out, code, quantity, total
  QTest::addColumn<QString>("view");
  QTest::addColumn<QString>("column");
  QTest::addColumn<QString>("expected");
  // Two purchases of total 0.00624 each, paid in full by the update, sum to 0.01248; rounded to 4
  // places that is 0.0125.
  QTest::newRow("paid amounts below the unit") << "in A1 0.013 0.00624; in A1 0.013 0.00624"
                                               << "最终收益"
                                               << "采购进货"
                                               << "0.0125";
  // With no purchase at all, every unit-cost choice is NULL, so the cost is 0 and the profit is
  // round(10.01499, 2) = 10.01.
  QTest::newRow("a sale of a product never bought") << "out A1 0.1 10.01499"
                                                    << "最终收益"
                                                    << "商品利润"
                                                    << "10.01";
  // The unit cost is 10.01499 / 0.1, so the cost of 0.1 sold is 10.01499, shown to the cent as
  // 10.01.
  QTest::newRow("cost to the cent as shown") << "in A1 0.1 10.01499; out A1 0.1 5"
                                             << "客户利润"
                                             << "销售成本"
                                             << "10.01";
  // 5 − 10.01499 = −5.01499, shown to the cent as −5.01.
  QTest::newRow("profit to the cent as shown") << "in A1 0.1 10.01499; out A1 0.1 5"
                                               << "客户利润"
                                               << "客户利润"
                                               << "-5.01";
  // The purchases sum to 50.70500049, just above the half cent, and both forms must show 50.71.
  QTest::newRow("a sum within a millionth of the half cent") << "in A1 1 50.705; in A1 0.0007 0.00000049"
                                                             << "库存利润"
                                                             << "进货金额"
                                                             << "50.71";
  // The two sales nearly cancel: the net amount is 4.44428889 − 4.4443 = −0.00001111 for a net
  // quantity of 0.3333, and both forms must show the same rate.
  QTest::newRow("profit rate of sales that nearly cancel")
      << "in A1 1 1; out A1 1.3333 4.44428889; out A1 -1 -4.4443"
      << "库存利润"
      << "利润率"
      << "-3000100%";
}

void TestFiguresHistory::faultsOnceMet() {
  QFETCH(QString, lines);
  QFETCH(QString, view);
  QFETCH(QString, column);
  QFETCH(QString, expected);
  fixture::AnalysisDatabase d;
  db::Connection& conn = d.conn();
  goodssums::Ready(conn);
  // Every sale goes to party "abc", so the customer-profit view has a single row to read.
  for (const QString& l : lines.split(u';')) {
    const QStringList f = l.split(u' ', Qt::SkipEmptyParts);
    const double q = f[2].toDouble(), total = f[3].toDouble();
    if (f[0] == QLatin1String("in"))
      fixture::buy(conn, {.code = f[1], .quantity = q, .total = total});
    else
      fixture::sell(conn, {.code = f[1], .quantity = q, .total = total, .party = QStringLiteral("abc")});
  }
  // Sets purchases fully paid, so 采购进货 sums the totals.
  conn.execute(QStringLiteral("update ypRk set 已付金额=合计"));
  db::Query q(&conn);
  if (view == QStringLiteral("最终收益")) {
    // The column's position in ColumnNames, which is the order of the statement's select list.
    const int at = int(finalearnings::ColumnNames().indexOf(column));
    QCOMPARE(finalEarningsShown(conn, QStringLiteral("所有仓库"), 0, 0).at(at), expected);
    QCOMPARE(finalEarningsOfStatement(conn, QStringLiteral("所有仓库"), 0, 0).at(at), expected);
    return;
  }
  db::Query reference(&conn);
  if (view == QStringLiteral("客户利润")) {
    profitviews::Filters f;
    f.allParties = true;
    // The default form is compared against the Lines form; both must show the expected figure.
    profitviews::OpenMaster(q, profitviews::View::Customer, f);
    profitviews::OpenMaster(reference, profitviews::View::Customer, f, profitviews::Form::Lines);
  } else {
    const stockprofit::Filters f = fixture::allProducts(QStringLiteral("所有仓库"), fixture::allTime());
    stockprofit::Open(q, f);
    stockprofit::Open(reference, f, stockprofit::Form::Reference);
  }
  // Row 0 is read under the column's display rule, so cent columns are rounded before comparing.
  QCOMPARE(shown(column, q.value(0, q.fieldIndex(column))), expected);
  QCOMPARE(shown(column, reference.value(0, reference.fieldIndex(column))), expected);
}

// Lines written with a NULL spec by another program (raw SQL, with the triggers and
// without): every view counts them under the empty spec, as every path that writes
// today stores it, and the file's lines are turned into '' once.
void TestFiguresHistory::keyPartsWrittenNullByAnotherProgram() {
  fixture::AnalysisDatabase d;
  db::Connection& conn = d.conn();
  // Without the triggers, as an earlier release left the file.
  for (const QString& name :
       conn.textColumn(QStringLiteral("select name from sqlite_master where type='trigger'"), {}))
    conn.execute(QStringLiteral("drop trigger ") + name);
  fixture::buy(conn, {.code = "N1", .quantity = 3, .total = 30, .spec = QString()});
  QCOMPARE(conn.scalar(QStringLiteral("select count(*) from ypRk where 商品规格 is null")).toInt(), 1);
  // Ensure puts the sums and their triggers back. Afterwards the earlier NULL spec reads as '',
  // and a later NULL spec is stored as ''.
  goodssums::Ensure(conn);
  // With the sums and their triggers in the file.
  fixture::sell(
      conn, {.code = "N1", .quantity = 1, .total = 15, .spec = QString(), .party = QStringLiteral("abc")});
  QCOMPARE(conn.scalar(QStringLiteral("select count(*) from ypRk where 商品规格 is null")).toInt(), 0);
  QCOMPARE(conn.scalar(QStringLiteral("select count(*) from ypck where 商品规格 = ''")).toInt(), 1);
  QCOMPARE(goodssums::Differences(conn), qint64(0));

  const auto rows = fixture::run(conn, fixture::allProducts(QStringLiteral("所有仓库"), fixture::allTime()));
  QCOMPARE(rows.size(), 1);
  // Bought 3 for 30 and sold 1 for 15: 2 remain, and the profit is 15 − 1 × 10 = 5.
  QCOMPARE(rows.value("N1").value("所有仓库累计库存数").toDouble(), 2.0);
  QCOMPARE(rows.value("N1").value("累计利润").toDouble(), 5.0);
  QVERIFY(viewDifferences(conn).isEmpty());
  warehousestock::Request r;
  r.chosen = {QStringLiteral("总仓库")};
  r.listed = 1;
  r.allProducts = true;
  db::Query q(&conn);
  warehousestock::Open(q, r);
  QCOMPARE(q.recordCount(), 1);
  QCOMPARE(q.value(0, q.fieldIndex(warehousestock::kAllTotal)).toDouble(), 2.0);
  // Position 6 is 商品利润, the statement's seventh column.
  QCOMPARE(finalEarningsShown(conn, QStringLiteral("所有仓库"), 0, 0).at(6), QStringLiteral("5"));
}

// Sales to "abc" 20 and "ABC" 40 and clerks "wang" and "WANG": one party each in every
// view, shown under the register's spelling, else the first stored.
void TestFiguresHistory::partiesWhateverTheLetterCase() {
  fixture::AnalysisDatabase d;
  db::Connection& conn = d.conn();
  // One purchase of 10 at a unit cost of 1; sales of 20 and 40. Debts are half of each, 10 + 20 =
  // 30, and repayments are 5 + 7 = 12.
  fixture::buy(conn, {.code = "A1", .quantity = 10, .total = 10});
  fixture::sell(conn, {.code = "A1", .quantity = 1, .total = 20, .party = "abc", .clerk = "wang"});
  fixture::sell(conn, {.code = "A1", .quantity = 2, .total = 40, .party = "ABC", .clerk = "WANG"});
  conn.execute(QStringLiteral("update ypck set 欠款金额=合计/2"));
  conn.execute(
      QStringLiteral("insert into hkjl (HKRQ, HKJE, HDLX, JSR) values ('2024-03-20', 5, '客户还款', 'wang'), "
                     "('2024-03-21', 7, "
                     "'客户还款', 'WANG')"));
  const auto partiesOf = [&](const QString& sql, const db::Params& params, int column) {
    db::Query q(&conn);
    q.open(sql, params);
    QStringList out;
    for (int r = 0; r < q.recordCount(); ++r)
      out << q.value(r, column).toString() + u'=' + shown(QString(), q.value(r, column + 1));
    return out;
  };
  // The first round has no register rows, so the first stored spelling shows. The second registers
  // "Abc" and "Wang", and the register's spelling must then show.
  for (int registered = 0; registered < 2; ++registered) {
    if (registered) {
      conn.execute(QStringLiteral("insert into KhGHS (Peocode, Peotype) values ('Abc', '1')"));
      conn.execute(
          QStringLiteral("insert into userinfo (userId, userPass, userName) values ('w', '', 'Wang')"));
    }
    const QString customer = registered ? QStringLiteral("Abc") : QStringLiteral("abc");
    const QString clerk = registered ? QStringLiteral("Wang") : QStringLiteral("wang");
    for (auto form : {profitviews::Form::Fast, profitviews::Form::Lines}) {
      profitviews::Filters f;
      f.allParties = true;
      db::Query q(&conn);
      profitviews::OpenMaster(q, profitviews::View::Customer, f, form);
      QCOMPARE(q.recordCount(), 1);
      QCOMPARE(q.value(0, 0).toString(), customer);
      // The party's lines, whatever their letter case.
      db::Query detail(&conn);
      // The detail is asked for under the shown spelling and must still return both the "abc" and
      // the "ABC" sales.
      profitviews::OpenPartyDetail(detail, profitviews::View::Customer, f, customer);
      QCOMPARE(detail.recordCount(), 2);
      // Column 2 is the sales total, 20 + 40 = 60.
      QCOMPARE(shown(QString(), q.value(0, 2)), QStringLiteral("60"));
      profitviews::OpenMaster(q, profitviews::View::Staff, f, form);
      QCOMPARE(q.recordCount(), 1);
      QCOMPARE(q.value(0, 0).toString(), clerk);
      QCOMPARE(shown(QString(), q.value(0, 2)), QStringLiteral("60"));
    }
    for (auto form : {commission::Form::Fast, commission::Form::Lines}) {
      commission::Filters f;
      f.basis = commission::Basis::Repayments;
      db::Query q(&conn);
      commission::Open(q, f, form);
      QCOMPARE(q.recordCount(), 1);
      QCOMPARE(q.value(0, 0).toString(), clerk);
      QCOMPARE(shown(QString(), q.value(0, q.fieldIndex(QStringLiteral("还款金额")))), QStringLiteral("12"));
      QCOMPARE(shown(QString(), q.value(0, q.fieldIndex(QStringLiteral("销售金额合计")))),
               QStringLiteral("60"));
    }
    for (auto party : {salesstats::Party::Customer, salesstats::Party::Employee}) {
      const salesstats::Statement s = salesstats::PartyStatement(
          party, QStringLiteral("2024"), QStringLiteral("所有月份"), QStringLiteral("所有仓库"));
      // partiesOf yields "name=value" from the column and the next one, so a single merged row
      // reads like "abc=60".
      QCOMPARE(
          partiesOf(s.sql, s.params, 0),
          QStringList{(party == salesstats::Party::Customer ? customer : clerk) + QStringLiteral("=60")});
    }
    const analysis::SqlFragment debts = debtstats::PartnerDebtsStatement(Direction::Out);
    db::Query q(&conn);
    q.open(debts.text, debts.params);
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.value(0, 0).toString(), customer);
    // Column 3 is the debt outstanding, 10 + 20 = 30.
    QCOMPARE(shown(QString(), q.value(0, 3)), QStringLiteral("30"));
  }
}

QTEST_MAIN(TestFiguresHistory)
#include "test_figures_history.moc"
