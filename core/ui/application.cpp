#include "core/ui/application.h"

#include "platform/db/error.h"

bool TallywickApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const db::Error& e) {
    if (!e.isDamage()) throw;
    return true;
  }
}
