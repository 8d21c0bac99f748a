#pragma once
// The frame every dialog of the program gets: a title bar with the close button, no
// minimise and no maximise button (a window manager adds those to a plain Qt::Dialog),
// and a size kept within the screen's free area (a 1366x768 screen with a panel) each
// time it shows. Called in each dialog's constructor, before it is first shown.

class QWidget;

namespace dialogframe {

void apply(QWidget* dialog);

// Room the window manager's title bar and borders take around a dialog.
constexpr int kFrameAllowance = 40;

}  // namespace dialogframe
