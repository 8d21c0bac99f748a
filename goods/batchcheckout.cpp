#include "goods/batchcheckout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "core/bulk_lines.h"
#include "core/partners.h"
#include "goods/batchstore.h"
#include "goods/batchwords.h"
#include "goods/money.h"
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

}  // namespace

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
  qint64 rest = money::unitsOf(paidAmount);
  for (const PaidLine& l : lines) {
    const qint64 total = money::unitsOf(l.total);
    qint64 paid = replacing ? total : money::unitsOf(l.paid);
    qint64 owed = 0;
    if (hasDebt) {
      const qint64 covered = isReturn ? std::llabs(total) : total;
      if (covered <= rest) {
        rest -= isReturn ? std::llabs(paid) : paid;
      } else {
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
    db::Transaction tx(conn);
    step = QStringLiteral("分摊已付金额");
    const std::vector<LinePayment> payments = AllocatePaidOverLines(
        inOrder(stagedLines(conn, doc.direction, doc.number, doc.isReturn), doc.lineOrder), doc.paidAmount,
        doc.hasDebt, doc.isReturn, doc.replacing);
    const QString update =
        QStringLiteral("UPDATE %1 SET %2 = ?, 备注 = ?, 已付金额 = ?, 欠款金额 = ? WHERE id = ?")
            .arg(t.staging, t.partner);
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
      lines.removing(t.table, ofDocument, {doc.number});
      conn.execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(t.table, ofDocument), {doc.number});
    }
    step = sales ? QStringLiteral("写入销售记录") : QStringLiteral("写入采购记录");
    conn.execute(
        QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE 单据号 = ? AND 商品大类 <> ? ORDER BY id")
            .arg(t.table, columns, t.staging),
        {doc.number, kPlaceholder});
    lines.finish();
    conn.execute(QStringLiteral("DELETE FROM %1 WHERE 单据号 = ?").arg(t.staging), {doc.number});

    step = sales ? QStringLiteral("添加新客户") : QStringLiteral("添加新供货商");
    const partners::PartnerType type =
        sales ? partners::PartnerType::Customer : partners::PartnerType::Supplier;
    partners::AppendPartnerIfNew(conn, partner, type, doc.warehouse);
    step = QStringLiteral("提交");
    tx.commit();
  } catch (const db::Error& e) {
    throw db::Error(QStringLiteral("单据") + doc.number + QStringLiteral("保存失败：") + step +
                    QStringLiteral("时出错（") + e.message() +
                    QStringLiteral("），数据未作任何改动。单据仍保留在窗口中，可以再次结帐。"));
  }
}

void dropStagedDocument(db::Connection& conn, trade::Direction direction, const QString& number) {
  conn.execute(QStringLiteral("DELETE FROM %1 WHERE 单据号 = ?").arg(trade::goodsTable(direction).staging),
               {number});
}

}  // namespace batch
