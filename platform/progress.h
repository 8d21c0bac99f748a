#pragma once
// Progress of a long task, and the user's wish to stop it. The work reports
// how far it has got; the answer says whether to go on. Code that does the work takes a
// progress::Progress& and knows nothing of windows; the window side passes a Dialog.
//
//   progress::Dialog shown(parent, "导出EXCEL", "正在导出…");
//   for (qint64 i = 0; i < n; ++i) {
//     if (!shown.step(i, n)) return stopped();   // the user pressed 取消
//     ...
//   }

#include <QElapsedTimer>
#include <QString>
#include <memory>

class QProgressDialog;
class QWidget;

namespace progress {

class Progress {
 public:
  virtual ~Progress() = default;
  // `done` of `total` (any unit; total 0: unknown). False once the user asked to stop;
  // it stays false after that.
  virtual bool step(qint64 done, qint64 total) = 0;
  // True once a step has answered false.
  virtual bool stopped() const = 0;
};

// Goes on whatever happens; for callers that show nothing.
class Silent : public Progress {
 public:
  bool step(qint64, qint64) override { return true; }
  bool stopped() const override { return false; }
};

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
  void setLabel(const QString& label);
  // The window itself, for tests (made at construction, shown later).
  QProgressDialog* window() const { return dialog_.get(); }

 private:
  std::unique_ptr<QProgressDialog> dialog_;
  QElapsedTimer sinceUpdate_;
  bool stopped_ = false;
};

}  // namespace progress
