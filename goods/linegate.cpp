/*
 * Judges and writes the goods lines of the purchase or sales table, and judges lines given as
 * values or stored amounts. rightsRefusal() runs before any transaction; inside one, LineJudge
 * runs the side's checks in the order EntryWords lists them, filling an empty total or paid amount
 * on the way, and taken() turns the judged texts into the EntryLine that lineValues() binds in
 * lineColumns() order. Every refusal leaves through refuseIf() as a thrown Refused, before the
 * transaction commits. Deletions are judged by the stock moves of all the lines together.
 */
#include "goods/linegate.h"

#include <algorithm>
#include <cmath>

#include "core/fieldrules.h"
#include "core/messagetexts.h"
#include "core/partners.h"
#include "core/rights.h"
#include "goods/entrywords.h"
#include "goods/money.h"
#include "goods/rules_productkey.h"
#include "goods/rules_stock.h"
#include "platform/db/dates.h"
#include "platform/db/query.h"
#include "platform/decimal.h"

namespace linegate {

namespace {

using entry::Check;
using entry::EntryWords;

const QString kTotalField = QStringLiteral("合计");
const QString kPaidField = QStringLiteral("已付金额");
const QString kPaidEmpty = QStringLiteral("已付金额不能为空！");
const QString kPaidAboveTotal = QStringLiteral("已付金额大于合计，请重新输入");

// Direction In takes the purchase words; any other direction takes the sales words.
const EntryWords& wordsOf(trade::Direction direction) {
  return direction == trade::Direction::In ? entry::purchaseWords() : entry::salesWords();
}

// Callers often wrap a message that is empty when nothing is wrong, as rightsRefusal() returns, so
// an empty message has to stand for a pass.
Refusal refused(const QString& message, Field field = Field::None, gate::Box box = gate::Box::Notice) {
  Refusal r;
  r.message = message;
  r.field = field;
  r.box = box;
  return r;
}

QString plain(const QString& text) { return fieldrules::halfWidthNumberText(text); }

// A number text at 8 decimals as an exact integer: enough for every total a door writes
// (a product of two 4-decimal numbers) below the bound. Nothing for any other text.
std::optional<qint64> exact(const QString& text) {
  // Every exact comparison works on the normalised text.
  const QString t = plain(text);
  if (!fieldrules::number(t)) return std::nullopt;
  const qsizetype point = t.indexOf(u'.');
  if (point >= 0) {
    qsizetype end = t.size();
    while (end > point + 1 && t[end - 1] == u'0') --end;
    // Trailing zeros after the point are not counted, so "1.500000000" is taken while
    // "2.123456789", with 9 decimals, gives nothing.
    if (end - point - 1 > 8) return std::nullopt;
  }
  bool ok = false;
  // Scaled by 10^8: "2.5" becomes 250000000, so equal amounts compare as equal integers.
  const qint64 v = decimal::scaledFromText(t, 8, &ok);
  if (!ok) return std::nullopt;
  return v;
}

// Both texts must convert; two texts that are no numbers never count as the same. "3.50" and "3.5"
// do.
bool sameNumber(const QString& a, const QString& b) {
  const std::optional<qint64> x = exact(a);
  return x && x == exact(b);
}

// A text that is no number reads as 0.
double valueOf(const QString& text) { return fieldrules::number(text).value_or(0.0); }

// No value counts as out of bound.
bool inBound(const std::optional<double>& v) { return v && std::fabs(*v) < fieldrules::kLargestNumber; }

// The same person, as the clerk columns compare their texts.
bool samePerson(const QString& a, const QString& b) {
  // Trimmed and case-insensitive, so " Li " and "li" are the same person.
  return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// Empty, meaning no refusal, unless the user is limited to his own records and the stored clerk is
// someone else.
QString ownRecordRefusal(const gate::Actor& actor, const QString& storedClerk) {
  if (!actor.rights.FOwnRecordsOnly || samePerson(storedClerk, actor.userName)) return {};
  return texts::kNoEditRight;
}

// ---- the line's columns ------------------------------------------------------------------

// The bound values of a line's columns, in the order of lineColumns().
db::Params lineValues(db::Connection& conn, const entry::EntryLine& line, bool isReturn) {
  // The amounts go through trade::storedLine, which is told whether the line is a return.
  const trade::LineAmounts stored =
      trade::storedLine({line.quantity, line.price, line.total, line.paid, line.owed}, isReturn);
  const trade::ProductKey key = trade::storedProductKey(conn, line.key);
  // This order must match entry::lineColumns(), which addLine and changeLine use for the column
  // names; a value out of place lands in the wrong column.
  return {key.productClass,
          key.name,
          key.spec,
          key.code,
          stored.unitPrice,
          stored.quantity,
          stored.total,
          stored.paid,
          stored.owed,
          line.clerk.trimmed(),
          db::dateText(line.date),
          line.warehouse.trimmed(),
          line.partner.trimmed(),
          line.memo};
}

// ---- the checks of 增加 and 修改 ------------------------------------------------------------

// One line judged with the side's checks in the side's order. `row` is the stored line a
// change replaces.
class LineJudge {
 public:
  // total_ and paid_ are copies, so FillTotal and FillPaid can fill them without touching the
  // typed line; key_ is the typed key trimmed.
  LineJudge(db::Connection& conn, const gate::Actor& actor, trade::Direction direction, bool isReturn,
            const TypedLine& typed, const std::optional<entry::StoredLine>& row)
      : conn_(conn),
        actor_(actor),
        w_(wordsOf(direction)),
        mode_(isReturn ? entry::kReturnMode : entry::kGoodsMode),
        typed_(typed),
        row_(row),
        key_(typed.key.trimmed()),
        total_(typed.total),
        paid_(typed.paid) {}

  // The first refusal stops the run. Because the fills change total_ and paid_, a check placed
  // before them in the side's list sees the amounts as typed.
  Refusal run() {
    for (const Check c : w_.checks)
      if (Refusal r = check(c); r.refuses()) return r;
    return {};
  }

  // Call after run(): it uses the filled total and paid. Owed is derived from total and paid, 0
  // when that gives nothing; a sales user limited to today gets today's date.
  entry::EntryLine taken() const {
    entry::EntryLine l;
    l.key = typed_.key;
    l.price = valueOf(typed_.price);
    l.quantity = valueOf(typed_.quantity);
    l.total = valueOf(total_);
    l.paid = valueOf(paid_);
    l.owed = valueOf(trade::LineOwedAmount(plain(total_), plain(paid_)).value_or(QStringLiteral("0")));
    l.clerk = typed_.clerk;
    l.date = lockedLineDate(w_.todayOnlyApplies && actor_.rights.FTodayOnly, typed_.date, actor_.today);
    l.warehouse = typed_.warehouse;
    l.partner = typed_.partner;
    l.memo = typed_.memo;
    return l;
  }

  // Set only by debtLimit(), that is only for return lines, and handed back in Written.
  std::optional<double> partnerDebt;

 private:
  bool isReturn() const { return mode_ == entry::kReturnMode; }
  QString word(const QString& what) const { return w_.word(mode_) + what; }
  // The shop's setting is read at most once per judge and then cached in forbids_.
  bool forbidsNegativeStock() {
    if (!forbids_) forbids_ = entry::shopForbidsNegativeStock(conn_);
    return *forbids_;
  }
  Refusal check(Check c);
  Refusal debtLimit();
  Refusal stockLimit();
  Refusal fixedClerk() const;
  Refusal productRequired() const;
  Refusal required() const;
  Refusal amounts();
  Refusal texts() const;

  db::Connection& conn_;
  const gate::Actor& actor_;
  const EntryWords& w_;
  int mode_;
  const TypedLine& typed_;
  const std::optional<entry::StoredLine>& row_;
  trade::ProductKey key_;
  QString total_;
  QString paid_;
  std::optional<bool> forbids_;
};

Refusal LineJudge::check(Check c) {
  switch (c) {
    case Check::ReturnDebtLimit:
      return debtLimit();
    case Check::ReturnRowQuestion:
      return {};  // a question of the window: the line itself says nothing of it
    case Check::StockLimit:
      return stockLimit();
    case Check::FixedClerk:
      return fixedClerk();
    case Check::ProductRequired:
      return productRequired();
    case Check::DateQuantityPrice:
      return required();
    // Price is judged before quantity; an empty error text from the quantity means both passed.
    case Check::PriceQuantityNumbers: {
      if (QString e = boxNumberError(word(QStringLiteral("单价")), typed_.price); !e.isEmpty())
        return refused(e);
      return refused(boxNumberError(word(QStringLiteral("数量")), typed_.quantity));
    }
    case Check::FillTotal:
      // Price 2.5 and quantity 4 fill the total with their product 10; when no product can be
      // formed the total stays empty and AmountNumbers refuses it.
      if (total_.trimmed().isEmpty())
        total_ = money::lineTotal(plain(typed_.price), plain(typed_.quantity)).value_or(QString());
      return {};
    case Check::FillPaid:
      // Return lines and goods lines with a typed paid amount are left as they are.
      if (isReturn() || !paid_.trimmed().isEmpty()) return {};
      // An empty paid amount becomes the total only when the typed line allows it; otherwise it is
      // refused.
      if (!typed_.paidInFullWhenEmpty) return refused(kPaidEmpty);
      paid_ = total_;
      return {};
    case Check::QuantityNotZero:
      // A quantity that is no number also reads as 0 here, so it is refused as zero unless an
      // earlier check caught it.
      if (valueOf(typed_.quantity) != 0) return {};
      return refused(w_.zeroQuantity(mode_), Field::Quantity);
    case Check::AmountNumbers:
      return amounts();
    case Check::PaidNotAboveTotal:
      // A text that converts to nothing compares as 0: paid "12" against total "10" is refused,
      // while paid "12" against a non-number total is refused too.
      if (exact(paid_).value_or(0) <= exact(total_).value_or(0)) return {};
      return refused(kPaidAboveTotal, Field::Paid);
    case Check::TextLengths:
      return texts();
    case Check::CodeClash:
      // A change passes its own row's id, so a line keeps its code without clashing with itself.
      if (!entry::codeUsedByOtherProduct(conn_, key_.code, key_.productClass, key_.name,
                                         row_ ? std::optional<qint64>(row_->id) : std::nullopt))
        return {};
      return refused(entry::kCodeClash, Field::Code, gate::Box::Plain);
  }
  return {};
}

Refusal LineJudge::debtLimit() {
  // Goods lines have no debt limit.
  if (!isReturn()) return {};
  const QString partner = typed_.partner.trimmed();
  // The partner's debt, rounded to 6 decimals, is kept for the window even when the line passes.
  const double debt = money::round6(trade::PartnerDebt(conn_, w_.direction, partner));
  partnerDebt = debt;
  // The changed line's own offset counts only while it stays with the same partner.
  const double own = row_ && row_->partner.trimmed() == partner ? std::fabs(row_->owed) : 0.0;
  const QString owed = trade::LineOwedAmount(plain(total_), plain(paid_)).value_or(QStringLiteral("0"));
  const std::optional<trade::OffsetRefusal> r =
      trade::ReturnOffsetLimitCheck(w_.direction, total_, owed, debt, own);
  if (!r) return {};
  // The refusal carries the corrected amount and the debt, so the window can offer them.
  Refusal out = refused(r->message);
  out.corrected = r->corrected;
  out.partnerDebt = debt;
  return out;
}

Refusal LineJudge::stockLimit() {
  if (!forbidsNegativeStock()) return {};
  const std::optional<double> q = fieldrules::number(typed_.quantity);
  if (!q) return {};  // refused below as a required field or as no number
  const QString warehouse = typed_.warehouse.trimmed();
  if (!row_) {
    // A new line is held against stock only in the side's checked mode; a change is checked in
    // both modes.
    if (mode_ != w_.stockCheckedMode) return {};
    // The stock of this product now, whatever a display showed.
    return refused(trade::NoNegativeStockCheckAtWrite(conn_, key_.code, key_.spec, warehouse,
                                                      plain(typed_.quantity), w_.stockCheckKind)
                       .value_or(QString()));
  }
  // A change undoes what the stored line did to its product and warehouse and does what the
  // new line does: whichever way it lowers a stock (fewer goods in, more goods out, another
  // product or warehouse) is held against that stock.
  const double stored = isReturn() ? -std::fabs(*q) : std::fabs(*q);
  // The first move takes the stored line back (factor -1), the second applies the new line; only
  // the two together say whether a stock falls short.
  const std::vector<trade::StockMove> moves{
      trade::lineMove(w_.direction, row_->key, row_->warehouse, row_->quantity, -1),
      trade::lineMove(w_.direction, key_, warehouse, stored)};
  if (!trade::stockShortfall(conn_, moves)) return {};
  return refused(trade::kChangeMakesStockNegative);
}

Refusal LineJudge::fixedClerk() const {
  // Only users with a fixed clerk are held to this.
  if (!actor_.rights.FFixedHandler) return {};
  const QString clerk = typed_.clerk.trimmed();
  // Compared exactly after trimming, unlike samePerson().
  if (clerk == actor_.userName.trimmed()) return {};
  // A change may leave the line with the clerk it has.
  if (row_ && clerk == row_->clerk.trimmed()) return {};
  return refused(w_.fixedClerkMessage(actor_.userName));
}

Refusal LineJudge::productRequired() const {
  // The parts are judged in the side's order, each empty part refused with its own message.
  for (const auto& [part, message] : w_.productRequired) {
    const QString& value = part == EntryWords::ProductPart::Class  ? key_.productClass
                           : part == EntryWords::ProductPart::Name ? key_.name
                                                                   : key_.code;
    if (value.isEmpty()) return refused(message);
  }
  return {};
}

Refusal LineJudge::required() const {
  // Date first, then quantity, then price: the first missing one names the message.
  if (!typed_.date.isValid()) return refused(w_.required(mode_, QStringLiteral("日期")));
  if (typed_.quantity.trimmed().isEmpty()) return refused(w_.required(mode_, QStringLiteral("数量")));
  if (typed_.price.trimmed().isEmpty()) return refused(w_.required(mode_, QStringLiteral("单价")));
  return {};
}

Refusal LineJudge::amounts() {
  // The total must be a box number before its decimals are judged.
  if (!boxNumber(total_)) return refused(fieldrules::numberMessage(kTotalField));
  if (QString e = totalError(kTotalField, total_, typed_.price, typed_.quantity); !e.isEmpty())
    return refused(e);
  // A return's paid amount (the amount paid back) is a number like any other; paid in full
  // it carries the total's decimals.
  if (sameNumber(paid_, total_)) return {};
  // Otherwise paid is judged as a box number; an empty error means it passed.
  return refused(boxNumberError(kPaidField, paid_));
}

Refusal LineJudge::texts() const {
  const trade::GoodsTable& t = trade::goodsTable(w_.direction);
  const QString partner = typed_.partner.trimmed();
  const QString clerk = typed_.clerk.trimmed();
  const QString clerkField = w_.captions(mode_).clerk;
  // Each text as it is stored, with the column it goes to and the name the panel gives it.
  const QList<std::pair<QString, fieldrules::TextField>> texts{
      {t.table, {QStringLiteral("商品大类"), QStringLiteral("商品大类"), key_.productClass}},
      {t.table, {QStringLiteral("商品名称"), QStringLiteral("商品名称"), key_.name}},
      {t.table, {QStringLiteral("商品规格"), QStringLiteral("商品规格"), key_.spec}},
      {t.table, {QStringLiteral("商品编码"), QStringLiteral("商品编码"), key_.code}},
      {t.table, {t.partner, w_.partnerKind, partner}},
      {QStringLiteral("KhGHS"), {QStringLiteral("Peocode"), w_.partnerKind, partner}},
      {t.table, {t.clerk, clerkField, clerk}},
      {t.table, {QStringLiteral("仓库"), QStringLiteral("仓库"), typed_.warehouse.trimmed()}},
      {t.table, {QStringLiteral("备注"), QStringLiteral("备注"), typed_.memo}},
  };
  // The first text too long for its column is refused, in the order listed.
  for (const auto& [table, field] : texts)
    if (QString m = fieldrules::lengthError(conn_, table, field.column, field.label, field.text);
        !m.isEmpty())
      return refused(m);
  // The partner named here becomes a KhGHS row; clerk and partner are told apart by how
  // they look.
  if (QString m = fieldrules::nameError(fieldrules::NameKind::Plain, w_.partnerKind, partner); !m.isEmpty())
    return refused(m);
  // An empty message here means every text passed.
  return refused(fieldrules::nameError(fieldrules::NameKind::Plain, clerkField, clerk));
}

}  // namespace

std::optional<double> boxNumber(const QString& text) {
  // Only digits and points are allowed after the decimal point is normalised and the text trimmed,
  // so "-5" or "1e3" give nothing; fieldrules::number can still refuse "1.2.3".
  const QString t = money::normaliseDecimalPoint(text).trimmed();
  const bool digits = !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) {
    return (c >= u'0' && c <= u'9') || c == u'.';
  });
  if (!digits) return std::nullopt;
  return fieldrules::number(t);
}

QString boxNumberError(const QString& field, const QString& text) {
  // A text that is no box number gets the plain number message; otherwise checkedNumber's error,
  // such as too many decimals, or empty.
  if (!boxNumber(text)) return fieldrules::numberMessage(field);
  return fieldrules::checkedNumber(field, money::normaliseDecimalPoint(text)).error;
}

void refuseIf(const Refusal& refusal) {
  if (refusal.refuses()) throw Refused(refusal);
}

// A total whose decimals are allowed passes. One with more passes only when it equals price x
// quantity exactly: price 1.2345 and quantity 1.2345 allow the total 1.52399025.
QString totalError(const QString& field, const QString& total, const QString& price,
                   const QString& quantity) {
  const fieldrules::CheckedNumber n = fieldrules::checkedNumber(field, total);
  if (n.value) return {};
  // A total that is no number, or lies past the bound, keeps the checked error.
  if (!inBound(fieldrules::number(total))) return n.error;
  const std::optional<QString> product = money::lineTotal(plain(price), plain(quantity));
  if (product && sameNumber(*product, total)) return {};
  return n.error;
}

QString rightsRefusal(const gate::Actor& actor, trade::Direction direction, Action action) {
  // The side's own right comes first; a change or a deletion also needs the user not to be barred
  // from editing.
  const bool granted = direction == trade::Direction::In ? actor.rights.FCanPurchase : actor.rights.FCanSell;
  if (!granted) return texts::kNoRight;
  if (action != Action::Add && actor.rights.FNoEdit) return texts::kNoEditRight;
  return {};
}

Written addLine(db::Connection& conn, const gate::Actor& actor, trade::Direction direction, bool isReturn,
                const TypedLine& typed) {
  // Rights are judged before any transaction is opened.
  refuseIf(refused(rightsRefusal(actor, direction, Action::Add)));
  const EntryWords& w = wordsOf(direction);
  db::Transaction tx(conn);
  // The judge reads inside the transaction, so what it reads is what the write sees.
  LineJudge judge(conn, actor, direction, isReturn, typed, std::nullopt);
  refuseIf(judge.run());
  Written out{0, judge.taken(), judge.partnerDebt};
  const QStringList columns = entry::lineColumns(direction);
  const QString marks = QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','));
  conn.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(trade::goodsTable(direction).table, columns.join(QLatin1Char(',')), marks),
               lineValues(conn, out.line, isReturn));
  out.id = conn.lastInsertId();
  // The line's partner is added if new, with the line's warehouse.
  partners::AppendPartnerIfNew(conn, out.line.partner, w.partnerType, out.line.warehouse);
  // A refusal or error before this point leaves the transaction uncommitted.
  tx.commit();
  return out;
}

Written changeLine(db::Connection& conn, const gate::Actor& actor, trade::Direction direction, qint64 id,
                   bool isReturn, const TypedLine& typed) {
  refuseIf(refused(rightsRefusal(actor, direction, Action::Change)));
  const EntryWords& w = wordsOf(direction);
  db::Transaction tx(conn);
  // The stored line is read inside the transaction; the own-record rule is held against its clerk,
  // not the typed one.
  const std::optional<entry::StoredLine> row = entry::readLine(conn, direction, id);
  if (!row) throw db::Error(QStringLiteral("the line is gone"));
  refuseIf(refused(ownRecordRefusal(actor, row->clerk)));
  LineJudge judge(conn, actor, direction, isReturn, typed, row);
  refuseIf(judge.run());
  Written out{id, judge.taken(), judge.partnerDebt};
  QStringList sets;
  for (const QString& c : entry::lineColumns(direction)) sets << c + QStringLiteral(" = ?");
  conn.execute(QStringLiteral("UPDATE %1 SET %2 WHERE ID = ?")
                   .arg(trade::goodsTable(direction).table, sets.join(QLatin1Char(','))),
               lineValues(conn, out.line, isReturn) << id);
  // Exactly one row must have been updated; otherwise the change throws before committing.
  if (conn.changes() != 1) throw db::Error(QStringLiteral("the line is gone"));
  // Whether the added partner gets the warehouse depends on the side.
  partners::AppendPartnerIfNew(conn, out.line.partner, w.partnerType,
                               w.partnerOfChangeGetsWarehouse ? out.line.warehouse : QString());
  tx.commit();
  return out;
}

Refusal deletionRefusal(db::Connection& conn, const gate::Actor& actor, trade::Direction direction,
                        const std::vector<qint64>& ids) {
  // Rights first; a user without them is refused before any line is read.
  if (QString r = rightsRefusal(actor, direction, Action::Delete); !r.isEmpty()) return refused(r);
  std::vector<trade::StockMove> moves;
  for (const qint64 id : ids) {
    const std::optional<entry::StoredLine> line = entry::readLine(conn, direction, id);
    // Every line read must belong to the user when he is limited to his own records.
    if (!line) continue;  // gone already: nothing of it to judge
    if (QString r = ownRecordRefusal(actor, line->clerk); !r.isEmpty()) return refused(r);
    // All moves are judged together, so deleting several lines of one product adds up against its
    // stock.
    moves.push_back(trade::lineMove(direction, line->key, line->warehouse, line->quantity, -1));
  }
  // The stock is only held against the deletion when the shop forbids negative stock.
  if (entry::shopForbidsNegativeStock(conn) && trade::stockShortfall(conn, moves))
    return refused(trade::kDeleteMakesStockNegative);
  return {};
}

void deleteLines(db::Connection& conn, const gate::Actor& actor, trade::Direction direction,
                 const std::vector<qint64>& ids) {
  db::Transaction tx(conn);
  // The refusal is judged inside the transaction, so the lines judged are the lines deleted; an id
  // already gone deletes nothing.
  refuseIf(deletionRefusal(conn, actor, direction, ids));
  const QString sql = QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(trade::goodsTable(direction).table);
  for (const qint64 id : ids) conn.execute(sql, {id});
  tx.commit();
}

// Judges a line given as values: rights, the fixed clerk, decimals, a zero quantity and the two
// names, with no stock, product or debt check.
QString valuesRefusal(const gate::Actor& actor, trade::Direction direction, const ValueLine& line) {
  if (QString r = rightsRefusal(actor, direction, Action::Add); !r.isEmpty()) return r;
  const EntryWords& w = wordsOf(direction);
  // Unlike fixedClerk(), no stored line's clerk is allowed here.
  if (actor.rights.FFixedHandler && line.clerk.trimmed() != actor.userName.trimmed())
    return w.fixedClerkMessage(actor.userName);
  // What is no number, or lies past the bound, the caller's conversion refuses with its
  // own words; here the decimals.
  const auto decimalsError = [](const ValueLine::Number& n) {
    if (n.text.trimmed().isEmpty() || !inBound(fieldrules::number(n.text))) return QString();
    return fieldrules::checkedNumber(n.field, n.text).error;
  };
  for (const ValueLine::Number* n : {&line.quantity, &line.price, &line.owed})
    if (QString e = decimalsError(*n); !e.isEmpty()) return e;
  // The total is judged only when given and in bound, with the same exception for an exact price x
  // quantity.
  if (!line.total.text.trimmed().isEmpty() && inBound(fieldrules::number(line.total.text)))
    if (QString e = totalError(line.total.field, line.total.text, line.price.text, line.quantity.text);
        !e.isEmpty())
      return e;
  // A paid amount equal to the total skips its own decimal check.
  if (!sameNumber(line.paid.text, line.total.text))
    if (QString e = decimalsError(line.paid); !e.isEmpty()) return e;
  if (const std::optional<double> q = fieldrules::number(line.quantity.text); q && *q == 0)
    return line.quantity.field + QStringLiteral("不能为0！");
  if (QString m = fieldrules::nameError(fieldrules::NameKind::Plain, line.clerkField, line.clerk.trimmed());
      !m.isEmpty())
    return m;
  return fieldrules::nameError(fieldrules::NameKind::Plain, line.partnerField, line.partner.trimmed());
}

// Judges amounts already stored as numbers for too many decimals, giving the column and the value
// as text.
std::optional<StoredFault> storedValuesRefusal(const StoredAmounts& a) {
  const auto text = [](const std::optional<double>& v) { return v ? decimal::shortest(*v) : QString(); };
  const auto fault = [&](const QString& column,
                         const std::optional<double>& v) -> std::optional<StoredFault> {
    // A missing value is never a fault.
    if (!v || fieldrules::numberValueError(column, *v).isEmpty()) return std::nullopt;
    return StoredFault{column,
                       QStringLiteral("的值\"%1\"超过%2位小数").arg(text(v)).arg(fieldrules::kDecimals)};
  };
  for (const auto& [column, v] : {std::pair{a.quantityColumn, a.quantity}, std::pair{a.priceColumn, a.price},
                                  std::pair{QStringLiteral("欠款金额"), a.owed}})
    if (auto f = fault(column, v)) return f;
  const auto magnitude = [&](const std::optional<double>& v) {
    return text(v ? std::optional(std::fabs(*v)) : v);
  };
  // Magnitudes are multiplied, so a return's negative amounts compare like goods amounts.
  const std::optional<QString> product = money::lineTotal(magnitude(a.price), magnitude(a.quantity));
  // A total with extra decimals is allowed only when it equals that product exactly.
  if (!(product && a.total && sameNumber(*product, magnitude(a.total))))
    if (auto f = fault(kTotalField, a.total)) return f;
  // A paid amount exactly equal to the total is allowed whatever its decimals.
  if (!(a.paid && a.total && *a.paid == *a.total))
    if (auto f = fault(kPaidField, a.paid)) return f;
  return std::nullopt;
}

}  // namespace linegate
