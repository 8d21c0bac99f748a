#include "core/ui/application.h"

#include <QDebug>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include "core/gate.h"
#include "core/messagetexts.h"
#include "platform/db/error.h"
#include "widgets/guardedwrite.h"
#include "widgets/messages.h"
#include "widgets/sheet.h"
#include "widgets/unreadable.h"

namespace {

QWidget* widgetOf(QObject* receiver) {
  for (QObject* o = receiver; o; o = o->parent())
    if (o->isWidgetType()) return static_cast<QWidget*>(o);
  return nullptr;
}

Sheet* sheetOf(QWidget* widget) {
  for (QWidget* w = widget; w; w = w->parentWidget())
    if (auto* sheet = qobject_cast<Sheet*>(w)) return sheet;
  return nullptr;
}

// The box comes once the failed event is done: a modal box inside a half-finished paint
// or key event would run the event loop there. A failure repeated by every event (a list
// that fails at each paint) is told once while its box is pending or open.
void tellLater(QObject* receiver, std::function<void(QWidget*)> show, const QString& key) {
  static QSet<QString> pending;
  if (pending.contains(key)) return;
  pending.insert(key);
  QWidget* widget = widgetOf(receiver);
  const QPointer<QWidget> parent = widget ? widget->window() : QApplication::activeWindow();
  QTimer::singleShot(0, qApp, [parent, show = std::move(show), key] {
    show(parent.data());
    pending.remove(key);
  });
}

void tellFailure(QObject* receiver, const QString& text) {
  tellLater(
      receiver, [text](QWidget* parent) { msg::notice(parent, text); }, text);
}

}  // namespace

bool TallywickApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const gate::Refused& r) {
    const gate::Refused refusal = r;
    tellLater(
        receiver, [refusal](QWidget* parent) { ui::showRefusal(parent, refusal); }, refusal.message());
  } catch (const db::Error& e) {
    qWarning().noquote() << "an event handler ended on an engine error:" << e.message();
    Sheet* sheet = sheetOf(widgetOf(receiver));
    if (e.isDamage() && sheet)
      unreadable::sayOver(sheet, e);
    else
      tellFailure(receiver, texts::failureText(texts::kWriteFailed, e));
  } catch (const MessageError& e) {
    qWarning().noquote() << "an event handler ended on an error:" << e.message();
    tellFailure(receiver, texts::kWriteFailed + QStringLiteral("\n\n") + e.message());
  } catch (const std::exception& e) {
    qCritical() << "an event handler ended on an error:" << e.what();
    tellFailure(receiver, texts::kWriteFailed);
  }
  return true;
}
