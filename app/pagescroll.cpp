/*
 * Wraps a sheet in a frameless, resizing scroll area named after its page, passing key presses on.
 */
#include "app/pagescroll.h"

#include <QKeyEvent>

PageScroll::PageScroll(QWidget* sheet, QWidget* page) : QScrollArea(page) {
  setObjectName(page->objectName() + QStringLiteral("Scroll"));
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  setWidget(sheet);
}

void PageScroll::keyPressEvent(QKeyEvent* event) { event->ignore(); }
