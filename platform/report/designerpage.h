#pragma once
// The page of a report template as it prints: the bands one under another, each object
// drawn where it prints. An object is chosen with a click, moved by dragging it, resized
// by dragging its lower right corner; the arrow keys move the chosen object by 0.5 mm,
// with Shift they resize it. An object moved into another band belongs to that band.

#include <QGraphicsView>
#include <utility>
#include <vector>

class QGraphicsRectItem;

namespace report {

class ReportTemplate;
struct Band;
struct ReportObject;

class DesignerPage : public QGraphicsView {
  Q_OBJECT
 public:
  static constexpr double kPixelsPerMm = 3.0;
  static constexpr double kKeyStepMm = 0.5;

  explicit DesignerPage(ReportTemplate& definition, QWidget* parent = nullptr);

  // Draws the template again, after objects or bands were added or removed.
  void rebuild();
  // Draws one object again, after its properties were changed elsewhere.
  void refresh(const ReportObject* object);
  void select(const ReportObject* object);
  ReportObject* selected() const;

  // The scene rectangle an object takes on the page, in pixels.
  QRectF sceneRectOf(const ReportObject* object) const;

  // After a move: when the object's centre lies in another band, the object is taken
  // into that band, its position made relative to it, and movedToBand is emitted once
  // the event that moved it is over (the page is drawn again then).
  void rehome(ReportObject* object);

 signals:
  void chosen(report::ReportObject* object);
  void changed(report::ReportObject* object);  // moved or resized on the page
  void movedToBand(report::ReportObject* object);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  class ObjectItem* itemOf(const ReportObject* object) const;
  ReportTemplate& definition_;
  std::vector<std::pair<QGraphicsRectItem*, Band*>> bandItems_;
};

}  // namespace report
