#pragma once
// The record lists of the 采购进货 and 销售出货 tab sheets: the goods lines of ypRk or ypck
// for one range or search, as goods lines or returns, newest first, with a caption that
// names the range and footer sums; their SQL is kept with its bound values so that a
// write can reopen the same rows under the same caption. Each list keeps its column
// layout in a file of its own in "newckplcolumn" under the program folder.
//
// Each entry sheet owns one RecordList on its own list query ADOQ:
//   LoadPurchaseList(Y, P)  -> list.load({Y, P})
//   qbcgjlClick ... qncgjlClick -> list.runRangeCommand(RangeCommand::...)
//   reopen after a write    -> list.reopen()

#include <QList>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>

#include "goods/periodfilter.h"
#include "platform/db/query.h"

class QAbstractButton;
class QGroupBox;
class QWidget;

namespace grid {
class DBGridEh;
}

namespace recordlists {

enum class Side { Purchase, Sales };

// FPurchaseMode / FSalesMode: 0 none, 1 goods in or out, 2 returns.
constexpr int kNoMode = 0;
constexpr int kGoodsMode = 1;
constexpr int kReturnMode = 2;

// The range commands, by their index in POPCGJL / POPXSJL (the value CGJHJL and XSCHJL
// store for the first four).
enum class RangeCommand { All = 0, Today = 1, ThisMonth = 2, ThisYear = 3, LastMonth = 4, LastYear = 5 };

period::RangeTexts rangeTexts(RangeCommand command, const QDate& today);

// "cgjhcolumn.ini", "cgthcolumn.ini", "xschcolumn.ini", "xsthcolumn.ini".
QString layoutFileName(Side side, int mode);
QString layoutFolder();  // programFile("newckplcolumn")
QString layoutFilePath(Side side, int mode);

// Widths of the positions 1 to 15: as a list first writes its file, or as 恢复初始列宽
// writes it (the purchase clerk column differs).
const std::array<int, 15>& defaultWidths(Side side, bool restoring);

// What a list shows: a WHERE-ready SQL text and its bound values.
struct ListSql {
  QString sql;
  db::Params params;
};

struct ListKind {
  Side side = Side::Purchase;
  int mode = kGoodsMode;
  bool withReturns = false;  // RGJHandTH / RGCHandTH checked (ignored in return mode)
};

// "采购进货记录", "采购进货和退货记录", "采购退货记录" and the sales words.
QString kindWord(const ListKind& kind);
QString listCaption(const ListKind& kind, const period::RangeTexts& range);

// The list of one range; `ownClerk` non-empty restricts it to that clerk's lines.
ListSql listSql(const ListKind& kind, const QString& ownClerk, const period::RangeTexts& range);

// The find panel's conditions. Every text is trimmed and bound; "contains" conditions
// match what was typed literally.
struct SearchCriteria {
  QString productClass, name, spec, code;
  QString documentNumber;
  QString partner;
  QString clerk;
  QString note;
  QString warehouse = QStringLiteral("所有仓库");
  bool owedOnly = false;  // ignored in return mode
  period::Period period;
};

ListSql searchSql(const ListKind& kind, const QString& ownClerk, const SearchCriteria& criteria);

// The lines of one document (单据号 equal to the number) with the list's columns, in the
// list's order, whatever range the list shows.
ListSql documentSql(const ListKind& kind, const QString& number);

extern const QString kSearchCaption;  // "查询结果合计"

// The controls a load touches besides the grid; any may be null.
struct ListControls {
  QPointer<QGroupBox> captionBox;             // GPCG / GPXS
  QPointer<QAbstractButton> bothKinds;        // RGJHandTH / RGCHandTH
  QList<QPointer<QWidget>> disableAfterLoad;  // Button_del, BtnEditRK / BtnEditCK, cButton_del
  QPointer<QWidget> findPanel;                // Panel_find1 / Panel_find
  QPointer<QWidget> sheet;                    // spSkinTabSheet1 / spSkinTabSheet2
  QPointer<QWidget> focusAfterLoad;           // Com_productClass / Edit_productNumber
};

class RecordList {
 public:
  RecordList(Side side, db::Query& query, grid::DBGridEh* grid, ListControls controls = {});

  Side side() const { return side_; }
  grid::DBGridEh* grid() const { return grid_; }
  db::Query& query() const { return query_; }
  ListControls& controls() { return controls_; }

  // FPurchaseMode / FSalesMode.
  int mode() const { return mode_; }
  void setMode(int mode) { mode_ = mode; }
  // FOwnRecordsOnly with FUserName.
  void setOwnRecordsOnly(bool on, const QString& userName);
  QString ownClerk() const { return ownRecordsOnly_ ? userName_ : QString(); }
  void setClock(TodayClock clock) { clock_ = std::move(clock); }
  QDate today() const { return clock_(); }
  // When no kind box is given.
  void setWithReturns(bool on) { withReturns_ = on; }
  ListKind kind() const;

  // Run before every load and search: empties the column sets of the layout grids
  // (the frame's clearcolumns); by default this list's grid only.
  std::function<void()> clearColumns;
  // Run at the start of every load, search and reopen (the sheet forgets its chosen row).
  std::function<void()> beforeLoad;

  // LoadPurchaseList / LoadSalesList.
  void load(const period::RangeTexts& range);
  void runRangeCommand(RangeCommand command);
  // But_find1Click / But_findClick with the panel's values.
  void search(const SearchCriteria& criteria);
  // Shows the list on screen again after a write: the saved SQL with its values, the
  // layout, the caption and the footers.
  void reopen();

  // FPurchaseGridSql / FSalesGridSql with its bound values, and the list caption.
  const ListSql& gridSql() const { return gridSql_; }
  const QString& caption() const { return caption_; }

  // 保存列宽: the grid's column set into the mode's layout file; false when it cannot
  // be written (the folder is not created here).
  bool saveColumns() const;
  // 恢复初始列宽: the restoring widths on positions 1 to 15, then saved.
  bool restoreInitialColumns();

 private:
  void openAndDecorate(const ListSql& sql, const QString& caption, const QString& emptyFirstFooter);
  void applyLayout();
  void decorate(const QString& caption, const QString& emptyFirstFooter);
  void finish();
  void hideIdColumn();

  Side side_;
  db::Query& query_;
  grid::DBGridEh* grid_;
  ListControls controls_;
  int mode_ = kGoodsMode;
  bool ownRecordsOnly_ = false;
  QString userName_;
  bool withReturns_ = false;
  TodayClock clock_ = systemToday;
  ListSql gridSql_;
  QString caption_;
};

// "保存列宽" and "恢复初始列宽" of the shared popup SPSAVECOLUMN: the sales list when its
// mode is set, else the purchase list when its mode is set, else nothing (false).
bool saveActiveColumns(RecordList& purchase, RecordList& sales);
bool restoreActiveColumns(RecordList& purchase, RecordList& sales);

}  // namespace recordlists
