/*
 * Builds the SQL and the small lookups behind the debt statistics windows for one trade direction.
 * sideOf supplies the fixed wording of the customer or supplier side. PartnerDebtsStatement and
 * DebtLinesStatement share lineConditions, so the per-partner totals and the open lines behind
 * them are filtered by the same period and partner text. The journal functions read hkjl rows,
 * filtered by the side's HDLX kind where a direction is given. Statements come back as SqlFragment
 * text plus bound values for the caller to run, while the list functions run their query on the
 * given connection.
 */
#include "accounts/debt_stats.h"

#include "core/messagetexts.h"
#include "platform/db/like.h"
#include "stock/party_names.h"

namespace debtstats {

using analysis::PeriodFragment;
using analysis::PeriodScope;
using analysis::SqlFragment;
using trade::Direction;

// Both Side objects are function-local statics, built once on the first call and returned by
// reference, so a caller may keep the reference. Any direction other than In gets the customer
// side.
const Side& sideOf(Direction direction) {
  static const Side customers{Direction::Out,
                              QStringLiteral("客户"),
                              QStringLiteral("客户还款"),
                              QStringLiteral("出货日期"),
                              QStringLiteral("KHQK.chm"),
                              QStringLiteral("销售出货应收（欠款）报表"),
                              QStringLiteral("客户还款记录"),
                              QStringLiteral("客户欠款还款统计")};
  static const Side suppliers{Direction::In,
                              QStringLiteral("供货商"),
                              QStringLiteral("还供货商款"),
                              QStringLiteral("进货日期"),
                              QStringLiteral("GHSQK.chm"),
                              QStringLiteral("采购进货应付（欠款）报表"),
                              QStringLiteral("还供货商款记录"),
                              QStringLiteral("供货商欠款还款统计")};
  return direction == Direction::In ? suppliers : customers;
}

namespace {

// Builds a LIKE condition that finds the trimmed text anywhere in `column`, with the text bound
// through db::likeContains and escaped by db::likeEscapeClause. A blank or empty text gives an
// empty fragment, so adding it with += changes nothing. Example: "  张 " gives " and <column> like
// ?" bound to the contains-pattern of "张".
SqlFragment like(const QString& column, const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return {};
  return {QStringLiteral(" and ") + column + QStringLiteral(" like ?") + db::likeEscapeClause(),
          {db::likeContains(t)}};
}

// The conditions of a search on the open lines: period on the line date, then partner.
// The date is written "+date" (the same comparison) so the engine reads the few open
// lines through their partial index (stock/indexes.h) rather than every line of the
// period through the date index.
SqlFragment lineConditions(Direction direction, const DebtSearch& search) {
  const trade::GoodsTable& t = trade::goodsTable(direction);
  return PeriodFragment(search.period, QStringLiteral("+") + t.date, PeriodScope::InPeriod) +
         like(t.partner, search.partner);
}

}  // namespace

// The inner query sums the open lines of each partner value and rounds each sum to 4 decimals. The
// outer query drops partners whose rounded debt is 0; for example, lines of +5 and −5 net to
// nothing. It shows the partner through partynames::Shown under the partner column's own name, and
// "order by 1" sorts on that shown column.
SqlFragment PartnerDebtsStatement(Direction direction, const DebtSearch& search) {
  const trade::GoodsTable& t = trade::goodsTable(direction);
  SqlFragment s{
      QStringLiteral(
          "select %3 as %1, 合计, 已付金额, 欠款金额 from (select %1 as party, ROUND(sum(合计),4) as 合计, "
          "ROUND(sum(已付金额),4) as 已付金额, ROUND(sum(欠款金额),4) as 欠款金额 from %2 where 欠款金额<>0")
          .arg(t.partner, t.table,
               partynames::Shown(
                   direction == Direction::In ? partynames::Kind::Supplier : partynames::Kind::Customer,
                   QStringLiteral("party"))),
      {}};
  // The conditions are appended to the inner where clause, so they filter lines before grouping,
  // not the grouped rows.
  s += lineConditions(direction, search);
  // The partner column ignores letter case: one row per partner, whatever the spelling.
  s.text += QStringLiteral(" group by %1) where 欠款金额<>0 order by 1").arg(t.partner);
  return s;
}

QStringList LineColumns(Direction direction) {
  if (direction == Direction::In)
    return {QStringLiteral("供货商"),   QStringLiteral("进货日期"), QStringLiteral("商品大类"),
            QStringLiteral("商品名称"), QStringLiteral("商品规格"), QStringLiteral("商品编码"),
            QStringLiteral("进货数量"), QStringLiteral("进货单价"), QStringLiteral("合计"),
            QStringLiteral("已付金额"), QStringLiteral("欠款金额"), QStringLiteral("进货人"),
            QStringLiteral("仓库"),     QStringLiteral("单据号"),   QStringLiteral("备注")};
  return {QStringLiteral("客户"),     QStringLiteral("出货日期"), QStringLiteral("商品大类"),
          QStringLiteral("商品名称"), QStringLiteral("商品规格"), QStringLiteral("商品编码"),
          QStringLiteral("出货数量"), QStringLiteral("出货单价"), QStringLiteral("合计"),
          QStringLiteral("已付金额"), QStringLiteral("欠款金额"), QStringLiteral("出货人"),
          QStringLiteral("单据号"),   QStringLiteral("备注")};
}

// The select texts are fixed for each direction, and their aliases give exactly the names
// LineColumns lists; only the supplier query carries 仓库. With no `partner`, every partner's open
// lines are returned.
SqlFragment DebtLinesStatement(Direction direction, const DebtSearch& search,
                               const std::optional<QString>& partner) {
  SqlFragment s;
  if (direction == Direction::In)
    s.text = QStringLiteral(
        "select 供货商, 入库日期 as 进货日期, 商品大类, 商品名称, 商品规格, 商品编码, 入库数量 as 进货数量, "
        "入库单价 as 进货单价, 合计, 已付金额, 欠款金额, 入库人 as 进货人, 仓库, 单据号, 备注 from ypRk "
        "where 欠款金额<>0");
  else
    s.text = QStringLiteral(
        "select 客户, 出库日期 as 出货日期, 商品大类, 商品名称, 商品规格, 商品编码, 出库数量 as 出货数量, "
        "出库单价 as 出货单价, 合计, 已付金额, 欠款金额, 出库人 as 出货人, 单据号, 备注 from ypck "
        "where 欠款金额<>0");
  s += lineConditions(direction, search);
  const trade::GoodsTable& t = trade::goodsTable(direction);
  // An empty partner cannot be matched by a bound equality, because a NULL column never equals ''.
  // coalesce folds NULL into '' so both kinds of row are caught.
  if (partner && partner->isEmpty())
    s.text += QStringLiteral(" and coalesce(%1,'')=''").arg(t.partner);
  else if (partner)
    s += SqlFragment{QStringLiteral(" and %1=?").arg(t.partner), {*partner}};
  // Rows are newest first by id, and the date only orders rows whose ids are equal.
  s.text += QStringLiteral(" order by id desc, %1 desc").arg(t.date);
  return s;
}

// Sums without rounding in the inner query and rounds only in the outer filter. It ignores any
// search and returns the raw stored partner values, not the shown form.
QStringList DebtorNames(db::Connection& conn, Direction direction) {
  const trade::GoodsTable& t = trade::goodsTable(direction);
  db::Query q(&conn);
  q.open(QStringLiteral(
             "select %1 from (select %1, sum(欠款金额) as 欠款金额 from %2 where 欠款金额<>0 group by %1) "
             "where round(欠款金额,4)<>0 order by %1")
             .arg(t.partner, t.table));
  QStringList names;
  for (q.first(); !q.eof(); q.next()) names << q.field(0).asString();
  return names;
}

SqlFragment JournalStatement(Direction direction, const JournalSearch& search) {
  const Side& side = sideOf(direction);
  SqlFragment s{
      QStringLiteral("select ID as id, PeoHYcode as %1, HKRQ as 还款日期, HKJE as 还款金额, JSR as 经手人, "
                     "spmc as 商品名称, spgg as 商品规格, spbm as 商品编码, RQ as %2, djh as 单据号, "
                     "bz as 备注 from hkjl where HDLX=?")
          .arg(side.partner, side.lineDateTitle),
      {side.journalKind}};
  s += PeriodFragment(search.period, QStringLiteral("HKRQ"), PeriodScope::InPeriod);
  s += like(QStringLiteral("PeoHYcode"), search.partner);
  s += like(QStringLiteral("djh"), search.billNumber);
  s += like(QStringLiteral("bz"), search.remark);
  s.text += QStringLiteral(" order by HKRQ desc, ID desc");
  return s;
}

QStringList JournalPartners(db::Connection& conn, Direction direction) {
  db::Query q(&conn);
  q.open(QStringLiteral("select PeoHYcode from hkjl where HDLX=? group by PeoHYcode order by PeoHYcode"),
         {sideOf(direction).journalKind});
  QStringList names;
  for (q.first(); !q.eof(); q.next()) names << q.field(0).asString();
  return names;
}

// Reads all hkjl rows with no HDLX filter, so both directions share one year list. GLOB keeps only
// dates whose first four characters are digits.
QStringList JournalYears(db::Connection& conn) {
  db::Query q(&conn);
  q.open(
      QStringLiteral("select substr(HKRQ, 1, 4) as y from hkjl "
                     "where substr(HKRQ, 1, 4) GLOB '[0-9][0-9][0-9][0-9]' group by y order by y"));
  QStringList years;
  for (q.first(); !q.eof(); q.next()) years << q.field(0).asString();
  return years;
}

// Both gates run before the transaction opens, so a refusal leaves the table untouched; refuseIf
// with an empty text lets the call pass. conn.changes() is read after each delete, so an id with
// no row, or one given twice, adds 0 to the count. A db::Error from any delete leaves before
// commit.
int DeleteJournalRows(db::Connection& conn, const std::vector<qint64>& ids, const gate::Actor& actor) {
  gate::refuseIf(actor.rights.FCanViewStats ? QString() : texts::kNoRight);
  gate::refuseIf(gate::noEditError(actor));
  db::Transaction tx(conn);
  int deleted = 0;
  for (qint64 id : ids) {
    conn.execute(QStringLiteral("delete from hkjl where ID=?"), {id});
    deleted += int(conn.changes());
  }
  tx.commit();
  return deleted;
}

}  // namespace debtstats
