#pragma once
// The holder of a sheet on its page: the sheet takes the page's whole room, and where the
// page is smaller than the sheet needs (a panel opened on a small screen), the page
// scrolls. So no sheet makes the main window larger than the screen.

#include <QScrollArea>

class PageScroll : public QScrollArea {
 public:
  PageScroll(QWidget* sheet, QWidget* page);

 protected:
  // The keys belong to the sheet's controls; an arrow key a control leaves goes on to the
  // frame, as without the holder.
  void keyPressEvent(QKeyEvent* event) override;
};
