#pragma once
// The row of buttons over a preview's pages: 放大, 缩小, 页宽, then the window's own buttons,
// 关闭 (which rejects the window), and the page number at the right ("labPage").

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QDialog;
class QLabel;

namespace print {

class PageView;

struct PreviewButton {
  const char* name;
  QString caption;
  std::function<void()> clicked;
};

class PreviewToolbar : public QWidget {
  Q_OBJECT
 public:
  PreviewToolbar(QDialog* window, const std::vector<PreviewButton>& own);

  // The pages the zoom buttons act on; made after the toolbar, so the keyboard reaches the
  // buttons first.
  void setView(PageView* view);
  void showPageNumber(int index);

 private:
  PageView* view_ = nullptr;
  QLabel* pageLabel_ = nullptr;
};

}  // namespace print
