/*
 * Shows the pages of a PageSource one under another in a scroll area, painting each page into an
 * image only when it is drawn and keeping the most recently used few in cache_. pagePixels turns
 * the paper size into screen pixels through zoom_, the widget's logical DPI and the source's DPI.
 * pageStride adds the gap, and the scroll bars, currentPage, showPage and paintEvent all place
 * pages at multiples of it. A change of zoom, width fit or source clears the cache and recomputes
 * the scroll ranges before repainting.
 */
#include "platform/print/pageview.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <limits>

namespace print {

namespace {
constexpr int kGap = 12;  // between pages and around them, in screen pixels
}

PageView::PageView(QWidget* parent) : QAbstractScrollArea(parent) {
  setObjectName(QStringLiteral("PreviewView"));
  viewport()->setBackgroundRole(QPalette::Dark);
  viewport()->setAutoFillBackground(true);
  verticalScrollBar()->setSingleStep(40);
  horizontalScrollBar()->setSingleStep(40);
}

void PageView::setSource(PageSource* source) {
  source_ = source;
  sourceChanged();
}

void PageView::sourceChanged() {
  // Cached pictures may show an old layout, so they are dropped along with the old page count.
  cache_.clear();
  count_ = source_ ? source_->pageCount() : 0;
  updateScrollBars();
  viewport()->update();
}

QSize PageView::pagePixels() const {
  if (!source_ || source_->dotsPerInch() <= 0) return {};
  const QSizeF paper = source_->pageSize();
  // Example: zoom 1, logical DPI 96, source at 600 dpi and paper 4960 wide gives scale 0.16 and a
  // width of 794 pixels.
  const double scale = zoom_ * logicalDpiX() / source_->dotsPerInch();
  return QSize(std::max(1, int(std::lround(paper.width() * scale))),
               std::max(1, int(std::lround(paper.height() * scale))));
}

int PageView::pageStride() const { return pagePixels().height() + kGap; }

void PageView::updateScrollBars() {
  if (fitWidth_ && source_) {
    const QSizeF paper = source_->pageSize();
    // At least 100 pixels, so that a tiny viewport still gives a positive zoom.
    const double room = std::max(100, viewport()->width() - 2 * kGap);
    if (paper.width() > 0 && source_->dotsPerInch() > 0) {
      // Example: room 800 and paper 4960 at 600 dpi, which is 793.6 screen pixels at zoom 1, gives
      // a zoom of about 1.008.
      const double fitted = room / (paper.width() * logicalDpiX() / source_->dotsPerInch());
      // The zoom is only replaced, and the cache only cleared, when the fitted value really moves,
      // so resizes that keep the width keep the pictures.
      if (std::abs(fitted - zoom_) > 1e-6) {
        zoom_ = fitted;
        cache_.clear();
      }
    }
  }
  const QSize page = pagePixels();
  const qint64 total = qint64(count_) * pageStride() + kGap;
  // The 64-bit total is capped at half of int's maximum, so the range and page step below stay
  // within int.
  const int height = int(std::min<qint64>(total, std::numeric_limits<int>::max() / 2));
  verticalScrollBar()->setPageStep(viewport()->height());
  verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
  horizontalScrollBar()->setPageStep(viewport()->width());
  // Fitted to the width, the page has no room to scroll sideways.
  horizontalScrollBar()->setRange(0,
                                  fitWidth_ ? 0 : std::max(0, page.width() + 2 * kGap - viewport()->width()));
}

int PageView::currentPage() const {
  if (count_ == 0) return -1;
  // The page whose stride slot holds the scroll offset; for example, offset 2500 with stride 1135
  // gives page 2. max(1) guards the division.
  return std::clamp(verticalScrollBar()->value() / std::max(1, pageStride()), 0, count_ - 1);
}

void PageView::showPage(int index) {
  if (count_ == 0) return;
  // With the scroll value at index × stride, paintEvent draws that page kGap below the top edge.
  verticalScrollBar()->setValue(std::clamp(index, 0, count_ - 1) * pageStride());
}

void PageView::setZoom(double zoom) {
  // Taken before the zoom changes, because the stride it divides by changes with the zoom.
  const int page = currentPage();
  fitWidth_ = false;
  zoom_ = std::clamp(zoom, 0.1, 8.0);
  cache_.clear();
  updateScrollBars();
  if (page >= 0) showPage(page);
  viewport()->update();
}

void PageView::fitToWidth() {
  const int page = currentPage();
  fitWidth_ = true;
  updateScrollBars();
  if (page >= 0) showPage(page);
  viewport()->update();
}

// Looks through at most kCachedPages entries and moves a hit to the front. A miss paints the page,
// puts it first and drops the oldest. The reference points into the list, so it lasts only until
// that entry is evicted or the cache is cleared.
const QImage& PageView::picture(int index) {
  for (auto it = cache_.begin(); it != cache_.end(); ++it) {
    if (it->first != index) continue;
    if (it != cache_.begin()) cache_.splice(cache_.begin(), cache_, it);
    return cache_.front().second;
  }
  const QSize size = pagePixels();
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  // Fonts are sized in the source's pixels and scaled down with everything else.
  const int dpm = int(std::lround(source_->dotsPerInch() / 0.0254));
  image.setDotsPerMeterX(dpm);
  image.setDotsPerMeterY(dpm);
  {
    // The painter lives in its own scope, so painting ends before the image is moved into the
    // cache.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QSizeF paper = source_->pageSize();
    // Width and height are scaled separately, because the rounding in pagePixels can make their
    // ratios differ slightly.
    painter.scale(size.width() / paper.width(), size.height() / paper.height());
    source_->paintPage(painter, index);
  }
  cache_.emplace_front(index, std::move(image));
  while (int(cache_.size()) > kCachedPages) cache_.pop_back();
  return cache_.front().second;
}

void PageView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  if (!source_ || count_ == 0) return;
  const QSize page = pagePixels();
  const int stride = pageStride();
  const int top = verticalScrollBar()->value();
  // A kGap margin, shifted by the horizontal scroll and centred when the viewport is wider. For
  // example, a viewport of 1000 and a page of 794 add (1000 − 794 − 24) / 2 = 91.
  const int left = kGap - horizontalScrollBar()->value() +
                   std::max(0, (viewport()->width() - page.width() - 2 * kGap) / 2);
  // The first page that can reach into view: top 2500 with stride 1135 starts at page 2.
  const int first = std::max(0, (top - kGap) / stride);
  for (int i = first; i < count_; ++i) {
    const int y = kGap + i * stride - top;
    if (y > viewport()->height()) break;
    const QRect rect(QPoint(left, y), page);
    // The shadow goes down first and is offset by 3 pixels, so the image covers all of it except a
    // strip on the right and bottom.
    painter.fillRect(rect.translated(3, 3), palette().color(QPalette::Shadow));
    painter.drawImage(rect.topLeft(), picture(i));
  }
  // Reported from painting, so every scroll, resize or zoom that repaints also updates listeners.
  const int shown = currentPage();
  if (shown != lastReported_) {
    lastReported_ = shown;
    emit currentPageChanged(shown);
  }
}

void PageView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // Taken before updateScrollBars, because fitting to the new width changes the zoom and so the
  // stride.
  const int page = currentPage();
  updateScrollBars();
  if (fitWidth_ && page > 0) showPage(page);
}

// paintEvent places everything from the scroll bar values, so a scroll only needs a repaint.
void PageView::scrollContentsBy(int, int) { viewport()->update(); }

QString PageView::pageNumberText(int index) const {
  // 1-based. A negative index shows as page 1, and an empty view shows 0.
  const int shown = count_ ? std::max(0, index) + 1 : 0;
  // The final wording is used when there is no source or the source says its count is final.
  return !source_ || source_->pageCountFinal()
             ? QStringLiteral("第 %1 页 / 共 %2 页").arg(shown).arg(count_)
             : QStringLiteral("第 %1 页 / 已排 %2 页…").arg(shown).arg(count_);
}

}  // namespace print
