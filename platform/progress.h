#pragma once
// Progress of a long task, and the user's wish to stop it. The work reports
// how far it has got; the answer says whether to go on. Code that does the work takes a
// progress::Progress& and knows nothing of windows; the window side passes a Dialog
// (platform/ui/progressdialog.h).
//
//   progress::Dialog shown(parent, "导出EXCEL", "正在导出…");
//   for (qint64 i = 0; i < n; ++i) {
//     if (!shown.step(i, n)) return stopped();   // the user pressed 取消
//     ...
//   }

#include <QtGlobal>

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

}  // namespace progress
