/*
 * Paints the grid's footer strip by reading the grid's header for column order, hidden state,
 * widths and scroll positions, and asking the grid for each column's footer text and alignment.
 * The scrolling columns are painted first, clipped to the right of the frozen ones; the frozen
 * columns are then painted at fixed positions from the left edge, so they stay put while the rest
 * scroll.
 */
#include "platform/grid/gridfooter.h"

#include <QHeaderView>
#include <QPainter>

#include "platform/grid/dbgrideh.h"
#include "platform/grid/frozencolumns.h"

namespace grid {

GridFooter::GridFooter(DBGridEh* grid) : QWidget(grid), grid_(grid) {
  setObjectName(QStringLiteral("footer"));
  setAutoFillBackground(false);
}

void GridFooter::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().button());
  const QHeaderView* header = grid_->horizontalHeader();
  const QColor line = palette().color(QPalette::Mid);

  // Visible columns in the order shown; the frozen ones stay at the left, the others
  // scroll beside them.
  const FrozenColumns* frozen = grid_->frozenColumns();
  // Columns count as frozen by logical index: with three frozen columns, logical columns 0 to 2 go
  // to the fixed list, whatever their visual place.
  const int frozenCount = frozen && frozen->isVisible() ? frozen->count() : 0;
  std::vector<int> fixed, scrolling;
  int frozenWidth = 0;
  for (int v = 0; v < header->count(); ++v) {
    const int logical = header->logicalIndex(v);
    if (header->isSectionHidden(logical)) continue;
    if (logical < frozenCount) {
      fixed.push_back(logical);
      frozenWidth += header->sectionSize(logical);
    } else {
      scrolling.push_back(logical);
    }
  }
  const QFontMetrics fm = fontMetrics();
  constexpr int kPad = 3;
  const auto paintCells = [&](const std::vector<int>& shown, auto left) {
    for (size_t i = 0; i < shown.size(); ++i) {
      const int logical = shown[i];
      QRect cell(left(logical), 0, header->sectionSize(logical), height());
      const QString text = grid_->footerText(logical);
      Qt::Alignment align = grid_->footerAlignment(logical);
      // Run a long text on over the empty cells that follow.
      while (fm.horizontalAdvance(text) + 2 * kPad > cell.width() && i + 1 < shown.size() &&
             grid_->footerText(shown[i + 1]).isEmpty()) {
        ++i;
        cell.setRight(left(shown[i]) + header->sectionSize(shown[i]) - 1);
        align = Qt::AlignLeft | Qt::AlignVCenter;
      }
      // The check comes after any run-on, so a merged cell is skipped only when all of it is out
      // of sight.
      if (cell.right() < 0 || cell.left() > width()) continue;
      p.setPen(line);
      p.drawLine(cell.topRight(), cell.bottomRight());
      p.setPen(palette().color(QPalette::ButtonText));
      p.drawText(cell.adjusted(kPad, 0, -kPad, 0), int(align),
                 fm.elidedText(text, Qt::ElideRight, cell.width() - 2 * kPad));
    }
  };
  p.save();
  p.setClipRect(QRect(frozenWidth, 0, width() - frozenWidth, height()));
  paintCells(scrolling, [&](int logical) { return header->sectionViewportPosition(logical); });
  p.restore();
  if (!fixed.empty()) {
    // Frozen cell positions, indexed by logical column and summed from x = 0 in shown order.
    std::vector<int> at(size_t(header->count()), 0);
    int x = 0;
    for (int logical : fixed) {
      at[size_t(logical)] = x;
      x += header->sectionSize(logical);
    }
    p.fillRect(QRect(0, 0, frozenWidth, height()), palette().button());
    paintCells(fixed, [&](int logical) { return at[size_t(logical)]; });
  }
  p.setPen(line);
  p.drawLine(0, 0, width(), 0);
}

}  // namespace grid
