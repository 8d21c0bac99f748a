/*
 * apply gives a dialog a title bar with only the close button, and attaches a ScreenFit filter
 * owned by the dialog that fits it to the screen's free area on each show.
 */
#include "widgets/dialogframe.h"

#include <QEvent>
#include <QPoint>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace dialogframe {
namespace {

// Shrinks the dialog into the screen's free area when it shows, and moves it inside.
class ScreenFit : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show) return false;
    auto* dialog = qobject_cast<QWidget*>(watched);
    QScreen* screen = dialog ? dialog->screen() : nullptr;
    if (!screen) return false;
    const QRect free = screen->availableGeometry();
    // Width keeps a quarter of the allowance and height all of it: a 1400x800 dialog on a 1366x728
    // free area becomes 1356x688.
    const int width = std::min(dialog->width(), free.width() - kFrameAllowance / 4);
    const int height = std::min(dialog->height(), free.height() - kFrameAllowance);
    if (width != dialog->width() || height != dialog->height()) dialog->resize(width, height);
    QPoint at = dialog->pos();
    // The max keeps the clamp range valid when the dialog is as wide as the free area; the Y limit
    // also leaves room for the title bar.
    at.setX(std::clamp(at.x(), free.left(), std::max(free.left(), free.right() - width)));
    at.setY(std::clamp(at.y(), free.top(), std::max(free.top(), free.bottom() - height - kFrameAllowance)));
    if (at != dialog->pos()) dialog->move(at);
    return false;
  }
};

}  // namespace

void apply(QWidget* dialog) {
  if (!dialog) return;
  dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  dialog->installEventFilter(new ScreenFit(dialog));
}

}  // namespace dialogframe
