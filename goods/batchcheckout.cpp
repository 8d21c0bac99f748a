/*
 * Turns the staged lines of one document number into stored lines in one transaction.
 * checkOutRefusal runs the checks in a fixed order and returns the words of the first refusal.
 * CheckOutDocument asks it again inside its transaction, then dates a today-only seller's lines
 * and spreads the paid amount over the lines in the window's order. It then copies the staged
 * lines that are not the placeholder into the stored table, after removing a changed document's
 * stored lines, clears the staging rows and adds a new partner. step is kept current so that an
 * engine error can say where it failed.
 */
#include "goods/batchcheckout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <tuple>

#include "core/bulk_lines.h"
#include "core/fieldrules.h"
#include "core/messagetexts.h"
#include "core/partners.h"
#include "goods/batchrules.h"
#include "goods/batchstore.h"
#include "goods/batchwords.h"
#include "goods/entrystore.h"
#include "goods/linegate.h"
#include "goods/money.h"
#include "goods/rules_stock.h"
#include "platform/db/dates.h"
#include "platform/db/query.h"
#include "platform/decimal.h"

namespace batch {

namespace {

std::vector<PaidLine> stagedLines(db::Connection& conn, trade::Direction direction, const QString& number,
                                  bool isReturn) {
  // The lines the window showed, in its order (linesSql without a placeholder).
  db::Query q(&conn);
  q.open(linesSql(direction, isReturn), {number, 0});
  std::vector<PaidLine> lines;
  for (q.first(); !q.eof(); q.next())
    lines.push_back({q.field(QStringLiteral("id")).asInteger(), q.field(QStringLiteral("合计")).asFloat(),
                     q.field(QStringLiteral("已付金额")).asFloat()});
  return lines;
}

const BatchWords& wordsOf(trade::Direction d) {
  return d == trade::Direction::Out ? salesBatchWords() : purchaseBatchWords();
}

// Every staged line of the number (both signs; the placeholder has none).
std::vector<StagedValues> documentLines(db::Connection& conn, trade::Direction direction,
                                        const QString& number) {
  const trade::GoodsTable& t = trade::goodsTable(direction);
  db::Query q(&conn);
  q.open(QStringLiteral("SELECT 商品大类, 商品名称, 商品规格, 商品编码, %1, %2, 合计, %3, 仓库 FROM %4 WHERE "
                        "单据号 = ? ORDER BY id")
             .arg(t.quantity, t.unitPrice, t.clerk, t.staging),
         {number});
  std::vector<StagedValues> lines;
  for (q.first(); !q.eof(); q.next())
    lines.push_back(
        {{q.field(0).asString(), q.field(1).asString(), q.field(2).asString(), q.field(3).asString()},
         q.field(4).asFloat(),
         q.field(5).asFloat(),
         q.field(6).asFloat(),
         q.field(7).asString(),
         q.field(8).asString()});
  return lines;
}

// The handlers of the stored lines a changed document replaces.
QStringList storedHandlers(db::Connection& conn, trade::Direction direction, const QString& number) {
  // TRIM and COALESCE turn a missing handler into an empty name, and DISTINCT lists each handler
  // once.
  const trade::GoodsTable& t = trade::goodsTable(direction);
  return conn.textColumn(
      QStringLiteral("SELECT DISTINCT TRIM(COALESCE(%1, '')) FROM %2 WHERE 单据号 = ?").arg(t.clerk, t.table),
      {number});
}

// The partner, the remark and the warehouse a new partner gets, each against its column.
QString documentTextsRefusal(db::Connection& conn, const DocumentCheckOut& doc) {
  const trade::GoodsTable& t = trade::goodsTable(doc.direction);
  const QString kind = wordsOf(doc.direction).partnerKind;
  const QString partner = doc.partner.trimmed();
  // The partner is judged against the document table's partner column and against KhGHS.Peocode,
  // and the warehouse against KhGHS.仓库. The first text that is too long wins; the partner's name
  // rules are checked only after all four pass.
  for (const auto& [table, column, field, text] :
       {std::tuple{t.table, t.partner, kind, partner},
        std::tuple{QStringLiteral("KhGHS"), QStringLiteral("Peocode"), kind, partner},
        std::tuple{t.table, QStringLiteral("备注"), QStringLiteral("备注"), doc.memo.trimmed()},
        std::tuple{QStringLiteral("KhGHS"), QStringLiteral("仓库"), QStringLiteral("仓库"),
                   doc.warehouse.trimmed()}})
    if (QString m = fieldrules::lengthError(conn, table, column, field, text); !m.isEmpty()) return m;
  return fieldrules::nameError(fieldrules::NameKind::Plain, kind, partner);
}

}  // namespace

QString checkOutRefusal(db::Connection& conn, const DocumentCheckOut& doc) {
  const BatchWords& w = wordsOf(doc.direction);
  const int kind = doc.isReturn ? kReturnDocument : kGoodsDocument;
  const gate::Actor& actor = doc.actor;
  const linegate::Action action = doc.replacing ? linegate::Action::Change : linegate::Action::Add;
  if (QString r = linegate::rightsRefusal(actor, doc.direction, action); !r.isEmpty()) return r;
  // A new document has no stored lines to restrict it. On a change, a stored line with no handler
  // reads as an empty name, which differs from any non-empty user name and refuses an
  // own-records-only user.
  const QStringList stored = doc.replacing ? storedHandlers(conn, doc.direction, doc.number) : QStringList();
  // A user who sees only his own records changes no document that holds another's.
  if (actor.rights.FOwnRecordsOnly)
    for (const QString& handler : stored)
      if (handler.compare(actor.userName.trimmed(), Qt::CaseInsensitive) != 0) return texts::kNoEditRight;
  const std::vector<StagedValues> lines = documentLines(conn, doc.direction, doc.number);
  // Only lines that carry the number count. The placeholder has no number, so a document that
  // holds only the placeholder is empty.
  if (lines.empty()) return QStringLiteral("您尚未选择商品,请重新录入");
  if (auto r = paidAmountRefusal(w, kind, money::shown(doc.paidAmount))) return *r;
  if (QString r = documentTextsRefusal(conn, doc); !r.isEmpty()) return r;
  for (const StagedValues& l : lines) {
    const auto named = [&](const QString& m) { return QStringLiteral("商品编码") + l.key.code + u'：' + m; };
    // A line's refusal is prefixed with its product code so the user can find the line among many.
    if (auto r = stagedLineRefusal(w, kind, l)) return named(*r);
    if (auto r = clerkRefusal(w, actor, l.clerk, stored)) return *r;
  }
  // Stock is judged last, for all lines together; with the shop switch off this gives nothing.
  return stockRefusal(conn, doc.direction, doc.number, doc.replacing).value_or(QString());
}

std::optional<QString> stockRefusal(db::Connection& conn, trade::Direction direction, const QString& number,
                                    bool replacing) {
  if (!entry::shopForbidsNegativeStock(conn)) return std::nullopt;
  const std::optional<trade::StockShortfall> shortfall =
      trade::stockShortfall(conn, documentStockMoves(conn, direction, number));
  if (!shortfall) return std::nullopt;
  // A new document words it as 增加 does; a changed one as 修改.
  if (replacing)
    return QStringLiteral("商品编码") + shortfall->key.code + QStringLiteral("：") +
           trade::kChangeMakesStockNegative;
  return trade::shortfallMessage(*shortfall, wordsOf(direction).stockCheck, true);
}

std::vector<PaidLine> inOrder(std::vector<PaidLine> lines, const std::vector<qint64>& order) {
  const auto rank = [&order](qint64 id) {
    const auto at = std::find(order.begin(), order.end(), id);
    return at - order.begin();
  };
  std::stable_sort(lines.begin(), lines.end(),
                   [&rank](const PaidLine& a, const PaidLine& b) { return rank(a.id) < rank(b.id); });
  return lines;
}

std::vector<LinePayment> AllocatePaidOverLines(const std::vector<PaidLine>& lines, double paidAmount,
                                               bool hasDebt, bool isReturn, bool replacing) {
  std::vector<LinePayment> out;
  out.reserve(lines.size());
  // All arithmetic is in integer units from money::unitsOf, so rounding cannot drift from line to
  // line. rest is what is left of the paid amount.
  qint64 rest = money::unitsOf(paidAmount);
  for (const PaidLine& l : lines) {
    const qint64 total = money::unitsOf(l.total);
    qint64 paid = replacing ? total : money::unitsOf(l.paid);
    qint64 owed = 0;
    if (hasDebt) {
      // A return's totals are negative, so the size of the total is compared with the positive
      // amount paid back.
      const qint64 covered = isReturn ? std::llabs(total) : total;
      // Example: totals 100, 50 and 30 with 120 paid, each staged paid equal to its total. The
      // first line is covered and rest becomes 20; the second gets 20 paid and owes 30; the third
      // gets 0 and owes 30. A line with a zero total is always covered.
      if (covered <= rest) {
        rest -= isReturn ? std::llabs(paid) : paid;
      } else {
        // Return example: totals -100 and -50 with 120 paid back leave rest 20 at the second line,
        // which gets paid -20 and owes -30.
        paid = isReturn ? -rest : rest;
        owed = isReturn ? total + rest : total - rest;
        rest = 0;
      }
    }
    out.push_back({l.id, money::fromUnits(paid), money::fromUnits(owed)});
  }
  return out;
}

void CheckOutDocument(db::Connection& conn, const DocumentCheckOut& doc) {
  const trade::GoodsTable& t = trade::goodsTable(doc.direction);
  // The same column list names both the INSERT target and the SELECT source, so the staging table
  // must have every one of these columns under the same names.
  const QString columns =
      QStringLiteral(
          "商品大类,商品名称,商品规格,商品编码,%1,%2,%3,合计,已付金额,欠款金额,%4,%5,仓库,"
          "单据号,备注")
          .arg(t.date, t.quantity, t.unitPrice, t.partner, t.clerk);
  const QString partner = doc.partner.trimmed();
  const QString memo = doc.memo.trimmed();
  const bool sales = doc.direction == trade::Direction::Out;

  // Each step names itself, so that a failure can say what could not be done.
  QString step;
  try {
    // tx lives inside the try, so an exception destroys it before the catch runs. The catch
    // rewords only db::Error; a gate::Refused passes through unchanged.
    db::Transaction tx(conn);
    step = QStringLiteral("核对单据");
    // The checks run again inside the transaction, so what is saved is what was judged.
    gate::refuseIf(checkOutRefusal(conn, doc));
    // A seller held to today's date saves every line of the document with it, a changed
    // document's older lines too, as the panel's 修改 moves a line to today.
    if (sales && doc.actor.rights.FTodayOnly)
      conn.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE 单据号 = ?").arg(t.staging, t.date),
                   {db::dateText(doc.actor.today), doc.number});
    step = QStringLiteral("分摊已付金额");
    const std::vector<LinePayment> payments = AllocatePaidOverLines(
        inOrder(stagedLines(conn, doc.direction, doc.number, doc.isReturn), doc.lineOrder), doc.paidAmount,
        doc.hasDebt, doc.isReturn, doc.replacing);
    const QString update =
        QStringLiteral("UPDATE %1 SET %2 = ?, 备注 = ?, 已付金额 = ?, 欠款金额 = ? WHERE id = ?")
            .arg(t.staging, t.partner);
    // One statement is prepared with the first line's values and rebound for each later line;
    // step() runs until it returns false.
    std::optional<db::Statement> updateLine;
    for (const LinePayment& p : payments) {
      const db::Params values{partner, memo, p.paid, p.owed, p.id};
      if (updateLine)
        updateLine->rebind(values);
      else
        updateLine.emplace(conn, update, values);
      while (updateLine->step()) {
      }
    }

    // The document's lines are summed once, set-wise, not line by line.
    bulklines::LineWrite lines(conn);
    if (doc.replacing) {
      step = QStringLiteral("删除原单据的记录");
      const QString ofDocument = QStringLiteral("单据号 = ?");
      // lines.removing gets the same condition as the DELETE that follows, and lines.finish runs
      // only after the new lines are inserted.
      lines.removing(t.table, ofDocument, {doc.number});
      conn.execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(t.table, ofDocument), {doc.number});
    }
    step = sales ? QStringLiteral("写入销售记录") : QStringLiteral("写入采购记录");
    // Only the number's staged lines other than the placeholder are copied, in id order, with the
    // paid and owed amounts just written.
    conn.execute(
        QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE 单据号 = ? AND 商品大类 <> ? ORDER BY id")
            .arg(t.table, columns, t.staging),
        {doc.number, kPlaceholder});
    lines.finish();
    // The staging rows are cleared only after the copy, inside the same transaction.
    conn.execute(QStringLiteral("DELETE FROM %1 WHERE 单据号 = ?").arg(t.staging), {doc.number});

    step = sales ? QStringLiteral("添加新客户") : QStringLiteral("添加新供货商");
    const partners::PartnerType type =
        sales ? partners::PartnerType::Customer : partners::PartnerType::Supplier;
    // The trimmed partner is passed, with the document's warehouse for a partner that is new.
    partners::AppendPartnerIfNew(conn, partner, type, doc.warehouse);
    step = QStringLiteral("提交");
    tx.commit();
  } catch (const db::Error& e) {
    // The message names the number and the step that was current when the error came.
    throw db::Error(QStringLiteral("单据") + doc.number + QStringLiteral("保存失败：") + step +
                    QStringLiteral("时出错（") + e.message() +
                    QStringLiteral("），数据未作任何改动。单据仍保留在窗口中，可以再次结帐。"));
  }
}

void dropStagedDocument(db::Connection& conn, trade::Direction direction, const QString& number) {
  // Deletes every staged line of the number in one statement; the placeholder has no number, so it
  // is not touched.
  conn.execute(QStringLiteral("DELETE FROM %1 WHERE 单据号 = ?").arg(trade::goodsTable(direction).staging),
               {number});
}

}  // namespace batch
