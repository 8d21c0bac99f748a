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

// The checks 增加 and 修改 share, in their order: source and destination given and not
// the same; a product found under the code (class shown), the code given and known; the
// quantity a number above 0; the price empty or a number not below 0; every text within
// its column. The refusal's text names the field.
std::optional<QString> entryRefusal(db::Connection& conn, const TransferInput& input);

// The checks of 增加: the handler (when it is fixed to the user), then entryRefusal's.
std::optional<QString> addRefusal(db::Connection& conn, const TransferInput& input, bool fixedHandler,
                                  const QString& userName);

// A transfer row of a spreadsheet import, checked as 增加 checks a transfer: source and
// destination given and not the same, a known code (class and name taken from the
// product, the key as the product has it), a quantity above 0 and, with `checkStock`,
// not above the source's stock as the rows written before it left it. The refusal names
// the field; the import puts the row number before it.
std::optional<QString> importRowRefusal(db::Connection& conn, TransferInput& row, bool checkStock);

struct WriteResult {
  bool ok = false;
  QString message;  // the refusal or failure; empty on success
  qint64 id = 0;    // the new row's id after an add
};

// 增加: entryRefusal, then the stock test (when `checkStock`) and the insert in one transaction.
WriteResult addTransfer(db::Connection& conn, const TransferInput& input, bool checkStock);
// 修改 of the row `id`: entryRefusal, then the edit rule (when `checkStock`) and the update
// in one transaction.
WriteResult changeTransfer(db::Connection& conn, qint64 id, const TransferInput& input, bool checkStock);
// 删除: all the rows or none; with `checkStock` none when their going would leave a stock
// below zero (a destination that has passed the goods on).
WriteResult deleteTransfers(db::Connection& conn, const std::vector<qint64>& ids, bool checkStock);

// What a transfer of `quantity` does to the stocks (`sign` -1: what undoing it does).
std::vector<trade::StockMove> movesOf(const trade::ProductKey& key, const QString& source,
                                      const QString& destination, double quantity, int sign);

}  // namespace transfer
