#pragma once
// The rules of the transfer window (FrmCKDB): the list and search statements over ckdb, the
// product found under a typed code with its proposed unit price, and the writes. Every add,
// change and delete runs in one transaction; the no-negative-stock rule is tested inside
// it against the stock computed at that moment. A transfer moves stock only: its unit price
// is informative and never enters a cost.

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/gate.h"
#include "goods/periodfilter.h"
#include "goods/rules_stock.h"
#include "platform/db/connection.h"
#include "stock/analysis_filters.h"

namespace transfer {

// SQL with the values of its '?' marks.
struct Sql {
  QString text;
  db::Params params;
};

// ---------------------------------------------------------------------------
// Lists

// Range list: Y "0" all time; P "0" the year Y; P a month; P "month-day" one day.
// `ownHandler` non-empty keeps only that handler's rows. Newest row first.
Sql rangeListSql(const period::RangeTexts& range, const QString& ownHandler);

// "全部调拨记录合计", "2024年调拨记录合计", "2024年3月调拨记录合计", "2024年3月5日调拨记录合计".
QString rangeCaption(const period::RangeTexts& range);

struct SearchCriteria {
  QString productClass, name, spec, code;
  QString handler;
  QString remark;
  QString source = QStringLiteral("所有仓库");
  QString destination = QStringLiteral("所有仓库");
  analysis::Period period;
};

// The combined search: the list columns and its conditions (`filter`: from " where" on,
// kept for the export without prices). Every typed text is matched literally.
struct SearchSql {
  Sql list;
  Sql filter;
};
SearchSql searchSql(const SearchCriteria& criteria, const QString& ownHandler);

// The export without prices: the columns without 调拨单价 and 调拨合计金额, with the last
// search's filter, or all rows (of the own handler) newest first when no search ran.
Sql exportWithoutPriceSql(const std::optional<Sql>& lastFilter, const QString& ownHandler);

// Years of the purchase lines, for the year picker of 按年查询.
QStringList purchaseYears(db::Connection& conn);

// ---------------------------------------------------------------------------
// Product and price

struct ProductOfCode {
  QString productClass;
  QString name;
  QStringList specs;  // every spec found under the code, in order
};

// The class and name of the code as found in the purchase lines and transfers, with all
// its specs; nothing when the code is unknown. The code is matched as typed.
std::optional<ProductOfCode> productOfCode(db::Connection& conn, const QString& code);

// The price of the newest purchase line (never a return) of the code and spec in the
// source warehouse, else in any warehouse; empty when there is none.
QString unitPrice(db::Connection& conn, const QString& source, const QString& code, const QString& spec);
// The price of the newest purchase line of the code in the source warehouse, whatever its
// spec; empty when there is none.
QString unitPriceInWarehouse(db::Connection& conn, const QString& source, const QString& code);

// ---------------------------------------------------------------------------
// Writes

// One transfer as the panel holds it.
struct TransferInput {
  QString source;
  QString destination;
  QDate date;
  QString quantity;
  QString price;
  QString productClass, name, spec, code;
  QString handler;
  QString remark;
};

// The gate of every write of a transfer: the window's 增加, 修改 and 删除, its import and
// the spreadsheet import's transfer rows call these, and nothing else writes ckdb rows.
// Each refuses (gate::Refused, nothing written) what breaks a rule, in this order:
//   - rights: 仓库调拨 (FCanTransfer) "对不起，您无此权限"; changing and deleting not under
//     the no-edit restriction, and with own records only the row's 经手人 must be the user
//     ("您无此权限。");
//   - the fixed clerk: the handler is the user (on a change, or the one stored);
//   - source and destination given and not the same; a product found under the code, the
//     code given and known;
//   - the quantity a number above 0, the price empty or a number not below 0, both with at
//     most 4 decimals and below 10^10 in magnitude (a fifth decimal is refused, never
//     dropped);
//   - the warehouses, handler and remark by the name rules and within their columns;
//   - with the shop switch 不允许负库存出货 on (read at the write), no stock below zero:
//     every move of the action together.
// A user held to today's date writes today's date whatever the panel holds.

// 增加: the new row's id.
qint64 addTransfer(db::Connection& conn, const TransferInput& input, const gate::Actor& actor);
// 修改 of the row `id`.
void changeTransfer(db::Connection& conn, qint64 id, const TransferInput& input, const gate::Actor& actor);
// 删除: all the rows or none.
void deleteTransfers(db::Connection& conn, const std::vector<qint64>& ids, const gate::Actor& actor);

// A transfer row of a spreadsheet import, refused in the import's words where they differ
// (the refusal names the field; the import puts the row number before it), then judged
// and written as 增加 writes it: class and name are taken from the product found under the
// code, the key as the product has it. The row's id.
qint64 importTransfer(db::Connection& conn, TransferInput row, const gate::Actor& actor);

// What a transfer of `quantity` does to the stocks (`sign` -1: what undoing it does).
std::vector<trade::StockMove> movesOf(const trade::ProductKey& key, const QString& source,
                                      const QString& destination, double quantity, int sign);

}  // namespace transfer
