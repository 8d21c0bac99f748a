#pragma once
// The never-shown holder of the program's two connections. `adoConn` is the one shared
// connection every window uses; `ADOConnDR` serves only the branch-warehouse exchange
// with another file and does not hold its file exclusively.

#include <QObject>
#include <QPointer>

#include "platform/db/connection.h"

class TFrmdataconn : public QObject {
  Q_OBJECT
 public:
  explicit TFrmdataconn(QObject* parent = nullptr);
  ~TFrmdataconn() override;

  db::Connection adoConn;
  db::Connection ADOConnDR;
};

// Null until the database preparation creates it; lives for the rest of the run.
extern TFrmdataconn* Frmdataconn;

// Closes both connections, destroys the instance and sets Frmdataconn back to null,
// so the next preparation starts afresh (tests, benchmarks).
void resetFrmdataconn();

// A window kept for the run, made on first use on the shared connection. When the
// connection holder has been replaced since (resetFrmdataconn), the window is made anew,
// so it never works on a connection that is gone.
template <class Window>
Window& WindowOnSharedConnection() {
  static QPointer<TFrmdataconn> madeFor;
  static Window* window = nullptr;
  if (!window || madeFor != Frmdataconn) {
    delete window;
    window = new Window(Frmdataconn->adoConn);
    madeFor = Frmdataconn;
  }
  return *window;
}
