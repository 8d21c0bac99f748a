#pragma once
// The window side of progress::Progress: a progress bar with 取消.

#include <QElapsedTimer>
#include <QString>
#include <memory>

#include "platform/progress.h"

class QProgressDialog;
class QWidget;

namespace progress {

// A progress bar with 取消 in a window of its own, modal to `parent`'s window. It shows
// only when the work lasts longer than a moment, keeps the program's windows painted
// while the work runs, and hides when destroyed.
class Dialog : public Progress {
 public:
  Dialog(QWidget* parent, const QString& title, const QString& label);
  ~Dialog() override;
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  bool step(qint64 done, qint64 total) override;
  bool stopped() const override;
  // The work has ended: hides the window for good. Without it the window's own show
  // timer may still bring it up later, over whatever the caller shows next.
  void finish();
  void setLabel(const QString& label);
  // The window itself, for tests (made at construction, shown later).
  QProgressDialog* window() const { return dialog_.get(); }

 private:
  std::unique_ptr<QProgressDialog> dialog_;
  QElapsedTimer sinceUpdate_;
  bool stopped_ = false;
};

}  // namespace progress
