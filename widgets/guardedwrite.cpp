/*
 * Runs a window's work inside try/catch and turns the two failures it knows, a gate refusal and a
 * database error, into a message box and a false answer. The write overloads word the database
 * error through texts::failureText, with a default text or the caller's, and one of them runs an
 * undo first. run shows the engine's message as it stands, in the chosen box. Other exceptions are
 * not caught here.
 */
#include "widgets/guardedwrite.h"

#include <QAbstractButton>

#include "core/gate.h"
#include "core/messagetexts.h"
#include "platform/db/error.h"
#include "widgets/messages.h"

namespace ui {

void showRefusal(QWidget* parent, const gate::Refused& refusal) {
  if (refusal.box() == gate::Box::Plain)
    msg::plain(parent, refusal.message());
  else
    msg::notice(parent, refusal.message());
}

bool refusedEdit(QWidget* parent, QAbstractButton* button, const gate::Actor& actor) {
  const QString refusal = gate::noEditError(actor);
  // An empty text from gate::noEditError means the actor may edit, so false lets the caller go on.
  if (refusal.isEmpty()) return false;
  button->setEnabled(false);
  msg::notice(parent, refusal);
  return true;
}

bool write(QWidget* parent, const Work& work) { return write(parent, texts::kWriteFailed, work); }

bool write(QWidget* parent, const Work& work, const Work& undo) {
  try {
    work();
    return true;
  } catch (const gate::Refused& r) {
    // The undo runs before the modal box for both kinds of failure, so the half-done work is taken
    // back before the user is shown why.
    undo();
    showRefusal(parent, r);
    return false;
  } catch (const db::Error& e) {
    undo();
    msg::notice(parent, texts::failureText(texts::kWriteFailed, e));
    return false;
  }
}

bool write(QWidget* parent, const QString& failure, const Work& work) {
  try {
    work();
    return true;
  } catch (const gate::Refused& r) {
    showRefusal(parent, r);
    return false;
  } catch (const db::Error& e) {
    msg::notice(parent, texts::failureText(failure, e));
    return false;
  }
}

bool run(QWidget* parent, const Work& work) { return run(parent, Box::Notice, work); }

bool run(QWidget* parent, Box box, const Work& work) {
  try {
    work();
    return true;
  } catch (const gate::Refused& r) {
    showRefusal(parent, r);
    return false;
  } catch (const db::Error& e) {
    // `box` picks the box only for the database error; a refusal still goes through showRefusal
    // and the box the refusal names.
    if (box == Box::Plain)
      msg::plain(parent, e.message());
    else
      msg::notice(parent, e.message());
    return false;
  }
}

}  // namespace ui
