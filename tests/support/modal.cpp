/*
 * Polls every 10 ms for a visible modal message box, records its text and caption, runs the look
 * callback and clicks the answer for that box's place in the sequence.
 */
#include "support/modal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>

ModalAnswer::ModalAnswer(QMessageBox::StandardButton button)
    : ModalAnswer(std::vector<QMessageBox::StandardButton>{button}) {}

ModalAnswer::ModalAnswer(std::vector<QMessageBox::StandardButton> buttons) : buttons_(std::move(buttons)) {
  timer_.setInterval(10);
  connect(&timer_, &QTimer::timeout, this, &ModalAnswer::poll);
  timer_.start();
}

void ModalAnswer::poll() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (!box || !box->isVisible()) return;
  texts_ << box->text();
  captions_ << box->windowTitle();
  if (look_) {
    // A look that waits must not see this box again from a nested poll.
    timer_.stop();
    look_();
    timer_.start();
  }
  const size_t i = size_t(texts_.size() - 1);
  // The nth box takes the nth button and later boxes take the last: with {Yes, No} the third box
  // gets No. A box without that button is rejected.
  const QMessageBox::StandardButton want = i < buttons_.size() ? buttons_[i] : buttons_.back();
  if (QAbstractButton* b = box->button(want))
    b->click();
  else
    box->reject();
}
