/*
 * Builds the SQL and the grid presentation of the purchase and sales record lists. names maps a
 * side to its table and its quantity, date, clerk and partner columns. The free functions compose
 * SELECT statements with positional ? parameters for a range, a document number or a search.
 * RecordList runs each statement through openAndDecorate: it clears the columns, opens the query,
 * applies the saved or default column layout, sets the footer caption, sums and sort mark, and
 * finally disables the given controls and hides the find panel. It keeps the last statement and
 * caption so that reopen can repeat them.
 */
#include "goods/ui/recordlists.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>

#include "core/programfolder.h"
#include "platform/db/like.h"
#include "platform/grid/dbgrideh.h"

namespace recordlists {

// Used as both the caption and the empty-list footer of every search result.
const QString kSearchCaption = QStringLiteral("查询结果合计");

namespace {

struct SideNames {
  QString table, quantity, date, clerk, partner;
};

const SideNames& names(Side side) {
  static const SideNames purchase{QStringLiteral("yprk"), QStringLiteral("入库数量"),
                                  QStringLiteral("入库日期"), QStringLiteral("入库人"),
                                  QStringLiteral("供货商")};
  static const SideNames sales{QStringLiteral("ypck"), QStringLiteral("出库数量"), QStringLiteral("出库日期"),
                               QStringLiteral("出库人"), QStringLiteral("客户")};
  return side == Side::Purchase ? purchase : sales;
}

bool isReturn(const ListKind& kind) { return kind.mode == kReturnMode; }

// The column list of the four lists (position 0 is always id).
QString columnList(const ListKind& kind) {
  if (kind.side == Side::Purchase)
    return isReturn(kind)
               ? QStringLiteral(
                     "ID AS id,商品大类,商品名称,商品规格,商品编码,入库日期 as 退货日期,abs(入库数量) as "
                     "退货数量,"
                     "入库单价 as 退货单价,合计,已付金额,欠款金额,供货商,入库人 as "
                     "退货人,仓库,单据号,入库数量,"
                     "备注,abs(合计) as 退货合计")
               : QStringLiteral(
                     "ID AS id,商品大类,商品名称,商品规格,商品编码,入库日期 as 进货日期,入库数量 as 进货数量,"
                     "入库单价 as 进货单价,合计,已付金额,欠款金额,供货商,入库人 as 进货人,仓库,单据号,备注");
  return isReturn(kind)
             ? QStringLiteral(
                   "ID AS id,商品大类,商品名称,商品规格,商品编码,出库日期 as 退货日期,abs(出库数量) as "
                   "退货数量,"
                   "出库单价 as 退货单价,合计,已付金额,欠款金额,客户,出库人 as "
                   "退货人,出库数量,仓库,单据号,备注,"
                   "abs(合计) as 退货合计")
             : QStringLiteral(
                   "ID AS id,商品大类,商品名称,商品规格,商品编码,出库日期 as 出货日期,出库数量 as 出货数量,"
                   "出库单价 as 出货单价,合计,已付金额,欠款金额,客户,出库人 as 出货人,仓库,单据号,备注");
}

// The kind condition: returns only, goods lines only, or both.
QString kindCondition(const ListKind& kind) {
  const QString& q = names(kind.side).quantity;
  // Returns are stored as negative quantities. The return list takes only those below zero, the
  // goods-only list those of zero or more, and the combined list has no quantity condition at all.
  if (isReturn(kind)) return QStringLiteral(" AND %1 < 0").arg(q);
  if (!kind.withReturns) return QStringLiteral(" AND %1 >= 0").arg(q);
  return {};
}

// Newest first: descending id, then descending date.
QString orderBy(Side side) { return QStringLiteral(" ORDER BY id DESC, %1 DESC").arg(names(side).date); }

QString quantityField(const ListKind& kind) {
  if (isReturn(kind)) return QStringLiteral("退货数量");
  return kind.side == Side::Purchase ? QStringLiteral("进货数量") : QStringLiteral("出货数量");
}

QString rawQuantityField(Side side) { return names(side).quantity; }

bool isAllWarehouses(const QString& w) { return w.trimmed() == QStringLiteral("所有仓库"); }

}  // namespace

// Year "0" means every year, and period "0" means the whole year. A month is its bare number, and
// a day is "month-day" without padding; for example, month 3 day 7 gives period "3-7". In January,
// LastMonth turns into month 12 of the previous year.
period::RangeTexts rangeTexts(RangeCommand command, const QDate& today) {
  const QString year = QString::number(today.year());
  switch (command) {
    case RangeCommand::All:
      return {QStringLiteral("0"), QStringLiteral("0")};
    case RangeCommand::Today:
      return {year, QStringLiteral("%1-%2").arg(today.month()).arg(today.day())};
    case RangeCommand::ThisMonth:
      return {year, QString::number(today.month())};
    case RangeCommand::ThisYear:
      return {year, QStringLiteral("0")};
    case RangeCommand::LastMonth:
      if (today.month() == 1) return {QString::number(today.year() - 1), QStringLiteral("12")};
      return {year, QString::number(today.month() - 1)};
    case RangeCommand::LastYear:
      return {QString::number(today.year() - 1), QStringLiteral("0")};
  }
  // Reached only by a value outside the enum; it is treated as every record.
  return {QStringLiteral("0"), QStringLiteral("0")};
}

// Only the return mode picks its own file. Every other mode shares the goods file of its side.
QString layoutFileName(Side side, int mode) {
  const bool ret = mode == kReturnMode;
  if (side == Side::Purchase)
    return ret ? QStringLiteral("cgthcolumn.ini") : QStringLiteral("cgjhcolumn.ini");
  return ret ? QStringLiteral("xsthcolumn.ini") : QStringLiteral("xschcolumn.ini");
}

QString layoutFolder() { return programFile(QStringLiteral("newckplcolumn")); }

QString layoutFilePath(Side side, int mode) { return layoutFolder() + u'/' + layoutFileName(side, mode); }

// Fifteen widths for columns 1 to 15; column 0 is id. The two purchase tables differ only in their
// twelfth entry, 50 against 60. Sales uses a single table for both loading and restoring.
const std::array<int, 15>& defaultWidths(Side side, bool restoring) {
  static const std::array<int, 15> purchaseLoad{100, 120, 110, 94, 75, 50, 50, 55,
                                                55,  50,  60,  50, 60, 94, 150};
  static const std::array<int, 15> purchaseRestore{100, 120, 110, 94, 75, 50, 50, 55,
                                                   55,  50,  60,  60, 60, 94, 150};
  static const std::array<int, 15> sales{88, 120, 90, 94, 73, 52, 52, 55, 55, 52, 80, 58, 45, 94, 150};
  if (side == Side::Sales) return sales;
  return restoring ? purchaseRestore : purchaseLoad;
}

QString kindWord(const ListKind& kind) {
  const bool purchase = kind.side == Side::Purchase;
  if (isReturn(kind)) return purchase ? QStringLiteral("采购退货记录") : QStringLiteral("销售退货记录");
  if (kind.withReturns)
    return purchase ? QStringLiteral("采购进货和退货记录") : QStringLiteral("销售出货和退货记录");
  return purchase ? QStringLiteral("采购进货记录") : QStringLiteral("销售出货记录");
}

// Year "0" gives 全部; period "0" gives the year alone; a plain period gives year and month; "3-7"
// gives year, 3月, 7日. The kind word and 合计 always follow.
QString listCaption(const ListKind& kind, const period::RangeTexts& range) {
  const QString w = kindWord(kind) + QStringLiteral("合计");
  if (range.year == QStringLiteral("0")) return QStringLiteral("全部") + w;
  if (range.period == QStringLiteral("0")) return range.year + QStringLiteral("年") + w;
  const qsizetype dash = range.period.indexOf(u'-');
  if (dash < 0) return range.year + QStringLiteral("年") + range.period + QStringLiteral("月") + w;
  return range.year + QStringLiteral("年") + range.period.left(dash) + QStringLiteral("月") +
         range.period.mid(dash + 1) + QStringLiteral("日") + w;
}

// WHERE 1=1 lets every later condition start with AND. The parameters are added in the order of
// their placeholders: the clerk first, when the list is limited to the user's own records, then
// the period's values.
ListSql listSql(const ListKind& kind, const QString& ownClerk, const period::RangeTexts& range) {
  const SideNames& n = names(kind.side);
  ListSql out;
  out.sql =
      QStringLiteral("SELECT %1 FROM %2 WHERE 1=1").arg(columnList(kind), n.table) + kindCondition(kind);
  if (!ownClerk.isEmpty()) {
    out.sql += QStringLiteral(" AND %1 = ?").arg(n.clerk);
    out.params << ownClerk;
  }
  const period::Condition when = period::condition(period::fromRangeTexts(range), n.date);
  out.sql += when.sql;
  out.params << when.params;
  out.sql += orderBy(kind.side);
  return out;
}

// Matches one document number exactly, and still applies the kind's quantity condition.
ListSql documentSql(const ListKind& kind, const QString& number) {
  ListSql out;
  out.sql =
      QStringLiteral("SELECT %1 FROM %2 WHERE 单据号 = ?").arg(columnList(kind), names(kind.side).table) +
      kindCondition(kind) + orderBy(kind.side);
  out.params << number;
  return out;
}

// Spec, document number, partner, clerk and note are filtered only when not blank. Each append
// adds its SQL and its parameter together, so placeholders and values stay in step. owedOnly is
// ignored for return lists, and 所有仓库 means no warehouse condition.
ListSql searchSql(const ListKind& kind, const QString& ownClerk, const SearchCriteria& c) {
  const SideNames& n = names(kind.side);
  ListSql out;
  // Class, name and code are always matched, so a line lacking one of them is never found.
  out.sql = QStringLiteral("SELECT %1 FROM %2 WHERE ").arg(columnList(kind), n.table) +
            db::likeCondition(QStringLiteral("商品大类"));
  out.params << db::likeContains(c.productClass.trimmed());
  db::appendLikeContains(out.sql, out.params, QStringLiteral("商品名称"), c.name.trimmed());
  if (!c.spec.trimmed().isEmpty())
    db::appendLikeContains(out.sql, out.params, QStringLiteral("商品规格"), c.spec.trimmed());
  db::appendLikeContains(out.sql, out.params, QStringLiteral("商品编码"), c.code.trimmed());
  out.sql += kindCondition(kind);
  if (!ownClerk.isEmpty()) {
    out.sql += QStringLiteral(" AND %1 = ?").arg(n.clerk);
    out.params << ownClerk;
  }
  if (!c.documentNumber.trimmed().isEmpty())
    db::appendLikeContains(out.sql, out.params, QStringLiteral("单据号"), c.documentNumber.trimmed());
  const period::Condition when = period::condition(c.period, n.date);
  out.sql += when.sql;
  out.params << when.params;
  if (!c.partner.trimmed().isEmpty())
    db::appendLikeContains(out.sql, out.params, n.partner, c.partner.trimmed());
  if (!c.clerk.trimmed().isEmpty()) db::appendLikeContains(out.sql, out.params, n.clerk, c.clerk.trimmed());
  if (!c.note.trimmed().isEmpty())
    db::appendLikeContains(out.sql, out.params, QStringLiteral("备注"), c.note.trimmed());
  if (!isReturn(kind) && c.owedOnly) out.sql += QStringLiteral(" AND 欠款金额 <> 0");
  if (!isAllWarehouses(c.warehouse)) {
    out.sql += QStringLiteral(" AND 仓库 = ?");
    out.params << c.warehouse.trimmed();
  }
  out.sql += orderBy(kind.side);
  return out;
}

// clearColumns starts out as a call to the grid's own clearColumns. As a public hook it can be
// replaced.
RecordList::RecordList(Side side, db::Query& query, grid::DBGridEh* grid, ListControls controls)
    : side_(side), query_(query), grid_(grid), controls_(std::move(controls)) {
  clearColumns = [this] {
    if (grid_) grid_->clearColumns();
  };
}

void RecordList::setOwnRecordsOnly(bool on, const QString& userName) {
  ownRecordsOnly_ = on;
  userName_ = userName;
}

ListKind RecordList::kind() const {
  // The checkbox, when present, decides whether returns are included; otherwise the stored
  // withReturns_ does.
  const bool both = controls_.bothKinds ? controls_.bothKinds->isChecked() : withReturns_;
  return {side_, mode_, both};
}

void RecordList::load(const period::RangeTexts& range) {
  const ListKind k = kind();
  const QString caption = listCaption(k, range);
  // An empty purchase list of a year range shows the short form in its first footer.
  QString emptyFirstFooter = caption;
  // Example: a purchase list of a whole year with no rows shows the year followed by 年合计 in its
  // first footer, in place of the full caption.
  if (side_ == Side::Purchase && range.year != QStringLiteral("0") && range.period == QStringLiteral("0"))
    emptyFirstFooter = range.year + QStringLiteral("年合计");
  openAndDecorate(listSql(k, ownClerk(), range), caption, emptyFirstFooter);
}

void RecordList::runRangeCommand(RangeCommand command) { load(rangeTexts(command, today())); }

void RecordList::search(const SearchCriteria& criteria) {
  openAndDecorate(searchSql(kind(), ownClerk(), criteria), kSearchCaption, kSearchCaption);
}

// Nothing happens until a list has been loaded once. Copies are taken because openAndDecorate
// overwrites gridSql_ and caption_ while still reading its reference arguments.
void RecordList::reopen() {
  if (gridSql_.sql.isEmpty()) return;
  const ListSql saved = gridSql_;
  const QString caption = caption_;
  openAndDecorate(saved, caption, caption);
}

// The query is closed before its SQL changes, and the grid is bound to it only once. Layout and
// footers come after open, because the columns follow the query's fields.
void RecordList::openAndDecorate(const ListSql& sql, const QString& caption,
                                 const QString& emptyFirstFooter) {
  if (beforeLoad) beforeLoad();
  if (clearColumns) clearColumns();
  query_.close();
  gridSql_ = sql;
  caption_ = caption;
  query_.setSql(sql.sql, sql.params);
  if (grid_ && grid_->query() != &query_) grid_->setQuery(&query_);
  query_.open();
  applyLayout();
  decorate(caption, emptyFirstFooter);
  finish();
}

// Purchase lists take id to be column 0, while sales lists look it up by name. It is called both
// before and after the layout is loaded, so a loaded layout cannot leave id shown.
void RecordList::hideIdColumn() {
  if (!grid_) return;
  grid::GridColumns* cols = grid_->columns();
  const int id = side_ == Side::Purchase ? 0 : cols->indexOf(QStringLiteral("id"));
  if (id >= 0 && id < cols->count()) cols->setVisible(id, false);
}

void RecordList::applyLayout() {
  if (!grid_) return;
  // mkpath makes sure the layout folder exists before any save.
  QDir().mkpath(layoutFolder());
  const QString path = layoutFilePath(side_, mode_);
  hideIdColumn();
  const bool saved = QFileInfo::exists(path);
  // A file that cannot be read or does not fit this list is left as it is; the list gets
  // its own default layout.
  if (!saved || !grid_->loadLayout(path)) {
    grid::GridColumns* cols = grid_->columns();
    const auto& widths = defaultWidths(side_, false);
    for (int i = 1; i <= 15 && i < cols->count(); ++i) cols->setWidth(i, widths[size_t(i - 1)]);
    // Only a missing file is written. The next load then finds this default layout.
    if (!saved) grid_->saveLayout(path);
  }
  hideIdColumn();
}

void RecordList::decorate(const QString& caption, const QString& emptyFirstFooter) {
  if (controls_.captionBox) controls_.captionBox->setTitle(caption);
  if (!grid_) return;
  grid::GridColumns* cols = grid_->columns();
  grid_->setFooterVisible(true);
  const int classCol = cols->indexOf(QStringLiteral("商品大类"));
  auto putCaption = [&](const QString& text) {
    // With fewer than two columns there is nowhere to put the caption.
    if (cols->count() < 2) return;
    // Applies only when a sales layout has moved 商品大类 away from column 1.
    if (side_ == Side::Sales && classCol >= 0 && classCol != 1) {
      // A saved layout moved another column to the first visible place: the caption goes
      // there unless that column carries a sum.
      if (cols->at(1).footer.kind == grid::FooterKind::Sum) {
        cols->setFooterText(classCol, text);
        return;
      }
      cols->setFooterText(classCol, QString());
    }
    cols->setFooterText(1, text);
  };
  // An empty list gets only the caption footer, with no sums, hidden columns or sort mark.
  putCaption(query_.isEmpty() ? emptyFirstFooter : caption);
  if (query_.isEmpty()) return;

  const ListKind k = kind();
  auto sumOf = [&](const QString& field, const QString& format) {
    const int i = cols->indexOf(field);
    if (i >= 0) cols->setFooterSum(i, format);
  };
  sumOf(quantityField(k), QString());
  // The amounts are summed with up to two decimals. A column missing from the grid is skipped.
  for (const char* f : {"合计", "已付金额", "欠款金额"}) sumOf(QString::fromUtf8(f), QStringLiteral("#0.##"));
  if (isReturn(k)) {
    for (const QString& f : {rawQuantityField(side_), QStringLiteral("退货合计")}) {
      const int i = cols->indexOf(f);
      // abs(...) as 退货数量 and the raw column share no name, so indexOf finds the raw one.
      if (i >= 0 && cols->at(i).field.compare(f, Qt::CaseInsensitive) == 0) cols->setVisible(i, false);
    }
  }
  cols->clearSortMarkers();
  // Purchase lists mark column 5, the date column in columnList's order. Sales lists look up 单据号
  // by name.
  const int marked = side_ == Side::Purchase ? 5 : cols->indexOf(QStringLiteral("单据号"));
  if (marked >= 0 && marked < cols->count()) cols->setSortMarker(marked, grid::SortMarker::Descending);
}

void RecordList::finish() {
  for (const QPointer<QWidget>& w : controls_.disableAfterLoad)
    if (w) w->setEnabled(false);
  if (controls_.findPanel) controls_.findPanel->hide();
  // Focus moves only while the sheet is enabled, so a disabled sheet does not take the focus.
  if (controls_.sheet && controls_.sheet->isEnabled() && controls_.focusAfterLoad)
    controls_.focusAfterLoad->setFocus();
}

bool RecordList::saveColumns() const {
  if (!grid_) return false;
  return grid_->saveLayout(layoutFilePath(side_, mode_));
}

// Resets the widths of columns 1 to 15 to the restore defaults and saves them at once over the
// layout file.
bool RecordList::restoreInitialColumns() {
  if (!grid_) return false;
  grid::GridColumns* cols = grid_->columns();
  const auto& widths = defaultWidths(side_, true);
  for (int i = 1; i <= 15 && i < cols->count(); ++i) cols->setWidth(i, widths[size_t(i - 1)]);
  return saveColumns();
}

namespace {
// Sales is checked first, so when both lists are in goods or return mode, sales wins. A list in
// neither mode is never chosen.
RecordList* activeList(RecordList& purchase, RecordList& sales) {
  if (sales.mode() == kGoodsMode || sales.mode() == kReturnMode) return &sales;
  if (purchase.mode() == kGoodsMode || purchase.mode() == kReturnMode) return &purchase;
  return nullptr;
}
}  // namespace

bool saveActiveColumns(RecordList& purchase, RecordList& sales) {
  RecordList* list = activeList(purchase, sales);
  return list && list->saveColumns();
}

bool restoreActiveColumns(RecordList& purchase, RecordList& sales) {
  RecordList* list = activeList(purchase, sales);
  return list && list->restoreInitialColumns();
}

}  // namespace recordlists
