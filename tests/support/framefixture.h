#pragma once
// A new program folder prepared as the start-up does it (a fresh dbOffice.db with every
// table, on the program's shared connection), users made from a list of granted right
// columns, and the main window of one of them.

#include <QAbstractButton>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "app/mainwindow.h"
#include "platform/db/connection.h"
#include "support/modal.h"
#include "support/tempfolder.h"

// A user row whose listed right columns are true and all others false.
void insertUser(db::Connection& conn, const QString& id, const QString& name,
                const QStringList& trueColumns = {});

// The child of `root` with this objectName; a missing one ends the test run.
template <class T>
T* childNamed(const QObject* root, const QString& name) {
  T* widget = root->findChild<T*>(name);
  if (!widget) qFatal("no widget %s", qPrintable(name));
  return widget;
}

struct FrameFixture {
  TempProgramFolder folder;
  db::Connection& conn;
  std::unique_ptr<TFrm_shopmanage> frame;

  FrameFixture() : conn(prepare()) {}
  // The window goes before the shared connection is reset.
  ~FrameFixture();
  FrameFixture(const FrameFixture&) = delete;
  FrameFixture& operator=(const FrameFixture&) = delete;

  static db::Connection& prepare();

  void addUser(const QString& id, const QString& name, const QStringList& trueColumns = {}) {
    insertUser(conn, id, name, trueColumns);
  }

  // The main window of `login`, shown and exposed; `beforeShow` runs on it first.
  void start(const QString& login = QStringLiteral("超级用户"),
             const std::function<void(TFrm_shopmanage&)>& beforeShow = {});

  // Waits until the sheets shown on `window` have filled their lists and pick lists,
  // which they do once they have been painted.
  static void settle(QWidget& window);
  void settle() { settle(*frame); }

  // Clicks a button (or presses a key on a control) and returns the texts of the boxes
  // it showed, answered in turn with `answers` (the last one repeats).
  static QStringList click(QAbstractButton* button,
                           std::vector<QMessageBox::StandardButton> answers = {QMessageBox::Ok});
  static QStringList press(QWidget* control, int key,
                           std::vector<QMessageBox::StandardButton> answers = {QMessageBox::Ok});

  // A control of the main window by its objectName.
  template <class T>
  T* w(const QString& name) const {
    return childNamed<T>(frame.get(), name);
  }
};
