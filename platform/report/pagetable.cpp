/*
 * Reads a laid-out page back as rows of texts. The non-blank memo texts are sorted by top, then
 * left. A cell joins the current row when it overlaps that row's first cell enough. Its column is
 * the index of its rounded left edge among all the distinct edges on the page.
 */
#include "platform/report/pagetable.h"

#include <algorithm>
#include <cmath>

namespace report {

namespace {

struct Cell {
  QRectF rect;
  QString text;
};

// Overlap of at least half the shorter height: a cell spanning 0 to 4 and one spanning 2 to 8
// overlap by 2, which is at least 4 / 2, so they share a row.
bool sameRow(const QRectF& a, const QRectF& b) {
  const double overlap = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
  return overlap >= std::min(a.height(), b.height()) / 2;
}

}  // namespace

std::vector<QStringList> PageTable(const Page& page) {
  std::vector<Cell> cells;
  for (const PlacedItem& item : page.items)
    if (item.kind == ObjectKind::Memo && !item.text.trimmed().isEmpty())
      cells.push_back({item.rect, item.text});
  std::stable_sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) {
    return a.rect.top() != b.rect.top() ? a.rect.top() < b.rect.top() : a.rect.left() < b.rect.left();
  });

  std::vector<long> edges;
  for (const Cell& c : cells) edges.push_back(std::lround(c.rect.left()));
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  const auto columnOf = [&](const Cell& c) {
    return int(std::lower_bound(edges.begin(), edges.end(), std::lround(c.rect.left())) - edges.begin());
  };

  std::vector<QStringList> rows;
  QRectF rowRect;
  for (const Cell& c : cells) {
    // rowRect stays the row's first cell, so each later cell is compared with that one only.
    if (rows.empty() || !sameRow(rowRect, c.rect)) {
      rows.emplace_back();
      rowRect = c.rect;
    }
    QStringList& row = rows.back();
    const int col = columnOf(c);
    while (row.size() <= col) row << QString();
    // Cells landing in the same row and column are joined with a space.
    row[col] = row[col].isEmpty() ? c.text : row[col] + u' ' + c.text;
  }
  return rows;
}

}  // namespace report
