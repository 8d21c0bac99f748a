#include "platform/ui/progressdialog.h"

#include <QApplication>
#include <QProgressDialog>
#include <algorithm>

namespace progress {

namespace {
// The bar works in per-mille so that totals beyond int's range fit.
constexpr int kScale = 1000;
// Updating the window costs time; a few updates a second are enough to look alive.
constexpr qint64 kUpdateEveryMs = 40;
}  // namespace

Dialog::Dialog(QWidget* parent, const QString& title, const QString& label)
    : dialog_(std::make_unique<QProgressDialog>(label, QStringLiteral("取消"), 0, kScale, parent)) {
  dialog_->setObjectName(QStringLiteral("ProgressDialog"));
  dialog_->setWindowTitle(title);
  dialog_->setWindowModality(Qt::WindowModal);
  dialog_->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  dialog_->setAutoClose(false);
  dialog_->setAutoReset(false);
  dialog_->setMinimumDuration(500);
  dialog_->setValue(0);
  sinceUpdate_.start();
}

Dialog::~Dialog() { finish(); }

void Dialog::finish() {
  if (!dialog_) return;
  stopped_ = stopped();
  // reset() stops the pending show timer; it also forgets 取消, kept above in stopped_.
  dialog_->reset();
  dialog_->hide();
}

bool Dialog::step(qint64 done, qint64 total) {
  if (stopped_) return false;
  if (sinceUpdate_.elapsed() < kUpdateEveryMs && done < total) return true;
  sinceUpdate_.restart();
  if (total > 0) {
    const qint64 perMille = std::clamp<qint64>(done * kScale / total, 0, kScale);
    if (dialog_->maximum() != kScale) dialog_->setRange(0, kScale);
    // setValue also shows the window once the minimum duration has passed, and
    // processes events while it is modal.
    dialog_->setValue(int(perMille));
  } else {
    dialog_->setRange(0, 0);
    dialog_->setValue(0);
  }
  QApplication::processEvents();
  stopped_ = dialog_->wasCanceled();
  return !stopped_;
}

bool Dialog::stopped() const { return stopped_ || dialog_->wasCanceled(); }

void Dialog::setLabel(const QString& label) { dialog_->setLabelText(label); }

}  // namespace progress
