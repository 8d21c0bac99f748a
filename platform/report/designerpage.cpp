/*
 * Draws a report template on a scene at three pixels per millimetre and lets the user edit its
 * objects there. Each band is a dashed rectangle under a small caption, and each object is an
 * ObjectItem parented to its band's rectangle, so item positions are relative to the band. Drags
 * and arrow keys write the object's millimetre rect directly, redraw its item with sync and emit
 * changed. A finished move ends in rehome, which may hand the object to the band under its centre
 * and then queue a full rebuild. bandItems_ pairs each band rectangle with its Band, top to
 * bottom, for rehome to search.
 */
#include "platform/report/designerpage.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSimpleTextItem>
#include <QKeyEvent>
#include <QPainter>
#include <cmath>

#include "platform/print/pdftext.h"
#include "platform/report/template.h"

namespace report {

namespace {

constexpr double kPx = DesignerPage::kPixelsPerMm;
constexpr double kGrip = 6;  // pixels of the corner that resizes
constexpr double kMinMm = 1;
constexpr double kBandGap = 4;  // pixels between bands, where their names show

// Millimetres to scene pixels; a rect at x 10 mm, 20 mm wide becomes x 30 px, 60 px wide.
QRectF toScene(const QRectF& mm) { return {mm.x() * kPx, mm.y() * kPx, mm.width() * kPx, mm.height() * kPx}; }

}  // namespace

// One object of a band, a child of the band's item: its position is the band's.
class ObjectItem : public QGraphicsRectItem {
 public:
  ObjectItem(ReportObject* object, QGraphicsItem* band, DesignerPage* page)
      : QGraphicsRectItem(band), object_(object), page_(page) {
    setFlags(ItemIsSelectable | ItemIsFocusable);
    setAcceptHoverEvents(true);
    sync();
  }
  ReportObject* object() const { return object_; }

  // Places the item from the normalized rect, so a line stored with negative width or height still
  // gets a positive box. Each side is at least 2 px, so a line of zero height still has an area to
  // draw and click.
  void sync() {
    prepareGeometryChange();
    const QRectF r = toScene(object_->rect.normalized());
    setPos(r.topLeft());
    setRect(0, 0, std::max(r.width(), 2.0), std::max(r.height(), 2.0));
    update();
  }

  void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
    const QRectF r = rect();
    painter->save();
    // The line width in millimetres times three, never thinner than one pixel.
    painter->setPen(QPen(Qt::black, std::max(1.0, object_->lineWidth * kPx)));
    // A line's direction comes from the signs of its stored rect. For example, with width -10 mm
    // (left 20, right 10) and positive height, it starts at x = r.width() = 30 px and ends at 30 -
    // 30 = 0, top right to bottom left.
    if (object_->kind == ObjectKind::Line) {
      const QRectF mm = object_->rect;
      const QPointF from =
          QPointF(mm.left() <= mm.right() ? 0 : r.width(), mm.top() <= mm.bottom() ? 0 : r.height());
      painter->drawLine(from, QPointF(r.width() - from.x(), r.height() - from.y()));
    } else {
      const Frame& f = object_->frame;
      if (f.left) painter->drawLine(r.topLeft(), r.bottomLeft());
      if (f.top) painter->drawLine(r.topLeft(), r.topRight());
      if (f.right) painter->drawLine(r.topRight(), r.bottomRight());
      if (f.bottom) painter->drawLine(r.bottomLeft(), r.bottomRight());
      // The size is in pixels: an unset size (0 or less) counts as 10 pt, giving int(10 × 0.3528 ×
      // 3) = int(10.58) = 10 px.
      QFont font;
      font.setFamilies(print::chineseFaces(object_->fontFamily));
      // Points to pixels at this page's scale: a point is 0.3528 mm.
      font.setPixelSize(std::max(1, int((object_->fontSize > 0 ? object_->fontSize : 10) * 0.3528 * kPx)));
      font.setBold(object_->bold);
      painter->setFont(font);
      painter->setPen(Qt::black);
      // Text is inset one millimetre (kPx pixels) on the left and right and wraps at word
      // boundaries within the object's box.
      painter->drawText(r.adjusted(kPx, 0, -kPx, 0), int(object_->alignment) | Qt::TextWordWrap,
                        object_->text());
    }
    // Where the object is, whether framed or not; the chosen one stands out.
    painter->setPen(QPen(isSelected() ? QColor(0, 120, 215) : QColor(180, 180, 180), 1,
                         isSelected() ? Qt::SolidLine : Qt::DotLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(r);
    // The resize grip is drawn only on the chosen item, which is also the only case in which
    // onGrip accepts a press.
    if (isSelected())
      painter->fillRect(QRectF(r.right() - kGrip, r.bottom() - kGrip, kGrip, kGrip), QColor(0, 120, 215));
    painter->restore();
  }

 protected:
  void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override {
    setCursor(onGrip(event->pos()) ? Qt::SizeFDiagCursor : Qt::SizeAllCursor);
  }
  // The base handler runs first so the scene updates its selection. Whether this press resizes or
  // moves is fixed here, and the press point and rect are kept so every later move is measured
  // from them rather than added up step by step.
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override {
    QGraphicsRectItem::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) return;
    resizing_ = onGrip(event->pos());
    pressScene_ = event->scenePos();
    pressRect_ = object_->rect;
    setSelected(true);
    setFocus();
  }
  void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override {
    // The drag in millimetres, e.g. 15 px to the right is 5 mm.
    const QPointF d = (event->scenePos() - pressScene_) / kPx;
    QRectF r = pressRect_;
    if (resizing_) {
      // Resizing keeps the top left corner and never goes below 1 mm per side.
      r.setWidth(std::max(kMinMm, pressRect_.width() + d.x()));
      r.setHeight(std::max(kMinMm, pressRect_.height() + d.y()));
    } else {
      // Moving clamps the top left at 0 in the coordinates of the band the object is in while it
      // is dragged.
      r.moveTopLeft(
          QPointF(std::max(0.0, pressRect_.left() + d.x()), std::max(0.0, pressRect_.top() + d.y())));
    }
    // Half millimetres, as the arrow keys step.
    const auto snap = [](double v) { return std::round(v * 2) / 2; };
    // Every value snaps to half millimetres: 12.3 gives round(24.6) / 2 = 12.5.
    object_->rect = QRectF(snap(r.x()), snap(r.y()), snap(r.width()), snap(r.height()));
    sync();
    // The item is not a QObject, so the page's signal reports the change.
    emit page_->changed(object_);
  }
  void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override {
    QGraphicsRectItem::mouseReleaseEvent(event);
    // Only a drag that moved the object, not a resize, can send it to another band.
    const bool moved = !resizing_ && object_->rect != pressRect_;
    resizing_ = false;
    if (moved) page_->rehome(object_);
  }

 private:
  // In item coordinates: within kGrip pixels of the lower right corner, and only while selected,
  // matching the painted square.
  bool onGrip(const QPointF& p) const {
    const QRectF r = rect();
    return isSelected() && p.x() >= r.right() - kGrip && p.y() >= r.bottom() - kGrip;
  }

  ReportObject* object_;
  DesignerPage* page_;
  bool resizing_ = false;
  QPointF pressScene_;
  QRectF pressRect_;
};

// The scene is parented to the view. Every selection change on it is passed on as chosen with the
// object now selected, or null.
DesignerPage::DesignerPage(ReportTemplate& definition, QWidget* parent)
    : QGraphicsView(parent), definition_(definition) {
  setObjectName(QStringLiteral("DesignerPage"));
  setScene(new QGraphicsScene(this));
  setRenderHint(QPainter::Antialiasing);
  setBackgroundBrush(QColor(128, 128, 128));
  setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  connect(scene(), &QGraphicsScene::selectionChanged, this, [this] { emit chosen(selected()); });
  rebuild();
}

// The selected object is noted before the clear and used only to compare pointers against the new
// items. The signal blocker keeps the clear and the reselection from emitting chosen.
void DesignerPage::rebuild() {
  const ReportObject* keep = selected();
  const QSignalBlocker quiet(scene());
  // Clearing deletes every item, ObjectItems included, so bandItems_ must be emptied with it.
  scene()->clear();
  bandItems_.clear();
  const PageSetup& page = definition_.page;
  const double width = page.pageWidth() * kPx;
  const double left = page.margins.left() * kPx;
  const double inner = (page.pageWidth() - page.margins.left() - page.margins.right()) * kPx;
  // Bands stack from the top margin: each takes a 12 px caption, then max(height, 1 mm) × 3 px,
  // then a 4 px gap. With a 10 mm margin and a 20 mm band, the caption is at y 30, the band at 42,
  // and the next caption at 42 + 60 + 4 = 106.
  double y = page.margins.top() * kPx;
  std::vector<QGraphicsRectItem*> bands;
  for (const auto& band : definition_.bands) {
    auto* caption =
        scene()->addSimpleText(band->name + QStringLiteral(" (") + bandTypeName(band->type) + u')');
    caption->setBrush(QColor(120, 120, 120));
    QFont small = caption->font();
    small.setPixelSize(10);
    caption->setFont(small);
    caption->setPos(left, y);
    y += 12;
    auto* item = scene()->addRect(QRectF(0, 0, inner, std::max(band->height, 1.0) * kPx),
                                  QPen(QColor(200, 200, 200), 1, Qt::DashLine));
    item->setPos(left, y);
    item->setZValue(1);
    bands.push_back(item);
    bandItems_.emplace_back(item, band.get());
    for (const auto& object : band->objects) {
      // Each item is a child of the band rectangle, which owns it and takes it along when the
      // scene is cleared.
      auto* o = new ObjectItem(object.get(), item, this);
      if (object.get() == keep) o->setSelected(true);
    }
    y += std::max(band->height, 1.0) * kPx + kBandGap;
  }
  // The sheet is at least the page's height, longer when the bands run past it.
  const double height = std::max(y + page.margins.bottom() * kPx, page.pageHeight() * kPx);
  auto* sheet = scene()->addRect(QRectF(0, 0, width, height), QPen(Qt::black), Qt::white);
  sheet->setZValue(0);
  // The white sheet is added last, so every other top-level item, captions included, is raised to
  // at least z 1 to draw over it. Child items already draw above their band.
  for (QGraphicsItem* item : scene()->items())
    if (item != sheet && !item->parentItem()) item->setZValue(std::max(item->zValue(), 1.0));
  // A 10 px margin of the grey background shows around the sheet.
  scene()->setSceneRect(QRectF(-10, -10, width + 20, height + 20));
}

void DesignerPage::rehome(ReportObject* object) {
  ObjectItem* item = itemOf(object);
  Band* from = definition_.bandOf(object);
  // Without an item, an owning band or any band, the object stays where it is.
  if (!item || !from || bandItems_.empty()) return;
  const QPointF centre = item->mapToScene(item->rect().center());
  // The band whose top is the last above the centre; above the first band, the first.
  std::pair<QGraphicsRectItem*, Band*> to = bandItems_.front();
  // bandItems_ runs top to bottom, so the last band whose top is at or above the centre wins.
  for (const auto& band : bandItems_)
    if (band.first->scenePos().y() <= centre.y()) to = band;
  if (to.second == from) return;
  std::unique_ptr<ReportObject> taken = from->takeObject(object);
  if (!taken) return;
  // Computed before reparenting, from the item still placed in the old band. For example, a top
  // left at scene y 115 over a band at y 106 gives (115 - 106) / 3 = 3 mm.
  const QPointF topLeft = to.first->mapFromScene(item->mapToScene(item->rect().topLeft())) / kPx;
  const auto snap = [](double v) { return std::round(v * 2) / 2; };
  // The position is taken from the normalized rect, and the signed size is then put back. With a
  // kept width of -10 and a new left of 5, the stored x becomes 15 with width -10, spanning 5 to
  // 15.
  QRectF r = taken->rect.normalized();
  const QRectF kept = taken->rect;
  r.moveTopLeft(QPointF(snap(std::max(0.0, topLeft.x())), snap(std::max(0.0, topLeft.y()))));
  // A line keeps its direction.
  taken->rect = QRectF(r.left() + (kept.width() < 0 ? r.width() : 0),
                       r.top() + (kept.height() < 0 ? r.height() : 0), kept.width(), kept.height());
  // The target band takes ownership. The object itself does not move in memory, so the raw pointer
  // held by the item and the queued call stays valid.
  to.second->addObject(std::move(taken));
  // The item follows at once, so that a further move starts from the new band.
  item->setParentItem(to.first);
  item->sync();
  // rebuild deletes every item, including the one whose mouse or key handler called here, so it
  // waits for the event loop before rebuilding and announcing the move.
  QMetaObject::invokeMethod(
      this,
      [this, object] {
        rebuild();
        emit movedToBand(object);
      },
      Qt::QueuedConnection);
}

// A linear search over all scene items; null when the object has no item.
ObjectItem* DesignerPage::itemOf(const ReportObject* object) const {
  for (QGraphicsItem* item : scene()->items())
    if (auto* o = dynamic_cast<ObjectItem*>(item); o && o->object() == object) return o;
  return nullptr;
}

void DesignerPage::refresh(const ReportObject* object) {
  if (ObjectItem* item = itemOf(object)) item->sync();
}

// Signals are blocked so a selection made from outside is not echoed back as chosen. A null
// object, or one with no item, just clears the selection.
void DesignerPage::select(const ReportObject* object) {
  if (selected() == object) return;
  const QSignalBlocker quiet(scene());
  scene()->clearSelection();
  if (ObjectItem* item = itemOf(object)) {
    item->setSelected(true);
    ensureVisible(item);
  }
  // Repaints so the previous selection loses its highlight and grip.
  scene()->update();
}

ReportObject* DesignerPage::selected() const {
  for (QGraphicsItem* item : scene()->selectedItems())
    if (auto* o = dynamic_cast<ObjectItem*>(item)) return o->object();
  return nullptr;
}

QRectF DesignerPage::sceneRectOf(const ReportObject* object) const {
  const ObjectItem* item = itemOf(object);
  return item ? item->sceneBoundingRect() : QRectF();
}

// Keys other than the arrows go to the view. An arrow with nothing selected is swallowed.
void DesignerPage::keyPressEvent(QKeyEvent* event) {
  ReportObject* o = selected();
  const double step = kKeyStepMm;
  QPointF d;
  switch (event->key()) {
    case Qt::Key_Left:
      d = {-step, 0};
      break;
    case Qt::Key_Right:
      d = {step, 0};
      break;
    case Qt::Key_Up:
      d = {0, -step};
      break;
    case Qt::Key_Down:
      d = {0, step};
      break;
    default:
      QGraphicsView::keyPressEvent(event);
      return;
  }
  if (!o) return;
  QRectF r = o->rect;
  // Shift resizes by 0.5 mm with a 1 mm minimum (Shift+Left on a 10 mm width gives 9.5). Otherwise
  // the object moves by 0.5 mm, clamped at 0 in band coordinates, and rehome may then pass it to
  // another band.
  if (event->modifiers() & Qt::ShiftModifier) {
    r.setWidth(std::max(kMinMm, r.width() + d.x()));
    r.setHeight(std::max(kMinMm, r.height() + d.y()));
  } else {
    r.moveTopLeft(QPointF(std::max(0.0, r.left() + d.x()), std::max(0.0, r.top() + d.y())));
  }
  o->rect = r;
  refresh(o);
  emit changed(o);
  if (!(event->modifiers() & Qt::ShiftModifier)) rehome(o);
}

}  // namespace report
