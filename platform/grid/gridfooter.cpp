#include "platform/grid/gridfooter.h"

#include <QHeaderView>
#include <QPainter>

#include "platform/grid/dbgrideh.h"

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

  // Visible columns in the order shown.
  std::vector<int> shown;
  for (int v = 0; v < header->count(); ++v) {
    const int logical = header->logicalIndex(v);
    if (!header->isSectionHidden(logical)) shown.push_back(logical);
  }
  const QFontMetrics fm = fontMetrics();
  constexpr int kPad = 3;
  for (size_t i = 0; i < shown.size(); ++i) {
    const int logical = shown[i];
    QRect cell(header->sectionViewportPosition(logical), 0, header->sectionSize(logical), height());
    const QString text = grid_->footerText(logical);
    Qt::Alignment align = grid_->footerAlignment(logical);
    // Run a long text on over the empty cells that follow.
    while (fm.horizontalAdvance(text) + 2 * kPad > cell.width() && i + 1 < shown.size() &&
           grid_->footerText(shown[i + 1]).isEmpty()) {
      ++i;
      cell.setRight(header->sectionViewportPosition(shown[i]) + header->sectionSize(shown[i]) - 1);
      align = Qt::AlignLeft | Qt::AlignVCenter;
    }
    if (cell.right() < 0 || cell.left() > width()) continue;
    p.setPen(line);
    p.drawLine(cell.topRight(), cell.bottomRight());
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(cell.adjusted(kPad, 0, -kPad, 0), int(align),
               fm.elidedText(text, Qt::ElideRight, cell.width() - 2 * kPad));
  }
  p.setPen(line);
  p.drawLine(0, 0, width(), 0);
}

}  // namespace grid
