/*
 * Builds a second, borderless table view over the grid's left edge that shows only the grid's
 * leading frozen columns and scrolls up and down with it. It shares the grid's model, selection
 * model and delegate, so rows, selection and cell painting match without copying data. Its scroll
 * bars are linked to the grid's in both directions, and its clicks and title clicks are forwarded
 * to the grid. follow() must run again whenever the grid's columns, widths, scroll range or size
 * change, because it copies them rather than tracking them.
 */
#include "platform/grid/frozencolumns.h"

#include <QHeaderView>
#include <QScrollBar>

#include "platform/grid/dbgrideh.h"
#include "platform/grid/gridheader.h"

namespace grid {

// Takes no focus, so keys keep going to the grid.
FrozenColumns::FrozenColumns(DBGridEh* grid) : QTableView(grid), grid_(grid) {
  setObjectName(QStringLiteral("FrozenColumns"));
  setHorizontalHeader(new GridHeader(grid->columns(), this));
  setModel(grid->model());
  setSelectionModel(grid->selectionModel());
  setItemDelegate(grid->itemDelegate());
  setFocusPolicy(Qt::NoFocus);
  setFrameShape(QFrame::NoFrame);
  setEditTriggers(NoEditTriggers);
  setWordWrap(false);
  setVerticalScrollMode(ScrollPerPixel);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setHighlightSections(false);
  setStyleSheet(QStringLiteral("QTableView { border: none; border-right: 1px solid palette(mid); }"));

  // The scroll bars are linked both ways without looping, because QScrollBar::setValue emits
  // valueChanged only when the value actually changes.
  connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, grid->verticalScrollBar(), &QScrollBar::setValue);
  // Both views use the same model, so a section index here is the grid's column index.
  connect(horizontalHeader(), &QHeaderView::sectionClicked, grid, &DBGridEh::titleClicked);
  connect(this, &QAbstractItemView::clicked, grid, &QAbstractItemView::clicked);
  connect(this, &QAbstractItemView::doubleClicked, grid, &QAbstractItemView::doubleClicked);
  connect(this, &QAbstractItemView::pressed, grid, &QAbstractItemView::pressed);
  hide();
}

void FrozenColumns::setFields(const QStringList& fields) {
  fields_ = fields;
  follow();
}

void FrozenColumns::follow() {
  const GridColumns* columns = grid_->columns();
  const int n = std::min(columns->count(), model()->columnCount());
  // The leading visible columns of those fields (hidden ones in between do not end it).
  int frozen = 0;
  for (int i = 0; i < n; ++i) {
    const ColumnSpec& c = columns->at(i);
    if (!c.visible) continue;
    if (!fields_.contains(c.field, Qt::CaseInsensitive)) break;
    frozen = i + 1;
  }
  int width = 0;
  for (int i = 0; i < n; ++i) {
    // A column hidden in the grid stays hidden here, even within the frozen range.
    const bool shown = i < frozen && !grid_->isColumnHidden(i);
    setColumnHidden(i, !shown);
    if (shown) {
      setColumnWidth(i, grid_->columnWidth(i));
      width += grid_->columnWidth(i);
    }
  }
  // Model columns past the column collection are never shown here.
  for (int i = n; i < model()->columnCount(); ++i) setColumnHidden(i, true);
  count_ = frozen;
  // Worth it only while the grid scrolls sideways and the frozen part leaves room.
  const QWidget* port = grid_->viewport();
  // Example: with a viewport 600 wide, the limit is 400. Frozen columns 450 wide leave too little
  // room, so the view hides.
  const bool wanted =
      frozen > 0 && grid_->horizontalScrollBar()->maximum() > 0 && width < port->width() * 2 / 3;
  if (!wanted) {
    hide();
    return;
  }
  setSelectionMode(grid_->selectionMode());
  setSelectionBehavior(grid_->selectionBehavior());
  verticalHeader()->setDefaultSectionSize(grid_->verticalHeader()->defaultSectionSize());
  const QHeaderView* titles = grid_->horizontalHeader();
  horizontalHeader()->setFixedHeight(titles->height());
  // The view covers the title row when it is shown. The extra pixel leaves room for the right
  // border line.
  setGeometry(port->x(), titles->isHidden() ? port->y() : titles->y(), width + 1,
              port->height() + (titles->isHidden() ? 0 : titles->height()));
  // This view's own scroll bar is off. Its range is copied so the linked value is not clamped.
  verticalScrollBar()->setRange(grid_->verticalScrollBar()->minimum(), grid_->verticalScrollBar()->maximum());
  verticalScrollBar()->setValue(grid_->verticalScrollBar()->value());
  show();
  raise();
}

}  // namespace grid
