#pragma once
// The gate of a batch document's lines while it is entered: every line that reaches the
// staging table (ypcktemp / ypRktemp) under the document's number comes through here,
// whatever control of the window asked (增加, 修改, 批量选择商品增加, a cell typed over in
// the grid). Each write judges the line with the rules of the side (goods/batchrules.h,
// goods/linegate.h) and who acts, then writes it in one transaction; a refusal throws
// linegate::Refused with the side's words and nothing was written. The save of the
// document (结帐) has its own gate, goods/batchcheckout.h.

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "core/gate.h"
#include "goods/batchrules.h"

namespace batch {

// The document being entered, and who enters it.
struct Entering {
  trade::Direction direction = trade::Direction::Out;
  int kind = kGoodsDocument;  // DocKind
  QString number;             // 单据号
  gate::Actor actor;
};

// A line as the window's fields hold it.
struct FieldsLine {
  LineInput input;  // code, class, name, date ("yyyy-MM-dd"), quantity, price, total, handler as typed
  QString spec;
  QString warehouse;
};

// Drops the placeholders left by earlier windows and stages a fresh one; its id.
qint64 newPlaceholder(db::Connection& conn, trade::Direction direction);

// 增加: the checks of 增加 in the side's order (the stock as the document leaves it with
// the shop switch on, the fixed handler, the fields and their numbers), the texts'
// lengths and names, and on the purchase side a code another product carries in the
// stored or the staged lines (refused in the plain box, Field::Code). Then the line is
// staged in place of the placeholder `placeholderId` (0: none) and a fresh placeholder
// after it; its id is returned.
qint64 addLine(db::Connection& conn, const Entering& doc, const FieldsLine& line, qint64 placeholderId);

// 修改 of the staged line `id`: the checks of 修改 (the line's own quantity counted back
// while it stays on its product and warehouse); a fixed handler may keep the handler the
// line has. When it was the placeholder, a new placeholder follows it and its id is
// returned (else 0).
qint64 changeLine(db::Connection& conn, const Entering& doc, qint64 id, const FieldsLine& line,
                  bool wasPlaceholder);

// 批量选择商品增加: one line of each product, quantity 1, at its default price for the
// partner ("0" when it has none), held together against the stock, dated `date`, with
// the handler and the warehouse of the window. Returns the new placeholder's id.
qint64 addProducts(db::Connection& conn, const Entering& doc, const std::vector<trade::ProductKey>& products,
                   const QString& partner, const QString& handler, const QString& warehouse,
                   const QDate& date, qint64 placeholderId);

// A cell of the grid typed over: the quantity, the unit price or 合计 (the line's 合计 and
// 已付金额 follow), the date or the handler. Judged as 修改 judges the line. The line's 合计
// before and after, or nothing when the field takes no typing or the text is no date.
struct CellWritten {
  double oldTotal = 0;
  double newTotal = 0;
};
std::optional<CellWritten> writeCell(db::Connection& conn, const Entering& doc, qint64 id, int field,
                                     const QString& text);

}  // namespace batch
