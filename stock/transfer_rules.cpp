/*
 * Builds the SQL that lists, searches and exports the transfer rows of ckDB, finds the product and
 * proposed unit price behind a typed code from the purchase lines, and writes transfers. Each
 * write checks rights first, then works inside one db::Transaction: judgeEntry or storedTransfer
 * validates, and when stockChecked reports the no-negative-stock switch on, the moves built by
 * movesOf are tested before the SQL runs and the transaction commits. refuse and gate::refuseIf
 * stop the action on a non-empty message and pass on an empty one, so checks such as nameError are
 * called unconditionally. importTransfer applies the import's own checks and wording, then hands
 * the completed row to addTransfer.
 */
#include "stock/transfer_rules.h"

#include "core/fieldrules.h"
#include "core/messagetexts.h"
#include "core/rights.h"
#include "goods/entrystore.h"
#include "goods/money.h"
#include "goods/productset.h"
#include "goods/rules_productkey.h"
#include "goods/rules_stock.h"
#include "platform/db/dates.h"
#include "platform/db/like.h"
#include "platform/db/query.h"

namespace transfer {

namespace {

// The total is quantity times price rounded to 4 places in SQL; a row stored with a NULL price
// gets a NULL total.
const QString kListColumns = QStringLiteral(
    "select id,调出仓库,调入仓库,调拨日期,调拨数量,调拨单价,round(调拨数量*调拨单价, 4) as 调拨合计金额, "
    "商品大类,商品名称,商品规格,商品编码,经手人,备注 from ckDB");
// Every list and export statement here ends with this; rows come newest id first.
const QString kOrder = QStringLiteral(" order by id desc, 调拨日期 DESC");
// The search's default text for both warehouse boxes; contains() adds no condition when a
// warehouse box holds exactly this text.
const QString kAll = QStringLiteral("所有仓库");

// Turns "03" into "3" so captions read "3月" and not "03月"; text that does not read as an integer
// comes back only trimmed.
QString withoutLeadingZero(const QString& number) {
  bool ok = false;
  const int n = number.trimmed().toInt(&ok);
  return ok ? QString::number(n) : number.trimmed();
}

// The order of these values matches both the insert column list and the update's set list, so both
// statements can use it. The code, class, name and spec written come from storedProductKey rather
// than straight from the panel.
db::Params rowValues(db::Connection& conn, const TransferInput& in, double quantity, const QVariant& price) {
  const trade::ProductKey key = trade::storedProductKey(conn, {in.productClass, in.name, in.spec, in.code});
  return {in.source.trimmed(),
          in.destination.trimmed(),
          db::dateText(in.date),
          quantity,
          price,
          key.code,
          key.productClass,
          key.name,
          key.spec,
          in.handler.trimmed(),
          in.remark.trimmed()};
}

// " Main" and "main" count as the same warehouse here.
bool sameText(const QString& a, const QString& b) {
  return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

}  // namespace

// "(1=1)" lets each later condition begin with " and", whether or not the handler condition is
// present.
Sql rangeListSql(const period::RangeTexts& range, const QString& ownHandler) {
  Sql out{kListColumns + QStringLiteral(" where (1=1) "), {}};
  if (!ownHandler.isEmpty()) {
    out.text += QStringLiteral(" and 经手人=? ");
    out.params << ownHandler;
  }
  // The period's values are appended after the handler's, the same order in which their '?' marks
  // appear in the text.
  const period::Condition c = period::condition(period::fromRangeTexts(range), QStringLiteral("调拨日期"));
  out.text += c.sql;
  out.params << c.params;
  out.text += kOrder;
  return out;
}

// Traced: year "2024" with period "03-05" splits at the dash into "03" and "05", each losing its
// leading zero, giving "2024年3月5日调拨记录合计".
QString rangeCaption(const period::RangeTexts& range) {
  const QString tail = QStringLiteral("调拨记录合计");
  if (range.year == QLatin1String("0")) return QStringLiteral("全部") + tail;
  const QString year = withoutLeadingZero(range.year) + QStringLiteral("年");
  if (range.period == QLatin1String("0")) return year + tail;
  const int dash = range.period.indexOf(u'-');
  if (dash < 0) return year + withoutLeadingZero(range.period) + QStringLiteral("月") + tail;
  return year + withoutLeadingZero(range.period.left(dash)) + QStringLiteral("月") +
         withoutLeadingZero(range.period.mid(dash + 1)) + QStringLiteral("日") + tail;
}

// The four product conditions are always in the text, so the params list always starts with those
// four values in this order, followed by the period's and then any optional ones.
SearchSql searchSql(const SearchCriteria& c, const QString& ownHandler) {
  Sql filter{QStringLiteral(" where 商品大类 like ?") + db::likeEscapeClause() +
                 QStringLiteral(" and 商品名称 like ?") + db::likeEscapeClause() +
                 QStringLiteral(" and 商品规格 like ?") + db::likeEscapeClause() +
                 QStringLiteral(" and 商品编码 like ?") + db::likeEscapeClause(),
             {db::likeContains(c.productClass.trimmed()), db::likeContains(c.name.trimmed()),
              db::likeContains(c.spec.trimmed()), db::likeContains(c.code.trimmed())}};
  const analysis::SqlFragment period = analysis::PeriodFragment(
      c.period, analysis::kTransferDate, analysis::PeriodScope::InPeriod, analysis::DateStyle::Indexed);
  filter.text += period.text;
  filter.params << period.params;
  // Empty text adds no condition; for the two warehouse columns the text 所有仓库 also adds none,
  // while for handler and remark it would be matched as typed.
  const auto contains = [&](const QString& column, const QString& typed, bool allMeansNone) {
    const QString t = typed.trimmed();
    if (t.isEmpty() || (allMeansNone && t == kAll)) return;
    db::appendLikeContains(filter.text, filter.params, column, t);
  };
  contains(QStringLiteral("经手人"), c.handler, false);
  contains(QStringLiteral("备注"), c.remark, false);
  contains(QStringLiteral("调出仓库"), c.source, true);
  contains(QStringLiteral("调入仓库"), c.destination, true);
  if (!ownHandler.isEmpty()) {
    filter.text += QStringLiteral(" and 经手人=? ");
    filter.params << ownHandler;
  }
  filter.text += kOrder;
  // The filter keeps kOrder at its end, which is why exportWithoutPriceSql appends a saved filter
  // without adding the order again.
  return {{kListColumns + filter.text, filter.params}, filter};
}

Sql exportWithoutPriceSql(const std::optional<Sql>& lastFilter, const QString& ownHandler) {
  Sql out{
      QStringLiteral(
          "select id,调出仓库,调入仓库,调拨日期,调拨数量, 商品大类,商品名称,商品规格,商品编码,经手人,备注 "
          "from ckDB "),
      {}};
  // A saved filter already carries its own order and, when the search ran for one handler, that
  // handler's condition.
  if (lastFilter) {
    out.text += lastFilter->text;
    out.params = lastFilter->params;
    return out;
  }
  // A user who sees only his own rows exports only those.
  if (!ownHandler.isEmpty()) {
    out.text += QStringLiteral(" where 经手人=? ");
    out.params << ownHandler;
  }
  out.text += kOrder;
  return out;
}

// Years come from 入库日期 of ypRk in ascending order; a year that does not read as a positive integer
// is left out of the list.
QStringList purchaseYears(db::Connection& conn) {
  db::Query q(&conn);
  q.open(
      QStringLiteral("select CAST(strftime('%Y', 入库日期) AS INTEGER) as syear from ypRk "
                     "where 入库日期 is not null group by syear order by syear"));
  QStringList years;
  for (q.first(); !q.eof(); q.next())
    if (q.field(0).asInteger() > 0) years << q.field(0).asString();
  return years;
}

// The code is bound once for each of the source's code marks. Class and name come from the first
// group in sorted order, while specs are gathered from every group, so a code stored under two
// classes yields the first class's name and all specs.
std::optional<ProductOfCode> productOfCode(db::Connection& conn, const QString& code) {
  const productset::Source from = productset::of(conn, productset::Lines::BoughtOrMoved, true);
  db::Query q(&conn);
  q.open(QStringLiteral("select 商品大类,商品名称,商品规格 from %1 group by 商品大类,商品名称,商品规格 "
                        "order by 商品大类,商品名称,商品规格")
             .arg(from.table),
         db::Params(from.codeMarks, QVariant(code)));
  // Both judgeEntry and importTransfer refuse a code for which this gives nothing.
  if (q.isEmpty()) return std::nullopt;
  q.first();
  ProductOfCode p{q.field(0).asString(), q.field(1).asString(), {}};
  for (; !q.eof(); q.next()) p.specs << q.field(2).asString();
  return p;
}

// 入库数量 >= 0 excludes negative-quantity lines; among the rest the newest date wins, then the
// highest ID. The value is formatted by money::shown.
QString unitPriceInWarehouse(db::Connection& conn, const QString& source, const QString& code) {
  const QVariant v =
      conn.scalar(QStringLiteral("select 入库单价 from yprk where 仓库=? and 商品编码=? and 入库数量 >= 0 "
                                 "order by 入库日期 desc, ID desc limit 1"),
                  {source, code});
  return v.isNull() ? QString() : money::shown(v.toDouble());
}

QString unitPrice(db::Connection& conn, const QString& source, const QString& code, const QString& spec) {
  QVariant v =
      conn.scalar(QStringLiteral("select 入库单价 from yprk where 仓库=? and 商品编码=? and 商品规格=? "
                                 "and 入库数量 >= 0 order by 入库日期 desc, ID desc limit 1"),
                  {source, code, spec});
  // No line of this code and spec in the source warehouse: the newest such line from any warehouse
  // is used.
  if (v.isNull())
    v = conn.scalar(
        QStringLiteral("select 入库单价 from yprk where 商品编码=? and 商品规格=? and 入库数量 >= 0 "
                       "order by 入库日期 desc, ID desc limit 1"),
        {code, spec});
  return v.isNull() ? QString() : money::shown(v.toDouble());
}

namespace {

const QString kQuantity = QStringLiteral("调拨数量");
const QString kPrice = QStringLiteral("调拨单价");
const QString kHandler = QStringLiteral("经手人");

// Shown as a notice box; `column` names the field the refusal concerns.
void refuse(const QString& message, const QString& column = {}) {
  gate::refuseIf(message, gate::Box::Notice, column);
}

struct Numbers {
  double quantity = 0;
  // A null price is written to the row as NULL.
  QVariant price;  // null for an empty price
};

// The checks every add and change makes, in their order; the numbers as they are stored.
Numbers judgeEntry(db::Connection& conn, const TransferInput& in) {
  if (in.source.trimmed().isEmpty()) refuse(QStringLiteral("调出仓库不能为空！"), QStringLiteral("调出仓库"));
  if (in.destination.trimmed().isEmpty())
    refuse(QStringLiteral("调入仓库不能为空！"), QStringLiteral("调入仓库"));
  // The stock sums compare warehouse names without letter case, and so does this test.
  if (sameText(in.source, in.destination)) refuse(QStringLiteral("调出仓库和调入仓库不能相同"));
  // An empty class is refused as an unknown code, before the code itself is tested.
  if (in.productClass.isEmpty()) refuse(texts::kCodeUnknown, QStringLiteral("商品编码"));
  if (in.code.trimmed().isEmpty()) refuse(QStringLiteral("调出商品编码不能为空"), QStringLiteral("商品编码"));
  // The code is also looked up in the stored lines, so a code with no purchase or transfer line is
  // refused even when the panel holds a class.
  if (!productOfCode(conn, in.code.trimmed())) refuse(texts::kCodeUnknown, QStringLiteral("商品编码"));

  Numbers n;
  n.quantity = gate::numberOrRefuse(kQuantity, in.quantity);
  // The test is made on money::unitsOf of the quantity rather than on the raw double.
  if (money::unitsOf(n.quantity) <= 0) refuse(QStringLiteral("调拨数量应大于0！"), kQuantity);
  if (!in.price.trimmed().isEmpty()) {
    const double price = gate::numberOrRefuse(kPrice, in.price);
    if (price < 0) refuse(QStringLiteral("调拨单价不能小于0！"), kPrice);
    n.price = price;
  }
  if (!in.date.isValid()) refuse(QStringLiteral("调拨日期不能为空！"), QStringLiteral("调拨日期"));

  // Pointers to the input's own texts, so the loop tests the current source and destination
  // without copying them.
  const std::pair<QString, const QString*> warehouses[] = {{QStringLiteral("调出仓库"), &in.source},
                                                           {QStringLiteral("调入仓库"), &in.destination}};
  for (const auto& [column, text] : warehouses)
    refuse(fieldrules::nameError(fieldrules::NameKind::NamedWarehouse, column, text->trimmed()), column);
  refuse(fieldrules::nameError(fieldrules::NameKind::Plain, kHandler, in.handler.trimmed()), kHandler);
  // Class and name are not length-tested here; the stored key supplies them when the row is
  // written.
  const std::pair<const char*, QString> texts[] = {
      {"调出仓库", in.source.trimmed()}, {"调入仓库", in.destination.trimmed()},
      {"商品编码", in.code.trimmed()},   {"商品规格", in.spec.trimmed()},
      {"经手人", in.handler.trimmed()},  {"备注", in.remark.trimmed()}};
  for (const auto& [column, text] : texts) {
    const QString name = QString::fromUtf8(column);
    refuse(fieldrules::lengthError(conn, QStringLiteral("ckdb"), name, name, text), name);
  }
  return n;
}

void refuseWithoutRight(const gate::Actor& actor) {
  gate::refuseIf(actor.rights.FCanTransfer ? QString() : texts::kNoRight);
}

// The stored row `id` a change or delete acts on: its move and its handler. Refused when it
// is gone or, for a user who sees his own rows only, is another handler's.
struct StoredTransfer {
  trade::ProductKey key;
  QString source, destination, handler;
  double quantity = 0;
};

// Field positions follow the select: 0 source, 1 destination, 2 quantity, 3 code, 4 spec, 5
// handler. The key gets empty class and name and only spec and code, the same order rowValues
// passes to storedProductKey.
StoredTransfer storedTransfer(db::Connection& conn, qint64 id, const gate::Actor& actor) {
  db::Query q(&conn);
  q.open(QStringLiteral("select 调出仓库,调入仓库,调拨数量,商品编码,商品规格,经手人 from ckdb where ID=?"),
         {id});
  if (q.isEmpty()) refuse(texts::kNoRow);
  q.first();
  StoredTransfer t{{{}, {}, q.field(4).asString(), q.field(3).asString()},
                   q.field(0).asString(),
                   q.field(1).asString(),
                   q.field(5).asString(),
                   q.field(2).asFloat()};
  // The stored handler is trimmed before it is compared with the user name; the name itself is
  // used as held.
  if (actor.rights.FOwnRecordsOnly && t.handler.trimmed() != actor.userName) refuse(texts::kNoEditRight);
  return t;
}

// Read at every write, so a switch changed meanwhile applies to the next action.
bool stockChecked(db::Connection& conn) { return entry::shopForbidsNegativeStock(conn); }

qint64 insert(db::Connection& conn, const TransferInput& in, const Numbers& n, const gate::Actor& actor) {
  TransferInput dated = in;
  // lockedLineDate gets the date from FTodayOnly, the typed date and actor.today; only this copy
  // changes, the caller's input stays as it was.
  dated.date = lockedLineDate(actor.rights.FTodayOnly, in.date, actor.today);
  conn.execute(
      QStringLiteral("insert into ckdb (调出仓库,调入仓库,调拨日期,调拨数量,调拨单价,商品编码,商品大类,"
                     "商品名称,商品规格,经手人,备注) values (?,?,?,?,?,?,?,?,?,?,?)"),
      rowValues(conn, dated, n.quantity, n.price));
  return conn.lastInsertId();
}

}  // namespace

// Example: quantity 5 with sign 1 gives source -5 and destination +5; with sign -1, source +5 and
// destination -5.
std::vector<trade::StockMove> movesOf(const trade::ProductKey& key, const QString& source,
                                      const QString& destination, double quantity, int sign) {
  return {{key, source.trimmed(), -sign * quantity}, {key, destination.trimmed(), sign * quantity}};
}

qint64 addTransfer(db::Connection& conn, const TransferInput& in, const gate::Actor& actor) {
  // Rights and the clerk are checked before the transaction opens, so these refusals touch no
  // data.
  refuseWithoutRight(actor);
  refuse(gate::fixedClerkError(actor, kHandler, in.handler), kHandler);
  db::Transaction tx(conn);
  const Numbers n = judgeEntry(conn, in);
  if (stockChecked(conn)) {
    // The typed code and spec are tested, with the quantity passed as the text money::shown makes
    // of it.
    const std::optional<QString> refusal =
        trade::NoNegativeStockCheckAtWrite(conn, in.code, in.spec, in.source.trimmed(),
                                           money::shown(n.quantity), trade::StockCheckKind::Transfer);
    if (refusal) refuse(*refusal, kQuantity);
  }
  const qint64 id = insert(conn, in, n, actor);
  tx.commit();
  return id;
}

void changeTransfer(db::Connection& conn, qint64 id, const TransferInput& in, const gate::Actor& actor) {
  refuseWithoutRight(actor);
  refuse(gate::noEditError(actor));
  db::Transaction tx(conn);
  // Reading the stored row inside the transaction means the undo moves below use the values the
  // update will replace.
  const StoredTransfer stored = storedTransfer(conn, id, actor);
  // A handler kept as stored is no change of the clerk.
  if (in.handler.trimmed() != stored.handler.trimmed())
    refuse(gate::fixedClerkError(actor, kHandler, in.handler), kHandler);
  const Numbers n = judgeEntry(conn, in);
  if (stockChecked(conn)) {
    // The row's move undone (its source gets the goods back, its destination gives
    // them up) and the new move made: either may take a stock below zero.
    std::vector<trade::StockMove> moves =
        movesOf(stored.key, stored.source, stored.destination, stored.quantity, -1);
    const std::vector<trade::StockMove> made =
        movesOf({{}, {}, in.spec, in.code}, in.source, in.destination, n.quantity, 1);
    moves.insert(moves.end(), made.begin(), made.end());
    if (trade::stockShortfall(conn, moves)) refuse(trade::kChangeMakesStockNegative, kQuantity);
  }
  TransferInput dated = in;
  dated.date = lockedLineDate(actor.rights.FTodayOnly, in.date, actor.today);
  db::Params values = rowValues(conn, dated, n.quantity, n.price);
  // The id goes last to fill the where ID=? after the eleven row values.
  values << id;
  conn.execute(
      QStringLiteral("update ckdb set 调出仓库=?,调入仓库=?,调拨日期=?,调拨数量=?,调拨单价=?,商品编码=?,"
                     "商品大类=?,商品名称=?,商品规格=?,经手人=?,备注=? where ID=?"),
      values);
  tx.commit();
}

void deleteTransfers(db::Connection& conn, const std::vector<qint64>& ids, const gate::Actor& actor) {
  refuseWithoutRight(actor);
  refuse(gate::noEditError(actor));
  db::Transaction tx(conn);
  std::vector<trade::StockMove> moves;
  // Every row is read before anything is deleted, so one missing or foreign row refuses the whole
  // delete.
  for (const qint64 id : ids) {
    const StoredTransfer t = storedTransfer(conn, id, actor);
    const std::vector<trade::StockMove> undone = movesOf(t.key, t.source, t.destination, t.quantity, -1);
    moves.insert(moves.end(), undone.begin(), undone.end());
  }
  // One shortfall test covers the undo moves of all the rows; an empty id list reads, tests and
  // deletes nothing.
  if (stockChecked(conn) && trade::stockShortfall(conn, moves)) refuse(trade::kDeleteMakesStockNegative);
  for (const qint64 id : ids) conn.execute(QStringLiteral("delete from ckdb where ID=?"), {id});
  tx.commit();
}

qint64 importTransfer(db::Connection& conn, TransferInput row, const gate::Actor& actor) {
  const QString source = row.source.trimmed(), destination = row.destination.trimmed();
  if (source.isEmpty()) refuse(QStringLiteral("调出仓库为空"));
  if (destination.isEmpty()) refuse(QStringLiteral("调入仓库为空"));
  if (sameText(source, destination)) refuse(QStringLiteral("调出仓库和调入仓库相同"));
  const std::optional<ProductOfCode> product = productOfCode(conn, row.code.trimmed());
  // The message quotes the trimmed code as typed in the import.
  if (!product) refuse(QStringLiteral("商品编码\"") + row.code.trimmed() + QStringLiteral("\"不存在"));
  // Class and name come from the product found, spec and code from the import row;
  // storedProductKey then settles the key written back into the row.
  const trade::ProductKey key =
      trade::storedProductKey(conn, {product->productClass, product->name, row.spec, row.code});
  row.productClass = key.productClass;
  row.name = key.name;
  row.spec = key.spec;
  row.code = key.code;
  const std::optional<double> quantity = fieldrules::number(row.quantity);
  if (!quantity || *quantity <= 0)
    refuse(QStringLiteral("调拨数量\"") + row.quantity.trimmed() + QStringLiteral("\"应大于0"), kQuantity);
  gate::numberOrRefuse(kQuantity, row.quantity);
  if (stockChecked(conn)) {
    const QString stock = trade::StockOnHand(conn, key.code, key.spec, source);
    // An empty stock text is shown as 0 in the message.
    if (trade::NoNegativeStockCheck(money::shown(*quantity), stock, trade::StockCheckKind::Transfer))
      refuse(QStringLiteral("调拨数量") + money::shown(*quantity) + QStringLiteral("大于") + source +
                 QStringLiteral("的库存数") + (stock.isEmpty() ? QStringLiteral("0") : stock) +
                 QStringLiteral(",不能调拨"),
             kQuantity);
  }
  // addTransfer runs rights, clerk, judgeEntry and its own stock check again on the completed row.
  return addTransfer(conn, row, actor);
}

}  // namespace transfer
