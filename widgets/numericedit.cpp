#include "widgets/numericedit.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>

#include "goods/money.h"

namespace entry {

namespace {

// Keeps what may stand in the edit after inserting `typed` at the cursor: the typed text
// with full-width points made ".", when the result is still digits with one point.
class NumericRule : public QObject {
 public:
  explicit NumericRule(QLineEdit* edit) : QObject(edit), edit_(edit) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      const QString text = key->text();
      const bool printable = !text.isEmpty() && text.at(0).isPrint() &&
                             !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
      if (!printable) return false;  // editing keys, Enter, function keys, shortcuts
      insert(text);
      return true;
    }
    if (event->type() == QEvent::InputMethod) {
      auto* im = static_cast<QInputMethodEvent*>(event);
      if (im->commitString().isEmpty()) return false;
      insert(im->commitString());
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  void insert(const QString& typed) {
    const QString t = money::normaliseDecimalPoint(typed);
    for (const QChar c : t)
      if ((c < u'0' || c > u'9') && c != u'.') return;
    QString after = edit_->text();
    int at = edit_->cursorPosition();
    if (edit_->hasSelectedText()) {
      at = edit_->selectionStart();
      after.remove(at, edit_->selectedText().size());
    }
    after.insert(at, t);
    if (after.count(u'.') > 1) return;
    edit_->insert(t);
  }

  QLineEdit* edit_;
};

}  // namespace

void applyNumericRule(QLineEdit* edit) {
  edit->setAttribute(Qt::WA_InputMethodEnabled, true);
  edit->installEventFilter(new NumericRule(edit));
}

}  // namespace entry
