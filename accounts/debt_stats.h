#pragma once
// What partners still owe and what they have repaid, for the debt statistics windows:
// one row per partner whose open lines (欠款金额 <> 0) do not net to 0, the open lines
// themselves, the repayment journal hkjl of one direction, and the deletion of journal
// rows. Customers are summed over ypck, suppliers over ypRk. Nothing here changes a line
// or a debt: a deleted journal row gives no debt back. Typed texts are bound values.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/gate.h"
#include "goods/rules_product.h"
#include "platform/db/query.h"
#include "stock/analysis_filters.h"

namespace debtstats {

// The words and columns of one side: customers (Direction::Out) or suppliers (In).
struct Side {
  trade::Direction direction;
  QString partner;        // 客户 / 供货商
  QString journalKind;    // hkjl.HDLX: 客户还款 / 还供货商款
  QString lineDateTitle;  // 出货日期 / 进货日期
  QString reportFile;     // KHQK.chm / GHSQK.chm
  QString reportTitle;    // 销售出货应收（欠款）报表 / 采购进货应付（欠款）报表
  QString journalTitle;   // 客户还款记录 / 还供货商款记录
  QString caption;        // 客户欠款还款统计 / 供货商欠款还款统计
};
const Side& sideOf(trade::Direction direction);

// The search of the first page: the period on the line date and a partner text (LIKE,
// trimmed; empty means every partner).
struct DebtSearch {
  analysis::Period period;  // AllTime by default
  QString partner;
};

// Per-partner rows: partner, 合计, 已付金额, 欠款金额 (each summed over the open lines
// and rounded to 4 decimals), only partners whose rounded debt is not 0, ordered by the
// partner.
analysis::SqlFragment PartnerDebtsStatement(trade::Direction direction, const DebtSearch& search = {});
// The open lines of the same search, newest first: the columns of LineColumns(). With
// `partner`, only the lines of that partner row (the partner as the rows group it: letter
// case aside; an empty one stands for the NULL and the empty partner alike).
analysis::SqlFragment DebtLinesStatement(trade::Direction direction, const DebtSearch& search = {},
                                         const std::optional<QString>& partner = std::nullopt);
// Field names of the line query, in order (14 for customers, 15 with 仓库 for suppliers).
QStringList LineColumns(trade::Direction direction);

// The partners of the search panel's box: those whose open lines do not net to 0.
QStringList DebtorNames(db::Connection& conn, trade::Direction direction);

// The search of the journal page: the period on the repayment date HKRQ, and partner,
// document number and remark texts (LIKE each, trimmed, only when not empty).
struct JournalSearch {
  analysis::Period period;
  QString partner;
  QString billNumber;
  QString remark;
};

// id, partner, 还款日期, 还款金额, 经手人, 商品名称, 商品规格, 商品编码, 出货日期/进货日期,
// 单据号, 备注 of the journal rows of the direction, newest repayment date first.
analysis::SqlFragment JournalStatement(trade::Direction direction, const JournalSearch& search = {});
// The partners named in the journal rows of the direction.
QStringList JournalPartners(db::Connection& conn, trade::Direction direction);
// The years of the repayment dates, ascending.
QStringList JournalYears(db::Connection& conn);

// The gate of deleting repayment journal rows: refused (gate::Refused, nothing deleted)
// without the right 销售统计 (FCanViewStats, the window's) or under the no-edit
// restriction ("您无此权限。"). Deletes these rows in one transaction (all or nothing);
// returns the number deleted. Throws db::Error. The goods lines are not touched.
int DeleteJournalRows(db::Connection& conn, const std::vector<qint64>& ids, const gate::Actor& actor);

}  // namespace debtstats
