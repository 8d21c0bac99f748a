#pragma once
// A print preview that lays pages out only when they come into sight. The pages stand
// one under the other; the view asks its source for the pages on screen and keeps the
// pictures of a few of them, so a printout of a hundred thousand pages opens as fast as
// one of a single page and holds no more memory. The source may not know yet how many
// pages there are (its rows still loading): the view shows what is known and grows when
// told.

#include <QAbstractScrollArea>
#include <QImage>
#include <QSizeF>
#include <list>
#include <utility>

class QPainter;

namespace print {

class PageSource {
 public:
  virtual ~PageSource() = default;
  // Pages known so far; pageCountFinal() says whether more may follow.
  virtual int pageCount() = 0;
  virtual bool pageCountFinal() = 0;
  // The paper in device pixels at `dotsPerInch()`.
  virtual QSizeF pageSize() = 0;
  virtual int dotsPerInch() = 0;
  // Paints page `index` (0-based) at its device size; the painter is scaled as needed.
  virtual void paintPage(QPainter& painter, int index) = 0;
};

class PageView : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit PageView(QWidget* parent = nullptr);

  void setSource(PageSource* source);
  // Call when the source's pages changed (more pages, another layout).
  void sourceChanged();

  int pageCount() const { return count_; }
  int currentPage() const;  // 0-based, the page at the top of the view
  void showPage(int index);
  // "第 n 页 / 共 m 页" for page `index`, or "… / 已排 m 页…" while more pages may follow.
  QString pageNumberText(int index) const;

  double zoom() const { return zoom_; }  // 1: the paper at its size on screen
  void setZoom(double zoom);
  void zoomIn() { setZoom(zoom_ * 1.25); }
  void zoomOut() { setZoom(zoom_ / 1.25); }
  void fitToWidth();

  // How many page pictures are held now (at most kCachedPages).
  int cachedPages() const { return int(cache_.size()); }
  static constexpr int kCachedPages = 6;

 signals:
  void currentPageChanged(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  QSize pagePixels() const;
  int pageStride() const;
  void updateScrollBars();
  const QImage& picture(int index);

  PageSource* source_ = nullptr;
  int count_ = 0;
  double zoom_ = 1.0;
  bool fitWidth_ = true;
  int lastReported_ = -1;
  std::list<std::pair<int, QImage>> cache_;  // most recently used first
};

}  // namespace print
