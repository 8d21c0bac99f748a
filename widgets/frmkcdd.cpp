/*
 * Builds the frameless wait notice and keeps a single instance of it for the run through FrmKCDD.
 * WaitNotice shows that instance for the length of a scope. Its constructor sets the label's text,
 * resizes and centres the notice, shows it, and runs pending non-input events once so the notice
 * is painted before the blocking work. Its destructor hides the same instance again.
 */
#include "widgets/frmkcdd.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

TFrmKCDD::TFrmKCDD(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FrmKCDD"));
  setWindowTitle(QStringLiteral("提醒"));
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  // Without a border the notice draws its own frame.
  auto* frame = new QFrame(this);
  frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
  frame->setLineWidth(2);
  labdd = new QLabel(defaultText(), frame);
  labdd->setObjectName(QStringLiteral("labdd"));
  labdd->setAlignment(Qt::AlignCenter);
  auto* inner = new QVBoxLayout(frame);
  inner->setContentsMargins(30, 20, 30, 20);
  inner->addWidget(labdd);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(frame);
}

QString TFrmKCDD::defaultText() { return QStringLiteral("正在计算中，请等待......."); }

TFrmKCDD* FrmKCDD() {
  // Top level for the run; never deleted, as it may outlive the window that first used it.
  static QPointer<TFrmKCDD> notice;
  // QPointer turns null if the notice is ever destroyed, so the next call makes a fresh one
  // instead of returning a dangling pointer.
  if (!notice) notice = new TFrmKCDD;
  return notice;
}

WaitNotice::WaitNotice(QWidget* over, const QString& text) {
  TFrmKCDD* notice = FrmKCDD();
  notice->labdd->setText(text.isEmpty() ? TFrmKCDD::defaultText() : text);
  // The notice is resized before centring, so rect() already has the new text's size when the
  // centre is taken.
  notice->adjustSize();
  if (over) {
    const QRect area = over->window()->frameGeometry();
    notice->move(area.center() - notice->rect().center());
  }
  notice->show();
  // User input stays queued, so a click made while the notice is up cannot start another action
  // before the caller's work runs.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

WaitNotice::~WaitNotice() {
  if (TFrmKCDD* notice = FrmKCDD()) notice->hide();
}
