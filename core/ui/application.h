#pragma once
// The program's application object: the last guard of every event handler. An error that
// leaves a handler (a button's click, a list's first fill after its paint, a timer) ends
// the action there, never the program: the transactions the handler opened have rolled
// back while the error passed them, and the user is told, once the event is done:
// - a refusal of the gate (gate::Refused) in its own words;
// - damage met in a sheet, in the sheet's place (widgets/unreadable.h); the connection
//   has told the user about the damage once;
// - any other engine error as "数据处理失败！", with the reason when the user can act on
//   it (a full disk, a file that cannot be written, damage);
// - any other error as "数据处理失败！" with its message.

#include <QApplication>

class TallywickApplication : public QApplication {
 public:
  TallywickApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* receiver, QEvent* event) override;
};
