#pragma once
// The program's application object. An event handler that meets a damaged database file
// ends there: the connection has told the user once and refuses every write, so the
// rest of the window goes on showing what it can instead of the program ending.

#include <QApplication>

class TallywickApplication : public QApplication {
 public:
  TallywickApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* receiver, QEvent* event) override;
};
