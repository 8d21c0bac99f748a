/*
 * limitToColumn attaches a LengthGuard to a line edit: a child object holding the column's maximum
 * length that filters the edit's events and refuses any key, paste, input-method commit or drop
 * whose result would be too long. A refusal shows a tooltip-styled label under the edit and
 * records its text in one store shared by all guards, which lastLengthMessage reads. columnLimit
 * and shownLengthMessage find the guard among the edit's children.
 */
#include "widgets/fieldwidgets.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QToolTip>

#include "core/fieldrules.h"

namespace fieldrules {

namespace {

QString& lastMessage() {
  // One message for the whole program: the latest refusal of any guard, kept after its label
  // hides.
  static QString message;
  return message;
}

// The caption of the label whose buddy is `edit` (or its combo box), without its colon.
QString buddyCaption(QWidget* edit) {
  QWidget* field = edit;
  if (auto* combo = qobject_cast<QComboBox*>(edit->parentWidget())) field = combo;
  if (!field->parentWidget()) return {};
  for (const QLabel* label : field->parentWidget()->findChildren<QLabel*>())
    if (label->buddy() == field) {
      QString caption = label->text().remove(QLatin1Char('&')).trimmed();
      while (caption.endsWith(QLatin1Char(':')) || caption.endsWith(QChar(0xFF1A))) caption.chop(1);
      return caption.trimmed();
    }
  return {};
}

bool isModifierKey(int key) {
  return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
         key == Qt::Key_AltGr;
}

class LengthGuard : public QObject {
 public:
  LengthGuard(QLineEdit* edit, int limit, QString label, QString column)
      : QObject(edit), edit_(edit), limit_(limit), label_(std::move(label)), column_(std::move(column)) {
    edit->installEventFilter(this);
  }
  ~LengthGuard() override { delete message_; }

  int limit() const { return limit_; }
  QString shownMessage() const { return message_ && message_->isVisible() ? message_->text() : QString(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != edit_) return false;
    switch (event->type()) {
      case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Any real key hides the message. A lone Shift or Ctrl does not, so starting a shortcut
        // leaves the message up.
        if (!isModifierKey(key->key())) hideMessage();
        if (key->matches(QKeySequence::Paste)) return !fits(QApplication::clipboard()->text());
        const QList<uint> typed = key->text().toUcs4();
        // Keys with no printable text, such as arrows or Backspace, and Ctrl combinations other
        // than paste pass through; returning true swallows the key.
        if (typed.isEmpty() || !QChar::isPrint(char32_t(typed.first())) ||
            (key->modifiers() & Qt::ControlModifier))
          return false;
        return !fits(key->text());
      }
      case QEvent::InputMethod: {
        auto* im = static_cast<QInputMethodEvent*>(event);
        // A composition still in progress commits nothing and passes through.
        if (im->commitString().isEmpty()) return false;
        hideMessage();
        return !fits(im->commitString());
      }
      case QEvent::Drop: {
        const QMimeData* data = static_cast<QDropEvent*>(event)->mimeData();
        return data && data->hasText() && !fits(data->text());
      }
      case QEvent::ContextMenu:
        showMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        // Returning true suppresses the edit's own menu in favour of the one showMenu builds.
        return true;
      case QEvent::FocusOut:
      case QEvent::Hide:
        hideMessage();
        return false;
      default:
        return false;
    }
  }

 private:
  // Whether `inserted` fits in place of the selection (the whole of it, line breaks too,
  // as the edit inserts it); otherwise says so.
  bool fits(const QString& inserted) {
    if (edit_->isReadOnly()) return true;
    QString result = edit_->text();
    const int at = edit_->hasSelectedText() ? edit_->selectionStart() : edit_->cursorPosition();
    // With text "abcd", the cursor at 2 and nothing selected, inserting "xy" tests "abxycd"; with
    // "bc" selected it tests "axyd".
    result.replace(at, edit_->hasSelectedText() ? edit_->selectedText().size() : 0, inserted);
    if (!exceedsLength(result, limit_)) return true;
    tell();
    return false;
  }

  // The message stays under the box (a tooltip would vanish after a few seconds) until
  // the user types again or leaves the box.
  void tell() {
    QString field = label_;
    // The field's name comes from the given label, else the buddy label's caption, else the column
    // name.
    if (field.isEmpty()) field = buddyCaption(edit_);
    if (field.isEmpty()) field = column_;
    lastMessage() = tooLongMessage(field, limit_);
    if (!message_) {
      // Made once and reused; as a ToolTip window it floats outside the edit's layout.
      message_ = new QLabel(edit_, Qt::ToolTip | Qt::FramelessWindowHint);
      message_->setObjectName(QStringLiteral("lengthMessage"));
      message_->setPalette(QToolTip::palette());
      message_->setFont(QToolTip::font());
      message_->setAutoFillBackground(true);
      message_->setFrameShape(QFrame::Box);
      message_->setMargin(3);
    }
    message_->setText(lastMessage());
    message_->adjustSize();
    message_->move(edit_->mapToGlobal(QPoint(0, edit_->height())));
    message_->show();
  }

  void hideMessage() {
    if (message_) message_->hide();
  }

  // The edit's own menu, its 粘贴 guarded like Ctrl+V.
  void showMenu(const QPoint& at) {
    QMenu* menu = edit_->createStandardContextMenu();
    for (QAction* action : menu->actions())
      if (action->objectName() == QLatin1String("edit-paste")) {
        // Cuts the action off from the edit's own paste, so only the guarded paste below runs; the
        // QPointer skips it if the edit is gone.
        action->disconnect();
        QPointer<QLineEdit> edit = edit_;
        connect(action, &QAction::triggered, this, [this, edit] {
          if (edit && fits(QApplication::clipboard()->text())) edit->paste();
        });
      }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(at);
  }

  QLineEdit* edit_;
  int limit_;
  QString label_;
  QString column_;
  QPointer<QLabel> message_;
};

LengthGuard* guardOf(const QLineEdit* edit) {
  if (!edit) return nullptr;
  for (QObject* child : edit->children())
    if (auto* guard = dynamic_cast<LengthGuard*>(child)) return guard;
  return nullptr;
}

}  // namespace

void limitToColumn(QLineEdit* edit, db::Connection& conn, const QString& table, const QString& column,
                   const QString& label) {
  if (!edit) return;
  const int limit = maxLength(conn, table, column);
  // A column with no positive limit leaves the edit as it was, any earlier guard included.
  if (limit <= 0) return;
  // Replaces any earlier guard, so a second call sets the new limit.
  delete guardOf(edit);
  new LengthGuard(edit, limit, label, column);
}

void limitToColumn(QComboBox* combo, db::Connection& conn, const QString& table, const QString& column,
                   const QString& label) {
  // Only an editable combo has a line edit to guard.
  if (!combo || !combo->lineEdit()) return;
  limitToColumn(combo->lineEdit(), conn, table, column, label);
}

int columnLimit(const QLineEdit* edit) {
  const LengthGuard* guard = guardOf(edit);
  return guard ? guard->limit() : 0;
}

int columnLimit(const QComboBox* combo) { return combo ? columnLimit(combo->lineEdit()) : 0; }

QString shownLengthMessage(const QLineEdit* edit) {
  const LengthGuard* guard = guardOf(edit);
  return guard ? guard->shownMessage() : QString();
}

QString lastLengthMessage() { return lastMessage(); }

}  // namespace fieldrules
