#pragma once
// The one place where a window meets the engine's error and the gate's refusal. The work
// runs; a db::Error it throws ends it and is shown to the user, a gate::Refused is shown
// as the gate worded it, and the call answers false:
//   if (!ui::write(this, [&] { incomebook::addEntry(conn, entry); })) return;
// A write's failure says why when the user can do something about it: a full disk, a file
// that cannot be written, a damaged file (texts::failureText). Other errors pass through to the application
// object, which shows them as the failure of the action (core/ui/application.h).

#include <QString>
#include <functional>

class QWidget;

class QAbstractButton;

namespace gate {
class Refused;
struct Actor;
}  // namespace gate

namespace ui {

// A refusal of the gate, in the box it names.
void showRefusal(QWidget* parent, const gate::Refused& refusal);

// 修改 or 删除 asked by a user held to the no-edit restriction (gate::noEditError): true,
// after the refusal is shown and `button` greyed; the gate would refuse the write anyway.
bool refusedEdit(QWidget* parent, QAbstractButton* button, const gate::Actor& actor);

using Work = std::function<void()>;

// A write: a failure shows "数据处理失败！".
bool write(QWidget* parent, const Work& work);
// A write that leaves something half done when it fails: `undo` runs before the message.
bool write(QWidget* parent, const Work& work, const Work& undo);
// A write whose failure the window words itself.
bool write(QWidget* parent, const QString& failure, const Work& work);

// The box the engine's own message is shown in.
enum class Box {
  Notice,  // msg::notice, captioned "提示"
  Plain,   // msg::plain, captioned with the application title
};

// Work whose failure shows the engine's own message.
bool run(QWidget* parent, const Work& work);
bool run(QWidget* parent, Box box, const Work& work);

}  // namespace ui
