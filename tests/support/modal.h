#pragma once
// Answers the next message box (or other modal dialog) that the code under test opens.
//   ModalAnswer box(QMessageBox::Yes);
//   window.doSomething();            // opens a box; it is answered at once
//   QCOMPARE(box.text(), "...");
// Several boxes in a row are answered in turn with the listed buttons. Other modal
// dialogs: whenDialogShows below.

#include <QApplication>
#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <vector>

class ModalAnswer : public QObject {
 public:
  explicit ModalAnswer(QMessageBox::StandardButton button = QMessageBox::Ok);
  explicit ModalAnswer(std::vector<QMessageBox::StandardButton> buttons);
  // Text of the first box seen, and of all boxes in order, with their captions.
  QString text() const { return texts_.isEmpty() ? QString() : texts_.first(); }
  QStringList texts() const { return texts_; }
  QStringList captions() const { return captions_; }
  int count() const { return int(texts_.size()); }
  // Runs while each box is still open, before it is answered.
  void onBox(std::function<void()> look) { look_ = std::move(look); }

 private:
  void poll();
  std::vector<QMessageBox::StandardButton> buttons_;
  QStringList texts_;
  QStringList captions_;
  std::function<void()> look_;
  QTimer timer_;
};

// Runs `act` on the first modal dialog of type D once it is shown.
//   whenDialogShows<TFrmckgl>([](TFrmckgl* d) { d->BtnCancel->click(); });
template <typename D>
void whenDialogShows(std::function<void(D*)> act) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    act(dialog);
  });
  timer->start();
}
